/*
 * Checks the geometry derived from a workspace's document: a single cached entry that is reused
 * while the revision stands, and the view bounds before and after the curved outline is installed.
 * Both tests load the same small document into a fresh workspace and compare what comes back.
 */
#include "freeform/geometry/workspace_geometry.h"

#include <gtest/gtest.h>

#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

std::unique_ptr<FreeformWorkspace> newWorkspace() {
    testing::ensureCoreApp();
    FreeformWorkspaceOptions options;
    options.idSeed = 3;
    return std::make_unique<FreeformWorkspace>(CommandGroupList{},
                                               std::make_shared<MemoryProjectStore>(), options);
}

// Side 0 is 10 long and bulges by 5, half its length, so the arc is exactly a semicircle. The
// sub-plot has no points but still counts.
ProjectDocument halfDisc() {
    return readProjectDocument(Json::parse(R"({
        "points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10},{"x":0,"y":10}],
        "curves": {"0": {"type": "arc", "sagitta": -5}},
        "subPlots": [{"id": "a"}]})"));
}

TEST(WorkspaceGeometry, CacheFollowsTheRevision) {
    auto ws = newWorkspace();
    ws->loadDocument(halfDisc());
    // Keeping this pointer holds the old entry alive, so a rebuilt one cannot reuse its address
    // and the comparison below stays meaningful.
    const auto first = workspaceGeometryCache(*ws);
    EXPECT_EQ(workspaceGeometryCache(*ws).get(), first.get());
    EXPECT_EQ(first->revision, ws->revision());
    ASSERT_EQ(first->subPlots.size(), 1u);

    ws->applyChange([](ProjectDocument& d) { d.points[1].x = 20; });
    const auto next = workspaceGeometryCache(*ws);
    EXPECT_NE(next.get(), first.get());
    EXPECT_EQ(next->geometry.drawnPoints[1].x, 20);

    // Two workspaces alternating share the one entry and rebuild each time.
    auto other = newWorkspace();
    other->loadDocument(halfDisc());
    const auto mine = workspaceGeometryCache(*ws);
    const auto theirs = workspaceGeometryCache(*other);
    EXPECT_NE(workspaceGeometryCache(*ws).get(), mine.get());
    // The other workspace's entry was replaced in the cache but stays readable here, with its own
    // 10 and not the edited 20.
    EXPECT_EQ(theirs->geometry.drawnPoints[1].x, 10);
}

TEST(WorkspaceGeometry, ViewFitsTheCurvedOutline) {
    auto ws = newWorkspace();
    ws->loadDocument(halfDisc());
    const auto corners = ws->contentBounds();
    ASSERT_TRUE(corners);
    EXPECT_DOUBLE_EQ(corners->top, 0);
    installGeometryOutline<CanvasPoint>(*ws);
    const auto curved = ws->contentBounds();
    ASSERT_TRUE(curved);
    // Side 0 bulges by 5 to the right of (0,0) -> (10,0): below y = 0 on paper, above on screen.
    EXPECT_NEAR(curved->top, -5, 1e-9);
    EXPECT_DOUBLE_EQ(curved->bottom, 10);
}

}  // namespace
}  // namespace quillmark::freeform
