/*
 * Builds the SVG as one string by appending elements in painting order, so what is written later
 * lies on top. A writer object takes the view box from the items' points, draws the items in
 * document order, and finally puts the labels over them. Coordinates are canvas pixels throughout;
 * sizes stored in feet are divided by the feet per pixel before they are written. An item's own
 * colour, width or style wins over the document's settings. Where a stored value is refused, the
 * exception leaves the whole call, so no partial text is returned.
 */
#include "primer_measure/dxf/drawing_svg.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "export/drawing/pd_payload_geometry.h"
#include "geometry/hatch_geometry.h"
#include "primer_measure/document/measure_auto_dimensions.h"
#include "primer_measure/document/measure_dimensions.h"
#include "primer_measure/document/measure_hatches.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/document/measure_symbols.h"
#include "primer_measure/dxf/annotation_dxf.h"
#include "primer_measure/dxf/stored_numbers.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;
using Point = std::pair<double, double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kBoundsMargin = 60;
constexpr double kDefaultDimensionOffsetPx = 28;

using stored::optionalNumber;
using stored::present;
using stored::requiredNumber;

std::string num(double value) {
    return runtimeDoubleText(value);
}

// Attribute values that come from stored texts are escaped, so that a stored colour can never
// end the attribute or open an element.
std::string attributeText(const std::string& text) {
    return escapeMarkup(text, MarkupEscapes{true, nullptr, nullptr});
}

// A stored number as it is: whole numbers whole, reals in the short form.
std::string storedNumberText(const Json& value) {
    // Whole numbers are dumped without passing through double, so even very large ones keep all
    // their digits. The caller has to check that the value is a number first.
    if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
    return num(value.get<double>());
}

std::string pointsText(const std::vector<Point>& points) {
    std::string out;
    for (const Point& p : points) {
        if (!out.empty()) out += ' ';
        out += num(p.first) + "," + num(p.second);
    }
    return out;
}

// Keeps references to the document and its style settings, so the document must outlive the
// writer. Feet become pixels by dividing by fpp_: a width of 0.5 ft at 0.25 ft per pixel is 2
// pixels.
class SvgWriter {
  public:
    // A scale that is not a positive finite number counts as 1, so that widths stay numbers.
    explicit SvgWriter(const MeasureDocument& document)
        : doc_(document),
          settings_(document.drawingStyle),
          fpp_(document.feetPerPixel > 0 && std::isfinite(document.feetPerPixel)
                   ? document.feetPerPixel
                   : 1) {}

    std::string write() {
        // The box starts inside out, so the first point sets all four sides. The half pixel around
        // each point keeps the box from having no width or height: a single point at (10, 20)
        // gives 9.5 to 10.5 across and, with the margin, a view box of -50.5, -40.5, 121, 121.
        double left = std::numeric_limits<double>::infinity(), top = left;
        double right = -left, bottom = -left;
        for (const MeasureItem& item : doc_.items) {
            for (const Point& p : item.points) {
                // The running value comes first on purpose: std::min and std::max then return it
                // when the coordinate is NaN, so such a point leaves the box as it was.
                left = std::min(left, p.first - 0.5);
                top = std::min(top, p.second - 0.5);
                right = std::max(right, p.first + 0.5);
                bottom = std::max(bottom, p.second + 0.5);
            }
        }
        // Without a usable point the sides are still infinite and inside out. The fixed square
        // replaces them before the margin is added, which gives a view box of -60, -60, 1120,
        // 1120.
        if (!(left <= right)) left = 0, top = 0, right = 1000, bottom = 1000;
        left -= kBoundsMargin, top -= kBoundsMargin;
        right += kBoundsMargin, bottom += kBoundsMargin;
        out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + num(left) + " " +
                num(top) + " " + num(right - left) + " " + num(bottom - top) + "\">";
        for (std::size_t i = 0; i < doc_.items.size(); ++i) {
            item(doc_.items[i], static_cast<int>(i));
        }
        // Labels come after the last item, so no outline or hatch can cover a text.
        labels();
        out_ += "</svg>";
        // The text is moved out, which leaves the writer spent: write() is meant for one call per
        // object.
        return std::move(out_);
    }

