// The accepted map files, the first placement of a new map, the layer record built for an
// opened image or PDF page, and fitting the view to a layer.

#include "freeform/maps/map_files.h"

#include <gtest/gtest.h>

#include <cmath>

#include "maps_test_support.h"

namespace quillmark::freeform::maptest {
namespace {

TEST(MapFileType, AcceptsTheFiveMapKindsByTheirEndingInAnyCase) {
    struct Case {
        const char* name;
        const char* mediaType;
        bool ok;
    };
    const Case cases[] = {
        {"mouza.pdf", "application/pdf", true},
        {"Sheet 2.PDF", "application/pdf", true},
        {"scan.jpg", "image/jpeg", true},
        {"scan.JPEG", "image/jpeg", true},
        {"scan.png", "image/png", true},
        {"scan.webp", "image/webp", true},
        {"scan.tif", "image/tiff", true},
        {"SCAN.TIFF", "image/tiff", true},
        {"scan.gif", "application/octet-stream", false},
        {"pdf", "application/octet-stream", false},
        {"scan.png.txt", "application/octet-stream", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapFileMediaType(c.name), c.mediaType);
        const MapFileCheck check = checkMapFileType(c.name);
        EXPECT_EQ(check.ok, c.ok);
        EXPECT_EQ(check.mediaType, c.mediaType);
        if (c.ok) {
            EXPECT_FALSE(check.message.has_value());
        } else {
            EXPECT_EQ(check.message, "শুধু PDF, JPG, PNG, WebP বা TIFF ফাইল নির্বাচন করুন।");
        }
    }
}

TEST(InitialMapPlacement, SizesTheMapByTheViewportOrByThePoints) {
    struct Case {
        const char* name;
        std::vector<CanvasPoint> points;
        double viewportWidth, viewportHeight, imageWidth, imageHeight, panX, panY, zoom;
        double x, y, width, height;
    };
    const Case cases[] = {
        {"empty drawing, wide image", {}, 1000, 800, 2000, 1000, 0, 0, 1, 90, 195, 820, 410},
        // 1640 ft high would pass 82 % of the viewport height: both sides shrink to 656 ft high.
        {"empty drawing, tall image", {}, 1000, 800, 1000, 2000, 0, 0, 1, 336, 72, 328, 656},
        {"one point: not limited in height",
         {{5, 5}},
         1000,
         800,
         1000,
         2000,
         0,
         0,
         1,
         90,
         -420,
         820,
         1640},
        {"two points 100 x 40",
         {{0, 0}, {100, 40}},
         1000,
         800,
         1000,
         500,
         0,
         0,
         1,
         -7.5,
         -8.75,
         115,
         57.5},
        {"points drawn on top of each other count as 1 ft",
         {{3, 4}, {3, 4}},
         1000,
         800,
         100,
         100,
         0,
         0,
         1,
         2.425,
         3.425,
         1.15,
         1.15},
        {"zoomed and panned view", {}, 1000, 800, 2000, 1000, 100, 200, 2, -5, -2.5, 410, 205},
        {"no viewport yet: 390 x 600", {}, 0, 800, 1000, 1000, 0, 0, 1, 35.1, 140.1, 319.8, 319.8},
        {"a missing image size counts as one pixel",
         {},
         1000,
         800,
         NAN,
         0,
         0,
         0,
         1,
         172,
         72,
         656,
         656},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapPlacement p =
            initialMapPlacement(c.points, c.viewportHeight, c.viewportWidth, c.imageHeight,
                                c.imageWidth, c.panX, c.panY, c.zoom);
        EXPECT_NEAR(p.x, c.x, 1e-9);
        EXPECT_NEAR(p.y, c.y, 1e-9);
        EXPECT_NEAR(p.width, c.width, 1e-9);
        EXPECT_NEAR(p.height, c.height, 1e-9);
        EXPECT_TRUE(p.provisional);
    }
}

TEST(InitialMapPlacement, PrefersTheSolvedPointsThatArePresent) {
    ProjectDocument document;
    for (double x : {0.0, 10.0, 20.0}) {
        BoundaryPoint p;
        p.x = x;
        p.y = x / 2;
        document.points.push_back(p);
    }
    EXPECT_EQ(mapPlacementPoints(document).size(), 3u);
    EXPECT_EQ(mapPlacementPoints(document)[2], (CanvasPoint{20, 10}));

    BoundaryPoint solved;
    solved.x = 100;
    solved.y = 200;
    BoundaryPoint broken;
    broken.x = NAN;
    document.exactPoints = {solved, std::nullopt, broken};
    EXPECT_EQ(mapPlacementPoints(document), (std::vector<CanvasPoint>{{100, 200}}));

    document.exactPoints = {std::nullopt, broken};
    EXPECT_EQ(mapPlacementPoints(document).size(), 3u);
}

TEST(BuildMapLayer, AnImageKeepsItsPixelSizeAndResolution) {
    MapsHarness h;
    h.sniffed = RasterDpi{300, "PNG pHYs"};
    const FakeSource source(3300, 2400, 150, 1);
    const MapLayer layer =
        buildMapLayer(h.ws(), pickedFile("mouza.png", 1234), "image/png", source, false);

    EXPECT_EQ(layer.id.rfind("map-", 0), 0u);
    EXPECT_EQ(layer.id.size(), 4u + 36u);
    EXPECT_EQ(layer.name, "mouza.png");
    EXPECT_EQ(layer.mediaType, "image/png");
    EXPECT_EQ(layer.pageIndex, 0);
    EXPECT_TRUE(layer.visible);
    EXPECT_TRUE(layer.locked);
    EXPECT_EQ(layer.opacity, 1.0);
    EXPECT_FALSE(layer.calibration.has_value());
    ASSERT_TRUE(layer.placement.has_value());
    EXPECT_TRUE(layer.placement->provisional);
    // The empty drawing of a 1000 x 800 canvas: 820 ft wide with the image's proportions.
    EXPECT_NEAR(layer.placement->width, 820, 1e-9);
    EXPECT_NEAR(layer.placement->height, 820 * 2400.0 / 3300.0, 1e-9);

    const MapSourceMeta& meta = layer.sourceMeta;
    EXPECT_EQ(meta.size, 1234);
    // The bytes' own DPI wins over what the native side reported.
    EXPECT_EQ(meta.originalDpi, 300);
    EXPECT_EQ(meta.dpiSource, "PNG pHYs");
    EXPECT_EQ(meta.originalWidth, 3300);
    EXPECT_EQ(meta.originalHeight, 2400);
    EXPECT_EQ(meta.processedRatio, 1.0);
    EXPECT_EQ(meta.qualityMode, "high");
    EXPECT_FALSE(meta.lastModified || meta.interpretedDpi || meta.scaleInput ||
                 meta.autoCalibration);

    const MapRenderMeta& render = layer.renderMeta;
    EXPECT_EQ(render.width, 3300);
    EXPECT_EQ(render.height, 2400);
    EXPECT_EQ(render.pageCount, 1);
    EXPECT_FALSE(render.pdfPageWidth || render.pdfPageHeight);
    EXPECT_EQ(render.renderScale, 1);

    ASSERT_TRUE(layer.storageRef.has_value());
    EXPECT_EQ(layer.storageRef->kind, "file");
    EXPECT_EQ(layer.storageRef->key, "map-source:" + layer.id);
}

TEST(BuildMapLayer, APdfPageIsMeasuredInPointsAtAThirdOfItsPixels) {
    MapsHarness h;
    const FakeSource source(1836, 2376, std::nullopt, 4);
    const MapLayer layer =
        buildMapLayer(h.ws(), pickedFile("sheet.pdf", 99), "application/pdf", source, true);
    EXPECT_EQ(layer.sourceMeta.originalDpi, 72);
    EXPECT_EQ(layer.sourceMeta.originalWidth, 612);
    EXPECT_EQ(layer.sourceMeta.originalHeight, 792);
    EXPECT_EQ(layer.sourceMeta.qualityMode, "low");
    EXPECT_EQ(layer.renderMeta.width, 1836);
    EXPECT_EQ(layer.renderMeta.height, 2376);
    EXPECT_EQ(layer.renderMeta.pageCount, 4);
    EXPECT_EQ(layer.renderMeta.pdfPageWidth, 612);
    EXPECT_EQ(layer.renderMeta.pdfPageHeight, 792);
    EXPECT_EQ(layer.renderMeta.renderScale, 3);
}

TEST(BuildMapLayer, AnImageWithoutADpiInItsBytesTakesTheOneTheSourceReported) {
    struct Case {
        const char* name;
        const char* mediaType;
        std::optional<double> reported;
        std::optional<double> dpi;
        std::optional<std::string> dpiSource;
    };
    const Case cases[] = {
        {"a.tif", "image/tiff", 400, 400, "TIFF tags"},
        {"a.png", "image/png", 200, 200, "PNG pHYs"},
        {"a.jpg", "image/jpeg", 72, 72, "JPEG EXIF"},
        {"a.webp", "image/webp", 300, 300, "JPEG EXIF"},
        {"a.png", "image/png", 0, std::nullopt, std::nullopt},
        {"a.png", "image/png", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mediaType) + " " + std::to_string(c.reported.value_or(-1)));
        MapsHarness h;
        const FakeSource source(100, 100, c.reported);
        const MapLayer layer =
            buildMapLayer(h.ws(), pickedFile(c.name), c.mediaType, source, false);
        EXPECT_EQ(layer.sourceMeta.originalDpi, c.dpi);
        EXPECT_EQ(layer.sourceMeta.dpiSource, c.dpiSource);
    }
}

TEST(FitViewToMapLayer, FitsThePlacementWithAMarginOnceTheCanvasHasASize) {
    MapLayer layer;
    layer.placement = MapPlacement{};
    layer.placement->x = 100;
    layer.placement->y = 50;
    layer.placement->width = 466;
    layer.placement->height = 366;

    MapsHarness h;
    fitViewToMapLayer(h.ws(), layer);
    // 1000 x 800 less 34 on each side leaves 932 x 732: zoom 2, the placement centred.
    EXPECT_NEAR(h.ws().zoom(), 2, 1e-9);
    EXPECT_NEAR(h.ws().panX(), 34 + 466 - 333 * 2, 1e-9);
    EXPECT_NEAR(h.ws().panY(), 34 + 366 - 233 * 2, 1e-9);

    MapsHarness unsized(false);
    const double zoom = unsized.ws().zoom();
    fitViewToMapLayer(unsized.ws(), layer);
    EXPECT_EQ(unsized.ws().zoom(), zoom);
    layer.placement.reset();
    fitViewToMapLayer(h.ws(), layer);
    EXPECT_NEAR(h.ws().zoom(), 2, 1e-9);
}

TEST(MapSourceKey, IsTheLayerIdAfterTheMapSourcePrefix) {
    EXPECT_EQ(mapSourceKey("map-1"), "map-source:map-1");
    EXPECT_EQ(kHighQualityMapBytes, 60 * 1024 * 1024);
    EXPECT_EQ(kLargestMapBytes, 250 * 1024 * 1024);
}

}  // namespace
}  // namespace quillmark::freeform::maptest
