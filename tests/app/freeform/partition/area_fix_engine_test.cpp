// The area fix's numbers: moving sides and changing a side's length until a plot reaches its
// target, corners kept on the main boundary (curved sides too), neighbours following, the
// refusals with their messages, the range and the length suggestion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "freeform/geometry/plot_outline.h"
#include "freeform/partition/area_fix.h"
#include "freeform/partition/area_rules.h"
#include "shell/common/area_format.h"
#include "tests/app/freeform/partition/geos_reference.h"

namespace quillmark::freeform {
namespace {

using E = EdgeEndpointMode;

BoundaryGeometry mainOf(std::vector<PlanePoint> corners) {
    BoundaryGeometry g;
    g.drawnPoints = corners;
    g.exactPoints = corners;
    return g;
}

SubPlot plotOf(std::vector<PlanePoint> points, std::string label = "ক") {
    SubPlot p;
    p.points = std::move(points);
    p.label = std::move(label);
    p.id = "PLOT_" + p.label;
    return p;
}

SubPlot locked(SubPlot p, double target) {
    p.areaLocked = true;
    p.targetArea = target;
    return p;
}

// A 100 x 100 main plot cut across into a top and a bottom half of 5,000 sq ft each; the top
// half's inner side is its side 2 (100, 50) -> (0, 50).
struct Halves {
    BoundaryGeometry main = mainOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    SubPlot top = plotOf({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, "ক");
    SubPlot bottom = plotOf({{0, 50}, {100, 50}, {100, 100}, {0, 100}}, "খ");
};

std::vector<bool> sides(std::initializer_list<int> picked, int n = 4) {
    std::vector<bool> flags(static_cast<std::size_t>(n), false);
    for (int i : picked) flags[static_cast<std::size_t>(i)] = true;
    return flags;
}

TEST(AreaFixOffset, MovingTheSharedSideReachesTheTargetAndTheNeighbourFollows) {
    struct Case {
        double target;
        bool neighbourLocked;
        double sideY;  // where the shared side ends up
    };
    const Case cases[] = {
        {5500, true, 55}, {5500, false, 55}, {4000, true, 40}, {6250, false, 62.5}};
    for (const Case& c : cases) {
        Halves h;
        SubPlot bottom = h.bottom;
        bottom.grossAllocatedArea = 5000;
        if (c.neighbourLocked) bottom = locked(bottom, 5000);
        const std::vector<SubPlot> plots{locked(h.top, c.target), bottom};
        ASSERT_EQ(innermostSide(plots[0], h.main), 2);

        const AreaFixOutcome out = fixByOffset(plots, 0, sides({2}), h.main);
        ASSERT_EQ(out.status, AreaFixStatus::success) << c.target;
        EXPECT_EQ(out.message, std::string(kAreaFixOffsetSuccess));
        ASSERT_EQ(out.subPlots.size(), 2u);
        const SubPlot& fixed = out.subPlots[0];
        // The corners slid down the main boundary's left and right sides.
        EXPECT_NEAR(fixed.points[2].x, 100, 1e-9);
        EXPECT_NEAR(fixed.points[3].x, 0, 1e-9);
        EXPECT_NEAR(fixed.points[2].y, c.sideY, 1e-6);
        EXPECT_NEAR(fixed.points[3].y, c.sideY, 1e-6);
        EXPECT_NEAR(*fixed.area, c.target, 0.01);
        EXPECT_NEAR(*fixed.grossAllocatedArea, c.target, 0.01);
        EXPECT_EQ(fixed.targetArea, c.target);

        // The neighbour lost (or gained) exactly what the plot gained, its lock following.
        const SubPlot& neighbour = out.subPlots[1];
        EXPECT_NEAR(neighbour.points[0].y, c.sideY, 1e-6);
        EXPECT_NEAR(neighbour.points[1].y, c.sideY, 1e-6);
        EXPECT_NEAR(*neighbour.area, 10000 - c.target, 0.01);
        EXPECT_NEAR(*neighbour.grossAllocatedArea, 10000 - c.target, 0.01);
        if (c.neighbourLocked) {
            EXPECT_NEAR(*neighbour.targetArea, 10000 - c.target, 0.01);
        } else {
            EXPECT_FALSE(neighbour.targetArea.has_value());
        }
    }
}

TEST(AreaFixOffset, SolvesTheOffsetAndKeepsRoadCutPlotsAllocation) {
    Halves h;
    const auto solved = solveSideOffset(locked(h.top, 5500), sides({2}), h.main, 5500);
    ASSERT_TRUE(solved);
    EXPECT_NEAR(solved->offset, 5, 1e-9);

    // A neighbour already cut by roads keeps its allocation; a road never follows. The target
    // is land: the 10 ft road that the moved side runs into takes its 1,000 sq ft from the
    // fixed plot, so the side moves 15 ft to keep 5,500 sq ft besides the road.
    SubPlot cut = h.bottom;
    cut.preRoadPoints = cut.points;
    cut.grossAllocatedArea = 4800;
    SubPlot road = plotOf({{0, 50}, {100, 50}, {100, 60}, {0, 60}}, "road");
    road.isRoad = true;
    const std::vector<SubPlot> plots{locked(h.top, 5500), cut, road};
    const AreaFixOutcome out = fixByOffset(plots, 0, sides({2}), h.main);
    ASSERT_EQ(out.status, AreaFixStatus::success);
    EXPECT_NEAR(areaOfPlot(h.main, out.subPlots[0]), 6500, 0.01);
    EXPECT_NEAR(*out.subPlots[1].area, 3500, 0.01);
    EXPECT_EQ(out.subPlots[1].grossAllocatedArea, 4800);
    // The neighbour's new outline is its shape before roads: the roads are cut from it again.
    EXPECT_EQ(out.subPlots[1].preRoadPoints, out.subPlots[1].points);
    EXPECT_EQ(out.subPlots[2].points, road.points);
}

TEST(AreaFixOffset, RefusalsAndNothingToDo) {
    Halves h;
    struct Case {
        const char* name;
        std::vector<SubPlot> plots;
        int index;
        std::vector<bool> picked;
        AreaFixStatus status;
        std::optional<std::string> message;
    };
    SubPlot noTarget = h.top;
    noTarget.areaLocked = true;
    SubPlot tiny = locked(plotOf({{10, 10}, {10.5, 10}, {10.5, 11}, {10, 11}}), 1);
    const Case cases[] = {
        // The top side lies on the main boundary: every outward step leaves it.
        {"outer side",
         {locked(h.top, 5500), h.bottom},
         0,
         sides({0}),
         AreaFixStatus::failed,
         std::string(kAreaFixOffsetFailed)},
        // Moved in, it would leave a strip along the boundary to no plot.
        {"outer side, shrinking",
         {locked(h.top, 4500), h.bottom},
         0,
         sides({0}),
         AreaFixStatus::failed,
         std::string(kAreaFixOffsetFailed)},
        {"at target",
         {locked(h.top, 5000), h.bottom},
         0,
         sides({2}),
         AreaFixStatus::alreadyAtTarget,
         std::string(kAreaFixAlreadyAtTarget)},
        {"within 0.01",
         {locked(h.top, 5000.004), h.bottom},
         0,
         sides({0}),
         AreaFixStatus::alreadyAtTarget,
         std::string(kAreaFixAlreadyAtTarget)},
        // Off by more than the hundredth the figures are given to, the plot is not at target:
        // its side on the main boundary cannot move, the fix says so.
        {"0.04 off on the outer side",
         {locked(h.top, 5000.04), h.bottom},
         0,
         sides({0}),
         AreaFixStatus::failed,
         std::string(kAreaFixOffsetFailed)},
        {"no target", {noTarget, h.bottom}, 0, sides({2}), AreaFixStatus::ignored, std::nullopt},
        {"gone", {locked(h.top, 5500)}, 3, sides({2}), AreaFixStatus::ignored, std::nullopt},
        {"under 1 sq ft", {tiny}, 0, sides({1}), AreaFixStatus::ignored, std::nullopt},
    };
    for (const Case& c : cases) {
        const AreaFixOutcome out = fixByOffset(c.plots, c.index, c.picked, h.main);
        EXPECT_EQ(out.status, c.status) << c.name;
        EXPECT_EQ(out.message, c.message) << c.name;
        ASSERT_EQ(out.subPlots.size(), c.plots.size()) << c.name;
        for (std::size_t i = 0; i < c.plots.size(); ++i) {
            EXPECT_EQ(out.subPlots[i].points, c.plots[i].points) << c.name;
        }
    }
}

TEST(AreaFixOffset, AHundredthOffIsNotAtTargetAndTheInnerSideMovesForIt) {
    // 0.04 sq ft over a 100 ft side: the side moves the 0.0004 ft it takes.
    Halves h;
    const AreaFixOutcome out =
        fixByOffset({locked(h.top, 5000.04), h.bottom}, 0, sides({2}), h.main);
    EXPECT_EQ(out.status, AreaFixStatus::success);
    EXPECT_NEAR(areaOfPlot(h.main, out.subPlots[0]), 5000.04, 1e-6);
    EXPECT_NEAR(areaOfPlot(h.main, out.subPlots[1]), 4999.96, 1e-6);
}

TEST(AreaFixOffset, ApproximateWhenTheBoundaryStopsTheSide) {
    // The plot can grow only to the main boundary: 10,000 of the wanted 12,000.
    Halves h;
    const std::vector<SubPlot> plots{locked(h.top, 12000)};
    const AreaFixOutcome out = fixByOffset(plots, 0, sides({2}), h.main);
    ASSERT_EQ(out.status, AreaFixStatus::approximate);
    EXPECT_EQ(out.message, std::string(kAreaFixOffsetApproximate));
    EXPECT_NEAR(*out.subPlots[0].area, 10000, 0.05);
}

TEST(AreaFixOffset, CornersOnACurvedSideStayOnTheCurve) {
    // The main square's top side bows outwards by 8 ft; the left plot's side from the curve
    // down to the bottom is moved, its upper corner sliding along the curve.
    BoundaryGeometry main = mainOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    EdgeCurve curve;
    curve.type = CurveType::parabolic;
    curve.sagitta = -8;
    main.curves[0] = curve;
    const PlanePoint onCurve = main.edgeCurve(0, {0, 0}, {100, 0}, true)->pointAt(0.5);
    SubPlot left = plotOf({{0, 0}, onCurve, {50, 100}, {0, 100}});
    SubPlot right = plotOf({onCurve, {100, 0}, {100, 100}, {50, 100}}, "খ");
    const double before = areaOfPlot(main, left);
    left = locked(left, before + 600);

    const AreaFixOutcome out = fixByOffset({left, right}, 0, sides({1}), main);
    ASSERT_EQ(out.status, AreaFixStatus::success);
    const SubPlot& fixed = out.subPlots[0];
    EXPECT_NEAR(areaOfPlot(main, fixed), before + 600, 5);
    const std::vector<PlanePoint> corners = mainBoundaryCorners(main);
    EXPECT_LT(distanceToPolygonEdge(main, fixed.points[1], 0, corners).distance, 0.02);
    EXPECT_GT(fixed.points[1].x, onCurve.x + 1);
    EXPECT_NEAR(fixed.points[2].y, 100, 1e-9);
    // The neighbour's corners moved with the side.
    EXPECT_EQ(out.subPlots[1].points[0], fixed.points[1]);
    EXPECT_EQ(out.subPlots[1].points[3], fixed.points[2]);
    EXPECT_NEAR(*fixed.area + *out.subPlots[1].area,
                areaOfPlot(main, left) + areaOfPlot(main, right), 0.05);
}

TEST(AreaFixOffset, OffsetSidesMovesOnlyTheSelectedLines) {
    const std::vector<PlanePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Side 1 (the right side) 2 ft outward: its corners slide along sides 0 and 2.
    EXPECT_EQ(offsetSides(square, sides({1}), 2),
              (std::vector<PlanePoint>{{0, 0}, {12, 0}, {12, 10}, {0, 10}}));
    // The same with the points in the other order: outward is still away from the inside.
    const std::vector<PlanePoint> reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_EQ(offsetSides(reversed, sides({1}), 2),
              (std::vector<PlanePoint>{{0, 10}, {12, 10}, {12, 0}, {0, 0}}));
    // Two neighbouring sides inward by 1.
    EXPECT_EQ(offsetSides(square, sides({0, 1}), -1),
              (std::vector<PlanePoint>{{0, 1}, {9, 1}, {9, 10}, {0, 10}}));
    // Nothing selected: unchanged.
    EXPECT_EQ(offsetSides(square, {}, 5), square);
}

// --- length ---

// A 100 x 50 plot inside a 200 x 200 main plot, touching nothing.
struct Inner {
    BoundaryGeometry main = mainOf({{0, 0}, {200, 0}, {200, 200}, {0, 200}});
    SubPlot plot = plotOf({{50, 50}, {150, 50}, {150, 100}, {50, 100}});
};

TEST(AreaFixLength, ChangingASideReachesTheTarget) {
    struct Case {
        int side;
        E end;
        double target;
        double change;
        std::vector<PlanePoint> points;
        std::string message;
    };
    const Case cases[] = {
        {0,
         E::end,
         5500,
         20,
         {{50, 50}, {170, 50}, {150, 100}, {50, 100}},
         "বাহু 1-এর প্রান্ত ২ (পূর্ব) সরিয়ে ক্ষেত্রফল সমন্বয় হয়েছে।"},
        {0,
         E::start,
         5500,
         20,
         {{30, 50}, {150, 50}, {150, 100}, {50, 100}},
         "বাহু 1-এর প্রান্ত ১ (পশ্চিম) সরিয়ে ক্ষেত্রফল সমন্বয় হয়েছে।"},
        {0,
         E::both,
         5500,
         20,
         {{40, 50}, {160, 50}, {150, 100}, {50, 100}},
         "বাহু 1-এর দুই প্রান্ত সরিয়ে ক্ষেত্রফল সমন্বয় হয়েছে।"},
        {1,
         E::end,
         4500,
         -10,
         {{50, 50}, {150, 50}, {150, 90}, {50, 100}},
         "বাহু 2-এর প্রান্ত ২ (দক্ষিণ) সরিয়ে ক্ষেত্রফল সমন্বয় হয়েছে।"},
    };
    for (const Case& c : cases) {
        Inner in;
        const SubPlot plot = locked(in.plot, c.target);
        const LengthFixResult solved = solveSideLength(plot, c.side, c.end, in.main, c.target);
        ASSERT_TRUE(solved.ok) << c.message;
        EXPECT_NEAR(solved.lengthChange, c.change, 1e-9) << c.message;

        const AreaFixOutcome out = fixByLength({plot}, 0, c.side, c.end, in.main);
        ASSERT_EQ(out.status, AreaFixStatus::success) << c.message;
        EXPECT_EQ(out.message, c.message);
        ASSERT_EQ(out.subPlots[0].points.size(), c.points.size());
        for (std::size_t k = 0; k < c.points.size(); ++k) {
            EXPECT_NEAR(out.subPlots[0].points[k].x, c.points[k].x, 1e-9) << c.message << k;
            EXPECT_NEAR(out.subPlots[0].points[k].y, c.points[k].y, 1e-9) << c.message << k;
        }
        EXPECT_NEAR(*out.subPlots[0].area, c.target, 1e-6);
    }
}

TEST(AreaFixLength, NonLinearChangesConvergeByNewtonSteps) {
    // A side along the main boundary's right edge: its lower corner slides down that edge as the
    // bottom side lengthens, so the area does not follow the first estimate exactly.
    const BoundaryGeometry main = mainOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const SubPlot plot = locked(plotOf({{0, 0}, {100, 0}, {100, 40}, {0, 60}}), 5600);
    const LengthFixResult solved = solveSideLength(plot, 2, E::start, main, 5600);
    ASSERT_TRUE(solved.ok);
    EXPECT_NEAR(areaOfPlot(main, plot, solved.points), 5600, 0.02);
    EXPECT_NEAR(solved.points[2].x, 100, 1e-9);
}

TEST(AreaFixLength, FailuresCarryTheRangeAndTheSuggestion) {
    Inner in;
    // A collinear corner: side 0 lengthened at its end runs along side 1 and changes nothing.
    const SubPlot collinear =
        locked(plotOf({{50, 50}, {100, 50}, {150, 50}, {150, 100}, {50, 100}}), 5500);
    // A side of no length.
    const SubPlot repeated =
        locked(plotOf({{50, 50}, {50, 50}, {150, 50}, {150, 100}, {50, 100}}), 5500);
    // More than the main plot can hold.
    const SubPlot huge = locked(in.plot, 60000);
    struct Case {
        const char* name;
        SubPlot plot;
        int side;
        E end;
        AreaLengthFailure failure;
        std::optional<std::pair<double, double>> range;
    };
    const Case cases[] = {
        {"parallel", collinear, 0, E::end, AreaLengthFailure::parallel, std::pair{5000.0, 5000.0}},
        {"short", repeated, 0, E::end, AreaLengthFailure::short_, std::nullopt},
        {"edge", locked(in.plot, 5500), 7, E::end, AreaLengthFailure::edge, std::nullopt},
        {"boundary", huge, 0, E::end, AreaLengthFailure::boundary, std::pair{2625.0, 6246.09375}},
    };
    for (const Case& c : cases) {
        const LengthFixResult solved =
            solveSideLength(c.plot, c.side, c.end, in.main, *c.plot.targetArea);
        EXPECT_FALSE(solved.ok) << c.name;
        EXPECT_EQ(solved.failure, c.failure) << c.name;

        const auto range = lengthFixRange(c.plot, c.side, c.end, in.main);
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.name;
        if (range) {
            EXPECT_NEAR(range->first, c.range->first, 0.01) << c.name;
            EXPECT_NEAR(range->second, c.range->second, 0.01) << c.name;
        }

        const AreaFixOutcome out = fixByLength({c.plot}, 0, c.side, c.end, in.main);
        EXPECT_EQ(out.status, AreaFixStatus::failed) << c.name;
        std::string expected = kAreaFixLengthImpossible;
        if (c.range) {
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "%.1f–%.1f", c.range->first, c.range->second);
            expected += std::string(" এই পদ্ধতির আনুমানিক সীমা ") + buffer + " বর্গফুট।";
        }
        expected += " " + lengthSuggestion(c.plot, in.main);
        EXPECT_EQ(out.message, expected) << c.name;
        EXPECT_EQ(out.subPlots[0].points, c.plot.points) << c.name;
    }
}

TEST(AreaFixLength, ChangeSideLengthRefusesWhatLeavesNoSide) {
    const std::vector<PlanePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        int side;
        E end;
        double x;
        bool made;
    };
    const Case cases[] = {{0, E::end, -9.94, true},  {0, E::end, -9.96, false},
                          {0, E::start, -20, false}, {3, E::end, 5, true},
                          {4, E::end, 1, false},     {-1, E::end, 1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(changeSideLength(square, c.side, c.end, c.x).has_value(), c.made)
            << c.side << " " << c.x;
    }
    // The last side wraps to the first point.
    EXPECT_EQ(*changeSideLength(square, 3, E::end, 5),
              (std::vector<PlanePoint>{{0, -5}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(AreaFixLength, IgnoredWithoutALockOrAPlot) {
    Inner in;
    SubPlot unlocked = in.plot;
    unlocked.targetArea = 5500;
    for (const auto& [plots, index] :
         std::vector<std::pair<std::vector<SubPlot>, int>>{{{unlocked}, 0}, {{in.plot}, 1}}) {
        const AreaFixOutcome out = fixByLength(plots, index, 0, E::end, in.main);
        EXPECT_EQ(out.status, AreaFixStatus::ignored);
        EXPECT_FALSE(out.message);
    }
}

TEST(AreaFixSuggestion, NamesTheSmallestChange) {
    Inner in;
    struct Case {
        SubPlot plot;
        std::string text;
    };
    SubPlot unlocked = in.plot;
    unlocked.targetArea = 6000;
    const Case cases[] = {
        // Every vertical side needs 10 ft, every horizontal one 20: the first of the ties wins.
        {locked(in.plot, 5500),
         "সুপারিশ: ক্ষেত্রফল বাড়াতে বাহু 2-এর প্রান্ত ১ (উত্তর) নড়ান (দৈর্ঘ্য +10.00 ফুট)।"},
        {locked(in.plot, 4500),
         "সুপারিশ: ক্ষেত্রফল কমাতে বাহু 2-এর প্রান্ত ১ (উত্তর) নড়ান (দৈর্ঘ্য -10.00 ফুট)।"},
        {locked(in.plot, 5000.004), "ক্ষেত্রফল ইতিমধ্যে লক্ষ্যমাত্রার সমান।"},
        {locked(in.plot, std::nan("")), "ক্ষেত্রফল ইতিমধ্যে লক্ষ্যমাত্রার সমান।"},
        {unlocked, ""},
        // No length change can make it: the side to move in offset mode is named instead.
        {locked(in.plot, 90000),
         "এই লক্ষ্য শুধু বাহুর দৈর্ঘ্য বদলে সম্ভব নয়। “বাহু সরান” মোডে বাহু 3 বেছে বাড়াতে "
         "চেষ্টা করুন।"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lengthSuggestion(c.plot, in.main), c.text);
    }
}

TEST(AreaFixSuggestion, SkipsEndsHeldOnTheBoundary) {
    // The top half's corners on the main boundary slide back onto it: lengthening its top side,
    // its inner side or its right side upwards moves nothing, so the suggestion is the right
    // side's lower end, which slides down the boundary.
    Halves h;
    const SubPlot top = locked(h.top, 5500);
    const LengthFixResult held = solveSideLength(top, 1, E::start, h.main, 5500);
    ASSERT_TRUE(held.ok);
    EXPECT_EQ(held.points, top.points);
    EXPECT_EQ(lengthSuggestion(top, h.main),
              "সুপারিশ: ক্ষেত্রফল বাড়াতে বাহু 2-এর প্রান্ত ২ (দক্ষিণ) নড়ান (দৈর্ঘ্য +10.00 ফুট)।");
    // Following the suggestion reaches the target.
    const AreaFixOutcome out = fixByLength({top, h.bottom}, 0, 1, E::end, h.main);
    EXPECT_EQ(out.status, AreaFixStatus::success);
    EXPECT_NEAR(*out.subPlots[0].area, 5500, 1e-6);
}

TEST(AreaFixWords, CompassWordsAndEndLabels) {
    struct Case {
        std::vector<PlanePoint> side;
        std::string start;
        std::string end;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}}, "পশ্চিম", "পূর্ব"},
        {{{10, 0}, {0, 1}}, "পূর্ব", "পশ্চিম"},
        {{{0, 10}, {1, 0}}, "দক্ষিণ", "উত্তর"},
        {{{0, 0}, {0, 10}}, "উত্তর", "দক্ষিণ"},
        // |dx| equal to |dy| counts as east-west.
        {{{0, 0}, {5, 5}}, "পশ্চিম", "পূর্ব"},
    };
    for (const Case& c : cases) {
        const SideEndWords words = sideEndDirections(c.side, 0);
        EXPECT_EQ(words.start, c.start);
        EXPECT_EQ(words.end, c.end);
        EXPECT_EQ(endLabel(c.side, 0, E::start), "প্রান্ত ১ (" + c.start + ")");
        EXPECT_EQ(endLabel(c.side, 0, E::end), "প্রান্ত ২ (" + c.end + ")");
        EXPECT_EQ(endLabel(c.side, 0, E::both), "দুই প্রান্ত");
    }
    const std::vector<PlanePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(sideEndDirections(square, 4).start, "প্রথম প্রান্ত");
    EXPECT_EQ(sideEndDirections(square, -1).end, "শেষ প্রান্ত");
}

TEST(AreaFixShared, OnlySidesSharedEndToEnd) {
    const std::vector<PlanePoint> edited{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    SubPlot same = plotOf({{10, 0.1}, {20, 0}, {20, 10}, {10, 10}}, "same");
    SubPlot partial = plotOf({{10, 0}, {20, 0}, {20, 5}, {10, 5}}, "partial");
    SubPlot road = plotOf({{10, 10}, {10, 0}, {12, 0}, {12, 10}}, "road");
    road.isRoad = true;
    SubPlot forward = plotOf({{10.15, 0}, {10, 10.15}, {30, 30}}, "forward");
    const std::vector<SubPlot> plots{plotOf(edited), same, partial, road, forward};
    EXPECT_EQ(findSharedSides(0, edited, sides({1}), plots),
              (std::vector<SharedSide>{{1, 1, 3, true}, {1, 4, 0, false}}));
    EXPECT_TRUE(findSharedSides(0, edited, sides({0}), plots).empty());
}

// The land of a 100 x 100 main plot after a fix: every plot one valid polygon (judged by GEOS),
// no two sharing land, and all of them together the whole 10,000 sq ft.
void expectLandStillTiled(const std::vector<SubPlot>& plots, const std::string& name,
                          double land = 10000) {
    geos_reference::Geos geos;
    double total = 0;
    for (std::size_t i = 0; i < plots.size(); ++i) {
        EXPECT_TRUE(geos.isValidPolygon(plots[i].points)) << name << " plot " << i;
        total += std::abs(signedPolygonArea(plots[i].points));
        for (std::size_t j = i + 1; j < plots.size(); ++j) {
            EXPECT_NEAR(geos.overlap(plots[i].points, plots[j].points), 0, 1e-6)
                << name << " plots " << i << " and " << j;
        }
    }
    EXPECT_NEAR(total, land, 1e-6) << name;
    // No plot repeats a corner.
    for (std::size_t i = 0; i < plots.size(); ++i) {
        const auto& p = plots[i].points;
        for (std::size_t k = 0; k < p.size(); ++k) {
            const PlanePoint a = p[k];
            const PlanePoint b = p[(k + 1) % p.size()];
            EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y), 1e-3) << name << " plot " << i;
        }
    }
}

TEST(AreaFixOffset, EveryPlotAlongTheMovedSideFollowsIt) {
    const BoundaryGeometry main = mainOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    struct Case {
        std::string name;
        std::vector<SubPlot> plots;  // the first is fixed through its side 2
        double target;
        double sideY;
    };
    const SubPlot half = plotOf({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, "ক");
    const Case cases[] = {
        {"two across a T-junction",
         {half, plotOf({{0, 50}, {50, 50}, {50, 100}, {0, 100}}, "খ"),
          plotOf({{50, 50}, {100, 50}, {100, 100}, {50, 100}}, "গ")},
         5500,
         55},
        {"three, shrinking",
         {half, plotOf({{0, 50}, {30, 50}, {30, 100}, {0, 100}}, "খ"),
          plotOf({{30, 50}, {70, 50}, {70, 100}, {30, 100}}, "গ"),
          plotOf({{70, 50}, {100, 50}, {100, 100}, {70, 100}}, "ঘ")},
         4500,
         45},
        // The fixed plot sits between two others; the plot above runs past both its corners.
        {"one side through both moved corners",
         {plotOf({{20, 0}, {80, 0}, {80, 50}, {20, 50}}, "ক"),
          plotOf({{0, 0}, {20, 0}, {20, 50}, {0, 50}}, "খ"),
          plotOf({{80, 0}, {100, 0}, {100, 50}, {80, 50}}, "গ"),
          plotOf({{0, 50}, {100, 50}, {100, 100}, {0, 100}}, "ঘ")},
         3300,
         55},
    };
    for (const Case& c : cases) {
        std::vector<SubPlot> plots = c.plots;
        plots[0] = locked(plots[0], c.target);
        const AreaFixOutcome out = fixByOffset(plots, 0, sides({2}), main);
        ASSERT_EQ(out.status, AreaFixStatus::success) << c.name;
        EXPECT_NEAR(*out.subPlots[0].area, c.target, 0.05) << c.name;
        EXPECT_NEAR(out.subPlots[0].points[2].y, c.sideY, 1e-6) << c.name;
        expectLandStillTiled(out.subPlots, c.name);
        // Each neighbour's stored area is its new shape's.
        for (std::size_t i = 1; i < out.subPlots.size(); ++i) {
            const SubPlot& p = out.subPlots[i];
            ASSERT_TRUE(p.area.has_value()) << c.name;
            EXPECT_NEAR(*p.area, std::abs(signedPolygonArea(p.points)), 1e-6) << c.name;
        }
    }
}

TEST(AreaFixLength, EveryPlotAtTheMovedCornerFollowsIt) {
    const BoundaryGeometry main = mainOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const SubPlot q0 = plotOf({{0, 0}, {50, 0}, {50, 50}, {0, 50}}, "ক");
    const SubPlot q1 = plotOf({{50, 0}, {100, 0}, {100, 50}, {50, 50}}, "খ");
    const SubPlot q2 = plotOf({{50, 50}, {100, 50}, {100, 100}, {50, 100}}, "গ");
    const SubPlot q3 = plotOf({{0, 50}, {50, 50}, {50, 100}, {0, 100}}, "ঘ");
    const SubPlot upper = plotOf({{0, 50}, {100, 50}, {100, 100}, {0, 100}}, "গ");
    struct Case {
        std::string name;
        std::vector<SubPlot> plots;
        double target;
        int side;
        E end;
        PlanePoint corner;   // where (50, 50) goes
        int untouched = -1;  // a plot that stays as it was
    };
    const Case cases[] = {
        {"quadrants, side 2 at end 2", {q0, q1, q2, q3}, 2700, 1, E::end, {50, 58}},
        {"quadrants, shrinking", {q0, q1, q2, q3}, 2300, 1, E::end, {50, 42}},
        {"quadrants, side 3 at end 1", {q0, q1, q2, q3}, 2700, 2, E::start, {58, 50}},
        {"one plot above without a corner there", {q0, q1, upper}, 2700, 1, E::end, {50, 58}},
        // The side only grows along its line: the corner between the two plots beside it stays.
        {"two plots along the lengthened side",
         {q0, plotOf({{50, 0}, {100, 0}, {100, 25}, {50, 25}}, "খ"),
          plotOf({{50, 25}, {100, 25}, {100, 50}, {50, 50}}, "ঙ"), q2, q3},
         2700,
         1,
         E::end,
         {50, 58},
         1},
    };
    for (const Case& c : cases) {
        std::vector<SubPlot> plots = c.plots;
        plots[0] = locked(plots[0], c.target);
        const AreaFixOutcome out = fixByLength(plots, 0, c.side, c.end, main);
        ASSERT_EQ(out.status, AreaFixStatus::success) << c.name;
        EXPECT_NEAR(*out.subPlots[0].area, c.target, 0.05) << c.name;
        expectLandStillTiled(out.subPlots, c.name);
        // Every other plot that held (50, 50) now has a corner where it went; a plot that
        // only lay along the lengthened side did not move.
        for (std::size_t i = 1; i < out.subPlots.size(); ++i) {
            if (static_cast<int>(i) == c.untouched) {
                EXPECT_EQ(out.subPlots[i].points, c.plots[i].points) << c.name;
                continue;
            }
            const auto& points = out.subPlots[i].points;
            const bool holds = std::any_of(points.begin(), points.end(), [&](PlanePoint p) {
                return std::hypot(p.x - c.corner.x, p.y - c.corner.y) < 0.01;
            });
            EXPECT_TRUE(holds) << c.name << " plot " << i;
        }
    }
}

TEST(AreaFixLength, AMoveTheNeighboursCannotFollowIsRefused) {
    const BoundaryGeometry main = mainOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // A 5 ft strip above the fixed plot: its corner at (50, 50) cannot rise to (50, 58) without
    // the strip crossing itself.
    const std::vector<SubPlot> plots{
        locked(plotOf({{0, 0}, {50, 0}, {50, 50}, {0, 50}}, "ক"), 2700),
        plotOf({{50, 0}, {100, 0}, {100, 50}, {50, 50}}, "খ"),
        plotOf({{0, 50}, {50, 50}, {50, 55}, {0, 55}}, "গ"),
        plotOf({{0, 55}, {50, 55}, {50, 50}, {100, 50}, {100, 100}, {0, 100}}, "ঘ")};
    const AreaFixOutcome out = fixByLength(plots, 0, 1, E::end, main);
    EXPECT_EQ(out.status, AreaFixStatus::failed);
    EXPECT_EQ(out.message, std::string(kAreaFixNeighboursCannotFollow));
    ASSERT_EQ(out.subPlots.size(), plots.size());
    for (std::size_t i = 0; i < plots.size(); ++i) {
        EXPECT_EQ(out.subPlots[i].points, plots[i].points);
    }
}

TEST(AreaFixOffset, ACornerSlidingAlongTheBoundaryStopsAtTheEndOfItsSide) {
    // A pentagon of 8,000 sq ft; the left plot's inner side x = 40 runs from the bottom to the
    // slanted side (0, 60) -> (50, 100). Its upper corner may slide along that side only up to
    // (50, 100), not on past the boundary's corner: the plot reaches 4,000 sq ft at most.
    const BoundaryGeometry main = mainOf({{0, 0}, {100, 0}, {100, 60}, {50, 100}, {0, 60}});
    const std::vector<SubPlot> plots{
        locked(plotOf({{0, 0}, {40, 0}, {40, 92}, {0, 60}}, "ক"), 4500),
        plotOf({{40, 0}, {100, 0}, {100, 60}, {50, 100}, {40, 92}}, "খ")};
    const AreaFixOutcome out = fixByOffset(plots, 0, sides({1}), main);
    ASSERT_EQ(out.status, AreaFixStatus::approximate);
    EXPECT_EQ(out.message, std::string(kAreaFixOffsetApproximate));
    EXPECT_NEAR(*out.subPlots[0].area, 4000, 0.05);
    EXPECT_LE(out.subPlots[0].points[2].x, 50 + 1e-9);
    expectLandStillTiled(out.subPlots, "pentagon", 8000);
    // The right plot's corner that followed onto the top corner is held there once.
    EXPECT_EQ(out.subPlots[1].points.size(), 4u);
}

TEST(AreaFixOffset, PlotsAlongOneLineThroughTheMovedCornerFollowItOnce) {
    // The left plot's inner side moves in from x = 60 to x = 54: its corner (60, 50) slides along
    // y = 50, which is also the right plot's top side and the upper plot's bottom side.
    const BoundaryGeometry main = mainOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const std::vector<SubPlot> plots{
        locked(plotOf({{0, 0}, {60, 0}, {60, 50}, {0, 50}}, "ক"), 2700),
        plotOf({{60, 0}, {100, 0}, {100, 50}, {60, 50}}, "খ"),
        plotOf({{0, 50}, {100, 50}, {100, 100}, {0, 100}}, "গ")};
    const AreaFixOutcome out = fixByOffset(plots, 0, sides({1}), main);
    ASSERT_EQ(out.status, AreaFixStatus::success);
    EXPECT_NEAR(out.subPlots[0].points[2].x, 54, 1e-6);
    expectLandStillTiled(out.subPlots, "one line");
    EXPECT_EQ(out.subPlots[1].points.size(), 4u);
    EXPECT_EQ(out.subPlots[2].points.size(), 5u);
}

TEST(AreaFixLength, APlotAlongTheMovedSideAndOnPastItBendsWhereTheSideDoes) {
    // The upper left quarter lengthens its boundary side 4 down to (0, 42); its lower side then
    // runs from (0, 42) to (50, 50). The lower half runs along that side and on to (100, 50): it
    // must bend at (50, 50), not pivot about (100, 50) and leave land between the plots.
    const BoundaryGeometry main = mainOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const std::vector<SubPlot> plots{
        locked(plotOf({{0, 50}, {50, 50}, {50, 100}, {0, 100}}, "ক"), 2700),
        plotOf({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, "খ"),
        plotOf({{50, 50}, {100, 50}, {100, 100}, {50, 100}}, "গ")};
    const AreaFixOutcome out = fixByLength(plots, 0, 3, E::end, main);
    ASSERT_EQ(out.status, AreaFixStatus::success);
    EXPECT_NEAR(out.subPlots[0].points[0].y, 42, 1e-3);
    expectLandStillTiled(out.subPlots, "bend");
    const auto& lower = out.subPlots[1].points;
    EXPECT_TRUE(std::any_of(lower.begin(), lower.end(),
                            [](PlanePoint p) { return std::hypot(p.x - 50, p.y - 50) < 1e-9; }));
}

TEST(AreaFixLength, AMainCornerAPlotHoldsStaysWhereItIs) {
    // Shortening the lower left quarter's bottom side at its start would take its corner off
    // the main corner (0, 0) along the bottom, leaving the land at that corner to no plot.
    const BoundaryGeometry main = mainOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const std::vector<SubPlot> plots{
        locked(plotOf({{0, 0}, {50, 0}, {50, 50}, {0, 50}}, "ক"), 2300),
        plotOf({{50, 0}, {100, 0}, {100, 50}, {50, 50}}, "খ"),
        plotOf({{0, 50}, {100, 50}, {100, 100}, {0, 100}}, "গ")};
    const AreaFixOutcome out = fixByLength(plots, 0, 0, E::start, main);
    EXPECT_EQ(out.status, AreaFixStatus::failed);
    EXPECT_EQ(out.message.value_or("").rfind(kAreaFixLengthImpossible, 0), 0u);
    for (std::size_t i = 0; i < plots.size(); ++i) {
        EXPECT_EQ(out.subPlots[i].points, plots[i].points);
    }
}

// A road crossing the plot takes its share of what a longer side adds: a band 10 ft wide across
// the top half from x 40 to 50. Lengthening the right side downward by x adds a triangle of 50 x
// sq ft of which 4.5 x lies under the road, so 450 sq ft more land takes 450 / 45.5 = 9.89 ft, not
// the 9.00 ft the outline alone would take; the suggestion names that, and the fix lands on it.
TEST(AreaFixSuggestion, CountsOnlyTheLandARoadLeaves) {
    Halves h;
    SubPlot road = plotOf({{40, 0}, {50, 0}, {50, 100}, {40, 100}}, "road");
    road.isRoad = true;
    const std::vector<SubPlot> plots{locked(h.top, 4950), road};
    // Read without the road, the plot already holds more than the target; the same 450 sq ft
    // more of outline takes 9.00 ft.
    EXPECT_NE(lengthSuggestion(plots[0], h.main).find("কমাতে"), std::string::npos);
    const std::string outline = lengthSuggestion(locked(h.top, 5450), h.main);
    const std::size_t at = outline.find("+9.00");
    ASSERT_NE(at, std::string::npos) << outline;
    std::string land = outline;
    land.replace(at, 5, "+9.89");
    EXPECT_EQ(lengthSuggestion(plots, 0, h.main), land);

    const AreaFixOutcome out = fixByLength(plots, 0, 1, EdgeEndpointMode::end, h.main);
    ASSERT_EQ(out.status, AreaFixStatus::success);
    EXPECT_NEAR(subPlotAreaAfterRoads(out.subPlots[0], out.subPlots, &h.main), 4950, 0.01);
    EXPECT_NEAR(out.subPlots[0].points[2].y, 50 + 450 / 45.5, 1e-4);
}

}  // namespace
}  // namespace quillmark::freeform
