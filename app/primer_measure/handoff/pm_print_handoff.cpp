/*
 * Turns a measured document into the JSON hand-off document, working in drawing pixels with a
 * scale in feet per pixel. The builder sorts the taken items into areas, lines, dimensions and
 * texts, bounds their geometry and asks the page fit for a page scale k and a label unit u.
 * Margins, origin, gaps and strokes follow from those two, so the fit has to come before any shape
 * or label. Areas and then lines append to one shape list and one label layout, tied together by
 * shapeIdx. Labels are filtered once the layout is complete, and the blocks are then joined.
 */
#include "primer_measure/handoff/pm_print_handoff.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "export/drawing/pd_payload_labels.h"
#include "export/drawing/pd_payload_lanes.h"
#include "geometry/pd_polygon.h"
#include "primer_measure/document/measure_hatches.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/handoff/pm_handoff_services.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;
using drawing_export::LayoutPoint;
using drawing_export::LayoutSegment;
using drawing_export::PayloadLabelLayout;
using drawing_export::PayloadLabelSpec;

// Every shape is written in this one colour; an item's own colour reaches only its hatch or its
// text label.
constexpr const char* kShapeColor = measuring::kHandoffShapeColor;

// Looks a key up without throwing: a map that is not an object and a missing key both give a
// shared null, so callers need only test the type. The result can be a reference into `map`, so it
// must not outlive that value.
const Json& valueAt(const Json& map, const char* key) {
    static const Json kNull;
    if (!map.is_object()) return kNull;
    const auto found = map.find(key);
    return found == map.end() ? kNull : *found;
}

