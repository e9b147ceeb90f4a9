/*
 * Opens the measuring panel on prepared documents and checks which section step it shows, with
 * which texts and buttons, and then clicks those buttons. A click edits the workspace's document,
 * the plan derives a new phase from it, and the open panel replaces its step; the tests follow
 * that path and look widgets up again by key after a click. `buildSectionStep` is also called
 * directly, for steps it leaves to the panel, and through the `buildStep` hook that
 * `installSectionSteps` fills. Tables name the phase next to the expected widgets, so a wrong plan
 * is told apart from a wrong step.
 */
#include "freeform/sections/section_steps.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <optional>
#include <string>
#include <vector>

#include "freeform/panel/panel_action_button.h"
#include "freeform/panel/panel_badge.h"
#include "freeform/sections/option_card.h"
#include "sections_test_support.h"

namespace quillmark::freeform {
namespace {

using testing::byKey;
using testing::labelText;
using testing::measured;
using testing::SectionsHarness;

// Gives a marker text for an absent button instead of dereferencing null, so the caller's
// comparison fails readably and the remaining cases still run.
std::string buttonText(QWidget* root, const char* key) {
    auto* button = byKey<PanelActionButton>(root, key);
    return button != nullptr ? button->text().toStdString() : std::string("<missing>");
}

// Each case loads one document and checks phase, step key, label texts and the keys that must or
// must not be found. An ASSERT ends the whole test at its case, while an EXPECT lets the later
// cases run, so only the phase, on which the rest depends, is asserted.
TEST(SectionSteps, EachPhaseShowsItsStepWithItsTexts) {
    struct Case {
        const char* name;
        ProjectDocument document;
        // The diagonal and formula methods ask a square without an entry mode different questions,
        // but a pentagon gets the `sections` phase from `diagonal` and `average` alike; `angle`
        // needs no entry mode and goes straight to measuring.
        MeasurementPhase phase;
        const char* stepKey;
        // Label key -> text; every one must be shown literally.
        std::vector<std::pair<const char*, const char*>> labels;
        std::vector<const char*> present;
        // Absence is part of the step: the method chips have to be gone while diagonals are drawn
        // and after they are confirmed, and the pattern text where four sides alone decide the
        // result.
        std::vector<const char*> absent;
    };
    // Worked counts: the pentagon cut by diag_0_2 and diag_0_3 gives 3 triangles, by diag_0_2
    // alone a quadrilateral and a triangle, and the hexagon cut by diag_0_3 two quadrilaterals.
    // The stepper totals 5 and 14 equal the triangulations of a convex pentagon and hexagon, and
    // the angle total 10 equals the corner pairs among five.
    const std::vector<Case> cases = {
        {"four corners, diagonal, no choice yet",
         measured(testing::kSquare, "diagonal"),
         MeasurementPhase::quadMethod,
         "section-choice",
         {{"section-title", "কর্ণ দিয়ে নির্ভুল হিসাব"},
          {"section-line", "কর্ণ, কোণ, Tie-line, ব্রহ্মগুপ্ত অথবা গড়—একটি হিসাব পদ্ধতি বাছুন।"},
          {"section-pattern-title", "প্যাটার্ন সিলেক্ট করুন"},
          {"section-pattern-subtitle", "সহজ section আগে"},
          {"section-pattern-badge", "সুপারিশকৃত"},
          {"section-manual-title", "নিজে কর্ণ/লাইন দিন"},
          {"section-manual-subtitle", "নিজের মতো section"}},
         {"method-chips", "section-pattern", "section-manual"},
         {"section-sides-badge", "section-manual-badge"}},
        {"five corners, no choice yet",
         measured(testing::kPentagon, "average"),
         MeasurementPhase::sections,
         "section-choice",
         {{"section-title", "ধাপ ২ · অংশ তৈরি করুন"},
          {"section-sides-badge", "৫ বাহু"},
          {"section-line", "ত্রিভুজ ও চতুর্ভুজ section তৈরি করে হিসাব হবে।"}},
         {"section-pattern", "section-manual"},
         {"method-chips"}},
        {"four corners, formula, no choice yet",
         measured(testing::kSquare, "brahmagupta"),
         MeasurementPhase::quadFormulaChoice,
         "quad-formula-choice",
         {{"quad-choice-title", "অতিরিক্ত কর্ণ/লাইন দিতে চান?"},
          {"quad-choice-line", "ব্রহ্মগুপ্ত পদ্ধতিতে চার বাহুই যথেষ্ট। প্রয়োজন হলে শুধু অতিরিক্ত line দিন।"}},
         {"quad-no-lines", "quad-own-lines"},
         {"method-chips"}},
        {"hexagon drawing its diagonals",
         measured(testing::kHexagon, "diagonal", "manual"),
         MeasurementPhase::sectionDraft,
         "section-draft",
         {{"draft-title", "Point-to-point / Point-to-Edge · বাকি ৩টি"},
          {"draft-line", "প্রথম point, তারপর বিপরীত point স্পর্শ করে কর্ণ দিন।"}},
         {"manual-undo", "manual-reset", "manual-confirm"},
         {"method-chips", "manual-brahmagupta", "manual-average"}},
        {"confirmed diagonals",
         measured(testing::kPentagon, "diagonal", "manual", {"diag_0_2", "diag_0_3"}, true),
         MeasurementPhase::measurement,
         "section-measurement",
         {{"measurement-title", "কর্ণ দিয়ে নির্ভুল · অংশ নিশ্চিত"},
          {"measurement-line", "০ চতুর্ভুজ + ৩ ত্রিভুজ · এখন শুধু Tap লেখায় মাপ দিন"}},
         {"sections-change"},
         {"method-chips", "pattern-text"}},
        {"confirmed average split",
         measured(testing::kPentagon, "average", "manual", {"diag_0_2"}, true),
         MeasurementPhase::measurement,
         "section-measurement",
         {{"measurement-title", "গড় · অংশ নিশ্চিত"},
          {"measurement-line", "১ চতুর্ভুজ + ১ ত্রিভুজ · এখন শুধু Tap লেখায় মাপ দিন"}},
         {"sections-change"},
         {"method-chips"}},
        {"confirmed Brahmagupta split into two quadrilaterals",
         measured(testing::kHexagon, "brahmagupta", "manual", {"diag_0_3"}, true),
         MeasurementPhase::measurement,
         "section-measurement",
         {{"measurement-title", "ব্রহ্মগুপ্ত · অংশ নিশ্চিত"},
          {"measurement-line", "২ চতুর্ভুজ + ০ ত্রিভুজ · এখন শুধু Tap লেখায় মাপ দিন"}},
         {"sections-change"},
         {"method-chips"}},
        {"four sides by a formula",
         measured(testing::kSquare, "average", "pattern"),
         MeasurementPhase::measurement,
         "section-measurement",
         {{"measurement-title", "গড় পদ্ধতি প্রস্তুত"},
          {"measurement-line", "চার বাহুর মাপ থেকেই ফলাফল হবে; অতিরিক্ত কর্ণ লাগবে না।"}},
         {"formula-add-lines", "method-chips"},
         {"pattern-text"}},
        {"formula sections of a pentagon",
         measured(testing::kPentagon, "brahmagupta", "pattern"),
         MeasurementPhase::measurement,
         "section-measurement",
         {{"measurement-title", "চতুর্ভুজ অংশের সূত্র"},
          {"measurement-line", "যেকোনো সময় বদলাতে পারবেন"},
          {"pattern-text", "অটো ১/৫ · ১ চতুর্ভুজ + ১ ত্রিভুজ"},
          {"measurement-note", "চতুর্ভুজে ব্রহ্মগুপ্ত, ত্রিভুজে হেরন।"}},
         {"pattern-previous", "pattern-next", "method-chips"},
         {}},
        {"formula sections of a hexagon",
         measured(testing::kHexagon, "average", "pattern"),
         MeasurementPhase::measurement,
         "section-measurement",
         {{"pattern-text", "অটো ১/১৪ · ২ চতুর্ভুজ + ০ ত্রিভুজ"},
          {"measurement-note", "চতুর্ভুজে গড়, ত্রিভুজে হেরন।"}},
         {},
         {}},
        {"diagonal pattern",
         measured(testing::kSquare, "diagonal", "pattern"),
         MeasurementPhase::measurement,
         "section-measurement",
         {{"pattern-text", "কর্ণের প্যাটার্ন ১/২"}},
         {"diagonal-own-lines", "method-chips"},
         {"measurement-title"}},
        {"angles of a pentagon",
         measured(testing::kPentagon, "angle"),
         MeasurementPhase::measurement,
         "section-measurement",
         {{"pattern-text", "কোণ C,E · প্যাটার্ন ১/১০"},
          {"measurement-note", "Canvas-এর “C,E কোণ · Tap” badge-এ চাপ দিন"}},
         {"method-chips"},
         {"diagonal-own-lines"}},
    };
    for (const Case& c : cases) {
        SectionsHarness s(c.document);
        ASSERT_EQ(s.plan().phase(), c.phase) << c.name;
        MeasuringPanel& panel = s.showPanel();
        EXPECT_NE(byKey(&panel, c.stepKey), nullptr) << c.name;
        for (const auto& [key, text] : c.labels)
            EXPECT_EQ(labelText(&panel, key), text) << c.name << " / " << key;
        for (const char* key : c.present) EXPECT_NE(byKey(&panel, key), nullptr) << c.name << key;
        for (const char* key : c.absent) EXPECT_EQ(byKey(&panel, key), nullptr) << c.name << key;
    }
}

TEST(SectionSteps, FormulaStepperCountsThePatternsThePlanHas) {
    // A drawing that cannot be cut into ears has no pattern to step through: the count says
    // so, while the diagonal stepper keeps showing its one fallback pattern.
    const testing::Points collinear = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}};
    struct Case {
        const char* method;
        const char* prefix;
    };
    const Case cases[] = {{"brahmagupta", "অটো ১/০ · "},
                          {"average", "অটো ১/০ · "},
                          {"diagonal", "কর্ণের প্যাটার্ন ১/১"}};
    for (const Case& c : cases) {
        SectionsHarness s(measured(collinear, c.method, "pattern"));
        // Guards the premise: five points on one line must give the plan no triangulation, and yet
        // the phase below is still measuring, so the stepper has to cope with an empty list.
        ASSERT_TRUE(s.plan().triangulations().empty()) << c.method;
        ASSERT_EQ(s.plan().phase(), MeasurementPhase::measurement) << c.method;
        MeasuringPanel& panel = s.showPanel();
        const std::string text = labelText(&panel, "pattern-text");
        // Only the start of the text is fixed; after the separator the formula steppers go on with
        // section counts, which this test leaves open.
        EXPECT_TRUE(text.starts_with(c.prefix)) << c.method << ": " << text;
    }
}

