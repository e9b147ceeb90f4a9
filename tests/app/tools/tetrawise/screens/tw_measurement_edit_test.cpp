// Editing a tapped measurement: the dialog content for each caption kind, and applying a side, a
// diagonal, a part's area or a part's rail edge with the part locks.
#include "tools/tetrawise/screens/tw_measurement_edit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/tools/tetrawise/solver/tw_solver_support.h"
#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_work_files.h"

using namespace quillmark::tetrawise;

namespace {

using quillmark::tetrawise::tw_testing::lastMessage;

// Square feet in one shatak. The tests multiply by it to put areas into the unit the user types,
// so 12 shatak is 5227.2 sq ft.
constexpr double kShatak = 435.6;

// Four equal sides alone only fix a rhombus. The X diagonal of side * sqrt(2) forces the right
// angles, and the 0 leaves Y unmeasured. A failed solve is reported here, but the solver is still
// returned.
TwSolver square(double side) {
    TwSolver solver;
    for (const char* key : {"N", "S", "E", "W"}) solver.state.sides[key] = side;
    solver.state.measuredDiagonals = TwMeasuredDiagonals{side * std::sqrt(2.0), 0};
    EXPECT_TRUE(solver.solveQuadCorners());
    return solver;
}

// A square of `shatak` shatak cut from side N into equal rail parts.
TwSolver dividedSquare(double shatak, int parts) {
    // The side is found from the wanted area: 30 shatak is 13068 sq ft, which gives a side of
    // about 114.3 ft.
    TwSolver solver = square(std::sqrt(shatak * kShatak));
    // Shares are taken from the solved area, not from the requested one, so the parts add up to
    // exactly what the solver holds.
    const double each = solver.state.areaSqft / parts;
    for (int i = 0; i < parts; ++i) {
        TwPart part;
        part.id = i;
        part.name = "p" + std::to_string(i + 1);
        // The same share is stored twice, in shatak for the entered figure and in square feet for
        // the computed one. The metric set after the loop must match this unit.
        part.metricVal = each / kShatak;
        part.computedSqft = each;
        solver.state.partitions.push_back(part);
    }
    solver.state.divMetric = "shatak";
    // Parts and metric have to be in place before this call. The helper adds no boundary nodes
    // itself, and the tests that index boundaryNodes[0] rely on them existing once it has run.
    EXPECT_TRUE(solver.applyLocks());
    return solver;
}

// The kind decides which of the other fields matter: a side for "mainEdge", a diagonal for
// "mainDiag", a part index for "area", and an index with rail "u" or "v" for "subEdge".
TwLabelTarget target(const char* kind, int index = 0, const char* sub = "", const char* side = "",
                     const char* diagonal = "") {
    return {kind, index, sub, side, diagonal};
}

}  // namespace

TEST(TwMeasurementEditText, LengthTextCarriesTwelveInches) {
    // The digits after the dot are whole inches, not a decimal fraction, so ten inches reads .10
    // and five reads .5. In 120.99 the fraction is 11.88 inches, which rounds to 12 and carries
    // into 121 feet.
    const struct {
        double feet;
        const char* text;
    } cases[] = {{25 + 5.0 / 12, "২৫.৫"}, {25 + 10.0 / 12, "২৫.১০"}, {120.99, "১২১"}, {40, "৪০"}};
    for (const auto& c : cases) EXPECT_EQ(twLengthEditText(c.feet), c.text) << c.feet;
}

