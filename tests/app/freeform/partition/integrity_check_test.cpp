// The integrity check of a division on small fixtures: a clean split, overlaps, gaps, plots
// outside the boundary, invalid plots and roads, the tolerances and the order of findings.

#include "freeform/partition/integrity_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "shell/common/area_format.h"

namespace quillmark::freeform {
namespace {

using Points = std::vector<PlanePoint>;

Points rect(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// A solved boundary of the given corners.
BoundaryGeometry boundaryOf(const Points& corners) {
    BoundaryGeometry boundary;
    boundary.drawnPoints = corners;
    boundary.exactPoints = corners;
    return boundary;
}

SubPlot plot(const Points& points, std::string label = {}) {
    SubPlot p;
    p.points = points;
    p.label = std::move(label);
    p.id = "PLOT_" + std::to_string(points.size()) + p.label;
    return p;
}

SubPlot road(const Points& points, std::string location = "inside") {
    SubPlot r;
    r.points = points;
    r.isRoad = true;
    r.location = std::move(location);
    return r;
}

// A 100 x 60 ft plot: 6000 sq ft.
const BoundaryGeometry kMain = boundaryOf(rect(0, 0, 100, 60));
constexpr double kTotal = 6000;

std::vector<std::string> messages(const IntegrityReport& report) {
    std::vector<std::string> out;
    for (const auto& issue : report.issues) out.push_back(issue.level + ": " + issue.message);
    return out;
}

TEST(IntegrityCheck, CleanTwoWaySplitPasses) {
    const std::vector<SubPlot> plots = {plot(rect(0, 0, 50, 60), "প্লট ক"),
                                        plot(rect(50, 0, 100, 60), "প্লট খ")};
    const IntegrityReport report = checkPartitionIntegrity(kMain, plots, AreaUnit::decimal, kTotal);
    EXPECT_TRUE(report.issues.empty()) << ::testing::PrintToString(messages(report));
    EXPECT_EQ(report.level, "ok");
    EXPECT_NEAR(report.accountedArea, 6000, 1e-9);
    EXPECT_NEAR(report.remainingArea, 0, 1e-9);
}

struct FindingCase {
    const char* name;
    std::vector<SubPlot> plots;
    std::vector<std::string> expected;
    std::string level;
};

void PrintTo(const FindingCase& c, std::ostream* os) {
    *os << c.name;
}

class IntegrityFindings : public ::testing::TestWithParam<FindingCase> {};

TEST_P(IntegrityFindings, GiveTheirMessagesInOrder) {
    const FindingCase& c = GetParam();
    const IntegrityReport report =
        checkPartitionIntegrity(kMain, c.plots, AreaUnit::decimal, kTotal);
    EXPECT_EQ(messages(report), c.expected);
    EXPECT_EQ(report.level, c.level);
}

// 600 sq ft = 1.3774 decimals.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, IntegrityFindings,
    ::testing::Values(
        FindingCase{"overlap",
                    {plot(rect(0, 0, 60, 60), "প্লট ক"), plot(rect(50, 0, 100, 60), "প্লট খ")},
                    {"error: প্লট ক ও প্লট খ-এ ১.৩৭৭ শতক overlap আছে।",
                     "error: মোট জমির চেয়ে ১.৩৭৭ শতক বেশি হিসাব হয়েছে।"},
                    "error"},
        FindingCase{"gap",
                    {plot(rect(0, 0, 40, 60), "প্লট ক"), plot(rect(50, 0, 100, 60), "প্লট খ")},
                    {"warning: ১.৩৭৭ শতক এখনো অবশিষ্ট আছে—পূর্ণ বণ্টন হলে gap যাচাই করুন।"},
                    "warning"},
        FindingCase{"outside",
                    {plot(rect(0, 0, 50, 60), "প্লট ক"), plot(rect(50, 0, 110, 60), "প্লট খ")},
                    {"error: প্লট খ-এর অংশ মূল boundary-এর বাইরে গেছে।",
                     "error: মোট জমির চেয়ে ১.৩৭৭ শতক বেশি হিসাব হয়েছে।"},
                    "error"},
        // Outlines that touch themselves cover their area but are no simple polygons.
        FindingCase{
            "a zero-width spike",
            {plot({{0, 0}, {50, 0}, {50, 60}, {25, 60}, {25, 40}, {25, 60}, {0, 60}}, "প্লট ক"),
             plot(rect(50, 0, 100, 60), "প্লট খ")},
            {"error: প্লট ক-এর boundary অসম্পূর্ণ বা self-intersecting।"},
            "error"},
        FindingCase{
            "a spike along a side",
            {plot({{50, 40}, {47, 40}, {47, 60}, {50, 60}, {0, 60}, {0, 0}, {50, 0}}, "প্লট ক"),
             plot({{50, 0}, {100, 0}, {100, 60}, {47, 60}, {47, 40}, {50, 40}}, "প্লট খ")},
            {"error: প্লট ক-এর boundary অসম্পূর্ণ বা self-intersecting।"},
            "error"},
        FindingCase{
            "a corner on the opposite side",
            {plot({{0, 0}, {50, 0}, {50, 60}, {0, 60}, {0, 35}, {50, 30}, {0, 25}}, "প্লট ক"),
             plot(rect(50, 0, 100, 60), "প্লট খ"), plot({{0, 25}, {50, 30}, {0, 35}}, "প্লট গ")},
            {"error: প্লট ক-এর boundary অসম্পূর্ণ বা self-intersecting।"},
            "error"},
        FindingCase{"no sub-plots", {}, {std::string("warning: ") + kNoSubPlotToCheck}, "warning"},
        FindingCase{"only roads",
                    {road(rect(0, 28, 100, 32))},
                    {std::string("warning: ") + kNoSubPlotToCheck},
                    "warning"},
        FindingCase{"unnamed third plot, short plot skipped, bow-tie road",
                    {plot(rect(0, 0, 30, 60)), plot({{30, 0}, {40, 0}}), plot(rect(30, 0, 60, 60)),
                     // A bow-tie: its two long edges cross.
                     plot({{60, 0}, {100, 60}, {100, 0}, {60, 60}}),
                     road({{60, 0}, {70, 10}, {70, 0}, {60, 10}}),
                     road({{60, 0}, {70, 10}, {70, 0}, {60, 10}}, "outside")},
                    // The crossed plot has no area; the crossed inside road takes the ground of
                    // its two triangles (50 sq ft): 2350 sq ft (5.3949 decimals) stay over.
                    {"error: প্লট ৩-এর boundary অসম্পূর্ণ বা self-intersecting।",
                     "error: রাস্তা ১-এর geometry বৈধ নয়।",
                     "warning: ৫.৩৯৫ শতক এখনো অবশিষ্ট আছে—পূর্ণ বণ্টন হলে gap যাচাই করুন।"},
                    "error"}),
    [](const auto& info) {
        std::string name;
        for (char ch : std::string(info.param.name)) name += std::isalnum(ch) ? ch : '_';
        return name;
    });

TEST(IntegrityCheck, MainBoundaryFindingComesFirst) {
    const BoundaryGeometry bowTie = boundaryOf({{0, 0}, {100, 60}, {100, 0}, {0, 60}});
    const std::vector<SubPlot> plots = {plot(rect(0, 0, 50, 60), "ক")};
    const IntegrityReport report =
        checkPartitionIntegrity(bowTie, plots, AreaUnit::decimal, kTotal);
    ASSERT_GE(report.issues.size(), 2u);
    EXPECT_EQ(report.issues[0].message, "মূল boundary বৈধ নয় বা নিজেই একে অপরকে অতিক্রম করেছে।");
    EXPECT_EQ(report.issues[1].message, "ক-এর অংশ মূল boundary-এর বাইরে গেছে।");
    EXPECT_EQ(report.level, "error");
}

TEST(IntegrityCheck, RemainingToleranceHasAQuarterSquareFootFloor) {
    const BoundaryGeometry square = boundaryOf(rect(0, 0, 10, 10));
    // 0.2 sq ft left over: nothing to report.
    std::vector<SubPlot> plots = {plot(rect(0, 0, 10, 9.98), "ক")};
    IntegrityReport report = checkPartitionIntegrity(square, plots, AreaUnit::sqft, 100);
    EXPECT_TRUE(report.issues.empty()) << ::testing::PrintToString(messages(report));
    EXPECT_NEAR(report.remainingArea, 0.2, 1e-9);
    // 0.3 sq ft: the remaining-area warning in the chosen unit.
    plots = {plot(rect(0, 0, 10, 9.97), "ক")};
    report = checkPartitionIntegrity(square, plots, AreaUnit::sqft, 100);
    ASSERT_EQ(report.issues.size(), 1u);
    EXPECT_EQ(report.issues[0].message, formatAreaNumber(0.3, AreaUnit::sqft) + " " +
                                            std::string(areaUnitLabel(AreaUnit::sqft)) +
                                            " এখনো অবশিষ্ট আছে—পূর্ণ বণ্টন হলে gap যাচাই করুন।");
    EXPECT_EQ(formatAreaNumber(0.3, AreaUnit::sqft), "০.৩০০");
}

TEST(IntegrityCheck, PlotsSharingAnEdgeDoNotOverlap) {
    const std::vector<SubPlot> plots = {plot(rect(0, 0, 50, 30), "ক"),
                                        plot(rect(0, 30, 50, 60), "খ"),
                                        plot(rect(50, 0, 100, 60), "গ")};
    const IntegrityReport report = checkPartitionIntegrity(kMain, plots, AreaUnit::decimal, kTotal);
    EXPECT_EQ(report.level, "ok") << ::testing::PrintToString(messages(report));
}

TEST(IntegrityCheck, InsideToleranceIsFiveHundredthsOfAFoot) {
    const std::string outside = "ক-এর অংশ মূল boundary-এর বাইরে গেছে।";
    auto hasOutside = [&](double overshoot) {
        // The plot's top edge midpoint (and corners) lie `overshoot` above the boundary.
        const std::vector<SubPlot> plots = {plot(rect(0, -overshoot, 100, 60), "ক")};
        for (const auto& issue :
             checkPartitionIntegrity(kMain, plots, AreaUnit::decimal, kTotal).issues) {
            if (issue.message == outside) return true;
        }
        return false;
    };
    EXPECT_FALSE(hasOutside(0.04));
    EXPECT_TRUE(hasOutside(0.06));
}

TEST(IntegrityCheck, OutsideRoadsAreNeitherValidatedNorCounted) {
    const std::vector<SubPlot> plots = {plot(rect(0, 0, 100, 60), "ক"),
                                        road(rect(0, 60, 100, 70), "outside")};
    const IntegrityReport report = checkPartitionIntegrity(kMain, plots, AreaUnit::decimal, kTotal);
    EXPECT_EQ(report.level, "ok");
    EXPECT_NEAR(report.accountedArea, 6000, 1e-9);
}

TEST(IntegrityCheck, RoadAreaCountsTowardsTheBalance) {
    // Two plots with a 4 ft road between them; the plots carry their road deduction already.
    const std::vector<SubPlot> plots = {plot(rect(0, 0, 48, 60), "ক"), road(rect(48, 0, 52, 60)),
                                        plot(rect(52, 0, 100, 60), "খ")};
    const IntegrityReport report = checkPartitionIntegrity(kMain, plots, AreaUnit::decimal, kTotal);
    EXPECT_EQ(report.level, "ok") << ::testing::PrintToString(messages(report));
    EXPECT_NEAR(report.accountedArea, 6000, 1e-6);
}

TEST(CleanOutline, DropsRepeatsNonFinitePointsAndTheClosingPoint) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Points raw = {{0, 0},    {0, 0.000001}, {10, 0}, {nan, 1},
                        {10, inf}, {10, 10},      {0, 10}, {0, 0.000005}};
    EXPECT_EQ(cleanOutline(raw), (Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(cleanOutline(Points{{1, 1}}), (Points{{1, 1}}));
    EXPECT_TRUE(cleanOutline(Points{}).empty());
}

TEST(IntegrityCheck, RepeatedClosingPointIsCleanedBeforeTheTests) {
    Points closed = rect(0, 0, 100, 60);
    closed.push_back({0, 0});
    const std::vector<SubPlot> plots = {plot(closed, "ক")};
    const IntegrityReport report = checkPartitionIntegrity(kMain, plots, AreaUnit::decimal, kTotal);
    EXPECT_EQ(report.level, "ok") << ::testing::PrintToString(messages(report));
}

TEST(OutlineInsideMain, NeedsAMainPolygon) {
    EXPECT_FALSE(outlineInsideMain(Points{{0, 0}, {1, 0}}, rect(0, 0, 1, 1)));
    EXPECT_TRUE(outlineInsideMain(rect(0, 0, 10, 10), rect(1, 1, 9, 9)));
    EXPECT_FALSE(outlineInsideMain(rect(0, 0, 10, 10), rect(1, 1, 11, 9)));
}

}  // namespace
}  // namespace quillmark::freeform