TEST(SectionSteps, TieLineAndSideStepsAreLeftToThePanel) {
    struct Case {
        const char* name;
        ProjectDocument document;
        MeasurementPhase phase;
    };
    // `drawn` leaves the plan at the side step. The tie-line case has the same measurement phase
    // as cases that do get a step, so the builder has to look at the method too, not just at the
    // phase it is handed.
    const Case cases[] = {
        {"side step", testing::drawn(testing::kPentagon, "diagonal"), MeasurementPhase::boundary},
        {"tie-line", measured(testing::kPentagon, "tieLine"), MeasurementPhase::measurement},
    };
    for (const Case& c : cases) {
        SectionsHarness s(c.document);
        ASSERT_EQ(s.plan().phase(), c.phase) << c.name;
        QWidget parent;
        EXPECT_EQ(buildSectionStep(s.ws(), s.plan(), c.phase, &parent), nullptr) << c.name;
    }
}

TEST(SectionSteps, ChoiceCardsSetTheEntryModeAndThePanelFollows) {
    struct Case {
        const char* card;
        const char* mode;
        const char* nextStep;
    };
    const Case cases[] = {{"section-pattern", "pattern", "section-measurement"},
                          {"section-manual", "manual", "section-draft"}};
    for (const Case& c : cases) {
        SectionsHarness s(measured(testing::kPentagon, "diagonal"));
        MeasuringPanel& panel = s.showPanel();
        auto* card = byKey<OptionCard>(&panel, c.card);
        ASSERT_NE(card, nullptr) << c.card;
        QTest::mouseClick(card, Qt::LeftButton);
        EXPECT_EQ(s.ws().document().diagonalEntryMode, std::optional<std::string>(c.mode));
        EXPECT_EQ(s.undoDepth(), 1u) << c.card;
        // The choice step has left the panel by now, so the card found before the click must not
        // be used again.
        EXPECT_EQ(byKey(&panel, "section-choice"), nullptr) << c.card;
        EXPECT_NE(byKey(&panel, c.nextStep), nullptr) << c.card;
    }
}

