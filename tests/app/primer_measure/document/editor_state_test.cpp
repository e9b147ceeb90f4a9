// The editor state's starting values, its autosave key per tab, restoring the last work, the side
// panels, fitting the view, the status bar's text and the editor's end.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "framework/app_lifecycle.h"
#include "primer_measure/document/measure_document_format.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "shell/seams/store_saves.h"
#include "state_test_support.h"
#include "storage/files/qmk_bundle.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;
using T = primer::MeasureEditorTool;

// The state works on a separate editor object that holds document, selection and map layers, so
// tests change the editor and read the result through the state. Slow work such as restoring and
// saving finishes only while the test pumps the event loop or waits for the store.
class EditorState : public StateFixture {};

TEST_F(EditorState, StartsEmptyWithThePanTool) {
    // A state made here shows the true starting values, untouched by whatever the fixture set on
    // its own.
    auto fresh = primer::MeasureEditorState::create(anchor);
    const primer::MeasureEditorState& s = *fresh;
    EXPECT_EQ(s.tool, T::pan);
    EXPECT_FALSE(s.openPanelName);
    EXPECT_EQ(s.statusHint(), QString::fromUtf8("দুই আঙুলে জুম · ট্যাপ করে পয়েন্ট বসান"));
    EXPECT_EQ(s.pdfPage, 1);
    EXPECT_EQ(s.pdfPageCount, 1);
    EXPECT_EQ(s.sourceDpi, 300);
    EXPECT_EQ(s.pdfRenderScale, 3.0);
    EXPECT_EQ(s.mapScale, 16.0);
    EXPECT_EQ(s.scaleFieldText, "16");
    EXPECT_TRUE(s.viewTransform().isIdentity());
    EXPECT_EQ(s.repaintCounter(), 0);
    EXPECT_EQ(s.selectionShape, "box");
    EXPECT_EQ(s.tapTarget, "auto");
    EXPECT_FALSE(s.removeMode);
    EXPECT_FALSE(s.drawingRoad);
    EXPECT_TRUE(s.itemSelection().empty());
    EXPECT_TRUE(s.clipboard.empty());
    EXPECT_EQ(s.pasteOffset, std::make_pair(0.0, 0.0));
    // The settings are compared as text, so key order and number form count too: 20.0 must not
    // turn into 20.
    EXPECT_EQ(s.symbolSettings.dump(),
              R"({"symbol":"arrow","sizeFt":20.0,"rotation":0.0,"color":"#dc2626","label":""})");
    EXPECT_TRUE(s.alignmentAutoBasePoints);
    EXPECT_FALSE(s.alignmentMayChangeScale);
    EXPECT_TRUE(s.history.undoEntries.empty());
    EXPECT_TRUE(s.history.redoEntries.empty());
    EXPECT_FALSE(s.editor().dirty);
    EXPECT_FALSE(s.editor().busy);
    EXPECT_FALSE(s.editor().documentOpen);
    EXPECT_EQ(s.editor().autosaveKey, "measure-autosave");
    EXPECT_EQ(s.editor().autosaveDelay, std::chrono::milliseconds(2000));
    EXPECT_EQ(s.editor().autosaveRetryDelay, std::chrono::milliseconds(3000));
}

TEST_F(EditorState, EachTabAutosavesUnderItsOwnKey) {
    // Tab indexes start at 0 but keys count from 1, so index 1 gives "-tab2" and 4 gives "-tab5".
    // No tab, the first tab and a negative index share the plain key.
    const std::pair<std::optional<int>, std::string> cases[] = {
        {std::nullopt, ""}, {0, ""}, {1, "-tab2"}, {4, "-tab5"}, {-3, ""}};
    for (const auto& [tab, suffix] : cases) {
        EXPECT_EQ(primer::autosaveKeySuffix(tab), suffix);
    }
    EXPECT_EQ(primer::MeasureEditorState::create(anchor, 1)->editor().autosaveKey,
              "measure-autosave-tab2");
}

TEST_F(EditorState, RestoringTheLastWorkOpensItWithAFreshHistory) {
    primer::MeasureDocument saved;
    saved.name = "দাগ ১২";
    saved.feetPerPixel = 0.25;
    saved.items.push_back(plot({{0, 0}, {10, 0}, {10, 10}}));
    editor->restoreCandidate = primer::measureProjectMap(saved, Json::array());
    // Undo and redo entries are put in first, so that an old history surviving the restore would
    // show. Undoing into it would bring back a different drawing.
    primer::pushMeasureUndo(*state, "রং");
    state->history.redoEntries.push_back("{}");

    auto done = state->restoreAutosave();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(done.value());
    EXPECT_TRUE(editor->documentOpen);
    // The candidate is used up by the restore, which is why the second call below answers false.
    EXPECT_FALSE(editor->restoreCandidate);
    EXPECT_EQ(editor->document.name, "দাগ ১২");
    ASSERT_EQ(editor->document.items.size(), 1u);
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_TRUE(state->history.undoLabels.empty());
    EXPECT_TRUE(state->history.redoEntries.empty());
    EXPECT_FALSE(editor->busy);

    // Nothing to restore: nothing happens.
    auto none = state->restoreAutosave();
    ASSERT_TRUE(pumpUntil([&] { return none.isCompleted(); }));
    EXPECT_FALSE(none.value());
}

TEST_F(EditorState, PanelsOpenAndCloseAndTheScaleFieldShowsTheMapScale) {
    state->openPanel("style");
    EXPECT_EQ(state->openPanelName, "style");
    state->openPanel("scale");
    EXPECT_EQ(state->openPanelName, "scale");
    EXPECT_EQ(state->scaleFieldText, "16");
    // Asking for the panel that is already open closes it; asking for another one replaces it.
    state->openPanel("scale");
    EXPECT_FALSE(state->openPanelName);

    state->mapScale = 31.68;
    state->openPanel("scale");
    // The field shows the map scale rounded to a whole number, 31.68 as 32, and is refreshed when
    // the panel opens.
    EXPECT_EQ(state->scaleFieldText, "32");
    // The panel has to be closed first, because another call while it is open would close it and
    // not refresh the field.
    state->openPanel("scale");
    state->mapScale = std::nan("");
    state->openPanel("scale");
    EXPECT_EQ(state->scaleFieldText, "32") << "no number, no new text";
    EXPECT_TRUE(toasts.empty());

    // A map waiting for its place refuses every panel without the error colour.
    state->pendingMapPlacement = primer::PendingMapPlacement{0, 0, 5, 5, {}};
    state->openPanel("style");
    // The refusal leaves the panel that was already open as it is.
    EXPECT_EQ(state->openPanelName, "scale");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8("আগে ক্যানভাসে ম্যাপ বসান অথবা স্থাপন বাতিল করুন"));
    EXPECT_FALSE(toasts[0].error);
}

