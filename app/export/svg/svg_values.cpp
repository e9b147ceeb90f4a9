/*
 * Turns attribute texts into numbers, lengths, transforms and paths. svgNumberLength decides where
 * a number ends and svgNumberValue converts that stretch; the list, length, transform and path
 * readers all build on this pair. Path data is first cut into tokens, which PathReader hands out
 * to parseSvgPathData, and arcs are turned into cubic curves by appendSvgArc. Malformed input is
 * skipped or given a default instead of raising an error. Huge numbers become infinity, so
 * isFinite and isFiniteSvgPath let a caller test a result before using it.
 */
#include "export/svg/svg_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "embedding/gcc_false_positive.h"
#include "export/drawing/pd_vector_canvas.h"
#include "export/svg/svg_tree.h"

namespace quillmark {

namespace vpath = drawing_export::vpath;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Counts the digits in a row from pos; 0 when there is none or pos is at the end.
std::size_t digitsFrom(std::string_view text, std::size_t pos) {
    std::size_t i = pos;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i - pos;
}

// The magnitude class of a number text that a double cannot hold: true when it is too large.
bool overflows(std::string_view number) {
    // Only called for numbers already found to be out of range, so the rough decimal position of
    // the first non-zero digit is enough to tell too large from too small.
    std::size_t i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    long long leading = 0;  // decimal position of the first non-zero digit, relative to the point
    bool seenNonZero = false;
    bool afterPoint = false;
    long long intDigits = 0;
    long long fractionZeros = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        // Leading zeros carry no magnitude. Those behind the point are counted because each one
        // moves the first significant digit a place further down.
        if (!seenNonZero && c == '0') {
            if (afterPoint) ++fractionZeros;
            continue;
        }
        seenNonZero = true;
        if (!afterPoint) ++intDigits;
    }
    // A number made up of zeros is zero whatever its exponent says.
    if (!seenNonZero) return false;
    // For "12e400" this is 2, and 2 + 400 > 0 means too large. For "0.001e-400" it is -2, and -2 -
    // 400 means too small.
    leading = intDigits > 0 ? intDigits : -fractionZeros;
    long long exponent = 0;
    if (i < number.size()) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        for (; i < number.size(); ++i) {
            // The cap keeps a very long exponent from overflowing the integer and is still far
            // beyond the range of a double.
            exponent = std::min<long long>(exponent * 10 + (number[i] - '0'), 1'000'000'000LL);
        }
        if (negative) exponent = -exponent;
    }
    return leading + exponent > 0;
}

}  // namespace

bool SvgTransform::isFinite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(e) && std::isfinite(f);
}

// The product applies q first and this transform second. With a shift by 10 times a scale by 2, a
// becomes 2 and e stays 10, so x = 3 goes to 6 and then to 16.
SvgTransform SvgTransform::operator*(const SvgTransform& q) const {
    return {.a = a * q.a + c * q.b,
            .b = b * q.a + d * q.b,
            .c = a * q.c + c * q.d,
            .d = b * q.c + d * q.d,
            .e = a * q.e + c * q.f + e,
            .f = b * q.e + d * q.f + f};
}

// Returns 0 when no number starts at pos. "5." and ".5" are numbers, a lone "." or sign is not,
// and "1.5.5" splits into "1.5" and ".5" because a second point ends the first number.
std::size_t svgNumberLength(std::string_view text, std::size_t pos) {
    std::size_t i = pos;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t intDigits = digitsFrom(text, i);
    i += intDigits;
    if (intDigits > 0) {
        if (i < text.size() && text[i] == '.') {
            ++i;
            i += digitsFrom(text, i);
        }
    } else {
        if (i >= text.size() || text[i] != '.') return 0;
        const std::size_t fraction = digitsFrom(text, i + 1);
        if (fraction == 0) return 0;
        i += 1 + fraction;
    }
    // An "e" belongs to the number only when digits follow it. In "2em" the length is therefore 1
    // and "em" is left over as a unit.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        const std::size_t expDigits = digitsFrom(text, k);
        if (expDigits > 0) i = k + expDigits;
    }
    return i - pos;
}

