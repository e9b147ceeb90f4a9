/*
 * Builds SVG markup by string concatenation. writeSketchSvg first measures the visible content,
 * then appends plots, lines, dimensions, texts and marks to a body string; SVG paints in document
 * order, so later groups lie over earlier ones. Clip paths for hatches gather in a second string,
 * which lets them stand in a defs element ahead of the body. The helpers keep no state between
 * calls: they return a fragment or append to the strings passed in. Blocks of text go through
 * svgTextBlock, which turns, centres and escapes them, while the symbols of marks are drawn around
 * the origin and moved into place by a surrounding group.
 */
#include "tools/hand_sketch/document/sketch_svg.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "embedding/gcc_false_positive.h"
#include "shell/common/text_forms.h"
#include "tools/hand_sketch/document/sketch_dxf.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_layout.h"

namespace quillmark::sketch {
namespace {

constexpr double kPi = std::numbers::pi;

std::string N(double value) {
    return formatSketchNumber(value);
}

// The blank between the two numbers is the separator that both path data and the translate
// transform accept, so the same helper serves both.
std::string pt(Vec2 p) {
    return N(p.x) + " " + N(p.y);
}

// The leading blank lets calls be chained straight after a tag name or another attribute. The
// value is written as given, so it must not hold a double quote, an ampersand or a less-than sign;
// callers pass numbers, colours, fixed words and path data.
std::string attr(std::string_view name, const std::string& value) {
    // GCC 12 takes the copy of the short literal for an unbounded, overlapping one.
    QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
    return " " + std::string(name) + "=\"" + value + "\"";
    QM_GCC_FALSE_POSITIVE_END
}

// C(c, f): the colour text read with the fallback, itself read with opaque black as fallback.
std::string colorOf(const std::optional<std::string>& text, std::string_view fallback) {
    // Two levels of fallback mean that a missing or unreadable colour still gives a valid one:
    // first the fallback text, and black if that cannot be read either.
    return sketchColorHex(parseSketchColor(text, parseSketchColor(fallback, QColor(Qt::black))));
}

std::string colorOf(const std::string& text, std::string_view fallback) {
    return colorOf(std::optional<std::string>(text), fallback);
}

std::vector<std::string> splitLines(const std::string& text) {
    // Starts with one empty line, so the result is never empty: an empty text gives one line and
    // "a\n" gives two. svgTextBlock relies on this when it centres by the number of lines.
    std::vector<std::string> lines{std::string()};
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    return lines;
}

std::string svgLine(Vec2 a, Vec2 b, const std::string& rest) {
    return "<line" + attr("x1", N(a.x)) + attr("y1", N(a.y)) + attr("x2", N(b.x)) +
           attr("y2", N(b.y)) + rest + "/>";
}

// An empty result means a solid line, and callers then leave out stroke-dasharray altogether.
// Styles other than the two named here count as solid.
std::string dashOf(const std::string& lineStyle, const char* dashed, const char* dotted) {
    if (lineStyle == "dashed") return dashed;
    if (lineStyle == "dotted") return dotted;
    return {};
}

void writePlot(const SketchDocument& doc, const SketchPlot& plot, std::size_t index,
               std::string& body, std::string& defs) {
    const int n = static_cast<int>(plot.points.size());
    // Fewer than three corners enclose no area, so nothing is drawn, not even the sides. The check
    // also keeps the modulo by n below away from zero.
    if (!plot.visible || n < 3) return;
    // One hidden side is enough to make the plot open: it then gets no fill, hatch or name, while
    // its remaining sides, their labels and the corner labels are still drawn.
    const bool closed = plot.hiddenEdges.empty();
    // The same path data serves the fill and the hatch clip, so the hatch ends exactly at the
    // filled outline, curved sides included.
    const std::string pathData = sketchPlotPathData(plot);
    if (closed) {
        std::string fill = "#ffffff";
        std::string opacity = N(0.35);
        if (plot.fill) {
            // Parsed a second time because colorOf drops the alpha, which is needed here as
            // fill-opacity. A plot without a fill gets white at 0.35; a fill text that cannot be
            // read gets white at full opacity.
            const QColor parsed = parseSketchColor(*plot.fill, QColor());
            fill = colorOf(plot.fill, "#ffffff");
            opacity = N(parsed.isValid() ? parsed.alphaF() : 1.0);
        }
        body += "<path" + attr("d", pathData) + attr("fill", fill) + attr("fill-opacity", opacity) +
                attr("stroke", "none") + "/>";
        if (plot.hatch && plot.hatch->style != "none") {
            // The id comes from the plot's position in the document, so two plots never share a
            // clip path. Hidden plots still use up their number: if plot 0 is hidden, the next one
            // is still hatch-1.
            const std::string id = "hatch-" + std::to_string(index);
            defs += "<clipPath" + attr("id", id) + "><path" + attr("d", pathData) + "/></clipPath>";
            const std::string colour = colorOf(plot.hatch->color, colorOf(plot.color, "#000000"));
            // Stroke and fill are both set on the group so that the hatch lines take the first and
            // the dots the second; the dots switch the stroke off again to keep their exact
            // radius.
            body += "<g" + attr("clip-path", "url(#" + id + ")") + attr("stroke", colour) +
                    attr("fill", colour) + attr("opacity", ".65") + attr("stroke-width", ".8") +
                    ">";
            const HatchGeometry geometry = plot.hatchGeometry(0, true);
            for (const HatchSegment& s : geometry.lines) body += svgLine(s.a, s.b, "");
            // The dots grow with the spacing but never fall below 0.8: a spacing of 20 gives 1.6,
            // while a spacing of 5 would give 0.4 and is raised to 0.8.
            const std::string r = N(std::max(0.08 * plot.hatch->spacing, 0.8));
            for (const Vec2 d : geometry.dots) {
                body += "<circle" + attr("cx", N(d.x)) + attr("cy", N(d.y)) + attr("r", r) +
                        attr("stroke", "none") + "/>";
            }
            body += "</g>";
        }
    }
    const double sideScale = doc.fontScaleFor("side");
    const std::string stroke = colorOf(plot.color, "#ef4444");
    // Sides are drawn one by one instead of stroking the whole outline, because a hidden side has
    // to be left out together with its label.
    for (int i = 0; i < n; ++i) {
        if (plot.hiddenEdges.contains(i)) continue;
        const Vec2 a = plot.points[static_cast<std::size_t>(i)].pos();
        // The modulo joins the last corner to the first: with four corners, side 3 runs from point
        // 3 to point 0.
        const Vec2 b = plot.points[static_cast<std::size_t>((i + 1) % n)].pos();
        const auto curve = sketchEdgeCurve(plot, i);
        std::string d = "M " + pt(a);
        if (curve) {
            d += " Q " + pt(sketchCurveControl(a, b, *curve)) + " " + pt(b);
        } else {
            d += " L " + pt(b);
        }
        body += "<path" + attr("d", d) + attr("fill", "none") + attr("stroke", stroke) +
                attr("stroke-width", N(plot.width)) + attr("stroke-linecap", "round") + "/>";
        const auto label = plot.labels.find(i);
        if (label != plot.labels.end() && !label->second.empty()) {
            SvgTextOptions options;
            // The label follows the straight chord between the two corners even if the side is
            // curved, while its anchor is taken on the curve itself. svgTextBlock flips it if this
            // angle would turn it upside down.
            options.rotation = std::atan2(b.y - a.y, b.x - a.x);
            options.background = true;
            body += svgTextBlock(label->second, pointOnSketchEdge(a, b, curve, 0.5), 13 * sideScale,
                                 options);
        }
    }
    if (plot.cornerStyle != "none") {
        // Corner labels are pushed 14 units away from the centroid, which puts them outside the
        // corner on a convex plot. A corner at (30, 40) from the centroid has length 50, so its
        // label moves by (8.4, 11.2).
        const Vec2 g = polygonCentroid(plot.corners());
        for (int k = 0; k < n; ++k) {
            const Vec2 c = plot.points[static_cast<std::size_t>(k)].pos();
            const Vec2 d = c - g;
            double length = std::hypot(d.x, d.y);
            // A corner that lies on the centroid has no direction. The value 1 avoids a division
            // by zero, and as d is zero too, the label stays on the corner.
            if (length == 0) length = 1;
            SvgTextOptions options;
            options.color = "#334155";
            body += svgTextBlock(cornerLabel(plot.cornerStyle, k), c + d * (14 / length),
                                 12 * sideScale, options);
        }
    }
    if (plot.showName && closed) {
        SvgTextOptions options;
        options.color = "#111827";
        body += svgTextBlock(plot.title(), polygonCentroid(plot.corners()),
                             15 * doc.fontScaleFor("text"), options);
    }
}

void writeDimension(const SketchDocument& doc, const SketchDimension& dim, std::string& body) {
    if (!dim.visible || dim.points.size() < 2) return;
    const std::string k = colorOf(dim.color, "#2563eb");
    const std::string w = N(dim.width);
    const std::string dash = dashOf(dim.lineStyle, "6 4", "1 4");
    // Angular dimensions are tried first; when no angle geometry comes back, the dimension is
    // drawn as a straight one. Both paths share the colour, the width and the label at the end.
    if (const auto g = angularGeometry(doc, dim)) {
        const Vec2 v = g->vertex;
        const double a = g->start;
        const double s = g->sweep;
        // The arc starts at one of the two arm angles, and b takes the other, so both arms are
        // drawn whichever it is. The exact comparison works only if start holds the very value of
        // alpha, not a recomputed one.
        const double b = a == g->alpha ? g->beta : g->alpha;
        const double r = g->radius;
        auto dir = [](double angle) { return Vec2{std::cos(angle), std::sin(angle)}; };
        // One path holds three strokes: the two arms, each 1.3 radii long, and the arc at the
        // radius itself, so with a radius of 20 the arms reach 26. The flags 0 0 1 choose the
        // shorter arc in the direction of growing angle, which fits a positive sweep of up to half
        // a turn.
        const std::string d = "M " + pt(v) + " L " + pt(v + dir(a) * (1.3 * r)) + " M " + pt(v) +
                              " L " + pt(v + dir(b) * (1.3 * r)) + " M " + pt(v + dir(a) * r) +
                              " A " + N(r) + " " + N(r) + " 0 0 1 " + pt(v + dir(a + s) * r);
        body += "<path" + attr("d", d) + attr("fill", "none") + attr("stroke", k) +
                attr("stroke-width", w) + "/>";
    } else {
        // The first and last points are the measured ends; points between them play no part here.
        // Both are resolved through the document before use.
        const Vec2 p = doc.resolvePoint(dim.points.front());
        const Vec2 q = doc.resolvePoint(dim.points.back());
        // A diagonal runs directly between its points, so its offset is ignored. Extension lines
        // and markers follow for the kind "dimension" alone.
        const OffsetSegment seg = offsetSegment(p, q, dim.kind == "diagonal" ? 0 : dim.offset);
        body += svgLine(seg.aOffset, seg.bOffset,
                        attr("stroke", k) + attr("stroke-width", w) +
                            (dash.empty() ? std::string() : attr("stroke-dasharray", dash)));
        if (dim.kind == "dimension") {
            if (dim.extensionLines) {
                body += "<path" +
                        attr("d", "M " + pt(seg.a) + " L " + pt(seg.aOffset) + " M " + pt(seg.b) +
                                      " L " + pt(seg.bOffset)) +
                        attr("stroke", k) + attr("stroke-width", w) + attr("fill", "none") + "/>";
            }
            const double m = dim.markerSize;
            const Vec2 u = seg.unit;
            // The direction of the line turned by a quarter, used to spread the two wings of an
            // arrowhead to either side.
            const Vec2 n{-u.y, u.x};
            for (const bool isEnd : {false, true}) {
                const Vec2 e = isEnd ? seg.bOffset : seg.aOffset;
                if (dim.markerStyle == "plain") continue;
                if (dim.markerStyle == "dot") {
                    body += "<circle" + attr("cx", N(e.x)) + attr("cy", N(e.y)) +
                            attr("r", N(0.48 * m)) + attr("fill", k) + "/>";
                    continue;
                }
                if (dim.markerStyle == "tick") {
                    // The direction turned by 45 degrees and stretched by the square root of two.
                    // For u = (1, 0) and a marker size of 10 this is (6.2, -6.2), so the tick
                    // crosses the line end diagonally, half on each side.
                    const Vec2 t = Vec2{u.x + u.y, u.y - u.x} * (0.62 * m);
                    body += svgLine(e - t, e + t, attr("stroke", k) + attr("stroke-width", w));
                    continue;
                }
                // Sigma tells on which side of the tip the arrowhead has its base. Normally that
                // is towards the middle of the line, so the heads point outwards: with u = (1, 0)
                // and size 10 the start has its base at +10 and the end at -10. The style
                // "outside" swaps the signs, and the heads then point inwards from beyond the
                // ends.
                const double sigma =
                    (isEnd ? -1.0 : 1.0) * (dim.markerStyle == "outside" ? -1.0 : 1.0);
                const Vec2 base = e + u * (sigma * m);
                const Vec2 a = base + n * (0.5 * m);
                const Vec2 b = base - n * (0.5 * m);
                if (dim.markerStyle == "filled") {
                    body += "<path" +
                            attr("d", "M " + pt(a) + " L " + pt(e) + " L " + pt(b) + " Z") +
                            attr("fill", k) + "/>";
                } else {
                    // Marker styles not handled above, "outside" among them, end up here as an
                    // open arrowhead of two strokes.
                    body += "<path" + attr("d", "M " + pt(a) + " L " + pt(e) + " L " + pt(b)) +
                            attr("fill", "none") + attr("stroke", k) + attr("stroke-width", w) +
                            "/>";
                }
            }
        }
    }
    if (!dim.text.empty()) {
        const LabelPlacement place = dimensionLabelPlacement(doc, dim, 1);
        SvgTextOptions options;
        options.rotation = place.angle;
        options.color = k;
        options.background = dim.labelBackground;
        // A dimension tied to a source edge is scaled by its own setting, separate from the one
        // for other dimensions.
        const double scale = doc.fontScaleFor(dim.sourceEdge ? "autoDimension" : "dimension");
        body += svgTextBlock(dim.text, place.anchor, dim.fontSize * scale, options);
    }
}

}  // namespace

std::string sketchColorHex(const QColor& color) {
    // Seven characters and the closing zero fill the buffer exactly, as each channel lies between
    // 0 and 255 and takes two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color.red(), color.green(), color.blue());
    return text;
}

std::string sketchPlotPathData(const SketchPlot& plot) {
    const int n = static_cast<int>(plot.points.size());
    if (n == 0) return {};
    std::string d = "M " + pt(plot.points[0].pos());
    // The last side is written out as well, since it may be curved; Z alone would close the
    // outline with a straight line.
    for (int i = 0; i < n; ++i) {
        const Vec2 a = plot.points[static_cast<std::size_t>(i)].pos();
        const Vec2 b = plot.points[static_cast<std::size_t>((i + 1) % n)].pos();
        if (const auto curve = sketchEdgeCurve(plot, i)) {
            d += " Q " + pt(sketchCurveControl(a, b, *curve)) + " " + pt(b);
        } else {
            d += " L " + pt(b);
        }
    }
    return d + " Z";
}

std::string svgTextBlock(const std::string& text, Vec2 anchor, double size,
                         const SvgTextOptions& options) {
    const std::vector<std::string> lines = splitLines(text);
    const double n = static_cast<double>(lines.size());
    // SVG rotates in degrees, the options hold radians. Angles beyond a quarter turn get another
    // half turn: 135 becomes 315 and -135 becomes 45, which keeps the same slope but reads
    // upright. Exactly 90 and -90 stay as they are.
    double d = options.rotation * 180 / kPi;
    if (d > 90 || d < -90) d += 180;
    std::string out =
        "<g" + attr("transform", "translate(" + pt(anchor) + ") rotate(" + N(d) + ")") + ">";
    if (options.background) {
        qsizetype widest = 0;
        for (const auto& line : lines) {
            // Counts code points, not UTF-8 bytes: a Bengali letter takes three bytes and would
            // make the box about three times too wide.
            widest = std::max(widest, QString::fromStdString(line).toUcs4().size());
        }
        // An estimate, as no font is measured here: 0.62 of the size for each character plus 6 in
        // total as padding. Ten characters at size 13 give 86.6.
        const double bw = static_cast<double>(widest) * size * 0.62 + 6;
        const double bh = n * size * 1.35;
        out += "<rect" + attr("x", N(-bw / 2)) + attr("y", N(-bh / 2)) + attr("width", N(bw)) +
               attr("height", N(bh)) + attr("fill", options.backgroundColor) + "/>";
    }
    out += "<text" + attr("text-anchor", options.anchor) + attr("font-family", "SolaimanLipi") +
           attr("font-size", N(size)) + attr("font-weight", options.bold ? "700" : "400") +
           attr("font-style", options.italic ? "italic" : "normal") +
           attr("text-decoration", options.underline ? "underline" : "none") +
           attr("fill", options.color) + ">";
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Centres the lines around the anchor at 1.35 sizes apart; the added 0.35 of the size
        // moves from the middle of a line down to its baseline. Two lines at size 10 get -3.25 and
        // 10.25. The y is absolute for each tspan, so an empty line still keeps its space.
        const double y = (static_cast<double>(k) - (n - 1) / 2) * size * 1.35 + 0.35 * size;
        out += "<tspan" + attr("x", "0") + attr("y", N(y)) + ">" + escapeHtmlText(lines[k]) +
               "</tspan>";
    }
    return out + "</text></g>";
}

