#pragma once
// The per-workspace state of the roads, partition, curve, dimension and annotation-edit features
// that their canvas tools, actions and hooks share, and the hooks that keep that state in step
// with the document when it changes. Each record is attached to the workspace on first use.
//
// The tools that fill these records (pointer handling, painting) come with their own features;
// what is here is what the workspace's groups read when the document changes or a tool is left.

#include <optional>
#include <string>
#include <vector>

#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

inline constexpr const char* kPartitionGroupAttachment = "freeform-partition-group";
inline constexpr const char* kRoadGroupAttachment = "freeform-road-group";
inline constexpr const char* kCurveToolAttachment = "freeform-curve-tool";
inline constexpr const char* kDimensionStepAttachment = "freeform-dimension-step";
inline constexpr const char* kAnnotationEditAttachment = "freeform-annotation-edit";

// A corner (or the side starting at it) of one sub-plot's outline.
struct PlotPointRef {
    int plotIndex = 0;
    int pointIndex = 0;
    bool operator==(const PlotPointRef&) const = default;
};

// The plot the area fix works on, with the number of outline points it had when it was taken.
struct AreaFixTarget {
    int plotIndex = 0;
    int pointCount = 0;
};

// A sub-plot corner whose angle edit asks along which of its two sides it is to move: side 1
// towards the previous corner, side 2 towards the next. The target angle is the edit's, not drawn.
struct EdgeSlideVertex {
    int plotIndex = 0;
    int pointIndex = 0;
    double targetAngle = 0;
};

struct PartitionGroupState {
    std::optional<PlotPointRef> selectedVertex;
    std::optional<EdgeSlideVertex> edgeSlide;
    // The sub-plot whose name and area label the partition tool may drag now.
    std::optional<int> labelMovePlot;
    // The corner the point tool added last.
    std::optional<PlotPointRef> lastAddedPoint;
    std::optional<PlotPointRef> hoverVertex;
    std::optional<PlotPointRef> hoverEdge;
    std::optional<PlotPointRef> previewEdge;
    std::vector<int> pickedPlots;
    std::optional<int> hoverPlot;
    std::optional<AreaFixTarget> areaFix;
    // One flag per sub-plot (marked for the next operation).
    std::vector<bool> plotFlags;
};

PartitionGroupState& partitionGroupStateOf(FreeformWorkspace& workspace);

// The road being drawn or edited: its entry mode ("path", "width", ...) and whether the user is
// drawing it now.
struct RoadEntry {
    std::string mode;
    bool drawing = false;
};

struct RoadGroupState {
    std::optional<RoadEntry> current;
    // The road (or road-bearing plot) the road tools work on, by id.
    std::optional<std::string> roadReference;
    std::optional<std::string> hoverRoadId;
    std::optional<CanvasPoint> previewPoint;
};

RoadGroupState& roadGroupStateOf(FreeformWorkspace& workspace);

struct CurveToolState {
    int hoveredEdge = -1;
};

CurveToolState& curveToolStateOf(FreeformWorkspace& workspace);

// The dimension tool's placement in progress; phases "first", "second" and "offset".
struct DimensionStep {
    std::string phase = "first";
};

std::optional<DimensionStep>& dimensionStepOf(FreeformWorkspace& workspace);

struct AnnotationEditState {
    std::optional<std::string> mode;
};

AnnotationEditState& annotationEditStateOf(FreeformWorkspace& workspace);

// Partition: drops every remembered plot, corner and side that the document's sub-plots no
// longer have, resizes the per-plot flags and clears the active sub-plot when it is gone. A
// dropped area-fix target while "partition-area-fix" is active switches to "partition".
void syncPartitionState(FreeformWorkspace& workspace);
// Roads: without any road or sub-plot in the document the remembered road is dropped.
void dropStaleRoadReference(FreeformWorkspace& workspace);
// Maps: in the drawing phase with the trace mode on, "draw" gives way to "mouza-trace".
void followMouzaTraceMode(FreeformWorkspace& workspace);
// Maps, at a phase change: entering drawing with the trace mode on and no calibration running
// starts "mouza-trace"; any phase but drawing and result ends the calibration run and the
// traced vertex's selection.
void followMouzaTracePhase(FreeformWorkspace& workspace, FreeformWorkflow oldPhase,
                           FreeformWorkflow newPhase);

}  // namespace quillmark::freeform
