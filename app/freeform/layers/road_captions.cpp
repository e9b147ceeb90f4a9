/*
 * Places and draws the texts of roads: width markers, side lengths, the total, and the rectangle
 * and network captions. Positions, sizes and radii are in plan units and become pixels only in the
 * draw functions. The place functions share one `placed` list of circles: each tests its
 * candidates against the list and appends what it accepts, so the order of the calls decides which
 * caption gets a contested spot. The same list must therefore be passed through all of them within
 * one paint.
 */
#include "freeform/layers/road_captions.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/side_curved_captions.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/road_engine/road_geometry.h"
#include "geometry/point_in_polygon.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

const QColor kSideCaptionColour(0x33, 0x41, 0x55);
const QColor kWidthMarkerColour(0xBE, 0x12, 0x3C);

QPointF screenOf(const CanvasPaintContext& context, PlanePoint p) {
    const CanvasPoint s = context.toScreen({p.x, p.y});
    return {s.x, s.y};
}

double uprightOf(PlanePoint direction) {
    return uprightTextAngle(direction.x, direction.y);
}

PlanePoint midpoint(PlanePoint a, PlanePoint b) {
    return (a + b) * 0.5;
}

bool insideOrOn(const std::vector<PlanePoint>& polygon, PlanePoint p, double tolerance) {
    return pointInPolygon(polygon, p, tolerance, true);
}

// Counts UTF-16 units, not bytes. Bengali letters take three bytes each in UTF-8, so the size of
// the std::string would make the estimated width about three times too large.
int textLength(const std::string& text) {
    return static_cast<int>(QString::fromStdString(text).size());
}

void appendPlaced(std::vector<PlacedLabel>& placed, PlanePoint p, double r) {
    placed.push_back({p.x, p.y, r});
}

// Only the type changes here; the coordinates stay in plan units.
std::vector<CanvasPoint> canvasPointsOf(const std::vector<PlanePoint>& points) {
    std::vector<CanvasPoint> out;
    out.reserve(points.size());
    for (const PlanePoint& p : points) out.push_back({p.x, p.y});
    return out;
}

}  // namespace

// Pixels to plan units: with a scale divisor of 2, 6 pixels are 3 units. The divisor must not be
// 0.
double roadWorldSize(const AnnotationSizing& sizing, double pixels) {
    return pixels / sizing.scaleDivisor();
}

// Labels are treated as circles, which ignores their rotation. Radii 3 and 2 with a margin worth 2
// units collide when the centres are closer than 7; at exactly 7 they do not.
bool collidesWithPlaced(const std::vector<PlacedLabel>& placed, PlanePoint p, double r,
                        double marginPixels, const AnnotationSizing& sizing) {
    const double margin = roadWorldSize(sizing, marginPixels);
    return std::any_of(placed.begin(), placed.end(), [&](const PlacedLabel& label) {
        return boundaryDistance(p, {label.x, label.y}) < label.radius + r + margin;
    });
}

std::string roadTotalText(double squareFeet) {
    return "মোট " + formatAreaNumber(squareFeet, AreaUnit::decimal) + " শতক";
}

std::string networkCaptionText(double widthFeet, double squareFeet) {
    const double whole = roundHalfUp(widthFeet);
    // Casting an infinite or NaN double to an integer is undefined, so such a width is written as
    // 0.
    const std::string feet =
        std::isfinite(whole) ? std::to_string(static_cast<long long>(whole)) : std::string("0");
    return "রাস্তা • প্রস্থ " + formatBengaliDigits(feet) + "′ • মোট " +
           formatAreaNumber(squareFeet, AreaUnit::decimal) + " শতক";
}

// The common exit for road texts; `planSize` is in plan units and `angle` in radians. Nothing is
// drawn in the magnifier.
void drawRoadText(QPainter& painter, const CanvasPaintContext& context, const std::string& text,
                  PlanePoint at, const QColor& colour, double planSize, double angle) {
    if (context.magnifier) return;
    const double pixels = planSize * context.view.zoom;
    // Text below 3 pixels is dropped: a size of 0.5 at zoom 5 gives 2.5 and is skipped. Zero,
    // negative and non-finite sizes end here as well.
    if (!std::isfinite(pixels) || pixels < 3) return;
    CanvasTextOptions options;
    options.bold = true;
    options.halo = QColor(255, 255, 255, 230);
    options.rotation = angle;
    drawCanvasText(painter, text, screenOf(context, at), colour, pixels, options);
}

