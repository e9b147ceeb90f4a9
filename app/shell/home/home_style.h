#pragma once
// The face of the home shell's texts: the app's Bengali family at a pixel size and weight.

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace quillmark {

QFont homeFont(double pixelSize, int weight);

// Text at `pixelSize` logical pixels with a fraction kept (10.5 is drawn at 10.5, not 11): the
// font engine rounds a font's size to whole pixels, so the text is laid out at a large size and
// scaled. `font` gives the family, weight and absolute letter spacing; its size is not used.
double textAdvanceAtSize(const QString& text, const QFont& font, double pixelSize);
QString elidedTextAtSize(const QString& text, const QFont& font, double pixelSize, double width);
void drawTextAtSize(QPainter& painter, const QRectF& box, int flags, const QString& text,
                    const QFont& font, double pixelSize);

}  // namespace quillmark
