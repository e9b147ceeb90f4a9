/*
 * Turns corner indices into measurement keys and names, numbers into display text, and corner
 * points into curves and angles. Two corners go through lengthKeyBetween to a key, and
 * measuredLengthBetween looks that key up in the inputs. Number texts are first formed with ASCII
 * digits and then pass through the string overload of toBengaliDigits. The functions share no
 * mutable state, so they can be called in any order.
 */
#include "tools/land_measurement/lm_keys.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "geometry/measure_geometry.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"

namespace quillmark::landmeasure {

namespace {

constexpr const char* kBengaliDigits[10] = {"০", "১", "২", "৩", "৪", "৫", "৬", "৭", "৮", "৯"};

}  // namespace

std::string sideKey(int i) {
    return "side_" + std::to_string(i);
}
std::string curveKey(int i) {
    return "curve_" + std::to_string(i);
}
std::string diagonalKey(int i, int j) {
    return "diag_" + std::to_string(std::min(i, j)) + "_" + std::to_string(std::max(i, j));
}
std::string angleKey(int i) {
    return "angle_" + std::to_string(i);
}
std::string tiePrevKey(int i) {
    return "tie_prev_" + std::to_string(i);
}
std::string tieNextKey(int i) {
    return "tie_next_" + std::to_string(i);
}
std::string tieLineKey(int i) {
    return "tie_line_" + std::to_string(i);
}

// With n = 5, corners 4 and 0 give side_4, corners 2 and 1 give side_1, and corners 3 and 1 give
// diag_1_3. segmentName tests the same cases in the same order, so a length's key and its name
// have to change together.
std::string lengthKeyBetween(int n, int i, int j) {
    const int lo = std::min(i, j);
    const int hi = std::max(i, j);
    if (hi - lo == 1) return sideKey(lo);
    if (lo == 0 && hi == n - 1) return sideKey(n - 1);
    return diagonalKey(lo, hi);
}

std::string toBengaliDigits(std::string_view text) {
    std::string out;
    // A Bengali digit takes three bytes in UTF-8, so this is enough even when the text is all
    // digits.
    out.reserve(text.size() * 3);
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            out += kBengaliDigits[c - '0'];
        } else {
            out += c;
        }
    }
    return out;
}

std::string realText(double value) {
    std::string text = jsonNumberText(value);
    if (!std::isfinite(value)) return text;
    // Only a text with neither point nor exponent gets the suffix: "5" becomes "5.0", while
    // "1e+21" is left alone. Names such as "NaN" have already returned above.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string toBengaliDigits(double value) {
    return toBengaliDigits(realText(value));
}

std::string toBengaliDigits(std::int64_t value) {
    return toBengaliDigits(std::to_string(value));
}

std::string fixedDecimals(int digits, double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    // From this size on the number text takes over, so `digits` has no effect.
    if (std::fabs(x) >= 1e21) return jsonNumberText(x);
    // Rounded from the double's exact value with ties away from zero, so that a length typed as
    // 10.125 shows as 10.13 here as it does in the calculation steps; a value that rounds to
    // zero has no sign.
    return toStringAsFixed(x, std::clamp(digits, 0, 20));
}

std::string bengaliTwoDecimals(double x) {
    return toBengaliDigits(fixedDecimals(2, x));
}

std::string cornerLetter(int i) {
    return std::string(1, static_cast<char>(65 + i));
}

std::string letterForIndex(int i) {
    return std::string(1, static_cast<char>('a' + i));
}

std::string segmentName(int i, int j, int n) {
    const int lo = std::min(i, j);
    const int hi = std::max(i, j);
    if (hi - lo == 1) return cornerLetter(lo);
    if (lo == 0 && hi == n - 1) return cornerLetter(hi);
    return "কর্ণ(" + cornerLetter(lo) + cornerLetter(hi) + ")";
}

// The two kinds of missing value stay distinct here: NaN tells the caller that the key was never
// entered, 0 that it is present but blank. measuredLengthBetween folds both into 0.
double inputValue(const MeasurementInputs& inputs, std::string_view key) {
    const auto* entry = inputs.find(key);
    if (!entry) return std::nan("");
    return entry->value_or(0.0);
}

double measuredLengthBetween(const MeasurementInputs& inputs, int n, int i, int j) {
    const double value = inputValue(inputs, lengthKeyBetween(n, i, j));
    return std::isnan(value) || value == 0 ? 0.0 : value;
}

