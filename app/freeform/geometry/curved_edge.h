#pragma once
// The shape of one curved side: a circular arc or a parabola standing on a straight chord, made
// from the chord's two ends, a signed bulge height (sagitta) and the apex position along the
// chord. A positive height bulges along the chord's normal n = (-uy, ux) for the unit direction
// (ux, uy) from start to end: the left side with the y axis up, the right side on the canvas.

#include <optional>
#include <variant>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

// The sampling step used when a caller names none: 7.5 degrees.
inline constexpr double kDefaultAngleStep = 3.14159265358979323846 / 24;

struct ArcEdge {
    double chordLength = 0;
    double sagitta = 0;  // h as given, not clamped
    double apexT = 0.5;  // apex station as a fraction of the chord, after clamping
    PlanePoint apexPoint;
    double radius = 0;
    double sweepAngle = 0;  // |sweep|, radians
    PlanePoint centre;
    double startAngle = 0;  // angle of the start point seen from the centre
    double sweep = 0;  // signed sweep from start to end through the apex; > 0 counter-clockwise

    // None when the chord is shorter than 1e-6 or |h| < 1e-6 (NaN counts as 0): a straight side.
    static std::optional<ArcEdge> fromChord(PlanePoint a, PlanePoint b, double h, double t);
    // s is a fraction of the sweep (NaN as 0, clamped to 0..1), not of the chord.
    PlanePoint pointAt(double s) const;
    double length() const;
    double segmentArea() const;
    double signedSegmentArea() const;
};

struct ParabolicEdge {
    PlanePoint start;
    PlanePoint direction;  // unit vector from start to end
    double chordLength = 0;
    double apexT = 0.5;  // clamped to 0.02..0.98
    double height = 0;   // signed
    double length = 0;   // arc length (Simpson's rule, 120 intervals)

    // None when the chord is shorter than 1e-6 or |h| < 1e-9 (or h is NaN).
    static std::optional<ParabolicEdge> fromChord(PlanePoint a, PlanePoint b, double h, double t);
    // Derivative of the offset from the chord with respect to the chord fraction s.
    double slopeAt(double s) const;
    // s is a fraction of the chord and is not clamped.
    PlanePoint pointAt(double s) const;
    double segmentArea() const;
    double signedSegmentArea() const;
};

// One curved side of either kind; callers that need a kind's own fields ask for it.
class CurvedEdge {
  public:
    explicit CurvedEdge(ArcEdge arc) : shape_(arc) {}
    explicit CurvedEdge(ParabolicEdge parabola) : shape_(parabola) {}

    // The parabola for `parabolic`, the arc otherwise; none when the shape degenerates.
    static std::optional<CurvedEdge> fromChord(CurveType type, PlanePoint a, PlanePoint b,
                                               double sagitta, double apexT);

    CurveType type() const;
    const ArcEdge* arc() const { return std::get_if<ArcEdge>(&shape_); }
    const ParabolicEdge* parabola() const { return std::get_if<ParabolicEdge>(&shape_); }

    PlanePoint pointAt(double s) const;
    double length() const;
    // Area between chord and curve, never negative.
    double segmentArea() const;
    // What the side adds to the signed shoelace area of a polygon it belongs to; negative for a
    // bulge along n.
    double signedSegmentArea() const;

  private:
    std::variant<ArcEdge, ParabolicEdge> shape_;
};

// Points from a to b along the curve (just [a, b] without one). A non-positive or NaN step uses
// the default step; steps below 1e-4 radians are raised to it, which bounds the point count.
std::vector<PlanePoint> sampleCurvedEdge(const std::optional<CurvedEdge>& curve, PlanePoint a,
                                         PlanePoint b, double angleStep = kDefaultAngleStep);
// The arc through a and b with height h and apex t, sampled at the step; its first and last
// points are a and b exactly. [a, b] when no arc results.
std::vector<PlanePoint> sampleArcEdge(PlanePoint a, PlanePoint b, double h,
                                      double angleStep = kDefaultAngleStep, double t = 0.5);

}  // namespace quillmark::freeform
