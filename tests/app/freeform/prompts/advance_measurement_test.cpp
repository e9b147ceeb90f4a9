// The step bar's main and "next" actions over a drawn quadrilateral: which dialog opens in which
// order, what they say when something other than a measurement blocks the way, and the commands
// that open the dialog.
#include <any>
#include <array>
#include <cmath>

#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/prompts/measurement_prompt.h"
#include "freeform/wizard/workspace_measurement.h"
#include "prompt_fixture.h"

namespace quillmark::testing {
namespace {

using freeform::advanceMeasurement;
using freeform::promptNextMissingMeasurement;

class AdvanceMeasurementTest : public PromptFixture {
  protected:
    void SetUp() override {
        PromptFixture::SetUp();
        freeform::installMeasurementPromptServices({});
    }
    // Runs an action that opens a dialog, answers it with `typed` and waits for the action.
    void answer(const framework::Future<void>& action, const QString& typed) {
        pumpTurns();
        ASSERT_TRUE(dialogOpen());
        type("measure-single", typed);
        save();
        EXPECT_TRUE(pumpUntil([&] { return action.isCompleted(); }));
    }
    void setInput(const std::string& key, double value) {
        ws().applyChange([&](freeform::ProjectDocument& d) { d.numericInputs[key] = value; });
    }
};

TEST_F(AdvanceMeasurementTest, MainActionWalksTheQuadrilateralSideBySideThenTheDiagonal) {
    loadQuadrilateral("ft");
    const char* titles[] = {"বাহু (ab)", "বাহু (bc)", "বাহু (cd)", "বাহু (da)"};
    const char* remaining[] = {
        "এই মাপসহ আরও ৪টি প্রয়োজনীয় পরিমাপ বাকি।", "এই মাপসহ আরও ৩টি প্রয়োজনীয় পরিমাপ বাকি।",
        "এই মাপসহ আরও ২টি প্রয়োজনীয় পরিমাপ বাকি।", "এই মাপসহ আরও ১টি প্রয়োজনীয় পরিমাপ বাকি।"};
    const char* typed[] = {"৩০", "৪০", "৩০", "৪০"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        markToasts();
        auto action = advanceMeasurement(anchor, ws());
        pumpTurns();
        EXPECT_EQ(title(), QString::fromUtf8(titles[i]));
        EXPECT_EQ(toastTexts(ToastKind::info), std::vector<std::string>{remaining[i]});
        answer(action, QString::fromUtf8(typed[i]));
        EXPECT_DOUBLE_EQ(input(freeform::sideKey(i)), i % 2 == 0 ? 30 : 40);
    }
    EXPECT_EQ(undoDepth(), 4u);

    // With every side given, the method's decision blocks the way: no dialog.
    markToasts();
    auto blocked = advanceMeasurement(anchor, ws());
    pumpTurns();
    EXPECT_TRUE(blocked.isCompleted());
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(
        toastTexts(ToastKind::error),
        std::vector<std::string>{"কর্ণ, কোণ, Tie-line, ব্রহ্মগুপ্ত অথবা গড়—একটি হিসাব পদ্ধতি বাছুন।"});

    // The pattern chosen, its diagonal is asked for next.
    ws().applyChange([](freeform::ProjectDocument& d) { d.diagonalEntryMode = "pattern"; });
    const auto diagonal = freeform::workspaceMeasurementGate(ws()).firstMissingKey;
    ASSERT_TRUE(diagonal.has_value());
    ASSERT_TRUE(diagonal->starts_with("diag_"));
    markToasts();
    auto next = advanceMeasurement(anchor, ws());
    pumpTurns();
    EXPECT_EQ(title(), QString::fromUtf8("কর্ণের মাপ"));
    EXPECT_EQ(message(), QString::fromUtf8("মাঝখানের দূরত্ব"));
    EXPECT_EQ(toastTexts(ToastKind::info),
              std::vector<std::string>{"এই মাপসহ আরও ১টি প্রয়োজনীয় পরিমাপ বাকি।"});
    answer(next, QString::fromUtf8("৫০"));
    EXPECT_DOUBLE_EQ(input(*diagonal), 50);
    EXPECT_TRUE(freeform::workspaceMeasurementsComplete(ws()));

    // Complete: the main action runs the calculation step, which solves the 30 x 40 rectangle
    // and enters the result phase; no dialog opens.
    auto calculate = advanceMeasurement(anchor, ws());
    pumpTurns();
    EXPECT_FALSE(dialogOpen());
    EXPECT_TRUE(pumpUntil([&] { return calculate.isCompleted(); }));
    EXPECT_EQ(ws().phase(), FreeformWorkflow::result);
    ASSERT_EQ(ws().document().exactPoints.size(), 4u);
}

TEST_F(AdvanceMeasurementTest, NextActionSkipsGivenMeasurementsAndCountsEveryMissingOne) {
    // Pattern entry: four sides and one diagonal are needed; the first side is given.
    loadQuadrilateral("ft", {{"side_0", 30}}, "diagonal", "pattern");
    auto action = promptNextMissingMeasurement(anchor, ws());
    pumpTurns();
    EXPECT_EQ(title(), QString::fromUtf8("বাহু (bc)"));
    EXPECT_EQ(toastTexts(ToastKind::info),
              std::vector<std::string>{"এই মাপসহ আরও ৪টি প্রয়োজনীয় পরিমাপ বাকি।"});
    // Closing the dialog ends the action without storing anything.
    press("measure-close");
    EXPECT_TRUE(pumpUntil([&] { return action.isCompleted(); }));
    EXPECT_EQ(input("side_1"), -1.0);

    // Nothing missing: nothing happens.
    loadQuadrilateral("ft",
                      {{"side_0", 30},
                       {"side_1", 40},
                       {"side_2", 30},
                       {"side_3", 40},
                       {"diag_0_2", 50},
                       {"diag_1_3", 50}},
                      "diagonal", "pattern");
    auto none = promptNextMissingMeasurement(anchor, ws());
    pumpTurns();
    EXPECT_TRUE(none.isCompleted());
    EXPECT_FALSE(dialogOpen());
    EXPECT_TRUE(toastTexts(ToastKind::info).empty());
}

TEST_F(AdvanceMeasurementTest, TieLineDistancesAreLeftToTheTieLineCard) {
    struct Case {
        const char* name;
        std::optional<std::array<double, 3>> distances;
        std::optional<double> angle;
    };
    // Missing distances; and distances that make no triangle with an angle typed at the corner
    // (the main button must still say where the missing measurement goes).
    const Case cases[] = {{"distances missing", std::nullopt, std::nullopt},
                          {"no triangle, typed angle", std::array<double, 3>{3, 3, 7}, 90.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadQuadrilateral("ft", {{"side_0", 10}, {"side_1", 10}, {"side_2", 10}, {"side_3", 10}},
                          "tieLine");
        ws().applyChange(
            [&](freeform::ProjectDocument& d) { d.unknownKeys["tieLinePatternConfirmed"] = true; });
        const int corner = freeform::workspaceMeasurementPlan(ws()).anglePatternCorners().at(0);
        if (c.distances) {
            setInput(freeform::tiePrevKey(corner), (*c.distances)[0]);
            setInput(freeform::tieNextKey(corner), (*c.distances)[1]);
            setInput(freeform::tieLineKey(corner), (*c.distances)[2]);
        }
        if (c.angle) setInput(freeform::angleInputKey(corner), *c.angle);
        markToasts();

        auto main = advanceMeasurement(anchor, ws());
        pumpTurns();
        EXPECT_TRUE(main.isCompleted());
        EXPECT_FALSE(dialogOpen());
        EXPECT_EQ(toastTexts(ToastKind::info),
                  std::vector<std::string>{"নিচের Tie-line কার্ডে বাকি মাপ দিন।"});
        EXPECT_EQ(ws().phase(), FreeformWorkflow::inputting);

        markToasts();
        auto next = promptNextMissingMeasurement(anchor, ws());
        pumpTurns();
        EXPECT_TRUE(next.isCompleted());
        EXPECT_FALSE(dialogOpen());
        EXPECT_TRUE(toastTexts(ToastKind::info).empty());
    }
}

TEST_F(AdvanceMeasurementTest, DecisionsBeforeMeasurementsAreHandedOverOrExplained) {
    // A hand-drawn diagonal not yet confirmed: the main action confirms it, as one undo step.
    loadQuadrilateral("ft", {{"side_0", 30}, {"side_1", 40}, {"side_2", 30}, {"side_3", 40}},
                      "diagonal", "manual");
    ws().applyChange(
        [](freeform::ProjectDocument& d) {
            d.manualDiagonalConfirmed = false;
            d.manualDiagonalIds = {"diag_0_2"};
        },
        false);
    ASSERT_EQ(freeform::workspaceMeasurementGate(ws()).status, GateStatus::manualDraft);
    advanceMeasurement(anchor, ws());
    pumpTurns();
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(ws().document().manualDiagonalConfirmed, true);
    EXPECT_EQ(undoDepth(), 1u);
    markToasts();

    // The average method without an entry mode asks for the formula choice first.
    loadQuadrilateral("ft", {{"side_0", 30}, {"side_1", 40}, {"side_2", 30}, {"side_3", 40}},
                      "average");
    ASSERT_EQ(freeform::workspaceMeasurementGate(ws()).status, GateStatus::quadFormulaChoice);
    advanceMeasurement(anchor, ws());
    pumpTurns();
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(toastTexts(ToastKind::error),
              std::vector<std::string>{"অতিরিক্ত কর্ণ/লাইন দেবেন কি না নির্বাচন করুন।"});
}

TEST_F(AdvanceMeasurementTest, CommandsOpenTheDialogForAKeyAndForTheNextMissing) {
    rebuildWithCommands(freeform::measurementPromptCommands());
    loadQuadrilateral("ft");
    auto byKey = ws().runCommand("measurement.openInput", anchor, std::any(std::string("angle_3")));
    pumpTurns();
    EXPECT_EQ(title(), QString::fromUtf8("d point-এর কোণ"));
    answer(byKey.then([](bool) {}), "45");
    EXPECT_DOUBLE_EQ(input("angle_3"), 45);

    auto byText = ws().runCommand("measurement.openInput", anchor, std::any(QString("side_2")));
    pumpTurns();
    EXPECT_EQ(title(), QString::fromUtf8("বাহু (cd)"));
    press("measure-close");
    EXPECT_TRUE(pumpUntil([&] { return byText.isCompleted(); }));

    auto next = ws().runCommand("measurement.openNextMissing", anchor);
    pumpTurns();
    EXPECT_EQ(title(), QString::fromUtf8("বাহু (ab)"));
    answer(next.then([](bool) {}), "12");
    EXPECT_DOUBLE_EQ(input("side_0"), 12);
}

}  // namespace
}  // namespace quillmark::testing