// Expects a stretch measured by svgNumberLength. Other text could reach from_chars as "inf" or
// "nan", which it accepts, and overflows() understands digits only.
double svgNumberValue(std::string_view number) {
    std::string_view body = number;
    // from_chars does not accept a leading plus sign.
    if (!body.empty() && body[0] == '+') body.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
    // from_chars leaves the value untouched in this case, so the result is worked out here:
    // "1e999" gives infinity, "-1e999" minus infinity and "1e-999" zero.
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = !body.empty() && body[0] == '-';
        const double magnitude = overflows(body) ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    if (result.ec != std::errc()) return 0;
    return value;
}

// The number must fill the trimmed text: " 12 " gives 12, while "12px" and "1 2" give none.
std::optional<double> svgWholeNumber(std::string_view text) {
    const std::string_view t = svgtext::trim(text);
    if (t.empty()) return std::nullopt;
    const std::size_t length = svgNumberLength(t, 0);
    if (length == 0 || length != t.size()) return std::nullopt;
    return svgNumberValue(t);
}

std::vector<double> parseSvgNumberList(std::string_view text) {
    std::vector<double> out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Whatever is not part of a number acts as a separator, and a sign can start the next
        // number without one: "10-5" gives 10 and -5. Empty places between commas add nothing.
        const std::size_t length = svgNumberLength(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        out.push_back(svgNumberValue(text.substr(i, length)));
        i += length;
    }
    return out;
}

std::optional<double> parseSvgLength(std::optional<std::string_view> text,
                                     std::optional<double> reference) {
    if (!text) return std::nullopt;
    const std::string_view t = svgtext::trim(*text);
    if (t.empty()) return std::nullopt;
    const std::size_t length = svgNumberLength(t, 0);
    if (length == 0) return std::nullopt;
    const double value = svgNumberValue(t.substr(0, length));
    const std::string_view unit = svgtext::trim(t.substr(length));
    // A percentage needs a reference to measure against: "50%" of 200 is 100, and without a
    // reference there is no result.
    if (unit == "%") {
        if (!reference) return std::nullopt;
        return value / 100 * *reference;
    }
    // Absolute units convert at 96 units to the inch, so "72pt", "25.4mm" and "1in" all give 96.
    // Any other unit, "px" included, leaves the number as it stands.
    if (unit == "pt") return value * 96 / 72;
    if (unit == "mm") return value * 96 / 25.4;
    if (unit == "cm") return value * 96 / 2.54;
    if (unit == "in") return value * 96;
    return value;
}

