// Vertex angles: which corners are marked, the angle values, nested arcs at shared corners and
// where the label goes at the point being moved.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "easy_measure/canvas/easy_vertex_angles.h"
#include "layers_test_support.h"

namespace quillmark::easycanvas {
namespace {

using easy::EasyPoint;
using layers_testing::plotOf;
using layers_testing::square;

// Checks the angle marks and corner points computed for plots whose angles can be worked out by
// hand. The fixture gives each test a survey frame and has angles shown at all corners, since
// without the frame no marks come back. A test then sets plots, tool or grabbed target and calls
// marks(), which computes the list afresh, so a change between two calls shows in the second.
class VertexAngles : public ::testing::Test {
  protected:
    void SetUp() override {
        model.drawing().surveyFrame = easy::EasySurveyFrame{};  // a base
        model.settings().showAnglesAlways = true;
    }
    std::vector<VertexAngleMark> marks() const { return vertexAngleMarks(model, 1.0); }
    easy::EasyWorkspaceModel model;
};

TEST_F(VertexAngles, NothingWithoutABase) {
    model.drawing().plots.push_back(plotOf(square(0, 0, 10)));
    model.drawing().surveyFrame.reset();
    EXPECT_TRUE(marks().empty());
    model.drawing().surveyFrame = easy::EasySurveyFrame{};
    EXPECT_EQ(marks().size(), 4u);
}

// The value is the angle between the two sides, so it stays at or below 180° whichever way the
// plot turns. In the obtuse case the sides leave (10, 0) along (-1, 0) and (1, 1), whose cosine is
// -1/√2, hence 135°.
TEST_F(VertexAngles, AngleValuesBetweenTheSides) {
    struct Case {
        const char* name;
        std::vector<EasyPoint> points;
        EasyPoint corner;
        double degrees;
        const char* text;
    };
    const std::vector<Case> cases{
        {"square corner", square(0, 0, 10), {10, 0}, 90, "৯০°"},
        // The L's inner corner is 270° inside the plot: the angle between the sides is 90°.
        {"reflex corner",
         {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}},
         {10, 10},
         90,
         "৯০°"},
        {"equilateral", {{0, 0}, {10, 0}, {5, 10 * std::sqrt(3.0) / 2}}, {0, 0}, 60, "৬০°"},
        {"obtuse", {{0, 0}, {10, 0}, {20, 10}, {0, 10}}, {10, 0}, 135, "১৩৫°"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.drawing().plots = {plotOf(c.points)};
        const auto all = marks();
        const auto found = std::find_if(
            all.begin(), all.end(), [&](const VertexAngleMark& m) { return m.vertex == c.corner; });
        ASSERT_NE(found, all.end());
        EXPECT_NEAR(found->degrees, c.degrees, 1e-9);
        EXPECT_EQ(found->text, c.text);
        EXPECT_NEAR(found->radius, 16, 1e-12);
        // The sweep is signed and kept in (-π, π], so its size is the angle itself: 135° comes
        // back as 3π/4 in one direction or the other.
        EXPECT_GT(found->sweep, -std::numbers::pi);
        EXPECT_LE(found->sweep, std::numbers::pi);
        EXPECT_NEAR(
            std::abs(found->sweep) * 180 / std::numbers::pi,
            std::abs(found->sweep) * 180 / std::numbers::pi > 180 ? 360 - c.degrees : c.degrees,
            1e-9);
    }
}

TEST_F(VertexAngles, ASharedCornerGetsNestedArcs) {
    model.drawing().plots = {plotOf(square(0, 0, 10)), plotOf(square(10, 0, 10))};
    std::vector<double> radii;
    for (const VertexAngleMark& m : marks()) {
        if (m.vertex == EasyPoint{10, 0}) radii.push_back(m.radius);
    }
    // The second plot's arc lies 9 outside the first one's, and the comparison also fixes the
    // order in which the marks come back.
    EXPECT_EQ(radii, (std::vector<double>{16, 25}));
    // Six distinct corners, two of them shared.
    EXPECT_EQ(angleCornerPoints(model).size(), 6u);
}

// Corners 1.6 apart stay separate, giving 4 + 4 = 8; at 1.4 they merge in two pairs, giving 6. The
// merging distance lies between the two at the zoom used here.
TEST_F(VertexAngles, CloseCornersOfDifferentPlotsCountOnce) {
    struct Case {
        double left;
        std::size_t corners;
    };
    // The second square's left corners lie `left - 10` map pixels from the first one's right.
    for (const Case c : {Case{11.6, 8}, Case{11.4, 6}, Case{10.6, 6}, Case{10, 6}}) {
        SCOPED_TRACE(c.left);
        model.drawing().plots = {plotOf(square(0, 0, 10)), plotOf(square(c.left, 0, 10))};
        EXPECT_EQ(angleCornerPoints(model).size(), c.corners);
    }
}

// The circle still carries four polygon points, so it is circleData that keeps it unmarked.
TEST_F(VertexAngles, TwoPointPlotsAndCirclesHaveNoAngles) {
    easy::EasyPlot circle = plotOf(square(0, 0, 10));
    circle.circleData = easy::CircleData{5, 5, 5};
    model.drawing().plots = {plotOf({{0, 0}, {10, 0}}), circle};
    EXPECT_TRUE(marks().empty());
}

TEST_F(VertexAngles, OnlyTheActivePointWithoutShowAnglesAlways) {
    model.settings().showAnglesAlways = false;
    model.drawing().plots = {plotOf(square(0, 0, 10))};
    EXPECT_TRUE(marks().empty());
    model.grabbedTarget = easy::DragTarget{"plot", 0, 2};
    const auto all = marks();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].vertex, (EasyPoint{10, 10}));
    // There is no plot 3: a stale index must give no marks rather than read past the plots.
    model.grabbedTarget = easy::DragTarget{"plot", 3, 0};
    EXPECT_TRUE(marks().empty());
}

