/*
 * Builds the text of a DXF drawing from a measuring document: a header and tables, then the
 * entities for survey points, items and labels. The writer fixes the scale, origin and unit code
 * once when it is constructed, and the methods that draw items turn canvas pixels into drawing
 * coordinates through the same mapping just before writing. Label positions are not worked out
 * here: the document is painted into a throwaway recording and the painter's own label registry is
 * read back. Groups gather in one tag writer in call order, so the tables must come before the
 * entities and the closing tags last. A bad stored value throws midway, and the caller then gets
 * no text at all.
 */
#include "primer_measure/dxf/annotation_dxf.h"

#include <QPainter>
#include <QPicture>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "cad/cad_ac1018_map_reference.h"
#include "cad/cad_ac1018_writer.h"
#include "cad/cad_drawing_model.h"
#include "cad/dxf_tag_writer.h"
#include "export/drawing/pd_payload_geometry.h"
#include "geometry/hatch_geometry.h"
#include "primer_measure/document/measure_auto_dimensions.h"
#include "primer_measure/document/measure_dimensions.h"
#include "primer_measure/document/measure_hatches.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_painter.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/document/measure_symbols.h"
#include "export/drawing/polygon_triangulation.h"
#include "primer_measure/dxf/stored_numbers.h"
#include "primer_measure/export/drawing_export.h"
#include "shell/common/number_text.h"
#include "storage/core/storage_errors.h"
#include "survey_points/survey_points.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;
using Point = std::pair<double, double>;
using drawing_export::Triangle;
using drawing_export::TrianglePoint;
using drawing_export::triangulatePolygon;

// Goes to the dot generator once for a hatched polygon.
constexpr int kDotCellLimit = 2000;
// Goes to the line generator on each call, and there is one call per angle, so a pattern with two
// angles has this limit twice, once for each direction.
constexpr int kHatchLineLimit = 1500;
// The low byte added to this base carries the opacity. An opacity of 0.5 gives lround(127.5) = 128
// and so 33554560; full opacity adds 255.
constexpr std::int64_t kTransparencyBase = 33554432;  // 0x02000000: "by value" transparency
// The same base with a low byte of 20.
constexpr std::int64_t kLabelBackgroundTransparency = 33554452;
constexpr double kPi = 3.14159265358979323846;

// The LAYER table is written from this list and takes its count from the list's size, so a name
// added here needs no other change in the table.
const char* const kLayers[] = {"0",
                               "PLOTS",
                               "LINES",
                               "TEXT",
                               "LABELS",
                               "DIMENSIONS",
                               "DIMENSION_LABELS",
                               "SURVEY_POINTS",
                               "SURVEY_LABELS",
                               "LABEL_BACKGROUNDS"};

using stored::optionalNumber;
using stored::present;
using stored::requiredNumber;

