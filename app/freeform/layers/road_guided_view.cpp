/*
 * Turns roads and plots into a flat list of measured centre-line segments, then paints that list,
 * so every length, width, cut and caption position is settled in plan units before a painter is
 * touched. Each segment has a unit normal; a road's left offset is laid along it and its right
 * offset against it, and width marker, cuts and area caption all rely on that sign. Painting first
 * fills all the bands, then draws lines and captions segment by segment. The red pre-road outlines
 * are a separate pass that shares only the painter and the paint context.
 */
#include "freeform/layers/road_guided_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/road_captions.h"
#include "freeform/layers/side_curved_captions.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/road_engine/road_geometry.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

using geometry::SegmentOverlap;

namespace {

// Square feet in one decimal (শতক).
constexpr double kSquareFeetPerDecimal = 435.6;

QPointF screenOf(const CanvasPaintContext& context, PlanePoint p) {
    const CanvasPoint s = context.toScreen({p.x, p.y});
    return {s.x, s.y};
}

// Only changes the point type: the coordinates stay in plan units, unlike those from screenOf.
std::vector<CanvasPoint> canvasPointsOf(const std::vector<PlanePoint>& points) {
    std::vector<CanvasPoint> out;
    out.reserve(points.size());
    for (const PlanePoint& p : points) out.push_back({p.x, p.y});
    return out;
}

// A stored scale of 0 counts as unset and becomes 1. NaN has to be caught before the clamp, which
// would pass it through. A scale of 10 is held at 4 and a negative one is raised to 0.55.
double guidedScale(const RoadModel& road) {
    double k = road.guidedFontScale;
    if (k == 0 || std::isnan(k)) k = 1;
    return std::clamp(k, 0.55, 4.0);
}

// The cut of one plot along E -> F, when the plot's pre-road outline shares enough of it.
std::optional<RoadCutMark> cutOf(const ScenePlot& plot, PlanePoint e, PlanePoint f,
                                 PlanePoint normal, double leftDepth, double rightDepth) {
    if (!plot.preRoadPoints) return std::nullopt;
    const std::vector<PlanePoint>& outline = *plot.preRoadPoints;
    // Several edges of one outline may run along E -> F. Only the longest overlap is kept, and the
    // earlier edge wins a tie, so a plot gets at most one mark per segment.
    std::optional<SegmentOverlap> best;
    for (const auto& [a, b] : polygonEdges(outline)) {
        const auto overlap = collinearOverlap(a, b, e, f, 0.18);
        if (overlap && (!best || overlap->length > best->length)) best = overlap;
    }
    if (!best || best->length < 0.3) return std::nullopt;
    const PlanePoint middle = (best->start + best->end) * 0.5;
    // Finds the plot's side of the line by probing 0.2 along the normal from the middle of the
    // overlap. With E (0,0), F (10,0) and a plot edge from (2,0) to (8,0), the probe is (5,0.2);
    // if that lies in the plot and leftDepth is 5, the mark runs from (5,0) to (5,5).
    const bool onLeft = pointInPolygon(outline, middle + normal * 0.2, 0.01, true);
    // The depth is the road's offset on that side, not a distance measured in the plot's outline.
    const double depth = onLeft ? leftDepth : rightDepth;
    // A road whose band lies wholly on the other side of its centre line takes nothing here, so
    // the plot gets no mark.
    if (depth <= 0.01) return std::nullopt;
    RoadCutMark mark;
    mark.from = middle;
    mark.to = middle + normal * (onLeft ? depth : -depth);
    mark.caption = "কাট " + formatLength(best->length) + " × " + formatLength(depth);
    return mark;
}

}  // namespace

std::vector<PlanePoint> guidedCenterline(const RoadModel& road) {
    if (road.centerline && road.centerline->size() >= 2) return *road.centerline;
    // The rendered line is returned whatever its size; with 0 or 1 points the callers' segment
    // loops simply do not run.
    if (road.renderedCenterline) return *road.renderedCenterline;
    return {};
}

