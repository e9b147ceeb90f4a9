#pragma once
// The pointer handling of the measuring editor's canvas. A press and its drag start what the
// current tool does (vertex, item, label or map drag, box, lasso or fence, model window, map
// placement, the draw tools' hover point with the 350 ms press-and-hold loupe); a press held for
// 500 ms without moving opens the context press in the other tools, as a right click does; the
// release decides what the gesture meant: a drag is committed as one undo step, a rubber band selects, a
// release within 8 screen pixels of the press is a tap for the tool's tap dispatcher. A second
// pointer turns the gesture into a pinch and puts back whatever was dragged. Esc ends whatever
// is in progress and returns to the pan tool.
//
// Positions are canvas positions (logical pixels of the canvas widget); they become drawing
// points through the editor's view transform.

#include <QPointF>
#include <QRectF>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "primer_measure/canvas/measure_area_selection.h"
#include "primer_measure/canvas/measure_canvas_gesture.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kEscapeSelectionCleared = "নির্বাচন মুছে গেছে · আবার Esc দিলে টুল বন্ধ";
inline constexpr const char* kEscapeCancelled = "নির্বাচন বাতিল · ক্যানভাস সরাতে টানুন";
inline constexpr const char* kUndoMapAlign = "ম্যাপ মেলানো";
inline constexpr const char* kUndoLabelMove = "লেবেল সরানো";
inline constexpr const char* kUndoItemEdit = "আইটেম সম্পাদনা";
inline constexpr const char* kUndoBend = "বাহু বাঁকানো";

struct CanvasPointerEvent {
    int pointer = 0;
    QPointF position;  // canvas position
    bool secondaryMouseButton = false;
    bool cancel = false;  // the system took the pointer (release only)
};

// Moves every point of the item by the offset, with a circle's centre and the anchor of texts and
// markers.
void translateItem(MeasureItem& item, MeasurePoint offset);

// The top-most visible map layer whose turned rectangle holds `p` (lower bounds inclusive, upper
// bounds exclusive); none when no layer does.
std::optional<std::size_t> mapLayerUnder(const MeasureEditorState& state, MeasurePoint p);

// The pan tool's pick of a map layer by its border: the top-most visible layer whose border band
// (14 screen pixels either side, turned with the layer) holds `p` is selected and the item and CAD
// selections end. Gives whether a layer was picked.
bool pickMapLayerAt(MeasureEditorState& state, MeasurePoint p);

class MeasureCanvasPointer {
  public:
    explicit MeasureCanvasPointer(MeasureEditorState& state);

    MeasureCanvasGesture& gesture() { return gesture_; }
    const MeasureCanvasGesture& gesture() const { return gesture_; }
    // The 350 ms press-and-hold timer of the draw and line tools.
    QTimer& magnifierTimer() { return magnifierTimer_; }
    // The 500 ms long-press timer of every other tool.
    QTimer& longPressTimer() { return longPressTimer_; }

    void pointerDown(const CanvasPointerEvent& event);
    void pointerMove(const CanvasPointerEvent& event);
    // Up and cancel.
    void pointerUp(const CanvasPointerEvent& event);
    // A press on the point pin: the active vertex is dragged through the pin, keeping its distance
    // from the finger.
    void pinPointerDown(const CanvasPointerEvent& event);
    // The pin's delete button takes its pointer, so that the canvas ignores its release.
    void claimPointer(int pointer) { gesture_.claimedPointer = pointer; }
    // Esc, the toolbar's "ESC" and the selection bar's close button.
    void cancelOnEscape();

    // Whether one finger pans the view in the current tool and gesture.
    bool oneFingerPans() const;

    // What the canvas hands to commands built elsewhere; each is optional.
    std::function<void(QPointF canvasPosition)> onContextPress;
    std::function<void(const std::vector<MeasurePoint>& path, bool fence, bool crossing)>
        onSelectInPolygon;
    std::function<void(const QRectF& rect, bool crossing)> onSelectInRect;
    std::function<void(const QRectF& rect)> onModelWindow;
    std::function<void(MeasurePoint target)> onBasePointTarget;
    std::function<void()> onFinishPlot;
    // The cut line's handles (kept by the cut tool): the handle a press takes (0 start, 1 end,
    // 2 the whole line) or none, the drag to a drawing point, and the end of the drag.
    std::function<std::optional<int>(MeasurePoint press)> onCutHandlePress;
    std::function<void(MeasurePoint point)> onCutHandleDrag;
    std::function<void()> onCutHandleRelease;
    std::function<void()> onHaptic;

  private:
    std::optional<MeasurePoint> toDrawing(QPointF canvas) const;
    QPointF toCanvas(MeasurePoint p) const;
    double toDrawingDistance(double screenPx) const;
    void haptic();
    void onMagnifierTimeout();
    void onLongPressTimeout();
    void restoreDragSnapshot();
    void clearDragState();
    std::vector<MeasurePoint>* draggedPoints();
    void moveDraggedVertex(MeasurePoint point);
    void moveDraggedItems(MeasurePoint point);
    bool pressDrawTools(MeasurePoint down, QPointF position);
    void pressMoveTools(MeasurePoint down);
    void releaseTap(const CanvasPointerEvent& event, bool wasMulti);
    void endCutLineDrag();
    void followCutEnd();

    MeasureEditorState& state_;
    MeasureCanvasGesture gesture_;
    QTimer magnifierTimer_;
    QTimer longPressTimer_;
};

}  // namespace quillmark::primer
