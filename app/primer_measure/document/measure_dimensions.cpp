/*
 * Paints dimensions on the measuring canvas in two ways: from a geometry already placed by the
 * lane solver, or from a user-drawn item whose lines and arrowheads are worked out here. Both take
 * sizes in feet from the settings and divide them by the feet per pixel to get map pixels. Both
 * draw lines and marks first, inside a save and restore of the canvas, and then hand the text to
 * the painter's drawLabel. The small readers at the top decide which style value wins when one is
 * absent or of the wrong type.
 */
#include "primer_measure/document/measure_dimensions.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <optional>

#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_painter.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// Returns a reference into `settings`, or to one shared null when the key is absent or `settings`
// is not a map, so the result must not outlive the map passed in.
const Json& settingsEntry(const Json& settings, const char* key) {
    static const Json kNull;
    if (!settings.is_object()) return kNull;
    const auto it = settings.find(key);
    return it == settings.end() ? kNull : *it;
}

// The drawing's number under `key`; the normalised default when the map lacks it.
double settingNumber(const Json& settings, const char* key) {
    const Json& value = settingsEntry(settings, key);
    // A value of another type, such as the text "2", is not parsed but gives way to the default as
    // well; 0 is the last resort.
    if (value.is_number()) return value.get<double>();
    const Json& fallback = settingsEntry(drawingSettingsDefaults(), key);
    return fallback.is_number() ? fallback.get<double>() : 0;
}

std::string settingText(const Json& settings, const char* key, const char* absent) {
    const Json& value = settingsEntry(settings, key);
    return value.is_string() ? value.get<std::string>() : std::string(absent);
}

// The item's own number for a settings key; a value that is not a number counts as absent.
double itemNumber(const MeasureItem& item, const Json& settings, const char* key) {
    if (item.data.is_object()) {
        const auto it = item.data.find(itemStyleKey(key));
        if (it != item.data.end() && it->is_number()) return it->get<double>();
    }
    return settingNumber(settings, key);
}

// The item's own text wins, then the drawing's, then `absent`; a value that is not text is passed
// over at each step.
std::string itemText(const MeasureItem& item, const Json& settings, const char* key,
                     const char* absent) {
    if (item.data.is_object()) {
        const auto it = item.data.find(itemStyleKey(key));
        if (it != item.data.end() && it->is_string()) return it->get<std::string>();
    }
    return settingText(settings, key, absent);
}

// Reads `key` as it stands, without itemStyleKey, and treats an infinite or NaN number as absent
// so that it cannot reach the coordinates.
std::optional<double> dataNumber(const MeasureItem& item, const char* key) {
    if (!item.data.is_object()) return std::nullopt;
    const auto it = item.data.find(key);
    if (it == item.data.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

QPointF qp(DimensionPoint p) {
    return {p.x, p.y};
}

// An item still being drawn has a negative index and never counts as selected.
bool selected(const MeasurePainter& painter, int index) {
    return index >= 0 && painter.inputs().selectedItems.count(index) > 0;
}

void drawTriangle(QPainter& canvas, const QPointF& a, const QPointF& b, const QPointF& c,
                  const QPen& pen, bool outlined) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    if (outlined) {
        canvas.strokePath(path, pen);
    } else {
        // The fill adds no outline, so a closed head keeps its exact size whatever the pen width.
        canvas.fillPath(path, pen.color());
    }
}

}  // namespace

void paintSideDimension(const MeasurePainter& painter, QPainter& canvas, int itemIndex,
                        const SideDimension& dimension) {
    const Json& settings = painter.settings();
    const double fpp = painter.effectiveFeetPerPixel();
    const QColor colour = selected(painter, itemIndex)
                              ? QColor::fromRgba(kSelectionRgb)
                              : parseHexColor(settingsEntry(settings, "dimensionColor"));
    // Feet over feet per pixel gives pixels: 0.5 ft at 0.25 ft per pixel is 2 pixels, and a line
    // scale of 2 makes it 4.
    const double width =
        settingNumber(settings, "dimensionLineWidthFt") / fpp * dimension.scale.line;
    const QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const DimensionGeometry& g = dimension.geometry;

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    for (const auto& [a, b] : g.extensionLines()) canvas.drawLine(qp(a), qp(b));
    for (const auto& [a, b] : g.lineSegments()) canvas.drawLine(qp(a), qp(b));
    const std::string style = settingText(settings, "dimensionArrowStyle", "closed");
    for (const DimensionPolygon& mark : dimensionArrowMarks(g, style)) {
        // Two points make a stroke; with three or more, the first three make a triangle, and a
        // shorter mark is skipped.
        if (mark.size() == 2) {
            canvas.drawLine(qp(mark[0]), qp(mark[1]));
        } else if (mark.size() >= 3) {
            drawTriangle(canvas, qp(mark[0]), qp(mark[1]), qp(mark[2]), pen, style == "open");
        }
    }
    canvas.restore();

    // The label keeps the text colour even when the item is selected, and is recorded by side, for
    // example "edge3" for side 3.
    painter.drawLabel(canvas, {g.textCentre.x, g.textCentre.y}, dimension.text,
                      parseHexColor(settingsEntry(settings, "dimensionTextColor")), itemIndex,
                      "edge" + std::to_string(dimension.sideIndex), dimension.sideIndex,
                      dimension.fontHeight, g.textAngle, std::string("dimension"));
}

