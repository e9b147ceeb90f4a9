/*
 * Works out font sizes in map pixels for labels, starting from a font height in feet and shrinking
 * the text where it would not fit. A positive "labelSize" stored on the item comes first and
 * switches the fitting off. Otherwise a side label is measured against the length of its side, and
 * a centre label against the width and height of the polygon through its anchor. Fitting only
 * reduces a size, down to 0.35 of the base at the least. Stored numbers of the wrong type count as
 * missing.
 */
#include "primer_measure/document/measure_label_sizes.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "measuring/canvas_text.h"
#include "primer_measure/document/measure_item_labels.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// The number under `key` of a map, made real; none when it is missing or not a number.
std::optional<double> numberAt(const Json& map, const char* key) {
    if (!map.is_object()) return std::nullopt;
    auto it = map.find(key);
    if (it == map.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// The polygon's span along one line through the anchor: the horizontal line at y = lineValue
// (crossings measured in x, `at` the anchor's x), or with `horizontal` false the vertical one.
double spanAlong(const std::vector<MeasurePoint>& points, double lineValue, double at,
                 bool horizontal) {
    const std::size_t n = points.size();
    std::vector<double> crossings;
    for (std::size_t i = 0; i < n; ++i) {
        const MeasurePoint& p = points[i];
        const MeasurePoint& q = points[(i + 1) % n];
        const double a1 = horizontal ? p.second : p.first;
        const double a2 = horizontal ? q.second : q.first;
        const double b1 = horizontal ? p.first : p.second;
        const double b2 = horizontal ? q.first : q.second;
        // The half-open test counts a corner lying on the line once and not twice, which keeps the
        // crossings in pairs. A side lying along the line has a1 equal to a2 and fails both
        // halves, so the division below never has a zero divisor.
        if ((a1 <= lineValue && lineValue < a2) || (a2 <= lineValue && lineValue < a1)) {
            crossings.push_back(b1 + (lineValue - a1) / (a2 - a1) * (b2 - b1));
        }
    }
    std::sort(crossings.begin(), crossings.end());
    double widest = 0;
    bool anyPair = false;
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const double start = crossings[i];
        const double end = crossings[i + 1];
        // Each sorted pair bounds a stretch inside the polygon, and the one holding the anchor
        // wins. With crossings 0, 2, 7 and 10, an anchor at 1 gives 2; an anchor at 5 lies in the
        // gap and gets the widest stretch, 3.
        if (start <= at && at <= end) return end - start;
        widest = anyPair ? std::max(widest, end - start) : end - start;
        anyPair = true;
    }
    return anyPair ? widest : 0;
}

}  // namespace

double effectiveFeetPerPixel(const MeasureDocument& document) {
    const double f = document.feetPerPixel;
    // Zero, negative and non-finite scales become 1 so that sizes can be divided by the result.
    // Length and area texts use the document's stored scale instead.
    return std::isfinite(f) && f > 0 ? f : 1;
}

double itemFontSizePx(const MeasureDocument& document, const MeasureItem& item) {
    const double feet = numberAt(item.data, "fontSizeFt")
                            .value_or(numberAt(document.drawingStyle, "fontHeightFt").value_or(8));
    // At 0.5 feet per pixel the default 8 feet gives 16 pixels.
    return feet / effectiveFeetPerPixel(document);
}

std::optional<double> parseScaleFactor(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double k = value.get<double>();
    // Written as a negation so that NaN is refused along with zero and negative numbers. Accepted
    // factors are held in range: 5 becomes 3 and 0.1 becomes 0.3.
    if (!(k > 0)) return std::nullopt;
    return std::clamp(k, 0.3, 3.0);
}

bool smartLabelSizeOn(const Json& settings) {
    if (!settings.is_object()) return true;
    auto it = settings.find("smartLabelSize");
    // Fitting is on unless the setting is a real false.
    return !(it != settings.end() && it->is_boolean() && !it->get<bool>());
}

double centreTextScale(const Json& settings) {
    const double k = numberAt(settings, "centreTextScale").value_or(1);
    // NaN cannot be ordered by clamp, so it is replaced first. Zero and negative values, unlike in
    // parseScaleFactor, are raised to 0.2.
    if (std::isnan(k)) return 1;
    return std::clamp(k, 0.2, 5.0);
}

