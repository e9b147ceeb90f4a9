// Stored parts laid out again on two rails under area and side-length locks, the amounts check,
// the division readiness check and the division settings made from stored parts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_solver.h"

using namespace quillmark::tetrawise;

namespace {

// A solved 100 ft square divided from `side` into parts with the given amounts.
TwSolver squareWithParts(const std::vector<double>& amounts, const std::string& side = "N") {
    TwSolver solver;
    solver.state.sides = {{"N", 100}, {"E", 100}, {"S", 100}, {"W", 100}};
    // Four sides alone do not fix a quadrilateral. The diagonal of sqrt(20000), about 141.42 ft,
    // is what makes the figure a true square of 10000 sq ft.
    solver.state.measuredDiagonals = TwMeasuredDiagonals{std::sqrt(20000.0), 0};
    // An ASSERT macro returns without a value and would not compile in a function that returns a
    // solver, so this is an EXPECT.
    EXPECT_TRUE(solver.solveQuadCorners());
    solver.state.divSide = side;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        TwPart part;
        part.id = static_cast<int>(i);
        part.name = "part " + std::to_string(i);
        // The amounts act as shares and not as square feet: 50 and 50 give 5000 sq ft each, and 1,
        // 1, 1 give a third each.
        part.metricVal = amounts[i];
        solver.state.partitions.push_back(part);
    }
    return solver;
}

void lockArea(TwSolver& solver, std::size_t index, double sqft) {
    // The flag and the locked area are set together, and the part's share stays as it was. Nothing
    // moves until applyLocks runs.
    solver.state.partitions[index].lockedArea = true;
    solver.state.partitions[index].lockedAreaSqft = sqft;
}

}  // namespace

TEST(TwPartLayout, TwoEqualPartsFromNorthMeetHalfwayDownBothRails) {
    TwSolver solver = squareWithParts({50, 50});
    ASSERT_TRUE(solver.applyLocks());
    // A cut between two neighbouring parts is one node, so n parts have n - 1 nodes. Its u and v
    // are the positions of the cut's two ends, as fractions of the two rails from 0 to 1.
    ASSERT_EQ(solver.state.boundaryNodes.size(), 1u);
    EXPECT_NEAR(solver.state.boundaryNodes[0].u, 0.5, 1e-12);
    EXPECT_NEAR(solver.state.boundaryNodes[0].v, 0.5, 1e-12);
    for (const TwPart& part : solver.state.partitions) {
        EXPECT_NEAR(part.computedSqft, 5000, 1e-6);
        ASSERT_TRUE(part.geometry);
        EXPECT_NEAR(twShoelaceArea(*part.geometry), 5000, 1e-6);
    }
    // The first part lies along side N (A-B at y = 0).
    const TwPolygon& first = *solver.state.partitions[0].geometry;
    EXPECT_EQ(first[0], (TwPt{0, 0}));
    EXPECT_NEAR(first[2].y, 50, 1e-9);
    ASSERT_TRUE(solver.divisionResult);
    ASSERT_EQ(solver.divisionResult->parts.size(), 2u);
    // The cut length belongs to the part that ends at the cut. The last part ends at the far side
    // of the plot and has none.
    EXPECT_NEAR(*solver.divisionResult->parts[0].cutLength, 100, 1e-9);
    EXPECT_FALSE(solver.divisionResult->parts[1].cutLength);
    EXPECT_EQ(solver.state.partitionError, "");
}

TEST(TwPartLayout, AnAreaLockMovesTheCut) {
    TwSolver solver = squareWithParts({50, 50});
    lockArea(solver, 0, 3000);
    ASSERT_TRUE(solver.applyLocks());
    EXPECT_NEAR(solver.state.partitions[0].computedSqft, 3000, 1e-6);
    // The unlocked part takes whatever the lock leaves, 10000 - 3000 = 7000 sq ft, although the
    // stored shares are still 50 and 50. With no end held, the cut stays parallel at 3000 / 10000
    // = 0.3 on both rails.
    EXPECT_NEAR(solver.state.partitions[1].computedSqft, 7000, 1e-6);
    EXPECT_NEAR(solver.state.boundaryNodes[0].u, 0.3, 1e-12);
    EXPECT_NEAR(solver.state.boundaryNodes[0].v, 0.3, 1e-12);
}

