/*
 * Lays out the automatic side dimensions of plots and lines and hands them to the painter. Each
 * side becomes a DimensionRequest carrying its text, sizes and inward normal. sideDimensions
 * gathers the requests of the whole document, adds outline boxes and centre label boxes as
 * obstacles, lets assignDimensionLanes place everything in one call, and sorts the results back by
 * item index. An item with a negative index takes a shorter path through liveSideDimensions, with
 * no obstacles passed. Both paths share sideDimensionRequests and dimensionsOf, so text and sizes
 * are worked out the same way in each.
 */
#include "primer_measure/document/measure_auto_dimensions.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "measuring/label_rules.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_sizes.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_painter.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_side_geometry.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// The result refers into `map` or to one shared static null, so `map` must outlive it. A map that
// is not an object reads like a missing key, which spares callers a check of their own.
const Json& entryOf(const Json& map, const char* key) {
    static const Json kNull;
    if (!map.is_object()) return kNull;
    const auto it = map.find(key);
    return it == map.end() ? kNull : *it;
}

// A value of the wrong type counts as missing: the drawing defaults are asked next, and 0 is the
// last resort. Callers that divide by the result must therefore allow for 0.
double settingNumber(const Json& settings, const char* key) {
    const Json& value = entryOf(settings, key);
    if (value.is_number()) return value.get<double>();
    const Json& fallback = entryOf(drawingSettingsDefaults(), key);
    return fallback.is_number() ? fallback.get<double>() : 0;
}

// The key is absent or holds anything but false.
bool notFalse(const Json& settings, const char* key) {
    // A missing key comes back as null, which is not a boolean and so counts as on; the number 0
    // or the text "false" counts as on too.
    const Json& value = entryOf(settings, key);
    return !(value.is_boolean() && !value.get<bool>());
}

// Side indexes listed under "hiddenEdges"; entries that are not whole numbers hide nothing.
std::set<int> hiddenEdges(const MeasureItem& item) {
    std::set<int> hidden;
    const Json& list = entryOf(item.data, "hiddenEdges");
    if (!list.is_array()) return hidden;
    for (const Json& value : list) {
        if (value.is_number_integer()) {
            hidden.insert(value.get<int>());
        } else if (value.is_number_float()) {
            const double v = value.get<double>();
            // 2.0 hides side 2 while 2.5 is ignored. The bound of 1e9 keeps the cast below within
            // the range of int, and the finite test drops infinities and NaN.
            if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e9) {
                hidden.insert(static_cast<int>(v));
            }
        }
    }
    return hidden;
}

// Only MeasureTypeError is turned into 0; any other exception still reaches the caller. One item
// whose area cannot be worked out thus does not stop the layout of the whole drawing.
double areaOr0(const MeasureItem& item, double fpp) {
    try {
        return areaSqft(item, fpp);
    } catch (const MeasureTypeError&) {
        return 0;
    }
}

// Strips ASCII white space only; text made of nothing else gives an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// The shorter side of the upright box around the points: (0,0), (30,0), (30,10) give min(30, 10) =
// 10. It starts from the first point rather than from 0, so that drawings far from the origin are
// measured correctly.
double minExtent(const std::vector<MeasurePoint>& points) {
    if (points.empty()) return 0;
    double minX = points.front().first, maxX = minX;
    double minY = points.front().second, maxY = minY;
    for (const auto& [x, y] : points) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return std::min(maxX - minX, maxY - minY);
}

// An item passing this test gets an entry in the map of sideDimensions even when each of its sides
// is later skipped, unless the whole drawing yields no request.
bool asksForDimensions(const Json& settings, const MeasureItem& item) {
    return isVisible(item) && (item.kind == "plot" || item.kind == "line") &&
           item.points.size() >= 2 && !hidesAll(item) && showsSideLabels(item) &&
           sideAnnotationFor(settings, item).isDimension();
}

std::vector<SideDimension> dimensionsOf(const std::vector<PlacedDimension>& placed, int index,
                                        const SideLabelScale& scale) {
    std::vector<SideDimension> out;
    for (const PlacedDimension& p : placed) {
        if (p.request.itemIndex != index) continue;
        // Font height is taken from the placed geometry, not from the request, so the painter uses
        // the height that belongs to the placed lines. The scale is not part of a placement and
        // has to be handed in by the caller.
        out.push_back(
            {p.request.sideIndex, p.geometry, p.request.text, p.geometry.fontHeight, scale});
    }
    return out;
}

}  // namespace