double lengthFitFactor(double available, double needed) {
    // One tenth of the length is left free. For a text needing 60, a side of 100 gives 1.5, held
    // to 1; a side of 40 gives 0.6; a side of 10 gives 0.15, raised to 0.35. NaN ends at the
    // smallest factor, and a text needing no room keeps its full size.
    if (needed > 0 || std::isnan(needed)) {
        const double k = 0.9 * available / needed;
        if (std::isnan(k)) return 0.35;
        return std::clamp(k, 0.35, 1.0);
    }
    return 1;
}

QFont measureLabelFont() {
    QFont font;
    font.setFamilies({QStringLiteral("SolaimanLipi"), QStringLiteral("QuillmarkSymbols"),
                      QStringLiteral("Roboto")});
    // The font is always set at the reference size; measureTextWidth scales the measured width per
    // unit of size, so the wanted size does not belong here.
    font.setPixelSize(static_cast<int>(measuring::kCanvasTextReferencePixels));
    return font;
}

double measureTextWidth(const std::string& text, double size) {
    return measuring::textWidthPerSize(measureLabelFont(), QString::fromStdString(text)) * size;
}

std::pair<double, double> polygonSpansAt(const std::vector<MeasurePoint>& points,
                                         MeasurePoint anchor) {
    if (points.empty()) return {0, 0};
    // The first span is the width at the anchor's height, the second the height at the anchor's x.
    return {spanAlong(points, anchor.second, anchor.first, true),
            spanAlong(points, anchor.first, anchor.second, false)};
}

double areaLabelFitFactor(const std::vector<MeasurePoint>& points, MeasurePoint anchor,
                          double boxWidth, double boxHeight) {
    if (points.size() < 3 || !(boxWidth > 0) || !(boxHeight > 0)) return 1;
    const auto [w, h] = polygonSpansAt(points, anchor);
    // A span of zero means the line through the anchor does not cross the polygon, and the label
    // then takes the smallest factor.
    if (!(w > 0) || !(h > 0)) return 0.35;
    // The tighter direction decides. Spans of 100 by 50 and a box of 41 by 50 give 2 and 0.82, so
    // the factor is 0.82.
    return std::clamp(std::min(0.82 * w / boxWidth, 0.82 * h / boxHeight), 0.35, 1.0);
}

double sideLabelSizePx(const MeasureDocument& document, const MeasureItem& item,
                       const std::string& text, double sideLength) {
    const double a = itemFontSizePx(document, item);
    static const Json kNull;
    const Json& stored = item.data.is_object() && item.data.contains("labelSize")
                             ? item.data.at("labelSize")
                             : kNull;
    if (auto k = parseScaleFactor(stored)) return a * *k;
    if (smartLabelSizeOn(document.drawingStyle)) {
        // The text is measured at the full size a, with a fifth of a added as margin, and the
        // resulting factor then scales a. Both lengths are in map pixels.
        return a * lengthFitFactor(sideLength, measureTextWidth(text, a) + 0.2 * a);
    }
    return a;
}

double areaLabelSizePx(const MeasureDocument& document, const MeasureItem& item,
                       const std::vector<std::string>& lines) {
    const double b = itemFontSizePx(document, item) * centreTextScale(document.drawingStyle);
    static const Json kNull;
    const Json& stored = item.data.is_object() && item.data.contains("labelSize")
                             ? item.data.at("labelSize")
                             : kNull;
    // The stored factor multiplies a base that already includes the drawing's centre text scale,
    // so the two combine.
    if (auto k = parseScaleFactor(stored)) return b * *k;
    if (!smartLabelSizeOn(document.drawingStyle) || !isAreaItem(item) || item.points.size() < 3 ||
        lines.empty()) {
        return b;
    }
    double widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, measureTextWidth(line, b));
    const double boxWidth = widest + 0.2 * b;
    // Two lines at size 10 make a box 22.8 high: 22 for the lines and 0.8 extra.
    const double boxHeight = static_cast<double>(lines.size()) * b * 1.1 + 0.08 * b;
    // The fit uses the item's corner points, so bulging sides do not add room, and the same anchor
    // that centreLabel places the text at.
    return b * areaLabelFitFactor(item.points, labelAnchor(item), boxWidth, boxHeight);
}

}  // namespace quillmark::primer
