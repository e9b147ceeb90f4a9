/*
 * Draws marker glyphs, a marker style sample, a lettered plot outline and a picked survey boundary
 * from the arguments and the painters' own fields. The two outline painters first fit their points
 * into the box and then paint in layers, so the order of the drawing calls decides what covers
 * what. The thumbnail's fit keeps y as given, while PreviewFit turns it over and also serves hit
 * testing through pointNear. Changes to the painter's state stay between save and restore, so the
 * caller gets its pen, brush and transform back.
 */
#include "measuring/preview_painters.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "measuring/canvas_paints.h"
#include "measuring/canvas_text.h"
#include "shell/common/bengali_text.h"

namespace quillmark::measuring {

namespace {

// Text at a fractional pixel size: laid out at 100 pixels and scaled down, centred on `centre`
// horizontally, with its vertical centre (or baseline when `baseline`) there.
void drawSizedText(QPainter& canvas, const QString& text, QPointF centre, double size, int weight,
                   const QColor& colour, bool baseline = false) {
    // QFont takes whole pixel sizes only, so sizes such as 8.5 come from scaling the painter. The
    // metrics below are therefore in the 100 pixel layout, not in final pixels.
    QFont font(kCanvasFontFamily);
    font.setPixelSize(100);
    font.setWeight(static_cast<QFont::Weight>(weight));
    const QFontMetricsF metrics(font);
    canvas.save();
    // Moving before scaling keeps `centre` in the caller's units; the text is then placed around
    // the origin.
    canvas.translate(centre);
    canvas.scale(size / 100, size / 100);
    canvas.setFont(font);
    canvas.setPen(colour);
    // drawText expects a baseline. Placing it at ascent minus half the height puts the top of the
    // text box at minus half the height, so the box straddles the origin evenly.
    const double y = baseline ? 0 : metrics.ascent() - metrics.height() / 2;
    canvas.drawText(QPointF(-metrics.horizontalAdvance(text) / 2, y), text);
    canvas.restore();
}

QPen roundPen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

void drawMarkerGlyph(QPainter& canvas, QPointF centre, const std::string& shape,
                     const QColor& colour, double radius, const QColor& outline,
                     double strokeScale) {
    const double x = radius;
    const double k = strokeScale;
    QColor o = outline;
    o.setAlphaF(static_cast<float>(outline.alphaF() * 0.9));
    canvas.save();
    canvas.setBrush(Qt::NoBrush);
    if (shape == "square") {
        // The side is 1.8 times the radius, so a square of radius 5 spans 9 units, a little less
        // than a dot's 10.
        const QRectF square(centre.x() - 0.9 * x, centre.y() - 0.9 * x, 1.8 * x, 1.8 * x);
        canvas.fillRect(square, colour);
        canvas.setPen(strokePaint(o, 0.8 * k, Qt::MiterJoin));
        canvas.drawRect(square);
    } else if (shape == "cross") {
        const QLineF bars[2] = {QLineF(centre.x() - x, centre.y(), centre.x() + x, centre.y()),
                                QLineF(centre.x(), centre.y() - x, centre.x(), centre.y() + x)};
        // Both wide outline bars go down before either coloured bar. Drawn bar by bar, the second
        // bar's outline would cut across the first bar's colour. The 2.5 and 1.1 widths leave a
        // rim of 0.7 times `strokeScale` on each side.
        canvas.setPen(strokePaint(o, 2.5 * k));
        canvas.drawLines(bars, 2);
        canvas.setPen(strokePaint(colour, 1.1 * k));
        canvas.drawLines(bars, 2);
    } else if (shape == "hollow" || shape == "ring") {
        QPen under = strokePaint(o, 2.5 * k, Qt::RoundJoin, Qt::RoundCap);
        canvas.setPen(under);
        canvas.drawEllipse(centre, x, x);
        canvas.setPen(strokePaint(colour, 1.1 * k));
        canvas.drawEllipse(centre, x, x);
        if (shape == "ring") {
            // The inner dot follows the radius but has a floor tied to the stroke width, so it
            // does not vanish in a small ring. At scale 1 a radius of 3 gives 0.84, raised to 0.9,
            // while a radius of 5 gives 1.4.
            const double dot = std::max(0.28 * x, 0.9 * k);
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(colour);
            canvas.drawEllipse(centre, dot, dot);
        }
    } else {
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(colour);
        canvas.drawEllipse(centre, x, x);
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(strokePaint(o, 0.8 * k));
        canvas.drawEllipse(centre, x, x);
    }
    canvas.restore();
}

// A dot gets 1.25 × 3.2 = 4 and a cross 5.25. A ring, like a name not listed here, keeps the
// starting factor and gets 4.75.
double markerPreviewRadius(const std::string& shape) {
    double factor = 3.8;
    if (shape == "dot") factor = 3.2;
    if (shape == "square") factor = 3.0;
    if (shape == "cross") factor = 4.2;
    if (shape == "hollow") factor = 3.4;
    return 1.25 * factor;
}

// Two faded segments meet at the box centre with a slight bend, and the glyph goes on last to
// cover the joint. In a 40 by 20 box the line runs (3, 17), (20, 10), (37, 8).
void MarkerStylePreviewPainter::paint(QPainter& canvas, QSizeF size) const {
    const QPointF c(size.width() / 2, size.height() / 2);
    QColor line = colour_;
    line.setAlphaF(static_cast<float>(colour_.alphaF() * 0.55));
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(roundPen(line, 1.4));
    canvas.drawLine(QPointF(3, c.y() + 7), c);
    canvas.drawLine(c, QPointF(size.width() - 3, c.y() - 2));
    canvas.restore();
    drawMarkerGlyph(canvas, c, shape_, colour_, markerPreviewRadius(shape_), outline_);
}

std::string sideLetter(int index) {
    static const char* const kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (index >= 0 && index <= 25) return std::string(1, kLetters[index]);
    return std::to_string(index + 1);
}

// The modulo joins the last side back to the first corner: side 3 of 4 gives "D-A", and side 25 of
// 27 gives "Z-27". A count of zero or less skips the modulo, which would otherwise divide by zero.
std::string sideLetterLabel(int side, int count) {
    const int next = count > 0 ? (side + 1) % count : side + 1;
    return sideLetter(side) + "-" + sideLetter(next);
}

// Fewer than two points give an empty result, which labelCentres and paint both take as nothing to
// draw.
std::vector<QPointF> SideLetterThumbnailPainter::fittedPoints(QSizeF size) const {
    if (points_.size() < 2) return {};
    double left = points_.front().x(), right = left;
    double top = points_.front().y(), bottom = top;
    for (const QPointF& p : points_) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const double width = right - left;
    const double height = bottom - top;
    // One scale for both axes keeps the shape, with 40 pixels left on each side. Extents below 1
    // count as 1, so a flat outline does not divide by zero. Bounds of 100 by 20 in a 280 by 180
    // box give min(2, 5) = 2, with offsets 40 and 70.
    const double scale = std::min((size.width() - 80) / std::max(width, 1.0),
                                  (size.height() - 80) / std::max(height, 1.0));
    const double offsetX = (size.width() - width * scale) / 2;
    const double offsetY = (size.height() - height * scale) / 2;
    std::vector<QPointF> fitted;
    fitted.reserve(points_.size());
    for (const QPointF& p : points_) {
        fitted.emplace_back(offsetX + (p.x() - left) * scale, offsetY + (p.y() - top) * scale);
    }
    return fitted;
}

// Gives one centre per side in corner order, so index i matches side i in paint. Each is the
// side's midpoint pushed 18 pixels along the line from the mean of the corners, which need not be
// at right angles to the side.
std::vector<QPointF> SideLetterThumbnailPainter::labelCentres(QSizeF size) const {
    const std::vector<QPointF> fitted = fittedPoints(size);
    std::vector<QPointF> centres;
    if (fitted.empty()) return centres;
    QPointF c(0, 0);
    for (const QPointF& p : fitted) c += p;
    c /= static_cast<double>(fitted.size());
    const std::size_t n = fitted.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF m = (fitted[i] + fitted[(i + 1) % n]) / 2;
        const QPointF away = m - c;
        double length = std::hypot(away.x(), away.y());
        // A midpoint lying exactly on the mean has no direction. Dividing by 1 leaves the label
        // there instead of producing NaN, as happens with just two points, whose two sides share
        // that midpoint.
        length = length == 0 ? 1 : std::max(length, 1e-9);
        centres.push_back(m + away * (18 / length));
    }
    return centres;
}

void SideLetterThumbnailPainter::paint(QPainter& canvas, QSizeF size) const {
    const std::vector<QPointF> fitted = fittedPoints(size);
    if (fitted.empty()) return;
    const QColor green(0x10, 0xB9, 0x81);
    QColor grey(0x94, 0xA3, 0xB8);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.moveTo(fitted.front());
    for (std::size_t i = 1; i < fitted.size(); ++i) outline.lineTo(fitted[i]);
    outline.closeSubpath();
    canvas.fillPath(outline, withOpacity(green, 0.078));
    const std::size_t n = fitted.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A highlighted index outside the sides, such as -1, simply matches none.
        const bool highlighted = static_cast<int>(i) == highlighted_;
        canvas.setPen(highlighted ? strokePaint(green, 3)
                                  : strokePaint(withOpacity(grey, 0.7), 1.5));
        canvas.drawLine(fitted[i], fitted[(i + 1) % n]);
    }
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(grey);
    for (const QPointF& p : fitted) canvas.drawEllipse(p, 4, 4);
    QFont font(kCanvasFontFamily);
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    canvas.setFont(font);
    const QFontMetricsF metrics(font);
    // Uses the same `size` as the fit above, so there are exactly n centres to index below.
    const std::vector<QPointF> centres = labelCentres(size);
    for (std::size_t i = 0; i < n; ++i) {
        const QString text =
            QString::fromStdString(sideLetterLabel(static_cast<int>(i), static_cast<int>(n)));
        const double width = metrics.horizontalAdvance(text);
        canvas.setPen(static_cast<int>(i) == highlighted_ ? green : QColor(0xCB, 0xD5, 0xE1));
        canvas.drawText(QPointF(centres[i].x() - width / 2,
                                centres[i].y() - metrics.height() / 2 + metrics.ascent()),
                        text);
    }
    canvas.restore();
}

