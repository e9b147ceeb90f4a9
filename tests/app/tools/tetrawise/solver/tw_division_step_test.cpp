// The division of the guided quadrilateral page on the solver: default plots along the best
// side, division runs by the rails and by the engine, their failures, the frontage division, the
// smart ranking of the four sides and the check before any output.
#include "tools/tetrawise/solver/tw_division_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/tools/tetrawise/solver/tw_solver_support.h"
#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/solver/tw_division.h"
#include "tools/tetrawise/solver/tw_measure.h"

using namespace quillmark::tetrawise;

namespace {

using quillmark::tetrawise::tw_testing::kNaN;
using quillmark::tetrawise::tw_testing::lastMessage;

// A 100 ft (N, S) by 50 ft (E, W) plot solved by the Brahmagupta formula, which makes it an
// exact rectangle of 5,000 sq ft.
TwSolver rectangle() {
    TwSolver solver;
    setTwSideInput(solver, "N", "100");
    setTwSideInput(solver, "S", "100");
    setTwSideInput(solver, "E", "50");
    setTwSideInput(solver, "W", "50");
    // This method needs no diagonal. With half the perimeter s = 150 the area is sqrt(50 x 50 x
    // 100 x 100) = 5000.
    setTwDiagMethod(solver, "brahmagupta");
    return solver;
}

// The rectangle on the division step with its default plots and settings.
TwSolver divided() {
    TwSolver solver = rectangle();
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns a solver. The messages are cleared afterwards so that tests can
    // require an empty list after their own action.
    EXPECT_TRUE(goToTwStep(solver, 4));
    solver.messages.clear();
    return solver;
}

// Measures the part's polygon instead of reading a stored amount, so it checks what was really
// laid out. The part must exist and have a geometry before this is called.
double partArea(const TwSolver& solver, std::size_t j) {
    return twShoelaceArea(*solver.state.partitions.at(j).geometry);
}

}  // namespace

TEST(TwDivisionSetUp, FirstEntryLaysTwoEqualPlotsFromTheBestSide) {
    TwSolver solver = rectangle();
    ASSERT_DOUBLE_EQ(solver.state.areaSqft, 5000);
    ASSERT_TRUE(goToTwStep(solver, 4));
    const TwWorkState& s = solver.state;
    ASSERT_EQ(s.partitions.size(), 2u);
    EXPECT_EQ(s.partitions[0].name, "প্লট ১");
    EXPECT_EQ(s.partitions[1].name, "প্লট ২");
    // metricVal is a percentage of the plot here: 2500 of 5000 sq ft is 50.
    EXPECT_DOUBLE_EQ(s.partitions[0].metricVal, 50);
    EXPECT_EQ(s.divMetric, "equal");
    // Stacking from the west gives two squares: the smart side wins while the user chose none.
    EXPECT_EQ(s.divSide, "W");
    EXPECT_EQ(s.inputs.at("dir"), "W");
    EXPECT_NEAR(partArea(solver, 0), 2500, 1e-6);
    ASSERT_TRUE(s.division);
    EXPECT_EQ(s.division->owners[0].name, "প্লট ১");
    EXPECT_EQ(s.division->owners[1].name, "প্লট ২");
    ASSERT_TRUE(solver.divisionResult);
    EXPECT_TRUE(isTwDivisionBalanced(*solver.divisionResult));
    EXPECT_TRUE(solver.messages.empty());
}

// With the direction marked as touched, entering the step keeps N instead of switching to W, the
// side that ranks best for this rectangle.
TEST(TwDivisionSetUp, ChosenDirectionStaysAndADifferentDirEmptiesTheCuts) {
    TwSolver solver = rectangle();
    solver.state.divisionDirectionTouched = true;
    solver.state.inputs["dir"] = "";
    ASSERT_TRUE(goToTwStep(solver, 4));
    EXPECT_EQ(solver.state.divSide, "N");  // an empty "dir" reads as N

    // A cut is planted by hand at 0.3 on both rails and locked on u. Its absence afterwards shows
    // that changing the direction from N to E drops cuts made for the former side.
    solver.state.boundaryNodes = {TwBoundaryNode{0.3, 0.3, std::string("u")}};
    solver.state.inputs["dir"] = "E";
    applyPartsAndDirection(solver);
    EXPECT_EQ(solver.state.divSide, "E");
    EXPECT_TRUE(solver.state.boundaryNodes.empty());
}

