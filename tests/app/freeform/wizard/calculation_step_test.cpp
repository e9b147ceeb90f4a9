/*
 * Takes a workspace from entered measurements to a solved shape and on into division, with a short
 * calculation pause. calculate moves the phase from inputting to calculating, waits out the pause
 * on the event loop, then either stores exact points and goes to result or returns to inputting;
 * its future tells which. effectiveInputs and checkFormulaArea work from the stored sides and
 * points, and enterPartition must pass that area check before it unlocks the points. The last test
 * confirms hand-entered diagonals. Refusals are judged by phase, toasts and undo state, because
 * the calls themselves report just a bool.
 */
#include "freeform/wizard/calculation_step.h"

#include <gtest/gtest.h>

#include <cmath>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/measure/shape_solver.h"
#include "freeform/wizard/workspace_measurement.h"
#include "wizard_test_support.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::exactPoint;
using quillmark::testing::rectangleThirtyByForty;
using quillmark::testing::WorkspaceHarness;
using Phase = FreeformWorkflow;

// The pause has to be long enough to observe the calculating phase, call calculate again or
// dispose the workspace, yet short enough not to slow the tests.
FreeformWorkspaceOptions quickPause() {
    FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
    options.calculationPause = std::chrono::milliseconds(30);
    return options;
}

// Pumps events until the future completes. A timeout gives nullopt, which equals neither true nor
// false, so a hanging calculation fails both kinds of expectation.
std::optional<bool> await(framework::Future<bool> future) {
    if (!quillmark::testing::pumpUntil([&] { return future.isCompleted(); })) return std::nullopt;
    return future.value();
}

std::vector<std::string> toastTexts(const FreeformWorkspace& workspace, ToastKind kind) {
    std::vector<std::string> texts;
    for (const auto& toast : workspace.toasts()) {
        if (toast.kind == kind) texts.push_back(toast.text);
    }
    return texts;
}

struct CalculationTest : ::testing::Test {
    WorkspaceHarness harness{true, quickPause()};
    FreeformWorkspace& ws() { return harness.ws(); }
    void load(ProjectDocument document, Phase phase) {
        ws().loadDocument(std::move(document), phase);
        ws().setCanvasSize({800, 600});
    }
};

TEST_F(CalculationTest, RectangleWithDiagonalFiftySolvesToAreaTwelveHundred) {
    load(rectangleThirtyByForty(), Phase::inputting);
    // Solved separately and before calculate runs, so the stored inputs are compared with the
    // plan's own result and not with themselves.
    const auto expectedInputs = MeasurementPlan::build(ws().document()).calculate().result->inputs;
    const std::int64_t before = ws().revision();
    const bool undoBefore = ws().canUndo();

    auto future = calculate(ws());
    // The phase changes inside the call, before any event is processed, while the future is still
    // open.
    EXPECT_EQ(ws().phase(), Phase::calculating);
    EXPECT_FALSE(future.isCompleted());
    // A second calculation during the pause is refused at once.
    auto second = calculate(ws());
    ASSERT_TRUE(second.isCompleted());
    EXPECT_FALSE(second.value());

    ASSERT_EQ(await(future), true);
    EXPECT_EQ(ws().phase(), Phase::result);
    // The phase changes and the result is stored, so the revision rises by more than one, yet
    // solving must not become a step the user can undo.
    EXPECT_GT(ws().revision(), before + 1);
    EXPECT_EQ(ws().canUndo(), undoBefore);
    // The view was fitted to the solved 30 x 40 shape (not left at 1).
    EXPECT_NE(ws().zoom(), 1);

    const auto& exact = ws().document().exactPoints;
    ASSERT_EQ(exact.size(), 4u);
    const double expected[4][2] = {{0, 0}, {30, 0}, {30, 40}, {0, 40}};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(exact[i].has_value());
        EXPECT_FALSE(exact[i]->id.has_value());
        EXPECT_TRUE(exact[i]->unknownKeys.empty());
        EXPECT_NEAR(exact[i]->x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(exact[i]->y, expected[i][1], 1e-9) << i;
    }
    std::map<std::string, double> stored(ws().document().numericInputs.begin(),
                                         ws().document().numericInputs.end());
    EXPECT_EQ(stored, expectedInputs);

    const auto breakdown = effectiveInputs(ws());
    ASSERT_TRUE(breakdown.has_value());
    EXPECT_NEAR(breakdown->adjustedTotal(), 1200, 1e-6);
}

