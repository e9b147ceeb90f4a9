// A measuring document handed to the easy workspace: the maps land in map 1's pixels with the
// sender's lengths and each map's own scale, the project takes the reference map's scale, the
// restore offer goes and the autosave keeps the maps for the next screen; refusals and failures
// say so and leave the workspace (and the saved work) as they were.

#include "easy_measure/workspace/easy_map_handin.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QLabel>
#include <cmath>

#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "easy_measure/workspace/easy_project_loading.h"
#include "storage/handoffs/handoff_arguments.h"
#include "tests/app/easy_measure/easy_maps_fixture.h"
#include "tests/app/easy_measure/fake_map_source.h"

namespace quillmark::easy::testing_support {
namespace {

using Json = nlohmann::ordered_json;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

std::string dataUrl(const std::string& mime, const std::vector<std::uint8_t>& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return "data:" + mime + ";base64," + raw.toBase64().toStdString();
}

// One map layer as the sheet tools write it: drawn at (x, y) with the given size in the
// sender's world units, 1.1 feet per world unit.
Json layerEntry(const std::string& name, const std::vector<std::uint8_t>& png, double x, double y,
                double w, double h, double rotation = 0, bool reference = false,
                double inchPerMile = 16) {
    Json e = Json::object();
    e["name"] = name;
    e["x"] = x;
    e["y"] = y;
    e["drawWidth"] = w;
    e["drawHeight"] = h;
    e["rotationDisplayDeg"] = rotation;
    e["nativeRotation"] = rotation;
    e["visible"] = true;
    e["fpp"] = 1.1;
    e["imageDataUrl"] = dataUrl("image/png", png);
    e["nativeSourceFilename"] = name + ".png";
    e["nativePage"] = 1;
    e["rescaler"] = Json{{"reference", reference}, {"inchPerMile", inchPerMile}, {"dpi", 300}};
    return e;
}

Json measureDocument(std::vector<Json> layers) {
    Json d = Json::object();
    d["version"] = "qmk-measure-v1";
    d["projectName"] = "কাশিপুর মৌজা";
    d["uploadedFileName"] = "কাশিপুর মৌজা";
    d["savedAt"] = "2024-05-01T10:00:00.000Z";
    d["feetPerPixel"] = 1.1;
    d["settings"] = Json::object();
    for (const char* list :
         {"currentPoints", "plots", "savedLines", "textObjects", "markers", "dimensions"}) {
        d[list] = Json::array();
    }
    d["mapLayersData"] = layers;
    d["imageDataUrl"] = layers.empty() ? Json() : layers.front()["imageDataUrl"];
    d["rescalerTransfer"] = Json{{"schemaVersion", 1}, {"originatingTool", "map-splice"}};
    d["mapSpliceTransfer"] = Json{{"schemaVersion", 1}, {"originatingTool", "map-splice"}};
    return d;
}

class EasyMapHandInTest : public EasyMapsFixture {
  protected:
    // Work a first screen left in the tab's autosave folder: one map, closed.
    void leaveSavedWork() {
        ASSERT_NO_FATAL_FAILURE(openScreenSavingToTheTab());
        ASSERT_TRUE(load(file("saved.png", pngFixture(50, 40, 300))));
        closeAndAwaitSave();
    }

    // The autosave record without its time stamps (a save of unchanged work writes new ones).
    Json savedContent() const {
        const QByteArray bytes = recordBytes();
        if (bytes.isEmpty()) return Json::object();
        Json record = Json::parse(bytes.toStdString(), nullptr, false);
        if (!record.is_object()) return Json::object();
        record.erase("savedAt");
        record.erase("expiresAt");
        return record;
    }

