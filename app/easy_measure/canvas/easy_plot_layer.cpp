/*
 * Paints one plot, finished or still being drawn, and lays out the text at its centre. Painting
 * runs through paintPlot: a circle has its own branch that returns early, while a polygon is drawn
 * as outline, diagonals, centre text and corner markers. Centre labels are laid out for the
 * visible plots together on first request and kept in the PlotLabelLayout, so painting and box
 * queries read the same positions. Side annotations are only resolved here, from the plot's own
 * choice or the settings; their painting is queued on the pass as a job that runs after paintPlot
 * has returned.
 */
#include "easy_measure/canvas/easy_plot_layer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/canvas/easy_canvas_overlays.h"
#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_drawing_layers.h"
#include "easy_measure/canvas/easy_side_labels.h"
#include "measuring/side_marks.h"

namespace quillmark::easycanvas {

using easy::EasyPlot;
using easy::EasyPoint;
using easy::SideAnnotation;

namespace {

// Also fills the radius handle of a finished circle, not just the plot being drawn.
const QColor kCurrentPlotColour(0x60, 0xA5, 0xFA);
const QColor kCentreHandleColour(0xA7, 0x8B, 0xFA);

QPointF plotPoint(EasyPoint p) {
    return {p.x, p.y};
}
double dist(EasyPoint a, EasyPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A single point gives a path without any line, which is why paintPlot adds a marker for that
// case.
QPainterPath outlinePath(const std::vector<EasyPoint>& points, bool closed) {
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(plotPoint(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(plotPoint(points[i]));
    if (closed) path.closeSubpath();
    return path;
}

// The crossings of the closed outline with the horizontal (or vertical) line through the anchor,
// paired; the pair holding the anchor, else the longest pair.
double chordThrough(const std::vector<EasyPoint>& polygon, EasyPoint anchor, bool horizontal) {
    std::vector<double> crossings;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const EasyPoint a = polygon[i];
        const EasyPoint b = polygon[(i + 1) % n];
        const double av = horizontal ? a.y : a.x;
        const double bv = horizontal ? b.y : b.x;
        const double level = horizontal ? anchor.y : anchor.x;
        const double lo = std::min(av, bv);
        const double hi = std::max(av, bv);
        // The half-open range counts a vertex lying exactly on the level once where the outline
        // passes through it, and zero or two times where it only touches, so the crossings stay
        // even in number. A side lying along the level has lo equal to hi and is skipped, which
        // also keeps the division below away from zero.
        if (!(level >= lo && level < hi)) continue;
        const double t = (level - av) / (bv - av);
        crossings.push_back(horizontal ? a.x + t * (b.x - a.x) : a.y + t * (b.y - a.y));
    }
    // Once sorted, crossings 0 and 1 bound the first inside span, 2 and 3 the next, and so on. For
    // the rectangle (0,0), (10,0), (10,4), (0,4) and a horizontal line at y = 2 they are 0 and 10,
    // a chord of 10.
    std::sort(crossings.begin(), crossings.end());
    const double at = horizontal ? anchor.x : anchor.y;
    double longest = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const double from = crossings[i];
        const double to = crossings[i + 1];
        if (at >= from && at <= to) return to - from;
        longest = std::max(longest, to - from);
    }
    // Stays 0 when the line misses the outline; labelFitScale tests for that.
    return longest;
}

QColor textColourOf(const easy::MeasureViewSettings& settings) {
    return parseColorText(settings.textColor, QColor(0x11, 0x18, 0x27));
}

// Leaves its pen and brush set on the painter, so the caller has to save and restore around it.
void paintHandle(QPainter& canvas, EasyPoint centre, const QColor& fill, double radius,
                 double ring) {
    canvas.setPen(strokePaint(Qt::white, ring));
    canvas.setBrush(fillPaint(fill));
    canvas.drawEllipse(plotPoint(centre), radius, radius);
}

}  // namespace

// ---- side annotation in force ----

SideAnnotation normalizedSideAnnotation(const SideAnnotation& annotation) {
    // Which kinds and placements go together is decided by measuring::normalizedSideMark; this
    // only converts to its type and back.
    const measuring::SideMark mark =
        measuring::normalizedSideMark({annotation.kind, annotation.placement});
    return SideAnnotation{mark.kind, mark.placement};
}

SideAnnotation resolveSideAnnotation(const std::string& dimensionPlacement, const std::string& kind,
                                     const std::string& labelPosition, bool showSideLabels,
                                     const std::optional<SideAnnotation>& own) {
    // A plot's own choice wins even when side labels are switched off in the settings, and is
    // returned as it stands, without normalizing. An own kind other than these three is ignored
    // and the settings decide.
    if (own && (own->kind == "label" || own->kind == "dimension" || own->kind == "none")) {
        return *own;
    }
    if (!showSideLabels) return {"none", "outside"};
    SideAnnotation resolved;
    resolved.kind = kind.empty() ? "label" : kind;
    // Dimensions and labels take their placement from different settings. An empty kind with
    // labelPosition "middle" becomes label at "middle" before it is normalized.
    resolved.placement = resolved.kind == "dimension" ? dimensionPlacement : labelPosition;
    return normalizedSideAnnotation(resolved);
}

namespace CanvasLabels {

SideAnnotation sideAnnotationFor(const easy::MeasureViewSettings& settings, const EasyPlot* plot) {
    return resolveSideAnnotation(settings.dimensionPlacement, settings.sideAnnotation,
                                 settings.segLabelPos, settings.showSegLabels,
                                 plot ? plot->sideAnnotation : std::nullopt);
}

SideAnnotation sideAnnotationForPlot(const easy::MeasureViewSettings& settings,
                                     const EasyPlot& plot) {
    // Tested before the plot's own annotation is looked at, so a plot with hidden labels gets none
    // even if it carries a "dimension" of its own.
    if (!sideLabelsShown(plot)) return {"none", "outside"};
    return sideAnnotationFor(settings, &plot);
}

SideAnnotation defaultSideAnnotation(const easy::MeasureViewSettings& settings) {
    return sideAnnotationFor(settings, nullptr);
}

SideAnnotation liveSideAnnotation(const easy::MeasureViewSettings& settings) {
    if (!settings.liveSideLengths) return {"none", "outside"};
    SideAnnotation annotation = defaultSideAnnotation(settings);
    // With live lengths on, a default of "none" is replaced, so the sides of the plot being drawn
    // are still measured when side labels are switched off for finished plots.
    if (annotation.kind == "none") annotation = {"label", "middle"};
    return annotation;
}

}  // namespace CanvasLabels

bool sideLabelsShown(const EasyPlot& plot) {
    return !plot.labelsHidden && plot.showsSideLabels();
}

// ---- sizes and thresholds ----

double plotScreenExtent(double zoom, const std::vector<EasyPoint>& points) {
    // The longer side of the bounding box in screen pixels: 30 by 50 map pixels at zoom 2 give
    // 100.
    const PointBounds b = boundsOfPoints(points);
    return std::max(b.width(), b.height()) * zoom;
}

double centreLabelMinExtent(const easy::MeasureViewSettings& settings) {
    // Compared with plotScreenExtent. Smart labels are shrunk to fit a polygon by
    // centreLabelFitScale, so they can appear from 24 screen pixels; without them the text keeps
    // its size and waits for 80.
    return settings.smartLabels ? 24 : 80;
}

bool plotTooSmallForCorners(double zoom, const std::vector<EasyPoint>& points) {
    // A lone point has an extent of 0 but does not count as too small.
    if (points.size() < 2) return false;
    return plotScreenExtent(zoom, points) < 40;
}

double labelFitScale(const std::vector<EasyPoint>& polygon, EasyPoint anchor, double width,
                     double height) {
    // Written as negated comparisons so that a width or height that is not a number also ends here
    // and leaves the text unscaled.
    if (polygon.size() < 3 || !(width > 0) || !(height > 0)) return 1;
    const double horizontal = chordThrough(polygon, anchor, true);
    const double vertical = chordThrough(polygon, anchor, false);
    // No usable chord through the anchor in one direction: take the smallest scale instead of
    // dividing by the text size.
    if (!(horizontal > 0) || !(vertical > 0)) return 0.35;
    // The text may fill 82 percent of each chord, and the tighter direction decides. Chords of 100
    // and 50 with text 120 by 30 give min(82 / 120, 41 / 30), about 0.68. Text is never enlarged,
    // and below 0.35 it stops shrinking, so it can still stick out of a very small plot.
    return std::clamp(std::min(horizontal * 0.82 / width, vertical * 0.82 / height), 0.35, 1.0);
}

// ---- centre labels ----

double centreLabelFitScale(const easy::EasyWorkspaceModel& model, const EasyPlot& plot,
                           EasyPoint anchor, const std::vector<CentreLabelEntry>& lines,
                           double gapUnit) {
    // A size set for the plot replaces the fitting altogether, so neither the 0.35 to 1 range nor
    // the smart label setting applies to it.
    if (const std::optional<double> own = labelSizeOverride(&plot)) return *own;
    if (!model.settings().smartLabels || plot.isCircle() || lines.empty()) return 1;
    double width = 0;
    double height = 0;
    for (const CentreLabelEntry& line : lines) {
        // The block is as wide as its widest line plus a margin of 0.6 of that line's size, and as
        // high as all lines with their gaps. Sizes 9 and 11 with a gapUnit of 1 give a height of
        // 15 + 17 = 32.
        width = std::max(width, textWidthPerSize(line.text) * line.size + 0.6 * line.size);
        height += line.size + 6 * gapUnit;
    }
    return labelFitScale(plot.points, anchor, width, height);
}

EasyPoint centreLabelAnchor(const EasyPlot& plot, double u, EasyPoint visualCentre) {
    if (plot.circleData) {
        // A circle's text hangs below its lower edge, since y grows downwards; visualCentre is not
        // used then.
        return {plot.circleData->cx, plot.circleData->cy + plot.circleData->radiusPx + 14 * u};
    }
    return visualCentre;
}

std::vector<CentreLabel> centreLabelStack(const easy::EasyWorkspaceModel& model,
                                          const EasyPlot& plot, double u, EasyPoint anchor) {
    // Labels are pushed in the order they are stacked, from top to bottom. Position, rotation and
    // scale are placeholders until the last loop, and offsets, entries and heights below are
    // matched to labels by index.
    std::vector<CentreLabel> labels;
    if (plot.labelsHidden || plot.points.size() < 3) return labels;
    const easy::MeasureViewSettings& settings = model.settings();
    const double feetPerPixel = model.drawing().feetPerPixel;
    if (settings.showDag && showsCentreNumber(plot) && !plot.dagNo.empty()) {
        labels.push_back({"dag", plot.dagNo, 0, 0, 0, 1, 9});
    }
    if (settings.showArea && settings.showDecLabels && plot.showsArea()) {
        std::string text;
        // A circle shows its radius in place of the area but under the same "area" key, so an
        // offset stored for that key moves either text.
        if (plot.circleData) {
            text =
                "ব্যাসার্ধ: " + formatLengthLabel(settings, plot.circleData->radiusPx * feetPerPixel);
        } else {
            text = formatArea(settings, easy::polygonAreaSqft(plot.points, feetPerPixel));
        }
        labels.push_back({"area", text, 0, 0, 0, 1, 11});
    }
    if (settings.showNames && showsCentreNumber(plot)) {
        labels.push_back({"name", plot.name, 0, 0, 0, 1, 9});
    }
    if (labels.empty()) return labels;

    // A missing offset reads as the default; a size of 0 or one that is not a number counts as 1.
    std::vector<easy::SideLabelOffset> offsets;
    for (const CentreLabel& label : labels) {
        const easy::SideLabelOffset* own = plot.label(label.key);
        easy::SideLabelOffset offset = own ? *own : easy::SideLabelOffset{};
        if (offset.sz == 0 || !std::isfinite(offset.sz)) offset.sz = 1;
        if (!std::isfinite(offset.ox)) offset.ox = 0;
        if (!std::isfinite(offset.oy)) offset.oy = 0;
        if (!std::isfinite(offset.rot)) offset.rot = 0;
        offsets.push_back(offset);
    }
    const double a = settings.centreTextScale;
    const double g = drawingLabelFactor(model) * u;
    std::vector<CentreLabelEntry> entries;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        entries.push_back({labels[i].text, labels[i].baseSize * g * offsets[i].sz * a});
    }
    // One factor for the whole stack keeps the lines in proportion to each other. The fit is
    // measured at the anchor, before the lines' own offsets are added.
    const double f = centreLabelFitScale(model, plot, anchor, entries, g);

