/*
 * Divides a plot along the user's cut line and paints the preview of that cut. The cut and the
 * plot's points go through manualSplitPreview, which keeps its last answer in the model and calls
 * computeManualSplitPreview when the input changed; that clips the plot to both half planes and
 * gathers crossings, inner pieces and side pieces. paintManualPartition draws from this preview,
 * and splitByCutLine copies its halves from the same source, so the result matches the picture.
 * Part A is throughout the side where the signed distance from the cut is not negative.
 */
#include "easy_measure/canvas/easy_partition_layer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/canvas/easy_canvas_overlays.h"
#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/canvas/easy_drawing_layers.h"
#include "geometry/cut_line.h"
#include "geometry/plane_polygon.h"

namespace quillmark::easycanvas {

using easy::EasyPoint;

namespace {

geometry::PlanePoint plane(EasyPoint p) {
    return {p.x, p.y};
}
EasyPoint easyPoint(geometry::PlanePoint p) {
    return {p.x, p.y};
}

std::vector<geometry::PlanePoint> planePoints(const std::vector<EasyPoint>& points) {
    std::vector<geometry::PlanePoint> out;
    out.reserve(points.size());
    for (const EasyPoint& p : points) out.push_back(plane(p));
    return out;
}

double distance(EasyPoint a, EasyPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

const QColor kPartARed(0xEF, 0x44, 0x44);
const QColor kPartBBlue(0x3B, 0x82, 0xF6);
const QColor kPartAPill(0xDC, 0x26, 0x26);
const QColor kPartBPill(0x25, 0x63, 0xEB);
const QColor kCutOrange(0xEA, 0x58, 0x0C);
const QColor kAmber(0xF5, 0x9E, 0x0B);

// The direction angle of a -> b, turned by half a turn when it points beyond ±π/2.
double uprightAngleOf(EasyPoint a, EasyPoint b) {
    // Keeps labels from standing on their head: a direction of 135° becomes -45°, along the same
    // line. Exactly ±90° is left as it is.
    double angle = std::atan2(b.y - a.y, b.x - a.x);
    if (angle > std::numbers::pi / 2) angle -= std::numbers::pi;
    if (angle < -std::numbers::pi / 2) angle += std::numbers::pi;
    return angle;
}

// Leaves the painter with no pen and no brush, which is why the callers wrap it in save and
// restore.
void disc(QPainter& canvas, EasyPoint centre, double radius, const QColor& colour) {
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(colour);
    canvas.drawEllipse(toQPoint(centre), radius, radius);
    canvas.setBrush(Qt::NoBrush);
}

void ring(QPainter& canvas, EasyPoint centre, double radius, const QColor& colour, double width) {
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(strokePaint(colour, width));
    canvas.drawEllipse(toQPoint(centre), radius, radius);
}

// What the kept split was made from. The points are compared by value, so that a plot edited in
// place (or replaced by another of the same size) never shows a stale split.
struct ManualSplitCacheEntry {
    int plotIndex = -1;
    std::vector<EasyPoint> points;
    EasyPoint start;
    EasyPoint end;
    // Shared, so a painter still holding a preview keeps it alive after the cache entry has been
    // replaced.
    std::shared_ptr<const ManualSplitPreview> preview;
};

}  // namespace

// A crossed side has two pieces, one to each end, and the set folds them into one index. A
// crossing at a corner makes no pieces and so adds no side.
std::set<int> ManualSplitPreview::crossedSides(const SplitCutGeometry& cut) {
    std::set<int> sides;
    for (const SplitSidePiece& piece : cut.sidePieces) sides.insert(piece.side);
    return sides;
}

std::optional<ManualCut> manualCutOf(const easy::EasyWorkspaceModel& model) {
    if (!model.manualPartition) return std::nullopt;
    const easy::ManualCutLine& state = *model.manualPartition;
    return ManualCut{state.plotIndex, state.start, state.end};
}

double signedDistanceToLine(EasyPoint x, EasyPoint p, EasyPoint d) {
    return geometry::signedLineDistance(plane(x), plane(p), plane(d));
}

// Keeps the part where a·x + b·y + c is not negative, walking the sides once and closing from the
// last point to the first. For the square (0,0) to (10,10) with a = 1, b = 0, c = -4, the part
// with x ≥ 4 remains. A concave plot that falls into several pieces comes back as one ring, joined
// by edges along the line. Empty input gives empty output.
std::vector<EasyPoint> clipPolygonToHalfPlane(const std::vector<EasyPoint>& points, double a,
                                              double b, double c) {
    std::vector<EasyPoint> out;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const EasyPoint& p = points[i];
        const EasyPoint& q = points[(i + 1) % n];
        const double u = a * p.x + b * p.y + c;
        const double v = a * q.x + b * q.y + c;
        // A point on the line, within the tolerance, counts as kept, so it belongs to both halves
        // of a split.
        if (u >= -1e-9) out.push_back(p);
        // Needs the ends strictly on opposite sides. A corner lying on the line was already added
        // as a point and must not be added a second time as an intersection.
        if ((u > 1e-9 && v < -1e-9) || (u < -1e-9 && v > 1e-9)) {
            // The signs differ, so u - v cannot be zero and k lies between 0 and 1. In the square,
            // the side from (0,0) to (10,0) has u = -4 and v = 6, so k = 0.4 and the new point is
            // (4, 0). Scaling a, b and c together leaves k unchanged.
            const double k = u / (u - v);
            out.push_back({p.x + (q.x - p.x) * k, p.y + (q.y - p.y) * k});
        }
    }
    return out;
}

SplitCutGeometry splitCutGeometry(const std::vector<EasyPoint>& points, EasyPoint p, EasyPoint d) {
    SplitCutGeometry geometry;
    if (points.size() < 3) return geometry;
    const std::vector<geometry::PlanePoint> polygon = planePoints(points);
    const std::vector<geometry::LineCrossing> crossings =
        geometry::lineCrossings(polygon, plane(p), plane(d));
    if (crossings.empty()) return geometry;
    for (const geometry::LineCrossing& c : crossings) {
        geometry.crossings.push_back({c.edge, c.edgeFraction, c.lineParameter, easyPoint(c.point)});
    }
    // Neighbouring crossings are paired, which needs them in order along the line.
    for (std::size_t k = 0; k + 1 < geometry.crossings.size(); ++k) {
        const EasyPoint x = geometry.crossings[k].point;
        const EasyPoint y = geometry.crossings[k + 1].point;
        // A line through a corner can meet both adjoining sides at the same place; such a pair has
        // no length to draw.
        if (distance(x, y) < 1e-6) continue;
        const geometry::PlanePoint middle{(x.x + y.x) / 2, (x.y + y.y) / 2};
        // In a concave plot the line can leave and enter again. Across a U shape with four
        // crossings, the pieces 1–2 and 3–4 have their middles inside and are kept, while 2–3
        // spans the gap and is dropped.
        if (geometry::insidePolygon(middle, polygon)) geometry.innerPieces.emplace_back(x, y);
    }
    const std::size_t n = points.size();
    for (const SplitCrossing& c : geometry.crossings) {
        // A crossing at a corner does not divide its side, so there are no part lengths to label.
        if (c.t < 1e-6 || c.t > 0.999999) continue;
        const EasyPoint a = points[static_cast<std::size_t>(c.side) % n];
        const EasyPoint b = points[(static_cast<std::size_t>(c.side) + 1) % n];
        const double length = distance(a, b);
        if (length < 1e-9) continue;
        // A unit vector at right angles to the side; which way is outward depends on the order of
        // the points, so the probe below decides.
        EasyPoint e{-(b.y - a.y) / length, (b.x - a.x) / length};
        // One hundredth of the side, within 0.001 to 0.5 map pixels: a side of 20 gives 0.2, a
        // side of 200 gives 0.5. A small step keeps the probe from passing through a narrow plot
        // and out again.
        const double step = std::min(std::max(length * 0.01, 0.001), 0.5);
        const geometry::PlanePoint probe{c.point.x + e.x * step, c.point.y + e.y * step};
        if (geometry::insidePolygon(probe, polygon)) e = {-e.x, -e.y};
        // Both pieces start at the crossing and end at one of the side's corners, and the corner's
        // side of the line names the part. The test ≥ 0 has to agree with the half plane used for
        // partA.
        geometry.sidePieces.push_back({c.side, c.point, a, signedDistanceToLine(a, p, d) >= 0, e});
        geometry.sidePieces.push_back({c.side, c.point, b, signedDistanceToLine(b, p, d) >= 0, e});
    }
    return geometry;
}

ManualSplitPreview computeManualSplitPreview(const std::vector<EasyPoint>& points, EasyPoint p,
                                             EasyPoint d) {
    // n·X + c has the sign of the signed distance from the cut's line.
    const double nx = p.y - d.y;
    const double ny = d.x - p.x;
    const double c = -(nx * p.x + ny * p.y);
    ManualSplitPreview preview;
    // For p = (0, 0) and d = (10, 0) the normal is (0, 10), so part A takes y ≥ 0, which is below
    // the line on screen. Dragging the cut's ends past each other swaps the parts.
    preview.partA = clipPolygonToHalfPlane(points, nx, ny, c);
    preview.partB = clipPolygonToHalfPlane(points, -nx, -ny, -c);
    // A line that misses the plot leaves one part with too few points. A cut without length makes
    // the normal zero, so both clips would return the whole plot; the distance test catches that
    // case.
    const bool valid =
        preview.partA.size() >= 3 && preview.partB.size() >= 3 && distance(p, d) > 1e-9;
    // An unusable cut gives an empty preview, which callers tell apart through isValid().
    if (!valid) return ManualSplitPreview{};
    preview.anchorA = plotVisualCentre(preview.partA);
    preview.anchorB = plotVisualCentre(preview.partB);
    preview.cut = splitCutGeometry(points, p, d);
    return preview;
}

std::shared_ptr<const ManualSplitPreview> manualSplitPreview(
    const easy::EasyWorkspaceModel& model) {
    const std::optional<ManualCut> cut = manualCutOf(model);
    if (!cut || cut->plotIndex < 0 ||
        cut->plotIndex >= static_cast<int>(model.drawing().plots.size())) {
        // Null means that there is no cut or that its index fits no plot; a preview that is not
        // null can still be invalid.
        return nullptr;
    }
    const std::vector<EasyPoint>& points =
        model.drawing().plots[static_cast<std::size_t>(cut->plotIndex)].points;
    // The model holds the entry without its type, so nothing but a ManualSplitCacheEntry may be
    // stored in that field, or this cast would misread it.
    auto kept = std::static_pointer_cast<const ManualSplitCacheEntry>(model.manualSplitCache);
    // All inputs of the computation take part in the test except the plot's scale, which the
    // preview does not use: its geometry is in map pixels and feet come in when labels are
    // written.
    if (kept && kept->plotIndex == cut->plotIndex && kept->points == points &&
        kept->start == cut->start && kept->end == cut->end) {
        return kept->preview;
    }
    auto entry = std::make_shared<ManualSplitCacheEntry>();
    entry->plotIndex = cut->plotIndex;
    entry->points = points;
    entry->start = cut->start;
    entry->end = cut->end;
    entry->preview = std::make_shared<const ManualSplitPreview>(
        computeManualSplitPreview(points, cut->start, cut->end));
    // Replaces the previous entry even though the model is const here, so painting also updates
    // the model's cache.
    model.manualSplitCache = entry;
    return entry->preview;
}

std::optional<ManualSplitResult> splitByCutLine(const easy::EasyWorkspaceModel& model) {
    const std::shared_ptr<const ManualSplitPreview> preview = manualSplitPreview(model);
    // Covers a missing preview. An invalid one passes and gives a result with empty halves, so the
    // halves have to be checked before use.
    if (!preview) return std::nullopt;
    ManualSplitResult result;
    result.halfOne = preview->partA;
    result.halfTwo = preview->partB;
    result.labelOne = preview->anchorA;
    result.labelTwo = preview->anchorB;
    result.chords = preview->cut.innerPieces;
    return result;
}

std::shared_ptr<const ManualSplitPreview> manualSplitPreviewFor(
    const easy::EasyWorkspaceModel& model) {
    return manualSplitPreview(model);
}

std::set<int> manualSplitCrossedSides(const ManualSplitPreview& preview) {
    return ManualSplitPreview::crossedSides(preview.cut);
}

// ---- painting ----

void paintPointMoveGlow(EasyPaintPass& pass) {
    // Null outside the point-move tool, so the glow disappears together with the tool.
    const easy::EasyPlot* plot = pointMovePlot(pass.model);
    if (!plot || plot->points.size() < 3) return;
    const QColor green(0x22, 0xC5, 0x5E);
    glowFillPath(pass, pointsPath(plot->points, true), withOpacity(green, 0.14),
                 withOpacity(green, 0.42), 12 * pass.model.settings().visualScale);
}

void paintSplitPartAreas(EasyPaintPass& pass, const ManualSplitPreview& preview) {
    const easy::EasyWorkspaceModel& model = pass.model;
    // One screen pixel in map pixels; lengths multiplied by s keep their size on screen at any
    // zoom above the floor.
    const double s = 1 / std::max(pass.zoom(), 1e-4);
    QPainter& canvas = pass.canvas;
    const auto pill = [&](const std::vector<EasyPoint>& part,
                          const std::optional<EasyPoint>& anchor, const char* letter,
                          const QColor& colour) {
        if (!anchor) return;
        const QString text = QString::fromStdString(
            std::string(letter) + "  " +
            formatArea(model.settings(),
                       easy::polygonAreaSqft(part, model.drawing().feetPerPixel)));
        const double height = 21.5 * s;
        // textWidthPerSize gives the width at font size 1. A value of 6 makes 6 × 12.5 + 16 = 91
        // screen pixels, 8 of them as padding at either end.
        const double width = (textWidthPerSize(text, 700) * 12.5 + 16) * s;
        canvas.save();
        canvas.translate(toQPoint(*anchor));
        // Undoes the view's turn so that the pill stays level on screen; the view keeps radians
        // and QPainter takes degrees.
        if (model.view.rotation != 0) canvas.rotate(-model.view.rotation * 180 / std::numbers::pi);
        QPainterPath shape;
        // The corner radius is half of the height 21.5, which makes the ends full half circles.
        shape.addRoundedRect(QRectF(-width / 2, -height / 2, width, height), 10.75 * s, 10.75 * s);
        glowFillPath(pass, shape, withOpacity(colour, 0.94),
                     withOpacity(QColor(0x0F, 0x17, 0x2A), 0.45), 8);
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(strokePaint(Qt::white, 1.3 * s));
        canvas.drawPath(shape);
        CanvasTextStyle style;
        style.weight = 700;
        drawCanvasText(pass, text, Qt::white, 12.5 * s, style);
        canvas.restore();
    };
    pill(preview.partA, preview.anchorA, "ক", kPartAPill);
    pill(preview.partB, preview.anchorB, "খ", kPartBPill);
}

void paintSplitCutLabels(EasyPaintPass& pass, const ManualSplitPreview& preview, EasyPoint cutStart,
                         EasyPoint cutEnd) {
    const easy::EasyWorkspaceModel& model = pass.model;
    const double s = 1 / std::max(pass.zoom(), 1e-4);
    const double feetPerPixel = model.drawing().feetPerPixel;
    const auto& units = model.settings().measurementLabelUnits;
    QPainter& canvas = pass.canvas;

    canvas.save();
    // The cut is stroked just where it runs inside the plot. The white stroke of 6.5 under the
    // orange one of 3 leaves an edge of 1.75 screen pixels on either side.
    for (const auto& [from, to] : preview.cut.innerPieces) {
        const QLineF line(toQPoint(from), toQPoint(to));
        canvas.setPen(
            strokePaint(withOpacity(Qt::white, 0.92), 6.5 * s, Qt::RoundJoin, Qt::RoundCap));
        canvas.drawLine(line);
        canvas.setPen(strokePaint(kCutOrange, 3 * s, Qt::RoundJoin, Qt::RoundCap));
        canvas.drawLine(line);
    }
    canvas.restore();

    for (const SplitSidePiece& piece : preview.cut.sidePieces) {
        const double length = distance(piece.crossing, piece.vertex);
        // Guards the division by length just below.
        if (length <= 1e-9) continue;
        const std::string text = std::string(piece.partA ? "ক" : "খ") + " " +
                                 formatLengthInUnits(units, length * feetPerPixel);
        const double w = textWidthPerSize(text, 400);
        // Normally the middle of the piece, but never so near that the box covers the crossing.
        // With s = 1 and w = 5, half the box plus 5 is 30 + 5 = 35, so a piece of 100 is labelled
        // at 50 and a piece of 40 at 35.
        const double along = std::max(length / 2, (w * 11 + 5) * s / 2 + 5 * s);
        const EasyPoint dir{(piece.vertex.x - piece.crossing.x) / length,
                            (piece.vertex.y - piece.crossing.y) / length};
        // The normal points out of the plot, so the label stands 13 screen pixels outside its
        // side.
        const EasyPoint position{piece.crossing.x + dir.x * along + piece.normal.x * 13 * s,
                                 piece.crossing.y + dir.y * along + piece.normal.y * 13 * s};
        drawBoxedLabel(pass, QString::fromStdString(text), position, s, 11,
                       uprightAngleOf(piece.crossing, piece.vertex), 1,
                       piece.partA ? kPartAPill : kPartBPill,
                       piece.partA ? QColor(0xB9, 0x1C, 0x1C) : QColor(0x1D, 0x4E, 0xD8), 0.9);
    }

    canvas.save();
    // Drawn after the cut and the side labels, so the dots stay visible on top of both.
    for (const SplitCrossing& crossing : preview.cut.crossings) {
        disc(canvas, crossing.point, 5.5 * s, Qt::white);
        disc(canvas, crossing.point, 3.4 * s, kCutOrange);
    }
    canvas.restore();

    // The place of the drag handle that paintManualPartition draws; the cut labels below keep away
    // from it.
    const EasyPoint dragMiddle{(cutStart.x + cutEnd.x) / 2, (cutStart.y + cutEnd.y) / 2};
    for (const auto& [from, to] : preview.cut.innerPieces) {
        const double length = distance(from, to);
        // Pieces shorter than 36 screen pixels have no room for a label. This also drops pieces of
        // zero length before the division by length.
        if (length * pass.zoom() < 36) continue;
        const EasyPoint middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
        const EasyPoint normal{-(to.y - from.y) / length, (to.x - from.x) / length};
        const EasyPoint plusSide{middle.x + normal.x * 16 * s, middle.y + normal.y * 16 * s};
        const EasyPoint minusSide{middle.x - normal.x * 16 * s, middle.y - normal.y * 16 * s};
        // Takes the side farther from the drag handle; when both are equally far, as when the
        // piece's middle is the handle itself, the plus side is used.
        const EasyPoint position =
            distance(minusSide, dragMiddle) > distance(plusSide, dragMiddle) ? minusSide : plusSide;
        const std::string text = "কাট " + formatLengthInUnits(units, length * feetPerPixel);
        drawBoxedLabel(pass, QString::fromStdString(text), position, s, 11.5,
                       uprightAngleOf(from, to), 1, kCutOrange, QColor(0x9A, 0x34, 0x12), 0.9);
    }
}

void paintManualPartition(EasyPaintPass& pass) {
    const easy::EasyWorkspaceModel& model = pass.model;
    const std::optional<ManualCut> cut = manualCutOf(model);
    const auto& plots = model.drawing().plots;
    if (!cut || cut->plotIndex < 0 || cut->plotIndex >= static_cast<int>(plots.size())) return;
    const easy::EasyPlot& plot = plots[static_cast<std::size_t>(cut->plotIndex)];
    if (plot.points.empty()) return;
    const double u = pass.layout.screenUnit();
    QPainter& canvas = pass.canvas;

    std::shared_ptr<const ManualSplitPreview> preview;
    // A cut of at most 1 map pixel gets no preview, yet its line and handles are still drawn
    // below, so the user can go on dragging it.
    if (distance(cut->start, cut->end) > 1) {
        // A preview already worked out for this pass is used first; otherwise the cached one is
        // fetched.
        preview = pass.manualPreview ? pass.manualPreview : manualSplitPreview(model);
    }
    const bool valid = preview && preview->isValid();

    canvas.save();
    if (valid) {
        canvas.fillPath(pointsPath(preview->partA, true), withOpacity(kPartARed, 0.2));
        canvas.fillPath(pointsPath(preview->partB, true), withOpacity(kPartBBlue, 0.2));
    }
    canvas.restore();
    canvas.save();
    // The plot's dashed outline goes over the two fills, and the yellow cut line over the outline.
    // The line is drawn from end to end, also outside the plot, where the orange pieces do not
    // cover it.
    strokeDashed(pass, pointsPath(plot.points, true), strokePaint(kAmber, 3 * u), {6 * u, 3 * u});
    canvas.setPen(strokePaint(QColor(0xFD, 0xE0, 0x47), 3 * u));
    canvas.drawLine(toQPoint(cut->start), toQPoint(cut->end));
    canvas.restore();
    if (valid) paintSplitCutLabels(pass, *preview, cut->start, cut->end);

    // The handles come after the cut labels so that no label hides what the user grabs.
    const EasyPoint middle{(cut->start.x + cut->end.x) / 2, (cut->start.y + cut->end.y) / 2};
    canvas.save();
    disc(canvas, middle, 8 * u, kAmber);
    ring(canvas, middle, 8 * u, Qt::white, 1.5 * u);
    canvas.restore();
    drawRotatedText(pass, QStringLiteral("✥"), middle, Qt::white, 700, 0, 10 * u);
    canvas.save();
    for (const EasyPoint end : {cut->start, cut->end}) {
        disc(canvas, end, 7 * u, kPartARed);
        ring(canvas, end, 7 * u, Qt::white, 1.5 * u);
    }
    canvas.restore();
    // Last of all, so that the area pills lie above the lines and handles.
    if (valid) paintSplitPartAreas(pass, *preview);
}

}  // namespace quillmark::easycanvas
