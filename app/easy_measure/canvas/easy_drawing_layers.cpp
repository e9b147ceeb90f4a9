/*
 * Paints the annotation layers of the drawing canvas: measured lines, free text, the calibration
 * reference, dimensions, markers, survey points and the previews that follow the pointer. The
 * painters read a const workspace model through the paint pass and draw in image coordinates, so
 * sizes come from the pass metrics or from dividing screen pixels by the zoom. Small helpers turn
 * settings into sizes, dashes and offsets, and the paint functions combine them with the shared
 * label layout. Export mode drops editing aids such as delete buttons and handles, while magnifier
 * mode drops line and survey labels. Later strokes cover earlier ones, so the order of calls
 * inside a painter decides what stays visible.
 */
#include "easy_measure/canvas/easy_drawing_layers.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "easy_measure/canvas/easy_canvas_overlays.h"
#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_dimension_layout.h"
#include "measuring/preview_painters.h"

namespace quillmark::easycanvas {

using easy::EasyPoint;
using easy::markerShapeKey;
namespace toolmode = easy::toolmode;

namespace {

constexpr double kPi = std::numbers::pi;

const QColor kSelectedGreen(0x22, 0xC5, 0x5E);
const QColor kDeleteRed(0xEF, 0x44, 0x44);

double distance(EasyPoint a, EasyPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}
EasyPoint midpoint(EasyPoint a, EasyPoint b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
// Moves a by k times d. The vector is not normalised here, so k is a distance only when d has
// length one, as with {0, -1} for straight up.
EasyPoint plus(EasyPoint a, EasyPoint d, double k) {
    return {a.x + d.x * k, a.y + d.y * k};
}

// The direction angle of a segment, turned by half a turn when it points beyond ±π/2.
double uprightAngle(EasyPoint a, EasyPoint b) {
    double angle = std::atan2(b.y - a.y, b.x - a.x);
    // atan2 stays within ±π, so one half turn is enough. A segment heading at 135° becomes -45°,
    // and one drawn from right to left becomes 0, which keeps its label from standing on its head.
    // Exactly ±π/2 is left alone.
    if (angle > kPi / 2) angle -= kPi;
    if (angle < -kPi / 2) angle += kPi;
    return angle;
}

QPen roundStroke(const QColor& colour, double width) {
    return strokePaint(colour, width, Qt::RoundJoin, Qt::RoundCap);
}

// Leaves the painter with neither pen nor brush, so a caller must set a pen before it strokes
// anything after a disc. The cleared brush also keeps later paths from being filled by accident.
void fillDisc(QPainter& canvas, EasyPoint centre, double radius, const QColor& colour) {
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(colour);
    canvas.drawEllipse(toQPoint(centre), radius, radius);
    canvas.setBrush(Qt::NoBrush);
}

void strokeCircle(QPainter& canvas, EasyPoint centre, double radius, const QPen& pen) {
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawEllipse(toQPoint(centre), radius, radius);
}

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

double feetPerPixelOf(const easy::EasyWorkspaceModel& model) {
    return model.drawing().feetPerPixel;
}

}  // namespace

// ---- point markers ----

double zoomLabelFactor(bool enabled, double feetPerPixel, double zoom, double labelHeightFt,
                       double minimum, double maximum) {
    // The negated comparisons also catch NaN, which a plain "<= 0" test would let through. This
    // neutral result of 1 skips the clamp, so it is returned even if it lies outside minimum and
    // maximum.
    if (!enabled || !(feetPerPixel > 0) || !(zoom > 0) || !(labelHeightFt > 0)) return 1;
    // Feet divided by feet per pixel gives image pixels, and the zoom turns those into screen
    // pixels. A 6 ft label at 0.5 ft per pixel and zoom 1 is 12 px high, which gives a factor of
    // 1; at zoom 2 the factor is 2 before clamping.
    const double h = labelHeightFt / feetPerPixel * zoom;
    if (!std::isfinite(h)) return 1;
    return std::clamp(h / 12, minimum, maximum);
}

// Marker size in screen pixels. The shape picks a base size, with 3.8 for a key not listed here,
// then the user's ring scale and the zoom factor multiply it. A "fixed" corner pin size turns the
// zoom factor off.
double markerSizePx(const easy::EasyWorkspaceModel& model) {
    const std::string shape = markerShapeKey(model.settings().pointRingStyle);
    double factor = 3.8;
    if (shape == "dot") factor = 3.2;
    if (shape == "square") factor = 3.0;
    if (shape == "cross") factor = 4.2;
    if (shape == "hollow") factor = 3.4;
    const double zoomFactor =
        zoomLabelFactor(model.settings().cornerPinSize != "fixed", feetPerPixelOf(model),
                        model.view.zoom, mapScaleLabelHeightFt(model), 0.25, 1.7);
    // The final clamp bounds the product of all three factors. At ring scale 1 and the largest
    // zoom factor of 1.7, a dot gives 5.44 and passes, while the 3.8 base gives 6.46 and is cut to
    // 5.5.
    return std::clamp(factor * model.settings().pointRingScale * zoomFactor, 1.6, 5.5);
}

// Converts the screen size to image units by dividing by the zoom. The floor of 1e-4 prevents a
// division by zero.
double markerSize(const easy::EasyWorkspaceModel& model) {
    return markerSizePx(model) / std::max(model.view.zoom, 1e-4);
}

void paintLinePointMarker(EasyPaintPass& pass, EasyPoint point, std::optional<QColor> colour,
                          bool selected) {
    const easy::EasyWorkspaceModel& model = pass.model;
    QColor c = colour ? *colour : lineColorValue(model.settings());
    // Selection wins over a colour passed in by the caller, so a grabbed point shows green
    // whatever its own colour is.
    if (selected) c = withOpacity(kSelectedGreen, 0.98);
    measuring::drawMarkerGlyph(pass.canvas, toQPoint(point),
                               markerShapeKey(model.settings().pointRingStyle), c,
                               markerSize(model), Qt::white, 1 / std::max(model.view.zoom, 1e-4));
}

// ---- lines ----

std::vector<double> dashPatternFor(const EasyPaintPass& pass, const std::string& style,
                                   double spacing) {
    // The dash unit is the larger of the metric pixel and one screen pixel, so the pattern does
    // not shrink below screen resolution when zoomed out.
    const double d = std::max(pass.metrics().px, 1 / std::max(pass.zoom(), 1e-9));
    // Spacing stretches only the gaps, never the dashes. With d at 1, "dashed" and spacing 2 give
    // {10, 10}, while spacing 5 is clamped to 3 and gives {10, 15}. Any other style name yields an
    // empty pattern.
    const double k = std::clamp(spacing, 0.5, 3.0);
    if (style == "dashed") return {10 * d, 5 * d * k};
    if (style == "dotted") return {0.8 * d, 5 * d * k};
    return {};
}

void paintSegment(EasyPaintPass& pass, EasyPoint from, EasyPoint to, const QPen& pen,
                  const std::vector<double>& intervals) {
    QPainterPath path;
    path.moveTo(toQPoint(from));
    path.lineTo(toQPoint(to));
    strokeDashed(pass, path, pen, intervals);
}

// Finds the image position that previews should follow. An explicit preview point comes first;
// otherwise the drag focus, held in view coordinates, is converted to image coordinates. With
// neither set there is no pointer, and callers must handle that.
std::optional<EasyPoint> livePointerPoint(const easy::EasyWorkspaceModel& model) {
    if (model.previewPoint) return model.previewPoint;
    if (model.dragFocus) {
        const easy::ViewPoint image = model.view.viewToImage(*model.dragFocus);
        return EasyPoint{image.x, image.y};
    }
    return std::nullopt;
}

double lineLabelScale(double lengthPx, double zoom) {
    // Shrinks labels on segments that are short on screen. Full size is reached at 58 screen
    // pixels; 40 px gives about 0.69, and anything below roughly 30 px stays at 0.52 so the text
    // does not vanish.
    return std::clamp(lengthPx * zoom / 58, 0.52, 1.0);
}

// Draws one polyline with its segment labels and point markers. The index matters only for a saved
// line, where it must be the position in savedLines so that a grabbed point can be recognised. An
// empty line draws nothing.
void paintLine(EasyPaintPass& pass, const std::vector<EasyPoint>& points, bool saved, int index,
               const std::string& style, double spacing) {
    if (points.empty()) return;
    const easy::EasyWorkspaceModel& model = pass.model;
    const CanvasMetrics& m = pass.metrics();
    const double b = m.px;
    QPainter& canvas = pass.canvas;
    QPainterPath path = pointsPath(points);
    if (points.size() == 1) path.lineTo(toQPoint(points.front()));
    strokeDashed(
        pass, path,
        strokePaint(lineColorValue(model.settings()), m.lineWidth, Qt::RoundJoin, Qt::RoundCap),
        dashPatternFor(pass, style, spacing));

    const double unit = pass.layout.labelUnit();
    // Writing the bound as j + 1 avoids unsigned wraparound, which size() - 1 would risk on an
    // empty vector. A single point has no segments and so gets neither label nor delete badge.
    for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        const EasyPoint a = points[j];
        const EasyPoint c = points[j + 1];
        const double length = distance(a, c);
        if (!pass.magnifierMode()) {
            const std::string text = formatLengthInUnits(model.settings().measurementLabelUnits,
                                                         length * feetPerPixelOf(model));
            drawBoxedLabel(pass, qtext(text), midpoint(a, c), unit, 10, uprightAngle(a, c),
                           lineLabelScale(length, pass.zoom()));
        }
        // A saved line carries one delete badge, placed 18 metric pixels above the middle of its
        // first segment. The active line has none, and neither does an export.
        if (saved && j == 0 && !pass.exportMode()) {
            const EasyPoint centre = plus(midpoint(a, c), {0, -1}, 18 * b);
            canvas.save();
            fillDisc(canvas, centre, 7 * b, kDeleteRed);
            canvas.setPen(strokePaint(Qt::white, 1.2 * b, Qt::RoundJoin, Qt::RoundCap));
            const QPointF q = toQPoint(centre);
            canvas.drawLine(q + QPointF(-3 * b, -3 * b), q + QPointF(3 * b, 3 * b));
            canvas.drawLine(q + QPointF(-3 * b, 3 * b), q + QPointF(3 * b, -3 * b));
            canvas.restore();
        }
    }
    const std::optional<CanvasPointRef>& active = model.grabbedTarget;
    // The markers get their own loop after all segments, so no stroke or label of this line covers
    // its points.
    for (std::size_t j = 0; j < points.size(); ++j) {
        const int p = static_cast<int>(j);
        // A grabbed point is identified by kind, item and point number together. Saved lines
        // compare the item with their index; the line in progress uses the kind "activeLine" with
        // item 0, so its index of -1 is not consulted.
        const bool selected = active && active->point == p &&
                              (saved ? (active->kind == "line" && active->item == index)
                                     : (active->kind == "activeLine" && active->item == 0));
        paintLinePointMarker(pass, points[j], std::nullopt, selected);
    }
}

void paintLines(EasyPaintPass& pass) {
    const easy::EasyWorkspaceModel& model = pass.model;
    const auto& lines = model.drawing().savedLines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Hidden lines are skipped but still counted, so i remains the true position in
        // savedLines. Numbering only the visible lines would highlight points on the wrong line.
        if (!lines[i].visible) continue;
        paintLine(pass, lines[i].points, true, static_cast<int>(i), lines[i].lineStyle,
                  lines[i].dashSpacing);
    }
    // The line in progress comes last, above the saved ones, and takes its style from the settings
    // for new lines because it has no stored style yet.
    paintLine(pass, model.activeLine, false, -1, model.settings().newLineStyle,
              model.settings().newLineDashSpacing);
}

