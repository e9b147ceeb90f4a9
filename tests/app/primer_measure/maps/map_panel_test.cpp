// The map layers panel and the ribbon's map actions: show and hide, remove, turn, fade, nudge,
// reset, and the add rows.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "maps_test_support.h"
#include "primer_measure/maps/measure_map_panel.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

// Two maps of the same size and place, 100 × 50 at (10, 20), lie on top of each other, each with
// its own source. Several tests below work out positions, hits and counts from these numbers, so a
// change here shifts their expected values.
class MapPanel : public MapsFixture {
  protected:
    void SetUp() override {
        // Runs first, because the rest of the setup already uses the session and the editor.
        MapsFixture::SetUp();
        for (const char* name : {"প্রথম.png", "second.png"}) {
            primer::MeasureMapLayer layer;
            layer.name = name;
            layer.x = 10;
            layer.y = 20;
            layer.drawWidth = 100;
            layer.drawHeight = 50;
            auto source = std::make_shared<PictureMapSource>(pickedPicture(name, 4, 4), 1, 300);
            // Keeps a second reference under the layer's index, so a test can still read the
            // `closed` count after the panel has let the map go.
            opened.push_back(source);
            // Must come before the push_back, which moves the layer away and leaves nothing
            // reliable to attach to.
            session->sources.attach(layer, source);
            editor->mapLayers.push_back(std::move(layer));
        }
        // Built after the layers are in the editor, so the cards exist when a test starts.
        panel = std::make_unique<primer::MeasureMapPanel>(session, anchor);
        panel->show();
    }
    void TearDown() override {
        // The panel was given the session and the anchor, so it goes before the base fixture takes
        // its parts down.
        panel.reset();
        MapsFixture::TearDown();
    }
    template <class W>
    W* find(const QString& key) {
        // Searches afresh on every call. Tests should ask again after a click or a rebuild instead
        // of keeping the old pointer, since the cards may have been replaced.
        return framework::findByKey<W>(panel.get(), key);
    }
    void click(const QString& key) {
        auto* b = find<QPushButton>(key);
        // A failed ASSERT returns from this helper, not from the calling test, which carries on
        // with its next line.
        ASSERT_NE(b, nullptr) << key.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        pumpTurns();
    }
    QString text(const QString& key) {
        auto* label = find<QLabel>(key);
        // A missing label yields a text that no test expects, so the comparison fails readably
        // instead of reading through null.
        return label ? label->text() : QStringLiteral("<none>");
    }

    std::unique_ptr<primer::MeasureMapPanel> panel;
};

TEST_F(MapPanel, TurnStepsWrapIntoAFullCircle) {
    // The index is the number at the end of the button's key. The labels are read on card 1, while
    // the clicks below go to card 0.
    const char* labels[] = {"-৯০.০°", "-১.০°", "-০.১°", "+০.১°", "+১.০°", "+৯০.০°"};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(find<QPushButton>("map-layer-turn-1-" + QString::number(n))->text(),
                  QString::fromUtf8(labels[n]));
    }
    // Steps in order from 0: -1 gives 359, then -90, +90, +1, -0.1 and +0.1.
    const std::pair<int, double> steps[] = {{1, 359}, {0, 269},   {5, 359},
                                            {4, 0},   {2, 359.9}, {3, 0}};
    // Each result builds on the one before: 359 + 1 is stored as 0, not 360. The last step is the
    // delicate one: 359.9 + 0.1 has to land within 1e-9 of 0, so a sum left a hair under 360 would
    // fail although it is the same angle.
    for (const auto& [button, rotation] : steps) {
        click("map-layer-turn-0-" + QString::number(button));
        EXPECT_NEAR(editor->mapLayers[0].rotationDeg, rotation, 1e-9) << button;
    }
    // Moves the map off 0 again, so the reset below has a turn to take back.
    click("map-layer-turn-0-1");
    EXPECT_EQ(text("map-layer-rotation-0"), QString::fromUtf8("৩৫৯.০°"));
    EXPECT_EQ(editor->mapLayers[1].rotationDeg, 0);
    click("map-layer-reset-0");
    EXPECT_EQ(editor->mapLayers[0].rotationDeg, 0);
    // Turning and resetting mark the editor dirty but leave no undo entry.
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_TRUE(editor->dirty);
}

