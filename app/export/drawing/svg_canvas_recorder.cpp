/*
 * Turns canvas-style drawing calls into the text of SVG elements. Path calls collect command
 * strings, which fill, stroke and clip join into one path, while text and image calls write
 * elements of their own. Drawn elements pass through addElement into the body, and clips go to the
 * definitions, which elements refer to by id. Styles, matrix and clip are written out as they
 * stand at the moment of the call, so they must be set beforehand. Save and restore cover that
 * state but not the current path, the body, the definitions or the clip counter.
 */
#include "export/drawing/svg_canvas_recorder.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "export/drawing/svg_text.h"

namespace quillmark::drawing_export {

namespace {

double zeroIfNan(double value) {
    return std::isnan(value) ? 0.0 : value;
}

// A page size of zero or NaN becomes 1, since a view box with a zero side shows nothing.
double sizeOrOne(double value) {
    return (value == 0.0 || std::isnan(value)) ? 1.0 : value;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += ' ';
        text += part;
    }
    return text;
}

std::string matrixText(const SvgMatrix& m) {
    return svgNumber(m.a) + " " + svgNumber(m.b) + " " + svgNumber(m.c) + " " + svgNumber(m.d) +
           " " + svgNumber(m.e) + " " + svgNumber(m.f);
}

}  // namespace

// The other matrix acts first and this one second. With this one moving by 10 in x and the other
// doubling, a is 2 and e is 10, so x = 3 lands at 16.
SvgMatrix SvgMatrix::multiplied(const SvgMatrix& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}

SvgCanvasRecorder::SvgCanvasRecorder(double width, double height)
    : width(sizeOrOne(width)), height(sizeOrOne(height)) {}

SvgRecorderState SvgCanvasRecorder::currentState() const {
    // The values are listed in the order of the state's fields, so a field added there has to be
    // added here and in restore too.
    return {fillStyle, strokeStyle, lineWidth,    lineCap, lineJoin, globalAlpha,
            font,      textAlign,   textBaseline, matrix,  clipId};
}

void SvgCanvasRecorder::save() {
    stateStack.push_back(currentState());
}

void SvgCanvasRecorder::restore() {
    // A restore without a matching save changes nothing.
    if (stateStack.empty()) return;
    SvgRecorderState state = std::move(stateStack.back());
    stateStack.pop_back();
    fillStyle = std::move(state.fillStyle);
    strokeStyle = std::move(state.strokeStyle);
    lineWidth = state.lineWidth;
    lineCap = std::move(state.lineCap);
    lineJoin = std::move(state.lineJoin);
    globalAlpha = state.globalAlpha;
    font = std::move(state.font);
    textAlign = std::move(state.textAlign);
    textBaseline = std::move(state.textBaseline);
    matrix = state.matrix;
    clipId = std::move(state.clipId);
}

void SvgCanvasRecorder::transform(double a, double b, double c, double d, double e, double f) {
    // The new transform goes on the right, so it acts in the coordinates already in force: a
    // translate after a scale by 2 moves twice as far on the page.
    matrix = matrix.multiplied({a, b, c, d, e, f});
}

void SvgCanvasRecorder::scale(double sx, double sy) {
    transform(zeroIfNan(sx), 0, 0, zeroIfNan(sy), 0, 0);
}

void SvgCanvasRecorder::rotate(double radians) {
    const double t = zeroIfNan(radians);
    // A quarter turn takes (1, 0) to (0, 1), which is clockwise on a page whose y grows downwards.
    transform(std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0);
}

void SvgCanvasRecorder::translate(double dx, double dy) {
    transform(1, 0, 0, 1, zeroIfNan(dx), zeroIfNan(dy));
}

void SvgCanvasRecorder::beginPath() {
    path = {};
}

void SvgCanvasRecorder::moveTo(double x, double y) {
    // Coordinates are stored untransformed. The matrix is added when the path is painted or used
    // as a clip, so the one in force at that time applies to the whole path.
    path.push_back("M " + svgNumber(x) + " " + svgNumber(y));
}

void SvgCanvasRecorder::lineTo(double x, double y) {
    path.push_back("L " + svgNumber(x) + " " + svgNumber(y));
}

