/*
 * Turns a land document into what the figure needs and paints its labels and lines. layoutFigure
 * fits the corners to the canvas in the result phase and returns the scale, which
 * curveOffsetInFigure then needs to turn a measured curve height into canvas units.
 * figurePartCaptions reads the result's steps for names, colours and areas, and
 * groupedBengaliNumber formats numbers as text. The drawing functions work in the painter's
 * current coordinates and restore its state, and drawSideDimension hands its caption to
 * drawHaloLabel.
 */
#include "tools/land_measurement/lm_figure.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace quillmark::landmeasure {

namespace {

QPointF toQt(LandPoint p) {
    return {p.x, p.y};
}

// Zero and NaN both give 0, so a curve without a direction gets no offset.
double signOf(double x) {
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}

// The value held under `key`, none when the key is absent or holds nothing.
std::optional<double> heldInput(const MeasurementInputs& inputs, std::string_view key) {
    const auto* entry = inputs.find(key);
    if (entry == nullptr || !entry->has_value()) return std::nullopt;
    // The first star follows the pointer to the entry, the second takes the number out of the
    // optional.
    return **entry;
}

// Box blur in place over the alpha channel of a premultiplied image; three passes come close
// to a Gaussian of the same radius.
void blurAlpha(QImage& image, int radius) {
    // The pixels are read and written as QRgb, so the image must have a 32-bit format. The work is
    // done on a separate array of alpha values, and the image is written only at the end.
    if (radius <= 0) return;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) alpha[static_cast<std::size_t>(y * w + x)] = qAlpha(line[x]);
    }
    std::vector<int> scratch(alpha.size());
    const auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            // Maps a position along the current row or column to its index in the array, so one
            // loop serves both directions.
            const auto at = [&](int i) -> std::size_t {
                return horizontal ? static_cast<std::size_t>(o * w + i)
                                  : static_cast<std::size_t>(i * w + o);
            };
            for (int i = 0; i < inner; ++i) {
                int sum = 0;
                int count = 0;
                for (int k = std::max(0, i - radius); k <= std::min(inner - 1, i + radius); ++k) {
                    sum += alpha[at(k)];
                    ++count;
                }
                // The divisor stays at the full window width even where the window is cut off at
                // the border, as if transparent pixels lay beyond. With radius 2 and alpha 100
                // throughout, the first pixel has three neighbours in range and gets 300 / 5 = 60.
                scratch[at(i)] = count == 0 ? 0 : sum / (2 * radius + 1);
            }
        }
        // Each pass must read the finished result of the one before, never values it is itself
        // writing.
        alpha.swap(scratch);
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
    // The original colour is dropped and only black with the blurred alpha remains. Black has zero
    // colour channels, so the pixel is valid in premultiplied form at any alpha.
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, alpha[static_cast<std::size_t>(y * w + x)]);
    }
}

}  // namespace

// The size is rounded to whole pixels and kept at 1 or more, since Qt does not accept a pixel size
// of zero. A size of 0.3 therefore gives 1.
QFont figureFont(double size, int weight) {
    QFont font(QString::fromLatin1(kFigureFontFamily));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    return font;
}

// The height is a line box of 1.1 times the pixel size, not the font's own line height: 11 pixels
// give 12.1. The font must have its size set in pixels, as figureFont does, because pixelSize() is
// -1 otherwise.
QSizeF figureTextSize(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), 1.1 * font.pixelSize()};
}

