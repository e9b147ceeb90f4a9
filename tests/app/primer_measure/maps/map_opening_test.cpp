// Opening a map file as the project map or as one more layer, rebuilding the layers of a stored
// project, and the start panel's map commands.

#include <gtest/gtest.h>

#include "maps_test_support.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/dxf/annotation_dxf.h"
#include "shell/common/json_text.h"
#include "storage/files/qmk_bundle.h"
#include "storage/primer_store/measure_restore.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;
using primer::MapPlacementChoice;

// The type is taken from the caller and not checked against the bytes, which lets a test expect
// PNG bytes under the JPEG type.
std::string dataUrlOf(const std::string& type, const std::vector<std::uint8_t>& bytes) {
    return "data:" + type + ";base64," +
           QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()))
               .toBase64()
               .toStdString();
}

class MapOpening : public MapsFixture {
  protected:
    // An open drawing with an item, a draft, history and one sourced map layer.
    void drawingWithOneMap() {
        // An ASSERT in a helper returns from the helper only, so after a failed opening the
        // calling test still goes on. The document is named old after this file, and later tests
        // use that name to see that a refused load left the drawing alone.
        ASSERT_EQ(open(pickedPicture("old.png", 10, 10), false), "");
        editor->document.items.push_back(plot({{0, 0}, {5, 0}, {5, 5}}));
        editor->document.currentPoints = {{1, 1}};
        editor->selection = {0};
        // Leaves one entry in the history. Opening a map as the project must clear it, and a
        // failed opening must leave it at one.
        primer::pushMeasureUndo(*state, "x");
    }
};

TEST_F(MapOpening, PictureBecomesTheProjectMap) {
    drawingWithOneMap();
    const auto oldSource = opened.front();
    sourceDpi = std::nullopt;  // guessed from the longer side: 9000 / 30 = 300
    // Both rounds replace a map: the PNG takes the place of old.png, and the JPEG that of the PNG.
    // The values checked below must therefore be set afresh each time and not merely on a first
    // opening.
    for (const char* format : {"PNG", "JPEG"}) {
        // The layer keeps the whole file name, while the document's name ends before the first
        // dot: mouza.12.map gives mouza.
        const storage::PickedFile file = pickedPicture("mouza.12.map", 9000, 40, format);
        ASSERT_EQ(open(file, false), "") << format;
        ASSERT_EQ(editor->mapLayers.size(), 1u);
        const primer::MeasureMapLayer& layer = editor->mapLayers.front();
        EXPECT_EQ(layer.name, "mouza.12.map");
        EXPECT_EQ(layer.x, 0);
        EXPECT_EQ(layer.y, 0);
        EXPECT_EQ(layer.drawWidth, 9000);
        EXPECT_EQ(layer.drawHeight, 40);
        EXPECT_EQ(layer.image.size(), QSize(9000, 40));
        // The name ends in neither ".png" nor ".webp": the bytes are kept as a JPEG's.
        EXPECT_EQ(layer.cachedDataUrl, dataUrlOf("image/jpeg", file.bytes));
        EXPECT_EQ(session->sources.sourceOf(layer), opened.back());
        EXPECT_EQ(session->sources.activeSource, opened.back());
        EXPECT_EQ(state->sourceDpi, 300);
        EXPECT_EQ(editor->document.name, "mouza");
        EXPECT_DOUBLE_EQ(editor->document.feetPerPixel, 1.1);
        EXPECT_TRUE(editor->document.items.empty());
        EXPECT_TRUE(editor->document.currentPoints.empty());
        EXPECT_TRUE(editor->selection.empty());
        EXPECT_TRUE(state->history.undoEntries.empty());
        EXPECT_EQ(editor->document.drawingStyle["showGrid"], false);
        EXPECT_EQ(editor->document.projectMap, Json::object());
        EXPECT_TRUE(editor->documentOpen);
        EXPECT_EQ(state->statusHint(),
                  QString::fromUtf8("স্কেল নির্বাচন করুন · আঁকুন → প্লট আঁকুন থেকে পয়েন্ট বসান"));
    }
    EXPECT_EQ(oldSource->closed, 1);
    EXPECT_EQ(closedCount(), 2);  // the old map and the PNG one; the JPEG one is open
    EXPECT_TRUE(editor->dirty);
}

// A new editor's drawing carries no style yet; the map's drawing gets the whole one, so that its
// exports find every size they write.
TEST_F(MapOpening, APictureOverAnUnstyledDrawingGetsTheWholeStyle) {
    editor->document.drawingStyle = Json::object();
    ASSERT_EQ(open(pickedPicture("mouza.jpg", 400, 300, "JPEG"), false), "");
    const Json& style = editor->document.drawingStyle;
    EXPECT_EQ(style["showGrid"], false);
    // The inner check fails on a size of 0 or less and the outer one on a read that throws, so a
    // missing size is caught in either case.
    for (const char* key : {"lineWidthFt", "fontHeightFt", "dimensionLineWidthFt"}) {
        EXPECT_NO_THROW(EXPECT_GT(primer::settingsNumber(style, key), 0)) << key;
    }
    editor->document.feetPerPixel = 1;
    editor->document.items.push_back(
        primer::MeasureItem{"plot", {{0, 0}, {100, 0}, {100, 50}, {0, 50}}});
    EXPECT_NO_THROW(primer::writeAnnotationDxf(editor->document));
}

