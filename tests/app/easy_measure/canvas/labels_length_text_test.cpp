// Length texts in one and two units, dimension texts and lengths, and the placement offset a tap
// gives a dimension.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_dimension_layout.h"
#include "labels_test_support.h"

using namespace quillmark;
using namespace quillmark::easycanvas;
using namespace quillmark::easycanvas::labels_testing;

namespace {

struct LengthCase {
    const char* name;
    easy::Json units;
    double feet;
    std::string expected;
};

TEST(EasyLengthText, WritesEachUnitWithBengaliDigits) {
    const std::vector<LengthCase> cases{
        // 11 inches round up to 12, which become one more foot.
        {"inches round into a foot", "ft-in-sym", 10.99, "১১′ ০″"},
        {"feet and inches", easy::Json::array({"ft-in-sym"}), 12.5, "১২′ ৬″"},
        {"zero in two units", easy::Json::array({"ft", "meter"}), 0, "০.০০′ · ০.০০ মি."},
        {"links", easy::Json::array({"link"}), 66, "১০০.০০ লিঃ"},
        {"chains with four decimals", easy::Json::array({"chain"}), 33, "০.৫০০০ চে."},
        {"meters", easy::Json::array({"meter"}), 100, "৩০.৪৮ মি."},
        // Only the first two valid units, unknown entries and repeats dropped.
        {"three units write two", easy::Json::array({"ft", "link", "meter"}), 1,
         "১.০০′ · ১.৫২ লিঃ"},
        {"repeats and unknowns dropped", easy::Json::array({"yard", "ft", "ft", "meter"}), 10,
         "১০.০০′ · ৩.০৫ মি."},
        {"nothing allowed falls back", easy::Json::array({"yard", "mile"}), 3.25, "৩′ ৩″"},
        {"empty list falls back", easy::Json::array(), 7, "৭′ ০″"},
        // A broken length never shows as NaN on the drawing.
        {"not a number", easy::Json::array({"ft"}), std::nan(""), "০.০০′"},
        // A negative length is its size with a minus; one that rounds to 0′ 0″ has no minus.
        {"a negative thousandth of a foot", "ft-in-sym", -0.001, "০′ ০″"},
        {"minus half a foot", "ft-in-sym", -0.5, "-০′ ৬″"},
        {"a long negative length", "ft-in-sym", -1234.5, "-১২৩৪′ ৬″"},
        {"a negative length under half an inch", "ft-in-sym", -0.004999, "০′ ০″"},
        {"negative inches round into a foot", "ft-in-sym", -11.96 / 12, "-১′ ০″"},
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(formatLengthInUnits(c.units, c.feet), c.expected) << c.name;
    }
}

TEST(EasyLengthText, SettingsListAndPlainListAgree) {
    easy::MeasureViewSettings settings;
    settings.measurementLabelUnits = {"meter", "ft-in-sym"};
    EXPECT_EQ(formatLengthLabel(settings, 20), "৬.১০ মি. · ২০′ ০″");
    EXPECT_EQ(formatLengthInUnits(settings.measurementLabelUnits, 20),
              formatLengthLabel(settings, 20));
}

TEST(EasyLengthText, SplitsFeetAndInches) {
    EXPECT_EQ(splitFeetAndInches(10.99).feet, 11);
    EXPECT_EQ(splitFeetAndInches(10.99).inches, 0);
    EXPECT_EQ(splitFeetAndInches(4.5).feet, 4);
    EXPECT_EQ(splitFeetAndInches(4.5).inches, 6);
}

easy::EasyDimension dimensionThrough(std::vector<easy::EasyPoint> points, const char* kind) {
    easy::EasyDimension dim;
    dim.kind = kind;
    dim.points = std::move(points);
    return dim;
}

TEST(EasyDimensionText, TotalMeasuresThePathAndSaysSo) {
    easy::EasyWorkspaceModel model;
    model.drawing().feetPerPixel = 0.5;
    model.settings().measurementLabelUnits = {"ft"};
    const std::vector<easy::EasyPoint> path{{0, 0}, {30, 40}, {30, 0}};
    const easy::EasyDimension total = dimensionThrough(path, "total");
    const easy::EasyDimension normal = dimensionThrough(path, "normal");
    // 50 + 40 map pixels along the path; 30 straight from the first to the last point.
    EXPECT_DOUBLE_EQ(dimensionLengthFt(model, total), 45);
    EXPECT_DOUBLE_EQ(dimensionLengthFeet(model, normal), 15);
    EXPECT_EQ(dimensionText(model, total), "মোট ৪৫.০০′");
    EXPECT_EQ(dimensionText(model, normal), "১৫.০০′");
    EXPECT_DOUBLE_EQ(dimensionLengthFt(model, dimensionThrough({{1, 1}}, "normal")), 0);
}

TEST(EasyDimensionText, TotalFollowsThePlotCornersItNames) {
    easy::EasyWorkspaceModel model;
    model.drawing().feetPerPixel = 1;
    model.drawing().plots = {rectPlot(0, 0, 40, 30)};
    easy::EasyDimension dim = dimensionThrough({{0, 0}, {1, 1}}, "total");
    dim.plotIdx = 0;
    dim.vertexIndexes = std::vector<int>{0, 1, 2};
    EXPECT_DOUBLE_EQ(dimensionLengthFt(model, dim), 70);
}

TEST(EasyDimensionPlacementOffset, KeepsTheSignAndAMinimumOfNineTouchUnits) {
    easy::EasyWorkspaceModel model;
    model.settings().visualScale = 1.5;
    model.view.zoom = 2;  // one touch unit is 0.75 map pixels; the minimum 6.75
    const std::vector<easy::EasyPoint> ends{{0, 0}, {100, 0}};
    // The left normal of a line running right points down (y grows downward).
    EXPECT_DOUBLE_EQ(dimensionOffsetAt(model, ends, {50, 20}), 20);
    EXPECT_DOUBLE_EQ(dimensionOffsetAt(model, ends, {10, -30}), -30);
    EXPECT_DOUBLE_EQ(dimensionOffsetAt(model, ends, {50, 2}), 6.75);
    EXPECT_DOUBLE_EQ(dimensionOffsetAt(model, ends, {50, -2}), -6.75);
    EXPECT_DOUBLE_EQ(dimensionPlacementOffset(model, ends, {70, 0}), 6.75);
    EXPECT_DOUBLE_EQ(dimensionOffsetAt(model, {{5, 5}, {5, 5}}, {80, 80}), 6.75);
}

}  // namespace