DimensionPoint inwardSideNormal(MeasurePoint s, MeasurePoint e,
                                const std::vector<MeasurePoint>& polygon,
                                std::optional<MeasurePoint> reference) {
    const double dx = e.first - s.first;
    const double dy = e.second - s.second;
    const double len = std::hypot(dx, dy);
    // Returning early here keeps the division by `len` below from meeting 0.
    if (len == 0) return {0, -1};
    // The side's direction turned a quarter, (dx, dy) to (-dy, dx). For (0,0) to (10,0) this is
    // (0, 1).
    const DimensionPoint u{-dy / len, dx / len};
    const DimensionPoint minusU{-u.x, -u.y};
    if (polygon.size() >= 3) {
        double sum = 0;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const MeasurePoint& a = polygon[i];
            const MeasurePoint& b = polygon[(i + 1) % polygon.size()];
            // Twice the signed area, by the shoelace sum. The square (0,0), (10,0), (10,10),
            // (0,10) sums to 200, so its first side keeps u = (0, 1), which points at the square's
            // middle; listed the other way round the sum is -200 and the normals flip. This holds
            // for concave outlines too, where a test against the centre could fail. A sum of 0
            // falls through to the reference point.
            sum += a.first * b.second - b.first * a.second;
        }
        if (sum > 0) return u;
        if (sum < 0) return minusU;
    }
    MeasurePoint r{(s.first + e.first) / 2, (s.second + e.second) / 2};
    if (reference) {
        r = *reference;
    } else if (!polygon.empty()) {
        double x = 0, y = 0;
        for (const auto& [px, py] : polygon) {
            x += px;
            y += py;
        }
        r = {x / static_cast<double>(polygon.size()), y / static_cast<double>(polygon.size())};
    }
    const double mx = (s.first + e.first) / 2;
    const double my = (s.second + e.second) / 2;
    // The sign of the dot product tells on which side of the line the reference lies. A reference
    // on the line itself, as with the midpoint fallback, gives 0 and picks `u`, so the result is
    // settled in that case as well.
    return (r.first - mx) * u.x + (r.second - my) * u.y >= 0 ? u : minusU;
}

std::vector<DimensionPolygon> outlineSegmentBoxes(const std::vector<MeasurePoint>& polyline,
                                                  double width, bool closed) {
    // The placement's own turned box around each segment, so that an outline is the same kind of
    // shape, corner for corner, as every other obstacle it is scored against.
    std::vector<DimensionPolygon> boxes;
    if (polyline.size() < 2) return boxes;
    // Four points make four segments when closed and three when open; the modulo below joins the
    // last point to the first only in the closed case.
    const std::size_t segments = closed ? polyline.size() : polyline.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const MeasurePoint& a = polyline[i];
        const MeasurePoint& b = polyline[(i + 1) % polyline.size()];
        const double dx = b.first - a.first;
        const double dy = b.second - a.second;
        const double length = std::hypot(dx, dy);
        // Repeated points give a segment without direction and are dropped. Written as a negation,
        // the test also drops a NaN length.
        if (!(length > 1e-9)) continue;
        const DimensionPoint mid{(a.first + b.first) / 2, (a.second + b.second) / 2};
        boxes.push_back(orientedBox(mid, std::atan2(dy, dx), length, width, 0));
    }
    return boxes;
}

