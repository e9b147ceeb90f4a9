// The map scale panel and applying a map scale; a map layer's scale properties with the linked
// inches and ratio fields.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/maptools/label_size_rescale.h"
#include "primer_measure/maptools/map_scale_panel.h"
#include "primer_measure/maptools/map_scale_properties.h"
#include "tests/app/primer_measure/maps/maps_test_support.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

// Builds layers and the scale panel on demand, so a test can set up the state first and then build
// the panel that shows it. Calling `build` again gives a panel for the changed state.
class MapScale : public MapsFixture {
  protected:
    void SetUp() override {
        MapsFixture::SetUp();
        editor->documentOpen = true;
        state->sourceDpi = 300;
    }
    void TearDown() override {
        // The panel was built on the session and the anchor widget, so it is destroyed before the
        // base fixture takes its own state down.
        panel.reset();
        MapsFixture::TearDown();
    }
    // A layer over a fresh source of `name` (a ".pdf" name gives a 300 × 200 page), drawn
    // `drawScale` times its source size; with `main` it is the project's map.
    std::shared_ptr<PictureMapSource> addLayer(const std::string& name, int w, int h,
                                               double drawScale, bool main = true) {
        // The source gets the fixture's `sourceDpi`, its own optional DPI, and not
        // `state->sourceDpi`, the editor's choice. A test has to set the fixture value before
        // calling this.
        auto source = std::make_shared<PictureMapSource>(pickedPicture(name, w, h), 1, sourceDpi);
        primer::MeasureMapLayer layer;
        layer.name = name;
        layer.image = QImage(w, h, QImage::Format_RGB32);
        layer.drawWidth = source->sourceWidth() * drawScale;
        layer.drawHeight = source->sourceHeight() * drawScale;
        // Attaching comes before the push, because the layer is moved into the list and the local
        // one must not be used after that.
        session->sources.attach(layer, source);
        editor->mapLayers.push_back(std::move(layer));
        // A layer added with `main` false leaves the earlier active source in place.
        if (main) session->sources.activeSource = source;
        return source;
    }
    primer::MapScalePanel* build() {
        // The new panel is constructed before the old one is destroyed, and widget pointers found
        // in the old panel dangle afterwards. Tests look their widgets up again after each build.
        panel = std::make_unique<primer::MapScalePanel>(session, services, anchor);
        panel->show();
        return panel.get();
    }
    template <class W>
    W* find(const QString& key) {
        return framework::findByKey<W>(panel.get(), key);
    }
    void click(const QString& key) {
        auto* b = find<QPushButton>(key);
        // A fatal assertion in a helper leaves only the helper: the test is marked as failed but
        // its body runs on.
        ASSERT_NE(b, nullptr) << key.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        // Lets queued work run, so that callers can check the result right after the click.
        pumpTurns();
    }
    void typeAndApply(const QString& text) {
        auto* field = find<QLineEdit>("map-scale-field");
        ASSERT_NE(field, nullptr);
        field->setText(text);
        click("map-scale-apply");
    }
    std::size_t undoCount() const { return state->history.undoLabels.size(); }

    primer::MapScaleServices services;
    std::unique_ptr<primer::MapScalePanel> panel;
};

// Feet per canvas pixel is 5280 / (inches per mile × source pixels per inch) / draw scale. The
// last case gives 5280 / 80 / 216 / 0.5, about 0.611, and its 600 DPI does not enter.
TEST_F(MapScale, ScaleFixesFeetPerPixel) {
    struct Case {
        const char* name;
        double drawScale;
        int dpi;
        double inches;
        double feetPerPixel;
    };
    const Case cases[] = {
        {"map.png", 1, 300, 16, 1.1},                    // 5280 / 4800
        {"map.png", 2, 300, 16, 0.55},                   // the layer drawn twice its size
        {"map.png", 1, 150, 32, 1.1},                    // 5280 / 4800
        {"sheet.pdf", 1, 300, 16, 5280.0 / 16 / 216},    // PDF: the DPI plays no part
        {"sheet.pdf", 0.5, 600, 80, 5280.0 / 80 / 108},  // 216 × 0.5
    };
    for (const Case& c : cases) {
        // Clearing first makes the layer of this case both the only one and the first.
        editor->mapLayers.clear();
        addLayer(c.name, 40, 30, c.drawScale);
        // The DPI of the case goes into the editor's state after the layer exists, so the scale
        // has to read it when it is applied.
        state->sourceDpi = c.dpi;
        primer::applyMapScale(*session, c.inches);
        EXPECT_NEAR(editor->document.feetPerPixel, c.feetPerPixel, 1e-12) << c.name << c.inches;
    }
}