SvgTransform parseSvgTransform(std::optional<std::string_view> text) {
    SvgTransform result;
    if (!text) return result;
    const std::string_view t = *text;
    if (svgtext::trim(t).empty()) return result;
    static constexpr std::string_view kNames[] = {"matrix", "translate", "scale",
                                                  "rotate", "skewX",     "skewY"};
    constexpr double kDegree = std::numbers::pi / 180;
    std::size_t i = 0;
    while (i < t.size()) {
        std::string_view name;
        for (const std::string_view candidate : kNames) {
            // Names are matched with their exact case, so "skewx" is not recognised and is skipped
            // a character at a time.
            if (t.substr(i, candidate.size()) == candidate) {
                name = candidate;
                break;
            }
        }
        if (name.empty()) {
            ++i;
            continue;
        }
        std::size_t k = i + name.size();
        while (k < t.size() && svgtext::isSpace(t[k])) ++k;
        // A name without a bracket behind it is no function; the scan goes on from its second
        // character.
        if (k >= t.size() || t[k] != '(') {
            ++i;
            continue;
        }
        const std::size_t close = t.find(')', k + 1);
        // Without a closing bracket no later function can match either.
        if (close == std::string_view::npos) break;
        const std::vector<double> n = parseSvgNumberList(t.substr(k + 1, close - k - 1));
        const auto arg = [&n](std::size_t index, double fallback) {
            return index < n.size() ? n[index] : fallback;
        };
        SvgTransform next;
        // With fewer than six numbers, next keeps its default value; numbers beyond the sixth are
        // ignored.
        if (name == "matrix") {
            if (n.size() >= 6)
                next = {.a = n[0], .b = n[1], .c = n[2], .d = n[3], .e = n[4], .f = n[5]};
        } else if (name == "translate") {
            next = {.a = 1, .b = 0, .c = 0, .d = 1, .e = arg(0, 0), .f = arg(1, 0)};
        } else if (name == "scale") {
            // A single factor applies to both axes: "scale(2)" gives 2 and 2, "scale(2 3)" gives 2
            // and 3, and an empty list gives 1 and 1.
            const double sx = arg(0, 1);
            next = {.a = sx, .b = 0, .c = 0, .d = arg(1, sx), .e = 0, .f = 0};
        } else if (name == "rotate") {
            const double angle = arg(0, 0) * kDegree;
            const SvgTransform rotation{.a = std::cos(angle),
                                        .b = std::sin(angle),
                                        .c = -std::sin(angle),
                                        .d = std::cos(angle),
                                        .e = 0,
                                        .f = 0};
            if (n.size() >= 3) {
                // Rotation about a point moves that point to the origin, turns, and moves it back.
                // The product applies its rightmost factor first, so back has to stand last. A
                // second number without a third is ignored.
                const SvgTransform to{.a = 1, .b = 0, .c = 0, .d = 1, .e = n[1], .f = n[2]};
                const SvgTransform back{.a = 1, .b = 0, .c = 0, .d = 1, .e = -n[1], .f = -n[2]};
                next = to * rotation * back;
            } else {
                next = rotation;
            }
        } else if (name == "skewX") {
            next = {.a = 1, .b = 0, .c = std::tan(arg(0, 0) * kDegree), .d = 1, .e = 0, .f = 0};
        } else {
            next = {.a = 1, .b = std::tan(arg(0, 0) * kDegree), .c = 0, .d = 1, .e = 0, .f = 0};
        }
        // Multiplying on the right makes the last function in the text act on a point first:
        // "translate(10) scale(2)" sends x = 3 to 16, whereas the reverse order would give 26.
        result = result * next;
        i = close + 1;
    }
    return result;
}

namespace {

// The text is a view into the path data, so the tokens must not outlive the string they were cut
// from.
struct PathToken {
    char letter = 0;  // 0 for a number
    std::string_view text;
};

// "e" is not in the list, so it cannot be mistaken for a command where an exponent is incomplete.
bool isCommandLetter(char c) {
    static constexpr std::string_view kCommands = "MmLlHhVvCcSsQqTtAaZz";
    return kCommands.find(c) != std::string_view::npos;
}

// Commas, blanks and unknown characters vanish here, so the reader sees only letters and numbers.
// "M10-5L.5.5" gives M, 10, -5, L, .5 and .5.
std::vector<PathToken> pathTokens(std::string_view text) {
    std::vector<PathToken> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isCommandLetter(text[i])) {
            tokens.push_back({.letter = text[i], .text = text.substr(i, 1)});
            ++i;
            continue;
        }
        const std::size_t length = svgNumberLength(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        tokens.push_back({.letter = 0, .text = text.substr(i, length)});
        i += length;
    }
    return tokens;
}

// A forward-only cursor over the tokens. number() and flag() do not move past a command letter, so
// a command with too few values cannot swallow the next one.
class PathReader {
  public:
    explicit PathReader(std::vector<PathToken> tokens) : tokens_(std::move(tokens)) {}

    bool atEnd() const { return index_ >= tokens_.size(); }
    bool nextIsNumber() const { return !atEnd() && tokens_[index_].letter == 0; }
    // Neither peek() nor skip() checks the range; callers test atEnd() or nextIsNumber() first.
    const PathToken& peek() const { return tokens_[index_]; }
    void skip() { ++index_; }

    // A coordinate: a number token is consumed; a letter or the end reads as 0.
    double number() {
        if (!nextIsNumber()) return 0;
        return svgNumberValue(tokens_[index_++].text);
    }

