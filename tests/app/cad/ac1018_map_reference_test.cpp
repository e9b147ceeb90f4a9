/*
 * Checks the step between a map on the canvas and a DXF image reference: where the picture lands,
 * which file name it points to and which requests are refused. DxfRasterPlacement::forMapLayer
 * turns canvas geometry into an insertion point and two pixel vectors, and buildDocumentDxfRequest
 * puts such placements and the project's drawing into the request that writeCadDxf takes.
 * writeDocumentDxf delivers the written file through a future, and the last test pumps the event
 * loop to receive a large one.
 */
#include <gtest/gtest.h>

#include "ac1018_test_support.h"
#include "cad/cad_ac1018_map_reference.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::cad {
namespace {

using test::Json;

TEST(Ac1018MapReference, PlacementsFollowTheMapOnTheCanvas) {
    // 100 × 50 canvas units at (10, 20) showing a 200 × 100 pixel image, 0.5 ft per unit.
    const auto flat = DxfRasterPlacement::forMapLayer(std::nullopt, "map-1-original.png", 200, 100,
                                                      10, 20, 100, 50, true, 0.5, 0);
    // One pixel measures 100 * 0.5 / 200 = 0.25 ft along u and 50 * 0.5 / 100 = 0.25 ft along v.
    EXPECT_DOUBLE_EQ(flat.uX, 0.25);
    EXPECT_DOUBLE_EQ(flat.uY, 0);
    EXPECT_DOUBLE_EQ(flat.vX, 0);
    EXPECT_DOUBLE_EQ(flat.vY, 0.25);
    // Bottom-left corner (10, 70) on the canvas is (5, -35) in feet; half a pixel inwards.
    EXPECT_DOUBLE_EQ(flat.insertionX, 5.125);
    // Canvas y grows downwards and drawing y upwards, hence -(20 + 50) * 0.5 = -35; half of 0.25
    // added gives -34.875.
    EXPECT_DOUBLE_EQ(flat.insertionY, -34.875);

    const auto turned = DxfRasterPlacement::forMapLayer(std::nullopt, "m.png", 200, 100, 10, 20,
                                                        100, 50, false, 0.5, 90);
    // A turn by 90 runs clockwise in the drawing and takes u from (0.25, 0) to (0, -0.25). The
    // cosine of 90 degrees does not come out as exactly zero in floating point, and
    // EXPECT_DOUBLE_EQ tolerates just a few representable steps, so the zero components need
    // EXPECT_NEAR.
    EXPECT_NEAR(turned.uX, 0, 1e-12);
    EXPECT_DOUBLE_EQ(turned.uY, -0.25);
    EXPECT_DOUBLE_EQ(turned.vX, 0.25);
    EXPECT_NEAR(turned.vY, 0, 1e-12);
    const Json map = turned.toMap();
    EXPECT_EQ(map["path"], "m.png");
    EXPECT_EQ(map["transform"].size(), 10u);
    // The ninth number comes from the false passed to forMapLayer.
    EXPECT_EQ(map["transform"][8], 0.0);
    EXPECT_EQ(map["transform"][9], 0.0);

    // With a CAD drawing: drawing units through the 40-unit page margin, one unit per canvas unit.
    const cad::CadReferenceBounds bounds{100, 0, 200, 50};
    const auto onCad =
        DxfRasterPlacement::forMapLayer(bounds, "m.png", 200, 100, 10, 20, 100, 50, true, 0.5, 0);
    // The 0.5 ft scale plays no part here: 100 units over 200 pixels give 0.5 per pixel. The
    // insertion point works out as (70.25, 20.25), with y counted down from the upper bound 50.
    EXPECT_DOUBLE_EQ(onCad.uX, 0.5);
    EXPECT_DOUBLE_EQ(onCad.insertionX, 10 + 100 - 40 + 0.25);
    EXPECT_DOUBLE_EQ(onCad.insertionY, 50 - 70 + 40 + 0.25);
}

TEST(Ac1018MapReference, BadPlacementsAreRefusedWithTheUsersMessage) {
    // Width 1 and height 65536 sit on the limits and show that both ends are allowed. Each of the
    // five copies below breaks one rule, so a refusal can be traced to it.
    const DxfRasterPlacement good{"maps/a.png", 0, 0, 0.001, 0, 0, 0.001, 1, 65536, true};
    EXPECT_NO_THROW(good.validate());
    std::vector<DxfRasterPlacement> bad(5, good);
    bad[0].path = "../a.png";
    bad[1].width = 0.5;
    bad[2].height = 65537;
    bad[3].vX = 2;  // parallel to u
    bad[3].vY = 0;
    bad[4].insertionX = std::nan("");
    for (const DxfRasterPlacement& placement : bad) {
        try {
            // toMap has to refuse by itself, without a call to validate before it.
            placement.toMap();
            ADD_FAILURE() << placement.path;
        } catch (const DxfMapExportError& error) {
            EXPECT_EQ(error.what(), invalidRasterReferenceMessage());
        }
    }
}

TEST(Ac1018MapReference, MapFilesBesideTheDxf) {
    const struct {
        std::optional<MapExportSource> source;
        const char* original;
        const char* referenced;
    } cases[] = {
        {std::nullopt, "map-2-original.png", "map-2-original.png"},
        {MapExportSource{"image/jpeg", false, false, 1, 1}, "map-2-original.jpg",
         "map-2-original.jpg"},
        {MapExportSource{"image/jpeg", false, false, 1, 6}, "map-2-original.jpg",
         "map-2-page-1.tif"},
        {MapExportSource{"application/pdf", true, false, 3, 1}, "map-2-original.pdf",
         "map-2-page-3.tif"},
        {MapExportSource{"image/webp", false, false, 1, 1}, "map-2-original.webp",
         "map-2-page-1.tif"},
        {MapExportSource{"image/tiff", false, true, 1, 1}, "map-2-original.tif",
         "map-2-original.tif"},
        {MapExportSource{"image/tiff", false, true, 2, 1}, "map-2-original.tif",
         "map-2-page-2.tif"},
        {MapExportSource{"image/png", false, false, 1, 1}, "map-2-original.png",
         "map-2-original.png"},
    };
    // Equal names mean that the drawing links the original file itself; otherwise it links a TIFF
    // made for the page. The table has the latter for PDF, WebP, a JPEG whose last value is 6 and
    // page 2 of a TIFF. The 2 passed here becomes the map-2 prefix.
    for (const auto& c : cases) {
        const MapExportFilePlan plan = planMapExportFiles(2, c.source);
        EXPECT_EQ(plan.originalName, c.original);
        EXPECT_EQ(plan.referencedName(), c.referenced);
    }
    // The limit of 536870912, which is 512 * 1024 * 1024, is itself allowed.
    EXPECT_NO_THROW(checkMapExportTotal(536870912ULL));
    EXPECT_THROW(checkMapExportTotal(536870913ULL), DxfMapExportError);
}

TEST(Ac1018MapReference, RequestsTakeTheDrawingUnitsAndRasters) {
    const Json stored = test::storedFixture();
    // The drawing enters the request when cadSourceDataUrl stands beside it, yet its unit code 6
    // counts without that. An override beats the drawing's code and loses its fraction, so 4.8
    // becomes 4. Without a drawing the code is 2, and an empty drawing gives 0.
    const struct {
        Json project;
        std::int64_t unitCode;
        bool withDrawing;
    } cases[] = {
        {Json::object(), 2, false},
        {{{"cadDrawing", stored}}, 6, false},
        {{{"cadDrawing", stored}, {"cadSourceDataUrl", "data:"}}, 6, true},
        {{{"cadDrawing", stored}, {"cadSourceDataUrl", "data:"}, {"cadUnitCodeOverride", 4.8}},
         4,
         true},
        {{{"cadDrawing", Json::object()}, {"cadSourceDataUrl", "data:"}}, 0, true},
    };
    for (const auto& c : cases) {
        const Json request = buildDocumentDxfRequest(c.project, "");
        EXPECT_EQ(request["unitCode"], c.unitCode) << c.project.dump().substr(0, 80);
        EXPECT_EQ(request["drawing"].is_object(), c.withDrawing);
    }

    const auto placement = DxfRasterPlacement::forMapLayer(std::nullopt, "map-1-original.png", 200,
                                                           100, 0, 0, 100, 50, true, 1, 0);
    const Json project = {{"cadDrawing", stored}, {"cadSourceDataUrl", "data:"}};
    const Json request = buildDocumentDxfRequest(project, "", {placement});
    EXPECT_FALSE(documentDxfNeedsWorker(request));
    // The placement's path has to arrive as the file name in the IMAGEDEF, with the drawing's own
    // INSERT still present.
    const auto w = test::splitDxf(writeCadDxf(request).bytes);
    EXPECT_EQ(w.in("OBJECTS", "IMAGEDEF").at(0).get(1), "map-1-original.png");
    EXPECT_EQ(w.in("ENTITIES", "INSERT").size(), 1u);

    try {
        buildDocumentDxfRequest({{"cadReadOnly", true}}, "");
        ADD_FAILURE() << "a read-only project was exported";
    } catch (const DxfMapExportError& error) {
        EXPECT_EQ(error.what(), readOnlyCadExportMessage());
    }
}

TEST(Ac1018MapReference, LiveImagesAndLargeDrawings) {
    // The handle's last element 0x2A is 42 in decimal, and deletedHandles names it as "42". The
    // image refuses the export until its handle is listed there.
    Json stored = {
        {"source",
         {{"OBJECTS", Json::array({Json{{"entity", "IMAGE"}, {"handle", {0, 1, 0x2A}}}})}}},
        {"deletedHandles", Json::array()}};
    EXPECT_THROW(refuseLiveCadImages(stored), DxfMapExportError);
    stored["deletedHandles"].push_back("42");
    EXPECT_NO_THROW(refuseLiveCadImages(stored));

    Json objects = Json::array();
    // A drawing with exactly the threshold number of objects needs no worker; one more object tips
    // it over.
    for (std::size_t i = 0; i < kDocumentDxfWorkerThreshold; ++i) objects.push_back(Json::object());
    Json request = {{"drawing", {{"source", {{"OBJECTS", objects}}}}}};
    EXPECT_FALSE(documentDxfNeedsWorker(request));
    request["drawing"]["source"]["OBJECTS"].push_back(Json::object());
    EXPECT_TRUE(documentDxfNeedsWorker(request));

    // The large request is written by a worker and answers on the UI thread; a small one is
    // complete on return; a refused request fails its future.
    testing::ensureCoreApp();
    // The answer arrives through the event loop, so the application has to exist before this call
    // and the loop has to be pumped until the future completes.
    const auto large = writeDocumentDxf(request);
    ASSERT_TRUE(testing::pumpUntil([&] { return large.isCompleted(); }));
    EXPECT_TRUE(test::splitDxf(large.value().bytes).text.ends_with("EOF\r\n"));
    const auto small = writeDocumentDxf(Json::object());
    ASSERT_TRUE(small.isCompleted());
    EXPECT_FALSE(small.value().bytes.empty());
    // The call itself does not throw; the type error is kept in the future and comes out of
    // value().
    const auto refused = writeDocumentDxf({{"annotations", 5}});
    ASSERT_TRUE(refused.isCompleted());
    EXPECT_THROW(refused.value(), DxfWriteTypeError);
}

}  // namespace
}  // namespace quillmark::cad