    std::vector<double> heights;
    double total = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const double h = labels[i].baseSize * u * (offsets[i].sz * a * f) + 4 * u * f;
        heights.push_back(h);
        total += h + 2 * u * f;
    }
    // A polygon's stack is centred on the anchor, a circle's grows down from it. With u and all
    // scales at 1, base sizes 9, 11 and 9 give heights 13, 15 and 13 and a total of 47 with gaps;
    // the stack starts at -23.5 and the line centres fall at -17, -1 and 15.
    double offset = plot.circleData ? 0 : -total / 2;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        CentreLabel& label = labels[i];
        // A line's own shift is in map pixels and is not added to the running offset, so moving
        // one line leaves the others where they are.
        label.x = anchor.x + offsets[i].ox;
        label.y = anchor.y + offset + heights[i] / 2 + offsets[i].oy;
        label.rotation = offsets[i].rot;
        label.scale = offsets[i].sz * a * f;
        offset += heights[i] + 2 * u * f;
    }
    return labels;
}

std::vector<CentreLabel> buildCentreLabels(const PlotLabelLayout& layout, const EasyPlot& plot,
                                           double u) {
    if (plot.labelsHidden || plot.points.size() < 3) return {};
    // The visual centre is worked out only for polygons, as centreLabelAnchor ignores it for a
    // circle.
    const EasyPoint centre = plot.circleData ? EasyPoint{} : visualCentre(layout, plot.points);
    return centreLabelStack(layout.model, plot, u, centreLabelAnchor(plot, u, centre));
}

