// The divider's result hand-off to the land measurement tool, and the tool opened through the
// real launcher: asked for a plot, sent a result, and its answer read back into a new tab. The
// land measurement screen is not part of this build; the launcher's hand-off screen seam stands
// in for it here and records the arguments it was built with.
#include "freeform/opening/plot_handoff_result.h"

#include <QLabel>
#include <QPushButton>

#include "freeform/opening/plot_handoff_apply.h"
#include "handover_test_support.h"
#include "shell/app_services.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/prefs/app_measure_preferences.h"
#include "shell/registry/tool_registry.h"
#include "shell/registry/tool_status.h"
#include "shell/seams/release_status.h"
#include "shell/tabs/tool_session_manager.h"
#include "storage/handoffs/external_file_router.h"

namespace quillmark::testing {
namespace {

using freeform::CurveSpec;
using quillmark::LandMeasurementArguments;
using quillmark::RecordMap;

// Sets just the type and the signed height. The "t" of 0.5 and the "midpoint" mode in the expected
// exports are therefore not values chosen by these tests.
CurveSpec curve(const char* type, double sagitta) {
    CurveSpec spec;
    spec.type = type;
    spec.sagitta = sagitta;
    return spec;
}

// Sides, diagonals and curves each have their own rule. A usable entered side is kept, a diagonal
// is replaced by the solved distance even when one was entered, and a curve takes its size from
// the entered height but its direction from the stored sagitta.
TEST(FreeformResultHandoff, CompletesSidesReplacesDiagonalsAndSignsCurves) {
    const RecordMap<CurveSpec> curves = {{"1", curve("arc", -2)},
                                         {"3", curve("parabolic", 1)},
                                         {"0", curve("parabolic", 0)},
                                         {"2", curve("arc", 4)}};
    // side_2 is 0 and becomes 8, and diag_0_2 turns from 99 into 10, both at their old position;
    // side_1, side_3 and diag_1_3 are appended. Curve "1" combines -2 with the entered 1.5 into
    // -1.5, and curve "0", stored as 0, becomes +2. Curve "3" has no entered height and curve "2"
    // has -1, so both are left out.
    const Json inputs = parsed(R"({"side_0":8,"side_2":0,"diag_0_2":99,"curve_1":1.5,"curve_0":2,
                                   "curve_2":-1,"note":"x"})");
    const Json result = freeform::exportLandMeasurementResult(
        curves, inputs, {{0, 0}, {8, 0}, {8, 6}, {0, 6}}, 1700000000123);
    EXPECT_EQ(
        textOf(result),
        R"({"kind":"qm_freeform_to_land_measurement_result","version":1,"createdAt":1700000000123,)"
        R"("points":[{"x":0,"y":0},{"x":8,"y":0},{"x":8,"y":6},{"x":0,"y":6}],)"
        R"("inputs":{"side_0":8,"side_2":8,"diag_0_2":10,"curve_1":1.5,"curve_0":2,"curve_2":-1,)"
        R"("note":"x","side_1":6,"side_3":6,"diag_1_3":10},)"
        R"("curves":{"1":{"type":"arc","t":0.5,"sagitta":-1.5,"measurementMode":"midpoint"},)"
        R"("0":{"type":"parabolic","t":0.5,"sagitta":2,"measurementMode":"midpoint"}},)"
        R"("measurementStrategy":"diagonal"})");
}

TEST(FreeformResultHandoff, UnusableEnteredSidesTakeTheSolvedLength) {
    // Text with a unit and null are both unusable, so side_0 and side_1 take the distances between
    // the solved corners: 3 along the base, and 5 from (3,0) to (0,4).
    const Json inputs = parsed(R"({"side_0":"8 ft","side_1":null,"side_2":-3})");
    const Json result =
        freeform::exportLandMeasurementResult({}, inputs, {{0, 0}, {3, 0}, {0, 4}}, 5);
    // A negative entered side is kept (only zero or unusable ones are replaced); a triangle has
    // no diagonal.
    EXPECT_EQ(textOf(result["inputs"]), R"({"side_0":3,"side_1":5,"side_2":-3})");
    // Without curves the key still holds an empty map, not null.
    EXPECT_EQ(textOf(result["curves"]), "{}");
}

// Runs the launcher, navigator and hand-off code together around a label standing in for the tool.
// The screen factory stores the launch arguments in received_, which tells a test that the screen
// was built and what it was given; answerWith then closes the page to complete the waiting future.
class LandMeasurementRoundTrip : public HandoverFixture {
  protected:
    void SetUp() override {
        HandoverFixture::SetUp();
        // These services are reached through free functions, so a release setting, tool status,
        // open session or preference from an earlier test could otherwise change what the launcher
        // does here.
        releaseControlHolder().setValue(std::nullopt);
        toolStatusService().setStatuses({});
        toolSessionManager().closeAll();
        appMeasurePreferences().setValue(MeasurePreferences{});
        auto label = [](QWidget* context) { return new QLabel(context); };
        registry_ = std::make_unique<ToolRegistry>(
            std::vector<std::pair<std::string, ScreenBuilder>>{{"land-measurement", label}});
        // The launcher is given a plain pointer while the fixture keeps ownership, so the registry
        // has to stay alive for as long as it is set.
        setLauncherToolRegistry(registry_.get());
        received_.reset();
        setHandoffScreenFactory(freeform::kLandMeasurementSlug,
                                [this](QWidget* context, const std::any& arguments) {
                                    // The cast throws if the launcher passes any other type, so a
                                    // change in the type of the arguments fails here at once.
                                    received_ = std::any_cast<LandMeasurementArguments>(arguments);
                                    auto* screen = new QLabel(context);
                                    framework::setKey(screen, QStringLiteral("land-stand-in"));
                                    return screen;
                                });
    }
    void TearDown() override {
        // The factory captures this fixture and the launcher points at registry_, so both links
        // are cut before the members go away.
        setHandoffScreenFactory(freeform::kLandMeasurementSlug, {});
        setLauncherToolRegistry(nullptr);
        toolSessionManager().closeAll();
        HandoverFixture::TearDown();
    }