std::vector<GuidedRoadSegment> guidedRoadSegments(std::span<const RoadModel> roads,
                                                  std::span<const ScenePlot> plots) {
    std::vector<GuidedRoadSegment> segments;
    if (roads.empty()) return segments;

    // The longest segment is sought over all roads before any segment is built, because the area
    // caption must appear once for the whole list. The strict comparison below lets the first of
    // equally long segments keep it.
    int longestRoad = -1;
    int longestSegment = -1;
    double longest = -1;
    for (std::size_t r = 0; r < roads.size(); ++r) {
        const std::vector<PlanePoint> line = guidedCenterline(roads[r]);
        // Written as i + 1 < size because size() - 1 would wrap around on an empty line.
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const double length = boundaryDistance(line[i], line[i + 1]);
            if (length > longest) {
                longest = length;
                longestRoad = static_cast<int>(r);
                longestSegment = static_cast<int>(i);
            }
        }
    }
    const double area = insideRoadsArea(roads);

    for (std::size_t r = 0; r < roads.size(); ++r) {
        const RoadModel& road = roads[r];
        if (road.points.size() < 3) continue;
        const double base = 5.2 * guidedScale(road);
        // The area text is 0.88 of the base size but not below 3.2: scale 1 gives base 5.2 and
        // area size 4.576, while scale 0.55 gives base 2.86 and falls back to 3.2.
        const double areaSize = std::max(0.88 * base, 3.2);
        const double t = std::max(0.0, road.leftOffset);
        const double u = std::max(0.0, road.rightOffset);
        const std::vector<PlanePoint> line = guidedCenterline(road);
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const PlanePoint e = line[i];
            const PlanePoint f = line[i + 1];
            const double length = boundaryDistance(e, f);
            // Also protects the division by length in the normal below.
            if (length < 0.1) continue;
            const double dx = f.x - e.x;
            const double dy = f.y - e.y;
            // The unit normal is E -> F turned by a quarter: for a segment towards +x it is (0,1).
            // Swapping its sign would exchange the left and right offsets in the width marker and
            // in the cuts.
            const PlanePoint normal{-dy / length, dx / length};
            double width = t + u;
            // The stored width stands in only when neither offset is positive. The caption then
            // shows that width, while the marker's two ends, built from the offsets, coincide.
            if (width == 0) width = road.width.value_or(0.0);

            GuidedRoadSegment segment;
            segment.roadIndex = static_cast<int>(r);
            segment.start = e;
            segment.end = f;
            const PlanePoint g = e + (f - e) * 0.52;
            segment.widthFrom = g + normal * t;
            segment.widthTo = g - normal * u;
            segment.caption = "দৈর্ঘ্য: " + formatLength(length) + "  প্রস্থ: " + formatLength(width);
            segment.captionPoint = bandPointAt(road, e, f);
            segment.baseSize = base;
            segment.areaSize = areaSize;
            if (static_cast<int>(r) == longestRoad && static_cast<int>(i) == longestSegment &&
                area > 0) {
                segment.areaCaption =
                    "ক্ষেত্রফল: " +
                    formatBengaliDigits(formatThreeDecimals(area / kSquareFeetPerDecimal)) + " শতক";
                // The lift grows with the road but stays tied to the text size. At area size 4.576
                // the cap is about 3.29: width 4 gives the minimum 1.2, width 10 gives 2.2 and
                // width 20 is held at the cap.
                const double lift = std::min(std::max(0.22 * width, 1.2), 0.72 * areaSize);
                // The normal flips with the drawing direction; this sign undoes that, so the area
                // caption moves towards larger y whichever way a slanted or level segment was
                // drawn.
                const double side = dx >= 0 ? 1.0 : -1.0;
                segment.areaPoint = segment.captionPoint + normal * (lift * side);
            }
            for (const ScenePlot& plot : plots) {
                if (auto mark = cutOf(plot, e, f, normal, t, u)) {
                    segment.cuts.push_back(std::move(*mark));
                }
            }
            segments.push_back(std::move(segment));
        }
    }
    return segments;
}

void drawDashedOutline(QPainter& painter, const CanvasPaintContext& context,
                       const std::vector<PlanePoint>& points, const QPen& pen) {
    const std::size_t n = points.size();
    if (n < 2) return;
    // The modulo joins the last point back to the first. Each edge is a separate dashed line.
    for (std::size_t i = 0; i < n; ++i) {
        drawDashedLine(painter, screenOf(context, points[i]),
                       screenOf(context, points[(i + 1) % n]), pen, 4, 3);
    }
}