// A value of the wrong type, such as the text "12", counts as absent, and so does an infinite or
// NaN number. Callers can chain value_or fallbacks and calculate with the result directly.
std::optional<double> numberAt(const Json& map, const char* key) {
    const Json& value = valueAt(map, key);
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<std::string> textAt(const Json& map, const char* key) {
    const Json& value = valueAt(map, key);
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

// An empty string counts as missing, which lets nested calls fall through from the item to the
// settings and then to a constant.
std::string nonEmptyTextOr(const Json& map, const char* key, const std::string& fallback) {
    const auto text = textAt(map, key);
    return text && !text->empty() ? *text : fallback;
}

// Only a stored boolean counts; the number 1 or the text "true" reads as false.
bool isTrue(const Json& map, const char* key) {
    const Json& value = valueAt(map, key);
    return value.is_boolean() && value.get<bool>();
}

LayoutPoint lp(MeasurePoint p) {
    return {p.first, p.second};
}

// Needs at least one point. The box starts at the first point rather than at zero, so (0, 0) is
// never drawn into it by accident.
ContentBounds boundsOf(const std::vector<MeasurePoint>& points) {
    ContentBounds b{points.front().first, points.front().second, points.front().first,
                    points.front().second};
    for (const MeasurePoint& p : points) {
        b.minX = std::min(b.minX, p.first);
        b.minY = std::min(b.minY, p.second);
        b.maxX = std::max(b.maxX, p.first);
        b.maxY = std::max(b.maxY, p.second);
    }
    return b;
}

Json pointJson(double x, double y) {
    return Json{{"x", x}, {"y", y}};
}

// Rewrites points relative to a corner (ox, oy), either that of a shape's box or that of the whole
// drawing. With the corner at (10, 20), the point (15, 50) is written as (5, 30).
Json relativePoints(const std::vector<MeasurePoint>& points, double ox, double oy) {
    Json list = Json::array();
    for (const MeasurePoint& p : points) list.push_back(pointJson(p.first - ox, p.second - oy));
    return list;
}

double angleOf(MeasurePoint a, MeasurePoint b) {
    return drawing_export::readableTextAngle({a.first, a.second}, {b.first, b.second});
}

// A plain average of the points, not weighted by side length. The early return for an empty list
// avoids dividing zero by zero.
MeasurePoint meanOf(const std::vector<MeasurePoint>& points) {
    MeasurePoint mean{0, 0};
    if (points.empty()) return mean;
    for (const MeasurePoint& p : points) {
        mean.first += p.first;
        mean.second += p.second;
    }
    const double n = static_cast<double>(points.size());
    return {mean.first / n, mean.second / n};
}

std::set<int> hiddenEdges(const MeasureItem& item) {
    std::set<int> hidden;
    const Json& list = valueAt(item.data, "hiddenEdges");
    if (!list.is_array()) return hidden;
    for (const Json& entry : list) {
        if (entry.is_number_integer() || entry.is_number_unsigned()) {
            hidden.insert(entry.get<int>());
        } else if (entry.is_number_float() && std::isfinite(entry.get<double>()) &&
                   std::floor(entry.get<double>()) == entry.get<double>()) {
            hidden.insert(static_cast<int>(entry.get<double>()));
        }
    }
    return hidden;
}

// A circle item without a circleData object fails this test and goes down the polygon path, drawn
// by its outline.
bool hasCircleData(const MeasureItem& item) {
    return item.kind == "circle" && valueAt(item.data, "circleData").is_object();
}

// Without an item the scale comes from the settings alone. If reading it throws, a default scale
// is used, so a bad scale setting does not end the whole hand-off.
SideLabelScale scaleOrUnit(const Json& settings, const MeasureItem* item) {
    try {
        return item ? sideLabelScaleFor(settings, *item) : SideLabelScale::fromSettings(settings);
    } catch (const std::exception&) {
        return SideLabelScale{};
    }
}

bool nearOne(double value) {
    return std::fabs(value - 1) <= 1e-9;
}

}  // namespace

std::int64_t handoffNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Only the type error is handled here; any other exception still reaches the caller.
double handoffAreaSqft(const MeasureItem& item, double fpp) {
    try {
        return areaSqft(item, fpp);
    } catch (const MeasureTypeError&) {
        return polygonAreaScaled(item.points, fpp);
    }
}

PdDimensionStyle printDimensionStyle(const Json& settings) {
    PdDimensionStyle style;
    style.color = nonEmptyTextOr(settings, "dimensionColor", "#2563eb");
    const std::string arrow = nonEmptyTextOr(settings, "dimensionArrowStyle", "closed");
    // Only "tick" and "none" pass through unchanged. Everything else, including the default
    // "closed", becomes "arrow".
    style.endStyle = arrow == "tick" || arrow == "none" ? arrow : "arrow";
    const double a = numberAt(settings, "dimensionFontHeightFt").value_or(0);
    const double d = numberAt(settings, "dimensionArrowSizeFt").value_or(0);
    // The arrow size is written relative to the text height: a 2 ft arrow with 5 ft text gives
    // 0.4, and 10 ft with 5 ft text is held at 1.5. If either size is missing or not positive, the
    // ratio is 0.5.
    style.arrowRatio = a > 0 && d > 0 ? std::clamp(d / a, 0.3, 1.5) : 0.5;
    style.showDiagonals = isTrue(settings, "showDiag");
    if (isTrue(settings, "dimensionTextStroke")) {
        style.haloColor = nonEmptyTextOr(settings, "dimensionBackgroundColor", "#ffffff");
    }
    style.haloRatio = textAt(settings, "haloWidth") == "medium" ? 0.12 : 0.08;
    // Text sits above the line unless the setting is an explicit false; a missing or non-boolean
    // value counts as true.
    const Json& above = valueAt(settings, "dimensionTextAbove");
    style.textAbove = !(above.is_boolean() && !above.get<bool>());
    return style;
}

HandoffJson pdDrawingStyleJson(const PdDimensionStyle& style, bool hasDimensions, double k,
                               double u) {
    return measuring::handoffStyleJson(style, hasDimensions, k, u);
}

// The shared function takes the flag first. A bool and a double convert to each other silently, so
// swapped arguments would still compile.
double drawingMargin(double u, bool partial) {
    return measuring::handoffMargin(partial, u);
}

std::optional<double> trueScalePageFactor(double feetPerPixel, double inPerMile) {
    // Written as !(x > 0) so that NaN is rejected along with zero and negative values.
    if (!(feetPerPixel > 0) || !(inPerMile > 0) || !std::isfinite(feetPerPixel) ||
        !std::isfinite(inPerMile)) {
        return std::nullopt;
    }
    // 5280 / inPerMile is the feet shown by one inch of map. At 16 inches per mile that is 330 ft,
    // so a pixel of 0.5 ft takes 0.5 * 96 / 330, about 0.145 page units.
    return feetPerPixel * 96 / (5280 / inPerMile);
}

double pdStrokeWidth(double k) {
    return measuring::handoffStrokeWidth(k);
}

// Finds k and u together by repetition, since each depends on the other: the margin comes from u,
// k from the content plus margin, and the next u from k. Without a usable k the defaults stay in
// place.
PageFit fitDrawingToPageBody(const std::optional<PageBodySize>& body, const ContentBounds& content,
                             int shapeCount, bool hasAreas, bool partial,
                             std::optional<double> trueScale, std::optional<double> textHeight) {
    double bw = 794, bh = 607;
    // A body that is missing, not finite or under 160 in either direction is replaced as a whole,
    // never one side at a time.
    if (body && body->width >= 160 && body->height >= 160 && std::isfinite(body->width) &&
        std::isfinite(body->height)) {
        bw = body->width;
        bh = body->height;
    }
    // A text height that is not a positive finite number counts as none. Read once into plain
    // values: GCC's optimiser cannot follow an optional through the loop below and warns that
    // its value may be read unset.
    const double height =
        textHeight && *textHeight > 0 && std::isfinite(*textHeight) ? *textHeight : 0;
    const bool hasHeight = height > 0;
    PageFit fit;
    // Labels are written at 10 * u drawing pixels, so a known text height fixes the starting unit:
    // a height of 25 pixels starts u at 2.5.
    fit.u = hasHeight ? height / 10 : 1;
    const double cw = content.maxX - content.minX;
    const double ch = content.maxY - content.minY;
    const double minW = std::clamp((bw - 80) / 2, 160.0, 320.0);
    // Drawings with areas leave more width free than those with lines only. On the default body
    // the limit is 500 with areas and 746 without.
    const double maxW = hasAreas ? bw - 294 : bw - 48;
    const double maxH = bh - 24;
    for (int round = 0; round < 8; ++round) {
        const double M = 2 * drawingMargin(fit.u, partial);
        double tw = 0, th = 0;
        // With a map scale the wanted box is the content at true scale. Otherwise it takes nearly
        // the full width, with its height following the proportions of the content.
        if (trueScale) {
            tw = *trueScale * (cw + M);
            th = *trueScale * (ch + M);
        } else {
            tw = bw - 100;
            th = tw * (ch + M) / (cw + M);
        }
        // The upper limit is applied last and so wins on a narrow body: at width 400 with areas,
        // minW is 160 but maxW is 106, and tw becomes 106.
        tw = std::min(std::max(tw, minW), maxW);
        th = std::min(th, maxH);
        // Several shapes together get at least 90 percent of the allowed box, even where the true
        // scale would make them smaller.
        if (shapeCount > 1) {
            tw = std::max(tw, 0.9 * maxW);
            th = std::max(th, 0.9 * maxH);
        }
        // The smaller ratio is used so that the content with its margin fits in both directions.
        const double k = std::min(tw / (cw + M), th / (ch + M));
        // An unusable k stops the loop before it is stored, leaving the values of the previous
        // round or the starting ones.
        if (!(k > 0) || !std::isfinite(k)) break;
        fit.k = k;
        // The text keeps its own height on the page within these two limits; without a given
        // height it aims at 9 page units.
        const double onPage =
            hasHeight ? std::clamp(height * k, 5.291338582677165, 9.448818897637796) : 9.0;
        // Solves 10 * u * k = onPage for u. With k 0.5 and 9 units on the page, u is 1.8: the
        // label is 18 drawing pixels high and prints at 9. The limits keep u usable when k is
        // extreme.
        const double newU = std::clamp(onPage / (10 * k), 0.2, 60.0);
        // Once u has settled, the older u is kept, because the stored k was calculated from
        // exactly that one.
        if (std::fabs(newU - fit.u) < 1e-4) break;
        fit.u = newU;
    }
    return fit;
}

// The map scale takes precedence, then the pixel scale, and with neither the caption says that no
// calibration was done. At 16 inches per mile the figure in brackets is 5280 / 16 = 330 feet per
// inch.
std::string printScaleCaption(double feetPerPixel, double inPerMile) {
    if (inPerMile > 0 && std::isfinite(inPerMile)) {
        const double feetPerInch = std::round(5280 / inPerMile);
        return "স্কেল: " + formatBengaliDigits(trimNumberText(inPerMile, 2)) + " ইঞ্চি = ১ মাইল (" +
               formatBengaliDigits(toStringAsFixed(feetPerInch, 0)) + " ফিট/ইঞ্চি)";
    }
    if (feetPerPixel > 0 && std::isfinite(feetPerPixel)) {
        return "স্কেল: ১ পিক্সেল = " + formatBengaliDigits(toStringAsFixed(feetPerPixel, 4)) + " ফুট";
    }
    return "স্কেল: ক্যালিব্রেশন করা হয়নি";
}

// `fpp` has to be positive, since the line width is divided by it; the builder checks this before
// it calls.
std::optional<HandoffJson> printHatch(const MeasureItem& item, const Json& settings, double fpp) {
    if (item.kind != "plot" && item.kind != "circle") return std::nullopt;
    const auto hatch = hatchFor(item, settings);
    if (!hatch) return std::nullopt;
    const double widthFt =
        numberAt(item.data, "lineWidthFt").value_or(numberAt(settings, "lineWidthFt").value_or(0));
    // The colour is the first non-empty one of the hatch, the item, the settings and the common
    // shape colour.
    const std::string color =
        hatch->color && !hatch->color->empty()
            ? *hatch->color
            : nonEmptyTextOr(item.data, "color",
                             nonEmptyTextOr(settings, "lineColor", kShapeColor));
    // The hatch line is half the item's line width in pixels, but at least 0.2. A 1 ft line at 0.5
    // ft per pixel gives 1; a 0.1 ft line would give 0.1 and is raised to 0.2.
    return measuring::handoffHatch(*hatch, color, fpp, std::max(0.2, widthFt / fpp * 0.5));
}

MeasurePoint polylineHalfwayPoint(const std::vector<MeasurePoint>& points) {
    if (points.empty()) return {0, 0};
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += pointDistance(points[i - 1], points[i]);
    double half = total / 2;
    // Walks the segments, using up half of the total length. With segments of 4 and 10 the half is
    // 7: the first leaves 3, so the point lies 0.3 of the way along the second.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const MeasurePoint& a = points[i - 1];
        const MeasurePoint& b = points[i];
        const double length = pointDistance(a, b);
        // The length test skips repeated points, which would otherwise divide zero by zero.
        if (length > 0 && half <= length) {
            const double t = half / length;
            return {a.first + (b.first - a.first) * t, a.second + (b.second - a.second) * t};
        }
        half -= length;
    }
    return points.back();
}

