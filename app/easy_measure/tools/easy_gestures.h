#pragma once
// The one state machine every pointer on the easy workspace's canvas passes through. It keeps
// the pointers that are down, turns two of them into a pinch (pan and zoom), classifies a single
// press by the tool mode and what lies under it, arms the long-press timers, applies drags while
// the pointer moves, and on release or cancel runs what the press kind means (placing a corner,
// committing a drag, a selection tap ...). The mouse wheel zooms about the pointer.
//
// The machine owns no widget: the canvas widget feeds it pointer events in view pixels, and the
// screen gives it the few actions that reach beyond the model (hints, tool choice, the map
// picker, the plot sheet).

#include <QPointF>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_canvas_drags.h"
#include "easy_measure/tools/easy_cut_line.h"
#include "services/client/service_timers.h"

namespace quillmark::easy {

// A press moves once it went more than this far (view pixels) from where it went down.
inline constexpr double kPressSlopPx = 8;
inline constexpr std::chrono::milliseconds kPointHold{500};
inline constexpr std::chrono::milliseconds kLabelHold{520};
inline constexpr std::chrono::milliseconds kCalibrationHold{280};
inline constexpr std::chrono::milliseconds kCircleHold{500};
inline constexpr std::chrono::milliseconds kPlotSheetHold{500};
// The wheel's zoom step.
inline constexpr double kWheelZoomStep = 1.1;

// The one press in progress.
struct CanvasPress {
    int pointer = 0;
    ViewPoint downScreen;
    EasyPoint downImage;
    ViewPoint lastScreen;
    bool moved = false;
    bool held = false;
    std::optional<DragTarget> target;
    std::optional<EasyPoint> anchor;
    std::string kind;
    // The item a kind addresses; for "dragVertex" 1 = inserted on an edge, 2 = a vertex of a
    // selected or point-move plot.
    int index = -1;
    std::optional<EasyPoint> grabOffset;
};

// One pointer event in view pixels.
struct CanvasPointerEvent {
    int pointer = 0;
    QPointF position;
    QPointF globalPosition;
    bool mouse = true;
    bool secondaryButton = false;
};

// What the machine asks of the screen; unset hooks do nothing. Hints go through the model's
// hint callback.
struct EasyGestureHooks {
    std::function<void(const std::string& mode)> selectTool;
    // The map picker of an empty workspace.
    std::function<void()> loadMapFromDevice;
    // Selects the plot and opens its sheet at a global position.
    std::function<void(int plot, QPointF globalPosition)> openPlotSheet;
    // "hatch" or "road" while the next tap picks a plot for it.
    std::function<std::optional<std::string>()> plotPickMode;
    // Whether the view tools or the project panel are open, and closing them.
    std::function<bool()> panelsOpen;
    std::function<void()> closePanels;
    // A calibration point picked at a map point (the points are the model's otherwise).
    std::function<void(EasyPoint point)> addCalibrationPoint;
    // The length change of a held length label.
    std::function<void(const EasySideLabelHit& hit)> openLengthChange;
    // The tap actions of tools whose panels and dialogs live elsewhere, by name, with the press's
    // map point and the item it addresses (-1 when none): "paste", "circleDialog" (the point is
    // the new centre), "textDialog", "marker", "dimension", "pickPlot", "manualPick",
    // "surveyInfo", "surveyPlotPick", "smartPick", "plotPick:hatch", "plotPick:road", and the map
    // header's "mapDelete" and "mapRename" (the index is the map).
    std::function<void(const std::string& action, EasyPoint point, int index)> toolAction;
};

class EasyCanvasGestures {
  public:
    EasyCanvasGestures(EasyWorkspaceModel& model, TimerFactory& timers,
                       EasyGestureHooks hooks = {});
    ~EasyCanvasGestures();
    EasyCanvasGestures(const EasyCanvasGestures&) = delete;
    EasyCanvasGestures& operator=(const EasyCanvasGestures&) = delete;

    void startPress(const CanvasPointerEvent& event);
    void movePress(const CanvasPointerEvent& event);
    void completePress(const CanvasPointerEvent& event, bool cancel = false);
    // The mouse wheel about the pointer: turned away from the user (a positive delta in Qt's
    // sign) zooms in by 1.1; towards the user, or no delta, zooms out by 1/1.1.
    void scrollZoom(QPointF position, double verticalDelta);
    // Escape: drops a selection gesture, else the plot being drawn, then returns to "pan".
    void cancelCanvasAction();

    const std::optional<CanvasPress>& press() const { return press_; }
    bool pinchActive() const { return pinchActive_; }
    // The pointers that are down, in the order they went down.
    std::vector<int> pointerIds() const;
    bool longPressPending() const { return longPress_ != nullptr && longPress_->isActive(); }
    QPointF lastPressPosition() const { return lastPressPosition_; }

    // Screen flags the tools of other panels arm.
    bool freeformPickArmed = false;
    bool moveArmed = false;
    // The manual cut line's fine adjustment (its pad and the stepped handle drag).
    FineCutState fineCut;

  private:
    ViewPoint toView(QPointF p) const { return {p.x(), p.y()}; }
    EasyPoint toImage(ViewPoint p) const;
    void classify(CanvasPress& press);
    void classifyPan(CanvasPress& press);
    void classifyManualCut(CanvasPress& press, double unit);
    // The drag of a cut line handle; false for every other kind.
    bool moveManualCut(CanvasPress& press, ViewPoint position, EasyPoint p);
    void armPlotSheetHold(CanvasPress& press);
    void armHold(std::chrono::milliseconds delay, std::function<void(CanvasPress&)> action);
    void fireHold();
    void cancelHold();
    void applyMove(CanvasPress& press, ViewPoint position, ViewPoint delta);
    // False for a kind without a release action.
    bool runRelease(CanvasPress& press);
    void releaseSelectTap(CanvasPress& press);
    std::optional<std::string> plotPickMode() const;
    void hint(const QString& text) const;
    void updatePointer(int pointer, ViewPoint position);
    std::pair<ViewPoint, ViewPoint> firstTwoPointers() const;

    EasyWorkspaceModel& model_;
    TimerFactory& timers_;
    EasyGestureHooks hooks_;
    // Pointer id and last position, in the order they went down.
    std::vector<std::pair<int, ViewPoint>> pointers_;
    std::optional<CanvasPress> press_;
    bool pinchActive_ = false;
    double pinchDistance_ = 0;
    ViewPoint pinchMidpoint_;
    std::unique_ptr<ServiceTimer> longPress_;
    std::function<void(CanvasPress&)> longPressAction_;
    QPointF lastPressPosition_;
};

}  // namespace quillmark::easy
