/*
 * Works out positions, angles and label texts for a sketch without drawing anything, so every
 * caller places things alike. Dimension labels go through angularGeometry first; when that yields
 * nothing, the two end points go through offsetSegment instead. Both routes turn their sizes into
 * drawing units with dimensionSize, and code that draws the matching line has to do the same or
 * label and line drift apart at other zooms. Hatching starts from the plot's outline points and
 * yields bare dots and segments for the caller to draw.
 */
#include "tools/hand_sketch/document/sketch_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"
#include "tools/hand_sketch/document/sketch_geometry.h"

namespace quillmark::sketch {
namespace {

constexpr std::array<std::string_view, 32> kConsonants = {
    "ক", "খ", "গ", "ঘ", "ঙ", "চ", "ছ", "জ", "ঝ", "ঞ", "ট", "ঠ", "ড", "ঢ", "ণ", "ত",
    "থ", "দ", "ধ", "ন", "প", "ফ", "ব", "ভ", "ম", "য", "র", "ল", "শ", "ষ", "স", "হ"};

bool inDrawingUnits(const SketchDimension& d) {
    return d.sourceEdge.has_value() || d.scaleWithZoom;
}

}  // namespace

// Indexes wrap with a cycle number from the second round on: in "latin", j = 27 gives 27 % 26 = 1
// and 27 / 26 = 1, so "B1". The check for negative j comes first because the remainder would be
// negative too and index outside the table.
std::string cornerLabel(std::string_view style, int j) {
    if (j < 0) return {};
    if (style == "number") return formatBengaliDigits(j + 1);
    if (style == "letter") {
        std::string out(kConsonants[static_cast<std::size_t>(j % 32)]);
        if (j >= 32) out += formatBengaliDigits(j / 32);
        return out;
    }
    if (style == "latin") {
        std::string out(1, static_cast<char>('A' + j % 26));
        if (j >= 26) out += std::to_string(j / 26);
        return out;
    }
    return {};
}

std::string SketchPlot::title() const {
    const std::string trimmedDag = trimmedText(dag);
    return trimmedDag.empty() ? name : "দাগ " + trimmedDag;
}

OffsetSegment offsetSegment(Vec2 a, Vec2 b, double distance) {
    double length = std::hypot(b.x - a.x, b.y - a.y);
    // Coincident ends get length 1 in place of a division by zero; the unit vector is then (0, 0)
    // and both offset points stay on their ends.
    if (length == 0) length = 1;
    const Vec2 u{(b.x - a.x) / length, (b.y - a.y) / length};
    const Vec2 n{-u.y, u.x};
    return {a, a + n * distance, b, b + n * distance, u};
}

double dimensionSize(const SketchDimension& dimension, double size, double zoom) {
    if (inDrawingUnits(dimension)) return size;
    return size / (zoom == 0 ? 1 : zoom);
}

std::optional<AngularGeometry> angularGeometry(const SketchDocument& document,
                                               const SketchDimension& dimension) {
    if (dimension.kind != "angular" || dimension.points.size() < 3) return std::nullopt;
    constexpr double twoPi = 2 * std::numbers::pi;
    AngularGeometry g;
    const Vec2 p0 = document.resolvePoint(dimension.points[0]);
    g.vertex = document.resolvePoint(dimension.points[1]);
    const Vec2 p2 = document.resolvePoint(dimension.points[2]);
    g.alpha = std::atan2(p0.y - g.vertex.y, p0.x - g.vertex.x);
    g.beta = std::atan2(p2.y - g.vertex.y, p2.x - g.vertex.x);
    // The double fmod brings the difference into 0 to 2 pi whatever its sign. Arms at 170 and -170
    // degrees differ by -340, which becomes 20.
    g.sweep = std::fmod(std::fmod(g.beta - g.alpha, twoPi) + twoPi, twoPi);
    g.start = g.alpha;
    // Take the smaller of the two angles between the arms. For arms at 0 and -90 degrees the sweep
    // is first 270, so it becomes 90 and starts from the second arm.
    if (g.sweep > std::numbers::pi) {
        g.sweep = twoPi - g.sweep;
        g.start = g.beta;
    }
    // The sign of the offset is dropped here; an offset of 0 gives radius 42, and -10 gives 18.
    const double r = std::abs(dimension.offset);
    g.radius = std::clamp(r == 0 ? 42.0 : r, 18.0, 120.0);
    return g;
}

LabelPlacement dimensionLabelPlacement(const SketchDocument& document,
                                       const SketchDimension& dimension, double zoom) {
    if (const auto g = angularGeometry(document, dimension)) {
        // The label sits 13 beyond the arc on the bisector and stays level.
        const double distance = dimensionSize(dimension, g->radius + 13, zoom);
        const double mid = g->start + g->sweep / 2;
        return {0,
                {g->vertex.x + std::cos(mid) * distance, g->vertex.y + std::sin(mid) * distance}};
    }
    if (dimension.points.empty()) return {0, {0, 0}};
    const Vec2 a = document.resolvePoint(dimension.points.front());
    const Vec2 b = document.resolvePoint(dimension.points.back());
    const double o =
        dimension.kind == "diagonal" ? 0 : dimensionSize(dimension, dimension.offset, zoom);
    const OffsetSegment s = offsetSegment(a, b, o);
    double d = 0;
    // The shift adds to the offset along the same normal. With y down and a line running left to
    // right, -14 is up; any other position leaves the label on the line.
    if (dimension.labelPosition == "above") d = -14;
    if (dimension.labelPosition == "below") d = 14;
    d = dimensionSize(dimension, d, zoom);
    const Vec2 n{-s.unit.y, s.unit.x};
    const Vec2 mid = lerpPoint(s.aOffset, s.bOffset, 0.5);
    return {std::atan2(s.bOffset.y - s.aOffset.y, s.bOffset.x - s.aOffset.x), mid + n * d};
}

HatchGeometry SketchPlot::hatchGeometry(double minSpacing, bool clipDots) const {
    const SketchPlot& plot = *this;
    HatchGeometry out;
    if (!plot.hatch || plot.hatch->style == "none") return out;
    const SketchHatch& hatch = *plot.hatch;
    const std::vector<Vec2> outline = plot.outlinePoints();
    const auto bounds = pointBounds(outline);
    if (!bounds) return out;
    const Vec2 c{(bounds->minX + bounds->maxX) / 2, (bounds->minY + bounds->maxY) / 2};
    // Half the diagonal plus 2 reaches past the outline at any hatch angle.
    const double r = std::hypot(bounds->maxX - bounds->minX, bounds->maxY - bounds->minY) / 2 + 2;
    const bool dots = hatch.style == "dots";
    double u = std::max(hatch.spacing, minSpacing);
    // A floor relative to r bounds the work: at most 200 steps each way for dots and 1400 for
    // lines, however small the spacing.
    u = std::max(u, dots ? r / 100 : r / 700);
    // Written as a negation so that a NaN spacing ends here as well.
    if (!(u > 0)) return out;
    const double theta = hatch.angle * std::numbers::pi / 180;
    const Vec2 av{std::cos(theta), std::sin(theta)};
    const Vec2 bv{-std::sin(theta), std::cos(theta)};
    // Steps are counted, not summed, so the last one is not lost to rounding.
    const int steps = static_cast<int>(std::floor(2 * r / u + 1e-9));
    if (dots) {
        for (int i = 0; i <= steps; ++i) {
            const double s = -r + i * u;
            for (int k = 0; k <= steps; ++k) {
                const double t = -r + k * u;
                const Vec2 p = c + av * s + bv * t;
                if (!clipDots || pointInSketchPolygon(p, outline)) out.dots.push_back(p);
            }
        }
        return out;
    }
    // A cross hatch gives each step's second line right after its first, so the exports that
    // write these segments in order keep the two families together step by step.
    const bool cross = hatch.style == "cross";
    for (int i = 0; i <= steps; ++i) {
        const double s = -r + i * u;
        // Segments run the full 2 * r and cross the outline, so the caller has to clip them.
        out.lines.push_back({c + av * s - bv * r, c + av * s + bv * r});
        if (cross) out.lines.push_back({c - av * r + bv * s, c + av * r + bv * s});
    }
    return out;
}

}  // namespace quillmark::sketch
