/*
 * Draws the prompts that show the user what to measure on the outline, and the values already
 * given. paintMeasurementPrompts checks the phase, then passes one list of boundary points and one
 * measurement plan to four painters. Which of them draws anything follows from the plan's method:
 * the selecting functions return an empty list when the method does not apply. Points stay in
 * drawing coordinates until a painter converts them to screen positions, so pen widths, dash
 * lengths and dot radii do not grow with the zoom.
 */
#include "freeform/canvas/measurement_prompt_layer.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/canvas/canvas_pill_text.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/plane_polygon.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {
namespace {

QPointF screen(const CanvasPaintContext& context, PlanePoint p) {
    const CanvasPoint s = context.toScreen({p.x, p.y});
    return {s.x, s.y};
}

// Returns whatever is stored under the key, including a number that isGivenValue rejects; nothing
// only when the key is missing.
std::optional<double> presentInput(const ProjectDocument& document, const std::string& key) {
    const auto it = document.numericInputs.find(key);
    if (it == document.numericInputs.end()) return std::nullopt;
    return it->second;
}

// The stricter reading, used for captions and badges: a stored number that does not count as given
// is treated like a missing one, so the prompt stays.
std::optional<double> measuredInput(const ProjectDocument& document, const std::string& key) {
    const auto value = presentInput(document, key);
    if (value && isGivenValue(*value)) return value;
    return std::nullopt;
}

bool measuringPhase(FreeformWorkflow phase) {
    return phase == FreeformWorkflow::inputting || phase == FreeformWorkflow::calculating;
}

void paintDiagonals(QPainter& painter, const CanvasPaintContext& context,
                    const std::vector<PlanePoint>& points, const MeasurementPlan& plan,
                    double captionSize) {
    const int n = static_cast<int>(points.size());
    // Indices come from the plan and points from the document, so an entry beyond the drawn
    // corners is skipped instead of reading past the vector.
    const auto valid = [n](const DiagonalEntry& d) {
        return d.from >= 0 && d.to >= 0 && d.from < n && d.to < n;
    };
    const QPen piecePen(QColor(8, 145, 178, static_cast<int>(std::lround(0.62 * 255))), 1.2);
    // Drawn first so that they lie beneath. In pattern mode the same diagonals can come up again
    // in the loop below, and such a line then carries both dash styles.
    for (const DiagonalEntry& d : patternPieceDiagonals(plan)) {
        if (!valid(d)) continue;
        drawDashedLine(painter, screen(context, points[static_cast<std::size_t>(d.from)]),
                       screen(context, points[static_cast<std::size_t>(d.to)]), piecePen, 5, 4);
    }

    const FreeformWorkspace& workspace = *context.workspace;
    const LengthInputUnit unit = lengthUnitFromKey(workspace.settings().displayLengthUnit);
    const QPen diagonalPen(QColor(15, 23, 42, static_cast<int>(std::lround(0.45 * 255))), 1.3);
    for (const DiagonalEntry& d : diagonalHotspots(plan)) {
        if (!valid(d)) continue;
        const QPointF a = screen(context, points[static_cast<std::size_t>(d.from)]);
        const QPointF b = screen(context, points[static_cast<std::size_t>(d.to)]);
        drawDashedLine(painter, a, b, diagonalPen, 7, 4);
        const auto value = measuredInput(context.document(), d.key);
        CanvasTextOptions options;
        options.bold = true;
        // Taken from the screen points, so the caption follows the line as it appears.
        // uprightDegrees works in degrees and the option in radians, hence the conversion there
        // and back.
        options.rotation =
            uprightDegrees(std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / std::numbers::pi) *
            std::numbers::pi / 180;
        options.background = QColor(255, 255, 255, 238);
        options.padX = 5;
        options.padY = 2;
        options.border = value ? QColor(0xE0, 0xE3, 0xDE) : QColor(0xEF, 0x44, 0x44, 128);
        const QColor ink = value ? QColor(0x11, 0x18, 0x27) : QColor(0xEF, 0x44, 0x44);
        // Tests whether a value is there, not whether it is non-zero; border, ink and text all
        // follow the same test.
        const std::string text = value ? formatLength(*value, unit) : std::string("Tap");
        drawCanvasText(painter, text, (a + b) / 2, ink, captionSize, options);
    }
}

void paintAngles(QPainter& painter, const CanvasPaintContext& context,
                 const std::vector<PlanePoint>& points, const MeasurementPlan& plan,
                 double captionSize) {
    const int n = static_cast<int>(points.size());
    for (const int i : angleHotspotVertices(plan)) {
        if (i < 0 || i >= n) continue;
        const auto value = measuredInput(context.document(), angleInputKey(i));
        CanvasTextOptions options;
        options.bold = true;
        options.background = value ? QColor(0x7C, 0x3A, 0xED) : QColor(0xF5, 0x9E, 0x0B);
        options.padX = 6;
        options.padY = 3;
        // The zoom goes in because the hotspot is found in drawing coordinates but has to keep its
        // distance from the corner on screen.
        const PlanePoint at = angleHotspot(points, i, context.view.zoom);
        drawCanvasText(painter, angleBadgeText(i, value), screen(context, at), Qt::white,
                       0.95 * captionSize, options);
    }
}

void paintTieTriangles(QPainter& painter, const CanvasPaintContext& context,
                       const std::vector<PlanePoint>& points, const MeasurementPlan& plan) {
    const int n = static_cast<int>(points.size());
    if (n < 3) return;
    const ProjectDocument& document = context.document();
    const QColor edge(0xD9, 0x77, 0x06);
    QColor fill(0xF5, 0x9E, 0x0B);
    fill.setAlphaF(0.2f);
    for (const int o : tieTriangleVertices(plan)) {
        if (o < 0 || o >= n) continue;
        // Adding n keeps the remainder from going negative: for corner 0 of 4 this gives 3. Side
        // `prev` runs into corner o and side o leaves it, which is why the two legs below use
        // those keys.
        const int prev = (o - 1 + n) % n;
        const PlanePoint v = points[static_cast<std::size_t>(o)];
        const PlanePoint a = points[static_cast<std::size_t>(prev)];
        const PlanePoint b = points[static_cast<std::size_t>((o + 1) % n)];
        // g and h tell how far along each leg, from the corner, the tie's end is drawn. The raw
        // stored inputs go in, as tieLegFraction does its own handling of missing and zero ties.
        const double g =
            tieLegFraction(presentInput(document, tiePrevKey(o)),
                           presentInput(document, sideKey(prev)), std::hypot(a.x - v.x, a.y - v.y));
        const double h =
            tieLegFraction(presentInput(document, tieNextKey(o)),
                           presentInput(document, sideKey(o)), std::hypot(b.x - v.x, b.y - v.y));
        const QPointF sv = screen(context, v);
        // A point on the leg: fraction 0 would be the corner itself, 1 the neighbouring corner.
        const QPointF e1 = screen(context, {v.x + (a.x - v.x) * g, v.y + (a.y - v.y) * g});
        const QPointF e2 = screen(context, {v.x + (b.x - v.x) * h, v.y + (b.y - v.y) * h});
        QPainterPath triangle;
        triangle.moveTo(sv);
        triangle.lineTo(e1);
        triangle.lineTo(e2);
        triangle.closeSubpath();
        painter.fillPath(triangle, fill);
        drawDashedLine(painter, e1, e2, QPen(edge, 1.6), 5, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(edge);
        painter.drawEllipse(e1, 3.5, 3.5);
        painter.drawEllipse(e2, 3.5, 3.5);
    }
}

void paintSelectedCorner(QPainter& painter, const CanvasPaintContext& context,
                         const std::vector<PlanePoint>& points, const MeasurementPlan& plan) {
    const CanvasSelection& selection = context.workspace->selection();
    // The ring marks a picked corner only while the plan still waits for diagonals chosen by hand;
    // the index is checked for presence before it is read below.
    if (selection.kind != "vertex" || !selection.index || !plan.awaitsManualDiagonals()) return;
    const int i = *selection.index;
    if (i < 0 || i >= static_cast<int>(points.size())) return;
    painter.setPen(QPen(QColor(0x25, 0x63, 0xEB), 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(screen(context, points[static_cast<std::size_t>(i)]), 11.0, 11.0);
}

}  // namespace

std::vector<DiagonalEntry> diagonalHotspots(const MeasurementPlan& plan) {
    const MeasurementMethod method = plan.method();
    // Three corners have no diagonal, and the angle and tie-line methods prompt at corners
    // instead. The entry mode test also guards the dereference that follows.
    if (plan.pointCount() <= 3 || method == MeasurementMethod::angle ||
        method == MeasurementMethod::tieLine || !plan.entryMode()) {
        return {};
    }
    if (*plan.entryMode() == DiagonalEntryMode::manual) return plan.manualDiagonals();
    return plan.patternLayout().diagonals;
}

std::vector<int> angleHotspotVertices(const MeasurementPlan& plan) {
    if (plan.method() != MeasurementMethod::angle) return {};
    return plan.anglePatternCorners();
}

// Uses the same corner list as the angle badges, but under a different method, so for one plan at
// most one of the two lists has entries.
std::vector<int> tieTriangleVertices(const MeasurementPlan& plan) {
    if (plan.method() != MeasurementMethod::tieLine) return {};
    return plan.anglePatternCorners();
}

PlanePoint polygonCentroid(const std::vector<PlanePoint>& points) {
    // Returning here also keeps the mean at the end from dividing by a count of zero.
    if (points.empty()) return {};
    // Below 1e-8 of twice the area the weighted sums are mostly rounding: the outline counts as
    // one of no area.
    double twiceArea = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PlanePoint p = points[i];
        // The remainder joins the last corner to the first. The sum is signed by the outline's
        // direction, so its absolute value is tested below; a unit square gives 2 or -2.
        const PlanePoint q = points[(i + 1) % points.size()];
        twiceArea += p.x * q.y - q.x * p.y;
    }
    if (std::abs(twiceArea) >= 1e-8) {
        // When areaCentroid gives no result, control falls through to the mean of the corners.
        if (const auto centroid = areaCentroid(points)) return *centroid;
    }
    // An outline of no area: the mean of its corners, each coordinate divided by the count.
    PlanePoint mean;
    // For corners (0, 0), (2, 0) and (4, 0) the mean is (2, 0).
    for (const PlanePoint& p : points) {
        mean.x += p.x;
        mean.y += p.y;
    }
    const double count = static_cast<double>(points.size());
    return {mean.x / count, mean.y / count};
}

PlanePoint angleHotspot(const std::vector<PlanePoint>& points, int i, double zoom) {
    if (i < 0 || i >= static_cast<int>(points.size())) return {};
    const PlanePoint vertex = points[static_cast<std::size_t>(i)];
    const PlanePoint centroid = polygonCentroid(points);
    const double dx = centroid.x - vertex.x;
    const double dy = centroid.y - vertex.y;
    const double length = std::hypot(dx, dy);
    // A corner lying on the centroid has no direction to move in, and a zoom of zero cannot divide
    // the offset; the negated tests also catch NaN. The badge then sits on the corner itself.
    if (!(length > 0) || !(zoom > 0)) return vertex;
    // The offset shrinks in drawing units as the zoom grows: at zoom 2 it is half as long as at
    // zoom 1, which looks the same on screen.
    const double step = kAngleHotspotOffset / zoom;
    return {vertex.x + dx / length * step, vertex.y + dy / length * step};
}

std::vector<DiagonalEntry> patternPieceDiagonals(const MeasurementPlan& plan) {
    const MeasurementMethod method = plan.method();
    if (method != MeasurementMethod::brahmagupta && method != MeasurementMethod::average) return {};
    // An entry mode that is not set compares unequal to any mode, so it ends here as well.
    if (plan.entryMode() != DiagonalEntryMode::pattern) return {};
    const std::set<std::string> pieceKeys = plan.quadDiagonalKeys();
    std::vector<DiagonalEntry> out;
    for (const DiagonalEntry& d : plan.patternLayout().diagonals) {
        // Only the layout's diagonals whose key belongs to a piece are kept, in the layout's
        // order.
        if (pieceKeys.count(d.key) != 0) out.push_back(d);
    }
    return out;
}

std::string angleBadgeText(int vertex, std::optional<double> measured) {
    if (measured && isGivenValue(*measured)) {
        return formatBengaliDigits(toStringAsFixed(*measured, 1)) + "°";
    }
    std::string letter = letterForIndex(vertex);
    // Only a single ASCII lower-case letter is raised to upper case; a longer label stays as
    // letterForIndex returned it.
    if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'z') {
        letter[0] = static_cast<char>(letter[0] - 'a' + 'A');
    }
    return letter + " কোণ · Tap";
}

double tieLegFraction(std::optional<double> tie, std::optional<double> measuredSide, double leg) {
    double scaled = std::nan("");
    // Scales the measured tie to the drawn leg: tie 2 on a side of 10 with a leg of 50 gives 10, a
    // fraction of 0.2. Without a measured side the tie is taken as a length in drawing units.
    if (tie) scaled = *tie * leg / (measuredSide ? *measuredSide : leg);
    // NaN stands for a missing tie, and a tie of zero is treated the same: both get the default of
    // 0.28 of the leg.
    if (std::isnan(scaled) || scaled == 0) scaled = 0.28 * leg;
    const double fraction = scaled / leg;
    // Reached with a leg of zero length, where the division above is 0 / 0.
    if (std::isnan(fraction)) return 0.28;
    // A tie of 1 on a side of 20 would be 0.05 and is drawn at 0.1. With the upper bound below one
    // half, ties from both ends of a side cannot meet: together they cover at most 0.76 of it.
    return std::clamp(fraction, 0.1, 0.38);
}

void paintMeasurementPrompts(QPainter& painter, const CanvasPaintContext& context) {
    // The measuring values are cached per revision on the workspace; filling that cache while
    // painting changes no state a user can see.
    auto& workspace = const_cast<FreeformWorkspace&>(*context.workspace);
    // Leaving before the plan is asked for means the other phases do not compute it.
    if (!measuringPhase(workspace.phase())) return;
    const std::vector<PlanePoint> points = drawnBoundaryPoints(workspace.document());
    if (points.empty()) return;
    const MeasurementPlan& plan = workspaceMeasurementPlan(workspace);
    const AnnotationSizing sizing = context.annotationSizing();
    // Captions grow with the zoom only between 9 and 22; a scaled size of 12 at zoom 2 would be 24
    // and stays at 22. Angle badges take 0.95 of the result, so they can go down to 8.55.
    const double captionSize = std::clamp(sizing.scaled(10) * context.view.zoom, 9.0, 22.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintDiagonals(painter, context, points, plan, captionSize);
    paintAngles(painter, context, points, plan, captionSize);
    paintTieTriangles(painter, context, points, plan);
    // Painted last so that the ring around the picked corner lies over the lines and captions.
    paintSelectedCorner(painter, context, points, plan);
    painter.restore();
}

CanvasLayer measurementPromptLayer() {
    CanvasLayer layer;
    layer.id = "measurement-prompt";
    layer.order = kMeasurementPromptLayerOrder;
    // Always asked: the paint checks the phase and the measuring method.
    layer.visible = [](const FreeformWorkspace&) { return true; };
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        // The view comes from the pass in progress, so this layer can be painted only while an
        // ActivePaintPass exists; the screen and export painters each set one up before their
        // layer loop.
        paintMeasurementPrompts(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