TEST_F(MapScale, PresetChipsAndTypedValues) {
    addLayer("map.png", 40, 30, 1);
    editor->document.feetPerPixel = 0;
    state->openPanelName = "scale";
    build();
    // No scale yet: 16 is the editor's value but not chosen.
    EXPECT_FALSE(find<QPushButton>("map-scale-preset-16")->isChecked());
    EXPECT_EQ(find<QPushButton>("map-scale-preset-16")->text(), QString::fromUtf8("16″ = ১ মাইল"));
    EXPECT_EQ(find<QPushButton>("map-scale-preset-16")->property("glyph").toString(),
              QStringLiteral("radio_button_unchecked"));
    // A preset applies at once, without the apply button. It also closes the open "scale" panel
    // and leaves a hint in the status line.
    click("map-scale-preset-16");
    EXPECT_DOUBLE_EQ(editor->document.feetPerPixel, 1.1);
    EXPECT_FALSE(state->openPanelName);
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kScaleSetHint));
    EXPECT_TRUE(find<QPushButton>("map-scale-preset-16")->isChecked());
    EXPECT_FALSE(find<QPushButton>("map-scale-preset-32")->isChecked());
    // Choosing the preset that is already set still records a second undo step.
    click("map-scale-preset-16");
    ASSERT_EQ(undoCount(), 2u);
    EXPECT_EQ(state->history.undoLabels[1], primer::kUndoScaleSet);

    typeAndApply(QStringLiteral("20.3"));
    // The state keeps the typed 20.3 exactly while the field shows it rounded to 20. Applying
    // again reads the field, so the unedited second click moves the scale from 20.3 to 20.
    EXPECT_DOUBLE_EQ(state->mapScale, 20.3);
    EXPECT_EQ(find<QLineEdit>("map-scale-field")->text(), QStringLiteral("20"));
    EXPECT_FALSE(find<QPushButton>("map-scale-preset-16")->isChecked());
    click("map-scale-apply");
    EXPECT_DOUBLE_EQ(state->mapScale, 20);
    // Bengali digits read too.
    typeAndApply(QString::fromUtf8("৬৪"));
    EXPECT_DOUBLE_EQ(state->mapScale, 64);
    EXPECT_TRUE(find<QPushButton>("map-scale-preset-64")->isChecked());
    // One step for each application: 16 twice, then 20.3, 20 and 64.
    EXPECT_EQ(undoCount(), 5u);
}

