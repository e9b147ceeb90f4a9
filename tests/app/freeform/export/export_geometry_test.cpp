// The shared export geometry: frame origin, upright angles, colours, bulges and bulged areas,
// label anchors and the reading of survey points and frames.

#include "freeform/export/export_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "export_fixture.h"
#include "freeform/export/export_options.h"

namespace quillmark::testing {
namespace {

using freeform::PlanePoint;

TEST(ExportGeometry, FoldedLineAngleNeverReadsUpsideDown) {
    struct Case {
        PlanePoint to;
        double angle;
    };
    const Case cases[] = {{{-1, 0}, 0},   {{0, -1}, 90}, {{0, 1}, 90},
                          {{1, -1}, -45}, {{1, 1}, 45},  {{-1, -1}, 45}};
    for (const Case& c : cases) {
        EXPECT_NEAR(freeform::foldedLineAngle({0, 0}, c.to), c.angle, 1e-12)
            << c.to.x << "," << c.to.y;
    }
}

TEST(ExportGeometry, BulgesAndBulgedAreas) {
    // A half circle on a chord of 10: the apex 5 to the right of the direction gives +1.
    EXPECT_DOUBLE_EQ(freeform::bulgeFromMidpoint({0, 0}, {10, 0}, {5, -5}), 1);
    EXPECT_DOUBLE_EQ(freeform::bulgeFromMidpoint({0, 0}, {10, 0}, {5, 5}), -1);
    EXPECT_EQ(freeform::bulgeFromMidpoint({0, 0}, {0, 0}, {5, 5}), 0);
    EXPECT_NEAR(freeform::bulgeSegmentArea(10, 1), 0.5 * 25 * M_PI, 1e-9);
    EXPECT_NEAR(freeform::bulgeSegmentArea(10, -1), -0.5 * 25 * M_PI, 1e-9);

    // A counter-clockwise square of side 10 whose bottom edge bulges outwards by a half circle.
    std::vector<freeform::BulgeVertex> square{
        {{0, 0}, 1}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}};
    EXPECT_NEAR(freeform::areaWithBulges(square), 100 + 12.5 * M_PI, 1e-9);
    std::reverse(square.begin(), square.end());
    for (auto& v : square) v.bulge = 0;
    EXPECT_NEAR(freeform::areaWithBulges(square), -100, 1e-9);
    // Two vertices: only a bulge makes an area.
    EXPECT_EQ(
        freeform::areaWithBulges(std::vector<freeform::BulgeVertex>{{{0, 0}, 0}, {{10, 0}, 0}}), 0);
    EXPECT_NEAR(std::abs(freeform::areaWithBulges(
                    std::vector<freeform::BulgeVertex>{{{0, 0}, 1}, {{10, 0}, 0}})),
                12.5 * M_PI, 1e-9);
}

TEST(ExportGeometry, CadColours) {
    struct Case {
        std::optional<std::string> text;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {std::nullopt, 0xEF4444}, {"", 0xEF4444},          {"   ", 0xEF4444},
        {"#DC2626", 0xDC2626},    {" #dc2626 ", 0xDC2626}, {"#f00", 0xFF0000},
        {"#80112233", 0x112233},  {"red", 0xFF0000},       {"no colour", 0xEF4444}};
    for (const Case& c : cases) {
        EXPECT_EQ(freeform::cadColourOf(c.text, 0xEF4444), c.expected) << c.text.value_or("<none>");
    }
    EXPECT_EQ(freeform::cadColourOf(std::nullopt), 0x0F172Au);
}

TEST(ExportGeometry, LabelAnchorStaysInsideConcaveShapes) {
    const std::vector<PlanePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(freeform::labelAnchor(square), (PlanePoint{5, 5}));
    // A thin U: its centroid lies in the gap, the anchor must not.
    const std::vector<PlanePoint> u{{0, 0},  {30, 0}, {30, 30}, {25, 30},
                                    {25, 5}, {5, 5},  {5, 30},  {0, 30}};
    const PlanePoint anchor = freeform::labelAnchor(u);
    EXPECT_TRUE(freeform::insidePolygon(anchor, u));
    EXPECT_EQ(freeform::labelAnchor({}), (PlanePoint{0, 0}));
}

TEST(ExportGeometry, OriginLocalFrameInstrumentFrameAndExtraPoints) {
    Json json = rectangleProjectJson();
    const auto document = documentOf(json);
    const std::vector<PlanePoint> none;
    EXPECT_EQ(freeform::exportOrigin(document, none, true), (freeform::ExportOrigin{0, 40}));
    // A point further west and south moves the origin.
    const std::vector<PlanePoint> extra{{-10, 55}};
    EXPECT_EQ(freeform::exportOrigin(document, extra, false), (freeform::ExportOrigin{10, 55}));
    EXPECT_EQ(freeform::toExportCoordinates({10, 55}, {-10, 55}), (PlanePoint{0, 0}));

    json["surveyFrame"] = {
        {"originE", 9842.5}, {"originN", 16404.2}, {"unit", "meter"}, {"layout", "pnezd"}};
    const auto framed = documentOf(json);
    EXPECT_EQ(freeform::exportOrigin(framed, none, true),
              (freeform::ExportOrigin{9842.5, 16404.2}));
    EXPECT_EQ(freeform::exportOrigin(framed, none, false), (freeform::ExportOrigin{0, 40}));
    const auto options = freeform::ExportOptions::initialFor(framed);
    EXPECT_TRUE(options.useSurveyFrame);
    EXPECT_TRUE(options.csvInMeters);

    json["surveyFrame"]["layout"] = "latLon";
    const auto latLon = documentOf(json);
    EXPECT_EQ(freeform::exportOrigin(latLon, none, true), (freeform::ExportOrigin{0, 40}));
    // The frame is chosen from the start; a latitude and longitude frame still gives the local
    // origin.
    EXPECT_TRUE(freeform::ExportOptions::initialFor(latLon).useSurveyFrame);
    EXPECT_TRUE(freeform::ExportOptions::initialFor(documentOf(rectangleProjectJson())).useSurveyFrame);
    EXPECT_FALSE(
        freeform::ExportOptions::initialFor(documentOf(rectangleProjectJson())).csvInMeters);

    // The CSV starts in metres only from a usable frame in metres; the other choices start as
    // they always do, the survey frame chosen first whatever the frame.
    struct FrameCase {
        const char* unit;
        const char* layout;
        bool frame;
        bool metres;
    };
    for (const FrameCase& c :
         {FrameCase{"meter", "pnezd", true, true}, FrameCase{"foot", "pnezd", true, false},
          FrameCase{"meter", "latLon", true, false}, FrameCase{"foot", "latLon", true, false}}) {
        json["surveyFrame"]["unit"] = c.unit;
        json["surveyFrame"]["layout"] = c.layout;
        const auto start = freeform::ExportOptions::initialFor(documentOf(json));
        EXPECT_EQ(start.useSurveyFrame, c.frame) << c.unit << " " << c.layout;
        EXPECT_EQ(start.csvInMeters, c.metres) << c.unit << " " << c.layout;
        EXPECT_FALSE(start.csvHeader);
        EXPECT_TRUE(start.includePlots && start.includeRoads && start.includePoints &&
                    start.sideLengths && start.annotations);
    }
}

TEST(ExportGeometry, SurveyPointsAreReadItemByItem) {
    Json json = rectangleProjectJson();
    json["surveyPoints"] = Json::parse(R"([
      {"id": "BM1", "x": 1, "y": 2, "z": 3.5, "code": "BM"},
      {"id": 7, "x": "12.5", "y": 3},
      {"id": "bad", "x": "abc", "y": 3},
      {"id": "noz", "x": 1, "y": 1, "z": "Infinity", "code": 5},
      "not an object"])");
    const auto points = freeform::readSurveyReferencePoints(documentOf(json));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].id, "BM1");
    EXPECT_EQ(points[0].z, 3.5);
    EXPECT_EQ(points[0].code, "BM");
    EXPECT_EQ(points[1].id, "7");
    EXPECT_EQ(points[1].x, 12.5);
    EXPECT_FALSE(points[2].z.has_value());
    EXPECT_EQ(points[2].code, "");

    json["surveyPoints"] = Json::object();
    EXPECT_TRUE(freeform::readSurveyReferencePoints(documentOf(json)).empty());
}

TEST(ExportGeometry, ExportBoundaryUsesSolvedPointsOnlyWhenComplete) {
    Json json = rectangleProjectJson();
    json["exactPoints"] = Json::parse(
        R"([{"x": 0, "y": 0}, {"x": 31, "y": 0}, {"x": 31, "y": 41}, {"x": 0, "y": 41}])");
    EXPECT_EQ(freeform::boundaryPointsForExport(documentOf(json))[2], (PlanePoint{31, 41}));
    json["exactPoints"][2] = nullptr;
    EXPECT_EQ(freeform::boundaryPointsForExport(documentOf(json))[2], (PlanePoint{30, 40}));
}

}  // namespace
}  // namespace quillmark::testing