std::vector<DimensionRequest> sideDimensionRequests(const MeasureDocument& document,
                                                    const MeasureItem& item, int index, bool inside,
                                                    const SideLabelScale& scale) {
    std::vector<DimensionRequest> requests;
    if (item.points.size() < 2 || item.kind == "circle") return requests;
    const Json& settings = document.drawingStyle;
    const double fpp = effectiveFeetPerPixel(document);
    const double fontFt = settingNumber(settings, "dimensionFontHeightFt");
    // Feet become map pixels, then the item's own scale applies: 2 ft at 0.1 ft per pixel and
    // scale 1.5 is 2 / 0.1 * 1.5 = 30 pixels.
    double h = fontFt / fpp * scale.text;
    // Automatic shrinking applies only to plots without a readable "labelSize" of their own, so a
    // size chosen for the plot is not altered. The factor depends on `h`, so it must come after
    // the scaling above.
    if (smartLabelSizeOn(settings) && item.kind == "plot" &&
        !parseScaleFactor(entryOf(item.data, "labelSize"))) {
        h *= measuring::smallPlotFactor(minExtent(item.points), h);
    }
    // Arrow size relative to the text, so it follows `h` through any scaling. A 1 ft arrow with 2
    // ft text gives 0.5; a 4 ft arrow would give 2 and is held at 1.5. A font height of 0 skips
    // the division.
    const double arrowRatio =
        fontFt > 0 ? std::clamp(settingNumber(settings, "dimensionArrowSizeFt") / fontFt, 0.3, 1.5)
                   : 1.5;
    const std::set<int> hidden = hiddenEdges(item);
    const bool area = isAreaItem(item);
    // Square feet over the square of feet per pixel: 500 sq ft at 0.5 ft per pixel is 2000 square
    // pixels. A line gets infinity, which compares as larger than the area of any plot.
    const double areaPx =
        area ? areaOr0(item, fpp) / (fpp * fpp) : std::numeric_limits<double>::infinity();
    const std::vector<MeasurePoint> noPolygon;
    const MeasurePoint anchor = labelAnchor(item);
    const bool textAbove = notFalse(settings, "dimensionTextAbove");

    const std::vector<Polyline> sides = sidePolylines(item);
    for (std::size_t j = 0; j < sides.size(); ++j) {
        const Polyline& side = sides[j];
        // `j` counts the sides as sidePolylines returns them, hidden ones included, so the stored
        // indexes keep their meaning when some sides are skipped.
        if (side.empty() || hidden.count(static_cast<int>(j)) > 0) continue;
        const MeasurePoint s = side.front();
        const MeasurePoint e = side.back();
        // Tested between the two ends, not along the path: the dimension runs from end to end and
        // has no direction when they meet.
        if (std::hypot(e.first - s.first, e.second - s.second) < 0.001) continue;
        if (index >= 0 && sideHasDimension(document, s, e)) continue;
        DimensionRequest r;
        r.itemIndex = index;
        r.sideIndex = static_cast<int>(j);
        r.start = dimensionPoint(s);
        r.end = dimensionPoint(e);
        // For a line the empty polygon keeps winding out of the decision, since its points enclose
        // nothing; the label anchor then decides which way is inward.
        r.inward = inwardSideNormal(s, e, area ? item.points : noPolygon, anchor);
        r.inside = inside;
        // The length follows the side's whole polyline, so a curved side shows its curve length
        // although the dimension is drawn between its ends.
        r.text = formatSideLengthLabel(settings, polylineLengthFt(side, fpp));
        // A tenth of the text height is left free at either end of the text. `h` must be final by
        // now, or the reserved room would not fit the painted text.
        r.textWidth = measureTextWidth(r.text, h) + 0.2 * h;
        r.fontHeight = h;
        r.arrowRatio = arrowRatio;
        r.isArea = area;
        r.areaPx = areaPx;
        r.markStyle = "arrow";
        r.textAbove = textAbove;
        requests.push_back(std::move(r));
    }
    return requests;
}

std::vector<DimensionPolygon> centreLabelBoxes(const MeasureDocument& document) {
    const Json& settings = document.drawingStyle;
    const double fpp = effectiveFeetPerPixel(document);
    std::vector<DimensionPolygon> boxes;
    for (const MeasureItem& item : document.items) {
        if (!isVisible(item) || !isAreaItem(item) || item.points.size() < 3) continue;
        // Hiding all labels of an item empties its lines here, so its box does not push dimensions
        // away from a place where nothing is written.
        const bool whole = !hidesAll(item);
        std::vector<std::string> lines;
        if (settingsIsOn(settings, "showDag") && whole && showsNumber(item)) {
            // The number as it is stored; only whether anything is left of it trimmed decides.
            const Json& dag = entryOf(item.data, "dagNo");
            const std::string text = dag.is_null() ? std::string() : jsonValueText(dag);
            if (!trimmed(text).empty()) lines.push_back(std::string("দাগ ") + text);
        }
        if (settingsIsOn(settings, "showNames") && whole && showsNumber(item)) {
            lines.push_back(itemDisplayName(item));
        }
        if (settingsIsOn(settings, "showArea") && whole && showsArea(item)) {
            lines.push_back(formatAreaLabel(settings, areaOr0(item, fpp)));
        }
        if (lines.empty()) continue;
        const double o = areaLabelSizePx(document, item, lines);
        double width = 0;
        for (const std::string& line : lines) {
            // Counted in UTF-16 units, not in the string's UTF-8 bytes: a Bengali letter takes
            // three bytes, and counting those would make the box about three times too wide.
            const double chars = static_cast<double>(QString::fromStdString(line).size());
            // The longest line sets the width. With size 20 and 10 characters it is 10 * 0.58 * 20
            // + 0.6 * 20 = 128; two such lines are 2 * 1.35 * 20 = 54 high.
            width = std::max(width, chars * 0.58 * o + 0.6 * o);
        }
        const double height = static_cast<double>(lines.size()) * 1.35 * o;
        const auto [cx, cy] = labelAnchor(item);
        const double l = cx - width / 2, r = cx + width / 2;
        const double t = cy - height / 2, b = cy + height / 2;
        boxes.push_back({{r, b}, {l, b}, {l, t}, {r, t}});
    }
    return boxes;
}

