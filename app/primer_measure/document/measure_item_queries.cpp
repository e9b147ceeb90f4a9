/*
 * Answers questions about one item from its kind, its points and its loosely typed JSON data,
 * without changing anything. Most flags are read the same way: a real boolean decides, and
 * otherwise a default applies, which for the area, number and side label switches depends on
 * whether the item is a road. The combined checks put "hideAll" on top of those single flags. The
 * geometric answers work in map pixels, and areas are scaled to square feet at the end. Circle
 * data of the wrong type throws MeasureTypeError, so callers that must carry on need to catch it.
 */
#include "primer_measure/document/measure_item_queries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "primer_measure/document/measure_side_geometry.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// The data entry under `key`, or null when the item has none.
const Json& dataValue(const MeasureItem& item, const char* key) {
    // The static null gives callers a reference that stays valid when there is no entry; a found
    // entry is a reference into the item's data and lives only as long as that.
    static const Json kNull;
    if (!item.data.is_object()) return kNull;
    auto it = item.data.find(key);
    return it == item.data.end() ? kNull : *it;
}

// A decimal integer, optionally signed, and nothing else.
bool readsAsInteger(const std::string& text, int& out) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // At most nine digits are accepted, so the largest value, 999999999, fits an int and stoi
    // below cannot overflow. An empty text or a lone sign is refused here as well.
    if (i == text.size() || text.size() - i > 9) return false;
    for (std::size_t j = i; j < text.size(); ++j) {
        if (text[j] < '0' || text[j] > '9') return false;
    }
    out = std::stoi(text);
    return true;
}

double distance(MeasurePoint a, MeasurePoint b) {
    return std::hypot(a.first - b.first, a.second - b.second);
}

}  // namespace

bool isAreaItem(const MeasureItem& item) {
    return item.kind == "plot" || item.kind == "circle";
}

std::string itemDisplayName(const MeasureItem& item) {
    const Json& name = dataValue(item, "name");
    if (!name.is_null()) return jsonValueText(name);
    if (item.kind == "plot") return "প্লট";
    return item.kind;
}

bool isRoad(const MeasureItem& item) {
    const Json& role = dataValue(item, "role");
    return role.is_string() && role.get<std::string>() == "road";
}

bool showsArea(const MeasureItem& item) {
    const Json& hide = dataValue(item, "hideArea");
    // A stored flag beats the road default in both directions: a road with "hideArea" false shows
    // its area, and a plot with it true does not.
    return hide.is_boolean() ? !hide.get<bool>() : !isRoad(item);
}

bool showsNumber(const MeasureItem& item) {
    const Json& show = dataValue(item, "showNumber");
    return show.is_boolean() ? show.get<bool>() : !isRoad(item);
}

bool hidesAll(const MeasureItem& item) {
    const Json& hide = dataValue(item, "hideAll");
    return hide.is_boolean() && hide.get<bool>();
}

bool showsAreaText(const MeasureItem& item) {
    return !hidesAll(item) && showsArea(item);
}

bool showsName(const MeasureItem& item) {
    // There is no separate name flag, so turning off "showNumber" removes the name as well as the
    // number.
    return !hidesAll(item) && showsNumber(item);
}

bool showsSideLabels(const MeasureItem& item) {
    const Json& show = dataValue(item, "showLabels");
    return show.is_boolean() ? show.get<bool>() : !isRoad(item);
}

bool sideLabelsShown(const MeasureItem& item) {
    return !hidesAll(item) && showsSideLabels(item);
}

bool isVisible(const MeasureItem& item) {
    const Json& visible = dataValue(item, "visible");
    // Only a stored false hides an item; damaged or missing values leave it visible.
    return !(visible.is_boolean() && !visible.get<bool>());
}

bool isVisibleDimension(const MeasureItem& item) {
    return item.kind == "dimension" && isVisible(item);
}

