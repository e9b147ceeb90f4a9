// The partition phase state kept with a workspace, and the division panel state it hands out for
// a scope and target: kept while scope and target stay, replaced otherwise.

#include "freeform/partition/partition_phase_state.h"

#include <gtest/gtest.h>

#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {
namespace {

using freeform::kScopeMain;
using freeform::kScopeSubplot;
using freeform::partitionPanelStateFor;
using freeform::partitionPhaseStateOf;

freeform::SubPlotRecord subPlotRecord(std::optional<std::string> id, std::string label,
                                      std::optional<std::int64_t> generation, double x) {
    freeform::SubPlotRecord r;
    r.id = std::move(id);
    r.label = std::move(label);
    r.partitionGeneration = generation;
    r.points = {point(x, 0), point(x + 5, 0), point(x + 5, 5), point(x, 5)};
    return r;
}

freeform::ProjectDocument dividedDocument() {
    freeform::ProjectDocument document;
    document.points = {point(0, 0), point(20, 0), point(20, 5), point(0, 5)};
    document.subPlots = {subPlotRecord("SP_a", "প্লট ১", 2, 0), subPlotRecord("", "প্লট ২", -3, 5),
                         subPlotRecord("SP_c", "প্লট ৩", std::nullopt, 10)};
    return document;
}

TEST(PartitionPhaseState, CreatedWithTheWorkspaceDefaults) {
    WorkspaceHarness h;
    freeform::PartitionPhaseState& state = partitionPhaseStateOf(h.ws());
    EXPECT_TRUE(state.statusShown);
    EXPECT_TRUE(state.statusCollapsed);
    EXPECT_EQ(state.reportRevision, -1);
    EXPECT_EQ(state.panelState, nullptr);
    EXPECT_FALSE(state.labelRotatePlot);
    // The same record on every call.
    state.statusCollapsed = false;
    EXPECT_EQ(&partitionPhaseStateOf(h.ws()), &state);
    EXPECT_FALSE(partitionPhaseStateOf(h.ws()).statusCollapsed);
    // Another workspace has its own.
    WorkspaceHarness other;
    EXPECT_TRUE(partitionPhaseStateOf(other.ws()).statusCollapsed);
}

TEST(PartitionPhaseState, UnitFollowsFirstMainAreaUnit) {
    struct Case {
        std::vector<std::string> units;
        AreaUnit expected;
    };
    const Case cases[] = {
        {{"hectare"}, AreaUnit::decimal}, {{"katha", "acre"}, AreaUnit::katha},
        {{}, AreaUnit::decimal},          {{"sqft"}, AreaUnit::sqft},
        {{"bigha"}, AreaUnit::bigha},     {{"acre"}, AreaUnit::acre},
        {{"unknown"}, AreaUnit::decimal},
    };
    for (const Case& c : cases) {
        WorkspaceHarness h;
        h.ws().mutableSettings().mainAreaUnits = c.units;
        auto panel = partitionPanelStateFor(h.ws(), partitionPhaseStateOf(h.ws()));
        EXPECT_EQ(panel->options.areaUnit, c.expected) << (c.units.empty() ? "" : c.units[0]);
    }
}

TEST(PartitionPhaseState, FreshPanelState) {
    WorkspaceHarness h;
    freeform::PartitionPhaseState& phase = partitionPhaseStateOf(h.ws());
    auto panel = partitionPanelStateFor(h.ws(), phase);
    EXPECT_EQ(panel->options, freeform::defaultPartitionOptions(kScopeMain, nullptr, std::nullopt,
                                                                AreaUnit::decimal));
    EXPECT_TRUE(panel->patterns.empty());
    EXPECT_EQ(panel->selectedPattern, 0);
    EXPECT_TRUE(panel->favourites.empty());
    EXPECT_TRUE(panel->savedSubPlots.empty());
    EXPECT_FALSE(panel->previewActive);
    EXPECT_FALSE(panel->panelOpen);
    EXPECT_FALSE(panel->pickMode);
    EXPECT_TRUE(panel->pickedSides.empty());
    EXPECT_TRUE(panel->pickedPoints.empty());
    EXPECT_FALSE(panel->pickedSubPlot);
    EXPECT_EQ(phase.panelState, panel);
}

TEST(PartitionPhaseState, SameScopeAndTargetKeepThePanel) {
    WorkspaceHarness h;
    h.ws().loadDocument(dividedDocument(), FreeformWorkflow::partition);
    freeform::PartitionPhaseState& phase = partitionPhaseStateOf(h.ws());
    auto main = partitionPanelStateFor(h.ws(), phase);
    main->panelOpen = true;
    main->pickMode = freeform::AutoPickMode::start;
    EXPECT_EQ(partitionPanelStateFor(h.ws(), phase), main);
    EXPECT_EQ(partitionPanelStateFor(h.ws(), phase, kScopeMain, std::nullopt), main);
    EXPECT_TRUE(partitionPanelStateFor(h.ws(), phase)->panelOpen);

    auto first = partitionPanelStateFor(h.ws(), phase, kScopeSubplot, 0);
    EXPECT_NE(first, main);
    EXPECT_EQ(phase.panelState, first);
    EXPECT_EQ(first->options.scope, kScopeSubplot);
    EXPECT_EQ(first->options.targetPlotId, std::optional<std::string>("SP_a"));
    EXPECT_EQ(first->options.targetPlotLabel, "প্লট ১");
    EXPECT_EQ(first->options.targetGeneration, 2);
    EXPECT_EQ(first->options.targetIndex, std::optional<int>(0));
    EXPECT_FALSE(first->panelOpen);
    EXPECT_EQ(partitionPanelStateFor(h.ws(), phase, kScopeSubplot, 0), first);

    auto second = partitionPanelStateFor(h.ws(), phase, kScopeSubplot, 1);
    EXPECT_NE(second, first);
    // An empty id gives no target id, but the label stays; a negative generation counts as 0.
    EXPECT_FALSE(second->options.targetPlotId);
    EXPECT_EQ(second->options.targetPlotLabel, "প্লট ২");
    EXPECT_EQ(second->options.targetGeneration, 0);

    // Only "subplot" is a sub-plot scope; anything else is the main plot.
    auto other = partitionPanelStateFor(h.ws(), phase, "whatever");
    EXPECT_EQ(other->options.scope, kScopeMain);
    // Back to the main plot replaced the sub-plot's state: the main state is a new one.
    EXPECT_NE(other, main);
    // An index past the sub-plots gives options without a target.
    auto beyond = partitionPanelStateFor(h.ws(), phase, kScopeSubplot, 7);
    EXPECT_FALSE(beyond->options.targetPlotId);
    EXPECT_EQ(beyond->options.targetPlotLabel, "");
    EXPECT_EQ(beyond->options.targetIndex, std::optional<int>(7));
    // A holder of an older state keeps it alive after it was replaced.
    EXPECT_TRUE(main->panelOpen);
}

}  // namespace
}  // namespace quillmark::testing