TEST_F(MapScale, RefusalsChangeNothing) {
    addLayer("map.png", 40, 30, 1);
    editor->document.feetPerPixel = 0.7;
    build();
    // "NaN" and "Infinity" are here because number parsers often accept these words; the panel has
    // to refuse them like zero, negative numbers and plain text.
    for (const char* typed : {"0", "-3", "", "abc", "NaN", "Infinity"}) {
        // Cleared for each input, so that the count of one proves a message for this very text.
        toasts.clear();
        typeAndApply(QString::fromUtf8(typed));
        ASSERT_EQ(toasts.size(), 1u) << typed;
        EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kInvalidMapScale)) << typed;
        EXPECT_TRUE(toasts[0].error);
    }
    // Compared exactly: a refusal must not even recompute the value.
    EXPECT_EQ(editor->document.feetPerPixel, 0.7);
    EXPECT_EQ(undoCount(), 0u);

    // A CAD drawing without map layers keeps its own unit, preset or typed.
    editor->mapLayers.clear();
    editor->cadDrawing = Json::object();
    // A new panel is built because the state changed from a map image to a CAD drawing alone.
    build();
    toasts.clear();
    click("map-scale-preset-32");
    typeAndApply(QStringLiteral("16"));
    // One notice for the preset and one for the typed value. Both are plain information and not
    // errors, since 32 and 16 are valid numbers.
    ASSERT_EQ(toasts.size(), 2u);
    for (const auto& t : toasts) {
        EXPECT_EQ(t.text, QString::fromUtf8(primer::kCadKeepsItsUnit));
        EXPECT_FALSE(t.error);
    }
    EXPECT_EQ(undoCount(), 0u);
    EXPECT_EQ(editor->document.feetPerPixel, 0.7);
}

// The CAD drawing fixes the canvas unit at 2 feet per pixel. Applying a scale therefore leaves
// `feetPerPixel` alone and resizes the layers that have a source, whether or not they are the main
// map.
TEST_F(MapScale, OverACadDrawingTheMapLayersFollow) {
    editor->cadDrawing = Json::object();
    editor->document.feetPerPixel = 2;
    addLayer("scan.png", 40, 30, 1);
    addLayer("page.pdf", 10, 10, 1, false);
    // It is pushed directly and never attached, so there is no source size from which a new size
    // could be worked out.
    primer::MeasureMapLayer loose;  // no native source: keeps its size
    loose.drawWidth = 7;
    loose.drawHeight = 9;
    editor->mapLayers.push_back(loose);
    primer::applyMapScale(*session, 16);
    // Image: 5280 / 16 / 300 = 1.1 feet per source pixel, over 2 feet per canvas pixel.
    EXPECT_NEAR(editor->mapLayers[0].drawWidth, 40 * 1.1 / 2, 1e-9);
    EXPECT_NEAR(editor->mapLayers[0].drawHeight, 30 * 1.1 / 2, 1e-9);
    // PDF page (300 × 200): 5280 / 16 / 216.
    EXPECT_NEAR(editor->mapLayers[1].drawWidth, 300 * (5280.0 / 16 / 216) / 2, 1e-9);
    EXPECT_EQ(editor->mapLayers[2].drawWidth, 7);
    EXPECT_EQ(editor->document.feetPerPixel, 2);
    // Both resized layers share a single undo step.
    EXPECT_EQ(undoCount(), 1u);
}

TEST_F(MapScale, DpiChoiceAndLabelSizes) {
    addLayer("map.png", 40, 30, 1);
    // 250 is not among the seven fixed choices, so the list has to gain it as an eighth entry and
    // select it; otherwise the box could not show the current value.
    state->sourceDpi = 250;
    build();
    auto* dpi = find<QComboBox>("map-scale-dpi");
    ASSERT_NE(dpi, nullptr);
    ASSERT_EQ(dpi->count(), 8);
    EXPECT_EQ(dpi->itemText(0), QStringLiteral("72 DPI"));
    EXPECT_EQ(dpi->itemText(7), QStringLiteral("250 DPI"));
    EXPECT_EQ(dpi->currentIndex(), 7);
    // Setting the index from code does not emit `activated`, which Qt sends only for a user's
    // choice, so the signal is emitted by hand.
    dpi->setCurrentIndex(4);
    emit dpi->activated(4);
    EXPECT_EQ(state->sourceDpi, 300);
    // The DPI is an editor setting and not part of the drawing, so choosing it leaves no undo
    // step.
    EXPECT_EQ(undoCount(), 0u);

    std::vector<std::pair<double, std::optional<double>>> rescaled;
    // Replaces the label rescaling with a recorder, to show which new and previous scale the panel
    // hands over.
    services.rescaleSizes = [&](Json&, double inches, std::optional<double> previous) {
        rescaled.emplace_back(inches, previous);
        return true;
    };
    // 5280 / 9600 is 0.55 feet per pixel. With the layer drawn at its source size and 300 DPI
    // chosen above, that reads back as 5280 / (0.55 × 300) = 32.
    editor->document.feetPerPixel = 5280.0 / (32 * 300);  // the first layer now reads 32″
    build();
    click("map-scale-preset-80");
    ASSERT_EQ(rescaled.size(), 1u);
    EXPECT_EQ(rescaled[0].first, 80);
    // The previous scale must be present before it is dereferenced below.
    ASSERT_TRUE(rescaled[0].second);
    EXPECT_NEAR(*rescaled[0].second, 32, 1e-9);

    // A PDF main map has no DPI choice.
    editor->mapLayers.clear();
    addLayer("sheet.pdf", 1, 1, 1);
    build();
    EXPECT_EQ(find<QComboBox>("map-scale-dpi"), nullptr);
    // Calibration stays available for a PDF and only switches the editor's tool.
    click("map-scale-calibration");
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::calibration);
}

