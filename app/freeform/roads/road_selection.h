#pragma once
// Switching between the road tools and selecting a road. Roads are addressed by their position
// in the document's sub-plot list (the item index); the road engine sees them by their position
// among the scene's roads (the road position).

#include <string>
#include <vector>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct PartitionScene;

inline constexpr const char* kStartRoadPenHint =
    "ক্যানভাসে রাস্তার শুরুর বিন্দুতে ট্যাপ করুন, এরপর একে একে পরের পয়েন্টে ট্যাপ করে রাস্তার "
    "পথ আঁকুন।";

// The road positions of the network of road `roadPosition`: the road alone when it has no
// network group, else every road of the scene with the same group, in scene order (the road
// included). Empty for a position outside the scene's roads.
std::vector<int> roadsOfSameNetwork(const PartitionScene& scene, int roadPosition);

// Switches to one of the road tools. The tool in use is remembered to come back to unless it is
// a road tool itself; the pen, network and extension sessions that do not belong to the new
// tool are dropped; the view is refitted after the next frame and the road tools and the canvas
// are told.
void switchRoadTool(FreeformWorkspace& workspace, const std::string& toolId);

// Selects road `itemIndex` for editing (partition phase only; nothing for an index that is out
// of range or not a road): it becomes the active item, the tool becomes "road-edit" and the
// canvas selection a road selection of that index.
void selectRoad(FreeformWorkspace& workspace, int itemIndex);

// Opens the road pen on a new road (partition phase only) with the hint toast.
void startRoadPen(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
