/*
 * Turns a chord, a signed height and an apex position into a circular arc or a two-piece parabola,
 * then gives its points, length and segment area. The height is measured along the chord's left
 * normal, (-y, x) of its direction, and both shapes share that sign rule, which lets callers mix
 * them in one sum. The fromChord functions are the gate: they return nothing for a chord or height
 * too small to curve, and sampling then falls back to the two end points. CurvedEdge holds one of
 * the two shapes and forwards to it.
 */
#include "freeform/geometry/curved_edge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmark::freeform {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// The finest sampling step accepted; finer steps would only multiply points.
constexpr double kMinimumAngleStep = 1e-4;

// Maps an angle into one turn from 0. fmod keeps the sign of its input, hence the added turn and
// second fmod: -π/2 becomes 3π/2.
double normaliseAngle(double x) {
    return std::fmod(std::fmod(x, kTwoPi) + kTwoPi, kTwoPi);
}

double apexOrMiddle(double t) {
    return (t == 0 || std::isnan(t)) ? 0.5 : t;
}

// Zero, negative, NaN and infinite steps take the default. Tiny positive ones are raised to the
// minimum, which limits a full turn to 62,832 intervals.
double usableStep(double angleStep) {
    if (!(angleStep > 0) || !std::isfinite(angleStep)) {
        return kDefaultAngleStep;
    }
    return std::max(angleStep, kMinimumAngleStep);
}

PlanePoint normalOf(PlanePoint u) {
    return {-u.y, u.x};
}

}  // namespace

// Finds the circle through a, b and the apex point. With t away from 0.5, h is the height above
// that station and not the greatest height of the arc, which lies over the middle of the chord.
std::optional<ArcEdge> ArcEdge::fromChord(PlanePoint a, PlanePoint b, double h, double t) {
    if (std::isnan(h)) {
        h = 0;
    }
    const double chord = boundaryDistance(a, b);
    // Written as a negated comparison so that a NaN chord is rejected too; the height limit keeps
    // the division by 2 * h below well away from zero.
    if (!(chord >= 1e-6) || h == 0 || std::abs(h) < 1e-6) {
        return std::nullopt;
    }
    t = std::clamp(apexOrMiddle(t), 0.001, 0.999);
    const PlanePoint u = (b - a) * (1 / chord);
    const PlanePoint n = normalOf(u);
    const double halfChord = chord / 2;
    const double station = chord * t;

    // Follows from setting the centre's distances to a and to the apex equal. With chord 8, h 2
    // and t 0.5 the station is 4, so the offset is (16 + 4 - 32) / 4 = -3 and the radius is 5.
    const double centreOffset = (station * station + h * h - chord * station) / (2 * h);
    ArcEdge arc;
    arc.chordLength = chord;
    arc.sagitta = h;
    arc.apexT = t;
    arc.centre = a + u * halfChord + n * centreOffset;
    arc.radius = std::sqrt(halfChord * halfChord + centreOffset * centreOffset);
    arc.apexPoint = a + u * station + n * h;

    const PlanePoint c = arc.centre;
    arc.startAngle = std::atan2(a.y - c.y, a.x - c.x);
    const double endAngle = std::atan2(b.y - c.y, b.x - c.x);
    const double apexAngle = std::atan2(arc.apexPoint.y - c.y, arc.apexPoint.x - c.x);
    const double toEnd = normaliseAngle(endAngle - arc.startAngle);
    const double toApex = normaliseAngle(apexAngle - arc.startAngle);
    // Counter-clockwise from the start the apex must come before the end; otherwise the arc
    // runs the other way round.
    arc.sweep = toApex > toEnd + 1e-9 ? toEnd - kTwoPi : toEnd;
    arc.sweepAngle = std::abs(arc.sweep);
    return arc;
}

