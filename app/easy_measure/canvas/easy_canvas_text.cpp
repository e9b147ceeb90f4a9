/*
 * Draws the canvas's texts, boxed labels and dashed strokes, and holds small colour and bounds
 * helpers. drawBoxedLabel sets up position and rotation and calls drawCanvasText, which cancels
 * the view's zoom, gets a layout from layoutCanvasText and has it drawn by drawAt. Layouts live in
 * the pass's textCache, measured at a shared reference size and scaled to the wanted one, so
 * repeated texts in one paint are measured once.
 */
#include "easy_measure/canvas/easy_canvas_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "framework/outline_text.h"

namespace quillmark::easycanvas {

namespace {

// Texts are laid out at the shared reference pixel size and scaled to their size when drawn.
constexpr double kReferencePixels = measuring::kCanvasTextReferencePixels;
using measuring::canvasFont;

}  // namespace

QColor parseColorText(std::string_view text, QColor fallback) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (c != '#') digits.push_back(c);
    }
    // Three digits are doubled, so "#f80" reads as ff8800. Other lengths are parsed as they stand,
    // and text with a non-hex character or a number too large for 64 bits gives the fallback.
    if (digits.size() < 3) return fallback;
    if (digits.size() == 3)
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    std::uint64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, 16);
    if (ec != std::errc() || ptr != end) return fallback;
    // Only the low 24 bits count: "80FF0000" loses its leading alpha pair and becomes opaque red.
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (value & 0xFFFFFFu)));
}

QColor lineColorValue(const easy::MeasureViewSettings& settings) {
    return parseColorText(settings.lineColor);
}

namespace {

// Appends the part of the polyline between arc lengths `from` and `to` as one open contour.
void appendPiece(QPainterPath& out, const QPolygonF& line, const std::vector<double>& at,
                 double from, double to) {
    auto pointAt = [&](double s) {
        // `at` holds the arc length at each vertex. With {0, 10, 30} and s = 15, upper_bound finds
        // 30, so i is 1 and t is 5 / 20 = 0.25 along the second segment. Lengths at or past the
        // end give the last point.
        auto it = std::upper_bound(at.begin(), at.end(), s);
        std::size_t i = it == at.begin() ? 0 : static_cast<std::size_t>(it - at.begin()) - 1;
        if (i + 1 >= at.size()) return line.back();
        const double span = at[i + 1] - at[i];
        const double t = span > 0 ? (s - at[i]) / span : 0;
        return line[static_cast<int>(i)] +
               (line[static_cast<int>(i) + 1] - line[static_cast<int>(i)]) * t;
    };
    out.moveTo(pointAt(from));
    for (std::size_t i = 0; i < at.size(); ++i) {
        // Adding the vertices strictly inside the piece lets a dash bend around corners instead of
        // cutting across them.
        if (at[i] > from && at[i] < to) out.lineTo(line[static_cast<int>(i)]);
    }
    out.lineTo(pointAt(to));
}

}  // namespace

QPainterPath dashPath(const QPainterPath& path, double dash, double gap) {
    // Besides meaning a solid line, this keeps the step dash + gap above zero, without which the
    // loop below would never advance.
    if (!(dash > 0) || !(gap > 0)) return path;
    QPainterPath out;
    for (const QPolygonF& contour : path.toSubpathPolygons()) {
        if (contour.size() < 2) continue;
        std::vector<double> at(static_cast<std::size_t>(contour.size()), 0.0);
        for (int i = 1; i < contour.size(); ++i) {
            const QPointF d = contour[i] - contour[i - 1];
            at[static_cast<std::size_t>(i)] =
                at[static_cast<std::size_t>(i) - 1] + std::hypot(d.x(), d.y());
        }
        const double length = at.back();
        // A contour that would need more than 20000 dashes is kept solid, which bounds the work
        // for tiny dashes on very long lines.
        if (length / (dash + gap) > 20000) {
            out.addPolygon(contour);
            continue;
        }
        // Each contour starts with a fresh dash. A length of 25 with dash 6 and gap 4 gives 0-6,
        // 10-16 and a shortened 20-25.
        for (double d = 0; d < length; d += dash + gap) {
            appendPiece(out, contour, at, d, std::min(d + dash, length));
        }
    }
    return out;
}

void strokeDashed(EasyPaintPass& pass, const QPainterPath& path, const QPen& pen,
                  const std::vector<double>& intervals) {
    if (intervals.size() >= 2) {
        pass.canvas.strokePath(dashPath(path, intervals[0], intervals[1]), pen);
    } else {
        pass.canvas.strokePath(path, pen);
    }
}

void CanvasLaidText::drawAt(QPainter& canvas, QPointF topLeft) const {
    if (!(size > 0)) return;
    // The font stays at the reference size and the canvas is scaled by k, so the baseline and
    // stroke width, stored at the final size, are divided by k below to come out right.
    const double k = size / kReferencePixels;
    QPainterPath glyphs;
    glyphs.addText(QPointF(0, baseline / k), font, text);
    canvas.save();
    canvas.translate(topLeft);
    canvas.scale(k, k);
    if (strokeWidth > 0) {
        canvas.strokePath(glyphs,
                          strokePaint(colour, strokeWidth / k, Qt::RoundJoin, Qt::RoundCap));
    } else {
        canvas.fillPath(glyphs, colour);
    }
    framework::handOutlinedText(canvas, QPointF(0, baseline / k), font, text);
    canvas.restore();
}