const CentreLabelLayoutResult& centreLabelLayoutOf(const PlotLabelLayout& layout) {
    // Built once and not refreshed here: after a change to the plots, their labels or the
    // settings, a layout that already holds a result keeps giving the old one. The returned
    // reference is good only while the layout keeps that result.
    if (!layout.centreLabels) {
        auto result = std::make_shared<CentreLabelLayoutResult>();
        // The boxes take the size the labels are drawn at (the label unit). In the screen label
        // mode that is the screen unit; in the drawing mode a box at the screen unit would be
        // far larger or smaller than its label, depending on the zoom.
        const double u = layout.labelUnit();
        const auto& plots = layout.model.drawing().plots;
        for (std::size_t j = 0; j < plots.size(); ++j) {
            const EasyPlot& plot = plots[j];
            // Plots skipped here have no entry, and centreLabelsOf answers with an empty list for
            // them. Plots too small on screen are not skipped: that test is made in paintPlot, so
            // their boxes are present although their text is not drawn.
            if (!plot.visible || plot.points.empty()) continue;
            std::vector<CentreLabel> labels = buildCentreLabels(layout, plot, u);
            for (const CentreLabel& label : labels) {
                // The box is at least 1 high before the 1.3 factor and at least as wide as h, so
                // tiny text still takes up room. The label's rotation is not considered; the box
                // stays level around its centre.
                const double h = std::max(label.baseSize * u * label.scale, 1.0);
                const double w = std::max(textWidthPerSize(label.text, 700) * h + 6 * u, h);
                result->boxes.push_back(AxisBox::around({label.x, label.y}, w / 2, 1.3 * h / 2));
            }
            if (!labels.empty()) result->byPlot[static_cast<int>(j)] = std::move(labels);
        }
        layout.centreLabels = std::move(result);
    }
    return *layout.centreLabels;
}