    // An arc flag. Compact flags ("01", "011") are split off the front of their token; a letter
    // or the end reads as 0 without consuming anything, so that an arc cut short ends there.
    bool flag() {
        if (!nextIsNumber()) return false;
        PathToken& token = tokens_[index_];
        // This is a copy of the view, so t[0] still names the flag after token.text has been
        // shortened below. For "0110" the first call returns false and leaves "110", the second
        // returns true and leaves "10" for the coordinate.
        const std::string_view t = token.text;
        if (t.size() > 1 && (t[0] == '0' || t[0] == '1') && t.find('.') == std::string_view::npos) {
            const std::string_view remainder = t.substr(1);
            // "1e5" is one number: its remainder is no number of its own.
            if (svgNumberLength(remainder, 0) == remainder.size()) {
                token.text = remainder;
                return t[0] == '1';
            }
        }
        ++index_;
        return svgNumberValue(t) != 0;
    }

  private:
    std::vector<PathToken> tokens_;
    std::size_t index_ = 0;
};

}  // namespace

// Each round of the loop handles one command with one set of values. A number where a letter could
// stand repeats the last command, so "L1 1 2 2" draws two lines. Damaged data still yields the
// segments that can be read.
VectorPath parseSvgPathData(std::string_view text) {
    VectorPath path;
    PathReader reader(pathTokens(text));
    char command = 0;
    double cx = 0, cy = 0;  // current point
    double sx = 0, sy = 0;  // subpath start
    std::optional<std::pair<double, double>> lastControl;
    // Bounds the work for huge input; a path needing more rounds than this is cut off there.
    constexpr int kMaxSteps = 1'000'000;
    for (int step = 0; step < kMaxSteps && !reader.atEnd(); ++step) {
        if (!reader.nextIsNumber()) {
            command = reader.peek().letter;
            reader.skip();
        } else if (command == 0) {
            // Numbers before the first command letter have nothing to belong to and are dropped.
            reader.skip();
            continue;
        }
        const bool relative = command >= 'a' && command <= 'z';
        const char upper = relative ? static_cast<char>(command - 'a' + 'A') : command;
        // The origin is fixed for the whole command, so all points of a relative curve are
        // measured from the point where the command started, not from one another.
        const double ox = relative ? cx : 0;
        const double oy = relative ? cy : 0;
        const auto reflected = [&]() -> std::pair<double, double> {
            // Without an earlier control point the current point stands in for it. Otherwise the
            // control point is mirrored through the current point: with the current point (10, 10)
            // and control (8, 6) the result is (12, 14).
            if (!lastControl) return {cx, cy};
            // GCC 12 misses that the control point is read only once it has been set just above.
            QM_GCC_FALSE_POSITIVE("-Wmaybe-uninitialized")
            return {2 * cx - lastControl->first, 2 * cy - lastControl->second};
            QM_GCC_FALSE_POSITIVE_END
        };
        switch (upper) {
            case 'M': {
                const double x = ox + reader.number();
                const double y = oy + reader.number();
                vpath::moveTo(path, x, y);
                cx = sx = x;
                cy = sy = y;
                lastControl.reset();
                // Further pairs after a move are lines, relative or absolute like the move itself:
                // "m1 1 2 2" moves to (1, 1) and draws to (3, 3).
                if (reader.nextIsNumber()) command = relative ? 'l' : 'L';
                break;
            }
            case 'L': {
                const double x = ox + reader.number();
                const double y = oy + reader.number();
                vpath::lineTo(path, x, y);
                cx = x;
                cy = y;
                lastControl.reset();
                break;
            }
            case 'H': {
                const double x = ox + reader.number();
                // The missing coordinate comes from the current point, so a horizontal line keeps
                // cy in both the relative and the absolute form.
                vpath::lineTo(path, x, cy);
                cx = x;
                lastControl.reset();
                break;
            }
            case 'V': {
                const double y = oy + reader.number();
                vpath::lineTo(path, cx, y);
                cy = y;
                lastControl.reset();
                break;
            }
            case 'C': {
                // Each value is read in its own statement because C++ does not fix the order in
                // which function arguments are evaluated, and reading consumes tokens.
                const double x1 = ox + reader.number();
                const double y1 = oy + reader.number();
                const double x2 = ox + reader.number();
                const double y2 = oy + reader.number();
                const double x = ox + reader.number();
                const double y = oy + reader.number();
                vpath::cubicTo(path, x1, y1, x2, y2, x, y);
                cx = x;
                cy = y;
                // The second control point is the one next to the end of the curve, so mirroring
                // it lets a following S leave in the same direction.
                lastControl = {x2, y2};
                break;
            }
            case 'S': {
                // Must run before cx and cy change, since it mirrors about the start of the new
                // curve.
                const auto [x1, y1] = reflected();
                const double x2 = ox + reader.number();
                const double y2 = oy + reader.number();
                const double x = ox + reader.number();
                const double y = oy + reader.number();
                vpath::cubicTo(path, x1, y1, x2, y2, x, y);
                cx = x;
                cy = y;
                lastControl = {x2, y2};
                break;
            }
            case 'Q': {
                const double x1 = ox + reader.number();
                const double y1 = oy + reader.number();
                const double x = ox + reader.number();
                const double y = oy + reader.number();
                vpath::quadTo(path, x1, y1, x, y);
                cx = x;
                cy = y;
                lastControl = {x1, y1};
                break;
            }
            case 'T': {
                const auto control = reflected();
                const double x = ox + reader.number();
                const double y = oy + reader.number();
                vpath::quadTo(path, control.first, control.second, x, y);
                cx = x;
                cy = y;
                // The computed control point is stored as if it had been written, so a chain of T
                // commands keeps mirroring from one curve to the next.
                lastControl = control;
                break;
            }
            case 'A': {
                const double rx = reader.number();
                const double ry = reader.number();
                const double rotation = reader.number();
                // Flags need their own reader, since they may be written without a separator
                // before the next value.
                const bool largeArc = reader.flag();
                const bool sweep = reader.flag();
                const double x = ox + reader.number();
                const double y = oy + reader.number();
                appendSvgArc(path, largeArc, sweep, cx, cy, rx, ry, rotation, x, y);
                cx = x;
                cy = y;
                lastControl.reset();
                break;
            }
            case 'Z': {
                vpath::close(path);
                // Closing returns the current point to the start of the subpath, and a following
                // relative command is measured from there.
                cx = sx;
                cy = sy;
                lastControl.reset();
                // Z itself reads no numbers, so repeating it would never use up the ones that
                // follow. They are read as line coordinates instead.
                if (reader.nextIsNumber()) command = relative ? 'l' : 'L';
                break;
            }
            default:
                break;
        }
    }
    return path;
}

