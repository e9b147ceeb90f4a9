// The guided page's operations on the solver: input texts, the sides and method steps, the step
// change with its checks, the step bar's rules, the area texts, the reset and the undo history.
#include "tools/tetrawise/screens/tw_page_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "tests/app/tools/tetrawise/solver/tw_solver_support.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_work_files.h"

using namespace quillmark::tetrawise;

namespace {

using quillmark::tetrawise::tw_testing::kNaN;
using quillmark::tetrawise::tw_testing::lastMessage;

// A 100 x 50 ft rectangle typed through the sides step, with its X diagonal measured.
TwSolver typedRectangle() {
    // Everything goes through the page's setters instead of direct writes to the state, so the
    // input texts, the parsed lengths and the solved corners agree. No diagonal is chosen here, so
    // the length lands on the default, X.
    TwSolver solver;
    setTwSideInput(solver, "N", "100");
    setTwSideInput(solver, "S", "100");
    setTwSideInput(solver, "E", "50");
    setTwSideInput(solver, "W", "50");
    // 111 ft 9 in is within an inch of the true diagonal (111.803 ft).
    setTwDiagonalInput(solver, "111.9");
    return solver;
}

}  // namespace

TEST(TwInputText, NormaliseWritesBengaliDigitsAndDotsAndKeepsTheRest) {
    // Latin digits turn into Bengali ones and a danda becomes a dot, while a letter stays in
    // place. Normalising does not validate; whether the text is a measure is decided when it is
    // parsed.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"120.11", "১২০.১১"},
        {"১২০।৫", "১২০.৫"},
        {"12a.3", "১২a.৩"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(normaliseTwInput(c.typed), c.shown) << c.typed;
}

TEST(TwInputText, FeetToInputTextWritesFeetPointInches) {
    // Half a foot is six inches, hence .6 and not .5. For 10.999 the fraction is 11.988 inches,
    // which rounds to 12 and carries to 11 feet. Zero, negative and NaN lengths all give an empty
    // text, so an unset measure shows as a blank field.
    const struct {
        double feet;
        const char* text;
    } cases[] = {
        {120 + 11.0 / 12, "১২০.১১"},
        {120, "১২০"},
        {0.5, "০.৬"},
        {10.999, "১১"},
        {0, ""},
        {-3, ""},
        {kNaN, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(feetToInputText(c.feet), c.text) << c.feet;
}

TEST(TwSidesStep, TypedSideIsNormalisedStoredAndSolved) {
    // The text is stored even when it cannot be read, so the user's typing is not lost; only the
    // length falls to 0. Inches above 11 are accepted, so 10.15 is 10 ft 15 in, or 11.25 ft, but a
    // third digit after the dot makes the text unreadable.
    const struct {
        const char* typed;
        const char* stored;
        double feet;
    } cases[] = {
        {"120.11", "১২০.১১", 120 + 11.0 / 12},
        {"১২০।৫", "১২০.৫", 120 + 5.0 / 12},
        {"10.15", "১০.১৫", 11.25},
        {".6", ".৬", 0.5},
        {"10.", "১০.", 10},
        {"10.123", "১০.১২৩", 0},
        {"abc", "abc", 0},
    };
    for (const auto& c : cases) {
        TwSolver solver;
        setTwSideInput(solver, "N", c.typed);
        EXPECT_EQ(solver.state.inputs["N"], c.stored) << c.typed;
        EXPECT_NEAR(solver.state.side("N"), c.feet, 1e-9) << c.typed;
    }
}

TEST(TwSidesStep, EachKeystrokeClearsAnExistingDivision) {
    TwSolver solver = typedRectangle();
    // These checks prove that there is a solved figure and a division to lose; without them the
    // empty lists below would prove nothing.
    ASSERT_TRUE(solver.state.geometryReady);
    ASSERT_TRUE(goToTwStep(solver, 4));
    ASSERT_FALSE(solver.state.partitions.empty());
    ASSERT_TRUE(solver.divisionResult);
    setTwSideInput(solver, "N", "101");
    EXPECT_TRUE(solver.state.partitions.empty());
    EXPECT_TRUE(solver.state.boundaryNodes.empty());
    EXPECT_FALSE(solver.divisionResult);
    // Corner distance A to B is side N as drawn, so 101 shows that the corners were solved again
    // and not merely that the division was dropped.
    EXPECT_NEAR(twPointDistance(twCornerA(solver.state), twCornerB(solver.state)), 101, 1e-9);
}

TEST(TwSidesStep, NextButtonCountsMissingSides) {
    TwSolver solver;
    setTwSideInput(solver, "N", "100");
    setTwSideInput(solver, "S", "100");
    setTwSideInput(solver, "E", "50");
    // Refusing leaves the step at 1, and the message counts the sides still missing: one here,
    // four for the untouched solver below.
    proceedToTwMethod(solver);
    EXPECT_EQ(lastMessage(solver), "আরও ১টি বাহুর মান দিন।");
    EXPECT_EQ(solver.state.currentStep, 1);

    TwSolver empty;
    proceedToTwMethod(empty);
    EXPECT_EQ(lastMessage(empty), "আরও ৪টি বাহুর মান দিন।");

    setTwSideInput(solver, "W", "50");
    // Cleared so that an empty list shows the successful move adds no message of its own.
    solver.messages.clear();
    proceedToTwMethod(solver);
    EXPECT_TRUE(solver.messages.empty());
    EXPECT_EQ(solver.state.currentStep, 2);
}

TEST(TwMethodStep, LeavingAFormulaDropsOnlyTheDerivedDiagonals) {
    TwSolver solver = typedRectangle();
    // Kept before the switch, so the value can be compared after a round trip through a formula
    // method.
    const double measured = solver.state.measuredDiagonals->x;
    // This method works out the diagonals from the sides. They are flagged as derived and none is
    // drawn, while the measured value is kept apart from them.
    setTwDiagMethod(solver, "brahmagupta");
    EXPECT_EQ(solver.state.diagView, "none");
    EXPECT_TRUE(solver.state.formulaDerivedDiagonals);
    EXPECT_GT(solver.state.diagX, 0);
    setTwDiagMethod(solver, "diag");
    // The solve after the switch measures again from the kept measured diagonal.
    EXPECT_TRUE(solver.state.measuredDiagonals);
    EXPECT_DOUBLE_EQ(solver.state.measuredDiagonals->x, measured);
    EXPECT_FALSE(solver.state.formulaDerivedDiagonals);
    EXPECT_TRUE(solver.state.geometryReady);
}

TEST(TwMethodStep, ChoosingYWritesTheStoredYLengthOrNothing) {
    TwSolver solver = typedRectangle();
    // Only X has been measured, so the field goes blank instead of offering a length worked out
    // from the figure.
    setTwDiagChoice(solver, "Y");
    EXPECT_EQ(solver.state.diagChoice, "Y");
    EXPECT_EQ(solver.state.diagView, "Y");
    EXPECT_EQ(solver.state.inputs["diag"], "");
    // The setter writes to whichever diagonal is chosen, so this fills Y and leaves X alone.
    setTwDiagonalInput(solver, "111.9");
    setTwDiagChoice(solver, "X");
    // Each switch rewrites the single text field from the stored length of the new choice. For Y,
    // 111.75 ft comes back as 111.9, nine inches being three quarters of a foot.
    EXPECT_EQ(solver.state.inputs["diag"], feetToInputText(solver.diagonalLength("X")));
    setTwDiagChoice(solver, "Y");
    EXPECT_EQ(solver.state.inputs["diag"], "১১১.৯");
}

TEST(TwMethodStep, AngleInputReadsItsLeadingNumber) {
    // Degrees are plain decimals, unlike lengths: 90.5 means ninety and a half, not 90 and 5/12.
    // Text after the number is ignored, and text with no leading number gives 0.
    const struct {
        const char* typed;
        double degrees;
    } cases[] = {{"৯০.৫", 90.5}, {"90", 90}, {"abc", 0}, {"45deg", 45}};
    for (const auto& c : cases) {
        TwSolver solver = typedRectangle();
        setTwDiagMethod(solver, "angle");
        setTwAngleInput(solver, c.typed);
        EXPECT_DOUBLE_EQ(solver.state.angleValue, c.degrees) << c.typed;
    }
    TwSolver solver = typedRectangle();
    setTwDiagMethod(solver, "angle");
    // A right angle between sides of 100 and 50 ft gives two triangles of 2500 sq ft each, so the
    // area is 5000.
    setTwAngleInput(solver, "90");
    EXPECT_TRUE(solver.state.geometryReady);
    EXPECT_NEAR(solver.state.areaSqft, 5000, 1e-6);
}

TEST(TwMethodStep, TieLineCornersAndInputs) {
    // Each corner belongs to two sides and to the diagonal facing it: C lies between S and E and
    // faces BD, while B faces AC.
    EXPECT_EQ(twTieLineCaption("C"), "কোণ C: দক্ষিণ (S) ও পূর্ব (E) — কর্ণ Y (BD)");
    EXPECT_EQ(twTieLineCornerInfo("B").diagonal, "X (AC)");
    EXPECT_EQ(twTieLineCornerInfo("D").sideB, "পশ্চিম (W)");

    TwSolver solver = typedRectangle();
    setTwDiagMethod(solver, "tieLine");
    // 30, 40 and 50 form a right triangle, since 900 + 1600 = 2500. The corner is therefore
    // square, and the 100 by 50 plot can be solved.
    setTwTieLineInputs(solver, "30", "40", "50");
    EXPECT_EQ(solver.state.inputs["tlA"], "৩০");
    EXPECT_DOUBLE_EQ(solver.state.tieLine.c, 50);
    EXPECT_TRUE(solver.state.geometryReady);
    // A new corner keeps the three texts and reads them for that corner.
    setTwTieLineCorner(solver, "C");
    // The corner is held in two places, in the tie line record and in the state itself, and a
    // change must update both.
    EXPECT_EQ(solver.state.tieLine.corner, "C");
    EXPECT_EQ(solver.state.tieLineCorner, "C");
    EXPECT_EQ(solver.state.inputs["tlA"], "৩০");
    EXPECT_DOUBLE_EQ(solver.state.tieLine.a, 30);
}

TEST(TwMethodStep, NextButtonRefusesWithTheReadinessTitle) {
    TwSolver solver = typedRectangle();
    // Y has no measured length, so this choice alone makes the method unready although the sides
    // and X are complete.
    setTwDiagChoice(solver, "Y");
    // The step is written directly to place the page on step 2 without going through the checks of
    // a step change.
    solver.state.currentStep = 2;
    proceedToTwArea(solver);
    EXPECT_EQ(lastMessage(solver), "Y কর্ণের সঠিক মাপ দিন");
    EXPECT_EQ(solver.state.currentStep, 2);
    // X still holds its measured length, so choosing it again is enough to make the method ready.
    setTwDiagChoice(solver, "X");
    solver.messages.clear();
    proceedToTwArea(solver);
    EXPECT_EQ(solver.state.currentStep, 3);
}

TEST(TwSteps, StepChangeChecks) {
    TwSolver noWest;
    setTwSideInput(noWest, "N", "100");
    setTwSideInput(noWest, "S", "100");
    setTwSideInput(noWest, "E", "50");
    // The two refusals come from different checks: the text for step 2 ends with a danda, while
    // step 3 shows the readiness title, which has none. Both leave the current step unchanged.
    EXPECT_FALSE(goToTwStep(noWest, 2));
    EXPECT_EQ(lastMessage(noWest), "আগে চার বাহুর মাপ সম্পূর্ণ করুন।");
    EXPECT_FALSE(goToTwStep(noWest, 3));
    EXPECT_EQ(lastMessage(noWest), "আগে চার বাহুর মাপ সম্পূর্ণ করুন");
    EXPECT_EQ(noWest.state.currentStep, 1);

    TwSolver bad;
    // Three sides of 10 ft reach 30 ft and cannot close against one of 35. Only the first element
    // spells out std::pair; that fixes the list's type, so the rest can be bare braces.
    for (const auto& [side, text] : {std::pair{"N", "10"}, {"S", "10"}, {"E", "10"}, {"W", "35"}}) {
        setTwSideInput(bad, side, text);
    }
    for (int step : {3, 4, 5}) {
        EXPECT_FALSE(goToTwStep(bad, step));
        EXPECT_EQ(lastMessage(bad), "চার বাহু দিয়ে বৈধ চতুর্ভুজ হচ্ছে না");
    }
    // Step 1 stays open for an impossible figure, since that is where the sides are corrected.
    EXPECT_TRUE(goToTwStep(bad, 1));
}

TEST(TwSteps, FirstEntryToDivisionMakesTwoEqualParts) {
    TwSolver solver = typedRectangle();
    // A zoom other than 1 is set so that the return to 1 on entering the division can be seen.
    solver.zoom = 3;
    ASSERT_TRUE(goToTwStep(solver, 4));
    EXPECT_EQ(solver.state.currentStep, 4);
    ASSERT_EQ(solver.state.partitions.size(), 2u);
    EXPECT_EQ(solver.state.partitions[0].name, "প্লট ১");
    EXPECT_EQ(solver.state.partitions[1].name, "প্লট ২");
    EXPECT_NEAR(solver.state.partitions[0].computedSqft, solver.state.areaSqft / 2, 1e-6);
    ASSERT_TRUE(solver.state.division);
    // The division record keeps its own owner names, which have to match the names of the parts
    // made on entry.
    EXPECT_EQ(solver.state.division->owners[0].name, "প্লট ১");
    EXPECT_DOUBLE_EQ(solver.zoom, 1);
    // Going back is always allowed from 5 to 1; step 2 needs only the sides.
    EXPECT_TRUE(goToTwStep(solver, 5));
    EXPECT_TRUE(goToTwStep(solver, 1));
    EXPECT_TRUE(goToTwStep(solver, 2));
}

TEST(TwStepBar, ReachableDoneAndStatus) {
    TwSolver solver;
    setTwSideInput(solver, "N", "100");
    setTwSideInput(solver, "S", "100");
    setTwSideInput(solver, "E", "50");
    EXPECT_EQ(twFlowStatusText(solver), "আরও ১টি বাহুর মাপ দিন");
    EXPECT_FALSE(isTwStepDone(solver, 1));
    EXPECT_TRUE(isTwStepReachable(solver, 1));
    // One missing side closes every later step, not just the next one.
    for (int step = 2; step <= 5; ++step) EXPECT_FALSE(isTwStepReachable(solver, step)) << step;

    // The side now has a value, but NaN must not count as a measured length.
    solver.state.sides["W"] = kNaN;
    EXPECT_FALSE(isTwStepReachable(solver, 2));

    TwSolver ready = typedRectangle();
    EXPECT_EQ(twFlowStatusText(ready), "চার বাহু সম্পূর্ণ—হিসাব পদ্ধতি বাছুন");
    // Going straight from step 1 to step 3 is allowed once the sides and the method are ready, and
    // both skipped steps then count as done.
    ASSERT_TRUE(goToTwStep(ready, 3));
    EXPECT_TRUE(isTwStepDone(ready, 1));
    EXPECT_TRUE(isTwStepDone(ready, 2));
    // The area step is not done while the page stands on it; it becomes done after the move to
    // step 4.
    EXPECT_FALSE(isTwStepDone(ready, 3));
    EXPECT_EQ(twFlowStatusText(ready), "ক্ষেত্রফল প্রস্তুত—বণ্টন বা রিপোর্ট নিন");
    ASSERT_TRUE(goToTwStep(ready, 4));
    EXPECT_TRUE(isTwStepDone(ready, 3));
    EXPECT_EQ(twFlowStatusText(ready), "বণ্টনের দিক ও ভাগ নির্ধারণ করুন");
    ASSERT_TRUE(goToTwStep(ready, 5));
    // Reaching the report does not mark the division as done, although its parts exist by now.
    EXPECT_FALSE(isTwStepDone(ready, 4));
    EXPECT_FALSE(isTwStepDone(ready, 5));
    EXPECT_EQ(twFlowStatusText(ready), "রিপোর্ট ও ফাইল ডাউনলোড করুন");

    // On step 3 and beyond a method that stops being ready names itself.
    setTwDiagChoice(ready, "Y");
    // Set by hand so that the status is read on step 3 with a method that is no longer ready.
    ready.state.currentStep = 3;
    EXPECT_EQ(twFlowStatusText(ready), "Y কর্ণের সঠিক মাপ দিন");
}

TEST(TwAreaTexts, UnitsBadgeAndNotes) {
    // 435.6 sq ft is exactly one shatak and a hundredth of an acre. Acres get four decimals where
    // the other two get three, and an unknown unit gives an empty text.
    EXPECT_EQ(twAreaUnitText("shatak", 435.6), "১.০০০ শতক");
    EXPECT_EQ(twAreaUnitText("acre", 435.6), "০.০১০০ একর");
    EXPECT_EQ(twAreaUnitText("sqft", 435.6), "৪৩৫.৬০০ বর্গফুট");
    EXPECT_EQ(twAreaUnitText("none", 435.6), "");

    TwSolver solver;
    // The badge needs only the area and the two unit settings, so no figure is solved here.
    solver.state.areaSqft = 435.6;
    // A unit chosen twice is written once and "none" is skipped, so the bar appears only between
    // two different units.
    const struct {
        const char* u1;
        const char* u2;
        const char* badge;
    } cases[] = {{"shatak", "none", "১.০০০ শতক"},
                 {"shatak", "shatak", "১.০০০ শতক"},
                 {"none", "none", ""},
                 {"shatak", "sqft", "১.০০০ শতক | ৪৩৫.৬০০ বর্গফুট"},
                 {"none", "acre", "০.০১০০ একর"}};
    for (const auto& c : cases) {
        solver.settings.areaUnit1 = c.u1;
        solver.settings.areaUnit2 = c.u2;
        EXPECT_EQ(twAreaBadgeText(solver), c.badge) << c.u1 << "/" << c.u2;
    }

    TwSolver rough;
    // Before any figure is solved there is no method to name, and the second text carries the
    // state's measurement error instead.
    EXPECT_EQ(twAreaMethodNote(rough).first, "");
    EXPECT_EQ(twAreaMethodNote(rough).second, rough.state.measurementError);

    TwSolver measured = typedRectangle();
    EXPECT_EQ(twAreaMethodNote(measured).first, "পরিমাপকৃত কর্ণ ও বাহু দিয়ে");
    setTwDiagMethod(measured, "brahmagupta");
    EXPECT_EQ(twAreaMethodNote(measured).first, "ব্রহ্মগুপ্ত:");
    // A rectangle is cyclic, so the average and the drawn figure agree.
    setTwDiagMethod(measured, "average");
    const auto note = twAreaMethodNote(measured);
    EXPECT_EQ(note.first, "গড় ফল আনুমানিক:");
    EXPECT_NE(note.second.find("মাপ ও চিত্র সামঞ্জস্যপূর্ণ।"), std::string::npos) << note.second;

    // A kite-like plot: opposite-side averages differ from the cyclic figure.
    TwSolver skewed;
    for (const auto& [side, text] :
         {std::pair{"N", "100"}, {"S", "40"}, {"E", "80"}, {"W", "70"}}) {
        setTwSideInput(skewed, side, text);
    }
    // The averages give 70 x 75 = 5250 sq ft, while the cyclic figure with these sides has about
    // 4799, so the note must advise measuring a diagonal or an angle.
    setTwDiagMethod(skewed, "average");
    EXPECT_NE(twAreaMethodNote(skewed).second.find("এই পার্থক্য থাকলে নির্ভুল বণ্টনের জন্য কর্ণ/কোণ দিন।"),
              std::string::npos);
}

TEST(TwReset, ClearsTheDocumentButKeepsSettings) {
    TwSolver solver = typedRectangle();
    // A division is made first so that the reset has parts and a result to remove.
    ASSERT_TRUE(goToTwStep(solver, 4));
    solver.settings.areaUnit2 = "acre";
    solver.zoom = 4;
    resetTwWorkState(solver);
    // The whole state is compared with that of a new solver through its text, so a field that the
    // text covers cannot be forgotten by the reset.
    EXPECT_EQ(twWorkStateText(solver.state), twWorkStateText([] {
                  TwSolver fresh;
                  return fresh.state;
              }()));
    // The division result, the settings and the zoom are held by the solver outside its state, so
    // the comparison above does not cover them.
    EXPECT_FALSE(solver.divisionResult);
    EXPECT_EQ(solver.settings.areaUnit2, "acre");
    EXPECT_DOUBLE_EQ(solver.zoom, 1);
}

TEST(TwEditHistoryTest, TypingRunsMergeWithinTwoSeconds) {
    using namespace std::chrono_literals;
    TwEditHistory history;
    // Times are passed in, so the merge window can be tested without waiting.
    const auto t0 = TwEditHistory::Clock::now();
    // Each call hands over a state text, the key of the edited field and the time. A merged call
    // adds nothing, so the stack keeps s0, the text from before the typing began.
    history.record("s0", "in-N", t0);
    history.record("s1", "in-N", t0 + 500ms);
    history.record("s2", "in-N", t0 + 1900ms);
    EXPECT_EQ(history.undoStack(), std::vector<std::string>{"s0"});
    // A pause of 2 s or a different field starts a new step.
    history.record("s3", "in-N", t0 + 3900ms);
    history.record("s4", "in-S", t0 + 4000ms);
    history.record("s5", std::nullopt, t0 + 4100ms);
    history.record("s6", std::nullopt, t0 + 4200ms);
    // s3 comes exactly 2000 ms after s2 and still opens a step, so the window excludes its end. s5
    // and s6 are only 100 ms apart but have no key, and edits without a key do not merge.
    EXPECT_EQ(history.undoStack(), (std::vector<std::string>{"s0", "s3", "s4", "s5", "s6"}));

    // Undo takes the current text, puts it on the redo stack and returns the newest stored one.
    const auto back = history.undo("now");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, "s6");
    EXPECT_EQ(history.redoStack(), std::vector<std::string>{"now"});
    // The merge key is dropped so that typing on in the same field after an undo starts a step of
    // its own.
    EXPECT_FALSE(history.lastMergeKey());
    // Any new edit empties the redo stack, also one that merges.
    history.record("x", "in-N", t0 + 4300ms);
    history.record("y", "in-N", t0 + 4400ms);
    EXPECT_TRUE(history.redoStack().empty());
    // With an empty redo stack nothing is returned, so the caller keeps its current text.
    EXPECT_FALSE(history.redo("z"));
}

TEST(TwEditHistoryTest, KeepsSixtyStepsAndStartsAtTheYear2000) {
    TwEditHistory history;
    std::tm local{};
    // A new history needs a last edit time far in the past, so that a first edit lies well outside
    // the two second window. It is read in local time; tm_year counts from 1900 and tm_mon from 0,
    // so 100 and 0 mean January 2000.
    const std::time_t start = TwEditHistory::Clock::to_time_t(history.lastEditTime());
    localtime_r(&start, &local);
    EXPECT_EQ(local.tm_year, 100);
    EXPECT_EQ(local.tm_mon, 0);
    EXPECT_EQ(local.tm_mday, 1);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 0);

    // Without a key each call adds a step, so 61 calls overflow the limit by one and the oldest,
    // s0, is dropped.
    for (int i = 0; i < 61; ++i)
        history.record("s" + std::to_string(i), std::nullopt, TwEditHistory::Clock::now());
    ASSERT_EQ(history.undoStack().size(), 60u);
    EXPECT_EQ(history.undoStack().front(), "s1");
    int undone = 0;
    while (history.undo("cur")) ++undone;
    EXPECT_EQ(undone, 60);
    // An empty stack keeps returning nothing, however often undo is called.
    EXPECT_FALSE(history.undo("cur"));
}