// Here s is a fraction of the sweep, whereas apexT is a fraction of the chord, so pointAt(apexT)
// need not be the apex. A NaN s gives the start.
PlanePoint ArcEdge::pointAt(double s) const {
    if (std::isnan(s)) {
        s = 0;
    }
    s = std::clamp(s, 0.0, 1.0);
    const double angle = startAngle + sweep * s;
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

double ArcEdge::length() const {
    return radius * sweepAngle;
}

double ArcEdge::segmentArea() const {
    // Sector minus triangle. It also holds past a half circle, where the sine turns negative and
    // the triangle is added.
    return 0.5 * radius * radius * (sweepAngle - std::sin(sweepAngle));
}

// A positive sagitta gives a clockwise, negative sweep, so this has the opposite sign to the
// sagitta, as in the parabola's version.
double ArcEdge::signedSegmentArea() const {
    const double sign = sweep > 0 ? 1.0 : (sweep < 0 ? -1.0 : 0.0);
    return sign * segmentArea();
}

std::optional<ParabolicEdge> ParabolicEdge::fromChord(PlanePoint a, PlanePoint b, double h,
                                                      double t) {
    const double chord = boundaryDistance(a, b);
    t = std::clamp(apexOrMiddle(t), 0.02, 0.98);
    // A NaN height would spread NaN through every point: it is a straight side, as for the arc.
    if (!(chord >= 1e-6) || std::isnan(h) || h == 0 || std::abs(h) < 1e-9) {
        return std::nullopt;
    }
    // These fields must be set before the integration below, because the integrand calls slopeAt,
    // which reads apexT and height.
    ParabolicEdge p;
    p.start = a;
    p.direction = (b - a) * (1 / chord);
    p.chordLength = chord;
    p.apexT = t;
    p.height = h;

    // Simpson's rule over s from 0 to 1; the number of intervals must be even for the alternating
    // weights 4 and 2.
    constexpr int kIntervals = 120;
    const auto integrand = [&](double s) {
        const double slope = p.slopeAt(s);
        return std::sqrt(chord * chord + slope * slope);
    };
    double sum = integrand(0) + integrand(1);
    for (int i = 1; i < kIntervals; ++i) {
        sum += (i % 2 == 1 ? 4 : 2) * integrand(static_cast<double>(i) / kIntervals);
    }
    p.length = sum / (3.0 * kIntervals);
    return p;
}

// The change in offset per unit of s, not per unit of length. With height 4 and apex 0.5 it runs
// from 16 at the start through 0 at the apex to -16 at the end.
double ParabolicEdge::slopeAt(double s) const {
    const double t = apexT;
    if (s <= t) {
        const double tt = std::max(t, 1e-6);
        return (2 * height / tt) * (1 - s / tt);
    }
    return -2 * height * ((s - t) / (1 - t)) / std::max(1 - t, 1e-6);
}

PlanePoint ParabolicEdge::pointAt(double s) const {
    const double t = apexT;
    double offset = 0;
    if (s <= t) {
        const double f = t <= 1e-6 ? 1.0 : s / t;
        offset = height * f * (2 - f);
    } else {
        const double f = (1 - t) <= 1e-6 ? 1.0 : (s - t) / (1 - t);
        offset = height * (1 - f * f);
    }
    return start + direction * (chordLength * s) + normalOf(direction) * offset;
}

double ParabolicEdge::segmentArea() const {
    // Independent of the apex position, since each piece fills two thirds of its own box.
    return (2.0 / 3.0) * chordLength * std::abs(height);
}

double ParabolicEdge::signedSegmentArea() const {
    return -(2.0 / 3.0) * chordLength * height;
}

std::optional<CurvedEdge> CurvedEdge::fromChord(CurveType type, PlanePoint a, PlanePoint b,
                                                double sagitta, double apexT) {
    if (type == CurveType::parabolic) {
        if (auto p = ParabolicEdge::fromChord(a, b, sagitta, apexT)) {
            return CurvedEdge(*p);
        }
        return std::nullopt;
    }
    if (auto arc = ArcEdge::fromChord(a, b, sagitta, apexT)) {
        return CurvedEdge(*arc);
    }
    return std::nullopt;
}

CurveType CurvedEdge::type() const {
    return parabola() != nullptr ? CurveType::parabolic : CurveType::arc;
}

PlanePoint CurvedEdge::pointAt(double s) const {
    return std::visit([s](const auto& shape) { return shape.pointAt(s); }, shape_);
}

double CurvedEdge::length() const {
    if (const auto* p = parabola()) {
        return p->length;
    }
    return arc()->length();
}

double CurvedEdge::segmentArea() const {
    return std::visit([](const auto& shape) { return shape.segmentArea(); }, shape_);
}

double CurvedEdge::signedSegmentArea() const {
    return std::visit([](const auto& shape) { return shape.signedSegmentArea(); }, shape_);
}

std::vector<PlanePoint> sampleArcEdge(PlanePoint a, PlanePoint b, double h, double angleStep,
                                      double t) {
    const auto arc = ArcEdge::fromChord(a, b, h, t);
    if (!arc) {
        return {a, b};
    }
    const double step = usableStep(angleStep);
    // A sweep of 1.85 with a step of 0.1 gives 19 intervals, so 20 points.
    const int intervals = std::max(4, static_cast<int>(std::ceil(arc->sweepAngle / step)));
    std::vector<PlanePoint> points;
    points.reserve(static_cast<std::size_t>(intervals) + 1);
    for (int j = 0; j <= intervals; ++j) {
        const double angle = arc->startAngle + arc->sweep * j / intervals;
        points.push_back({arc->centre.x + arc->radius * std::cos(angle),
                          arc->centre.y + arc->radius * std::sin(angle)});
    }
    // The computed ends can be off by rounding; pinning them makes neighbouring sides meet
    // exactly.
    points.front() = a;
    points.back() = b;
    return points;
}

std::vector<PlanePoint> sampleCurvedEdge(const std::optional<CurvedEdge>& curve, PlanePoint a,
                                         PlanePoint b, double angleStep) {
    if (!curve) {
        return {a, b};
    }
    if (const auto* p = curve->parabola()) {
        const double step = usableStep(angleStep);
        // A parabola has no sweep angle, so a half turn stands in for it: a step of 0.1 gives 32
        // intervals, evenly spaced along the chord.
        const int intervals = std::max(12, static_cast<int>(std::ceil(std::numbers::pi / step)));
        std::vector<PlanePoint> points;
        points.reserve(static_cast<std::size_t>(intervals) + 1);
        for (int j = 0; j <= intervals; ++j) {
            points.push_back(p->pointAt(static_cast<double>(j) / intervals));
        }
        return points;
    }
    const ArcEdge& arc = *curve->arc();
    // Rebuilds the arc from its stored height and apex, so a and b must be the chord it was made
    // from.
    return sampleArcEdge(a, b, arc.sagitta, angleStep, arc.apexT);
}

}  // namespace quillmark::freeform
