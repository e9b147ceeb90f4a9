/*
 * Turns a measured item and the drawing settings into label requests holding text, anchor, colour,
 * size and angle, and works out the style a named label is shown with. Values are looked up in
 * layers, from the label's own override through the item's data to the drawing settings, with JSON
 * null standing for "nothing here" at each step. The builders keep no state between calls: each
 * reads the document and the item and returns fresh requests. Positions and sizes stay in map
 * pixels, and feet per pixel enters when a length or area becomes text or a font height becomes
 * pixels. The key given to a request matters later, because overrides and style categories are
 * found by that name.
 */
#include "primer_measure/document/measure_item_labels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "primer_measure/document/measure_label_sizes.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// A single shared null lets lookups return a reference even when nothing is found. Null is not an
// object, so nested calls such as entry(entry(data, "labels"), name) fall through to null without
// a check between them.
const Json& nullJson() {
    static const Json kNull;
    return kNull;
}

// The entry under `key` of a map; null when the map has none (or is no map).
const Json& entry(const Json& map, const std::string& key) {
    if (!map.is_object()) return nullJson();
    auto it = map.find(key);
    return it == map.end() ? nullJson() : *it;
}

// A value of another type counts as missing, so the text "8" gives the fallback and not 8.
double numberOr(const Json& map, const char* key, double fallback) {
    const Json& value = entry(map, key);
    return value.is_number() ? value.get<double>() : fallback;
}

// The override's value under `key` when it is present and not null, else the style value.
const Json& overrideOrStyle(const Json* override, const std::string& key, const MeasureItem& item,
                            const Json& settings, const std::string& styleKey) {
    // A null stored in the override does not blank the setting; it lets the search go on to the
    // item and then the drawing settings. The override is read under its own short key, while the
    // later layers use styleKey.
    if (override) {
        const Json& own = entry(*override, key);
        if (!own.is_null()) return own;
    }
    const Json* value = styleValue(item, settings, styleKey);
    return value ? *value : nullJson();
}

// Only a real boolean true passes; the number 1, the text "true" and null all count as off.
bool isTrue(const Json& value) {
    return value.is_boolean() && value.get<bool>();
}

MeasurePoint minus(MeasurePoint a, MeasurePoint b) {
    return {a.first - b.first, a.second - b.second};
}

double length(MeasurePoint v) {
    return std::hypot(v.first, v.second);
}

// A missing or unreadable setting ends in kDefaultLabelRgb, the default argument of parseHexColor.
QColor settingsColour(const Json& settings, const char* key) {
    return parseHexColor(entry(settings, key));
}

// Whether the list holds the side index (as a number of that value).
bool listHoldsIndex(const Json& list, int index) {
    if (!list.is_array()) return false;
    return std::any_of(list.begin(), list.end(), [index](const Json& v) {
        // Comparing as doubles lets a stored 2 and a stored 2.0 both match side 2, while the text
        // "2" does not.
        return v.is_number() && v.get<double>() == static_cast<double>(index);
    });
}

// A circle's radius in map pixels; a stored value of the wrong type counts as 0 so that painting
// goes on.
double safeCircleRadius(const MeasureItem& item) {
    try {
        return circleRadiusPx(item);
    } catch (const MeasureTypeError&) {
        return 0;
    }
}

}  // namespace

std::string itemStyleKey(const std::string& settingsKey) {
    // Three settings share the one item key "color", so an item's colour answers for whichever of
    // them its caller asks about.
    if (settingsKey == "lineColor" || settingsKey == "textColor" ||
        settingsKey == "dimensionColor") {
        return "color";
    }
    if (settingsKey == "fontHeightFt") return "fontSizeFt";
    if (settingsKey == "newLineStyle") return "lineStyle";
    if (settingsKey == "newLineDashSpacing") return "dashSpacing";
    return settingsKey;
}

// The pointer leads into the item's data or into the settings, so it holds only while that JSON is
// alive and unchanged. An item value of null does not hide the drawing's value.
const Json* styleValue(const MeasureItem& item, const Json& settings,
                       const std::string& settingsKey) {
    const Json& own = entry(item.data, itemStyleKey(settingsKey));
    if (!own.is_null()) return &own;
    const Json& drawing = entry(settings, settingsKey);
    if (!drawing.is_null()) return &drawing;
    return nullptr;
}

const Json* labelOverride(const MeasureItem& item, const std::string& name, int sideIndex) {
    // An empty map under "nativeLabels" still counts as found and hides the older entry. Without
    // one, side 2 is looked up as "segLabelOffsets"["2"], and side -1 goes by name in "labels".
    const Json& native = entry(entry(item.data, "nativeLabels"), name);
    if (native.is_object()) return &native;
    const Json& older = sideIndex == -1
                            ? entry(entry(item.data, "labels"), name)
                            : entry(entry(item.data, "segLabelOffsets"), std::to_string(sideIndex));
    return older.is_object() ? &older : nullptr;
}

