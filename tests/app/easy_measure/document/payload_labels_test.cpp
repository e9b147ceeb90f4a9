// The payload label layout: label boxes, shared sides, interior points, the side label crossing
// test and the collision pass that moves side labels outward with a leader.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "export/drawing/pd_payload_labels.h"

namespace quillmark::drawing_export {
namespace {

PayloadLabelSpec sideLabel(LayoutPoint a, LayoutPoint b, double u, int shape = 0,
                           std::string text = "10'") {
    PayloadLabelSpec spec;
    spec.at = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    spec.text = std::move(text);
    spec.angleRad = readableAngle(a, b);
    spec.color = "#000000";
    spec.shapeIdx = shape;
    spec.fontSize = kSideFontUnits * u;
    spec.kind = "seg";
    spec.segment = LayoutSegment{a, b};
    return spec;
}

double num(const PdJson& label, const char* key) {
    return label.at(key).get<double>();
}

TEST(PayloadLabelBoxes, SizeFromTextLengthFontAndUnit) {
    struct Case {
        std::string text;
        double fontSize;
        double unit;
        double w;
        double h;
    };
    const std::vector<Case> cases{
        {"7", 10, 1, 24, 16},                     // the minimum width
        {"১২৩৪৫", 10, 1, 5 * 10 * 0.62 + 8, 16},  // Bengali letters count one each
        {"abcdefghij", 20, 2, 10 * 20 * 0.62 + 16, 32},
    };
    for (const Case& c : cases) {
        PayloadLabelLayout layout({100, 50}, c.unit);
        PayloadLabelSpec spec;
        spec.at = {150, 80};
        spec.text = c.text;
        spec.fontSize = c.fontSize;
        spec.color = "#111827";
        const PdJson& label = layout.label(layout.addLabel(spec));
        EXPECT_DOUBLE_EQ(num(label, "w"), c.w) << c.text;
        EXPECT_DOUBLE_EQ(num(label, "h"), c.h) << c.text;
        // Centred on the canvas point (map point minus origin).
        EXPECT_DOUBLE_EQ(num(label, "x") + c.w / 2, 50) << c.text;
        EXPECT_DOUBLE_EQ(num(label, "y") + c.h / 2, 30) << c.text;
        EXPECT_FALSE(label.contains("kind"));
        EXPECT_FALSE(label.contains("shapeIdx"));
    }
}

TEST(PayloadLabelBoxes, SideLabelCarriesItsMidpointAngleAndSegment) {
    PayloadLabelLayout layout({-10, -10}, 1);
    const PdJson& label = layout.label(layout.addLabel(sideLabel({0, 0}, {0, 40}, 1, 3)));
    EXPECT_EQ(label.at("kind"), "seg");
    EXPECT_EQ(label.at("shapeIdx"), 3);
    EXPECT_DOUBLE_EQ(num(label, "lineMidX"), 10);
    EXPECT_DOUBLE_EQ(num(label, "lineMidY"), 30);
    EXPECT_DOUBLE_EQ(num(label, "rotDeg"), 90);
    EXPECT_DOUBLE_EQ(num(label.at("segment"), "y2"), 50);
    // A side running right to left still reads left to right.
    EXPECT_NEAR(readableAngle({10, 0}, {0, 0}) * 180 / std::numbers::pi, 0, 1e-12);
    EXPECT_NEAR(readableAngle({10, 10}, {0, 0}) * 180 / std::numbers::pi, 45, 1e-12);
}

TEST(PayloadLabelClaims, SharedSidesAreLabelledOnceBySmallerItems) {
    // A side of key `first` (an area; infinite for a plot of two points) first, then the same side
    // reversed with key `second`.
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double first;
        double second;
        bool answer;        // true: the second item must not label it
        bool firstDropped;  // the first label lost its side
    };
    const std::vector<Case> cases{
        {"smaller takes over", 100, 50, false, true},
        {"equal keeps the earlier", 100, 100, true, false},
        {"larger keeps the earlier", 100, 400, true, false},
        {"a line never takes a side", 100, kInfinite, true, false},
        {"a plot takes the side of a two-point plot", kInfinite, 100, false, true},
        {"a line never takes a two-point plot's side", kInfinite, kInfinite, true, false},
    };
    for (const Case& c : cases) {
        PayloadLabelLayout layout({0, 0}, 1);
        EXPECT_FALSE(layout.claimSegment({0, 0}, {40, 0}, c.first)) << c.name;
        layout.addLabel(sideLabel({0, 0}, {40, 0}, 1));
        // Ends within 3 u count as the same side.
        EXPECT_EQ(layout.claimSegment({42.5, 1}, {-2, -2.5}, c.second), c.answer) << c.name;
        if (!c.answer) layout.addLabel(sideLabel({40, 0}, {0, 0}, 1, 1));
        const PdJson kept = layout.keptLabels(PdJson::array());
        ASSERT_EQ(kept.size(), 1u) << c.name;
        EXPECT_EQ(kept[0].at("shapeIdx"), c.firstDropped ? 1 : 0) << c.name;
    }
    // Ends more than 3 u apart are another side.
    PayloadLabelLayout layout({0, 0}, 1);
    EXPECT_FALSE(layout.claimSegment({0, 0}, {40, 0}, 100));
    EXPECT_FALSE(layout.claimSegment({0, 0}, {44, 0}, 100));
}

TEST(PayloadLabelClaims, KeptLabelsLeaveOutShapesThatHideTheirLabels) {
    PayloadLabelLayout layout({0, 0}, 1);
    for (int shape : {0, 1, 7}) layout.addLabel(sideLabel({0, 0}, {100, 0}, 1, shape));
    const PdJson shapes = PdJson::array({PdJson{{"labelsHidden", true}}, PdJson::object()});
    const PdJson kept = layout.keptLabels(shapes);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].at("shapeIdx"), 1);
    EXPECT_EQ(kept[1].at("shapeIdx"), 7);  // names no shape, so it stays
}

