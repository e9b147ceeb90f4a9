#pragma once
// The starting state of the automatic division panel: its default options and the panel state
// for a scope (the whole main plot, or one existing sub-plot), kept with the workspace so that
// reopening the panel for the same scope and target finds it as the user left it.
//
// The division itself and the panel that edits these values belong to the partition engine;
// fields it alone gives a meaning to carry its defaults here.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "freeform/workspace/workspace_types.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

struct SubPlot;

inline constexpr const char* kScopeMain = "main";
inline constexpr const char* kScopeSubplot = "subplot";

// One share of a division: its name, a second text (the typed amount) and whether it is fixed.
struct PartitionShare {
    std::string name;
    std::string amount;
    bool fixed = false;
    bool operator==(const PartitionShare&) const = default;
};

struct PartitionOptions {
    AreaUnit areaUnit = AreaUnit::decimal;
    int shareCount = 2;
    std::string shareMode = "equal";
    std::vector<PartitionShare> shares;
    std::string pattern = "auto";
    std::vector<int> patternEdges;
    bool followFrontage = false;
    bool keepCurves = false;
    std::string grid = "square";
    double gridAngle = 0;
    std::vector<int> gridEdges;
    std::string road = "none";
    std::vector<int> roadEdges;
    double roadWidth = 10;
    std::string roadPlacement = "auto";
    double frontagePercent = 50;
    bool equalFrontage = true;
    std::string scope = kScopeMain;
    std::optional<std::string> targetId;
    std::string targetLabel;
    std::int64_t targetGeneration = 0;
    std::optional<int> targetIndex;
};

struct PartitionPanelState {
    PartitionOptions options;
    std::vector<std::any> previews;
    int selectedPreview = 0;
    std::set<std::string> expandedSections;
    bool open = false;
    bool busy = false;
    std::string scope = kScopeMain;
    std::vector<int> pickedPlotIndexes;
    std::vector<CanvasPoint> pickedPoints;
};

// Where the partition feature keeps its panel state (a workspace attachment).
struct PartitionPanelHolder {
    std::shared_ptr<PartitionPanelState> panel;
};
PartitionPanelHolder& partitionPanelHolderOf(FreeformWorkspace& workspace);

// The defaults: two equal shares "প্লট ১" and "প্লট ২"; scope "subplot" only when asked for,
// else "main"; the target's id (none when it has none or an empty one), label and division
// generation (0 when negative).
PartitionOptions defaultPartitionOptions(const std::string& scope, const SubPlot* target,
                                         std::optional<int> targetIndex, AreaUnit unit);

// The panel state for a scope and target: the held one when its options have the same scope and
// target index, else a new one with the default options in the first main area unit of the
// settings (hectare works in decimals), stored in the holder. An index outside the sub-plots
// gives no target.
std::shared_ptr<PartitionPanelState> partitionPanelStateFor(
    FreeformWorkspace& workspace, PartitionPanelHolder& holder,
    std::optional<int> targetIndex = std::nullopt, const std::string& scope = kScopeMain);

}  // namespace quillmark::freeform
