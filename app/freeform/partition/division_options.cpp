#include "freeform/partition/division_options.h"

#include <algorithm>
#include <utility>

#include "freeform/geometry/sub_plot.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

constexpr int kMinShares = 2;
constexpr int kMaxShares = 50;

template <typename T>
void take(T& field, const std::optional<T>& change) {
    if (change) field = *change;
}

}  // namespace

PartitionOptions PartitionOptions::copyWith(const PartitionOptionsChange& change) const {
    PartitionOptions next = *this;
    take(next.areaUnit, change.areaUnit);
    take(next.shareCount, change.shareCount);
    take(next.allocationMode, change.allocationMode);
    take(next.shares, change.shares);
    take(next.startKind, change.startKind);
    take(next.startSide, change.startSide);
    take(next.referenceLine, change.referenceLine);
    take(next.shapePriority, change.shapePriority);
    take(next.gridPriority, change.gridPriority);
    take(next.gridPriorityChosen, change.gridPriorityChosen);
    take(next.specialShapeEnabled, change.specialShapeEnabled);
    take(next.specialShape, change.specialShape);
    take(next.specialShareIndex, change.specialShareIndex);
    take(next.frontageSides, change.frontageSides);
    take(next.roadEntrySides, change.roadEntrySides);
    take(next.keepNameOrder, change.keepNameOrder);
    take(next.scope, change.scope);
    take(next.targetPlotId, change.targetPlotId);
    take(next.targetPlotLabel, change.targetPlotLabel);
    take(next.targetGeneration, change.targetGeneration);
    take(next.targetIndex, change.targetIndex);
    return next;
}

PartitionOptions PartitionOptions::setShareField(int i, std::string_view key,
                                                 std::string_view value) const {
    if (i < 0 || i >= static_cast<int>(shares.size())) return *this;
    ShareEntry entry = shares[static_cast<std::size_t>(i)];
    if (key == "name") {
        entry.name = std::string(value);
    } else if (key == "value") {
        entry.valueText = std::string(value);
    } else if (key == "noRoad") {
        entry.noRoad = false;
    } else {
        return *this;
    }
    entry.noRoad = false;
    std::vector<ShareEntry> next = shares;
    next[static_cast<std::size_t>(i)] = std::move(entry);
    return copyWith({.shares = std::move(next)});
}

PartitionOptions PartitionOptions::withShareCount(int n) const {
    if (n == 0) n = kMinShares;
    n = std::clamp(n, kMinShares, kMaxShares);
    std::vector<ShareEntry> next = shares;
    while (static_cast<int>(next.size()) < n) {
        const int position = static_cast<int>(next.size()) + 1;
        next.push_back({"প্লট " + formatBengaliDigits(position), "", false});
    }
    next.resize(static_cast<std::size_t>(n));
    PartitionOptions result = copyWith({.shareCount = n, .shares = std::move(next)});
    if (result.specialShareIndex >= n) result.specialShareIndex = 0;
    return result;
}

PartitionOptions PartitionOptions::withGridPriority(bool single, bool doubleRows,
                                                    bool multiple) const {
    std::vector<std::string> kinds;
    if (single) kinds.emplace_back("single");
    if (doubleRows) kinds.emplace_back("double");
    if (multiple) kinds.emplace_back("multiple");
    return copyWith({.gridPriority = std::move(kinds), .gridPriorityChosen = true});
}

PartitionOptions defaultPartitionOptions(const std::string& scope, const SubPlot* target,
                                         std::optional<int> targetIndex, AreaUnit unit) {
    PartitionOptions options;
    options.areaUnit = unit;
    options.scope = scope == kScopeSubplot ? kScopeSubplot : kScopeMain;
    if (target) {
        if (!target->id.empty()) options.targetPlotId = target->id;
        options.targetPlotLabel = target->label;
        const std::int64_t generation = target->partitionGeneration.value_or(0);
        options.targetGeneration = generation > 0 ? generation : 0;
    }
    options.targetIndex = targetIndex;
    return options;
}

}  // namespace quillmark::freeform