LabelStyle resolveLabelStyle(const Json& settings, const MeasureItem& item, const std::string& name,
                             const QColor& colour, int sideIndex) {
    // Names that carry a number, such as "edge3" or "diag2", fall into "label" and share its
    // settings. The override above the settings is still looked up by the full name, so one side
    // can differ from its neighbours.
    const std::string category =
        name == "text" || name == "area" || name == "dimension" ? name : "label";
    const Json* o = labelOverride(item, name, sideIndex);
    const std::string textKey = category == "text"        ? "textColor"
                                : category == "area"      ? "areaTextColor"
                                : category == "dimension" ? "dimensionTextColor"
                                                          : "labelTextColor";
    LabelStyle style;
    // Dimension texts never get a background box, even when an override asks for one.
    style.background =
        category != "dimension" &&
        isTrue(overrideOrStyle(o, "background", item, settings, category + "Background"));
    // The caller's colour is the last resort, used when no layer holds a readable colour. For the
    // "text" category the key "textColor" also reaches the item's own "color" through
    // itemStyleKey.
    style.textColor =
        parseHexColor(overrideOrStyle(o, "textColor", item, settings, textKey), colour);
    style.backgroundColor = parseHexColor(
        overrideOrStyle(o, "backgroundColor", item, settings, category + "BackgroundColor"),
        QColor(Qt::white));
    // Outside dimensions the halo is the exact opposite of the background, so a label has one or
    // the other. A dimension takes its halo from "stroke" or "dimensionTextStroke".
    style.halo = category == "dimension"
                     ? isTrue(overrideOrStyle(o, "stroke", item, settings, "dimensionTextStroke"))
                     : !style.background;
    return style;
}

double haloFactor(const Json& settings) {
    const Json& value = entry(settings, "haloWidth");
    return value.is_string() && value.get<std::string>() == "medium" ? 0.12 : 0.08;
}

// This is the mean of the corners and not the centroid of the area, so extra points along one side
// pull it that way. A rectangle (0,0), (4,0), (4,2), (0,2) gives (2,1); adding (2,0) moves it to
// (2,0.8). For a concave outline it can lie outside the shape.
MeasurePoint labelAnchor(const MeasureItem& item) {
    if (item.points.empty()) return {0, 0};
    double x = 0;
    double y = 0;
    for (const MeasurePoint& p : item.points) {
        x += p.first;
        y += p.second;
    }
    const double n = static_cast<double>(item.points.size());
    return {x / n, y / n};
}

LabelRequest textItemLabel(const MeasureDocument& document, const MeasureItem& item) {
    LabelRequest label;
    if (!item.points.empty()) label.anchor = item.points.front();
    const Json& text = entry(item.data, "text");
    // The null check keeps the word "null", which jsonValueText would give, from being shown as
    // the label.
    label.text = text.is_null() ? std::string() : jsonValueText(text);
    // The colour falls from the item to the drawing's text colour and then to the built-in
    // default.
    label.colour = parseHexColor(entry(item.data, "color"),
                                 settingsColour(document.drawingStyle, "textColor"));
    label.size = itemFontSizePx(document, item);
    label.key = "text";
    return label;
}

std::optional<LabelRequest> radiusLabel(const MeasureDocument& document, const MeasureItem& item) {
    const Json& settings = document.drawingStyle;
    if (!settingsIsOn(settings, "showSegLabels") || !sideLabelsShown(item)) return std::nullopt;
    const Json& circle = entry(item.data, "circleData");
    // The radius is in map pixels and serves both the text, after scaling to feet, and the anchor,
    // unscaled. With radius 20 and 0.5 feet per pixel the formatter receives 10, and the anchor
    // lies 20 to the right of the centre.
    const double radius = safeCircleRadius(item);
    LabelRequest label;
    label.text = "r " + formatSideLengthLabel(settings, radius * document.feetPerPixel);
    label.anchor = {numberOr(circle, "cx", 0) + radius, numberOr(circle, "cy", 0)};
    label.colour = settingsColour(settings, "labelTextColor");
    label.key = "radius";
    return label;
}

