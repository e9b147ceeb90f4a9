// The canvas's number, area and label-size rules: trimmed decimals, areas in one or two land
// units, polygon areas, the plot flags of the centre labels, the label height that follows the
// map scale, and the small scale rules the workspace's tools share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "easy_measure/canvas/easy_canvas_rules.h"
#include "shell/common/bengali_text.h"

using namespace quillmark;
using namespace quillmark::easycanvas;

namespace {

// Trailing zeros go only after the decimal point: 100 at two places is written 100.00 and
// shortened to 100, not to 1.
TEST(FormatDecimalTrimmed, WritesThePrecisionWithoutTrailingZeros) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        int precision;
        double value;
        const char* expected;
    };
    // Precision is held between 0 and 6: asking for 9 places of 1/3 gives six, and -4 rounds to a
    // whole number. A value that rounds to zero loses its minus sign, so -0.001 at two places is
    // 0. NaN and the infinities are written as 0.
    const std::vector<Row> rows{
        {3, 2.5, "2.5"}, {0, 12.6, "13"}, {2, -0.001, "0"},  {9, 1.0 / 3, "0.333333"},
        {2, 100, "100"}, {-4, 7.8, "8"},  {4, 0.25, "0.25"}, {2, -3.456, "-3.46"},
        {2, nan, "0"},   {2, inf, "0"},   {2, -inf, "0"},    {3, 10.0, "10"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(formatDecimalTrimmed(row.precision, row.value), row.expected)
            << row.precision << " " << row.value;
    }
}

TEST(FormatAreaInUnit, DividesByTheUnitAndWritesBengaliDigitsAndItsLabel) {
    // 871.2 sq ft are 2 decimals.
    EXPECT_EQ(formatAreaInUnit("decimal", 3, 871.2),
              formatBengaliDigits("2") + " " + areaUnitFor("decimal").label);
    struct Row {
        const char* unit;
        int precision;
        double sqft;
        const char* number;
    };
    // The numbers follow from the unit sizes: 1440 / 720 = 2 katha, 7200 / 14400 = 0.5 bigha and
    // 435.6 / 435.6 = 1 decimal. The expected text takes the label from the unit itself, so
    // rewording a label does not break the rows.
    const std::vector<Row> rows{
        {"sqft", 2, 1234.5, "1234.5"},
        {"katha", 2, 1440, "2"},
        {"bigha", 3, 7200, "0.5"},
        {"acre", 1, 43560, "1"},
        {"hectare", 4, 107639.1041671, "1"},
        // An unknown key counts in decimals.
        {"furlong", 1, 435.6, "1"},
    };
    for (const Row& row : rows) {
        const AreaUnit& unit = areaUnitFor(row.unit);
        EXPECT_EQ(formatAreaInUnit(row.unit, row.precision, row.sqft),
                  formatBengaliDigits(row.number) + " " + unit.label)
            << row.unit;
    }
    // The key is compared by its characters, not its address. An unknown unit comes back as the
    // full decimal entry, label included.
    EXPECT_STREQ(areaUnitFor("furlong").key, "decimal");
}