TEST(PayloadLabelGeometry, InteriorPointDistancesAndBounds) {
    // An L shape: its mean point lies outside the polygon, so a grid point is taken.
    const std::vector<LayoutPoint> ell{{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}};
    const LayoutPoint p = polygonLabelPoint(ell);
    EXPECT_GT(distanceToBoundary(p, ell), 0);
    EXPECT_LE(p.x, 20);  // in the arm or the corner, never in the empty square
    const std::vector<LayoutPoint> square{{0, 0}, {70, 0}, {70, 70}, {0, 70}};
    const LayoutPoint c = polygonLabelPoint(square);
    EXPECT_DOUBLE_EQ(c.x, 35);
    EXPECT_DOUBLE_EQ(c.y, 35);
    EXPECT_DOUBLE_EQ(distanceToSegment({5, 5}, {0, 0}, {0, 0}), std::hypot(5, 5));
    EXPECT_DOUBLE_EQ(distanceToSegment({5, 5}, {0, 0}, {10, 0}), 5);
    EXPECT_DOUBLE_EQ(distanceToSegment({15, 0}, {0, 0}, {10, 0}), 5);
    const auto b = pointBounds(square);
    ASSERT_TRUE(b.has_value());
    EXPECT_DOUBLE_EQ(b->maxX, 70);
    EXPECT_FALSE(pointBounds({}).has_value());
}

double fixedWidth(const std::string& text, double size) {
    return static_cast<double>(text.size()) * size * 0.5;
}