void drawRoadCaption(QPainter& painter, const CanvasPaintContext& context,
                     const RoadCaption& caption) {
    const bool clipped = !caption.clip.empty();
    if (clipped) {
        painter.save();
        // Intersecting keeps whatever clip the painter already has. The save and restore around it
        // stop this clip from reaching later drawing.
        painter.setClipPath(context.pathThrough(canvasPointsOf(caption.clip), true),
                            Qt::IntersectClip);
    }
    drawRoadText(painter, context, caption.text, caption.position, caption.colour, caption.size,
                 caption.angle);
    if (clipped) painter.restore();
}

// Gives the arrows that show the width of a road lying on one side of its centre line. A road with
// both offsets or neither gets none, nor does one narrower than 0.05 or with a centre line shorter
// than twice its width.
std::vector<RoadWidthMarker> roadWidthMarkers(const RoadModel& road, const AnnotationSizing& sizing,
                                              double labelScale) {
    const std::vector<PlanePoint> line = effectiveCenterline(road);
    const double left = std::max(0.0, road.leftOffset);
    const double right = std::max(0.0, road.rightOffset);
    const bool hasLeft = left > 0.001;
    const bool hasRight = right > 0.001;
    if (line.size() < 2 || hasLeft == hasRight) return {};
    const double w = left + right;
    if (w < 0.05) return {};

    struct Segment {
        PlanePoint a;
        PlanePoint b;
        double start = 0;
        double length = 0;
    };
    std::vector<Segment> segments;
    double total = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const double length = boundaryDistance(line[i], line[i + 1]);
        // Segments of almost no length are left out, so the later divisions by the length are
        // sound; written as a negation, the test drops NaN too. `start` is the distance along the
        // kept segments only, so they follow each other without gaps.
        if (!(length > 0.001)) continue;
        segments.push_back({line[i], line[i + 1], total, length});
        total += length;
    }
    if (segments.empty() || total < 2 * w) return {};

    std::vector<double> fractions;
    // Longer roads get more markers. For a width of 10 the limits are 300 and 140: a length of 350
    // gets three, 200 gets two and 100 gets one, at 18 along the line.
    if (total > std::max(240.0, 30 * w)) {
        fractions = {0.14, 0.5, 0.82};
    } else if (total > std::max(110.0, 14 * w)) {
        fractions = {0.16, 0.58};
    } else {
        fractions = {0.18};
    }

    const double d = sizing.scaleDivisor();
    // The sign that turns the normal (-y, x) of the direction towards the side that has the
    // offset.
    const double side = hasLeft ? 1.0 : -1.0;
    // The text size is capped by the road's width and so is the arrow, so neither outgrows a
    // narrow road. The floor under the zoom avoids a division by zero.
    const double h = std::min(labelScale * 5.2 / d, 0.38 * w);
    const double arrow = std::min(0.16 * w, 2.2 / std::max(sizing.zoom, 0.001));
    const std::string text = "প্রস্থ " + formatLength(w);
    std::vector<RoadWidthMarker> markers;
    for (const double f : fractions) {
        const double u = f * total;
        // Starts as the last segment, so a distance that rounding pushes past the end still finds
        // one.
        const Segment* segment = &segments.back();
        for (const Segment& s : segments) {
            if (u >= s.start && u <= s.start + s.length) {
                segment = &s;
                break;
            }
        }
        // Keeps the marker off the segment's ends, where the road may bend. With segments 0 to 40
        // and 40 to 100, the fraction 0.5 gives u = 50 and t = 10/60, about 0.17 along the second.
        const double t = std::clamp((u - segment->start) / segment->length, 0.08, 0.92);
        const PlanePoint p = segment->a + (segment->b - segment->a) * t;
        const PlanePoint direction = (segment->b - segment->a) * (1.0 / segment->length);
        const PlanePoint normal{-direction.y * side, direction.x * side};
        // The whole width lies on this side, so the arrow runs from the centre line to the far
        // edge.
        const PlanePoint q = p + normal * w;
        RoadWidthMarker marker;
        marker.centerPoint = p;
        marker.farPoint = q;
        marker.textSize = h;
        marker.arrowSize = arrow;
        marker.text = text;
        marker.angle = uprightOf(normal);
        marker.labelCentre = midpoint(p, q);
        marker.labelRadius = std::max(0.55 * w, 2.8 * h);
        markers.push_back(std::move(marker));
    }
    return markers;
}