bool isCurve(const MeasureItem& item) {
    const Json& curve = dataValue(item, "curve");
    return curve.is_boolean() && curve.get<bool>() &&
           (item.kind == "plot" || item.kind == "line") && item.points.size() >= 3;
}

std::map<int, double> edgeBulges(const MeasureItem& item) {
    std::map<int, double> bulges;
    const Json& stored = dataValue(item, "edgeBulge");
    if (!stored.is_object() || item.kind == "circle") return bulges;
    for (const auto& [key, value] : stored.items()) {
        int side = 0;
        // A bad entry is skipped alone and the rest still count. Keys are not checked against the
        // number of points, so a returned side can lie outside the item. "1" and "+1" name the
        // same side, and the one stored later wins.
        if (!readsAsInteger(key, side) || !value.is_number()) continue;
        const double bulge = value.get<double>();
        // The drawing holds a bulge to −2..2 (a 253.7° arc at most); every reader sees that same
        // arc, so labels, reports and exports never describe a larger one than the screen shows.
        if (std::isfinite(bulge) && bulge != 0) bulges[side] = std::clamp(bulge, -2.0, 2.0);
    }
    return bulges;
}

bool hasCurvedSides(const MeasureItem& item) {
    // The two sources are independent: a whole item drawn as a curve, or single sides with a
    // bulge. Bulges of zero were already left out, so they do not make an item curved.
    return isCurve(item) || !edgeBulges(item).empty();
}

double circleRadiusPx(const MeasureItem& item) {
    const Json& circle = dataValue(item, "circleData");
    if (circle.is_null()) return 0;
    // Missing data is an ordinary case and gives 0, while data of the wrong type is reported by
    // throwing. A negative number is returned as stored.
    if (!circle.is_object()) throw MeasureTypeError("\"circleData\" is not a map");
    auto radius = circle.find("radiusPx");
    if (radius == circle.end() || radius->is_null()) return 0;
    if (!radius->is_number()) throw MeasureTypeError("\"radiusPx\" is not a number");
    return radius->get<double>();
}

double polygonAreaScaled(const std::vector<MeasurePoint>& points, double factor) {
    const std::size_t n = points.size();
    if (n < 3) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const MeasurePoint& a = points[i];
        const MeasurePoint& b = points[(i + 1) % n];
        sum += a.first * b.second - b.first * a.second;
    }
    // The absolute value makes the direction of the points irrelevant, and the factor is squared
    // because it scales both axes. A 10 by 4 rectangle has sum 80, hence 40 square pixels, and at
    // 0.5 feet per pixel 10 square feet.
    return std::abs(sum) / 2 * factor * factor;
}

double areaSqft(const MeasureItem& item, double feetPerPixel) {
    if (item.kind == "circle") {
        const double r = circleRadiusPx(item) * feetPerPixel;
        return std::numbers::pi * r * r;
    }
    // The outline is used in place of the raw points so that curved sides count in the area.
    if (isAreaItem(item)) return polygonAreaScaled(outlinePoints(item), feetPerPixel);
    return 0;
}

bool sideHasDimension(const MeasureDocument& document, MeasurePoint p, MeasurePoint q) {
    // The tolerance grows with the side up to 37.5 pixels and then stays at 0.75: a side of 20
    // allows 0.4, one of 100 allows 0.75. Short sides thus need a closer match.
    const double t = std::min(0.02 * distance(p, q), 0.75);
    for (const MeasureItem& item : document.items) {
        if (!isVisibleDimension(item)) continue;
        // Consecutive points of the dimension are tested as pairs, so one with several points can
        // cover several sides. Both ends must match, so a dimension along part of a side does not
        // count.
        for (std::size_t k = 1; k < item.points.size(); ++k) {
            const MeasurePoint& a = item.points[k - 1];
            const MeasurePoint& b = item.points[k];
            if (distance(p, a) <= t && distance(q, b) <= t) return true;
            if (distance(p, b) <= t && distance(q, a) <= t) return true;
        }
    }
    return false;
}

}  // namespace quillmark::primer