// Outside the result phase, or with no corners, the points pass through unchanged. In the result
// phase the corners are scaled evenly and centred in the area the padding leaves free. The exact
// corners are used only if that view is on and they are usable; otherwise the drawn ones are.
FigureLayout layoutFigure(const LandMeasureDocument& document, QSizeF size,
                          const FigurePadding& padding) {
    const int n = document.cornerCount();
    const bool result = document.phase == LandPhase::result;
    const std::vector<LandPoint> corners =
        result && document.exactView && document.exactPointsUsable() ? document.figureCorners()
                                                                     : document.points;
    FigureLayout layout;
    if (!result || n == 0) {
        for (const LandPoint& p : corners) layout.points.push_back(toQt(p));
        return layout;
    }
    // Bulging sides can reach beyond the corners, so their apexes widen the box that is fitted.
    // They are not added to the returned points.
    std::vector<LandPoint> bounds = corners;
    for (const int i : document.curvedSides()) {
        const LandCurve& curve = document.curves.at(i);
        const auto h = heldInput(document.inputs, curveKey(i));
        if (curve.sagitta == 0 || !h || *h == 0 || i >= n || i < 0) continue;
        // The measured height gives the size of the bulge, while the drawn sagitta contributes
        // only its direction.
        const LandPoint apex = curvedSideApex(corners[static_cast<std::size_t>(i)],
                                              corners[static_cast<std::size_t>((i + 1) % n)],
                                              *h * signOf(curve.sagitta), curve.t);
        bounds.push_back(apex);
    }
    double minX = bounds[0].x, maxX = bounds[0].x, minY = bounds[0].y, maxY = bounds[0].y;
    for (const LandPoint& p : bounds) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double w = size.width();
    const double hgt = size.height();
    const double margin = w >= 400 ? 70 : 50;
    const double innerW = w - padding.left - padding.right;
    const double innerH = hgt - padding.top - padding.bottom;
    // The tighter direction decides. On a 500 wide canvas without padding the margin is 70, so a
    // shape 20 wide gives 360 / 20 = 18.
    double scale =
        std::min((innerW - 2 * margin) / (maxX - minX), (innerH - 2 * margin) / (maxY - minY));
    // A shape with no width or height makes one ratio infinite, and the other one then wins. If
    // all corners coincide, or the canvas is smaller than its margins, no usable ratio is left and
    // 1 is used.
    if (!std::isfinite(scale) || !(scale > 0)) scale = 1;
    // Half the free space goes on each side, and the shape's own minimum is taken out. With the
    // numbers above and x running from 5 to 25, originX is 70 - 90 = -20, so x = 5 lands at 70.
    const double originX = padding.left + (innerW - (maxX - minX) * scale) / 2 - minX * scale;
    const double originY = padding.top + (innerH - (maxY - minY) * scale) / 2 - minY * scale;
    for (const LandPoint& p : corners)
        layout.points.emplace_back(originX + p.x * scale, originY + p.y * scale);
    layout.scale = scale;
    return layout;
}

// Returns the parts grouped as triangles, then quadrilaterals, then curves, whatever their order
// among the steps. Steps of other kinds are left out, and without a result the list is empty.
std::vector<FigurePartCaption> figurePartCaptions(const LandMeasureDocument& document) {
    std::vector<FigurePartCaption> parts;
    if (!document.result) return parts;
    // These point into the document's steps, so they hold only while the document is unchanged,
    // which is the case within this function.
    std::vector<const LandStep*> triangles;
    std::vector<const LandStep*> quads;
    std::vector<const LandStep*> curves;
    for (const LandStep& step : document.result->steps) {
        if (step.kind == LandStepKind::triangle) triangles.push_back(&step);
        if (step.kind == LandStepKind::quad) quads.push_back(&step);
        if (step.kind == LandStepKind::curve) curves.push_back(&step);
    }
    const auto make = [](const LandStep& step, std::string kind, QColor colour, std::string caption,
                         bool withCorners) {
        FigurePartCaption part;
        part.kind = std::move(kind);
        part.index = step.partIndex.value_or(0);
        if (withCorners && step.corners) part.corners = *step.corners;
        part.colour = colour;
        part.caption = std::move(caption);
        // A step without a value gets area 0, and hasArea tells that apart from a real area of
        // zero.
        part.area = step.value.value_or(0);
        part.hasArea = step.value.has_value();
        return part;
    };
    const auto stepColour = [](const LandStep& step) {
        return QColor::fromRgba(step.color.value_or(kLandPartColors[0]));
    };
    for (const LandStep* step : triangles) {
        // partIndex counts from 0, while the caption counts from 1.
        parts.push_back(make(*step, "triangle", stepColour(*step),
                             "ত্রিভুজ-" + toBengaliDigits(step->partIndex.value_or(0) + 1), true));
    }
    // Quadrilaterals ignore any colour in their step and take palette entries after those counted
    // for triangles and curves. With two triangles and one curve the first takes entry 3, wrapping
    // round at the end of the palette.
    const std::size_t before = triangles.size() + curves.size();
    for (std::size_t m = 0; m < quads.size(); ++m) {
        const QColor colour =
            QColor::fromRgba(kLandPartColors[(before + m) % kLandPartColors.size()]);
        parts.push_back(make(*quads[m], "quad", colour,
                             "চতুর্ভুজ-" + toBengaliDigits(quads[m]->partIndex.value_or(0) + 1),
                             true));
    }
    for (const LandStep* step : curves)
        parts.push_back(make(*step, "curve", stepColour(*step), std::string(), false));
    return parts;
}

