/*
 * Works out the size, box and handle positions of a free text in plan units, so that drawing and
 * grabbing can share one geometry. fromCustomText fills in what a stored text leaves out,
 * planFontSize turns its nominal size into plan units, and bounds builds the upright box from
 * that. The handles are points of this box turned by toLocal. Zoom and global scale are passed in
 * on each call, so nothing here goes stale when the view changes.
 */
#include "freeform/tools/annotation_text_geometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "freeform/document/annotation_records.h"

namespace quillmark::freeform {

namespace {

// Drops a carriage return only in front of a line feed. A final line feed adds an empty last line,
// which counts towards the height of the box.
std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current.push_back(text[i]);
        }
    }
    lines.push_back(current);
    return lines;
}

CanvasPoint rotateAbout(CanvasPoint p, CanvasPoint centre, double radians) {
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    return {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

}  // namespace

QFont freeTextFont(bool bold) {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(static_cast<int>(kFreeTextReferenceSize));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

double freeTextWidth(const std::string& line, double size, bool bold) {
    const QFontMetricsF metrics(freeTextFont(bold));
    // Measured at the reference size and scaled in proportion, so fractional sizes work although
    // the font itself takes whole pixels.
    return metrics.horizontalAdvance(QString::fromStdString(line)) * size / kFreeTextReferenceSize;
}

double clampTextSize(double value) {
    // 0 and NaN mean unset and become 18; other values are held to 10 to 72, so 5 gives 10 and 100
    // gives 72.
    const double v = (value == 0 || std::isnan(value)) ? 18 : value;
    return std::clamp(v, 10.0, 72.0);
}

TextLabelItem TextLabelItem::fromCustomText(const CustomText& text) {
    TextLabelItem item;
    item.id = text.id.value_or("");
    item.text = text.text.value_or("");
    item.x = text.x;
    item.y = text.y;
    if (text.color) item.color = *text.color;
    if (text.size) item.size = *text.size;
    if (text.bold) item.bold = *text.bold;
    if (text.align) item.align = *text.align;
    if (text.rotation) item.rotation = *text.rotation;
    item.scaleWithPlan = text.scaleWithPlan.value_or(true);
    item.scaleReferenceZoom = text.scaleReferenceZoom;
    return item;
}

double TextLabelItem::planFontSize(double zoom, double scale) const {
    const double f = clampTextSize(size);
    const double z = (zoom == 0 || !std::isfinite(zoom)) ? 1 : zoom;
    // A text that does not scale with the plan divides by the current zoom and so keeps its screen
    // size: 18 at zoom 4 is 4.5 units, again 18 pixels.
    if (!scaleWithPlan) return f * scale / z;
    const double divisor = scaleReferenceZoom && *scaleReferenceZoom > 0 ? *scaleReferenceZoom : z;
    return f * scale / std::max(divisor, 0.0001);
}

std::optional<TextBox> TextLabelItem::bounds(double scale, double zoom) const {
    if (text.empty()) return std::nullopt;
    const double f = planFontSize(zoom, scale);
    double width = 0;
    const std::vector<std::string> lines = textLines(text);
    for (const std::string& line : lines)
        width = std::max(width, freeTextWidth(line.empty() ? std::string(" ") : line, f, bold));
    // The minimum of half a size keeps very narrow texts wide enough to grab.
    width = std::max(width, 0.5 * f);
    const double height = std::max(static_cast<double>(lines.size()) * 1.25 * f, 1.25 * f);
    const double left = align == "right" ? x - width : align == "left" ? x : x - width / 2;
    const double z = (zoom == 0 || !std::isfinite(zoom)) ? 1 : zoom;
    // 7 pixels expressed in plan units, so the margin looks the same at every zoom.
    const double margin = 7 / z;
    return TextBox{left - margin, y - height / 2 - margin, left + width + margin,
                   y + height / 2 + margin};
}

// With inverse a canvas point is turned back into the upright frame, where it can be compared with
// bounds; without it a box point is turned onto the canvas. At rotation 90 the point (x+10, y)
// goes to (x, y+10).
CanvasPoint TextLabelItem::toLocal(CanvasPoint point, bool inverse) const {
    const double radians = rotation * std::numbers::pi / 180;
    return rotateAbout(point, {x, y}, inverse ? -radians : radians);
}

std::optional<CanvasPoint> TextLabelItem::resizeHandle(double scale, double zoom) const {
    const std::optional<TextBox> box = bounds(scale, zoom);
    if (!box) return std::nullopt;
    return toLocal({box->right, box->bottom}, false);
}

std::optional<CanvasPoint> TextLabelItem::rotateHandle(double scale, double zoom) const {
    const std::optional<TextBox> box = bounds(scale, zoom);
    if (!box) return std::nullopt;
    const double z = (zoom == 0 || !std::isfinite(zoom)) ? 1 : zoom;
    return toLocal({(box->left + box->right) / 2, box->top - 28 / z}, false);
}

double TextLabelItem::anchorDistance(CanvasPoint p) const {
    // The floor keeps the distance usable as a divisor even when the point lies on the anchor.
    return std::max(std::hypot(p.x - x, p.y - y), 0.001);
}

double TextLabelItem::anchorAngle(CanvasPoint p) const {
    return std::atan2(p.y - y, p.x - x);
}

}  // namespace quillmark::freeform
