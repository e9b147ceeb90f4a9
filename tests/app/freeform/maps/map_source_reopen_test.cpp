// Reopening the map sources of a loaded document from the files kept in the project store: the
// layers whose file is there open again on their page, a layer whose file is gone or fails to open
// is marked failed while the others still open, sources of layers the document no longer holds
// are closed, and nothing outlives a workspace torn down while a file opens.
#include "freeform/maps/map_source_reopen.h"

#include <gtest/gtest.h>

#include "freeform/document/map_layer_records.h"
#include "freeform/maps/map_files.h"
#include "maps_test_support.h"

namespace quillmark::freeform::maptest {
namespace {

MapLayer layerNamed(const std::string& id, std::int64_t page = 0) {
    MapLayer layer;
    layer.id = id;
    layer.name = id + ".pdf";
    layer.pageIndex = page;
    layer.placement = MapPlacement{0, 0, 100, 80};
    return layer;
}

void storeBytes(MapsHarness& h, const std::string& id, std::size_t size) {
    await(h.store->writeBytes(mapSourceKey(id), Bytes(size, 0x11)));
}

TEST(MapSourceReopen, OpensStoredLayersAndMarksTheMissingOnesFailed) {
    MapsHarness h;
    storeBytes(h, "map-a", 10);
    storeBytes(h, "map-c", 30);
    // A source of a layer the new document no longer has.
    auto stale = std::make_shared<FakeSource>(10, 10);
    h.underlay().sources["map-old"] = stale;
    h.underlay().failedLayerIds = {"map-old"};
    h.ws().applyChange([](ProjectDocument& d) {
        d.mapDocuments = {layerNamed("map-a", 2), layerNamed("map-b"), layerNamed("map-c")};
    });

    const framework::Future<void> pass = reopenMapSources(h.ws());
    EXPECT_EQ(stale->closeCount, 1);
    EXPECT_EQ(h.underlay().sources.count("map-old"), 0u);
    EXPECT_TRUE(h.underlay().failedLayerIds.empty());
    // The layers open one at a time in document order: the first on the layer's page.
    ASSERT_EQ(h.opens->size(), 1u);
    EXPECT_EQ((*h.opens)[0].name, "map-a.pdf");
    EXPECT_EQ((*h.opens)[0].byteCount, 10u);
    EXPECT_EQ((*h.opens)[0].page, 3);
    EXPECT_EQ(h.underlay().loadingLayerIds, (std::set<std::string>{"map-a"}));

    auto opened = std::make_shared<FakeSource>(200, 100);
    h.answer(0, opened);
    testing::pumpTurns(2);
    // Once it has answered, the layer without a file is failed and the next stored one opens.
    EXPECT_EQ(h.underlay().sources.at("map-a"), opened);
    ASSERT_EQ(h.opens->size(), 2u);
    EXPECT_EQ((*h.opens)[1].name, "map-c.pdf");
    EXPECT_EQ((*h.opens)[1].byteCount, 30u);
    EXPECT_EQ(h.underlay().failedLayerIds, (std::set<std::string>{"map-b"}));
    EXPECT_EQ(h.underlay().loadingLayerIds, (std::set<std::string>{"map-c"}));
    EXPECT_FALSE(pass.isCompleted());

    // A second pass while it opens asks for nothing already open or opening.
    const framework::Future<void> again = reopenMapSources(h.ws());
    EXPECT_EQ(h.opens->size(), 2u);
    EXPECT_TRUE(again.isCompleted());

    h.answer(1, nullptr);  // the file does not open
    await(pass);
    EXPECT_EQ(h.underlay().sources.at("map-a"), opened);
    EXPECT_EQ(h.underlay().sources.count("map-c"), 0u);
    EXPECT_EQ(h.underlay().failedLayerIds, (std::set<std::string>{"map-b", "map-c"}));
    EXPECT_TRUE(h.underlay().loadingLayerIds.empty());
    EXPECT_EQ(opened->closeCount, 0);
}

TEST(MapSourceReopen, AWorkspaceTornDownWhileAMapOpensEndsThePass) {
    MapsHarness h;
    storeBytes(h, "map-a", 10);
    storeBytes(h, "map-b", 20);
    h.ws().applyChange(
        [](ProjectDocument& d) { d.mapDocuments = {layerNamed("map-a"), layerNamed("map-b")}; });
    const framework::Future<void> pass = reopenMapSources(h.ws());
    ASSERT_EQ(h.opens->size(), 1u);
    auto late = std::make_shared<FakeSource>(20, 20);
    auto opens = h.opens;
    h.workspace->dispose();
    (*opens)[0].answer.complete(late);
    testing::pumpTurns(2);
    EXPECT_EQ(late->closeCount, 1);
    // The second map is never sent to be opened.
    EXPECT_EQ(opens->size(), 1u);
    EXPECT_TRUE(pass.isCompleted());
}

TEST(MapSourceReopen, ASourceOpenedAfterTheWorkspaceWentIsClosed) {
    MapsHarness h;
    storeBytes(h, "map-a", 10);
    h.ws().applyChange([](ProjectDocument& d) { d.mapDocuments = {layerNamed("map-a")}; });
    reopenMapSources(h.ws());
    ASSERT_EQ(h.opens->size(), 1u);
    auto late = std::make_shared<FakeSource>(20, 20);
    auto opens = h.opens;
    h.workspace->dispose();
    (*opens)[0].answer.complete(late);
    testing::pumpTurns(2);
    EXPECT_EQ(late->closeCount, 1);
}

TEST(MapSourceReopen, ALayerRemovedWhileItOpensLeavesNoSource) {
    MapsHarness h;
    storeBytes(h, "map-a", 10);
    h.ws().applyChange([](ProjectDocument& d) { d.mapDocuments = {layerNamed("map-a")}; });
    const framework::Future<void> pass = reopenMapSources(h.ws());
    h.ws().applyChange([](ProjectDocument& d) { d.mapDocuments.clear(); });
    auto orphan = std::make_shared<FakeSource>(20, 20);
    h.answer(0, orphan);
    await(pass);
    EXPECT_EQ(orphan->closeCount, 1);
    EXPECT_TRUE(h.underlay().sources.empty());
    EXPECT_TRUE(h.underlay().failedLayerIds.empty());
}

}  // namespace
}  // namespace quillmark::freeform::maptest