TEST(TwDivisionSetUp, NotReadyPlotMakesNoPlotsAndKeepsTheReason) {
    TwSolver solver;
    // The step is set directly because the solver has no sides yet; the builder itself must
    // refuse. The reason is kept in the state as well as sent as the last message.
    solver.state.currentStep = 4;
    EXPECT_FALSE(buildDefaultPartitions(solver));
    EXPECT_TRUE(solver.state.partitions.empty());
    EXPECT_FALSE(solver.state.partitionError.empty());
    ASSERT_FALSE(solver.messages.empty());
    EXPECT_EQ(solver.messages.back(), solver.state.partitionError);
}

TEST(TwDivisionSetUp, KeptSettingsAreRunAgainOnReentry) {
    TwSolver solver = divided();
    TwDivisionSpec& spec = *solver.state.division;
    spec.shareMode = TwShareMode::ratio;
    spec.owners[0].share = "3";
    spec.owners[1].share = "1";
    // Clearing the parts while keeping the settings forces the next entry to lay them out again.
    // Shares of 3 to 1 give 3750 and 1250 sq ft; falling back to the defaults would give two
    // halves of 2500.
    solver.state.partitions.clear();
    ASSERT_TRUE(goToTwStep(solver, 3));
    ASSERT_TRUE(goToTwStep(solver, 4));
    ASSERT_EQ(solver.state.partitions.size(), 2u);
    EXPECT_NEAR(partArea(solver, 0), 3750, 1e-6);
    EXPECT_NEAR(partArea(solver, 1), 1250, 1e-6);
    EXPECT_EQ(solver.state.division->shareMode, TwShareMode::ratio);
}

// Rails and side-length cuts use the rail layout as long as no road takes up width: a width of 10
// is ignored when the road mode is none, and 0 or -3 counts as no road. NaN is not treated as zero
// and goes to the engine, as do the parallel and corner cuts.
TEST(TwDivisionRun, RailOrEngineByCutAndRoad) {
    const struct {
        TwCutMode cut;
        TwRoadMode road;
        double width;
        bool rails;
    } cases[] = {
        {TwCutMode::rails, TwRoadMode::none, 10, true},
        {TwCutMode::rails, TwRoadMode::side, 0, true},
        {TwCutMode::sideLength, TwRoadMode::between, -3, true},
        {TwCutMode::rails, TwRoadMode::side, 10, false},
        {TwCutMode::rails, TwRoadMode::side, kNaN, false},
        {TwCutMode::parallel, TwRoadMode::none, 0, false},
        {TwCutMode::corner, TwRoadMode::none, 0, false},
    };
    for (const auto& c : cases) {
        TwDivisionSpec spec;
        spec.cut = c.cut;
        spec.road = c.road;
        spec.roadWidth = c.width;
        EXPECT_EQ(isTwRailLayoutSpec(spec), c.rails)
            << enumName(c.cut) << " " << enumName(c.road) << " " << c.width;
    }
}

TEST(TwDivisionRun, RailDivisionFollowsTheSharesAndAgreesWithTheParts) {
    TwSolver solver = divided();
    TwDivisionSpec& spec = *solver.state.division;
    spec.count = 3;
    // normalise() brings the owner list in line with the new count; the colour check below reads a
    // third owner, which the two default plots did not have.
    spec.normalise();
    spec.shareMode = TwShareMode::percent;
    spec.owners[0].share = "20";
    // The third owner is given no share and receives what is left: 100 - 20 - 30 = 50 percent, or
    // 2500 sq ft.
    spec.owners[1].share = "30";
    runDivision(solver);
    const TwWorkState& s = solver.state;
    ASSERT_EQ(s.partitions.size(), 3u);
    EXPECT_EQ(s.divPartsCount, 3);
    EXPECT_EQ(s.inputs.at("parts"), "3");
    EXPECT_EQ(s.boundaryNodes.size(), 2u);
    const double expected[] = {1000, 1500, 2500};
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(partArea(solver, j), expected[j], 1e-6) << j;
        // Dividing by 50 turns square feet into a percentage of 5000, so 1000 sq ft must be stored
        // as 20.
        EXPECT_NEAR(s.partitions[j].metricVal, expected[j] / 50, 1e-9) << j;
        EXPECT_EQ(s.partitions[j].color, spec.owners[j].color);
    }
    ASSERT_TRUE(solver.divisionResult);
    EXPECT_FALSE(solver.divisionResult->error);
    EXPECT_EQ(solver.divisionResult->parts.size(), 3u);
    EXPECT_TRUE(validateTwOutput(solver));
    EXPECT_TRUE(solver.messages.empty());
}