TEST(TwMeasurementEditBuild, ContentByTargetKind) {
    TwSolver solver = dividedSquare(30, 3);
    // The locks are written straight into the state without solving again, because the dialog only
    // has to report them. Rail "v" shows up as the opposite side and "u" as the first side.
    solver.state.boundaryNodes[0].lockedSide = "v";
    solver.state.partitions[0].lockedArea = true;

    const auto main = buildTwMeasurementEdit(solver, target("mainEdge", 0, "", "S"));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->title, "মূল জমির দক্ষিণ বাহু");
    EXPECT_EQ(main->unit, "ফুট.ইঞ্চি");
    EXPECT_EQ(main->initialText, twLengthEditText(solver.state.side("S")));
    EXPECT_FALSE(main->showLocks);

    const auto diag = buildTwMeasurementEdit(solver, target("mainDiag", 0, "", "", "X"));
    ASSERT_TRUE(diag);
    EXPECT_EQ(diag->title, "মূল জমির কর্ণ");

    const auto area = buildTwMeasurementEdit(solver, target("area", 0));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->title, "p1 - শতক");
    EXPECT_EQ(area->unit, "শতক");
    // 30 shatak over three parts gives 10 each, written with three decimals.
    EXPECT_EQ(area->initialText, "১০.০০০");
    EXPECT_TRUE(area->showLocks);
    EXPECT_TRUE(area->areaLocked);
    EXPECT_FALSE(area->firstSideLocked);
    EXPECT_TRUE(area->oppositeSideLocked);

    // The last part takes whatever the others leave, so its area dialog still opens but offers no
    // locks.
    const auto lastArea = buildTwMeasurementEdit(solver, target("area", 2));
    ASSERT_TRUE(lastArea);
    EXPECT_FALSE(lastArea->showLocks);

    const auto edge = buildTwMeasurementEdit(solver, target("subEdge", 0, "u"));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->title, "p1 - প্রথম দিকের বাহু");

    // A refused target returns nothing and leaves the reason in the solver's messages, so callers
    // must test the result before using it.
    EXPECT_FALSE(buildTwMeasurementEdit(solver, target("subEdge", 2, "v")));
    EXPECT_EQ(lastMessage(solver), "শেষ প্লটের মাপ অবশিষ্ট জমির ওপর নির্ভর করে।");
    EXPECT_FALSE(buildTwMeasurementEdit(solver, target("subDiag", 1)));
    EXPECT_EQ(lastMessage(solver), "উপ-প্লটের কর্ণ পরিবর্তনযোগ্য নয়।");
}

TEST(TwMeasurementEditApply, AreaOfFirstPartSharesTheRestInProportion) {
    TwSolver solver = dividedSquare(30, 3);
    // Giving the first part 12 of 30 shatak leaves 18. The other two were equal and unlocked, so
    // each gets 9.
    ASSERT_TRUE(applyTwMeasurementEdit(solver, target("area", 0), "১২", false, false, false));
    EXPECT_EQ(lastMessage(solver), "ক্ষেত্রফল আপডেট হয়েছে!");
    EXPECT_EQ(solver.state.divMetric, "shatak");
    EXPECT_NEAR(solver.state.partitions[0].computedSqft / kShatak, 12, 1e-6);
    EXPECT_NEAR(solver.state.partitions[1].computedSqft / kShatak, 9, 1e-6);
    EXPECT_NEAR(solver.state.partitions[2].computedSqft / kShatak, 9, 1e-6);
}

TEST(TwMeasurementEditApply, AreaRefusalsLeaveTheDocumentAlone) {
    TwSolver solver = dividedSquare(30, 2);
    // The lock holds 10 shatak although an equal split gave this part 15. With 30 in total, 20 is
    // then the only area the first part can take.
    solver.state.partitions[1].lockedArea = true;
    solver.state.partitions[1].lockedAreaSqft = 10 * kShatak;
    // Comparing the whole serialised state catches a partial write to any field it covers, not
    // just to the areas.
    const std::string before = twWorkStateText(solver.state);
    const struct {
        const char* text;
        // 21 would eat into the locked 10, and 19 would leave 1 shatak that no unlocked part can
        // absorb. The last two texts are not positive measures at all.
        const char* message;
    } cases[] = {{"21", "অন্য লক করা ভাগের জমি রেখে এই পরিমাণ দেওয়া সম্ভব নয়।"},
                 {"19", "অন্য লক করা ভাগের জমি রেখে এই পরিমাণ দেওয়া সম্ভব নয়।"},
                 {"0", "সঠিক ধনাত্মক মাপ দিন।"},
                 {"abc", "সঠিক ধনাত্মক মাপ দিন।"}};
    for (const auto& c : cases) {
        // Two neighbouring cases expect the same message, so an old one must not be left to
        // satisfy the check.
        solver.messages.clear();
        EXPECT_FALSE(applyTwMeasurementEdit(solver, target("area", 0), c.text, false, false, false))
            << c.text;
        EXPECT_EQ(lastMessage(solver), c.message) << c.text;
        EXPECT_EQ(twWorkStateText(solver.state), before) << c.text;
    }
    // All other parts locked: exactly the rest is accepted.
    EXPECT_TRUE(applyTwMeasurementEdit(solver, target("area", 0), "20", true, false, false));
    EXPECT_TRUE(solver.state.partitions[0].lockedArea);
}