// Draws a line with an open arrowhead at each end, then its text.
void drawRoadWidthMarker(QPainter& painter, const CanvasPaintContext& context,
                         const RoadWidthMarker& marker) {
    const QPointF a = screenOf(context, marker.centerPoint);
    const QPointF b = screenOf(context, marker.farPoint);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kWidthMarkerColour, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(a, b);
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    // Coinciding ends give a zero direction instead of a division by zero.
    const QPointF u = length > 0 ? (b - a) / length : QPointF(0, 0);
    const QPointF n(-u.y(), u.x());
    const double k = marker.arrowSize * context.view.zoom;
    for (const double sign : {1.0, -1.0}) {
        // Each head is two strokes going k along the line and k/2 to either side. For a line from
        // (0,0) to (100,0) with k = 10 they end at (10,±5) and (90,±5).
        painter.drawLine(a, a + u * k + sign * n * (k / 2));
        painter.drawLine(b, b - u * k + sign * n * (k / 2));
    }
    painter.restore();
    drawRoadText(painter, context, marker.text, marker.labelCentre, kWidthMarkerColour,
                 marker.textSize, marker.angle);
}

// Finds a spot beside each straight road side for its length and adds the accepted spots to
// `placed`. It also reserves the circles of the width markers without returning them, since the
// painter draws those itself.
std::vector<RoadSideCaption> placeRoadSideCaptions(
    std::vector<PlacedLabel>& placed, const std::vector<std::vector<PlanePoint>>& subPlotOutlines,
    std::span<const RoadModel> roads, const AnnotationSizing& sizing) {
    const double s = roadLabelScale(roads);
    const double d = sizing.scaleDivisor();
    const double zoom = sizing.zoom;
    std::vector<const std::vector<PlanePoint>*> areas;
    for (const auto& outline : subPlotOutlines) {
        if (outline.size() >= 3) areas.push_back(&outline);
    }
    std::vector<RoadSideCaption> captions;
    for (std::size_t r = 0; r < roads.size(); ++r) {
        const RoadModel& road = roads[r];
        const std::vector<PlanePoint>& outline = road.points;
        const int n = static_cast<int>(outline.size());
        if (n < 3) continue;
        // Reserved before this road's sides are tried, so that its side captions keep clear of its
        // markers.
        for (const RoadWidthMarker& marker : roadWidthMarkers(road, sizing, s)) {
            appendPlaced(placed, marker.labelCentre, marker.labelRadius);
        }
        // Comes after the markers: a road with a curved centre line still reserves them but gets
        // no side lengths.
        if (hasCurvedCenterline(road)) continue;
        for (int j = 0; j < n; ++j) {
            const PlanePoint a = outline[static_cast<std::size_t>(j)];
            const PlanePoint b = outline[static_cast<std::size_t>((j + 1) % n)];
            // Sides reported by isEndCapEdge get no length, nor do those shorter than 0.08 or with
            // a midpoint on another road.
            if (isEndCapEdge(road, a, b, zoom)) continue;
            const double length = boundaryDistance(a, b);
            if (!(length >= 0.08)) continue;
            const PlanePoint mid = midpoint(a, b);
            bool onOtherRoad = false;
            for (std::size_t o = 0; o < roads.size() && !onOtherRoad; ++o) {
                if (o != r && insideOrOn(roads[o].points, mid, 0.03)) onOtherRoad = true;
            }
            if (onOtherRoad) continue;

            const std::string text = formatLength(length);
            const double canvasLength = length * zoom;
            // Short sides start with smaller text: 30 pixels on the canvas starts at 4.5, 50 at
            // 5.4 and 80 at 6.5.
            double base = canvasLength < 34 ? 4.5 : canvasLength < 58 ? 5.4 : 6.5;
            double h = base * s / d;
            double width = measureTextWidth(text, h, true);
            // Shrinks the text in steps of 0.3 until it fills at most 88% of the side. Once the
            // base is down to 3.6 or less it stops, and the text is used even if still too wide;
            // starting from 6.5 it can end near 3.5.
            while (base > 3.6 && width > 0.88 * length) {
                base = base - 0.3;
                h = base * s / d;
                width = measureTextWidth(text, h, true);
            }
            const double offset = std::max(0.9 * h, 4 / d);
            const double radius = std::max(width / 2, 0.8 * h);
            const PlanePoint edge = b - a;
            // Both normals are tried because the outline may run in either direction; the check
            // against the road's own outline rejects the inner one.
            const PlanePoint normals[2] = {{-edge.y / length, edge.x / length},
                                           {edge.y / length, -edge.x / length}};
            std::optional<PlanePoint> taken;
            // The first pass accepts only spots inside a sub-plot, the second any free spot
            // outside the road. Within a pass the distance grows: an offset of 4 is tried at 4,
            // 6.4, 9.2 and 12.4, on both sides each time.
            for (int pass = 0; pass < 2 && !taken; ++pass) {
                for (const double factor : {1.0, 1.6, 2.3, 3.1}) {
                    for (const PlanePoint& normal : normals) {
                        const PlanePoint candidate = mid + normal * (offset * factor);
                        if (collidesWithPlaced(placed, candidate, radius, 2, sizing)) continue;
                        if (insideOrOn(outline, candidate, 0.01)) continue;
                        if (pass == 0 &&
                            std::none_of(areas.begin(), areas.end(), [&](const auto* area) {
                                return insideOrOn(*area, candidate, 0.01);
                            })) {
                            continue;
                        }
                        taken = candidate;
                        break;
                    }
                    if (taken) break;
                }
            }
            // With all sixteen tries refused, the side goes without a caption and reserves
            // nothing.
            if (!taken) continue;
            appendPlaced(placed, *taken, radius);
            captions.push_back({*taken, text, uprightOf(edge), h});
        }
    }
    return captions;
}

