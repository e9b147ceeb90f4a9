#pragma once
// What the user sets up before an automatic division cuts anything: the options with their share
// list, and the allocation that turns the typed shares into target areas in square feet and
// decides whether a division may be generated at all.
//
// The options are a value: every edit makes a changed copy (copyWith, setShareField,
// withShareCount, withGridPriority). The allocation never fails; its message, when there is one,
// is the only thing that stops a division.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

struct SubPlot;

inline constexpr const char* kScopeMain = "main";
inline constexpr const char* kScopeSubplot = "subplot";

// Gives a fresh object id for a prefix ("PLOT", "VTX"), as newObjectId does.
using ObjectIdSource = std::function<std::string(const std::string& prefix)>;

// One share: its name and its value as typed (Bengali digits already turned into ASCII ones).
// Every path that builds or changes an entry leaves noRoad false.
struct ShareEntry {
    std::string name;
    std::string valueText;
    bool noRoad = false;
    bool operator==(const ShareEntry&) const = default;
};

struct PartitionOptions;

// The fields a copyWith changes (designated initialisers read well: `{.shareCount = 3}`); a
// field left unset keeps its value. startKind, startSide and
// referenceLine are cleared by giving them as an empty value explicitly, e.g.
// `change.startSide = std::optional<int>{}` (or the clear* helpers below).
struct PartitionOptionsChange {
    std::optional<AreaUnit> areaUnit = {};
    std::optional<int> shareCount = {};
    std::optional<AutoAllocationMode> allocationMode = {};
    std::optional<std::vector<ShareEntry>> shares = {};
    std::optional<std::optional<std::string>> startKind = {};
    std::optional<std::optional<int>> startSide = {};
    std::optional<std::optional<std::vector<PlanePoint>>> referenceLine = {};
    std::optional<std::string> shapePriority = {};
    std::optional<std::vector<std::string>> gridPriority = {};
    std::optional<bool> gridPriorityChosen = {};
    std::optional<bool> specialShapeEnabled = {};
    std::optional<std::string> specialShape = {};
    std::optional<int> specialShareIndex = {};
    std::optional<std::vector<int>> frontageSides = {};
    std::optional<std::vector<int>> roadEntrySides = {};
    std::optional<bool> keepNameOrder = {};
    std::optional<std::string> scope = {};
    std::optional<std::optional<std::string>> targetPlotId = {};
    std::optional<std::string> targetPlotLabel = {};
    std::optional<std::int64_t> targetGeneration = {};
    std::optional<std::optional<int>> targetIndex = {};

    PartitionOptionsChange& clearStartKind() {
        startKind = std::optional<std::string>{};
        return *this;
    }
    PartitionOptionsChange& clearStartSide() {
        startSide = std::optional<int>{};
        return *this;
    }
    PartitionOptionsChange& clearReferenceLine() {
        referenceLine = std::optional<std::vector<PlanePoint>>{};
        return *this;
    }
};

// The options of one division. Fields in declaration order; the defaults are those a new record
// gets from defaultPartitionOptions.
struct PartitionOptions {
    // Unit in which amounts are typed and shown.
    AreaUnit areaUnit = AreaUnit::decimal;
    // Number of shares, kept between 2 and 50.
    int shareCount = 2;
    AutoAllocationMode allocationMode = AutoAllocationMode::equal;
    // One entry per share, in order.
    std::vector<ShareEntry> shares{{"প্লট ১", "", false}, {"প্লট ২", "", false}};
    // "edge" when a start side was picked, "line" when a reference line was drawn.
    std::optional<std::string> startKind;
    // Corner side i (from corner i to corner i + 1) where the division starts.
    std::optional<int> startSide;
    // The drawn reference line (its first two points are used).
    std::optional<std::vector<PlanePoint>> referenceLine;
    // "auto", "square", "rectangle", "quadrilateral" or "polygon".
    std::string shapePriority = "auto";
    // Ticked grid kinds, always in the order "single", "double", "multiple".
    std::vector<std::string> gridPriority;
    // Set once the user has touched the grid choice.
    bool gridPriorityChosen = false;
    // One share (specialShareIndex) has a shape preference (specialShape) of its own.
    bool specialShapeEnabled = false;
    std::string specialShape = "square";
    int specialShareIndex = 0;
    // Corner sides on which every piece is to get equal frontage.
    std::vector<int> frontageSides;
    // Sides picked for road entry; carried along, not read by the generator.
    std::vector<int> roadEntrySides;
    // Keep the share order (no rotated variants).
    bool keepNameOrder = true;
    // kScopeMain or kScopeSubplot.
    std::string scope = kScopeMain;
    // The sub-plot to divide in subplot scope: its id, label, division depth and list position.
    std::optional<std::string> targetPlotId;
    std::string targetPlotLabel;
    std::int64_t targetGeneration = 0;
    std::optional<int> targetIndex;

    bool operator==(const PartitionOptions&) const = default;

    // A copy with the given fields changed.
    PartitionOptions copyWith(const PartitionOptionsChange& change) const;
    // A copy with share i changed: key "name" sets its name, "value" its valueText, "noRoad"
    // resets its flag (value not read). An index outside the shares or any other key gives the
    // options unchanged.
    PartitionOptions setShareField(int i, std::string_view key, std::string_view value) const;
    // A copy with n shares: 0 becomes 2, then n is held within 2..50; entries "প্লট " + the
    // 1-based position in Bengali digits are appended, or entries removed from the end;
    // specialShareIndex stays when below n, else becomes 0.
    PartitionOptions withShareCount(int n) const;
    // A copy whose gridPriority holds the ticked kinds in the order "single", "double",
    // "multiple", with gridPriorityChosen set.
    PartitionOptions withGridPriority(bool single, bool doubleRows, bool multiple) const;
};

// The options of a new division: the defaults above in `unit`; scope kScopeSubplot when that was
// asked for, else kScopeMain; from the target (when given) its id when not empty, its label and
// its partitionGeneration when above 0; targetIndex as given.
PartitionOptions defaultPartitionOptions(const std::string& scope, const SubPlot* target,
                                         std::optional<int> targetIndex, AreaUnit unit);

// One share with its area: copied name and value text, its position in the options' shares, its
// target area in square feet, and whether it had no usable value (and got part of the remainder).
struct AllocatedShare {
    std::string name;
    std::string valueText;
    int index = 0;
    double targetArea = 0;
    bool isEmpty = false;
    bool operator==(const AllocatedShare&) const = default;
};

struct ShareAllocation {
    // In entry order.
    std::vector<AllocatedShare> shares;
    double totalArea = 0;
    // Sum of the target areas.
    double allocatedArea = 0;
    // totalArea - allocatedArea.
    double remainingArea = 0;
    // Empty, or why no division may be generated.
    std::string message;
    int emptyCount = 0;
    // The area each empty share received.
    double emptyShareArea = 0;
};

struct AllocationSummary {
    std::string summaryLine;
    // Empty unless some shares were left empty.
    std::string emptyLine;
    // The allocation's message (or empty).
    std::string message;
};

// The target area of every share of `options` for a region of `totalArea` square feet.
ShareAllocation allocateShares(const PartitionOptions& options, double totalArea);
// The lines shown under the share table, numbers in `unit` with Bengali digits.
AllocationSummary summariseAllocation(const ShareAllocation& allocation, AreaUnit unit);
// The number of shares whose target area is not above 0.
int countUnfilledShares(const ShareAllocation& allocation);

}  // namespace quillmark::freeform