TEST_F(CalculationTest, ShapeThatDoesNotCloseShowsTheMessageAndStays) {
    auto document =
        quillmark::testing::withChoices(quillmark::testing::drawnDocument({{0, 0}, {3, 0}, {0, 4}}),
                                        "angle", std::string("pattern"));
    // Sides 3 and 4 reach at most 7 together, so with a third side of 10 no triangle can close,
    // whatever the angles.
    quillmark::testing::setInputs(document, {{"side_0", 3}, {"side_1", 4}, {"side_2", 10}});
    // Points of an earlier solution are planted here, so that a failed run which wiped or replaced
    // them would show up.
    document.exactPoints = {exactPoint(1, 1), exactPoint(2, 1), exactPoint(1, 2)};
    load(std::move(document), Phase::inputting);
    const auto before = projectDocumentToJson(ws().document());

    EXPECT_EQ(await(calculate(ws())), false);
    EXPECT_EQ(ws().phase(), Phase::inputting);
    EXPECT_EQ(toastTexts(ws(), ToastKind::error),
              std::vector<std::string>{"দেওয়া বাহু ও কোণ/Tie-line দিয়ে closed shape মিলছে না। মাপ "
                                       "যাচাই করুন বা অন্য pattern নিন।"});
    // The earlier solved points and the inputs stay as they were.
    auto after = projectDocumentToJson(ws().document());
    after.erase("workflowState");
    auto expected = before;
    expected.erase("workflowState");
    EXPECT_EQ(after, expected);
}

// A calculation with no method chosen is refused with a toast, one with a missing side without
// any. Both leave the phase at inputting and store no points.
TEST_F(CalculationTest, RefusedByTheGateWithAndWithoutItsMessage) {
    struct Case {
        const char* name;
        ProjectDocument document;
        std::vector<std::string> errors;
    };
    auto noPattern = rectangleThirtyByForty();
    noPattern.diagonalEntryMode.reset();
    noPattern.numericInputs.erase("diag_0_2");
    noPattern.numericInputs.erase("diag_1_3");
    auto missingSide = rectangleThirtyByForty();
    missingSide.numericInputs.erase("side_2");
    const Case cases[] = {
        {"method not chosen",
         noPattern,
         {"কর্ণ, কোণ, Tie-line, ব্রহ্মগুপ্ত অথবা গড়—একটি হিসাব পদ্ধতি বাছুন।"}},
        {"side missing", missingSide, {}},
    };
    for (const auto& c : cases) {
        WorkspaceHarness local{true, quickPause()};
        local.ws().loadDocument(c.document.copy(), Phase::inputting);
        EXPECT_EQ(await(calculate(local.ws())), false) << c.name;
        EXPECT_EQ(local.ws().phase(), Phase::inputting) << c.name;
        EXPECT_EQ(toastTexts(local.ws(), ToastKind::error), c.errors) << c.name;
        EXPECT_TRUE(local.ws().document().exactPoints.empty()) << c.name;
    }
}

TEST_F(CalculationTest, OnlyFromTheInputtingPhase) {
    load(rectangleThirtyByForty(), Phase::result);
    const std::int64_t revision = ws().revision();
    auto future = calculate(ws());
    // Refused in the call itself: the future is complete without pumping events, and the unchanged
    // revision shows that nothing was touched.
    ASSERT_TRUE(future.isCompleted());
    EXPECT_FALSE(future.value());
    EXPECT_EQ(ws().phase(), Phase::result);
    EXPECT_EQ(ws().revision(), revision);
}

