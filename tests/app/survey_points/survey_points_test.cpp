// Survey points in a measuring project: the stored map form, with and without elevation and
// geographic position.
#include "survey_points/survey_points.h"

#include <gtest/gtest.h>

using quillmark::survey::SurveyPoint;
using Json = nlohmann::ordered_json;

TEST(SurveyPointRecord, WritesItsKeysInOrderAndAMissingElevationAsNull) {
    SurveyPoint plain{"P1", 1000.5, 2000.25, std::nullopt, "BM", "", std::nullopt, std::nullopt};
    EXPECT_EQ(
        quillmark::survey::surveyPointJson(plain).dump(),
        R"({"id":"P1","easting":1000.5,"northing":2000.25,"elevation":null,"description":"BM","group":""})");
    const auto back =
        quillmark::survey::surveyPointFromJson(quillmark::survey::surveyPointJson(plain));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, plain);  // no elevation stays no elevation, not zero

    SurveyPoint rtk{"2", 0, 0, 0.0, "", "L1", 23.7806123456789, 90.4193456789012};
    const Json written = quillmark::survey::surveyPointJson(rtk);
    EXPECT_EQ(
        written.dump(),
        R"({"id":"2","easting":0.0,"northing":0.0,"elevation":0.0,"description":"","group":"L1","latitude":23.7806123456789,"longitude":90.4193456789012})");
    EXPECT_EQ(quillmark::survey::surveyPointFromJson(written), std::optional<SurveyPoint>(rtk));
}

TEST(SurveyPointRecord, ReadsOnlyPointsWithAnIdAndBothCoordinates) {
    const Json list = Json::parse(R"([
        {"id": 7, "easting": 1, "northing": 2, "elevation": 3},
        {"id": "x", "easting": "1", "northing": 2},
        {"easting": 1, "northing": 2},
        "not a point"
    ])");
    const auto points = quillmark::survey::surveyPointsFromJson(list);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].id, "7");
    EXPECT_EQ(points[0].elevation, std::optional<double>(3.0));
}