// Texts go on one line: a line break inside a value would end the group.
std::string oneLine(std::string text) {
    // Each break character becomes one space and the length stays the same, so a CR LF pair turns
    // into two spaces.
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// The shortest text that reads back as the same real, so a zero made by negating a canvas y or
// an angle keeps its sign: "-0.0".
std::string realText(double value) {
    // Zero and negative zero compare equal, so only the sign bit tells them apart.
    if (value == 0 && std::signbit(value)) return "-0.0";
    return runtimeDoubleText(value);
}

// A stored survey value as it is: whole numbers whole, reals in the short form, texts copied.
std::string storedValueText(const Json& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
    if (value.is_number_float()) return realText(value.get<double>());
    if (value.is_string()) return oneLine(value.get<std::string>());
    // What is left, such as booleans or lists, goes through the general text form and is flattened
    // too, because that text may hold line breaks.
    return oneLine(jsonValueText(value));
}

// Reals in their shortest form, texts on one line as the records give them, LF line ends.
constexpr cad::DxfTagForm kAnnotationTags{realText, nullptr, "\n"};

// A colour in the two forms an entity carries: the palette index for group 62 and the 24-bit value
// for group 420.
struct DxfColour {
    int index = 7;
    std::int64_t rgb = 0;
};

// The mask drops the alpha byte that QRgb keeps on top: opaque red 0xFFFF0000 becomes 0xFF0000,
// which is 16711680. The index is the nearest palette entry to that same value, so a reader that
// knows only group 62 still shows a close colour.
DxfColour colourOfRgb(QRgb rgb) {
    const std::int64_t value = static_cast<std::int64_t>(rgb & 0xFFFFFF);
    return {cad::nearestAciIndex(value), value};
}

// A stored colour text (absent or unreadable values give the default red).
DxfColour colourOf(const Json* value) {
    return colourOfRgb(parseHexColor(value ? *value : Json()).rgb());
}

// Writes one document once. It keeps references to the document and its settings, so the document
// must outlive it, and it divides by the feet per pixel, so that must be above zero before
// construction.
class Writer {
  public:
    explicit Writer(const MeasureDocument& document)
        : doc_(document), settings_(document.drawingStyle), fpp_(document.feetPerPixel) {
        const Json& project = document.projectMap;
        const Json* stored = storedCadDrawing(document);
        // With a stored CAD drawing the output goes back into that drawing's own coordinates;
        // without one it is in feet with the canvas origin as zero.
        if (stored) {
            const cad::CadDrawing drawing = cad::CadDrawing::fromJson(*stored);
            const cad::CadRect& r = drawing.referenceBounds();
            cad_ = true;
            left_ = r.left;
            bottom_ = r.bottom;
            // Turns feet into drawing units for sizes that do not pass through the point mapping.
            // At 0.5 feet per pixel the factor is 2, so a text of 2 ft is written 4 units high.
            // Outside CAD it stays 1, because the drawing unit is then the foot.
            k_ = 1 / fpp_;
        }
        // Must come after the CAD test above, since the choice of unit reads that result.
        unitCode_ = unitCode(project);
    }

    // Call it once: the groups are appended to a member, so a second call would add a second
    // drawing behind the first. The frame leaves the ENTITIES section open and the ENDSEC here
    // closes it.
    std::string write() {
        frame();
        surveyPoints();
        for (std::size_t i = 0; i < doc_.items.size(); ++i)
            item(doc_.items[i], static_cast<int>(i));
        // Labels follow all the items, so their backgrounds and texts come later in the entity
        // order than the hatches and lines they sit on.
        labels();
        out_.tag(0, "ENDSEC");
        out_.tag(0, "EOF");
        return out_.written();
    }

  private:
    // The project's override wins over everything else, even in a plain plan. It changes only the
    // declared unit; the coordinates are not rescaled to match it.
    std::int64_t unitCode(const Json& project) const {
        if (const Json* o = present(project, "cadUnitCodeOverride")) {
            if (o->is_number_integer() || o->is_number_unsigned()) return o->get<std::int64_t>();
            if (o->is_number_float()) {
                const double v = o->get<double>();
                // A whole number stored as a real is accepted, so 6.0 gives 6, while 6.5, infinity
                // or a text throws.
                if (std::isfinite(v) && v == std::trunc(v)) return static_cast<std::int64_t>(v);
            }
            throw MeasureTypeError("\"cadUnitCodeOverride\" is not a whole number");
        }
        // Code 2 is feet in $INSUNITS, which fits the plain mapping's multiplication by feet per
        // pixel.
        if (!cad_) return 2;
        const std::int64_t code = cad::documentDxfUnitCode(project, storedCadDrawing(doc_));
        // Zero means unitless in DXF, so the unit is then taken from the scale: exactly one foot
        // per pixel means the drawing is in feet (2), any other scale is declared as metres (6).
        if (code != 0) return code;
        return fpp_ == 1 ? 2 : 6;
    }

    // ---- groups ----
    void colour(const DxfColour& c) {
        out_.integer(62, c.index);
        out_.integer(420, c.rgb);
    }
    void entity(const char* type, const std::string& layer) {
        out_.tag(0, type);
        out_.tag(100, "AcDbEntity");
        out_.tag(8, layer);
    }
    // The y and z codes follow from the x code by adding 10 and 20, so code 11 writes 11, 21 and
    // 31. The z is always zero.
    void xyz(int code, Point p) {
        out_.real(code, p.first);
        out_.real(code + 10, p.second);
        out_.tag(code + 20, "0");
    }

    // ---- coordinates ----
    Point map(Point canvas) const {
        // Canvas y grows downwards and drawing y upwards, hence the subtraction. The canvas point
        // one page margin in from both axes lands on the reference corner, and one pixel is one
        // drawing unit, so no scale enters.
        if (cad_) {
            return {canvas.first + left_ - cad::kCadPageMargin,
                    bottom_ - canvas.second + cad::kCadPageMargin};
        }
        // At 0.5 feet per pixel the canvas point (10, 4) becomes (5, -2). A canvas y of zero
        // becomes negative zero, which the number form keeps.
        return {canvas.first * fpp_, -canvas.second * fpp_};
    }
    double settingsNumber(const char* key) const {
        return ::quillmark::primer::settingsNumber(settings_, key);
    }
    const Json* settingsValue(const char* key) const { return present(settings_, key); }
    // Data "color", else the settings colour `fallback`.
    DxfColour itemColour(const MeasureItem& item, const char* fallback = "lineColor") const {
        if (const Json* own = present(item.data, "color")) return colourOf(own);
        return colourOf(settingsValue(fallback));
    }

    // ---- records ----
    void frame() {
        // The order of groups is part of the format: a group belongs to the last record started by
        // a 0 group, so moving a line here can attach its value to another record.
        out_.tag(0, "SECTION");
        out_.tag(2, "HEADER");
        out_.tag(9, "$ACADVER");
        out_.tag(1, "AC1027");
        out_.tag(9, "$INSUNITS");
        out_.integer(70, unitCode_);
        out_.tag(0, "ENDSEC");
        out_.tag(0, "SECTION");
        out_.tag(2, "TABLES");
        out_.tag(0, "TABLE");
        out_.tag(2, "LTYPE");
        out_.tag(5, "F000");
        out_.integer(70, 1);
        out_.tag(0, "LTYPE");
        out_.tag(100, "AcDbSymbolTableRecord");
        out_.tag(100, "AcDbLinetypeTableRecord");
        out_.tag(2, "CONTINUOUS");
        out_.integer(70, 0);
        out_.tag(3, "Solid line");
        out_.integer(72, 65);
        out_.integer(73, 0);
        out_.integer(40, 0);
        out_.tag(0, "ENDTAB");
        out_.tag(0, "TABLE");
        out_.tag(2, "LAYER");
        out_.tag(5, "F100");
        // The count has to agree with the records written by the loop below, so both come from the
        // same array.
        out_.integer(70, static_cast<std::int64_t>(std::size(kLayers)));
        for (const char* name : kLayers) {
            out_.tag(0, "LAYER");
            out_.tag(100, "AcDbSymbolTableRecord");
            out_.tag(100, "AcDbLayerTableRecord");
            out_.tag(2, name);
            out_.integer(70, 0);
            out_.integer(62, 7);
            out_.tag(6, "CONTINUOUS");
        }
        out_.tag(0, "ENDTAB");
        out_.tag(0, "TABLE");
        out_.tag(2, "STYLE");
        out_.tag(5, "F200");
        out_.integer(70, 1);
        out_.tag(0, "STYLE");
        out_.tag(100, "AcDbSymbolTableRecord");
        out_.tag(100, "AcDbTextStyleTableRecord");
        // The TEXT entities refer to this style by name in group 7; renaming it here alone would
        // leave them pointing to a style that is not in the table.
        out_.tag(2, "QUILLMARK_UNICODE");
        out_.integer(70, 0);
        out_.integer(40, 0);
        out_.integer(41, 1);
        out_.integer(50, 0);
        out_.integer(71, 0);
        out_.real(42, 2.5);
        out_.tag(3, "Nirmala.ttf");
        out_.tag(4, "");
        out_.tag(0, "ENDTAB");
        out_.tag(0, "ENDSEC");
        out_.tag(0, "SECTION");
        out_.tag(2, "ENTITIES");
    }

    // Mapped points.
    void polyline(const std::string& layer, const DxfColour& c, const std::vector<Point>& points,
                  bool closed, std::optional<double> width) {
        entity("LWPOLYLINE", layer);
        colour(c);
        out_.tag(100, "AcDbPolyline");
        // The vertex count must equal the number of 10/20 pairs that follow. Closing is done by
        // bit 1 of group 70, so the first point is not repeated at the end.
        out_.integer(90, static_cast<std::int64_t>(points.size()));
        out_.integer(70, closed ? 1 : 0);
        if (width) out_.real(43, *width);
        for (const Point& p : points) {
            out_.real(10, p.first);
            out_.real(20, p.second);
        }
    }
    // Mapped corners; a triangle repeats its third corner.
    void solid(const std::string& layer, const DxfColour& c, const std::array<Point, 4>& corners,
               std::optional<std::int64_t> transparency = std::nullopt) {
        entity("SOLID", layer);
        colour(c);
        if (transparency) out_.integer(440, *transparency);
        out_.tag(100, "AcDbTrace");
        // Corner i uses codes 10 + i, 20 + i and 30 + i, so the fourth corner is written as 13, 23
        // and 33.
        for (int i = 0; i < 4; ++i) xyz(10 + i, corners[static_cast<std::size_t>(i)]);
    }
    void triangle(const std::string& layer, const DxfColour& c, const Triangle& t,
                  std::optional<std::int64_t> transparency = std::nullopt) {
        const Point a = map(t[0]), b = map(t[1]), d = map(t[2]);
        solid(layer, c, {a, b, d, d}, transparency);
    }
    // Canvas points; without a colour the layer's settings colour.
    void line(const std::string& layer, Point a, Point b,
              std::optional<DxfColour> c = std::nullopt) {
        entity("LINE", layer);
        // Only the DIMENSIONS layer falls back to the dimension colour; lines on any other layer
        // fall back to the line colour.
        colour(c ? *c
                 : colourOf(settingsValue(layer == "DIMENSIONS" ? "dimensionColor" : "lineColor")));
        out_.tag(100, "AcDbLine");
        xyz(10, map(a));
        xyz(11, map(b));
    }
    // Takes a point and height already in drawing units, unlike the line method, which maps its
    // own points. The text is centred on the point both ways.
    void text(const std::string& layer, const DxfColour& c, Point at, double height,
              const std::string& value, double angleDegrees) {
        entity("TEXT", layer);
        colour(c);
        out_.tag(100, "AcDbText");
        xyz(10, at);
        out_.real(40, height);
        out_.tag(7, "QUILLMARK_UNICODE");
        out_.tag(1, oneLine(value));
        out_.real(50, angleDegrees);
        out_.integer(72, 1);
        // With 72 = 1 (centre) and 73 = 2 (middle) readers place the text by this second point, so
        // it has to be written along with group 10. Group 73 belongs to the second AcDbText part,
        // which is why the marker comes again before it.
        xyz(11, at);
        out_.tag(100, "AcDbText");
        out_.integer(73, 2);
    }

    // ---- survey points ----
    void surveyPoints() {
        const Json* list = present(doc_.projectMap, "surveyPoints");
        if (!list) return;
        if (!survey::isSurveyPointList(*list)) {
            throw MeasureTypeError("\"surveyPoints\" is not a list");
        }
        const double h = settingsNumber("fontHeightFt") * k_;
        // A packed list gives its points' maps one at a time.
        survey::forEachSurveyPointEntry(*list, [&](const Json& point) { surveyPoint(point, h); });
    }

    // Easting and northing are already drawing coordinates, so they are written as stored and skip
    // the canvas mapping. No colour groups are written either, so the point and its label take the
    // colour of their layers.
    void surveyPoint(const Json& point, double h) {
        if (!point.is_object()) throw MeasureTypeError("a survey point is not a map");
        const Json* easting = present(point, "easting");
        const Json* northing = present(point, "northing");
        if (!easting || !northing || !easting->is_number() || !northing->is_number()) {
            throw MeasureTypeError("a survey point's easting or northing is not a number");
        }
        entity("POINT", "SURVEY_POINTS");
        out_.tag(100, "AcDbPoint");
        out_.tag(10, storedValueText(*easting));
        out_.tag(20, storedValueText(*northing));
        const Json* elevation = present(point, "elevation");
        out_.tag(30, elevation ? storedValueText(*elevation) : "0");
        const Json* id = present(point, "id");
        const std::string label = id ? storedValueText(*id) : "";
        // The point itself is already written here; without an id it just has no label.
        if (label.empty()) return;
        const double e = easting->get<double>(), n = northing->get<double>();
        entity("TEXT", "SURVEY_LABELS");
        out_.tag(100, "AcDbText");
        // The label starts up and to the right of the point by 0.3 of its height: with a height of
        // 2, a point at (100, 50) has its text at (100.6, 50.6). No alignment groups are set, so
        // this is the left end of the baseline.
        xyz(10, {e + 0.3 * h, n + 0.3 * h});
        out_.real(40, h);
        out_.tag(7, "QUILLMARK_UNICODE");
        out_.tag(1, label);
        out_.tag(100, "AcDbText");
    }

    // ---- items ----
    void item(const MeasureItem& item, int index) {
        // The kinds with their own form are taken first. Dimensions, plots and lines with fewer
        // than two points fall through to the plain segments at the end, where the loop finds
        // nothing to draw for them.
        const std::string& kind = item.kind;
        const auto& pts = item.points;
        if (kind == "symbol") return symbol(item);
        if (kind == "circle") return circle(item);
        // Text items are written later with the labels, so drawing them here too would double
        // them.
        if (kind == "text") return;
        if (kind == "dimension" && pts.size() >= 2) return dimension(item);
        if ((kind == "plot" || kind == "line") && pts.size() >= 2) return outline(item, index);
        // Kinds come from the stored file: a line break in one must not end its group.
        std::string layer = oneLine(kind);
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which the bytes of non-ASCII text can be.
        for (char& c : layer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Written as i + 1 < size because size - 1 would wrap round to a huge number for an item
        // without points.
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) line(layer, pts[i], pts[i + 1]);
        // A plot without points has no side to close.
        if (kind == "plot" && !pts.empty()) line("PLOTS", pts.back(), pts.front());
    }

    void circle(const MeasureItem& item) {
        const Json* data = present(item.data, "circleData");
        if (!data || !data->is_object()) throw MeasureTypeError("a circle has no \"circleData\"");
        const Point centre{requiredNumber(*data, "cx"), requiredNumber(*data, "cy")};
        // The fill goes out before the outline, so the outline follows it in the entity order.
        hatch(item);
        entity("CIRCLE", "PLOTS");
        colour(itemColour(item));
        out_.tag(100, "AcDbCircle");
        xyz(10, map(centre));
        // In a CAD drawing the two factors cancel and the pixel radius is written as it is; in a
        // plain plan the result is feet.
        out_.real(40, circleRadiusPx(item) * fpp_ * k_);
    }

    void dimension(const MeasureItem& item) {
        const Point a = item.points.front(), b = item.points.back();
        const double dx = b.first - a.first, dy = b.second - a.second;
        const double length = std::hypot(dx, dy);
        const auto offset = optionalNumber(item.data, "offset");
        const auto placement = optionalNumber(item.data, "placementOffset");
        // Written as a negation so that a length that is not a number is refused as well; the
        // division by the length below would otherwise spread it to every point.
        if (!(length >= 0.001)) return;
        // The item's own offset comes first, then the one from its placement, then twice the
        // dimension font height turned into pixels. An offset of zero counts as given.
        const double o = offset      ? *offset
                         : placement ? *placement
                                     : settingsNumber("dimensionFontHeightFt") / fpp_ * 2;
        // The unit normal of the side, scaled by the offset. For a side from (0, 0) to (10, 0)
        // with offset 4 it is (0, 4), so the dimension line runs from (0, 4) to (10, 4), and a
        // negative offset puts it on the other side.
        const Point n{-dy / length * o, dx / length * o};
        const Point an{a.first + n.first, a.second + n.second};
        const Point bn{b.first + n.first, b.second + n.second};
        std::optional<DxfColour> c;
        if (const Json* own = present(item.data, "color")) c = colourOf(own);
        line("DIMENSIONS", a, an, c);
        line("DIMENSIONS", b, bn, c);
        line("DIMENSIONS", an, bn, c);
    }

    void outline(const MeasureItem& item, int index) {
        const bool plot = item.kind == "plot";
        hatch(item);
        const DxfColour c = itemColour(item);
        const auto ownWidth = optionalNumber(item.data, "lineWidthFt");
        // The width is written straight into the record, so it needs drawing units, while the
        // arrow size below is divided into pixels because the arrow heads are built on the canvas
        // and mapped afterwards.
        const double width = (ownWidth ? *ownWidth : settingsNumber("lineWidthFt")) * k_;
        std::vector<Point> points;
        for (const Point& p : outlinePoints(item)) points.push_back(map(p));
        polyline(plot ? "PLOTS" : "LINES", c, points, plot, width);
        const auto ownArrow = optionalNumber(item.data, "arrowFt");
        const double arrow = (ownArrow ? *ownArrow : settingsNumber("dimensionArrowSizeFt")) / fpp_;
        for (const auto& head : lineEndArrows(item, arrow)) {
            triangle("ARROWS", c, head);
        }
        sideDimensionsOf(item, index);
    }

    void sideDimensionsOf(const MeasureItem& item, int index) {
        if (!sideAnnotationFor(settings_, item).isDimension() || hidesAll(item) ||
            !showsSideLabels(item)) {
            return;
        }
        // The layout covers the whole document, so it is worked out on the first item that needs
        // it and kept for the rest. It is looked up by the item's position in the document's list,
        // so the index passed in must be that position.
        if (!layout_) layout_ = sideDimensions(doc_);
        const auto found = layout_->find(index);
        if (found == layout_->end()) return;
        const Json* styleValue = settingsValue("dimensionArrowStyle");
        const std::string style =
            styleValue && styleValue->is_string() ? styleValue->get<std::string>() : "closed";
        const DxfColour fill = colourOf(settingsValue("dimensionColor"));
        const auto pt = [](const DimensionPoint& p) { return Point{p.x, p.y}; };
        for (const SideDimension& dim : found->second) {
            const DimensionGeometry& g = dim.geometry;
            for (const auto& [a, b] : g.extensionLines()) line("DIMENSIONS", pt(a), pt(b));
            for (const auto& [a, b] : g.lineSegments()) line("DIMENSIONS", pt(a), pt(b));
            for (const DimensionPolygon& mark : dimensionArrowMarks(g, style)) {
                // Two-point marks and the open style are drawn as lines in the dimension colour,
                // with a third line closing a three-point mark. Other styles are filled from the
                // first three corners.
                if (mark.size() == 2 || style == "open") {
                    for (std::size_t i = 0; i + 1 < mark.size(); ++i) {
                        line("DIMENSIONS", pt(mark[i]), pt(mark[i + 1]));
                    }
                    if (mark.size() == 3) line("DIMENSIONS", pt(mark[2]), pt(mark[0]));
                } else if (mark.size() >= 3) {
                    triangle("DIMENSIONS", fill, {pt(mark[0]), pt(mark[1]), pt(mark[2])});
                }
            }
        }
    }

    // Works in canvas pixels throughout and maps only on writing. Does nothing when no hatch
    // applies or when fewer than three corners are left to enclose an area.
    void hatch(const MeasureItem& item) {
        const auto spec = hatchFor(item, settings_);
        if (!spec) return;
        std::vector<geometry::PlanePoint> polygon;
        const Json* data = present(item.data, "circleData");
        if (item.kind == "circle" && data && data->is_object()) {
            const double cx = requiredNumber(*data, "cx"), cy = requiredNumber(*data, "cy");
            // A circle is hatched as a many-sided polygon, so the same fill code serves circles
            // and plots.
            for (const auto& p : drawing_export::circlePolygon({cx, cy}, circleRadiusPx(item))) {
                polygon.push_back({p.x, p.y});
            }
        } else if (item.kind == "plot" || item.kind == "circle") {
            for (const Point& p : outlinePoints(item)) polygon.push_back({p.first, p.second});
        }
        if (polygon.size() < 3) return;
        const Json hatchColour = spec->color ? Json(*spec->color) : Json();
        const DxfColour c = spec->color ? colourOf(&hatchColour) : itemColour(item);
        // The spacing is stored in feet and the polygon is in pixels: 2 ft at 0.5 feet per pixel
        // is 4 pixels.
        const double spacing = spec->spacingFt / fpp_;
        const std::string pattern = geometry::hatchPatternCatalog(spec->pattern).id;
        if (pattern == "solid") {
            std::vector<TrianglePoint> outline;
            for (const auto& p : polygon) outline.push_back({p.x, p.y});
            const std::int64_t transparency =
                kTransparencyBase + static_cast<std::int64_t>(std::lround(spec->opacity * 255));
            // The solid fill is written as plain SOLID triangles, each with the same transparency,
            // rather than as a HATCH entity.
            for (const Triangle& t : triangulatePolygon(outline)) {
                triangle("HATCH", c, t, transparency);
            }
        } else if (pattern == "dots") {
            for (const auto& p : geometry::hatchDotPoints(polygon, spacing, kDotCellLimit)) {
                entity("POINT", "HATCH");
                colour(c);
                out_.tag(100, "AcDbPoint");
                xyz(10, map({p.x, p.y}));
            }
        } else {
            for (double angle : spec->lineAngles()) {
                for (const auto& [a, b] :
                     geometry::hatchLineSegments(polygon, angle, spacing, kHatchLineLimit)) {
                    line("HATCH", {a.x, a.y}, {b.x, b.y}, c);
                }
            }
        }
    }

    void symbol(const MeasureItem& item) {
        const DxfColour c = itemColour(item);
        const auto size = optionalNumber(item.data, "sizeFt");
        const auto rotation = optionalNumber(item.data, "rotation");
        // A symbol without a point has nowhere to stand.
        if (item.points.empty()) return;
        const Json* id = present(item.data, "symbol");
        const SymbolDefinition& definition =
            findSymbol(id && id->is_string() ? id->get<std::string>() : std::string());
        // Half the size in pixels, so a 6 ft symbol at 0.5 feet per pixel is placed with scale 6.
        const double scale = size.value_or(kDefaultSymbolSizeFt) / 2 / fpp_;
        for (const SymbolPart& part : definition.parts) {
            const auto placed =
                placeSymbolShape(part, item.points.front(), scale, rotation.value_or(0));
            if (part.filled) {
                // A filled part gets its triangles first and then an outline as well, which is
                // closed even when the part itself is not marked closed.
                for (const Triangle& t : triangulatePolygon(placed)) triangle("SYMBOLS", c, t);
            }
            std::vector<Point> mapped;
            for (const Point& p : placed) mapped.push_back(map(p));
            polyline("SYMBOLS", c, mapped, part.closed || part.filled, std::nullopt);
        }
    }

    // ---- labels ----
    void labels() {
        const auto placements = collectLabelPlacements(doc_);
        for (const LabelPlacement& label : placements) {
            const std::string layer = label.kind == "text"        ? "TEXT"
                                      : label.kind == "dimension" ? "DIMENSION_LABELS"
                                                                  : "LABELS";
            const double r = label.rotation;
            const double cr = std::cos(r), sr = std::sin(r);
            const Point anchor{label.anchor.x(), label.anchor.y()};
            if (label.background) {
                const double w = label.boxWidth / 2, h = label.boxHeight / 2;
                // SOLID takes its third and fourth corners crosswise, so the two left corners are
                // first and third. Going round the box in order would draw a bow tie.
                const Point corners[] = {{-w, -h}, {w, -h}, {-w, h}, {w, h}};
                std::array<Point, 4> mapped;
                for (std::size_t i = 0; i < 4; ++i) {
                    const auto [x, y] = corners[i];
                    // Each corner is turned about the label's centre by its rotation, moved to the
                    // anchor, and only then mapped, because the rotation is given in canvas
                    // directions.
                    mapped[i] =
                        map({x * cr - y * sr + anchor.first, x * sr + y * cr + anchor.second});
                }
                solid("LABEL_BACKGROUNDS", colourOfRgb(label.backgroundColor.rgb()), mapped,
                      kLabelBackgroundTransparency);
            }
            // Each line becomes its own TEXT entity. Blank lines are kept by the split, so the
            // lines after them stay at their height.
            const QStringList lines = label.text.split(QLatin1Char('\n'));
            const double n = static_cast<double>(lines.size());
            const DxfColour textColour = colourOfRgb(label.textColor.rgb());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // Spreads the lines evenly about the anchor, 1.1 font sizes apart. Three lines at
                // size 10 get -11, 0 and 11, and a single line gets 0.
                const double e = (static_cast<double>(i) - (n - 1) / 2) * label.fontSize * 1.1;
                // The shift runs along the label's own downward direction, so the lines of a
                // turned label stay stacked under each other.
                const Point at{anchor.first - sr * e, anchor.second + cr * e};
                // The angle changes sign because canvas y points down and DXF angles run
                // counter-clockwise: a quarter turn of pi / 2 is written as -90.
                text(layer, textColour, map(at), label.fontSize * fpp_ * k_, lines[i].toStdString(),
                     -r * 180 / kPi);
            }
        }
    }

    const MeasureDocument& doc_;
    const Json& settings_;
    const double fpp_;
    bool cad_ = false;
    double left_ = 0, bottom_ = 0;
    double k_ = 1;
    std::int64_t unitCode_ = 2;
    // Empty until an item with side dimensions is written.
    std::optional<SideDimensionMap> layout_;
    cad::DxfTagWriter out_{kAnnotationTags};
};

