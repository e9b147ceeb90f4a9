// The point file reader on small texts: headers and their keys, header-less column inference,
// every layout, units, skipped rows, refusals, quoted fields and the byte decoding.

#include "survey_points/survey_point_file.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "tests/support/geodesic_reference.h"

namespace quillmark::survey {
namespace {

constexpr double k = kFeetPerMetre;

std::vector<std::uint8_t> bytesOfText(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(SurveyPointFile, HeaderNamesTheColumnsAndGivesPnezd) {
    const ParsedPointFile f = parseSurveyPointFile(
        "Point,Northing,Easting,Elevation,Code\n"
        "1,5000,3000,10.5,BND\n"
        "2,5010,3000,11,BND\n"
        "3,5010,3020,,TREE\n");
    EXPECT_TRUE(f.hasHeader);
    EXPECT_EQ(f.layout, SurveyLayout::pnezd);
    EXPECT_EQ(f.unit, SurveyUnit::meter);
    ASSERT_TRUE(f.columns);
    EXPECT_EQ(*f.columns, (PointColumns{0, 1, 2, 3, 4}));
    ASSERT_EQ(f.points.size(), 3u);
    EXPECT_EQ(f.points[1].name, "2");
    EXPECT_DOUBLE_EQ(f.points[1].x, 0);
    EXPECT_DOUBLE_EQ(f.points[1].y, 10 * k);
    EXPECT_DOUBLE_EQ(f.points[2].x, 20 * k);
    EXPECT_DOUBLE_EQ(*f.points[0].z, 10.5 * k);
    EXPECT_FALSE(f.points[2].z.has_value());
    EXPECT_EQ(f.points[2].code, "TREE");
    EXPECT_DOUBLE_EQ(f.points[2].sourceA, 5010);
    EXPECT_DOUBLE_EQ(f.points[2].sourceB, 3020);
}

TEST(SurveyPointFile, HeaderlessRowsFindTheirColumnsAndLayout) {
    const std::string north =
        "1,2534120.250,512880.400,10.50,BM\n"
        "2,2534130.250,512880.400,10.60,BND\n"
        "3,2534130.250,512890.400,10.70,BND\n";
    const ParsedPointFile f = parseSurveyPointFile(north);
    EXPECT_FALSE(f.hasHeader);
    EXPECT_EQ(f.layout, SurveyLayout::pnezd);
    ASSERT_TRUE(f.columns);
    EXPECT_EQ(*f.columns, (PointColumns{0, 1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(f.points[0].x, 0);
    EXPECT_DOUBLE_EQ(f.points[0].y, 0);
    EXPECT_NEAR(f.points[1].y, 10 * k, 1e-6);
    EXPECT_NEAR(f.points[2].x, 10 * k, 1e-6);

    const ParsedPointFile east = parseSurveyPointFile(
        "1,512880.400,2534120.250,10.50,BM\n"
        "2,512880.400,2534130.250,10.60,BND\n"
        "3,512890.400,2534130.250,10.70,BND\n");
    EXPECT_EQ(east.layout, SurveyLayout::penzd);
    EXPECT_NEAR(east.points[1].y, 10 * k, 1e-6);
    EXPECT_NEAR(east.points[2].x, 10 * k, 1e-6);
}

TEST(SurveyPointFile, LayoutsWithoutAPointColumn) {
    struct Case {
        const char* text;
        SurveyLayout layout;
    };
    const Case cases[] = {
        {"5000.5,3000.25,10\n5010.5,3005.25,11\n5020.5,3001.5,12\n", SurveyLayout::nez},
        {"512880.4,2534120.25\n512890.4,2534125.25\n512895.4,2534110.5\n", SurveyLayout::enz},
    };
    for (const Case& c : cases) {
        const ParsedPointFile f = parseSurveyPointFile(c.text);
        EXPECT_EQ(f.layout, c.layout) << c.text;
        EXPECT_EQ(f.columns->point, -1);
        EXPECT_EQ(f.points[1].name, "2");
    }
}

// RTK files all over Bangladesh: every distance between two points of the file, in the feet the
// reader gives, matches the WGS84 geodesic distance within 0.001 % up to 3 km apart, and a plot's
// area the ellipsoid's area. The sphere of the equator's radius was 0.5 % long north to south.
TEST(SurveyPointFile, LatitudeLongitudeDistancesMatchTheEllipsoid) {
    std::mt19937 random(20260601);
    for (const double lat0 : {20.5, 21.8, 22.35, 23.78, 24.9, 25.7, 26.5}) {
        const double lon0 = 88.1 + (lat0 - 20.5) * 0.6;
        // Points within 2.1 km of the first in each direction, so pairs lie up to 3 km apart
        // and far from the first point's meridian and parallel.
        std::uniform_real_distribution<double> dLat(-0.019, 0.019);
        std::uniform_real_distribution<double> dLon(-0.021, 0.021);
        std::string text = "Name,Latitude,Longitude,Height\n";
        std::vector<std::pair<double, double>> written;
        for (int i = 0; i < 12; ++i) {
            const double lat = i == 0 ? lat0 : lat0 + dLat(random);
            const double lon = i == 0 ? lon0 : lon0 + dLon(random);
            char row[96];
            std::snprintf(row, sizeof row, "P%d,%.9f,%.9f,5\n", i + 1, lat, lon);
            text += row;
            // The reference takes the values as the file writes them.
            char latText[32], lonText[32];
            std::snprintf(latText, sizeof latText, "%.9f", lat);
            std::snprintf(lonText, sizeof lonText, "%.9f", lon);
            written.emplace_back(std::stod(latText), std::stod(lonText));
        }
        const ParsedPointFile f = parseSurveyPointFile(text);
        ASSERT_EQ(f.layout, SurveyLayout::latLon);
        ASSERT_EQ(f.points.size(), written.size());
        EXPECT_EQ(f.points[0].x, 0);
        EXPECT_EQ(f.points[0].y, 0);
        for (std::size_t i = 0; i < written.size(); ++i) {
            for (std::size_t j = i + 1; j < written.size(); ++j) {
                const auto metres = geodesic_reference::vincentyDistance(
                    written[i].first, written[i].second, written[j].first, written[j].second);
                ASSERT_TRUE(metres.has_value());
                const double feet =
                    std::hypot(f.points[j].x - f.points[i].x, f.points[j].y - f.points[i].y);
                EXPECT_NEAR(feet / k, *metres, *metres * 1e-5)
                    << "latitude " << lat0 << " points " << i + 1 << " and " << j + 1;
            }
        }
    }
}

// A square plot of about 100 shatak (63.6 m a side) and a long field of 0.6 km by 1.5 km at the
// ends and the middle of the country: the area from the reader's feet matches the ellipsoid's.
TEST(SurveyPointFile, LatitudeLongitudePlotAreasMatchTheEllipsoid) {
    struct Case {
        double lat;
        double lon;
        double dLat;  // degrees north of the first corner
        double dLon;  // degrees east
    };
    const Case cases[] = {
        {20.6, 92.3, 0.000575, 0.000612},
        {23.78, 90.4, 0.000575, 0.000625},
        {26.4, 88.6, 0.000575, 0.000641},
        {22.8, 89.5, 0.0054, 0.0146},
    };
    for (const Case& c : cases) {
        const std::vector<std::pair<double, double>> corners = {{c.lat, c.lon},
                                                                {c.lat, c.lon + c.dLon},
                                                                {c.lat + c.dLat, c.lon + c.dLon},
                                                                {c.lat + c.dLat, c.lon}};
        std::string text;
        for (const auto& [lat, lon] : corners) {
            char row[64];
            std::snprintf(row, sizeof row, "%.6f,%.6f\n", lat, lon);
            text += row;
        }
        const ParsedPointFile f = parseSurveyPointFile(text);
        ASSERT_EQ(f.layout, SurveyLayout::latLon);
        ASSERT_EQ(f.points.size(), 4u);
        double twice = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const ParsedPoint& a = f.points[i];
            const ParsedPoint& b = f.points[(i + 1) % 4];
            twice += a.x * b.y - b.x * a.y;
        }
        const double squareFeet = std::abs(twice) / 2;
        const double expected = geodesic_reference::ellipsoidArea(corners) * k * k;
        EXPECT_NEAR(squareFeet, expected, expected * 1e-5) << "latitude " << c.lat;
    }
    // The first case is about 100 shatak (435.6 square feet each), correct to 0.001 shatak.
    EXPECT_NEAR(geodesic_reference::ellipsoidArea(
                    {{20.6, 92.3}, {20.6, 92.300612}, {20.600575, 92.300612}, {20.600575, 92.3}}) *
                    k * k / 435.6,
                100, 1.5);
}

TEST(SurveyPointFile, LatitudeLongitudeRows) {
    const ParsedPointFile f = parseSurveyPointFile(
        "P1,23.7801,90.4012,10.2\nP2,23.7802,90.4013,10.4\nP3,23.7800,90.4015,10.1\n");
    EXPECT_EQ(f.layout, SurveyLayout::latLon);
    EXPECT_EQ(f.columns->point, 0);
    EXPECT_EQ(f.points[0].name, "P1");
    EXPECT_NEAR(*f.points[0].z, 33.4646, 1e-4);
    // 0.0001 degree north is 11.0755 m of ground at 23.78 degrees on the WGS84 ellipsoid (the
    // meridian's radius there), not the 11.1319 m of the equator's radius.
    const double north = *geodesic_reference::vincentyDistance(23.7801, 90.4012, 23.7802, 90.4012);
    EXPECT_NEAR(f.points[1].y - f.points[0].y, north * k, 1e-4);
    EXPECT_NEAR(north, 11.0755, 1e-4);
    EXPECT_GT(f.points[1].x, 0);

    // Whole-number values are not taken as degrees.
    const ParsedPointFile whole = parseSurveyPointFile("1,23,90,5\n2,24,91,6\n3,25,92,7\n");
    EXPECT_EQ(whole.layout, SurveyLayout::pnezd);

    // A header naming latitude and longitude (with units in the names).
    const ParsedPointFile named = parseSurveyPointFile(
        "Name,Lat (deg),Lon (deg),Height\nA,23.7801,90.4012,5\nB,23.7811,90.4022,6\n");
    EXPECT_TRUE(named.hasHeader);
    EXPECT_EQ(named.layout, SurveyLayout::latLon);
    EXPECT_EQ(*named.columns, (PointColumns{0, 1, 2, 3, -1}));
}

TEST(SurveyPointFile, HeaderCellsWithUnitsDoNotNameCoordinates) {
    std::string text = "Point,Northing (m),Easting (m)\n";
    for (int i = 0; i < 10; ++i)
        text += std::to_string(i + 1) + "," + std::to_string(5000 + i * 3) + "," +
                std::to_string(3000 + (i * 7) % 11) + "\n";
    const ParsedPointFile f = parseSurveyPointFile(text);
    // "northingm" names no coordinate, so the line is a data row that gives no point.
    EXPECT_FALSE(f.hasHeader);
    EXPECT_EQ(f.skippedRows, 1);
    EXPECT_EQ(f.points.size(), 10u);

    const ParsedPointFile pointNo =
        parseSurveyPointFile("Point No.,N,E\n7,5000,3000\n8,5010,3000\n9,5010,3010\n");
    EXPECT_TRUE(pointNo.hasHeader);
    EXPECT_EQ(pointNo.columns->point, 0);
    EXPECT_EQ(pointNo.points[0].name, "7");
}

TEST(SurveyPointFile, ACountLineIsDropped) {
    const ParsedPointFile f =
        parseSurveyPointFile("3\n101,5000,3000\n102,5010,3000\n103,5010,3010\n");
    ASSERT_EQ(f.points.size(), 3u);
    EXPECT_EQ(f.points[0].name, "101");
    EXPECT_EQ(f.skippedRows, 0);
}

TEST(SurveyPointFile, SkippedRowsAndRefusals) {
    const auto withBadRows = [](int bad) {
        std::string text = "P,N,E\n";
        for (int i = 0; i < 10; ++i) {
            text += std::to_string(i + 1) + "," +
                    (i < bad ? std::string("x") : std::to_string(5000 + i)) + "," +
                    std::to_string(3000 + i * i) + "\n";
        }
        return text;
    };
    EXPECT_THROW(parseSurveyPointFile(withBadRows(5)), NotSurveyFileError);
    const ParsedPointFile four = parseSurveyPointFile(withBadRows(4));
    EXPECT_EQ(four.points.size(), 6u);
    EXPECT_EQ(four.skippedRows, 4);

    const char* refused[] = {
        "",
        "1,5000,3000\n",
        "1,100,200\n2,100,200\n",                                  // one position only
        "1;5000,5;3000,25\n2;5010,5;3001,25\n3;5020,5;3002,25\n",  // decimal commas
        "Dear surveyor,\nthis is a letter\nnot a point file\n",
        "# only comments\n// here\n; and here\n",
    };
    for (const char* text : refused) {
        try {
            parseSurveyPointFile(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const NotSurveyFileError& error) {
            EXPECT_STREQ(error.what(), kNotSurveyFileMessage);
        }
    }
}

// A refusal keeps the standard two lines as its message and says, where it can, what was wrong
// and on which of the file's lines (blank lines and the header counted, numbered in Bengali).
TEST(SurveyPointFile, RefusalsSayWhatWasWrongAndWhere) {
    const std::string bengaliDigits =
        "লাইন ২: সংখ্যাগুলো বাংলা অঙ্কে লেখা; ইংরেজি অঙ্কে (0-9) লিখে ফাইলটি আবার দিন।";
    const auto comma = [](const char* line, const char* cell) {
        return std::string("লাইন ") + line + ": দশমিকের জায়গায় কমা আছে (" + cell +
               "); দশমিক বিন্দু (.) দিয়ে লিখে ফাইলটি আবার দিন।";
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"P,N,E\n১,৫০০০.৫,৩০০০.২৫\n২,৫০১০,৩০০১\n", bengaliDigits},
        {"P,N,E\r\n১,৫০০০,৩০০০\r\n2,5010,3001\r\n", bengaliDigits},
        {"1;5000,5;3000,25\n2;5010,5;3001,25\n3;5020,5;3002,25\n", comma("১", "5000,5")},
        {"P\tN\tE\n\n\n1\t2500000,125\t600000\n2\t2500010\t600000,5\n", comma("৪", "2500000,125")},
        {"1;-12,5;-30,5\n2;-13,5;-31,5\n", comma("১", "-12,5")},
        {"Dear surveyor,\nthis is a letter\nnot a point file\n", ""},
        {"1,5000,3000\n", ""},
    };
    for (const auto& [text, detail] : cases) {
        try {
            parseSurveyPointFile(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const NotSurveyFileError& error) {
            EXPECT_STREQ(error.what(), kNotSurveyFileMessage) << text;
            EXPECT_EQ(error.detail(), detail) << text;
            EXPECT_EQ(notSurveyFileText(error),
                      detail.empty() ? std::string(kNotSurveyFileMessage)
                                     : std::string(kNotSurveyFileMessage) + "\n" + detail);
        }
    }
    // The bytes' reader counts from the file's first line after a byte-order mark as well.
    const std::string marked = "\xEF\xBB\xBFP,N,E\n১,৫০০০,৩০০০\n2,5010,3001\n";
    try {
        readSurveyPointBytes(std::vector<std::uint8_t>(marked.begin(), marked.end()));
        ADD_FAILURE() << "accepted";
    } catch (const NotSurveyFileError& error) {
        EXPECT_EQ(error.detail(), bengaliDigits);
    }
}

// A number that is not finite (nan, inf, 1e999, 1.#QNAN) is no number: a row with one among its
// coordinates gives no point and counts as skipped, one in the elevation leaves the elevation
// empty. Such a row takes no part in finding the columns (three of them among five would
// otherwise turn the northing column into text, so that the point numbers and heights became
// the coordinates).
TEST(SurveyPointFile, NumbersThatAreNotFiniteAreNoNumbers) {
    const auto rows = [](const std::string& bad) {
        return "1,2534120.25,512880.40,10.5\n2," + bad + ",512890.40,11.5\n3,2534130.25," + bad +
               ",12.5\n4,2534140.25,512910.40,13.5\n5,2534160.25,512920.40,14.5\n" +
               "6,2534170.25,512930.40,15.5\n";
    };
    for (const char* bad : {"nan", "NaN", "inf", "-Infinity", "1e999", "1.#QNAN", "1.#INF"}) {
        SCOPED_TRACE(bad);
        ParsedPointFile read;
        ASSERT_NO_THROW(read = parseSurveyPointFile(rows(bad)));
        EXPECT_EQ(read.skippedRows, 2);
        EXPECT_EQ(read.columns, (PointColumns{0, 1, 2, 3, -1}));
        EXPECT_EQ(read.layout, SurveyLayout::pnezd);
        std::vector<std::string> names;
        for (const ParsedPoint& p : read.points) names.push_back(p.name);
        EXPECT_EQ(names, (std::vector<std::string>{"1", "4", "5", "6"}));
    }
    // In the elevation column the row keeps its point, without an elevation.
    const ParsedPointFile heights =
        parseSurveyPointFile("P,N,E,Z\n\n1,5000,3000,10\n2,5010,3000,INF\n3,5010,3010,nan\n");
    ASSERT_EQ(heights.points.size(), 3u);
    EXPECT_EQ(heights.skippedRows, 0);
    ASSERT_TRUE(heights.points[0].z.has_value());
    EXPECT_NEAR(*heights.points[0].z, 10 * 3.280839895, 1e-9);
    EXPECT_FALSE(heights.points[1].z.has_value());
    EXPECT_FALSE(heights.points[2].z.has_value());
    // Blank-parted rows of an instrument's export.
    const ParsedPointFile spaced =
        parseSurveyPointFile("# exported\n1 5000 3000\n2 5010 1.#QNAN\n3 5010 3010\n");
    EXPECT_EQ(spaced.points.size(), 2u);
    EXPECT_EQ(spaced.skippedRows, 1);
    // Too many rows without a point refuse the file as any rows without numbers do.
    const std::string most = "1,5000,3000\n2,nan,3000\n3,nan,3010\n4,nan,3020\n5,5040,3030\n";
    EXPECT_THROW((void)parseSurveyPointFile(most), NotSurveyFileError);
    // In a column of text (a point's code) the same word is only text; the row still counts.
    const ParsedPointFile coded = parseSurveyPointFile(
        "1,5000,3000,10,BM\n2,5010,3000,11,INF\n3,5010,3010,12,BM\n4,5000,3010,13,BM\n");
    ASSERT_EQ(coded.points.size(), 4u);
    EXPECT_EQ(coded.columns, (PointColumns{0, 1, 2, 3, 4}));
    EXPECT_EQ(coded.points[1].code, "INF");
    // Tiny and plain large values are numbers as before.
    const ParsedPointFile small = parseSurveyPointFile("1,5000,3000,1e-400\n2,5010,3000,1e300\n");
    EXPECT_EQ(small.points.size(), 2u);
}

// A spreadsheet's "Unicode text": UTF-16 with its byte-order mark, either byte order, tabs or
// commas, Bengali codes kept; the same points as the UTF-8 file gives.
TEST(SurveyPointFile, Utf16FilesReadAsTheirUtf8Text) {
    const std::string utf8 =
        "Point\tNorthing\tEasting\tCode\r\n1\t5000.5\t3000.25\tসীমানা\r\n"
        "2\t5010\t3000\tখুঁটি\r\n3\t5010\t3010.75\tA\r\n";
    const ParsedPointFile expected = readSurveyPointBytes(bytesOfText(utf8));
    const auto utf16 = [](const std::string& text, bool little) {
        const QString wide = QString::fromStdString(text);
        std::vector<std::uint8_t> out =
            little ? std::vector<std::uint8_t>{0xFF, 0xFE} : std::vector<std::uint8_t>{0xFE, 0xFF};
        for (const QChar c : wide) {
            const auto high = static_cast<std::uint8_t>(c.unicode() >> 8);
            const auto low = static_cast<std::uint8_t>(c.unicode() & 0xFF);
            out.push_back(little ? low : high);
            out.push_back(little ? high : low);
        }
        return out;
    };
    std::string commas = utf8;
    std::replace(commas.begin(), commas.end(), '\t', ',');
    for (const std::string& text : {utf8, commas}) {
        for (const bool little : {true, false}) {
            const ParsedPointFile read = readSurveyPointBytes(utf16(text, little));
            ASSERT_EQ(read.points.size(), expected.points.size()) << little;
            EXPECT_EQ(read.columns, expected.columns);
            EXPECT_EQ(read.layout, expected.layout);
            for (std::size_t i = 0; i < read.points.size(); ++i) {
                EXPECT_EQ(read.points[i].name, expected.points[i].name);
                EXPECT_EQ(read.points[i].code, expected.points[i].code);
                EXPECT_EQ(read.points[i].sourceA, expected.points[i].sourceA);
                EXPECT_EQ(read.points[i].sourceB, expected.points[i].sourceB);
            }
        }
    }
    // A character outside the basic plane (a surrogate pair) and a lone surrogate.
    const Utf16PointText pair =
        utf16PointText({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8, 0x41, 0x00, 0x42});
    EXPECT_EQ(pair.text,
              "\xF0\x9F\x98\x80\xEF\xBF\xBD"
              "A\xEF\xBF\xBD");
    EXPECT_FALSE(utf16PointText(bytesOfText("1,2\n")).utf16);
}

TEST(SurveyPointFile, PointsWithoutANumberAreNamedByPosition) {
    const ParsedPointFile f =
        parseSurveyPointFile("N,E,Code\n10,20,A\n11,x,B\n12,22,C\n13,25,D\n14,21,E\n");
    ASSERT_EQ(f.points.size(), 4u);
    EXPECT_EQ(f.points[1].name, "2");
    EXPECT_EQ(f.points[1].code, "C");
    EXPECT_EQ(f.skippedRows, 1);
}

TEST(SurveyPointFile, QuotedFieldsAndDelimiters) {
    EXPECT_EQ(splitPointLine("\"a,b\"\"c\" , 1", ','), (std::vector<std::string>{"a,b\"c", "1"}));
    EXPECT_EQ(splitPointLine("  1   2\t3 ", ' '), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(splitPointLine("\"open,end", ','), (std::vector<std::string>{"open,end"}));

    const ParsedPointFile tabs =
        parseSurveyPointFile("1\t5000.5\t3000.5\tA\n2\t5010.5\t3000.5\tB\n3\t5010\t3010\tC\n");
    EXPECT_EQ(tabs.points.size(), 3u);
    EXPECT_EQ(tabs.points[2].code, "C");
    const ParsedPointFile spaces =
        parseSurveyPointFile("1 5000.5 3000.5\n2  5010.5  3000.5\n3 5010 3010\n");
    EXPECT_EQ(spaces.points.size(), 3u);
}

TEST(SurveyPointFile, NumbersArePlainDecimals) {
    EXPECT_EQ(pointFileNumber(" 12.5 "), 12.5);
    EXPECT_EQ(pointFileNumber("+.5"), 0.5);
    EXPECT_EQ(pointFileNumber("-3."), -3.0);
    EXPECT_EQ(pointFileNumber("1e3"), 1000.0);
    for (const char* text : {"", ".", "1,5", "1 000", "১২", "0x10", "1e", "e5", "nan", "inf"})
        EXPECT_FALSE(pointFileNumber(text).has_value()) << text;
}

// The number a cell holds by the reader's rule, read by from_chars alone: blanks trimmed (space,
// tab, line feed, vertical tab, form feed, carriage return), then a sign, digits with an optional
// point, an optional exponent, and a value from_chars can hold.
std::optional<double> fromCharsNumber(std::string_view cell) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!cell.empty() && blank(cell.front())) cell.remove_prefix(1);
    while (!cell.empty() && blank(cell.back())) cell.remove_suffix(1);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < cell.size() && digit(cell[i])) ++i, ++digits;
    if (i < cell.size() && cell[i] == '.') {
        ++i;
        while (i < cell.size() && digit(cell[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < cell.size() && (cell[i] == 'e' || cell[i] == 'E')) {
        ++i;
        if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
        const std::size_t exponent = i;
        while (i < cell.size() && digit(cell[i])) ++i;
        if (i == exponent) return std::nullopt;
    }
    if (i != cell.size()) return std::nullopt;
    if (cell.front() == '+') cell.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
    return value;
}

// The same answer as from_chars to the bit (a negative zero stays negative), for the forms the
// reader gathers itself and those it leaves to from_chars.
void expectReadAsFromChars(const std::string& cell) {
    const std::optional<double> read = pointFileNumber(cell);
    const std::optional<double> expected = fromCharsNumber(cell);
    ASSERT_EQ(read.has_value(), expected.has_value()) << "\"" << cell << "\"";
    if (read) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(*expected))
            << "\"" << cell << "\" read " << *read << ", from_chars " << *expected;
    }
}

TEST(SurveyPointFile, NumbersReadAsFromCharsReadsThem) {
    for (const char* cell :
         {"0", "-0", "+0", "-0.0", "-.0", "0.", "0.1", "0.3", "-0.3", "2.675", "1.005",
          "2512345.1234", "-601234.5678", "  12.5\t", "\v7\f", "\r\n3.25 \n", "+.5", "-.5", "5.",
          "123456789012345", "-123456789012345", "12345678901234.5", "0.000000000000001",
          "999999999999999", "9999999999999999", "9007199254740993", "1234567890123456.7",
          "12345678901234567890", "00000000000000000001.5", "000000000000001",
          "0.1234567890123456789", "1e3", "1E-5", "-2.5e+10", "1e400", "1e-400", "4.9e-324",
          "1.7976931348623157e308", "1.8e308", "", " ", ".", "+", "-", "+-1", "--1", "1.2.3",
          "1,5", "1 000", "1e", "e5", "1e+", ".e1", "nan", "inf", "-Infinity", "0x10", "1.#INF",
          "\xC2\xA0" "1", "1\xC2\xA0", "\xE0\xA7\xA7\xE0\xA7\xA8", "\xE0\xA7\xA7.\xE0\xA7\xAB",
          "12a", "a12"}) {
        expectReadAsFromChars(cell);
    }
    // Digits of every length about where the gathered digits stop being exact, the point at
    // every place, either sign.
    std::mt19937_64 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        const int length = 1 + static_cast<int>(random() % 19);
        std::string digits;
        for (int i = 0; i < length; ++i) digits.push_back(static_cast<char>('0' + random() % 10));
        const std::size_t point = random() % (digits.size() + 2);
        if (point <= digits.size()) digits.insert(point, ".");
        const int sign = static_cast<int>(random() % 3);
        if (sign == 1) digits.insert(0, "-");
        if (sign == 2) digits.insert(0, "+");
        expectReadAsFromChars(digits);
        if (HasFatalFailure()) return;
    }
}

// The end of each line as a search for the first of the two breaks finds it, from every start,
// with the breaks at every place of an eight-byte word and among bytes that differ from them in
// one bit only.
TEST(SurveyPointFile, LineEndsAreTheFirstBreak) {
    static constexpr char kNear[] =
        "\x8A\x8D\x0B\x0C\x00\x09\x0E\xFF\x2A\x2D\x1A\x1D\x4A\x4D\x0A"
        "end";
    std::vector<std::string> texts = {"", "\n", "\r", "\r\n", "abc", "a\nb\rc\r\nd",
                                      std::string(kNear, sizeof kNear - 1)};
    for (std::size_t at = 0; at < 24; ++at) {
        for (const char* breaks : {"\n", "\r", "\r\n", "\n\r"}) {
            std::string text(24, 'x');
            text.replace(at, 0, breaks);
            texts.push_back(text);
            std::string high(24, '\x8A');
            high.replace(at, 0, breaks);
            texts.push_back(high);
        }
    }
    for (const std::string& text : texts) {
        for (std::size_t from = 0; from <= text.size(); ++from) {
            const std::size_t expected = std::min(text.find_first_of("\r\n", from), text.size());
            ASSERT_EQ(pointLineEnd(text, from), expected) << "from " << from << " in \"" << text
                                                          << "\"";
        }
    }
}

TEST(SurveyPointFile, AnImposedLayoutMirrorsAHeaderFile) {
    const std::string text = "N,E\n100,200\n110,205\n120,190\n";
    const ParsedPointFile plain = parseSurveyPointFile(text);
    const ParsedPointFile swapped = parseSurveyPointFile(text, SurveyLayout::penzd);
    EXPECT_EQ(swapped.layout, SurveyLayout::penzd);
    for (std::size_t i = 0; i < plain.points.size(); ++i) {
        EXPECT_DOUBLE_EQ(plain.points[i].x, swapped.points[i].y);
        EXPECT_DOUBLE_EQ(plain.points[i].y, swapped.points[i].x);
    }
    const ParsedPointFile feet = parseSurveyPointFile(text, std::nullopt, SurveyUnit::foot);
    EXPECT_EQ(feet.unit, SurveyUnit::foot);
    EXPECT_DOUBLE_EQ(feet.points[1].y, 10);
}

TEST(SurveyPointFile, BytesAreDecodedBeforeReading) {
    // One leading byte-order mark goes, so the count line after it is still a count line.
    const ParsedPointFile bom =
        readSurveyPointBytes(bytesOfText("\xEF\xBB\xBF"
                                         "3\n1,5000,3000\n2,5010,3000\n3,5010,3010\n"));
    EXPECT_EQ(bom.points.size(), 3u);
    // Bytes that are not UTF-8 are read as Latin-1.
    const ParsedPointFile latin =
        readSurveyPointBytes(bytesOfText("P,N,E,Code\n1,5000,3000,caf\xE9\n2,5010,3000,x\n"));
    EXPECT_EQ(latin.points[0].code, "caf\xC3\xA9");
    EXPECT_THROW(readSurveyPointBytes(bytesOfText("\x89PNG\r\n\x1A\n\0\0")), NotSurveyFileError);
    // Latin-1 names keep their letters also inside quotes, next to a delimiter and a doubled quote;
    // a UTF-8 file's own letters stay as they are.
    const ParsedPointFile quoted = readSurveyPointBytes(
        bytesOfText("P,N,E\n\"Gr\xFCn, \"\"alt\"\"\",5000,3000\n\xC4st,5010,3000\n"));
    ASSERT_EQ(quoted.points.size(), 2u);
    EXPECT_EQ(quoted.points[0].name, "Gr\xC3\xBCn, \"alt\"");
    EXPECT_EQ(quoted.points[1].name, "\xC3\x84st");
    const ParsedPointFile utf8 =
        readSurveyPointBytes(bytesOfText("P,N,E\n\xE0\xA7\xA7,5000,3000\nB,5010,3000\n"));
    EXPECT_EQ(utf8.points[0].name, "\xE0\xA7\xA7");
    // A cut-off UTF-8 sequence makes the whole file Latin-1.
    const ParsedPointFile cut =
        readSurveyPointBytes(bytesOfText("P,N,E\n\xE0\xA7\xA7,5000,3000\nB\xE0,5010,3000\n"));
    EXPECT_EQ(cut.points[0].name, "\xC3\xA0\xC2\xA7\xC2\xA7");
}

TEST(SurveyPointFile, LongHeaderCellsMatchByTheirStartOnly) {
    const std::string tail(200, 'x');
    // "latitude..." and "longitude..." still name their columns; "northing..." is no northing.
    const ParsedPointFile geo = parseSurveyPointFile("Latitude" + tail + ",Longitude" + tail +
                                                     "\n23.78,90.40\n23.79,90.41\n");
    EXPECT_TRUE(geo.hasHeader);
    EXPECT_EQ(geo.layout, SurveyLayout::latLon);
    std::string rows = "Northing" + tail + ",Easting\n";
    for (int i = 0; i < 10; ++i)
        rows += std::to_string(100 + i) + ".5," + std::to_string(200 + i) + "\n";
    // No header: the first line is a row without numbers, and skipped.
    const ParsedPointFile plain = parseSurveyPointFile(rows);
    EXPECT_FALSE(plain.hasHeader);
    EXPECT_EQ(plain.points.size(), 10u);
    EXPECT_EQ(plain.skippedRows, 1);
}

TEST(SurveyPointFile, RowsOfThousandsOfCellsAreReadByTheirFirstColumns) {
    std::string text;
    for (int row = 0; row < 4; ++row) {
        text += "P" + std::to_string(row) + "," + std::to_string(5000 + row * 10) + ".5,3000.25";
        for (int extra = 0; extra < 3000; ++extra) text += ",";
        text += "\n";
    }
    const ParsedPointFile f = parseSurveyPointFile(text);
    ASSERT_TRUE(f.columns);
    EXPECT_EQ(f.columns->point, 0);
    EXPECT_EQ(f.columns->first, 1);
    EXPECT_EQ(f.columns->second, 2);
    ASSERT_EQ(f.points.size(), 4u);
    EXPECT_EQ(f.points[3].name, "P3");
    EXPECT_DOUBLE_EQ(f.points[3].sourceA, 5030.5);
}

}  // namespace
}  // namespace quillmark::survey