TEST(TwDivisionRun, FailuresLeaveNoPartsAnErrorResultAndNoMessage) {
    const struct {
        const char* name;
        std::function<void(TwDivisionSpec&)> set;
        std::string error;
    } cases[] = {
        {"percent over 100",
         [](TwDivisionSpec& spec) {
             spec.shareMode = TwShareMode::percent;
             spec.owners[0].share = "120";
         },
         [] {
             // The expected text comes from ownerTargets() itself, so the case follows any
             // rewording. If that call reported no error, "?" would be expected and the comparison
             // would fail instead of passing by accident.
             TwDivisionSpec spec;
             spec.normalise();
             spec.shareMode = TwShareMode::percent;
             spec.owners[0].share = "120";
             return spec;
         }()
             .ownerTargets(5000)
             .error.value_or("?")},
        // A frontage of 2 ft cannot hold three quarters of the plot: the lock cannot be met.
        {"lock conflict",
         [](TwDivisionSpec& spec) {
             // Laid out from N, the first part is 100 ft wide between the west and east rails.
             // With 2 ft on one rail and at most 50 ft on the other it reaches 100 x (2 + 50) / 2
             // = 2600 sq ft, short of the 3750 its share asks for.
             spec.cut = TwCutMode::sideLength;
             spec.shareMode = TwShareMode::ratio;
             spec.owners[0].share = "3";
             spec.owners[1].share = "1";
             spec.owners[0].length = "2";
         },
         kTwLockConflictMessage},
    };
    for (const auto& c : cases) {
        TwSolver solver = divided();
        solver.state.divSide = "N";
        c.set(*solver.state.division);
        runDivision(solver);
        // A failed run does not leave the former parts or cuts standing. The result carries the
        // reason and still the full plot area, and the message list stays empty, so a caller has
        // to look at the result to notice the failure.
        EXPECT_TRUE(solver.state.partitions.empty()) << c.name;
        EXPECT_TRUE(solver.state.boundaryNodes.empty()) << c.name;
        ASSERT_TRUE(solver.divisionResult) << c.name;
        EXPECT_TRUE(solver.divisionResult->parts.empty()) << c.name;
        EXPECT_EQ(solver.divisionResult->error.value_or(""), c.error) << c.name;
        EXPECT_DOUBLE_EQ(solver.divisionResult->totalSqft, 5000) << c.name;
        EXPECT_TRUE(solver.messages.empty()) << c.name;
    }
}

TEST(TwDivisionRun, DirectionFromTheWorkStateOrFromTheSettings) {
    // Not touched: the kept side wins over the settings' side.
    TwSolver kept = divided();
    kept.state.divSide = "E";
    kept.state.division->side = "N";
    runDivision(kept);
    EXPECT_EQ(kept.state.division->side, "E");
    EXPECT_EQ(kept.state.divSide, "E");

    // Touched and reversed: the layout runs from the opposite side.
    TwSolver chosen = divided();
    chosen.state.divisionDirectionTouched = true;
    chosen.state.division->side = "N";
    chosen.state.division->reverse = true;
    runDivision(chosen);
    // N reversed becomes S, and the side in effect is written back to both the state and the "dir"
    // input, which must agree.
    EXPECT_EQ(chosen.state.divSide, "S");
    EXPECT_EQ(chosen.state.inputs.at("dir"), "S");
    ASSERT_EQ(chosen.state.partitions.size(), 2u);
    // The first plot lies along the south side (y = 50).
    for (const TwPt& p : *chosen.state.partitions[0].geometry) EXPECT_GE(p.y, 25 - 1e-6);
}