void paintGuidedRoads(QPainter& painter, const CanvasPaintContext& context,
                      std::span<const RoadModel> roads, std::span<const ScenePlot> plots,
                      bool dimensionOnly) {
    const AnnotationSizing sizing = context.annotationSizing();
    const double zoom = context.view.zoom;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor pale(0xE2, 0xE8, 0xF0);
    const QPen outlinePen(QColor(0x47, 0x55, 0x69), 0.9);
    // All bands are filled before any segment is drawn, otherwise the fill of a later road would
    // cover the lines and captions of an earlier one where they meet.
    for (const RoadModel& road : roads) {
        if (road.points.size() < 3) continue;
        painter.fillPath(context.pathThrough(canvasPointsOf(road.points), true), pale);
        drawDashedOutline(painter, context, road.points, outlinePen);
    }

    const QPen centrePen(QColor(0x33, 0x41, 0x55, 209), 0.65);
    const QPen widthPen(QColor(0xBE, 0x12, 0x3C), 0.75);
    const QPen cutPen(QColor(0x1D, 0x4E, 0xD8), 0.7);
    const bool texts = !dimensionOnly && !context.magnifier;
    for (const GuidedRoadSegment& segment : guidedRoadSegments(roads, plots)) {
        drawDashedLine(painter, screenOf(context, segment.start), screenOf(context, segment.end),
                       centrePen, 3, 3);
        painter.setPen(widthPen);
        painter.drawLine(screenOf(context, segment.widthFrom), screenOf(context, segment.widthTo));
        painter.setPen(cutPen);
        for (const RoadCutMark& cut : segment.cuts) {
            painter.drawLine(screenOf(context, cut.from), screenOf(context, cut.to));
        }
        if (!texts) continue;
        const PlanePoint direction = segment.end - segment.start;
        const double angle = uprightTextAngle(direction.x, direction.y);
        const double pixels = roadWorldSize(sizing, segment.baseSize) * zoom;
        // Decides for the length and cut captions together, as they share one size. The area
        // caption has its own size and is left to the same 3-pixel limit inside drawRoadText.
        const bool readable = std::isfinite(pixels) && pixels >= 3;
        CanvasTextOptions options;
        options.bold = true;
        options.halo = QColor(255, 255, 255, 230);
        options.rotation = angle;
        if (readable) {
            drawCanvasText(painter, segment.caption, screenOf(context, segment.captionPoint),
                           QColor(0x0F, 0x17, 0x2A), pixels, options);
        }
        if (segment.areaCaption) {
            // roadIndex is a position in the span passed to guidedRoadSegments, so this lookup
            // needs that very same span.
            const RoadModel& road = roads[static_cast<std::size_t>(segment.roadIndex)];
            drawRoadText(painter, context, *segment.areaCaption, segment.areaPoint,
                         colorOrDefault(road.textColor), roadWorldSize(sizing, segment.areaSize),
                         angle);
        }
        if (readable) {
            for (const RoadCutMark& cut : segment.cuts) {
                drawCanvasText(painter, cut.caption, screenOf(context, cut.to),
                               QColor(0x1E, 0x40, 0xAF), pixels, options);
            }
        }
    }
    painter.restore();
}

void paintPreRoadOutlines(QPainter& painter, const CanvasPaintContext& context,
                          const std::vector<const SubPlotRecord*>& records) {
    double scale = context.workspace ? context.workspace->settings().lineThicknessScale : 1.0;
    // A factor of 0 or NaN falls back to 1, the value also used without a workspace; a factor of 2
    // gives a pen 2.7 wide.
    if (scale == 0 || std::isnan(scale)) scale = 1;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0xEF, 0x44, 0x44), 1.35 * scale));
    // drawPath also fills with the current brush, so one left set by the caller would cover the
    // plots.
    painter.setBrush(Qt::NoBrush);
    for (const SubPlotRecord* record : records) {
        // Records without a pre-road outline are passed over, but each pointer in the list must be
        // non-null.
        if (!record->preRoadPoints || record->preRoadPoints->size() < 3) continue;
        std::vector<CanvasPoint> points;
        for (const BoundaryPoint& p : *record->preRoadPoints) points.push_back({p.x, p.y});
        painter.drawPath(context.pathThrough(points, true));
    }
    painter.restore();
}

}  // namespace quillmark::freeform