// The workspace object still exists after dispose, so its document can be read; the pending
// calculation must notice the disposal and finish with false instead of storing points.
TEST_F(CalculationTest, DisposedDuringThePauseEndsQuietly) {
    load(rectangleThirtyByForty(), Phase::inputting);
    auto future = calculate(ws());
    ws().dispose();
    EXPECT_EQ(await(future), false);
    EXPECT_TRUE(ws().document().exactPoints.empty());
}

// Here the object itself is gone when the pause ends. The continuation must not reach for the
// workspace, and the future, held by the test, still has to complete rather than leave its caller
// waiting.
TEST_F(CalculationTest, WorkspaceDestroyedDuringThePauseCompletesWithFalse) {
    auto local = std::make_unique<WorkspaceHarness>(true, quickPause());
    local->ws().loadDocument(rectangleThirtyByForty(), Phase::inputting);
    auto future = calculate(local->ws());
    local.reset();
    EXPECT_EQ(await(future), false);
}

TEST_F(CalculationTest, ReturnToInputsClearsTheEditingFlag) {
    load(rectangleThirtyByForty(), Phase::result);
    ws().setEditingShape(true);
    returnToInputs(ws());
    EXPECT_EQ(ws().phase(), Phase::inputting);
    EXPECT_FALSE(ws().editingShape());
}

// ---- Area check and the way into division ----

TEST(AreaDifferenceMessage, ShatakWithThreeDecimalsInBengaliDigits) {
    struct Case {
        double difference;
        const char* shown;
    };
    // One shatak is 435.6 square feet, so 871.2 gives exactly 2. The second case has a fourth
    // decimal to round, 12.3456 to 12.346, and zero still prints three decimals.
    const Case cases[] = {{871.2, "২.০০০"}, {435.6 * 12.3456, "১২.৩৪৬"}, {0, "০.০০০"}};
    for (const auto& c : cases) {
        EXPECT_EQ(areaDifferenceMessage(AreaCheck{c.difference, false}),
                  std::string("সূত্রের ক্ষেত্রফল ও তৈরি boundary-তে ") + c.shown +
                      " শতক পার্থক্য আছে। নির্ভুল ভাগবণ্টনের জন্য কর্ণ বা কোণ দিয়ে shape নিশ্চিত করুন।");
    }
}

// A solved 30 x 40 rectangle whose exact points are scaled by `stretch` along x.
ProjectDocument solvedRectangle(const char* method, double stretch) {
    auto document = rectangleThirtyByForty(method);
    // The points alone are stretched; the entered sides stay 30 and 40. With stretch 1.1 the
    // points enclose 33 x 40 = 1320 while the formula still gives 1200.
    document.exactPoints = {exactPoint(0, 0), exactPoint(30 * stretch, 0),
                            exactPoint(30 * stretch, 40), exactPoint(0, 40)};
    return document;
}

TEST_F(CalculationTest, EnterPartitionChecksTheFormulaAreaOnlyForFormulaMethods) {
    struct Case {
        const char* name;
        const char* method;
        double stretch;
        bool enters;
    };
    // Brahmagupta's area of 30, 40, 30, 40 is 1200; 1% more stays within the 2% allowed.
    const Case cases[] = {
        {"brahmagupta, same area", "brahmagupta", 1.0, true},
        {"brahmagupta, 1% more", "brahmagupta", 1.01, true},
        {"brahmagupta, 10% more", "brahmagupta", 1.1, false},
        {"average, 10% more", "average", 1.1, false},
        {"diagonal, 10% more", "diagonal", 1.1, true},
    };
    for (const auto& c : cases) {
        WorkspaceHarness local{true, quickPause()};
        FreeformWorkspace& w = local.ws();
        w.loadDocument(solvedRectangle(c.method, c.stretch), Phase::result);
        // A freshly loaded workspace has its points locked; entering the partition unlocks them,
        // and a refusal must leave them locked.
        ASSERT_TRUE(w.settings().pointsLocked) << c.name;
        EXPECT_EQ(enterPartition(w), c.enters) << c.name;
        if (c.enters) {
            EXPECT_EQ(w.phase(), Phase::partition) << c.name;
            EXPECT_FALSE(w.settings().pointsLocked) << c.name;
            EXPECT_EQ(toastTexts(w, ToastKind::success),
                      std::vector<std::string>{"ভাগবন্টন মোড চালু হয়েছে!"})
                << c.name;
        } else {
            EXPECT_EQ(w.phase(), Phase::result) << c.name;
            EXPECT_TRUE(w.settings().pointsLocked) << c.name;
            const auto check = checkFormulaArea(w);
            ASSERT_TRUE(check.has_value()) << c.name;
            EXPECT_NEAR(check->difference, 120, 1e-6) << c.name;
            EXPECT_EQ(toastTexts(w, ToastKind::error),
                      std::vector<std::string>{areaDifferenceMessage(*check)})
                << c.name;
        }
    }
}

