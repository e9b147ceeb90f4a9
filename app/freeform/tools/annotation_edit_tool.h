#pragma once
// The annotation edit tool ("annot-edit"): selects and drags the free annotations of a drawing
// (free texts, dimensions and the two ends of CAD lines). A tap selects; a drag start decides what
// the drag changes (a text's place, size or turn, a dimension end or offset, a CAD line end),
// checks the locks and takes one undo snapshot; every move then edits the document without
// further undo entries, and the drag end lets go.
//
// The hit tests are the ones the canvas's annotation handler asks before any tool, so a tap on a
// text or dimension reaches this tool from the selection and partition tools too.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "freeform/partition/anchored_endpoints.h"
#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

struct CustomText;

inline constexpr const char* kAnnotationDragAttachment = "freeform-annotation-drag";

// What a drag of the tool changes: a text's place, size or turn, a dimension end or offset, a CAD
// line end.
using AnnotationDragKind = FreeformDragTarget;

// What the running drag changes; one per workspace.
struct AnnotationDragState {
    AnnotationDragKind kind = AnnotationDragKind::none;
    int index = -1;
    std::string endId;  // "p1" or "p2" for a CAD line end
    double startSize = 0;
    double startDistance = 1;
    double startAngle = 0;     // radians
    double startRotation = 0;  // degrees
    CanvasPoint grabOffset;
};

AnnotationDragState& annotationDragStateOf(FreeformWorkspace& workspace);

// What the tool opens outside itself. A generated dimension that still shows "Tap" asks for its
// value when it is tapped; without an opener the tap only selects it.
struct AnnotationEditHooks {
    std::function<void(FreeformWorkspace&, const std::string& dimensionId)> openDimensionValue;
};

// Index of the topmost custom text under `p` (-1 for none; none at all in dimension-only view).
int textAt(FreeformWorkspace& workspace, CanvasPoint p);
// Index of the topmost dimension whose label (22 px) or line (10 px) is under `p`, or -1.
int dimensionAt(FreeformWorkspace& workspace, CanvasPoint p);
// The CAD line end nearest to `p` within 22 px: ("p1" or "p2", line index).
std::optional<std::pair<std::string, int>> cadLineEndAt(FreeformWorkspace& workspace,
                                                        CanvasPoint p);

// The text's id, giving it a new "TXT" id first when it has none.
std::string ensureTextId(FreeformWorkspace& workspace, CustomText& text);
int customTextIndexOf(FreeformWorkspace& workspace, const std::optional<std::string>& id);
// Every dimension without an id gets a new "DIM" id (in place, no undo, no revision change).
void ensureDimensionIds(FreeformWorkspace& workspace);
// Selects text `index`; `additive` toggles it in the multi-selection instead of replacing it.
void selectText(FreeformWorkspace& workspace, int index, bool additive = false);

// The vertex snap of dimension and CAD line ends: the nearest main-boundary or sub-plot corner
// (or, while a mouza plot is traced, traced point) within 14 pixels, carried as an anchor on that
// corner when the corner has an id; else the free point.
struct VertexSnap {
    AnchoredPoint point;
    bool snapped = false;
};
VertexSnap findVertexSnap(FreeformWorkspace& workspace, CanvasPoint p, double zoom);

void annotationEditTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer,
                       const AnnotationEditHooks& hooks = {});
DragClaim annotationEditDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
void annotationEditDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
// One step of the held handle: moves, sizes or turns the text, moves a dimension end (snapped to
// a corner) or its offset, or a CAD line end (unsnapped, its anchor dropped); marks the document
// changed. No undo entry: the grab took one.
void dragAnnotationHandle(const AnnotationDragState& drag, FreeformWorkspace& workspace,
                          const CanvasPointerEvent& pointer);
void annotationEditDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

// Fills the "annot-edit" tool's pointer handling and adds the canvas's annotation handler with
// these hit tests.
void installAnnotationEditTool(const CommandGroupList& groups, AnnotationEditHooks hooks = {});

}  // namespace quillmark::freeform