void paintTextObjects(EasyPaintPass& pass) {
    const easy::EasyWorkspaceModel& model = pass.model;
    const double unit = pass.layout.labelUnit();
    // Colour falls back in two steps: a text whose own colour cannot be parsed takes the settings
    // colour, and if that cannot be parsed either, the dark constant given here.
    const QColor fallback = parseColorText(model.settings().textColor, QColor(0x11, 0x18, 0x27));
    const bool framed = model.toolMode == toolmode::kTextTool && !pass.exportMode();
    QPainter& canvas = pass.canvas;
    for (const easy::EasyText& text : model.drawing().textObjects) {
        if (!text.visible) continue;
        const QColor colour = parseColorText(text.color, fallback);
        const double size = text.fontSize * unit;
        canvas.save();
        // Moving the origin to the text position lets the frame below be laid out symmetrically
        // around zero. The save and restore around each text stop these shifts from adding up.
        canvas.translate(text.x, text.y);
        CanvasTextStyle style;
        style.haloWidth = 3 * unit;
        style.weight = 700;
        drawCanvasText(pass, qtext(text.text), colour, size, style);
        if (framed) {
            // The frame width is worked out from the text at weight 700, so that figure must match
            // style.weight above. The padding is 4 units left and right and 3 units top and
            // bottom: size 12 at unit 1 gives a height of 18.
            const double width = textWidthPerSize(text.text, 700) * size + 8 * unit;
            const double height = size + 6 * unit;
            canvas.setBrush(Qt::NoBrush);
            canvas.setPen(strokePaint(QColor(0x34, 0xD3, 0x99), 1.5 * unit));
            canvas.drawRoundedRect(QRectF(-width / 2, -height / 2, width, height), 3 * unit,
                                   3 * unit);
        }
        canvas.restore();
    }
}

