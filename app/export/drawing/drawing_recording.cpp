/*
 * Records drawing calls as one flat list of doubles, each operation being its code followed by its
 * operands. Segments are first gathered in a `PathOps`, whose numbers `addPath` copies between a
 * begin-path code and the fill and stroke that use them. Texts and images are kept in side lists
 * and referred to by index. A reader must know the operand count of each code to find the next
 * one, so the order and number of values written here form the format.
 */
#include "export/drawing/drawing_recording.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillmark {

namespace {

std::uint32_t eightBits(double component) {
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128, while values outside 0 to 1 end at 0
    // or 255.
    const double scaled = std::round(std::clamp(component, 0.0, 1.0) * 255.0);
    // NaN survives the clamp; it counts as 0.
    return std::isnan(scaled) ? 0u : static_cast<std::uint32_t>(scaled);
}

}  // namespace

// Packs alpha in the top byte, then red, green and blue: (1, 0.5, 0, 0) becomes 0xFF800000.
ArgbColour colourToArgb(double alpha, double red, double green, double blue) {
    return eightBits(alpha) << 24 | eightBits(red) << 16 | eightBits(green) << 8 | eightBits(blue);
}

// The text direction is not considered: `start` and `justify` are recorded as left, `end` as
// right.
double pdfTextAlignCode(PdfTextAlign align) {
    switch (align) {
        case PdfTextAlign::centre:
            return 1;
        case PdfTextAlign::right:
        case PdfTextAlign::end:
            return 2;
        case PdfTextAlign::left:
        case PdfTextAlign::start:
        case PdfTextAlign::justify:
            return 0;
    }
    return 0;
}

// ---- PathOps ----

void PathOps::moveTo(double x, double y) {
    numbers_.insert(numbers_.end(), {DrawingOp::moveTo, x, y});
}

void PathOps::lineTo(double x, double y) {
    numbers_.insert(numbers_.end(), {DrawingOp::lineTo, x, y});
}

void PathOps::quadTo(double x1, double y1, double x2, double y2) {
    numbers_.insert(numbers_.end(), {DrawingOp::quadTo, x1, y1, x2, y2});
}

void PathOps::cubicTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    numbers_.insert(numbers_.end(), {DrawingOp::cubicTo, x1, y1, x2, y2, x3, y3});
}

void PathOps::closePath() {
    numbers_.push_back(DrawingOp::closePath);
}

// Rebuilds a segment from a numeric verb: 0 move, 1 line, 2 quadratic, 3 cubic, and any other
// value closes the path. Missing numbers count as 0 and surplus ones are ignored, so a short list
// still yields an operation of full length.
void PathOps::appendSegment(int verb, const std::vector<double>& numbers) {
    auto at = [&numbers](std::size_t i) { return i < numbers.size() ? numbers[i] : 0.0; };
    switch (verb) {
        case 0:
            moveTo(at(0), at(1));
            break;
        case 1:
            lineTo(at(0), at(1));
            break;
        case 2:
            quadTo(at(0), at(1), at(2), at(3));
            break;
        case 3:
            cubicTo(at(0), at(1), at(2), at(3), at(4), at(5));
            break;
        default:
            closePath();
            break;
    }
}

// No points add nothing, not even a close; a single point adds just a move.
void PathOps::addPoints(const std::vector<PagePoint>& points, bool close) {
    if (points.empty()) return;
    moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i].x, points[i].y);
    if (close) closePath();
}

void PathOps::addRect(const PageRect& rect) {
    addPoints({{rect.left, rect.top},
               {rect.right, rect.top},
               {rect.right, rect.bottom},
               {rect.left, rect.bottom}},
              true);
}

void PathOps::addCircle(const PagePoint& centre, double radius) {
    const double cx = centre.x;
    const double cy = centre.y;
    const double r = radius;
    // Distance of the control points from the quarter points, chosen so that each cubic follows a
    // quarter circle closely. With radius 10 around (0,0), `k` is about 5.523 and the middle of
    // the first curve falls at about (7.071, 7.071), which is 10 from the centre.
    const double k = 0.5522847498 * r;
    moveTo(cx + r, cy);
    cubicTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    cubicTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    cubicTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    cubicTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    closePath();
}

// ---- DrawingRecording ----

DrawingRecording createDrawingRecording(double width, double height) {
    return DrawingRecording(width, height);
}

