// What the workspace's groups release when a Freeform workspace is disposed.

#include <gtest/gtest.h>

#include <memory>

#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_states.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/store/project_store.h"
#include "freeform/survey/survey_commands.h"
#include "freeform/survey/survey_import.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::freeform {
namespace {

// Each test gets its own workspace with an in-memory store. The survey commands go into the group
// list before the workspace is constructed from it, so the survey records read below belong to
// groups that took part in the set-up.
class WorkspaceTearDownTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureCoreApp();
        auto groups = freeformCommandGroups();
        survey::installSurveyCommands(groups);
        workspace_ = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<MemoryProjectStore>(), testing::fastOptions());
    }

    FreeformWorkspace& ws() { return *workspace_; }
    std::unique_ptr<FreeformWorkspace> workspace_;
};

TEST_F(WorkspaceTearDownTest, AfterDisposeNothingNotifiesAndTheSideRecordsAreReleased) {
    int workspaceNotes = 0;
    int underlayNotes = 0;
    auto workspaceListener = ws().listen([&] { ++workspaceNotes; });
    MapUnderlayState& underlay = mapUnderlayOf(ws());
    auto underlayListener = underlay.listen([&] { ++underlayNotes; });

    // What the groups hold for this workspace, each watched through a weak reference.
    auto picture = std::make_shared<int>(1);
    // The weak reference has to be taken before the move below, which leaves `picture` empty. From
    // then on the layer record holds the value, so `expired()` at the end shows that the record
    // let go of it.
    std::weak_ptr<int> pictureAlive = picture;
    underlay.loadedLayers["map-1"] = LoadedMapLayer{"map-1", std::move(picture)};
    underlay.loadingLayerIds.insert("map-2");
    MapCalibrationRun calibration;
    calibration.layerId = "map-1";
    underlay.calibration = calibration;
    underlay.pendingHint = "hint";
    auto lineStep = std::make_shared<int>(2);
    std::weak_ptr<int> lineStepAlive = lineStep;
    workspaceUiStateOf(ws()).lineCommand = std::move(lineStep);
    workspaceUiStateOf(ws()).pendingFirstPoint = CanvasPoint{1, 2};
    dimensionStepOf(ws()) = DimensionStep{"second"};
    // Three points and revision 4 differ from the values expected after disposal (no points,
    // revision -1), so a record that was skipped would show up.
    surveyPointsOf(ws()).points.resize(3);
    surveyPointsOf(ws()).revision = 4;
    survey::surveyReferenceRestoreOf(ws()).points.resize(2);

    // Before the tear-down both notify.
    underlay.notifyChanged(ws());
    EXPECT_EQ(underlayNotes, 1);
    // The baseline is read after `underlay.notifyChanged(ws())`, which is handed the workspace.
    // The test therefore does not depend on how many workspace notes that call raises.
    const int notesBefore = workspaceNotes;
    ws().notifyListeners();
    EXPECT_EQ(workspaceNotes, notesBefore + 1);

    ws().dispose();

    // The different ways to notify are tried in turn after disposal. Both counters must keep the
    // values they had before it, 1 and `notesBefore + 1`.
    underlay.notifyChanged(ws());
    underlay.notifyListeners();
    ws().notifyListeners();
    ws().repaint().notifyListeners();
    EXPECT_EQ(underlayNotes, 1);
    EXPECT_EQ(workspaceNotes, notesBefore + 1);
    EXPECT_EQ(ws().listenerCount(), 0u);
    EXPECT_EQ(underlay.listenerCount(), 0u);
    // A listener added afterwards is never registered.
    auto late = underlay.listen([&] { ++underlayNotes; });
    EXPECT_EQ(underlay.listenerCount(), 0u);

    // `underlay` is the reference obtained before disposal, so the tear-down has to empty this
    // record in place. Destroying it would leave the reference dangling here.
    EXPECT_TRUE(underlay.closed);
    EXPECT_TRUE(underlay.loadedLayers.empty());
    EXPECT_TRUE(underlay.loadingLayerIds.empty());
    EXPECT_FALSE(underlay.calibration);
    EXPECT_FALSE(underlay.pendingHint);
    EXPECT_TRUE(pictureAlive.expired());
    EXPECT_TRUE(lineStepAlive.expired());
    EXPECT_FALSE(workspaceUiStateOf(ws()).pendingFirstPoint);
    EXPECT_FALSE(dimensionStepOf(ws()));
    EXPECT_TRUE(surveyPointsOf(ws()).points.empty());
    EXPECT_EQ(surveyPointsOf(ws()).revision, -1);
    EXPECT_TRUE(survey::surveyReferenceRestoreOf(ws()).points.empty());

    // A save asked for after the tear-down answers false at once.
    auto saved = ws().autosaveNow(true);
    // Nothing in this test runs an event loop, so the answer must be there already; the assertion
    // also keeps `value()` from being read on an unfinished result.
    ASSERT_TRUE(saved.isCompleted());
    EXPECT_FALSE(saved.value());
}

TEST_F(WorkspaceTearDownTest, AWorkspaceThatKeptNothingTearsDownOnceWithoutError) {
    ws().dispose();
    // This test reaches for the side records for the first time after disposal, and even then the
    // underlay must report itself closed.
    EXPECT_TRUE(mapUnderlayOf(ws()).closed);
    EXPECT_TRUE(surveyPointsOf(ws()).points.empty());
    // A second dispose (and the destructor's) does nothing more.
    ws().dispose();
    // Destroying the workspace here runs its destructor inside the test body, after two explicit
    // disposals.
    workspace_.reset();
}

TEST(FeatureGroupTearDownTest, HooksRunOnceAfterTheInnerGroupInTheOrderAdded) {
    testing::ensureCoreApp();
    auto log = testing::newLog();
    auto inner = std::make_shared<testing::RecordingGroup>("inner", log);
    auto group = std::make_shared<FeatureGroup>("outer", inner);
    group->addDetachHook([log](FreeformWorkspace&) { log->push_back("first"); });
    group->addDetachHook([log](FreeformWorkspace&) { log->push_back("second"); });
    FreeformWorkspace workspace(CommandGroupList{group}, std::make_shared<MemoryProjectStore>(),
                                testing::fastOptions());
    // Entries logged while the workspace was being built are dropped, so the three expected below
    // come from disposal alone: one from the inner group and one from each hook. If the second
    // `dispose` ran them again there would be six.
    log->clear();
    workspace.dispose();
    workspace.dispose();
    ASSERT_EQ(log->size(), 3u);
    EXPECT_EQ((*log)[0], "inner:detached");
    EXPECT_EQ((*log)[1], "first");
    EXPECT_EQ((*log)[2], "second");
}

}  // namespace
}  // namespace quillmark::freeform