// --- Scale properties --------------------------------------------------------------------------

TEST_F(MapScale, PropertiesStartFromTheLayer) {
    struct Case {
        const char* what;
        std::string name;
        int sourceW;
        double drawWidth;
        double feetPerPixel;
        Json extra;
        std::optional<double> ownDpi;
        const char *inches, *ratio, *dpi;
    };
    // At 150 DPI the same layer has 37.5 feet per inch, so 140.8 inches and 1 : 450. Stored inches
    // replace the derived 70.4, and the ratio follows them: 63360 / 16 = 3960. For the PDF, 300
    // over 300 at 1 ft gives 216 feet per inch.
    const Case cases[] = {
        // 1000 over 2000 at 0.5 ft: 0.25 ft per source pixel; 5280 / 75 = 70.4, 1 : 900.
        {"scan", "scan.png", 2000, 1000, 0.5, Json::object(), std::nullopt, "70.4", "900",
         "300.00"},
        {"own DPI", "scan.png", 2000, 1000, 0.5, Json::object(), 150, "140.8", "450", "150.00"},
        {"stored DPI wins", "scan.png", 2000, 1000, 0.5, Json{{"nativeScaleDpi", 600}}, 150, "35.2",
         "1800", "600.00"},
        {"stored inches shown", "scan.png", 2000, 1000, 0.5, Json{{"nativeScaleInches", 16}},
         std::nullopt, "16", "3960", "300.00"},
        {"PDF always 216", "page.pdf", 0, 300, 1, Json{{"nativeScaleDpi", 600}}, std::nullopt,
         "24.4444", "2592", "216.00"},
    };
    for (const Case& c : cases) {
        editor->mapLayers.clear();
        // Set before the layer is added, because the source takes its DPI when it is constructed.
        sourceDpi = c.ownDpi;
        // The PDF row gives no width: its page is 300 wide whatever picture size is passed, so 1
        // serves as a filler.
        addLayer(c.name, c.sourceW ? c.sourceW : 1, 10, 1);
        // Taken anew in each pass, since clearing and refilling the list invalidates earlier
        // references.
        auto& layer = editor->mapLayers.back();
        layer.drawWidth = c.drawWidth;
        layer.extra = c.extra;
        // More decimals than the dialog shows, to check the rounding to 12.35.
        layer.rotationDeg = 12.3456;
        editor->document.feetPerPixel = c.feetPerPixel;
        const auto facts = primer::mapLayerScaleFacts(*session, layer);
        const auto texts = primer::mapScaleTexts(facts, layer);
        EXPECT_EQ(texts.inches, QString::fromUtf8(c.inches)) << c.what;
        EXPECT_EQ(texts.ratio, QString::fromUtf8(c.ratio)) << c.what;
        EXPECT_EQ(texts.dpi, QString::fromUtf8(c.dpi)) << c.what;
        EXPECT_EQ(texts.rotation, QStringLiteral("12.35")) << c.what;
    }
    // Without a source and without a stored DPI: the editor's default.
    primer::MeasureMapLayer bare;
    bare.image = QImage(100, 10, QImage::Format_RGB32);
    bare.drawWidth = 100;
    state->sourceDpi = 200;
    EXPECT_EQ(primer::mapLayerScaleFacts(*session, bare).scanDpi, 200);
}

