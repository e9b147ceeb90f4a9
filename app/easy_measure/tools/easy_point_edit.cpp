/*
 * Snaps, pins and deletes single points of the workspace, and runs the line tool from first tap to
 * saved line. Both snap functions share the kept snap in the model, so one call's answer depends
 * on the call before it, and a drag has to pass each move through them in order. The pin in
 * `grabbedTarget` feeds the delete functions, which share one test of what may go. The line tool
 * gathers points in `activeLine` outside the drawing; these cause a commit only once they are
 * saved as a line.
 */
#include "easy_measure/tools/easy_point_edit.h"

#include <algorithm>
#include <cmath>

#include "easy_measure/tools/easy_hit_tests.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/platform_feedback.h"

namespace quillmark::easy {

// Works in two passes: first the kept snap is tried against the wider release radius, then a fresh
// one against the capture radius. With a capture of 15 and a release of 25.5, a point 20 away from
// its kept corner stays on it, while a corner 20 away that was not kept is not taken. The gap
// stops a point from flickering at the edge of the radius.
std::optional<EasyPoint> snapToVertices(EasyWorkspaceModel& model,
                                        const std::vector<DragCandidate>& candidates,
                                        EasyPoint point, const std::optional<DragTarget>& leaveOut,
                                        double capture, double release) {
    auto counts = [&](const DragCandidate& c) { return !leaveOut || !(c.target == *leaveOut); };
    if (model.keptSnap && !(leaveOut && *model.keptSnap == *leaveOut)) {
        for (const auto& c : candidates) {
            if (counts(c) && c.target == *model.keptSnap &&
                pointDistance(c.position, point) <= release) {
                model.snapIndicator = c.target;
                return c.position;
            }
        }
    }
    // Reached when the kept target lies beyond release, is left out, or is no longer among the
    // candidates.
    model.keptSnap.reset();
    const DragCandidate* nearest = nullptr;
    double best = capture;
    for (const auto& c : candidates) {
        if (!counts(c)) continue;
        const double d = pointDistance(c.position, point);
        // The comparison is strict, so a candidate exactly at the capture distance is not taken,
        // and of two equally near ones the first in the list wins.
        if (d < best) {
            best = d;
            nearest = &c;
        }
    }
    if (!nearest) return std::nullopt;
    // A fresh capture ticks (the platform's selection click); a held snap stays quiet.
    selectionClickFeedback();
    model.keptSnap = nearest->target;
    model.snapIndicator = nearest->target;
    return nearest->position;
}

EasyPoint snapVertex(EasyWorkspaceModel& model, EasyPoint point, const DragTarget& dragged) {
    if (!model.settings().snap) {
        model.clearSnapIndicator();
        return point;
    }
    const EasyDrawing& d = model.drawing();
    std::vector<DragCandidate> candidates;
    for (const auto& c : model.dragTargets(false)) {
        // Drops the whole item, not just the dragged corner, so a plot's corner cannot collapse
        // onto its own neighbour.
        if (c.target.kind == dragged.kind && c.target.item == dragged.item) continue;
        if (c.target.kind == "plot" &&
            d.plots[static_cast<std::size_t>(c.target.item)].isCircle()) {
            continue;
        }
        candidates.push_back(c);
    }
    // The radius is fixed in view pixels, so it is divided by the zoom to compare with image
    // distances: at zoom 2, 30 becomes 15 and the release radius 25.5.
    const double zoom = safeZoom(model);
    const double capture = kDragSnapCapturePx / zoom;
    if (const auto snapped = snapToVertices(model, candidates, point, dragged, capture,
                                            kDragSnapReleaseFactor * capture)) {
        return *snapped;
    }
    model.clearSnapIndicator();
    return point;
}

bool pinnedPointDeletable(const EasyWorkspaceModel& model) {
    const auto& pin = model.grabbedTarget;
    // `resolvePoint` has to come first, because the plot is indexed below without a range check.
    if (!pin || !model.resolvePoint(*pin)) return false;
    const EasyDrawing& d = model.drawing();
    if (pin->kind == "plot") {
        const auto& plot = d.plots[static_cast<std::size_t>(pin->item)];
        // Four corners is the least that still leaves a triangle after the delete.
        return !plot.isCircle() && plot.points.size() >= 4;
    }
    return pin->kind == "line";
}

bool pinDeleteOffered(const EasyWorkspaceModel& model) {
    if (!pinnedPointDeletable(model)) return false;
    const std::string& tool = model.toolMode;
    const bool editingTool = tool == toolmode::kMove || tool == toolmode::kPointMove ||
                             tool == toolmode::kPan ||
                             (tool == toolmode::kDraw && model.drawing().currentPoints.empty());
    // The pin can be read here because the deletable test has already failed without one. A line's
    // point offers its delete button in every tool mode, a plot's corner only in the editing
    // tools.
    return editingTool || model.grabbedTarget->kind == "line";
}

QString deleteSelectedVertex(EasyWorkspaceModel& model) {
    if (!pinnedPointDeletable(model)) return {};
    // Copied, since the pin is reset before its kind is read for the label.
    const DragTarget pin = *model.grabbedTarget;
    EasyDrawing& d = model.drawing();
    const auto item = static_cast<std::size_t>(pin.item);
    if (pin.kind == "plot") {
        auto& points = d.plots[item].points;
        points.erase(points.begin() + pin.point);
        std::vector<EasyDimension> kept;
        kept.reserve(d.dimensions.size());
        // Dimensions refer to corners by index, so they must follow the erase. If corner 2 goes, a
        // dimension on 2 and 3 is dropped and one on 1 and 3 becomes 1 and 2. Those of other
        // plots, or without corner indexes, pass unchanged.
        for (auto& dim : d.dimensions) {
            if (dim.plotIdx && *dim.plotIdx == pin.item && dim.vertexIndexes) {
                auto& corners = *dim.vertexIndexes;
                if (std::find(corners.begin(), corners.end(), pin.point) != corners.end()) continue;
                for (int& corner : corners) {
                    if (corner > pin.point) --corner;
                }
            }
            kept.push_back(std::move(dim));
        }
        d.dimensions = std::move(kept);
    } else {
        auto& points = d.savedLines[item].points;
        points.erase(points.begin() + pin.point);
        // A line of one point draws nothing, so deleting from a two-point line removes the line
        // itself.
        if (points.size() < 2) d.savedLines.erase(d.savedLines.begin() + pin.item);
    }
    // After the erase the same index would name the next point, or none.
    model.grabbedTarget.reset();
    const QString label = pin.kind == "line" ? QStringLiteral("লাইনের পয়েন্ট মুছে ফেলা হয়েছে")
                                             : QStringLiteral("পয়েন্ট মুছে ফেলা হয়েছে");
    model.commit(label.toStdString());
    return pin.kind == "line" ? QStringLiteral("✓ ") + label : label;
}

QPointF magnifierTopLeft(QPointF focus, double screenWidth) {
    const double half = kMagnifierSize / 2.0;
    // The inner `max` keeps the upper bound from falling below 10 on views narrower than 220,
    // which `clamp` does not allow. On a width of 400, a focus at x 390 gives 325, held to 190.
    const double left = std::clamp(focus.x() - half, 10.0, std::max(10.0, screenWidth - 210));
    double top = focus.y() - 170;
    // Flips below the focus near the top edge: y 200 would give 30, so the magnifier goes to 260.
    if (top < 50) top = focus.y() + 60;
    return {left, top};
}

// ---- the line tool ----

void addLinePoint(EasyWorkspaceModel& model, EasyPoint point) {
    if (!model.activeLine.empty() && pointDistance(model.activeLine.back(), point) < 1e-6) return;
    model.activeLine.push_back(point);
    model.activeLineRedo.clear();
    model.notifyListeners();
}

double activeLineLengthFeet(const EasyWorkspaceModel& model) {
    // Sums the open polyline without a closing side: steps of 5 and 6 pixels at 0.5 feet per pixel
    // give 5.5 feet.
    double pixels = 0;
    for (std::size_t i = 1; i < model.activeLine.size(); ++i) {
        pixels += pointDistance(model.activeLine[i - 1], model.activeLine[i]);
    }
    return pixels * model.drawing().feetPerPixel;
}

QString lineToolStatusText(const EasyWorkspaceModel& model) {
    if (model.activeLine.size() < 2) return QStringLiteral("স্ক্রিনে টাচ করে পয়েন্ট বসান");
    // Rounds down, so 5.9 feet reads as 5.
    const auto feet = static_cast<long long>(std::floor(activeLineLengthFeet(model)));
    return QStringLiteral("মোট: ") + formatBengaliDigits(QString::number(feet)) +
           QStringLiteral("' ফিট");
}

bool saveActiveLine(EasyWorkspaceModel& model) {
    if (model.activeLine.size() < 2) {
        model.showHint(QStringLiteral("কমপক্ষে ২টি পয়েন্ট দরকার!"));
        return false;
    }
    const MeasureViewSettings& s = model.settings();
    EasyLine line;
    line.points = model.activeLine;
    line.lineStyle = s.newLineStyle;
    line.dashSpacing = std::clamp(s.newLineDashSpacing, 0.5, 3.0);
    line.visible = true;
    model.drawing().savedLines.push_back(std::move(line));
    model.activeLine.clear();
    model.activeLineRedo.clear();
    model.commit("লাইন তৈরি");
    model.showHint(QStringLiteral("✓ লাইন সেভ হয়েছে"));
    return true;
}

bool saveLineFromToolRow(EasyWorkspaceModel& model) {
    // Tested here as well so that this button's own wording appears instead of the hint of
    // `saveActiveLine`.
    if (model.activeLine.size() < 2) {
        model.showHint(QStringLiteral("অন্তত ২টি পয়েন্ট দরকার!"));
        return false;
    }
    return saveActiveLine(model);
}

void clearActiveLine(EasyWorkspaceModel& model) {
    model.activeLine.clear();
    model.activeLineRedo.clear();
    model.notifyListeners();
}

bool undoActiveLinePoint(EasyWorkspaceModel& model) {
    if (model.activeLine.empty()) return false;
    model.activeLineRedo.push_back(model.activeLine.back());
    model.activeLine.pop_back();
    model.notifyListeners();
    return true;
}

}  // namespace quillmark::easy
