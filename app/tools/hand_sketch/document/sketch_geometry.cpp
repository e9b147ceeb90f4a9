/*
 * Supplies the curve, outline, area, hit test, dash and colour helpers that drawing and export
 * build on. A plot side is a straight line or a quadratic curve whose control point is stored as
 * an offset from the middle of the side, and sketchCurveControl is where that offset becomes a
 * position. Painting uses the exact curves through path and edgePath, while clipping and hit tests
 * work on the point list from outlinePoints. The functions keep no state between calls.
 */
#include "tools/hand_sketch/document/sketch_geometry.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "shell/common/area_format.h"

namespace quillmark::sketch {
namespace {

constexpr int kCurveSteps = 32;
// Pieces per curved element when a path is walked for dashing.
constexpr int kDashCurvePieces = 48;

QPointF qp(Vec2 p) {
    return {p.x, p.y};
}

int hexValue(QChar c) {
    return QString(c).toInt(nullptr, 16);
}

// Two hex digits from position `at` as one channel: "15" gives 21. The caller must have checked
// the form of the text, since neither the length nor the digits are tested here.
int hexPair(const QString& s, int at) {
    return hexValue(s.at(at)) * 16 + hexValue(s.at(at + 1));
}

// Integers as a tolerant integer parse reads them (optional sign, decimal digits).
std::optional<long long> readInteger(const QString& text) {
    bool ok = false;
    const long long value = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

Vec2 lerpPoint(Vec2 a, Vec2 b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Because the offset is relative to the middle of a-b, a curve keeps its bulge when its corners
// move. The curve itself reaches half the offset: with (0, 0), (10, 0) and offset (0, 4) the
// control is (5, 4) and the curve's middle is (5, 2).
Vec2 sketchCurveControl(Vec2 a, Vec2 b, Vec2 offset) {
    return {(a.x + b.x) / 2 + offset.x, (a.y + b.y) / 2 + offset.y};
}

Vec2 pointOnSketchEdge(Vec2 a, Vec2 b, std::optional<Vec2> offset, double t) {
    if (!offset) return lerpPoint(a, b, t);
    const Vec2 c = sketchCurveControl(a, b, *offset);
    // Interpolating three times gives the quadratic curve point, so t = 0 is a and t = 1 is b.
    return lerpPoint(lerpPoint(a, c, t), lerpPoint(c, b, t), t);
}

std::optional<Vec2> sketchEdgeCurve(const SketchPlot& plot, int edge) {
    const auto it = plot.curves.find(edge);
    if (it == plot.curves.end()) return std::nullopt;
    return it->second;
}

QPainterPath SketchPlot::edgePath(int edge) const {
    const SketchPlot& plot = *this;
    QPainterPath path;
    const int n = static_cast<int>(plot.points.size());
    // An edge number outside the plot gives an empty path instead of reading past the points.
    if (n == 0 || edge < 0 || edge >= n) return path;
    const Vec2 a = plot.points[static_cast<std::size_t>(edge)].pos();
    const Vec2 b = plot.points[static_cast<std::size_t>((edge + 1) % n)].pos();
    path.moveTo(qp(a));
    if (const auto curve = sketchEdgeCurve(plot, edge)) {
        path.quadTo(qp(sketchCurveControl(a, b, *curve)), qp(b));
    } else {
        path.lineTo(qp(b));
    }
    return path;
}

QPainterPath SketchPlot::path() const {
    const SketchPlot& plot = *this;
    QPainterPath path;
    const int n = static_cast<int>(plot.points.size());
    if (n == 0) return path;
    path.moveTo(qp(plot.points[0].pos()));
    for (int j = 0; j < n; ++j) {
        const Vec2 a = plot.points[static_cast<std::size_t>(j)].pos();
        // The modulo joins the last corner back to the first, so a plot has as many sides as
        // corners.
        const Vec2 b = plot.points[static_cast<std::size_t>((j + 1) % n)].pos();
        if (const auto curve = sketchEdgeCurve(plot, j)) {
            path.quadTo(qp(sketchCurveControl(a, b, *curve)), qp(b));
        } else {
            path.lineTo(qp(b));
        }
    }
    path.closeSubpath();
    return path;
}

// Gives each corner once and 31 points between the ends of a curved side; four corners with one
// curved side make 35 points. The first point is not repeated at the end, so users of the list
// must close it themselves.
std::vector<Vec2> SketchPlot::outlinePoints() const {
    const SketchPlot& plot = *this;
    std::vector<Vec2> out;
    const int n = static_cast<int>(plot.points.size());
    for (int j = 0; j < n; ++j) {
        const Vec2 a = plot.points[static_cast<std::size_t>(j)].pos();
        out.push_back(a);
        const auto curve = sketchEdgeCurve(plot, j);
        if (!curve) continue;
        const Vec2 b = plot.points[static_cast<std::size_t>((j + 1) % n)].pos();
        for (int k = 1; k < kCurveSteps; ++k) {
            out.push_back(pointOnSketchEdge(a, b, curve, static_cast<double>(k) / kCurveSteps));
        }
    }
    return out;
}

double sketchSignedArea(const std::vector<Vec2>& points) {
    return signedPolygonArea(points);
}

Vec2 polygonCentroid(const std::vector<Vec2>& points) {
    if (points.empty()) return {0, 0};
    // The area keeps its sign on purpose: the sums below change sign with the direction of the
    // corners too, so both directions give the same centre.
    const double a = sketchSignedArea(points);
    const std::size_t n = points.size();
    if (std::abs(a) >= 1e-9) {
        double cx = 0;
        double cy = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 p = points[i];
            const Vec2 q = points[(i + 1) % n];
            const double c = p.x * q.y - q.x * p.y;
            cx += (p.x + q.x) * c;
            cy += (p.y + q.y) * c;
        }
        return {cx / (6 * a), cy / (6 * a)};
    }
    // Points on one line enclose no area to divide by, so their plain average is used: (0, 0) and
    // (10, 0) give (5, 0).
    double sx = 0;
    double sy = 0;
    for (const Vec2 p : points) {
        sx += p.x;
        sy += p.y;
    }
    return {sx / static_cast<double>(n), sy / static_cast<double>(n)};
}

std::optional<SketchBounds> pointBounds(const std::vector<Vec2>& points) {
    std::optional<SketchBounds> bounds;
    for (const Vec2 p : points) {
        // A single NaN or infinite coordinate would spoil the whole box. If no finite point is
        // left, the result is none.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!bounds) {
            bounds = SketchBounds{p.x, p.y, p.x, p.y};
            continue;
        }
        bounds->minX = std::min(bounds->minX, p.x);
        bounds->minY = std::min(bounds->minY, p.y);
        bounds->maxX = std::max(bounds->maxX, p.x);
        bounds->maxY = std::max(bounds->maxY, p.y);
    }
    return bounds;
}

// Counts how many sides a ray to the right of p crosses; an odd count means inside. The polygon
// closes itself from the last point to the first, and an empty one contains nothing.
bool pointInSketchPolygon(Vec2 p, const std::vector<Vec2>& polygon) {
    const std::size_t n = polygon.size();
    if (n == 0) return false;
    bool inside = false;
    for (std::size_t j = 0, i = n - 1; j < n; i = j++) {
        const Vec2 a = polygon[i];
        const Vec2 b = polygon[j];
        // Points on the boundary count as inside, so a segment running along a side survives
        // clipping.
        if (closestPointOnSegment(p, a, b).distance < 1e-7) return true;
        // The one-sided comparison counts a corner shared by two sides correctly, and it leaves
        // out level sides, for which the division below would be by zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double xc = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
            if (p.x < xc) inside = !inside;
        }
    }
    return inside;
}

ClosestPoint closestPointOnSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const double length2 = d.x * d.x + d.y * d.y;
    double t = 0;
    // Clamping keeps the result on the segment: for p = (13, 4) and the segment (0, 0) to (10, 0),
    // t is 1 and the distance 5. A segment of no length keeps t = 0 and yields a.
    if (length2 > 0) t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / length2, 0.0, 1.0);
    const Vec2 point = lerpPoint(a, b, t);
    return {sketchPointDistance(p, point), point, t};
}