TEST(PayloadLabelCrossing, OnlyForeignNonCollinearSegmentsCross) {
    const LayoutPoint a{0, 0}, b{100, 0};
    const LayoutPoint centre{50, 0};
    struct Case {
        const char* name;
        LayoutSegment segment;
        bool crosses;
    };
    const std::vector<Case> cases{
        {"the side itself, reversed", {{100, 0}, {0, 0}}, false},
        {"a collinear neighbour side", {{-50, 0.2}, {200, -0.2}}, false},
        {"a line through the label", {{50, -30}, {50, 30}}, true},
        {"a line well clear of the label", {{50, 30}, {50, 60}}, false},
        {"a diagonal touching the box", {{40, -20}, {60, 20}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sideLabelCrossed(centre, 0, "12'", 1, 1, a, b, {c.segment}, fixedWidth),
                  c.crosses)
            << c.name;
    }
}

TEST(PayloadLabelCollisions, ShortSideMovesOutwardWithALeader) {
    const double u = 1;
    PayloadLabelLayout layout({0, 0}, u);
    // A shape box centred at (100, 100); the side at its top is 10 long, the label 30 wide.
    const PdJson shapes = PdJson::array({PdJson{{"x", 50}, {"y", 50}, {"w", 100}, {"h", 100}}});
    layout.addLabel(sideLabel({95, 50}, {105, 50}, u, 0, "12.5'"));
    layout.resolveCollisions(400, 400, shapes);
    const PdJson& label = layout.labels()[0];
    ASSERT_TRUE(label.contains("leader"));
    EXPECT_DOUBLE_EQ(num(label, "rotDeg"), 0);
    // Moved 18 u away from the shape's centre (straight up), the leader back to the midpoint.
    EXPECT_DOUBLE_EQ(num(label, "y") + num(label, "h") / 2, 50 - 18);
    EXPECT_DOUBLE_EQ(num(label, "x") + num(label, "w") / 2, 100);
    EXPECT_DOUBLE_EQ(num(label.at("leader"), "x2"), 100);
    EXPECT_DOUBLE_EQ(num(label.at("leader"), "y2"), 50);

    // A long side with room stays where it is.
    PayloadLabelLayout roomy({0, 0}, u);
    roomy.addLabel(sideLabel({0, 50}, {200, 50}, u));
    roomy.resolveCollisions(400, 400, shapes);
    EXPECT_FALSE(roomy.labels()[0].contains("leader"));
}

TEST(PayloadLabelCollisions, OverlappingLabelsEndApartAndAFullCanvasFallsBackTo120Units) {
    const double u = 1;
    const PdJson shapes = PdJson::array({PdJson{{"x", 0}, {"y", 100}, {"w", 400}, {"h", 200}}});
    PayloadLabelLayout layout({0, 0}, u);
    PayloadLabelSpec identity;
    identity.at = {200, 100};
    identity.text = "দাগ ১২";
    identity.fontSize = 14;
    identity.kind = "plotIdentity";
    identity.shapeIdx = 0;
    layout.addLabel(identity);
    layout.addLabel(sideLabel({100, 100}, {300, 100}, u));  // on top of the identity label
    layout.addLabel(sideLabel({100, 102}, {300, 102}, u, 0, "200'"));
    layout.resolveCollisions(400, 400, shapes);
    const auto& labels = layout.labels();
    auto box = [](const PdJson& l) {
        return std::array<double, 4>{l.at("x").get<double>(), l.at("y").get<double>(),
                                     l.at("x").get<double>() + l.at("w").get<double>(),
                                     l.at("y").get<double>() + l.at("h").get<double>()};
    };
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const auto p = box(labels[i]), q = box(labels[j]);
            const bool apart = p[2] + 3 * u < q[0] || q[2] + 3 * u < p[0] || p[3] + 3 * u < q[1] ||
                               q[3] + 3 * u < p[1];
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    EXPECT_TRUE(labels[1].contains("leader"));
    EXPECT_TRUE(labels[2].contains("leader"));

    // A canvas filled by one big label: nothing is free, the side label goes 120 u out, clamped.
    PayloadLabelLayout full({0, 0}, u);
    PayloadLabelSpec wall;
    wall.at = {200, 200};
    wall.text = std::string(60, 'W');
    wall.fontSize = 400;
    full.addLabel(wall);
    full.addLabel(sideLabel({180, 200}, {220, 200}, u));
    const PdJson below = PdJson::array({PdJson{{"x", 150}, {"y", 200}, {"w", 100}, {"h", 200}}});
    full.resolveCollisions(400, 400, below);
    const PdJson& moved = full.labels()[1];
    // Away from the shape's centre (200, 300): straight up, 120 u from the midpoint.
    EXPECT_DOUBLE_EQ(num(moved, "x") + num(moved, "w") / 2, 200);
    EXPECT_DOUBLE_EQ(num(moved, "y") + num(moved, "h") / 2, 200 - 120);

    // Without a shape the reference is the canvas centre; at the centre itself the direction is
    // (0, 0) and the label stays on the midpoint, clamped to the canvas.
    PayloadLabelLayout centred({0, 0}, u);
    centred.addLabel(wall);
    centred.addLabel(sideLabel({180, 200}, {220, 200}, u));
    centred.resolveCollisions(400, 400, PdJson::array());
    EXPECT_DOUBLE_EQ(num(centred.labels()[1], "y") + num(centred.labels()[1], "h") / 2, 200);
    EXPECT_TRUE(moved.contains("leader"));
}

TEST(PayloadLabelCollisions, PulledInsideLabelStaysWhenFree) {
    PayloadLabelLayout layout({0, 0}, 1);
    PayloadLabelSpec spec = sideLabel({100, 100}, {110, 100}, 1);
    spec.at = {105, 120};
    spec.pulledInside = true;
    layout.addLabel(spec);
    layout.resolveCollisions(400, 400, PdJson::array());
    EXPECT_TRUE(layout.labels()[0].at("collisionInside").get<bool>());
    EXPECT_FALSE(layout.labels()[0].contains("leader"));  // even though its side is short
}

}  // namespace
}  // namespace quillmark::drawing_export