  private:
    // A stored colour as its text (escaped); the default red when none is stored.
    std::string colourText(const Json* value) const {
        // A stored text is not parsed, so a colour name passes through as well as a hex value;
        // escaping is the one change made to it.
        if (value && value->is_string()) return attributeText(value->get<std::string>());
        return colorToHex(parseHexColor(value ? *value : Json()));
    }
    std::string settingsColour(const char* key) const {
        return colourText(present(settings_, key));
    }

    // Draws one item from the bottom up: hatch, outline, arrow heads, side dimensions. The index
    // is the item's position in the document and must match the keys of the side dimension layout.
    void item(const MeasureItem& item, int index) {
        if (item.points.empty()) return;
        const bool dimension = item.kind == "dimension";
        const Json* own = present(item.data, "color");
        const std::string c =
            own ? colourText(own) : settingsColour(dimension ? "dimensionColor" : "lineColor");
        const char* widthKey = dimension ? "dimensionLineWidthFt" : "lineWidthFt";
        const auto ownWidth = optionalNumber(item.data, widthKey);
        const double w = (ownWidth ? *ownWidth : settingsNumber(settings_, widthKey)) / fpp_;
        // The words of a text item are drawn by labels(). The return stands after the width
        // lookup, so a stored width of the wrong type is refused for text items too.
        if (item.kind == "text") return;
        if (item.kind == "symbol") return symbol(item, c);
        // The hatch goes first so that its fill does not cover the inner half of the outline.
        hatch(item, c);
        if (item.kind == "circle") {
            const Json* data = present(item.data, "circleData");
            if (!data || !data->is_object())
                throw MeasureTypeError("a circle has no \"circleData\"");
            // A missing value is written as 0, while one that is present but no number is refused.
            // The stored number goes out in its own form, so whole numbers stay whole.
            const auto stored = [&](const char* key) -> std::string {
                const Json* v = present(*data, key);
                if (!v) return "0";
                if (!v->is_number()) throw MeasureTypeError(std::string(key) + " is not a number");
                return storedNumberText(*v);
            };
            out_ += "<circle cx=\"" + stored("cx") + "\" cy=\"" + stored("cy") + "\" r=\"" +
                    stored("radiusPx") + "\" fill=\"none\" stroke=\"" + c + "\" stroke-width=\"" +
                    num(w) + "\"/>";
            // Circles end here, so dash styles, arrow heads and side dimensions do not apply to
            // them.
            return;
        }
        std::vector<Point> points = outlinePoints(item);
        // An SVG polyline does not close itself; repeating the first point draws the last side of
        // the plot.
        if (item.kind == "plot" && !points.empty()) points.push_back(points.front());
        if (dimension && item.points.size() >= 2) {
            const Point a = item.points.front(), b = item.points.back();
            const double dx = b.first - a.first, dy = b.second - a.second;
            const double length = std::hypot(dx, dy);
            // This keeps the division by the length below from blowing up, and the negated test
            // also catches NaN. The dimension then gets no arrow heads either.
            if (!(length >= 0.001)) return;
            const auto offset = optionalNumber(item.data, "offset");
            const auto placement = optionalNumber(item.data, "placementOffset");
            // "offset" wins over "placementOffset", and the default applies when neither is
            // stored. A stored 0 counts as a value and puts the dimension line on the measured
            // points.
            const double o = offset ? *offset : placement ? *placement : kDefaultDimensionOffsetPx;
            // This is the unit normal times the offset. For a = (0, 0), b = (100, 0) and an offset
            // of 28 it is (0, 28), so the path runs (0, 0), (0, 28), (100, 28), (100, 0): out,
            // along and back. With y pointing down, a positive offset lies below a line drawn from
            // left to right.
            const Point n{-dy / length * o, dx / length * o};
            points = {a,
                      {a.first + n.first, a.second + n.second},
                      {b.first + n.first, b.second + n.second},
                      b};
        }
        const Json* ownStyle = present(item.data, "lineStyle");
        // An own style that is stored but is no text gives a solid line; it does not fall back to
        // the style in the settings.
        const std::string style =
            ownStyle ? lineStyle(ownStyle) : lineStyle(present(settings_, "newLineStyle"));
        const Json* edgeStyles = present(item.data, "edgeStyles");
        // With styles per side, each side becomes its own polyline. The keys are side numbers as
        // text, counted from 0: with {"1": "dashed"} the second side is dashed and the others take
        // the item's style.
        if (!dimension && edgeStyles && edgeStyles->is_object() && !edgeStyles->empty()) {
            const auto sides = sidePolylines(item);
            for (std::size_t i = 0; i < sides.size(); ++i) {
                const auto it = edgeStyles->find(std::to_string(i));
                outlinePolyline(sides[i], c, w, it == edgeStyles->end() ? style : lineStyle(&*it));
            }
        } else {
            outlinePolyline(points, c, w, style);
        }
        const auto ownArrow = optionalNumber(item.data, "arrowFt");
        const double arrow =
            (ownArrow ? *ownArrow : settingsNumber(settings_, "dimensionArrowSizeFt")) / fpp_;
        for (const auto& head : lineEndArrows(item, arrow)) {
            out_ += "<polygon points=\"" + pointsText({head.begin(), head.end()}) + "\" fill=\"" +
                    c + "\"/>";
        }
        if (item.kind == "plot" || item.kind == "line") sideDimensionsOf(item, index);
    }