double sketchPointDistance(Vec2 p, Vec2 q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Even entries of the pattern are drawn and odd ones are gaps. With {6, 3} on a contour 20 long
// the dashes are 0 to 6, 9 to 15 and 18 to 20. A pattern with an odd count swaps roles on every
// pass, so {5} gives dashes and gaps of 5.
QPainterPath dashSketchPath(const QPainterPath& path, const std::vector<double>& pattern) {
    if (pattern.empty()) return path;
    for (double entry : pattern) {
        // A zero entry could keep the walk below from advancing. The negated test also catches
        // NaN; in both cases the path is returned undashed.
        if (!(entry > 0)) return path;
    }
    // Each contour becomes a polyline (curves cut into short pieces) that is walked with the
    // pattern from its start.
    std::vector<std::vector<Vec2>> contours;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            contours.push_back({{e.x, e.y}});
        } else if (e.type == QPainterPath::LineToElement) {
            if (contours.empty()) contours.push_back({{0, 0}});
            // Later elements continue from the last point of the current contour, so points have
            // to be added in path order.
            contours.back().push_back({e.x, e.y});
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            if (contours.empty()) contours.push_back({{0, 0}});
            // Copied by value, since adding points below may move the vector's storage.
            const Vec2 p0 = contours.back().back();
            const Vec2 c1{e.x, e.y};
            const QPainterPath::Element e2 = path.elementAt(i + 1);
            const QPainterPath::Element e3 = path.elementAt(i + 2);
            const Vec2 c2{e2.x, e2.y};
            const Vec2 p3{e3.x, e3.y};
            for (int k = 1; k <= kDashCurvePieces; ++k) {
                const double t = static_cast<double>(k) / kDashCurvePieces;
                const double u = 1 - t;
                contours.back().push_back({u * u * u * p0.x + 3 * u * u * t * c1.x +
                                               3 * u * t * t * c2.x + t * t * t * p3.x,
                                           u * u * u * p0.y + 3 * u * u * t * c1.y +
                                               3 * u * t * t * c2.y + t * t * t * p3.y});
            }
            // Qt stores a cubic curve as three elements; the two extra ones were used here and
            // must not be read again.
            i += 2;
        }
    }
    QPainterPath out;
    for (const auto& polyline : contours) {
        // The length from the start of the contour up to each point, which lets pointAt find a
        // distance by binary search.
        std::vector<double> cumulative{0};
        for (std::size_t k = 1; k < polyline.size(); ++k) {
            cumulative.push_back(cumulative.back() +
                                 sketchPointDistance(polyline[k - 1], polyline[k]));
        }
        const double length = cumulative.back();
        auto pointAt = [&](double distance) {
            const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), distance);
            std::size_t k = static_cast<std::size_t>(std::distance(cumulative.begin(), it));
            // k is the end point of the piece that holds the distance. At the full length the
            // search runs past the end and is brought back to the last piece. The bounds need at
            // least two points, which the loop condition below ensures.
            k = std::clamp<std::size_t>(k, 1, polyline.size() - 1);
            const double piece = cumulative[k] - cumulative[k - 1];
            const double t = piece > 0 ? (distance - cumulative[k - 1]) / piece : 0;
            return std::pair{lerpPoint(polyline[k - 1], polyline[k], std::clamp(t, 0.0, 1.0)), k};
        };
        double distance = 0;
        std::size_t index = 0;
        while (distance < length && polyline.size() > 1) {
            const double entry = pattern[index % pattern.size()];
            const double end = std::min(distance + entry, length);
            if (index % 2 == 0) {
                const auto [start, firstPiece] = pointAt(distance);
                const auto [stop, lastPiece] = pointAt(end);
                out.moveTo(qp(start));
                // A dash that passes corners has to bend with them: with points at 0, 10 and 20,
                // the dash from 9 to 15 gets the corner at 10.
                for (std::size_t k = firstPiece; k < lastPiece; ++k) out.lineTo(qp(polyline[k]));
                out.lineTo(qp(stop));
            }
            distance = end;
            ++index;
        }
    }
    return out;
}