// ---- calibration and the rubber band ----

std::optional<CalibrationDeleteButton> calibrationDeleteButton(
    const easy::EasyWorkspaceModel& model) {
    const auto& reference = model.drawing().calibrationReference;
    if (!reference || model.toolMode == toolmode::kCalibrate) return std::nullopt;
    const double b = CanvasMetrics::of(model).px;
    const double a =
        std::atan2(reference->p2.y - reference->p1.y, reference->p2.x - reference->p1.x);
    // Offsets the midpoint by 24 metric pixels along the segment's normal, so the side depends on
    // the order of the points. With b at 1, (0,0) to (100,0) puts the centre at (50,24), below the
    // line; swapping the points puts it at (50,-24).
    const EasyPoint centre =
        plus(midpoint(reference->p1, reference->p2), {-std::sin(a), std::cos(a)}, 24 * b);
    return CalibrationDeleteButton{centre, 19 * b, 12 * b};
}

void paintCalibrationTool(EasyPaintPass& pass) {
    const easy::EasyWorkspaceModel& model = pass.model;
    if (model.toolMode != toolmode::kCalibrate || model.calibrationPoints.empty()) return;
    const double b = pass.metrics().px;
    QPainter& canvas = pass.canvas;
    const EasyPoint first = model.calibrationPoints.front();
    std::optional<EasyPoint> second;
    // Once two points are picked the segment is fixed. With only one, the live pointer stands in
    // for the second, and without a pointer only the first cross is drawn.
    if (model.calibrationPoints.size() >= 2) {
        second = model.calibrationPoints[1];
    } else {
        second = livePointerPoint(model);
    }
    canvas.save();
    if (second) {
        paintSegment(pass, first, *second,
                     strokePaint(QColor(0x81, 0x8C, 0xF8), pass.metrics().lineWidth),
                     {6 * b, 4 * b});
    }
    std::vector<EasyPoint> ends{first};
    if (second) ends.push_back(*second);
    for (const EasyPoint end : ends) {
        const QPointF q = toQPoint(end);
        const QLineF arms[2] = {QLineF(q.x() - 7 * b, q.y(), q.x() + 7 * b, q.y()),
                                QLineF(q.x(), q.y() - 7 * b, q.x(), q.y() + 7 * b)};
        // The wide white stroke goes down first and the thin indigo one over it, which leaves a
        // white outline that keeps the cross readable on any background.
        canvas.setPen(strokePaint(Qt::white, 4 * b));
        canvas.drawLines(arms, 2);
        canvas.setPen(strokePaint(QColor(0x4F, 0x46, 0xE5), 1.7 * b));
        canvas.drawLines(arms, 2);
    }
    canvas.restore();
    // Two ends within 5 image units get no label, as it would hide the crosses. The length shown
    // uses the drawing's present scale, hence the approximation sign.
    if (second && distance(first, *second) > 5) {
        const double unit = pass.layout.labelUnit();
        const std::string text =
            "≈ " +
            formatLengthLabel(model.settings(), distance(first, *second) * feetPerPixelOf(model));
        drawBoxedLabel(pass, qtext(text), plus(midpoint(first, *second), {0, -1}, 12 * unit), unit,
                       10, 0, 1);
    }
}

