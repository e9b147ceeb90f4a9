/*
 * Turns coordinates, lengths and colour texts into plain results without keeping state, so its
 * functions can be called in any order. Point distances go through one scaled hypotenuse, and
 * inches in a length text use the half-up rounding defined here. The polygon functions join the
 * last vertex back to the first and accept either winding direction. Empty or malformed input
 * gives quiet defaults such as an empty text, zero or the fallback colour.
 */
#include "tools/tetrawise/solver/tw_measure.h"

#include <cmath>
#include <limits>

#include "shell/common/number_text.h"
#include "tools/tetrawise/solver/tw_number_text.h"
#include "tools/tetrawise/solver/tw_work_state.h"

namespace quillmark::tetrawise {

std::string TwPt::toString() const {
    return "TwPt(" + runtimeDoubleText(x) + ", " + runtimeDoubleText(y) + ")";
}

double robustHypot(double a, double b) {
    a = std::fabs(a);
    b = std::fabs(b);
    // Infinity has to be tested before NaN. After both tests m is finite, and the zero check then
    // keeps 0 / 0 out of the scaling.
    if (std::isinf(a) || std::isinf(b)) return std::numeric_limits<double>::infinity();
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    const double m = std::max(a, b);
    if (m == 0) return 0;
    // Compensated sum of the two scaled squares.
    double sum = 0;
    double correction = 0;
    for (const double term : {(a / m) * (a / m), (b / m) * (b / m)}) {
        const double y = term - correction;
        const double t = sum + y;
        correction = (t - sum) - y;
        sum = t;
    }
    // The larger term is 1, so the sum lies between 1 and 2: for 3 and 4 it is 1.5625, whose root
    // 1.25 times 4 gives 5.
    return std::sqrt(sum) * m;
}

double twPointDistance(const TwPt& p, const TwPt& q) { return robustHypot(q.x - p.x, q.y - p.y); }

double twRoundHalfUp(double x) {
    if (!std::isfinite(x)) return x;
    const double f = std::floor(x);
    return x - f >= 0.5 ? f + 1 : f;
}

std::string twFormatFeetInches(double x) {
    if (std::isnan(x) || !(x > 0)) return {};
    double feet = std::floor(x);
    double inches = twRoundHalfUp((x - feet) * 12);
    // A fraction just under a foot can round to 12 inches and must carry: 12.99 gives 11.88, then
    // 12, and ends as 13 feet without inches.
    if (inches >= 12) {
        feet += std::floor(inches / 12);
        inches = std::fmod(inches, 12);
    }
    if (inches == 0) return formatBengaliNumber(feet) + "'";
    return formatBengaliNumber(feet) + "'" + formatBengaliNumber(inches) + "\"";
}

double twShoelaceArea(const std::vector<TwPt>& points) {
    const std::size_t n = points.size();
    if (n == 0) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TwPt& p = points[i];
        const TwPt& q = points[(i + 1) % n];
        sum += p.x * q.y - q.x * p.y;
    }
    if (sum == 0) return 0;
    return std::fabs(sum) / 2;
}

TwPt twPolygonCentroid(const std::vector<TwPt>& points) {
    const std::size_t n = points.size();
    if (n == 0) return {};
    double a2 = 0;
    double sx = 0;
    double sy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TwPt& p = points[i];
        const TwPt& q = points[(i + 1) % n];
        const double c = p.x * q.y - q.x * p.y;
        a2 += c;
        sx += (p.x + q.x) * c;
        sy += (p.y + q.y) * c;
    }
    // a2 is twice the signed area, and its sign cancels against that of sx and sy. A 2 by 2 square
    // at the origin has a2 = 8 and sx = 24, so x = 1. The threshold keeps a flat polygon from
    // dividing by almost nothing.
    if (std::fabs(a2) >= 1e-12) return {sx / (3 * a2), sy / (3 * a2)};
    double mx = 0;
    double my = 0;
    for (const TwPt& p : points) {
        mx += p.x;
        my += p.y;
    }
    return {mx / static_cast<double>(n), my / static_cast<double>(n)};
}

QColor twColourFromHex(std::string_view text, const QColor& fallback) {
    std::string hex;
    for (const char c : text) {
        if (c != '#') hex.push_back(c);
    }
    // Short colours double each digit, so "1AF" becomes "11AAFF", or (17, 170, 255).
    if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    else if (hex.size() != 6) return fallback;
    unsigned value = 0;
    for (const char c : hex) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return fallback;
        value = value * 16 + digit;
    }
    return QColor(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>(value & 0xFF));
}

double twNonZeroOr(double x, double fallback) { return (x == 0 || std::isnan(x)) ? fallback : x; }

TwPt twCornerA(const TwWorkState& state) { return state.coords.at("A"); }
TwPt twCornerB(const TwWorkState& state) { return state.coords.at("B"); }
TwPt twCornerC(const TwWorkState& state) { return state.coords.at("C"); }
TwPt twCornerD(const TwWorkState& state) { return state.coords.at("D"); }

}  // namespace quillmark::tetrawise