// Finds the ellipse's centre from the two end points, then the start angle and the sweep angle,
// and emits cubic curves. From (0, 0) to (20, 0) with radii 10, no rotation, largeArc off and
// sweep on, the centre is (10, 0), delta is pi, and two curves meet at (10, -10).
void appendSvgArc(VectorPath& path, bool largeArc, bool sweep, double x1, double y1, double rx,
                  double ry, double rotationDegrees, double x2, double y2) {
    // A zero radius gives a straight line. Equal end points leave the centre undetermined, so they
    // take the same way out; the zero test also protects the divisions below.
    if (rx == 0 || ry == 0 || (x1 == x2 && y1 == y2)) {
        vpath::lineTo(path, x2, y2);
        return;
    }
    rx = std::abs(rx);
    ry = std::abs(ry);
    const double phi = rotationDegrees * std::numbers::pi / 180;
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const double dx = (x1 - x2) / 2;
    const double dy = (y1 - y2) / 2;
    // Half the distance between the end points, turned into the ellipse's own axes, with the
    // origin at their midpoint.
    const double x1p = c * dx + s * dy;
    const double y1p = -s * dx + c * dy;
    const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    // Above 1 the ellipse is too small to reach both points, so both radii grow by the same
    // factor. For points 20 apart and radii of 5, lambda is 4 and the radii become 10.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // Rounding can push the quotient slightly below zero when the ellipse only just fits, and the
    // square root would then give NaN.
    double k = den == 0 ? 0 : std::sqrt(std::max(num / den, 0.0));
    // Two ellipses pass through both points. The sign picks the centre whose arc matches the two
    // flags.
    if (largeArc == sweep) k = -k;
    const double cxp = k * rx * y1p / ry;
    const double cyp = -k * ry * x1p / rx;
    const double cx = c * cxp - s * cyp + (x1 + x2) / 2;
    const double cy = s * cxp + c * cyp + (y1 + y2) / 2;
    // u and v point from the centre to the start and the end, scaled to the unit circle so that
    // plain angles can be taken between them.
    const double ux = (x1p - cxp) / rx;
    const double uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx;
    const double vy = (-y1p - cyp) / ry;
    const double theta1 = std::atan2(uy, ux);
    double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    // atan2 gives the shorter way round, between -pi and pi. Adding or removing a full turn makes
    // the direction agree with sweep: -pi/2 with sweep on becomes 3 * pi/2.
    if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
    if (sweep && delta < 0) delta += 2 * std::numbers::pi;
    // One cubic covers at most about a quarter turn, which keeps the deviation from the true
    // ellipse small.
    double segmentsExact = std::ceil(std::abs(delta) / (std::numbers::pi / 2));
    if (!(segmentsExact >= 1)) segmentsExact = 1;  // also NaN
    const int n = static_cast<int>(std::min(segmentsExact, 16.0));
    const double step = delta / n;
    // Length of the control handles relative to the radius for one segment; for a quarter turn it
    // is about 0.5523.
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    // Turns a point from the ellipse's own axes back by the rotation and moves it to the centre.
    const auto place = [&](double X, double Y) -> std::pair<double, double> {
        return {c * X - s * Y + cx, s * X + c * Y + cy};
    };
    double theta = theta1;
    for (int i = 0; i < n; ++i) {
        const double next = theta + step;
        // p1 lies along the tangent at the start of the segment and p2 backwards along the tangent
        // at its end, so neighbouring segments join smoothly.
        const auto p1 = place(rx * (std::cos(theta) - t * std::sin(theta)),
                              ry * (std::sin(theta) + t * std::cos(theta)));
        const auto p2 = place(rx * (std::cos(next) + t * std::sin(next)),
                              ry * (std::sin(next) - t * std::cos(next)));
        const auto p3 = place(rx * std::cos(next), ry * std::sin(next));
        vpath::cubicTo(path, p1.first, p1.second, p2.first, p2.second, p3.first, p3.second);
        theta = next;
    }
}

