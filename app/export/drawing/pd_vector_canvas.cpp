/*
 * Records drawing calls as a flat list of operations, with path helpers that encode shapes as one
 * run of numbers. A shape is built with the vpath functions, then copied into the operation that
 * uses it, so the caller may go on changing its own path. A counter of open groups ties
 * pushOpacity, popGroup and finish together, and finish closes what is left open before giving the
 * list away.
 */
#include "export/drawing/pd_vector_canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillmark::drawing_export {

namespace vpath {

// A segment is a verb number followed by its coordinates: 0 and 1 take two, 2 takes four, 3 takes
// six and 4 none, so a reader must step by verb to stay aligned.
void moveTo(VectorPath& path, double x, double y) {
    path.numbers.insert(path.numbers.end(), {0, x, y});
}

void lineTo(VectorPath& path, double x, double y) {
    path.numbers.insert(path.numbers.end(), {1, x, y});
}

void quadTo(VectorPath& path, double x1, double y1, double x2, double y2) {
    path.numbers.insert(path.numbers.end(), {2, x1, y1, x2, y2});
}

void cubicTo(VectorPath& path, double x1, double y1, double x2, double y2, double x3, double y3) {
    path.numbers.insert(path.numbers.end(), {3, x1, y1, x2, y2, x3, y3});
}

void close(VectorPath& path) {
    path.numbers.push_back(4);
}

void addRect(VectorPath& path, const PdVecRect& r) {
    moveTo(path, r.x, r.y);
    lineTo(path, r.x + r.w, r.y);
    lineTo(path, r.x + r.w, r.y + r.h);
    lineTo(path, r.x, r.y + r.h);
    close(path);
}

namespace {
// The share of the radius at which a cubic's control points sit to follow a quarter circle.
constexpr double kArcFactor = 0.5522847498;
}  // namespace

void addRoundedRect(VectorPath& path, const PdVecRect& r, double radius) {
    const double limit = std::min(std::abs(r.w), std::abs(r.h)) / 2;
    // A 100 by 20 box limits a radius of 15 to 10, so the two arcs on a short side meet without
    // crossing.
    const double rad = std::min(radius, limit);
    // The negated test also sends a NaN radius to the plain rectangle.
    if (!(rad > 0)) {
        addRect(path, r);
        return;
    }
    const double k = rad * kArcFactor;
    const double left = r.x;
    const double top = r.y;
    const double right = r.x + r.w;
    const double bottom = r.y + r.h;
    moveTo(path, left + rad, top);
    lineTo(path, right - rad, top);
    // With a radius of 10, k is about 5.52, so the control points lie about 4.48 from the corner
    // along each edge.
    cubicTo(path, right - rad + k, top, right, top + rad - k, right, top + rad);
    lineTo(path, right, bottom - rad);
    cubicTo(path, right, bottom - rad + k, right - rad + k, bottom, right - rad, bottom);
    lineTo(path, left + rad, bottom);
    cubicTo(path, left + rad - k, bottom, left, bottom - rad + k, left, bottom - rad);
    lineTo(path, left, top + rad);
    cubicTo(path, left, top + rad - k, left + rad - k, top, left + rad, top);
    close(path);
}

void addPolyline(VectorPath& path, const std::vector<PdVecPoint>& points, bool closePath) {
    // Calling front() on an empty list is undefined, hence the early return.
    if (points.empty()) return;
    moveTo(path, points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) lineTo(path, points[i].x, points[i].y);
    if (closePath) close(path);
}

void addLine(VectorPath& path, const PdVecPoint& p1, const PdVecPoint& p2) {
    moveTo(path, p1.x, p1.y);
    lineTo(path, p2.x, p2.y);
}

void addOval(VectorPath& path, const PdVecPoint& c, double rx, double ry) {
    const double kx = rx * kArcFactor;
    const double ky = ry * kArcFactor;
    moveTo(path, c.x + rx, c.y);
    cubicTo(path, c.x + rx, c.y + ky, c.x + kx, c.y + ry, c.x, c.y + ry);
    cubicTo(path, c.x - kx, c.y + ry, c.x - rx, c.y + ky, c.x - rx, c.y);
    cubicTo(path, c.x - rx, c.y - ky, c.x - kx, c.y - ry, c.x, c.y - ry);
    cubicTo(path, c.x + kx, c.y - ry, c.x + rx, c.y - ky, c.x + rx, c.y);
    close(path);
}

VectorPath rectPath(const PdVecRect& rect) {
    VectorPath path;
    addRect(path, rect);
    return path;
}

}  // namespace vpath

void VectorCanvas::pushOpacity(double opacity) {
    ++depth_;
    ops_.emplace_back(OpacityOp{opacity});
}

void VectorCanvas::popGroup() {
    // An extra call records nothing, so no restore is added here without an open group to close.
    if (depth_ <= 0) return;
    --depth_;
    ops_.emplace_back(RestoreOp{});
}

VectorOpList VectorCanvas::finish() {
    while (depth_ > 0) popGroup();
    VectorOpList out = std::move(ops_);
    // A moved-from vector has unspecified content; clear() makes it surely empty, and with depth_
    // back at 0 the canvas can record again.
    ops_.clear();
    return out;
}

// Transforms and clips do not count towards depth_; they last until the restore of the group
// around them, so a temporary one needs pushOpacity first.
void VectorCanvas::transform(double a, double b, double c, double d, double e, double f) {
    ops_.emplace_back(TransformOp{a, b, c, d, e, f});
}

void VectorCanvas::clipRect(const PdVecRect& rect) {
    clipPath(vpath::rectPath(rect));
}

void VectorCanvas::clipPath(const VectorPath& path, bool evenOdd) {
    ops_.emplace_back(ClipOp{path, evenOdd});
}

void VectorCanvas::drawPath(const VectorPath& path, std::optional<ArgbColour> fill,
                            std::optional<ArgbColour> stroke, double strokeWidth, StrokeCap cap,
                            StrokeJoin join, std::optional<std::vector<double>> dash,
                            bool evenOdd) {
    if (path.numbers.empty() || (!fill && !stroke)) return;
    ops_.emplace_back(PathOp{path, fill, stroke, strokeWidth, cap, join, std::move(dash), evenOdd});
}

void VectorCanvas::drawText(const std::string& text, ArgbColour colour, PdTextAlign align, double x,
                            double y, double size, bool bold, bool italic,
                            std::optional<ArgbColour> haloColour, double haloWidth) {
    if (text.empty() || !(size > 0)) return;
    ops_.emplace_back(TextOp{text, x, y, size, colour, bold, italic, align, haloColour, haloWidth});
}

void VectorCanvas::drawTextMiddle(const std::string& text, ArgbColour colour, bool bold, double x,
                                  double y, double size, PdTextAlign align,
                                  std::optional<ArgbColour> haloColour, double haloWidth) {
    // At size 10 the baseline lands 2.375 below y.
    drawText(text, colour, align, x, y + 0.2375 * size, size, bold, false, haloColour, haloWidth);
}

void VectorCanvas::drawImage(const std::string& key, const PdVecRect& rect) {
    ops_.emplace_back(ImageOp{key, rect});
}

// depth_ is left alone, so the list must be balanced: finish would not close a group left open in
// it. It must also not be this canvas's own ops(), since insert cannot take a range from the
// vector it grows.
void VectorCanvas::appendOps(const VectorOpList& ops) {
    ops_.insert(ops_.end(), ops.begin(), ops.end());
}

}  // namespace quillmark::drawing_export
