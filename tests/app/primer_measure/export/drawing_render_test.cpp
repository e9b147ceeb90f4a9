// The off-screen render of the measuring drawing: the drawing's bounds, the image size and
// scale, the painted picture (background, an item's pixels, the map only when asked), the tile
// cache budget raised and put back, and the tile loading threshold against a stand-in native side.

#include "primer_measure/export/drawing_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cad/cad_drawing_model.h"
#include "cad/cad_painting.h"
#include "export_fixture.h"
#include "storage/core/storage_errors.h"
#include "tests/app/cad/cad_model_support.h"
#include "tests/app/maps/sources/map_sources_test_support.h"

namespace quillmark::primer {
namespace {

using testing::awaitValue;
using testing::fixtureDocument;
using testing::Json;

TEST(DrawingBounds, JoinsItemsMapsAndTheCadDrawingThenAddsTheMargin) {
    MeasureDocument empty;
    MeasureDocument point;
    point.items.push_back(makeMeasureItem("marker", {{10, 20}}, Json::object()));
    MeasureMapLayer turned = testing::colourLayer(100, 100, 200, 50, Qt::red);
    turned.rotationDeg = 90;
    MeasureMapLayer hidden = testing::colourLayer(-5000, -5000, 10, 10, Qt::red);
    hidden.visible = false;
    MeasureDocument withCad;
    withCad.projectMap["cadDrawing"] =
        Json{{"source", Json::object()}, {"referenceBounds", {0, 0, 300, 200}}};

    struct Case {
        const char* name;
        const MeasureDocument* document;
        std::vector<MeasureMapLayer> layers;
        bool withMaps;
        QRectF expected;
    };
    const std::vector<Case> cases = {
        {"empty drawing", &empty, {}, true, QRectF(QPointF(-60, -60), QPointF(1060, 1060))},
        {"one point", &point, {}, true, QRectF(QPointF(-50.5, -40.5), QPointF(70.5, 80.5))},
        // Centre (200, 125); turned by 90° the layer spans 50 across and 200 down.
        {"turned map", &empty, {turned}, true, QRectF(QPointF(115, -35), QPointF(285, 285))},
        {"maps left out", &empty, {turned}, false, QRectF(QPointF(-60, -60), QPointF(1060, 1060))},
        {"hidden map", &point, {hidden}, true, QRectF(QPointF(-50.5, -40.5), QPointF(70.5, 80.5))},
        {"CAD drawing", &withCad, {}, true, QRectF(QPointF(-20, -20), QPointF(400, 300))},
        {"CAD left out", &withCad, {}, false, QRectF(QPointF(-60, -60), QPointF(1060, 1060))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF bounds = measureDrawingBounds(*c.document, c.layers, c.withMaps);
        EXPECT_NEAR(bounds.left(), c.expected.left(), 1e-9);
        EXPECT_NEAR(bounds.top(), c.expected.top(), 1e-9);
        EXPECT_NEAR(bounds.right(), c.expected.right(), 1e-9);
        EXPECT_NEAR(bounds.bottom(), c.expected.bottom(), 1e-9);
    }
}

TEST(DrawingBounds, MovedCadEntitiesCountWhereTheyAreNow) {
    using namespace cad::test;
    cad::CadDrawing drawing =
        cad::buildCadDrawing(listOf(Json::array({line(10, pt(0, 0), pt(10, 10))})));
    const QRectF reference = *storedCadDisplayBounds(drawing.toJson());
    EXPECT_EQ(reference.topLeft(), QPointF(40, 40));
    // Moved up and right by 100 drawing units: on the page, right and up.
    drawing.recordToEdit("10").at("start") = pt(100, 100);
    drawing.recordToEdit("10").at("end") = pt(110, 110);
    drawing.edits.geometryTransforms = Json{{"10", Json{{"s", 1.0}, {"tx", 100.0}, {"ty", 100.0}}}};
    const QRectF moved = *storedCadDisplayBounds(drawing.toJson());
    EXPECT_NEAR(moved.left(), reference.left() + 100, 1e-6);
    EXPECT_NEAR(moved.bottom(), reference.bottom() - 100, 1e-6);
    EXPECT_NEAR(moved.width(), 10, 1e-6);
    EXPECT_FALSE(storedCadDisplayBounds(Json{{"source", 5}}).has_value());
}

TEST(DrawingRenderFrame, ScalesTheLongerSideWithinTheCap) {
    struct Case {
        QRectF area;
        int longSide;
        bool uncapped;
        QSize size;
        double scale;
    };
    const std::vector<Case> cases = {
        {QRectF(QPointF(-60, -60), QPointF(1060, 1060)), 4096, false, QSize(2240, 2240), 2.0},
        {QRectF(0, 0, 10, 5), 6000, true, QSize(6000, 3000), 600.0},
        {QRectF(0, 0, 10, 5), 6000, false, QSize(20, 10), 2.0},
        {QRectF(0, 0, 8192, 1000), 4096, false, QSize(4096, 500), 0.5},
        // A side under one pixel still gets one.
        {QRectF(0, 0, 2, 800), 200, false, QSize(1, 200), 0.25},
    };
    for (const Case& c : cases) {
        DrawingRenderOptions options;
        options.longSide = c.longSide;
        options.uncappedScale = c.uncapped;
        const DrawingRenderFrame frame = drawingRenderFrame(c.area, options);
        EXPECT_EQ(frame.size, c.size) << c.area.width() << " x " << c.area.height();
        EXPECT_DOUBLE_EQ(frame.scale, c.scale);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const QRectF& bad : {QRectF(0, 0, 0, 10), QRectF(0, 0, 10, -1), QRectF(0, 0, nan, 10),
                              QRectF(0, 0, 10, inf)}) {
        try {
            drawingRenderFrame(bad, {});
            ADD_FAILURE() << "accepted " << bad.width() << " x " << bad.height();
        } catch (const storage::StorageFormatError& e) {
            EXPECT_STREQ(e.what(), kBadRenderArea);
        }
    }
}

TEST(RenderDrawingImage, PaintsTheItemsOnWhiteAndTheMapOnlyWhenAsked) {
    quillmark::testing::ensureApp();
    const MeasureDocument document = fixtureDocument();
    const std::vector<MeasureMapLayer> layers = {
        testing::colourLayer(300, 0, 100, 100, QColor(255, 0, 0))};
    DrawingRenderOptions options;
    options.area = QRectF(-10, -10, 420, 120);

    const QImage withMap = awaitValue(renderDrawingImage(document, layers, options));
    // 420 units at the cap of 2 pixels per unit.
    ASSERT_EQ(withMap.size(), QSize(840, 240));
    // Empty paper is white and opaque.
    EXPECT_EQ(withMap.pixelColor(5, 5), QColor(Qt::white));
    // The plot's left side at x = 0 (pixel 20) darkens the paper halfway down (y = 50).
    const QColor side = withMap.pixelColor(20, 120);
    EXPECT_LT(side.red() + side.green() + side.blue(), 3 * 255 - 60);
    // The map layer's centre (350, 50) is red.
    EXPECT_EQ(withMap.pixelColor(720, 120), QColor(255, 0, 0));

    options.withMap = false;
    options.transparent = true;
    const QImage itemsOnly = awaitValue(renderDrawingImage(document, layers, options));
    EXPECT_EQ(itemsOnly.pixelColor(720, 120).alpha(), 0);
    EXPECT_EQ(itemsOnly.pixelColor(5, 5).alpha(), 0);
    EXPECT_GT(itemsOnly.pixelColor(20, 120).alpha(), 0);
}

// The document's shared drawing is painted over the form itself, not a copy of it, and looks
// as the copied drawing does; a drawing kept in the project map is painted as before.
TEST(RenderDrawingImage, PaintsTheSharedCadDrawingOverTheFormItself) {
    quillmark::testing::ensureApp();
    using namespace cad::test;
    Json drawing =
        cad::buildCadDrawing(listOf(Json::array({line(10, pt(0, 0), pt(100, 100))}))).toJson();
    // On paper: the layer's colour 7 is then black.
    drawing["darkBackground"] = false;
    const auto form = std::make_shared<const Json>(std::move(drawing));
    MeasureDocument shared;
    // The CAD drawing is painted with the map layers.
    shared.drawingStyle["showMap"] = true;
    shareCadDrawing(shared, form);
    MeasureDocument inMap;
    inMap.drawingStyle["showMap"] = true;
    inMap.projectMap["cadDrawing"] = *form;

    std::vector<const Json*> overForm;
    int copied = 0;
    DrawingRenderServices services;
    services.cadUnderlay = [&](const Json& stored) {
        ++copied;
        return cad::cadUnderlayFromStored(stored);
    };
    services.sharedCadUnderlay = [&](std::shared_ptr<const Json> stored) {
        overForm.push_back(stored.get());
        return cad::cadUnderlayOverStored(std::move(stored));
    };
    // The area is the drawing's own, around the line.
    const DrawingRenderOptions options;
    const QImage fromShared = awaitValue(renderDrawingImage(shared, {}, options, services));
    EXPECT_EQ(overForm, std::vector<const Json*>{form.get()});
    EXPECT_EQ(copied, 0);
    const QImage fromMap = awaitValue(renderDrawingImage(inMap, {}, options, services));
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(overForm.size(), 1u);
    ASSERT_FALSE(fromShared.isNull());
    EXPECT_EQ(fromShared, fromMap);
    // The diagonal line is inked; the corners around it stay paper.
    int inked = 0;
    for (int y = 0; y < fromShared.height(); ++y) {
        for (int x = 0; x < fromShared.width(); ++x) {
            if (fromShared.pixelColor(x, y) != QColor(Qt::white)) ++inked;
        }
    }
    // About 200 pixels: 100 units across, at up to 2 pixels a unit.
    EXPECT_GT(inked, 150);
    EXPECT_LT(inked, fromShared.width() * fromShared.height() / 10);
}

TEST(RenderDrawingImage, FailsForAnAreaWithoutSize) {
    quillmark::testing::ensureApp();
    DrawingRenderOptions options;
    options.area = QRectF(10, 10, 0, 50);
    const auto render = renderDrawingImage(fixtureDocument(), {}, options);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return render.isCompleted(); }));
    try {
        render.value();
        ADD_FAILURE() << "rendered an empty area";
    } catch (const storage::StorageFormatError& e) {
        EXPECT_STREQ(e.what(), kBadRenderArea);
    }
}