const std::vector<CentreLabel>& centreLabelsOf(const PlotLabelLayout& layout, int index) {
    // Shared empty list, so that a reference can be returned for a plot without labels.
    static const std::vector<CentreLabel> none;
    const CentreLabelLayoutResult& all = centreLabelLayoutOf(layout);
    const auto found = all.byPlot.find(index);
    return found == all.byPlot.end() ? none : found->second;
}

std::vector<AxisBox> centreLabelBoxes(const PlotLabelLayout& layout) {
    return centreLabelLayoutOf(layout).boxes;
}

// Tells whether the diagonal from vertex 0 to vertex j already appears as a visible automatic
// dimension, so that paintPlot does not draw it a second time.
bool diagonalShownAsDimension(const PlotLabelLayout& layout, int plotIndex, int j) {
    if (plotIndex < 0) return false;
    const easy::EasyDrawing& drawing = layout.model.drawing();
    const bool showDiag = layout.settings().showDiag;
    const std::vector<EasyPoint>* vertices = nullptr;
    if (plotIndex < static_cast<int>(drawing.plots.size())) {
        vertices = &drawing.plots[static_cast<std::size_t>(plotIndex)].points;
    }
    for (const easy::EasyDimension& dim : drawing.dimensions) {
        if (!dim.visible || dimensionHiddenByPlot(drawing, dim)) continue;
        if (dim.kind != "auto-diagonal" || !showDiag) continue;
        if (!dim.plotIdx || *dim.plotIdx != plotIndex) continue;
        // Stored vertex indexes settle the question in either direction, and a dimension that has
        // them is not compared by position afterwards.
        if (dim.vertexIndexes && dim.vertexIndexes->size() >= 2) {
            const int first = dim.vertexIndexes->front();
            const int last = dim.vertexIndexes->back();
            if ((first == 0 && last == j) || (first == j && last == 0)) return true;
            continue;
        }
        if (!vertices || j < 0 || j >= static_cast<int>(vertices->size())) continue;
        const std::vector<EasyPoint> ends = resolveDimensionEnds(drawing, dim);
        if (ends.size() < 2) continue;
        const EasyPoint v0 = vertices->front();
        const EasyPoint vj = (*vertices)[static_cast<std::size_t>(j)];
        // Without indexes the ends are matched by position, in either order, with a tolerance of
        // 0.75 map pixels.
        if ((dist(v0, ends.front()) <= 0.75 && dist(vj, ends.back()) <= 0.75) ||
            (dist(v0, ends.back()) <= 0.75 && dist(vj, ends.front()) <= 0.75)) {
            return true;
        }
    }
    return false;
}

