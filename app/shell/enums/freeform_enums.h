#pragma once

// Enumerations of the Freeform divider.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Workflow phase of a Freeform project; stored by position as DRAWING (0, 1), INPUTTING (2, 3),
/// RESULT (4) and PARTITION (5).
enum class FreeformWorkflow { start, drawing, inputting, calculating, result, partition };
QM_ENUM_NAMES(FreeformWorkflow, "FreeformWorkflow", "start", "drawing", "inputting", "calculating",
              "result", "partition")

/// Fixed data of each FreeformWorkflow value.
struct FreeformWorkflowData {
    std::string_view storedPhase;  ///< phase written to project files
};
const FreeformWorkflowData& dataOf(FreeformWorkflow value);

/// Area unit of results; carries a key, a short and a long label and square feet per unit.
enum class AreaUnit { decimal, sqft, katha, bigha, acre, hectare };
QM_ENUM_NAMES(AreaUnit, "AreaUnit", "decimal", "sqft", "katha", "bigha", "acre", "hectare")

/// Fixed data of each AreaUnit value.
struct AreaUnitData {
    std::string_view key;
    std::string_view shortLabel;
    std::string_view longLabel;
    double squareFeet;  ///< square feet per unit
};
const AreaUnitData& dataOf(AreaUnit value);

/// Displayed length unit; carries a key.
enum class LengthInputUnit { ftin, ft, link, m };
QM_ENUM_NAMES(LengthInputUnit, "LengthInputUnit", "ftin", "ft", "link", "m")

/// Fixed data of each LengthInputUnit value.
struct LengthInputUnitData {
    std::string_view key;  ///< key written to files; the value name itself
};
const LengthInputUnitData& dataOf(LengthInputUnit value);

/// Kind of a measurement input key.
enum class InputKind { side, diag, angle, curve, curveStation, tiePrev, tieNext, tieLine };
QM_ENUM_NAMES(InputKind, "InputKind", "side", "diag", "angle", "curve", "curveStation", "tiePrev",
              "tieNext", "tieLine")

/// How the shape is computed from the measurements; carries a key.
enum class MeasurementMethod { diagonal, angle, tieLine, brahmagupta, average };
QM_ENUM_NAMES(MeasurementMethod, "MeasurementMethod", "diagonal", "angle", "tieLine", "brahmagupta",
              "average")

/// Fixed data of each MeasurementMethod value.
struct MeasurementMethodData {
    std::string_view key;
};
const MeasurementMethodData& dataOf(MeasurementMethod value);

/// Diagonals entered by hand or taken from a pattern.
enum class DiagonalEntryMode { manual, pattern };
QM_ENUM_NAMES(DiagonalEntryMode, "DiagonalEntryMode", "manual", "pattern")

/// Step of the measurement wizard.
enum class MeasurementPhase {
    boundary,
    quadFormulaChoice,
    quadMethod,
    sections,
    sectionDraft,
    measurement
};
QM_ENUM_NAMES(MeasurementPhase, "MeasurementPhase", "boundary", "quadFormulaChoice", "quadMethod",
              "sections", "sectionDraft", "measurement")

/// Whether the measurements are complete enough to calculate, and what is missing.
enum class GateStatus {
    ready,
    boundaryMissing,
    quadFormulaChoice,
    quadMethod,
    sections,
    manualDraft,
    tieLinePatternNotConfirmed,
    diagonalPatternNotSelected,
    manualDiagonalsIncomplete,
    formulaPatternNotSelected,
    manualSectionsIncomplete,
    inputsMissing,
    invalidQuadrilateral,
    invalidHybridQuadrilateral
};
QM_ENUM_NAMES(GateStatus, "GateStatus", "ready", "boundaryMissing", "quadFormulaChoice",
              "quadMethod", "sections", "manualDraft", "tieLinePatternNotConfirmed",
              "diagonalPatternNotSelected", "manualDiagonalsIncomplete",
              "formulaPatternNotSelected", "manualSectionsIncomplete", "inputsMissing",
              "invalidQuadrilateral", "invalidHybridQuadrilateral")

/// Why a calculation was refused.
enum class CalculationFailure {
    none,
    gate,
    manualFormulaShapeMismatch,
    angleShapeMismatch,
    // A triangle of the placement whose measured lengths cannot meet (one longer than the other
    // two together), or an angle solution that did not settle.
    triangleMismatch,
    angleNotConverged
};
QM_ENUM_NAMES(CalculationFailure, "CalculationFailure", "none", "gate",
              "manualFormulaShapeMismatch", "angleShapeMismatch", "triangleMismatch",
              "angleNotConverged")

/// Why a tie-line measurement cannot be used; carries a message.
enum class TieLineError { incomplete, noTriangle, markTooFar };
QM_ENUM_NAMES(TieLineError, "TieLineError", "incomplete", "noTriangle", "markTooFar")