void paintCalibrationReference(EasyPaintPass& pass) {
    const easy::EasyWorkspaceModel& model = pass.model;
    const auto& reference = model.drawing().calibrationReference;
    if (!reference || model.toolMode == toolmode::kCalibrate) return;
    const double b = pass.metrics().px;
    const QColor indigo(0x4F, 0x46, 0xE5);
    QPainter& canvas = pass.canvas;
    canvas.save();
    paintSegment(pass, reference->p1, reference->p2,
                 strokePaint(indigo, pass.metrics().thinLineWidth), {6 * b, 4 * b});
    canvas.restore();
    const double unit = pass.layout.labelUnit();
    const double angle =
        std::atan2(reference->p2.y - reference->p1.y, reference->p2.x - reference->p1.x);
    // The label shows the length stored with the reference, not one measured through the current
    // scale. The fixed upward shift of 10 units lifts it off the segment.
    drawBoxedLabel(pass, qtext(formatLengthLabel(model.settings(), reference->feet)),
                   plus(midpoint(reference->p1, reference->p2), {0, -1}, 10 * unit), unit, 10,
                   angle, 1, QColor(0x31, 0x2E, 0x81));
    // Exports keep the dashed reference and its label, but not the button, which is only of use
    // for editing.
    if (pass.exportMode()) return;
    const std::optional<CalibrationDeleteButton> button = calibrationDeleteButton(model);
    if (!button) return;
    canvas.save();
    fillDisc(canvas, button->centre, button->drawnRadius, QColor(0xDC, 0x26, 0x26));
    strokeCircle(canvas, button->centre, button->drawnRadius, strokePaint(Qt::white, 2 * b));
    canvas.translate(toQPoint(button->centre));
    // After this scaling, the icon coordinates and its pen width of 1.7 are all in metric pixels,
    // so they must not be multiplied by b again. The restore at the end removes both the shift and
    // the scale.
    canvas.scale(b, b);
    canvas.setPen(roundStroke(Qt::white, 1.7));
    canvas.drawLine(QPointF(-5, -4), QPointF(5, -4));
    QPainterPath body;
    body.moveTo(-3.5, -4);
    body.lineTo(-2.7, 5);
    body.lineTo(2.7, 5);
    body.lineTo(3.5, -4);
    // The bin body is an open path with its top edge left to the lid line. It stays an outline
    // because strokeCircle has already cleared the brush.
    canvas.drawPath(body);
    canvas.drawLine(QPointF(-2, -6), QPointF(2, -6));
    canvas.restore();
}

