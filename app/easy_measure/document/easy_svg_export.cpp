/*
 * Writes the drawing as one SVG text, built by appending elements to a string. Coordinates stay in
 * map pixels, while stroke widths, font sizes and label offsets are multiplied by the layout's
 * screen unit. SVG paints in document order, so the order of the loops is the stacking order:
 * background, hatches, plot outlines with their labels, saved lines, free texts and finally the
 * placed dimensions. Small helpers form the tags, path data and transforms; label positions and
 * side dimensions come from the canvas layout code, laid out once before the loops.
 */
#include "easy_measure/document/easy_svg_export.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/canvas/easy_map_layer.h"
#include "easy_measure/canvas/easy_plot_layer.h"
#include "easy_measure/canvas/easy_side_dimensions.h"
#include "easy_measure/canvas/easy_side_labels.h"
#include "easy_measure/document/easy_dxf_export.h"
#include "embedding/gcc_false_positive.h"
#include "export/drawing/pd_payload_lanes.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::easy {

namespace {

// Angles in this code are in radians, while SVG's rotate takes degrees.
constexpr double kDegreesPerRadian = 180.0 / M_PI;
// Limits handed to the hatch generators so that a tight spacing on a large plot does not swell the
// file. The line limit is passed anew for each line angle.
constexpr int kSvgDotCells = 4000;
constexpr int kSvgHatchLines = 2000;
// The web stylesheet of the Bengali font the documents name.
constexpr const char* kBengaliFontStylesheet = "https://fonts.maateen.me/solaiman-lipi/font.css";
// Fixed colour of the placed dimensions; the side dimensions of plots use the colour from the
// settings instead.
const char* const kDimensionStroke = "#2563eb";

std::string num(double value) {
    return jsNumberText(value);
}

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Attributes are written in the order given. With empty false the element stays open and the
// caller must append the closing tag. Names and keys are written as they are, so they must be
// literals from this code; values are escaped.
std::string startTag(const std::string& name, const Attributes& attributes, bool empty) {
    std::string out = "<" + name;
    // Colours come from the project file as written there; escaped, a value stays one value.
    for (const auto& [key, value] : attributes) {
        out += " " + key + "=\"" + escapeMarkup(value, {.doubleQuote = true}) + "\"";
    }
    out += empty ? "/>" : ">";
    return out;
}

std::string element(const std::string& name, const Attributes& attributes) {
    return startTag(name, attributes, true);
}

// The points (0,0), (10,0), (10,5) closed give "M0 0 L10 0 L10 5 Z". Without points the data is
// empty.
std::string pathData(const std::vector<EasyPoint>& points, bool closed) {
    if (points.empty()) return {};
    // GCC 12 takes the copy of the short literal for an unbounded, overlapping one.
    QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
    std::string d = "M" + num(points[0].x) + " " + num(points[0].y);
    QM_GCC_FALSE_POSITIVE_END
    for (std::size_t i = 1; i < points.size(); ++i) d += svgLineTo(points[i]);
    if (closed) d += " Z";
    return d;
}

std::string pointsText(const std::vector<EasyPoint>& points) {
    std::string out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i) out += " ";
        out += svgPointPair(points[i]);
    }
    return out;
}

// The translation comes first, so the rotation turns about p itself. Content inside such a group
// is drawn at the origin and needs no x or y. The point (5,7) with a quarter turn gives
// "translate(5,7) rotate(90)".
std::string translateForm(EasyPoint p, std::optional<double> angleRad) {
    std::string out = "translate(" + num(p.x) + "," + num(p.y) + ")";
    if (angleRad) out += " rotate(" + num(*angleRad * kDegreesPerRadian) + ")";
    return out;
}

// For text that carries its own x and y: naming the same point as the centre turns the text in
// place, where a plain rotate would swing it about the origin.
std::string rotateAbout(double angleRad, EasyPoint about) {
    return "rotate(" + num(angleRad * kDegreesPerRadian) + " " + num(about.x) + " " + num(about.y) +
           ")";
}