/// Fixed data of each TieLineError value.
struct TieLineErrorData {
    std::string_view message;
};
const TieLineErrorData& dataOf(TieLineError value);

/// Shape of a curved side; carries a key.
enum class CurveType { arc, parabolic };
QM_ENUM_NAMES(CurveType, "CurveType", "arc", "parabolic")

/// Fixed data of each CurveType value.
struct CurveTypeData {
    std::string_view key;  ///< key written to files; the value name itself
};
const CurveTypeData& dataOf(CurveType value);

/// Apex of a curved side at mid-chord or at a measured station; carries a key.
enum class CurveMeasurementMode { midpoint, skewed };
QM_ENUM_NAMES(CurveMeasurementMode, "CurveMeasurementMode", "midpoint", "skewed")

/// Fixed data of each CurveMeasurementMode value.
struct CurveMeasurementModeData {
    std::string_view key;  ///< key written to files; the value name itself
};
const CurveMeasurementModeData& dataOf(CurveMeasurementMode value);

/// Whether a curved side adds area (outward bulge) or removes it (inward).
enum class CurveOperation { add, subtract };
QM_ENUM_NAMES(CurveOperation, "CurveOperation", "add", "subtract")

/// Quantity of a curved side that the curve sheet shows or asks for.
enum class CurvePart { chord, height, radius, area };
QM_ENUM_NAMES(CurvePart, "CurvePart", "chord", "height", "radius", "area")

/// Form of a length entry field: feet and inches, one number, or free text.
enum class FfInputKind { ftIn, single, text };
QM_ENUM_NAMES(FfInputKind, "FfInputKind", "ftIn", "single", "text")

/// Labels scale with the plan or keep their screen size.
enum class AnnotationScaleMode { world, fixed };
QM_ENUM_NAMES(AnnotationScaleMode, "AnnotationScaleMode", "world", "fixed")

/// What the canvas painter draws for. The value unused never occurs; it keeps the positions of the
/// others.
enum class CanvasState { drawing, inputting, result, unused, partition };
QM_ENUM_NAMES(CanvasState, "CanvasState", "drawing", "inputting", "result", "unused", "partition")

/// What a dimension end point is attached to.
enum class DimensionRefKind { mainVertex, mainEdge, subVertex, subEdge };
QM_ENUM_NAMES(DimensionRefKind, "DimensionRefKind", "mainVertex", "mainEdge", "subVertex",
              "subEdge")

/// Side of a vertex from which an angle is edited.
enum class VertexAngleSide { previous, next };
QM_ENUM_NAMES(VertexAngleSide, "VertexAngleSide", "previous", "next")

/// Why a vertex angle cannot be edited.
enum class VertexAngleBlocked { mainCorner, boundaryAngle };
QM_ENUM_NAMES(VertexAngleBlocked, "VertexAngleBlocked", "mainCorner", "boundaryAngle")

/// What a snapped point was attracted to; carries a label.
enum class MagnetTarget { close, own, mouza, cad, survey, mid, edge };
QM_ENUM_NAMES(MagnetTarget, "MagnetTarget", "close", "own", "mouza", "cad", "survey", "mid", "edge")

/// Fixed data of each MagnetTarget value.
struct MagnetTargetData {
    std::string_view label;
};
const MagnetTargetData& dataOf(MagnetTarget value);

/// Result of picking a diagonal by hand.
enum class ManualDiagonalOutcome { added, adjacent, invalid, duplicate };
QM_ENUM_NAMES(ManualDiagonalOutcome, "ManualDiagonalOutcome", "added", "adjacent", "invalid",
              "duplicate")

/// End of a sub-plot edge being moved.
enum class SubedgeEnd { p1, p2 };
QM_ENUM_NAMES(SubedgeEnd, "SubedgeEnd", "p1", "p2")

/// Whether a canvas tool has taken over the current drag.
enum class DragClaim { none, claimed };
QM_ENUM_NAMES(DragClaim, "DragClaim", "none", "claimed")

/// State of the gesture on the Freeform canvas.
enum class FreeformGesture { idle, pending, pan, toolDrag, pinch, done };
QM_ENUM_NAMES(FreeformGesture, "FreeformGesture", "idle", "pending", "pan", "toolDrag", "pinch",
              "done")

/// What a drag on the Freeform canvas moves: a text item (moved, resized or rotated), either end
/// point or the offset of a dimension, or a CAD vertex.
enum class FreeformDragTarget {
    none,
    textMove,
    textResize,
    textRotate,
    dimP1,
    dimP2,
    dimOffset,
    cadVertex
};
QM_ENUM_NAMES(FreeformDragTarget, "FreeformDragTarget", "none", "textMove", "textResize",
              "textRotate", "dimP1", "dimP2", "dimOffset", "cadVertex")

/// Where a tool panel is placed.
enum class PanelSlot { top, bottom, overlay };
QM_ENUM_NAMES(PanelSlot, "PanelSlot", "top", "bottom", "overlay")