// A mile has 63360 inches, so each value is 63360 divided by the other. Ratios keep up to two
// decimals and inches up to four, without trailing zeros: 63360 / 7 gives 9051.43 and 63360 / 7000
// gives 9.0514. Text that is not a positive number has no counterpart.
TEST_F(MapScale, LinkedInchesAndRatio) {
    const std::pair<const char*, std::optional<QString>> toRatio[] = {
        {"16", QStringLiteral("3960")},
        {"৩২", QStringLiteral("1980")},
        {"0", std::nullopt},
        {"-4", std::nullopt},
        {"x", std::nullopt},
        {"7", QStringLiteral("9051.43")}};
    for (const auto& [typed, ratio] : toRatio) {
        EXPECT_EQ(primer::ratioTextForInches(QString::fromUtf8(typed)), ratio) << typed;
    }
    const std::pair<const char*, std::optional<QString>> toInches[] = {
        {"3960", QStringLiteral("16")},
        {"7000", QStringLiteral("9.0514")},
        {"0", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [typed, inches] : toInches) {
        EXPECT_EQ(primer::inchesTextForRatio(QString::fromUtf8(typed)), inches) << typed;
    }
}

TEST_F(MapScale, PropertiesDialogResizesOnlyThatLayer) {
    addLayer("scan.png", 2000, 1500, 1);
    // Drawn at three times its size and not selected, so any change to its width of 30 would show
    // that the dialog touched the wrong layer.
    addLayer("other.png", 10, 10, 3, false);
    editor->mapLayers[0].x = 5;
    editor->mapLayers[0].y = 6;
    editor->document.feetPerPixel = 1;
    // Without a selected layer nothing opens.
    auto nothing = primer::editMapScale(session);
    pumpTurns();
    EXPECT_TRUE(nothing.isCompleted());
    EXPECT_EQ(dialogPage(), nullptr);

    state->selectedMapLayer = 0;
    auto done = primer::editMapScale(session);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* page = dialogPage();
    EXPECT_NE(framework::findByKey<QLabel>(page, "map-scale-current"), nullptr);
    auto* inches = framework::findByKey<QLineEdit>(page, "map-scale-inches");
    auto* ratio = framework::findByKey<QLineEdit>(page, "map-scale-ratio");
    auto* dpi = framework::findByKey<QLineEdit>(page, "map-scale-dpi-field");
    auto* rotation = framework::findByKey<QLineEdit>(page, "map-scale-rotation");
    ASSERT_TRUE(inches && ratio && dpi && rotation);
    EXPECT_FALSE(dpi->isReadOnly());
    // Setting the ratio must update the linked inches at once, before anything is confirmed.
    ratio->setText(QStringLiteral("3960"));
    EXPECT_EQ(inches->text(), QStringLiteral("16"));
    dpi->setText(QStringLiteral("300"));
    // An empty rotation makes the whole set invalid although the scale fields are fine.
    rotation->setText(QString());
    auto* confirm = framework::findByKey<QPushButton>(page, "map-scale-confirm");
    QTest::mouseClick(confirm, Qt::LeftButton);
    // The dialog should still be open here, so there is no completion to wait for; a few event
    // turns are enough for the refusal to appear.
    pumpTurns();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kInvalidScaleProperties));
    EXPECT_TRUE(toasts[0].error);
    // The same page is still shown with its typed values, so the user can correct one field
    // without entering the others again.
    EXPECT_EQ(dialogPage(), page);
    EXPECT_EQ(inches->text(), QStringLiteral("16"));
    rotation->setText(QStringLiteral("-7.5"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));

    const auto& layer = editor->mapLayers[0];
    // 16 inches at 300 DPI is 1.1 feet per source pixel. At 1 foot per canvas pixel the 2000 ×
    // 1500 source becomes 2200 × 1650.
    EXPECT_NEAR(layer.drawWidth, 2200, 1e-9);
    EXPECT_NEAR(layer.drawHeight, 1650, 1e-9);
    // The position is kept; only size and rotation change.
    EXPECT_EQ(layer.x, 5);
    EXPECT_EQ(layer.y, 6);
    EXPECT_EQ(layer.rotationDeg, -7.5);
    // The confirmed values are stored with the layer, where the dialog finds them the next time.
    EXPECT_EQ(layer.extra["nativeScaleInches"], 16.0);
    EXPECT_EQ(layer.extra["nativeScaleDpi"], 300.0);
    EXPECT_EQ(editor->mapLayers[1].drawWidth, 30);
    EXPECT_EQ(editor->document.feetPerPixel, 1);
    // The refused first confirmation left no undo step, so there is only the one for the accepted
    // change.
    ASSERT_EQ(state->history.undoLabels.size(), 1u);
    EXPECT_EQ(state->history.undoLabels[0], primer::kUndoMapScaleProperties);
}