    QString routeName() const {
        // With no current route the name is an empty string, so waiting loops can call this before
        // a page is up.
        framework::Route* route = navigator_->currentRoute();
        return route ? route->settings().name : QString();
    }

    // Waits for the tool's page, then closes it with `answer` as the route's result.
    void answerWith(std::any answer) {
        // Popping earlier could close a different page. The route's name shows that the tool is on
        // top, and the second wait makes sure its arguments were recorded. A failed wait leaves
        // just this helper, not the test that called it.
        ASSERT_TRUE(
            pumpUntil([&] { return routeName() == QStringLiteral("/tool/land-measurement"); }));
        ASSERT_TRUE(pumpUntil([&] { return received_.has_value(); }));
        navigator_->pop(std::move(answer));
    }

    void drawSolvedRectangle() {
        // Filling exactPoints is what makes the shape count as solved. They are cleared first
        // because the loop appends. Just the four sides are entered, so a diagonal seen in a
        // hand-off must have been computed on the way out.
        ws().applyChange([](freeform::ProjectDocument& d) {
            d.points = {point(0, 0), point(8, 0), point(8, 6), point(0, 6)};
            d.exactPoints.clear();
            for (const auto& p : d.points) d.exactPoints.emplace_back(p);
            d.numericInputs = {{"side_0", 8}, {"side_1", 6}, {"side_2", 8}, {"side_3", 6}};
        });
    }

