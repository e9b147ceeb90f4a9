/*
 * Tests the geometry cache, which keeps one built entry and hands it out again while owner and
 * revision stay the same, and the choice between drawn and exact points for each workflow phase.
 * The documents differ only in the first x coordinate, which shows which document an entry was
 * built from. Entries are shared pointers, and the tests hold on to earlier ones so that a new
 * entry cannot reuse their address and falsify the pointer comparisons.
 */
#include "freeform/geometry/geometry_cache.h"

#include <gtest/gtest.h>

#include "freeform/document/project_document.h"

namespace quillmark::freeform {
namespace {

// The second point has x = 10 in the drawn list and x = 30 in the exact one, so that coordinate
// reveals which list was used. The sagitta of 0.01 is tiny, which makes any enlargement for
// display easy to detect.
ProjectDocument documentWith(double firstX) {
    Json value = Json::parse(R"({
        "points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10}],
        "exactPoints": [{"x":0,"y":0},{"x":30,"y":0},{"x":30,"y":40}],
        "curves": {"0": {"type": "arc", "sagitta": 0.01}},
        "subPlots": [{"id": "a"}, {"id": "r", "isRoad": true}, {"id": "b"}]})");
    value["points"][0]["x"] = firstX;
    return readProjectDocument(value);
}

TEST(GeometryCache, OneBuildPerRevision) {
    GeometryCacheOwner owner;
    auto doc = documentWith(0);
    const auto first = geometryCacheFor(owner, 4, doc, 2);
    const auto again = geometryCacheFor(owner, 4, doc, 7);  // zoom alone does not rebuild
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(first->revision, 4);
    // Still the zoom of the first call; the 7 passed later was ignored.
    EXPECT_DOUBLE_EQ(first->geometry.zoom, 2);
    EXPECT_FALSE(first->geometry.visibleBulges);
    ASSERT_EQ(first->subPlots.size(), 3u);
    EXPECT_EQ(first->subPlots[1].id, "r");
    EXPECT_TRUE(first->subPlots[1].isRoad);
    EXPECT_EQ(first->subPlots[2].id, "b");
    EXPECT_TRUE(first->outlineAreaByIndex.empty());

    // Values filled on demand stay for the revision.
    first->shownAreaByIndex[0] = 42;
    EXPECT_EQ(geometryCacheFor(owner, 4, doc, 2)->shownAreaByIndex.at(0), 42);

    doc = documentWith(-5);
    const auto next = geometryCacheFor(owner, 5, doc, 2);
    EXPECT_NE(next.get(), first.get());
    EXPECT_EQ(next->revision, 5);
    EXPECT_EQ(next->geometry.drawnPoints[0], (PlanePoint{-5, 0}));
    EXPECT_TRUE(next->shownAreaByIndex.empty());
}

// The alternating calls evict each other, so returning to an owner builds again even at an
// unchanged revision. Sharing the slot costs rebuilds but must not mix up documents.
TEST(GeometryCache, TwoWorkspacesShareOneEntry) {
    GeometryCacheOwner left;
    GeometryCacheOwner right;
    const auto leftDoc = documentWith(1);
    const auto rightDoc = documentWith(2);
    const auto a1 = geometryCacheFor(left, 1, leftDoc, 1);
    const auto b1 = geometryCacheFor(right, 1, rightDoc, 1);
    const auto a2 = geometryCacheFor(left, 1, leftDoc, 1);
    const auto b2 = geometryCacheFor(right, 1, rightDoc, 1);
    EXPECT_NE(a1.get(), a2.get());
    EXPECT_NE(b1.get(), b2.get());
    EXPECT_EQ(a2->geometry.drawnPoints[0].x, 1);
    EXPECT_EQ(b2->geometry.drawnPoints[0].x, 2);
}

// Both owners use revision 1, and the second may occupy the same stack address as the destroyed
// first. Neither the revision nor the address is therefore enough to tell them apart.
TEST(GeometryCache, ANewWorkspaceNeverGetsAnEarlierOnesCache) {
    std::shared_ptr<GeometryCache> old;
    {
        GeometryCacheOwner gone;
        old = geometryCacheFor(gone, 1, documentWith(1), 1);
    }
    GeometryCacheOwner fresh;
    const auto cache = geometryCacheFor(fresh, 1, documentWith(9), 1);
    EXPECT_NE(cache.get(), old.get());
    EXPECT_EQ(cache->geometry.drawnPoints[0].x, 9);
}

TEST(WorkspacePoints, ExactShapeOnlyInResultAndPartition) {
    const auto doc = documentWith(0);
    struct Case {
        FreeformWorkflow phase;
        bool exact;
    };
    const Case cases[] = {{FreeformWorkflow::drawing, false},
                          {FreeformWorkflow::inputting, false},
                          {FreeformWorkflow::calculating, false},
                          {FreeformWorkflow::result, true},
                          {FreeformWorkflow::partition, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(enumName(c.phase));
        EXPECT_EQ(usesExactShape(c.phase, doc), c.exact);
        EXPECT_EQ(boundaryPointsFor(c.phase, doc)[1].x, c.exact ? 30 : 10);
    }
    // Without exact points the result phase falls back to the drawn ones, so callers still get a
    // boundary.
    auto noSolution = doc;
    noSolution.exactPoints.clear();
    EXPECT_FALSE(usesExactShape(FreeformWorkflow::result, noSolution));
    EXPECT_EQ(boundaryPointsFor(FreeformWorkflow::result, noSolution)[1].x, 10);

    // Bulges are made visible only while inputting.
    EXPECT_TRUE(boundaryGeometryFor(FreeformWorkflow::inputting, doc, 1).visibleBulges);
    EXPECT_FALSE(boundaryGeometryFor(FreeformWorkflow::result, doc, 1).visibleBulges);
    // The stored 0.01 comes back above 1 at zoom 1: the enlargement changes the geometry handed
    // out, not just a flag.
    EXPECT_GT(boundaryGeometryFor(FreeformWorkflow::inputting, doc, 1).edgeCurveSagitta(0), 1);
}

}  // namespace
}  // namespace quillmark::freeform
