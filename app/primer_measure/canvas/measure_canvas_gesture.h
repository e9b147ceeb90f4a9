#pragma once
// The pointer gesture of the measuring editor's canvas: which pointers are down, where the press
// was (on screen and in the drawing), what is being dragged, the undo record taken when the drag
// began, the active corner shown with the point pin, the loupe, and the live rubber bands of the
// select and model window tools. A gesture runs from the first pointer down to the release of the
// last; the active corner outlives it.

#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_item_labels.h"

namespace quillmark::primer {

// Draft indexes used where an item index is expected.
inline constexpr int kPlotDraftItem = -1;
inline constexpr int kLineDraftItem = -2;

// The signed item index of an item field that stores the drafts as the two largest unsigned
// values (the active vertex, bend targets).
inline int signedItemIndex(std::size_t item) {
    if (item == static_cast<std::size_t>(-1)) return kPlotDraftItem;
    if (item == static_cast<std::size_t>(-2)) return kLineDraftItem;
    return static_cast<int>(item);
}
inline std::size_t unsignedItemIndex(int item) {
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(item));
}

// Screen-pixel thresholds of the gesture.
inline constexpr double kTapSlopPx = 8;
inline constexpr int kMagnifierHoldMs = 350;
// A press held this long without moving more than kTapSlopPx opens the context press (every
// tool but the draw tools, which hold for the loupe instead).
inline constexpr int kLongPressMs = 500;

struct MeasureCanvasGesture {
    std::set<int> activePointers;
    bool multiTouch = false;
    // A pointer taken by an overlay button of the canvas; the canvas ignores it.
    std::optional<int> claimedPointer;

    std::optional<QPointF> pointerDownScreen;
    std::optional<MeasurePoint> pointerDownModel;
    std::optional<MeasurePoint> lastDragPoint;
    bool pointerMoved = false;

    std::optional<int> draggedItem;  // -1 plot draft, -2 line draft, else an item index
    std::optional<std::size_t> draggedVertex;
    std::optional<std::size_t> draggedMap;
    std::optional<PlacedLabel> draggedLabel;
    std::optional<std::string> dragSnapshot;
    std::optional<std::pair<std::size_t, std::size_t>> draggedVertexRecord;

    // The active corner itself is the editor state's activeVertex (shown with the point pin).
    bool pinDragging = false;
    std::optional<MeasurePoint> pinGrabPoint;
    std::optional<MeasurePoint> pinGrabVertex;

    std::optional<MeasurePoint> hoverPoint;
    std::optional<MeasurePoint> magnifierPoint;
    // Canvas position at which the loupe is drawn.
    std::optional<QPointF> fingerPoint;

    std::optional<QRectF> selectionRect;
    bool crossingSelection = false;
    std::optional<QRectF> modelWindowRect;

    std::optional<int> cutHandle;
    std::optional<MeasurePoint> cutLastPoint;
    std::optional<MeasurePoint> baseTarget;

    bool labelDragMode = false;

    // The press became a long press: its context press has opened, and the rest of the gesture
    // (moves and the release) does nothing.
    bool longPressed = false;

    // Forgets where the press was.
    void forgetDown() {
        pointerDownScreen.reset();
        pointerDownModel.reset();
        lastDragPoint.reset();
        pointerMoved = false;
    }
};

}  // namespace quillmark::primer