TEST(TwDivisionRun, EngineDivisionKeepsTheEngineResult) {
    TwSolver solver = divided();
    TwDivisionSpec& spec = *solver.state.division;
    spec.cut = TwCutMode::rails;
    spec.road = TwRoadMode::side;
    spec.roadSide = "S";
    // A positive road width moves the rails cut from the rail layout to the engine. The strip is
    // 100 x 10 = 1000 sq ft and leaves 4000 for the parts. The engine path keeps no movable cuts,
    // hence the empty boundaryNodes below.
    spec.roadWidth = 10;
    runDivision(solver);
    ASSERT_TRUE(solver.divisionResult);
    EXPECT_FALSE(solver.divisionResult->error);
    ASSERT_EQ(solver.divisionResult->roads.size(), 1u);
    EXPECT_NEAR(twRoadArea(*solver.divisionResult), 1000, 1e-6);
    EXPECT_NEAR(sumTwPartAreas(*solver.divisionResult), 4000, 1e-6);
    EXPECT_TRUE(isTwDivisionBalanced(*solver.divisionResult));
    EXPECT_EQ(solver.state.partitions.size(), 2u);
    EXPECT_TRUE(solver.state.boundaryNodes.empty());
    EXPECT_TRUE(validateTwOutput(solver));
}

TEST(TwDivisionRun, FrontageDivisionLocksTheCutsOnTheFixedRail) {
    TwSolver solver = divided();
    solver.state.divSide = "N";
    TwDivisionSpec& spec = *solver.state.division;
    spec.cut = TwCutMode::sideLength;
    spec.owners[0].length = "20";  // 20 ft along the west side
    runDivision(solver);
    ASSERT_EQ(solver.state.partitions.size(), 2u);
    ASSERT_EQ(solver.state.boundaryNodes.size(), 1u);
    EXPECT_EQ(solver.state.boundaryNodes[0].lockedSide.value_or(""), "u");
    const TwPolygon& first = *solver.state.partitions[0].geometry;
    // Corners 0 and 3 are the ends of the first plot's west edge, which holds the fixed 20 ft. The
    // other rail makes up the area: 100 x (20 + 30) / 2 = 2500, so the cut is slanted.
    EXPECT_NEAR(twPointDistance(first[0], first[3]), 20, 1e-9);
    EXPECT_NEAR(partArea(solver, 0), 2500, 1e-6);
    EXPECT_TRUE(validateTwOutput(solver));
}

TEST(TwDivisionRun, FrontagesBeyondTheRailStopAtItsEndAndMissingOnesChangeNothing) {
    TwSolver solver = divided();
    solver.state.divSide = "N";
    TwDivisionSpec spec = *solver.state.division;
    spec.count = 3;
    spec.normalise();
    spec.lockRail = "v";
    spec.owners[0].length = "40";
    spec.owners[1].length = "40";
    // divideBySideLengths() is called directly here, without runDivision(), so the state is given
    // its three parts by hand to match the three targets.
    solver.state.partitions.resize(3);
    const std::vector<double> targets = {2000, 1000, 2000};
    // The function returns an error text or nothing, so false means success. On the 50 ft rail the
    // first frontage ends at 40 / 50 = 0.8; the second would end at 80 / 50 = 1.6 and is held at
    // 1.0.
    EXPECT_FALSE(divideBySideLengths(solver, spec, targets));
    ASSERT_EQ(solver.state.boundaryNodes.size(), 2u);
    EXPECT_DOUBLE_EQ(solver.state.boundaryNodes[0].v, 0.8);
    EXPECT_DOUBLE_EQ(solver.state.boundaryNodes[1].v, 1.0);
    EXPECT_EQ(solver.state.boundaryNodes[1].lockedSide.value_or(""), "v");

    const auto before = solver.state.boundaryNodes;
    // An empty frontage is no error: the cuts from the call before stay as they are.
    spec.owners[1].length = "";
    EXPECT_FALSE(divideBySideLengths(solver, spec, targets));
    EXPECT_EQ(solver.state.boundaryNodes.size(), before.size());
    EXPECT_DOUBLE_EQ(solver.state.boundaryNodes[1].v, before[1].v);

    // A fixed rail without length cannot carry frontages.
    solver.state.coords["C"] = solver.state.coords["B"];
    EXPECT_EQ(divideBySideLengths(solver, spec, targets).value_or(""), kTwSideCutFailedMessage);
}

