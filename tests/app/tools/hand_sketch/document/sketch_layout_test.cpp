// Shared text rules and placements: corner numbering, plot titles, dimension offsets and label
// anchors, angular arcs, and hatch lines and dots.
#include "tools/hand_sketch/document/sketch_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"

using namespace quillmark::sketch;
using quillmark::sketch_testing::at;

namespace {

// The corners start at the origin, so the centre is at half the side in both directions, and half
// the diagonal is the side divided by the square root of 2. The hatch tests build on both.
SketchPlot squarePlot(double side) {
    return SketchPlot::make("P", {SketchVertex::make(0, 0), SketchVertex::make(side, 0),
                                  SketchVertex::make(side, side), SketchVertex::make(0, side)});
}

}  // namespace

TEST(CornerLabel, Schemes) {
    struct Case {
        const char* style;
        int corner;
        const char* text;
    };
    // Corners count from 0, while the number style shows them from 1. The letter style has 32
    // letters and the latin style 26; after the last one the letters start again with the number
    // of full rounds behind them. Corner 65 is 2 × 32 + 1, so it gets the second letter and a 2.
    // An unknown style gives an empty text, just as "none" does.
    const Case cases[] = {{"number", 0, "১"},  {"number", 11, "১২"}, {"letter", 0, "ক"},
                          {"letter", 31, "হ"}, {"letter", 32, "ক১"}, {"letter", 65, "খ২"},
                          {"latin", 0, "A"},   {"latin", 25, "Z"},   {"latin", 26, "A1"},
                          {"none", 3, ""},     {"roman", 3, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(cornerLabel(c.style, c.corner), c.text) << c.style << " " << c.corner;
    }
}

TEST(PlotTitle, DagWinsUnlessBlank) {
    SketchPlot plot = squarePlot(1);
    plot.name = "প্লট 1";
    // Spaces alone count as no dag, so the name is used.
    plot.dag = "   ";
    EXPECT_EQ(plot.title(), "প্লট 1");
    plot.dag = " ১২৩ ";
    EXPECT_EQ(plot.title(), "দাগ ১২৩");
}

TEST(DimensionPlacement, OffsetAndLabelSides) {
    // Both ends move along the normal (-y, x) of the unit direction. For (1, 0) that is (0, 1), so
    // an offset of 5 leads to y = 5, down the screen.
    const OffsetSegment s = offsetSegment({0, 0}, {10, 0}, 5);
    EXPECT_EQ(s.aOffset, (Vec2{0, 5}));
    EXPECT_EQ(s.bOffset, (Vec2{10, 5}));
    EXPECT_EQ(s.unit, (Vec2{1, 0}));
    // Coinciding ends have no direction, so the point stays where it is and the offset has no
    // effect.
    EXPECT_EQ(offsetSegment({2, 2}, {2, 2}, 1).aOffset, (Vec2{2, 2}));

    SketchDocument doc;
    SketchDimension dim = SketchDimension::make("dimension", {at(0, 0), at(10, 0)}, "10");
    // Screen sizes: offset 28 at zoom 2 is 14 units.
    struct Case {
        const char* position;
        double zoom;
        bool scales;
        double y;
    };
    // The label stands 14 screen units before or after the offset line. At zoom 2 that is 7
    // drawing units around 14, giving 7 and 21. A zoom of 0 counts as 1, giving 28 + 14 = 42. When
    // the dimension scales with the zoom, its sizes are drawing units already, so "above" is 28 -
    // 14 = 14 even at zoom 2.
    const Case cases[] = {{"center", 2, false, 14},
                          {"above", 2, false, 7},
                          {"below", 2, false, 21},
                          {"below", 0, false, 42},
                          {"above", 2, true, 14}};
    for (const Case& c : cases) {
        dim.labelPosition = c.position;
        dim.scaleWithZoom = c.scales;
        const LabelPlacement place = dimensionLabelPlacement(doc, dim, c.zoom);
        EXPECT_NEAR(place.anchor.x, 5, 1e-12) << c.position;
        EXPECT_NEAR(place.anchor.y, c.y, 1e-12) << c.position << " zoom " << c.zoom;
        EXPECT_EQ(place.angle, 0);
    }
    // A diagonal ignores its offset of 50: the label stays at the middle of the two points and
    // turns with the line.
    SketchDimension diagonal = SketchDimension::make("diagonal", {at(0, 0), at(0, 10)}, "10");
    diagonal.offset = 50;
    const LabelPlacement d = dimensionLabelPlacement(doc, diagonal, 1);
    EXPECT_EQ(d.anchor, (Vec2{0, 5}));
    EXPECT_NEAR(d.angle, std::numbers::pi / 2, 1e-12);
}

TEST(DimensionPlacement, AngularRadiusAndSweep) {
    SketchDocument doc;
    SketchDimension dim = SketchDimension::make("angular", {at(10, 0), at(0, 0), at(0, 10)}, "90°");
    struct Case {
        double offset;
        double radius;
    };
    // An offset of 0 stands for the default radius of 42. Otherwise its size without the sign is
    // kept between 18 and 120, so 500 becomes 120, -5 becomes 18 and -60 becomes 60.
    for (const Case c : {Case{0, 42}, Case{500, 120}, Case{-5, 18}, Case{-60, 60}}) {
        dim.offset = c.offset;
        EXPECT_EQ(angularGeometry(doc, dim)->radius, c.radius) << c.offset;
    }
    // Arms enclosing 270 degrees going round from the first: the smaller angle from the second.
    SketchDimension wide =
        SketchDimension::make("angular", {at(0, 10), at(0, 0), at(10, 0)}, "90°");
    // The first arm points at 90 degrees and the second at 0. The arc therefore starts at the
    // second arm and sweeps 90 degrees up to the first.
    const auto g = angularGeometry(doc, wide);
    EXPECT_NEAR(g->sweep, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(g->start, 0, 1e-12);
    wide.offset = 0;
    wide.scaleWithZoom = true;
    const LabelPlacement place = dimensionLabelPlacement(doc, wide, 3);
    // The label stands on the bisector at 55 from the vertex, which is 13 beyond the arc's radius
    // of 42. At 45 degrees both coordinates are 55 / √2, about 38.9. Zoom 3 changes nothing
    // because the dimension scales with it.
    const double r = 55 / std::sqrt(2.0);
    EXPECT_NEAR(place.anchor.x, r, 1e-9);
    EXPECT_NEAR(place.anchor.y, r, 1e-9);
    // An angle needs two arms and a vertex; with only two points there is no geometry.
    EXPECT_FALSE(angularGeometry(doc, SketchDimension::make("angular", {at(0, 0), at(1, 1)})));
}

TEST(HatchGeometry, SpacingFloorsAndDirections) {
    SketchPlot plot = squarePlot(10);
    EXPECT_TRUE(plot.hatchGeometry().lines.empty());
    plot.hatch = SketchHatch{"diagonal", "#475569", 2, 0, "", ""};
    const HatchGeometry vertical = plot.hatchGeometry();
    ASSERT_FALSE(vertical.lines.empty());
    for (const auto& line : vertical.lines) EXPECT_NEAR(line.a.x, line.b.x, 1e-9);
    // R = half the diagonal + 2; lines from -R to R every 2.
    const double r = std::hypot(10, 10) / 2 + 2;
    // R is about 9.07 here, so 18.14 / 2 is cut to 9 steps, which makes 10 lines.
    EXPECT_EQ(vertical.lines.size(), static_cast<std::size_t>(std::floor(2 * r / 2)) + 1);
    plot.hatch->style = "cross";
    const HatchGeometry cross = plot.hatchGeometry();
    EXPECT_EQ(cross.lines.size(), 2 * vertical.lines.size());
    // The last line belongs to the second family, which is horizontal at angle 0.
    EXPECT_NEAR(cross.lines.back().a.y, cross.lines.back().b.y, 1e-9);
    // A screen floor of 5 units thins the lines.
    EXPECT_LT(plot.hatchGeometry(5).lines.size(), cross.lines.size());
    plot.hatch->style = "none";
    EXPECT_TRUE(plot.hatchGeometry().lines.empty());
}

// Each step of a cross hatch gives its line along the angle's normal, then its line at right
// angles through the same step, so exports write the two families side by side step by step.
TEST(HatchGeometry, CrossHatchGivesBothLinesOfAStepTogether) {
    SketchPlot plot = squarePlot(10);
    plot.hatch = SketchHatch{"cross", "#475569", 2, 0, "", ""};
    const HatchGeometry cross = plot.hatchGeometry();
    ASSERT_GE(cross.lines.size(), 4u);
    ASSERT_EQ(cross.lines.size() % 2, 0u);
    const double r = std::hypot(10, 10) / 2 + 2;
    for (std::size_t k = 0; k < cross.lines.size() / 2; ++k) {
        const HatchSegment& along = cross.lines[2 * k];
        const HatchSegment& across = cross.lines[2 * k + 1];
        // Steps start at -R and not at the centre: with R about 9.07, the first vertical line is
        // at x = 5 - 9.07 = -4.07 and the next at -2.07.
        const double s = -r + 2.0 * static_cast<double>(k);
        // Angle 0: the first of the pair is vertical at x = c + s, the second horizontal at
        // y = c + s.
        EXPECT_NEAR(along.a.x, 5 + s, 1e-9) << k;
        EXPECT_NEAR(along.b.x, 5 + s, 1e-9) << k;
        EXPECT_NEAR(across.a.y, 5 + s, 1e-9) << k;
        EXPECT_NEAR(across.b.y, 5 + s, 1e-9) << k;
        // Lines run the full width from -R to R around the centre, past the outline; cutting them
        // to the plot is not part of this result.
        EXPECT_NEAR(across.a.x, 5 - r, 1e-9) << k;
        EXPECT_NEAR(across.b.x, 5 + r, 1e-9) << k;
    }
}

TEST(HatchGeometry, LargePlotsRaiseTheSpacing) {
    const double side = 2000 / std::sqrt(2.0);  // a 2,000-unit diagonal
    SketchPlot plot = squarePlot(side);
    plot.hatch = SketchHatch{"diagonal", "#475569", 0.5, 45, "", ""};
    const double r = 1000 + 2;
    // The spacing of 0.5 is raised to R / 700, about 1.43, which limits the hatch to 1,400 steps
    // and 1,401 lines. The small addend keeps a quotient that falls just below 1,400 through
    // rounding from being cut to 1,399.
    EXPECT_EQ(plot.hatchGeometry().lines.size(),
              static_cast<std::size_t>(std::floor(2 * r / (r / 700) + 1e-9)) + 1);
    plot.hatch->style = "dots";
    const HatchGeometry all = plot.hatchGeometry(0, false);
    // Dots get a coarser limit of 201 in each direction, a step of about 10 units. A spacing of
    // 0.5 would ask for some 4,009 each way, or about 16 million dots.
    EXPECT_EQ(all.dots.size(), 201u * 201u);
    // The full grid is a turned square reaching R from the centre, larger than the plot. With
    // clipping on, only the dots within the outline remain.
    const HatchGeometry clipped = plot.hatchGeometry(0, true);
    EXPECT_LT(clipped.dots.size(), all.dots.size());
    for (const Vec2 d : clipped.dots) {
        EXPECT_TRUE(d.x >= -1e-9 && d.x <= side + 1e-9 && d.y >= -1e-9 && d.y <= side + 1e-9);
    }
}
