// A read point file read again with its coordinates exchanged or in another unit, always from
// the reading it was opened with, and the review state that keeps the choices.
#include "survey_points/point_reread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "survey_points/survey_review_sheet.h"

namespace quillmark::survey {
namespace {

using survey::kFeetPerMetre;
using survey::parseSurveyPointFile;

// A metre file with a header: northings near 2,534,100, eastings near 512,880; point 2 lies
// 30 m north and 10 m east of point 1. Three rows hold no coordinates; one name and one code
// hold a comma.
const char* const kMetreFile =
    "Point,Northing,Easting,Elevation,Code\n"
    "1,2534100.000,512880.000,10.50,BM\n"
    "2,2534130.000,512890.000,11.25,POST\n"
    "3,2534120.000,512900.000,,\n"
    "4,abc,512900.000,,\n"
    "5,x,y,,\n"
    "6,,,,\n"
    "\"A,7\",2534110.500,512905.250,9.75,\"post, east\"\n"
    "8,2534090.000,512870.000,10.00,\n";

const char* const kRtkFile =
    "P1,23.7801,90.4012,10.2\n"
    "P2,23.7811,90.4020,10.4\n"
    "P3,23.7805,90.4031,10.1\n";

TEST(SurveyReread, SwappingExchangesTheTwoCoordinateColumnsOfEachLayout) {
    for (auto [layout, swapped] : {std::tuple{SurveyLayout::pnezd, SurveyLayout::penzd},
                                   std::tuple{SurveyLayout::penzd, SurveyLayout::pnezd},
                                   std::tuple{SurveyLayout::nez, SurveyLayout::enz},
                                   std::tuple{SurveyLayout::enz, SurveyLayout::nez},
                                   std::tuple{SurveyLayout::latLon, SurveyLayout::latLon}}) {
        EXPECT_EQ(swappedSurveyLayout(layout), swapped) << enumName(layout);
    }
}

TEST(SurveyReread, ASwappedMetreFileReadsTheEastingsAsNorthings) {
    const ParsedPointFile opened = parseSurveyPointFile(kMetreFile);
    ASSERT_EQ(opened.layout, SurveyLayout::pnezd);
    ASSERT_EQ(opened.points.size(), 5u);
    ASSERT_EQ(opened.skippedRows, 3);
    const ParsedPointFile swapped =
        rereadParsedPointFile(opened, SurveyLayout::penzd, false, SurveyUnit::meter);
    EXPECT_EQ(swapped.layout, SurveyLayout::penzd);
    EXPECT_EQ(swapped.unit, SurveyUnit::meter);
    // The opened file's counts travel on; the column indexes do not.
    EXPECT_EQ(swapped.skippedRows, 3);
    EXPECT_TRUE(swapped.hasHeader);
    EXPECT_FALSE(swapped.columns.has_value());
    ASSERT_EQ(swapped.points.size(), 5u);
    EXPECT_EQ(swapped.points[0].x, 0);
    EXPECT_EQ(swapped.points[0].y, 0);
    // Point 2: 30 m along the former northing is now east, 10 m along the former easting north.
    EXPECT_NEAR(swapped.points[1].x, 30 * kFeetPerMetre, 1e-6);
    EXPECT_NEAR(swapped.points[1].y, 10 * kFeetPerMetre, 1e-6);
    // The values as read and the elevations (back in metres, then feet again) are unchanged.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(swapped.points[i].sourceA, opened.points[i].sourceA);
        EXPECT_EQ(swapped.points[i].sourceB, opened.points[i].sourceB);
        EXPECT_EQ(swapped.points[i].z.has_value(), opened.points[i].z.has_value());
        if (opened.points[i].z) {
            EXPECT_NEAR(*swapped.points[i].z, *opened.points[i].z, 1e-9);
        }
        if (i != 3) {
            EXPECT_EQ(swapped.points[i].code, opened.points[i].code) << i;
        }
    }
    // A name and a code holding a comma keep a space in its place.
    EXPECT_EQ(opened.points[3].name, "A,7");
    EXPECT_EQ(swapped.points[3].name, "A 7");
    EXPECT_EQ(swapped.points[3].code, "post  east");
}

TEST(SurveyReread, FeetInsteadOfMetresShrinksEveryDistance) {
    const ParsedPointFile opened = parseSurveyPointFile(kMetreFile);
    const ParsedPointFile feet =
        rereadParsedPointFile(opened, opened.layout, false, SurveyUnit::foot);
    EXPECT_EQ(feet.unit, SurveyUnit::foot);
    ASSERT_EQ(feet.points.size(), opened.points.size());
    for (std::size_t i = 0; i < feet.points.size(); ++i) {
        EXPECT_NEAR(feet.points[i].x * kFeetPerMetre, opened.points[i].x, 1e-6);
        EXPECT_NEAR(feet.points[i].y * kFeetPerMetre, opened.points[i].y, 1e-6);
        // The elevation is the same number, now taken as feet.
        if (opened.points[i].z) {
            EXPECT_NEAR(*feet.points[i].z * kFeetPerMetre, *opened.points[i].z, 1e-9);
        }
    }
    EXPECT_NEAR(*feet.points[0].z, 10.5, 1e-9);
}

TEST(SurveyReread, AnRtkFileSwappedExchangesLatitudeAndLongitude) {
    const ParsedPointFile opened = parseSurveyPointFile(kRtkFile);
    ASSERT_EQ(opened.layout, SurveyLayout::latLon);
    const ParsedPointFile swapped =
        rereadParsedPointFile(opened, SurveyLayout::latLon, true, SurveyUnit::meter);
    EXPECT_EQ(swapped.layout, SurveyLayout::latLon);
    ASSERT_EQ(swapped.points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(swapped.points[i].sourceA, opened.points[i].sourceB);
        EXPECT_EQ(swapped.points[i].sourceB, opened.points[i].sourceA);
        // RTK elevations are metres in the file: the re-read gives the same feet.
        EXPECT_NEAR(*swapped.points[i].z, *opened.points[i].z, 1e-9);
    }
}

TEST(SurveyReread, NamesAndCodesThatTheParserWouldMisreadSurvive) {
    // Names that look like comment lines, and a name and a code holding a double quote, with
    // names mixing words and numbers (which the values alone would not show as a name column).
    ParsedPointFile file;
    const std::tuple<const char*, const char*, double, double> rows[] = {{"#1", "a\"b", 100, 200},
                                                                         {"//2", ";c", 150, 250},
                                                                         {"P\"3", "", 170, 230},
                                                                         {";4", "7", 120, 260},
                                                                         {"5", "8", 110, 215}};
    for (auto [name, code, a, b] : rows) {
        ParsedPoint p;
        p.name = name;
        p.code = code;
        p.sourceA = a;
        p.sourceB = b;
        file.points.push_back(p);
    }
    const ParsedPointFile swapped =
        rereadParsedPointFile(file, SurveyLayout::penzd, false, SurveyUnit::meter);
    ASSERT_EQ(swapped.points.size(), file.points.size());
    for (std::size_t i = 0; i < file.points.size(); ++i) {
        EXPECT_EQ(swapped.points[i].name, file.points[i].name) << i;
        EXPECT_EQ(swapped.points[i].code, file.points[i].code) << i;
        EXPECT_EQ(swapped.points[i].sourceA, file.points[i].sourceA) << i;
        // Codes that are numbers stay codes: no point gains an elevation.
        EXPECT_FALSE(swapped.points[i].z.has_value()) << i;
    }
}

TEST(SurveyImportState, EveryChoiceStartsFromTheOpenedReading) {
    const ParsedPointFile opened = parseSurveyPointFile(kMetreFile);
    ASSERT_TRUE(opened.columns.has_value());
    EasySurveyImportState state(opened);
    EXPECT_FALSE(state.swapped());
    EXPECT_EQ(state.unit(), SurveyUnit::meter);

    // Each step: (swap, unit) asked, then (swapped, unit, layout, columns kept) expected.
    struct Step {
        std::optional<bool> swap;
        std::optional<SurveyUnit> unit;
        bool swapped;
        SurveyUnit expectedUnit;
        SurveyLayout layout;
        bool columns;
    };
    const Step steps[] = {
        {true, std::nullopt, true, SurveyUnit::meter, SurveyLayout::penzd, false},
        {false, std::nullopt, false, SurveyUnit::meter, SurveyLayout::pnezd, true},
        {std::nullopt, SurveyUnit::foot, false, SurveyUnit::foot, SurveyLayout::pnezd, false},
        // A swap keeps the unit chosen before it.
        {true, std::nullopt, true, SurveyUnit::foot, SurveyLayout::penzd, false},
        {std::nullopt, SurveyUnit::meter, true, SurveyUnit::meter, SurveyLayout::penzd, false},
        {false, std::nullopt, false, SurveyUnit::meter, SurveyLayout::pnezd, true},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        state.reread(s.swap, s.unit);
        EXPECT_EQ(state.swapped(), s.swapped) << i;
        EXPECT_EQ(state.unit(), s.expectedUnit) << i;
        EXPECT_EQ(state.current().layout, s.layout) << i;
        EXPECT_EQ(state.current().unit, s.expectedUnit) << i;
        EXPECT_EQ(state.current().columns.has_value(), s.columns) << i;
        EXPECT_FALSE(state.error().has_value()) << i;
    }
    // Back at the opened choices the opened reading returns exactly.
    EXPECT_EQ(state.current().columns, opened.columns);
    for (std::size_t i = 0; i < opened.points.size(); ++i) {
        EXPECT_EQ(state.current().points[i].x, opened.points[i].x);
        EXPECT_EQ(state.current().points[i].y, opened.points[i].y);
    }
}

TEST(SurveyImportState, ARefusedRereadKeepsTheReadingAndItsChoices) {
    // Two points whose values as read coincide: any re-read puts them on one spot and is refused.
    ParsedPointFile file;
    file.layout = SurveyLayout::pnezd;
    file.unit = SurveyUnit::meter;
    ParsedPoint a;
    a.name = "1";
    a.sourceA = 100;
    a.sourceB = 200;
    ParsedPoint b = a;
    b.name = "2";
    b.x = 5;
    file.points = {a, b};
    EasySurveyImportState state(file);
    state.reread(true, std::nullopt);
    ASSERT_TRUE(state.error().has_value());
    EXPECT_EQ(*state.error(), survey::kNotSurveyFileMessage);
    EXPECT_FALSE(state.swapped());
    EXPECT_EQ(state.current().layout, SurveyLayout::pnezd);
    EXPECT_EQ(state.current().points[1].x, 5);
    // A choice that needs no parsing clears the error.
    state.reread(false, SurveyUnit::meter);
    EXPECT_FALSE(state.error().has_value());
}

}  // namespace
}  // namespace quillmark::survey