// For a = (0, 0), b = (10, 0), offset 2 and t = 0.5 the result is (5, 2); a negative offset moves
// the point to the other side.
LandPoint curvedSideApex(LandPoint a, LandPoint b, double offset, double t) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = geometry::hypot(dx, dy);
    const LandPoint onChord{a.x + dx * t, a.y + dy * t};
    // Written as a negation so that a NaN length also returns here instead of reaching the
    // division.
    if (!(length > 0)) return onChord;
    return {onChord.x - dy / length * offset, onChord.y + dx / length * offset};
}

void addCurvedSide(QPainterPath& path, LandPoint a, LandPoint b, bool isArc, double offset) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double chord = geometry::hypot(dx, dy);
    // Avoids dividing by zero when a and b coincide; the normal then becomes (0, 0) and the apex
    // stays at the middle.
    if (chord == 0) chord = 1;
    const double nx = -dy / chord;
    const double ny = dx / chord;
    const LandPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const LandPoint apex{mid.x + nx * offset, mid.y + ny * offset};
    if (isArc && offset != 0) {
        const double c = geometry::hypot(dx, dy);
        // w is the signed distance along the normal from the chord's middle to the circle's
        // centre, found by making a and the apex equally far from it. A chord of 8 with offset 2
        // gives w = (4 - 16) / 4 = -3 and a radius of hypot(4, 3) = 5.
        const double w = (offset * offset - c * c / 4) / (2 * offset);
        const LandPoint centre{mid.x + nx * w, mid.y + ny * w};
        const double radius = geometry::hypot(c / 2, w);
        const double twoPi = 2 * std::numbers::pi;
        const auto wrap = [twoPi](double angle) {
            angle = std::fmod(angle, twoPi);
            return angle < 0 ? angle + twoPi : angle;
        };
        const double start = std::atan2(a.y - centre.y, a.x - centre.x);
        double sweep = wrap(std::atan2(b.y - centre.y, b.x - centre.x) - start);
        const double toApex = wrap(std::atan2(apex.y - centre.y, apex.x - centre.x) - start);
        // Going in the positive direction, the apex must come before b; if it does not, the arc
        // runs the other way round. The small tolerance absorbs rounding.
        if (toApex - sweep > 1e-9) sweep -= twoPi;
        // Qt measures arc angles in degrees counter-clockwise on a y-up axis; the rectangle's
        // angles here are plain atan2 angles, so they are negated.
        const QRectF box(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
        path.arcTo(box, -start * 180 / std::numbers::pi, -sweep * 180 / std::numbers::pi);
        return;
    }
    // A quadratic curve passes halfway between the chord's middle and its control point, so the
    // control point lies at twice the offset.
    path.quadTo(2 * apex.x - mid.x, 2 * apex.y - mid.y, b.x, b.y);
}

double signedArea(const std::vector<LandPoint>& points) {
    if (points.empty()) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const LandPoint& p = points[i];
        const LandPoint& q = points[(i + 1) % points.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum / 2;
}

std::optional<double> cornerOutsideAngle(const std::vector<LandPoint>& points, int i) {
    const int n = static_cast<int>(points.size());
    if (n == 0 || i < 0 || i >= n) return std::nullopt;
    const LandPoint& cur = points[static_cast<std::size_t>(i)];
    const LandPoint& prev = points[static_cast<std::size_t>((i + n - 1) % n)];
    const LandPoint& next = points[static_cast<std::size_t>((i + 1) % n)];
    const double alpha = std::atan2(prev.y - cur.y, prev.x - cur.x);
    const double beta = std::atan2(next.y - cur.y, next.x - cur.x);
    const double area = signedArea(points);
    const double s = area < 0 ? -1.0 : 1.0;
    // For the square (0,0), (1,0), (1,1), (0,1) at corner 0, alpha is 90 and beta 0 degrees, so d
    // = -90 is raised to 270. Listed the other way round, the area is negative and d = 90 drops to
    // -270, whose size is again 270.
    double d = beta - alpha;
    if (std::isnan(d)) return std::nan("");
    const double twoPi = 2 * std::numbers::pi;
    if (s > 0) {
        while (d <= 0) d += twoPi;
    } else {
        while (d >= 0) d -= twoPi;
    }
    return std::fabs(d) * 180 / std::numbers::pi;
}

}  // namespace quillmark::landmeasure
