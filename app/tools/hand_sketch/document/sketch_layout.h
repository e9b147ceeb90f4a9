#pragma once
// Text rules and placements that the painter and the exports share: corner numbering, plot
// titles, where a dimension's line and label go, and the lines and dots of a plot's hatch.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

// The label of corner j (from 0) in a numbering style: "number" (Bengali digits from 1),
// "letter" (Bengali consonants, then a Bengali cycle number), "latin" (A..Z, then an ASCII
// cycle number); any other style gives "".
std::string cornerLabel(std::string_view style, int corner);
struct OffsetSegment {
    Vec2 a, aOffset, b, bOffset;
    Vec2 unit;
};
// The segment A-B moved by `distance` along its left normal (-u.y, u.x).
OffsetSegment offsetSegment(Vec2 a, Vec2 b, double distance);

// A size of a dimension in drawing units: as it stands when the dimension is measured in drawing
// units (made from an edge, or scaling with the zoom), else divided by the zoom (0 counts as 1).
double dimensionSize(const SketchDimension& dimension, double size, double zoom);

struct AngularGeometry {
    Vec2 vertex;
    double alpha = 0;   // direction of the first arm
    double beta = 0;    // direction of the second arm
    double start = 0;   // start angle of the drawn arc
    double sweep = 0;   // at most pi
    double radius = 0;  // before the size rule
};
// Only for kind "angular" with at least 3 points (ends resolved in the document).
std::optional<AngularGeometry> angularGeometry(const SketchDocument& document,
                                               const SketchDimension& dimension);

struct LabelPlacement {
    double angle = 0;
    Vec2 anchor;
};
LabelPlacement dimensionLabelPlacement(const SketchDocument& document,
                                       const SketchDimension& dimension, double zoom);

struct HatchSegment {
    Vec2 a, b;
};
struct HatchGeometry {
    std::vector<Vec2> dots;
    std::vector<HatchSegment> lines;
};

}  // namespace quillmark::sketch