const CanvasLaidText& layoutCanvasText(EasyPaintPass& pass, const QString& text, int weight,
                                       const QColor& colour, double size, double strokeWidth) {
    // The text comes last, so a "|" inside it cannot be mistaken for a separator. Sizes that agree
    // to two decimals share the layout made first. The map holds pointers, so a returned reference
    // stays valid while more texts are added.
    const std::string key =
        std::to_string(weight) + "|" + QString::number(size, 'f', 2).toStdString() + "|" +
        std::to_string(colour.rgba()) + "|" + QString::number(strokeWidth, 'f', 2).toStdString() +
        "|" + text.toStdString();
    auto found = pass.textCache.find(key);
    if (found != pass.textCache.end()) return *found->second;
    auto laid = std::make_shared<CanvasLaidText>();
    laid->text = text;
    laid->font = canvasFont(weight);
    laid->colour = colour;
    laid->size = size;
    laid->strokeWidth = strokeWidth;
    const QFontMetricsF metrics(laid->font);
    const double k = size / kReferencePixels;
    laid->width = metrics.horizontalAdvance(text) * k;
    // Line height 1.0: the line box is one font size tall, the leading spread evenly.
    laid->height = size;
    // Negative when the font is taller than its size. For a reference of 100, ascent 90 and
    // descent 30, the leading is -20 and the baseline lies at -10 + 90 = 80.
    const double leading = kReferencePixels - (metrics.ascent() + metrics.descent());
    laid->baseline = (leading / 2 + metrics.ascent()) * k;
    auto& slot = pass.textCache[key];
    slot = std::move(laid);
    return *slot;
}

void drawCanvasText(EasyPaintPass& pass, const QString& text, const QColor& colour, double size,
                    const CanvasTextStyle& style) {
    if (text.isEmpty()) return;
    const double zoom = pass.zoom();
    const double screenSize = size * zoom;
    // Skips text too small to read or absurdly large. A zoom of zero also stops here, before the
    // division by zoom below.
    if (!std::isfinite(screenSize) || screenSize < 0.3 || screenSize > 4000) return;
    QPainter& canvas = pass.canvas;
    canvas.save();
    canvas.scale(1.0 / zoom, 1.0 / zoom);
    auto topLeftOf = [&](const CanvasLaidText& laid) {
        // An alignment of -1 puts the text's left or top edge on the origin, 0 its middle and 1
        // its right or bottom edge. The caller must have moved the origin to the anchor.
        return QPointF(-(style.alignX + 1) / 2 * laid.width, -(style.alignY + 1) / 2 * laid.height);
    };
    if (style.haloWidth > 0) {
        // Drawn before the fill, which then covers the inner half of the stroke and leaves the
        // outer half as the halo.
        const CanvasLaidText& halo = layoutCanvasText(pass, text, style.weight, style.haloColour,
                                                      screenSize, style.haloWidth * zoom);
        halo.drawAt(canvas, topLeftOf(halo));
    }
    const CanvasLaidText& fill = layoutCanvasText(pass, text, style.weight, colour, screenSize, 0);
    fill.drawAt(canvas, topLeftOf(fill));
    canvas.restore();
}

void drawBoxedLabel(EasyPaintPass& pass, const QString& text, easy::EasyPoint position, double unit,
                    double size, double rotation, double scale, std::optional<QColor> borderColour,
                    QColor textColour, double borderOpacity) {
    const double s = size * unit * scale;
    if (!(s > 0)) return;
    const double r = textWidthPerSize(text, 400);
    QPainter& canvas = pass.canvas;
    canvas.save();
    canvas.translate(position.x, position.y);
    if (rotation != 0) canvas.rotate(rotation * 180.0 / M_PI);
    // r is the text width for a size of one. With r = 3, size 10, and unit and scale 1, the box is
    // 35 wide and 12.3 high.
    const double w = r * s + 5 * unit * scale;
    const double h = s + 2.3 * unit * scale;
    const double radius = 2.25 * unit * scale;
    QPainterPath box;
    box.addRoundedRect(QRectF(-w / 2, -h / 2, w, h), radius, radius);
    canvas.fillPath(box, Qt::white);
    const QColor border = borderColour.value_or(lineColorValue(pass.model.settings()));
    canvas.strokePath(box,
                      strokePaint(withOpacity(border, borderOpacity), 0.65 * unit, Qt::MiterJoin));
    drawCanvasText(pass, text, textColour, s);
    canvas.restore();
}

PointBounds boundsOfPoints(const std::vector<easy::EasyPoint>& points) {
    if (points.empty()) return {};
    // Starts from the first point, as starting from zeros would pull the origin into the bounds.
    PointBounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const auto& p : points) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    if (!std::isfinite(b.left)) return {};
    return b;
}

}  // namespace quillmark::easycanvas