TEST(TwMeasurementEditApply, MainSideAndDiagonal) {
    TwSolver solver = square(40);
    // Six inches is half a foot, so the stored side is 40.5 while the typed text is kept as it was
    // entered.
    ASSERT_TRUE(applyTwMeasurementEdit(solver, target("mainEdge", 0, "", "N"), "৪০.৬", false, false,
                                       false));
    EXPECT_NEAR(solver.state.side("N"), 40.5, 1e-12);
    EXPECT_EQ(solver.state.inputs["N"], "৪০.৬");
    EXPECT_EQ(lastMessage(solver), "বাহুর মাপ আপডেট হয়েছে!");

    EXPECT_FALSE(applyTwMeasurementEdit(solver, target("mainEdge", 0, "", "N"), "25.123", false,
                                        false, false));
    EXPECT_EQ(lastMessage(solver), "সঠিক ধনাত্মক মাপ দিন।");

    // A side that no quadrilateral allows: the figure comes back as it was.
    const std::string before = twWorkStateText(solver.state);
    // The other three sides total only 120 ft, so a side of 500 ft can never close the figure.
    EXPECT_FALSE(
        applyTwMeasurementEdit(solver, target("mainEdge", 0, "", "N"), "500", false, false, false));
    EXPECT_EQ(lastMessage(solver), kTwNotAQuadMessage);
    EXPECT_EQ(twWorkStateText(solver.state), before);

    setTwDiagMethod(solver, "brahmagupta");
    // Y joins B and D, and sides S and E together reach only 80 ft, so 200 ft cannot span them.
    // About 56.6 ft is the diagonal of a 40 ft square, which is why 57 passes below.
    EXPECT_FALSE(applyTwMeasurementEdit(solver, target("mainDiag", 0, "", "", "Y"), "200", false,
                                        false, false));
    EXPECT_EQ(lastMessage(solver), "এই কর্ণ চার বাহুর সঙ্গে মেলে না।");
    ASSERT_TRUE(applyTwMeasurementEdit(solver, target("mainDiag", 0, "", "", "Y"), "57", false,
                                       false, false));
    // An accepted diagonal takes the plot off the formula method and selects the edited diagonal,
    // so the next solve uses the measured value.
    EXPECT_EQ(solver.state.diagMethod, "diag");
    EXPECT_EQ(solver.state.diagChoice, "Y");
    EXPECT_DOUBLE_EQ(solver.state.measuredDiagonals->y, 57);
    EXPECT_EQ(lastMessage(solver), "কর্ণের মাপ আপডেট হয়েছে!");
}

TEST(TwMeasurementEditApply, RailEdgeOfFirstPartStopsAtTheRailEnd) {
    TwSolver solver = dividedSquare(30, 2);
    // A boundary node stores its place on the rail as a fraction from 0 to 1. The expected u is
    // therefore 20 ft over a rail of about 114.3 ft, roughly 0.175.
    const auto [rail1, rail2] = solver.railsForSide(solver.state.divSide);
    const double length = twPointDistance(rail1.start, rail1.end);
    ASSERT_TRUE(
        applyTwMeasurementEdit(solver, target("subEdge", 0, "u"), "20", false, false, false));
    EXPECT_NEAR(solver.state.boundaryNodes[0].u, 20 / length, 1e-9);
    // All three lock flags were false, yet the edited rail is recorded as locked, which keeps the
    // typed length when the boundary is solved again.
    EXPECT_EQ(solver.state.boundaryNodes[0].lockedSide, std::optional<std::string>("u"));
    // Longer than the rail: held at the rail's end; the other rail moves to keep the area.
    TwSolver longer = dividedSquare(30, 2);
    ASSERT_TRUE(
        applyTwMeasurementEdit(longer, target("subEdge", 0, "u"), "1000", false, false, false));
    EXPECT_DOUBLE_EQ(longer.state.boundaryNodes[0].u, 1);
    // In a square, half the area means u + v = 1. With u held at 1, the other end has to move to
    // 0.
    EXPECT_NEAR(longer.state.partitions[0].computedSqft, longer.state.areaSqft / 2, 1e-6);
}

TEST(TwMeasurementEditBuild, RailEdgeOfAnEngineDivisionIsRefused) {
    TwSolver solver = dividedSquare(30, 2);
    // Parts without boundary nodes have no rail position to edit, which is the state this refusal
    // depends on.
    solver.state.boundaryNodes.clear();
    EXPECT_FALSE(buildTwMeasurementEdit(solver, target("subEdge", 0, "u")));
    EXPECT_EQ(lastMessage(solver), kTwNoRailEdgeMessage);
    // Applying must refuse by itself and not lean on an earlier build call, so the build's message
    // is cleared first.
    solver.messages.clear();
    EXPECT_FALSE(
        applyTwMeasurementEdit(solver, target("subEdge", 0, "u"), "10", false, false, false));
    EXPECT_EQ(lastMessage(solver), kTwNoRailEdgeMessage);
}