void paintRubberBand(EasyPaintPass& pass) {
    const easy::EasyWorkspaceModel& model = pass.model;
    // Only the preview point counts here; unlike livePointerPoint, a drag focus does not produce a
    // rubber band.
    if (!model.previewPoint) return;
    const EasyPoint pointer = *model.previewPoint;
    const double b = pass.metrics().px;
    const std::vector<double> dashes{4 * b, 3 * b};
    QPainter& canvas = pass.canvas;
    // The band starts at the last placed point, so that list must not be empty before back() is
    // called. Drawing a plot also shows the running length, whereas the line tool shows just the
    // dashes.
    if (model.toolMode == toolmode::kDraw && !model.drawing().currentPoints.empty()) {
        const EasyPoint last = model.drawing().currentPoints.back();
        const QColor blue(0x3B, 0x82, 0xF6);
        canvas.save();
        paintSegment(pass, last, pointer, strokePaint(blue, pass.metrics().thinLineWidth), dashes);
        canvas.restore();
        const std::string text =
            formatLengthLabel(model.settings(), distance(last, pointer) * feetPerPixelOf(model));
        drawBoxedLabel(pass, qtext(text), midpoint(last, pointer), pass.layout.labelUnit(), 10,
                       uprightAngle(last, pointer), 1, blue);
    } else if (model.toolMode == toolmode::kLineTool && !model.activeLine.empty()) {
        canvas.save();
        paintSegment(pass, model.activeLine.back(), pointer,
                     strokePaint(QColor(0x22, 0xD3, 0xEE), pass.metrics().thinLineWidth), dashes);
        canvas.restore();
    }
}

// ---- dimensions ----

QColor dimensionColorValue(const easy::MeasureViewSettings& settings) {
    return parseColorText(settings.dimensionColor, QColor(0x25, 0x63, 0xEB));
}

void paintDeleteButton(EasyPaintPass& pass, EasyPoint centre, double radius, double ringWidth,
                       double crossWidth) {
    QPainter& canvas = pass.canvas;
    canvas.save();
    fillDisc(canvas, centre, radius, kDeleteRed);
    strokeCircle(canvas, centre, radius, strokePaint(Qt::white, ringWidth));
    canvas.setPen(roundStroke(Qt::white, crossWidth));
    const QPointF q = toQPoint(centre);
    // The cross scales with the disc: a radius of 8 gives h of 2.72, so its tips lie about 3.85
    // from the centre, well inside the ring.
    const double h = 0.34 * radius;
    canvas.drawLine(q + QPointF(-h, -h), q + QPointF(h, h));
    canvas.drawLine(q + QPointF(-h, h), q + QPointF(h, -h));
    canvas.restore();
}

void paintDimension(EasyPaintPass& pass, const DimensionLayout& layout) {
    const easy::EasyWorkspaceModel& model = pass.model;
    const CanvasMetrics& m = pass.metrics();
    const double b = m.px;
    const QColor c = dimensionColorValue(model.settings());
    QPainter& canvas = pass.canvas;
    canvas.save();
    if (layout.onLine) {
        // Half the text plus a margin of 3 metric pixels is kept free on each side of the middle.
        // For a length of 100 and text 30 wide with b at 1, t is 18, so the pieces cover 0 to 32
        // and 68 to 100. If the text fills the line, no piece is drawn.
        const double t = layout.textLength / 2 + 3 * b;
        const double h = layout.length / 2 - t;
        if (h > 0) {
            const EasyPoint middle = midpoint(layout.first, layout.last);
            QPainterPath pieces;
            pieces.moveTo(toQPoint(layout.first));
            pieces.lineTo(toQPoint(plus(middle, layout.direction, -t)));
            pieces.moveTo(toQPoint(plus(middle, layout.direction, t)));
            pieces.lineTo(toQPoint(layout.last));
            strokeDashed(pass, pieces, strokePaint(withOpacity(c, 0.76), m.fineLineWidth),
                         {5 * b, 3 * b});
        }
    } else {
        // A total over three or more points also traces the real chain faintly, since the
        // dimension line alone would not show which path was summed.
        if (layout.dimension.kind == "total" && layout.points.size() >= 3) {
            strokeDashed(pass, pointsPath(layout.points),
                         strokePaint(withOpacity(c, 0.42), m.fineLineWidth), {3 * b, 3 * b});
        }
        QPainterPath lines;
        // The extension lines start 3 metric pixels off the measured point, leaving a small gap,
        // and run 4 past the dimension line. A centred layout has none.
        if (!layout.centered) {
            lines.moveTo(toQPoint(plus(layout.first, layout.normal, 3 * b)));
            lines.lineTo(toQPoint(plus(layout.drawnStart, layout.normal, 4 * b)));
            lines.moveTo(toQPoint(plus(layout.last, layout.normal, 3 * b)));
            lines.lineTo(toQPoint(plus(layout.drawnEnd, layout.normal, 4 * b)));
        }
        const double a = layout.textLength / 2 + 3 * b;
        const EasyPoint fromStart{layout.textCentre.x - layout.drawnStart.x,
                                  layout.textCentre.y - layout.drawnStart.y};
        const double projection =
            fromStart.x * layout.direction.x + fromStart.y * layout.direction.y;
        // Projects the text centre onto the dimension line, so the gap follows text that sits off
        // the middle, then keeps the gap within the line. With length 100 and a at 18, a
        // projection of 95 becomes 82, leaving a line from 0 to 64. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp does not allow.
        const double gap = std::clamp(projection, a, std::max(a, layout.length - a));
        if (layout.length / 2 - a > 0) {
            lines.moveTo(toQPoint(layout.drawnStart));
            lines.lineTo(toQPoint(plus(layout.drawnStart, layout.direction, gap - a)));
            lines.moveTo(toQPoint(plus(layout.drawnStart, layout.direction, gap + a)));
            lines.lineTo(toQPoint(layout.drawnEnd));
        }
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(strokePaint(c, std::max(m.fineLineWidth, 0.55 * b)));
        canvas.drawPath(lines);
    }
    canvas.restore();
    drawRotatedText(pass, qtext(layout.text), layout.textCentre, c, 500, layout.textAngle,
                    layout.fontSize);
    // A layout with a negative index gets its lines and text but no handles, as there is no stored
    // dimension to edit.
    if (layout.dimensionIndex < 0 || pass.exportMode()) return;
    if (model.toolMode == toolmode::kDimensionDelete) {
        paintDeleteButton(pass, layout.handlePoint, 8 * b, 1.6 * b, 1.8 * b);
    } else if (model.toolMode == toolmode::kMove && model.moveIndex == layout.dimensionIndex) {
        // The move handles are sized in true screen pixels through the zoom, whereas the delete
        // button above uses the metric pixel.
        const double v = 1 / std::max(pass.zoom(), 1e-9);
        canvas.save();
        for (const EasyPoint end : {layout.drawnStart, layout.drawnEnd}) {
            fillDisc(canvas, end, 7 * v, Qt::white);
            strokeCircle(canvas, end, 7 * v, strokePaint(QColor(0x25, 0x63, 0xEB), 1.2 * v));
        }
        fillDisc(canvas, layout.handlePoint, 7.35 * v, kDeleteRed);
        canvas.setPen(roundStroke(Qt::white, 1.4 * v));
        const QPointF q = toQPoint(layout.handlePoint);
        const double h = 2.66 * v;
        canvas.drawLine(q + QPointF(-h, -h), q + QPointF(h, h));
        canvas.drawLine(q + QPointF(-h, h), q + QPointF(h, -h));
        canvas.restore();
    }
}