// The expected strings come from the single-unit formatter, so this test covers only which units
// are chosen, their order and the separator.
TEST(FormatAreaInUnits, KeepsTheFirstTwoKnownUnitsJoinedByADot) {
    const double sqft = 1440;
    const std::string decimal = formatAreaInUnit("decimal", 2, sqft);
    const std::string katha = formatAreaInUnit("katha", 2, sqft);
    const std::string feet = formatAreaInUnit("sqft", 2, sqft);
    EXPECT_EQ(formatAreaInUnits(std::vector<std::string>{"katha", "sqft", "decimal"}, 2, sqft),
              katha + " · " + feet);
    // The repeated katha and the unknown key do not use up one of the two places, so sqft, fourth
    // in the list, still becomes the second unit.
    EXPECT_EQ(
        formatAreaInUnits(std::vector<std::string>{"katha", "katha", "bogus", "sqft"}, 2, sqft),
        katha + " · " + feet);
    // With no known unit left, whether the list is empty or all its keys are unknown, the area is
    // still shown, in decimals.
    EXPECT_EQ(formatAreaInUnits(std::vector<std::string>{"bogus", "other"}, 2, sqft), decimal);
    EXPECT_EQ(formatAreaInUnits(std::vector<std::string>{}, 2, sqft), decimal);
    // A JSON value holding a bare string counts as a list of one unit.
    EXPECT_EQ(formatAreaInUnits(easy::Json("katha"), 2, sqft), katha);
    easy::MeasureViewSettings settings;
    // Units keep the order of the settings, so square feet come before decimals here: 871.2 sq ft,
    // then 2 decimals.
    settings.areaLabelUnits = {"sqft", "decimal"};
    settings.areaLabelPrecision = 1;
    EXPECT_EQ(formatArea(settings, 871.2),
              formatAreaInUnit("sqft", 1, 871.2) + " · " + formatAreaInUnit("decimal", 1, 871.2));
    EXPECT_EQ(formatAreaForSettings(settings, 871.2), formatArea(settings, 871.2));
}