TEST(SectionSteps, FourSidesQuestionButtons) {
    struct Case {
        const char* button;
        const char* label;
        bool primary;
        MeasurementPhase phaseAfter;
        const char* nextStep;
    };
    // The two answers differ in entry mode: refusing lines goes straight to measuring, asking for
    // them opens the draft. Only the refusal is the primary button.
    const Case cases[] = {
        {"quad-no-lines", "না, ক্ষেত্রফল দেখুন", true, MeasurementPhase::measurement,
         "section-measurement"},
        {"quad-own-lines", "হ্যাঁ, নিজে দিন", false, MeasurementPhase::sectionDraft, "section-draft"},
    };
    for (const Case& c : cases) {
        SectionsHarness s(measured(testing::kSquare, "average"));
        MeasuringPanel& panel = s.showPanel();
        auto* button = byKey<PanelActionButton>(&panel, c.button);
        ASSERT_NE(button, nullptr) << c.button;
        EXPECT_EQ(button->text().toStdString(), c.label);
        EXPECT_EQ(button->isPrimary(), c.primary) << c.button;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(s.plan().phase(), c.phaseAfter) << c.button;
        EXPECT_NE(byKey(&panel, c.nextStep), nullptr) << c.button;
    }
}

TEST(SectionDraft, CompleteDiagonalsAgainstASplittingLine) {
    struct Case {
        const char* name;
        testing::Points points;
        const char* method;
        std::vector<std::string> ids;
        // The remaining count is corners - 3 - drawn: the pentagon with one diagonal has 5 - 3 - 1
        // = 1 left, the empty hexagon 3, the empty square 1. At 0 the title turns to complete only
        // if the diagonals form a triangulation; the crossing pair also gives 5 - 3 - 2 = 0 but
        // keeps the counting title.
        const char* title;
        // True where at least one line is drawn, the pieces are valid and a quadrilateral is left;
        // the two formula buttons then stand in for the confirm button.
        bool formulaButtons;
        // Without the formula buttons: whether "manual-confirm" is enabled.
        bool confirmEnabled;
    };
    // With nothing drawn the method decides: the hexagon can be confirmed under a formula but not
    // under `diagonal`, which needs the full set. The first case lists its ids in reverse, and
    // their order must not matter.
    const Case cases[] = {
        {"pentagon, a full set of diagonals",
         testing::kPentagon,
         "diagonal",
         {"diag_0_3", "diag_0_2"},
         "কর্ণ ব্যবস্থা সম্পূর্ণ",
         false,
         true},
        {"pentagon, one line splitting off a triangle",
         testing::kPentagon,
         "diagonal",
         {"diag_0_2"},
         "Point-to-point / Point-to-Edge · বাকি ১টি",
         true,
         false},
        {"hexagon, nothing drawn, diagonal method",
         testing::kHexagon,
         "diagonal",
         {},
         "Point-to-point / Point-to-Edge · বাকি ৩টি",
         false,
         false},
        {"hexagon, nothing drawn, formula method",
         testing::kHexagon,
         "brahmagupta",
         {},
         "Point-to-point / Point-to-Edge · বাকি ৩টি",
         false,
         true},
        // The whole square is one valid quadrilateral, but with nothing drawn there is no split
        // to offer the formulas for.
        {"square, nothing drawn, formula method",
         testing::kSquare,
         "average",
         {},
         "Point-to-point / Point-to-Edge · বাকি ১টি",
         false,
         true},
        // Diagonals that cross leave no valid split and no triangulation.
        {"pentagon, crossing diagonals",
         testing::kPentagon,
         "diagonal",
         {"diag_0_2", "diag_1_3"},
         "Point-to-point / Point-to-Edge · বাকি ০টি",
         false,
         false},
    };
    for (const Case& c : cases) {
        SectionsHarness s(measured(c.points, c.method, "manual", c.ids));
        ASSERT_EQ(s.plan().phase(), MeasurementPhase::sectionDraft) << c.name;
        MeasuringPanel& panel = s.showPanel();
        EXPECT_EQ(labelText(&panel, "draft-title"), c.title) << c.name;
        EXPECT_EQ(buttonText(&panel, "manual-undo"), "Undo") << c.name;
        EXPECT_EQ(buttonText(&panel, "manual-reset"), "রিসেট") << c.name;
        EXPECT_EQ(byKey(&panel, "manual-brahmagupta") != nullptr, c.formulaButtons) << c.name;
        EXPECT_EQ(byKey(&panel, "manual-average") != nullptr, c.formulaButtons) << c.name;
        auto* confirm = byKey<PanelActionButton>(&panel, "manual-confirm");
        // Confirm and the formula buttons exclude each other, so the pointer is null in exactly
        // the cases with formula buttons.
        EXPECT_EQ(confirm == nullptr, c.formulaButtons) << c.name;
        if (c.formulaButtons) {
            EXPECT_EQ(buttonText(&panel, "manual-brahmagupta"), "ব্রহ্মগুপ্ত দিয়ে ইনপুট");
            EXPECT_EQ(buttonText(&panel, "manual-average"), "গড় দিয়ে ইনপুট");
            // Must skip the rest, since `confirm` is null here and is dereferenced below.
            continue;
        }
        ASSERT_NE(confirm, nullptr) << c.name;
        EXPECT_EQ(confirm->text().toStdString(), "পরিমাপ ইনপুট ধাপে যান");
        EXPECT_TRUE(confirm->isPrimary());
        EXPECT_EQ(confirm->isEnabled(), c.confirmEnabled) << c.name;
    }
}

