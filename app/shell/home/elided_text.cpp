/*
 * Shows a text cut to a number of lines, painted line by line. The height it asks for and the
 * painting both go through linesFor() and lineSpacing(), so for a given width the layout reserves
 * the room the painted lines take. A change of text or line height asks for a new layout; a change
 * of colour only repaints.
 */
#include "shell/home/elided_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "shell/kits/elided_lines.h"

namespace quillmark {

ElidedText::ElidedText(QString text, QFont font, QColor colour, int maxLines,
                       Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      font_(std::move(font)),
      colour_(colour),
      maxLines_(std::max(1, maxLines)),
      alignment_(alignment) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Clicks pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ElidedText::setLineHeight(double factor) {
    lineHeight_ = factor;
    updateGeometry();
    update();
}

// The factor needs a font sized in pixels: 16 at 1.5 gives 24. A font sized in points has pixel
// size -1 and uses its own spacing.
double ElidedText::lineSpacing() const {
    if (lineHeight_ > 0 && font_.pixelSize() > 0) return font_.pixelSize() * lineHeight_;
    return QFontMetricsF(font_).lineSpacing();
}

void ElidedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void ElidedText::setColour(QColor colour) {
    colour_ = colour;
    update();
}

QStringList ElidedText::linesFor(double width) const {
    return kit::elidedLines(text_, font_, width, maxLines_).lines;
}

// An empty text still takes one line. Three lines of 22.4 make 67.2, rounded up to 68 so the last
// is not cut.
int ElidedText::heightForWidth(int width) const {
    const int lines = std::max<int>(1, static_cast<int>(linesFor(width).size()));
    return static_cast<int>(std::ceil(lineSpacing() * lines));
}

QSize ElidedText::sizeHint() const {
    // As wide as the widest of its paragraphs: every "\n" starts a line of its own.
    const QFontMetricsF metrics(font_);
    double widest = 0;
    for (const QString& paragraph : text_.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(paragraph));
    // The hint is one line high; heightForWidth() gives the height once the text wraps.
    return {static_cast<int>(std::ceil(widest)) + 1, static_cast<int>(std::ceil(lineSpacing()))};
}

QSize ElidedText::minimumSizeHint() const {
    return {0, static_cast<int>(std::ceil(lineSpacing()))};
}

void ElidedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font_);
    p.setPen(colour_);
    const double spacing = lineSpacing();
    double y = 0;
    for (const QString& line : linesFor(width())) {
        p.drawText(QRectF(0, y, width(), spacing), alignment_ | Qt::AlignVCenter, line);
        y += spacing;
    }
}

}  // namespace quillmark
