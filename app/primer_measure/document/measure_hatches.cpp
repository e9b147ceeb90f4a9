/*
 * Decides which hatch an item carries and paints it on the screen. paintHatch takes the spec from
 * hatchFor, fills the region at once for a solid pattern, and otherwise clips the canvas to the
 * region and draws dots or the lines of hatchBoxLines over the visible part of its box. Lengths
 * are in map pixels, so feet are divided by feet per pixel and screen pixels by the zoom. Lines
 * and dots sit at multiples of the spacing from the map origin, so the pattern does not slide with
 * the viewport unless a limit widens the spacing.
 */
#include "primer_measure/document/measure_hatches.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_settings.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// The result refers into `map` or to a static null, so `map` must outlive it. Callers test the
// type of what they get, which covers a missing key and a wrong type in one check.
const Json& entry(const Json& map, const std::string& key) {
    static const Json kNull;
    if (!map.is_object()) return kNull;
    auto it = map.find(key);
    return it == map.end() ? kNull : *it;
}

// At most this many hatch lines per angle and about this many dots per hatch on the screen.
constexpr double kMaxScreenLines = 3000;
constexpr double kMaxScreenDots = 6000;

}  // namespace

std::optional<geometry::HatchSpec> hatchFor(const MeasureItem& item, const Json& settings) {
    // An item's own hatch is taken before the area test, so it also counts for items that are not
    // areas and ignores the fill settings.
    if (auto own = geometry::HatchSpec::fromJson(entry(item.data, "hatch"))) return own;
    if (!isAreaItem(item)) return std::nullopt;
    const bool road = isRoad(item);
    if (road) {
        const Json& on = entry(settings, "roadFill");
        if (on.is_boolean() && !on.get<bool>()) return std::nullopt;
    } else if (!settingsIsOn(settings, "plotFill")) {
        return std::nullopt;
    }
    const std::string prefix = road ? "roadFill" : "plotFill";
    geometry::HatchSpec spec;
    spec.pattern = "solid";
    spec.color = colorToHex(parseHexColor(entry(settings, prefix + "Color"),
                                          QColor::fromRgb(road ? 0x94a3b8 : 0xfacc15)));
    const Json& opacity = entry(settings, prefix + "Opacity");
    double value = road ? 0.4 : 0.2;
    // std::clamp passes NaN through, hence the finite test first. A stored 0 becomes 0.05, so a
    // default fill stays faintly visible, and 3 becomes 1.
    if (opacity.is_number() && std::isfinite(opacity.get<double>())) value = opacity.get<double>();
    spec.opacity = std::clamp(value, 0.05, 1.0);
    spec.spacingFt = 10;
    return spec;
}

double hatchScreenSpacing(double spacingFt, double feetPerPixel, double zoom) {
    const double fpp = std::isfinite(feetPerPixel) && feetPerPixel > 0 ? feetPerPixel : 1;
    // Example: 10 ft at 0.5 ft per pixel is 20 map pixels; at zoom 0.1 the minimum of 4 / 0.1 = 40
    // wins. The floor under the zoom keeps a zero or negative value out of the division.
    return std::max(spacingFt / fpp, 4 / std::max(zoom, 1e-7));
}

std::vector<QLineF> hatchBoxLines(const QRectF& bounds, double angleDegrees, double step) {
    std::vector<QLineF> lines;
    // Written as a negation so that a NaN step is refused too.
    if (!(step > 0) || !std::isfinite(step) || bounds.isEmpty()) return lines;
    const double a = angleDegrees * std::numbers::pi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    double uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    bool first = true;
    for (const QPointF p : {bounds.topLeft(), bounds.topRight(), bounds.bottomRight(),
                            bounds.bottomLeft()}) {
        // u runs across the hatch lines and v along them. At 0 degrees u is y and v is x, which
        // gives horizontal lines; the corners' extremes bound what must be drawn.
        const double u = -p.x() * s + p.y() * c;
        const double v = p.x() * c + p.y() * s;
        uMin = first ? u : std::min(uMin, u);
        uMax = first ? u : std::max(uMax, u);
        vMin = first ? v : std::min(vMin, v);
        vMax = first ? v : std::max(vMax, v);
        first = false;
    }
    if ((uMax - uMin) / step > kMaxScreenLines) step = (uMax - uMin) / kMaxScreenLines;
    if (!(step > 0)) return lines;
    // Starts at the first multiple inside the box: uMin -25 with step 10 gives k = -2, so the
    // first line is at -20. Multiplying k each time avoids the rounding drift of repeated
    // addition.
    for (double k = std::ceil(uMin / step); k * step <= uMax; k += 1) {
        const double u = k * step;
        // Turns (u, v) back into x and y, the inverse of the rotation applied to the corners.
        lines.emplace_back(QPointF(-s * u + c * vMin, c * u + s * vMin),
                           QPointF(-s * u + c * vMax, c * u + s * vMax));
    }
    return lines;
}

