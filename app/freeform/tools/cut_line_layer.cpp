/*
 * Paints the open cut over the canvas: it takes the cut state and its preview in plan coordinates,
 * converts them through the paint context, and draws with offsets in canvas pixels.
 * paintCutPreview controls the order from back to front, so that the handles end up on top of the
 * fills, the line and the captions. It gets the parts from cutPreviewFor, whose cache lets a
 * repaint of an unchanged cut skip the split. drawCutCaption lays out the caption boxes, and
 * cutPreviewLayer hooks the whole painting into the canvas.
 */
#include "freeform/tools/cut_line_layer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/tools/cut_line_state.h"
#include "freeform/tools/cut_line_texts.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

namespace {

// The alpha, from 0 to 1, replaces whatever alpha the colour text itself gives.
QColor cutLineColour(const char* text, double alpha = 1) {
    QColor c(QString::fromLatin1(text));
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// Pen widths, radii and caption offsets are applied after this conversion, so they are measured in
// canvas pixels and not in plan feet.
QPointF toCanvas(const CanvasPaintContext& context, PlanePoint p) {
    const CanvasPoint s = context.toScreen({p.x, p.y});
    return {s.x, s.y};
}

// The way back from toCanvas, needed where a point that was shifted by some pixels has to be
// tested against an outline in plan coordinates.
PlanePoint toPlan(const CanvasPaintContext& context, QPointF p) {
    const CanvasPoint s = context.toPlan({p.x(), p.y()});
    return {s.x, s.y};
}

double screenVectorLength(QPointF v) {
    return std::hypot(v.x(), v.y());
}

// No points give an empty path. Closing the subpath makes a stroke include the side from the last
// point back to the first.
QPainterPath closedPlanPath(const CanvasPaintContext& context,
                            const std::vector<PlanePoint>& points) {
    QPainterPath path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF p = toCanvas(context, points[i]);
        if (i == 0) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    if (!points.empty()) path.closeSubpath();
    return path;
}

// A part's outline with curves, or its points when that has fewer than 3.
std::vector<PlanePoint> partOutline(const BoundaryGeometry& boundary, const SubPlot& part) {
    std::vector<PlanePoint> outline =
        plotOutline(boundary, part.points, part.internalCurves, part.straightCurveEdgeIndexes);
    return outline.size() < 3 ? part.points : outline;
}

// Leaves the painter with no pen and this fill, so code that draws afterwards has to set its own
// pen and brush.
void disc(QPainter& painter, QPointF centre, double radius, const QColor& fill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
}

// Clears the brush, so the inside of the ring keeps what was painted before, such as the white
// disc under a handle.
void strokeRing(QPainter& painter, QPointF centre, double radius, const QColor& stroke,
                double width) {
    painter.setPen(QPen(stroke, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
}

// Needs a preview with a chord. At each end of the cut, two lengths are captioned along the
// divided side. The flag is true for a length that belongs to part A: forward from the start of
// the chord and back from its end. The other two lengths belong to part B.
void paintSideCaptions(QPainter& painter, const CanvasPaintContext& context,
                       const CutPreview& preview) {
    const CutChord& chord = *preview.chord;
    const struct {
        const OutlinePoint* end;
        bool flag;
    } ends[] = {{&chord.start, false}, {&chord.end, true}};
    for (const auto& [end, flag] : ends) {
        const SideSplit split = sideSplit(preview.outline, end->edge, end->fromStart, end->toEnd);
        const QPointF at = toCanvas(context, end->point);
        const struct {
            PlanePoint corner;
            double length;
            bool flag;
        } pieces[] = {{split.backCorner, split.back, flag},
                      {split.forwardCorner, split.forward, !flag}};
        for (const auto& piece : pieces) {
            // A crossing at a corner leaves nothing on one side of it, and a length of zero gets
            // no caption.
            if (piece.length < 1e-6) continue;
            const QPointF corner = toCanvas(context, piece.corner);
            const QPointF d = corner - at;
            const double dl = screenVectorLength(d);
            // Far zoomed out, the corner and the crossing can meet on screen; without this test
            // the normal below would divide by zero.
            if (dl < 1e-6) continue;
            QPointF n(-d.y() / dl, d.x() / dl);
            const QPointF middle = (corner + at) / 2;
            // Tests a point 4 pixels off the middle and turns the normal round if that lies
            // outside the plot, so the caption sits on the inner side. For d = (100, 0) the normal
            // is (0, 1); if that side is outside, the caption moves 13 pixels along (0, -1)
            // instead.
            if (!pointInPolygon(preview.outline, toPlan(context, middle + 4 * n))) n = -n;
            const QString text = QString::fromStdString(preview.partName(piece.flag) + " " +
                                                        cut::formatFeetInches(piece.length));
            // Side lengths are written in the part's colour on white; the area captions swap the
            // two, which keeps both kinds apart.
            drawCutCaption(painter, middle + 13 * n, text, Qt::white,
                           cutLineColour(piece.flag ? cut::kPartAColor : cut::kPartBColor),
                           std::atan2(d.y(), d.x()), 11.5);
        }
    }
}

// Needs both parts, since their pointers are used without a test. c1 and c2 are the ends of the
// cut on the canvas.
void paintAreaCaptions(QPainter& painter, const CanvasPaintContext& context,
                       const CutPreview& preview, const BoundaryGeometry& boundary,
                       const std::string& defaultUnit, QPointF c1, QPointF c2) {
    const SubPlot& partA = *preview.partA();
    // Part A's unit, or the default when it has none, serves both captions, so the two areas can
    // be compared directly.
    const AreaUnit unit = areaUnitFromKey(partA.areaDisplayUnit.value_or(defaultUnit));
    const QPointF v = c2 - c1;
    const double vl = screenVectorLength(v);
    // (a plain flag rather than an optional: GCC cannot follow the optional's engaged state here
    // once the file is compiled together with others, and warns)
    const bool hasNormal = !(vl < 1e-12);
    const QPointF normal = hasNormal ? QPointF(-v.y() / vl, v.x() / vl) : QPointF();
    const struct {
        const SubPlot* part;
        bool first;
        const char* color;
    } parts[] = {{preview.partA(), true, cut::kPartAColor},
                 {preview.partB(), false, cut::kPartBColor}};
    for (const auto& [part, first, color] : parts) {
        const std::vector<PlanePoint> outline = partOutline(boundary, *part);
        QPointF p = toCanvas(context, polygonCentroid(outline));
        // The centroid of a part that bends inward can lie outside it. The mean of the outline's
        // points is taken then; the count of 1 for an empty outline avoids a division by zero.
        if (!pointInPolygon(outline, toPlan(context, p))) {
            PlanePoint sum;
            for (const PlanePoint& q : outline) sum = sum + q;
            const double count = outline.empty() ? 1 : static_cast<double>(outline.size());
            p = toCanvas(context, sum * (1 / count));
        }
        // Keeps the caption's centre at least 34 pixels from the line of the cut, on the side it
        // is already on. With q = 10 it moves by 24 to reach 34; with q = -10 it moves by -24 to
        // reach -34.
        if (hasNormal) {
            const QPointF rel = p - c1;
            const double q = rel.x() * normal.x() + rel.y() * normal.y();
            if (std::abs(q) < 34) p += normal * ((q >= 0 ? 34 : -34) - q);
        }
        const QString text = QString::fromStdString(preview.partName(first) + "\n" +
                                                    formatAreaNumber(part->area, unit) + " " +
                                                    std::string(areaUnitLabel(unit)));
        drawCutCaption(painter, p, text, cutLineColour(color), Qt::white, 0, 13);
    }
}

// Relies on cutHandlePoints giving at least three points. Handle 2 carries a cross of arrows, the
// others a dot; the one being dragged turns red and gets a larger, stronger halo.
void paintHandles(QPainter& painter, const CanvasPaintContext& context, const CutState& state) {
    const std::vector<PlanePoint> handles = cutHandlePoints(state.p1, state.p2);
    for (int i = 0; i < 3; ++i) {
        const QPointF c = toCanvas(context, handles[static_cast<std::size_t>(i)]);
        const bool active = state.draggedHandle == i;
        const QColor handleColour = cutLineColour(active ? cut::kCutRed : cut::kHandleGreen);
        const double radius = i == 2 ? 13 : 12;
        disc(painter, c, active ? 24 : 20, cutLineColour(cut::kHandleGreen, active ? 0.22 : 0.12));
        disc(painter, c, radius, Qt::white);
        strokeRing(painter, c, radius, handleColour, 2.6);
        if (i == 2) {
            QPen pen(handleColour, 1.8);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            // One arrow for each direction d: an arm of 6.5 pixels with two barbs that go 2.2 back
            // and 2.2 sideways. For d = (1, 0) the tip is at c + (6.5, 0) and the barbs end at c +
            // (4.3, 2.2) and c + (4.3, -2.2).
            for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
                const QPointF tip = c + 6.5 * d;
                const QPointF side(-d.y(), d.x());
                painter.drawLine(c, tip);
                painter.drawLine(tip, tip - 2.2 * d + 2.2 * side);
                painter.drawLine(tip, tip - 2.2 * d - 2.2 * side);
            }
        } else {
            disc(painter, c, 3.6, handleColour);
        }
    }
}

}  // namespace

// The box is drawn round the origin after moving and turning the painter, and the text is then
// drawn into it at the reference size under a further scale. Line breaks in the text give separate
// centred rows.
void drawCutCaption(QPainter& painter, QPointF centre, const QString& text, QColor background,
                    QColor textColor, double angle, double size) {
    // Half a turn is enough for an angle between -pi and pi, as atan2 gives it: 120 degrees
    // becomes 300, which looks the same as -60 and reads from left to right.
    if (angle > std::numbers::pi / 2 || angle <= -std::numbers::pi / 2) angle += std::numbers::pi;
    // Laid out at a reference size and scaled, so that a caption of 11.5 pixels is 11.5 and not
    // the nearest whole pixel size.
    constexpr double kReference = 100;
    const double scale = size / kReference;
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setFamilies({QStringLiteral("SolaimanLipi"), QStringLiteral("QuillmarkSymbols"),
                      QStringLiteral("Roboto")});
    font.setPixelSize(static_cast<int>(kReference));
    font.setWeight(QFont::Bold);
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const double lineHeight = kReference * 1.15;
    double advance = 0;
    // The widest row sets the width of the box.
    for (const QString& line : lines) advance = std::max(advance, metrics.horizontalAdvance(line));
    const double w = advance * scale;
    // Two rows at size 13 give 115 * 0.13 * 2 = 29.9 pixels, and the box adds 4 to that.
    const double h = lineHeight * scale * static_cast<double>(lines.size());

    painter.save();
    painter.translate(centre);
    painter.rotate(angle * 180 / std::numbers::pi);
    const QRectF box(-(w + 10) / 2, -(h + 4) / 2, w + 10, h + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 51));
    // The shadow is the same box one pixel further down in the turned axes, black at a fifth of
    // full opacity.
    painter.drawRoundedRect(box.translated(0, 1), 6, 6);
    QColor fill = background;
    fill.setAlphaF(0.95F);
    painter.setBrush(fill);
    // Compares the background as it was passed, because the fill's changed alpha would no longer
    // equal plain white.
    if (background == QColor(Qt::white)) {
        QColor edge = textColor;
        edge.setAlphaF(0.7F);
        painter.setPen(QPen(edge, 1));
    }
    painter.drawRoundedRect(box, 6, 6);
    // Has to come after the box is drawn: the box is measured in pixels, while the rows below are
    // in reference units.
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(textColor);
    // Centres the block of rows on the origin: two rows start at -115 and 0.
    const double top = -lineHeight * static_cast<double>(lines.size()) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF row(-advance / 2, top + lineHeight * i, advance, lineHeight);
        painter.drawText(row, Qt::AlignCenter, lines[i]);
    }
    painter.restore();
}