std::string dash(double a, double b) {
    return num(a) + "," + num(b);
}

// Goes between a group's start and its text element, never inside the text, so it adds no visible
// spaces.
const std::string kLabelIndent = "\n            ";

}  // namespace

// For element content. Attribute values need the double quote escaped as well, which startTag asks
// for.
std::string escapeXmlText(const std::string& text) {
    return escapeMarkup(text, {});
}

std::string svgPointPair(EasyPoint p) {
    return num(p.x) + "," + num(p.y);
}

// The leading space lets the result be appended straight to path data.
std::string svgLineTo(EasyPoint p) {
    return " L" + num(p.x) + " " + num(p.y);
}

std::string svgHatchFill(const std::vector<EasyPoint>& points, const geometry::HatchSpec& hatch,
                         const std::string& colour, double spacing, double strokeWidth) {
    // Fewer than three points enclose no area. Writing the test as a negated comparison also
    // rejects NaN, and the finite test stops an infinite spacing, which a division by a zero scale
    // would give. These tests come before the solid case, so that needs a valid spacing too.
    if (points.size() < 3 || !(spacing > 0) || !std::isfinite(spacing)) return {};
    const std::string opacity = num(hatch.opacity);
    const std::string pattern = geometry::hatchPatternCatalog(hatch.pattern).id;
    std::vector<geometry::PlanePoint> polygon;
    for (const EasyPoint& p : points) polygon.push_back({p.x, p.y});
    std::string out;
    if (pattern == "solid") {
        return element("polygon", {{"points", pointsText(points)},
                                   {"fill", colour},
                                   {"fill-opacity", opacity},
                                   {"stroke", "none"}});
    }
    if (pattern == "dots") {
        // The dot grows with the spacing but has a lower bound from the stroke. With stroke 0.7,
        // spacing 10 gives 0.8, while spacing 5 gives 0.63 because 0.4 would be too small.
        const double r = std::max(0.08 * spacing, 0.9 * strokeWidth);
        for (const auto& c : geometry::hatchDotPoints(polygon, spacing, kSvgDotCells)) {
            out += element("circle", {{"cx", num(c.x)},
                                      {"cy", num(c.y)},
                                      {"r", num(r)},
                                      {"fill", colour},
                                      {"fill-opacity", opacity}});
        }
        return out;
    }
    // One set of parallel lines per angle, so a pattern with two angles comes out as crossed
    // lines.
    for (double angle : hatch.lineAngles()) {
        for (const auto& [a, b] :
             geometry::hatchLineSegments(polygon, angle, spacing, kSvgHatchLines)) {
            out += element("line", {{"x1", num(a.x)},
                                    {"y1", num(a.y)},
                                    {"x2", num(b.x)},
                                    {"y2", num(b.y)},
                                    {"stroke", colour},
                                    {"stroke-opacity", opacity},
                                    {"stroke-width", num(strokeWidth)}});
        }
    }
    return out;
}