TEST(TwPartLayout, ASideLockHoldsItsEndAndTheOtherEndFollows) {
    TwSolver solver = squareWithParts({50, 50});
    lockArea(solver, 0, 4000);
    // The third value names the held end. The 0.3 given for v is only what was stored before;
    // applyLocks must replace it to reach the locked area.
    solver.state.boundaryNodes = {{0.3, 0.3, std::string("u")}};
    ASSERT_TRUE(solver.applyLocks());
    EXPECT_NEAR(solver.state.boundaryNodes[0].u, 0.3, 1e-15);
    // A trapezoid of 4000 sq ft with one parallel side 30 ft: the other is 50 ft.
    EXPECT_NEAR(solver.state.boundaryNodes[0].v, 0.5, 1e-9);
    EXPECT_NEAR(solver.state.partitions[0].computedSqft, 4000, 1e-6);
    EXPECT_EQ(solver.state.boundaryNodes[0].lockedSide, std::optional<std::string>("u"));
}

TEST(TwPartLayout, EitherEndMayBeLockedAndFreeCutsFollowTheirShare) {
    struct Case {
        const char* lockedSide;
        double lockedAt;   // the held end
        double otherEnd;   // where the other end must land for 4000 sq ft
    };
    // On this square 4000 sq ft needs u + v = 0.8, since the area is the mean of both ends times
    // 100 ft times 100 ft. The last case is the limit: with v held at 0.8 the other end lands on
    // the corner itself and the part becomes a triangle.
    const Case cases[] = {{"u", 0.3, 0.5}, {"v", 0.5, 0.3}, {"v", 0.8, 0.0}};
    for (const Case& c : cases) {
        TwSolver solver = squareWithParts({50, 50});
        lockArea(solver, 0, 4000);
        const bool onU = std::string(c.lockedSide) == "u";
        // The free end starts at 0, so in the first two cases it can only pass by being worked
        // out.
        solver.state.boundaryNodes = {{onU ? c.lockedAt : 0.0, onU ? 0.0 : c.lockedAt, std::string(c.lockedSide)}};
        ASSERT_TRUE(solver.applyLocks()) << c.lockedSide << c.lockedAt;
        const TwBoundaryNode& node = solver.state.boundaryNodes[0];
        EXPECT_NEAR(onU ? node.u : node.v, c.lockedAt, 1e-15);
        EXPECT_NEAR(onU ? node.v : node.u, c.otherEnd, 1e-9);
    }

    // Three equal parts, the first cut held at a third of rail 1: the free second cut starts
    // its rail-1 end at its share of what remains (half of the rest) and finds the other end.
    TwSolver solver = squareWithParts({1, 1, 1});
    // The first part needs 10000 / 3 sq ft, so with u held at 1/3 its v lands at 1/3 as well. Half
    // of the remaining 2/3 then puts the second cut at 1/3 + 1/3 = 2/3.
    solver.state.boundaryNodes = {{1.0 / 3, 0, std::string("u")}, {0, 0, std::nullopt}};
    ASSERT_TRUE(solver.applyLocks());
    EXPECT_NEAR(solver.state.boundaryNodes[1].u, 2.0 / 3, 1e-12);
    EXPECT_NEAR(solver.state.boundaryNodes[1].v, 2.0 / 3, 1e-9);
    for (const TwPart& part : solver.state.partitions) EXPECT_NEAR(part.computedSqft, 10000.0 / 3, 1e-6);
}

TEST(TwPartLayout, LocksThatCannotHoldTogetherRestoreTheLayout) {
    TwSolver solver = squareWithParts({50, 50});
    ASSERT_TRUE(solver.applyLocks());
    // This first layout, 5000 sq ft for each part, is the state the refused call must leave in
    // place.
    const double before0 = solver.state.partitions[0].computedSqft;
    lockArea(solver, 0, 3000);
    // An area of 3000 sq ft needs u + v = 0.6. With u held at 0.9 the other end would have to be
    // at -0.3, off its rail, so no cut meets both locks.
    solver.state.boundaryNodes = {{0.9, 0.5, std::string("u")}};
    EXPECT_FALSE(solver.applyLocks());
    EXPECT_EQ(solver.state.partitionError, kTwLockConflictMessage);
    ASSERT_FALSE(solver.messages.empty());
    // The refusal is reported twice, in the state's partition error and as the newest entry of the
    // message list.
    EXPECT_EQ(solver.messages.back(), kTwLockConflictMessage);
    EXPECT_EQ(solver.state.partitions[0].computedSqft, before0);
    // The nodes return to what they were just before the call, held end included, and not to the
    // 0.5 and 0.5 of the earlier layout.
    EXPECT_EQ(solver.state.boundaryNodes[0].u, 0.9);
    EXPECT_EQ(solver.state.boundaryNodes[0].v, 0.5);
}