// Signed distance of the pointer from the line through the first and last pick, measured along its
// normal. For picks (0,0) and (100,0), a pointer at (50,30) gives 30, and one above the line gives
// a negative value.
double pendingDimensionOffset(const PlotLabelLayout& layout, const std::vector<EasyPoint>& picks,
                              EasyPoint pointer) {
    const double unit = 9 * layout.screenUnit();
    if (picks.empty()) return unit;
    const EasyPoint q = picks.front();
    const EasyPoint r = picks.back();
    const double length = distance(q, r);
    // Coinciding end picks have no normal, and dividing by their length would blow up, so the
    // default offset is used, as for an empty list.
    if (length < 1e-9) return unit;
    const EasyPoint middle = midpoint(q, r);
    const double offset = (pointer.x - middle.x) * (-(r.y - q.y) / length) +
                          (pointer.y - middle.y) * ((r.x - q.x) / length);
    // Keeps the dimension at least nine screen units away from its points while preserving the
    // side. With a screen unit of 1, an offset of -4 becomes -9, and exactly 0 goes to the
    // positive side.
    if (std::abs(offset) >= unit) return offset;
    return offset < 0 ? -unit : unit;
}

void paintDimensions(EasyPaintPass& pass) {
    const DimensionLayoutResult& result = dimensionLayoutsOf(pass.layout);
    for (const DimensionLayout& layout : result.layouts) paintDimension(pass, layout);

    const easy::EasyWorkspaceModel& model = pass.model;
    if (model.toolMode != toolmode::kDimension && model.toolMode != toolmode::kTotalDimension) {
        return;
    }
    if (model.dimensionPicks.empty() || pass.exportMode()) return;
    const CanvasMetrics& m = pass.metrics();
    const double b = m.px;
    const QColor c = dimensionColorValue(model.settings());
    const std::optional<EasyPoint> pointer = livePointerPoint(model);
    QPainter& canvas = pass.canvas;
    const std::vector<EasyPoint>& picks = model.dimensionPicks;
    // While points are still being collected, the picks are joined as a dashed chain that ends at
    // the pointer. Placement starts only when it has been asked for and two picks exist, since a
    // dimension needs both ends.
    if (!model.dimensionAwaitingPlacement || picks.size() < 2) {
        std::vector<EasyPoint> chain = picks;
        if (pointer) chain.push_back(*pointer);
        canvas.save();
        strokeDashed(pass, pointsPath(chain), strokePaint(c, m.thinLineWidth), {4 * b, 3 * b});
        for (const EasyPoint p : picks) {
            fillDisc(canvas, p, 4 * b, c);
            strokeCircle(canvas, p, 4 * b, strokePaint(Qt::white, m.dotOutlineWidth));
        }
        canvas.restore();
        return;
    }
    if (pointer) {
        // The preview is a temporary dimension sent through the same layout and painting as stored
        // ones, so it looks as it will once placed. The manual placement flag goes with the offset
        // taken from the pointer.
        easy::EasyDimension pending;
        pending.kind = model.toolMode == toolmode::kTotalDimension ? "total" : "normal";
        pending.points = picks;
        pending.visible = true;
        pending.lane = 0;
        pending.placementOffset = pendingDimensionOffset(pass.layout, picks, *pointer);
        pending.manualPlacement = true;
        // The layout call works on a copy of the occupied boxes, so the shared result for stored
        // dimensions stays unchanged by a preview.
        std::vector<AxisBox> occupied = result.occupied;
        if (const std::optional<DimensionLayout> layout =
                layoutDimension(pass.layout, pending, occupied, -1)) {
            paintDimension(pass, *layout);
        }
    }
    canvas.save();
    for (const EasyPoint p : picks) fillDisc(canvas, p, 3.2 * b, c);
    canvas.restore();
}