// Draws all markers first, then the side lengths. The markers are computed here and again in
// placeRoadSideCaptions from the same roads, sizing and scale, so the circles reserved there match
// the ones drawn; keep the arguments equal.
void paintRoadSideCaptions(QPainter& painter, const CanvasPaintContext& context,
                           std::span<const RoadModel> roads,
                           const std::vector<std::vector<PlanePoint>>& subPlotOutlines,
                           const AnnotationSizing& sizing, std::vector<PlacedLabel>& placed) {
    const double s = roadLabelScale(roads);
    for (const RoadModel& road : roads) {
        for (const RoadWidthMarker& marker : roadWidthMarkers(road, sizing, s)) {
            drawRoadWidthMarker(painter, context, marker);
        }
    }
    for (const RoadSideCaption& caption :
         placeRoadSideCaptions(placed, subPlotOutlines, roads, sizing)) {
        drawRoadText(painter, context, caption.text, caption.position, kSideCaptionColour,
                     caption.size, caption.angle);
    }
}

// Chooses one road to carry the total of all of them. None when no road has at least 3 points or
// when every such road has a curved centre line.
std::optional<RoadCaption> placeRoadTotalCaption(std::span<const RoadModel> roads,
                                                 const AnnotationSizing& sizing,
                                                 std::vector<PlacedLabel>& placed) {
    std::vector<RoadModel> considered;
    for (const RoadModel& road : roads) {
        if (road.points.size() >= 3) considered.push_back(road);
    }
    if (considered.empty() ||
        std::all_of(considered.begin(), considered.end(),
                    [](const RoadModel& road) { return hasCurvedCenterline(road); })) {
        return std::nullopt;
    }
    // Points into `considered`, which must not grow from here on.
    const RoadModel* carrier = nullptr;
    PlanePoint start;
    PlanePoint end;
    double longest = -1;
    for (const RoadModel& road : considered) {
        if (!road.centerline) continue;
        const std::vector<PlanePoint>& line = *road.centerline;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const double length = boundaryDistance(line[i], line[i + 1]);
            // The strict comparison lets the first of equally long segments win.
            if (length > longest) {
                longest = length;
                carrier = &road;
                start = line[i];
                end = line[i + 1];
            }
        }
    }
    // With no centre-line segment at all, the first road carries the text along a level line
    // through the middle of its bounding box: x 0 to 40 and y 10 to 20 give (0,15) to (40,15).
    if (!carrier) {
        carrier = &considered.front();
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const PlanePoint& p : carrier->points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        const double middle = (minY + maxY) / 2;
        start = {minX, middle};
        end = {maxX, middle};
    }

    // The total and the label scale are those of the whole list the layer passes (a network
    // keeps its first road's scale even when that road is too short to draw).
    RoadCaption caption;
    caption.text = roadTotalText(insideRoadsArea(roads));
    const double width = std::max(carrier->width.value_or(8.0), 1.0);
    // The size follows the road's width but stays between 4.2 and 6.2 pixels. At divisor 1 and
    // label scale 1, a width of 8 gives 3.04, raised to 4.2, and a width of 20 gives 7.6, lowered
    // to 6.2.
    caption.size =
        std::max(roadWorldSize(sizing, 4.2),
                 std::min(roadWorldSize(sizing, 6.2), 0.38 * width * roadLabelScale(roads)));
    // The radius is estimated from the character count instead of being measured: 20 characters at
    // size 5 give 28, above the minimum of 15.
    const double radius =
        std::max(3 * caption.size, textLength(caption.text) * caption.size * 0.28);
    // The middle is kept when all five tries collide, so the total is still shown, if need be over
    // another label, and its circle is appended either way.
    caption.position = bandPointAt(*carrier, start, end, 0.5);
    for (const double f : {0.5, 0.32, 0.68, 0.2, 0.8}) {
        const PlanePoint at = bandPointAt(*carrier, start, end, f);
        if (!collidesWithPlaced(placed, at, radius, 2, sizing)) {
            caption.position = at;
            break;
        }
    }
    appendPlaced(placed, caption.position, radius);
    caption.angle = uprightOf(end - start);
    caption.colour = colorOrDefault(carrier->textColor);
    return caption;
}

