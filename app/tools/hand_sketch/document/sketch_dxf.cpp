/*
 * Walks the document once and streams DXF code and value pairs into one tag writer, whose text is
 * the result. Plots, lines, dimensions and texts are all reduced to LINE and TEXT entities by
 * writeDxfLine and writeDxfText, which also turn the y axis over. Curved sides are sampled into
 * short lines, and hatch segments are cut to the plot outline by clipSegmentToOutline before they
 * are written. Hidden plots and lines are skipped but still use up their number, so with the first
 * plot hidden the second is still on PLOT_2.
 */
#include "tools/hand_sketch/document/sketch_dxf.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/dxf_tag_writer.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_layout.h"

namespace quillmark::sketch {
namespace {

// Reals with three decimals at most, texts as dxfEscapeText gives them, CR LF between lines.
constexpr cad::DxfTagForm kSketchTags{formatSketchNumber, nullptr, "\r\n"};

// Callers pass sketch coordinates as they are; negating y happens here and must not be done
// before. The point (3, 5) is written as 3, -5.
void writeDxfLine(cad::DxfTagWriter& out, Vec2 a, Vec2 b, const std::string& layer) {
    out.tag(0, "LINE");
    out.tag(8, layer);
    out.real(10, a.x);
    out.real(20, -a.y);
    out.tag(30, "0");
    out.real(11, b.x);
    out.real(21, -b.y);
    out.tag(31, "0");
}

void writeDxfText(cad::DxfTagWriter& out, const std::string& text, Vec2 at, double height,
                  double angle, const std::string& layer) {
    // A blank text leaves no entity, so callers need not test for one.
    if (trimmedText(text).empty()) return;
    double d = angle * 180 / std::numbers::pi;
    // Keeps text from standing on its head: an angle beyond a quarter turn is turned by half a
    // circle. For example 120 becomes 300 and is written as -300, the same direction as 60. The
    // sign flips on writing because y is negated.
    if (d > 90 || d < -90) d += 180;
    out.tag(0, "TEXT");
    out.tag(8, layer);
    out.real(10, at.x);
    out.real(20, -at.y);
    out.tag(30, "0");
    out.real(40, height);
    out.tag(1, dxfEscapeText(text));
    out.real(50, -d);
    // Codes 72 = 1 and 73 = 2 centre the text across and in height. With them DXF places the text
    // by the second point (11, 21), so that point must be written too.
    out.tag(72, "1");
    out.real(11, at.x);
    out.real(21, -at.y);
    out.tag(31, "0");
    out.tag(73, "2");
}

// Values of $INSUNITS: 1 inches, 2 feet, 6 metres. A unit text other than these three gives 0,
// unitless.
const char* unitCode(const std::string& unit) {
    if (unit == "inch") return "1";
    if (unit == "feet") return "2";
    if (unit == "meter") return "6";
    return "0";
}

}  // namespace

std::string formatSketchNumber(double value) {
    // The drawing's files keep the sign of a negative value that rounds to zero ("-0"), so a
    // coordinate just left of an axis stays on its side; an exact zero has none.
    std::string text = toStringAsFixed(value, 3);
    // Text without a decimal point is returned whole, since cutting its zeros would turn 100 into
    // 1.
    if (text.find('.') == std::string::npos) return text;
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == '0') --end;
    // "12.500" loses two zeros and becomes "12.5"; "3.000" loses three and then the bare point,
    // giving "3".
    if (end < text.size()) {
        if (end > 0 && text[end - 1] == '.') --end;
        text.erase(end);
    }
    if (value < 0 && text.front() != '-') text.insert(text.begin(), '-');
    return text;
}

std::string dxfEscapeText(std::string_view text) {
    QString source = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    source.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::string out;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const char16_t unit = source.at(i).unicode();
        // The loop runs over UTF-16 units, so a code point above 0xFFFF arrives as two of them,
        // and both halves have to be skipped together.
        if (QChar::isHighSurrogate(unit) && i + 1 < source.size() &&
            QChar::isLowSurrogate(source.at(i + 1).unicode())) {
            ++i;  // a code point above 0xFFFF: dropped
            continue;
        }
        if (unit < 128) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        char hex[16];
        std::snprintf(hex, sizeof hex, "\\U+%04X", static_cast<unsigned>(unit));
        out += hex;
    }
    return out;
}

// Collects the parameters where a-b crosses the outline, sorts them and keeps the stretches whose
// middle lies inside. This also works for concave outlines, which can give several pieces. From
// (-5, 5) to (15, 5) across a square from 0 to 10 the parameters are 0, 0.25, 0.75, 1, and only
// the middle stretch stays: (0, 5) to (10, 5).
std::vector<ClippedPiece> clipSegmentToOutline(Vec2 a, Vec2 b, const std::vector<Vec2>& outline) {
    const Vec2 d = b - a;
    std::vector<double> params = {0, 1};
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = outline[i];
        const Vec2 e = outline[(i + 1) % n] - p;
        const double den = d.x * e.y - d.y * e.x;
        // A side parallel to the segment has no single crossing, and dividing by its near-zero
        // determinant would give useless parameters.
        if (std::abs(den) < 1e-12) continue;
        const double t = ((p.x - a.x) * e.y - (p.y - a.y) * e.x) / den;
        const double s = ((p.x - a.x) * d.y - (p.y - a.y) * d.x) / den;
        if (t > 0 && t < 1 && s >= 0 && s <= 1) params.push_back(t);
    }
    std::sort(params.begin(), params.end());
    std::vector<ClippedPiece> pieces;
    for (std::size_t i = 0; i + 1 < params.size(); ++i) {
        const double t0 = params[i];
        const double t1 = params[i + 1];
        // A crossing through a corner is found on both adjoining sides; the empty stretch between
        // the two equal parameters is dropped here.
        if (t1 - t0 < 1e-9) continue;
        if (pointInSketchPolygon(a + d * ((t0 + t1) / 2), outline)) {
            pieces.push_back({a + d * t0, a + d * t1});
        }
    }
    return pieces;
}