// ---- drawing ----

void paintCentreLabel(EasyPaintPass& pass, const CentreLabel& label) {
    const double u = pass.layout.labelUnit();
    const double s = label.baseSize * u * label.scale;
    const easy::MeasureViewSettings& settings = pass.model.settings();
    QPainter& canvas = pass.canvas;
    canvas.save();
    // With the origin moved to the label's centre, the text and the pencil mark turn together. The
    // stored rotation is in radians while QPainter takes degrees.
    canvas.translate(label.x, label.y);
    if (label.rotation != 0) canvas.rotate(label.rotation * 180.0 / std::numbers::pi);
    CanvasTextStyle style;
    style.weight = 700;
    style.haloWidth = pass.exportMode() ? 3 * u : 1.25 * u;
    const QString text = QString::fromStdString(label.text);
    drawCanvasText(pass, text, textColourOf(settings), s, style);
    if (!pass.exportMode()) {
        // Puts the pencil mark past the right end of the text and level with its top. For text 40
        // wide with s = 11 and both u and scale at 1, x is (40 + 10) / 2 + 3 = 28 and y is -7.5.
        // Exports leave it out.
        const double x = (textWidthPerSize(label.text, 700) * s + 10 * u * label.scale) / 2 + 3 * u;
        const double y = -(s + 4 * u) / 2;
        canvas.translate(x, y);
        CanvasTextStyle mark;
        mark.alignX = -1;
        mark.alignY = -1;
        drawCanvasText(pass, QStringLiteral("✏"), withOpacity(QColor(0xC8, 0xC8, 0xC8), 0.8), 7 * u,
                       mark);
    }
    canvas.restore();
}