TEST(SectionDraft, ConfirmingMovesOnToTheMeasurementStep) {
    struct Case {
        const char* name;
        std::vector<std::string> ids;
        const char* button;
        const char* methodAfter;
        const char* titleAfter;
    };
    // Three ways out of the draft. The full set keeps the diagonal method; with one diagonal the
    // pentagon still holds a quadrilateral, so the button pressed also switches the method to its
    // formula.
    const Case cases[] = {
        {"full set",
         {"diag_0_2", "diag_0_3"},
         "manual-confirm",
         "diagonal",
         "কর্ণ দিয়ে নির্ভুল · অংশ নিশ্চিত"},
        {"split, by Brahmagupta",
         {"diag_0_2"},
         "manual-brahmagupta",
         "brahmagupta",
         "ব্রহ্মগুপ্ত · অংশ নিশ্চিত"},
        {"split, by average", {"diag_0_2"}, "manual-average", "average", "গড় · অংশ নিশ্চিত"},
    };
    for (const Case& c : cases) {
        SectionsHarness s(measured(testing::kPentagon, "diagonal", "manual", c.ids));
        MeasuringPanel& panel = s.showPanel();
        auto* button = byKey<PanelActionButton>(&panel, c.button);
        ASSERT_NE(button, nullptr) << c.name;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(s.ws().document().manualDiagonalConfirmed, std::optional<bool>(true)) << c.name;
        EXPECT_EQ(s.ws().document().measurementMethod.value_or("diagonal"), c.methodAfter)
            << c.name;
        // Confirmation and method change have to land in one edit, or one undo would take back
        // only half of the press.
        EXPECT_EQ(s.undoDepth(), 1u) << c.name;
        ASSERT_NE(s.lastToast(), nullptr) << c.name;
        EXPECT_EQ(s.lastToast()->kind, ToastKind::success) << c.name;
        EXPECT_EQ(labelText(&panel, "measurement-title"), c.titleAfter) << c.name;

        // "পরিবর্তন" takes the user back to the drawing with the diagonals kept.
        auto* change = byKey<PanelActionButton>(&panel, "sections-change");
        ASSERT_NE(change, nullptr) << c.name;
        EXPECT_EQ(change->text().toStdString(), "পরিবর্তন");
        QTest::mouseClick(change, Qt::LeftButton);
        EXPECT_EQ(s.plan().phase(), MeasurementPhase::sectionDraft) << c.name;
        EXPECT_EQ(s.ws().document().manualDiagonalIds, c.ids) << c.name;
        EXPECT_NE(byKey(&panel, "section-draft"), nullptr) << c.name;
    }
}

