#pragma once
// The label layout of a drawing payload: every text of a measured drawing becomes an axis-aligned
// box on the payload canvas. A side shared by two items is labelled once (by the smaller plot), a
// side label that would cross other lines is pulled into its plot, and once every label exists
// the side labels that overlap others or stand on sides too short for them move outward with a
// leader back to their side.
//
// The layout works in the source drawing's map pixels with the drawing's label unit u (side
// labels are 10 u high) and hands out canvas coordinates: a map point minus the origin.

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "export/drawing/pd_json_names.h"
#include "geometry/pd_polygon.h"

namespace quillmark::drawing_export {

using geometry::distanceToSegment;
using geometry::polygonContains;

struct LayoutPoint {
    double x = 0;
    double y = 0;
    bool operator==(const LayoutPoint&) const = default;
};

struct LayoutSegment {
    LayoutPoint a;
    LayoutPoint b;
};

// The width of one line of text at a font size, in the same unit as the size.
using TextWidthFn = std::function<double(const std::string& text, double fontSize)>;
// One line of "SolaimanLipi" measured by the application's font database; without a running
// GUI application a plain estimate (0.62 of the size per character).
double measureLabelTextWidth(const std::string& text, double fontSize);

// Font sizes of the builder, in units of u.
inline constexpr double kSideFontUnits = 10;
inline constexpr double kIdentityFontUnits = 14;

struct PayloadLabelSpec {
    LayoutPoint at;  // map point of the label centre
    std::string text;
    double angleRad = 0;
    std::string color;
    std::optional<int> shapeIdx;
    double fontSize = 14;
    std::optional<std::string> kind;
    bool pulledInside = false;
    std::optional<LayoutSegment> segment;  // map points
};

class PayloadLabelLayout {
  public:
    PayloadLabelLayout(LayoutPoint origin, double unit) : origin_(origin), unit_(unit) {}

    LayoutPoint origin() const { return origin_; }
    double unit() const { return unit_; }
    LayoutPoint toCanvas(LayoutPoint p) const { return {p.x - origin_.x, p.y - origin_.y}; }

    // Appends a label; answers its index.
    std::size_t addLabel(const PayloadLabelSpec& spec);
    // True when the segment is already labelled by an item of smaller or equal key (the caller
    // must not label it); false when the caller is to add its label next, in which case a label
    // of a larger key that held the segment is dropped.
    bool claimSegment(LayoutPoint a, LayoutPoint b,
                      double key = std::numeric_limits<double>::infinity());

    // Moves side labels that overlap other labels or are too long for their side outward, with
    // a leader; the canvas is W x H and `shapes` the payload's shapes.
    void resolveCollisions(double W, double H, const PdJson& shapes);

    // The labels not dropped, in order, without those of shapes that hide their labels.
    PdJson keptLabels(const PdJson& shapes) const;

    PdJson& label(std::size_t index) { return labels_[index]; }
    const std::vector<PdJson>& labels() const { return labels_; }

  private:
    struct Claim {
        LayoutPoint a;
        LayoutPoint b;
        double key;
        std::size_t labelIndex;
    };
    LayoutPoint origin_;
    double unit_;
    std::vector<PdJson> labels_;
    std::vector<Claim> claimed_;
};

// Bounds (min x, min y, max x, max y) of the points; none for an empty list.
struct LayoutBounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
std::optional<LayoutBounds> pointBounds(const std::vector<LayoutPoint>& points);
// The shared segment distance, for layout points (also given as braced pairs).
inline double distanceToSegment(LayoutPoint p, LayoutPoint a, LayoutPoint b) {
    return distanceToSegment<LayoutPoint>(p, a, b);
}
double distanceToBoundary(LayoutPoint p, const std::vector<LayoutPoint>& polygon);
// The point inside the polygon farthest from its sides among its mean point and a 6 x 6 grid over
// its box; the mean point when none of them lies inside.
LayoutPoint polygonLabelPoint(const std::vector<LayoutPoint>& points);

// Whether a side label (centre, angle, text, size factor sizeFactor of the 10 u font) of the side
// from `sideA` to `sideB` would be crossed by any of `segments` (map points). Segments collinear
// with the side, and the side itself, never cross it.
bool sideLabelCrossed(LayoutPoint centre, double angleRad, const std::string& text,
                      double sizeFactor, double unit, LayoutPoint sideA, LayoutPoint sideB,
                      const std::vector<LayoutSegment>& segments,
                      const TextWidthFn& measure = measureLabelTextWidth);

// The direction from a to b in radians turned into -90..90 degrees so that text reads left to
// right.
double readableAngle(LayoutPoint a, LayoutPoint b);

}  // namespace quillmark::drawing_export