void paintDimensionItem(const MeasurePainter& painter, QPainter& canvas, const MeasureItem& item,
                        int index) {
    if (item.points.size() < 2) return;
    const QPointF p(item.points.front().first, item.points.front().second);
    const QPointF q(item.points.back().first, item.points.back().second);
    const QPointF span = q - p;
    const double length = std::hypot(span.x(), span.y());
    // Written as a negation so that a NaN length is refused too; past this point the division by
    // `length` is sound.
    if (!(length >= 0.001)) return;

    const Json& settings = painter.settings();
    const double fpp = painter.effectiveFeetPerPixel();
    const QPointF u = span / length;
    // The direction turned a quarter: for a line running right, u is (1, 0) and n is (0, 1), so
    // with y downwards a positive offset puts the dimension below it.
    const QPointF n(-u.y(), u.x());
    double offset = 28 * painter.screenUnit();
    // The item's "offset" goes before "placementOffset", and a stored 0 counts as a value, keeping
    // the line on the points themselves.
    if (auto own = dataNumber(item, "offset")) {
        offset = *own;
    } else if (auto placement = dataNumber(item, "placementOffset")) {
        offset = *placement;
    }
    const double a = itemNumber(item, settings, "dimensionArrowSizeFt") / fpp;
    const QPointF start = p + n * offset;
    const QPointF end = q + n * offset;

    QColor colour;
    if (selected(painter, index)) {
        colour = QColor::fromRgba(kSelectionRgb);
    } else {
        const Json* stored = styleValue(item, settings, "dimensionColor");
        // styleValue may give no value, in which case a null Json is parsed instead of following a
        // null pointer.
        colour = parseHexColor(stored ? *stored : Json());
    }
    const double width = itemNumber(item, settings, "dimensionLineWidthFt") / fpp;
    const QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Keeps the extension lines on the offset's side. With a = 10 and an offset of 30 they run
    // from 5 to 38 pixels off the point, 8 past the dimension line; with -30 they run from -5 to
    // -38. At offset 0 they shrink to nothing.
    const double s = offset > 0 ? 1.0 : (offset < 0 ? -1.0 : 0.0);

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(p + n * (0.5 * a * s), start + n * (0.8 * a * s));
    canvas.drawLine(q + n * (0.5 * a * s), end + n * (0.8 * a * s));
    canvas.drawLine(start, end);
    const std::string style = itemText(item, settings, "dimensionArrowStyle", "closed");
    // The sign points from each tip into the line, so both heads lie between the ends with their
    // tips on them.
    for (const auto& [tip, sign] : {std::pair{start, 1.0}, std::pair{end, -1.0}}) {
        if (style == "none") break;
        if (style == "tick") {
            // The tick is a diagonal centred on the tip, reaching a / 2 each way along both u and
            // n.
            const QPointF o = (u + n) * (a / 2);
            canvas.drawLine(tip - o, tip + o);
            continue;
        }
        // The head is `a` long and two thirds of that wide: with a = 9, its base lies 9 pixels in
        // and reaches 3 to either side.
        const QPointF base = tip + u * (sign * a);
        drawTriangle(canvas, tip, base + n * (a / 3), base - n * (a / 3), pen, style == "open");
    }
    canvas.restore();

    const QPointF mid = (start + end) / 2;
    // The length comes from perimeterFt on the item, not from the end-to-end `length` above, which
    // only sets the direction.
    const std::string text = formatSideLengthLabel(settings, perimeterFt(item, fpp));
    painter.drawLabel(canvas, {mid.x(), mid.y()}, text,
                      parseHexColor(settingsEntry(settings, "dimensionTextColor")), index,
                      "dimension", -1, itemNumber(item, settings, "dimensionFontHeightFt") / fpp,
                      std::atan2(span.y(), span.x()));
}

}  // namespace quillmark::primer