// The 4 × 3 rectangle gives 12 both ways round; without the absolute value one direction would
// give -12. Fewer than three points enclose nothing and give 0.
TEST(PolygonArea, IsTheAbsoluteShoelaceAreaInEitherDirection) {
    const std::vector<easy::EasyPoint> cw{{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    const std::vector<easy::EasyPoint> ccw{{0, 0}, {0, 3}, {4, 3}, {4, 0}};
    EXPECT_EQ(polygonArea(cw), 12);
    EXPECT_EQ(polygonArea(ccw), 12);
    EXPECT_EQ(polygonArea({{0, 0}, {5, 5}}), 0);
    EXPECT_EQ(polygonArea({}), 0);
}

// Infinity is greater than 0, so a plain comparison would let it through; NaN fails any
// comparison.
TEST(IsPositiveFinite, OnlyFiniteNumbersAboveZero) {
    EXPECT_TRUE(isPositiveFinite(1e-9));
    EXPECT_FALSE(isPositiveFinite(0));
    EXPECT_FALSE(isPositiveFinite(-1));
    EXPECT_FALSE(isPositiveFinite(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(isPositiveFinite(std::numeric_limits<double>::quiet_NaN()));
}

// The scale is set before the map is added, so the first 8.0 shows that it is ignored without a
// map. With one, the height is 7 × 16 / 32 = 3.5 feet, and a scale of 0 goes back to 8 instead of
// dividing by it.
TEST(MapScaleLabelHeight, NeedsAMapLayerAndAUsableScale) {
    easy::EasyWorkspaceModel model;
    model.labelBase = 7.0;
    model.project.inchPerMile = 32;
    EXPECT_FALSE(hasMapLayers(model));
    EXPECT_EQ(mapScaleLabelHeightFt(model), 8.0);
    model.maps.push_back(mapfolders::MapImageLayer{});
    EXPECT_TRUE(hasMapLayers(model));
    EXPECT_EQ(mapScaleLabelHeightFt(model), 3.5);
    model.project.inchPerMile = 0;
    EXPECT_EQ(mapScaleLabelHeightFt(model), 8.0);
}

// The map height is 7 × 16 / 16 = 7 feet, and 7 / 14 gives 0.5.
TEST(DrawingLabelFactor, IsTheMapHeightOverTheLabelHeightInDrawingMode) {
    easy::EasyWorkspaceModel model;
    model.labelBase = 7.0;
    model.project.inchPerMile = 16;
    model.maps.push_back(mapfolders::MapImageLayer{});
    model.settings().labelScaleMode = "drawing";
    model.settings().labelHeightFt = 14;
    EXPECT_NEAR(drawingLabelFactor(model), 0.5, 1e-12);
    // A label height of 0 cannot be a divisor, so the factor is 1, which leaves sizes unchanged.
    model.settings().labelHeightFt = 0;
    EXPECT_EQ(drawingLabelFactor(model), 1.0);
    // The usable height is put back first, so that the last 1.0 is due to the screen mode alone.
    model.settings().labelHeightFt = 14;
    model.settings().labelScaleMode = "screen";
    EXPECT_EQ(drawingLabelFactor(model), 1.0);
}

TEST(PlotFlags, RoadsHideTheirCentreLabelsUnlessTurnedBackOn) {
    struct Row {
        const char* role;
        std::optional<bool> showNumber;
        std::optional<bool> hideArea;
        bool labelsHidden;
        bool number;
        bool area;
    };
    // An unset option takes the role's default: shown for an ordinary plot, hidden for a road.
    // Number and area are turned back on separately: showNumber = true brings back a road's number
    // but not its area, which needs hideArea = false. labelsHidden overrides even an explicit
    // showNumber, yet leaves the area alone, as the last row shows.
    const std::vector<Row> rows{
        {"", std::nullopt, std::nullopt, false, true, true},
        {"road", std::nullopt, std::nullopt, false, false, false},
        {"road", true, std::nullopt, false, true, false},
        {"road", true, false, false, true, true},
        {"road", true, std::nullopt, true, false, false},
        {"", false, true, false, false, false},
        {"", std::nullopt, std::nullopt, true, false, true},
    };
    for (const Row& row : rows) {
        easy::EasyPlot plot;
        plot.role = row.role;
        plot.showNumber = row.showNumber;
        plot.hideArea = row.hideArea;
        plot.labelsHidden = row.labelsHidden;
        EXPECT_EQ(showsCentreNumber(plot), row.number) << row.role << row.labelsHidden;
        EXPECT_EQ(plot.showsArea(), row.area) << row.role;
    }
}

// Positive sizes are held between 0.3 and 3.0. Zero and NaN are not clamped to the minimum but
// count as no override, like a null plot or an unset size, so the caller can fall back to its
// normal size.
TEST(LabelSizeOverride, ClampsAPositiveSizeAndIgnoresTheRest) {
    easy::EasyPlot plot;
    EXPECT_EQ(labelSizeOverride(nullptr), std::nullopt);
    EXPECT_EQ(labelSizeOverride(&plot), std::nullopt);
    plot.labelSize = 1.5;
    EXPECT_EQ(labelSizeOverride(&plot), 1.5);
    plot.labelSize = 9;
    EXPECT_EQ(labelSizeOverride(&plot), 3.0);
    plot.labelSize = 0.1;
    EXPECT_EQ(labelSizeOverride(&plot), 0.3);
    plot.labelSize = 0;
    EXPECT_EQ(labelSizeOverride(&plot), std::nullopt);
    plot.labelSize = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(labelSizeOverride(&plot), std::nullopt);
}

// The scale is height × zoom / fpp / 12, held between 0.3 and 1.8: at fpp 2 and zoom 1.5 that is 8
// × 1.5 / 2 / 12 = 0.5.
TEST(CornerPinScale, FollowsTheLabelHeightOnScreenWithinItsLimits) {
    struct Row {
        bool fixed;
        double fpp;
        double zoom;
        double height;
        double expected;
    };
    // Zoom 100 would give about 66.7 and stops at 1.8. The fixed row would give 2 by the formula
    // but stays at 1. Zero or negative inputs also give 1, and so does 1e300 / 1e-320, which
    // overflows to infinity although both numbers are positive and finite.
    const std::vector<Row> rows{
        {false, 1, 1.5, 8, 1.0},                                  // 8 × 1.5 / 12
        {false, 2, 1.5, 8, 0.5},        {false, 1, 100, 8, 1.8},  // clamped up top
        {false, 10, 0.1, 8, 0.3},                                 // clamped at the minimum
        {true, 1, 3, 8, 1.0},                                     // fixed size
        {false, 0, 1, 8, 1.0},                                    // no scale
        {false, 1, -1, 8, 1.0},         {false, 1, 1, 0, 1.0},
        {false, 1e-320, 1e300, 8, 1.0},  // not finite
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(cornerPinScale(row.fixed, row.fpp, row.zoom, row.height), row.expected, 1e-12)
            << row.fpp << " " << row.zoom;
    }
    // The optional last argument replaces the lower limit: the same inputs gave 0.3 above.
    EXPECT_NEAR(cornerPinScale(false, 10, 0.1, 8, 0.55), 0.55, 1e-12);
}

// A single point has no extent and is not called tiny. At zoom 2 a width of 19 is 38 pixels and
// tiny, while a height of 20 is exactly 40 and not; at zoom 0.5 a height of 79 is 39.5 pixels.
TEST(IsTinyOnScreen, ComparesTheLargerSideOnScreenWithFortyPixels) {
    easy::EasyWorkspaceModel model;
    model.view.zoom = 2;
    EXPECT_FALSE(isTinyOnScreen(model, {{0, 0}}));
    EXPECT_TRUE(isTinyOnScreen(model, {{0, 0}, {19, 5}}));
    EXPECT_FALSE(isTinyOnScreen(model, {{0, 0}, {5, 20}}));
    model.view.zoom = 0.5;
    EXPECT_TRUE(isTinyOnScreen(model, {{0, 0}, {5, 79}}));
}

TEST(IsAutoLabelHeight, TheDefaultOrAHeightDerivedFromACandidateScale) {
    struct Row {
        std::vector<std::optional<double>> candidates;
        double height;
        bool expected;
    };
    // Matching allows for rounding: a difference of 0.0000001 passes, one of 0.01 does not. Empty
    // candidates are skipped, and one match is enough. Scales 16 and 32 give 7 and 3.5, so 5
    // matches neither.
    const std::vector<Row> rows{
        {{}, 8.0, true},
        {{}, 8.0000001, true},
        {{}, 8.01, false},
        {{32.0}, 3.5, true},  // 7 × 16 / 32
        {{std::nullopt, 32.0}, 3.5000001, true},
        {{std::nullopt}, 3.5, false},
        {{16.0, 32.0}, 5.0, false},  // a height the user chose
        {{0.0}, 3.5, false},         // a scale that gives nothing
    };
    for (const Row& row : rows) {
        EXPECT_EQ(isAutoLabelHeight(row.candidates, row.height, 7.0), row.expected) << row.height;
    }
}

// Unlike mapScaleLabelHeightFt, this needs no map layer: the model has none and still gets 7 × 16
// / 32 = 3.5. A negative scale falls back to 8.
TEST(ReferenceLabelHeightFeet, FollowsTheProjectsScaleOrIsEightFeet) {
    easy::EasyWorkspaceModel model;
    model.labelBase = 7.0;
    model.project.inchPerMile = 32;
    EXPECT_EQ(referenceLabelHeightFeet(model), 3.5);
    model.project.inchPerMile = -1;
    EXPECT_EQ(referenceLabelHeightFeet(model), 8.0);
}

// The range includes -180 but not 180, so 180 comes back as -180. More than one turn is taken off
// where needed: 540 - 720 = -180 and 725 - 720 = 5.
TEST(NormalizeAngleDeg, BringsAnglesIntoTheHalfOpenTurn) {
    const std::vector<std::pair<double, double>> rows{{0, 0},      {180, -180}, {-180, -180},
                                                      {190, -170}, {-190, 170}, {540, -180},
                                                      {725, 5},    {-360, 0}};
    for (const auto& [in, out] : rows) EXPECT_NEAR(normalizeAngleDeg(in), out, 1e-9) << in;
}

}  // namespace
