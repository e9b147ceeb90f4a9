#pragma once
// Deleting a road, or a whole manually branched road network, as one undoable edit.

#include <optional>
#include <vector>

#include "freeform/partition/partition_scene.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kAutoRoadDeleted = "অটো রাস্তা ডিলিট হয়েছে—প্লটগুলো এডজাস্ট করুন।";
inline constexpr const char* kRoadDeleted = "রাস্তা ডিলিট করা হয়েছে।";
inline constexpr const char* kNetworkDeletedSuffix = "টি section-এর সম্পূর্ণ রাস্তা ডিলিট হয়েছে।";

// A copy of `network` whose roads and/or plots are replaced; the boundary, zoom and magnet
// radius are copied.
RoadNetwork copyWith(const RoadNetwork& network,
                     std::optional<std::vector<RoadModel>> roads = std::nullopt,
                     std::optional<std::vector<ScenePlot>> plots = std::nullopt);

// Deletes road `itemIndex` (nothing when it is no road). A road that is not manually branched,
// or has no network group, goes alone: the plots stay as they are and the land it frees is kept
// as the pending notice (always for an automatic road). A manually branched road takes its whole
// network with it, and the plots get the network's space back at once. One undo step either way;
// the active item follows the list.
void deleteRoad(FreeformWorkspace& workspace, int itemIndex);

}  // namespace quillmark::freeform
