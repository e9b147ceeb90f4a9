// Survey points from a recognised point file and from a hand-mapped table.
#include "survey_points/point_import.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

using namespace quillmark;
using namespace quillmark::survey;
using survey::ParsedPoint;

namespace {

// Builds a table from literal rows. When no column names are given, it adds one blank name per
// cell of the first row, so a four-cell row gets four blank columns; with no rows either, the
// table has no columns at all.
ParsedPointTable table(bool header, std::vector<std::vector<std::string>> rows,
                       std::vector<std::string> columns = {}) {
    ParsedPointTable t;
    t.hasHeader = header;
    t.rows = std::move(rows);
    if (columns.empty() && !t.rows.empty()) {
        // The width comes from t.rows because the rows parameter has already been moved from.
        for (std::size_t k = 0; k < t.rows.front().size(); ++k) columns.push_back("");
    }
    t.columns = std::move(columns);
    return t;
}

// Indexes are zero-based and match rows written as id, easting, northing, elevation. The
// description keeps its default unless a test sets it.
PointColumnChoice idEastNorthElev() {
    PointColumnChoice c;
    c.pointId = 0;
    c.easting = 1;
    c.northing = 2;
    c.elevation = 3;
    return c;
}

// Turns a refusal into its message so that cases can be compared as strings. Only
// PointImportFormatError is caught; another exception type escapes and fails the test.
std::string failure(const ParsedPointTable& t, const PointColumnChoice& c) {
    try {
        surveyPointsFromColumns(t, c);
    } catch (const PointImportFormatError& e) {
        return e.what();
    }
    // Differs from each expected message, so an import that wrongly succeeds shows up as a plain
    // mismatch.
    return "(no failure)";
}

}  // namespace

TEST(PointImport, TotalStationFilesKeepTheirValuesAndUnit) {
    ParsedPointFile metres;
    metres.layout = SurveyLayout::pnezd;
    metres.unit = SurveyUnit::meter;
    // North first: sourceA is the northing. The parser's z is in feet.
    metres.points = {ParsedPoint{"1", 0, 0, 34.4488188975, "BM", 2000.25, 1000.5},
                     ParsedPoint{"2", 3, 4, std::nullopt, "", 2010.0, 1010.0}};
    // The coordinates must come from the source values: x and y hold 0, 0 and 3, 4 here, so
    // reading those instead would fail below.
    const auto points = surveyPointsFromParsedFile(metres);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].easting, 1000.5);
    EXPECT_EQ(points[0].northing, 2000.25);
    // Exact equality relies on rounding: 34.4488188975 ft / 3.280839895 is about 10.49999999996 m,
    // which becomes 10.5 at nine decimals.
    EXPECT_EQ(points[0].elevation, std::optional<double>(10.5));
    EXPECT_EQ(points[0].description, "BM");
    EXPECT_FALSE(points[1].elevation.has_value());
    EXPECT_FALSE(points[0].latitude.has_value());
    EXPECT_DOUBLE_EQ(parsedFileFeetPerUnit(metres), 3.280839895013123);

    ParsedPointFile feet = metres;
    feet.unit = SurveyUnit::foot;
    feet.layout = SurveyLayout::penzd;  // east first: sourceA is the easting
    feet.points = {ParsedPoint{"7", 0, 0, 12.3456789012345, "", 500.0, 800.0}};
    const auto inFeet = surveyPointsFromParsedFile(feet);
    EXPECT_EQ(inFeet[0].easting, 500.0);
    EXPECT_EQ(inFeet[0].northing, 800.0);
    // A foot file's elevation is not converted, only rounded to nine decimals.
    EXPECT_EQ(inFeet[0].elevation, std::optional<double>(12.345678901));
    EXPECT_EQ(parsedFileFeetPerUnit(feet), 1.0);
}

TEST(PointImport, RtkPointsKeepLocalFeetAndEveryDigitOfTheirDegrees) {
    ParsedPointFile rtk;
    rtk.layout = SurveyLayout::latLon;
    rtk.unit = SurveyUnit::meter;
    // In this layout sourceA is the latitude and sourceB the longitude, while x and y carry the
    // local feet that become easting and northing.
    rtk.points = {ParsedPoint{"A", 0, 0, 1.0, "", 23.7806123456789, 90.4193456789012},
                  ParsedPoint{"B", 12.34567890123, -5.5, std::nullopt, "c", 23.7807, 90.4194}};
    const auto points = surveyPointsFromParsedFile(rtk);
    EXPECT_EQ(points[0].easting, 0.0);
    EXPECT_EQ(points[0].northing, 0.0);
    // Degrees skip the nine-decimal rounding applied to the local feet, so all thirteen decimals
    // must survive.
    EXPECT_EQ(points[0].latitude, std::optional<double>(23.7806123456789));
    EXPECT_EQ(points[0].longitude, std::optional<double>(90.4193456789012));
    EXPECT_EQ(points[1].easting, 12.345678901);
    EXPECT_EQ(parsedFileFeetPerUnit(rtk), 1.0);  // already feet, whatever the unit
}