QColor parseSketchColor(const std::optional<std::string>& text, const QColor& fallback) {
    if (!text) return fallback;
    return parseSketchColor(std::string_view(*text), fallback);
}

QColor parseSketchColor(const std::string& text, const QColor& fallback) {
    return parseSketchColor(std::string_view(text), fallback);
}

// Plain string literals need this overload, as they would otherwise fit several of the others
// equally well. Null is caught before a string_view is built from it, which would be undefined.
QColor parseSketchColor(const char* text, const QColor& fallback) {
    if (text == nullptr) return fallback;
    return parseSketchColor(std::string_view(text), fallback);
}

QColor parseSketchColor(std::string_view raw, const QColor& fallback) {
    const QString s = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).trimmed();
    const std::string trimmed = s.toStdString();
    if (isSketchColor(trimmed)) {
        return QColor(hexPair(s, 1), hexPair(s, 3), hexPair(s, 5));
    }
    // Here the alpha is the last pair of digits, unlike Qt's own text form, which puts it first.
    if (isSketchColorWithAlpha(trimmed)) {
        return QColor(hexPair(s, 1), hexPair(s, 3), hexPair(s, 5), hexPair(s, 7));
    }
    if (s.startsWith(QStringLiteral("rgba("))) {
        // Cuts off the five characters of "rgba(" and the last character, then expects exactly
        // four parts.
        const QStringList parts = s.mid(5, s.size() - 6).split(QLatin1Char(','));
        if (parts.size() != 4) return fallback;
        int channel[3];
        for (int i = 0; i < 3; ++i) {
            const auto value = readInteger(parts[i].trimmed());
            // An unreadable channel becomes 255, and one out of range keeps its low eight bits:
            // "rgba(0, 128, 300, 0.5)" gives 0, 128, 44 and alpha 128.
            channel[i] = static_cast<int>((value ? *value : 255) & 0xff);
        }
        bool ok = false;
        double alpha = parts[3].trimmed().toDouble(&ok);
        // An unreadable alpha means opaque, while a readable one is limited to 0 to 1.
        if (!ok || std::isnan(alpha)) alpha = 1;
        alpha = std::clamp(alpha, 0.0, 1.0);
        return QColor(channel[0], channel[1], channel[2],
                      static_cast<int>(std::lround(alpha * 255)));
    }
    return fallback;
}

}  // namespace quillmark::sketch