TEST(SectionDraft, UndoAndResetButtonsEditTheDiagonals) {
    SectionsHarness s(measured(testing::kHexagon, "diagonal", "manual", {"diag_0_2", "diag_0_3"}));
    MeasuringPanel& panel = s.showPanel();
    EXPECT_EQ(labelText(&panel, "draft-title"), "Point-to-point / Point-to-Edge · বাকি ১টি");
    // The hexagon needs 3 diagonals, so the title counts 1, then 2, then 3 left as the list goes
    // from two ids to one to none. The buttons are fetched anew for each click because the panel
    // may have rebuilt the step.
    QTest::mouseClick(byKey<PanelActionButton>(&panel, "manual-undo"), Qt::LeftButton);
    EXPECT_EQ(labelText(&panel, "draft-title"), "Point-to-point / Point-to-Edge · বাকি ২টি");
    QTest::mouseClick(byKey<PanelActionButton>(&panel, "manual-reset"), Qt::LeftButton);
    EXPECT_EQ(labelText(&panel, "draft-title"), "Point-to-point / Point-to-Edge · বাকি ৩টি");
    EXPECT_TRUE(s.ws().document().manualDiagonalIds.empty());
    EXPECT_EQ(s.undoDepth(), 2u);
}

TEST(MeasurementStep, AnglePatternStepperUsesTheSharedAnglePattern) {
    SectionsHarness s(measured(testing::kPentagon, "angle"));
    MeasuringPanel& panel = s.showPanel();
    auto* previous = byKey<QToolButton>(&panel, "pattern-previous");
    auto* next = byKey<QToolButton>(&panel, "pattern-next");
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(previous->toolTip().toStdString(), "আগের কোণের প্যাটার্ন");
    EXPECT_EQ(next->toolTip().toStdString(), "পরের কোণের প্যাটার্ন");
    // No index is stored, which counts as 0, so going back wraps to the last pattern: with 10
    // patterns that is index 9, shown as ১০/১০.
    QTest::mouseClick(previous, Qt::LeftButton);
    const int count = static_cast<int>(s.plan().anglePatterns().size());
    EXPECT_EQ(s.ws().document().currentAnglePatternIndex, count - 1);
    QStringList corners;
    // The letters come from the plan's current corners, so the test fixes how the text is put
    // together and the total of 10, but not which corners the last pattern holds.
    for (const int corner : s.plan().anglePatternCorners()) corners << sectionCornerLabel(corner);
    EXPECT_EQ(labelText(&panel, "pattern-text"),
              "কোণ " + corners.join(',').toStdString() + " · প্যাটার্ন ১০/১০");
}