// The label's kind from what the painter recorded: text items and dimension texts by their own
// kinds, the rest by their keys.
std::string placementKind(const MeasureDocument& document, const PlacedLabel& placed) {
    // A label that belongs to no item keeps its key; the check also guards the item access below.
    if (placed.itemIndex < 0 || placed.itemIndex >= static_cast<int>(document.items.size())) {
        return placed.key;
    }
    const MeasureItem& item = document.items[static_cast<std::size_t>(placed.itemIndex)];
    if (item.kind == "text" && placed.key == "text") return "text";
    if (item.kind == "dimension" && placed.key == "dimension") return "dimension";
    // Tests for a prefix: side labels have keys that begin with "edge", and they count as
    // dimension texts only when the item's sides are annotated as dimensions. That sends them to
    // the DIMENSION_LABELS layer.
    if (placed.key.rfind("edge", 0) == 0 &&
        sideAnnotationFor(document.drawingStyle, item).isDimension()) {
        return "dimension";
    }
    return placed.key;
}

}  // namespace

// Gives the labels in the order in which the painter registered them, with positions and sizes in
// canvas pixels.
std::vector<LabelPlacement> collectLabelPlacements(const MeasureDocument& document) {
    // Declared outside the block because the painter fills it through a pointer and it is read
    // after the recording is gone.
    std::vector<PlacedLabel> placed;
    {
        // The picture only gives the painter something to draw on; what is recorded in it is
        // dropped at the end of the block.
        QPicture recording;
        QPainter canvas(&recording);
        MeasurePainterInputs in;
        in.document = &document;
        // At zoom 1 the sizes need no zoom correction before they are turned into drawing units.
        in.zoom = 1;
        in.transparentBackground = true;
        in.itemsOnly = true;
        in.labelRegistry = &placed;
        // All inputs have to be set before the painter takes them by move further down; a change
        // made after that would not reach it.
        installDimensionPainting(in);
        in.paintSymbol = paintSymbol;
        MeasurePainter(std::move(in)).paintDrawing(canvas, QSizeF(0, 0));
        canvas.end();
    }
    std::vector<LabelPlacement> out;
    out.reserve(placed.size());
    for (const PlacedLabel& p : placed) {
        LabelPlacement l;
        l.kind = placementKind(document, p);
        l.anchor = p.anchor;
        l.text = p.text;
        l.rotation = p.angle;
        l.fontSize = p.fontSize;
        l.boxWidth = p.boxSize.width();
        l.boxHeight = p.boxSize.height();
        l.textColor = p.textColor;
        l.backgroundColor = p.backgroundColor;
        l.background = p.background;
        l.haloWidth = p.haloWidth;
        l.cornerRadius = p.cornerRadius;
        out.push_back(std::move(l));
    }
    return out;
}

std::string writeAnnotationDxf(const MeasureDocument& document) {
    // Written as a negation so that a scale that is not a number is refused along with zero and
    // negative ones. It must come before the writer is built, whose constructor already divides by
    // the scale.
    if (!(document.feetPerPixel > 0)) throw storage::StorageFormatError(kDxfNeedsScale);
    return Writer(document).write();
}

}  // namespace quillmark::primer