void SvgCanvasRecorder::rect(double x, double y, double w, double h) {
    // The sides are relative steps, so a negative width or height draws the rectangle to the left
    // or upwards from its starting corner.
    path.push_back("M " + svgNumber(x) + " " + svgNumber(y) + " h " + svgNumber(w) + " v " +
                   svgNumber(h) + " h " + svgNumber(-w) + " Z");
}

void SvgCanvasRecorder::roundRect(double x, double y, double w, double h, double radius) {
    // NaN anywhere stays NaN (and so writes 0), as the corner sums would.
    double r = std::abs(radius);
    // Half the shorter side is the limit, so that opposite corners do not overlap: a radius of 15
    // on a 100 by 20 rectangle becomes 10.
    r = std::min({r, std::abs(w) / 2, std::abs(h) / 2});
    // NaN compares false with everything, so whether the minimum above keeps it depends on
    // argument order; it is therefore set explicitly.
    if (std::isnan(radius) || std::isnan(w) || std::isnan(h)) r = std::nan("");
    if (r < 0) r = 0;
    const auto n = [](double v) { return svgNumber(v); };
    // Each corner is a quadratic curve with the rectangle's corner as its control point, so it
    // only approximates a circular arc.
    path.push_back("M " + n(x + r) + " " + n(y) + " H " + n(x + w - r) + " Q " + n(x + w) + " " +
                   n(y) + " " + n(x + w) + " " + n(y + r) + " V " + n(y + h - r) + " Q " +
                   n(x + w) + " " + n(y + h) + " " + n(x + w - r) + " " + n(y + h) + " H " +
                   n(x + r) + " Q " + n(x) + " " + n(y + h) + " " + n(x) + " " + n(y + h - r) +
                   " V " + n(y + r) + " Q " + n(x) + " " + n(y) + " " + n(x + r) + " " + n(y) +
                   " Z");
}

void SvgCanvasRecorder::arc(double cx, double cy, double radius, double startAngle,
                            double endAngle) {
    constexpr double kTurn = 2 * 3.14159265358979323846;
    const double r = std::isnan(radius) ? 0.0 : std::abs(radius);
    const double start = zeroIfNan(startAngle);
    const double end = zeroIfNan(endAngle);
    double sweep = end - start;
    // A backward sweep is turned into the forward one that ends at the same angle. From 3 pi / 2
    // to 0 the difference is -3 pi / 2, which becomes pi / 2.
    if (sweep < 0) sweep = std::fmod(sweep, kTurn) + kTurn;
    const auto point = [&](double angle) {
        return svgNumber(cx + r * std::cos(angle)) + " " + svgNumber(cy + r * std::sin(angle));
    };
    // When a path has already been started, the arc is joined to it by a straight line.
    path.push_back((path.empty() ? "M " : "L ") + point(start));
    const std::string radii = svgNumber(r) + " " + svgNumber(r);
    // An SVG arc whose two ends coincide draws nothing, so a full turn is written as two halves by
    // way of the opposite point.
    if (std::abs(sweep) >= 6.283184307179586) {
        path.push_back("A " + radii + " 0 1 1 " + point(start + kTurn / 2));
        path.push_back("A " + radii + " 0 1 1 " + point(start));
        return;
    }
    // Two arcs in the same direction can fit the same radii and end points; this flag picks the
    // one longer than half a turn.
    const char* large = std::abs(sweep) > kTurn / 2 ? "1" : "0";
    path.push_back("A " + radii + " 0 " + large + " 1 " + point(end));
}

void SvgCanvasRecorder::fill() {
    // The path is kept after painting, so the same outline can be stroked after it is filled.
    if (path.empty()) return;
    addElement("<path d=\"" + joined(path) + "\" fill=\"" + escapeSvgText(fillStyle) +
               "\" stroke=\"none\" " + styleAttributes() + "/>");
}

void SvgCanvasRecorder::stroke() {
    if (path.empty()) return;
    addElement("<path d=\"" + joined(path) + "\" fill=\"none\" stroke=\"" +
               escapeSvgText(strokeStyle) + "\" stroke-width=\"" + svgNumber(lineWidth) +
               "\" stroke-linecap=\"" + escapeSvgText(lineCap) + "\" stroke-linejoin=\"" +
               escapeSvgText(lineJoin) + "\" " + styleAttributes() + "/>");
}