// Walks the flat number list, in which a verb is followed by its coordinates, and maps each point
// while copying the verbs unchanged. The input path is not modified.
VectorPath transformedSvgPath(const VectorPath& path, const SvgTransform& m) {
    VectorPath out;
    const std::vector<double>& n = path.numbers;
    out.numbers.reserve(n.size());
    std::size_t i = 0;
    while (i < n.size()) {
        const int verb = static_cast<int>(n[i]);
        // Verbs 0 and 1 carry one point, 2 carries two and 3 carries three; any other verb carries
        // none. In {0, 5, 6, 1, 7, 8} the verbs are therefore at indexes 0 and 3. A wrong count
        // here would make coordinates be read as verbs.
        const std::size_t count = verb == 0 || verb == 1 ? 2 : verb == 2 ? 4 : verb == 3 ? 6 : 0;
        // The last coordinate sits at i + count, so that index has to exist before the points are
        // read.
        if (i + count >= n.size() && count > 0) {
            // A segment cut short is kept as it is.
            out.numbers.insert(out.numbers.end(), n.begin() + static_cast<std::ptrdiff_t>(i),
                               n.end());
            break;
        }
        out.numbers.push_back(n[i]);
        for (std::size_t k = 0; k < count; k += 2) {
            const double x = n[i + 1 + k];
            const double y = n[i + 2 + k];
            out.numbers.push_back(m.mapX(x, y));
            out.numbers.push_back(m.mapY(x, y));
        }
        i += 1 + count;
    }
    return out;
}

// Verbs are tested along with the coordinates, which does no harm as they are small whole numbers.
// An empty path counts as finite.
bool isFiniteSvgPath(const VectorPath& path) {
    return std::all_of(path.numbers.begin(), path.numbers.end(),
                       [](double v) { return std::isfinite(v); });
}

}  // namespace quillmark