    std::unique_ptr<ToolRegistry> registry_;
    std::optional<LandMeasurementArguments> received_;
};

// A map is accepted as it is or wrapped in an optional. Anything else, including a list that holds
// a good plot, gives no answer, just like closing the tool without one.
TEST_F(LandMeasurementRoundTrip, AskingForAPlotAnswersTheMapTheToolClosesWith) {
    struct Case {
        const char* what;
        std::any answer;
        std::optional<Json> expected;
    };
    const Json plot = rectangleHandoff("qm_land_measurement_to_freeform", "জমি");
    const std::vector<Case> cases = {
        {"a map", std::any(plot), plot},
        {"an optional map", std::any(std::optional<Json>(plot)), plot},
        {"closed without a plot", std::any(), std::nullopt},
        {"a list", std::any(Json::array({plot})), std::nullopt},
        {"text", std::any(QStringLiteral("done")), std::nullopt},
    };
    for (const Case& c : cases) {
        SetUp();
        // The future is left open on purpose: it completes when the page closes, so answerWith has
        // to run before the await further down.
        auto answer = freeform::openLandMeasurementForPlot(home());
        answerWith(c.answer);
        ASSERT_TRUE(received_) << c.what;
        // Asking for a plot sends nothing along, while returnToCaller tells the tool to come back
        // with its result.
        EXPECT_FALSE(received_->answer) << c.what;
        EXPECT_TRUE(received_->returnToCaller) << c.what;
        EXPECT_EQ(await(answer), c.expected) << c.what;
        TearDown();
    }
}

// Closing the tool without a plot is a choice and not an error, so it returns false and shows no
// notice. The drawn triangle has no exact corners, which does not matter when a plot is being
// fetched.
TEST_F(LandMeasurementRoundTrip, APlotAskedForFromTheStartPageOpensInANewTab) {
    ws().openProjectTab("মূল");
    drawTriangle();
    auto declined = freeform::loadPlotFromLandMeasurement(home(), ws());
    answerWith(std::any());
    EXPECT_FALSE(await(declined));
    EXPECT_TRUE(toastTexts().empty()) << ::testing::PrintToString(toastTexts());

    // The arguments of the first visit would satisfy the wait in answerWith, so they are cleared
    // to make it wait for the second screen.
    received_.reset();
    auto loaded = freeform::loadPlotFromLandMeasurement(home(), ws());
    answerWith(std::any(rectangleHandoff("qm_land_measurement_to_freeform", "নতুন জমি")));
    EXPECT_TRUE(await(loaded));
    EXPECT_FALSE(received_->answer);
    EXPECT_TRUE(received_->returnToCaller);
    EXPECT_EQ(tabTitles(), (std::vector<std::string>{"মূল", "নতুন জমি"}));
    EXPECT_EQ(ws().phase(), FreeformWorkflow::partition);
    EXPECT_TRUE(
        toastShown("জমি পরিমাপ থেকে \"নতুন জমি\" লোড হয়েছে। এখন ভাগবন্টন করুন।", ToastKind::success));
}

// Covers both directions in one visit. The solved 8 by 6 shape goes out, and the returned 4 by 3
// plot gets its own tab and does not overwrite the project it was measured from.
TEST_F(LandMeasurementRoundTrip, TheSolvedShapeGoesOutAndTheReturnedPlotOpensInANewTab) {
    ws().openProjectTab("মূল");
    drawSolvedRectangle();
    auto opened = freeform::measureInLandMeasurement(home(), ws());
    // The page is left open here, so the arguments can be examined before an answer is given.
    ASSERT_TRUE(pumpUntil([&] { return received_.has_value(); }));
    ASSERT_TRUE(received_->answer);
    EXPECT_TRUE(received_->returnToCaller);
    const Json& sent = *received_->answer;
    EXPECT_EQ(sent["kind"], "qm_freeform_to_land_measurement_result");
    EXPECT_EQ(textOf(sent["points"]),
              R"([{"x":0,"y":0},{"x":8,"y":0},{"x":8,"y":6},{"x":0,"y":6}])");
    // The document held just the four sides; both diagonals of 10 were added for the tool.
    EXPECT_EQ(textOf(sent["inputs"]),
              R"({"side_0":8,"side_1":6,"side_2":8,"side_3":6,"diag_0_2":10,"diag_1_3":10})");

    // The tool answers with its plot, 1 foot per unit, with its entered measurements.
    Json back = rectangleHandoff("qm_land_measurement_to_freeform", "জমি পরিমাপ থেকে প্লট");
    back["version"] = 1;
    back["sourceFeetPerPixel"] = 1;
    back["inputs"] = parsed(R"({"side_0":4,"side_1":3,"side_2":4,"side_3":3,"diag_0_2":5})");
    answerWith(std::any(back));

    EXPECT_TRUE(await(opened));
    EXPECT_EQ(tabTitles(), (std::vector<std::string>{"মূল", "জমি পরিমাপ থেকে প্লট"}));
    EXPECT_EQ(ws().phase(), FreeformWorkflow::partition);
    // Five entries, exactly as returned. A sixth would mean that diag_1_3 had been computed on top
    // of the entered measurements.
    EXPECT_EQ(ws().document().numericInputs.size(), 5u);
    EXPECT_EQ(ws().document().unknownKeys.value("importedFromLandMeasurement", false), true);
    EXPECT_TRUE(toastShown("জমি পরিমাপ থেকে \"জমি পরিমাপ থেকে প্লট\" লোড হয়েছে। এখন ভাগবন্টন করুন।",
                           ToastKind::success));
}

TEST_F(LandMeasurementRoundTrip, NothingIsSentWithoutASolvedShape) {
    drawTriangle();  // drawn only: no exact corners
    const bool opened = await(freeform::measureInLandMeasurement(home(), ws()));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(toastShown("বাস্তব আকৃতি তৈরি করা যায়নি। পরিমাপগুলো যাচাই করুন।", ToastKind::error));
    // Gives a launch that was queued by mistake the chance to happen, so the two checks after it
    // mean something.
    pumpTurns();
    EXPECT_FALSE(received_);
    EXPECT_NE(routeName(), QStringLiteral("/tool/land-measurement"));
}

// The answer is a map of the right kind, so it passes the launcher step and fails at the import
// for want of corners. The notice names Primer Measure even for this kind, because the text for no
// plot is shared.
TEST_F(LandMeasurementRoundTrip, ADamagedAnswerShowsTheNoPlotMessage) {
    ws().openProjectTab("মূল");
    drawSolvedRectangle();
    auto opened = freeform::measureInLandMeasurement(home(), ws());
    answerWith(std::any(parsed(R"({"kind":"qm_land_measurement_to_freeform","points":[]})")));
    EXPECT_FALSE(await(opened));
    EXPECT_TRUE(toastShown("Primer Measure থেকে কোনো প্লট পাওয়া যায়নি।", ToastKind::error));
    EXPECT_EQ(tabTitles(), std::vector<std::string>{"মূল"});
}

TEST_F(LandMeasurementRoundTrip, AnAnswerAfterTheWorkspaceClosedIsDropped) {
    drawSolvedRectangle();
    auto opened = freeform::measureInLandMeasurement(home(), ws());
    ASSERT_TRUE(pumpUntil([&] { return received_.has_value(); }));
    // The workspace goes away while the tool's page is still up, so the answer arrives with
    // nothing to open a tab in. The expected outcome is a plain false, not the use of a workspace
    // that is gone.
    harness_.reset();
    answerWith(std::any(rectangleHandoff("qm_land_measurement_to_freeform", "x")));
    EXPECT_FALSE(await(opened));
}

TEST_F(LandMeasurementRoundTrip, WithoutTheToolsScreenTheLauncherRefusesAndTheAnswerIsNone) {
    // The tool remains in the registry, so this shows that a registered tool is not enough:
    // without a hand-off screen the launcher shows its notice and opens no page.
    setHandoffScreenFactory(freeform::kLandMeasurementSlug, {});
    auto answer = freeform::openLandMeasurementForPlot(home());
    QPushButton* ok = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        ok =
            framework::findByKey<QPushButton>(window_.get(), QStringLiteral("tool-unavailable-ok"));
        return ok != nullptr && ok->isVisible();
    }));
    EXPECT_NE(routeName(), QStringLiteral("/tool/land-measurement"));
    // The notice has to be dismissed for the flow to finish; the waiting future then completes
    // with no plot.
    ok->click();
    EXPECT_EQ(await(answer), std::nullopt);
}

}  // namespace
}  // namespace quillmark::testing