/// Emphasis of a bottom action button.
enum class DockTone { normal, primary };
QM_ENUM_NAMES(DockTone, "DockTone", "normal", "primary")

/// Area fixing by moving a side parallel or by changing a side length.
enum class AreaFixMode { offset, length };
QM_ENUM_NAMES(AreaFixMode, "AreaFixMode", "offset", "length")

/// Why area fixing by length failed.
enum class AreaLengthFailure { edge, short_, parallel, length, shape, boundary };
QM_ENUM_NAMES(AreaLengthFailure, "AreaLengthFailure", "edge", "short", "parallel", "length",
              "shape", "boundary")

/// Outcome of area fixing.
enum class AreaFixStatus { success, approximate, alreadyAtTarget, failed, ignored };
QM_ENUM_NAMES(AreaFixStatus, "AreaFixStatus", "success", "approximate", "alreadyAtTarget", "failed",
              "ignored")

/// Which end of an edge moves during area fixing.
enum class EdgeEndpointMode { start, end, both };
QM_ENUM_NAMES(EdgeEndpointMode, "EdgeEndpointMode", "start", "end", "both")

/// How automatic division allocates the plot; carries a key.
enum class AutoAllocationMode { equal, amount, percent };
QM_ENUM_NAMES(AutoAllocationMode, "AutoAllocationMode", "equal", "amount", "percent")

/// Fixed data of each AutoAllocationMode value.
struct AutoAllocationModeData {
    std::string_view key;  ///< key written to files; the value name itself
};
const AutoAllocationModeData& dataOf(AutoAllocationMode value);

/// What an automatic-division pick on the canvas is for.
enum class AutoPickPurpose { subplot, start, frontage, road, line };
QM_ENUM_NAMES(AutoPickPurpose, "AutoPickPurpose", "subplot", "start", "frontage", "road", "line")

/// Kind of road; carries a key and a label.
enum class RoadType { public_, highway, lane, other };
QM_ENUM_NAMES(RoadType, "RoadType", "public", "highway", "lane", "other")

/// Fixed data of each RoadType value.
struct RoadTypeData {
    std::string_view key;
    std::string_view label;
};
const RoadTypeData& dataOf(RoadType value);

/// Road inside or outside the plot; carries a key.
enum class RoadLocation { inside, outside };
QM_ENUM_NAMES(RoadLocation, "RoadLocation", "inside", "outside")

/// Fixed data of each RoadLocation value.
struct RoadLocationData {
    std::string_view key;  ///< key written to files; the value name itself
};
const RoadLocationData& dataOf(RoadLocation value);

/// Road band drawn as a symbol or cut at its true width; carries a key.
enum class RoadWidthMode { symbolic, exact };
QM_ENUM_NAMES(RoadWidthMode, "RoadWidthMode", "symbolic", "exact")

/// Fixed data of each RoadWidthMode value.
struct RoadWidthModeData {
    std::string_view key;  ///< key written to files; the value name itself
};
const RoadWidthModeData& dataOf(RoadWidthMode value);

/// Step of the two-point scale calibration of the map underlay.
enum class CalPhase { pickFirst, pickSecond, readyDistance, enterDistance, result };
QM_ENUM_NAMES(CalPhase, "CalPhase", "pickFirst", "pickSecond", "readyDistance", "enterDistance",
              "result")

/// State of the map underlay set-up.
enum class SetupStage { loading, ready, failed, scale };
QM_ENUM_NAMES(SetupStage, "SetupStage", "loading", "ready", "failed", "scale")

/// Order in which survey points become the boundary; carries a label.
enum class SurveyOrderMode { file, around, hull, manual };
QM_ENUM_NAMES(SurveyOrderMode, "SurveyOrderMode", "file", "around", "hull", "manual")

/// Fixed data of each SurveyOrderMode value.
struct SurveyOrderModeData {
    std::string_view label;
};
const SurveyOrderModeData& dataOf(SurveyOrderMode value);

/// Kind of a shape in the DXF export; by position the layer names "BND", "PLOT" and "ROAD" (with a
/// running number), and "MAIN_PLOT", "SUBPLOTS", "ROADS" for the groups.
enum class CadShapeKind { boundary, plot, road };
QM_ENUM_NAMES(CadShapeKind, "CadShapeKind", "boundary", "plot", "road")

/// Fixed data of each CadShapeKind value.
struct CadShapeKindData {
    std::string_view layerName;       ///< layer name of one shape, followed by a running number
    std::string_view groupLayerName;  ///< layer name of the group
};
const CadShapeKindData& dataOf(CadShapeKind value);

/// Horizontal alignment of a DXF text.
enum class AcadAlign { left, center, right };
QM_ENUM_NAMES(AcadAlign, "AcadAlign", "left", "center", "right")

/// Kind of a workspace message.
enum class ToastKind { info, success, error };
QM_ENUM_NAMES(ToastKind, "ToastKind", "info", "success", "error")

}  // namespace quillmark
