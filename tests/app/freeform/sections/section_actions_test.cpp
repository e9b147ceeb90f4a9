/*
 * Runs the section actions, or clicks the stepper's arrows, and checks what is left in the
 * document, the plan, the undo history and the toasts. `measured` builds a document, the harness
 * loads it into a workspace, and an action edits that workspace; `plan()` is asked again
 * afterwards because the phase follows from the edited document. Loading adds no undo step and no
 * toast, so a depth of 1 after an action means a single edit.
 */
#include "freeform/sections/section_actions.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <optional>
#include <string>
#include <vector>

#include "sections_test_support.h"

namespace quillmark::freeform {
namespace {

using testing::byKey;
using testing::labelText;
using testing::measured;
using testing::SectionsHarness;

// Shows the panel for a stored index, presses one arrow once and compares index, label and toast.
// Indexes count from 0 and the texts from 1 in Bengali digits, so index 2 of 3 reads ৩/৩.
TEST(DiagonalPatternStepper, ReadsAndStepsThroughThePatternsOnScreen) {
    struct Case {
        const char* name;
        testing::Points points;
        std::optional<std::int64_t> storedIndex;
        const char* arrow;
        const char* textBefore;
        // None: the press changes nothing and says nothing.
        std::optional<std::int64_t> indexAfter;
        const char* toast;
        const char* textAfter;
    };
    // `kDent` has 3 patterns. From index 7, forward gives 8, which wraps to 8 mod 3 = 2, and back
    // gives 6, which wraps to 0. From 0, back gives -1 and must wrap to 2, so a plain C++
    // remainder, which would stay -1, is not enough.
    const Case cases[] = {
        {"one pattern", testing::kDart, std::nullopt, "pattern-next", "কর্ণের প্যাটার্ন ১/১",
         std::nullopt, nullptr, nullptr},
        {"no pattern at all", testing::kStraight, std::nullopt, "pattern-previous",
         "কর্ণের প্যাটার্ন ১/১", std::nullopt, nullptr, nullptr},
        {"back from the first wraps to the last", testing::kDent, 0, "pattern-previous",
         "কর্ণের প্যাটার্ন ১/৩", 2, "কর্ণ Pattern ৩/৩ নির্বাচন করা হয়েছে", "কর্ণের প্যাটার্ন ৩/৩"},
        {"on from the last wraps to the first", testing::kDent, 2, "pattern-next",
         "কর্ণের প্যাটার্ন ৩/৩", 0, "কর্ণ Pattern ১/৩ নির্বাচন করা হয়েছে", "কর্ণের প্যাটার্ন ১/৩"},
        // A stored index outside the list shows the first pattern; a step goes on from the
        // stored index itself, wrapped into the list.
        {"index outside the list", testing::kDent, 7, "pattern-next", "কর্ণের প্যাটার্ন ১/৩", 2,
         "কর্ণ Pattern ৩/৩ নির্বাচন করা হয়েছে", "কর্ণের প্যাটার্ন ৩/৩"},
        {"index outside the list, back", testing::kDent, 7, "pattern-previous", "কর্ণের প্যাটার্ন ১/৩", 0,
         "কর্ণ Pattern ১/৩ নির্বাচন করা হয়েছে", "কর্ণের প্যাটার্ন ১/৩"},
    };
    for (const Case& c : cases) {
        ProjectDocument document = measured(c.points, "diagonal", "pattern");
        document.currentTriangulationIndex = c.storedIndex;
        SectionsHarness s(std::move(document));
        ASSERT_EQ(s.plan().phase(), MeasurementPhase::measurement) << c.name;
        MeasuringPanel& panel = s.showPanel();
        EXPECT_EQ(labelText(&panel, "pattern-text"), c.textBefore) << c.name;
        // Read once the panel is up, so that the comparisons below see the click alone.
        const auto revision = s.ws().revision();
        const auto depth = s.undoDepth();

        auto* arrow = byKey<QToolButton>(&panel, c.arrow);
        ASSERT_NE(arrow, nullptr) << c.name;
        QTest::mouseClick(arrow, Qt::LeftButton);

        // With at most one pattern the press must not even write index 0: the stored index stays
        // unset and no undo step appears.
        if (!c.indexAfter) {
            EXPECT_EQ(s.ws().revision(), revision) << c.name;
            EXPECT_EQ(s.undoDepth(), depth) << c.name;
            EXPECT_TRUE(s.ws().toasts().empty()) << c.name;
            EXPECT_EQ(s.ws().document().currentTriangulationIndex, c.storedIndex) << c.name;
            continue;
        }
        EXPECT_EQ(s.ws().document().currentTriangulationIndex, c.indexAfter) << c.name;
        EXPECT_EQ(s.undoDepth(), depth + 1) << c.name;
        ASSERT_NE(s.lastToast(), nullptr) << c.name;
        EXPECT_EQ(s.lastToast()->text, c.toast) << c.name;
        EXPECT_EQ(s.lastToast()->kind, ToastKind::info) << c.name;
        EXPECT_EQ(labelText(&panel, "pattern-text"), c.textAfter) << c.name;
    }
}

TEST(DiagonalPatternStepper, SteppingWithoutAnEntryModeChoosesThePattern) {
    SectionsHarness s(measured(testing::kSquare, "diagonal"));
    ASSERT_EQ(s.plan().phase(), MeasurementPhase::quadMethod);
    // An unset index counts as 0, so +1 gives index 1, the second of the square's two patterns.
    // The step also stores the entry mode, which moves the plan past the method choice.
    stepDiagonalPattern(s.ws(), +1);
    EXPECT_EQ(s.ws().document().diagonalEntryMode, std::optional<std::string>("pattern"));
    EXPECT_EQ(s.ws().document().currentTriangulationIndex, 1);
    EXPECT_EQ(s.plan().phase(), MeasurementPhase::measurement);
    // One edit: a single undo takes back both the index and the entry mode.
    s.ws().undo();
    EXPECT_EQ(s.ws().document().diagonalEntryMode, std::nullopt);
    EXPECT_EQ(s.ws().document().currentTriangulationIndex, std::nullopt);
}

TEST(DiagonalEntryMode, ManualThenPatternThenManualStartsWithoutDiagonals) {
    // The ids are stored while the entry mode is unset; ids alone choose no mode, so the plan
    // still asks how to make sections.
    SectionsHarness s(
        measured(testing::kPentagon, "diagonal", std::nullopt, {"diag_0_2", "diag_0_3"}));
    ASSERT_EQ(s.plan().phase(), MeasurementPhase::sections);

    chooseDiagonalEntryMode(s.ws(), DiagonalEntryMode::manual);
    EXPECT_EQ(s.ws().document().manualDiagonalIds,
              (std::vector<std::string>{"diag_0_2", "diag_0_3"}));
    EXPECT_EQ(s.plan().phase(), MeasurementPhase::sectionDraft);

    chooseDiagonalEntryMode(s.ws(), DiagonalEntryMode::pattern);
    EXPECT_TRUE(s.ws().document().manualDiagonalIds.empty());
    EXPECT_EQ(s.ws().document().diagonalEntryMode, std::optional<std::string>("pattern"));

    // Coming from pattern, whose choice emptied the list, manual starts from nothing and with the
    // confirmation stored as false, not unset.
    chooseDiagonalEntryMode(s.ws(), DiagonalEntryMode::manual);
    EXPECT_TRUE(s.ws().document().manualDiagonalIds.empty());
    EXPECT_EQ(s.ws().document().manualDiagonalConfirmed, std::optional<bool>(false));
    EXPECT_EQ(s.undoDepth(), 3u);
}

TEST(DiagonalEntryMode, ChoosingClearsTheConfirmationAndTellsWhatComesNext) {
    struct Case {
        const char* name;
        testing::Points points;
        DiagonalEntryMode mode;
        const char* toast;
        MeasurementPhase phase;
    };
    // Pattern toasts depend on the corners: the pentagon gets advice about the arrows, the square
    // a position out of its 2 patterns. Without a triangulation the toast reads ১/০, although the
    // stepper label for the same points reads ১/১.
    const Case cases[] = {
        {"pentagon, pattern", testing::kPentagon, DiagonalEntryMode::pattern,
         "সহজ section pattern প্রস্তুত হয়েছে—প্রয়োজনে পাশের তীর দিয়ে বদলান।",
         MeasurementPhase::measurement},
        {"pentagon, manual", testing::kPentagon, DiagonalEntryMode::manual,
         "Canvas-এ point-to-point বা point-to-edge কর্ণ/লাইন দিন।", MeasurementPhase::sectionDraft},
        {"square, pattern", testing::kSquare, DiagonalEntryMode::pattern,
         "কর্ণ Pattern ১/২ নির্বাচন করা হয়েছে", MeasurementPhase::measurement},
        {"square, manual", testing::kSquare, DiagonalEntryMode::manual,
         "Canvas-এ point-to-point বা point-to-edge কর্ণ/লাইন দিন।", MeasurementPhase::sectionDraft},
        // The toast counts the plan's patterns: a drawing with no triangulation has none.
        {"no triangulation, pattern", testing::kStraight, DiagonalEntryMode::pattern,
         "কর্ণ Pattern ১/০ নির্বাচন করা হয়েছে", MeasurementPhase::measurement},
    };
    for (const Case& c : cases) {
        // Confirmed sections of an earlier choice must not survive a new one.
        SectionsHarness s(measured(c.points, "diagonal", "manual", {}, true));
        chooseDiagonalEntryMode(s.ws(), c.mode);
        // The document keeps the mode as text, so the enum's name is what has to be stored.
        EXPECT_EQ(s.ws().document().diagonalEntryMode,
                  std::optional<std::string>(std::string(enumName(c.mode))))
            << c.name;
        EXPECT_EQ(s.ws().document().manualDiagonalConfirmed, std::optional<bool>(false)) << c.name;
        EXPECT_EQ(s.plan().phase(), c.phase) << c.name;
        ASSERT_NE(s.lastToast(), nullptr) << c.name;
        EXPECT_EQ(s.lastToast()->text, c.toast) << c.name;
        EXPECT_EQ(s.lastToast()->kind, ToastKind::info) << c.name;
    }
}

TEST(ManualDiagonals, UndoLastTakesOneOffOrOnlySaysThereIsNone) {
    // Undo takes the id at the end of the list, here diag_0_3, and leaves the rest in order.
    SectionsHarness s(measured(testing::kHexagon, "diagonal", "manual", {"diag_0_2", "diag_0_3"}));
    undoLastManualDiagonal(s.ws());
    EXPECT_EQ(s.ws().document().manualDiagonalIds, std::vector<std::string>{"diag_0_2"});
    EXPECT_EQ(s.undoDepth(), 1u);
    EXPECT_EQ(s.toastTexts().back(), "শেষ manual কর্ণটি Undo হয়েছে।");

    // The workspace's undo brings the diagonal back.
    s.ws().undo();
    EXPECT_EQ(s.ws().document().manualDiagonalIds,
              (std::vector<std::string>{"diag_0_2", "diag_0_3"}));

    resetManualDiagonals(s.ws());
    EXPECT_TRUE(s.ws().document().manualDiagonalIds.empty());
    const auto revision = s.ws().revision();
    const auto depth = s.undoDepth();
    const auto toasts = s.ws().toasts().size();
    undoLastManualDiagonal(s.ws());
    EXPECT_EQ(s.ws().revision(), revision);
    EXPECT_EQ(s.undoDepth(), depth);
    // A toast alone moves neither the revision nor the undo depth, so this answer is seen in the
    // toast count only.
    ASSERT_EQ(s.ws().toasts().size(), toasts + 1);
    EXPECT_EQ(s.lastToast()->text, "Undo করার মতো manual কর্ণ নেই।");
    EXPECT_EQ(s.lastToast()->kind, ToastKind::info);
}

TEST(ManualDiagonals, ResetAndReopenAreSingleEdits) {
    struct Case {
        const char* name;
        void (*action)(FreeformWorkspace&);
        std::vector<std::string> idsAfter;
        std::optional<std::string> toast;
    };
    // Both actions withdraw the confirmation in one edit, but only reopening keeps the diagonals;
    // reset says nothing.
    const Case cases[] = {
        {"reset", &resetManualDiagonals, {}, std::nullopt},
        {"reopen",
         &reopenManualDiagonals,
         {"diag_0_2", "diag_0_3"},
         "Manual কর্ণ edit চালু হয়েছে—শেষে Confirm করুন।"},
    };
    for (const Case& c : cases) {
        SectionsHarness s(
            measured(testing::kPentagon, "diagonal", "manual", {"diag_0_2", "diag_0_3"}, true));
        // diag_0_2 and diag_0_3 cut the pentagon into 3 triangles, and with the confirmation set
        // the plan is already at measuring, so the fall back to the draft comes from the action.
        ASSERT_EQ(s.plan().phase(), MeasurementPhase::measurement) << c.name;
        c.action(s.ws());
        EXPECT_EQ(s.ws().document().manualDiagonalIds, c.idsAfter) << c.name;
        EXPECT_EQ(s.ws().document().manualDiagonalConfirmed, std::optional<bool>(false)) << c.name;
        EXPECT_EQ(s.plan().phase(), MeasurementPhase::sectionDraft) << c.name;
        EXPECT_EQ(s.undoDepth(), 1u) << c.name;
        if (c.toast) {
            ASSERT_NE(s.lastToast(), nullptr) << c.name;
            EXPECT_EQ(s.lastToast()->text, *c.toast) << c.name;
        } else {
            EXPECT_TRUE(s.ws().toasts().empty()) << c.name;
        }
    }
}

TEST(FourSidesOnly, AcceptingMeasuresTheFormulaBySidesAlone) {
    // A leftover diagonal is stored with no entry mode. The plan still asks the four-sides
    // question, and accepting has to drop the diagonal so that the sides alone count.
    SectionsHarness s(measured(testing::kSquare, "brahmagupta", std::nullopt, {"diag_0_2"}));
    ASSERT_EQ(s.plan().phase(), MeasurementPhase::quadFormulaChoice);
    acceptFourSidesOnly(s.ws());
    EXPECT_EQ(s.ws().document().diagonalEntryMode, std::optional<std::string>("pattern"));
    EXPECT_TRUE(s.ws().document().manualDiagonalIds.empty());
    EXPECT_EQ(s.plan().phase(), MeasurementPhase::measurement);
    // Nothing is missing although no diagonal was measured: the lengths that `measured` gave the
    // sides are enough for this formula.
    EXPECT_TRUE(s.plan().missingMeasurements().empty());
    EXPECT_EQ(s.undoDepth(), 1u);
    EXPECT_EQ(s.toastTexts(),
              std::vector<std::string>{"অতিরিক্ত কর্ণ/লাইন ছাড়াই চার বাহুর হিসাব প্রস্তুত হয়েছে।"});
}

}  // namespace
}  // namespace quillmark::freeform