TEST_F(MapScale, PropertiesWithoutADrawingScaleOrAfterRemoval) {
    addLayer("page.pdf", 1, 1, 1);
    // Zero means that the drawing has no scale. There is then no current scale to show, and no
    // canvas unit from which a layer size could be worked out.
    editor->document.feetPerPixel = 0;
    state->selectedMapLayer = 0;
    auto unscaled = primer::editMapScale(session);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* page = dialogPage();
    EXPECT_EQ(framework::findByKey<QLabel>(page, "map-scale-current"), nullptr);
    auto* dpi = framework::findByKey<QLineEdit>(page, "map-scale-dpi-field");
    // The DPI of a PDF is fixed at 216, so it is shown but cannot be edited.
    EXPECT_TRUE(dpi->isReadOnly());
    EXPECT_EQ(dpi->text(), QStringLiteral("216.00"));
    // 16 is a valid value by itself, yet the confirmation is refused while the drawing has no
    // scale.
    framework::findByKey<QLineEdit>(page, "map-scale-inches")->setText(QStringLiteral("16"));
    QTest::mouseClick(framework::findByKey<QPushButton>(page, "map-scale-confirm"), Qt::LeftButton);
    pumpTurns();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kInvalidScaleProperties));
    // Cancelling is what completes the future here, since the refusal kept the dialog open.
    QTest::mouseClick(framework::findByKey<QPushButton>(page, "map-scale-cancel"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return unscaled.isCompleted(); }));

    // The layer removed while the dialog is open: nothing changes, no undo step.
    editor->document.feetPerPixel = 1;
    auto removed = primer::editMapScale(session);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    // The selection still says layer 0, but the list is now empty. The confirmation has to look
    // the layer up again, because a reference kept from the opening would dangle.
    editor->mapLayers.clear();
    QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), "map-scale-confirm"),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return removed.isCompleted(); }));
    EXPECT_TRUE(state->history.undoEntries.empty());
}

}  // namespace
}  // namespace quillmark::testing