TEST(TwOutputCheck, RoughFigureNoPartsAndChangedParts) {
    TwSolver rough;
    EXPECT_FALSE(validateTwOutput(rough));
    ASSERT_EQ(rough.messages.size(), 1u);
    EXPECT_EQ(rough.messages.back(), kTwRoughOutputMessage);

    // A solved plot without any parts passes the check, since there is nothing that could fail to
    // add up.
    TwSolver plain = rectangle();
    EXPECT_TRUE(validateTwOutput(plain));
    EXPECT_TRUE(plain.messages.empty());

    // A rail part moved off its target by more than 1e-8 x area is refused.
    TwSolver moved = divided();
    (*moved.state.partitions[0].geometry)[2].y += 1e-3;
    // On a plot 50 ft wide, moving one corner by 0.001 ft changes the area by 50 x 0.001 / 2 =
    // 0.025 sq ft, far more than the 0.00005 that 1e-8 x 5000 allows.
    EXPECT_FALSE(validateTwOutput(moved));
    EXPECT_EQ(moved.messages.back(), kTwUnbalancedMessage);

    // An engine division whose result no longer adds up is refused.
    TwSolver engine = divided();
    engine.state.division->cut = TwCutMode::parallel;
    runDivision(engine);
    // The untouched result must pass first, so that the refusal below can come from nothing but
    // the added square foot.
    ASSERT_TRUE(validateTwOutput(engine));
    engine.divisionResult->parts[0].area += 1;
    EXPECT_FALSE(validateTwOutput(engine));
    EXPECT_EQ(engine.messages.back(), kTwUnbalancedMessage);
}

TEST(TwDivisionResultChecks, BalancedWithinOneMillionth) {
    auto result = [](std::vector<double> parts, std::vector<double> roads, double total,
                     bool error) {
        TwDivisionResult r;
        for (double a : parts) r.parts.push_back(TwResultPart{0, "", "", {}, a, std::nullopt});
        for (double a : roads) r.roads.push_back(TwRoadPiece{{}, a});
        r.totalSqft = total;
        if (error) r.error = "x";
        return r;
    };
    // For 5000 sq ft the tolerance is 0.005, so an excess of 0.004 passes and 0.01 does not. It
    // does not shrink below 1e-6 for tiny plots: 0.9e-6 passes on a total near 0.5, where a purely
    // relative limit would be about 0.5e-6. A result with an error or without parts is unbalanced
    // even when the sums match.
    const struct {
        TwDivisionResult r;
        bool balanced;
    } cases[] = {
        {result({3000, 1000}, {1000}, 5000, false), true},
        {result({3000, 2000.004}, {}, 5000, false), true},
        {result({3000, 2000.01}, {}, 5000, false), false},
        {result({0.5}, {}, 0.5 + 0.9e-6, false), true},
        {result({3000, 2000}, {}, 5000, true), false},
        {result({}, {5000}, 5000, false), false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(isTwDivisionBalanced(cases[i].r), cases[i].balanced) << i;
    }
    // Road pieces are left out of this sum: 3000 + 1000 = 4000, although the first case also has a
    // road of 1000.
    EXPECT_DOUBLE_EQ(sumTwPartAreas(cases[0].r), 4000);
    EXPECT_DOUBLE_EQ(sumTwPartAreas(TwDivisionResult{}), 0);
}

TEST(TwSmartPattern, RectangleRanksSquarePlotsFirst) {
    TwSolver solver = rectangle();
    const auto ranked = rankSmartCandidates(solver);
    ASSERT_EQ(ranked.size(), 4u);
    const char* order[] = {"W", "E", "N", "S"};
    // From W or E the two plots are 50 x 50 ft, an aspect of 1; from N or S they are 100 x 25 ft,
    // an aspect of 4. W and E share the score 100, so the order between them has to come from the
    // finer penalty, not from the score.
    const int scores[] = {100, 100, 74, 74};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ranked[i].side, order[i]) << i;
        EXPECT_EQ(ranked[i].score, scores[i]) << i;
    }
    EXPECT_NEAR(ranked[0].meanAspect, 1, 1e-9);
    EXPECT_NEAR(ranked[2].meanAspect, 4, 1e-9);
    // The side bias alone separates W from E.
    EXPECT_NEAR(ranked[1].penalty - ranked[0].penalty, 0.02, 1e-9);
}