// A corner whose bisector points straight down on the screen.
TEST_F(VertexAngles, LabelMovesAboveACornerWhoseBisectorPointsDown) {
    // Screen y grows downwards. The sides leave (0, 0) along (1, 1) and (-1, 1), so their bisector
    // is (0, 1), at angle π/2.
    const std::vector<EasyPoint> apex{{0, 0}, {10, 10}, {0, 20}, {-10, 10}};
    struct Case {
        const char* name;
        const char* tool;
        bool active;
        double direction;
    };
    const double pi = std::numbers::pi;
    const std::vector<Case> cases{
        {"not the active point: along the bisector", easy::toolmode::kPan, false, pi / 2},
        {"active, not moving: turned over", easy::toolmode::kPan, true, 3 * pi / 2},
        {"active and moving: up and to the left", easy::toolmode::kPointMove, true, -25 * pi / 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.drawing().plots = {plotOf(apex)};
        model.toolMode = c.tool;
        if (c.active) {
            model.grabbedTarget = easy::DragTarget{"plot", 0, 0};
        } else {
            model.grabbedTarget.reset();
        }
        const auto all = marks();
        ASSERT_FALSE(all.empty());
        const VertexAngleMark& top = all.front();
        ASSERT_EQ(top.vertex, (EasyPoint{0, 0}));
        // The remainder folds the difference into [-π, π], so directions a full turn apart count
        // as equal, such as 3π/2 and -π/2.
        EXPECT_NEAR(std::remainder(top.textDirection - c.direction, 2 * pi), 0, 1e-9);
        // The label lies 13 beyond the arc. With radius 16 that is 29 from the corner: (0, 29)
        // along the bisector, (0, -29) turned over and about (-22.4, -18.4) while moving.
        const double reach = top.radius + 13;
        EXPECT_NEAR(top.labelPosition.x, std::cos(c.direction) * reach, 1e-9);
        EXPECT_NEAR(top.labelPosition.y, std::sin(c.direction) * reach, 1e-9);
    }
}

}  // namespace
}  // namespace quillmark::easycanvas