    // A stored style as its text; a stored value that is no text is no dash style.
    static std::string lineStyle(const Json* value) {
        return value && value->is_string() ? value->get<std::string>() : std::string();
    }

    // The dash lengths are canvas pixels, not feet, so they depend on neither the scale nor the
    // line width. A style other than "dashed" or "dotted" is drawn solid.
    void outlinePolyline(const std::vector<Point>& points, const std::string& c, double w,
                         const std::string& style) {
        out_ += "<polyline points=\"" + pointsText(points) + "\" fill=\"none\" stroke=\"" + c +
                "\" stroke-width=\"" + num(w) + "\"";
        if (style == "dashed") {
            out_ += " stroke-dasharray=\"7 4\"/>";
        } else if (style == "dotted") {
            out_ += " stroke-dasharray=\"1 4\"/>";
        } else {
            out_ += " />";
        }
    }

    void sideDimensionsOf(const MeasureItem& item, int index) {
        if (!sideAnnotationFor(settings_, item).isDimension() || hidesAll(item) ||
            !showsSideLabels(item)) {
            return;
        }
        // The layout covers the whole document, so it is computed when the first item needs it and
        // then kept for the rest. A document without side dimensions never computes it.
        if (!layout_) layout_ = sideDimensions(doc_);
        const auto found = layout_->find(index);
        if (found == layout_->end()) return;
        const std::string d = settingsColour("dimensionColor");
        const Json* styleValue = present(settings_, "dimensionArrowStyle");
        const std::string style =
            styleValue && styleValue->is_string() ? styleValue->get<std::string>() : "closed";
        const double base = settingsNumber(settings_, "dimensionLineWidthFt") / fpp_;
        for (const SideDimension& dim : found->second) {
            // The dimension's own line factor scales the width, and lines and arrow marks share
            // the result: a base of 2 pixels with a factor of 0.5 gives 1.
            const std::string v = num(base * dim.scale.line);
            const DimensionGeometry& g = dim.geometry;
            const auto lineElement = [&](const DimensionPoint& a, const DimensionPoint& b,
                                         bool roundCap) {
                out_ += "<line x1=\"" + num(a.x) + "\" y1=\"" + num(a.y) + "\" x2=\"" + num(b.x) +
                        "\" y2=\"" + num(b.y) + "\" stroke=\"" + d + "\" stroke-width=\"" + v +
                        "\"";
                out_ += roundCap ? " stroke-linecap=\"round\"/>" : "/>";
            };
            for (const auto& [a, b] : g.extensionLines()) lineElement(a, b, true);
            for (const auto& [a, b] : g.lineSegments()) lineElement(a, b, true);
            for (const DimensionPolygon& mark : dimensionArrowMarks(g, style)) {
                // A mark of two points is a plain stroke, which a polygon could not show as a
                // filled shape. Larger marks are polygons, left hollow for the "open" style and
                // filled otherwise.
                if (mark.size() == 2) {
                    lineElement(mark[0], mark[1], false);
                    continue;
                }
                std::vector<Point> pts;
                for (const auto& p : mark) pts.push_back({p.x, p.y});
                out_ += "<polygon points=\"" + pointsText(pts) + "\" fill=\"" +
                        (style == "open" ? std::string("none") : d) + "\" stroke=\"" + d +
                        "\" stroke-width=\"" + v + "\"/>";
            }
        }
    }