namespace quillmark::testing {
namespace {

// Automatic sizes shrink as the scale grows: text is 7 × 16 / inches and the arrow is half of
// that. Only sizes that still equal an automatic or default value follow the scale.
TEST(LabelSizes, FollowTheMapScaleUnlessTheUsersOwn) {
    using Json = nlohmann::ordered_json;
    Json settings = primer::normalizeDrawingSettings(std::nullopt);
    settings["fontHeightFt"] = 8.0;
    settings["dimensionFontHeightFt"] = 8.0;
    settings["dimensionArrowSizeFt"] = 4.0;
    // Without a stored scale, the first step has to recognise 8, 8 and 4 as the defaults.
    settings.erase("scaleTextInches");
    settings["userSizeKeys"] = Json::array();
    struct Step {
        double inches;
        std::optional<double> previous;
        bool changed;
        double font, dimension, arrow;
    };
    // The steps run in order on the same settings, each starting from the sizes and stored scale
    // that the one before left. Repeating 32 therefore reports no change.
    const Step steps[] = {
        {16, std::nullopt, true, 7, 7, 3.5},       // from the defaults
        {32, std::nullopt, true, 3.5, 3.5, 1.75},  // 7 was automatic for the stored 16
        {32, std::nullopt, false, 3.5, 3.5, 1.75},
        {0.1, std::nullopt, true, 500, 500, 500},  // 1120 and 560, clamped
    };
    for (const Step& s : steps) {
        EXPECT_EQ(primer::rescaleLabelSizes(settings, s.inches, s.previous, 7.0), s.changed)
            << s.inches;
        EXPECT_DOUBLE_EQ(settings["fontHeightFt"].get<double>(), s.font) << s.inches;
        EXPECT_DOUBLE_EQ(settings["dimensionFontHeightFt"].get<double>(), s.dimension);
        EXPECT_DOUBLE_EQ(settings["dimensionArrowSizeFt"].get<double>(), s.arrow);
        EXPECT_EQ(settings["scaleTextInches"], s.inches);
    }
    // Unusable scales change nothing.
    for (double bad : {0.0, -16.0, std::nan(""), HUGE_VAL}) {
        const Json before = settings;
        EXPECT_FALSE(primer::rescaleLabelSizes(settings, bad, std::nullopt, 7.0));
        // Compares the whole object, so that an altered stored scale would be noticed as well.
        EXPECT_EQ(settings, before);
    }
    // A listed size stays; an unlisted size the user typed stays too; the previous scale's
    // automatic size still counts as automatic.
    settings["scaleTextInches"] = 64.0;
    settings["fontHeightFt"] = 3.5;           // automatic for 32, given as previous
    settings["dimensionFontHeightFt"] = 9.0;  // typed
    settings["dimensionArrowSizeFt"] = 1.75;  // automatic for 32, but listed
    settings["userSizeKeys"] = Json::array({"dimensionArrowSizeFt"});
    // The font goes from 3.5 to 7. The 9 matches no automatic size and stays, and the arrow stays
    // because its key is listed.
    EXPECT_TRUE(primer::rescaleLabelSizes(settings, 16, 32.0, 7.0));
    EXPECT_DOUBLE_EQ(settings["fontHeightFt"].get<double>(), 7);
    EXPECT_DOUBLE_EQ(settings["dimensionFontHeightFt"].get<double>(), 9);
    EXPECT_DOUBLE_EQ(settings["dimensionArrowSizeFt"].get<double>(), 1.75);
}

// Calls `applyMapScale` without a replacement for the rescaling, so the real label sizes have to
// change in the document's style.
TEST_F(MapScale, ApplyingRescalesLabelSizesByDefault) {
    addLayer("map.png", 40, 30, 1);
    editor->document.drawingStyle = primer::normalizeDrawingSettings(std::nullopt);
    editor->document.drawingStyle["fontHeightFt"] = 8.0;
    // With no listed keys, the 8 set above counts as a default and may be rescaled.
    editor->document.drawingStyle["userSizeKeys"] = Json::array();
    primer::applyMapScale(*session, 32);
    // The base size is read from the current display defaults, so the expected value follows them
    // and is not tied to a fixed number.
    const double t = primer::currentMeasureDisplayDefaults().textFtAt16;
    EXPECT_DOUBLE_EQ(editor->document.drawingStyle["fontHeightFt"].get<double>(),
                     *primer::labelSizeForMapScale(32, 1, t));
    // The applied scale is recorded too, so that the next change can tell automatic sizes from
    // typed ones.
    EXPECT_EQ(editor->document.drawingStyle["scaleTextInches"], 32.0);
}

}  // namespace
}  // namespace quillmark::testing