TEST(TwPartLayout, EverySideStacksFromItsOwnEdge) {
    // A share of 40 out of 100 is a strip 40 ft deep, so its centroid lies 20 ft in from the
    // chosen side: y = 20 from N, but y = 100 - 20 = 80 from S.
    const std::pair<const char*, TwPt> cases[] = {
        {"N", {50, 20}}, {"S", {50, 80}}, {"W", {20, 50}}, {"E", {80, 50}},
    };
    for (const auto& [side, centre] : cases) {
        TwSolver solver = squareWithParts({40, 60}, side);
        ASSERT_TRUE(solver.applyLocks()) << side;
        const TwPt c = twPolygonCentroid(*solver.state.partitions[0].geometry);
        EXPECT_NEAR(c.x, centre.x, 1e-6) << side;
        EXPECT_NEAR(c.y, centre.y, 1e-6) << side;
        EXPECT_EQ(solver.state.inputs.at("dir"), "N");  // a rail layout leaves the inputs alone
    }
}

TEST(TwDivisionAmounts, RefusalsInOrder) {
    struct Case {
        const char* name;
        std::vector<double> amounts;
        std::vector<std::pair<std::size_t, double>> locks;
        std::string error;
    };
    // Locks are measured against the 10000 sq ft of the plot: 5000 + 5001 exceeds it by one, and a
    // single lock of 10000 leaves nothing to share. Order shows in the zero amounts: when all
    // unlocked amounts are 0 the message about the remaining parts comes first, and the one about
    // a single part appears only if another amount is positive.
    const Case cases[] = {
        {"locked part takes everything", {50, 50}, {{0, 10000}}, "বাকি ভাগগুলোর জন্য জমি ও ধনাত্মক পরিমাণ রাখুন।"},
        {"all locked and adding up", {50, 50}, {{0, 4000}, {1, 6000}}, ""},
        {"all locked but short", {50, 50}, {{0, 4000}, {1, 5000}}, "সব ভাগ লক করা, কিন্তু যোগফল মূল জমির সঙ্গে মেলে না।"},
        {"locks exceed the plot", {50, 50, 50}, {{0, 5000}, {1, 5001}}, "লক করা ভাগগুলোর যোগফল মূল জমির চেয়ে বেশি।"},
        {"an unlocked part of 0", {0, 50}, {}, "প্রত্যেক ভাগের ক্ষেত্রফল শূন্যের বেশি হতে হবে।"},
        {"a negative amount", {-1, 50}, {}, "ভাগের পরিমাণ সঠিক ধনাত্মক সংখ্যা হতে হবে।"},
        {"a NaN amount", {std::nan(""), 50}, {}, "ভাগের পরিমাণ সঠিক ধনাত্মক সংখ্যা হতে হবে।"},
        {"a lock of 0", {50, 50}, {{1, 0}}, "লক করা ক্ষেত্রফল যাচাই করুন।"},
        {"all unlocked amounts 0", {0, 0}, {}, "বাকি ভাগগুলোর জন্য জমি ও ধনাত্মক পরিমাণ রাখুন।"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwSolver solver = squareWithParts(c.amounts);
        for (const auto& [index, sqft] : c.locks) lockArea(solver, index, sqft);
        // A success has an empty error and one target for each part, locked or not. A refusal has
        // a message and no targets.
        const auto [error, targets] = solver.validateDivisionAmounts();
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(targets.size(), c.amounts.size());
            EXPECT_TRUE(solver.applyLocks());
        } else {
            EXPECT_TRUE(targets.empty());
            EXPECT_FALSE(solver.applyLocks());
            // applyLocks passes on the same text that the amounts check gives, so both report a
            // refusal alike.
            EXPECT_EQ(solver.state.partitionError, c.error);
        }
    }
}

