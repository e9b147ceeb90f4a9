#pragma once
// Animation curves: map linear progress in [0, 1] to eased progress.

namespace quillmark::framework {

class Curve {
  public:
    // Linear progress.
    constexpr Curve() = default;
    // A cubic Bézier from (0, 0) to (1, 1) with control points (a, b) and (c, d).
    static constexpr Curve cubic(double a, double b, double c, double d) {
        return Curve(Kind::cubic, a, b, c, d);
    }
    static constexpr Curve decelerateCurve() { return Curve(Kind::decelerate, 0, 0, 0, 0); }

    // Eased progress; t is clamped to [0, 1], and the ends map to themselves.
    double transform(double t) const;

    constexpr bool operator==(const Curve&) const = default;

  private:
    enum class Kind { linear, cubic, decelerate };
    constexpr Curve(Kind kind, double a, double b, double c, double d)
        : kind_(kind), a_(a), b_(b), c_(c), d_(d) {}

    Kind kind_ = Kind::linear;
    double a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};

// The named curves screens use.
namespace Curves {
inline constexpr Curve linear{};
inline constexpr Curve ease = Curve::cubic(0.25, 0.1, 0.25, 1.0);
inline constexpr Curve easeIn = Curve::cubic(0.42, 0.0, 1.0, 1.0);
inline constexpr Curve easeOut = Curve::cubic(0.0, 0.0, 0.58, 1.0);
inline constexpr Curve easeInOut = Curve::cubic(0.42, 0.0, 0.58, 1.0);
inline constexpr Curve easeInCubic = Curve::cubic(0.55, 0.055, 0.675, 0.19);
inline constexpr Curve easeOutCubic = Curve::cubic(0.215, 0.61, 0.355, 1.0);
inline constexpr Curve easeInOutCubic = Curve::cubic(0.645, 0.045, 0.355, 1.0);
inline constexpr Curve easeOutQuart = Curve::cubic(0.165, 0.84, 0.44, 1.0);
inline constexpr Curve easeOutBack = Curve::cubic(0.175, 0.885, 0.32, 1.275);
inline constexpr Curve fastOutSlowIn = Curve::cubic(0.4, 0.0, 0.2, 1.0);
inline constexpr Curve linearToEaseOut = Curve::cubic(0.35, 0.91, 0.33, 0.97);
inline constexpr Curve fastLinearToSlowEaseIn = Curve::cubic(0.18, 1.0, 0.04, 1.0);
// 1 − (1 − t)²
inline constexpr Curve decelerate = Curve::decelerateCurve();
}  // namespace Curves

}  // namespace quillmark::framework