// For the plot being drawn index is ignored and plot stays null. For a finished one, points must
// be the outline of the plot at index, because its centre labels are looked up by index and not
// made from points. An index out of range or a hidden plot draws nothing.
void paintPlot(EasyPaintPass& pass, const std::vector<EasyPoint>& points, bool isCurrent,
               int index) {
    if (points.empty()) return;
    const easy::EasyWorkspaceModel& model = pass.model;
    const easy::EasyDrawing& drawing = model.drawing();
    const easy::MeasureViewSettings& settings = model.settings();
    const EasyPlot* plot = nullptr;
    if (!isCurrent) {
        if (index < 0 || index >= static_cast<int>(drawing.plots.size())) return;
        plot = &drawing.plots[static_cast<std::size_t>(index)];
        if (!plot->visible) return;
    }
    const bool labelsHidden = plot && plot->labelsHidden;
    const CanvasMetrics& m = pass.metrics();
    const double b = m.px;
    const double zoom = pass.zoom();
    const QColor c = isCurrent ? kCurrentPlotColour : lineColorValue(settings);
    QPainter& canvas = pass.canvas;

    // The circle is drawn from its centre and radius; points only serve the size test for the
    // labels. The return at the end keeps it out of the diagonals, corner markers and side
    // annotations below.
    if (plot && plot->circleData) {
        const easy::CircleData& circle = *plot->circleData;
        const EasyPoint centre{circle.cx, circle.cy};
        canvas.save();
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(strokePaint(c, m.lineWidth));
        canvas.drawEllipse(plotPoint(centre), circle.radiusPx, circle.radiusPx);
        canvas.setPen(strokePaint(withOpacity(c, 0.55), m.thinLineWidth));
        canvas.drawLine(QPointF(circle.cx - 6 * b, circle.cy),
                        QPointF(circle.cx + 6 * b, circle.cy));
        canvas.drawLine(QPointF(circle.cx, circle.cy - 6 * b),
                        QPointF(circle.cx, circle.cy + 6 * b));
        // The centre and radius handles show only while the move tool is active, and not in an
        // export. The radius handle sits at the circle's rightmost point.
        if (model.toolMode == easy::toolmode::kMove && !pass.exportMode()) {
            paintHandle(canvas, centre, kCentreHandleColour, m.handleRadius, 2 * b);
            paintHandle(canvas, {circle.cx + circle.radiusPx, circle.cy}, kCurrentPlotColour,
                        m.handleRadius, 2 * b);
        }
        canvas.restore();
        if (plotScreenExtent(zoom, points) >= centreLabelMinExtent(settings)) {
            for (const CentreLabel& label : centreLabelsOf(pass.layout, index)) {
                paintCentreLabel(pass, label);
            }
        }
        return;
    }

    const std::size_t n = points.size();
    canvas.save();
    if (isCurrent && n >= 3) {
        canvas.fillPath(outlinePath(points, true),
                        fillPaint(withOpacity(kCurrentPlotColour, 0.22)));
    }
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(strokePaint(c, m.lineWidth));
    // Two points are drawn as an open line; the outline closes from the third point on.
    canvas.drawPath(outlinePath(points, n >= 3));
    canvas.restore();

    if (n == 1) {
        paintLinePointMarker(pass, points.front(), std::nullopt, false);
        return;
    }

    if (settings.showDiag && n >= 4) {
        const bool labelsAllowed = !labelsHidden && !pass.magnifierMode() &&
                                   (isCurrent || (plot && plot->showsSideLabels()));
        // Diagonals start at vertex 0 only. Vertices 1 and n - 1 are left out because they are
        // joined to it by sides: four points give j = 2, five give 2 and 3.
        for (std::size_t j = 2; j + 2 <= n; ++j) {
            const EasyPoint v0 = points.front();
            const EasyPoint vj = points[j];
            const EasyPoint mid{(v0.x + vj.x) / 2, (v0.y + vj.y) / 2};
            // In a concave plot this drops diagonals whose middle lies outside. Only the midpoint
            // is tested, so one that leaves the plot elsewhere is still drawn.
            if (!pointInPolygonEvenOdd(mid, points)) continue;
            if (!isCurrent && diagonalShownAsDimension(pass.layout, index, static_cast<int>(j))) {
                continue;
            }
            QPainterPath diagonal;
            diagonal.moveTo(plotPoint(v0));
            diagonal.lineTo(plotPoint(vj));
            strokeDashed(pass, diagonal, strokePaint(withOpacity(c, 0.65), m.thinLineWidth),
                         {6 * b, 4 * b});
            // The length is written only from 60 screen pixels on: a diagonal of 40 map pixels
            // gets its label at zoom 1.5.
            if (labelsAllowed && dist(v0, vj) * zoom >= 60) {
                const std::string text = formatLengthInUnits(settings.measurementLabelUnits,
                                                             dist(v0, vj) * drawing.feetPerPixel);
                drawBoxedLabel(pass, QString::fromStdString(text), mid, m.labelUnit, 11, 0, 1, c);
            }
        }
    }

    if (!pass.magnifierMode()) {
        if (plot) {
            if (plotScreenExtent(zoom, points) >= centreLabelMinExtent(settings)) {
                for (const CentreLabel& label : centreLabelsOf(pass.layout, index)) {
                    paintCentreLabel(pass, label);
                }
            }
        } else if (n >= 3 && settings.showArea && settings.showDecLabels &&
                   plotScreenExtent(zoom, points) >= 80) {
            // The plot being drawn is not among the drawing's plots and so has no kept labels; its
            // area is worked out directly on each paint, with a fixed threshold of 80.
            const std::string area =
                formatArea(settings, easy::polygonAreaSqft(points, drawing.feetPerPixel));
            drawRotatedText(pass, QString::fromStdString(area), visualCentre(pass.layout, points),
                            textColourOf(settings), 700, 0, 11 * m.labelUnit, Qt::white,
                            pass.exportMode() ? m.haloWidth : m.haloWidth * 5 / 12);
        }
    }

    if (settings.showCornerDots && !pass.exportMode() &&
        (isCurrent || !plotTooSmallForCorners(zoom, points))) {
        const std::optional<CanvasPointRef>& active = model.grabbedTarget;
        for (std::size_t j = 0; j < n; ++j) {
            // A grabbed point of the plot being drawn is recorded as kind "current" with item 0,
            // one of a finished plot as kind "plot" with the plot's index.
            const bool selected = active &&
                                  (isCurrent ? (active->kind == "current" && active->item == 0)
                                             : (active->kind == "plot" && active->item == index)) &&
                                  active->point == static_cast<int>(j);
            paintLinePointMarker(pass, points[j], c, selected);
        }
    }

    const SideAnnotation annotation = isCurrent
                                          ? CanvasLabels::liveSideAnnotation(settings)
                                          : CanvasLabels::sideAnnotationForPlot(settings, *plot);
    if (labelsHidden || pass.magnifierMode() || annotation.kind == "none") return;
    SideAnnotationJob job;
    // The job holds its own copy of the points because the drawer runs after this call has ended.
    // The pass is captured by reference and must therefore outlive the queued drawers.
    job.points = points;
    job.current = isCurrent;
    job.plotIndex = isCurrent ? -1 : index;
    job.colour = c;
    job.u = m.labelUnit;
    job.annotation = annotation;
    pass.deferredLabelDrawers.push_back([&pass, job] { paintSideAnnotations(pass, job); });
}

}  // namespace quillmark::easycanvas