TEST_F(MapPanel, ShowHideAndNudgeAtTheViewsZoom) {
    auto* eye = find<QPushButton>("map-layer-visible-1");
    // The tooltip names what a click will do, not the present state: "hide" on a visible map,
    // "show" on a hidden one.
    EXPECT_EQ(eye->toolTip(), QString::fromUtf8("লুকান"));
    click("map-layer-visible-1");
    EXPECT_FALSE(editor->mapLayers[1].visible);
    EXPECT_EQ(find<QPushButton>("map-layer-visible-1")->toolTip(), QString::fromUtf8("দেখান"));

    // At a scale of 2 each press moves the map by 10 units, which is 20 on the screen. The step is
    // thus divided by the zoom.
    QTransform zoom;
    zoom.scale(2, 2);
    state->setViewTransform(zoom);
    const std::pair<const char*, QPointF> moves[] = {
        {"left", {0, 20}}, {"up", {0, 10}}, {"down", {0, 20}}, {"right", {10, 20}}};
    // The corners follow on from each other, starting at (10, 20), and y grows downwards. The four
    // moves end where they began, so reordering them changes the expected values.
    for (const auto& [key, corner] : moves) {
        click(QStringLiteral("map-layer-nudge-0-") + key);
        EXPECT_EQ(QPointF(editor->mapLayers[0].x, editor->mapLayers[0].y), corner) << key;
    }
}

TEST_F(MapPanel, FadeShowsAndStoresTheOpacity) {
    // A stored value above 1 is shown as 100% and puts the slider at its end. Layer 0 has no
    // stored value and also counts as fully opaque. The panel was built in SetUp, so it needs the
    // rebuild to see this change.
    editor->mapLayers[1].extra["nativeOpacity"] = 1.7;
    panel->rebuild();
    pumpTurns();
    EXPECT_EQ(text("map-layer-opacity-text-0"), QString::fromUtf8("ম্যাপের দৃশ্যমানতা ১০০%"));
    EXPECT_EQ(text("map-layer-opacity-text-1"), QString::fromUtf8("ম্যাপের দৃশ্যমানতা ১০০%"));
    EXPECT_EQ(find<QSlider>("map-layer-opacity-1")->value(), 1000);
    // Cleared so that the later checks see the slider's effect alone.
    editor->dirty = false;
    auto* slider = find<QSlider>("map-layer-opacity-0");
    // Marks the handle as held, which makes the following setValue part of a drag.
    slider->setSliderDown(true);
    // The slider counts in thousandths: 425 is stored as 0.425, and the label rounds 42.5 up to
    // 43%.
    slider->setValue(425);
    EXPECT_EQ(editor->mapLayers[0].extra["nativeOpacity"], 0.425);
    EXPECT_EQ(text("map-layer-opacity-text-0"), QString::fromUtf8("ম্যাপের দৃশ্যমানতা ৪৩%"));
    EXPECT_FALSE(editor->dirty);   // no autosave while the slider moves
    slider->setSliderDown(false);  // the release
    EXPECT_TRUE(editor->dirty);
}

// A step of the slider without a drag (a click beside the handle, an arrow key) is a whole
// change at once: it is saved like a release.
TEST_F(MapPanel, ASliderStepWithoutADragIsSaved) {
    auto* slider = find<QSlider>("map-layer-opacity-0");
    editor->dirty = false;
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_LT(editor->mapLayers[0].extra["nativeOpacity"].get<double>(), 1.0);
    EXPECT_TRUE(editor->dirty);
}