// Coordinates are fractions of the mark size, so 0.32 at size 20 becomes 6.4. Shapes that name no
// stroke or fill inherit them from the group that writeSketchSvg puts around the symbol, with the
// mark colour as stroke and no fill; without that group the bare lines would not show.
std::string sketchMarkSvg(std::string_view kind, const std::string& k, double s) {
    auto v = [s](double factor) { return N(factor * s); };
    auto p = [&](double x, double y) { return v(x) + " " + v(y); };
    auto line = [&](double x1, double y1, double x2, double y2) {
        return "<line" + attr("x1", v(x1)) + attr("y1", v(y1)) + attr("x2", v(x2)) +
               attr("y2", v(y2)) + "/>";
    };
    const std::string white = "#ffffff";
    if (kind == "north") {
        return "<circle" + attr("r", v(0.42)) + attr("fill", white) + "/>" + "<path" +
               attr("d", "M " + p(0, -0.36) + " L " + p(0.16, 0.22) + " L " + p(0, 0.1) + " L " +
                             p(-0.16, 0.22) + " Z") +
               attr("fill", k) + attr("stroke", "none") + "/>" + "<text" + attr("y", v(-0.52)) +
               attr("text-anchor", "middle") + attr("font-family", "SolaimanLipi") +
               attr("font-size", v(0.34)) + attr("font-weight", "700") + attr("fill", k) +
               attr("stroke", "none") + ">উ</text>";
    }
    if (kind == "khuti") {
        return "<circle" + attr("r", v(0.3)) + attr("fill", white) + "/><circle" +
               attr("r", v(0.12)) + attr("fill", k) + attr("stroke", "none") + "/>";
    }
    if (kind == "tree") {
        return line(0, 0.05, 0, 0.42) + "<circle" + attr("cy", v(-0.12)) + attr("r", v(0.28)) +
               attr("fill", k) + attr("fill-opacity", ".25") + "/>";
    }
    if (kind == "tubewell") {
        return line(0, -0.3, 0, 0.4) + line(-0.3, -0.2, 0.05, -0.3) + "<circle" +
               attr("cy", v(0.4)) + attr("r", v(0.1)) + attr("fill", k) + attr("stroke", "none") +
               "/>";
    }
    if (kind == "house") {
        return "<path" +
               attr("d", "M " + p(-0.32, -0.02) + " L " + p(0, -0.34) + " L " + p(0.32, -0.02) +
                             " L " + p(0.26, -0.02) + " L " + p(0.26, 0.32) + " L " +
                             p(-0.26, 0.32) + " L " + p(-0.26, -0.02) + " Z") +
               attr("fill", white) + "/>";
    }
    if (kind == "mosque") {
        return "<rect" + attr("x", v(-0.3)) + attr("y", "0") + attr("width", v(0.6)) +
               attr("height", v(0.32)) + attr("fill", white) + "/>" + "<path" +
               attr("d",
                    "M " + p(-0.22, 0) + " A " + v(0.22) + " " + v(0.22) + " 0 0 1 " + p(0.22, 0)) +
               "/>" + line(0, -0.22, 0, -0.38);
    }
    if (kind == "temple") {
        return "<path" +
               attr("d", "M " + p(-0.26, 0.32) + " L " + p(-0.26, 0) + " L " + p(0, -0.38) + " L " +
                             p(0.26, 0) + " L " + p(0.26, 0.32) + " Z") +
               attr("fill", white) + "/>";
    }
    if (kind == "grave") {
        return "<rect" + attr("x", v(-0.14)) + attr("y", v(-0.34)) + attr("width", v(0.28)) +
               attr("height", v(0.68)) + attr("rx", v(0.14)) + attr("fill", white) + "/>";
    }
    if (kind == "pole") {
        return line(0, -0.38, 0, 0.38) + line(-0.24, -0.26, 0.24, -0.26) + "<circle" +
               attr("cy", v(0.38)) + attr("r", v(0.07)) + attr("fill", k) + attr("stroke", "none") +
               "/>";
    }
    if (kind == "well") {
        return "<circle" + attr("r", v(0.32)) + attr("fill", white) + "/><circle" +
               attr("r", v(0.18)) + "/>";
    }
    return {};
}

