/*
 * Eases a run's progress t, from 0 to 1, into the fraction of the distance covered. A cubic curve
 * gives x and y through a parameter s, so transform first searches for the s where x(s) = t and
 * then returns y(s).
 */
#include "framework/curves.h"

#include <algorithm>
#include <cmath>

namespace quillmark::framework {

namespace {

double bezier(double p1, double p2, double s) {
    // B(s) with end points 0 and 1.
    const double inv = 1.0 - s;
    return 3.0 * inv * inv * s * p1 + 3.0 * inv * s * s * p2 + s * s * s;
}

// The derivative of bezier with respect to s, which the Newton steps divide by.
double bezierSlope(double p1, double p2, double s) {
    const double inv = 1.0 - s;
    return 3.0 * inv * inv * p1 + 6.0 * inv * s * (p2 - p1) + 3.0 * s * s * (1.0 - p2);
}

}  // namespace

double Curve::transform(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0 || t == 1.0) return t;
    switch (kind_) {
        case Kind::linear:
            return t;
        case Kind::decelerate:
            // Fast first, then slowing: t = 0.5 gives 0.75.
            return 1.0 - (1.0 - t) * (1.0 - t);
        case Kind::cubic: {
            // Solve x(s) = t: Newton steps, falling back to bisection when the slope is flat.
            double s = t;
            for (int i = 0; i < 8; ++i) {
                const double x = bezier(a_, c_, s) - t;
                if (std::abs(x) < 1e-9) return bezier(b_, d_, s);
                const double slope = bezierSlope(a_, c_, s);
                if (std::abs(slope) < 1e-6) break;
                s -= x / slope;
                if (s < 0.0 || s > 1.0) break;
            }
            // Halves the interval around the root, relying on x rising with s; it restarts from t
            // because Newton may have left the range.
            double lo = 0.0, hi = 1.0;
            s = t;
            for (int i = 0; i < 60; ++i) {
                const double x = bezier(a_, c_, s);
                if (std::abs(x - t) < 1e-9) break;
                if (x < t) {
                    lo = s;
                } else {
                    hi = s;
                }
                s = (lo + hi) / 2.0;
            }
            return bezier(b_, d_, s);
        }
    }
    return t;
}

}  // namespace quillmark::framework
