#include "geometry/hatch_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "shell/common/json_value_text.h"

namespace quillmark::geometry {
namespace {

std::optional<double> finiteNumber(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_number()) return std::nullopt;
    const double value = it->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

const std::vector<HatchPattern>& hatchPatterns() {
    static const std::vector<HatchPattern> patterns = {
        {"solid", "রঙ ভরা", {}},
        {"horizontal", "আড়াআড়ি", {0}},
        {"vertical", "খাড়া", {90}},
        {"diagonalUp", "ডানে হেলানো", {-45}},
        {"diagonalDown", "বামে হেলানো", {45}},
        {"cross", "ঘর (+)", {0, 90}},
        {"diagonalCross", "ঘর (×)", {45, -45}},
        {"dots", "বিন্দু", {}},
    };
    return patterns;
}

HatchPattern hatchPatternCatalog(const std::string& id) {
    for (const HatchPattern& p : hatchPatterns()) {
        if (p.id == id) return p;
    }
    return hatchPatterns()[1];
}

std::optional<HatchSpec> HatchSpec::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    HatchSpec spec;
    // The pattern is read as text whatever it was stored as; one that names no catalogue entry
    // stays as read and draws as the catalogue's fallback.
    if (const auto it = value.find("pattern"); it != value.end() && !it->is_null()) {
        spec.pattern = jsonValueTextForm(*it);
    }
    if (const auto it = value.find("color"); it != value.end() && it->is_string()) {
        spec.color = it->get<std::string>();
    }
    if (const auto spacing = finiteNumber(value, "spacingFt"); spacing && *spacing > 0) {
        spec.spacingFt = *spacing;
    }
    if (const auto opacity = finiteNumber(value, "opacity")) {
        spec.opacity = std::clamp(*opacity, 0.05, 1.0);
    }
    spec.angle = finiteNumber(value, "angle");
    return spec;
}

Json HatchSpec::toJson() const {
    Json out = Json::object();
    out["pattern"] = pattern;
    if (color) out["color"] = *color;
    out["spacingFt"] = spacingFt;
    out["opacity"] = opacity;
    if (angle) out["angle"] = *angle;
    return out;
}

std::vector<double> HatchSpec::lineAngles() const {
    std::vector<double> angles = hatchPatternCatalog(pattern).lineAngles;
    if (angle && !angles.empty()) {
        const double first = angles.front();
        for (double& a : angles) a = a - first + *angle;
    }
    return angles;
}

std::vector<PlanePoint> hatchDotPoints(std::span<const PlanePoint> polygon, double spacing,
                                       int maxDots) {
    std::vector<PlanePoint> dots;
    if (polygon.size() < 3 || !(spacing > 0) || !std::isfinite(spacing)) return dots;
    double minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
    for (const PlanePoint& p : polygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The cells the bounding box holds, counted exactly: rounding up would widen the grid of a
    // polygon that fits the limit. A side shorter than one spacing still holds one row (or
    // column) of cells, so that a long sliver cannot escape the limit with a tiny product.
    const double cells =
        std::max((maxX - minX) / spacing, 1.0) * std::max((maxY - minY) / spacing, 1.0);
    if (maxDots > 0 && cells > maxDots) spacing *= std::sqrt(cells / maxDots);
    // The dots lie on the scan lines of the line hatch at angle 0, so that they follow the same
    // half-open rule; a dot on a line's ends (the polygon's left or right edge) is kept.
    for (const HatchSegment& segment :
         hatchLineSegments(polygon, 0, spacing, std::numeric_limits<int>::max())) {
        const double y = segment.first.y;
        const double x1 = std::min(segment.first.x, segment.second.x);
        const double x2 = std::max(segment.first.x, segment.second.x);
        for (double m = std::ceil(x1 / spacing); m * spacing <= x2; m += 1) {
            if (m * spacing >= x1) dots.push_back({m * spacing, y});
        }
    }
    return dots;
}

std::vector<HatchSegment> hatchLineSegments(std::span<const PlanePoint> polygon,
                                            double angleDegrees, double spacing, int maxLines) {
    std::vector<HatchSegment> segments;
    if (polygon.size() < 3 || !(spacing > 0) || !std::isfinite(spacing)) return segments;
    const double theta = angleDegrees * std::numbers::pi / 180;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // The polygon turned so that the hatch lines run along x.
    std::vector<PlanePoint> turned;
    turned.reserve(polygon.size());
    double minY = 0, maxY = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const PlanePoint p = polygon[i];
        const PlanePoint q{p.x * c + p.y * s, -p.x * s + p.y * c};
        turned.push_back(q);
        minY = i == 0 ? q.y : std::min(minY, q.y);
        maxY = i == 0 ? q.y : std::max(maxY, q.y);
    }
    const double extent = maxY - minY;
    if (maxLines > 0 && extent / spacing > maxLines) spacing = extent / maxLines;
    if (!(spacing > 0)) return segments;
    const std::size_t n = turned.size();
    std::vector<double> crossings;
    for (double k = std::ceil(minY / spacing); k * spacing <= maxY; k += 1) {
        const double y = k * spacing;
        crossings.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const PlanePoint a = turned[i];
            const PlanePoint b = turned[(i + 1) % n];
            // Half-open: a vertex on the line counts for one of its two edges only.
            if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
                crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t j = 0; j + 1 < crossings.size(); j += 2) {
            const double x0 = crossings[j];
            const double x1 = crossings[j + 1];
            if (x1 - x0 < 1e-9) continue;
            segments.emplace_back(PlanePoint{x0 * c - y * s, x0 * s + y * c},
                                  PlanePoint{x1 * c - y * s, x1 * s + y * c});
        }
    }
    return segments;
}

}  // namespace quillmark::geometry