void paintCutPreview(QPainter& painter, const CanvasPaintContext& context) {
    if (!context.workspace) return;
    // The cut state and the preview cache hang on the workspace as attachments, and cutPreviewFor
    // needs write access to fill its cache during a paint.
    auto& workspace = const_cast<FreeformWorkspace&>(*context.workspace);
    const std::optional<CutState>& state = cutStateOf(workspace);
    if (!state || !state->target) return;
    // No preview means that the target is unset or no longer valid; the line and its handles are
    // then left out too.
    const auto preview = cutPreviewFor(workspace, *state);
    if (!preview) return;
    const auto cache = workspaceGeometryCache(workspace);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // 1. The plot, or the two parts.
    if (!preview->hasParts()) {
        if (preview->outline.size() >= 3) {
            QPen pen(cutLineColour(cut::kCutRed), 2);
            const std::size_t n = preview->outline.size();
            for (std::size_t i = 0; i < n; ++i) {
                drawDashedLine(painter, toCanvas(context, preview->outline[i]),
                               toCanvas(context, preview->outline[(i + 1) % n]), pen, 6, 5);
            }
        }
    } else {
        for (const auto& [part, color] : {std::pair{preview->partA(), cut::kPartAColor},
                                          std::pair{preview->partB(), cut::kPartBColor}}) {
            const QPainterPath path = closedPlanPath(context, partOutline(cache->geometry, *part));
            painter.fillPath(path, cutLineColour(color, 0.26));
            painter.strokePath(path, QPen(cutLineColour(color), 1.6));
        }
    }
    // 2. The line and its endless guide.
    const QPointF a = toCanvas(context, state->p1);
    const QPointF b = toCanvas(context, state->p2);
    // Two points that fall together have no direction, and u would divide by zero.
    if (screenVectorLength(b - a) > 1e-6) {
        const QPointF u = (b - a) / screenVectorLength(b - a);
        // Extends the guide past both points by twice the longer canvas side, in pixels: 1600 on a
        // canvas of 800 by 600.
        const double reach = 2 * std::max(context.size.width, context.size.height);
        drawDashedLine(painter, a - u * reach, b + u * reach,
                       QPen(cutLineColour(cut::kCutRed, 0.55), 1.2), 8, 6);
        painter.setPen(QPen(cutLineColour(cut::kCutRed, 0.8), 1.8));
        painter.drawLine(a, b);
    }
    // 3. The cut with its captions.
    if (preview->chord && preview->hasParts()) {
        const QPointF c1 = toCanvas(context, preview->chord->start.point);
        const QPointF c2 = toCanvas(context, preview->chord->end.point);
        // The white stroke under the red one shows as a rim of (5.4 - 3.2) / 2 = 1.1 pixels on
        // each side, which sets the cut off from the fills.
        QPen under(Qt::white, 5.4);
        under.setCapStyle(Qt::RoundCap);
        painter.setPen(under);
        painter.drawLine(c1, c2);
        QPen over(cutLineColour(cut::kCutRed), 3.2);
        over.setCapStyle(Qt::RoundCap);
        painter.setPen(over);
        painter.drawLine(c1, c2);
        // Drawn in the precision magnifier too: the lengths are what a fine placement is read by.
        paintSideCaptions(painter, context, *preview);
        const QPointF v = c2 - c1;
        // A cut of 40 pixels or less on screen gets no length caption. The length shown is
        // measured in the plan, so it does not depend on the zoom.
        if (screenVectorLength(v) > 40) {
            const double planLength =
                std::hypot(preview->chord->end.point.x - preview->chord->start.point.x,
                           preview->chord->end.point.y - preview->chord->start.point.y);
            const QString text = QString::fromStdString(
                cut::formatCutText("cut.length", {{"len", cut::formatFeetInches(planLength)}}));
            drawCutCaption(painter, c1 + 0.25 * v, text, cutLineColour(cut::kCutRed), Qt::white,
                           std::atan2(v.y(), v.x()), 11.5);
        }
        paintAreaCaptions(painter, context, *preview, cache->geometry,
                          workspace.settings().subPlotAreaUnit, c1, c2);
        // Drawn after the captions, so that no caption box hides the ends of the cut.
        for (const QPointF end : {c1, c2}) {
            disc(painter, end, 5.5, Qt::white);
            strokeRing(painter, end, 5.5, cutLineColour(cut::kCutRed), 2.2);
            disc(painter, end, 2, cutLineColour(cut::kCutRed));
        }
    }
    // 4. The first tap of a new line, 5. the snap hint, 6. the handles.
    if (state->firstTap) {
        const QPointF f = toCanvas(context, *state->firstTap);
        disc(painter, f, 7, cutLineColour(cut::kCutRed));
        strokeRing(painter, f, 7, Qt::white, 2);
    }
    if (state->snapHint)
        strokeRing(painter, toCanvas(context, *state->snapHint), 15,
                   cutLineColour(cut::kSnapHintGreen), 2.4);
    // Painted even when the line gives no parts, so it can still be dragged to a place where it
    // does.
    paintHandles(painter, context, *state);
    painter.restore();
}

CanvasLayer cutPreviewLayer() {
    CanvasLayer layer;
    layer.order = kCutPreviewLayerOrder;
    layer.id = "cut-preview";
    // Always asked: the paint checks the cut state, which lives only while the split tool does.
    layer.visible = [](const FreeformWorkspace&) { return true; };
    // The callback receives no paint context, so it asks for the one active for this workspace,
    // and paintCutPreview converts points with that.
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintCutPreview(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
