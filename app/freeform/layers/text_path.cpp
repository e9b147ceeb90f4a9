/*
 * Lays a caption along a polyline and paints it token by token. The layout first moves the path
 * off the curve, then measures the tokens, shrinks them to fit, and walks the moved path by
 * distance to find the centre and angle of each token. Drawing runs that layout and maps the
 * resulting plan positions to the screen, so what is painted and what the layout returns agree.
 * Nothing is kept between calls except a compiled pattern.
 */
#include "freeform/layers/text_path.h"

#include <QPainter>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "freeform/layers/outline_canvas_text.h"

namespace quillmark::freeform {
namespace {

struct PathSegment {
    PlanePoint start;
    PlanePoint end;
    double length = 0;
    double startDistance = 0;
};

// The unit left normal of the direction from point max(i-1, 0) to point min(count-1, i+1).
PlanePoint leftNormalAt(const std::vector<PlanePoint>& path, std::size_t i) {
    // Taking both neighbours smooths the direction at a corner. A direction of (3, 4) gives the
    // normal (-0.8, 0.6); coinciding neighbours give a zero normal instead of a division by zero.
    const std::size_t from = i == 0 ? 0 : i - 1;
    const std::size_t to = std::min(path.size() - 1, i + 1);
    const PlanePoint d = path[to] - path[from];
    double length = std::hypot(d.x, d.y);
    if (length == 0) length = 1;
    return {-d.y / length, d.x / length};
}

struct PathPoint {
    PlanePoint position;
    double angle = 0;
};

// Needs at least one segment, in ascending start order and with no zero length. With segments of 3
// and 4, distance 5 falls in the second at t = (5 - 3) / 4 = 0.5; distances off either end stop at
// the end point.
PathPoint pathPointAt(const std::vector<PathSegment>& segments, double distance) {
    const PathSegment* chosen = &segments.back();
    for (const PathSegment& s : segments) {
        if (s.startDistance + s.length >= distance) {
            chosen = &s;
            break;
        }
    }
    const double t = std::clamp((distance - chosen->startDistance) / chosen->length, 0.0, 1.0);
    const PlanePoint d = chosen->end - chosen->start;
    return {chosen->start + d * t, std::atan2(d.y, d.x)};
}

std::vector<std::string> tokensOf(const std::string& text) {
    // Runs of spaces are tokens too, so that their width takes up room in the layout: "ab  cd"
    // gives "ab", "  " and "cd".
    static const QRegularExpression pattern(QStringLiteral("\\S+|\\s+"));
    std::vector<std::string> tokens;
    auto it = pattern.globalMatch(QString::fromStdString(text));
    while (it.hasNext()) tokens.push_back(it.next().captured(0).toStdString());
    if (tokens.empty()) tokens.push_back(text);
    return tokens;
}

bool blank(const std::string& token) {
    return QString::fromStdString(token).trimmed().isEmpty();
}

}  // namespace

std::vector<PlanePoint> movedTextPath(const std::vector<PlanePoint>& path, double fontSize,
                                      const TextAlongPathOptions& options) {
    if (options.outwardGap == 0 || !options.sizing || path.size() < 2) return path;
    const double divisor = options.sizing->scaleDivisor();
    // Gaps below 9.8 pixels count as 4 after the subtraction. With a gap of 12, a divisor of 2 and
    // font size 10 the shift is 6.2 / 2 + 5.8 = 8.9 plan units.
    const double distance = std::max(options.outwardGap - 5.8, 4.0) / divisor + 0.58 * fontSize;
    if (!(std::abs(distance) > 1e-9)) return path;

    const std::size_t m = path.size() / 2;
    PlanePoint reference = leftNormalAt(path, m);
    // Probes a point 5 pixels to the left of the middle point; if that lies inside the polygon,
    // outside is the other side. This one decision orients the normals of the whole path.
    if (!options.outsidePolygon.empty() && options.insideTest &&
        options.insideTest(options.outsidePolygon, path[m] + reference * (5 / divisor))) {
        reference = reference * -1;
    }
    std::vector<PlanePoint> moved;
    moved.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        PlanePoint normal = leftNormalAt(path, i);
        if (dot(normal, reference) < 0) normal = normal * -1;
        PlanePoint offset = options.offset;
        // Removes just the part of the offset that points back at the curve: with normal (0, 1) an
        // offset of (3, -2) becomes (3, 0).
        if (options.keepOffsetOutside && dot(offset, normal) < 0) {
            offset = offset - normal * dot(offset, normal);
        }
        moved.push_back(path[i] + normal * distance + offset);
    }
    return moved;
}

std::vector<PathTextToken> layoutTextAlongPath(const std::vector<PlanePoint>& path,
                                               const std::string& text, double fontSize,
                                               double zoom, const TextAlongPathOptions& options) {
    if (path.size() < 2 || text.empty() || !(fontSize > 0)) return {};
    const std::vector<PlanePoint> moved = movedTextPath(path, fontSize, options);

    const std::vector<std::string> tokens = tokensOf(text);
    std::vector<double> widths;
    double total = 0;
    for (const std::string& token : tokens) {
        widths.push_back(measureTextWidth(token, fontSize, true));
        total += widths.back();
    }
    if (total < 1) total = 1;

    std::vector<PathSegment> segments;
    double length = 0;
    for (std::size_t i = 0; i + 1 < moved.size(); ++i) {
        const double d = boundaryDistance(moved[i], moved[i + 1]);
        // Skipping tiny pieces keeps the later division by the segment length valid.
        if (!(d > 1e-6)) continue;
        segments.push_back({moved[i], moved[i + 1], d, length});
        length += d;
    }
    if (segments.empty()) return {};

    // Text is shrunk but never enlarged: a path of 100 with a text width of 164 gives 82 / 164 =
    // 0.5. The same factor scales the font below, so glyphs and spacing stay in step.
    const double s = std::min(0.82 * length / total, 1.0);
    double scaledTotal = 0;
    for (double& w : widths) {
        w *= s;
        scaledTotal += w;
    }
    // The direction at the middle decides for the whole text. A flipped text is walked from the
    // far end and each angle turned by half a circle, which keeps the reading order.
    const double middleAngle = pathPointAt(segments, length / 2).angle;
    const bool flipped = middleAngle > std::numbers::pi / 2 || middleAngle <= -std::numbers::pi / 2;

    std::vector<PathTextToken> out;
    double cursor = (length - scaledTotal) / 2;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const double along = cursor + widths[k] / 2;
        const PathPoint at = pathPointAt(segments, flipped ? length - along : along);
        // The cursor moves on before blank tokens are skipped; otherwise the words would close up.
        cursor += widths[k];
        if (blank(tokens[k])) continue;
        out.push_back({tokens[k], at.position, flipped ? at.angle + std::numbers::pi : at.angle,
                       fontSize * zoom * s});
    }
    return out;
}

void drawTextAlongPath(QPainter& painter, const std::function<CanvasPoint(CanvasPoint)>& toScreen,
                       const std::vector<PlanePoint>& path, const std::string& text,
                       const QColor& colour, double fontSize, double zoom,
                       const TextAlongPathOptions& options) {
    CanvasTextOptions textOptions;
    if (options.halo) textOptions.halo = QColor(255, 255, 255, 230);
    for (const PathTextToken& token : layoutTextAlongPath(path, text, fontSize, zoom, options)) {
        const CanvasPoint at = toScreen({token.position.x, token.position.y});
        textOptions.rotation = token.angle;
        drawCanvasText(painter, token.text, {at.x, at.y}, colour, token.fontPixels, textOptions);
    }
}

}  // namespace quillmark::freeform