// ---- survey boundary preview ----

PreviewFit PreviewFit::of(const std::vector<QPointF>& points, QSizeF box) {
    // With no points the default scale of 1 and centre at the origin remain, so map still gives
    // finite results.
    PreviewFit fit;
    fit.boxCentre = QPointF(box.width() / 2, box.height() / 2);
    if (points.empty()) return fit;
    double left = points.front().x(), right = left;
    double top = points.front().y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // The tiny floor avoids dividing by zero. A single point gets an enormous scale, but its
    // distance from the bounds' centre is zero, so it still lands in the middle of the box.
    const double width = std::max(right - left, 1e-9);
    const double height = std::max(bottom - top, 1e-9);
    const double scale = std::min((box.width() - 44) / width, (box.height() - 44) / height);
    // A box of 44 pixels or less on either axis gives a scale that is zero or negative, which
    // would collapse or mirror the figure; 1 is used instead.
    fit.scale = std::isfinite(scale) && scale > 0 ? scale : 1;
    fit.centre = QPointF((left + right) / 2, (top + bottom) / 2);
    return fit;
}

// Subtracting y from the centre puts north at the top. Bounds of 100 east by 50 north from the
// origin in a 244 by 244 box have scale 2, so (0, 0) maps to (22, 172) and (0, 50) to (22, 72).
QPointF PreviewFit::map(QPointF p) const {
    return QPointF((p.x() - centre.x()) * scale, (centre.y() - p.y()) * scale) + boxCentre;
}