    // Fills the item's shape with its hatch, if it has one. Everything is cut to a polygon
    // beforehand by the geometry helpers, as no clip path is written.
    void hatch(const MeasureItem& item, const std::string& c) {
        const auto spec = hatchFor(item, settings_);
        if (!spec) return;
        std::vector<geometry::PlanePoint> polygon;
        const Json* data = present(item.data, "circleData");
        // This runs before item() refuses a circle without "circleData", so such a circle has to
        // get through here; it takes its outline points instead.
        if (item.kind == "circle" && data && data->is_object()) {
            const double cx = requiredNumber(*data, "cx"), cy = requiredNumber(*data, "cy");
            for (const auto& p : drawing_export::circlePolygon({cx, cy}, circleRadiusPx(item))) {
                polygon.push_back({p.x, p.y});
            }
        } else if (item.kind == "plot" || item.kind == "circle") {
            for (const Point& p : outlinePoints(item)) polygon.push_back({p.first, p.second});
        }
        // Kinds other than plots and circles leave the polygon empty and stop here, as do shapes
        // with too few points to enclose an area.
        if (polygon.size() < 3) return;
        const std::string h = spec->color ? attributeText(*spec->color) : c;
        const std::string q = num(spec->opacity);
        const double s = spec->spacingFt / fpp_;
        const std::string pattern = geometry::hatchPatternCatalog(spec->pattern).id;
        if (pattern == "solid") {
            std::vector<Point> pts;
            for (const auto& p : polygon) pts.push_back({p.x, p.y});
            out_ += "<polygon points=\"" + pointsText(pts) + "\" fill=\"" + h +
                    "\" fill-opacity=\"" + q + "\" stroke=\"none\"/>";
        } else if (pattern == "dots") {
            // Dots grow with the spacing but keep a radius of at least half a pixel: a spacing of
            // 10 pixels gives 0.8, and a spacing of 5 gives 0.5 instead of 0.4.
            const std::string r = num(std::max(0.08 * s, 0.5));
            for (const auto& p : geometry::hatchDotPoints(polygon, s)) {
                out_ += "<circle cx=\"" + num(p.x) + "\" cy=\"" + num(p.y) + "\" r=\"" + r +
                        "\" fill=\"" + h + "\" fill-opacity=\"" + q + "\"/>";
            }
        } else {
            const auto ownWidth = optionalNumber(item.data, "lineWidthFt");
            const double width =
                (ownWidth ? *ownWidth : settingsNumber(settings_, "lineWidthFt")) / fpp_;
            // Hatch lines are half as wide as the item's outline, with a floor of 0.2 pixels so
            // that thin ones stay visible: an outline of 2 gives 1, one of 0.3 gives 0.2.
            const std::string t = num(std::max(width * 0.5, 0.2));
            for (double angle : spec->lineAngles()) {
                for (const auto& [a, b] : geometry::hatchLineSegments(polygon, angle, s)) {
                    out_ += "<line x1=\"" + num(a.x) + "\" y1=\"" + num(a.y) + "\" x2=\"" +
                            num(b.x) + "\" y2=\"" + num(b.y) + "\" stroke=\"" + h +
                            "\" stroke-opacity=\"" + q + "\" stroke-width=\"" + t + "\"/>";
                }
            }
        }
    }