// Unlike radiusLabel, this does not test the "showSegLabels" setting or the item's own show flags,
// so the caller decides whether side labels are wanted. It skips hidden, dimensioned and
// degenerate sides, and the result can therefore be shorter than the number of sides.
std::vector<LabelRequest> sideLengthLabels(const MeasureDocument& document, const MeasureItem& item,
                                           int index, const std::string& placement) {
    std::vector<LabelRequest> labels;
    const auto& pts = item.points;
    const int n = static_cast<int>(pts.size());
    if (n < 2) return labels;
    const Json& settings = document.drawingStyle;
    const bool isPlot = item.kind == "plot";
    // Twice the signed area, taken relative to the first point; only its sign and whether it is
    // zero are used, to tell which way the outline runs. The square (0,0), (10,0), (10,10), (0,10)
    // gives 200, and the same corners in reverse order give -200.
    double s = 0;
    if (isAreaItem(item) && n >= 3) {
        for (int i = 0; i < n; ++i) {
            const MeasurePoint& a = pts[static_cast<std::size_t>(i)];
            const MeasurePoint& b = pts[static_cast<std::size_t>((i + 1) % n)];
            s += (a.first - pts[0].first) * (b.second - pts[0].second) -
                 (b.first - pts[0].first) * (a.second - pts[0].second);
        }
    }
    const MeasurePoint centre = labelAnchor(item);
    const std::vector<Polyline> curved =
        hasCurvedSides(item) ? sidePolylines(item) : std::vector<Polyline>{};
    const Json& hidden = entry(item.data, "hiddenEdges");
    const QColor colour = settingsColour(settings, "labelTextColor");
    // A plot has a closing side from its last point back to the first; other kinds end at the last
    // point. Four points make four sides for a plot and three for a line.
    const int last = isPlot ? n - 1 : n - 2;
    for (int j = 0; j <= last; ++j) {
        if (listHoldsIndex(hidden, j)) continue;
        const MeasurePoint p = pts[static_cast<std::size_t>(j)];
        const MeasurePoint q = pts[static_cast<std::size_t>((j + 1) % n)];
        if (index >= 0 && sideHasDimension(document, p, q)) continue;
        MeasurePoint d = minus(q, p);
        double sideLength = length(d);
        MeasurePoint anchor{(p.first + q.first) / 2, (p.second + q.second) / 2};
        if (j < static_cast<int>(curved.size()) &&
            curved[static_cast<std::size_t>(j)].size() >= 3) {
            const Polyline& line = curved[static_cast<std::size_t>(j)];
            const std::size_t count = line.size();
            const std::size_t m = count / 2;
            // On a curved side the label follows the curve at its middle point: the direction
            // comes from the two neighbours of that point. With 5 points m is 2, so the direction
            // runs from point 1 to point 3 and the anchor is point 2.
            d = minus(line[std::min(m + 1, count - 1)], line[m == 0 ? 0 : m - 1]);
            // The length shown is that of the drawn curve, summed piece by piece, and not that of
            // the chord.
            sideLength = 0;
            for (std::size_t k = 1; k < count; ++k)
                sideLength += length(minus(line[k], line[k - 1]));
            anchor = line[m];
        }
        const double dl = length(d);
        // The negated test also drops NaN. Without it a side of no length would divide by zero in
        // the normal below.
        if (!(dl >= 0.001)) continue;
        const MeasurePoint nrm{-d.second / dl, d.first / dl};
        // Sigma turns the normal towards the inside. For the square with area sum 200, side 0 has
        // direction (10,0) and normal (0,1), which already points inwards, so sigma is 1.
        double sigma = 1;
        if (!isAreaItem(item) || s == 0) {
            const MeasurePoint toCentre = minus(centre, anchor);
            // Without a usable outline the mean of the points stands in for the inside. On a
            // two-point line that mean is the anchor itself, the product is 0 and sigma is 1, so
            // the label still gets a definite side.
            sigma = toCentre.first * nrm.first + toCentre.second * nrm.second >= 0 ? 1 : -1;
        } else {
            sigma = s > 0 ? 1 : -1;
        }
        LabelRequest label;
        label.text = formatSideLengthLabel(settings, sideLength * document.feetPerPixel);
        // The size has to be known before the anchor moves, because the offset is a multiple of
        // it. At size 10 the label moves 14 pixels from its side.
        const double size = sideLabelSizePx(document, item, label.text, sideLength);
        if (placement != "middle") {
            const double way = placement == "inside" ? 1 : -1;
            anchor.first += nrm.first * sigma * 1.4 * size * way;
            anchor.second += nrm.second * sigma * 1.4 * size * way;
        }
        label.anchor = anchor;
        label.colour = colour;
        // The key uses the side number and not the position in the result, so overrides stay with
        // their side when others are skipped: with side 1 hidden the keys are "edge0" and "edge2".
        label.key = "edge" + std::to_string(j);
        label.sideIndex = j;
        label.size = size;
        label.angle = std::atan2(d.second, d.first);
        labels.push_back(std::move(label));
    }
    return labels;
}