TEST_F(CalculationTest, EnterPartitionWithoutASolvedShape) {
    auto partial = rectangleThirtyByForty();
    // One empty slot among four counts as unsolved, just like no points at all, and gives the same
    // toast.
    partial.exactPoints = {exactPoint(0, 0), std::nullopt, exactPoint(30, 40), exactPoint(0, 40)};
    const ProjectDocument documents[] = {rectangleThirtyByForty(), partial};
    for (const auto& document : documents) {
        WorkspaceHarness local{true, quickPause()};
        local.ws().loadDocument(document.copy(), Phase::result);
        EXPECT_FALSE(enterPartition(local.ws()));
        EXPECT_EQ(local.ws().phase(), Phase::result);
        EXPECT_EQ(toastTexts(local.ws(), ToastKind::error),
                  std::vector<std::string>{"আগে সকল প্রয়োজনীয় পরিমাপ সম্পন্ন করুন।"});
    }
}

TEST_F(CalculationTest, EffectiveInputsFollowTheRevision) {
    load(solvedRectangle("brahmagupta", 1.0), Phase::result);
    const auto first = effectiveInputs(ws());
    ASSERT_TRUE(first.has_value());
    EXPECT_NEAR(first->adjustedTotal(), 1200, 1e-9);
    // Asking again at the same revision gives the same total; the change below raises the revision
    // and must bring fresh figures.
    EXPECT_DOUBLE_EQ(effectiveInputs(ws())->adjustedTotal(), first->adjustedTotal());
    // Sides 30, 50, 30, 50 give Brahmagupta's 1500.
    ws().applyChange([](ProjectDocument& d) {
        d.numericInputs["side_1"] = 50;
        d.numericInputs["side_3"] = 50;
    });
    // Half the perimeter is 80, so the area is the root of 50 * 30 * 50 * 30 = 2250000, which is
    // 1500. The exact points still describe 30 x 40, so this total comes from the sides.
    EXPECT_NEAR(effectiveInputs(ws())->adjustedTotal(), 1500, 1e-9);

    // Without solved points there is nothing to work from, so both the inputs and the area check
    // come back empty.
    ws().applyChange([](ProjectDocument& d) { d.exactPoints.clear(); });
    EXPECT_FALSE(effectiveInputs(ws()).has_value());
    EXPECT_FALSE(checkFormulaArea(ws()).has_value());
}

TEST_F(CalculationTest, ResultStepBarLeadsIntoDivisionAndBack) {
    load(solvedRectangle("diagonal", 1.0), Phase::inputting);
    EXPECT_FALSE(resultStepBar(ws()).has_value());
    ws().setPhase(Phase::result);
    const auto bar = resultStepBar(ws());
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->mainLabel, "ভাগবণ্টন");
    EXPECT_EQ(bar->mainIcon, StepIcon::dashboard);
    EXPECT_EQ(bar->tone, DockTone::normal);
    EXPECT_TRUE(bar->mainActive());
    EXPECT_EQ(bar->backLabel, "আগের ধাপ");
    EXPECT_EQ(bar->nextLabel, "পরের ধাপ");
    ASSERT_TRUE(bar->backAction && bar->nextAction);

    ws().setEditingShape(true);
    // The back action has the same effect as returnToInputs: the phase goes back to inputting and
    // the editing flag is cleared.
    bar->backAction(nullptr);
    EXPECT_EQ(ws().phase(), Phase::inputting);
    EXPECT_FALSE(ws().editingShape());

    ws().setPhase(Phase::result);
    resultStepBar(ws())->nextAction(nullptr);
    EXPECT_EQ(ws().phase(), Phase::partition);
}

