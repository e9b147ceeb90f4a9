/*
 * Loads an outline with some of its measurements into a workspace, builds a MeasuringPanel over it
 * and reads labels, badges and buttons back by key. The plan derived from the document decides
 * what the panel shows: the side step while boundary measurements are missing, a closing note for
 * a finished triangle, and a method's own step for other outlines. Documents are loaded before the
 * panel is built, and a tap goes back through the workspace, a command or an installed callback.
 * Callbacks set with setMeasuringPanelSteps belong to no single workspace, so the tests that use
 * them install them for their own scope only.
 */
#include "freeform/panel/measuring_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <vector>

#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/panel/panel_action_button.h"
#include "freeform/panel/panel_badge.h"
#include "freeform/panel/pattern_stepper.h"
#include "panel_test_support.h"

namespace quillmark::freeform {
namespace {

using testing::byKey;
using testing::drawn;
using testing::labelText;
using testing::PanelHarness;

// Installs panel steps for one test and takes them away afterwards.
struct StepsScope {
    explicit StepsScope(MeasuringPanelSteps steps) { setMeasuringPanelSteps(std::move(steps)); }
    // Runs even when an assertion leaves the test early, so no callback remains that refers to the
    // test's locals. For this the scope has to be declared after the vectors its callbacks
    // capture, as locals are destroyed in reverse order.
    ~StepsScope() { setMeasuringPanelSteps({}); }
};

// The edge is the side's index written as text. Only the spec is added, without a numeric input,
// so the curve counts as one more boundary measurement that is still missing.
void addCurve(ProjectDocument& document, const std::string& edge) {
    CurveSpec curve;
    curve.type = "arc";
    curve.sagitta = 2;
    document.curves.emplace_back(edge, curve);
}

TEST(MeasuringPanel, SideStepShowsProgressInBengaliDigits) {
    struct Case {
        const char* name;
        testing::Points points;
        std::vector<std::pair<const char*, double>> inputs;
        bool curve;
        const char* percent;
        const char* counts;
        double fraction;
    };
    // Sides and curves share one total: a square with a curve has 4 + 1 = 5 measurements, so one
    // measured side makes 20% instead of 25%. Thirds show the rounding, with 33.3 going down to 33
    // and 66.7 up to 67.
    const Case cases[] = {
        {"square, one side", testing::kSquare, {{"side_0", 10}}, false, "২৫%", "১/৪", 0.25},
        {"square with a curve", testing::kSquare, {{"side_0", 10}}, true, "২০%", "১/৫", 0.2},
        {"one of three", testing::kTriangle, {{"side_0", 10}}, false, "৩৩%", "১/৩", 1.0 / 3},
        {"two of three",
         testing::kTriangle,
         {{"side_0", 10}, {"side_1", 8}},
         false,
         "৬৭%",
         "২/৩",
         2.0 / 3},
        {"nothing measured", testing::kSquare, {}, false, "০%", "০/৪", 0},
    };
    for (const Case& c : cases) {
        PanelHarness h;
        ProjectDocument document = drawn(c.points);
        for (const auto& [key, value] : c.inputs) document.numericInputs[key] = value;
        if (c.curve) addCurve(document, "2");
        h.load(std::move(document));
        MeasuringPanel panel(h.ws());

        EXPECT_EQ(labelText(&panel, "side-step-title"), "ধাপ ১ · বাহুর মাপ দিন") << c.name;
        auto* badge = byKey<PanelBadge>(&panel, "side-step-percent");
        ASSERT_NE(badge, nullptr) << c.name;
        EXPECT_EQ(badge->text().toStdString(), c.percent) << c.name;
        // The expected label is taken from the plan, so the test holds the panel to the plan's
        // order without fixing that order itself. The assertion keeps front() off an empty list.
        const auto missing = h.plan().missingBoundaryMeasurements();
        ASSERT_FALSE(missing.empty()) << c.name;
        EXPECT_EQ(labelText(&panel, "side-step-next"),
                  "পরবর্তী: " + missing.front().label + " · সম্পন্ন " + c.counts)
            << c.name;
        auto* bar = byKey<QProgressBar>(&panel, "side-step-progress");
        ASSERT_NE(bar, nullptr);
        // The bar counts in thousandths and holds whole numbers only, so a third can be at best
        // 333. The tolerance of one step allows for that.
        EXPECT_NEAR(bar->value() / 1000.0, c.fraction, 0.001) << c.name;
        EXPECT_EQ(bar->height(), 4);
        // The method cannot be chosen before the boundary is complete.
        EXPECT_EQ(byKey(&panel, "method-chips"), nullptr) << c.name;
    }
}

// A percentage that lands exactly on a half rounds up, even where done/total has no exact
// binary form (23 of 40 is 57.5, not 57.4999...).
TEST(MeasuringPanel, SideStepRoundsAnExactHalfPercentUp) {
    struct Case {
        int sides;
        int done;
        const char* percent;
    };
    // 23 of 40 is 57.5, 3 of 40 is 7.5 and 1 of 8 is 12.5. The last also tells rounding up from
    // rounding to the even neighbour: the latter would give 58 and 8 as well, but 12 in place of
    // 13.
    const Case cases[] = {{40, 23, "৫৮%"}, {40, 3, "৮%"}, {8, 1, "১৩%"}};
    for (const Case& c : cases) {
        PanelHarness h;
        ProjectDocument document;
        // Points spread evenly on a circle of radius 100 give a plain closed outline for any
        // number of sides.
        for (int i = 0; i < c.sides; ++i) {
            BoundaryPoint p;
            const double turn = 2 * 3.14159265358979 * i / c.sides;
            p.x = 100 * std::cos(turn);
            p.y = 100 * std::sin(turn);
            document.points.push_back(p);
        }
        // Only the first sides are filled in. The rest stay missing, which keeps the panel at the
        // side step where the badge is shown.
        for (int i = 0; i < c.done; ++i) document.numericInputs[sideKey(i)] = 10;
        h.load(std::move(document));
        MeasuringPanel panel(h.ws());

        auto* badge = byKey<PanelBadge>(&panel, "side-step-percent");
        ASSERT_NE(badge, nullptr) << c.sides << "/" << c.done;
        EXPECT_EQ(badge->text().toStdString(), c.percent) << c.sides << "/" << c.done;
    }
}

TEST(MeasuringPanel, CurveStationKeepsItsCurveFromCountingAsDone) {
    PanelHarness h;
    ProjectDocument document = drawn(testing::kSquare);
    testing::setAllSides(document, 10);
    CurveSpec curve;
    curve.type = "arc";
    curve.sagitta = 2;
    curve.t = 0.3;
    curve.measurementMode = "skewed";
    document.curves.emplace_back("1", curve);
    // The curve's own measurement is present along with all four sides, so the station is the one
    // thing that can hold it back. That leaves 4 of 5 done, which is 80%.
    document.numericInputs[curveInputKey(1)] = 2;
    h.load(std::move(document));
    // Checked first, so that a wrong count below cannot be due to a curve that needed no station.
    ASSERT_TRUE(h.plan().curveNeedsStation(1));
    const BoundaryProgress progress = boundaryProgress(h.ws(), h.plan());
    EXPECT_EQ(progress.done, 4);
    EXPECT_EQ(progress.total, 5);
    EXPECT_EQ(progress.percent, 80);
}

TEST(MeasuringPanel, NextBoundaryButtonPromptsTheFirstMissingKey) {
    PanelHarness h;
    std::vector<std::any> asked;
    h.harness.group->commandList.push_back(
        {"measurement.openInput", [&](QWidget*, FreeformWorkspace&, const std::any& argument) {
             asked.push_back(argument);
             // The command has to answer a future; a ready one means that nothing is left running
             // after the click.
             return framework::readyFuture();
         }});
    // The group's commands are read when the workspace is built.
    h.harness.workspace = std::make_unique<FreeformWorkspace>(
        CommandGroupList{h.harness.group}, h.harness.store, quillmark::testing::fastOptions());
    ProjectDocument document = drawn(testing::kSquare);
    document.numericInputs["side_0"] = 10;
    h.load(std::move(document));
    MeasuringPanel panel(h.ws());
    // Read from the plan before the click, so the key asked for is compared with the plan's own
    // first missing entry.
    const std::string first = h.plan().missingBoundaryMeasurements().front().key;

    auto* button = byKey<PanelActionButton>(&panel, "measure-next-boundary");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isPrimary());
    EXPECT_EQ(button->text(), QString::fromUtf8("পরবর্তী মাপ দিন"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    // The cast succeeds only if the argument holds exactly a std::string. A const char* or a
    // QString would throw here.
    EXPECT_EQ(std::any_cast<std::string>(asked[0]), first);

    // An installed prompt takes precedence over the command.
    std::vector<std::string> prompted;
    // The prompt is installed after the panel was built and the same button is pressed again, so
    // the panel has to look its steps up at the press and may not keep those from its
    // construction. The command list staying at one entry shows that the prompt replaces the
    // command and does not run beside it.
    StepsScope scope({.buildStep = {},
                      .chooseMethod = {},
                      .promptMeasurement = [&](FreeformWorkspace&, const std::string& key,
                                               QWidget*) { prompted.push_back(key); }});
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(prompted, std::vector<std::string>{first});
    EXPECT_EQ(asked.size(), 1u);
}

TEST(MeasuringPanel, TriangleBeyondTheSideStepShowsOnlyTheNote) {
    PanelHarness h;
    // The tie-line method is set on purpose: three sides already fix a triangle's area, so the
    // panel has to pass over the stored method and show neither the chips nor the tie step.
    ProjectDocument document = drawn(testing::kTriangle, "tieLine");
    testing::setAllSides(document, 10);
    h.load(std::move(document));
    MeasuringPanel panel(h.ws());
    EXPECT_EQ(labelText(&panel, "triangle-note-title"), "ত্রিভুজের ৩ বাহু সম্পূর্ণ");
    EXPECT_EQ(labelText(&panel, "triangle-note-line"), "হেরনের সূত্রে ক্ষেত্রফল প্রস্তুত।");
    EXPECT_EQ(byKey(&panel, "method-chips"), nullptr);
    EXPECT_EQ(byKey(&panel, "method-diagonal"), nullptr);
    EXPECT_EQ(byKey(&panel, "tie-step"), nullptr);
}

TEST(MeasuringPanel, MethodChipsMarkThePlanMethodAndRunTheChoice) {
    PanelHarness h;
    ProjectDocument document = drawn(testing::kSquare, "tieLine");
    testing::setAllSides(document, 10);
    h.load(std::move(document));
    std::vector<MeasurementMethod> chosen;
    // Only the choice is installed. The callback records the method and leaves the document alone,
    // which the last check of this test relies on.
    StepsScope scope({.buildStep = {},
                      .chooseMethod = [&](FreeformWorkspace&, MeasurementMethod m,
                                          QWidget*) { chosen.push_back(m); },
                      .promptMeasurement = {}});
    MeasuringPanel panel(h.ws());

    const std::pair<const char*, const char*> expected[] = {{"method-diagonal", "কর্ণ নির্ভুল"},
                                                            {"method-angle", "কোণ"},
                                                            {"method-tieLine", "Tie-line"},
                                                            {"method-brahmagupta", "ব্রহ্মগুপ্ত"},
                                                            {"method-average", "গড়"}};
    for (const auto& [key, label] : expected) {
        auto* chip = byKey<QPushButton>(&panel, key);
        ASSERT_NE(chip, nullptr) << key;
        EXPECT_EQ(chip->text().toStdString(), label);
        // The comparison runs for all five chips, so it also fails when a second chip is checked
        // next to the plan's method.
        EXPECT_EQ(chip->isChecked(), std::string(key) == "method-tieLine") << key;
    }
    QTest::mouseClick(byKey<QPushButton>(&panel, "method-angle"), Qt::LeftButton);
    EXPECT_EQ(chosen, std::vector<MeasurementMethod>{MeasurementMethod::angle});
    // The chip shows the plan's method until the document changes.
    EXPECT_FALSE(byKey<QPushButton>(&panel, "method-angle")->isChecked());
}

TEST(MeasuringPanel, OtherPhasesUseTheInstalledStepAndHideChipsWhereAsked) {
    struct Case {
        const char* name;
        const char* method;
        std::optional<std::string> entryMode;
        bool confirmed;
        MeasurementPhase phase;
        bool chips;
    };
    // The phase alone does not settle the chips. "confirmed sections" and "angles" are both in the
    // measurement phase, but the first hides the chips and the second shows them. An entry mode of
    // "manual" leads to the section draft until it is confirmed.
    const Case cases[] = {
        {"quadrilateral method", "diagonal", std::nullopt, false, MeasurementPhase::quadMethod,
         true},
        {"four-sides question", "brahmagupta", std::nullopt, false,
         MeasurementPhase::quadFormulaChoice, false},
        {"manual draft", "diagonal", "manual", false, MeasurementPhase::sectionDraft, false},
        {"confirmed sections", "average", "manual", true, MeasurementPhase::measurement, false},
        {"diagonal pattern", "diagonal", "pattern", false, MeasurementPhase::measurement, true},
        {"angles", "angle", std::nullopt, false, MeasurementPhase::measurement, true},
    };
    std::vector<MeasurementPhase> built;
    StepsScope scope({.buildStep =
                          [&](FreeformWorkspace&, const MeasurementPlan&, MeasurementPhase phase,
                              QWidget* parent) {
                              // Records the phase it was asked for and answers a named widget
                              // under the given parent, so the test can see both that the step was
                              // requested and that it landed in the panel.
                              built.push_back(phase);
                              auto* w = new QWidget(parent);
                              w->setObjectName("installed-step");
                              return w;
                          },
                      .chooseMethod = {},
                      .promptMeasurement = {}});
    for (const Case& c : cases) {
        PanelHarness h;
        ProjectDocument document = drawn(testing::kSquare, c.method);
        // With every side measured the plan is past the side step; otherwise the installed step
        // would not be asked for.
        testing::setAllSides(document, 10);
        document.diagonalEntryMode = c.entryMode;
        document.manualDiagonalConfirmed = c.confirmed;
        h.load(std::move(document));
        ASSERT_EQ(h.plan().phase(), c.phase) << c.name;
        // The list outlives the cases, so it is emptied right before the panel is built. The
        // comparison below then also fails if the panel builds its step twice.
        built.clear();
        MeasuringPanel panel(h.ws());
        EXPECT_EQ(built, std::vector<MeasurementPhase>{c.phase}) << c.name;
        EXPECT_NE(byKey(&panel, "installed-step"), nullptr) << c.name;
        EXPECT_EQ(byKey(&panel, "method-chips") != nullptr, c.chips) << c.name;
    }
}

TEST(MeasuringPanel, TieLinePatternStepsWrapAndClearTheConfirmation) {
    PanelHarness h;
    ProjectDocument document = drawn(testing::kSquare, "tieLine");
    testing::setAllSides(document, 10);
    h.load(std::move(document));
    MeasuringPanel panel(h.ws());
    // The index in the document counts from 0 and the text from 1, so index 3 of these four
    // patterns reads as 4 of 4. Stepping back from 0 gives 3, and stepping on from 3 gives 0.
    ASSERT_EQ(h.plan().anglePatterns().size(), 4u);

    EXPECT_EQ(labelText(&panel, "pattern-text"), "Tie-line প্যাটার্ন ১/৪");
    EXPECT_EQ(labelText(&panel, "tie-pattern-line"),
              "Canvas-এর কমলা ত্রিভুজগুলো দেখে pattern নিশ্চিত করুন। প্রয়োজন হবে ১টি Tie-line।");
    auto* previous = byKey<QToolButton>(&panel, "pattern-previous");
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->toolTip(), QString::fromUtf8("আগেরটি"));
    EXPECT_EQ(byKey<QToolButton>(&panel, "pattern-next")->toolTip(), QString::fromUtf8("পরেরটি"));

    // Back from the first pattern goes to the last.
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(h.ws().document().currentAnglePatternIndex, 3);
    EXPECT_EQ(labelText(&panel, "pattern-text"), "Tie-line প্যাটার্ন ৪/৪");
    QTest::mouseClick(byKey<QToolButton>(&panel, "pattern-next"), Qt::LeftButton);
    EXPECT_EQ(h.ws().document().currentAnglePatternIndex, 0);

    // A confirmed pattern that changes must be confirmed again; undo takes the step back (the
    // confirmation itself is a document key that undo snapshots do not hold).
    confirmTieLinePattern(h.ws());
    ASSERT_TRUE(h.plan().tieLinePatternConfirmed());
    stepAnglePattern(h.ws(), +1);
    EXPECT_EQ(h.ws().document().currentAnglePatternIndex, 1);
    EXPECT_FALSE(h.plan().tieLinePatternConfirmed());
    // The key has to be gone, not merely set to false, so the document does not carry a leftover
    // entry.
    EXPECT_EQ(h.ws().document().unknownKeys.count("tieLinePatternConfirmed"), 0u);
    h.ws().undo();
    EXPECT_EQ(h.ws().document().currentAnglePatternIndex, 0);
}

TEST(MeasuringPanel, SinglePatternStepsDoNothing) {
    PanelHarness h;
    ProjectDocument document = drawn(testing::kTriangle, "tieLine");
    testing::setAllSides(document, 10);
    // Written straight into the document, so the confirmation is in place without an undo step or
    // a toast of its own.
    document.unknownKeys["tieLinePatternConfirmed"] = true;
    h.load(std::move(document));
    ASSERT_EQ(h.plan().anglePatterns().size(), 1u);
    // With one pattern, wrapping would lead from 0 back to 0. The unchanged revision shows that no
    // write happens at all, which is also why the confirmation stays and nothing can be undone.
    const auto revision = h.ws().revision();
    stepAnglePattern(h.ws(), -1);
    stepAnglePattern(h.ws(), +1);
    EXPECT_EQ(h.ws().revision(), revision);
    EXPECT_TRUE(h.plan().tieLinePatternConfirmed());
    EXPECT_FALSE(h.ws().canUndo());
}

TEST(MeasuringPanel, ConfirmingAPatternTellsWhatToMeasureNext) {
    struct Case {
        const char* name;
        double lastSide;  // 0 leaves the inputs empty
        const char* toast;
    };
    // The toast depends on the sides being positive, not just present. With side_3 at -10 the side
    // step counts as finished and the confirm button is there, but the message still asks for the
    // sides first.
    const Case cases[] = {
        {"all sides positive", 10, "Pattern নিশ্চিত হয়েছে—এখন Tie-line মাপ দিন।"},
        {"a negative side", -10, "Pattern নিশ্চিত হয়েছে—এখন আগে সব বাহুর মাপ দিন।"},
        {"no inputs", 0, "Pattern নিশ্চিত হয়েছে—এখন আগে সব বাহুর মাপ দিন।"},
    };
    for (const Case& c : cases) {
        PanelHarness h;
        ProjectDocument document = drawn(testing::kSquare, "tieLine");
        if (c.lastSide != 0) {
            testing::setAllSides(document, 10);
            document.numericInputs["side_3"] = c.lastSide;
        }
        h.load(std::move(document));
        MeasuringPanel panel(h.ws());
        // The two cases with inputs go through the button, the one without calls the function
        // directly. A button missing from either of the first two fails in the other branch, where
        // only a lastSide of 0 is accepted.
        if (auto* confirm = byKey<PanelActionButton>(&panel, "tie-confirm")) {
            EXPECT_EQ(confirm->text(), QString::fromUtf8("এই Pattern নিশ্চিত করুন"));
            QTest::mouseClick(confirm, Qt::LeftButton);
        } else {
            // Without the sides the panel is still at the side step.
            EXPECT_EQ(c.lastSide, 0) << c.name;
            confirmTieLinePattern(h.ws());
        }
        EXPECT_EQ(h.ws().document().unknownKeys.value("tieLinePatternConfirmed", false), true)
            << c.name;
        ASSERT_FALSE(h.toasts().empty()) << c.name;
        EXPECT_EQ(h.toasts().back().text, c.toast) << c.name;
        EXPECT_EQ(h.toasts().back().kind, ToastKind::info) << c.name;
        EXPECT_TRUE(h.ws().canUndo()) << c.name;
    }
}

TEST(MeasuringPanel, CornersWithAllThreeDistancesAreSkipped) {
    PanelHarness h;
    ProjectDocument document = drawn(testing::kPentagon, "tieLine");
    testing::setAllSides(document, 30);
    document.unknownKeys["tieLinePatternConfirmed"] = true;
    // A copy is loaded first because the plan decides which corners the pattern has, and the keys
    // of the tie inputs are built from those corner numbers. The original then gets the inputs and
    // is loaded in its place.
    h.load(document.copy());
    const auto corners = h.plan().anglePatternCorners();
    ASSERT_EQ(corners.size(), 2u);
    // A corner is finished once it has the distances to both sides and the tie line between them.
    // 3, 3 and 5 can form a triangle, as 3 + 3 is more than 5.
    document.numericInputs[tiePrevKey(corners[0])] = 3;
    document.numericInputs[tieNextKey(corners[0])] = 3;
    document.numericInputs[tieLineKey(corners[0])] = 5;
    h.load(std::move(document));
    MeasuringPanel panel(h.ws());

    const QString second = QString::number(corners[1]);
    EXPECT_EQ(byKey(&panel, "tie-card-" + QString::number(corners[0])), nullptr);
    ASSERT_NE(byKey(&panel, "tie-card-" + second), nullptr);
    // The finished corner loses its card but keeps its place in the count, so the remaining one is
    // titled 2 of 2 and not 1 of 1.
    EXPECT_EQ(labelText(&panel, "tie-title-" + second),
              "Tie-line ২/২ · " + letterForIndex(corners[1]) + " point");
    EXPECT_EQ(pendingTieLineCorners(h.plan()), std::vector<int>{corners[1]});
}

TEST(PanelBlocks, ActionButtonKindsAndDisabledWithoutHandler) {
    // No harness is built here, and widgets cannot be created without an application object.
    quillmark::testing::ensureApp();
    int pressed = 0;
    // Without padding the button is exactly its own height. The plain one keeps the default and
    // adds the gap to its height, so a column of buttons needs no spacing of its own.
    PanelActionButton primary(QStringLiteral("go"), [&] { ++pressed; },
                              {.padded = false, .primary = true, .key = "k", .icon = {}});
    // An empty handler disables the button, so the later click on it leaves the count at 1.
    PanelActionButton plain(QStringLiteral("more"), {});
    EXPECT_EQ(primary.objectName(), QStringLiteral("k"));
    EXPECT_EQ(primary.height(), PanelActionButton::kHeight);
    EXPECT_EQ(plain.height(), PanelActionButton::kHeight + PanelActionButton::kGap);
    EXPECT_TRUE(primary.isEnabled());
    EXPECT_FALSE(plain.isEnabled());
    // Both buttons have an icon although neither was given one, so an empty icon option falls back
    // to a default.
    EXPECT_FALSE(primary.icon().isNull());
    EXPECT_FALSE(plain.icon().isNull());
    QTest::mouseClick(&primary, Qt::LeftButton);
    QTest::mouseClick(&plain, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);

    // Each direction depends on its own handler: with none for going back only that button is
    // disabled, and the click on the other raises the count from 1 to 2.
    PatternStepper stepper(
        QStringLiteral("x"), {}, [&] { ++pressed; },
        {.previousTooltip = QStringLiteral("back"), .nextTooltip = QStringLiteral("on")});
    EXPECT_FALSE(stepper.previousButton()->isEnabled());
    EXPECT_EQ(stepper.previousButton()->toolTip(), QStringLiteral("back"));
    QTest::mouseClick(stepper.nextButton(), Qt::LeftButton);
    EXPECT_EQ(pressed, 2);
}

}  // namespace
}  // namespace quillmark::freeform
