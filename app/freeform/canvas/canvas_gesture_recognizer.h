#pragma once
// The gesture recogniser of the Freeform canvas: turns raw pointer input (presses, moves,
// releases, hovers, wheel steps) into the canvas vocabulary — taps, previews, tool drags, pans,
// pinch zoom, wheel zoom, long presses and the held precision placement — and decides who gets
// each interaction: the active hit handlers first (higher priority first), then the active tool.
//
// It is a plain object without a window so that it can be driven by synthetic events and a fake
// clock. Its two one-shot timers (long press, precision) are deadlines; the owner calls
// `pollTimers` when `nextTimerDue` has passed (the canvas widget runs a single-shot timer for
// it). Everything runs on the UI thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "freeform/workspace/workspace_types.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class CanvasTool;

// What sort of device a pointer event came from; everything but a mouse counts as touch.
enum class CanvasPointerKind { mouse, touch, stylus };

// Thresholds and delays of the recogniser, in logical pixels and milliseconds.
inline constexpr double kMouseDragThreshold = 5;
inline constexpr double kTouchDragThreshold = 10;
inline constexpr std::int64_t kMouseLongPressMs = 420;
inline constexpr std::int64_t kTouchLongPressMs = 540;
inline constexpr std::int64_t kPrecisionDelayMs = 300;
// The zoom range of pinch and wheel zoom.
inline constexpr double kMinCanvasZoom = 0.02;
inline constexpr double kMaxCanvasZoom = 40;

// What the recogniser asks of the view that hosts it. Every entry may be empty.
struct CanvasGestureCallbacks {
    // The loupe appeared, moved or went away: the view repaints.
    std::function<void()> rebuild;
    // A short haptic tick (precision start, long-press menu).
    std::function<void()> haptic;
    // Shows the long-press menu anchored at a canvas (screen) point.
    std::function<void(const CanvasMenu&, CanvasPoint)> showMenu;
    // Milliseconds of a monotonic clock; a steady clock when empty.
    std::function<std::int64_t()> clock;
};

// A zoom step of the mouse wheel about `position`: zoom x 0.9 for a downward scroll (positive
// `deltaY`), x 1.1 for an upward one, clamped to the canvas zoom range; the plan point under
// `position` stays where it is. Answers {zoom, panX, panY}.
struct CanvasView {
    double zoom = 1;
    double panX = 0;
    double panY = 0;
};
CanvasView wheelZoomView(const CanvasView& view, CanvasPoint position, double deltaY);

// The pinch view for two fingers now `distance` apart around `midpoint`, for a pinch that
// started at `startDistance` (floored at 1) around `startMidpoint` with `start` as the view.
CanvasView pinchView(const CanvasView& start, double startDistance, CanvasPoint startMidpoint,
                     double distance, CanvasPoint midpoint);

class CanvasGestureRecognizer {
  public:
    // The workspace must outlive the recogniser.
    explicit CanvasGestureRecognizer(FreeformWorkspace& workspace,
                                     CanvasGestureCallbacks callbacks = {});
    ~CanvasGestureRecognizer();
    CanvasGestureRecognizer(const CanvasGestureRecognizer&) = delete;
    CanvasGestureRecognizer& operator=(const CanvasGestureRecognizer&) = delete;

    // --- input ---
    // `primaryOnly`: for a mouse, whether the primary button alone is down.
    void onPointerDown(int pointer, CanvasPoint position, CanvasPointerKind kind,
                       bool primaryOnly = true);
    void onPointerMove(int pointer, CanvasPoint position);
    // A release, or a cancel (the system took the pointer away): a cancel never taps.
    void onPointerUp(int pointer, CanvasPoint position, bool cancelled = false);
    // A pointer moving without a button (only mouse hovers count).
    void onHover(CanvasPoint position, CanvasPointerKind kind);
    // A wheel step; `deltaY` > 0 scrolls down (zooms out).
    void onScroll(CanvasPoint position, double deltaY);
    // Fires the timers whose deadline has passed (precision first, then long press).
    void pollTimers();
    // The earliest pending deadline (clock milliseconds), or none.
    std::optional<std::int64_t> nextTimerDue() const;
    // Cancels the timers and ends a running tool drag; nothing fires afterwards.
    void dispose();

    // --- state ---
    FreeformGesture gesture() const { return gesture_; }
    bool touch() const { return touch_; }
    bool precisionActive() const { return precisionActive_; }
    bool precisionPending() const { return precisionPending_; }
    CanvasPoint lastPosition() const { return last_; }
    std::size_t pointerCount() const { return pointers_.size(); }
    // The id of the hit handler that claimed the current drag, or none.
    std::optional<std::string> claimedHandlerId() const;
    // Whether the precision loupe is shown now.
    bool loupeVisible() const;
    // The loupe's title for the current tool and snap preview.
    std::string loupeLabel() const;

  private:
    CanvasPointerEvent eventAt(CanvasPoint position, CanvasPoint delta = {}) const;
    std::int64_t now() const;
    void cancelTimers();
    void startPinch();
    void updatePinch();
    void panBy(double dx, double dy);
    // The receiver of drag updates and ends: the claiming handler's drag tool, else the tool.
    CanvasTool* dragReceiver() const;
    void sendDragUpdate(const CanvasPointerEvent& event);
    void sendDragEnd(const CanvasPointerEvent& event);
    void clearToolHover();
    void onPrecisionTimer();
    void onLongPress();
    void rebuild();

    FreeformWorkspace* workspace_;
    CanvasGestureCallbacks callbacks_;
    std::vector<std::pair<int, CanvasPoint>> pointers_;
    FreeformGesture gesture_ = FreeformGesture::idle;
    bool touch_ = true;
    bool disposed_ = false;
    CanvasPoint down_;
    CanvasPoint downPlan_;
    CanvasPoint last_;
    std::optional<std::int64_t> longPressDue_;
    std::optional<std::int64_t> precisionDue_;
    bool precisionPending_ = false;
    bool precisionActive_ = false;
    double pinchStartDistance_ = 1;
    CanvasPoint pinchStartMidpoint_;
    CanvasView pinchStartView_;
    std::optional<CanvasHitHandler> claimed_;
};

}  // namespace quillmark::freeform