    void symbol(const MeasureItem& item, const std::string& c) {
        const auto size = optionalNumber(item.data, "sizeFt");
        const auto rotation = optionalNumber(item.data, "rotation");
        const Json* id = present(item.data, "symbol");
        const SymbolDefinition& definition =
            findSymbol(id && id->is_string() ? id->get<std::string>() : std::string());
        // Shapes are placed by half the symbol's size, in pixels: 4 ft at 0.25 ft per pixel gives
        // 8. The stroke follows it at 0.07 times, here 0.56, and never drops below 0.5.
        const double m = size.value_or(kDefaultSymbolSizeFt) / 2 / fpp_;
        const std::string g = num(std::max(0.07 * m, 0.5));
        for (const SymbolPart& part : definition.parts) {
            // The first point is the position of the symbol. Reading it needs no check, because
            // item() has already returned for items without points.
            const std::string pts =
                pointsText(placeSymbolShape(part, item.points.front(), m, rotation.value_or(0)));
            // The filled test comes first, so a filled part gets no stroke whether or not it is
            // marked closed.
            if (part.filled) {
                out_ += "<polygon points=\"" + pts + "\" fill=\"" + c + "\"/>";
            } else if (part.closed) {
                out_ += "<polygon points=\"" + pts + "\" fill=\"none\" stroke=\"" + c +
                        "\" stroke-width=\"" + g + "\" stroke-linejoin=\"round\"/>";
            } else {
                out_ += "<polyline points=\"" + pts + "\" fill=\"none\" stroke=\"" + c +
                        "\" stroke-width=\"" + g +
                        "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
            }
        }
    }

    void labels() {
        for (const LabelPlacement& label : collectLabelPlacements(doc_)) {
            const double f = label.fontSize;
            // SVG applies the rotation first and the shift second, so the box and the lines below
            // are laid out around (0, 0) and turn about the anchor. The stored angle is in
            // radians, while rotate() takes degrees.
            out_ += "<g transform=\"translate(" + num(label.anchor.x()) + " " +
                    num(label.anchor.y()) + ") rotate(" + num(label.rotation * 180 / kPi) + ")\">";
            if (label.background) {
                // Without a corner radius of its own, the box gets one from the font size: 2.4
                // pixels for a font of 20.
                const double rx = label.cornerRadius > 0 ? label.cornerRadius : 0.12 * f;
                out_ += "<rect x=\"" + num(-label.boxWidth / 2) + "\" y=\"" +
                        num(-label.boxHeight / 2) + "\" width=\"" + num(label.boxWidth) +
                        "\" height=\"" + num(label.boxHeight) + "\" rx=\"" + num(rx) +
                        "\" fill=\"" + colorToHex(label.backgroundColor) +
                        "\" fill-opacity=\"0.92\"/>";
            }
            out_ += "<text text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"" +
                    colorToHex(label.textColor) + "\"";
            // The halo is a stroke in the background colour. The paint order puts it beneath the
            // fill; otherwise it would eat into the letters.
            if (label.haloWidth > 0) {
                out_ += " stroke=\"" + colorToHex(label.backgroundColor) + "\" stroke-width=\"" +
                        num(label.haloWidth) +
                        "\" stroke-linejoin=\"round\" paint-order=\"stroke fill\" ";
            } else {
                out_ += "  ";
            }
            out_ += "font-family=\"SolaimanLipi,sans-serif\" font-size=\"" + num(f) + "\">";
            const QStringList lines = label.text.split(QLatin1Char('\n'));
            const double n = static_cast<double>(lines.size());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // Centres the block of lines on the anchor at 1.1 font sizes apart: three lines at
                // size 20 lie at -22, 0 and 22, and a single line at 0. Each line also sets x back
                // to 0, or it would go on where the previous one ended.
                const double y = (static_cast<double>(i) - (n - 1) / 2) * f * 1.1;
                out_ +=
                    "<tspan x=\"0\" y=\"" + num(y) + "\">" +
                    escapeMarkup(lines[i].toStdString(), MarkupEscapes{true, nullptr, nullptr}) +
                    "</tspan>";
            }
            out_ += "</text></g>";
        }
    }

    const MeasureDocument& doc_;
    const Json& settings_;
    const double fpp_;
    std::optional<SideDimensionMap> layout_;
    std::string out_;
};

}  // namespace

std::string writeDrawingSvg(const MeasureDocument& document) {
    return SvgWriter(document).write();
}

}  // namespace quillmark::primer
