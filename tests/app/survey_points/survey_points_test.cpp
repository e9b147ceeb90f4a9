// Survey points in a measuring project: the stored map form, with and without elevation and
// geographic position.
#include "survey_points/survey_points.h"

#include <gtest/gtest.h>

#include <limits>

#include "shell/common/json_text.h"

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

TEST(SurveyPointRecord, ReadsPointsWithBothCoordinatesAndTakesTheTextOfAnyId) {
    const Json list = Json::parse(R"([
        {"id": 7, "easting": 1, "northing": 2, "elevation": 3},
        {"id": "x", "easting": "1", "northing": 2},
        {"easting": 1, "northing": 2},
        {"id": true, "easting": 1, "northing": 2, "description": 12, "group": null},
        {"id": 2.5, "easting": 1, "northing": 2, "description": "কোড", "group": false},
        "not a point"
    ])");
    const auto points = quillmark::survey::surveyPointsFromJson(list);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].id, "7");
    EXPECT_EQ(points[0].elevation, std::optional<double>(3.0));
    EXPECT_EQ(points[1].id, "") << "a point without id is kept, with an empty id";
    EXPECT_EQ(points[2].id, "true");
    EXPECT_EQ(points[2].description, "12");
    EXPECT_EQ(points[2].group, "");
    EXPECT_EQ(points[3].id, "2.5");
    EXPECT_EQ(points[3].description, "কোড");
    EXPECT_EQ(points[3].group, "false");
}

// The packed list a project holds stands for the list of its points' maps: the same maps, the
// same text, the same points read back, for points with and without elevation and position,
// with Bengali and long texts, and for no points at all.
TEST(PackedSurveyPointList, ReadsAndWritesAsTheMapsOfItsPoints) {
    using quillmark::encodeJsonText;
    namespace s = quillmark::survey;
    const SurveyPoint plain{"P1", 1000.5, 2000.25,      std::nullopt,
                            "BM", "",     std::nullopt, std::nullopt};
    const SurveyPoint rtk{"2", 0, 0, 0.0, "", "L1", 23.7806123456789, 90.4193456789012};
    const SurveyPoint latitudeOnly{"৩",      -5e-7, 1e21,        -12.125, "খুঁটি \"উত্তর\"",
                                   "দাগ ১২", 23.5,  std::nullopt};
    const SurveyPoint longText{std::string(300, 'x'),   601234.1234, 2512345.5678, 9.876,
                               std::string(70000, 'd'), "",          std::nullopt, 90.25};
    const std::vector<std::vector<SurveyPoint>> cases = {
        {},         {plain},
        {rtk},      {latitudeOnly},
        {longText}, {plain, rtk, latitudeOnly, longText, plain}};
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const std::vector<SurveyPoint>& points = cases[c];
        const Json packed = s::packSurveyPoints(points);
        const Json list = s::surveyPointsJson(points);
        EXPECT_TRUE(s::isPackedSurveyPoints(packed)) << c;
        EXPECT_TRUE(s::isSurveyPointList(packed)) << c;
        EXPECT_EQ(s::surveyPointListSize(packed), points.size()) << c;
        EXPECT_EQ(s::plainSurveyPointList(packed), list) << c;
        EXPECT_EQ(encodeJsonText(s::plainSurveyPointList(packed)), encodeJsonText(list)) << c;
        EXPECT_EQ(s::surveyPointsFromJson(packed), s::surveyPointsFromJson(list)) << c;
        EXPECT_EQ(s::surveyPointsFromJson(packed), points) << c;
        Json given = Json::array();
        s::forEachSurveyPointEntry(packed, [&given](const Json& entry) { given.push_back(entry); });
        EXPECT_EQ(given, list) << c;
        // The least count of its text never passes the text.
        EXPECT_LE(s::packedSurveyPointsTextBytesAtLeast(packed), encodeJsonText(list).size()) << c;
        // A plain list is the list it is.
        EXPECT_FALSE(s::isPackedSurveyPoints(list)) << c;
        EXPECT_EQ(s::plainSurveyPointList(list), list) << c;
    }
    // The list packed at once, written in place, is the list packed a point at a time to the
    // byte, numbers that compare unequal to themselves or equal to another included.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SurveyPoint odd{"", -0.0, nan, -nan, "", "", 0.0, -0.0};
    std::vector<std::vector<SurveyPoint>> packings = cases;
    packings.push_back({odd, plain, odd});
    for (std::size_t c = 0; c < packings.size(); ++c) {
        s::SurveyPointPacker packer;
        for (const SurveyPoint& point : packings[c]) packer.add(point);
        const Json atOnce = s::packSurveyPoints(packings[c]);
        const Json byPoints = std::move(packer).finish();
        EXPECT_EQ(atOnce.get_binary(), byPoints.get_binary()) << c;
    }
}

// Bytes that are not a whole packed list are refused when read, whatever reads them; a value of
// another kind is no list of survey points.
TEST(PackedSurveyPointList, BytesThatDoNotReadAreRefused) {
    namespace s = quillmark::survey;
    const SurveyPoint point{"7", 1, 2, 3.0, "CNR", "", std::nullopt, std::nullopt};
    const auto bytesOf = [&point](int count) {
        return s::packSurveyPoints(std::vector<SurveyPoint>(count, point)).get_binary();
    };
    auto cut = bytesOf(2);
    cut.resize(cut.size() - 1);
    auto longer = bytesOf(2);
    longer.push_back(0);
    auto counted = bytesOf(2);
    counted[0] = 3;  // three points said, two held
    auto hugeText = bytesOf(1);
    hugeText[9] = 0xFF;  // the id's byte count well past the end
    for (const auto& bytes : {cut, longer, counted, hugeText}) {
        const Json packed = Json::binary(bytes, s::kSurveyPointListSubtype);
        EXPECT_THROW(s::plainSurveyPointList(packed), std::invalid_argument);
        EXPECT_THROW(s::surveyPointsFromJson(packed), std::invalid_argument);
        EXPECT_THROW(s::forEachSurveyPointEntry(packed, [](const Json&) {}), std::invalid_argument);
    }
    for (const Json& other : {Json::binary(bytesOf(2)), Json::binary(bytesOf(2), 0x51),
                              Json::object(), Json("[]"), Json()}) {
        EXPECT_FALSE(s::isSurveyPointList(other));
        EXPECT_EQ(s::surveyPointListSize(other), 0u);
        EXPECT_TRUE(s::surveyPointsFromJson(other).empty());
    }
}

// A file of the reader's 200,000 total-station points is held in well under a tenth of what their
// maps took (some 500 bytes a point).
TEST(PackedSurveyPointList, AFileOfPointsTakesAFewDozenBytesAPoint) {
    namespace s = quillmark::survey;
    constexpr std::size_t kPoints = 200'000;
    std::vector<SurveyPoint> points(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        points[i] = {std::to_string(i + 1), 601234.5 + i, 2512345.25 + i, 8.5, "BND", "",
                     std::nullopt,          std::nullopt};
    }
    const Json packed = s::packSurveyPoints(points);
    EXPECT_LE(packed.get_binary().size(), 48 * kPoints);
    EXPECT_EQ(s::surveyPointListSize(packed), kPoints);
}