TEST(TwSmartPattern, TargetsFollowTheStoredPartsAndFailWithTheirAmounts) {
    TwSolver solver = rectangle();
    // Without parts: equal shares of the plot.
    EXPECT_EQ(smartCandidateTargets(solver), (std::vector<double>{2500, 2500}));

    TwSolver withParts = divided();
    // Stored percentages take the place of equal shares: 75 percent of 5000 is 3750.
    withParts.state.partitions[0].metricVal = 75;
    withParts.state.partitions[1].metricVal = 25;
    const auto targets = smartCandidateTargets(withParts);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_NEAR(targets[0], 3750, 1e-9);

    // One negative amount empties the whole target list, and without targets no side is ranked at
    // all.
    withParts.state.partitions[1].metricVal = -1;
    EXPECT_TRUE(smartCandidateTargets(withParts).empty());
    EXPECT_TRUE(rankSmartCandidates(withParts).empty());
}

TEST(TwSmartPattern, ScoringNeedsPlotsAndMedianOfLists) {
    TwRailLayout empty;
    EXPECT_FALSE(scoreSmartCandidate(empty));
    EXPECT_EQ(empty.score, 0);

    // The lists are deliberately unsorted. An even count takes the mean of the middle two, (2 + 3)
    // / 2 = 2.5, and an empty list gives 0 instead of reading past its end.
    const struct {
        std::vector<double> values;
        double median;
    } cases[] = {{{}, 0}, {{3}, 3}, {{5, 1, 3}, 3}, {{4, 1, 3, 2}, 2.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(medianOf(c.values), c.median);
}

TEST(TwSmartPattern, OtherwiseAlikeSidesAreOrderedByTheirBias) {
    // A square: every side lays out the same plots, so only the side bias orders them.
    TwSolver solver;
    for (const char* side : {"N", "S", "E", "W"}) setTwSideInput(solver, side, "60");
    setTwDiagMethod(solver, "brahmagupta");
    const auto ranked = rankSmartCandidates(solver);
    ASSERT_EQ(ranked.size(), 4u);
    const char* order[] = {"W", "E", "N", "S"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(ranked[i].side, order[i]) << i;
    EXPECT_NEAR(ranked[3].penalty - ranked[0].penalty, 0.06, 1e-9);
}

// The plot A (0, 0), B (100, 0), C (100, 105), D (0, 30) from its four sides and the diagonal AC:
// a 40 ft road along N takes the corner D, and the rails have no four corners left to join.
TEST(TwDivisionRun, RailsOverARoadThatTakesACornerAreRefused) {
    // The inputs fit the corners exactly: 100² + 105² = 145² for the diagonal and 100² + 75² =
    // 125² for S. The area is 100 x (30 + 105) / 2 = 6750 sq ft.
    TwSolver solver;
    setTwSideInput(solver, "N", "100");
    setTwSideInput(solver, "E", "105");
    setTwSideInput(solver, "S", "125");
    setTwSideInput(solver, "W", "30");
    setTwDiagonalInput(solver, "145");
    ASSERT_TRUE(goToTwStep(solver, 4));
    ASSERT_NEAR(solver.state.areaSqft, 6750, 1e-6);
    TwDivisionSpec& spec = *solver.state.division;
    spec.cut = TwCutMode::rails;
    spec.road = TwRoadMode::side;
    spec.roadSide = "N";
    spec.roadWidth = 40;
    runDivision(solver);
    ASSERT_TRUE(solver.divisionResult);
    EXPECT_EQ(solver.divisionResult->error.value_or(""), kTwRailsNeedFourCornersMessage);
    EXPECT_TRUE(solver.divisionResult->parts.empty());
    EXPECT_TRUE(solver.state.partitions.empty());

    // The parallel cut divides the triangle of 2,816.67 sq ft that the road leaves.
    spec.cut = TwCutMode::parallel;
    runDivision(solver);
    ASSERT_TRUE(solver.divisionResult);
    EXPECT_FALSE(solver.divisionResult->error);
    ASSERT_EQ(solver.state.partitions.size(), 2u);
    // The strip 100 x 40 covers 4000 sq ft, but side S, rising 0.75 ft per foot from D, crosses y
    // = 40 at x = 40 / 3. The corner above it lies outside the plot and is taken off: 40 / 3 x 10
    // / 2 = 200 / 3.
    const double road = 3000 + 1000 - 200.0 / 3;
    EXPECT_NEAR(twRoadArea(*solver.divisionResult), road, 1e-6);
    EXPECT_NEAR(partArea(solver, 0), (6750 - road) / 2, 1e-6);
    EXPECT_NEAR(partArea(solver, 1), (6750 - road) / 2, 1e-6);
}

// A refused change of the settings leaves the plot as it was: the work state (settings, parts,
// cuts) and the division result, with the refusal as the one message. On the rectangle and on a
// plot with four unequal sides, from each first division the page can hold.
TEST(TwDivisionChange, ARefusedChangeKeepsThePartsAndSettingsOfAMomentAgo) {
    using Change = std::function<void(TwDivisionSpec&)>;
    const Change sideLengthOnE = [](TwDivisionSpec& s) {
        s.cut = TwCutMode::sideLength;
        s.side = "E";
    };
    const Change cornerFromB = [](TwDivisionSpec& s) {
        s.cut = TwCutMode::corner;
        s.corner = "B";
    };
    const Change parallelFromS = [](TwDivisionSpec& s) {
        s.cut = TwCutMode::parallel;
        s.side = "S";
    };
    const struct {
        const char* name;
        Change first;
        Change refused;
        std::string error;
    } cases[] = {
        {"a side strip on the side-length cut", sideLengthOnE,
         [](TwDivisionSpec& s) {
             s.road = TwRoadMode::side;
             s.roadSide = "S";
             s.roadWidth = 11.82;
         },
         "বাহুর মাপ ঠিক রেখে ভাগে রাস্তা দেওয়া যায় না — রাস্তা বন্ধ করুন বা অন্য পদ্ধতি বাছুন"},
        {"roads between the parts on the side-length cut", sideLengthOnE,
         [](TwDivisionSpec& s) {
             s.road = TwRoadMode::between;
             s.roadWidth = 6;
         },
         "বাহুর মাপ ঠিক রেখে ভাগে রাস্তা দেওয়া যায় না — রাস্তা বন্ধ করুন বা অন্য পদ্ধতি বাছুন"},
        {"roads between the parts on the corner cut", cornerFromB,
         [](TwDivisionSpec& s) {
             s.road = TwRoadMode::between;
             s.roadWidth = 8;
         },
         "কোণা থেকে ভাগে ভাগের মাঝে রাস্তা দেওয়া যায় না — বাহুর পাশে রাস্তা দিন"},
        {"a side strip wider than the plot", parallelFromS,
         [](TwDivisionSpec& s) {
             s.road = TwRoadMode::side;
             s.roadSide = "W";
             s.roadWidth = 400;
         },
         "রাস্তা পুরো জমি নিয়ে নিচ্ছে — রাস্তার প্রস্থ কমান"},
        {"percent shares over 100 on the parallel cut", parallelFromS,
         [](TwDivisionSpec& s) {
             s.shareMode = TwShareMode::percent;
             s.owners[0].share = "120";
         },
         "শতাংশের যোগফল ১০০-এর বেশি বা সমান — শেষ মালিকের জন্য কিছু থাকছে না"},
        {"a frontage too short for its share on the rails", [](TwDivisionSpec&) {},
         [](TwDivisionSpec& s) {
             s.cut = TwCutMode::sideLength;
             s.shareMode = TwShareMode::ratio;
             s.owners[0].share = "3";
             s.owners[1].share = "1";
             s.owners[0].length = "2";
         },
         kTwLockConflictMessage},
    };
    // Each plot is a function, not a ready solver, so every case starts from a fresh state and no
    // earlier change can leak into it.
    const std::function<TwSolver()> plots[] = {
        [] { return divided(); },
        [] {
            TwSolver solver;
            for (const auto& [side, text] :
                 {std::pair{"N", "80"}, {"E", "120"}, {"S", "90"}, {"W", "100"}}) {
                setTwSideInput(solver, side, text);
            }
            setTwDiagMethod(solver, "brahmagupta");
            EXPECT_TRUE(goToTwStep(solver, 4));
            solver.messages.clear();
            return solver;
        },
    };
    for (const auto& plot : plots) {
        for (const auto& c : cases) {
            TwSolver solver = plot();
            solver.state.divSide = "N";
            // The first change must be accepted and leave parts and an error-free result, because
            // a refusal can put things back only when there was a working division before it.
            ASSERT_TRUE(changeTwDivision(solver, c.first)) << c.name << ": " << lastMessage(solver);
            ASSERT_EQ(solver.state.partitions.size(), 2u) << c.name;
            ASSERT_TRUE(solver.divisionResult && !solver.divisionResult->error) << c.name;
            solver.messages.clear();
            // The division result belongs to the solver and not to its work state, so the JSON
            // snapshot does not cover it and a separate copy is taken.
            const TwJson before = solver.state.toJson();
            const TwDivisionResult result = *solver.divisionResult;

            EXPECT_FALSE(changeTwDivision(solver, c.refused)) << c.name;
            EXPECT_EQ(solver.state.toJson(), before) << c.name;
            ASSERT_EQ(solver.state.partitions.size(), 2u) << c.name;
            ASSERT_TRUE(solver.divisionResult) << c.name;
            EXPECT_FALSE(solver.divisionResult->error) << c.name;
            ASSERT_EQ(solver.divisionResult->parts.size(), result.parts.size()) << c.name;
            for (std::size_t j = 0; j < result.parts.size(); ++j) {
                // Polygons and areas are compared exactly, without a tolerance: after a refusal
                // the parts must equal the earlier ones, not merely come close.
                EXPECT_EQ(solver.divisionResult->parts[j].polygon, result.parts[j].polygon)
                    << c.name;
                EXPECT_EQ(solver.divisionResult->parts[j].area, result.parts[j].area) << c.name;
            }
            // Unlike runDivision(), which leaves a failure in the result, a refused change reports
            // its reason as a message, because the result still describes the division that was
            // kept.
            EXPECT_EQ(solver.messages, std::vector<std::string>{c.error}) << c.name;
        }
    }
}

// A change the division takes stays, and so does a refused one when there were no parts to keep:
// the reason is the division result's, as before.
TEST(TwDivisionChange, AcceptedChangesStayAndARefusalWithoutPartsShowsInTheResult) {
    TwSolver solver = divided();
    solver.state.divSide = "N";
    EXPECT_TRUE(changeTwDivision(solver, [](TwDivisionSpec& s) { s.cut = TwCutMode::parallel; }));
    EXPECT_EQ(solver.state.division->cut, TwCutMode::parallel);
    // An accepted change also marks the direction as the user's own, so the side set in the
    // settings counts from then on.
    EXPECT_TRUE(solver.state.divisionDirectionTouched);
    EXPECT_EQ(solver.state.partitions.size(), 2u);
    EXPECT_TRUE(solver.messages.empty());

    // With no parts to return to, the change counts as taken even though 150 percent cannot be
    // divided. The call returns true, the faulty share stays in the settings, and the reason is
    // found in the result instead of the messages.
    solver.state.partitions.clear();
    EXPECT_TRUE(changeTwDivision(solver, [](TwDivisionSpec& s) {
        s.shareMode = TwShareMode::percent;
        s.owners[0].share = "150";
    }));
    EXPECT_EQ(solver.state.division->owners[0].share, "150");
    EXPECT_TRUE(solver.state.partitions.empty());
    ASSERT_TRUE(solver.divisionResult && solver.divisionResult->error);
    EXPECT_TRUE(solver.messages.empty());
}