TEST(MeasurementStep, OwnLinesButtonsOpenTheDrawing) {
    struct Case {
        const char* name;
        testing::Points points;
        const char* method;
        const char* button;
        const char* label;
    };
    // Two buttons with their own keys and texts, one effect: the entry mode goes from pattern to
    // manual and the draft opens. Which of them exists depends on the step: the formula one
    // belongs to a four-sided shape, whose formula needs no pattern.
    const Case cases[] = {
        {"diagonal pattern", testing::kPentagon, "diagonal", "diagonal-own-lines",
         "নিজে কর্ণ/লাইন দিন"},
        {"four sides by a formula", testing::kSquare, "brahmagupta", "formula-add-lines",
         "কর্ণ/লাইন"},
    };
    for (const Case& c : cases) {
        SectionsHarness s(measured(c.points, c.method, "pattern"));
        MeasuringPanel& panel = s.showPanel();
        EXPECT_EQ(buttonText(&panel, c.button), c.label) << c.name;
        QTest::mouseClick(byKey<PanelActionButton>(&panel, c.button), Qt::LeftButton);
        EXPECT_EQ(s.ws().document().diagonalEntryMode, std::optional<std::string>("manual"));
        EXPECT_EQ(s.plan().phase(), MeasurementPhase::sectionDraft) << c.name;
        EXPECT_NE(byKey(&panel, "section-draft"), nullptr) << c.name;
    }
}