TEST_F(EditorState, FitShowsEverythingDrawnWithAMargin) {
    std::optional<QSizeF> canvas;
    // The state asks for the canvas size at each fit; an empty answer means there is no canvas to
    // fit into yet.
    state->canvasSize = [&] { return canvas; };
    int viewChanges = 0;
    state->onViewChanged = [&] { ++viewChanges; };

    // No canvas yet: nothing changes.
    state->zoomToFit();
    EXPECT_TRUE(state->viewTransform().isIdentity());
    EXPECT_EQ(viewChanges, 0);

    // Empty drawing: (0, 0)-(1400, 1400) in 800 × 600 less 16 on each side.
    canvas = QSizeF(800, 600);
    state->zoomToFit();
    // The margins leave 768 × 568. Height is the tighter side, so the scale is 568 / 1400, about
    // 0.406.
    const double s = 568.0 / 1400.0;
    EXPECT_DOUBLE_EQ(state->viewTransform().m11(), s);
    EXPECT_DOUBLE_EQ(state->viewTransform().m22(), s);
    // The drawing's centre (700, 700) goes to the canvas centre (400, 300). Vertically that is 300
    // - 284 = 16, exactly the margin.
    EXPECT_DOUBLE_EQ(state->viewTransform().dx(), 400 - 700 * s);
    EXPECT_DOUBLE_EQ(state->viewTransform().dy(), 16);
    EXPECT_EQ(viewChanges, 1);

    // One point: a 1 × 1 box, so the scale stops at 12, centred on the point.
    editor->document.items.push_back(primer::makeMeasureItem("marker", {{10, 10}}, Json::object()));
    state->zoomToFit();
    // Filling the height with a 1 × 1 box would need a scale of 568; the limit of 12 applies
    // instead, and the point at 10 is shifted by 10 × 12 = 120 from the centre.
    EXPECT_DOUBLE_EQ(state->viewTransform().m11(), 12);
    EXPECT_DOUBLE_EQ(state->viewTransform().dx(), 400 - 120);
    EXPECT_DOUBLE_EQ(state->viewTransform().dy(), 300 - 120);
}

