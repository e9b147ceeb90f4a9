/*
 * Pins how numbers, areas and ids become text, mostly through tables of inputs and exact outputs.
 * Numbers are rounded on their decimal digits instead of their binary value, and the area texts
 * show the same rounding after conversion from square feet, with Bengali digits and a unit label.
 * Ids come from a generator built on a seed and a clock function; the tests fix both, which is
 * what lets them compare random ids. The polygon area is checked on two point types, since its
 * sign carries the orientation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "freeform/document/boundary_records.h"
#include "freeform/document/id_generator.h"
#include "shell/common/area_format.h"
#include "shell/common/json_field_reader.h"

namespace quillmark::freeform {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Only the fourth decimal decides: 123.45649999 has a 4 there and stays at .456, whatever follows.
// A carry can run through the whole number, as 999999.9995 becomes 1,000,000.000 and gains a group
// separator.
TEST(FormatThreeDecimals, RoundsOnTheFourthDigitOfTheShortestText) {
    struct Case {
        double value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {1234567.8915, "1,234,567.892"},
        {0.0005, "0.001"},
        {0.00049, "0.000"},
        {2.9995, "3.000"},
        {999.9996, "1,000.000"},
        {0.9995, "1.000"},
        // The double nearest 1.0005 lies below it; the shortest text decides, so it rounds up.
        {1.0005, "1.001"},
        {123.45649999, "123.456"},
        {-12.5, "-12.500"},
        // The sign follows the value, also where the figure rounds to zero.
        {-0.0, "-0.000"},
        {-0.0004, "-0.000"},
        {-0.0005, "-0.001"},
        {0.0, "0.000"},
        {100, "100.000"},
        {999999.9995, "1,000,000.000"},
        {1e21, "1,000,000,000,000,000,000,000.000"},
        {1.5e-7, "0.000"},
        {5e-324, "0.000"},
        {-1234.5678, "-1,234.568"},
        {kNaN, "NaN"},
        {kInf, "∞"},
        {-kInf, "-∞"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatThreeDecimals(c.value), c.text) << c.value;
}

TEST(FormatThreeDecimals, HugeValuesKeepEveryDigit) {
    // The shortest text of 1e300 is a 1 with an exponent, so the result is a 1 and 300 zeros: 1 +
    // 400 + 4 = 405 characters with separators and decimals.
    const std::string text = formatThreeDecimals(1e300);
    // "1", then 100 groups of ",000", then ".000".
    ASSERT_EQ(text.size(), 1 + 100 * 4 + 4);
    EXPECT_EQ(text.substr(0, 5), "1,000");
    EXPECT_EQ(text.substr(text.size() - 8), ",000.000");
    // The exact binary value of 1e300 has other digits further down; finding one here would mean
    // that the shortest text was not used.
    EXPECT_EQ(text.find_first_not_of("1,0."), std::string::npos);
}

// The exponent moves the point through the digits: "12.345e1" gives 123 and 45, and "123e-3" gives
// 0 and 123. Leading zeros go, but zeros at the end of the fraction stay, as in "0012.50". A
// refused text gives the same result as zero, so a caller cannot tell the two apart.
TEST(SplitDecimalText, AppliesTheExponentAndRefusesOtherForms) {
    struct Case {
        const char* text;
        const char* integer;
        const char* fraction;
    };
    const std::vector<Case> cases = {
        {"1e+21", "1000000000000000000000", ""},
        {"1.5e-7", "0", "00000015"},
        {"12.345e1", "123", "45"},
        {"12.345e3", "12345", ""},
        {"12.345e5", "1234500", ""},
        {"123e-2", "1", "23"},
        {"123e-3", "0", "123"},
        {"0012.50", "12", "50"},
        {"000", "0", ""},
        {"7", "7", ""},
        {"1E5", "0", ""},
        {"-1", "0", ""},
        {"1.", "0", ""},
        {"", "0", ""},
        {"1.5e", "0", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitDecimalText(c.text), (DecimalDigits{c.integer, c.fraction})) << c.text;
    }
}

// Any key that does not match exactly falls back to decimal, including a wrong case, a leading
// space, the empty text and the Bengali label.
TEST(AreaUnits, KeysAreComparedExactly) {
    struct Case {
        const char* key;
        AreaUnit unit;
    };
    const std::vector<Case> cases = {
        {"decimal", AreaUnit::decimal}, {"sqft", AreaUnit::sqft},
        {"katha", AreaUnit::katha},     {"bigha", AreaUnit::bigha},
        {"acre", AreaUnit::acre},       {"hectare", AreaUnit::hectare},
        {"Katha", AreaUnit::decimal},   {" acre", AreaUnit::decimal},
        {"", AreaUnit::decimal},        {"শতক", AreaUnit::decimal},
    };
    for (const auto& c : cases) EXPECT_EQ(areaUnitFromKey(c.key), c.unit) << c.key;
    // Walks the whole enum, so a unit added later fails here until its key is read back too.
    for (const AreaUnit unit : enumValues<AreaUnit>()) {
        EXPECT_EQ(areaUnitFromKey(areaUnitKey(unit)), unit);
    }
}

// The figure is the square feet divided by the unit's size: 1440 at 720 to the katha gives 2, and
// 871.2 at 435.6 to the decimal gives 2. A missing value and NaN read as zero, while infinity is
// shown. Digits turn Bengali; the comma, point and minus sign do not.
TEST(FormatAreaWithUnit, ConvertsFromSquareFeetWithBengaliDigitsAndLabel) {
    struct Case {
        std::optional<double> squareFeet;
        AreaUnit unit;
        const char* text;
    };
    const std::vector<Case> cases = {
        {43560, AreaUnit::acre, "১.০০০ একর"},
        {std::nullopt, AreaUnit::decimal, "০.০০০ শতক"},
        {kNaN, AreaUnit::katha, "০.০০০ কাঠা"},
        {1234567.8915, AreaUnit::sqft, "১,২৩৪,৫৬৭.৮৯২ বর্গফুট"},
        {1440, AreaUnit::katha, "২.০০০ কাঠা"},
        {43200, AreaUnit::bigha, "৩.০০০ বিঘা"},
        {107639.1041671, AreaUnit::hectare, "১.০০০ হেক্টর"},
        {871.2, AreaUnit::decimal, "২.০০০ শতক"},
        {-435.6, AreaUnit::decimal, "-১.০০০ শতক"},
        {kInf, AreaUnit::decimal, "∞ শতক"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatAreaWithUnit(c.squareFeet, c.unit), c.text)
            << c.squareFeet.value_or(-1) << " " << areaUnitKey(c.unit);
    }
    EXPECT_EQ(formatAreaDecimal(4356), "১০.০০০ শতক");
    // The same figure as the line above, 4356 / 435.6 = 10, without the label.
    EXPECT_EQ(formatAreaNumber(4356), "১০.০০০");
}

// The two helpers differ on purpose-made cases: numberOrZero turns the text "7" into 0, whereas
// numberFromMap parses "12.5" and takes the item of a one-element list. In a map null counts as 0,
// but an object or a missing key gives NaN, so callers must be ready for it.
TEST(NumberHelpers, NumberOrZeroAndNumberFromMap) {
    EXPECT_EQ(numberOrZero(std::optional<double>()), 0);
    EXPECT_EQ(numberOrZero(kNaN), 0);
    EXPECT_EQ(numberOrZero(-kInf), -kInf);
    EXPECT_EQ(numberOrZero(2.5), 2.5);
    EXPECT_EQ(numberOrZero(Json(nullptr)), 0);
    EXPECT_EQ(numberOrZero(Json(7)), 7);
    EXPECT_EQ(numberOrZero(Json("7")), 0);

    const Json map = Json::parse(R"({"a": null, "b": "12.5", "c": [3], "d": {}})");
    EXPECT_EQ(numberFromMap(map, "a"), 0);
    EXPECT_EQ(numberFromMap(map, "b"), 12.5);
    EXPECT_EQ(numberFromMap(map, "c"), 3);
    EXPECT_TRUE(std::isnan(numberFromMap(map, "d")));
    EXPECT_TRUE(std::isnan(numberFromMap(map, "missing")));
    // A list is not a map: the key "0" does not reach its first item.
    EXPECT_TRUE(std::isnan(numberFromMap(Json::array({1}), "0")));
}

// A bare point type: the area function needs no more than x and y, and the last check passes
// boundary points to the same function.
struct XY {
    double x;
    double y;
};

// The square listed from (0, 0) towards (10, 0) gives +100 and the same corners in reverse give
// -100. Fewer than three points enclose nothing and give 0.
TEST(SignedPolygonArea, SignFollowsOrientation) {
    struct Case {
        std::vector<XY> points;
        double area;
    };
    const std::vector<Case> cases = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        {{{0, 10}, {10, 10}, {10, 0}, {0, 0}}, -100},
        {{{0, 0}, {4, 0}, {0, 3}}, 6},
        {{{2, 3}, {7, 9}}, 0},
        {{{5, 5}}, 0},
        {{}, 0},
        // A figure of eight: the two lobes cancel.
        {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(signedPolygonArea(c.points), c.area);

    // Coordinates not set here stay 0, which makes a right triangle with legs 30 and 40: 30 * 40 /
    // 2 = 600.
    std::vector<BoundaryPoint> boundary(3);
    boundary[1].x = 30;
    boundary[2].y = 40;
    EXPECT_EQ(signedPolygonArea(boundary), 600);
}

// The clock counts in microseconds; in milliseconds this is 1,700,000,000,000, the value whose
// base 36 text is "loyw3v28".
std::int64_t fixedMicros() {
    return 1'700'000'000'000'000;
}

bool isBase36(const std::string& text) {
    return text.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

TEST(ObjectIds, PrefixBase36MillisecondsAndSixRandomCharacters) {
    // The extra 999 microseconds do not reach the next millisecond, so the time part must stay the
    // same.
    IdGenerator ids(7, [] { return fixedMicros() + 999; });
    const std::string id = newObjectId(ids, "DIM");
    ASSERT_EQ(id.size(), std::string("DIM_loyw3v28_").size() + 6);
    EXPECT_EQ(id.substr(0, 13), "DIM_loyw3v28_");
    EXPECT_TRUE(isBase36(id.substr(13)));
    // Both ids share prefix and millisecond; only the six random characters keep them apart.
    EXPECT_NE(newObjectId(ids, "DIM"), id);

    // One microsecond before zero must round down to -1 ms; a plain integer division would give 0.
    IdGenerator early(7, [] { return std::int64_t{-1}; });
    EXPECT_EQ(newObjectId(early, "VTX").substr(0, 7), "VTX_-1_");
}

// The smallest 64-bit value is the edge case: its magnitude is one more than the largest value and
// cannot be held after a plain negation, hence the last digit 8 against 7.
TEST(ObjectIds, Base36Text) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "0"},
        {35, "z"},
        {36, "10"},
        {-36, "-10"},
        {1'700'000'000'000, "loyw3v28"},
        {std::numeric_limits<std::int64_t>::max(), "1y2p0ij32e8e7"},
        {std::numeric_limits<std::int64_t>::min(), "-1y2p0ij32e8e8"},
    };
    for (const auto& c : cases) EXPECT_EQ(toBase36(c.value), c.text);

    IdGenerator ids(3, fixedMicros);
    // With 3600 draws each of the 36 characters is expected about 100 times, so one that is absent
    // points to a wrong range. The fixed seed makes the outcome repeatable.
    const std::string drawn = randomBase36(ids.random(), 3600);
    EXPECT_EQ(drawn.size(), 3600u);
    EXPECT_EQ(std::set<char>(drawn.begin(), drawn.end()).size(), 36u);
}

TEST(ProjectIds, VersionFourUuidTexts) {
    IdGenerator ids(11, fixedMicros);
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string u = ids.uuid();
        ASSERT_EQ(u.size(), 36u);
        for (int dash : {8, 13, 18, 23}) EXPECT_EQ(u[static_cast<std::size_t>(dash)], '-');
        // Position 14 holds the UUID version and position 19 the variant, which leaves only 8, 9,
        // a or b there.
        EXPECT_EQ(u[14], '4');
        EXPECT_NE(std::string("89ab").find(u[19]), std::string::npos) << u;
        std::string hex = u;
        std::erase(hex, '-');
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << u;
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 500u);

    const std::string project = newFreeformProjectId(ids);
    EXPECT_EQ(project.substr(0, 8), "project-");
    EXPECT_EQ(project.size(), 8u + 36u);
    EXPECT_EQ(ids.prefixedId("map").substr(0, 4), "map-");

    // The same seed gives the same ids: the generator is reproducible in tests.
    IdGenerator a(42, fixedMicros);
    // Equal ids need the same calls in the same order on both generators, since each call advances
    // the random state.
    IdGenerator b(42, fixedMicros);
    EXPECT_EQ(a.uuid(), b.uuid());
    EXPECT_EQ(newObjectId(a, "VTX"), newObjectId(b, "VTX"));
}

}  // namespace
}  // namespace quillmark::freeform