std::vector<Vec2> sketchContentPoints(const SketchDocument& document, bool visibleOnly) {
    std::vector<Vec2> out;
    for (const SketchPlot& plot : document.plots) {
        if (visibleOnly && !plot.visible) continue;
        for (const Vec2 p : plot.outlinePoints()) out.push_back(p);
    }
    for (const SketchLine& line : document.lines) {
        if (visibleOnly && !line.visible) continue;
        for (const auto& p : line.points) out.push_back(p.pos());
    }
    for (const SketchDimension& dim : document.dims) {
        if (visibleOnly && !dim.visible) continue;
        // Dimension points go through resolvePoint, as in writeDimension, so that the bounds match
        // where the dimension is attached.
        for (const auto& p : dim.points) out.push_back(document.resolvePoint(p));
    }
    for (const SketchText& text : document.texts) {
        if (visibleOnly && !text.visible) continue;
        out.push_back({text.x, text.y});
        if (text.leader) out.push_back(*text.leader);
    }
    for (const SketchMark& mark : document.marks) {
        if (visibleOnly && !mark.visible) continue;
        // Two opposite corners are enough for the bounds: a mark of size 20 at (50, 50) adds (40,
        // 40) and (60, 60).
        out.push_back({mark.x - mark.size / 2, mark.y - mark.size / 2});
        out.push_back({mark.x + mark.size / 2, mark.y + mark.size / 2});
    }
    if (!visibleOnly) {
        for (const auto& p : document.draft) out.push_back({p.x, p.y});
    }
    return out;
}