TEST_F(EditorState, FitBoundsTakeRotatedVisibleLayersItemsAndDrafts) {
    // With nothing drawn there are no bounds at all; the 1400 square used for fitting is a
    // fallback of the fit, not a result of this query.
    EXPECT_FALSE(state->drawnBounds());

    primer::MeasureMapLayer layer;
    layer.drawWidth = 200;
    layer.drawHeight = 100;
    // The layer turns about its centre (100, 50). A quarter turn swaps 200 × 100 to 100 × 200, so
    // it spans 50..150 across and -50..150 down.
    layer.rotationDeg = 90;
    editor->mapLayers.push_back(layer);
    primer::MeasureMapLayer hidden = layer;
    // Were the hidden layer counted, the bounds would reach beyond x = 5000.
    hidden.x = 5000;
    hidden.visible = false;
    editor->mapLayers.push_back(hidden);
    const QRectF rotated = *state->drawnBounds();
    EXPECT_NEAR(rotated.left(), 50, 1e-9);
    EXPECT_NEAR(rotated.top(), -50, 1e-9);
    EXPECT_NEAR(rotated.width(), 100, 1e-9);
    EXPECT_NEAR(rotated.height(), 200, 1e-9);

    // A hidden item adds nothing; a draft point adds its 1 × 1 square.
    editor->document.items.push_back(
        primer::makeMeasureItem("marker", {{-900, -900}}, Json{{"visible", false}}));
    editor->document.nativeLineDraft = {{300, 20}};
    const QRectF all = *state->drawnBounds();
    EXPECT_NEAR(all.left(), 50, 1e-9);
    // The draft point's square is centred on it, so its right edge is 300 + 0.5; the left edge
    // stays at the layer's 50, not the hidden marker's -900.
    EXPECT_NEAR(all.right(), 300.5, 1e-9);

    // The map waiting for its place counts too.
    state->pendingMapPlacement = primer::PendingMapPlacement{-100, 0, 10, 10, {}};
    EXPECT_NEAR(state->drawnBounds()->left(), -100, 1e-9);
}

TEST_F(EditorState, StatusBarShowsDraftSelectionOrHint) {
    primer::resetMeasureDocument(editor->document);
    editor->document.feetPerPixel = 0.5;
    const Json& style = editor->document.drawingStyle;

    EXPECT_EQ(state->statusText(), state->statusHint()) << "nothing drawn";

    // The draft's length is that of the open path: 50 + 40 pixels at 0.5 feet each make 45 feet.
    // The closing side of 30 is not added.
    editor->document.currentPoints = {{0, 0}, {30, 40}, {30, 0}};
    EXPECT_EQ(state->statusText().toStdString(),
              "৩ পয়েন্ট · " + primer::formatSideLengthLabel(style, (50 + 40) * 0.5));
    // The line tool reads the line draft, which is empty.
    state->tool = T::line;
    EXPECT_EQ(state->statusText(), state->statusHint());
    // The side from (0, 0) to (6, 8) is 10 pixels, or 5 feet.
    editor->document.nativeLineDraft = {{0, 0}, {6, 8}};
    EXPECT_EQ(state->statusText().toStdString(),
              "২ পয়েন্ট · " + primer::formatSideLengthLabel(style, 5.0));

    // Two selected indexes, one of them past the end: the area of the one that exists.
    for (int i = 0; i < 10; ++i) {
        // Every plot is one pixel taller than the one before, so reading the wrong index would
        // give another area.
        const double o = 100.0 * i;
        editor->document.items.push_back(
            plot({{o, 0}, {o + 10, 0}, {o + 10, 10 + i}, {o, 10 + i}}));
    }
    editor->selection = {3, 99};
    const double area = primer::areaSqft(editor->document.items[3], 0.5);
    // Area takes the scale squared: 10 × 13 pixels times 0.5 × 0.5 gives 32.5 square feet.
    EXPECT_DOUBLE_EQ(area, 10 * 13 * 0.25);
    // The count includes the missing index, the area does not. Both drafts still hold points here,
    // so a selection takes precedence over a draft.
    EXPECT_EQ(state->statusText().toStdString(),
              "২টি নির্বাচিত · " + primer::formatAreaLabel(style, area));

    // Tools whose steps speak through the hint always show it.
    for (T tool : {T::basePoint, T::paste, T::mapAlign, T::symbol}) {
        state->tool = tool;
        EXPECT_EQ(state->statusText(), state->statusHint());
    }
}