// ---- markers ----

void paintMarkers(EasyPaintPass& pass) {
    const double b = pass.metrics().px;
    const double w = std::max(0.7 * b, pass.metrics().fineLineWidth);
    const double r = 4.8 * b;
    QPainter& canvas = pass.canvas;
    canvas.save();
    for (const easy::EasyMarker& marker : pass.model.drawing().markers) {
        if (!marker.visible) continue;
        const QColor colour = parseColorText(marker.color, QColor(0xF5, 0x9E, 0x0B));
        const EasyPoint centre{marker.x, marker.y};
        fillDisc(canvas, centre, r, withOpacity(Qt::white, 0.96));
        strokeCircle(canvas, centre, r, strokePaint(colour, w));
        const QPointF q = toQPoint(centre);
        // Each arm starts inside the ring at 0.48 of the radius and ends at 1.55. With b at 1 that
        // is about 2.3 to 7.4, leaving room for the central dot of radius 1.25.
        const QLineF arms[4] = {QLineF(q.x() + 0.48 * r, q.y(), q.x() + 1.55 * r, q.y()),
                                QLineF(q.x() - 0.48 * r, q.y(), q.x() - 1.55 * r, q.y()),
                                QLineF(q.x(), q.y() + 0.48 * r, q.x(), q.y() + 1.55 * r),
                                QLineF(q.x(), q.y() - 0.48 * r, q.x(), q.y() - 1.55 * r)};
        canvas.setPen(strokePaint(colour, w));
        canvas.drawLines(arms, 4);
        fillDisc(canvas, centre, 1.25 * b, colour);
    }
    canvas.restore();
}

// ---- survey points ----

std::vector<int> visibleSurveyPoints(const easy::EasyWorkspaceModel& model, QSizeF size,
                                     bool exportMode) {
    const auto& points = model.drawing().surveyPoints;
    std::vector<int> visible;
    // The window is irrelevant to an export, so every point is returned. In both cases the values
    // are indices into surveyPoints, not positions in a filtered list.
    if (exportMode) {
        for (std::size_t i = 0; i < points.size(); ++i) visible.push_back(static_cast<int>(i));
        return visible;
    }
    std::vector<EasyPoint> corners;
    // All four corners are converted rather than two opposite ones, so the bounding box still
    // encloses the window if the view mapping turns it.
    for (const easy::ViewPoint corner :
         {easy::ViewPoint{0, 0}, easy::ViewPoint{size.width(), 0},
          easy::ViewPoint{size.width(), size.height()}, easy::ViewPoint{0, size.height()}}) {
        const easy::ViewPoint image = model.view.viewToImage(corner);
        corners.push_back({image.x, image.y});
    }
    const PointBounds bounds = boundsOfPoints(corners);
    // A margin of 40 screen pixels, or 20 image units at zoom 2, keeps points just outside the
    // edge whose cross or label may still reach into view.
    const double grow = 40 / std::max(model.view.zoom, 1e-9);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double x = points[i].px;
        const double y = points[i].py;
        if (x >= bounds.left - grow && x < bounds.right + grow && y >= bounds.top - grow &&
            y < bounds.bottom + grow) {
            visible.push_back(static_cast<int>(i));
        }
    }
    return visible;
}

std::string surveyPointLabel(const easy::MeasureViewSettings& settings,
                             const easy::EasySurveyPoint& point) {
    std::string label;
    if (settings.showSurveyIds && !point.id.empty()) label = point.id;
    if (settings.showSurveyCodes && !point.code.empty()) {
        // The separator appears only when an ID is already in place: ID 12 with code FP reads "12
        // · FP", and the code alone reads "FP". The label is empty if both are switched off or
        // blank.
        label += (label.empty() ? "" : " · ") + point.code;
    }
    return label;
}