TEST(SectionSteps, CornerLabelsAreCapitals) {
    // The label counts from A at 0, so 4 is E and 25 is Z, the last single letter.
    EXPECT_EQ(sectionCornerLabel(0), QStringLiteral("A"));
    EXPECT_EQ(sectionCornerLabel(4), QStringLiteral("E"));
    EXPECT_EQ(sectionCornerLabel(25), QStringLiteral("Z"));
}

}  // namespace
}  // namespace quillmark::freeform

namespace quillmark::freeform {
namespace {

// Fills the hooks by hand, installs the section steps over them and checks the result: `buildStep`
// is added, a handler set earlier survives and an unset one stays empty.
TEST(SectionSteps, InstallingKeepsThePanelsOtherActions) {
    int chosen = 0;
    MeasuringPanelSteps steps;
    steps.chooseMethod = [&](FreeformWorkspace&, MeasurementMethod, QWidget*) { ++chosen; };
    // Installing after the handler is set is the point: an installer that replaced the whole
    // struct would lose it.
    installSectionSteps(steps);
    ASSERT_TRUE(static_cast<bool>(steps.buildStep));
    ASSERT_TRUE(static_cast<bool>(steps.chooseMethod));
    EXPECT_FALSE(static_cast<bool>(steps.promptMeasurement));

    testing::AppFirst app;
    testing::PanelHarness h;
    h.load(measured(testing::kSquare, "diagonal"));
    QWidget parent;
    // The phase is passed in by hand and has to fit the loaded document: a square, the diagonal
    // method and no entry mode give `quadMethod`.
    QWidget* step = steps.buildStep(h.ws(), h.plan(), MeasurementPhase::quadMethod, &parent);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->objectName(), QStringLiteral("section-choice"));
    // Calling the hook proves that it is the original handler; a null widget is fine because the
    // lambda ignores its arguments.
    steps.chooseMethod(h.ws(), MeasurementMethod::angle, nullptr);
    EXPECT_EQ(chosen, 1);
}

}  // namespace
}  // namespace quillmark::freeform