namespace {

std::string textAnchorOf(std::string_view align) {
    if (align == "center") return "middle";
    if (align == "right" || align == "end") return "end";
    return "start";
}

// Maps canvas baseline names to SVG ones; a name not listed here falls back to the alphabetic
// baseline.
std::string dominantBaselineOf(std::string_view baseline) {
    if (baseline == "top") return "text-before-edge";
    if (baseline == "hanging") return "hanging";
    if (baseline == "middle") return "central";
    if (baseline == "ideographic") return "ideographic";
    if (baseline == "bottom") return "text-after-edge";
    return "alphabetic";
}

}  // namespace

void SvgCanvasRecorder::fillText(const std::string& text, double x, double y) {
    addTextElement(text, x, y, "fill=\"" + escapeSvgText(fillStyle) + "\"");
}

void SvgCanvasRecorder::strokeText(const std::string& text, double x, double y) {
    addTextElement(text, x, y,
                   "fill=\"none\" stroke=\"" + escapeSvgText(strokeStyle) + "\" stroke-width=\"" +
                       svgNumber(lineWidth) + "\"");
}

void SvgCanvasRecorder::addTextElement(const std::string& text, double x, double y,
                                       const std::string& paint) {
    addElement("<text x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" " + paint +
               " style=\"font:" + escapeSvgText(font) + "\" text-anchor=\"" +
               textAnchorOf(textAlign) + "\" dominant-baseline=\"" +
               dominantBaselineOf(textBaseline) + "\" " + styleAttributes() + ">" +
               escapeSvgText(text) + "</text>");
}

void SvgCanvasRecorder::clip() {
    if (path.empty()) return;
    ++clipCounter;
    const std::string id = "as-clip-" + std::to_string(clipCounter);
    // The definition keeps the matrix of this moment, so later changes of the matrix move the
    // drawings but not the clip.
    defs.push_back("<clipPath id=\"" + id + "\"><path d=\"" + joined(path) +
                   "\" transform=\"matrix(" + matrixText(matrix) + ")\"/></clipPath>");
    clipId = id;
}

std::string SvgCanvasRecorder::styleAttributes() const {
    return "transform=\"matrix(" + matrixText(matrix) + ")\" opacity=\"" + svgNumber(globalAlpha) +
           "\"";
}

void SvgCanvasRecorder::addElement(const std::string& element) {
    if (clipId.empty()) {
        body.push_back(element);
    } else {
        // The clip sits on a group without a transform. On the element itself, the element's own
        // matrix would be applied to the clip as well.
        body.push_back("<g clip-path=\"url(#" + clipId + ")\">" + element + "</g>");
    }
}

void SvgCanvasRecorder::drawImage(const std::string& reference, int pixelWidth, int pixelHeight,
                                  double x, double y, double w, double h,
                                  std::optional<SvgSourceRect> source) {
    if (reference.empty()) return;
    const std::string href = escapeSvgText(reference);
    const std::string place = "x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" width=\"" +
                              svgNumber(w) + "\" height=\"" + svgNumber(h) + "\"";
    if (!source) {
        addElement("<image href=\"" + href + "\" " + place + " preserveAspectRatio=\"none\" " +
                   styleAttributes() + "/>");
        return;
    }
    const int pw = pixelWidth == 0 ? 1 : pixelWidth;
    const int ph = pixelHeight == 0 ? 1 : pixelHeight;
    // The inner view box picks out the source part and stretches it over the target. For a 200 by
    // 100 image with a source of 100 by 100 at x = 50, drawn at 40 by 40, one pixel becomes 0.4
    // units. The image keeps its full pixel size inside, so the source is measured in pixels.
    addElement("<g " + styleAttributes() + "><svg " + place + " viewBox=\"" + svgNumber(source->x) +
               " " + svgNumber(source->y) + " " + svgNumber(source->width) + " " +
               svgNumber(source->height) + "\" preserveAspectRatio=\"none\"><image href=\"" + href +
               "\" x=\"0\" y=\"0\" width=\"" + std::to_string(pw) + "\" height=\"" +
               std::to_string(ph) + "\"/></svg></g>");
}

}  // namespace quillmark::drawing_export