std::optional<std::string> writeEasyMeasureSvg(const EasyWorkspaceModel& model) {
    const EasyDrawing& drawing = model.drawing();
    // Plots decide whether there is a document at all: a drawing with just lines or texts gives
    // none.
    if (drawing.plots.empty()) return std::nullopt;
    const MeasureViewSettings& settings = model.settings();
    const easycanvas::PlotLabelLayout layout(model, false);
    // Size of one screen unit in map pixels. Factors of u below therefore read as on-screen sizes,
    // such as 2 for an outline and 10 for label text.
    const double u = layout.screenUnit();
    const double w = 0.7 * u;
    const double fpp = drawing.feetPerPixel;

    // Starting from infinities lets the first point set all four bounds. A NaN coordinate fails
    // the comparisons in min and max and leaves the bounds as they were.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const EasyPlot& plot : drawing.plots) {
        for (const EasyPoint& p : plot.points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    if (!std::isfinite(minX)) minX = minY = maxX = maxY = 0;  // plots without points
    // The margin leaves room for labels outside the plots. With u at 0.5 the 80 units are 40, so
    // 64 applies; with u at 2 it is 160.
    const double m = std::max(64.0, 80 * u);
    // The margin is taken off the start and added twice to the size: x from 100 to 500 with margin
    // 80 gives a start of 20 and a width of 560.
    const double vx = minX - m, vy = minY - m, vw = maxX - minX + 2 * m, vh = maxY - minY + 2 * m;

    std::string out =
        startTag("svg",
                 {{"xmlns", "http://www.w3.org/2000/svg"},
                  {"viewBox", num(vx) + " " + num(vy) + " " + num(vw) + " " + num(vh)}},
                 false);
    out += "\n<style>@import url('" + std::string(kBengaliFontStylesheet) +
           "'); text{font-family:'SolaimanLipi',sans-serif}</style>\n";
    // An SVG has no background of its own; this rectangle covers the whole view box and must come
    // first to lie beneath the rest.
    out += element("rect", {{"x", num(vx)},
                            {"y", num(vy)},
                            {"width", num(vw)},
                            {"height", num(vh)},
                            {"fill", "#f8fafc"}});

    // Sides that already have an automatic dimension are passed over by the label layout, so their
    // length is not written twice.
    const easycanvas::SideSkipTest skip = [&model](EasyPoint p, EasyPoint q) {
        return easycanvas::sideHasAutoDimension(model, p, q);
    };
    const auto sideLabels = easycanvas::layoutSideLabels(model, skip, u, std::nullopt);
    const auto sideDimensions = easycanvas::layoutSideDimensions(model, u);

    // Hatches get a pass of their own before any outline, so the hatch of a later plot cannot
    // cover the outline or labels of an earlier neighbour.
    for (const EasyPlot& plot : drawing.plots) {
        const auto hatch = easycanvas::plotHatchSpec(plot);
        if (!hatch || plot.points.size() < 3) continue;
        // The spacing is kept in feet and turned into map pixels: 10 feet at 0.5 feet per pixel is
        // 20. A hatch without a colour takes the plot's.
        out += svgHatchFill(plot.points, *hatch, hatch->color.value_or(plot.color),
                            hatch->spacingFt / fpp, w);
    }

    for (std::size_t i = 0; i < drawing.plots.size(); ++i) {
        const EasyPlot& plot = drawing.plots[i];
        if (plot.points.empty()) continue;
        out += element("path", {{"d", pathData(plot.points, true)},
                                {"fill", "none"},
                                {"stroke", settings.lineColor},
                                {"stroke-width", num(2 * u)},
                                {"stroke-linejoin", "round"}});
        for (const easycanvas::CentreLabel& label :
             easycanvas::centreLabelsOf(layout, static_cast<int>(i))) {
            out += startTag("g", {{"transform", translateForm({label.x, label.y}, label.rotation)}},
                            false);
            out += kLabelIndent;
            // Painting the stroke before the fill puts the white outline behind the letters as a
            // halo, which keeps them readable over lines and hatches without thinning them.
            out += startTag("text",
                            {{"font-size", num(label.baseSize * u * label.scale)},
                             {"font-weight", "bold"},
                             {"fill", settings.textColor},
                             {"stroke", "white"},
                             {"stroke-width", num(2 * u)},
                             {"paint-order", "stroke"},
                             {"text-anchor", "middle"},
                             {"dominant-baseline", "middle"}},
                            false);
            out += escapeXmlText(label.text) + "</text></g>";
        }
        // The layouts are keyed by the plot's position in the list, and a plot without side labels
        // may have no entry, hence the test against end.
        const auto found = sideLabels.byPlot.find(static_cast<int>(i));
        // The annotation kind is one value per plot, so a plot shows either side labels or side
        // dimensions, never both.
        const bool labelled =
            easycanvas::CanvasLabels::sideAnnotationForPlot(settings, plot).kind == "label";
        if (labelled && found != sideLabels.byPlot.end()) {
            for (const easycanvas::SideLabelBox& box : found->second) {
                // The side's index goes on the leader, arrow and label alike, which ties the three
                // together for a reader of the file. It does not affect the drawing.
                const std::string k = std::to_string(box.sideIndex);
                // A label set beside its side gets a leader line and an arrow head pointing back
                // to it; they are written before the label so the text lies on top.
                if (box.beside) {
                    const auto leader = easycanvas::sideLabelLeader(box, u);
                    out += element("line", {{"data-side-leader", k},
                                            {"x1", num(leader.start.x)},
                                            {"y1", num(leader.start.y)},
                                            {"x2", num(leader.tip.x)},
                                            {"y2", num(leader.tip.y)},
                                            {"stroke", settings.lineColor},
                                            {"stroke-width", num(0.45 * u)},
                                            {"stroke-linecap", "round"}});
                    out += element("polygon", {{"data-side-arrow", k},
                                               {"points", pointsText(leader.head)},
                                               {"fill", settings.lineColor}});
                }
                out += startTag(
                    "g",
                    {{"data-side-label", k}, {"transform", translateForm(box.position, box.angle)}},
                    false);
                out += kLabelIndent;
                // The box's scale acts on both the font size and the halo, so a shrunken label
                // keeps its proportions.
                out += startTag("text",
                                {{"font-size", num(box.scale * 10 * u)},
                                 {"font-weight", "bold"},
                                 {"fill", settings.textColor},
                                 {"stroke", "white"},
                                 {"stroke-width", num(box.scale * 3 * u)},
                                 {"paint-order", "stroke"},
                                 {"text-anchor", "middle"},
                                 {"dominant-baseline", "middle"}},
                                false);
                out += escapeXmlText(box.text) + "</text></g>";
            }
        }
        const auto dimensioned = sideDimensions.byPlot.find(static_cast<int>(i));
        const bool dimensionKind =
            easycanvas::CanvasLabels::sideAnnotationForPlot(settings, plot).kind == "dimension";
        if (dimensionKind && dimensioned != sideDimensions.byPlot.end()) {
            const std::string& colour = settings.dimensionColor;
            for (const easycanvas::SideDimensionItem& item : dimensioned->second) {
                const drawing_export::DimensionGeometry& g = item.geometry;
                // The stroke settings sit on the group and are inherited by the lines in it, which
                // then carry just their coordinates.
                out += startTag("g",
                                {{"fill", "none"},
                                 {"stroke", colour},
                                 {"stroke-width", num(item.scale.line * w)},
                                 {"stroke-linecap", "round"}},
                                false);
                const auto seg = [](const drawing_export::DimSegment& s) {
                    return element("line", {{"x1", num(s.first.x)},
                                            {"y1", num(s.first.y)},
                                            {"x2", num(s.second.x)},
                                            {"y2", num(s.second.y)}});
                };
                for (const auto& s : g.extensionLines()) out += seg(s);
                for (const auto& s : g.lineSegments()) out += seg(s);
                out += "</g>";
                // The arrow heads come after the group is closed, so they take no stroke from it
                // and are drawn as plain filled shapes.
                for (const drawing_export::DimPolygon& mark :
                     drawing_export::dimensionArrowMarks(g, "arrow")) {
                    std::vector<EasyPoint> corners;
                    for (const auto& c : mark) corners.push_back({c.x, c.y});
                    out += element("polygon", {{"points", pointsText(corners)}, {"fill", colour}});
                }
                const EasyPoint at{g.textCentre.x, g.textCentre.y};
                // Built as a list because the optional outline attributes belong in the middle.
                // This text is placed by x and y and turned about that point, unlike the labels
                // above, which sit in a moved group.
                Attributes attributes{{"x", num(at.x)},
                                      {"y", num(at.y)},
                                      {"font-size", num(g.fontHeight)},
                                      {"font-weight", "500"},
                                      {"fill", colour}};
                if (settings.dimTextStroke) {
                    attributes.push_back({"stroke", settings.dimTextStrokeColor});
                    // The outline follows the text size: a font height of 10 gives a width of 0.8.
                    attributes.push_back({"stroke-width", num(g.fontHeight * 0.08)});
                    attributes.push_back({"stroke-linejoin", "round"});
                    attributes.push_back({"paint-order", "stroke"});
                }
                attributes.push_back({"text-anchor", "middle"});
                attributes.push_back({"dominant-baseline", "middle"});
                attributes.push_back({"transform", rotateAbout(g.textAngle, at)});
                out += startTag("text", attributes, false) + escapeXmlText(item.text) + "</text>";
            }
        }
    }

    for (const EasyLine& line : drawing.savedLines) {
        if (line.points.size() < 2) continue;
        // Unknown style names are drawn as solid lines.
        const std::string style =
            line.lineStyle == "dashed" || line.lineStyle == "dotted" ? line.lineStyle : "normal";
        // NaN, infinite and zero spacings become 1 before the clamp, since clamp would let NaN
        // through. A spacing of -2 ends as 0.5 and one of 7 as 3.
        double q = std::isfinite(line.dashSpacing) && line.dashSpacing != 0 ? line.dashSpacing : 1;
        q = std::clamp(q, 0.5, 3.0);
        Attributes attributes{{"d", pathData(line.points, false)},
                              {"fill", "none"},
                              {"stroke", settings.lineColor},
                              {"stroke-width", num(2 * u)}};
        // The factor stretches the gap and not the dash: with u 1 and q 2 the pattern is "10,10",
        // and with q 0.5 it is "10,2.5".
        if (style == "dashed") attributes.push_back({"stroke-dasharray", dash(10 * u, q * 5 * u)});
        if (style == "dotted") {
            attributes.push_back({"stroke-dasharray", dash(0.8 * u, q * 5 * u)});
            // Round caps turn the very short dashes into dots about as wide as the stroke.
            attributes.push_back({"stroke-linecap", "round"});
        }
        out += element("path", attributes);
        // Each stretch between neighbouring points gets its own length label at its midpoint. The
        // test adds to k instead of subtracting from the unsigned size.
        for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
            const EasyPoint a = line.points[k];
            const EasyPoint b = line.points[k + 1];
            double theta = std::atan2(b.y - a.y, b.x - a.x);
            // Turns text that would stand on its head by half a turn. A line drawn right to left
            // has an angle of 180 degrees and ends at 360, which is upright; -135 becomes 45.
            if (theta > M_PI / 2 || theta < -M_PI / 2) theta += M_PI;
            out += startTag(
                "g", {{"transform", translateForm({(a.x + b.x) / 2, (a.y + b.y) / 2}, theta)}},
                false);
            out += kLabelIndent;
            out += startTag("text",
                            {{"font-size", num(10 * u)},
                             {"font-weight", "bold"},
                             {"fill", settings.textColor},
                             {"stroke", "white"},
                             {"stroke-width", num(3 * u)},
                             {"paint-order", "stroke"},
                             {"text-anchor", "middle"},
                             {"dominant-baseline", "middle"}},
                            false);
            // The pixel length times feet per pixel gives feet before the units are applied: a
            // stretch of 30 by 40 pixels is 50 long, and at 0.5 feet per pixel 25 feet.
            out += escapeXmlText(easycanvas::formatLengthInUnits(
                       settings.measurementLabelUnits, std::hypot(b.x - a.x, b.y - a.y) * fpp)) +
                   "</text></g>";
        }
    }

    for (const EasyText& text : drawing.textObjects) {
        if (!text.visible) continue;
        out += startTag("g", {{"transform", translateForm({text.x, text.y}, std::nullopt)}}, false);
        out += kLabelIndent;
        // The text's own font size is in screen units like the label sizes, and an empty colour
        // falls back to the text colour of the settings.
        out += startTag("text",
                        {{"font-size", num(text.fontSize * u)},
                         {"font-weight", "bold"},
                         {"fill", text.color.empty() ? settings.textColor : text.color},
                         {"stroke", "white"},
                         {"stroke-width", num(3 * u)},
                         {"paint-order", "stroke"},
                         {"text-anchor", "middle"},
                         {"dominant-baseline", "middle"}},
                        false);
        out += escapeXmlText(text.text) + "</text></g>";
    }

    for (const EasyDimension& dim : drawing.dimensions) {
        if (!easycanvas::dimensionShown(drawing, settings, dim)) continue;
        // The end points are resolved against the drawing at export time. A dimension that yields
        // fewer than two is left out, since front and back below need two separate points.
        const auto ends = easycanvas::resolveDimensionEnds(drawing, dim);
        if (ends.size() < 2) continue;
        const EasyPoint j = ends.front();
        const EasyPoint l = ends.back();
        double len = std::hypot(l.x - j.x, l.y - j.y);
        // Coinciding ends would divide by zero in the offset. With 1 as the length both
        // differences are still zero, so the offset is zero.
        if (len == 0) len = 1;
        // The offset is perpendicular to the measured line and 15 screen units long. From (0,0) to
        // (30,40) with u 1 the length is 50 and the offset is (-12, 9).
        const EasyPoint v{-(l.y - j.y) / len * 15 * u, (l.x - j.x) / len * 15 * u};
        const double angle = drawing_export::readableTextAngle({j.x, j.y}, {l.x, l.y});
        const bool diagonal = dim.kind == "auto-diagonal";
        // The dimension line further down joins the first and last point directly, so the dashed
        // path shows the measured route through the points between them.
        if (dim.kind == "total" && ends.size() >= 3) {
            out += element("path", {{"d", pathData(ends, false)},
                                    {"fill", "none"},
                                    {"stroke", kDimensionStroke},
                                    {"stroke-width", num(w)},
                                    {"stroke-dasharray", dash(3 * u, 3 * u)}});
        }
        // A diagonal is drawn dashed on the measured line itself. Other kinds get a line shifted
        // by the offset, with two short lines linking it to the measured points.
        if (diagonal) {
            out += element("line", {{"x1", num(j.x)},
                                    {"y1", num(j.y)},
                                    {"x2", num(l.x)},
                                    {"y2", num(l.y)},
                                    {"stroke", kDimensionStroke},
                                    {"stroke-width", num(w)},
                                    {"stroke-dasharray", dash(4 * u, 3 * u)}});
        } else {
            const EasyPoint jv{j.x + v.x, j.y + v.y};
            const EasyPoint lv{l.x + v.x, l.y + v.y};
            const auto seg = [](EasyPoint a, EasyPoint b) {
                return element(
                    "line",
                    {{"x1", num(a.x)}, {"y1", num(a.y)}, {"x2", num(b.x)}, {"y2", num(b.y)}});
            };
            out += startTag(
                "g", {{"fill", "none"}, {"stroke", kDimensionStroke}, {"stroke-width", num(w)}},
                false);
            out += seg(j, jv) + seg(l, lv) + seg(jv, lv) + "</g>";
        }
        // The label sits at the middle of the line that was drawn, so it takes the offset except
        // for diagonals. In the example above the midpoint (15, 20) moves to (3, 29).
        EasyPoint at{(j.x + l.x) / 2, (j.y + l.y) / 2};
        if (!diagonal) at = {at.x + v.x, at.y + v.y};
        out += startTag("text",
                        {{"x", num(at.x)},
                         {"y", num(at.y)},
                         {"font-size", num(10 * u)},
                         {"fill", "#1d4ed8"},
                         {"stroke", "#fff"},
                         {"stroke-width", num(2 * u)},
                         {"paint-order", "stroke"},
                         {"text-anchor", "middle"},
                         {"dominant-baseline", "middle"},
                         {"transform", rotateAbout(angle, at)}},
                        false);
        out += escapeXmlText(easyDimensionLabel(model, dim)) + "</text>";
    }
    out += "</svg>";
    return out;
}

}  // namespace quillmark::easy
