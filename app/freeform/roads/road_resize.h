#pragma once
// Changing a road by a typed value: shortening the open end of a two-point road by some feet, and
// giving a road (or its whole network) a new width. Shortening leaves the plots as they are and
// offers them the freed strip through the road change notice; a new width recomputes the plots at
// once. Also the empty-space pass of the road command: every piece of the main plot that no
// sub-plot or road covers becomes a gap road of one new network.

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "freeform/partition/partition_scene.h"
#include "freeform/road_engine/road_geometry.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct RoadRecord;

inline constexpr const char* kRoadCannotBeCut =
    "এই road geometry সরাসরি কাটা যাবে না। Centerline edit ব্যবহার করুন।";
inline constexpr const char* kRoadCutAmountNeeded = "কত ফুট রাস্তা কমাবেন লিখুন।";
inline constexpr const char* kRoadShortened =
    "রাস্তা ছোট হয়েছে—ফাঁকা জায়গা এডজাস্ট করবেন কি না নির্বাচন করুন।";
inline constexpr const char* kRoadCornersUneven =
    "এই রাস্তার বাহু আলাদাভাবে টেনে এডিট করুন — কর্ণারগুলো এখন একরকম নেই।";
inline constexpr const char* kRoadWidthChanged = "রাস্তার প্রস্থ পরিবর্তন করা হয়েছে।";

// Either the shortened road or why it cannot be shortened.
using ShortenResult = std::variant<RoadModel, std::string>;

// The first open end of document item `itemIndex` (the start when it is open, else the far end);
// none when the item is no road of the scene or has no open end.
std::optional<RoadEnd> firstOpenRoadEnd(FreeformWorkspace& workspace, int itemIndex);

// Road `road` of the list with centre-line end `endIndex` pulled back so that its end segment is
// `newLength` long. The end segment keeps at least a quarter of its length (at most 1 ft of it)
// and must lose more than 0.05 ft; otherwise the refusal names the least length.
ShortenResult shortenedRoad(const RoadNetwork& network, std::span<const RoadModel> roads, int road,
                            int endIndex, double newLength);

// Cuts `feet` off the first open end of item `itemIndex` as one undo step, leaving the notice of
// the freed space when a plot would gain; refusals are error toasts. True when it was cut.
bool shortenRoad(FreeformWorkspace& workspace, int itemIndex, double feet);

// A record whose width can be changed: it has a centre line, or exactly four corners.
bool canChangeRoadWidth(const RoadRecord& record);

// The road at width `width`: a plain four-cornered road is rebuilt straight between the middles
// of its ends; a road with a centre line keeps its sides (both halves, or the one side it has).
// None when it has neither a centre line nor four corners.
std::optional<RoadModel> roadWithWidth(const RoadModel& road, double width);

// Gives item `itemIndex` (and every road of its network) the width, recomputes the plots that
// roads cut, as one undo step. Nothing for a width that is not above 0 or an item that is no road.
void setRoadWidth(FreeformWorkspace& workspace, int itemIndex, double width);

// The empty-space pass of the road command: in the partition phase, one gap road per empty area
// of the main plot, appended as road records of one new network in one undo step; the first new
// road becomes the active item. Answers the number of roads added.
int addCorridorRoad(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
