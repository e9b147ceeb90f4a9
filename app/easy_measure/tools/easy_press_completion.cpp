// What a canvas press does when its pointer lifts or is cancelled, by press kind.

#include <cmath>

#include "easy_measure/canvas/easy_map_layer.h"
#include "easy_measure/tools/easy_canvas_drags.h"
#include "easy_measure/tools/easy_gestures.h"
#include "easy_measure/tools/easy_hit_tests.h"
#include "easy_measure/tools/easy_point_edit.h"
#include "easy_measure/workspace/easy_finish_plot.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/sheet_labels.h"

namespace quillmark::easy {

namespace {

// Needed because a press keeps the index found when it went down, or -1 for none, and the list may
// be shorter by the time it is released.
template <class List>
bool inRange(const List& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

}  // namespace

std::vector<int> EasyCanvasGestures::pointerIds() const {
    std::vector<int> ids;
    ids.reserve(pointers_.size());
    for (const auto& p : pointers_) ids.push_back(p.first);
    return ids;
}

// Ends a pointer in a fixed order: forget the pointer, close a finished pinch, then close the
// press this pointer owns and run its release. The model's drag focus is cleared on each path that
// ends a press.
void EasyCanvasGestures::completePress(const CanvasPointerEvent& event, bool cancel) {
    std::erase_if(pointers_, [&](const auto& p) { return p.first == event.pointer; });
    // A pinch ends only when its last finger lifts, and it discards the press without running a
    // release, so zooming never leaves a point or a selection behind.
    if (pointers_.empty() && pinchActive_) {
        pinchActive_ = false;
        press_.reset();
        model_.dragFocus.reset();
        model_.clearSnapIndicator();
        model_.notifyListeners();
        return;
    }
    // A finger that does not own the press lifts without effect.
    if (!press_ || press_->pointer != event.pointer) return;
    // Taken out of the member first, so that hooks called during the release find no press still
    // open.
    CanvasPress press = std::move(*press_);
    press_.reset();
    cancelHold();
    // Read before the reset below, since it decides whether a repaint is due.
    const bool hadFocus = model_.dragFocus.has_value();
    model_.dragFocus.reset();
    // A cancelled press runs no release action, so it adds no point and commits nothing here.
    if (cancel) {
        model_.previewPoint.reset();
        model_.clearSnapIndicator();
        model_.notifyListeners();
        return;
    }
    // Kinds without an action of their own (a pan, say) repaint once their drag focus went.
    if (!runRelease(press) && hadFocus) model_.notifyListeners();
    // Comes after the release, so that an indicator left over from the drag or set by the release
    // does not stay on the canvas.
    if (model_.snapIndicator) {
        model_.clearSnapIndicator();
        model_.notifyListeners();
    }
}

// Picks the action by the press kind. The answer tells whether the kind is handled here, not
// whether anything changed: a known kind that ignores a moved press still answers true.
bool EasyCanvasGestures::runRelease(CanvasPress& press) {
    EasyDrawing& d = model_.drawing();
    const std::string& kind = press.kind;
    const bool tap = !press.moved;
    // A press held long enough counts as a tap but not as a plain one, so a hold does not also
    // place a point on lifting.
    const bool plainTap = tap && !press.held;
    // Measured in screen pixels between press and lift. The text and dimension kinds use it in
    // place of `moved`, which lets a slightly shaky finger still count as a tap.
    const double tapDistance = std::hypot(press.lastScreen.x - press.downScreen.x,
                                          press.lastScreen.y - press.downScreen.y);
    auto toolAction = [this](const std::string& action, EasyPoint point, int index) {
        if (hooks_.toolAction) hooks_.toolAction(action, point, index);
    };

    if (kind == "calibDelete") {
        if (tap) {
            d.calibrationReference.reset();
            model_.notifyListeners();
        }
    } else if (kind == "mapHeader:delete") {
        if (tap) toolAction("mapDelete", press.downImage, press.index);
    } else if (kind == "mapHeader:rotate") {
        // `rotateMap` must succeed before the layer is read, because the index is used unchecked
        // for the caption.
        if (tap && rotateMap(model_, press.index, 90)) {
            const auto& layer = model_.maps[static_cast<std::size_t>(press.index)];
            hint(QStringLiteral("✓ ") +
                 QString::fromStdString(easycanvas::mapCaptionText(layer, press.index)) +
                 QStringLiteral(" ") + formatBengaliDigits(QStringLiteral("90")) +
                 QStringLiteral("° ডানে ঘোরানো হয়েছে"));
        }
    } else if (kind == "mapHeader:title") {
        if (tap) toolAction("mapRename", press.downImage, press.index);
    } else if (kind == "paste") {
        if (tap) toolAction("paste", press.downImage, -1);
    } else if (kind == "manageMove") {
        hint(QStringLiteral("Move সম্পন্ন—আরেকটি অবজেক্ট নির্বাচন করুন"));
        // The move is armed for one object at a time, so the flag and the selection are both
        // dropped before the commit.
        moveArmed = false;
        model_.selection.clear();
        model_.commit("Manage Move");
    } else if (kind == "drawTap" || kind == "lineTap") {
        // A preview point left by a drag wins over the press position. Without one, only a plain
        // tap places its anchor, and a hold or a drag with no preview just repaints.
        std::optional<EasyPoint> point = model_.previewPoint;
        if (!point && plainTap) point = press.anchor;
        model_.previewPoint.reset();
        if (point) {
            // The corner pin goes as soon as a new point is placed.
            model_.grabbedTarget.reset();
            if (kind == "drawTap") {
                addPoint(model_, *point);
            } else {
                addLinePoint(model_, *point);
            }
        } else {
            model_.notifyListeners();
        }
    } else if (kind == "lineDelete") {
        if (tap && inRange(d.savedLines, press.index)) {
            d.savedLines.erase(d.savedLines.begin() + press.index);
            model_.commit("লাইন মুছে ফেলা");
        }
    } else if (kind == "vertexTap") {
        if (plainTap && press.target) {
            model_.grabbedTarget = press.target;
            model_.notifyListeners();
        }
    } else if (kind == "dragVertex") {
        model_.clearSnapIndicator();
        // Read before it is cleared: when it is set, a release without movement does not pin the
        // point.
        const bool dragMark = model_.lastDragMark;
        model_.lastDragMark = false;
        model_.selectGrab.reset();
        const std::string layer = press.target ? press.target->kind : std::string();
        // Points of the plot or line still in progress are not yet part of the saved drawing, so
        // moving them makes no history entry.
        if (layer == "current" || layer == "activeLine") {
            model_.notifyListeners();
        } else if (press.index == 1) {
            // Index 1 marks a drag that began by inserting a point. It is tested before movement,
            // because the inserted point has to be committed even if it was never dragged.
            model_.commit(layer == "line" ? "লাইনে নতুন পয়েন্ট যোগ" : "নতুন পয়েন্ট যোগ");
        } else if (press.index == 2 && press.moved) {
            // Index 2 is a corner of the selected plot. Without movement it falls to the next
            // branch and is pinned like other points.
            model_.commit("নির্বাচিত প্লটের পয়েন্ট সরানো");
        } else if (!press.moved) {
            if (!dragMark) model_.grabbedTarget = press.target;
            model_.notifyListeners();
        } else {
            model_.commit(layer == "line" ? "লাইনের পয়েন্ট সরানো" : "পয়েন্ট সরানো");
        }
    } else if (kind == "dragCalib") {
        model_.notifyListeners();
    } else if (kind == "calibTap") {
        if (plainTap) {
            // With a hook set, the hook takes the point over; otherwise it goes straight into the
            // model.
            if (hooks_.addCalibrationPoint) {
                hooks_.addCalibrationPoint(press.downImage);
            } else {
                model_.calibrationPoints.push_back(press.downImage);
                model_.notifyListeners();
            }
        }
    } else if (kind == "circleTap") {
        if (plainTap) {
            // The centre is placed 12 view pixels above the finger. The shift is made before the
            // conversion to image coordinates, so it looks the same at each zoom.
            const ViewPoint above{press.downScreen.x, press.downScreen.y - 12};
            const EasyPoint centre = snapPoint(model_, toImage(above));
            // Set before the dialog is asked for, so that the centre is already in the model when
            // the dialog opens.
            model_.circleInProgress = centre;
            model_.notifyListeners();
            toolAction("circleDialog", centre, -1);
        }
    } else if (kind == "circleDrag" || kind == "circleCenter") {
        model_.commit("বৃত্ত সরানো");
    } else if (kind == "circleEdge") {
        model_.commit("বৃত্তের আকার পরিবর্তন");
    } else if (kind == "textTap") {
        if (tapDistance < 10) toolAction("textDialog", press.downImage, -1);
    } else if (kind == "textDrag") {
        if (press.moved) model_.commit("টেক্সট সরানো");
    } else if (kind == "markerTap") {
        if (tap) toolAction("marker", snapPoint(model_, press.downImage), -1);
    } else if (kind == "selectTap") {
        releaseSelectTap(press);
    } else if (kind == "dimensionTap") {
        if (tapDistance <= 12) toolAction("dimension", press.downImage, -1);
    } else if (kind == "dimensionDeleteTap") {
        if (!tap) return true;
        const auto key = itemKeyAt(model_, press.downImage);
        const std::string prefix = "dimension:";
        // The prefix is checked before the number is read, since keys of other items share the
        // format and `stoi` throws on text without digits. "dimension:7" leaves "7" and so index
        // 7.
        if (!key || key->rfind(prefix, 0) != 0) return true;
        const int index = std::stoi(key->substr(prefix.size()));
        if (!inRange(d.dimensions, index)) return true;
        d.dimensions.erase(d.dimensions.begin() + index);
        model_.commit("Dimension মুছুন");
        hint(QStringLiteral("✓ Dimension মুছে ফেলা হয়েছে"));
        // With no dimension left to delete, the tool goes back to panning, through the hook when
        // there is one so that its owner can follow the change.
        if (d.dimensions.empty()) {
            if (hooks_.selectTool) {
                hooks_.selectTool(toolmode::kPan);
            } else {
                model_.setToolMode(toolmode::kPan);
            }
        }
    } else if (kind == "dimensionDrag") {
        if (press.moved) model_.commit("Dimension পরিবর্তন");
    } else if (kind == "pickPlot") {
        if (tap) toolAction("pickPlot", press.downImage, -1);
    } else if (kind == "plotPick") {
        const auto purpose = plotPickMode();
        if (!tap || !purpose) return true;
        // Passes a reach of 6 touch units, which the other plot picks in this function do not.
        const int plot = plotIndexAt(model_, press.downImage, 6 * touchUnit(model_));
        if (plot < 0) {
            hint(sheetLabel(QString::fromStdString(*purpose + ".pickPlot")));
            return true;
        }
        toolAction("plotPick:" + *purpose, press.downImage, plot);
    } else if (kind == "smartPick") {
        if (!tap) return true;
        const int plot = plotIndexAt(model_, press.downImage);
        if (plot < 0) {
            hint(QStringLiteral("প্লটের ভেতরে ক্লিক করুন"));
            return true;
        }
        // Disarmed only on a hit, so a tap outside the plots can be tried again.
        freeformPickArmed = false;
        toolAction("smartPick", press.downImage, plot);
    } else if (kind == "pointMoveSelect") {
        if (!tap) return true;
        const int plot = plotIndexAt(model_, press.downImage);
        const int current = model_.pointMoveIndex;
        if (plot >= 0 && plot != current) {
            // A tap inside a neighbour but close to the current plot's outline was probably aimed
            // at one of its points, so the selection stays. At zoom 2 the limit is 9 image pixels.
            // The range test comes first because the current index may be -1.
            const bool farFromCurrent =
                !inRange(d.plots, current) ||
                distanceToOutline(press.downImage,
                                  d.plots[static_cast<std::size_t>(current)].points) >=
                    18 / safeZoom(model_);
            if (current < 0 || farFromCurrent) {
                model_.pointMoveIndex = plot;
                hint(QStringLiteral("✓ ") +
                     QString::fromStdString(d.plots[static_cast<std::size_t>(plot)].name) +
                     QStringLiteral(" নির্বাচিত—এখন নীল পয়েন্ট সরান"));
                model_.notifyListeners();
            }
        } else if (plot < 0 && current < 0) {
            hint(QStringLiteral("প্লট নির্বাচন করতে প্লটের মাঝখানে ট্যাপ করুন"));
        }
    } else if (kind == "manualPick") {
        if (!tap) return true;
        const int plot = plotIndexAt(model_, press.downImage);
        if (plot >= 0 && !d.plots[static_cast<std::size_t>(plot)].isCircle()) {
            toolAction("manualPick", press.downImage, plot);
        }
    } else if (kind == "surveyTap") {
        if (!tap) return true;
        // The reach is 36 view pixels, so 12 image pixels at zoom 3.
        const int point = surveyPointIndexNear(model_, press.downImage, 36 / safeZoom(model_));
        if (point < 0) {
            hint(QStringLiteral("একটি পয়েন্টের (+) উপর ট্যাপ করুন"));
            return true;
        }
        model_.activeSurveyPoint = point;
        model_.notifyListeners();
        toolAction("surveyInfo", press.downImage, point);
    } else if (kind == "surveyPlotTap") {
        if (tap) toolAction("surveyPlotPick", press.downImage, -1);
    } else if (kind == "surveyAlign") {
        if (press.moved) model_.commit("সার্ভে পয়েন্ট সরানো");
    } else {
        return false;
    }
    return true;
}

// Tries the lasso path first, then the box, then a single tap. The first two need a moved press,
// the last one an unmoved press.
void EasyCanvasGestures::releaseSelectTap(CanvasPress& press) {
    EasyWorkspaceModel& m = model_;
    if (!m.selectionPath.empty()) {
        const std::vector<EasyPoint> path = std::move(m.selectionPath);
        // A moved-from vector has no promised contents, so it is cleared explicitly before the
        // next selection can begin.
        m.selectionPath.clear();
        if (!press.moved || path.size() < 2) {
            m.notifyListeners();
            return;
        }
        selectInLasso(m, path, m.selectionShape == "fence");
        return;
    }
    if (m.selectionBox && press.moved) {
        const QRectF box = *m.selectionBox;
        m.selectionBox.reset();
        selectInBox(m, box);
        return;
    }
    if (press.moved) return;
    // A tap on empty canvas leaves the selection as it is.
    if (const auto key = itemKeyAt(m, press.downImage)) {
        if (m.selectionSubtract) {
            m.selection.remove(*key);
        } else {
            m.selection.add(*key);
        }
        m.notifyListeners();
    }
}

}  // namespace quillmark::easy