TEST_F(EditorState, StatusTextOfANeverNormalisedStyleUsesTheDefaultLabelUnits) {
    // A fresh editor whose style was never normalised: an empty map or no map at all.
    for (const Json& raw : {Json::object(), Json()}) {
        editor->document.drawingStyle = raw;
        editor->document.feetPerPixel = 1;
        editor->document.currentPoints = {{0, 0}, {3, 4}};
        editor->document.items = {plot({{0, 0}, {10, 0}, {10, 10}, {0, 10}})};
        editor->selection = {};
        // Normalising no settings at all gives the defaults, which the status text is expected to
        // fall back on.
        const Json normalised = primer::normalizeDrawingSettings(std::nullopt);
        EXPECT_EQ(state->statusText().toStdString(),
                  "২ পয়েন্ট · " + primer::formatSideLengthLabel(normalised, 5.0));
        editor->selection = {0};
        EXPECT_EQ(state->statusText().toStdString(),
                  "১টি নির্বাচিত · " + primer::formatAreaLabel(normalised, 100.0));
        // The document itself is left as it was.
        EXPECT_EQ(editor->document.drawingStyle, raw);
    }
}

TEST_F(EditorState, EndingCompletesTheWaitingPlacementAndReleasesTheMaps) {
    // The outer optional tells whether the callback ran, the inner one whether it was given a
    // place. One optional could not tell a cancelled placement from one never answered.
    std::optional<std::optional<primer::MeasurePoint>> answer;
    state->pendingMapPlacement = primer::PendingMapPlacement{
        0, 0, 10, 10, [&](std::optional<primer::MeasurePoint> p) { answer = p; }};
    openDocument();
    state->init();

    state->dispose();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value()) << "completed with no place";
    EXPECT_FALSE(state->pendingMapPlacement);
    EXPECT_TRUE(editor->mapLayers.empty());
    // Nothing was changed: nothing is written, now or when the program leaves the foreground.
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationInactive);
    pumpTurns();
    // Writes finish in the background, so the missing file proves something only after the store
    // has been waited for.
    ASSERT_TRUE(waitForStoreSaves());
    EXPECT_FALSE(std::filesystem::exists(bundlePath()));
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationActive);
}

// The editor's end writes the change its autosave was still waiting for, from the drawing as it
// stood (its map layer among it), and the write lands although the editor and its state are gone
// by then. A save still being encoded when the end came writes nothing over it.
TEST_F(EditorState, EndingWritesTheChangeTheAutosaveWaitedFor) {
    const std::string path = bundlePath();
    for (const bool earlierSaveUnderWay : {false, true}) {
        SCOPED_TRACE(earlierSaveUnderWay ? "an earlier save under way" : "the timer waiting");
        ASSERT_TRUE(waitForStoreSaves());
        // The file of the first pass is removed, or it could pass for a write of the second.
        std::filesystem::remove(path);
        editor = primer::MeasureEditor::create(anchor);
        // With an hour's delay the timer can't fire during the test, so only the ending can write
        // the last change.
        editor->autosaveDelay = std::chrono::hours(1);
        state = std::make_unique<primer::MeasureEditorState>(editor);
        openDocument("দাগ ১");
        state->init();
        if (earlierSaveUnderWay) {
            editor->dirty = true;
            (void)primer_store::autosaveMeasureProject(editor);
            // The earlier save must still be running when the change comes; had it finished, this
            // pass would repeat the first one.
            ASSERT_TRUE(editor->saving);
        }
        // The earlier save began under the old name, so the name found in the file tells which of
        // the two writes came last.
        editor->document.name = "দাগ ২";
        state->scheduleAutosave();
        ASSERT_TRUE(editor->autosaveArmed());

        state->dispose();
        EXPECT_FALSE(editor->autosaveArmed());
        // The maps are released here, yet the file must contain the layer: its data has to be
        // taken before the release.
        EXPECT_TRUE(editor->mapLayers.empty());
        state.reset();
        editor.reset();
        ASSERT_TRUE(waitForStoreSaves());
        ASSERT_TRUE(std::filesystem::exists(path)) << "the last change was not written";
        const std::string text = readWhole(path);
        const storage::QmkBundle bundle =
            storage::readQmkBundleBytes(std::vector<std::uint8_t>(text.begin(), text.end()));
        // The new name shows that the late change was written and that the older save did not
        // replace it.
        EXPECT_EQ(bundle.manifest.at("projectName"), "দাগ ২");
        ASSERT_EQ(bundle.document.at("mapLayersData").size(), 1u);
        EXPECT_EQ(bundle.document.at("mapLayersData").at(0).at("name"), "মৌজা");
    }
    // The loop leaves the editor pointer empty, so a new editor is put in place before the
    // fixture's teardown runs.
    editor = primer::MeasureEditor::create(anchor);
}

}  // namespace
}  // namespace quillmark::testing