TEST(TwDivisionReadiness, AverageConcaveAndUnsolvedFiguresAreRefused) {
    TwSolver average;
    average.state.sides = {{"N", 120}, {"E", 60}, {"S", 80}, {"W", 60}};
    average.state.diagMethod = "average";
    // Solving by average succeeds; only the division is refused, because the averaged area is not
    // the area of the drawn figure.
    ASSERT_TRUE(average.solveQuadCorners());
    EXPECT_EQ(average.checkTwDivisionReadiness().title,
              "গড় ফল চিত্রের প্রকৃত ক্ষেত্রফলের সঙ্গে মেলে না। নির্ভুল বণ্টনের জন্য কর্ণ/কোণ/Tie-line দিন।");
    average.state.partitions.push_back(TwPart{0, "a", 1, 0, false, 0, std::nullopt, std::nullopt});
    // applyLocks refuses as well, even with a valid positive amount, so it cannot be used to get
    // round the readiness check.
    EXPECT_FALSE(average.applyLocks());

    // The inner angle at A is 45 + 150 degrees: a reflex corner.
    const double angle = 195 * std::numbers::pi / 180;
    // With A at the origin and N along the x axis, D lies at about (-48.3, -12.9). Side S is then
    // computed as the distance from D to C at (100, 100), about 186.4 ft, so that the four sides
    // and the diagonal close exactly.
    const TwPt d{50 * std::cos(angle), 50 * std::sin(angle)};
    TwSolver concave;
    concave.state.sides = {{"N", 100}, {"E", 100}, {"S", std::hypot(100 - d.x, 100 - d.y)}, {"W", 50}};
    concave.state.diagMethod = "diag";
    concave.state.measuredDiagonals = TwMeasuredDiagonals{std::sqrt(20000.0), 0};
    ASSERT_TRUE(concave.solveQuadCorners());
    EXPECT_EQ(concave.checkTwDivisionReadiness().title,
              "অবতল চতুর্ভুজে এই single-grid বণ্টন নিরাপদ নয়; Freeform Divider ব্যবহার করুন।");

    const TwSolver unsolved;
    // A fresh solver already carries a measurement error, and the check shows that text as its
    // title. The general message appears only once the error has been emptied, as in the next
    // case.
    EXPECT_EQ(unsolved.checkTwDivisionReadiness().title, kTwRoughFigureMessage);
    TwSolver noMessage;
    noMessage.state.measurementError.clear();
    EXPECT_EQ(noMessage.checkTwDivisionReadiness().title, "আগে বৈধ পরিমাপ সম্পূর্ণ করুন।");

    TwSolver square = squareWithParts({});
    // Readiness concerns the figure alone: a plot without any parts still passes.
    EXPECT_TRUE(square.checkTwDivisionReadiness().ok);
}

TEST(TwPartLayout, EngineDivisionsRunTheEngineAgain) {
    TwSolver solver = squareWithParts({50, 50});
    solver.state.divSide = "W";
    solver.state.inputs["dir"] = "W";
    TwDivisionSpec spec;
    spec.count = 2;
    spec.cut = TwCutMode::corner;
    spec.corner = "A";
    spec.side = "E";
    spec.normalise();
    // With division settings stored, applyLocks divides by them and not by the two rails, which is
    // why no boundary nodes remain afterwards.
    solver.state.division = spec;
    ASSERT_TRUE(solver.applyLocks());
    ASSERT_EQ(solver.state.partitions.size(), 2u);
    EXPECT_NEAR(solver.state.partitions[0].computedSqft, 5000, 1e-6);
    EXPECT_NEAR(solver.state.partitions[0].metricVal, 50, 1e-6);
    // A corner cut starts from a corner and has no use for the side E in its settings, so the side
    // and direction stored earlier stay W.
    EXPECT_EQ(solver.state.divSide, "W");
    EXPECT_EQ(solver.state.inputs.at("dir"), "W");
    EXPECT_EQ(solver.state.divMetric, "equal");
    EXPECT_TRUE(solver.state.boundaryNodes.empty());

    // A parallel cut takes its side over.
    spec.cut = TwCutMode::parallel;
    solver.state.division = spec;
    ASSERT_TRUE(solver.applyLocks());
    EXPECT_EQ(solver.state.divSide, "E");
    EXPECT_EQ(solver.state.inputs.at("dir"), "E");
    EXPECT_EQ(solver.state.inputs.at("parts"), "2");
}

