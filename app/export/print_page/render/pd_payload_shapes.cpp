// The shapes of a drawing payload: hatch, outline, diagonals and corner points, in list order.

#include <algorithm>
#include <cmath>

#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/render/pd_payload_pass.h"
#include "geometry/hatch_geometry.h"

namespace quillmark::print_page {

namespace {

using geometry::PlanePoint;

// Shape points are stored relative to the shape's own x and y, so they are moved into payload
// units before drawing.
std::vector<PdVecPoint> translated(const std::vector<PdPoint>& points, double dx, double dy) {
    std::vector<PdVecPoint> out;
    out.reserve(points.size());
    for (const PdPoint& p : points) out.push_back({p.x + dx, p.y + dy});
    return out;
}

std::vector<PlanePoint> planePoints(const std::vector<PdVecPoint>& polygon) {
    std::vector<PlanePoint> out;
    out.reserve(polygon.size());
    for (const PdVecPoint& p : polygon) out.push_back({p.x, p.y});
    return out;
}

// Paints back to front: hatch, outline, diagonals, corner points, so that the hatch never covers
// the line work. The raw map is needed beside the parsed shape because the circle is read from it,
// and a circle takes precedence over the point list.
void paintShape(PayloadPass& pass, const PayloadShape& shape, const PdJson& raw) {
    VectorCanvas& canvas = pass.canvas;
    const PayloadPaintStyle& style = pass.style;
    const double v = style.lineMul;
    // Dash lengths are multiples of the multiplier and must stay lengths when it is negative;
    // the widths keep their floors instead.
    const double dashUnit = std::abs(v);
    const double x = shape.x;
    const double y = shape.y;

    VectorPath outline;
    std::vector<PdVecPoint> hatchPolygon;
    const PdJson& circle = jsonAt(raw, "circle");
    if (circle.is_object()) {
        // The centre is relative to the shape's origin. With x = 10, w = 40 and the fallback in
        // use, it lies at 10 + 20 = 30.
        const PdVecPoint centre{x + looseDoubleNonZeroOr(jsonAt(circle, "cx"), shape.w / 2),
                                y + looseDoubleNonZeroOr(jsonAt(circle, "cy"), shape.h / 2)};
        const double r = looseDoubleNonZeroOr(jsonAt(circle, "r"), std::min(shape.w, shape.h) / 2);
        vpath::addCircle(outline, centre, r);
        hatchPolygon = circlePolygon(centre, r);
    } else if (!shape.points.empty()) {
        const std::vector<PdVecPoint> points = translated(shape.points, x, y);
        vpath::addPolyline(outline, points, shape.closed);
        // An open polyline leaves the hatch polygon empty, which makes paintPayloadHatch return
        // without drawing.
        if (shape.closed) hatchPolygon = points;
    } else {
        // A rectangle shape has no hatch polygon, so it is never hatched.
        vpath::addRect(outline, {x, y, shape.w, shape.h});
    }

    if (shape.hatch && style.base.showHatch) {
        paintPayloadHatch(canvas, *shape.hatch, hatchPolygon, v);
    }

    // A stroke width of 1 with a multiplier of 0.2 gives 0.2 and is raised to 0.3; a negative
    // product also ends at 0.3.
    const double outlineWidth = std::max(shape.strokeWidth * v, 0.3);
    std::optional<std::vector<double>> dash;
    if (shape.dashed) dash = std::vector<double>{6 * dashUnit, 4 * dashUnit};
    canvas.drawPath(outline, std::nullopt, style.lineColour, outlineWidth, StrokeCap::round,
                    StrokeJoin::round, dash);

    if (style.base.showDiagonals) {
        // Derived from the outline width after its floor: 2 gives 1.1, while the thinnest outline
        // of 0.3 gives 0.165 and is raised to 0.25.
        const double width = std::max(outlineWidth * 0.55, 0.25);
        for (const PayloadSegment& d : shape.diagonals) {
            drawLine(canvas, {d.x1 + x, d.y1 + y}, {d.x2 + x, d.y2 + y}, style.lineColour, width,
                     StrokeCap::butt, std::vector<double>{4 * dashUnit, 3 * dashUnit});
        }
    }

    if (style.base.showPoints) {
        const std::vector<PdVecPoint> corners = translated(shape.cornerMarks(), x, y);
        if (style.base.roundCornerPoints) {
            const double r = std::max(2.05 * v, 1.25);
            VectorPath dots;
            for (const PdVecPoint& p : corners) vpath::addCircle(dots, p, r);
            canvas.drawPath(dots, style.lineColour, std::nullopt);
        } else {
            const double s = std::max(3.1 * v, 2.1);
            const double width = std::max(0.48 * v, 0.28);
            for (const PdVecPoint& p : corners) {
                // As y grows downwards, this is a slash rising from lower left to upper right. At
                // a multiplier of 1 it reaches 3.1 units to each side of the corner.
                drawLine(canvas, {p.x - s, p.y + s}, {p.x + s, p.y - s}, style.lineColour, width,
                         StrokeCap::round);
            }
        }
    }
}

}  // namespace

void paintPayloadHatch(VectorCanvas& canvas, const PdJson& hatch,
                       const std::vector<PdVecPoint>& polygon, double lineMul) {
    // Fewer than three points enclose no area. Rectangles and open polylines also end here, with
    // an empty polygon.
    if (polygon.size() < 3) return;
    const double opacity =
        std::clamp(looseDoubleNonZeroOr(jsonAt(hatch, "opacity"), 0.85), 0.05, 1.0);
    const ArgbColour colour =
        withAlpha(parseHexColour(jsonAt(hatch, "color"), 0xFFDC2626u), opacity);
    // An empty name is replaced before the lookup. The branches below test the id of the pattern
    // the catalog returned, not the stored text.
    std::string patternId = jsonText(hatch, "pattern");
    if (patternId.empty()) patternId = "horizontal";
    const geometry::HatchPattern pattern = geometry::hatchPatternCatalog(patternId);

    if (pattern.id == "solid") {
        VectorPath path;
        vpath::addPolyline(path, polygon, true);
        canvas.drawPath(path, colour, std::nullopt, 1, StrokeCap::butt, StrokeJoin::miter,
                        std::nullopt, true);
        return;
    }
    // The floor keeps a tiny or negative stored spacing from reaching the hatch geometry, where it
    // would ask for a huge number of lines or dots. Unlike the line width, the spacing does not
    // follow the multiplier.
    const double spacing = std::max(looseDoubleNonZeroOr(jsonAt(hatch, "spacing"), 10), 0.5);
    const double lineWidth =
        std::max(looseDoubleNonZeroOr(jsonAt(hatch, "lineWidth"), 0.5) * lineMul, 0.15);
    const std::vector<PlanePoint> plane = planePoints(polygon);

    if (pattern.id == "dots") {
        // Dots grow with the line width: 0.5 gives a radius of 0.45, and 0.3 gives 0.27, raised to
        // 0.35.
        const double r = std::max(lineWidth * 0.9, 0.35);
        VectorPath dots;
        for (const PlanePoint& p : geometry::hatchDotPoints(plane, spacing)) {
            vpath::addCircle(dots, {p.x, p.y}, r);
        }
        canvas.drawPath(dots, colour, std::nullopt);
        return;
    }

    // Angles stored with the hatch replace those of the pattern altogether. The pattern's own
    // angles are used when the list is empty or absent.
    std::vector<double> angles;
    for (const PdJson& a : jsonListOrEmpty(jsonAt(hatch, "angles"))) {
        angles.push_back(looseDoubleOr(a, 0));
    }
    if (angles.empty()) angles = pattern.lineAngles;
    // The line families of all angles share one path and one stroke, so translucent lines are not
    // laid over each other as separate strokes where they cross.
    VectorPath lines;
    for (double angle : angles) {
        for (const auto& [a, b] : geometry::hatchLineSegments(plane, angle, spacing)) {
            vpath::moveTo(lines, a.x, a.y);
            vpath::lineTo(lines, b.x, b.y);
        }
    }
    canvas.drawPath(lines, std::nullopt, colour, lineWidth, StrokeCap::butt);
}

void paintPayloadShapes(PayloadPass& pass) {
    const PdJson& list = jsonListOrEmpty(jsonAt(pass.payloadMap, "shapes"));
    // Parsed shapes and raw entries are paired by index, so the parser must keep one shape per
    // list entry, in list order. Otherwise a circle would be read from another shape's map.
    for (std::size_t i = 0; i < pass.payload.shapes.size() && i < list.size(); ++i) {
        paintShape(pass, pass.payload.shapes[i], jsonMapOrEmpty(list[i]));
    }
}

}  // namespace quillmark::print_page
