// The drawing check: issue kinds, places and Bengali texts for plots, dimensions and lines, in
// their order.
#include "tools/hand_sketch/document/drawing_check.h"

#include <gtest/gtest.h>

using namespace quillmark::sketch;

namespace {

// Small sketches are built in memory, run through validateSketch for a whole document or
// checkSketchPlot for one plot, and the returned issues are compared by their place in the list.
// Order is therefore part of what is tested: plot issues come first, in plot order, then
// dimensions, then lines. Every plot built by this helper has the same name, which validateSketch
// puts before the plot's messages and checkSketchPlot leaves out. Sides without an entry in the
// label map count as unmeasured unless a dimension fills them or the side is hidden.
SketchPlot namedPlotOf(const std::vector<Vec2>& corners, std::map<int, std::string> labels = {}) {
    std::vector<SketchVertex> vertices;
    for (const Vec2 p : corners) vertices.push_back(SketchVertex::make(p.x, p.y));
    SketchPlot plot = SketchPlot::make("প্লট 1", vertices);
    plot.labels = std::move(labels);
    return plot;
}

std::vector<std::string> kindsOf(const std::vector<SketchIssue>& issues) {
    std::vector<std::string> kinds;
    for (const auto& i : issues) kinds.push_back(i.kind);
    return kinds;
}

const std::vector<Vec2> kTriangle = {{0, 0}, {10, 0}, {0, 10}};
// Keys are zero-based side indexes, side i running from corner i to the next one. Side 1 is the
// slanted side, about 14.14 long, so its text "14" also shows that a rounded measure raises no
// issue.
const std::map<int, std::string> kAllSides = {{0, "10"}, {1, "14"}, {2, "10"}};

}  // namespace

TEST(DrawingCheck, CleanTriangleHasNoIssue) {
    SketchDocument doc;
    doc.plots.push_back(namedPlotOf(kTriangle, kAllSides));
    EXPECT_TRUE(validateSketch(doc).empty());
    EXPECT_TRUE(validateSketch(SketchDocument{}).empty());
}

TEST(DrawingCheck, TooFewCorners) {
    SketchDocument doc;
    doc.plots.push_back(namedPlotOf({{0, 0}, {5, 0}}));
    doc.plots.push_back(namedPlotOf({}));
    const auto issues = validateSketch(doc);
    // The two-corner plot still gets its two unlabelled sides reported after "invalid", while the
    // plot without corners has no sides and gives "invalid" alone.
    EXPECT_EQ(kindsOf(issues), (std::vector<std::string>{"invalid", "side", "side", "invalid"}));
    EXPECT_EQ(issues[0].message, "প্লট 1: Plot-এ কমপক্ষে ৩টি point দরকার");
    EXPECT_FALSE(issues[0].point);
    EXPECT_EQ(issues[2].message, "প্লট 1: বাহু ২-এর মাপ দেওয়া হয়নি");
    // The index counts from zero but the message counts from one in Bengali digits, so index 1
    // reads as side ২.
    EXPECT_EQ(issues[2].index, 1);
}

TEST(DrawingCheck, HiddenEdgeIsOpenNotUnlabelled) {
    SketchDocument doc;
    SketchPlot plot = namedPlotOf(kTriangle, {{0, "10"}, {2, "10"}});
    // Side 1 has no label either, yet hiding it must give one "open" issue instead of a "side"
    // one. Its place is the middle of (10, 0) and (0, 10), which is (5, 5).
    plot.hiddenEdges = {1};
    doc.plots.push_back(plot);
    const auto issues = validateSketch(doc);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].kind, "open");
    EXPECT_EQ(issues[0].point, (Vec2{5, 5}));
    EXPECT_EQ(issues[0].index, 1);
    EXPECT_EQ(issues[0].message, "প্লট 1: Boundary খোলা আছে");
}