void paintSurveyPoints(EasyPaintPass& pass) {
    const easy::EasyWorkspaceModel& model = pass.model;
    const auto& points = model.drawing().surveyPoints;
    if (points.empty()) return;
    const std::vector<int> visible = visibleSurveyPoints(model, pass.size, pass.exportMode());
    if (visible.empty()) return;
    const double v = 1 / std::max(pass.zoom(), 1e-9);
    const QColor darkGreen(0x06, 0x5F, 0x46);
    const QColor amber(0xB7, 0x79, 0x1F);
    const QColor green(0x10, 0xB9, 0x81);
    QPainter& canvas = pass.canvas;
    canvas.save();
    // All crosses share one path that is stroked twice, white and then green. Because every halo
    // is down before any green is drawn, a halo cannot cut into the cross of a close neighbour.
    QPainterPath crosses;
    for (const int i : visible) {
        const double x = points[static_cast<std::size_t>(i)].px;
        const double y = points[static_cast<std::size_t>(i)].py;
        crosses.moveTo(x - 7 * v, y);
        crosses.lineTo(x - 2.2 * v, y);
        crosses.moveTo(x + 2.2 * v, y);
        crosses.lineTo(x + 7 * v, y);
        crosses.moveTo(x, y - 7 * v);
        crosses.lineTo(x, y - 2.2 * v);
        crosses.moveTo(x, y + 2.2 * v);
        crosses.lineTo(x, y + 7 * v);
    }
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(roundStroke(withOpacity(Qt::white, 0.95), 3.4 * v));
    canvas.drawPath(crosses);
    canvas.setPen(roundStroke(darkGreen, 1.5 * v));
    canvas.drawPath(crosses);
    for (const int i : visible) {
        const auto& p = points[static_cast<std::size_t>(i)];
        fillDisc(canvas, {p.px, p.py}, 1.6 * v, amber);
    }
    if (!pass.exportMode()) {
        const auto& current = model.drawing().currentPoints;
        if (model.toolMode == toolmode::kSurveyPlot) {
            for (const int i : visible) {
                const auto& p = points[static_cast<std::size_t>(i)];
                // The plot in progress holds plain coordinates without a link to the survey
                // points, so use is detected by position, with a tiny tolerance for rounding.
                const bool used = std::any_of(current.begin(), current.end(), [&](EasyPoint q) {
                    return distance(q, {p.px, p.py}) <= 1e-6;
                });
                if (!used) continue;
                fillDisc(canvas, {p.px, p.py}, 4.2 * v, green);
                strokeCircle(canvas, {p.px, p.py}, 4.2 * v, strokePaint(Qt::white, 1.2 * v));
            }
            // From three points on, the outline can form an area, and the first point gets a large
            // ring to stand out as its start.
            if (current.size() >= 3) {
                fillDisc(canvas, current.front(), 12 * v, withOpacity(green, 0.16));
                strokeCircle(canvas, current.front(), 12 * v,
                             strokePaint(withOpacity(green, 0.95), 2.4 * v));
            }
        }
        const int selected = model.activeSurveyPoint;
        // The stored selection may be negative or beyond the end of the list, so both bounds are
        // checked before it is used as an index.
        if (selected >= 0 && selected < static_cast<int>(points.size())) {
            const auto& p = points[static_cast<std::size_t>(selected)];
            fillDisc(canvas, {p.px, p.py}, 11 * v, withOpacity(amber, 0.18));
            strokeCircle(canvas, {p.px, p.py}, 11 * v, strokePaint(amber, 2.2 * v));
        }
    }
    canvas.restore();
    const easy::MeasureViewSettings& settings = model.settings();
    // More than 400 points in view would bury the drawing in text, so all labels are dropped. In
    // an export the count covers every survey point, whatever the window shows.
    if (pass.magnifierMode() || visible.size() > 400 ||
        !(settings.showSurveyIds || settings.showSurveyCodes)) {
        return;
    }
    for (const int i : visible) {
        const auto& p = points[static_cast<std::size_t>(i)];
        const std::string label = surveyPointLabel(settings, p);
        if (label.empty()) continue;
        drawRotatedText(pass, qtext(label), {p.px + 6 * v, p.py - 5 * v}, darkGreen, 700, 0,
                        10.5 * v, Qt::white, 2.6 * v, -1, 1);
    }
}

// ---- point move ----

const easy::EasyPlot* pointMovePlot(const easy::EasyWorkspaceModel& model) {
    if (model.toolMode != toolmode::kPointMove) return nullptr;
    const int index = model.pointMoveIndex;
    const auto& plots = model.drawing().plots;
    if (index < 0 || index >= static_cast<int>(plots.size())) return nullptr;
    const easy::EasyPlot& plot = plots[static_cast<std::size_t>(index)];
    if (!plot.visible || plot.isCircle()) return nullptr;
    return &plot;
}

void paintPointMoveMarkers(EasyPaintPass& pass) {
    const easy::EasyPlot* plot = pointMovePlot(pass.model);
    if (!plot) return;
    // Every corner is passed as selected, which paints it green to show that it can be moved.
    for (const EasyPoint p : plot->points) paintLinePointMarker(pass, p, std::nullopt, true);
}

}  // namespace quillmark::easycanvas
