/*
 * Turns pointer events in view pixels into changes of the workspace model. startPress records the
 * pointer and, for a single press on a workspace with content, lets classify pick a kind from the
 * tool mode and what lies under the press; movePress then passes each move to applyMove, which
 * branches on that kind. A second pointer drops the press and starts a pinch, which pans and zooms
 * the view directly. One hold timer at a time may change the kind or start a preview while the
 * pointer is still down. Positions in view pixels serve slop and panning, map points serve hit
 * tests and edits.
 */
#include "easy_measure/tools/easy_gestures.h"

#include <algorithm>
#include <cmath>

#include "easy_measure/tools/easy_canvas_drags.h"
#include "easy_measure/tools/easy_hit_tests.h"
#include "easy_measure/tools/easy_point_edit.h"
#include "easy_measure/tools/easy_selection.h"
#include "shell/frame/step_drag.h"

namespace quillmark::easy {

namespace {

double viewDistance(ViewPoint a, ViewPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Guards an index kept in a press: the list may have shrunk since the press was classified, and -1
// stands for no item.
template <class List>
bool inRange(const List& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

// Keeps a circle's 64-point outline in step with its centre and radius.
void rebuildCirclePoints(EasyPlot& plot) {
    if (plot.circleData) plot.points = circleOutline(*plot.circleData, 64);
}

}  // namespace

// The model and the timer factory are held by reference, so both must outlive this object.
EasyCanvasGestures::EasyCanvasGestures(EasyWorkspaceModel& model, TimerFactory& timers,
                                       EasyGestureHooks hooks)
    : model_(model), timers_(timers), hooks_(std::move(hooks)) {}

EasyCanvasGestures::~EasyCanvasGestures() = default;

// Converts with the view as it is at the call. The same view position gives another map point
// after a pan or zoom, which is why a press keeps its own downImage.
EasyPoint EasyCanvasGestures::toImage(ViewPoint p) const {
    const ViewPoint image = model_.view.viewToImage(p);
    return {image.x, image.y};
}

void EasyCanvasGestures::hint(const QString& text) const {
    model_.showHint(text);
}

// An unset hook reads as no pick in progress.
std::optional<std::string> EasyCanvasGestures::plotPickMode() const {
    return hooks_.plotPickMode ? hooks_.plotPickMode() : std::nullopt;
}

// A known pointer is overwritten in place, which keeps the order in which the pointers went down;
// an unknown id is appended.
void EasyCanvasGestures::updatePointer(int pointer, ViewPoint position) {
    for (auto& [id, at] : pointers_) {
        if (id == pointer) {
            at = position;
            return;
        }
    }
    pointers_.emplace_back(pointer, position);
}

// Needs at least two entries in pointers_; startPress and movePress check the size first. With
// three pointers down the pinch still follows the two oldest.
std::pair<ViewPoint, ViewPoint> EasyCanvasGestures::firstTwoPointers() const {
    return {pointers_[0].second, pointers_[1].second};
}

// ---- timers ----

void EasyCanvasGestures::armHold(std::chrono::milliseconds delay,
                                 std::function<void(CanvasPress&)> action) {
    // A new hold replaces a pending one, so the last caller wins.
    cancelHold();
    longPressAction_ = std::move(action);
    const int pointer = press_ ? press_->pointer : -1;
    // The pointer id is compared again when the timer fires, so a hold armed for one pointer's
    // press does not act on the press of another.
    longPress_ = timers_.once(delay, [this, pointer] {
        if (press_ && press_->pointer == pointer) fireHold();
    });
}

void EasyCanvasGestures::fireHold() {
    // The action is taken out and the timer dropped before anything runs, so longPressPending() is
    // already false inside the action.
    auto action = std::move(longPressAction_);
    longPressAction_ = nullptr;
    longPress_.reset();
    // A press that ended or moved meanwhile takes no hold.
    if (!press_ || press_->moved || !action) return;
    // From here on movePress applies moves even within the slop, and crossing the slop no longer
    // calls cancelHold.
    press_->held = true;
    action(*press_);
}

void EasyCanvasGestures::cancelHold() {
    longPress_.reset();
    longPressAction_ = nullptr;
}

// ---- press start ----

void EasyCanvasGestures::startPress(const CanvasPointerEvent& event) {
    const ViewPoint position = toView(event.position);
    lastPressPosition_ = event.globalPosition;
    updatePointer(event.pointer, position);
    if (pointers_.size() >= 2) {
        // The second pointer ends the single press together with its hold, preview and focus.
        // Changes a drag has already written to the model are not taken back here.
        cancelHold();
        press_.reset();
        model_.previewPoint.reset();
        model_.dragFocus.reset();
        pinchActive_ = true;
        const auto [a, b] = firstTwoPointers();
        // The starting distance and midpoint are the baseline for the first pinch move; without
        // them it would be measured against the previous pinch.
        pinchDistance_ = viewDistance(a, b);
        pinchMidpoint_ = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        model_.notifyListeners();
    } else if (!pinchActive_) {
        // Reached only for a lone pointer while no pinch is marked active. An empty workspace
        // offers the map picker and starts no press.
        if (!model_.hasContent()) {
            if (hooks_.loadMapFromDevice) hooks_.loadMapFromDevice();
        } else {
            // Closing an open panel does not use up the press: it goes on to be classified.
            if (hooks_.panelsOpen && hooks_.closePanels && hooks_.panelsOpen()) {
                hooks_.closePanels();
            }
            CanvasPress press;
            press.pointer = event.pointer;
            press.downScreen = position;
            press.lastScreen = position;
            press.downImage = toImage(position);
            // press_ must be set before classify runs, because armHold reads the pointer id from
            // it and classify fills in the stored press, not the local copy.
            press_ = press;
            classify(*press_);
        }
    }
    // A right click acts as an immediate long press.
    if (event.mouse && event.secondaryButton && longPressPending()) fireHold();
}

// A plot edge within 13 touch units is tried first, so a press slightly outside a plot can still
// reach its sheet; only then is the plot at the point itself looked up.
void EasyCanvasGestures::armPlotSheetHold(CanvasPress& press) {
    int plot = -1;
    if (const auto edge = findPlotEdge(model_, press.downImage, 13 * touchUnit(model_))) {
        plot = edge->first;
    } else {
        plot = plotIndexAt(model_, press.downImage);
    }
    // Without a plot sheet to open the press stays a plain pan.
    if (plot < 0 || longPressPending() || !hooks_.openPlotSheet) return;
    // No hold is pending here. Arming regardless would replace the length label's hold, which
    // classify arms before it calls classifyPan.
    armHold(kPlotSheetHold, [this, plot](CanvasPress& held) {
        hapticFeedback();
        // Keeps the rest of this press from panning the canvas once the sheet has been asked for.
        held.kind = "none";
        if (hooks_.openPlotSheet) hooks_.openPlotSheet(plot, lastPressPosition_);
    });
}

void EasyCanvasGestures::classifyPan(CanvasPress& press) {
    // Armed picks come before texts and vertices; otherwise an item under the press would take the
    // tap meant for the pick.
    if (freeformPickArmed) {
        press.kind = "smartPick";
        return;
    }
    if (plotPickMode()) {
        press.kind = "plotPick";
        return;
    }
    if (const int text = findTextAt(model_, press.downImage); text >= 0) {
        const auto& t = model_.drawing().textObjects[static_cast<std::size_t>(text)];
        press.kind = "textDrag";
        press.index = text;
        // The offset from pointer to text origin keeps the text from jumping to the pointer: a
        // text at x 100 grabbed at 104 stores -4, and a pointer at 110 then puts it at 106.
        press.grabOffset = EasyPoint{t.x - press.downImage.x, t.y - press.downImage.y};
        return;
    }
    if (const auto vertex =
            nearestPoint(model_, press.downImage, 35 * touchUnit(model_), {"plot"})) {
        // A vertexTap has no branch of its own in applyMove, so dragging it pans. Because it
        // carries a target, the panning begins even within the slop.
        press.kind = "vertexTap";
        press.target = vertex;
        return;
    }
    press.kind = "pan";
    armPlotSheetHold(press);
}

// The first matching branch wins. The calibration delete handle, the header buttons and a pending
// paste or move are tested before the tool modes, so they take the press from whatever the tool
// would do with it.
void EasyCanvasGestures::classify(CanvasPress& press) {
    const std::string& tool = model_.toolMode;
    const double unit = touchUnit(model_);
    // Only the hold starts the preview. A press that crosses the slop before that loses its hold,
    // and applyMove pans the map instead.
    auto pointHold = [this] {
        armHold(kPointHold, [this](CanvasPress& held) {
            model_.previewPoint = held.anchor;
            model_.dragFocus = held.lastScreen;
            hapticFeedback();
            model_.notifyListeners();
        });
    };
    // The press lands on an existing point, so that point becomes the grabbed target instead of a
    // new one being anchored on top of it.
    auto pin = [this, &press](const DragTarget& target) {
        press.kind = "pinShow";
        model_.grabbedTarget = target;
        hapticFeedback();
        model_.notifyListeners();
    };
    // Header buttons are live only in pan mode, with a map present and no pick armed, so a pick
    // made over a header still reaches the pick.
    const bool headersLive =
        tool == toolmode::kPan && !freeformPickArmed && !plotPickMode() && !model_.maps.empty();
    // Kind and index are written only on a hit, which lets the condition below try the buttons in
    // turn and stop at the first one found.
    auto header = [&](MapHeaderButton button, const char* kind) {
        if (!headersLive) return false;
        const int map = findMapHeaderButton(model_, press.downScreen, button);
        if (map < 0) return false;
        press.kind = kind;
        press.index = map;
        return true;
    };
    if (hitCalibrationDelete(model_, press.downScreen)) {
        press.kind = "calibDelete";
    } else if (header(MapHeaderButton::remove, "mapHeader:delete") ||
               header(MapHeaderButton::rotate, "mapHeader:rotate") ||
               header(MapHeaderButton::title, "mapHeader:title")) {
        // A map header button: acts on release.
    } else if (model_.editAction == std::optional<std::string>("paste")) {
        press.kind = "paste";
    } else if (model_.editAction == std::optional<std::string>("move") && moveArmed) {
        press.kind = "manageMove";
        // Called once at the start of the press, before applyMove shifts anything, and not on each
        // move.
        model_.commit("Manage Move");
    } else if (tool == toolmode::kPan || tool == toolmode::kMove) {
        // A length label under the press: holding it opens the length change (a plot side
        // label only while side labels are shown).
        if (const auto label = findLabelAt(model_, press.downScreen)) {
            if (hooks_.openLengthChange &&
                (label->kind != "plot" || model_.settings().showSegLabels)) {
                // The hit is copied into the action, since the label found here is gone by the
                // time the hold fires.
                armHold(kLabelHold, [this, hit = *label](CanvasPress&) {
                    hapticFeedback();
                    if (hooks_.openLengthChange) hooks_.openLengthChange(hit);
                });
            }
        }
        if (tool == toolmode::kPan) {
            classifyPan(press);
        } else {
            classifyMovePress(model_, press);
        }
    } else if (tool == toolmode::kDraw) {
        // The reach is 20 units here against 35 in the line tool: a press 25 units from the
        // nearest point starts a new point here, while the line tool would pin the existing one.
        if (const auto near = nearestPoint(model_, press.downImage, 20 * unit, {"current"})) {
            pin(*near);
        } else {
            press.kind = "drawTap";
            press.anchor = snapPoint(model_, press.downImage);
            pointHold();
        }
    } else if (tool == toolmode::kLineTool) {
        // The delete handle is tested before the line points, whose wide reach could otherwise
        // take a press meant for the handle.
        if (const int line = findLineDeleteHandle(model_, press.downScreen); line >= 0) {
            press.kind = "lineDelete";
            press.index = line;
        } else if (const auto near =
                       nearestPoint(model_, press.downImage, 35 * unit, {"line", "activeLine"})) {
            pin(*near);
        } else {
            press.kind = "lineTap";
            press.anchor = snapLinePoint(model_, press.downImage);
            pointHold();
        }
    } else if (tool == toolmode::kPointMove) {
        pickPointMoveVertex(model_, press);
    } else if (tool == toolmode::kCalibrate) {
        const auto& picks = model_.calibrationPoints;
        if (picks.size() < 2) {
            press.kind = "calibTap";
            armHold(kCalibrationHold, [this](CanvasPress& held) {
                // Uses the latest position and not downImage, so a small drift within the slop
                // still counts for where the point lands.
                const EasyPoint at = toImage(held.lastScreen);
                tapFeedback();
                if (hooks_.addCalibrationPoint) {
                    hooks_.addCalibrationPoint(at);
                } else {
                    model_.calibrationPoints.push_back(at);
                    model_.notifyListeners();
                }
                // The point is already placed, so the rest of the press must not count as a
                // calibration tap.
                held.kind = "pan";
            });
        } else {
            press.kind = "pan";
            // The first point within reach is taken, not the nearest: when both are in reach,
            // index 0 wins through the break.
            for (int i = 0; i < 2; ++i) {
                if (pointDistance(picks[static_cast<std::size_t>(i)], press.downImage) <=
                    35 * unit) {
                    press.kind = "dragCalib";
                    press.target = DragTarget{"calib", 0, i};
                    model_.dragFocus = press.downScreen;
                    break;
                }
            }
        }
    } else if (tool == toolmode::kCircle) {
        press.kind = "circleTap";
        // The index stays -1 when no circle lies within 20 units. Over a circle, only the hold
        // turns the press into a drag; moving off earlier pans.
        const int plot = plotIndexAt(model_, press.downImage, 20 * unit);
        if (plot >= 0 && model_.drawing().plots[static_cast<std::size_t>(plot)].isCircle()) {
            press.index = plot;
            armHold(kCircleHold, [this](CanvasPress& held) {
                hapticFeedback();
                held.kind = "circleDrag";
                model_.commit("বৃত্ত সরানো");
            });
        }
    } else if (tool == toolmode::kTextTool) {
        if (const int text = findTextAt(model_, press.downImage); text >= 0) {
            const auto& t = model_.drawing().textObjects[static_cast<std::size_t>(text)];
            press.kind = "textDrag";
            press.index = text;
            press.grabOffset = EasyPoint{t.x - press.downImage.x, t.y - press.downImage.y};
        } else {
            press.kind = "textTap";
        }
    } else if (tool == toolmode::kMarker) {
        press.kind = "markerTap";
    } else if (tool == toolmode::kSelectTool) {
        // While the selection is being subtracted from, vertices are not grabbed, so the press
        // stays a selection tap.
        const auto vertex =
            model_.selectionSubtract ? std::nullopt : findSelectedVertex(model_, press.downImage);
        if (vertex) {
            press.kind = "dragVertex";
            press.index = 2;
            // With a target set, movePress skips its slop test and the vertex follows from the
            // first move.
            press.target = vertex;
            model_.selectGrab = vertex;
            model_.dragFocus = press.downScreen;
            hapticFeedback();
            model_.notifyListeners();
        } else {
            press.kind = "selectTap";
            armPlotSheetHold(press);
        }
    } else if (tool == toolmode::kDimension || tool == toolmode::kTotalDimension) {
        press.kind = "dimensionTap";
    } else if (tool == toolmode::kDimensionDelete) {
        press.kind = "dimensionDeleteTap";
    } else if (tool == toolmode::kPartition || tool == toolmode::kProportionalPart) {
        press.kind = "pickPlot";
    } else if (tool == toolmode::kManualPartition) {
        classifyManualCut(press, unit);
    } else if (tool == toolmode::kSurveyPoints) {
        press.kind = "surveyTap";
    } else if (tool == toolmode::kSurveyPlot) {
        press.kind = "surveyPlotTap";
    } else if (tool == toolmode::kSurveyAlign) {
        press.kind = "surveyAlign";
    } else {
        press.kind = "pan";
    }
}

// ---- press move ----

void EasyCanvasGestures::movePress(const CanvasPointerEvent& event) {
    const ViewPoint position = toView(event.position);
    // Must be read before updatePointer, which appends an unknown id and would make this test true
    // in every case.
    const bool known = std::any_of(pointers_.begin(), pointers_.end(),
                                   [&](const auto& p) { return p.first == event.pointer; });
    updatePointer(event.pointer, position);
    if (pointers_.size() >= 2) {
        const auto [a, b] = firstTwoPointers();
        const double d = viewDistance(a, b);
        const ViewPoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        // The pan comes first, carrying the map along with the midpoint; the zoom is then applied
        // about the midpoint's new place.
        panView(model_, {m.x - pinchMidpoint_.x, m.y - pinchMidpoint_.y});
        // The factor is the ratio to the previous event: a distance going from 100 to 110 zooms by
        // 1.1. Two pointers on one spot give no usable ratio, so the zoom is skipped.
        if (pinchDistance_ > 0 && d > 0) model_.zoomAt(m, d / pinchDistance_);
        // Stored after each event because the steps multiply; measuring from the start of the
        // pinch would apply earlier zoom again.
        pinchDistance_ = d;
        pinchMidpoint_ = m;
        return;
    }
    if (!known || !press_ || press_->pointer != event.pointer) return;
    CanvasPress& press = *press_;
    const ViewPoint delta{position.x - press.lastScreen.x, position.y - press.lastScreen.y};
    press.lastScreen = position;
    // Once set, moved stays set even if the pointer returns to where it went down.
    if (!press.moved && viewDistance(position, press.downScreen) > kPressSlopPx) {
        press.moved = true;
        if (!press.held) cancelHold();
    }
    // Travel within the slop is not made up later. Steps of 5 and then 4 pixels in one direction
    // cross the limit of 8 at 9, and the map pans by the last 4 only.
    if (!press.moved && !press.target && !press.held) return;
    applyMove(press, position, delta);
    model_.notifyListeners();
}

void EasyCanvasGestures::classifyManualCut(CanvasPress& press, double unit) {
    // The cut line's handles: its ends, then (more generously) its middle.
    const auto& cut = model_.manualPartition;
    // A stepped drag left over from an earlier press must not steer this one, so its state
    // restarts at the new press point.
    fineCut.stepDrag.reset();
    fineCut.lastImage = press.downImage;
    if (!cut) {
        // The magnifier helps to aim at the plot to be cut as well.
        press.kind = "manualPick";
        model_.dragFocus = press.downScreen;
        return;
    }
    const EasyPoint start = cut->start;
    const EasyPoint end = cut->end;
    const EasyPoint mid{(start.x + end.x) / 2, (start.y + end.y) / 2};
    // The ends are tested before the middle because the reaches overlap on a short cut: 35 units
    // for an end, 52.5 for the middle. When both ends are in reach, the start wins.
    if (pointDistance(start, press.downImage) <= 35 * unit) {
        press.kind = "manualStart";
    } else if (pointDistance(end, press.downImage) <= 35 * unit) {
        press.kind = "manualEnd";
    } else if (pointDistance(mid, press.downImage) <= 35 * 1.5 * unit) {
        press.kind = "manualMid";
        // Measured to the start and not to the middle, because moveManualCut places the start
        // first and derives the end from it.
        press.grabOffset = EasyPoint{start.x - press.downImage.x, start.y - press.downImage.y};
    } else {
        press.kind = "pan";
        // Leaves before the focus is set, as a pan has no handle to aim at.
        return;
    }
    model_.dragFocus = press.downScreen;
}

bool EasyCanvasGestures::moveManualCut(CanvasPress& press, ViewPoint position, EasyPoint p) {
    const std::string& kind = press.kind;
    if (kind != "manualStart" && kind != "manualEnd" && kind != "manualMid") return false;
    auto& cut = model_.manualPartition;
    // Returns true although nothing moves: the kind belongs to a cut handle, and false would let
    // applyMove go on and pan the view.
    if (!cut) return true;
    syncFineCut(fineCut, model_);
    // Fine adjustment needs a valid cut scale; without one the handle is dragged freely below.
    if (fineCut.fine && cutScaleValid(model_)) {
        dragManualLineStepped(fineCut, model_, kind, p);
        return true;
    }
    EasyPoint& start = cut->start;
    EasyPoint& end = cut->end;
    // An end handle goes to the pointer itself, with neither grab offset nor snapping.
    if (kind == "manualStart") {
        start = p;
        model_.dragFocus = position;
    } else if (kind == "manualEnd") {
        end = p;
        model_.dragFocus = position;
    } else {
        const EasyPoint offset = press.grabOffset.value_or(EasyPoint{});
        // Must be taken before start is overwritten, since start and end refer into the cut
        // itself. With a cut from (0,0) to (100,0) grabbed at (50,0), the offset is (-50,0); a
        // pointer at (60,10) gives (10,10) to (110,10), so length and direction stay.
        const EasyPoint span{end.x - start.x, end.y - start.y};
        start = EasyPoint{p.x + offset.x, p.y + offset.y};
        end = EasyPoint{start.x + span.x, start.y + span.y};
    }
    return true;
}

// Runs once per accepted move. The delta is the step since the last event in view pixels, while p
// is the pointer's map point in the current view. An item that has vanished meanwhile makes its
// branch return without effect.
void EasyCanvasGestures::applyMove(CanvasPress& press, ViewPoint position, ViewPoint delta) {
    EasyDrawing& d = model_.drawing();
    const EasyPoint p = toImage(position);
    const std::string& kind = press.kind;
    if (moveManualCut(press, position, p)) return;
    if (kind == "drawTap" || kind == "lineTap") {
        if (!press.held || !model_.previewPoint || !press.anchor) {
            panView(model_, delta);
            return;
        }
        // Adds the whole travel since the press to the anchor, so snapping errors do not pile up
        // from move to move. Pressed at x 103 with the anchor snapped to 100, a pointer at 113
        // gives 110 before snapping.
        const EasyPoint moved{press.anchor->x + p.x - press.downImage.x,
                              press.anchor->y + p.y - press.downImage.y};
        model_.previewPoint =
            kind == "drawTap" ? snapPoint(model_, moved) : snapLinePoint(model_, moved);
        model_.dragFocus = position;
    } else if (kind == "dragCalib" || kind == "dragVertex") {
        if (!press.target) return;
        const DragTarget& target = *press.target;
        std::optional<EasyPoint> current;
        if (target.kind == "calib") {
            if (inRange(model_.calibrationPoints, target.point)) {
                current = model_.calibrationPoints[static_cast<std::size_t>(target.point)];
            }
        } else {
            current = model_.resolvePoint(target);
        }
        // The grabbed item went away meanwhile: the drag ends without effect.
        if (!current) return;
        // Taken once, on the first move, while the point still stands where it was grabbed; taken
        // again later it would cancel the drag.
        if (!press.grabOffset) {
            press.grabOffset =
                EasyPoint{current->x - press.downImage.x, current->y - press.downImage.y};
        }
        EasyPoint next{p.x + press.grabOffset->x, p.y + press.grabOffset->y};
        if (target.kind == "calib") {
            // Calibration points are placed without snapping, unlike the targets below.
            model_.calibrationPoints[static_cast<std::size_t>(target.point)] = next;
        } else {
            if (target.kind == "current") {
                next = snapPoint(model_, next, target);
            } else if ((target.kind == "line" || target.kind == "activeLine") &&
                       model_.toolMode == toolmode::kLineTool) {
                next = snapLinePoint(model_, next, target);
            } else {
                next = snapVertex(model_, next, target);
            }
            model_.setPointOf(target, next);
            // Needs the slop to be crossed, because a press with a target already reaches this
            // line for smaller moves.
            if (press.moved) model_.lastDragMark = true;
        }
        model_.grabbedTarget.reset();
        model_.dragFocus = position;
    } else if (kind == "circleDrag" || kind == "circleCenter" || kind == "circleEdge") {
        if (!inRange(d.plots, press.index)) return;
        EasyPlot& plot = d.plots[static_cast<std::size_t>(press.index)];
        if (!plot.circleData) return;
        if (kind == "circleEdge") {
            // The radius follows the pointer's distance from the centre but stops at 5 touch
            // units, so the circle cannot shrink to nothing: with a unit of 2 the least radius is
            // 10.
            plot.circleData->radiusPx =
                std::max(pointDistance({plot.circleData->cx, plot.circleData->cy}, p),
                         5 * touchUnit(model_));
        } else {
            const EasyPoint centre = snapPoint(model_, p, std::nullopt, press.index);
            plot.circleData->cx = centre.x;
            plot.circleData->cy = centre.y;
            model_.dragFocus = position;
        }
        // The plot's points are derived from the circle data and would keep the old outline
        // without this step.
        rebuildCirclePoints(plot);
    } else if (kind == "textDrag") {
        if (!inRange(d.textObjects, press.index) || !press.grabOffset) return;
        auto& text = d.textObjects[static_cast<std::size_t>(press.index)];
        text.x = p.x + press.grabOffset->x;
        text.y = p.y + press.grabOffset->y;
    } else if (kind == "dimensionDrag") {
        if (!inRange(d.dimensions, press.index)) return;
        auto& dim = d.dimensions[static_cast<std::size_t>(press.index)];
        const auto ends = dimensionEnds(model_, dim);
        if (ends.size() < 2) return;
        const double unit = touchUnit(model_);
        const EasyPoint a = ends.front();
        const EasyPoint b = ends.back();
        const double length = pointDistance(a, b);
        // Used when both ends coincide, where the division by the length below is impossible.
        double offset = 9 * unit;
        if (length >= 1e-9) {
            // Signed distance along the left normal (-dy, dx); never closer than 9 units.
            offset = ((p.x - a.x) * -(b.y - a.y) + (p.y - a.y) * (b.x - a.x)) / length;
            // Keeps the sign, so the dimension stays on the side the pointer is on. With a unit of
            // 1, an offset of 4 becomes 9, -4 becomes -9 and 30 stays; exactly 0 goes to the
            // positive side.
            if (std::abs(offset) < 9 * unit) offset = offset < 0 ? -9 * unit : 9 * unit;
        }
        dim.placementOffset = offset;
        dim.manualPlacement = true;
        dim.centered = false;
    } else if (kind == "selectTap") {
        // A box reads the direction anew on each move, so dragging back across the start flips the
        // crossing mode. A freehand path fixes it when its first point is stored.
        const bool leftward = position.x < press.downScreen.x;
        if (model_.selectionShape == "box") {
            model_.selectionBox =
                QRectF(QPointF(press.downImage.x, press.downImage.y), QPointF(p.x, p.y))
                    .normalized();
            model_.selectionCrossing = leftward;
        } else {
            if (model_.selectionPath.empty()) {
                model_.selectionPath.push_back(press.downImage);
                model_.selectionCrossing = leftward;
            }
            const EasyPoint last = model_.selectionPath.back();
            // The limit is in view pixels, hence the zoom factor: at zoom 2, a step of 3 map units
            // is 6 pixels and is stored, one of 1.5 is 3 pixels and is skipped.
            if (pointDistance(last, p) * safeZoom(model_) > 4) model_.selectionPath.push_back(p);
        }
    } else if (kind == "manageMove") {
        // The previous pointer position is converted through the view as well, so the step passed
        // on is in map units and not in view pixels.
        const EasyPoint before = toImage({position.x - delta.x, position.y - delta.y});
        moveSelection(model_, {p.x - before.x, p.y - before.y});
    } else if (kind == "surveyAlign") {
        // For this kind grabOffset holds the last map point of the pointer, not an offset; each
        // move shifts the survey points by the step since then.
        const EasyPoint from = press.grabOffset.value_or(press.downImage);
        moveSurveyPoints(model_, {p.x - from.x, p.y - from.y});
        press.grabOffset = p;
    } else if (kind == "none" || kind == "pinShow") {
        // A held plot-sheet press is inert; a pinned point waits for its pin.
    } else {
        // Kinds without a branch above, such as "circleTap" or "dimensionTap", pan the view when
        // dragged.
        panView(model_, delta);
    }
}

// ---- wheel and Escape ----

void EasyCanvasGestures::scrollZoom(QPointF position, double verticalDelta) {
    // Qt gives a positive delta for the wheel turned away from the user.
    const double factor = verticalDelta > 0 ? kWheelZoomStep : 1.0 / kWheelZoomStep;
    model_.zoomAt(toView(position), factor);
}

void EasyCanvasGestures::cancelCanvasAction() {
    EasyWorkspaceModel& m = model_;
    // With a selection or selection gesture present, the call ends after closing it and the tool
    // stays; another call with nothing left to close goes on to pan mode.
    if (m.toolMode == toolmode::kSelectTool && (!m.selection.empty() || m.selectionSubtract ||
                                                !m.selectionPath.empty() || m.selectionBox)) {
        m.selectionPath.clear();
        m.selectionBox.reset();
        // Closed as by the selection row's close: what was selected stays the previous selection.
        closeSelection(m);
        return;
    }
    // Unlike the selection case this does not return: the points are dropped and the tool goes
    // back to pan in the same call.
    if (!m.drawing().currentPoints.empty() &&
        (m.toolMode == toolmode::kDraw || m.toolMode == toolmode::kSurveyPlot)) {
        m.drawing().currentPoints.clear();
        m.notifyListeners();
    }
    if (m.toolMode != toolmode::kPan) {
        // The hook, when set, takes over the whole tool change; the model is switched directly
        // only without one.
        if (hooks_.selectTool) {
            hooks_.selectTool(toolmode::kPan);
        } else {
            m.setToolMode(toolmode::kPan);
        }
    }
}

}  // namespace quillmark::easy