void paintRoadTotalCaption(QPainter& painter, const CanvasPaintContext& context,
                           std::span<const RoadModel> roads, const AnnotationSizing& sizing,
                           std::vector<PlacedLabel>& placed) {
    if (const auto caption = placeRoadTotalCaption(roads, sizing, placed)) {
        drawRoadCaption(painter, context, *caption);
    }
}

// Captions a road of exactly four corners at its centre. Corners 0 and 3 must form one end and 1
// and 2 the other: (0,0), (40,0), (40,10), (0,10) has its axis from (0,5) to (40,5), its centre at
// (20,5) and, when none is stored, the width 10.
std::optional<RoadCaption> placeRoadRectangleCaption(const RoadModel& road,
                                                     const AnnotationSizing& sizing,
                                                     std::vector<PlacedLabel>& placed) {
    const std::vector<PlanePoint>& p = road.points;
    if (p.size() != 4) return std::nullopt;
    const PlanePoint m1 = midpoint(p[0], p[3]);
    const PlanePoint m2 = midpoint(p[1], p[2]);
    const PlanePoint centre = midpoint(m1, m2);
    const double width = road.width
                             ? *road.width
                             : std::min(boundaryDistance(p[0], p[3]), boundaryDistance(p[1], p[2]));
    RoadCaption caption;
    // The signed area is negative for one direction of the outline, hence the abs.
    caption.text = "রাস্তা • প্রস্থ " + formatLength(width) + " • মোট " +
                   formatAreaWithUnit(std::abs(signedPolygonArea(p)), AreaUnit::decimal);
    caption.size = roadWorldSize(sizing, 4.8);
    const double radius =
        std::max(caption.size, measureTextWidth(caption.text, caption.size, true) / 2);
    // There is no second position to try: on a collision the caption is dropped and `placed` stays
    // as it was.
    if (collidesWithPlaced(placed, centre, radius, 1, sizing)) return std::nullopt;
    appendPlaced(placed, centre, radius);
    caption.position = centre;
    caption.angle = uprightOf(m2 - m1);
    caption.colour = kSideCaptionColour;
    caption.clip = p;
    return caption;
}