// The scale must be the one layoutFigure returned for the same document and canvas. In the result
// phase a measured height of 1.5 at scale 18, on a side with negative sagitta, gives -27. Without
// a measured height the drawn sagitta is returned unscaled, and a side without a curve gives 0.
double curveOffsetInFigure(const LandMeasureDocument& document, int side, double scale) {
    const auto found = document.curves.find(side);
    if (found == document.curves.end()) return 0;
    const LandCurve& curve = found->second;
    if (document.phase != LandPhase::result) return curve.sagitta;
    const auto h = heldInput(document.inputs, curveKey(side));
    if (h && *h != 0) return *h * scale * signOf(curve.sagitta);
    return curve.sagitta;
}

// Groups are counted from the right, so 1234567 gets separators before the 2 and the 5. The input
// must be the whole part only, because a sign or decimal point would be counted as a digit.
std::string groupThousands(std::string_view digits, std::string_view separator) {
    std::string out;
    const std::size_t length = digits.size();
    for (std::size_t j = 0; j < length; ++j) {
        if (j > 0 && (length - j) % 3 == 0 && !separator.empty()) out += separator;
        out += digits[j];
    }
    return out;
}

std::string groupedBengaliNumber(double x) {
    if (std::isnan(x)) return toBengaliDigits(std::string_view("NaN"));
    std::string t = fixedDecimals(3, std::fabs(x));
    const std::size_t point = t.find('.');
    // Infinite or huge values have no fixed-point form; they are shown as they are.
    if (point == std::string::npos)
        return toBengaliDigits(std::string_view((x < 0 ? "-" : "") + t));
    // At most one trailing zero is removed, which leaves two or three decimals: 1234.500 is shown
    // as 1,234.50, while 1.234 keeps all three.
    if (t.back() == '0') t.pop_back();
    const std::string whole = t.substr(0, point);
    const std::string rest = t.substr(point);
    // The sign is decided on the rounded text, so -0.0001 appears as 0.00 without a minus.
    const bool zero = std::strtod(t.c_str(), nullptr) == 0;
    const std::string sign = x < 0 && !zero ? "-" : "";
    return toBengaliDigits(std::string_view(sign + groupThousands(whole, ",") + rest));
}

// Paints in layers from back to front: the optional background, the optional blurred shadow, then
// the text. The centre refers to the line box from figureTextSize.
void drawHaloLabel(QPainter& painter, const QString& text, QPointF centre, const QColor& colour,
                   double size, double padding, std::optional<QColor> background, bool shadow,
                   int weight) {
    const QFont font = figureFont(size, weight);
    const QFontMetricsF metrics(font);
    const QSizeF box = figureTextSize(text, font);
    const QPointF topLeft = centre - QPointF(box.width() / 2, box.height() / 2);
    // The glyphs sit in the middle of the 1.1 line box.
    const double baseline = topLeft.y() +
                            (box.height() - (metrics.ascent() + metrics.descent())) / 2 +
                            metrics.ascent();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (background) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*background);
        painter.drawRoundedRect(
            QRectF(QPointF(topLeft.x() - padding, topLeft.y() - 2),
                   QPointF(topLeft.x() + box.width() + padding, topLeft.y() + box.height() + 2)),
            4, 4);
    }
    if (shadow && !text.isEmpty()) {
        // The blur runs three rounds of radius 2 and so spreads up to 6 pixels. The margin of 8
        // leaves room for that on every side.
        constexpr int blur = 4;
        const int margin = blur * 2;
        const QSize area(static_cast<int>(std::ceil(box.width())) + 2 * margin,
                         static_cast<int>(std::ceil(box.height())) + 2 * margin);
        QImage shade(area, QImage::Format_ARGB32_Premultiplied);
        shade.fill(Qt::transparent);
        {
            // The inner block ends this painter before blurAlpha touches the pixels, since an
            // image must not be changed directly while it is being painted on.
            QPainter p(&shade);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.setPen(QColor(0, 0, 0, 128));
            // The text sits in the image just as it sits in the box, shifted by the margin.
            // Drawing the image at the top left minus the margin then puts the shadow directly
            // under the text.
            p.drawText(QPointF(margin, baseline - topLeft.y() + margin), text);
        }
        blurAlpha(shade, blur / 2);
        painter.drawImage(topLeft - QPointF(margin, margin), shade);
    }
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(topLeft.x(), baseline), text);
    painter.restore();
}