TEST_F(MapPanel, RemovingAsksAndReleasesOnlyThatMap) {
    editor->document.items.push_back(plot({{0, 0}, {5, 0}, {5, 5}}));
    // The first click is refused and the second accepted. The stub takes one answer per question,
    // so a further question would read from an empty list.
    std::vector<bool> answers = {false, true};
    panel->confirmRemove = [&](QWidget*) {
        const bool yes = answers.front();
        answers.erase(answers.begin());
        return framework::readyFuture(yes);
    };
    click("map-layer-remove-0");
    EXPECT_EQ(editor->mapLayers.size(), 2u);
    EXPECT_EQ(opened[0]->closed, 0);
    click("map-layer-remove-0");
    ASSERT_EQ(editor->mapLayers.size(), 1u);
    // The remaining map moves down to index 0 and the card keys follow, so card 1 is gone and
    // title 0 carries the second name.
    EXPECT_EQ(editor->mapLayers[0].name, "second.png");
    EXPECT_EQ(opened[0]->closed, 1);
    EXPECT_EQ(opened[1]->closed, 0);
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_EQ(find<QWidget>("map-layer-card-1"), nullptr);
    EXPECT_EQ(text("map-layer-title-0"), "second.png");
}

TEST_F(MapPanel, AddRowsOnlyBelowEightLayers) {
    EXPECT_NE(find<QPushButton>("map-panel-add-device"), nullptr);
    while (editor->mapLayers.size() < 7) editor->mapLayers.push_back(editor->mapLayers.back());
    panel->rebuild();
    EXPECT_NE(find<QPushButton>("map-panel-add-cloud"), nullptr);
    // The eighth layer is the limit: with seven the add rows are still offered. Passing push_back
    // an element of the same vector is allowed, even when the vector has to grow.
    editor->mapLayers.push_back(editor->mapLayers.back());
    panel->rebuild();
    pumpTurns();
    EXPECT_EQ(find<QPushButton>("map-panel-add-device"), nullptr);
    EXPECT_EQ(find<QPushButton>("map-panel-add-cloud"), nullptr);
    // Drops the copies, so TearDown meets the two layers that SetUp made.
    editor->mapLayers.resize(2);
}

TEST_F(MapPanel, AddRowClosesTheSheetAndAddsBesideTheMaps) {
    int closed = 0;
    panel->onClose = [&] { ++closed; };
    session->services.pickFile = [](std::vector<std::string>) {
        return framework::readyFuture(std::optional(pickedPicture("third.png", 6, 6)));
    };
    click("map-panel-add-device");
    ASSERT_TRUE(pumpUntil([&] { return editor->mapLayers.size() == 3; }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(editor->mapLayers.back().name, "third.png");
    // The new map starts 40 past the right edge of the present ones: 10 + 100 + 40 = 150.
    EXPECT_EQ(editor->mapLayers.back().x, 10 + 100 + 40);
}

TEST_F(MapPanel, RibbonTurnsTheFirstMapAndShowsOrHidesAll) {
    primer::rotateFirstMap(*state, -1);
    EXPECT_EQ(editor->mapLayers[0].rotationDeg, 359);
    EXPECT_EQ(editor->mapLayers[1].rotationDeg, 0);
    // With a mixed state, one visible map is enough for the toggle to hide them all. The next
    // toggle finds none visible and shows them all.
    editor->mapLayers[1].visible = false;
    primer::toggleAllMaps(*state);
    EXPECT_FALSE(editor->mapLayers[0].visible);
    EXPECT_FALSE(editor->mapLayers[1].visible);
    primer::toggleAllMaps(*state);
    EXPECT_TRUE(editor->mapLayers[0].visible);
    EXPECT_TRUE(editor->mapLayers[1].visible);
}

TEST_F(MapPanel, RemovalQuestionAnswersTrueOnlyForRemove) {
    const std::pair<const char*, bool> cases[] = {{"map-remove-keep", false},
                                                  {"map-remove-confirm", true}};
    for (const auto& [key, expected] : cases) {
        auto answer = primer::confirmMapRemoval(anchor);
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
        QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), key), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(), expected) << key;
        // Waits for the page to go, or the next round could find the old dialog and click in it.
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    }
}

}  // namespace
}  // namespace quillmark::testing