    // A screen opened the way the launcher opens it for a hand-off, waited for until the hand-in
    // has told its outcome.
    EasyWorkspace& openWith(Json document) {
        EasyMeasureOptions o;
        o.timers = &timers;
        wireMaps(o);
        o.handIn.measureDocument = std::move(document);
        screen = place(new EasyMeasureScreen(o), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->workspace();
        EXPECT_TRUE(pumpUntil([&] { return state->startedUp().isCompleted(); }));
        EXPECT_TRUE(pumpUntil([&] { return state->hintText().has_value() && !state->busyText(); }));
        pumpTurns();
        return *state;
    }
};

TEST_F(EasyMapHandInTest, MapsLandInMapOnesPixelsAndTheAutosaveKeepsThem) {
    leaveSavedWork();
    ASSERT_EQ(savedContent()["maps"].size(), 1u);

    // Sheet 1 (the reference) drawn at its own size; sheet 2 a 100 × 50 image drawn twice as
    // large, turned a quarter; a hidden third sheet does not count against the two maps.
    Json hidden = layerEntry("সিট ৩", pngFixture(30, 30, 300), 0, 0, 30, 30);
    hidden["visible"] = false;
    EasyWorkspace& ws = openWith(measureDocument({
        layerEntry("সিট ১", pngFixture(200, 100, 300), -50, 20, 200, 100, 0, true, 16),
        layerEntry("সিট ২", pngFixture(100, 50, 300), 250, 20, 200, 100, 270, false, 8),
        hidden,
    }));
    const EasyWorkspaceModel& m = ws.model();
    EXPECT_EQ(ws.hintText(), QString::fromUtf8("✓ ম্যাপ স্প্লাইস থেকে ২টি ম্যাপ সঠিক স্কেলে এসেছে"));
    ASSERT_EQ(m.maps.size(), 2u);
    EXPECT_EQ(files.of("openMapSource").size(), 3u);  // the saved map, then the two sent ones

    // Map 1 at the origin at its image size; map 2 where the sender had it, at its own scale.
    EXPECT_EQ(m.maps[0].name, "সিট ১");
    EXPECT_DOUBLE_EQ(m.maps[0].x, 0);
    EXPECT_DOUBLE_EQ(m.maps[0].y, 0);
    EXPECT_DOUBLE_EQ(m.maps[0].drawWidth, 200);
    EXPECT_DOUBLE_EQ(m.maps[0].drawHeight, 100);
    EXPECT_NEAR(m.maps[0].fpp, 1.1, 1e-12);
    EXPECT_EQ(m.maps[1].name, "সিট ২");
    EXPECT_DOUBLE_EQ(m.maps[1].x, 300);
    EXPECT_DOUBLE_EQ(m.maps[1].y, 0);
    EXPECT_DOUBLE_EQ(m.maps[1].drawWidth, 200);
    EXPECT_DOUBLE_EQ(m.maps[1].drawHeight, 100);
    EXPECT_DOUBLE_EQ(m.maps[1].rotationDeg, -90);
    EXPECT_NEAR(m.maps[1].fpp, 2.2, 1e-12);  // feet per pixel of its own 100-pixel image

    // The drawing measures in the sender's feet; the project has the reference map's scale.
    EXPECT_NEAR(m.drawing().feetPerPixel, 1.1, 1e-12);
    EXPECT_DOUBLE_EQ(m.project.inchPerMile, 16);
    EXPECT_EQ(m.project.dpi, 300);
    EXPECT_EQ(m.project.mapType, "image");
    EXPECT_EQ(m.project.uploadedFileName, "কাশিপুর মৌজা");
    ASSERT_EQ(m.history.size(), 1);
    EXPECT_EQ(m.history.entries()[0].label, "প্রজেক্ট লোড");
    EXPECT_EQ(m.toolMode, toolmode::kPan);
    EXPECT_GT(m.view.zoom, 0);
    // The earlier work is no longer offered; the workspace shows the maps, not the start card.
    EXPECT_FALSE(ws.restoreCandidate().has_value());
    EXPECT_FALSE(key("easy-start-card")->isVisible());
    EXPECT_TRUE(key("easy-tool-rail")->isVisible());

    // Saved at once, before any edit.
    ASSERT_TRUE(pumpUntil([&] { return savedContent()["maps"].size() == 2; }));
    const Json record = savedContent();
    EXPECT_EQ(record["maps"][0]["name"], "সিট ১");
    EXPECT_EQ(record["maps"][1]["name"], "সিট ২");
    EXPECT_EQ(record["maps"][1]["x"], 300);

    // A later screen of the tab brings the same maps back.
    closeAndAwaitSave();
    openMapScreen();
    ASSERT_TRUE(state->restoreCandidate().has_value());
    auto restored = restoreAutosave(*state);
    ASSERT_TRUE(pumpUntil([&] { return restored.isCompleted(); }));
    pumpTurns();
    const EasyWorkspaceModel& back = state->model();
    ASSERT_EQ(back.maps.size(), 2u);
    EXPECT_EQ(back.maps[0].name, "সিট ১");
    EXPECT_DOUBLE_EQ(back.maps[1].x, 300);
    EXPECT_DOUBLE_EQ(back.maps[1].drawWidth, 200);
    EXPECT_NEAR(back.maps[1].fpp, 2.2, 1e-12);
    EXPECT_DOUBLE_EQ(back.maps[1].rotationDeg, -90);
    EXPECT_NEAR(back.drawing().feetPerPixel, 1.1, 1e-12);
    EXPECT_DOUBLE_EQ(back.project.inchPerMile, 16);
}

TEST_F(EasyMapHandInTest, FailuresSaySoAndLeaveTheWorkspaceAndTheSavedWorkAsTheyWere) {
    const auto good = [] { return layerEntry("ভালো", pngFixture(60, 40, 300), 0, 0, 60, 40); };
    Json broken = layerEntry("ভাঙা", pngFixture(60, 40, 300), 0, 0, 60, 40);
    broken["imageDataUrl"] = "data:image/png;base64,@@@@";
    Json notAnImage = layerEntry("অচেনা", {1, 2, 3, 4, 5}, 100, 0, 60, 40);
    Json wrongShape = measureDocument({good()});
    wrongShape["plots"] = "লাল";

    struct Case {
        const char* what;
        Json document;
        const char* hint;
        std::size_t opens;   // map sources asked for
        std::size_t closes;  // and closed again
    };
    const Case cases[] = {
        {"three visible maps", measureDocument({good(), good(), good()}),
         kEasyMeasureTooManyMapsText, 0, 0},
        {"an image that does not decode", measureDocument({good(), broken}), kMapHandInFailedText,
         0, 0},
        {"no map at all", measureDocument({}), kMapHandInFailedText, 0, 0},
        {"a map whose bytes are not an image", measureDocument({notAnImage}), kMapHandInFailedText,
         1, 0},
        {"the second map cannot be opened", measureDocument({good(), notAnImage}),
         kMapHandInFailedText, 2, 1},
        {"a drawing of the wrong shape", wrongShape, kMapHandInFailedText, 1, 1},
    };
    leaveSavedWork();
    const Json saved = savedContent();
    ASSERT_EQ(saved["maps"].size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t opensBefore = files.of("openMapSource").size();
        const std::size_t closesBefore = files.of("closeMapSource").size();
        EasyWorkspace& ws = openWith(c.document);
        EXPECT_EQ(ws.hintText(), QString::fromUtf8(c.hint));
        EXPECT_TRUE(ws.model().maps.empty());
        EXPECT_FALSE(ws.model().hasContent());
        EXPECT_EQ(files.of("openMapSource").size() - opensBefore, c.opens);
        EXPECT_EQ(files.of("closeMapSource").size() - closesBefore, c.closes);
        // The earlier work is still offered, and closing the empty screen does not replace it.
        EXPECT_TRUE(ws.restoreCandidate().has_value());
        delete screen;
        screen = nullptr;
        pumpTurns(8);
        EXPECT_EQ(savedContent(), saved);
    }
}

#ifdef QM_TEST_HAVE_QTPDF
TEST_F(EasyMapHandInTest, APdfSheetOpensFromItsOwnPdfNotItsPreview) {
    Json sheet = layerEntry("সিট", pngFixture(20, 14, 300), 0, 0, 432, 324, 0, true);
    sheet["nativeSourceDataUrl"] = dataUrl("application/pdf", pdfFixture(2, 1.5));
    sheet["nativeSourceFilename"] = "sheet.pdf";
    EasyWorkspace& ws = openWith(measureDocument({sheet}));
    ASSERT_EQ(ws.model().maps.size(), 1u);
    ASSERT_EQ(files.of("openMapSource").size(), 1u);
    EXPECT_EQ(files.of("openMapSource")[0]->arg("pdf"), embedding::EncodableValue(true));
    EXPECT_TRUE(ws.model().maps[0].source->isPdf());
    EXPECT_EQ(ws.model().project.mapType, "pdf");
    // The page opens at 432 × 324 pixels, the size it was drawn at.
    EXPECT_NEAR(ws.model().maps[0].drawWidth, 432, 0.5);
    EXPECT_NEAR(ws.model().drawing().feetPerPixel, 1.1, 1e-9);
}
#endif

// ---- the model step alone ----

mapfolders::MapImageLayer sentLayer(std::shared_ptr<FakeMapSource> source, double x, double y,
                                    double w, double h) {
    mapfolders::MapImageLayer layer;
    layer.source = std::move(source);
    layer.x = x;
    layer.y = y;
    layer.drawWidth = w;
    layer.drawHeight = h;
    layer.fpp = 1.1;  // feet per world unit, as the sender gives it
    layer.rotationDeg = 30;
    return layer;
}

TEST(EasyHandedMapPlacement, WorldUnitsBecomeMapOnePixelsWithTheSameFeet) {
    // Map 1 is a 400-pixel image the sender drew 200 world units wide; map 2 a 100-pixel image
    // drawn 200 wide. One world unit is 1.1 feet.
    EasyWorkspaceModel model;
    model.drawing().plots.push_back(EasyPlot{});
    auto before = fakeSource(50, 50);
    mapfolders::MapImageLayer present;
    present.source = before;
    model.maps.push_back(present);
    auto one = fakeSource(400, 200);
    auto two = fakeSource(100, 50);
    primer_store::TransferredMaps maps;
    maps.layers = {sentLayer(one, 10, 20, 200, 100), sentLayer(two, 260, 20, 200, 100)};
    maps.document = measureDocument({});
    maps.document["feetPerPixel"] = 1.1;
    maps.message = "✓";
    placeHandedMaps(model, maps);

    ASSERT_EQ(model.maps.size(), 2u);
    const auto& a = model.maps[0];
    const auto& b = model.maps[1];
    EXPECT_DOUBLE_EQ(a.x, 0);
    EXPECT_DOUBLE_EQ(a.drawWidth, 400);
    EXPECT_DOUBLE_EQ(a.drawHeight, 200);
    EXPECT_DOUBLE_EQ(b.x, 500);
    EXPECT_DOUBLE_EQ(b.y, 0);
    EXPECT_DOUBLE_EQ(b.drawWidth, 400);
    EXPECT_DOUBLE_EQ(a.rotationDeg, 30);
    EXPECT_NEAR(model.drawing().feetPerPixel, 0.55, 1e-12);
    EXPECT_NEAR(a.fpp, 0.55, 1e-12);
    EXPECT_NEAR(b.fpp, 2.2, 1e-12);
    // Every map is drawn at its image size times its scale over the drawing's.
    for (const auto& layer : model.maps) {
        EXPECT_NEAR(layer.drawWidth,
                    layer.source->sourceWidth() * layer.fpp / model.drawing().feetPerPixel, 1e-9);
    }
    // The sender's 200 world units are 220 feet here too.
    EXPECT_NEAR(b.drawWidth * model.drawing().feetPerPixel, 220, 1e-9);
    // The handed document replaced the drawing, and the map it had is closed.
    EXPECT_TRUE(model.drawing().plots.empty());
    EXPECT_EQ(before->closed, 1);

    // Removing map 1 promotes map 2 at its own image size and scale: still 220 feet wide.
    removeMap(model, 0);
    ASSERT_EQ(model.maps.size(), 1u);
    EXPECT_DOUBLE_EQ(model.maps[0].drawWidth, 100);
    EXPECT_NEAR(model.maps[0].drawWidth * model.drawing().feetPerPixel, 220, 1e-9);
    EXPECT_EQ(one->closed, 1);
}

TEST(EasyHandedMapPlacement, AWrongShapeLeavesTheModelAndItsMapsAlone) {
    EasyWorkspaceModel model;
    auto present = fakeSource(50, 50);
    mapfolders::MapImageLayer layer;
    layer.source = present;
    layer.drawWidth = 50;
    layer.drawHeight = 50;
    layer.fpp = 1.1;
    model.maps.push_back(layer);
    const int entries = model.history.size();
    primer_store::TransferredMaps maps;
    maps.layers = {sentLayer(fakeSource(10, 10), 0, 0, 10, 10)};
    maps.document = measureDocument({});
    maps.document["plots"] = "none";
    EXPECT_ANY_THROW(placeHandedMaps(model, maps));
    ASSERT_EQ(model.maps.size(), 1u);
    EXPECT_EQ(model.maps[0].source, present);
    EXPECT_EQ(present->closed, 0);
    EXPECT_EQ(model.history.size(), entries);
}

TEST(EasyHandInCheck, CountsOnlyVisibleLayersAndNeedsTheirImages) {
    const auto png = pngFixture(4, 4, 300);
    Json hidden = layerEntry("h", png, 0, 0, 4, 4);
    hidden["visible"] = false;
    Json nativeBroken = layerEntry("n", png, 0, 0, 4, 4);
    nativeBroken["nativeSourceDataUrl"] = "not a data url";  // the image beside it is not used
    Json noImage = layerEntry("x", png, 0, 0, 4, 4);
    noImage.erase("imageDataUrl");
    struct Case {
        const char* what;
        Json document;
        std::optional<const char*> problem;
    };
    const Case cases[] = {
        {"two maps and a hidden one",
         measureDocument(
             {layerEntry("a", png, 0, 0, 4, 4), layerEntry("b", png, 0, 0, 4, 4), hidden}),
         std::nullopt},
        {"a broken native source", measureDocument({nativeBroken}), kMapHandInFailedText},
        {"a layer without an image", measureDocument({noImage}), kMapHandInFailedText},
        {"not a document", Json("text"), kMapHandInFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto problem = mapHandInProblem(c.document);
        if (c.problem) {
            EXPECT_EQ(problem, QString::fromUtf8(*c.problem));
        } else {
            EXPECT_FALSE(problem.has_value());
        }
    }
}

}  // namespace
}  // namespace quillmark::easy::testing_support
