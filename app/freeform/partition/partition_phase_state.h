#pragma once
// The state of the partition phase's canvas tools, kept with the workspace for its whole life,
// and the automatic division's panel state inside it: the options and the generated patterns of
// one division in progress, the sub-plots it started from and what the pick tool has picked.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/partition/division_options.h"
#include "freeform/partition/pattern_generator.h"
#include "geometry/plane_point.h"
#include "shell/common/json_field_reader.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kPartitionPhaseAttachment = "freeform-partition-phase";

// What a tap of the pick tool picks: a sub-plot, the start side, frontage sides, road entry
// sides or the two points of a reference line.
using AutoPickMode = AutoPickPurpose;

// One division in progress. Lives from the first time the panel or the pick tool asks for it
// until the shown pattern is kept or discarded, or until another scope or target replaces it.
struct PartitionPanelState {
    PartitionPanelState() = default;
    explicit PartitionPanelState(PartitionOptions initial) : options(std::move(initial)) {}

    // Replaced whole on every edit.
    PartitionOptions options;
    std::vector<PatternCandidate> patterns;
    int selectedPattern = 0;
    // Ids of the patterns the user starred.
    std::set<std::string> favourites;
    // The document's sub-plot and road records (JSON maps, document order) as they were before
    // the first pattern was shown; empty until then. Discarding restores them and every later
    // generation of this state starts from them.
    std::vector<Json> savedSubPlots;
    bool previewActive = false;
    bool panelOpen = false;
    std::optional<AutoPickMode> pickMode;
    std::vector<int> pickedSides;
    std::vector<PlanePoint> pickedPoints;
    std::optional<int> pickedSubPlot;
};

// Diagonals being drawn by hand in one sub-plot: the first end of a diagonal in progress, the
// pairs so far (lower index first), and whether the user emptied the list (saving then removes
// the sub-plot's manual diagonals).
struct ManualDiagonalEdit {
    int subPlotIndex = 0;
    std::optional<int> firstVertex;
    std::vector<std::pair<int, int>> diagonals;
    bool cleared = false;
};

// The diagonal tool's choice while it is open: one flag per sub-plot of the geometry cache, the
// mode ("x", "y" or "manual"), whether several sub-plots may be flagged, and the hand edit.
struct DiagonalEditState {
    std::vector<bool> selected;
    std::string mode = "x";
    bool multiSelect = true;
    std::optional<ManualDiagonalEdit> manualEdit;
};

// A side length change waiting for the user to tap the end of the side that moves.
struct PendingSideEdit {
    int plot = 0;
    int side = 0;
    double targetLength = 0;
};

// The partition phase's tool state of one workspace, created with it on first use.
struct PartitionPhaseState {
    // The status card is shown, and starts collapsed.
    bool statusShown = true;
    bool statusCollapsed = true;
    // The revision the last integrity report was made for (-1: none yet).
    std::int64_t reportRevision = -1;
    // The automatic division in progress, or none.
    std::shared_ptr<PartitionPanelState> panelState;
    // The sub-plot whose label the rotation bar turns, or none.
    std::optional<int> labelRotatePlot;
    // The side length change waiting for the tap on its moving end, or none.
    std::optional<PendingSideEdit> pendingSideEdit;
    // The diagonal tool's choice while "partition-diag" is in use, none otherwise.
    std::optional<DiagonalEditState> diagonalEdit;
};

PartitionPhaseState& partitionPhaseStateOf(FreeformWorkspace& workspace);

// The unit in which a new division types and shows its amounts: the first of the settings' main
// area units when it is decimal, sqft, katha, bigha or acre, else decimal.
AreaUnit partitionDivisionUnit(const FreeformWorkspace& workspace);

// The panel state for a scope (kScopeMain by default) and target index: the held one when its
// options have that scope and target index; otherwise a new one with default options (target:
// the geometry cache's sub-plot at the index; unit: the first of the settings' main area units
// when it is decimal, sqft, katha, bigha or acre, else decimal), stored as the phase state's
// panelState. Any scope but kScopeSubplot counts as kScopeMain.
std::shared_ptr<PartitionPanelState> partitionPanelStateFor(
    FreeformWorkspace& workspace, PartitionPhaseState& phaseState,
    const std::string& scope = kScopeMain, std::optional<int> targetIndex = std::nullopt);

}  // namespace quillmark::freeform
