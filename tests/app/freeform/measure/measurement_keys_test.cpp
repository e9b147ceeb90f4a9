/*
 * Checks the text keys under which measurements are stored, and the text shown for them and for
 * lengths and areas. Builders turn vertex or side numbers into keys, the parser turns keys back
 * into a kind with its numbers, and the labels rest on that parse plus the vertex count and the
 * curves. Lengths and areas come in as feet and square feet and are converted on the way to text.
 * Most tests are tables of literal strings, so a change in stored keys, Bengali wording or
 * rounding shows up as a failed row.
 */
#include "freeform/measure/measurement_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "freeform/document/project_document.h"
#include "freeform/measure/area_display_text.h"

namespace quillmark::freeform {
namespace {

// A diagonal has no direction, so both argument orders must give one key; otherwise the same
// diagonal could be stored twice. The other builders simply append their number without padding.
TEST(MeasurementKeys, BuildersWriteTheirTexts) {
    struct Case {
        std::string built;
        const char* expected;
    };
    const Case cases[] = {
        {sideKey(3), "side_3"},
        {diagonalKey(5, 2), "diag_2_5"},
        {diagonalKey(2, 5), "diag_2_5"},
        {diagonalKey(0, 10), "diag_0_10"},
        {angleInputKey(0), "angle_0"},
        {curveInputKey(4), "curve_4"},
        {curveStationKey(4), "curve_station_4"},
        {tiePrevKey(1), "tie_prev_1"},
        {tieNextKey(12), "tie_next_12"},
        {tieLineKey(7), "tie_line_7"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

// With five vertices, ends that are neighbours modulo 5 form a side named after the vertex it
// leaves: 4 and 0 give side_4, never side_0. Ends further apart, such as 3 and 1, become a
// diagonal with the smaller number first.
TEST(MeasurementKeys, SegmentKeyNamesSidesClosingSideAndDiagonals) {
    struct Case {
        int a, b;
        const char* expected;
    };
    const Case cases[] = {
        {4, 0, "side_4"}, {0, 4, "side_4"},   {1, 2, "side_1"},
        {2, 1, "side_1"}, {0, 2, "diag_0_2"}, {3, 1, "diag_1_3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(segmentKey(5, c.a, c.b), c.expected) << c.a << "-" << c.b;
    }
}

// The widest numbers still make a whole key, the smaller first.
TEST(MeasurementKeys, ADiagonalKeyHoldsTheWidestNumbers) {
    // This key takes 27 characters: 5 for the prefix, 11 for the negative number, 1 for the
    // separator and 10 for the positive one. Any fixed buffer in the builder must hold them all.
    EXPECT_EQ(diagonalKey(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()),
              "diag_-2147483648_2147483647");
    // Ordering is by number; compared as text, 12 would come before 3.
    EXPECT_EQ(diagonalKey(12, 3), "diag_3_12");
}

// Parsing keeps the ends as written, while text() sorts them: diag_5_2 gives index 5 and second 2
// but prints diag_2_5. A parsed key therefore need not print back its input.
TEST(MeasurementKeys, ParsesEveryKindAndKeepsDiagonalOrder) {
    struct Case {
        const char* text;
        InputKind kind;
        int index;
        std::optional<int> second;
        const char* textForm;
    };
    const Case cases[] = {
        {"side_0", InputKind::side, 0, std::nullopt, "side_0"},
        {"diag_5_2", InputKind::diag, 5, 2, "diag_2_5"},
        {"diag_0_10", InputKind::diag, 0, 10, "diag_0_10"},
        {"angle_3", InputKind::angle, 3, std::nullopt, "angle_3"},
        {"curve_3", InputKind::curve, 3, std::nullopt, "curve_3"},
        {"curve_station_3", InputKind::curveStation, 3, std::nullopt, "curve_station_3"},
        {"tie_prev_2", InputKind::tiePrev, 2, std::nullopt, "tie_prev_2"},
        {"tie_next_2", InputKind::tieNext, 2, std::nullopt, "tie_next_2"},
        {"tie_line_11", InputKind::tieLine, 11, std::nullopt, "tie_line_11"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseMeasurementKey(c.text);
        // Ends the test on a failed parse, because the checks below dereference the optional.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->kind, c.kind) << c.text;
        EXPECT_EQ(parsed->index, c.index) << c.text;
        EXPECT_EQ(parsed->second, c.second) << c.text;
        EXPECT_EQ(parsed->text(), c.textForm) << c.text;
    }
}

// The whole text must match: exact case, ASCII digits, no sign, spaces or leftovers. The
// twenty-digit number must be refused rather than wrapped or clamped into an index.
TEST(MeasurementKeys, RejectsTextsOutsideTheScheme) {
    for (const char* text : {"Side_1", "side_", "side_-1", "side_1a", "diag_1", "diag_1_",
                             "diag__2", "diag_1_2_3", "curve_station_", "tie_1", "side_ 1",
                             " side_1", "side_99999999999999999999", "", "angle_١"}) {
        EXPECT_FALSE(parseMeasurementKey(text).has_value()) << text;
    }
}

TEST(MeasurementKeys, EqualityComparesKindIndexAndSecond) {
    const MeasurementInputKey a{InputKind::diag, 5, 2};
    EXPECT_EQ(a, (MeasurementInputKey{InputKind::diag, 5, 2}));
    EXPECT_NE(a, (MeasurementInputKey{InputKind::diag, 2, 5}));
    // A missing second number differs from 0, since 0 is a real vertex.
    EXPECT_NE((MeasurementInputKey{InputKind::side, 1, std::nullopt}),
              (MeasurementInputKey{InputKind::side, 1, 0}));
    EXPECT_NE((MeasurementInputKey{InputKind::side, 1, std::nullopt}),
              (MeasurementInputKey{InputKind::angle, 1, std::nullopt}));
}

// Letters come from adding the index to 'a', so 26 lands on the character after 'z'. The diagonal
// label keeps its argument order, 3 and 1 giving db, where diagonalKey would sort them.
TEST(MeasurementKeys, LettersAndDiagonalLabel) {
    EXPECT_EQ(letterForIndex(0), "a");
    EXPECT_EQ(letterForIndex(25), "z");
    EXPECT_EQ(letterForIndex(26), "{");  // no wrapping
    EXPECT_EQ(diagonalLabel(3, 1), "কর্ণ (db)");
}

// Side numbers wrap by the vertex count: side_7 becomes side 2, from c to d, and side_4 ends back
// at a. Text that does not parse is returned unchanged.
TEST(MeasurementKeys, LabelsOfAFiveVertexBoundary) {
    RecordMap<CurveSpec> curves;
    curves.emplace_back("1", CurveSpec{});
    struct Case {
        const char* key;
        const char* label;
    };
    const Case cases[] = {
        {"side_7", "বাহু cd"},
        {"side_1", "বাঁকা অংশের সরল ভিত্তি bc"},
        {"side_6", "বাহু bc"},  // the curve entry is looked up under the unreduced index
        {"side_4", "বাহু ea"},
        {"diag_3_0", "কর্ণ da"},
        {"angle_0", "a point-এর ভেতরের কোণ"},
        {"curve_1", "h — bc"},
        {"curve_station_4", "Offset station — ea"},
        {"tie_prev_2", "c point থেকে আগের বাহুতে চিহ্নের দূরত্ব"},
        {"tie_next_2", "c point থেকে পরের বাহুতে চিহ্নের দূরত্ব"},
        {"tie_line_2", "c point-এর দুই চিহ্নের Tie-line"},
        {"notes", "notes"},
    };
    for (const auto& c : cases) EXPECT_EQ(measurementKeyLabel(c.key, 5, curves), c.label) << c.key;
    // Without boundary points the key is its own label.
    EXPECT_EQ(measurementKeyLabel("side_1", 0, curves), "side_1");
}

TEST(MeasurementKeys, LabelFromDocumentSeesItsCurves) {
    ProjectDocument document;
    // Only the number of points matters for the label, so default coordinates are enough.
    document.points.resize(5);
    EXPECT_EQ(measurementKeyLabel(document, "side_1"), "বাহু bc");
    document.curves.emplace_back("1", CurveSpec{});
    EXPECT_EQ(measurementKeyLabel(document, "side_1"), "বাঁকা অংশের সরল ভিত্তি bc");
}

// Names match by exact case, so "M" ends in the fallback just as a missing value does.
TEST(MeasurementKeys, LengthUnitFromKeyFallsBackToFeetInches) {
    EXPECT_EQ(lengthUnitFromKey(std::string("m")), LengthInputUnit::m);
    EXPECT_EQ(lengthUnitFromKey(std::string("link")), LengthInputUnit::link);
    EXPECT_EQ(lengthUnitFromKey(std::string("ft")), LengthInputUnit::ft);
    EXPECT_EQ(lengthUnitFromKey(std::string("M")), LengthInputUnit::ftin);
    EXPECT_EQ(lengthUnitFromKey(std::nullopt), LengthInputUnit::ftin);
    ProjectDocument document;
    document.inputUnit = "link";
    EXPECT_EQ(documentLengthUnit(document), LengthInputUnit::link);
}

// The feet-and-inches unit still prints decimal feet here. 0.125 is exact in binary and thus a
// true tie: it must give 0.13, where rounding half to even gives 0.12.
TEST(MeasurementKeys, FormatLengthInUnit) {
    struct Case {
        LengthInputUnit unit;
        double feet;
        const char* expected;
    };
    const Case cases[] = {
        {LengthInputUnit::m, 32.80839895, "10.00"}, {LengthInputUnit::link, 6.6, "10.00"},
        {LengthInputUnit::ftin, 12.5, "12.50"},     {LengthInputUnit::ft, 0.125, "0.13"},
        {LengthInputUnit::ft, std::nan(""), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatLengthInUnit(c.unit, c.feet), c.expected);
}

// Ties go towards positive infinity, so -2.5 gives -2 where std::round gives -3. The last value
// rules out floor(x + 0.5), as that sum already rounds to 1.0 in double.
TEST(MeasurementKeys, RoundHalfUp) {
    EXPECT_EQ(roundHalfUp(2.5), 3);
    EXPECT_EQ(roundHalfUp(-2.5), -2);
    EXPECT_EQ(roundHalfUp(2.4999), 2);
    EXPECT_EQ(roundHalfUp(0.49999999999999994), 0);
}

TEST(MeasurementKeys, FormatLengthForCanvas) {
    struct Case {
        double feet;
        LengthInputUnit unit;
        const char* expected;
    };
    const Case cases[] = {
        {0, LengthInputUnit::ftin, "?"},
        {std::nan(""), LengthInputUnit::ft, "?"},
        {12.5, LengthInputUnit::ft, "১২.৫০′"},
        {6.6, LengthInputUnit::link, "১০.০০ লিংক"},
        {5.25, LengthInputUnit::ftin, "৫'-৩\""},
        {5.999, LengthInputUnit::ftin, "৬'-০\""},
        {3.280839895, LengthInputUnit::m, "৩'-৩\""},
        {-0.5, LengthInputUnit::ftin, "-১'-৬\""},
    };
    for (const auto& c : cases) EXPECT_EQ(formatLength(c.feet, c.unit), c.expected) << c.feet;
}

// Rounding can carry into the feet: 10.999 feet is 131.988 inches, which rounds to 132 and prints
// as 11 feet 0. Unlike formatLength, zero is printed as a length.
TEST(MeasurementKeys, FeetInchTextRoundsWholeInchesHalfUp) {
    const std::pair<double, const char*> cases[] = {
        {10.5, "১০'-৬\""},    {10.999, "১১'-০\""},     {12.5, "১২'-৬\""},
        {0, "০'-০\""},        {-2.5 / 12, "-১'-১০\""},  // -2.5 inches round up to -2
        {1.0 / 24, "০'-১\""},                           // half an inch goes up
    };
    for (const auto& [feet, text] : cases) EXPECT_EQ(feetInchText(feet), text) << feet;
}

// Square feet are divided by the unit's size, so 1440 at 720 per katha gives 2.000. An unknown
// unit uses 435.6, and NaN or infinity prints as zero. Digits are grouped in threes.
TEST(AreaDisplayText, LiveAreaInTheSettingsUnit) {
    struct Case {
        const char* unit;
        double squareFeet;
        const char* withUnit;
    };
    const Case cases[] = {
        {"sqft", 1234567.8915, "১,২৩৪,৫৬৭.৮৯২ বর্গফুট"},
        {"katha", 1440, "২.০০০ কাঠা"},
        {"bigha", 14400, "১.০০০ বিঘা"},
        {"acre", 43560, "১.০০০ একর"},
        {"hectare", 107639.1041671, "১.০০০ হেক্টর"},
        {"Acre", 435.6, "১.০০০ শতক"},  // keys are compared exactly
        {"sqft", -1500, "-১,৫০০.০০০ বর্গফুট"},
        {"sqft", std::nan(""), "০.০০০ বর্গফুট"},
        {"sqft", std::numeric_limits<double>::infinity(), "০.০০০ বর্গফুট"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatLiveArea(c.unit, c.squareFeet), c.withUnit)
            << c.unit << " " << c.squareFeet;
    }
    EXPECT_EQ(formatLiveArea("katha", 1440, false), "২.০০০");
    EXPECT_EQ(workspaceAreaText("acre", 43560), "১.০০০ একর");
    EXPECT_EQ(areaUnitSqft("other"), 435.6);
    EXPECT_EQ(areaUnitLabelBn("bigha"), "বিঘা");
    // The grouped number still has ASCII digits here, while formatLiveArea shows Bengali ones.
    EXPECT_EQ(formatThreeDecimalsGrouped(-0.0005), "-0.001");
}

}  // namespace
}  // namespace quillmark::freeform
