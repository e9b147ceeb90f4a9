#include "export/drawing/svg_canvas_recorder.h"

#include <cmath>

#include "export/drawing/svg_text.h"

namespace quillmark::drawing_export {

namespace {

double zeroIfNan(double value) {
    return std::isnan(value) ? 0.0 : value;
}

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

SvgMatrix SvgMatrix::multiplied(const SvgMatrix& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}

SvgCanvasRecorder::SvgCanvasRecorder(double width, double height)
    : width(sizeOrOne(width)), height(sizeOrOne(height)) {}

SvgRecorderState SvgCanvasRecorder::currentState() const {
    return {fillStyle, strokeStyle, lineWidth,    lineCap, lineJoin, globalAlpha,
            font,      textAlign,   textBaseline, matrix,  clipId};
}

void SvgCanvasRecorder::save() {
    stateStack.push_back(currentState());
}

void SvgCanvasRecorder::restore() {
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
    matrix = matrix.multiplied({a, b, c, d, e, f});
}

void SvgCanvasRecorder::scale(double sx, double sy) {
    transform(zeroIfNan(sx), 0, 0, zeroIfNan(sy), 0, 0);
}

void SvgCanvasRecorder::rotate(double radians) {
    const double t = zeroIfNan(radians);
    transform(std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0);
}

void SvgCanvasRecorder::translate(double dx, double dy) {
    transform(1, 0, 0, 1, zeroIfNan(dx), zeroIfNan(dy));
}

void SvgCanvasRecorder::beginPath() {
    path = {};
}

void SvgCanvasRecorder::moveTo(double x, double y) {
    path.push_back("M " + svgNumber(x) + " " + svgNumber(y));
}

void SvgCanvasRecorder::lineTo(double x, double y) {
    path.push_back("L " + svgNumber(x) + " " + svgNumber(y));
}

void SvgCanvasRecorder::rect(double x, double y, double w, double h) {
    path.push_back("M " + svgNumber(x) + " " + svgNumber(y) + " h " + svgNumber(w) + " v " +
                   svgNumber(h) + " h " + svgNumber(-w) + " Z");
}

void SvgCanvasRecorder::clip() {
    if (path.empty()) return;
    ++clipCounter;
    const std::string id = "as-clip-" + std::to_string(clipCounter);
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
    addElement("<g " + styleAttributes() + "><svg " + place + " viewBox=\"" + svgNumber(source->x) +
               " " + svgNumber(source->y) + " " + svgNumber(source->width) + " " +
               svgNumber(source->height) + "\" preserveAspectRatio=\"none\"><image href=\"" + href +
               "\" x=\"0\" y=\"0\" width=\"" + std::to_string(pw) + "\" height=\"" +
               std::to_string(ph) + "\"/></svg></g>");
}

}  // namespace quillmark::drawing_export