namespace quillmark::testing {
namespace {

// Starts without maps, unlike the fixture above: each test opens its own and then calls build(),
// so the panel reflects what is open at that moment.
class MapPages : public MapsFixture {
  protected:
    void SetUp() override {
        MapsFixture::SetUp();
        // Says yes at once, so replacing a map or its page never waits for a dialog.
        session->services.confirm = [](const primer_store::MeasureEditorPtr&) {
            return framework::readyFuture(true);
        };
    }
    void TearDown() override {
        panel.reset();
        MapsFixture::TearDown();
    }
    // The main map: page `page` of a four-page PDF.
    void openPdf(int page) {
        storage::PickedFile pdf;
        pdf.name = "sheet.pdf";
        // These four bytes hold no pages; the page count of four comes from the fixture.
        pdf.bytes = {'%', 'P', 'D', 'F'};
        ASSERT_EQ(open(pdf, false), "");
        // Opening already lands on page 1, so only other pages need a switch.
        if (page != 1) {
            auto done = primer::switchMapPage(session, page);
            ASSERT_TRUE(pumpUntil([&] { return done.isCompleted() && !editor->busy; }));
        }
    }
    primer::MeasureMapPanel* build() {
        // Assigning the new panel destroys the previous one, so pointers from an earlier build()
        // and its widgets are then invalid.
        panel = std::make_unique<primer::MeasureMapPanel>(session, anchor);
        return panel.get();
    }
    std::unique_ptr<primer::MeasureMapPanel> panel;
};

TEST_F(MapPages, PageSectionOnlyForMultiPageMaps) {
    ASSERT_EQ(open(pickedPicture("one.png", 5, 5), false), "");
    EXPECT_EQ(framework::findByKey<QWidget>(build(), "map-page-title"), nullptr);
    openPdf(1);
    auto* title = framework::findByKey<QLabel>(build(), "map-page-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf8("PDF পাতা ১ / ৪"));
    EXPECT_FALSE(framework::findByKey<QPushButton>(panel.get(), "map-page-previous")->isEnabled());
    EXPECT_TRUE(framework::findByKey<QPushButton>(panel.get(), "map-page-next")->isEnabled());
}

TEST_F(MapPages, NextPageReplacesTheFirstMapAndClearsTheDrawing) {
    openPdf(1);
    // The scale, the plot and the undo entry are planted so that the checks after the switch can
    // show each one replaced or cleared.
    editor->document.feetPerPixel = 9;
    editor->document.items.push_back(plot({{0, 0}, {5, 0}, {5, 5}}));
    primer::pushMeasureUndo(*state, "x");
    int closedSheet = 0;
    build()->onClose = [&] { ++closedSheet; };
    QTest::mouseClick(framework::findByKey<QPushButton>(panel.get(), "map-page-next"),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return state->pdfPage == 2 && !editor->busy; }));
    EXPECT_EQ(closedSheet, 1);
    // A page switch opens a second source and closes the first, instead of turning the page within
    // the one already open.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]->closed, 1);
    EXPECT_EQ(openedPages.back(), 2);
    ASSERT_EQ(editor->mapLayers.size(), 1u);
    EXPECT_EQ(editor->mapLayers[0].extra["nativePage"], 2);
    EXPECT_EQ(session->sources.activeSource, opened[1]);
    EXPECT_EQ(state->pdfPageCount, 4);
    EXPECT_DOUBLE_EQ(editor->document.feetPerPixel, 5280.0 / 3456.0);
    EXPECT_TRUE(editor->document.items.empty());
    EXPECT_TRUE(state->history.undoEntries.empty());