// Records ten numbers for each text, halo values included, so the length of the operation does not
// vary. Equal texts are stored again each time, without a search for an earlier copy.
void DrawingRecording::addText(const std::string& text, const PagePoint& position,
                               ArgbColour colour, double fontSize, PdfTextFont font,
                               PdfTextAlign align, ArgbColour haloColour, double haloWidth) {
    strings_.push_back(text);
    const auto index = static_cast<double>(strings_.size() - 1);
    // A 32-bit colour fits a double exactly, so it survives being stored among the coordinates.
    ops_.insert(ops_.end(),
                {DrawingOp::drawText, index, position.x, position.y, fontSize,
                 static_cast<double>(colour), static_cast<double>(static_cast<int>(font)),
                 pdfTextAlignCode(align), static_cast<double>(haloColour), haloWidth});
}

// An empty path records nothing at all. Otherwise the fill is written before the stroke, so a
// replay in order puts the outline on top of the filled area, and both share the one copy of the
// segments.
void DrawingRecording::addPath(const PathOps& path, std::optional<ArgbColour> fill, bool evenOdd,
                               std::optional<ArgbColour> stroke, double width, StrokeCap cap,
                               StrokeJoin join, const std::vector<double>& dashes) {
    if (path.isEmpty()) return;
    ops_.push_back(DrawingOp::beginPath);
    ops_.insert(ops_.end(), path.numbers().begin(), path.numbers().end());
    if (fill) {
        ops_.insert(ops_.end(),
                    {DrawingOp::fillPath, static_cast<double>(*fill), evenOdd ? 1.0 : 0.0});
    }
    if (stroke) {
        // Fewer than two lengths count as a solid line. The dash count is the last fixed operand
        // and tells a reader how many lengths follow: dashes {4, 2} end the operation with 2, 4,
        // 2, and a solid line ends it with 0.
        const bool dashed = dashes.size() >= 2;
        ops_.insert(ops_.end(), {DrawingOp::strokePath, static_cast<double>(*stroke), width,
                                 static_cast<double>(static_cast<int>(cap)),
                                 static_cast<double>(static_cast<int>(join)),
                                 dashed ? static_cast<double>(dashes.size()) : 0.0});
        if (dashed) ops_.insert(ops_.end(), dashes.begin(), dashes.end());
    }
}

void DrawingRecording::addStrokedLine(const PagePoint& p1, const PagePoint& p2, ArgbColour colour,
                                      double width, StrokeCap cap,
                                      const std::vector<double>& dashes) {
    PathOps path;
    path.addPoints({p1, p2});
    addPath(path, std::nullopt, false, colour, width, cap, StrokeJoin::miter, dashes);
}

// Takes over the encoded bytes by move and stores them as given; the operation holds just their
// index and the target rectangle.
void DrawingRecording::addImage(std::vector<std::uint8_t> bytes, const PageRect& rect) {
    images_.push_back(std::move(bytes));
    const auto index = static_cast<double>(images_.size() - 1);
    ops_.insert(ops_.end(),
                {DrawingOp::drawImage, index, rect.left, rect.top, rect.right, rect.bottom});
}

// Saves and restores are recorded as they come, with no check that they pair up; balancing them is
// up to the caller.
void DrawingRecording::save() {
    ops_.push_back(DrawingOp::save);
}

void DrawingRecording::restore() {
    ops_.push_back(DrawingOp::restore);
}

void DrawingRecording::clipRect(const PageRect& rect) {
    ops_.insert(ops_.end(), {DrawingOp::clipRect, rect.left, rect.top, rect.right, rect.bottom});
}

// The six numbers are a 2 by 2 matrix followed by an offset. The scale, translate and rotate calls
// all end here, so a replay has a single transform operation to handle, and their order in the
// recording matters.
void DrawingRecording::concat(double a, double b, double c, double d, double e, double f) {
    ops_.insert(ops_.end(), {DrawingOp::concat, a, b, c, d, e, f});
}

void DrawingRecording::scale(double sx) {
    scale(sx, sx);
}

void DrawingRecording::scale(double sx, double sy) {
    concat(sx, 0, 0, sy, 0, 0);
}

void DrawingRecording::translate(double dx, double dy) {
    concat(1, 0, 0, 1, dx, dy);
}

// The angle is in radians; a quarter turn records roughly 0, 1, -1, 0 with no offset, so it turns
// about the current origin.
void DrawingRecording::rotate(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    concat(c, s, -s, c, 0, 0);
}

}  // namespace quillmark
