/*
 * Decides what a press on the canvas has hit and carries out the edits and moves that follow from
 * it. classifyMovePress and pickPointMoveVertex write their verdict into the CanvasPress (kind,
 * target, index), which tells the later drag what it is moving. The other finders answer for
 * labels, map headers, texts, edges and delete handles, and the move functions add a delta to the
 * selection, the survey points or the view. Two coordinate systems meet here: ViewPoint is on
 * screen and EasyPoint is in the drawing, so a screen tolerance is divided by the zoom before it
 * is compared with drawing distances.
 */
#include "easy_measure/tools/easy_canvas_drags.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/canvas/easy_drawing_layers.h"
#include "easy_measure/canvas/easy_map_layer.h"
#include "easy_measure/canvas/easy_plot_layer.h"
#include "easy_measure/canvas/easy_side_dimensions.h"
#include "easy_measure/canvas/easy_side_labels.h"
#include "easy_measure/tools/easy_gestures.h"
#include "easy_measure/tools/easy_hit_tests.h"
#include "easy_measure/tools/easy_length_panel.h"
#include "easy_measure/tools/easy_point_edit.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "shell/common/platform_feedback.h"

namespace quillmark::easy {

namespace {

// The selection key's kind and index; index -1 when it does not parse.
std::pair<std::string, int> splitKey(const std::string& key) {
    // "plot:3" gives {"plot", 3}; "plot" without a colon and "plot:" without a number both give
    // {"plot", -1}.
    const auto colon = key.find(':');
    if (colon == std::string::npos) return {key, -1};
    try {
        std::size_t used = 0;
        const std::string tail = key.substr(colon + 1);
        const int index = std::stoi(tail, &used);
        // std::stoi stops at the first character that is not a digit, so "3x" would read as 3;
        // comparing the characters used with the length of the tail rejects it.
        return {key.substr(0, colon), used == tail.size() ? index : -1};
    } catch (const std::exception&) {
        return {key.substr(0, colon), -1};
    }
}

// Takes a signed index so that -1, used here for "none" or "not parsed", is rejected before any
// cast to size_t.
template <class List>
bool inRange(const List& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

}  // namespace

// Searches in three tiers: dimension texts, then middles of saved line segments, then plot side
// labels. The first tier with a hit wins even if a label of a later tier is nearer; within a tier
// the nearest wins, and on a tie the one met first. Distances are measured on screen, so the reach
// does not change with the zoom.
std::optional<EasySideLabelHit> findLabelAt(const EasyWorkspaceModel& model, ViewPoint press) {
    const EasyDrawing& d = model.drawing();
    auto screenDistance = [&](EasyPoint p) {
        const ViewPoint v = model.view.imageToView({p.x, p.y});
        return std::hypot(v.x - press.x, v.y - press.y);
    };
    // The labels as this frame draws them.
    const easycanvas::PlotLabelLayout layout(model);
    std::optional<EasySideLabelHit> found;
    // Doubles as the reach and the best distance so far: a dimension text must lie closer than 34,
    // then closer than the last one found.
    double best = 34;
    for (const auto& dim : easycanvas::dimensionLayoutsOf(layout).layouts) {
        const double dist = screenDistance(dim.textCentre);
        if (dist < best) {
            best = dist;
            found = EasySideLabelHit{"dimension", dim.dimensionIndex, -1, dim.textCentre, false};
        }
    }
    if (found) return found;
    best = 32;
    for (std::size_t i = 0; i < d.savedLines.size(); ++i) {
        const auto& line = d.savedLines[i];
        if (!line.visible) continue;
        // Segment m joins points m and m + 1. Writing the bound as m + 1 < size also copes with an
        // empty line, where size - 1 would wrap around.
        for (std::size_t m = 0; m + 1 < line.points.size(); ++m) {
            const EasyPoint mid{(line.points[m].x + line.points[m + 1].x) / 2,
                                (line.points[m].y + line.points[m + 1].y) / 2};
            const double dist = screenDistance(mid);
            if (dist < best) {
                best = dist;
                found =
                    EasySideLabelHit{"line", static_cast<int>(i), static_cast<int>(m), mid, false};
            }
        }
    }
    if (found) return found;
    best = 32;
    const auto& sideLabels = easycanvas::sideLabelsOf(layout).byPlot;
    const auto& sideDimensions = easycanvas::sideDimensionsOf(layout).byPlot;
    for (int plotIndex = 0; plotIndex < static_cast<int>(d.plots.size()); ++plotIndex) {
        const auto& plot = d.plots[static_cast<std::size_t>(plotIndex)];
        if (!plot.visible || plot.labelsHidden || plot.isCircle() || plot.points.empty()) continue;
        const std::string annotation =
            easycanvas::CanvasLabels::sideAnnotationForPlot(model.settings(), plot).kind;
        auto consider = [&](EasyPoint position, int side, bool beside) {
            const double dist = screenDistance(position);
            if (dist < best) {
                best = dist;
                found = EasySideLabelHit{"plot", plotIndex, side, position, beside};
            }
        };
        // A plot whose sides are drawn as dimensions is hit at the dimension texts, any other at
        // its side label boxes. With "none" the plot offers nothing to hit.
        if (annotation == "dimension") {
            if (const auto it = sideDimensions.find(plotIndex); it != sideDimensions.end()) {
                for (const auto& item : it->second) {
                    consider({item.geometry.textCentre.x, item.geometry.textCentre.y},
                             item.sideIndex, false);
                }
            }
        } else if (annotation != "none") {
            if (const auto it = sideLabels.find(plotIndex); it != sideLabels.end()) {
                for (const auto& box : it->second)
                    consider(box.position, box.sideIndex, box.beside);
            }
        }
    }
    return found;
}

// Translates a label hit into the two end points of the side and hands them to the length panel.
// The hit may be older than the drawing, so its item index is checked here and both ends are
// resolved again. A hit on a dimension gives only a hint that points to the plot's side.
void openLengthChange(QWidget* context, const std::shared_ptr<EasyWorkspaceModel>& model,
                      const EasySideLabelHit& hit) {
    if (!model) return;
    const EasyDrawing& d = model->drawing();
    // The side is changed only while both of its ends are still there.
    auto open = [&](const DragTarget& from, const DragTarget& to, const QString& title) {
        if (!model->resolvePoint(from) || !model->resolvePoint(to)) return;
        openLengthPanel(context, model, from, to, title);
    };
    if (hit.kind == "plot" && inRange(d.plots, hit.item)) {
        const auto count =
            static_cast<int>(d.plots[static_cast<std::size_t>(hit.item)].points.size());
        // A side needs two corners; this also keeps the modulo below from dividing by zero.
        if (count < 2) return;
        // A plot is closed, so its last side leads back to the first corner: with 4 corners,
        // segment 3 runs from corner 3 to corner 0. A saved line is open and gets no such wrap.
        open({"plot", hit.item, hit.segment}, {"plot", hit.item, (hit.segment + 1) % count},
             QStringLiteral("বাহুর মাপ পরিবর্তন"));
    } else if (hit.kind == "line" && inRange(d.savedLines, hit.item)) {
        open({"line", hit.item, hit.segment}, {"line", hit.item, hit.segment + 1},
             QStringLiteral("লাইনের মাপ পরিবর্তন"));
    } else if (hit.kind == "dimension") {
        model->showHint(QStringLiteral("Dimension-এর মাপ পরিবর্তন: প্লটের বাহু চেপে ধরুন"));
    }
}

int findMapHeaderButton(const EasyWorkspaceModel& model, ViewPoint press, MapHeaderButton button) {
    if (model.maps.empty() || !model.settings().showMap) return -1;
    const ViewPoint image = model.view.viewToImage(press);
    const QPointF p(image.x, image.y);
    // The headers as the painter lays them out, so that what is hit is what is drawn.
    const auto captions = easycanvas::mapCaptions(model);
    // Walks backwards so that the later caption wins where two overlap.
    for (auto it = captions.rbegin(); it != captions.rend(); ++it) {
        const auto& c = *it;
        // Caption positions are in image coordinates, so the fixed margins are scaled by the
        // caption's own unit to fit them.
        const double s = c.px;
        bool hit = false;
        if (button == MapHeaderButton::title) {
            // A box around the text: for a text 100 wide and a unit of 2 it reaches 50 + 10 = 60
            // to either side of the anchor, and 0.8 of the font size above and below handleY.
            hit = std::abs(p.x() - c.anchor.x()) <= c.textWidth / 2 + 5 * s &&
                  std::abs(p.y() - c.handleY) <= 0.8 * c.fontSize;
        } else {
            const QPointF centre =
                button == MapHeaderButton::remove ? c.removeHandle() : c.rotateHandle();
            hit = std::hypot(p.x() - centre.x(), p.y() - centre.y()) <= 14 * s;
        }
        if (hit) return c.layerIndex;
    }
    return -1;
}

// `degrees` is added to the present angle, not set as the new one, and the sum is normalised so
// that repeated turns do not let it grow. A bad index changes nothing and notifies nobody.
bool rotateMap(EasyWorkspaceModel& model, int index, double degrees) {
    if (!inRange(model.maps, index)) return false;
    auto& layer = model.maps[static_cast<std::size_t>(index)];
    layer.rotationDeg = easycanvas::normalizeAngleDeg(layer.rotationDeg + degrees);
    model.notifyListeners();
    return true;
}

framework::Future<void> renameMapFromHeader(QWidget* context,
                                            const std::shared_ptr<EasyWorkspaceModel>& model,
                                            int index) {
    if (!model || !inRange(model->maps, index)) return framework::readyFuture();
    const QString name = QString::fromStdString(model->maps[static_cast<std::size_t>(index)].name);
    // The prompt can outlast the workspace; a weak pointer neither keeps the model alive for it
    // nor dangles.
    std::weak_ptr<EasyWorkspaceModel> weak = model;
    return promptText(context, QStringLiteral("ম্যাপের নাম লিখুন"), name)
        .then([weak, index](const std::optional<QString>& answer) {
            const auto target = weak.lock();
            // No answer leaves the name alone; a model that is gone or already disposed is not
            // touched.
            if (answer && target && !target->disposed()) renameMap(*target, index, *answer);
        });
}

framework::Future<void> confirmRemoveMapFromHeader(QWidget* context,
                                                   const std::shared_ptr<EasyWorkspaceModel>& model,
                                                   int index, std::function<void()> removed) {
    if (!model || !inRange(model->maps, index)) return framework::readyFuture();
    const QString name = QString::fromStdString(
        easycanvas::mapCaptionText(model->maps[static_cast<std::size_t>(index)], index));
    // Removing the sole map takes all drawings with it, so that case asks with a stronger warning.
    const bool onlyMap = index == 0 && model->maps.size() == 1;
    const QString message =
        name + (onlyMap ? QStringLiteral(" মুছে ফেললে সব ড্রইংও মুছে যাবে। নিশ্চিত?")
                        : QStringLiteral(" সরিয়ে ফেলবেন?"));
    std::weak_ptr<EasyWorkspaceModel> weak = model;
    return confirmYesNo(context, message).then([weak, index, removed](bool yes) {
        const auto target = weak.lock();
        if (!yes || !target || target->disposed()) return;
        removeMap(*target, index);
        // Called after the map has been removed, and not at all when the user declines or the
        // model has gone.
        if (removed) removed();
    });
}

// Finds the nearest corner among the selected plots and lines only. Circles are passed over, as
// are keys of other kinds and keys whose index no longer exists.
std::optional<DragTarget> findSelectedVertex(const EasyWorkspaceModel& model, EasyPoint press,
                                             double tolerancePx) {
    const EasyDrawing& d = model.drawing();
    // Screen reach turned into drawing units: 20 pixels at zoom 2 is 10 units.
    double best = tolerancePx / safeZoom(model);
    std::optional<DragTarget> found;
    for (const auto& key : model.selection.keys()) {
        const auto [kind, index] = splitKey(key);
        const std::vector<EasyPoint>* points = nullptr;
        if (kind == "plot" && inRange(d.plots, index) &&
            !d.plots[static_cast<std::size_t>(index)].isCircle()) {
            points = &d.plots[static_cast<std::size_t>(index)].points;
        } else if (kind == "line" && inRange(d.savedLines, index)) {
            points = &d.savedLines[static_cast<std::size_t>(index)].points;
        }
        if (!points) continue;
        for (std::size_t v = 0; v < points->size(); ++v) {
            const double dist = pointDistance((*points)[v], press);
            if (dist < best) {
                best = dist;
                found = DragTarget{kind, index, static_cast<int>(v)};
            }
        }
    }
    return found;
}

int findTextAt(const EasyWorkspaceModel& model, EasyPoint press) {
    const auto& texts = model.drawing().textObjects;
    const double unit = touchUnit(model);
    // Backwards, so that of overlapping texts the later one in the list is taken.
    for (int i = static_cast<int>(texts.size()) - 1; i >= 0; --i) {
        const auto& t = texts[static_cast<std::size_t>(i)];
        if (!t.visible) continue;
        // The reach grows with the font: size 20 at unit 1 gives 14 + 8 = 22 around the text's
        // position, and at unit 0.5 it gives 11.
        if (pointDistance(press, {t.x, t.y}) < t.fontSize * 0.7 * unit + 8 * unit) return i;
    }
    return -1;
}

// `radius` is in drawing units, so callers convert it first. `layers` names the target kinds that
// count; the nearest point strictly inside the radius wins.
std::optional<DragTarget> nearestPoint(const EasyWorkspaceModel& model, EasyPoint press,
                                       double radius, std::initializer_list<const char*> layers) {
    const EasyDrawing& d = model.drawing();
    std::optional<DragTarget> found;
    double best = radius;
    for (const auto& c : model.dragTargets()) {
        const bool wanted = std::any_of(layers.begin(), layers.end(),
                                        [&](const char* l) { return c.target.kind == l; });
        if (!wanted) continue;
        // Circles are dragged by centre and edge, which classifyMovePress tests itself, so their
        // outline points are not offered as corners.
        if (c.target.kind == "plot" &&
            d.plots[static_cast<std::size_t>(c.target.item)].isCircle()) {
            continue;
        }
        const double dist = pointDistance(c.position, press);
        if (dist < best) {
            best = dist;
            found = c.target;
        }
    }
    return found;
}

// Changes the drawing as soon as an edge is within reach and returns the new point, so the caller
// can drag it in the same press. Plots are tried before lines, later items before earlier ones,
// and the first edge within reach is taken, not the nearest. With no edge in reach nothing
// changes.
std::optional<DragTarget> insertPointOnEdge(EasyWorkspaceModel& model, EasyPoint press,
                                            double tolerancePx) {
    EasyDrawing& d = model.drawing();
    const double tolerance = tolerancePx / safeZoom(model);
    for (int p = static_cast<int>(d.plots.size()) - 1; p >= 0; --p) {
        auto& plot = d.plots[static_cast<std::size_t>(p)];
        if (!plot.visible || plot.isCircle() || plot.points.size() < 2) continue;
        const std::size_t n = plot.points.size();
        for (std::size_t l = 0; l < n; ++l) {
            // Copies, not references: the insert below may move the vector's storage.
            const EasyPoint a = plot.points[l];
            const EasyPoint b = plot.points[(l + 1) % n];
            if (distanceToSegment(press, a, b) >= tolerance) continue;
            // The new corner goes right after the edge's start. For the closing edge of a 4-corner
            // plot (l = 3) that is index 4, the end of the list, which still lies between corner 3
            // and corner 0.
            const int at = static_cast<int>(l) + 1;
            // Projected onto the edge, so that the outline keeps its shape until the point is
            // dragged.
            plot.points.insert(plot.points.begin() + at, projectOntoSegment(press, a, b));
            for (auto& dim : d.dimensions) {
                if (!dim.plotIdx || *dim.plotIdx != p || !dim.vertexIndexes) continue;
                for (int& corner : *dim.vertexIndexes) {
                    // Dimensions name their corners by index, so those at or behind the new one
                    // move up: after an insert at 2, corners {1, 2} become {1, 3}. Otherwise the
                    // dimension would jump to the new point.
                    if (corner >= at) ++corner;
                }
            }
            selectionClickFeedback();
            model.showHint(QStringLiteral("নতুন পয়েন্ট যুক্ত হয়েছে"));
            return DragTarget{"plot", p, at};
        }
    }
    for (int i = static_cast<int>(d.savedLines.size()) - 1; i >= 0; --i) {
        auto& line = d.savedLines[static_cast<std::size_t>(i)];
        if (!line.visible) continue;
        // Starts at 1 and looks back, since an open line has no edge from its last point to its
        // first.
        for (std::size_t l = 1; l < line.points.size(); ++l) {
            const EasyPoint a = line.points[l - 1];
            const EasyPoint b = line.points[l];
            if (distanceToSegment(press, a, b) >= tolerance) continue;
            line.points.insert(line.points.begin() + static_cast<long>(l),
                               projectOntoSegment(press, a, b));
            selectionClickFeedback();
            model.showHint(QStringLiteral("✓ Line দুইটি segment-এ ভাগ হয়েছে"));
            return DragTarget{"line", i, static_cast<int>(l)};
        }
    }
    return std::nullopt;
}

// Looks for a corner of just the one plot chosen in pointMoveIndex. With a corner in reach the
// press becomes a vertex drag; with none, or with no valid plot chosen, it becomes
// "pointMoveSelect".
void pickPointMoveVertex(EasyWorkspaceModel& model, CanvasPress& press) {
    const auto& plots = model.drawing().plots;
    if (inRange(plots, model.pointMoveIndex)) {
        const auto& points = plots[static_cast<std::size_t>(model.pointMoveIndex)].points;
        double best = 34 / safeZoom(model);
        std::optional<int> vertex;
        for (std::size_t v = 0; v < points.size(); ++v) {
            const double dist = pointDistance(points[v], press.downImage);
            if (dist < best) {
                best = dist;
                vertex = static_cast<int>(v);
            }
        }
        if (vertex) {
            press.target = DragTarget{"plot", model.pointMoveIndex, *vertex};
            press.kind = "dragVertex";
            // Sets this vertex drag apart from the one that starts on a freshly inserted point,
            // where classifyMovePress stores 1.
            press.index = 2;
            model.dragFocus = press.downScreen;
            return;
        }
    }
    press.kind = "pointMoveSelect";
}

// Works out the ends from the plot as it is now, so a dimension tied to corners or to a circle
// follows them when they move. The dimension's own stored points are used when it has no such tie
// or the tie cannot be resolved.
std::vector<EasyPoint> dimensionEnds(const EasyWorkspaceModel& model, const EasyDimension& dim) {
    const auto& plots = model.drawing().plots;
    if (dim.plotIdx && inRange(plots, *dim.plotIdx)) {
        const auto& plot = plots[static_cast<std::size_t>(*dim.plotIdx)];
        if (dim.circleDiameter && plot.circleData) {
            const auto& c = *plot.circleData;
            // The horizontal diameter: centre x 100 and radius 30 give ends at x 70 and 130.
            return {{c.cx - c.radiusPx, c.cy}, {c.cx + c.radiusPx, c.cy}};
        }
        if (dim.vertexIndexes && !dim.vertexIndexes->empty()) {
            std::vector<EasyPoint> ends;
            for (int corner : *dim.vertexIndexes) {
                // One missing corner discards the whole tie, so live corners are not mixed with a
                // gap.
                if (!inRange(plot.points, corner)) return dim.points;
                ends.push_back(plot.points[static_cast<std::size_t>(corner)]);
            }
            return ends;
        }
    }
    return dim.points;
}

// The order of the tests is the priority: dimension, circle handle, existing point, edge, and last
// the pan. Existing points must come before edges, because a press on a corner is also on the
// edges that meet there and would insert a second point on top of it. Reaching an edge edits the
// drawing at once, before any movement.
void classifyMovePress(EasyWorkspaceModel& model, CanvasPress& press) {
    const EasyDrawing& d = model.drawing();
    const double zoom = safeZoom(model);
    const double unit = touchUnit(model);
    for (int i = static_cast<int>(d.dimensions.size()) - 1; i >= 0; --i) {
        const auto& dim = d.dimensions[static_cast<std::size_t>(i)];
        if (!dim.visible || dim.kind == "auto-diagonal") continue;
        const auto ends = dimensionEnds(model, dim);
        for (std::size_t k = 1; k < ends.size(); ++k) {
            // 18 screen pixels at any zoom. The loop covers dimensions with several parts and does
            // nothing when there are fewer than two ends.
            if (distanceToSegment(press.downImage, ends[k - 1], ends[k]) <= 18 / zoom) {
                model.moveIndex = i;
                press.kind = "dimensionDrag";
                press.index = i;
                return;
            }
        }
    }
    for (int i = static_cast<int>(d.plots.size()) - 1; i >= 0; --i) {
        const auto& plot = d.plots[static_cast<std::size_t>(i)];
        if (!plot.visible || !plot.circleData) continue;
        const auto& c = *plot.circleData;
        // The centre is tested before the edge handle, so on a circle small enough for both
        // reaches to overlap, a press in the overlap moves the circle instead of resizing it.
        if (pointDistance(press.downImage, {c.cx, c.cy}) <= 35 * unit) {
            press.kind = "circleCenter";
            press.index = i;
            return;
        }
        // The edge is grabbed at its rightmost point only, not all around the circle.
        if (pointDistance(press.downImage, {c.cx + c.radiusPx, c.cy}) <= 35 * unit) {
            press.kind = "circleEdge";
            press.index = i;
            return;
        }
    }
    if (const auto vertex = nearestPoint(model, press.downImage, 35 * unit,
                                         {"plot", "current", "line", "activeLine"})) {
        press.kind = "dragVertex";
        press.target = vertex;
        model.dragFocus = press.downScreen;
        return;
    }
    // insertPointOnEdge takes screen pixels and divides by the zoom itself, unlike nearestPoint
    // above, which gets a ready radius.
    if (const auto inserted = insertPointOnEdge(model, press.downImage, 28)) {
        press.kind = "dragVertex";
        press.target = inserted;
        press.index = 1;
        model.grabbedTarget.reset();
        model.dragFocus = press.downScreen;
        model.notifyListeners();
        return;
    }
    press.kind = "pan";
}

// Where handles overlap the last line in the list wins, as each later hit replaces the one before;
// it need not be the nearest.
int findLineDeleteHandle(const EasyWorkspaceModel& model, ViewPoint press) {
    const auto& lines = model.drawing().savedLines;
    // The painter's size unit, not the touch unit: the handle is hit where it is drawn.
    const double unit = easycanvas::CanvasMetrics::of(model).px;
    int found = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        if (!line.visible || line.points.size() < 2) continue;
        // The handle sits at the middle of the first segment, moved by 18 units towards smaller y
        // in the drawing. It is converted to the screen afterwards, so its offset turns along with
        // a rotated view.
        const EasyPoint mid{(line.points[0].x + line.points[1].x) / 2,
                            (line.points[0].y + line.points[1].y) / 2 - 18 * unit};
        const ViewPoint handle = model.view.imageToView({mid.x, mid.y});
        if (std::hypot(handle.x - press.x, handle.y - press.y) <= 25) found = static_cast<int>(i);
    }
    return found;
}

bool hitCalibrationDelete(const EasyWorkspaceModel& model, ViewPoint press) {
    // The button as the painter places it, so that what is hit is what is drawn.
    const auto button = easycanvas::calibrationDeleteButton(model);
    if (!button) return false;
    // The button's centre and hit radius are in image coordinates, so the press is converted to
    // them instead of the other way round.
    const ViewPoint image = model.view.viewToImage(press);
    return pointDistance({image.x, image.y}, button->centre) <= button->hitRadius;
}

// Returns the plot and the edge's starting corner; edge e ends at corner (e + 1) % n. The
// tolerance is already in drawing units here. Later plots come first, and the first edge inside
// the tolerance is returned even if another is nearer.
std::optional<std::pair<int, int>> findPlotEdge(const EasyWorkspaceModel& model, EasyPoint press,
                                                double tolerance) {
    const auto& plots = model.drawing().plots;
    for (int p = static_cast<int>(plots.size()) - 1; p >= 0; --p) {
        const auto& plot = plots[static_cast<std::size_t>(p)];
        if (!plot.visible || plot.isCircle() || plot.points.size() < 2) continue;
        const std::size_t n = plot.points.size();
        for (std::size_t e = 0; e < n; ++e) {
            if (distanceToSegment(press, plot.points[e], plot.points[(e + 1) % n]) < tolerance) {
                return std::pair{p, static_cast<int>(e)};
            }
        }
    }
    return std::nullopt;
}

EasyPoint snapLinePoint(EasyWorkspaceModel& model, EasyPoint point,
                        const std::optional<DragTarget>& excluded) {
    if (!model.settings().snap) {
        // Removes a mark left from an earlier move, which would otherwise stay visible after
        // snapping is switched off.
        model.clearSnapIndicator();
        return point;
    }
    const double radius = 38 / safeZoom(model);
    const auto candidates = model.dragTargets(false);
    // Corners take precedence: snapPoint is asked only when no corner attracts the point. At zoom
    // 2 the two distances passed on are 19 and 29.45 drawing units.
    if (const auto vertex =
            snapToVertices(model, candidates, point, excluded, radius, 1.55 * radius)) {
        return *vertex;
    }
    return snapPoint(model, point, excluded);
}

// Shifts everything selected by the same delta and notifies once at the end. The delta is added to
// the present positions, so a running drag must pass the step since the last call, not the whole
// way from the start.
void moveSelection(EasyWorkspaceModel& model, EasyPoint delta) {
    EasyDrawing& d = model.drawing();
    auto shift = [&](EasyPoint& p) {
        p.x += delta.x;
        p.y += delta.y;
    };
    for (const auto& key : model.selection.keys()) {
        const auto [kind, index] = splitKey(key);
        if ((kind == "plot" || kind == "circle") && inRange(d.plots, index)) {
            auto& plot = d.plots[static_cast<std::size_t>(index)];
            for (auto& p : plot.points) shift(p);
            // A circle keeps its centre apart from its outline points; both have to move or they
            // would drift apart.
            if (plot.circleData) {
                plot.circleData->cx += delta.x;
                plot.circleData->cy += delta.y;
            }
        } else if (kind == "line" && inRange(d.savedLines, index)) {
            for (auto& p : d.savedLines[static_cast<std::size_t>(index)].points) shift(p);
        } else if (kind == "text" && inRange(d.textObjects, index)) {
            auto& t = d.textObjects[static_cast<std::size_t>(index)];
            t.x += delta.x;
            t.y += delta.y;
        } else if (kind == "dimension" && inRange(d.dimensions, index)) {
            for (auto& p : d.dimensions[static_cast<std::size_t>(index)].points) shift(p);
        }
    }
    model.notifyListeners();
}

void moveSurveyPoints(EasyWorkspaceModel& model, EasyPoint delta) {
    // No movement, so listeners are not woken for nothing.
    if (delta.x == 0 && delta.y == 0) return;
    EasyDrawing& d = model.drawing();
    for (auto& s : d.surveyPoints) {
        s.px += delta.x;
        s.py += delta.y;
    }
    // The frame's origin moves along with the points, so each point keeps its offset from it.
    if (d.surveyFrame) {
        d.surveyFrame->origin.x += delta.x;
        d.surveyFrame->origin.y += delta.y;
    }
    model.notifyListeners();
}

// Turns the screen delta back by the view's rotation before adding it, so that the content follows
// the finger in a rotated view. At a quarter turn a delta of (10, 0) changes the offset by (0,
// -10); without rotation it is added as it is.
void panView(EasyWorkspaceModel& model, ViewPoint delta) {
    const double r = model.view.rotation;
    model.view.offset.x += delta.x * std::cos(r) + delta.y * std::sin(r);
    model.view.offset.y += -delta.x * std::sin(r) + delta.y * std::cos(r);
    model.notifyListeners();
}

}  // namespace quillmark::easy