// ---- Confirming hand-entered diagonals ----

TEST_F(CalculationTest, ConfirmManualDiagonals) {
    using quillmark::testing::drawnDocument;
    using quillmark::testing::withChoices;
    // The diagonal from corner 0 to corner 3 cuts the hexagon into quadrilaterals 0-1-2-3 and
    // 0-3-4-5. That suits the average and Brahmagupta formulas, but for the plain diagonal method
    // each half would need a further diagonal to become triangles.
    const auto hexagon = [] {
        auto d = withChoices(drawnDocument({{0, 0}, {10, 0}, {15, 8}, {10, 16}, {0, 16}, {-5, 8}}),
                             "diagonal", std::string("manual"), false);
        d.manualDiagonalIds = {"diag_0_3"};
        return d;
    };
    struct Case {
        const char* name;
        ProjectDocument document;
        std::optional<MeasurementMethod> method;
        bool confirmed;
        std::string toast;
        std::optional<std::string> storedMethod;
    };
    auto lonePentagon = withChoices(drawnDocument({{0, 0}, {10, 0}, {13, 7}, {5, 12}, {-3, 7}}),
                                    "diagonal", std::string("manual"), false);
    auto square = withChoices(drawnDocument({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), "diagonal",
                              std::string("manual"), false);
    square.manualDiagonalIds = {"diag_0_2"};
    // The method passed to confirmManualDiagonals decides what counts as complete. Without one,
    // the square passes because diag_0_2 leaves two triangles, while the hexagon's quadrilaterals
    // are refused; with average the same hexagon is confirmed.
    const Case cases[] = {
        {"split into two quadrilaterals", hexagon(), std::nullopt, false,
         "দুইটি চতুর্ভুজ প্রস্তুত—গড় অথবা ব্রহ্মগুপ্ত বেছে পরিমাপ ধাপে যান।", "diagonal"},
        {"nothing drawn yet", lonePentagon, std::nullopt, false,
         "আগে প্রয়োজনীয় কর্ণ/Point দিয়ে অংশগুলো সম্পূর্ণ করুন।", "diagonal"},
        {"complete diagonals", square, std::nullopt, true,
         "কর্ণ নিশ্চিত হয়েছে—এখন শুধু Tap লেখায় চাপ দিয়ে পরিমাপ দিন।", "diagonal"},
        {"split with the average formula", hexagon(), MeasurementMethod::average, true,
         "কর্ণ নিশ্চিত হয়েছে—এখন শুধু Tap লেখায় চাপ দিয়ে পরিমাপ দিন।", "average"},
        {"no split for the formula", lonePentagon, MeasurementMethod::brahmagupta, false,
         "লাইন/কর্ণ দিয়ে অংশগুলো সম্পূর্ণ করুন, তারপর পরিমাপ ধাপে যান।", "diagonal"},
    };
    for (const auto& c : cases) {
        WorkspaceHarness local{true, quickPause()};
        FreeformWorkspace& w = local.ws();
        w.loadDocument(c.document.copy(), Phase::inputting);
        EXPECT_EQ(confirmManualDiagonals(w, c.method), c.confirmed) << c.name;
        ASSERT_EQ(w.toasts().size(), 1u) << c.name;
        EXPECT_EQ(w.toasts()[0].text, c.toast) << c.name;
        EXPECT_EQ(w.toasts()[0].kind, c.confirmed ? ToastKind::success : ToastKind::error)
            << c.name;
        EXPECT_EQ(w.document().manualDiagonalConfirmed, c.confirmed) << c.name;
        // The requested method is stored on success alone: the refused brahmagupta case keeps
        // diagonal, and a refusal leaves nothing to undo.
        EXPECT_EQ(w.document().measurementMethod, c.storedMethod) << c.name;
        EXPECT_EQ(w.canUndo(), c.confirmed) << c.name;
    }
}

}  // namespace
}  // namespace quillmark::freeform