TEST(PointImport, RepeatedAndMissingNamesGetDistinctIds) {
    ParsedPointFile file;
    for (const char* name : {"A", "", "A", "  ", "A"}) {
        ParsedPoint point;
        point.name = name;
        file.points.push_back(point);
    }
    std::vector<std::string> ids;
    for (const auto& p : surveyPointsFromParsedFile(file)) ids.push_back(p.id);
    // A blank name takes the count of distinct names met so far plus one. After "A" the first
    // blank becomes "2"; the repeated "A" adds no new name, so the next blank becomes "3".
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "2", "A-2", "3", "A-3"}));
}

// Many names, most met again and again, blank ones among them, read as a map of every name met
// counts them: ids numbered by their names' meetings and blank names numbered by the names met.
TEST(PointImport, IdsOfManyRepeatedNamesCountEveryName) {
    // The fixed seed gives the same names on every run.
    std::mt19937 random(11);
    ParsedPointFile file;
    for (int i = 0; i < 20000; ++i) {
        const unsigned pick = random() % 16000;
        ParsedPoint point;
        if (pick < 400) {
            point.name = pick % 2 == 0 ? "" : " \t";
        } else {
            // Picks from 12000 up fold back onto 0 to 3999, which forces repeats. The leading
            // space checks that names are trimmed before they are counted.
            point.name = (pick % 3 == 0 ? " " : "") + std::to_string(pick % 12000);
        }
        file.points.push_back(point);
    }
    std::map<std::string, int> met;
    std::vector<std::string> wanted;
    for (const ParsedPoint& point : file.points) {
        std::string base = point.name;
        // For an all-blank name the search returns npos, so the erase empties the string.
        base.erase(0, base.find_first_not_of(" \t"));
        // The size must be read before this name enters the map. The number may equal a real name
        // such as "57", and both then share one count.
        if (base.empty()) base = std::to_string(met.size() + 1);
        const int times = ++met[base];
        wanted.push_back(times == 1 ? base : base + "-" + std::to_string(times));
    }
    std::vector<std::string> ids;
    for (const auto& p : surveyPointsFromParsedFile(file)) ids.push_back(p.id);
    EXPECT_EQ(ids, wanted);
}

TEST(PointImport, HandMappedColumnsAndTheirRefusals) {
    // Happy path: ids by row when no id column; an empty elevation is none.
    PointColumnChoice noId = idEastNorthElev();
    noId.pointId = -1;
    noId.description = 4;
    const auto rows = surveyPointsFromColumns(
        table(false, {{"x", "10", "20", "", "BM"}, {"y", "-1.5e2", "3", "7", ""}}), noId);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, "1");
    EXPECT_EQ(rows[1].id, "2");
    EXPECT_FALSE(rows[0].elevation.has_value());
    EXPECT_EQ(rows[1].easting, -150.0);
    EXPECT_EQ(rows[1].elevation, std::optional<double>(7.0));
    EXPECT_EQ(rows[0].description, "BM");

    PointColumnChoice same = idEastNorthElev();
    same.northing = same.easting;
    struct Case {
        const char* what;
        ParsedPointTable table;
        PointColumnChoice columns;
        std::string message;
    };
    // The first two cases have no rows, so the column choice must be refused before any row is
    // read. Coordinate messages count the header line, making the first data row 2 with a header
    // and 1 without; id messages count data rows only, so the repeated "7" is row 2 either way.
    const Case cases[] = {
        {"one column for both", table(false, {}), same,
         "Easting ও Northing আলাদা কলাম নির্বাচন করুন"},
        {"no northing", table(false, {}), PointColumnChoice{0, 1, -1, -1, -1, -1},
         "Easting ও Northing আলাদা কলাম নির্বাচন করুন"},
        {"text as easting, header", table(true, {{"1", "abc", "2", ""}}, {"P", "E", "N", "Z"}),
         idEastNorthElev(), "সারি 2: সঠিক E/N/Z সংখ্যা নেই"},
        {"text as easting, no header", table(false, {{"1", "abc", "2", ""}}), idEastNorthElev(),
         "সারি 1: সঠিক E/N/Z সংখ্যা নেই"},
        {"grouped digits", table(false, {{"1", "2,534,120.25", "2", ""}}), idEastNorthElev(),
         "সারি 1: সঠিক E/N/Z সংখ্যা নেই"},
        {"Bengali digits", table(false, {{"1", "১২", "2", ""}}), idEastNorthElev(),
         "সারি 1: সঠিক E/N/Z সংখ্যা নেই"},
        {"bad elevation", table(false, {{"1", "1", "2", "z"}}), idEastNorthElev(),
         "সারি 1: সঠিক E/N/Z সংখ্যা নেই"},
        {"repeated id, header",
         table(true, {{"7", "1", "2", ""}, {"7", "3", "4", ""}}, {"P", "E", "N", "Z"}),
         idEastNorthElev(), "সারি 2: পয়েন্ট ID খালি অথবা একই ID আবার আছে"},
        {"repeated id, no header", table(false, {{"7", "1", "2", ""}, {"7", "3", "4", ""}}),
         idEastNorthElev(), "সারি 2: পয়েন্ট ID খালি অথবা একই ID আবার আছে"},
        {"empty id", table(false, {{" ", "1", "2", ""}}), idEastNorthElev(),
         "সারি 1: পয়েন্ট ID খালি অথবা একই ID আবার আছে"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure(c.table, c.columns), c.message) << c.what;
}
