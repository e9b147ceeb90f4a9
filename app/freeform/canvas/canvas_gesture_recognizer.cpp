/*
 * Turns pointer, wheel and timer input into hovers, taps, drags, pans, pinches and context menus
 * on the workspace. A first press is pending until something decides it: movement past a threshold
 * makes it a tool drag or a pan, a second pointer a pinch, a timer a precision placement or a long
 * press, and release a tap. Hit handlers are asked before the active tool. The timers are mere
 * deadlines, which take effect when pollTimers is called. Callbacks may dispose the workspace,
 * hence the checks between them.
 */
#include "freeform/canvas/canvas_gesture_recognizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "freeform/canvas/canvas_loupe.h"
#include "freeform/canvas/view_transform.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/workspace/command_group.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

double distance(CanvasPoint a, CanvasPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

CanvasPoint midpoint(CanvasPoint a, CanvasPoint b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double clampZoom(double zoom) {
    return std::clamp(zoom, kMinCanvasZoom, kMaxCanvasZoom);
}

}  // namespace

// Keeps the point under the pointer in place by keeping (position - pan) / zoom constant. For zoom
// 2, panX 100, pointer x 300 and a negative deltaY, the zoom becomes 2.2 if the range allows it,
// the factor 1.1 and panX 300 - 200 * 1.1 = 80; both views give 100 for that quotient.
CanvasView wheelZoomView(const CanvasView& view, CanvasPoint position, double deltaY) {
    const double wanted = view.zoom * (deltaY > 0 ? 0.9 : 1.1);
    // A view already outside the range is only brought towards it, never pushed further out.
    const double zoom = std::isfinite(wanted) ? clampZoom(wanted) : view.zoom;
    // The factor divides by the old zoom, so a zoom that is zero, negative, NaN or infinite
    // returns the view unchanged.
    if (!(view.zoom > 0) || !std::isfinite(view.zoom)) return view;
    const double factor = zoom / view.zoom;
    return {zoom, position.x - (position.x - view.panX) * factor,
            position.y - (position.y - view.panY) * factor};
}

// Works from the view at the start of the pinch and not from the previous step, so rounding does
// not build up. For start zoom 2, panX 50, midpoint x 200 and a distance going from 100 to 150,
// the zoom becomes 3 within the range and panX 200 - 150 * 1.5 = -25; a midpoint moved to 220 then
// adds 20, giving -5.
CanvasView pinchView(const CanvasView& start, double startDistance, CanvasPoint startMidpoint,
                     double distanceNow, CanvasPoint midpointNow) {
    // Fingers closer than one pixel count as one pixel apart, which keeps the division finite.
    const double from = std::max(startDistance, 1.0);
    const double to = std::max(distanceNow, 1.0);
    const double zoom = clampZoom(start.zoom * to / from);
    // Taken from the clamped zoom, so the pan stops scaling together with the zoom at either
    // limit.
    const double ratio = start.zoom > 0 ? zoom / start.zoom : 1;
    const double panX = startMidpoint.x - (startMidpoint.x - start.panX) * ratio;
    const double panY = startMidpoint.y - (startMidpoint.y - start.panY) * ratio;
    return {zoom, panX + (midpointNow.x - startMidpoint.x),
            panY + (midpointNow.y - startMidpoint.y)};
}

CanvasGestureRecognizer::CanvasGestureRecognizer(FreeformWorkspace& workspace,
                                                 CanvasGestureCallbacks callbacks)
    : workspace_(&workspace), callbacks_(std::move(callbacks)) {}

CanvasGestureRecognizer::~CanvasGestureRecognizer() = default;

// Deadlines are set and compared with this same clock in milliseconds, so a supplied clock must
// use that unit too. The steady clock does not jump when the system time is changed.
std::int64_t CanvasGestureRecognizer::now() const {
    if (callbacks_.clock) return callbacks_.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The plan point uses the current view, while the press plan point was fixed at the press, so a
// view change in between does not move it. Passing down_ as the position recreates the press
// itself for drag claims.
CanvasPointerEvent CanvasGestureRecognizer::eventAt(CanvasPoint position, CanvasPoint delta) const {
    const ViewTransform view = ViewTransform::ofWorkspace(*workspace_);
    CanvasPointerEvent event;
    event.screenPoint = position;
    event.planPoint = view.toPlan(position);
    event.pressScreenPoint = down_;
    event.pressPlanPoint = downPlan_;
    event.delta = delta;
    event.zoom = workspace_->zoom();
    event.isTouch = touch_;
    return event;
}

void CanvasGestureRecognizer::cancelTimers() {
    longPressDue_.reset();
    precisionDue_.reset();
}

void CanvasGestureRecognizer::rebuild() {
    if (callbacks_.rebuild) callbacks_.rebuild();
}

void CanvasGestureRecognizer::clearToolHover() {
    if (CanvasTool* tool = workspace_->activeTool()) tool->clearPreview(*workspace_);
}

void CanvasGestureRecognizer::panBy(double dx, double dy) {
    workspace_->setView(workspace_->zoom(), workspace_->panX() + dx, workspace_->panY() + dy);
}

std::optional<std::string> CanvasGestureRecognizer::claimedHandlerId() const {
    if (!claimed_) return std::nullopt;
    return claimed_->id;
}

// A claimed drag goes only to the tool its handler names; if it names none, or the workspace lacks
// that tool, updates and end are dropped rather than sent to the active tool. The tool is looked
// up for each event, so no pointer to it is held during the drag.
CanvasTool* CanvasGestureRecognizer::dragReceiver() const {
    if (claimed_) return claimed_->dragTool ? workspace_->toolFor(*claimed_->dragTool) : nullptr;
    return workspace_->activeTool();
}

void CanvasGestureRecognizer::sendDragUpdate(const CanvasPointerEvent& event) {
    if (CanvasTool* tool = dragReceiver()) tool->onDragUpdate(*workspace_, event);
}

void CanvasGestureRecognizer::sendDragEnd(const CanvasPointerEvent& event) {
    if (CanvasTool* tool = dragReceiver()) tool->onDragEnd(*workspace_, event);
}

bool CanvasGestureRecognizer::loupeVisible() const {
    if (disposed_ || workspace_->isDisposed()) return false;
    if (precisionActive_) return true;
    // Besides a precision placement, only a drag the active tool took itself can show the loupe;
    // one claimed by a hit handler does not.
    if (gesture_ != FreeformGesture::toolDrag || claimed_) return false;
    const CanvasTool* tool = workspace_->activeTool();
    return tool && tool->showsPrecisionLoupe(*workspace_);
}

std::string CanvasGestureRecognizer::loupeLabel() const {
    const CanvasTool* tool = workspace_->activeTool();
    if (tool && tool->id(*workspace_) == "curve") return "CURVE PRECISION";
    const SnapPreview& preview = snapPreviewOf(*workspace_);
    if (!preview.target) return "PRECISION";
    return "SNAP · " + loupeSnapLabel(preview.target->kind);
}

// --- input ---

void CanvasGestureRecognizer::onPointerDown(int pointer, CanvasPoint position,
                                            CanvasPointerKind kind, bool primaryOnly) {
    if (disposed_ || workspace_->isDisposed()) return;
    // Every kind other than the mouse is treated as touch.
    touch_ = kind != CanvasPointerKind::mouse;
    workspace_->setLastPressWasTouch(touch_);
    // Other mouse buttons are recorded as the last press but start no gesture.
    if (!touch_ && !primaryOnly) return;

    const auto known = std::find_if(pointers_.begin(), pointers_.end(),
                                    [pointer](const auto& p) { return p.first == pointer; });
    // A second press with a known id only moves that pointer, so one finger is never counted twice
    // and cannot start a pinch.
    if (known != pointers_.end()) {
        known->second = position;
    } else {
        pointers_.emplace_back(pointer, position);
    }
    // The second pointer takes over whatever the first was doing, including a running drag.
    if (pointers_.size() == 2) {
        startPinch();
        return;
    }
    if (pointers_.size() >= 3 || gesture_ == FreeformGesture::pinch) return;

    gesture_ = FreeformGesture::pending;
    down_ = last_ = position;
    downPlan_ = ViewTransform::ofWorkspace(*workspace_).toPlan(position);
    precisionActive_ = false;
    precisionPending_ = false;
    claimed_.reset();
    const std::int64_t at = now();
    if (touch_) {
        if (CanvasTool* tool = workspace_->activeTool()) {
            // The deadline is armed only for tools in precision mode. precisionPending_ outlives
            // it and keeps the long press from acting on the same press.
            if (tool->pointerMode(*workspace_) == PressMode::precision) {
                precisionPending_ = true;
                precisionDue_ = at + kPrecisionDelayMs;
            }
            // A finger gives no hover before it lands, so the tool gets one at the press to show
            // its preview.
            tool->onHover(*workspace_, eventAt(position));
        }
    }
    longPressDue_ = at + (touch_ ? kTouchLongPressMs : kMouseLongPressMs);
}

void CanvasGestureRecognizer::onPointerMove(int pointer, CanvasPoint position) {
    if (disposed_ || workspace_->isDisposed()) return;
    const auto known = std::find_if(pointers_.begin(), pointers_.end(),
                                    [pointer](const auto& p) { return p.first == pointer; });
    if (known == pointers_.end()) return;
    known->second = position;
    if (gesture_ == FreeformGesture::pinch) {
        // With one finger left the pinch goes on without moving the view, so that finger does not
        // start to pan.
        if (pointers_.size() >= 2) updatePinch();
        return;
    }
    const CanvasPoint delta{position.x - last_.x, position.y - last_.y};
    last_ = position;

    switch (gesture_) {
        case FreeformGesture::pan:
            panBy(delta.x, delta.y);
            return;
        case FreeformGesture::toolDrag:
            sendDragUpdate(eventAt(position, delta));
            if (loupeVisible()) rebuild();
            return;
        case FreeformGesture::pending:
            break;
        // After a long press has been handled, further movement does nothing until release.
        default:
            return;
    }

    if (precisionActive_) {
        // The loupe follows the finger; a precision placement never turns into a drag or pan.
        if (CanvasTool* tool = workspace_->activeTool())
            tool->onHover(*workspace_, eventAt(position));
        rebuild();
        return;
    }
    if (touch_) {
        if (CanvasTool* tool = workspace_->activeTool())
            tool->onHover(*workspace_, eventAt(position));
    }
    const double threshold = touch_ ? kTouchDragThreshold : kMouseDragThreshold;
    // Measured from the press and not from the last move, so a slow drag made of tiny steps still
    // gets past the threshold.
    if (!(distance(position, down_) > threshold)) return;

    // From here on the press is a drag, so neither timer may fire for it.
    cancelTimers();
    clearToolHover();
    precisionPending_ = false;
    claimed_.reset();
    const CanvasPointerEvent pressEvent = eventAt(down_);
    for (CanvasHitHandler& handler : workspace_->activeHitHandlers()) {
        if (handler.claimDrag && handler.claimDrag(*workspace_, pressEvent) == DragClaim::claimed) {
            // Kept until the drag ends, because dragReceiver reads the tool name from it for every
            // update.
            claimed_ = std::move(handler);
            break;
        }
        if (workspace_->isDisposed()) return;
    }
    if (!claimed_) {
        CanvasTool* tool = workspace_->activeTool();
        if (!tool || tool->onDragStart(*workspace_, pressEvent) != DragClaim::claimed) {
            gesture_ = FreeformGesture::pan;
            // The first pan step covers the whole way since the press, so the plan does not lag
            // behind the pointer by the threshold.
            panBy(position.x - down_.x, position.y - down_.y);
            return;
        }
    }
    gesture_ = FreeformGesture::toolDrag;
    // The drag started at the press point, so the first update carries the whole way since then: a
    // press at x 100 with the pointer now at 112 gives a delta of 12.
    sendDragUpdate(eventAt(position, {position.x - down_.x, position.y - down_.y}));
    if (loupeVisible()) rebuild();
}

void CanvasGestureRecognizer::onPointerUp(int pointer, CanvasPoint position, bool cancelled) {
    if (disposed_ || workspace_->isDisposed()) return;
    const auto known = std::find_if(pointers_.begin(), pointers_.end(),
                                    [pointer](const auto& p) { return p.first == pointer; });
    if (known == pointers_.end()) return;
    pointers_.erase(known);
    if (gesture_ == FreeformGesture::pinch) {
        // The pinch lasts until every finger is up.
        if (pointers_.empty()) gesture_ = FreeformGesture::idle;
        return;
    }
    cancelTimers();
    const FreeformGesture previous = gesture_;
    // The gesture is idle before any tool or handler is called; previous decides what the release
    // means.
    gesture_ = FreeformGesture::idle;
    last_ = position;

    if (cancelled) {
        // A cancelled drag still gets its end, so that the tool is not left in the middle of one.
        // A cancelled press never becomes a tap.
        if (previous == FreeformGesture::toolDrag) sendDragEnd(eventAt(position));
        const bool hadLoupe = precisionActive_;
        precisionActive_ = false;
        precisionPending_ = false;
        claimed_.reset();
        clearToolHover();
        if (hadLoupe || previous == FreeformGesture::toolDrag) rebuild();
        return;
    }

    if (previous == FreeformGesture::toolDrag) {
        // The end must be sent before the claim is cleared, or it would reach the active tool
        // instead of the tool that received the drag.
        sendDragEnd(eventAt(position));
        claimed_.reset();
        rebuild();
        return;
    }
    // The release of a pan or of a handled long press is not a tap.
    if (previous != FreeformGesture::pending) {
        precisionPending_ = false;
        return;
    }

    const CanvasPointerEvent event = eventAt(position);
    if (precisionActive_) {
        // The placement shown under the loupe is exactly what the tool places: no hit handler
        // gets a say in it.
        precisionActive_ = false;
        precisionPending_ = false;
        rebuild();
        if (CanvasTool* tool = workspace_->activeTool()) tool->onTap(*workspace_, event);
    } else {
        precisionPending_ = false;
        bool handled = false;
        // Handlers are asked in the order the workspace gives them, and the first that returns
        // true ends the search; false passes the tap on.
        for (CanvasHitHandler& handler : workspace_->activeHitHandlers()) {
            if (handler.onTap && handler.onTap(*workspace_, event)) {
                handled = true;
                break;
            }
            if (workspace_->isDisposed()) return;
        }
        // Then the modules' enabled intents, in module order; the first that acts takes the tap.
        if (!handled) {
            for (const auto& intent : workspace_->enabledIntents()) {
                if (intent->run(*workspace_, event.planPoint)) {
                    handled = true;
                    break;
                }
                if (workspace_->isDisposed()) return;
            }
        }
        if (!handled) {
            if (CanvasTool* tool = workspace_->activeTool()) tool->onTap(*workspace_, event);
        }
    }
    // No hover follows a lifted finger, so its preview would stay on the canvas. A mouse keeps
    // hovering and keeps its preview.
    if (touch_ && !workspace_->isDisposed()) clearToolHover();
}

void CanvasGestureRecognizer::onHover(CanvasPoint position, CanvasPointerKind kind) {
    if (disposed_ || workspace_->isDisposed()) return;
    if (kind != CanvasPointerKind::mouse) return;
    touch_ = false;
    if (CanvasTool* tool = workspace_->activeTool()) tool->onHover(*workspace_, eventAt(position));
}

void CanvasGestureRecognizer::onScroll(CanvasPoint position, double deltaY) {
    if (disposed_ || workspace_->isDisposed()) return;
    workspace_->setLastPressWasTouch(false);
    // A sideways scroll (no vertical part) is not a zoom step.
    if (deltaY == 0 || !std::isfinite(deltaY)) return;
    const CanvasView view = wheelZoomView(
        {workspace_->zoom(), workspace_->panX(), workspace_->panY()}, position, deltaY);
    workspace_->setView(view.zoom, view.panX, view.panY);
}

// --- pinch ---

void CanvasGestureRecognizer::startPinch() {
    cancelTimers();
    clearToolHover();
    // The drag ends at the first pointer's last position, while claimed_ still names its receiver.
    if (gesture_ == FreeformGesture::toolDrag) sendDragEnd(eventAt(last_));
    claimed_.reset();
    const bool hadLoupe = precisionActive_;
    precisionActive_ = false;
    precisionPending_ = false;
    gesture_ = FreeformGesture::pinch;
    const CanvasPoint a = pointers_[0].second;
    const CanvasPoint b = pointers_[1].second;
    pinchStartDistance_ = std::max(distance(a, b), 1.0);
    pinchStartMidpoint_ = midpoint(a, b);
    // Distance, midpoint and view are taken together as the base for pinchView. When a finger is
    // lifted and put down again they are taken anew, so the view does not jump.
    pinchStartView_ = {workspace_->zoom(), workspace_->panX(), workspace_->panY()};
    if (hadLoupe) rebuild();
}

// Needs at least two pointers, which onPointerMove checks; the first two in the list steer the
// view.
void CanvasGestureRecognizer::updatePinch() {
    const CanvasPoint a = pointers_[0].second;
    const CanvasPoint b = pointers_[1].second;
    const CanvasView view = pinchView(pinchStartView_, pinchStartDistance_, pinchStartMidpoint_,
                                      distance(a, b), midpoint(a, b));
    workspace_->setView(view.zoom, view.panX, view.panY);
}

// --- timers ---

std::optional<std::int64_t> CanvasGestureRecognizer::nextTimerDue() const {
    // The earlier of the two deadlines, or none when neither is armed.
    if (precisionDue_ && longPressDue_) return std::min(*precisionDue_, *longPressDue_);
    return precisionDue_ ? precisionDue_ : longPressDue_;
}

void CanvasGestureRecognizer::pollTimers() {
    if (disposed_ || workspace_->isDisposed()) {
        cancelTimers();
        return;
    }
    const std::int64_t at = now();
    if (precisionDue_ && at >= *precisionDue_) {
        // Cleared before the call, so a deadline fires once. If both are due in the same poll,
        // precision goes first and the long press then finds it active and does nothing.
        precisionDue_.reset();
        onPrecisionTimer();
    }
    if (longPressDue_ && at >= *longPressDue_) {
        longPressDue_.reset();
        onLongPress();
    }
}

void CanvasGestureRecognizer::onPrecisionTimer() {
    if (gesture_ != FreeformGesture::pending) return;
    if (callbacks_.haptic) callbacks_.haptic();
    precisionActive_ = true;
    rebuild();
    // The finger may not have moved since the press, so a hover is sent to set the preview for the
    // loupe.
    if (CanvasTool* tool = workspace_->activeTool()) tool->onHover(*workspace_, eventAt(last_));
}

void CanvasGestureRecognizer::onLongPress() {
    if (gesture_ != FreeformGesture::pending || precisionActive_ || precisionPending_) return;
    // Set before anything is asked, so the release gives no tap even if no menu appears.
    gesture_ = FreeformGesture::done;
    if (const CanvasTool* tool = workspace_->activeTool()) {
        // A tool that owns the long press keeps the context menu from opening.
        if (tool->ownsLongPress(*workspace_)) return;
    }
    const CanvasPointerEvent event = eventAt(last_);
    // A copy: a provider may rebuild screens while it answers.
    const std::vector<ContextMenuProvider> providers = workspace_->contextMenuProviders();
    for (const ContextMenuProvider& provider : providers) {
        if (!provider.menuFor) continue;
        std::optional<CanvasMenu> menu = provider.menuFor(*workspace_, event);
        if (workspace_->isDisposed()) return;
        // A provider without a menu, or with an empty one, leaves the turn to the next; the first
        // menu with actions is shown.
        if (!menu || menu->actions.empty()) continue;
        if (callbacks_.haptic) callbacks_.haptic();
        if (callbacks_.showMenu) callbacks_.showMenu(*menu, last_);
        return;
    }
}

void CanvasGestureRecognizer::dispose() {
    if (disposed_) return;
    cancelTimers();
    // A running drag gets its end while the claim and the workspace are still usable, before the
    // state is cleared. A second dispose returns at the top, so the end is not sent twice.
    if (gesture_ == FreeformGesture::toolDrag && !workspace_->isDisposed())
        sendDragEnd(eventAt(last_));
    disposed_ = true;
    gesture_ = FreeformGesture::idle;
    pointers_.clear();
    claimed_.reset();
    precisionActive_ = false;
    precisionPending_ = false;
}

}  // namespace quillmark::freeform