TEST(DrawingCheck, CrossingAndZeroSides) {
    // These sides have no labels, and the single issue shows that checkSketchPlot leaves missing
    // measures to validateSketch.
    const auto bowTie = checkSketchPlot(namedPlotOf({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
    ASSERT_EQ(bowTie.size(), 1u);
    EXPECT_EQ(bowTie[0].kind, "cross");
    EXPECT_EQ(bowTie[0].message, "Boundary নিজেকে ছেদ করছে");
    // The area of the two loops cancels: the centroid is the mean of the corners.
    EXPECT_EQ(bowTie[0].point, (Vec2{5, 5}));

    // The doubled corner makes side 0 zero long. It also makes sides 1 and 3, which are not
    // neighbours by index, meet at (0, 0), and that touch is reported as a crossing after the zero
    // side.
    const auto zero = checkSketchPlot(namedPlotOf({{0, 0}, {0, 0}, {10, 0}, {0, 10}}));
    EXPECT_EQ(kindsOf(zero), (std::vector<std::string>{"zero", "cross"}));
    EXPECT_EQ(zero[0].message, "শূন্য দৈর্ঘ্যের বাহু");
    EXPECT_EQ(zero[0].index, 0);
}

TEST(DrawingCheck, SideTextsFromDimensionsAndCurvedMiddles) {
    SketchDocument doc;
    SketchPlot plot = namedPlotOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, "10"}, {1, "x"}});
    plot.curves[3] = {-4, 0};
    doc.plots.push_back(plot);
    // The points carry only references by id and no coordinates of their own. The document holds a
    // copy of the plot made before this, so the ids read here from the local plot must equal those
    // in the copy.
    auto between = [&](int a, int b) {
        SketchPoint p;
        p.ref = SketchVertexRef{"plot", plot.id, plot.points[static_cast<std::size_t>(a)].id};
        SketchPoint q;
        q.ref = SketchVertexRef{"plot", plot.id, plot.points[static_cast<std::size_t>(b)].id};
        return SketchDimension::make("dimension", {p, q}, "10");
    };
    // The corners are given as 3 then 2, against the direction of the side, and still match it.
    doc.dims.push_back(between(3, 2));  // fills side 2 (adjacent corners)
    doc.dims.push_back(between(0, 2));  // a diagonal fills no side
    const auto issues = validateSketch(doc);
    // Side 1 has an unreadable text, which is not reported; only side 4 (curved) is missing.
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].kind, "side");
    EXPECT_EQ(issues[0].message, "প্লট 1: বাহু ৪-এর মাপ দেওয়া হয়নি");
    // The straight middle of the side from (0, 10) to (0, 0) is (0, 5). The curve offset (-4, 0)
    // moves it by half, to (-2, 5).
    EXPECT_EQ(issues[0].point, (Vec2{-2, 5}));
}

TEST(DrawingCheck, DimensionsAndLinesAfterPlots) {
    SketchDocument doc;
    doc.plots.push_back(namedPlotOf(kTriangle, kAllSides));
    SketchPoint a;
    SketchPoint b;
    b.x = 10;
    SketchDimension blank = SketchDimension::make("diagonal", {a, b}, "  ");
    // Hiding a dimension does not exempt it, and a text of spaces counts as empty.
    blank.visible = false;
    doc.dims.push_back(blank);
    doc.dims.push_back(SketchDimension::make("diagonal", {a, b}, "5"));
    doc.dims.push_back(SketchDimension::make("diagonal", {a, b}, ""));
    doc.lines.push_back(
        SketchLine::make("L", {SketchVertex::make(0, 0), SketchVertex::make(1, 0)}));
    // One pair of equal neighbouring points is enough for a "zero" issue, although the line goes
    // on to (9, 9).
    doc.lines.push_back(SketchLine::make(
        "L", {SketchVertex::make(2, 2), SketchVertex::make(2, 2), SketchVertex::make(9, 9)}));
    doc.lines.push_back(SketchLine::make("L", {SketchVertex::make(4, 4)}));
    const auto issues = validateSketch(doc);
    EXPECT_EQ(kindsOf(issues), (std::vector<std::string>{"label", "label", "zero", "zero"}));
    EXPECT_EQ(issues[0].message, "Dimension ১: মান দেওয়া হয়নি");
    EXPECT_EQ(issues[0].point, (Vec2{5, 0}));
    // Numbers follow the position in the document, not the count of issues, so the valid second
    // dimension is skipped and this one is ৩.
    EXPECT_EQ(issues[1].message, "Dimension ৩: মান দেওয়া হয়নি");
    EXPECT_EQ(issues[2].message, "লাইন ২: দৈর্ঘ্য শূন্য");
    EXPECT_EQ(issues[2].point, (Vec2{2, 2}));
    EXPECT_FALSE(issues[2].index);
    // A line left with one point has no length: reported at that point.
    EXPECT_EQ(issues[3].message, "লাইন ৩: দৈর্ঘ্য শূন্য");
    EXPECT_EQ(issues[3].point, (Vec2{4, 4}));
}