std::optional<HandoffJson> buildPrimerPrintDeskHandoff(const MeasureDocument& document,
                                                       const std::optional<PageBodySize>& body,
                                                       const std::set<std::size_t>& filter,
                                                       double inPerMile,
                                                       std::optional<std::int64_t> nowMs) {
    const double fpp = document.feetPerPixel;
    if (!(fpp > 0) || !std::isfinite(fpp)) return std::nullopt;
    const Json& settings = document.drawingStyle;
    const bool partial = !filter.empty();

    std::vector<std::size_t> areas, lines, dimensions, texts;
    for (std::size_t i = 0; i < document.items.size(); ++i) {
        const MeasureItem& item = document.items[i];
        // A filter overrides visibility, and its indexes are positions in document.items. An index
        // past the end matches nothing.
        const bool taken = partial ? filter.contains(i) : isVisible(item);
        if (!taken) continue;
        // Areas are taken whatever their number of points, while lines and dimensions need two and
        // texts one. Items that fall short, or are of another kind, are left out silently.
        if (item.kind == "plot" || item.kind == "circle") {
            areas.push_back(i);
        } else if (item.kind == "line" && item.points.size() >= 2) {
            lines.push_back(i);
        } else if (item.kind == "dimension" && item.points.size() >= 2) {
            dimensions.push_back(i);
        } else if (item.kind == "text" && !item.points.empty()) {
            texts.push_back(i);
        }
    }
    if (areas.empty() && lines.empty()) return std::nullopt;

    std::vector<MeasurePoint> content;
    // Indexed by item position rather than by position in a group, so both loops below can look up
    // an outline directly. Entries of other items stay empty.
    std::vector<Polyline> outlines(document.items.size());
    for (const auto* group : {&areas, &lines}) {
        for (std::size_t i : *group) {
            outlines[i] = outlinePoints(document.items[i]);
            content.insert(content.end(), outlines[i].begin(), outlines[i].end());
        }
    }
    // Dimension points widen the drawing bounds, but text positions do not.
    for (std::size_t i : dimensions) {
        const auto& pts = document.items[i].points;
        content.insert(content.end(), pts.begin(), pts.end());
    }
    if (content.empty()) return std::nullopt;
    const ContentBounds bounds = boundsOf(content);

    std::optional<double> textHeight;
    if (const auto fontFt = numberAt(settings, "dimensionFontHeightFt")) {
        // Feet divided by feet per pixel gives pixels: 5 ft at 0.5 ft per pixel is 10, times the
        // text scale of the whole document.
        textHeight = *fontFt / fpp * scaleOrUnit(settings, nullptr).text;
    }
    const PageFit fit = fitDrawingToPageBody(
        body, bounds, static_cast<int>(areas.size() + lines.size()), !areas.empty(), partial,
        trueScalePageFactor(fpp, inPerMile), textHeight);
    const double k = fit.k;
    const double u = fit.u;
    const double m = drawingMargin(u, partial);
    // The origin of the drawing, one margin outside the content. Shape boxes and dimension points
    // are written relative to it, and the label layout is given the same corner.
    const double ox = bounds.minX - m;
    const double oy = bounds.minY - m;
    PayloadLabelLayout layout(LayoutPoint{ox, oy}, u);
    const double s = pdStrokeWidth(k);
    const double g = 6 * u;

    // Takes points in document pixels and returns the label's index in the layout, which callers
    // use to add further keys to that label.
    auto addLabel = [&](MeasurePoint at, const std::string& text, double angle,
                        const std::string& color, std::optional<int> shapeIdx, double fontSize,
                        std::optional<std::string> kind,
                        std::optional<std::pair<MeasurePoint, MeasurePoint>> segment) {
        PayloadLabelSpec spec;
        spec.at = lp(at);
        spec.text = text;
        spec.angleRad = angle;
        spec.color = color;
        spec.shapeIdx = shapeIdx;
        spec.fontSize = fontSize;
        spec.kind = std::move(kind);
        if (segment) spec.segment = LayoutSegment{lp(segment->first), lp(segment->second)};
        return layout.addLabel(spec);
    };

    Json shapes = Json::array();
    Json rows = Json::array();
    int numbered = 0;

    for (std::size_t index : areas) {
        const MeasureItem& item = document.items[index];
        // The shape's position in the list, known before it is appended. It holds because each
        // pass of this loop and of the line loop appends exactly one shape, at its end.
        const int shapeIdx = static_cast<int>(shapes.size());
        const bool road = isRoad(item);
        const bool hideAll = hidesAll(item);
        const bool sideLabels = showsSideLabels(item);
        const bool showNumber = !hideAll && showsNumber(item);
        const std::string name = handoffDataText(item, "name");
        const std::string dagNo = handoffDataText(item, "dagNo");
        const bool labelsHidden = isTrue(item.data, "labelsHidden");
        const SideAnnotation annotation = sideAnnotationFor(settings, item);
        const Polyline& outline = outlines[index];
        const bool circle = hasCircleData(item);

        Json shape = Json::object();
        MeasurePoint identityPoint{0, 0};
        MeasurePoint centre{0, 0};
        double r = 0;
        if (circle) {
            const Json& data = valueAt(item.data, "circleData");
            centre = {numberAt(data, "cx").value_or(0), numberAt(data, "cy").value_or(0)};
            try {
                r = circleRadiusPx(item);
            } catch (const MeasureTypeError&) {
                r = 0;  // a radius that is not a number draws as a point
            }
            // The box leaves a gap g around the circle, and the centre is given inside that box.
            // With r 20 and u 1, g is 6, the box is 52 wide and cx is 26.
            shape["x"] = centre.first - r - g - ox;
            shape["y"] = centre.second - r - g - oy;
            shape["w"] = 2 * r + 2 * g;
            shape["h"] = 2 * r + 2 * g;
            shape["circle"] = Json{{"cx", r + g}, {"cy", r + g}, {"r", r}};
            identityPoint = meanOf(item.points);
        } else {
            // An outline without points gets an all-zero box, because boundsOf needs at least one
            // point.
            const ContentBounds box = outline.empty() ? ContentBounds{} : boundsOf(outline);
            const double bx = box.minX - 8 * u, by = box.minY - 8 * u;
            shape["x"] = bx - ox;
            shape["y"] = by - oy;
            shape["w"] = box.maxX - box.minX + 16 * u;
            shape["h"] = box.maxY - box.minY + 16 * u;
            shape["points"] = relativePoints(outline, bx, by);
            shape["closed"] = true;
            // The dots mark the stored corners of the item, while the shape itself is drawn from
            // the outline.
            shape["cornerDots"] = relativePoints(item.points, bx, by);
            Json diagonals = Json::array();
            const auto& corners = item.points;
            const std::size_t n = corners.size();
            if (!hasCurvedSides(item) && n >= 4 && !hideAll && sideLabels) {
                std::vector<LayoutPoint> polygon;
                for (const MeasurePoint& p : corners) polygon.push_back(lp(p));
                // Draws a fan of diagonals from the first corner, skipping its two neighbours, as
                // those are sides. Four corners give only j = 2; six give 2, 3 and 4.
                for (std::size_t j = 2; j + 2 <= n; ++j) {
                    const MeasurePoint a = corners[0], b = corners[j];
                    const MeasurePoint mid{(a.first + b.first) / 2, (a.second + b.second) / 2};
                    // Keeps a diagonal only if its midpoint lies inside the polygon, which drops
                    // those that run outside a concave shape at that point.
                    if (!geometry::polygonContains(lp(mid), polygon)) continue;
                    diagonals.push_back(Json{{"x1", a.first - bx},
                                             {"y1", a.second - by},
                                             {"x2", b.first - bx},
                                             {"y2", b.second - by}});
                    addLabel(mid, formatSideLengthLabel(settings, pointDistance(a, b) * fpp), 0,
                             "#475569", shapeIdx, 10 * u, "diag", std::pair{a, b});
                }
            }
            shape["diagonals"] = std::move(diagonals);
            std::vector<LayoutPoint> ring;
            for (const MeasurePoint& p : outline) ring.push_back(lp(p));
            const LayoutPoint at = drawing_export::polygonLabelPoint(ring);
            identityPoint = {at.x, at.y};
        }
        shape["color"] = kShapeColor;
        shape["strokeWidth"] = s;
        shape["plotName"] = name;
        shape["dagNo"] = dagNo;
        shape["plotKind"] = circle ? "circle" : "plot";
        shape["labelsHidden"] = labelsHidden;
        if (!circle) shape["sideAnnotation"] = annotation.toJson();
        if (auto hatch = printHatch(item, settings, fpp)) shape["hatch"] = std::move(*hatch);
        if (road) shape["plotRole"] = "road";
        shape["showSides"] = hideAll ? false : sideLabels;
        shape["showArea"] = !hideAll && showsArea(item);
        shape["showNumber"] = showNumber;

        // The identity label and the plot table row.
        if (road) {
            // A road has no serial number and no row in the plot table, and gets its label only
            // when there is text for it.
            const std::string identity = measuring::roadIdentityText(dagNo, name);
            if (showNumber && !identity.empty()) {
                addLabel(identityPoint, identity, 0, "#111827", shapeIdx, 14 * u, "plotIdentity",
                         std::nullopt);
            }
        } else {
            // Every area that is not a road uses up a number and gets a table row, even when its
            // number is hidden on the drawing. Table and labels therefore agree. Serials count the
            // taken plots, not their positions in the document.
            ++numbered;
            const std::string serial = bengaliIntegerText(numbered);
            const std::string identity = measuring::plotIdentityText(dagNo, name, serial);
            if (showNumber) {
                const std::size_t at = addLabel(identityPoint, identity, 0, "#111827", shapeIdx,
                                                14 * u, "plotIdentity", std::nullopt);
                layout.label(at)["serialText"] = serial;
                layout.label(at)["dagText"] = identity;
            }
            rows.push_back(
                measuring::plotTableRow(serial, dagNo, name, handoffAreaSqft(item, fpp)));
        }

        // Side labels.
        if (!labelsHidden && !annotation.isNone() && !hideAll && sideLabels) {
            // Remembers where this shape's side labels begin, so the styling loop below leaves
            // earlier labels alone.
            const std::size_t first = layout.labels().size();
            if (circle) {
                // The diameter label belongs to a horizontal segment through the centre. A radius
                // of 20 pixels at 0.5 ft per pixel reads 20 ft.
                addLabel(meanOf(item.points), "Ø " + formatSideLengthLabel(settings, 2 * r * fpp),
                         0, "#000000", shapeIdx, 10 * u, "seg",
                         std::pair{MeasurePoint{centre.first - r, centre.second},
                                   MeasurePoint{centre.first + r, centre.second}});
            } else {
                const std::set<int> hidden = hiddenEdges(item);
                const auto sides = sidePolylines(item);
                const double priority = handoffAreaSqft(item, fpp);
                for (std::size_t j = 0; j < sides.size(); ++j) {
                    const Polyline& side = sides[j];
                    // Comes before the claim, so a hidden side does not claim its segment. The
                    // size test also guards front() and back().
                    if (hidden.contains(static_cast<int>(j)) || side.size() < 2) continue;
                    // When claimSegment returns true, the side gets no label from this shape.
                    if (layout.claimSegment(lp(side.front()), lp(side.back()), priority)) continue;
                    // The length follows the whole side, bends included, while the angle and the
                    // segment use only its two ends.
                    const double length = polylineLengthFt(side, fpp);
                    addLabel(polylineHalfwayPoint(side), formatSideLengthLabel(settings, length),
                             angleOf(side.front(), side.back()), "#000000", shapeIdx, 10 * u, "seg",
                             std::pair{side.front(), side.back()});
                }
            }
            const SideLabelScale scale = scaleOrUnit(settings, &item);
            // The font is multiplied and lineScale written only when one of the scales differs
            // from 1. With u 2 and a text scale of 1.5, the size goes from 20 to 30.
            const bool scaled = !(nearOne(scale.text) && nearOne(scale.line));
            for (std::size_t i = first; i < layout.labels().size(); ++i) {
                Json& label = layout.label(i);
                if (valueAt(label, "kind") != "seg") continue;
                if (annotation.isDimension()) label["sideMode"] = "dimension";
                label["placement"] = annotation.placement;
                if (scaled) {
                    label["fontSize"] = label["fontSize"].get<double>() * scale.text;
                    label["lineScale"] = scale.line;
                }
            }
        }
        shapes.push_back(std::move(shape));
    }

    for (std::size_t index : lines) {
        const MeasureItem& item = document.items[index];
        // Numbering continues after the areas, as lines go into the same list.
        const int shapeIdx = static_cast<int>(shapes.size());
        const Polyline& outline = outlines[index];
        const ContentBounds box = boundsOf(outline);
        const double bx = box.minX - g, by = box.minY - g;
        const std::string lineStyle = nonEmptyTextOr(
            item.data, "lineStyle", nonEmptyTextOr(settings, "newLineStyle", "normal"));
        Json shape = Json::object();
        shape["x"] = bx - ox;
        shape["y"] = by - oy;
        shape["w"] = box.maxX - box.minX + 2 * g;
        shape["h"] = box.maxY - box.minY + 2 * g;
        shape["points"] = relativePoints(outline, bx, by);
        shape["closed"] = false;
        // Only the exact style "dashed" sets this flag; any other style name travels in lineStyle
        // alone.
        shape["dashed"] = lineStyle == "dashed";
        shape["lineStyle"] = lineStyle;
        shape["lineDashSpacing"] = numberAt(settings, "newLineDashSpacing").value_or(1);
        shape["cornerDots"] = Json::array();
        shape["diagonals"] = Json::array();
        shape["color"] = kShapeColor;
        shape["strokeWidth"] = s * 0.8;

        const SideAnnotation annotation = sideAnnotationFor(settings, item);
        if (!annotation.isNone() && !hidesAll(item) && showsSideLabels(item)) {
            const std::set<int> hidden = hiddenEdges(item);
            const auto sides = sidePolylines(item);
            for (std::size_t j = 0; j < sides.size(); ++j) {
                const Polyline& side = sides[j];
                if (hidden.contains(static_cast<int>(j)) || side.size() < 2) continue;
                if (layout.claimSegment(lp(side.front()), lp(side.back()))) continue;
                const std::size_t at =
                    addLabel(polylineHalfwayPoint(side),
                             formatSideLengthLabel(settings, polylineLengthFt(side, fpp)),
                             angleOf(side.front(), side.back()), "#000000", shapeIdx, 10 * u, "seg",
                             std::pair{side.front(), side.back()});
                if (annotation.isDimension()) layout.label(at)["sideMode"] = "dimension";
                layout.label(at)["placement"] = annotation.placement;
            }
        }
        shapes.push_back(std::move(shape));
    }

    for (std::size_t index : texts) {
        const MeasureItem& item = document.items[index];
        const auto text = textAt(item.data, "text");
        // Text that is blank throughout is skipped, but other text is written untrimmed.
        if (!text || trimmedBlanks(*text).empty()) continue;
        const double fontFt = numberAt(item.data, "fontSizeFt")
                                  .value_or(numberAt(settings, "fontHeightFt").value_or(0));
        addLabel(
            item.points.front(), *text, 0,
            nonEmptyTextOr(item.data, "color", nonEmptyTextOr(settings, "textColor", "#111827")),
            std::nullopt, fontFt / fpp, std::nullopt, std::nullopt);
    }

    Json dims = Json::array();
    const std::string dimensionColor = nonEmptyTextOr(settings, "dimensionColor", "#2563eb");
    for (std::size_t index : dimensions) {
        const MeasureItem& item = document.items[index];
        double length = polylineLengthFt(item.points, fpp);
        const double offset = numberAt(item.data, "offset").value_or(0);
        const std::string kind = nonEmptyTextOr(item.data, "kind", "normal");
        const auto givenId = textAt(item.data, "id");
        const std::string id = givenId ? *givenId : "dim-" + std::to_string(dims.size());
        // A total keeps the length along all its points; other kinds measure straight from first
        // to last. For (0,0), (30,0), (30,40) at 0.5 ft per pixel, a total reads 35 ft and a
        // linear one 25 ft.
        if (kind != "total") length = pointDistance(item.points.front(), item.points.back()) * fpp;
        Json record = Json::object();
        record["id"] = id;
        record["kind"] = kind == "total" ? "total" : "linear";
        record["points"] = relativePoints(item.points, ox, oy);
        record["text"] = formatSideLengthLabel(settings, length);
        record["fontSize"] = 10 * u;
        record["color"] = dimensionColor;
        // The signed offset is split into side and distance: -3 gives sign -1 and distance 3 with
        // manual placement, while 0 gives sign 1 and no manual placement.
        record["normalSign"] = offset < 0 ? -1 : 1;
        record["manualPlacement"] = offset != 0;
        record["centered"] = true;
        record["placementOffset"] = std::fabs(offset);
        dims.push_back(std::move(record));
    }

    Json labels = Json::array();
    for (const Json& label : layout.labels()) {
        if (isTrue(label, "dropped")) continue;
        const Json& idx = valueAt(label, "shapeIdx");
        // Hiding a shape's labels spares its identity label. Its side labels were never added, so
        // this mainly removes the diagonal labels. Line shapes carry no such flag and keep theirs.
        if (idx.is_number_integer() && valueAt(label, "kind") != "plotIdentity") {
            const auto i = idx.get<long long>();
            if (i >= 0 && static_cast<std::size_t>(i) < shapes.size() &&
                isTrue(shapes[static_cast<std::size_t>(i)], "labelsHidden")) {
                continue;
            }
        }
        labels.push_back(label);
    }

    // Read before the call below moves dims away; the order in which arguments are evaluated is
    // not fixed.
    const bool hasDimensions = !dims.empty();
    Json out = measuring::handoffDocument(
        nowMs.value_or(handoffNowMs()), document.name,
        measuring::handoffMapBlock(fpp, inPerMile, printScaleCaption(fpp, inPerMile)),
        measuring::handoffDrawingBlock(bounds.maxX - bounds.minX + 2 * m,
                                       bounds.maxY - bounds.minY + 2 * m, std::move(shapes),
                                       std::move(labels), std::move(dims), 0.0),
        std::move(rows), pdDrawingStyleJson(printDimensionStyle(settings), hasDimensions, k, u));
    if (partial) {
        Json plotIndexes = Json::array(), plotNames = Json::array();
        for (std::size_t i : areas) {
            const MeasureItem& item = document.items[i];
            // The selection holds positions in document.items, and roads are included. An area
            // without name or number is called by its position plus one, which can differ from its
            // serial in the plot table.
            plotIndexes.push_back(i);
            const std::string name = handoffDataText(item, "name");
            const std::string dagNo = handoffDataText(item, "dagNo");
            plotNames.push_back(
                !name.empty()    ? name
                : !dagNo.empty() ? dagNo
                                 : "প্লট " + bengaliIntegerText(static_cast<std::int64_t>(i) + 1));
        }
        Json lineIndexes = Json::array(), lineNames = Json::array();
        for (std::size_t i : lines) {
            lineIndexes.push_back(i);
            lineNames.push_back("লাইন " + bengaliIntegerText(static_cast<std::int64_t>(i) + 1));
        }
        out["selection"] =
            measuring::handoffSelection(std::move(plotIndexes), std::move(plotNames),
                                        std::move(lineIndexes), std::move(lineNames));
    }
    return out;
}

}  // namespace quillmark::primer