std::vector<std::string> centreLabelLines(const MeasureDocument& document,
                                          const MeasureItem& item) {
    const Json& settings = document.drawingStyle;
    std::vector<std::string> lines;
    const Json& dag = entry(item.data, "dagNo");
    // The number switch governs this line and the name line, while the area has its own. An area
    // line needs both "showArea" and "showDecLabels".
    if (settingsIsOn(settings, "showDag") && !hidesAll(item) && showsNumber(item) &&
        !dag.is_null()) {
        const std::string text = jsonValueText(dag);
        if (!text.empty()) lines.push_back("দাগ " + text);
    }
    if (settingsIsOn(settings, "showArea") && settingsIsOn(settings, "showDecLabels") &&
        showsAreaText(item)) {
        double area = 0;
        try {
            area = areaSqft(item, document.feetPerPixel);
        } catch (const MeasureTypeError&) {
            // A circle with badly typed data still gets its area line, showing zero, so the label
            // keeps its other lines.
            area = 0;
        }
        lines.push_back(formatAreaLabel(settings, area));
    }
    if (settingsIsOn(settings, "showNames") && showsName(item)) {
        // An empty stored name still adds a line, and that line counts towards the height
        // areaLabelSizePx fits.
        lines.push_back(itemDisplayName(item));
    }
    return lines;
}

std::optional<LabelRequest> centreLabel(const MeasureDocument& document, const MeasureItem& item) {
    const std::vector<std::string> lines = centreLabelLines(document, item);
    if (lines.empty()) return std::nullopt;
    LabelRequest label;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) label.text += "\n";
        label.text += lines[i];
    }
    label.anchor = labelAnchor(item);
    label.colour = settingsColour(document.drawingStyle, "labelTextColor");
    // The key "area" selects the area category in resolveLabelStyle, even when the label holds
    // only a number or a name.
    label.key = "area";
    label.size = areaLabelSizePx(document, item, lines);
    return label;
}

LabelRequest diagonalLabel(const MeasureDocument& document, const MeasureItem& item, int j) {
    // The checked access throws std::out_of_range when the item has no points or j is outside
    // them; a negative j becomes a huge index and throws too.
    const MeasurePoint p0 = item.points.at(0);
    const MeasurePoint pj = item.points.at(static_cast<std::size_t>(j));
    const MeasurePoint d = minus(pj, p0);
    LabelRequest label;
    label.anchor = {(p0.first + pj.first) / 2, (p0.second + pj.second) / 2};
    label.text = formatSideLengthLabel(document.drawingStyle, length(d) * document.feetPerPixel);
    label.colour = settingsColour(document.drawingStyle, "dimensionColor");
    label.key = "diag" + std::to_string(j);
    label.angle = std::atan2(d.second, d.first);
    return label;
}

std::vector<LabelRequest> vertexAngleLabels(const MeasureDocument& document,
                                            const MeasureItem& item) {
    std::vector<LabelRequest> labels;
    const auto& pts = item.points;
    const int n = static_cast<int>(pts.size());
    if (n == 0) return labels;
    const Json& settings = document.drawingStyle;
    const MeasurePoint centre = labelAnchor(item);
    // The shift is two font heights in pixels: 8 feet at 0.5 feet per pixel gives 32. The
    // effective scale keeps the division valid when the stored one is zero or not finite.
    const double shift =
        2 * numberOr(settings, "fontHeightFt", 8) / effectiveFeetPerPixel(document);
    const QColor colour = settingsColour(settings, "dimensionColor");
    for (int k = 0; k < n; ++k) {
        const MeasurePoint at = pts[static_cast<std::size_t>(k)];
        const MeasurePoint a = minus(pts[static_cast<std::size_t>((k - 1 + n) % n)], at);
        const MeasurePoint b = minus(pts[static_cast<std::size_t>((k + 1) % n)], at);
        const double cosine = (a.first * b.first + a.second * b.second) / (length(a) * length(b));
        // A neighbour lying on the corner has length 0, which makes the cosine 0/0; such corners
        // get no label, while the others keep their own number in the key.
        if (!std::isfinite(cosine)) continue;
        // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp.
        // Neighbours at offsets (10,0) and (0,10) give cosine 0 and 90 degrees.
        const double degrees = std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / std::numbers::pi;
        LabelRequest label;
        label.text = formatGroupedBengali(1, degrees) + "°";
        MeasurePoint anchor = at;
        const MeasurePoint toCentre = minus(centre, at);
        const double distance = length(toCentre);
        // A corner that coincides with the mean has no direction to move in, so its label stays on
        // the corner.
        if (distance > 0) {
            anchor.first += toCentre.first / distance * shift;
            anchor.second += toCentre.second / distance * shift;
        }
        label.anchor = anchor;
        label.colour = colour;
        label.key = "angle" + std::to_string(k);
        labels.push_back(std::move(label));
    }
    return labels;
}

}  // namespace quillmark::primer