TEST(WithRasterBudget, RaisesTheBudgetForTheTaskAndPutsItBackEvenAfterAFailure) {
    quillmark::testing::ensureApp();
    for (const bool fails : {false, true}) {
        mapsources::RasterCache cache(1000);
        QImage tile(40, 40, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::blue);
        std::int64_t during = 0;
        auto run = withRasterBudget(cache, 10000, [&]() -> framework::Future<void> {
            during = cache.budget();
            // 6400 bytes: kept only while the budget is raised.
            cache.put("src", mapsources::Tile{1, 0, 0}, tile);
            EXPECT_EQ(cache.size(), 1u);
            if (fails) {
                return framework::Future<void>::failed(
                    std::make_exception_ptr(std::runtime_error("tile failure")));
            }
            return framework::readyFuture();
        });
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return run.isCompleted(); }));
        EXPECT_EQ(run.hasError(), fails);
        EXPECT_EQ(during, 11000);
        EXPECT_EQ(cache.budget(), 1000);
        EXPECT_EQ(cache.size(), 0u);
    }
}

TEST(PrefetchMapRegion, AsksForTilesOnlyWhenTheLayerIsAtLeast96PixelsWide) {
    quillmark::testing::ensureApp();
    using quillmark::testing::FakeNativeFiles;
    for (const double outputWidth : {95.0, 96.0}) {
        FakeNativeFiles native;
        // Every batch answers with no tiles: the native side had nothing to give.
        native.autoAnswer = [](const FakeNativeFiles::Call& call) {
            call.answer(embedding::EncodableValue(embedding::EncodableList{}));
        };
        mapsources::RasterCache cache(256 * 1024 * 1024);
        mapsources::MapTileRenderer::Setup setup;
        setup.preview = QImage(64, 64, QImage::Format_ARGB32);
        setup.size = {4096, 4096};
        setup.sourceId = "src-1";
        setup.call = native.call();
        setup.cache = &cache;
        auto renderer = mapsources::MapTileRenderer::create(std::move(setup));
        const QRectF layer(-2048, -2048, 4096, 4096);
        auto done = prefetchMapRegion(renderer, layer, layer, outputWidth / 4096);
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
        const auto batches = native.of("renderMapTiles");
        if (outputWidth < 96) {
            EXPECT_TRUE(batches.empty());
        } else {
            EXPECT_FALSE(batches.empty());
            // At most four rounds, each asking again only for tiles not yet known to be empty.
            EXPECT_LE(batches.size(), 4u * 64u);
        }
        renderer->dispose();
        // A closed renderer is never asked.
        auto closed = prefetchMapRegion(renderer, layer, layer, 1.0);
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return closed.isCompleted(); }));
        EXPECT_EQ(native.of("renderMapTiles").size(), batches.size());
    }
}

}  // namespace
}  // namespace quillmark::primer
