#pragma once
// The dimension tool ("dimension"): an aligned dimension placed with three taps, the first end,
// the second end, then the side and distance of the dimension line. Ends snap to the corners of
// the main boundary and the sub-plots and stay attached to them. A dimension started for a
// drawing without a scale ("স্কেলবিহীন") asks for its value right after it is placed.
//
// Also here: the commands that start it ("annotations.startDimension", scaleless with the
// argument true) and the dimension value entry.

#include <optional>
#include <string>

#include "framework/future.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/command_group.h"
#include "geometry/plane_point.h"

class QWidget;

namespace quillmark::freeform {

inline constexpr const char* kStartDimensionCommand = "annotations.startDimension";
inline constexpr const char* kScalelessDimensionHint =
    "স্কেলবিহীন dimension: geometry বসানোর পর নিজের feet-inch মান লিখুন।";

// The dimension being placed: "p1", "p2" or "offset"; none when no dimension is being placed.
std::optional<std::string> pendingDimensionStage(FreeformWorkspace& workspace);

// The dimension as it would be placed now, drawn while the tool waits for its second end or its
// offset: none before the first end, or without a hover point for the second.
struct DimensionPreview {
    PlanePoint p1;
    PlanePoint p2;
    double offset = 0;
};
std::optional<DimensionPreview> previewDimension(FreeformWorkspace& workspace);
// The first end of the dimension being placed where it is now (it follows the corner it is
// attached to); none before it is chosen.
std::optional<PlanePoint> pendingDimensionFirstEnd(FreeformWorkspace& workspace);
// Where the end placed or hovered last snapped to a corner; none when it did not snap.
std::optional<CanvasPoint> dimensionSnapMarker(FreeformWorkspace& workspace);
// The pointer over the canvas while a dimension is placed: the snapped point the next end would
// take, or in the offset stage the pointer itself.
void hoverDimension(FreeformWorkspace& workspace, PlanePoint p);
// Whether the dimension being placed is a scaleless one; false when none is placed.
bool pendingDimensionManual(FreeformWorkspace& workspace);
// Switches the dimension being placed between measured and scaleless (nothing when none is).
void setPendingDimensionManual(FreeformWorkspace& workspace, bool manual);
// Drops the dimension being placed and returns to the tool in use before it.
void cancelDimensionCommand(FreeformWorkspace& workspace);

// Starts placing a dimension (a manual one waits for its typed value): drops unfinished
// annotation drafts and the text selection, clears a dimension or text selection and selects the
// tool, remembering the one to return to.
void startDimension(FreeformWorkspace& workspace, bool manual = false);
// startDimension with the manual flag, then the scaleless hint.
void startScalelessDimension(FreeformWorkspace& workspace);

// One tap of the tool at plan point `p`; answers the id of the dimension it created, if any.
std::optional<std::string> placeDimensionPoint(FreeformWorkspace& workspace, PlanePoint p);
// The signed offset of the dimension line for a third tap at `p`: the distance along the normal
// of A -> B, at least 28 px off the line when the tap is within 12 px of it.
double dimensionOffsetFor(PlanePoint a, PlanePoint b, PlanePoint p, double zoom);

// The value entry: "Dimension value খালি রাখা যাবে না।" for a blank text.
std::optional<std::string> dimensionValueValidator(const std::string& text);
// Stores a typed value as given on the dimension (one undo step); nothing for an unknown id. The
// value entry hands it over trimmed.
void setDimensionValue(FreeformWorkspace& workspace, const std::string& id,
                       const std::string& value);
// Asks for the dimension's own value and stores it; completes when the prompt closes.
framework::Future<void> editDimensionValue(QWidget* context, FreeformWorkspace& workspace,
                                           const std::string& id);

// Fills the "dimension" tool's taps and registers "annotations.startDimension" with the
// annotations group of `groups`.
void installDimensionTool(const CommandGroupList& groups);

}  // namespace quillmark::freeform