SideDimensionMap sideDimensions(const MeasureDocument& document) {
    const Json& settings = document.drawingStyle;
    std::vector<DimensionRequest> requests;
    std::vector<std::pair<int, SideLabelScale>> remembered;
    for (std::size_t i = 0; i < document.items.size(); ++i) {
        const MeasureItem& item = document.items[i];
        if (!asksForDimensions(settings, item)) continue;
        const SideLabelScale scale = sideLabelScaleFor(settings, item);
        const int index = static_cast<int>(i);
        // Kept apart from the requests because an item may have all its sides skipped and must
        // still get its entry, and because the scale is needed again once the placements are back.
        remembered.emplace_back(index, scale);
        const bool inside = sideAnnotationFor(settings, item).placement == "inside";
        for (DimensionRequest& r : sideDimensionRequests(document, item, index, inside, scale)) {
            requests.push_back(std::move(r));
        }
    }
    SideDimensionMap map;
    if (requests.empty()) return map;

    const double fpp = effectiveFeetPerPixel(document);
    const double outlineWidth = settingNumber(settings, "lineWidthFt") / fpp;
    std::vector<DimensionPolygon> outlines;
    for (const MeasureItem& item : document.items) {
        // Every visible plot and line is an obstacle here, also those that show no dimensions
        // themselves.
        if (!isVisible(item) || (item.kind != "plot" && item.kind != "line") ||
            item.points.size() < 2) {
            continue;
        }
        const bool closed = item.kind == "plot";
        // Curved sides are followed along their curve; straight chords between the corners would
        // leave the drawn bulge unguarded.
        const Polyline polyline =
            hasCurvedSides(item) ? joinSidePolylines(sidePolylines(item), closed) : item.points;
        for (DimensionPolygon& box : outlineSegmentBoxes(polyline, outlineWidth, closed)) {
            outlines.push_back(std::move(box));
        }
    }
    // One call for all items, since a placement can only keep clear of what it is given in the
    // same call.
    const std::vector<PlacedDimension> placed =
        assignDimensionLanes(requests, outlines, centreLabelBoxes(document));
    for (const auto& [index, scale] : remembered) map[index] = dimensionsOf(placed, index, scale);
    return map;
}

std::vector<SideDimension> liveSideDimensions(const MeasureDocument& document,
                                              const MeasureItem& item, int index, bool inside) {
    // The scale used for the requests must also be the one handed to dimensionsOf, so it is worked
    // out once. Every request carries `index`, so the filter there keeps them all.
    const SideLabelScale scale = sideLabelScaleFor(document.drawingStyle, item);
    return dimensionsOf(
        assignDimensionLanes(sideDimensionRequests(document, item, index, inside, scale)), index,
        scale);
}

void installDimensionPainting(MeasurePainterInputs& inputs) {
    inputs.paintDimensionItem = &paintDimensionItem;
    inputs.layOutSideDimensions = &sideDimensions;
    inputs.paintSideDimensions = [](const MeasurePainter& painter, QPainter& canvas,
                                    const MeasureItem& item, int index, bool inward) {
        // A negative index has no entry in the painter's map, so its dimensions are laid out anew
        // at each call. `inward` counts only on this path; for stored items the inside placement
        // was already read from the settings in sideDimensions.
        if (index < 0) {
            for (const SideDimension& d :
                 liveSideDimensions(painter.document(), item, index, inward)) {
                paintSideDimension(painter, canvas, index, d);
            }
            return;
        }
        const SideDimensionMap& map = painter.sideDimensionMap();
        const auto it = map.find(index);
        // An item that did not ask for dimensions has no entry and paints nothing.
        if (it == map.end()) return;
        for (const SideDimension& d : it->second) paintSideDimension(painter, canvas, index, d);
    };
}

}  // namespace quillmark::primer