TEST_F(MapOpening, AddedMapsStandBesideTheFirstAtTheDrawingsScale) {
    ASSERT_EQ(open(pickedPicture("one.png", 100, 80), false), "");
    // Changed from the scale the first map gave, so that an added picture must be resized to fit:
    // at 1.1 feet to the pixel it needs 1.1 / 0.5 = 2.2 drawing pixels for each of its own.
    editor->document.feetPerPixel = 0.5;
    editor->document.items.push_back(plot({{0, 0}, {5, 0}, {5, 5}}));
    // A picture at 300 DPI: 1.1 / 0.5; a PDF page: (5280 / 3456) / 0.5.
    storage::PickedFile pdf;
    pdf.name = "two.pdf";
    pdf.bytes = {'%', 'P', 'D', 'F'};
    // The picture of 60 × 40 becomes 132 × 88. The PDF page comes from the fixture as 300 × 200
    // and grows by about 3.06 to 916.7 × 611.1. These products are not exact in binary, hence the
    // tolerance in the checks below.
    const std::pair<storage::PickedFile, QSizeF> cases[] = {
        {pickedPicture("two.jpg", 60, 40, "JPEG"), QSizeF(60 * 2.2, 40 * 2.2)},
        {pdf, QSizeF(300 * 5280.0 / 3456 / 0.5, 200 * 5280.0 / 3456 / 0.5)}};
    for (const auto& [file, size] : cases) {
        ASSERT_EQ(open(file, true), "") << file.name;
        const primer::MeasureMapLayer& layer = editor->mapLayers.back();
        EXPECT_NEAR(layer.drawWidth, size.width(), 1e-9) << file.name;
        EXPECT_NEAR(layer.drawHeight, size.height(), 1e-9) << file.name;
        // The first map is 100 wide and a gap of 40 follows, which gives 140. The PDF gets the
        // same corner although the JPEG already stands there: the place is reckoned from the first
        // layer and not from the last one added.
        EXPECT_EQ(layer.x, 140) << file.name;
        EXPECT_EQ(layer.y, 0) << file.name;
    }
    EXPECT_EQ(editor->mapLayers.size(), 3u);
    EXPECT_EQ(editor->document.items.size(), 1u);  // adding keeps the drawing
    EXPECT_EQ(editor->document.feetPerPixel, 0.5);
    // The active source stays with the first map when others are added. The placement question is
    // not asked either, as there is no CAD drawing here.
    EXPECT_EQ(session->sources.activeSource, opened.front());
    EXPECT_TRUE(editor->mapLayers.back().extra.contains("nativeSourceDataUrl"));
    EXPECT_EQ(placementQuestions, 0);
}

TEST_F(MapOpening, NinthLayerAndCadFilesAreRefusedBeforeOpening) {
    ASSERT_EQ(open(pickedPicture("one.png", 10, 10), false), "");
    // One project map and seven added ones make eight, the most a drawing holds.
    for (int i = 0; i < 7; ++i) ASSERT_EQ(open(pickedPicture("more.png", 10, 10), true), "");
    ASSERT_EQ(editor->mapLayers.size(), 8u);
    // Compared again at the end: both refusals must come before a source is opened, so the count
    // may not grow.
    const int opensBefore = opens;
    EXPECT_EQ(open(pickedPicture("ninth.png", 10, 10), true), "সর্বোচ্চ আটটি মৌজা ম্যাপ রাখা যাবে");
    storage::PickedFile dxf;
    dxf.name = "plan.dxf";
    const std::string text = "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n";
    dxf.bytes.assign(text.begin(), text.end());
    // Seven layers leave room for one more, so the refusal that follows is about the kind of file
    // and not about the number of maps.
    editor->mapLayers.pop_back();
    EXPECT_EQ(open(dxf, true), "CAD ফাইল নতুন প্রজেক্ট হিসেবে খুলুন");
    EXPECT_EQ(opens, opensBefore);
    EXPECT_EQ(editor->mapLayers.size(), 7u);
}

TEST_F(MapOpening, CadFileAsTheProjectGoesToTheCadOpener) {
    std::vector<std::string> cadOpened;
    session->services.openCadFile = [&](const storage::PickedFile& file) {
        cadOpened.push_back(file.name);
        return framework::readyFuture();
    };
    storage::PickedFile dwg;
    dwg.name = "plan.bin";
    // The name ends in .bin, so only the content can tell that this is a CAD drawing: a DWG file
    // begins with the letters AC and a version number.
    const std::string text = "AC1032 rest of a drawing";
    dwg.bytes.assign(text.begin(), text.end());
    EXPECT_EQ(open(dwg, false), "");
    EXPECT_EQ(cadOpened, std::vector<std::string>{"plan.bin"});
    EXPECT_EQ(opens, 0);
}

