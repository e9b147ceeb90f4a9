/*
 * Turns pointer presses, moves and releases on the canvas into edits, selections, taps and context
 * presses. A press lets the first matching tool branch claim the gesture and, for document edits,
 * stores a snapshot; moves then change the document directly, and the last release compares it
 * with that snapshot to decide on an undo step. A second finger, a cancel or a long press applies
 * the snapshot again instead. Two single-shot timers open the loupe for the draw tools and the
 * context press for the others. The gesture struct is shared by these steps, so a branch that ends
 * a gesture has to clear what it set.
 */
#include "primer_measure/canvas/measure_canvas_pointer.h"

#include <QLineF>
#include <cmath>

#include "primer_measure/canvas/measure_side_bend.h"
#include "primer_measure/canvas/measure_view_math.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/taps/measure_finish_draft.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "primer_measure/taps/measure_tap_context.h"

namespace quillmark::primer {
namespace {

using Tool = MeasureEditorTool;

// Normalized, so width and height are not negative whichever way the drag went, which the size
// checks at release depend on. A drag from (10,10) to (4,2) gives left 4, top 2, width 6 and
// height 8.
QRectF spanned(MeasurePoint a, MeasurePoint b) {
    return QRectF(QPointF(a.first, a.second), QPointF(b.first, b.second)).normalized();
}

// `p` turned back by the layer's rotation about its rectangle's centre, relative to that centre.
QPointF inLayerFrame(const MeasureMapLayer& layer, MeasurePoint p) {
    const double cx = layer.x + layer.drawWidth / 2;
    const double cy = layer.y + layer.drawHeight / 2;
    // The negated angle undoes the layer's rotation. For a layer turned by 90 degrees, a point 5
    // above the centre in y becomes (5,0) in the layer's own frame, where plain half-width and
    // half-height tests work.
    const double a = -layer.rotationDeg * M_PI / 180.0;
    const double dx = p.first - cx;
    const double dy = p.second - cy;
    return {dx * std::cos(a) - dy * std::sin(a), dx * std::sin(a) + dy * std::cos(a)};
}

bool isDrawTool(Tool tool) {
    return tool == Tool::draw || tool == Tool::line;
}

// Remembers a non-empty selection as the one to bring back.
void rememberSelection(MeasureEditorState& state) {
    // An empty selection must not overwrite the remembered one: a second Esc gets here after the
    // first has already cleared the selection.
    if (state.itemSelection().empty() && state.cadSelection.empty()) return;
    state.previousItemSelection = {state.itemSelection().begin(), state.itemSelection().end()};
    state.previousCadSelection = {state.cadSelection.begin(), state.cadSelection.end()};
}

}  // namespace

// Shifts an item together with the copies of its position kept in its data, so that the points and
// those copies stay in step.
void translateItem(MeasureItem& item, MeasurePoint offset) {
    for (auto& point : item.points) {
        point.first += offset.first;
        point.second += offset.second;
    }
    // Without an object there are no position copies to move, and indexing other JSON values by
    // key could throw.
    if (!item.data.is_object()) return;
    auto circle = item.data.find("circleData");
    if (circle != item.data.end() && circle->is_object()) {
        // Only the centre moves, and only where it is stored as a number; other circle values do
        // not depend on the position.
        for (const char* key : {"cx", "cy"}) {
            auto value = circle->find(key);
            if (value != circle->end() && value->is_number()) {
                *value = value->get<double>() + (key[1] == 'x' ? offset.first : offset.second);
            }
        }
    }
    // These kinds repeat their anchor as x and y. The values are taken from the point already
    // moved, not shifted a second time.
    if ((item.kind == "text" || item.kind == "marker") && !item.points.empty()) {
        item.data["x"] = item.points.front().first;
        item.data["y"] = item.points.front().second;
    }
}

std::optional<std::size_t> mapLayerUnder(const MeasureEditorState& state, MeasurePoint p) {
    const auto& layers = state.editor().mapLayers;
    // Runs from the end of the list, so where layers overlap the one latest in the list wins.
    for (std::size_t i = layers.size(); i-- > 0;) {
        const MeasureMapLayer& layer = layers[i];
        if (!layer.visible) continue;
        const QPointF local = inLayerFrame(layer, p);
        const double hw = layer.drawWidth / 2;
        const double hh = layer.drawHeight / 2;
        // The low edges belong to the layer and the high edges do not, so a layer of zero width or
        // height is never hit.
        if (local.x() >= -hw && local.x() < hw && local.y() >= -hh && local.y() < hh) return i;
    }
    return std::nullopt;
}

// Picks a layer by a band along its rim, so that a tap well inside a large layer does not select
// it. The band reaches the tolerance t to both sides of the edge.
bool pickMapLayerAt(MeasureEditorState& state, MeasurePoint p) {
    const auto& layers = state.editor().mapLayers;
    const double t = screenToDrawing(state, 14);
    for (std::size_t i = layers.size(); i-- > 0;) {
        const MeasureMapLayer& layer = layers[i];
        if (!layer.visible) continue;
        const QPointF local = inLayerFrame(layer, p);
        const double hw = layer.drawWidth / 2;
        const double hh = layer.drawHeight / 2;
        const bool inGrown = std::abs(local.x()) <= hw + t && std::abs(local.y()) <= hh + t;
        // Capped at the smaller half side, which leaves no dead interior in a small layer. With
        // half sides 50 and 10 and t = 14 the shrink is 10, so inShrunk would need a distance
        // below 0 and the whole grown rectangle picks the layer.
        const double shrink = std::min(t, std::min(hw, hh));
        const bool inShrunk =
            std::abs(local.x()) < hw - shrink && std::abs(local.y()) < hh - shrink;
        if (inGrown && !inShrunk) {
            // The layer becomes the sole selection: selected items, CAD entities and CAD text are
            // dropped.
            state.selectedMapLayer = i;
            state.selectedCadText.reset();
            state.cadSelection.clear();
            state.itemSelection().clear();
            state.update();
            return true;
        }
    }
    // With no layer hit, a CAD entity under the point is picked.
    const MeasureTapContext& context = measureTapContext(state);
    if (state.editor().cadDrawing && context.cadEntityAt) {
        if (auto handle = context.cadEntityAt(p)) selectCadEntity(state, *handle);
    }
    // Also returned when a CAD entity was picked; the result speaks of map layers only.
    return false;
}

// The timer callbacks capture this, so the object has to stay at its address while the timers can
// fire.
MeasureCanvasPointer::MeasureCanvasPointer(MeasureEditorState& state) : state_(state) {
    magnifierTimer_.setSingleShot(true);
    magnifierTimer_.setInterval(kMagnifierHoldMs);
    QObject::connect(&magnifierTimer_, &QTimer::timeout, [this] { onMagnifierTimeout(); });
    longPressTimer_.setSingleShot(true);
    longPressTimer_.setInterval(kLongPressMs);
    QObject::connect(&longPressTimer_, &QTimer::timeout, [this] { onLongPressTimeout(); });
}

std::optional<MeasurePoint> MeasureCanvasPointer::toDrawing(QPointF canvas) const {
    // Until the canvas reports a size there is no drawing position. pointerDown then starts no
    // tool action, and pointerMove changes nothing in the drawing.
    if (!state_.canvasSize || !state_.canvasSize()) return std::nullopt;
    return canvasToDrawing(state_.viewTransform(), canvas);
}

QPointF MeasureCanvasPointer::toCanvas(MeasurePoint p) const {
    return drawingToCanvas(state_.viewTransform(), p);
}

double MeasureCanvasPointer::toDrawingDistance(double screenPx) const {
    return screenToDrawing(state_, screenPx);
}

void MeasureCanvasPointer::haptic() {
    if (onHaptic) onHaptic();
}

// Judged from the gesture as it stands, so the answer can change while a finger is down: with a
// draw tool it turns false once the loupe has opened or a corner is being dragged.
bool MeasureCanvasPointer::oneFingerPans() const {
    switch (state_.tool) {
        case Tool::pan:
            return true;
        case Tool::cut:
            return !gesture_.cutHandle.has_value();
        case Tool::draw:
        case Tool::line:
            return !gesture_.draggedVertex && !gesture_.magnifierPoint;
        default:
            return false;
    }
}

// Puts the document back as it was when the drag began. The record is taken out before it is
// applied, so a repeated call does nothing and a later release finds nothing to record as undo.
void MeasureCanvasPointer::restoreDragSnapshot() {
    if (!gesture_.dragSnapshot) return;
    const std::string snapshot = std::move(*gesture_.dragSnapshot);
    gesture_.dragSnapshot.reset();
    applyMeasureSnapshot(state_, snapshot);
}

// Forgets the drag without undoing it. Where the edit has to be taken back, restoreDragSnapshot
// must run first, because the record is dropped here.
void MeasureCanvasPointer::clearDragState() {
    gesture_.draggedItem.reset();
    gesture_.draggedVertex.reset();
    gesture_.draggedVertexRecord.reset();
    gesture_.draggedLabel.reset();
    gesture_.draggedMap.reset();
    gesture_.dragSnapshot.reset();
    gesture_.pinDragging = false;
    gesture_.pinGrabPoint.reset();
    gesture_.pinGrabVertex.reset();
}

// Resolves the dragged item to its live point list, or null for an index outside the items. The
// pointer refers into the document, so callers fetch it anew for each step instead of keeping it.
std::vector<MeasurePoint>* MeasureCanvasPointer::draggedPoints() {
    if (!gesture_.draggedItem) return nullptr;
    MeasureDocument& document = state_.editor().document;
    const int item = *gesture_.draggedItem;
    if (item == kPlotDraftItem) return &document.currentPoints;
    if (item == kLineDraftItem) return &document.nativeLineDraft;
    if (item < 0 || static_cast<std::size_t>(item) >= document.items.size()) return nullptr;
    return &document.items[static_cast<std::size_t>(item)].points;
}

void MeasureCanvasPointer::pointerDown(const CanvasPointerEvent& event) {
    auto& g = gesture_;
    // The set holds a pointer once, so a press that pinPointerDown has already entered does not
    // look like a second finger here.
    g.activePointers.insert(event.pointer);
    // Called after a branch has set its own state, because the callback may act on the gesture
    // just begun.
    const auto contextPress = [&] {
        if (!isDrawTool(state_.tool) && event.secondaryMouseButton && onContextPress) {
            onContextPress(event.position);
        }
    };

    if (g.activePointers.size() >= 2) {
        // A second finger: the drag in progress is put back and nothing edits until all are up.
        g.multiTouch = true;
        // A lasso, box or model window in progress stays stored here, but pointerMove stops
        // extending it while multiTouch is set, and pointerUp discards it.
        magnifierTimer_.stop();
        longPressTimer_.stop();
        g.hoverPoint.reset();
        g.magnifierPoint.reset();
        // Has to come before the drag fields are reset and the view is updated, so that the
        // document is back in its earlier state by then.
        restoreDragSnapshot();
        g.draggedItem.reset();
        g.draggedVertex.reset();
        g.draggedLabel.reset();
        g.draggedMap.reset();
        state_.bendDragging = false;
        g.pinDragging = false;
        endCutLineDrag();
        state_.update();
        return;
    }
    // The claimed pointer belongs to an overlay button, and a pin drag has already set up its own
    // press; going on would overwrite its grab point.
    if ((g.claimedPointer && *g.claimedPointer == event.pointer) || g.pinDragging) return;
    g.multiTouch = false;
    g.longPressed = false;
    g.pointerMoved = false;
    g.pointerDownScreen = event.position;
    g.pointerDownModel = toDrawing(event.position);
    g.lastDragPoint = g.pointerDownModel;
    // A secondary button opens the context press at once; the draw tools hold for the loupe.
    if (!event.secondaryMouseButton && !isDrawTool(state_.tool) && g.pointerDownModel) {
        longPressTimer_.start();
    } else {
        longPressTimer_.stop();
    }
    // Without a drawing position no tool can act, but a secondary button still gets its context
    // press.
    if (!g.pointerDownModel) {
        contextPress();
        return;
    }
    const MeasurePoint down = *g.pointerDownModel;
    const Tool tool = state_.tool;

    // The handle is tested first and claims the press within 30 screen pixels; a press elsewhere
    // goes on as a possible tap of the bend tool.
    if (tool == Tool::bend) {
        const auto handle = bendHandle(state_);
        if (handle && pointDistance(handle->second, down) <= toDrawingDistance(30)) {
            state_.bendDragging = true;
            g.dragSnapshot = buildMeasureSnapshot(state_);
            haptic();
            state_.update();
            contextPress();
            return;
        }
    }
    // The cut line can be grabbed only when both of its ends are set. No snapshot is taken, and
    // the release records no undo step for it.
    if (tool == Tool::cut && state_.cut.lineStart && state_.cut.lineEnd && onCutHandlePress) {
        if (auto handle = onCutHandlePress(down)) {
            haptic();
            g.cutHandle = *handle;
            g.cutLastPoint = down;
            state_.pickedPoints.clear();
            followCutEnd();
            state_.update();
            contextPress();
            return;
        }
    }
    // Corners of the current selection take precedence over item hits, so a press near one starts
    // a corner drag even where it also lies on an item.
    if (tool == Tool::select && !state_.removeMode && !state_.itemSelection().empty()) {
        if (auto corner = nearestSelectedVertex(state_, down)) {
            haptic();
            g.draggedItem = static_cast<int>(corner->first);
            g.draggedVertex = corner->second;
            g.draggedVertexRecord = corner;
            g.dragSnapshot = buildMeasureSnapshot(state_);
            state_.update();
            contextPress();
            return;
        }
    }
    if (tool == Tool::select && state_.tapTarget != "side") {
        bool hit = hitItem(state_, down).has_value() || hitSide(state_, down, 12.0).has_value();
        // The CAD test runs only when neither an item nor a side was hit and a CAD drawing is
        // present.
        if (!hit && state_.editor().cadDrawing) {
            const MeasureTapContext& context = measureTapContext(state_);
            hit = context.cadEntityAt && context.cadEntityAt(down).has_value();
        }
        if (!hit) {
            // A press on empty ground starts the area selection: a rectangle of zero size for the
            // box shape, a path of one point for the other shapes. A press on something starts
            // nothing here and is left for the release to treat as a tap.
            if (state_.selectionShape == "box") {
                g.selectionRect = QRectF(QPointF(down.first, down.second), QSizeF(0, 0));
            } else {
                state_.selectionPath = {down};
            }
            g.crossingSelection = false;
            state_.update();
            contextPress();
            return;
        }
    }
    switch (tool) {
        case Tool::modelWindow:
            g.modelWindowRect = QRectF(QPointF(down.first, down.second), QSizeF(0, 0));
            state_.update();
            break;
        case Tool::mapPlace:
            if (state_.pendingMapPlacement) {
                state_.pendingMapPlacement->x = down.first;
                state_.pendingMapPlacement->y = down.second;
                state_.repaint();
            }
            break;
        case Tool::mapMove:
            // A press beside the layers takes no snapshot, so the moves that follow leave the map
            // layers alone.
            if (auto layer = mapLayerUnder(state_, down)) {
                g.draggedMap = *layer;
                g.dragSnapshot = buildMeasureSnapshot(state_);
            }
            break;
        case Tool::draw:
        case Tool::line:
            pressDrawTools(down, event.position);
            break;
        case Tool::move:
        case Tool::point:
            pressMoveTools(down);
            break;
        default:
            break;
    }
    contextPress();
}

// Either makes a draft corner active or prepares a new point. Nothing is added to the draft at the
// press; releaseTap places the point held in hoverPoint, if there still is one.
bool MeasureCanvasPointer::pressDrawTools(MeasurePoint down, QPointF position) {
    auto& g = gesture_;
    const bool plot = state_.tool == Tool::draw;
    const auto& draft =
        plot ? state_.editor().document.currentPoints : state_.editor().document.nativeLineDraft;
    const double radius = toDrawingDistance(12);
    for (std::size_t i = 0; i < draft.size(); ++i) {
        // The first corner of a plot that can close is left to the draw tool's tap.
        if (plot && i == 0 && draft.size() >= 3) continue;
        // The first corner in list order within reach wins, even if a later one is nearer.
        if (pointDistance(draft[i], down) <= radius) {
            state_.activeVertex = std::make_pair(plot ? kPlotDraftTarget : kLineDraftTarget, i);
            // With no hover point, the release of this press places no new point on top of the
            // corner.
            g.hoverPoint.reset();
            magnifierTimer_.stop();
            g.magnifierPoint.reset();
            haptic();
            state_.repaint();
            state_.update();
            return true;
        }
    }
    g.hoverPoint = snapPoint(state_, down);
    g.fingerPoint = position;
    // If the press stays still until this runs out, onMagnifierTimeout opens the loupe at the
    // hover point.
    magnifierTimer_.start();
    state_.update();
    return false;
}

// Chooses what a press of the move or point tool drags: a label in label mode, else the item hit,
// and for the point tool one of its corners. Without a match draggedItem stays empty and no
// snapshot is taken.
void MeasureCanvasPointer::pressMoveTools(MeasurePoint down) {
    auto& g = gesture_;
    auto& items = state_.editor().document.items;
    if (state_.tool == Tool::move && g.labelDragMode) {
        for (const PlacedLabel& label : measureTapContext(state_).labelHitBoxes) {
            const QRectF& r = label.bounds;
            if (down.first >= r.left() && down.first < r.right() && down.second >= r.top() &&
                down.second < r.bottom()) {
                g.draggedLabel = label;
                break;
            }
        }
    }
    // A label is kept only if its item still exists; otherwise the press falls back to an ordinary
    // item hit.
    if (g.draggedLabel && g.draggedLabel->itemIndex >= 0 &&
        static_cast<std::size_t>(g.draggedLabel->itemIndex) < items.size()) {
        g.draggedItem = g.draggedLabel->itemIndex;
    } else {
        g.draggedLabel.reset();
        if (auto hit = hitItem(state_, down)) g.draggedItem = static_cast<int>(*hit);
    }
    if (!g.draggedItem) return;
    const std::size_t index = static_cast<std::size_t>(*g.draggedItem);
    const MeasureItem& item = items[index];
    // For kinds with editable corners the point tool must land on one, or the grab is given up and
    // the item does not move. Circles, dimensions, texts and markers skip this and are dragged
    // whole.
    if (state_.tool == Tool::point && !g.draggedLabel && item.kind != "circle" &&
        item.kind != "dimension" && item.kind != "text" && item.kind != "marker") {
        const double radius = toDrawingDistance(16);
        for (std::size_t v = 0; v < item.points.size(); ++v) {
            if (pointDistance(item.points[v], down) <= radius) {
                g.draggedVertex = v;
                state_.activeVertex = std::make_pair(index, v);
                break;
            }
        }
        if (!g.draggedVertex) {
            g.draggedItem.reset();
            return;
        }
    }
    // Taken before the first move, so that the release can tell an edit from a mere press.
    g.dragSnapshot = buildMeasureSnapshot(state_);
    auto& selection = state_.itemSelection();
    // An item already selected leaves the selection alone, so that moveDraggedItems carries the
    // whole selection along; another item becomes the only one selected.
    if (std::find(selection.begin(), selection.end(), index) == selection.end()) {
        selection = {index};
        state_.update();
    }
}

void MeasureCanvasPointer::onMagnifierTimeout() {
    auto& g = gesture_;
    // Checked again because the tool, the pointers or the state may have changed since the timer
    // was started.
    if (state_.disposed() || !isDrawTool(state_.tool) || g.activePointers.size() != 1 ||
        g.multiTouch || g.pointerMoved) {
        return;
    }
    // From here on the draw gesture aims instead of panning: pointerMove no longer gives it up
    // beyond the slop, and the loupe follows the snapped point.
    g.magnifierPoint = g.hoverPoint;
    state_.update();
    state_.repaint();
}

void MeasureCanvasPointer::onLongPressTimeout() {
    auto& g = gesture_;
    if (state_.disposed() || isDrawTool(state_.tool) || g.activePointers.size() != 1 ||
        g.multiTouch || g.pointerMoved || g.pinDragging || !g.pointerDownScreen) {
        return;
    }
    // Copied before forgetDown clears the press position that the callback needs.
    const QPointF position = *g.pointerDownScreen;
    // The press means the menu, not an edit: whatever it started is put back before the sheet
    // opens, so that neither a later move nor the release changes the drawing.
    restoreDragSnapshot();
    clearDragState();
    state_.bendDragging = false;
    endCutLineDrag();
    g.selectionRect.reset();
    state_.selectionPath.clear();
    g.modelWindowRect.reset();
    g.baseTarget.reset();
    // pointerMove and pointerUp look at this flag and ignore the rest of the press.
    g.longPressed = true;
    g.forgetDown();
    state_.update();
    // Called last, when the gesture is already settled, so the callback finds no drag in progress.
    if (onContextPress) onContextPress(position);
}

// Starts a corner drag from the pin. The press does not have to lie on the corner: the offset
// between the two is kept, so the corner stays visible beside the finger.
void MeasureCanvasPointer::pinPointerDown(const CanvasPointerEvent& event) {
    auto& g = gesture_;
    if (!state_.activeVertex) return;
    const int item = signedItemIndex(state_.activeVertex->first);
    // Set before the checks because draggedPoints resolves the list from it; a failed check clears
    // it again, and the pointer is registered only afterwards.
    g.draggedItem = item;
    std::vector<MeasurePoint>* points = draggedPoints();
    const std::size_t vertex = state_.activeVertex->second;
    const auto grab = toDrawing(event.position);
    if (points == nullptr || vertex >= points->size() || !grab) {
        g.draggedItem.reset();
        return;
    }
    g.activePointers.insert(event.pointer);
    g.pinDragging = true;
    g.draggedVertex = vertex;
    g.pinGrabVertex = (*points)[vertex];
    g.pinGrabPoint = grab;
    g.pointerDownScreen = event.position;
    g.pointerDownModel = grab;
    g.lastDragPoint = grab;
    g.pointerMoved = false;
    g.dragSnapshot = buildMeasureSnapshot(state_);
    g.hoverPoint.reset();
    magnifierTimer_.stop();
    // The loupe opens at once, without the hold that the draw tools need.
    g.magnifierPoint = (*points)[vertex];
    g.fingerPoint = toCanvas((*points)[vertex]);
    state_.repaint();
}

void MeasureCanvasPointer::pointerMove(const CanvasPointerEvent& event) {
    auto& g = gesture_;
    if (g.claimedPointer && *g.claimedPointer == event.pointer) return;
    if (g.longPressed) return;
    // Measured on screen from the press. Exactly 8 pixels is still a tap, and once pointerMoved is
    // set, moving back does not clear it.
    if (g.pointerDownScreen && QLineF(*g.pointerDownScreen, event.position).length() > kTapSlopPx) {
        g.pointerMoved = true;
        longPressTimer_.stop();
        if (isDrawTool(state_.tool) && !g.draggedVertex && !g.magnifierPoint) {
            // The finger pans the view; no point is placed.
            magnifierTimer_.stop();
            g.hoverPoint.reset();
            state_.repaint();
            return;
        }
    }
    const auto point = toDrawing(event.position);
    if (!point) return;
    const MeasurePoint p = *point;
    const bool onePointer = g.activePointers.size() == 1 && !g.multiTouch;
    const Tool tool = state_.tool;
    BasePointMove& base = state_.basePointMove;

    // Bend and cut drags are checked before the tool branches because they own the whole gesture
    // once begun.
    if (state_.bendDragging && onePointer) {
        dragBend(state_, p);
        return;
    }
    if (g.cutHandle && onePointer) {
        if (onCutHandleDrag) onCutHandleDrag(p);
        g.cutLastPoint = p;
        followCutEnd();
        state_.repaint();
        return;
    }
    if (tool == Tool::basePoint && base.basePoint && onePointer) {
        // The snapped target is kept in the gesture for the release and copied into the state for
        // display; the move itself is left to the callback at release.
        g.baseTarget = snapPoint(state_, p);
        base.targetPoint = g.baseTarget;
        state_.pickedPoints = {*base.basePoint, *g.baseTarget};
        state_.update();
        return;
    }
    if (tool == Tool::select) {
        auto& lasso = state_.selectionPath;
        if (!lasso.empty() && !g.multiTouch && g.pointerDownModel) {
            // A point is added only after more than 4 screen pixels, which keeps the path short
            // during slow movement.
            if (pointDistance(lasso.back(), p) > toDrawingDistance(4)) {
                // The direction is fixed by the second point alone: a start to the left selects by
                // crossing. The later course of the lasso does not change it.
                if (lasso.size() == 1) g.crossingSelection = p.first < lasso.front().first;
                lasso.push_back(p);
                state_.update();
            }
            return;
        }
        if (g.selectionRect && !g.multiTouch && g.pointerDownModel) {
            g.selectionRect = spanned(*g.pointerDownModel, p);
            // Unlike the lasso, the box decides anew at each move. Pressed at x = 100, it is a
            // crossing box while the pointer is at 80 and a window box at 120.
            g.crossingSelection = p.first < g.pointerDownModel->first;
            state_.update();
            return;
        }
    }
    if (tool == Tool::modelWindow && !g.multiTouch && g.pointerDownModel) {
        g.modelWindowRect = spanned(*g.pointerDownModel, p);
        state_.update();
        return;
    }
    if (tool == Tool::mapPlace && onePointer && state_.pendingMapPlacement) {
        state_.pendingMapPlacement->x = p.first;
        state_.pendingMapPlacement->y = p.second;
        state_.repaint();
        return;
    }
    if (!onePointer) return;
    // Layers move by the step since the last point, so lastDragPoint has to advance with each move
    // or the same distance would be added again.
    if (g.draggedMap) {
        auto& layers = state_.editor().mapLayers;
        if (*g.draggedMap < layers.size() && g.lastDragPoint) {
            layers[*g.draggedMap].x += p.first - g.lastDragPoint->first;
            layers[*g.draggedMap].y += p.second - g.lastDragPoint->second;
        }
        g.lastDragPoint = p;
        state_.repaint();
        return;
    }
    // Checked before the draw tools, so that a draft corner dragged by its pin is moved instead of
    // the hover point.
    if (g.draggedVertex) {
        moveDraggedVertex(p);
        return;
    }
    if (isDrawTool(tool)) {
        g.hoverPoint = snapPoint(state_, p);
        if (g.magnifierPoint) g.magnifierPoint = g.hoverPoint;
        g.fingerPoint = event.position;
        state_.repaint();
        return;
    }
    if (g.draggedItem) moveDraggedItems(p);
}

// Writes the snapped position straight into the point list and keeps the active corner and the
// loupe on it. The undo step waits for the release.
void MeasureCanvasPointer::moveDraggedVertex(MeasurePoint p) {
    auto& g = gesture_;
    std::vector<MeasurePoint>* points = draggedPoints();
    if (points == nullptr || *g.draggedVertex >= points->size()) return;
    MeasurePoint target = p;
    if (g.pinDragging && g.pinGrabVertex && g.pinGrabPoint) {
        // Keeps the offset of the grab. With the corner at (10,10), grabbed at (12,15) and the
        // pointer now at (20,18), the target is (18,13), so the corner does not jump under the
        // finger.
        target = {g.pinGrabVertex->first + p.first - g.pinGrabPoint->first,
                  g.pinGrabVertex->second + p.second - g.pinGrabPoint->second};
    }
    const int item = *g.draggedItem;
    const std::size_t vertex = *g.draggedVertex;
    SnapOptions options;
    // Passed in the unsigned form in which activeVertex also stores it, where -1 and -2 stand for
    // the two drafts.
    options.leaveOut = std::make_pair(unsignedItemIndex(item), vertex);
    // Only the last corner of a plot draft of 4 or more may close onto its first one.
    options.allowDraftClosing = item == kPlotDraftItem && state_.tool == Tool::draw &&
                                points->size() >= 4 && vertex + 1 == points->size();
    (*points)[vertex] = snapPoint(state_, target, options);
    state_.activeVertex = std::make_pair(unsignedItemIndex(item), vertex);
    g.magnifierPoint = (*points)[vertex];
    g.fingerPoint = toCanvas((*points)[vertex]);
    g.lastDragPoint = p;
    state_.repaint();
}

// Shifts either one label or a set of items by the step since the last move. Drafts are not moved
// here, and the positions are not snapped.
void MeasureCanvasPointer::moveDraggedItems(MeasurePoint p) {
    auto& g = gesture_;
    auto& items = state_.editor().document.items;
    const int dragged = *g.draggedItem;
    if (dragged < 0 || static_cast<std::size_t>(dragged) >= items.size() || !g.lastDragPoint) {
        return;
    }
    const MeasurePoint delta{p.first - g.lastDragPoint->first, p.second - g.lastDragPoint->second};
    if (g.draggedLabel) {
        MeasureItem& item = items[static_cast<std::size_t>(dragged)];
        if (!item.data.is_object()) item.data = nlohmann::ordered_json::object();
        // The label's offset is kept per label key in the item's data, and the item's points stay
        // as they are. Values that are not objects are replaced on the way down, as there would be
        // nowhere to store the offset.
        auto& labels = item.data["nativeLabels"];
        if (!labels.is_object()) labels = nlohmann::ordered_json::object();
        auto& entry = labels[g.draggedLabel->key];
        if (!entry.is_object()) entry = nlohmann::ordered_json::object();
        const auto number = [&](const char* key) {
            auto it = entry.find(key);
            return it != entry.end() && it->is_number() ? it->get<double>() : 0.0;
        };
        // Adds to the stored offset, with 0 for a missing or non-numeric one: an ox of 3 and a
        // step of 2 give 5.
        entry["ox"] = number("ox") + delta.first;
        entry["oy"] = number("oy") + delta.second;
    } else {
        const auto& selection = state_.itemSelection();
        const std::size_t index = static_cast<std::size_t>(dragged);
        std::vector<std::size_t> moving = {index};
        // Dragging a selected item moves the whole selection; dragging an unselected one moves
        // only that item and what its groups add.
        if (std::find(selection.begin(), selection.end(), index) != selection.end()) {
            moving = selection;
        }
        // Being a set, it drops repeated indexes before the groups are expanded.
        const std::set<std::size_t> group(moving.begin(), moving.end());
        for (std::size_t i : expandSelectionToGroups(state_.editor().document, group)) {
            if (i < items.size()) translateItem(items[i], delta);
        }
    }
    g.lastDragPoint = p;
    state_.repaint();
}

void MeasureCanvasPointer::pointerUp(const CanvasPointerEvent& event) {
    auto& g = gesture_;
    // A claimed release only gives the pointer back; the canvas gesture is left as it was.
    if (g.claimedPointer && *g.claimedPointer == event.pointer) {
        g.activePointers.erase(event.pointer);
        g.claimedPointer.reset();
        return;
    }
    // A release of a pointer whose press the canvas never saw (a double click's second press,
    // a press on an overlay control) ends nothing.
    if (g.activePointers.count(event.pointer) == 0) return;
    // Saved because the flag is cleared below, while the branches still have to know that a second
    // finger had joined.
    const bool wasMulti = g.multiTouch;
    g.activePointers.erase(event.pointer);
    longPressTimer_.stop();
    // Only the last pointer to lift ends the gesture; earlier releases leave the results to it.
    if (!g.activePointers.empty()) return;
    if (g.longPressed) {
        // The long press opened its context press; its release ends nothing more.
        g.longPressed = false;
        g.multiTouch = false;
        g.forgetDown();
        return;
    }
    g.multiTouch = false;
    const bool up = !event.cancel;
    const Tool tool = state_.tool;
    // Turns lengths in the drawing into screen pixels, so the size limits below do not depend on
    // the zoom.
    const double scale = measureViewScale(state_);

    if (g.cutHandle) {
        endCutLineDrag();
        g.forgetDown();
        state_.update();
        return;
    }
    if (state_.bendDragging) {
        state_.bendDragging = false;
        if (auto snapshot = std::move(g.dragSnapshot)) {
            // Moving from an optional leaves it holding an emptied string, so it has to be reset
            // explicitly or a later release would take that for a snapshot.
            g.dragSnapshot.reset();
            if (wasMulti || !up) {
                applyMeasureSnapshot(state_, *snapshot);
            } else if (*snapshot != buildMeasureSnapshot(state_)) {
                pushMeasureUndo(state_, kUndoBend, *snapshot);
                state_.scheduleAutosave();
            }
        }
        g.forgetDown();
        state_.update();
        return;
    }
    // Only a real drag commits the target here. A press that did not move goes on to releaseTap
    // and is handled as a tap.
    if (tool == Tool::basePoint && state_.basePointMove.basePoint && g.baseTarget &&
        g.pointerMoved && !wasMulti && up) {
        const MeasurePoint target = *g.baseTarget;
        g.forgetDown();
        if (onBasePointTarget) onBasePointTarget(target);
        return;
    }
    if (tool == Tool::select && !state_.selectionPath.empty()) {
        const std::vector<MeasurePoint> path = std::move(state_.selectionPath);
        state_.selectionPath.clear();
        double length = 0;
        for (std::size_t i = 1; i < path.size(); ++i) length += pointDistance(path[i - 1], path[i]);
        g.forgetDown();
        // The length is that of the whole path, not the distance between its ends. At 2 pixels per
        // drawing unit a path of 5 units makes 10 pixels and is dropped, while 6 units make 12 and
        // select.
        if (!wasMulti && up && length * scale >= 12 && onSelectInPolygon) {
            onSelectInPolygon(path, state_.selectionShape == "fence", g.crossingSelection);
        }
        state_.update();
        return;
    }
    if (tool == Tool::select && g.selectionRect) {
        const QRectF rect = *g.selectionRect;
        g.selectionRect.reset();
        // One side of 8 pixels is enough, so a flat strip also selects.
        if (!wasMulti && up && (rect.width() * scale >= 8 || rect.height() * scale >= 8)) {
            g.forgetDown();
            if (onSelectInRect) onSelectInRect(rect, g.crossingSelection);
            state_.update();
            return;
        }
        // Ended here so that a cancelled or two-finger box cannot go on as a tap; a tiny box falls
        // through to releaseTap, which still requires that the pointer stayed within the slop.
        if (wasMulti || !up) {
            g.forgetDown();
            state_.update();
            return;
        }
        // A very small box is a tap of the select tool.
    }
    if (tool == Tool::modelWindow) {
        std::optional<QRectF> rect = g.modelWindowRect;
        g.modelWindowRect.reset();
        if (wasMulti || !up) rect.reset();
        // Here both sides need 8 pixels: a strip of 100 by 5 would pass as a selection box but is
        // no window.
        if (rect && (rect->width() * scale < 8 || rect->height() * scale < 8)) rect.reset();
        g.forgetDown();
        if (rect) {
            // The tool is changed before the callback runs, so the callback already finds the pan
            // tool.
            selectTool(state_, Tool::pan);
            if (onModelWindow) onModelWindow(*rect);
        }
        state_.update();
        return;
    }
    if (tool == Tool::mapPlace) {
        // After a cancel or a second finger the placement stays pending and can be tried again.
        if (!wasMulti && up && state_.pendingMapPlacement) {
            state_.finishMapPlacement(
                MeasurePoint{state_.pendingMapPlacement->x, state_.pendingMapPlacement->y});
        }
        g.forgetDown();
        state_.update();
        return;
    }
    releaseTap(event, wasMulti);
}

// Ends the gestures that pointerUp did not settle itself: a point of the draw tools, a drag with a
// snapshot, or a plain tap. A drag that changed the document becomes one undo step and is not also
// treated as a tap.
void MeasureCanvasPointer::releaseTap(const CanvasPointerEvent& event, bool wasMulti) {
    auto& g = gesture_;
    const bool up = !event.cancel;
    const Tool tool = state_.tool;
    magnifierTimer_.stop();
    // Read before the reset below. It is already snapped, so the new point lands where the hover
    // point was shown, not at the raw release position.
    const std::optional<MeasurePoint> held = g.hoverPoint;
    g.hoverPoint.reset();
    g.magnifierPoint.reset();
    g.fingerPoint.reset();

    if (isDrawTool(tool) && !g.draggedVertex && !g.pinDragging) {
        if (!wasMulti && up && held) handleCanvasTap(state_, *held, true);
        g.forgetDown();
        state_.update();
        return;
    }
    // After a cancel the document is put back and the snapshot is gone, so the undo block below is
    // skipped.
    if (!up && g.dragSnapshot) restoreDragSnapshot();
    const auto& draft = state_.editor().document.currentPoints;
    // True when the last corner of the plot draft was dragged onto the first. At least 4 points
    // are needed, as the last then only repeats the first and 3 corners remain.
    const bool closePlot = !wasMulti && up && g.draggedItem == kPlotDraftItem &&
                           tool == Tool::draw && draft.size() >= 4 && g.draggedVertex &&
                           *g.draggedVertex + 1 == draft.size() &&
                           pointDistance(draft.back(), draft.front()) <= 1e-6;
    bool recorded = false;
    // Comparing whole snapshots makes a grab without a change leave no undo step.
    if (g.dragSnapshot && !wasMulti && *g.dragSnapshot != buildMeasureSnapshot(state_)) {
        const char* label = g.draggedMap     ? kUndoMapAlign
                            : g.draggedLabel ? kUndoLabelMove
                                             : kUndoItemEdit;
        pushMeasureUndo(state_, label, *g.dragSnapshot);
        state_.scheduleAutosave();
        recorded = true;
        if (closePlot) {
            // The drag is cleared before the plot is finished, so the finishing code runs without
            // a gesture in progress; the corner move already has its own undo step.
            clearDragState();
            g.forgetDown();
            state_.update();
            if (onFinishPlot) {
                onFinishPlot();
            } else {
                finishDraft(state_);
            }
            return;
        }
    }
    // A press on a corner with the point tool that did not move is that tool's tap (it offers
    // the corner for deletion); other grabbed corners and the pin never tap.
    const bool cornerTap = tool == Tool::point && !g.pinDragging;
    if (!recorded && !wasMulti && up && !g.pointerMoved && (!g.draggedVertex || cornerTap) &&
        g.pointerDownModel) {
        const MeasurePoint down = *g.pointerDownModel;
        if (tool == Tool::pan) {
            // Compared afterwards to see whether the tap pinned a new corner. If none is pinned,
            // or the same one as before, the tap goes on to the map layers and CAD entities.
            const auto before = state_.activeVertex;
            pinNearestVertex(state_, down);
            if (!state_.activeVertex || state_.activeVertex == before) pickMapLayerAt(state_, down);
        } else {
            // The tap counts at the press position; a drift within the slop does not shift it.
            handleCanvasTap(state_, down);
        }
    }
    clearDragState();
    g.forgetDown();
    state_.update();
}

// Does nothing without a held handle, so the second finger, the long press and Esc can call it
// unconditionally. The handle is cleared before the callback is told of the release.
void MeasureCanvasPointer::endCutLineDrag() {
    auto& g = gesture_;
    if (!g.cutHandle) return;
    g.cutHandle.reset();
    g.cutLastPoint.reset();
    g.magnifierPoint.reset();
    g.fingerPoint.reset();
    if (onCutHandleRelease) onCutHandleRelease();
}

// The loupe shows the dragged end of the cut line.
void MeasureCanvasPointer::followCutEnd() {
    auto& g = gesture_;
    // Handle 0 follows the start of the line and 2 moves no loupe; other values follow the end.
    if (!g.cutHandle || *g.cutHandle == 2) return;
    const auto& end = *g.cutHandle == 0 ? state_.cut.lineStart : state_.cut.lineEnd;
    if (!end) return;
    g.magnifierPoint = end;
    g.fingerPoint = toCanvas(*end);
}

// Cancels in two stages. With the select tool and only a selection present, the first Esc clears
// that and keeps the tool; the next one, or an Esc during a draft or drag, resets the tools and
// returns to pan. While the editor is busy the key does nothing.
void MeasureCanvasPointer::cancelOnEscape() {
    MeasureEditor& editor = state_.editor();
    if (editor.busy) return;
    auto& g = gesture_;
    MeasureDocument& document = editor.document;
    const bool draftExists = !document.currentPoints.empty() || !document.nativeLineDraft.empty();
    const bool somethingSelected = !state_.itemSelection().empty() ||
                                   !state_.cadSelection.empty() ||
                                   state_.selectedMapLayer.has_value();
    if (state_.tool == Tool::select && !draftExists && !g.dragSnapshot && !g.selectionRect &&
        (somethingSelected || state_.selectedSide || state_.removeMode)) {
        // The first Esc of the select tool only clears the selection.
        rememberSelection(state_);
        state_.itemSelection().clear();
        state_.cadSelection.clear();
        state_.selectedMapLayer.reset();
        state_.selectedCadText.reset();
        state_.selectedSide.reset();
        state_.removeMode = false;
        state_.setStatusHint(QString::fromUtf8(kEscapeSelectionCleared));
        state_.update();
        state_.repaint();
        return;
    }
    magnifierTimer_.stop();
    longPressTimer_.stop();
    endCutLineDrag();
    // A map waiting for its place goes without one; the hint says so once Esc has done the rest.
    const bool placementEnded = state_.pendingMapPlacement.has_value();
    if (placementEnded) state_.finishMapPlacement(std::nullopt);
    // Has to come before the gesture is replaced, which would drop the snapshot and leave a
    // half-done drag in the document. The drafts are cleared afterwards, so the snapshot cannot
    // bring them back.
    restoreDragSnapshot();
    const std::set<int> pointers = g.activePointers;
    g = MeasureCanvasGesture{};
    // Pointers still down stay known, so that their release is not mistaken for a new gesture.
    g.activePointers = pointers;
    state_.activeVertex.reset();
    state_.pickedPoints.clear();
    document.currentPoints.clear();
    document.nativeLineDraft.clear();
    document.nativeDraftBulge = nlohmann::ordered_json::object();
    document.nativeLineDraftBulge = nlohmann::ordered_json::object();
    state_.dimensionAwaitsPosition = false;
    // Called before the selection is cleared; if it is already empty, the selection remembered by
    // the first Esc stays.
    rememberSelection(state_);
    state_.itemSelection().clear();
    state_.removeMode = false;
    state_.selectedMapLayer.reset();
    state_.selectedCadText.reset();
    state_.cadSelection.clear();
    state_.openPanelName.reset();
    state_.mapAlignment.reset();
    state_.selectedSide.reset();
    state_.bendTarget.reset();
    state_.bendDragging = false;
    state_.selectionPath.clear();
    state_.basePointMove = BasePointMove{};
    state_.cut = CutToolState{};
    state_.tool = Tool::pan;
    // Set after the other resets, so the hint is not replaced by one of those steps.
    state_.setStatusHint(
        QString::fromUtf8(placementEnded ? kMapPlacementCancelled : kEscapeCancelled));
    state_.update();
    state_.repaint();
    // Dropping a draft changes the document, so it is saved; draftExists was read before the lists
    // were cleared.
    if (draftExists) state_.scheduleAutosave();
}

}  // namespace quillmark::primer