// Repeats one text, made of the first road's width and the area of the whole group, at up to three
// places along the longest segments. An empty group gives no captions.
std::vector<RoadCaption> placeRoadNetworkCaptions(std::span<const RoadModel> group,
                                                  const AnnotationSizing& sizing,
                                                  std::vector<PlacedLabel>& placed) {
    std::vector<RoadCaption> captions;
    if (group.empty()) return captions;
    const double g = group.front().width.value_or(0.0);
    const std::string text = networkCaptionText(g, insideRoadsArea(group));
    const double s = roadLabelScale(group);
    const double d = sizing.scaleDivisor();
    double k = sizing.globalScale;
    // A missing scale reads as 1, and the floor keeps the gaps below positive.
    if (k == 0 || std::isnan(k)) k = 1;
    k = std::max(k, 1e-4);

    struct Segment {
        // Points into the caller's span, so it is good only during this call.
        const RoadModel* road;
        PlanePoint a;
        PlanePoint b;
        double length;
    };
    std::vector<Segment> segments;
    for (const RoadModel& road : group) {
        if (!road.centerline) continue;
        const std::vector<PlanePoint>& line = *road.centerline;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const double length = boundaryDistance(line[i], line[i + 1]);
            if (length > 0.1) segments.push_back({&road, line[i], line[i + 1], length});
        }
    }
    // Equal lengths keep document and centre-line order.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const Segment& x, const Segment& y) { return x.length > y.length; });

    for (const Segment& segment : segments) {
        if (captions.size() >= 3) break;
        const RoadModel& road = *segment.road;
        // The road's own width, then the first road's unless that is 0, then 8; never below 1, so
        // that the text size stays usable.
        double width = road.width ? *road.width : (g != 0 ? g : 8.0);
        width = std::max(width, 1.0);
        const double h = std::max(3.8 / d, std::min(5.8 / d, 0.34 * width * s));
        const double w = measureTextWidth(text, h, true);
        // The segment must hold the text and a gap. With k and d at 1 and a text 30 wide, at least
        // 38 is needed.
        if (w > segment.length - 8 * k / d) continue;
        // One or two copies, evenly spread. With the same numbers, a length of 130 gives 130/58,
        // so two at 1/3 and 2/3; a length of 50 gives 0, raised to one in the middle.
        const int copies =
            std::clamp(static_cast<int>(std::floor(segment.length / (28 * k / d + w))), 1, 2);
        const double radius = std::max(w / 2, h);
        for (int i = 1; i <= copies && captions.size() < 3; ++i) {
            const PlanePoint at =
                bandPointAt(road, segment.a, segment.b, static_cast<double>(i) / (copies + 1));
            // A copy that collides is skipped without trying another spot, and it does not count
            // towards the three.
            if (collidesWithPlaced(placed, at, radius, 2, sizing)) continue;
            appendPlaced(placed, at, radius);
            RoadCaption caption;
            caption.position = at;
            caption.text = text;
            caption.size = h;
            caption.angle = uprightOf(segment.b - segment.a);
            caption.colour = colorOrDefault(road.textColor);
            // The text is cut to its road's outline when drawn, so it does not spill over the
            // neighbouring plots.
            caption.clip = road.points;
            captions.push_back(std::move(caption));
        }
    }
    return captions;
}

}  // namespace quillmark::freeform