TEST(TwPartLayout, NoPartsClearTheResult) {
    TwSolver solver = squareWithParts({});
    // An empty result is put in place first, so the test can tell clearing it from never having
    // had one. Having no parts counts as success and not as a refusal.
    solver.divisionResult = TwDivisionResult{};
    EXPECT_TRUE(solver.applyLocks());
    EXPECT_FALSE(solver.divisionResult);
}

TEST(TwEvenRailLayout, SharesScaleToTheAreaBetweenTheRails) {
    TwSolver solver = squareWithParts({});
    // A share that is not a number counts as 0 but keeps its place in the list: the shares sum to
    // 4, giving 10000 x 1/4 = 2500, then 7500, then an empty strip.
    const auto layout = solver.evenRailLayout("W", {1, 3, std::nan("")});
    ASSERT_TRUE(layout);
    EXPECT_NEAR(layout->totalSqft, 10000, 1e-9);
    ASSERT_EQ(layout->polygons.size(), 3u);
    ASSERT_EQ(layout->nodes.size(), 2u);
    EXPECT_NEAR(twShoelaceArea(layout->polygons[0]), 2500, 1e-6);
    EXPECT_NEAR(twShoelaceArea(layout->polygons[1]), 7500, 1e-6);
    EXPECT_NEAR(twShoelaceArea(layout->polygons[2]), 0, 1e-6);
    // When all shares are 0 there is nothing to scale by, so the plot is split evenly. An empty
    // list, in contrast, gives no layout at all.
    const auto even = solver.evenRailLayout("S", {0, 0});
    ASSERT_TRUE(even);
    EXPECT_NEAR(twShoelaceArea(even->polygons[0]), 5000, 1e-6);
    EXPECT_FALSE(solver.evenRailLayout("N", {}));
}

TEST(TwDivisionSettings, MadeFromStoredPartsAndResultRebuilt) {
    TwSolver solver = squareWithParts({50, 50, 0});
    // The middle part gets no polygon, to show that settings are made for all three parts while
    // the result holds only those that can be drawn.
    solver.state.partitions[0].geometry = TwPolygon{{0, 0}, {100, 0}, {100, 40}, {0, 40}};
    solver.state.partitions[2].geometry = TwPolygon{{0, 60}, {100, 60}, {100, 100}, {0, 100}};
    solver.state.partitions[2].color = "#ABCDEF";
    solver.state.partitions[0].computedSqft = 4000;
    // Besides returning the settings, this call fills in missing part colours and rebuilds the
    // division result from the stored parts.
    const TwDivisionSpec& spec = solver.ensureTwDivisionSpec();
    EXPECT_EQ(spec.count, 3);
    EXPECT_EQ(spec.owners[1].name, "part 1");
    EXPECT_EQ(spec.side, "N");
    // A part without colour took its owner's.
    EXPECT_EQ(solver.state.partitions[0].color, std::optional<std::string>("#2563EB"));
    EXPECT_EQ(solver.state.partitions[2].color, std::optional<std::string>("#ABCDEF"));
    ASSERT_TRUE(solver.divisionResult);
    const auto& parts = solver.divisionResult->parts;
    ASSERT_EQ(parts.size(), 2u);  // the part without a polygon is skipped
    EXPECT_EQ(parts[0].index, 0);
    // The index is the part's place in the stored list and not in the result, so it jumps from 0
    // to 2 over the skipped part.
    EXPECT_EQ(parts[1].index, 2);
    // This is the edge from (100, 40) to (0, 40), where the first part's polygon ends.
    EXPECT_NEAR(*parts[0].cutLength, 100, 1e-12);
    EXPECT_FALSE(parts[1].cutLength);
    EXPECT_EQ(parts[0].area, 4000);
    EXPECT_EQ(solver.divisionResult->totalSqft, solver.state.areaSqft);

    TwSolver bare = squareWithParts({1});
    bare.state.partitions[0].geometry = TwPolygon{{0, 0}, {1, 0}, {1, 1}};
    bare.state.partitions.push_back(bare.state.partitions[0]);
    bare.state.partitions.push_back(bare.state.partitions[0]);
    // No colours or settings are stored here, so the third part takes the third default colour.
    EXPECT_EQ(bare.twDivisionResultFromParts().parts[2].color, "#D97706");
    EXPECT_EQ(bare.twDivisionResultFromParts(std::string("n")).note, std::optional<std::string>("n"));
}