std::string writeSketchDxf(const SketchDocument& document) {
    cad::DxfTagWriter out(kSketchTags);
    out.tag(0, "SECTION");
    out.tag(2, "HEADER");
    out.tag(9, "$INSUNITS");
    out.tag(70, unitCode(document.unit));
    out.tag(0, "ENDSEC");
    out.tag(0, "SECTION");
    out.tag(2, "ENTITIES");

    const double sideHeight = 13 * 0.75 * document.fontScaleFor("side");
    for (std::size_t p = 0; p < document.plots.size(); ++p) {
        const SketchPlot& plot = document.plots[p];
        if (!plot.visible) continue;
        const std::string number = std::to_string(p + 1);
        const int n = static_cast<int>(plot.points.size());
        for (int j = 0; j < n; ++j) {
            // A hidden side loses its label as well as its line.
            if (plot.hiddenEdges.contains(j)) continue;
            const Vec2 a = plot.points[static_cast<std::size_t>(j)].pos();
            const Vec2 b = plot.points[static_cast<std::size_t>((j + 1) % n)].pos();
            const auto curve = sketchEdgeCurve(plot, j);
            if (curve) {
                Vec2 previous = a;
                for (int m = 1; m <= 32; ++m) {
                    // Each short line starts where the last one ended, so the 32 pieces join
                    // without gaps.
                    const Vec2 q = pointOnSketchEdge(a, b, curve, m / 32.0);
                    writeDxfLine(out, previous, q, "PLOT_" + number);
                    previous = q;
                }
            } else {
                writeDxfLine(out, a, b, "PLOT_" + number);
            }
            const auto label = plot.labels.find(j);
            if (label != plot.labels.end()) {
                // The label sits on the middle of the side, on the curve if there is one, but is
                // turned along the straight line between the corners.
                writeDxfText(out, label->second, pointOnSketchEdge(a, b, curve, 0.5), sideHeight,
                             std::atan2(b.y - a.y, b.x - a.x), "LABEL");
            }
        }
        // Hatching needs the complete boundary: one hidden side is enough to leave it out.
        if (plot.hatch && plot.hatch->style != "none" && plot.hiddenEdges.empty()) {
            const std::vector<Vec2> outline = plot.outlinePoints();
            const HatchGeometry geometry = plot.hatchGeometry(0, true);
            for (const HatchSegment& segment : geometry.lines) {
                for (const ClippedPiece& piece :
                     clipSegmentToOutline(segment.a, segment.b, outline)) {
                    writeDxfLine(out, piece.a, piece.b, "HATCH_" + number);
                }
            }
            for (const Vec2 dot : geometry.dots) {
                writeDxfLine(out, {dot.x - 0.4, dot.y}, {dot.x + 0.4, dot.y}, "HATCH_" + number);
            }
        }
        if (plot.showName && n >= 3) {
            writeDxfText(out, plot.title(), polygonCentroid(plot.corners()), 11.25, 0,
                         "LABEL");
        }
    }

    for (std::size_t k = 0; k < document.lines.size(); ++k) {
        const SketchLine& line = document.lines[k];
        if (!line.visible || line.points.size() < 2) continue;
        const Vec2 a = line.points[0].pos();
        const Vec2 b = line.points[1].pos();
        writeDxfLine(out, a, b, "LINE_" + std::to_string(k + 1));
        if (!line.text.empty()) {
            writeDxfText(out, line.text, lerpPoint(a, b, 0.5), 9.75,
                         std::atan2(b.y - a.y, b.x - a.x), "LABEL");
        }
    }

    for (const SketchDimension& dim : document.dims) {
        if (!dim.visible || dim.points.size() < 2) continue;
        // An angle is drawn as its two arms from the middle point, without an arc. With only two
        // points it falls through to the straight form below.
        if (dim.kind == "angular" && dim.points.size() >= 3) {
            const Vec2 vertex = document.resolvePoint(dim.points[1]);
            writeDxfLine(out, vertex, document.resolvePoint(dim.points[0]), "DIM");
            writeDxfLine(out, vertex, document.resolvePoint(dim.points[2]), "DIM");
        } else {
            const Vec2 a = document.resolvePoint(dim.points.front());
            const Vec2 b = document.resolvePoint(dim.points.back());
            // A diagonal is measured directly between its points, so its stored offset is ignored.
            const OffsetSegment g = offsetSegment(a, b, dim.kind == "diagonal" ? 0 : dim.offset);
            writeDxfLine(out, g.aOffset, g.bOffset, "DIM");
            if (dim.kind == "dimension" && dim.extensionLines) {
                writeDxfLine(out, g.a, g.aOffset, "DIM");
                writeDxfLine(out, g.b, g.bOffset, "DIM");
            }
        }
        const LabelPlacement place = dimensionLabelPlacement(document, dim, 1);
        writeDxfText(out, dim.text, place.anchor, dim.fontSize * 0.75, place.angle, "DIM");
    }

    for (const SketchText& text : document.texts) {
        if (!text.visible) continue;
        if (text.leader) writeDxfLine(out, *text.leader, {text.x, text.y}, "TEXT");
        // Free texts store degrees while writeDxfText expects radians.
        writeDxfText(out, text.text, {text.x, text.y}, text.size * 0.75,
                     text.rotation * std::numbers::pi / 180, "TEXT");
    }

    out.tag(0, "ENDSEC");
    out.tag(0, "EOF");
    return out.writtenWithoutLastLineEnd();
}

}  // namespace quillmark::sketch