std::string writeSketchSvg(const SketchDocument& document) {
    double x0 = 0;
    double y0 = 0;
    double width = 100;
    double height = 100;
    // With nothing visible the defaults stay and give a blank 100 by 100 page. Otherwise 60 is
    // added to each extent and the origin later moves back by 30, which leaves a margin of 30 all
    // round. The minimum of 1 keeps a lone point or a straight row from having no extent: one
    // point gives a page of 61 by 61.
    if (const auto box = pointBounds(sketchContentPoints(document, true))) {
        x0 = box->minX;
        y0 = box->minY;
        width = std::max(box->maxX - box->minX, 1.0) + 60;
        height = std::max(box->maxY - box->minY, 1.0) + 60;
    }
    std::string body;
    std::string defs;
    for (std::size_t j = 0; j < document.plots.size(); ++j) {
        writePlot(document, document.plots[j], j, body, defs);
    }
    for (const SketchLine& line : document.lines) {
        // A line needs two points, and the first two are the ones drawn.
        if (!line.visible || line.points.size() < 2) continue;
        const Vec2 a = line.points[0].pos();
        const Vec2 b = line.points[1].pos();
        const std::string dash = dashOf(line.lineStyle, "8 5", "1 5");
        body += svgLine(a, b,
                        attr("stroke", colorOf(line.color, "#0f172a")) +
                            attr("stroke-width", N(line.width)) +
                            (dash.empty() ? std::string() : attr("stroke-dasharray", dash)));
        if (!line.text.empty()) {
            SvgTextOptions options;
            options.rotation = std::atan2(b.y - a.y, b.x - a.x);
            options.background = true;
            body += svgTextBlock(line.text, lerpPoint(a, b, 0.5),
                                 13 * document.fontScaleFor("line"), options);
        }
    }
    for (const SketchDimension& dim : document.dims) writeDimension(document, dim, body);
    for (const SketchText& text : document.texts) {
        if (!text.visible) continue;
        const std::string k = colorOf(text.color, "#0f172a");
        const Vec2 t{text.x, text.y};
        if (text.leader) {
            const Vec2 l = *text.leader;
            // The angle runs from the leader's tip to the text, so the two back corners of the
            // arrowhead lie 7 units along the leader, 0.45 radians to either side, and the head
            // points away from the text.
            const double theta = std::atan2(t.y - l.y, t.x - l.x);
            body += svgLine(l, t, attr("stroke", k) + attr("stroke-width", "1.2"));
            const Vec2 p1 = l + Vec2{std::cos(theta - 0.45), std::sin(theta - 0.45)} * 7;
            const Vec2 p2 = l + Vec2{std::cos(theta + 0.45), std::sin(theta + 0.45)} * 7;
            body += "<path" + attr("d", "M " + pt(l) + " L " + pt(p1) + " L " + pt(p2) + " Z") +
                    attr("fill", k) + "/>";
        }
        SvgTextOptions options;
        // The document keeps text rotation in degrees, while svgTextBlock takes radians as it does
        // for the angles from atan2.
        options.rotation = text.rotation * kPi / 180;
        options.color = k;
        options.bold = text.bold;
        options.italic = text.italic;
        options.underline = text.underline;
        options.background = text.background;
        options.backgroundColor = colorOf(text.backgroundColor, "#ffffff");
        options.anchor = text.align == "left" ? "start" : text.align == "right" ? "end" : "middle";
        body += svgTextBlock(text.text, t, text.size * document.fontScaleFor("text"), options);
    }
    for (const SketchMark& mark : document.marks) {
        if (!mark.visible) continue;
        const std::string k = colorOf(mark.color, "#0f172a");
        const double s = mark.size;
        body += "<g" +
                attr("transform", "translate(" + N(mark.x) + " " + N(mark.y) + ") rotate(" +
                                      N(mark.rotation) + ")") +
                attr("stroke", k) + attr("fill", "none") +
                attr("stroke-width", N(std::max(0.06 * s, 0.5))) + ">" +
                sketchMarkSvg(mark.kind, k, s) + "</g>";
        if (!mark.label.empty()) {
            SvgTextOptions options;
            // The label is placed outside the rotated group, so it stays level below the mark
            // whatever the rotation. At size 20 it sits 18.4 below the centre in size 8.4.
            options.color = k;
            body += svgTextBlock(mark.label, {mark.x, mark.y + 0.62 * s + 6}, 0.42 * s, options);
        }
    }
    std::string out =
        "<svg" + attr("xmlns", "http://www.w3.org/2000/svg") +
        attr("viewBox", N(x0 - 30) + " " + N(y0 - 30) + " " + N(width) + " " + N(height)) +
        attr("width", N(width)) + attr("height", N(height)) + ">";
    // The body had to be built first, because writing the plots is what fills defs.
    if (!defs.empty()) out += "<defs>" + defs + "</defs>";
    // The background covers the same rectangle as the viewBox and must come before the body, or it
    // would hide the drawing.
    out += "<rect" + attr("x", N(x0 - 30)) + attr("y", N(y0 - 30)) + attr("width", N(width)) +
           attr("height", N(height)) + attr("fill", "#ffffff") + "/>";
    return out + body + "</svg>";
}

}  // namespace quillmark::sketch