int PreviewFit::pointNear(const std::vector<QPointF>& points, QPointF tap, double radius) const {
    int best = -1;
    double bestDistance = radius;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF d = map(points[i]) - tap;
        const double distance = std::hypot(d.x(), d.y());
        // A point exactly at `radius` still counts, but a later one must be strictly nearer to
        // replace it, so of coinciding points the lowest index wins.
        if (distance <= bestDistance && (best < 0 || distance < bestDistance)) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void SurveyBoundaryPreviewPainter::paint(QPainter& canvas, QSizeF size) const {
    // Reported on each paint, before the return for empty points. Taps can be matched to the
    // drawing only with a fit made for this same size.
    if (input_.onSize) input_.onSize(size);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(QPointF(0, 0), size), 14, 14);
    canvas.fillPath(box, QColor(0xF6, 0xF7, 0xF2));
    const std::vector<QPointF>& points = input_.points;
    if (points.empty()) {
        canvas.restore();
        return;
    }
    const PreviewFit fit = PreviewFit::of(points, size);
    const QColor teal(0x0F, 0x8A, 0x5F);
    // Picks that index no point are dropped here because the loops below index `points` unchecked.
    // Closing and numbering both go by this filtered list.
    std::vector<int> order;
    for (const int i : input_.order) {
        if (i >= 0 && i < static_cast<int>(points.size())) order.push_back(i);
    }
    const bool closed = input_.closed && order.size() >= 3;
    if (closed) {
        QPainterPath area;
        area.moveTo(fit.map(points[static_cast<std::size_t>(order.front())]));
        for (std::size_t k = 1; k < order.size(); ++k) {
            area.lineTo(fit.map(points[static_cast<std::size_t>(order[k])]));
        }
        area.closeSubpath();
        canvas.fillPath(area, withOpacity(teal, 0.14));
    }
    QFont labelFont(kCanvasFontFamily);
    labelFont.setFamilies({kCanvasFontFamily, "QuillmarkSymbols", "Roboto"});
    labelFont.setPixelSize(10);
    labelFont.setWeight(QFont::Bold);
    const QFontMetricsF labelMetrics(labelFont);
    // Four picks give four segments when closed and three when open. The empty case is separate
    // because size() - 1 is unsigned and would wrap to a huge count.
    const std::size_t segments = closed ? order.size() : (order.empty() ? 0 : order.size() - 1);
    for (std::size_t k = 0; k < segments; ++k) {
        const QPointF& a = points[static_cast<std::size_t>(order[k])];
        const QPointF& b = points[static_cast<std::size_t>(order[(k + 1) % order.size()])];
        const QPointF fa = fit.map(a);
        const QPointF fb = fit.map(b);
        canvas.setPen(strokePaint(teal, 2.4));
        canvas.drawLine(fa, fb);
        // The length passed on is in survey units, whereas the 44 in the next test is in drawn
        // pixels, so short segments on screen stay unlabelled whatever their real length.
        const std::string text =
            input_.lengthText ? input_.lengthText(std::hypot(b.x() - a.x(), b.y() - a.y())) : "";
        if (text.empty() || QLineF(fa, fb).length() <= 44) continue;
        const QString label = QString::fromStdString(text);
        const double width = labelMetrics.horizontalAdvance(label);
        const double height = 10 * 1.1;
        const QPointF middle = (fa + fb) / 2;
        const QRectF plate(middle.x() - width / 2 - 4, middle.y() - height / 2 - 1.5, width + 8,
                           height + 3);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(withOpacity(Qt::white, 0.92));
        canvas.drawRoundedRect(plate, 5, 5);
        canvas.setFont(labelFont);
        canvas.setPen(QColor(0xB7, 0x79, 0x1F));
        canvas.drawText(plate, Qt::AlignCenter, label);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF p = fit.map(points[i]);
        // The badge number is the position of the first match, counted from 1. Filtered picks 4,
        // 2, 4 show 1 on point 4 and 2 on point 2.
        const auto picked = std::find(order.begin(), order.end(), static_cast<int>(i));
        canvas.setPen(Qt::NoPen);
        if (picked == order.end()) {
            canvas.setBrush(QColor(0x10, 0x3D, 0x32));
            canvas.drawEllipse(p, 4, 4);
            continue;
        }
        canvas.setBrush(teal);
        canvas.drawEllipse(p, 7, 7);
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(strokePaint(Qt::white, 1.6));
        canvas.drawEllipse(p, 7, 7);
        drawSizedText(canvas,
                      QString::fromStdString(
                          formatBengaliDigits(static_cast<long long>(picked - order.begin() + 1))),
                      p, 8.5, 400, Qt::white);
    }
    if (drawsNames()) {
        // Names go on last, above lines and badges, centred 13 pixels over their points. A shorter
        // name list leaves the remaining points unnamed.
        for (std::size_t i = 0; i < points.size() && i < input_.names.size(); ++i) {
            drawSizedText(canvas, QString::fromStdString(input_.names[i]),
                          fit.map(points[i]) - QPointF(0, 13), 9.5, 400, QColor(0x10, 0x3D, 0x32));
        }
    }
    canvas.restore();
}

}  // namespace quillmark::measuring
