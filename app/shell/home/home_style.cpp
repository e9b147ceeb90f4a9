/*
 * Lays text out at 100 pixels and scales the result to the wanted size, so that measuring, eliding
 * and painting agree and a size such as 10.5 keeps its fraction.
 */
#include "shell/home/home_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quillmark {

QFont homeFont(double pixelSize, int weight) {
    QFont font(QStringLiteral("SolaimanLipi"));
    // Rounded to the nearest whole pixel and held at 1 or more, because Qt rejects a pixel size of
    // zero or less.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

namespace {

// The size at which scaled text is laid out.
constexpr double kReferencePixels = 100;

QFont atReference(QFont font, double pixelSize) {
    const bool spaced = font.letterSpacingType() == QFont::AbsoluteSpacing;
    const double spacing = spaced ? font.letterSpacing() : 0;
    font.setPixelSize(static_cast<int>(kReferencePixels));
    if (spaced && pixelSize > 0) {
        // Absolute spacing does not follow the font size, so it is enlarged here and shrinks back
        // with the text: 0.5 at 10 pixels becomes 5 at 100.
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing * kReferencePixels / pixelSize);
    }
    return font;
}

}  // namespace

double textAdvanceAtSize(const QString& text, const QFont& font, double pixelSize) {
    if (pixelSize <= 0) return 0;
    return QFontMetricsF(atReference(font, pixelSize)).horizontalAdvance(text) * pixelSize /
           kReferencePixels;
}

QString elidedTextAtSize(const QString& text, const QFont& font, double pixelSize, double width) {
    if (pixelSize <= 0) return QString();
    return QFontMetricsF(atReference(font, pixelSize))
        .elidedText(text, Qt::ElideRight, width * kReferencePixels / pixelSize);
}

void drawTextAtSize(QPainter& painter, const QRectF& box, int flags, const QString& text,
                    const QFont& font, double pixelSize) {
    if (pixelSize <= 0 || text.isEmpty()) return;
    const double scale = pixelSize / kReferencePixels;
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(scale, scale);
    painter.setFont(atReference(font, pixelSize));
    // The painter is scaled down, so the box grows by the inverse: 210 wide at 10.5 pixels is 2000
    // here.
    painter.drawText(QRectF(0, 0, box.width() / scale, box.height() / scale), flags, text);
    painter.restore();
}

}  // namespace quillmark