    openPdf(4);
    auto* last = framework::findByKey<QLabel>(build(), "map-page-title");
    EXPECT_EQ(last->text(), QString::fromUtf8("PDF পাতা ৪ / ৪"));
    EXPECT_TRUE(framework::findByKey<QPushButton>(panel.get(), "map-page-previous")->isEnabled());
    EXPECT_FALSE(framework::findByKey<QPushButton>(panel.get(), "map-page-next")->isEnabled());
    const std::size_t opens = opened.size();
    // Page 5 of 4 is refused: the future is complete on return and no source is opened.
    auto beyond = primer::switchMapPage(session, 5);
    EXPECT_TRUE(beyond.isCompleted());
    EXPECT_EQ(opened.size(), opens);
}

}  // namespace
}  // namespace quillmark::testing

namespace quillmark::testing {
namespace {

TEST_F(MapPanel, TapSelectsTheTopmostVisibleMapUnderIt) {
    // Layer 1 lies over layer 0 (both 100 × 50 at (10, 20)); layer 1 is turned by 90 degrees.
    editor->mapLayers[1].rotationDeg = 90;
    // Both maps share the centre (60, 45). Layer 0 covers x 10 to 110 and y 20 to 70; layer 1,
    // turned, covers x 35 to 85 and y -5 to 95. So (15, 45) misses layer 1 by its x, and (60, 0)
    // misses layer 0 by its y.
    const std::pair<primer::MeasurePoint, std::optional<std::size_t>> cases[] = {
        {{60, 45}, 1},  // the shared centre
        {{15, 45}, 0},  // inside 0, outside 1 turned (its width now runs up and down)
        {{60, 0}, 1},   // above 0, inside 1 turned
        {{500, 500}, std::nullopt}};
    for (const auto& [point, expected] : cases) {
        EXPECT_EQ(primer::mapLayerAt(*state, point), expected)
            << point.first << "," << point.second;
    }
    // A hidden map does not catch the tap, which falls through to the one beneath.
    editor->mapLayers[1].visible = false;
    EXPECT_EQ(primer::mapLayerAt(*state, {60, 45}), std::optional<std::size_t>(0));

    // Fills the other kinds of selection first, since selecting a map has to clear them all.
    editor->selection = {0};
    state->cadSelection = {"1A"};
    state->selectedCadText = "2B";
    primer::selectMapLayer(*state, 0);
    EXPECT_EQ(state->selectedMapLayer, std::optional<std::size_t>(0));
    EXPECT_TRUE(editor->selection.empty());
    EXPECT_TRUE(state->cadSelection.empty());
    EXPECT_FALSE(state->selectedCadText);
}

TEST_F(MapPanel, SurveyQueries) {
    EXPECT_FALSE(primer::hasSurveyPoints(*state));
    // An empty array is enough to count as having survey points; a value of another type, such as
    // 3, is not.
    editor->document.projectMap["surveyPoints"] = Json::array();
    EXPECT_TRUE(primer::hasSurveyPoints(*state));
    editor->document.projectMap["surveyPoints"] = 3;
    EXPECT_FALSE(primer::hasSurveyPoints(*state));

    // Labels are hidden only by a real boolean false under SURVEY_LABELS. No drawing, a missing
    // key, the text "no" or a false for the points leaves them visible.
    const std::pair<std::optional<Json>, bool> cases[] = {
        {std::nullopt, true},
        {Json::object(), true},
        {Json{{"visibility", {{"SURVEY_POINTS", false}}}}, true},
        {Json{{"visibility", {{"SURVEY_LABELS", "no"}}}}, true},
        {Json{{"visibility", {{"SURVEY_LABELS", false}}}}, false}};
    for (const auto& [cad, visible] : cases) {
        editor->cadDrawing = cad;
        EXPECT_EQ(primer::surveyLabelsVisible(*state), visible) << (cad ? cad->dump() : "none");
    }
}

}  // namespace
}  // namespace quillmark::testing