// Draws a dimension line parallel to the side, 22 units away from the figure's centre. For a side
// from (0,0) to (100,0) with the centre at (50,50), e is (0,-1), so the line runs at y = -22 and
// the extension lines from -3 to -27.
void drawSideDimension(QPainter& painter, QPointF a, QPointF b, QPointF centre,
                       const QString& caption) {
    const auto unit = [](QPointF v) {
        const double length = std::hypot(v.x(), v.y());
        // A zero vector stays zero, which avoids a division by zero. If the side's midpoint is the
        // centre, the dimension line falls on the side itself.
        return length == 0 ? QPointF() : v / length;
    };
    const QPointF e = unit((a + b) / 2 - centre);
    const QPointF d = unit(b - a);
    const QPointF nrm(-d.y(), d.x());
    const QPointF a2 = a + 22 * e;
    const QPointF b2 = b + 22 * e;
    const QColor red(0xEF, 0x44, 0x44);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(red, 1));
    painter.drawLine(a + 3 * e, a2 + 5 * e);
    painter.drawLine(b + 3 * e, b2 + 5 * e);
    painter.setPen(QPen(red, 1.5));
    painter.drawLine(a2, b2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(red);
    // The tips lie on the ends of the dimension line and the bases 7 units further in, so the
    // arrows point outwards.
    const QPointF headA[3] = {a2, a2 + 7 * d + 3 * nrm, a2 + 7 * d - 3 * nrm};
    const QPointF headB[3] = {b2, b2 - 7 * d + 3 * nrm, b2 - 7 * d - 3 * nrm};
    painter.drawPolygon(headA, 3);
    painter.drawPolygon(headB, 3);
    painter.restore();
    // Comes last so that the nearly opaque background interrupts the dimension line behind the
    // caption.
    drawHaloLabel(painter, caption, (a2 + b2) / 2, red, 11, 4, QColor(255, 255, 255, 235));
}

namespace {

// The part [from, to] of the segment a + s u (0 <= s <= length) that lies inside `area`; none
// when it misses the area.
std::optional<std::pair<double, double>> visibleStretch(QPointF a, QPointF u, double length,
                                                        const QRectF& area) {
    double from = 0;
    double to = length;
    // Narrows the stretch to the part between two parallel borders, first in x and then in y. A
    // segment parallel to the borders is either wholly between them or misses. From (-100,0) along
    // (1,0), an area from x = 0 to 50 leaves 100 to 150.
    const auto clip = [&](double start, double direction, double low, double high) {
        if (direction == 0) return start >= low && start <= high;
        double t0 = (low - start) / direction;
        double t1 = (high - start) / direction;
        if (t0 > t1) std::swap(t0, t1);
        from = std::max(from, t0);
        to = std::min(to, t1);
        return from <= to;
    };
    if (!clip(a.x(), u.x(), area.left(), area.right())) return std::nullopt;
    if (!clip(a.y(), u.y(), area.top(), area.bottom())) return std::nullopt;
    return std::make_pair(from, to);
}

}  // namespace

// Each dash is 5 units long and the gap follows it. The pen supplies colour and width, and lines
// with zero or non-finite length draw nothing.
void drawDashedLine(QPainter& painter, QPointF a, QPointF b, const QPen& pen, double gap) {
    const QPointF delta = b - a;
    const double length = std::hypot(delta.x(), delta.y());
    if (!(length > 0) || !std::isfinite(length)) return;
    const QPointF u = delta / length;
    // A negative or NaN gap counts as zero, so the step is at least 5 and the loop below always
    // advances.
    const double step = 5 + (gap > 0 ? gap : 0.0);
    double first = 0;
    double last = length;
    // Only the dashes that can show are drawn, in the same places as on the whole line, so a
    // line reaching far beyond the canvas at a high zoom costs no more than a visible one.
    if (painter.device() != nullptr && length / step > 4096) {
        bool invertible = false;
        // The device's rectangle is mapped back into the painter's coordinates, where the line is
        // given. The margin keeps dashes whose thick stroke only just reaches into view. If the
        // transform cannot be inverted, the whole line is drawn.
        const QTransform toUser = painter.deviceTransform().inverted(&invertible);
        if (invertible) {
            const double margin = pen.widthF() + 10;
            const QRectF area =
                toUser.mapRect(QRectF(0, 0, painter.device()->width(), painter.device()->height()))
                    .adjusted(-margin, -margin, margin, margin);
            const auto stretch = visibleStretch(a, u, length, area);
            if (!stretch) return;
            // Starting on a whole multiple of the step keeps the dashes from shifting as the view
            // moves. With a gap of 4 the step is 9, so a stretch that begins at 1000 starts at
            // 999.
            first = std::floor(stretch->first / step) * step;
            last = std::min(length, stretch->second);
        }
    }
    painter.save();
    painter.setPen(pen);
    // The last dash is cut at the end of the line, so it never sticks out past b.
    for (double s = first; s < length && s <= last; s += step)
        painter.drawLine(a + s * u, a + std::min(s + 5, length) * u);
    painter.restore();
}

}  // namespace quillmark::landmeasure