TEST_F(MapOpening, MapAddedOverCadDrawingGoesWhereTheUserSays) {
    struct Case {
        // No value stands for a question that ended without a choice.
        std::optional<MapPlacementChoice> answer;
        bool tapAt = false;  // a tap placement completed at (500, 7); else cancelled
        // No value means that the map must not be added.
        std::optional<QPointF> corner;
        bool overlay = false;
    };
    // The drawing is 100 wide and shown from (40, 40), so its right edge is at 140, and a gap of
    // 40 puts the corner at (180, 40). The overlay takes the drawing's own corner. The last two
    // rows give up the map, once at the tap and once at the question.
    const Case cases[] = {
        {MapPlacementChoice::rightOfTemplate, false, QPointF(40 + 100 + 40, 40), false},
        {MapPlacementChoice::overlay, false, QPointF(40, 40), true},
        {MapPlacementChoice::byTap, true, QPointF(500, 7), false},
        {MapPlacementChoice::byTap, false, std::nullopt, false},
        {std::nullopt, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        editor->cadDrawing = Json::object();
        editor->cadReferenceBounds = primer::DrawingBounds{0, 0, 100, 50};
        editor->mapLayers.clear();
        placementAnswer = c.answer;
        const std::size_t before = opened.size();
        // Called directly and not waited for here, since in the tap cases the opening stays
        // unfinished until the placement below is completed or cancelled.
        auto done = primer::openMapFile(session, pickedPicture("over.png", 20, 10), true);
        if (c.answer == MapPlacementChoice::byTap) {
            ASSERT_TRUE(pumpUntil([&] { return state->pendingMapPlacement.has_value(); }));
            // The frame first waits at the place the right-hand choice would give, (180, 40).
            EXPECT_EQ(state->pendingMapPlacement->x, 180);
            EXPECT_EQ(state->pendingMapPlacement->y, 40);
            if (c.tapAt) {
                primer::completeMapPlacement(*state, {500, 7});
            } else {
                primer::cancelMapPlacement(*state);
            }
        }
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_FALSE(done.hasError());
        // A source is opened in the given-up cases too. It must then be closed and leave no layer,
        // and the command still ends without an error.
        ASSERT_EQ(opened.size(), before + 1);
        if (!c.corner) {
            EXPECT_TRUE(editor->mapLayers.empty());
            EXPECT_EQ(opened.back()->closed, 1);
            continue;
        }
        ASSERT_EQ(editor->mapLayers.size(), 1u);
        const primer::MeasureMapLayer& layer = editor->mapLayers.front();
        EXPECT_EQ(QPointF(layer.x, layer.y), *c.corner);
        // The opacity key is written for the overlay alone, where the map lies on the drawing.
        // Layers placed beside it go without the key.
        EXPECT_EQ(layer.extra.contains("nativeOpacity"), c.overlay);
        if (c.overlay) {
            EXPECT_EQ(layer.extra["nativeOpacity"], 0.65);
        }
        EXPECT_EQ(opened.back()->closed, 0);
        EXPECT_EQ(session->sources.activeSource, opened.back());
    }
}

TEST_F(MapOpening, FailedOpenChangesNothing) {
    drawingWithOneMap();
    // The opening itself fails, so the test holds as long as the old map, the items and the
    // history are cleared after the new source is open and not before.
    failOpen = true;
    EXPECT_EQ(open(pickedPicture("bad.png", 5, 5), false), "ম্যাপ খোলা যায়নি");
    EXPECT_EQ(editor->mapLayers.size(), 1u);
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_EQ(state->history.undoEntries.size(), 1u);
}

// --- Rebuilding stored layers ------------------------------------------------------------

TEST_F(MapOpening, StoredLayersReopenWithTheirPlacesAndKeys) {
    const auto png = pictureBytes(12, 9, "PNG");
    const auto jpeg = pictureBytes(30, 20, "JPEG");
    // Three entries, each testing another side of the loader: the first carries its place and
    // extra keys, the second little more than a picture, and the third a PDF file as its source
    // beside the picture.
    const Json project = {
        {"version", "qmk-measure-v1"},
        {"name", "খতিয়ান"},
        {"feetPerPixel", 0.8},
        {"items", Json::array()},
        {"mapLayersData",
         Json::array({Json{{"name", "প্রথম"},
                           {"x", 5},
                           {"y", -4.5},
                           {"drawWidth", 24},
                           {"drawHeight", 18},
                           {"nativeRotation", 30},
                           {"visible", false},
                           {"nativeOpacity", 0.4},
                           {"fpp", 0.8},
                           {"someFutureKey", "kept"},
                           {"imageDataUrl", dataUrlOf("image/png", png)}},
                      Json{{"visible", "no"}, {"imageDataUrl", dataUrlOf("image/jpeg", jpeg)}},
                      Json{{"nativeSourceDataUrl", "data:application/pdf;base64,JVBERg=="},
                           {"nativePage", 3.7},
                           {"imageDataUrl", dataUrlOf("image/png", png)}}})}};
    drawingWithOneMap();
    const auto previous = opened.front();
    ASSERT_EQ(load(project), "");
    EXPECT_EQ(previous->closed, 1);
    ASSERT_EQ(editor->mapLayers.size(), 3u);
    const auto& first = editor->mapLayers[0];
    EXPECT_EQ(first.name, "প্রথম");
    EXPECT_EQ(QRectF(first.x, first.y, first.drawWidth, first.drawHeight), QRectF(5, -4.5, 24, 18));
    EXPECT_EQ(first.rotationDeg, 30);
    EXPECT_FALSE(first.visible);
    // A key the loader does not know stays in extra. The picture is taken out of extra, as it has
    // its own place in cachedDataUrl and would otherwise be held twice.
    EXPECT_EQ(first.extra["someFutureKey"], "kept");
    EXPECT_EQ(first.extra["nativeOpacity"], 0.4);
    EXPECT_FALSE(first.extra.contains("imageDataUrl"));
    // The entry names no file, so a name is made from the picture's type.
    EXPECT_EQ(first.extra["nativeSourceFilename"], "map.png");
    // The text in visible is not a boolean and counts as not given, so the layer is shown. The
    // name comes from the JPEG type, and the size from the picture, 30 × 20, as there is no stored
    // one to go by.
    const auto& second = editor->mapLayers[1];
    EXPECT_EQ(second.name, "map.jpg");
    EXPECT_TRUE(second.visible);
    EXPECT_EQ(QSizeF(second.drawWidth, second.drawHeight), QSizeF(30, 20));
    EXPECT_EQ(second.cachedDataUrl, dataUrlOf("image/jpeg", jpeg));
    const auto& third = editor->mapLayers[2];
    EXPECT_EQ(third.name, "map.pdf");
    // Page 3.7 is cut to 3 and not rounded to 4. The same number is used to open the source, as
    // the list of pages below shows; the entries without a page open at page 1.
    EXPECT_EQ(third.extra["nativePage"], 3);
    EXPECT_EQ(third.extra["nativeSourceDataUrl"], "data:application/pdf;base64,JVBERg==");
    EXPECT_EQ((std::vector<int>(openedPages.end() - 3, openedPages.end())),
              (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(editor->document.name, "খতিয়ান");
    EXPECT_EQ(editor->document.feetPerPixel, 0.8);
    EXPECT_TRUE(editor->document.items.empty());
    EXPECT_TRUE(state->history.undoEntries.empty());
    // Three sources were opened for this project, so the third from the end belongs to its first
    // layer, which becomes the active one.
    EXPECT_EQ(session->sources.activeSource, opened[opened.size() - 3]);
    EXPECT_EQ(state->sourceDpi, 300);
}

// A drawing read in leaves nothing of the one it replaced picked or selected, and is not tied
// to the place the replaced one was saved at.
TEST_F(MapOpening, LoadedDrawingStartsWithNothingPickedOrRemembered) {
    drawingWithOneMap();
    // Each field gets a value other than its empty one, so a field the load fails to reset shows
    // up below. A new field of this kind on the state needs a line here and a check there.
    state->tool = primer::MeasureEditorTool::dimension;
    state->cadSelection = {"1F", "20"};
    state->previousCadSelection = {"1F"};
    state->previousItemSelection = {0};
    state->selectedMapLayer = 0;
    state->selectedCadText = "1F";
    state->selectedSide = primer::MeasureSideRef{0, 1};
    state->activeVertex = std::pair<std::size_t, std::size_t>{0, 2};
    state->pickedPoints = {{1, 2}, {3, 4}};
    state->selectionPath = {{0, 0}, {4, 4}};
    state->dimensionAwaitsPosition = true;
    state->drawingRoad = true;
    editor->documentUri = "file:///old/PrimerMeasure-old.qmk";
    editor->nameAtLastDocumentSave = "old";
    editor->sourceFileUris = {{"old.png", "file:///old/old.png"}};

    // This project gives its name as projectName, where others in these tests use name; the loader
    // must go on taking either. It has no maps, so the reset may not depend on a layer being
    // opened.
    ASSERT_EQ(load(Json{{"projectName", "নতুন"}, {"nativeItems", Json::array()}}), "");
    EXPECT_EQ(editor->document.name, "নতুন");
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::pan);
    EXPECT_TRUE(editor->selection.empty());
    EXPECT_TRUE(state->cadSelection.empty());
    EXPECT_TRUE(state->previousCadSelection.empty());
    EXPECT_TRUE(state->previousItemSelection.empty());
    EXPECT_FALSE(state->selectedMapLayer.has_value());
    EXPECT_FALSE(state->selectedCadText.has_value());
    EXPECT_FALSE(state->selectedSide.has_value());
    EXPECT_FALSE(state->activeVertex.has_value());
    EXPECT_TRUE(state->pickedPoints.empty());
    EXPECT_TRUE(state->selectionPath.empty());
    EXPECT_FALSE(state->dimensionAwaitsPosition);
    EXPECT_FALSE(state->drawingRoad);
    EXPECT_FALSE(editor->documentUri.has_value());
    EXPECT_FALSE(editor->nameAtLastDocumentSave.has_value());
    EXPECT_TRUE(editor->sourceFileUris.empty());
}

// A stored CAD drawing that does not read refuses the project before anything changes: opened
// without it, the drawing's next save would write it over as gone.
TEST_F(MapOpening, UnreadableCadDrawingRefusesTheProject) {
    drawingWithOneMap();
    // Each entry is damaged in one place: a source that is a number, a visibility that is a list
    // and not an object, a text inside a transform, and bounds of three numbers where
    // DrawingBounds has four. Checking the source alone would let the last three pass.
    const Json damaged[] = {
        Json{{"source", 5}},
        Json{{"source", Json::object()}, {"visibility", Json::array()}},
        Json{{"source", Json::object()}, {"geometryTransforms", {{"1F", {{"s", "two"}}}}}},
        Json{{"source", Json::object()}, {"referenceBounds", Json::array({1, 2, 3})}},
    };
    for (const Json& drawing : damaged) {
        SCOPED_TRACE(drawing.dump());
        EXPECT_FALSE(load(Json{{"projectName", "ভাঙা CAD"}, {"cadDrawing", drawing}}).empty());
        EXPECT_EQ(editor->document.name, "old");
        EXPECT_FALSE(editor->cadDrawing.has_value());
        EXPECT_EQ(editor->mapLayers.size(), 1u);
    }
}

TEST_F(MapOpening, OlderProjectWithOnePictureAndLongLists) {
    const auto png = pictureBytes(16, 11, "PNG");
    // A project without mapLayersData but with a picture of its own becomes one layer, placed at
    // (0, 0) in the picture's own size, 16 × 11.
    ASSERT_EQ(load(Json{{"imageDataUrl", dataUrlOf("image/png", png)}}), "");
    ASSERT_EQ(editor->mapLayers.size(), 1u);
    const auto& layer = editor->mapLayers.front();
    EXPECT_EQ(layer.name, "map.png");
    EXPECT_EQ(QRectF(layer.x, layer.y, layer.drawWidth, layer.drawHeight), QRectF(0, 0, 16, 11));

    Json many = Json::array();
    // Ten entries are two more than a drawing holds. Unlike adding a ninth map by hand, this is
    // not refused: eight layers are loaded and the rest dropped.
    for (int i = 0; i < 10; ++i)
        many.push_back(Json{{"imageDataUrl", dataUrlOf("image/png", png)}});
    ASSERT_EQ(load(Json{{"mapLayersData", many}}), "");
    EXPECT_EQ(editor->mapLayers.size(), 8u);

    ASSERT_EQ(load(Json{{"name", "খালি"}}), "");
    EXPECT_TRUE(editor->mapLayers.empty());
    // With no map left to give one, the DPI goes back to 72.
    EXPECT_EQ(state->sourceDpi, 72);
    EXPECT_EQ(closedCount(), 9);  // the older project's layer and the eight
}

TEST_F(MapOpening, UnreadableStoredLayerFailsAndLeavesTheEditorAlone) {
    drawingWithOneMap();
    const auto png = pictureBytes(4, 4, "PNG");
    // In order: no picture, a number in its place, a text that is no data URL, a data URL that is
    // not base64, and base64 with characters outside its alphabet. They share one message.
    const Json badEntries[] = {Json::object(), Json{{"imageDataUrl", 12}},
                               Json{{"imageDataUrl", "not a data url"}},
                               Json{{"imageDataUrl", "data:image/png,plain-text"}},
                               Json{{"imageDataUrl", "data:image/png;base64,@@@"}}};
    for (const Json& bad : badEntries) {
        // The bad entry comes second, so the load fails with a source already open; with the bad
        // one first there would be nothing to clean up.
        const Json project = {
            {"name", "ভাঙা"},
            {"mapLayersData",
             Json::array({Json{{"imageDataUrl", dataUrlOf("image/png", png)}}, bad})}};
        EXPECT_EQ(load(project), "প্রজেক্টের মূল ম্যাপ পাওয়া যায়নি") << bad.dump();
        EXPECT_EQ(editor->mapLayers.size(), 1u);
        EXPECT_EQ(editor->document.name, "old");
    }
    // The first layer's source of each try was closed again; the drawing's own is still open.
    EXPECT_EQ(opened.front()->closed, 0);
    EXPECT_EQ(closedCount(), 5);
}

TEST_F(MapOpening, ProjectSettingsAreTakenNormalisedAndMustRead) {
    drawingWithOneMap();
    const auto png = pictureBytes(4, 4, "PNG");
    // Maps handed over by another tool come with an empty set of settings: still shown.
    Json handed = {
        {"projectName", "হাতবদল"},
        {"settings", Json::object()},
        {"mapLayersData", Json::array({Json{{"imageDataUrl", dataUrlOf("image/png", png)}}})}};
    ASSERT_EQ(load(handed), "");
    // An empty set of settings is filled from the defaults, in which the map is shown. The next
    // line ties the result to normalizeDrawingSettings, so a new default needs no change here.
    EXPECT_TRUE(primer::settingsIsOn(editor->document.drawingStyle, "showMap"));
    EXPECT_EQ(editor->document.drawingStyle, primer::normalizeDrawingSettings(Json::object()));
    EXPECT_EQ(editor->document.name, "হাতবদল");

    // Settings that do not read fail the load before the drawing or its maps change.
    const std::size_t openedBefore = opened.size();
    handed["projectName"] = "ভাঙা";
    handed["settings"] = {{"segLabelUnits", Json::array({1})}};
    EXPECT_FALSE(load(handed).empty());
    EXPECT_EQ(editor->document.name, "হাতবদল");
    ASSERT_EQ(editor->mapLayers.size(), 1u);
    // Index openedBefore − 1 is the source of the map loaded before, which stays attached and
    // open. One more source was opened for the refused project although its settings do not read,
    // so the failing load has to close that one itself.
    EXPECT_EQ(session->sources.sourceOf(editor->mapLayers.front()), opened[openedBefore - 1]);
    ASSERT_EQ(opened.size(), openedBefore + 1);
    EXPECT_EQ(opened.back()->closed, 1);
    EXPECT_EQ(opened[openedBefore - 1]->closed, 0);
}

TEST_F(MapOpening, SavedProjectOpensAsItWasSaved) {
    ASSERT_EQ(open(pickedPicture("base.png", 40, 30), false), "");
    // Changed between the two openings, so that the second map's drawn size differs from its pixel
    // size. The reopened layer must then bring back the stored size and not the picture's.
    editor->document.feetPerPixel = 0.5;
    ASSERT_EQ(open(pickedPicture("side.jpg", 20, 10, "JPEG"), true), "");
    editor->mapLayers[1].visible = false;
    editor->mapLayers[1].rotationDeg = 12;
    editor->document.items.push_back(plot({{0, 0}, {9, 0}, {9, 9}}));
    editor->document.drawingStyle["showGrid"] = true;
    const Json saved = primer_store::buildMeasureProjectMap(*editor);
    ASSERT_EQ(saved.at("settings").at("showGrid"), true);

    auto otherEditor = heldClockEditor(anchor);
    primer::MeasureEditorState other(otherEditor);
    primer::MeasureMapServices services;
    // Opening a source is the one service this load needs; the others stay unset.
    services.openMapSource = session->services.openMapSource;
    auto otherSession = primer::MeasureMapSession::create(other, services);
    auto done = primer::loadMapLayers(otherSession, saved);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_FALSE(done.hasError());
    ASSERT_EQ(otherEditor->mapLayers.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& a = editor->mapLayers[i];
        const auto& b = otherEditor->mapLayers[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(QRectF(b.x, b.y, b.drawWidth, b.drawHeight),
                  QRectF(a.x, a.y, a.drawWidth, a.drawHeight));
        EXPECT_EQ(b.visible, a.visible);
        EXPECT_EQ(b.rotationDeg, a.rotationDeg);
        EXPECT_EQ(b.cachedDataUrl, a.cachedDataUrl);
        EXPECT_EQ(b.image.size(), a.image.size());
    }
    EXPECT_EQ(otherEditor->document.items, editor->document.items);
    EXPECT_EQ(otherEditor->document.name, "base");
    EXPECT_TRUE(otherEditor->documentOpen);
    // A drawing opens without its grid, whatever it was saved with.
    EXPECT_EQ(otherEditor->document.drawingStyle.at("showGrid"), false);
    // Done while the second state still exists, since this session was created on it.
    primer::releaseMeasureMaps(*otherSession);
}

// A saved CAD project reopened holds its drawing once: the document reads the editor's form, and
// saving it again writes the text it was read from.
TEST_F(MapOpening, SavedCadProjectReopensWithOneCopyOfItsDrawing) {
    editor->cadDrawing = Json{{"source", {{"OBJECTS", Json::array()}}},
                              {"visibility", {{"0", false}}},
                              {"darkBackground", true}};
    editor->shareCadDrawingWithDocument();
    editor->document.projectMap["cadFormat"] = "dxf";
    editor->document.items.push_back(plot({{0, 0}, {9, 0}, {9, 9}}));
    const Json saved = primer_store::buildMeasureProjectMap(*editor);
    // An ordered JSON keeps its keys in the order they were added, so begin() is the first key
    // written.
    ASSERT_EQ(saved.begin().key(), "cadDrawing");

    auto otherEditor = heldClockEditor(anchor);
    primer::MeasureEditorState other(otherEditor);
    // No service is set: a project without maps must load without calling one.
    auto otherSession = primer::MeasureMapSession::create(other, primer::MeasureMapServices());
    auto done = primer::loadMapLayers(otherSession, saved);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_FALSE(done.hasError());
    ASSERT_TRUE(otherEditor->cadDrawing.has_value());
    EXPECT_EQ(*otherEditor->cadDrawing, saved.at("cadDrawing"));
    // Compares addresses and not contents: the document must point at the editor's own drawing,
    // and an equal copy would fail.
    EXPECT_EQ(primer::storedCadDrawing(otherEditor->document), &*otherEditor->cadDrawing);
    // All as saved but the drawing settings, which a reopening takes in their normalised form.
    Json again = primer_store::buildMeasureProjectMap(*otherEditor);
    Json before = saved;
    again.erase("settings");
    before.erase("settings");
    // Text is compared with text, so the order of the keys and the form of the numbers count as
    // well as the values.
    EXPECT_EQ(encodeJsonText(again), encodeJsonText(before));
    primer::releaseMeasureMaps(*otherSession);
}

// --- The start panel's map commands -------------------------------------------------------

class MapCommands : public MapsFixture {
  protected:
    void SetUp() override {
        // The fixture's own set-up comes first, as the session whose services are replaced below
        // has to exist by then.
        MapsFixture::SetUp();
        auto& s = session->services;
        // The questions and pickers note their name in asked and answer at once from the fields
        // below, while saveNamed keeps a list of its own. A test sets the answers, runs a command
        // and then reads which steps were taken, and in what order.
        s.confirm = [this](const primer_store::MeasureEditorPtr&) {
            asked.push_back("confirm");
            return framework::readyFuture(confirmAnswer);
        };
        s.askName = [this](const primer_store::MeasureEditorPtr&) {
            asked.push_back("name");
            return framework::readyFuture(nameAnswer);
        };
        s.pickFile = [this](std::vector<std::string> types) {
            asked.push_back("pick");
            pickedTypes = types;
            return framework::readyFuture(pickAnswer);
        };
        s.pickCloudMap = [this](QWidget*) {
            asked.push_back("cloud");
            std::optional<primer::MeasureCloudMapPick> pick;
            // pickAnswer serves the cloud as well as the device, and no value means that nothing
            // was chosen. A cloud pick is a name and a function that fetches the bytes; the
            // function holds its own copy of them, since it may be called after this one has
            // returned.
            if (pickAnswer) {
                pick = primer::MeasureCloudMapPick{pickAnswer->name, [bytes = pickAnswer->bytes] {
                                                       return framework::readyFuture(bytes);
                                                   }};
            }
            return framework::readyFuture(pick);
        };
        s.saveNamed = [this](const primer_store::MeasureEditorPtr&, std::string name) {
            savedAs.push_back(name);
            return framework::readyFuture(true);
        };
    }
    // Returns once the command's future is completed and does not look at its error. Commands that
    // fail or stop early end here like the others, so a test has to read the outcome from the
    // editor and the lists.
    void run(bool cloud, bool add) {
        auto done =
            cloud ? primer::addMapFromCloud(session, add) : primer::addMapFromFile(session, add);
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    }

    std::vector<std::string> asked;
    std::vector<std::string> pickedTypes;
    std::vector<std::string> savedAs;
    bool confirmAnswer = true;
    std::optional<std::string> nameAnswer = std::string("নতুন মৌজা");
    std::optional<storage::PickedFile> pickAnswer = pickedPicture("m.png", 10, 10);
};

TEST_F(MapCommands, NewProjectFromAMapAsksConfirmsPicksAndSaves) {
    for (const bool cloud : {false, true}) {
        asked.clear();
        savedAs.clear();
        editor->documentOpen = cloud;  // the start page asks no confirmation
        run(cloud, false);
        // The name is asked before the map is picked, on the device and in the cloud alike. The
        // confirmation comes before both and is due in the second round, where a drawing is open.
        const std::vector<std::string> expected =
            cloud ? std::vector<std::string>{"confirm", "name", "cloud"}
                  : std::vector<std::string>{"name", "pick"};
        EXPECT_EQ(asked, expected) << cloud;
        // The project is saved under the name the user gave, while the layer keeps the name of its
        // file.
        EXPECT_EQ(savedAs, std::vector<std::string>{"নতুন মৌজা"}) << cloud;
        ASSERT_EQ(editor->mapLayers.size(), 1u);
        EXPECT_EQ(editor->mapLayers.front().name, "m.png");
        EXPECT_FALSE(editor->busy);
    }
    // Filled by the device round, as the cloud picker is given no types. The order of the list is
    // compared too.
    EXPECT_EQ(pickedTypes, (std::vector<std::string>{"application/pdf", "image/jpeg", "image/png",
                                                     "image/webp", "image/tiff", "image/x-tiff"}));
}

TEST_F(MapCommands, AddingAsksNothingAndSavesNothing) {
    editor->documentOpen = true;
    // Adding goes straight to the picker even though a drawing is open. Both rounds add to the
    // same drawing, which started without a map, hence the two layers at the end.
    for (const bool cloud : {false, true}) {
        asked.clear();
        run(cloud, true);
        EXPECT_EQ(asked, std::vector<std::string>{cloud ? "cloud" : "pick"});
    }
    EXPECT_EQ(editor->mapLayers.size(), 2u);
    EXPECT_TRUE(savedAs.empty());
}

TEST_F(MapCommands, CancelledStepsAndFailuresLeaveTheDrawing) {
    editor->documentOpen = true;
    // The steps are stopped one after the other: first at the confirmation, then at the name, then
    // at the picker for a new project and for an added cloud map. None of these four runs gets as
    // far as opening a source.
    confirmAnswer = false;
    run(false, false);
    EXPECT_EQ(asked, std::vector<std::string>{"confirm"});
    confirmAnswer = true;
    nameAnswer.reset();
    run(false, false);
    pickAnswer.reset();
    // A name is given again, so that the run gets past that question and stops at the missing
    // pick.
    nameAnswer = "n";
    run(false, false);
    run(true, true);
    EXPECT_EQ(opens, 0);
    pickAnswer = pickedPicture("m.png", 10, 10);
    failOpen = true;
    run(false, false);
    EXPECT_TRUE(savedAs.empty());  // a failed job saves nothing
    EXPECT_EQ(editor->lastError, QString::fromUtf8("ম্যাপ খোলা যায়নি"));
    editor->busy = true;
    asked.clear();
    run(false, true);
    EXPECT_TRUE(asked.empty());  // nothing while busy
}

// While a job runs under the busy veil, each way of asking for a map (from the device or the
// cloud, as a new project or added to the drawing) starts nothing and says why, with the job's
// own text; with no text of the job the reason stands alone.
TEST_F(MapCommands, AMapAskedForWhileBusySaysWhyNothingOpens) {
    editor->documentOpen = true;
    std::vector<std::pair<QString, bool>> toasts;
    session->state().onToast = [&toasts](const QString& message, bool error) {
        toasts.emplace_back(message, error);
    };
    editor->busy = true;
    const QString reason = QString::fromUtf8(primer::kMapWaitsForBusyJob);
    for (const char* busyText : {"Cloud থেকে ম্যাপ লোড হচ্ছে…", ""}) {
        editor->busyText = QString::fromUtf8(busyText);
        const QString expected =
            *busyText ? reason + QStringLiteral(" · ") + QString::fromUtf8(busyText) : reason;
        for (const bool cloud : {false, true}) {
            for (const bool add : {false, true}) {
                // Cleared for each of the eight runs, so that the size of 1 below means one
                // message for this command and not a sum.
                toasts.clear();
                asked.clear();
                run(cloud, add);
                EXPECT_TRUE(asked.empty()) << cloud << add;
                ASSERT_EQ(toasts.size(), 1u) << cloud << add;
                EXPECT_EQ(toasts.front().first, expected);
                EXPECT_TRUE(toasts.front().second);
            }
        }
    }
    EXPECT_EQ(opens, 0);
    EXPECT_TRUE(editor->busy);
    // Once the job is over the command runs again, without a word.
    editor->busy = false;
    editor->busyText.clear();
    toasts.clear();
    run(false, true);
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(opens, 1);
}

// On a drawing that may only be looked at, adding a map (from the device or the cloud) is refused
// with the read-only message naming "ম্যাপ যোগ", before anything is asked; a new project on a
// map replaces the drawing and is still offered.
TEST_F(MapCommands, AddingAMapToAReadOnlyDrawingIsRefused) {
    editor->documentOpen = true;
    // The mark is a key of the project map. No CAD drawing is loaded here, so the refusal goes by
    // this key alone.
    editor->document.projectMap["cadReadOnly"] = true;
    std::vector<QString> toasts;
    session->state().onToast = [&toasts](const QString& message, bool) {
        toasts.push_back(message);
    };
    // Built from the shared constants, so a reworded message does not break the test, but a change
    // in how the parts are joined does.
    const QString refusal = QString::fromUtf8(primer::kGuardAddMap) +
                            QString::fromUtf8(primer::kGuardActionJoin) +
                            QString::fromUtf8(primer::kReadOnlyCadMessage);
    for (const bool cloud : {false, true}) {
        toasts.clear();
        asked.clear();
        run(cloud, true);
        EXPECT_TRUE(asked.empty()) << cloud;
        ASSERT_EQ(toasts.size(), 1u) << cloud;
        EXPECT_EQ(toasts.front(), refusal);
    }
    EXPECT_EQ(opens, 0);
    toasts.clear();
    asked.clear();
    // Answering no stops the command at its first question, which is enough to see that it was
    // offered and not refused.
    confirmAnswer = false;
    run(false, false);
    EXPECT_EQ(asked, std::vector<std::string>{"confirm"});
    EXPECT_TRUE(toasts.empty());
}

TEST_F(MapCommands, SavedProjectFromTheListReopensItsMaps) {
    ASSERT_EQ(open(pickedPicture("base.png", 40, 30), false), "");
    // Opening a map as the project puts it at 0, so the 15 found at the end must come from the
    // saved file.
    editor->mapLayers.front().x = 15;
    Json saved = primer_store::buildMeasureProjectMap(*editor);
    const auto bundle =
        storage::writeMeasureBundle(saved, "aa11aa11aa11aa11aa11aa11aa11aa11", "base");
    // The same project under another version mark: the reader must refuse it although the rest is
    // unchanged.
    saved["version"] = "something-else";
    const auto otherTool =
        storage::writeMeasureBundle(saved, "aa11aa11aa11aa11aa11aa11aa11aa11", "base");
    std::vector<std::string> reads;
    // Makes a reader that gives the same bytes for whatever address it is asked and notes that
    // address. The bytes are copied into the reader, while reads is held by reference and must
    // outlive it.
    auto readFile = [&](const std::vector<std::uint8_t>& bytes) {
        return [&reads, bytes](const std::string& uri) {
            reads.push_back(uri);
            storage::PickedFile file;
            file.name = "PrimerMeasure-base.qmk";
            file.bytes = bytes;
            return framework::readyFuture(file);
        };
    };
    // Added after both bundles were written, so it is in neither: it must survive the refused
    // opening and be gone after the good one.
    editor->document.items.push_back(plot({{0, 0}, {5, 0}, {5, 5}}));
    const std::size_t opensBefore = opened.size();

    auto failed = primer::openSavedProject(session, "file:///store/b.qmk", readFile(otherTool));
    // Waits for the busy flag as well as the future, so that the second opening does not start
    // while the first still holds the editor.
    ASSERT_TRUE(pumpUntil([&] { return failed.isCompleted() && !editor->busy; }));
    EXPECT_EQ(editor->lastError, QString::fromUtf8(primer_store::kNotPrimerProject));
    EXPECT_EQ(editor->document.items.size(), 1u);
    // The version is judged before the maps are touched: no source was opened, so there is none to
    // close.
    EXPECT_EQ(opened.size(), opensBefore);

    auto done = primer::openSavedProject(session, "file:///store/a.qmk", readFile(bundle));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted() && !editor->busy; }));
    EXPECT_EQ(reads, (std::vector<std::string>{"file:///store/b.qmk", "file:///store/a.qmk"}));
    // There is a confirmation for each try, the refused one included, so a confirmed opening can
    // still fail and must leave the drawing as it was.
    EXPECT_EQ(asked, (std::vector<std::string>{"confirm", "confirm"}));
    ASSERT_EQ(editor->mapLayers.size(), 1u);
    EXPECT_EQ(editor->mapLayers.front().x, 15);
    EXPECT_EQ(session->sources.sourceOf(editor->mapLayers.front()), opened.back());
    EXPECT_EQ(opened.size(), opensBefore + 1);
    EXPECT_EQ(opened.front()->closed, 1);
    EXPECT_TRUE(editor->document.items.empty());
    // The address is the one passed to the call, and the name is the project's own, not that of
    // the file, which is PrimerMeasure-base.qmk.
    EXPECT_EQ(editor->documentUri, "file:///store/a.qmk");
    EXPECT_EQ(editor->nameAtLastDocumentSave, "base");
}

TEST_F(MapCommands, StartPanelTilesRunTheMapCommands) {
    primer_store::MeasureStartPanelActions actions;
    primer::fillMeasureStartMapActions(actions, session);
    ASSERT_TRUE(actions.addMapFromFile);
    ASSERT_TRUE(actions.addMapFromCloud);
    ASSERT_TRUE(actions.openSavedProject);
    actions.addMapFromFile();
    ASSERT_TRUE(pumpUntil([&] { return editor->mapLayers.size() == 1; }));
    actions.addMapFromCloud();
    // Counting layers would not do here: the cloud map replaces the first one, so there is one
    // layer before and one after. The second save shows that the command got through its steps.
    ASSERT_TRUE(pumpUntil([&] { return savedAs.size() == 2; }));
    // The first command began with no drawing open and asked for no confirmation. It left one
    // open, so the second has something to replace and asks first.
    EXPECT_EQ(asked, (std::vector<std::string>{"name", "pick", "confirm", "name", "cloud"}));
}

}  // namespace
}  // namespace quillmark::testing
