/*
 * Labels the corner angles of straight-sided plots and of the outline in progress. Each paint
 * first gathers the corners to label, then visits every ring's vertices near each corner and turns
 * the two adjoining sides into an arc, a rounded degree text and a label place. The painter only
 * draws these finished marks, so the geometry stays in map coordinates and changes nothing in the
 * model. The grabbed point matters twice: it can be the sole labelled corner, and its label may be
 * moved off the bisector.
 */
#include "easy_measure/canvas/easy_vertex_angles.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "easy_measure/canvas/easy_canvas_text.h"
#include "shell/common/bengali_text.h"

namespace quillmark::easycanvas {

using easy::EasyPoint;
namespace toolmode = easy::toolmode;

namespace {

constexpr double kPi = std::numbers::pi;
// Map pixels: points closer than this count as one corner, so plots sharing a corner are labelled
// together.
constexpr double kSameCorner = 1.5;

double distance(EasyPoint a, EasyPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Into (-π, π].
double wrapAngle(double angle) {
    while (angle > kPi) angle -= 2 * kPi;
    while (angle <= -kPi) angle += 2 * kPi;
    return angle;
}

std::optional<EasyPoint> activePointOf(const easy::EasyWorkspaceModel& model) {
    if (!model.grabbedTarget) return std::nullopt;
    return resolveLayerItem(model, *model.grabbedTarget);
}

// The moving tools keep the label out of the pointer's way differently (see textDirection).
bool movingFlag(const easy::EasyWorkspaceModel& model) {
    const std::string& tool = model.toolMode;
    // The draw tool counts as moving only while no outline has been started.
    const bool movingTool = tool == toolmode::kMove || tool == toolmode::kPointMove ||
                            (tool == toolmode::kDraw && model.drawing().currentPoints.empty());
    if (!movingTool || !model.grabbedTarget || model.grabbedTarget->kind != "plot") return false;
    const int item = model.grabbedTarget->item;
    const auto& plots = model.drawing().plots;
    // The grabbed index is checked against the current plots before it is used.
    if (item < 0 || item >= static_cast<int>(plots.size())) return false;
    const easy::EasyPlot& plot = plots[static_cast<std::size_t>(item)];
    return !plot.isCircle() && plot.points.size() >= 4;
}

}  // namespace

std::vector<EasyPoint> angleCornerPoints(const easy::EasyWorkspaceModel& model) {
    std::vector<EasyPoint> corners;
    // With the setting off, only the grabbed point is labelled, and nothing when no point is
    // grabbed.
    if (!model.settings().showAnglesAlways) {
        if (const std::optional<EasyPoint> active = activePointOf(model))
            corners.push_back(*active);
        return corners;
    }
    const auto add = [&](EasyPoint p) {
        // The first of several near points is kept, so a shared corner is visited once and its
        // arcs are not drawn twice.
        const bool near = std::any_of(corners.begin(), corners.end(),
                                      [&](EasyPoint q) { return distance(p, q) < kSameCorner; });
        if (!near) corners.push_back(p);
    };
    for (const easy::EasyPlot& plot : model.drawing().plots) {
        if (plot.isCircle()) continue;
        for (const EasyPoint p : plot.points) add(p);
    }
    for (const EasyPoint p : model.drawing().currentPoints) add(p);
    return corners;
}

std::vector<VertexAngleMark> vertexAngleMarks(const easy::EasyWorkspaceModel& model,
                                              double labelUnit) {
    std::vector<VertexAngleMark> marks;
    if (!model.hasBase()) return marks;
    const std::optional<EasyPoint> active = activePointOf(model);
    const std::vector<EasyPoint> corners = angleCornerPoints(model);
    if (corners.empty()) return marks;
    const bool moving = movingFlag(model);
    const double rotation = model.view.rotation;

    // Pointers into the model's own point lists, valid only while the drawing stays unchanged.
    std::vector<const std::vector<EasyPoint>*> rings;
    for (const easy::EasyPlot& plot : model.drawing().plots) {
        if (!plot.isCircle() && plot.points.size() >= 3) rings.push_back(&plot.points);
    }
    // The outline in progress is treated as closed: its last point is joined to its first.
    if (model.drawing().currentPoints.size() >= 3) rings.push_back(&model.drawing().currentPoints);

    for (const EasyPoint x : corners) {
        // Counts the marks at this corner across all rings, so that their arcs nest instead of
        // coinciding.
        int k = 0;
        for (const std::vector<EasyPoint>* ring : rings) {
            const std::size_t n = ring->size();
            for (std::size_t i = 0; i < n; ++i) {
                const EasyPoint v = (*ring)[i];
                if (distance(v, x) >= kSameCorner) continue;
                const EasyPoint p = (*ring)[(i + n - 1) % n];
                const EasyPoint q = (*ring)[(i + 1) % n];
                const EasyPoint e{p.x - v.x, p.y - v.y};
                const EasyPoint f{q.x - v.x, q.y - v.y};
                const double le = std::hypot(e.x, e.y);
                const double lf = std::hypot(f.x, f.y);
                // A side of no length has no direction and would divide by zero below; skipping it
                // before k grows leaves no gap between arcs.
                if (le < 1e-6 || lf < 1e-6) continue;
                VertexAngleMark mark;
                mark.vertex = v;
                mark.startAngle = std::atan2(e.y, e.x);
                // Wrapping picks the shorter way round: arms at 170° and -170° differ by -340°,
                // which becomes a sweep of 20°. A reflex corner therefore shows its smaller angle.
                mark.sweep = wrapAngle(std::atan2(f.y, f.x) - mark.startAngle);
                const double cross = (e.x * f.y - e.y * f.x) / (le * lf);
                const double dot = (e.x * f.x + e.y * f.y) / (le * lf);
                mark.degrees = std::atan2(std::abs(cross), dot) * 180 / kPi;
                // Successive arcs at one corner get radii of 16, 25 and 34 label units.
                mark.radius = (16 + 9 * k) * labelUnit;
                ++k;

                const double bisector = mark.startAngle + mark.sweep / 2;
                double direction = bisector;
                if (active && distance(v, *active) < kSameCorner) {
                    // Adding the view rotation gives the bisector's direction on screen, where
                    // positive angles point down.
                    const double d = wrapAngle(bisector + rotation);
                    const bool down = d > 3 * kPi / 16 && d < 13 * kPi / 16;
                    const bool right = d > -3 * kPi / 8 && d < kPi / 8;
                    if (moving) {
                        // A fixed direction up and to the left on screen, about -141°; subtracting
                        // the rotation turns it back into a map angle.
                        if (down || right) direction = -25 * kPi / 32 - rotation;
                    } else if (down) {
                        // Flips the label to the opposite side of the vertex: a bisector pointing
                        // straight down at 90° puts it straight above. Bisectors to the right are
                        // left alone here.
                        direction = bisector + kPi;
                    }
                }
                mark.textDirection = direction;
                // The label centre lies 13 units beyond its own arc, so 29 units from the vertex
                // for the first mark.
                const double reach = mark.radius + 13 * labelUnit;
                mark.labelPosition = {v.x + std::cos(direction) * reach,
                                      v.y + std::sin(direction) * reach};
                mark.text =
                    formatBengaliDigits(static_cast<long long>(std::lround(mark.degrees))) + "°";
                marks.push_back(std::move(mark));
            }
        }
    }
    return marks;
}

void paintAngleLayer(EasyPaintPass& pass) {
    const double unit = pass.layout.labelUnit();
    const std::vector<VertexAngleMark> marks = vertexAngleMarks(pass.model, unit);
    if (marks.empty()) return;
    const QColor amber(0xFB, 0xBF, 0x24);
    QPainter& canvas = pass.canvas;
    for (const VertexAngleMark& mark : marks) {
        // Qt measures arc angles counter-clockwise on screen; the map's y points down.
        const QRectF box(mark.vertex.x - mark.radius, mark.vertex.y - mark.radius, 2 * mark.radius,
                         2 * mark.radius);
        QPainterPath arc;
        // Moving to the arc's start first keeps the path from drawing a line to it from the
        // origin.
        arc.arcMoveTo(box, -mark.startAngle * 180 / kPi);
        arc.arcTo(box, -mark.startAngle * 180 / kPi, -mark.sweep * 180 / kPi);
        canvas.save();
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(strokePaint(amber, pass.metrics().lineWidth, Qt::MiterJoin));
        canvas.drawPath(arc);
        canvas.restore();
        drawBoxedLabel(pass, QString::fromStdString(mark.text), mark.labelPosition, unit, 11, 0, 1,
                       amber);
    }
}

}  // namespace quillmark::easycanvas