void paintHatch(QPainter& canvas, const HatchPaintContext& context, const MeasureItem& item,
                const QPainterPath& region, const QColor& colour) {
    static const Json kEmpty = Json::object();
    const Json& settings = context.settings ? *context.settings : kEmpty;
    const auto spec = hatchFor(item, settings);
    if (!spec) return;
    const geometry::HatchPattern pattern = geometry::hatchPatternCatalog(spec->pattern);
    const QColor base = spec->color ? parseHexColor(Json(*spec->color), colour) : colour;
    QColor paint = base;
    paint.setAlphaF(static_cast<float>(spec->opacity));
    if (pattern.id == "solid") {
        canvas.fillPath(region, paint);
        return;
    }
    const double zoom = std::max(context.zoom, 1e-7);
    QRectF bounds = region.boundingRect();
    if (context.viewport) {
        const double grow = 40 / zoom;
        // The margin of 40 screen pixels keeps strokes and dots centred just outside the view,
        // whose edges may still show. Without a viewport the whole region is covered.
        bounds = bounds.intersected(context.viewport->adjusted(-grow, -grow, grow, grow));
    }
    if (bounds.isEmpty()) return;
    const double fpp =
        std::isfinite(context.feetPerPixel) && context.feetPerPixel > 0 ? context.feetPerPixel : 1;
    double spacing = hatchScreenSpacing(spec->spacingFt, fpp, zoom);
    const Json& own = entry(item.data, "lineWidthFt");
    const Json& drawing = entry(settings, "lineWidthFt");
    const double lineWidthFt =
        own.is_number() ? own.get<double>() : drawing.is_number() ? drawing.get<double>() : 0.25;
    // Half the line width in map pixels, but at least 0.8 screen pixels: 0.25 ft at 0.05 ft per
    // pixel gives 2.5.
    const double strokeWidth = std::max(lineWidthFt / fpp * 0.5, 0.8 / zoom);

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    // Intersecting keeps a clip the caller has set; the save and restore around the drawing undo
    // this one and the render hint.
    canvas.setClipPath(region, Qt::IntersectClip);
    if (pattern.id == "dots") {
        const double cells = (bounds.width() / spacing) * (bounds.height() / spacing);
        // The dot count falls with the square of the spacing, hence the root: 24000 cells are four
        // times the limit, so the spacing doubles and about 6000 remain.
        if (cells > kMaxScreenDots) spacing *= std::sqrt(cells / kMaxScreenDots);
        const double radius = std::max(strokeWidth * 0.9, 1.1 / zoom);
        QPainterPath dots;
        for (double k = std::ceil(bounds.top() / spacing); k * spacing <= bounds.bottom(); k += 1) {
            for (double m = std::ceil(bounds.left() / spacing); m * spacing <= bounds.right();
                 m += 1) {
                dots.addEllipse(QPointF(m * spacing, k * spacing), radius, radius);
            }
        }
        canvas.fillPath(dots, paint);
    } else {
        QPen pen(paint);
        pen.setWidthF(strokeWidth);
        QPainterPath lines;
        for (double angle : spec->lineAngles()) {
            for (const QLineF& line : hatchBoxLines(bounds, angle, spacing)) {
                lines.moveTo(line.p1());
                lines.lineTo(line.p2());
            }
        }
        // Lines of all angles are stroked as one path, so a translucent paint is not laid down
        // once per angle where they cross.
        canvas.strokePath(lines, pen);
    }
    canvas.restore();
}

}  // namespace quillmark::primer
