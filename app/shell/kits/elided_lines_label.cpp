/*
 * Shows a text broken into a limited number of lines, doing the breaking itself and handing QLabel
 * the result joined with newlines. full_ keeps the whole text, while the label's own text() holds
 * only what is shown, so every new layout must start from full_. follow() refreshes the shown text
 * after a resize or a font change. Painting stays with QLabel unless a line spacing is set.
 */
#include "shell/kits/elided_lines_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "shell/kits/elided_lines.h"

namespace quillmark::kit {

ElidedLinesLabel::ElidedLinesLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(parent), full_(text), maxLines_(std::max(1, maxLines)) {
    // Plain text keeps characters such as "<" literal, and wrapping is off because the line breaks
    // are already in the text.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setToolTip(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts call heightForWidth() only when the policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(text);
}

QStringList ElidedLinesLabel::linesFor(int width) const {
    QStringList lines = elidedLines(full_, font(), std::max(1, width), maxLines_).lines;
    // A word longer than the whole width breaks nowhere: it is cut on its line.
    const QFontMetricsF metrics(font());
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) > width) {
            line = metrics.elidedText(line, Qt::ElideRight, std::max(1, width));
        }
    }
    return lines;
}

void ElidedLinesLabel::setLineSpacing(double spacing) {
    lineSpacing_ = std::max(0.0, spacing);
    updateGeometry();
    update();
}

double ElidedLinesLabel::lineSpacing() const {
    return lineSpacing_ > 0 ? lineSpacing_ : fontMetrics().lineSpacing();
}

int ElidedLinesLabel::heightForWidth(int width) const {
    // An empty text yields no lines but still takes the height of one. With a spacing of 17.5,
    // three lines give 52.5, rounded up to 53 so the last is not clipped.
    const qsizetype lines = std::max<qsizetype>(1, linesFor(width).size());
    if (lineSpacing_ > 0) {
        return static_cast<int>(std::ceil(lineSpacing_ * static_cast<double>(lines)));
    }
    return static_cast<int>(lines) * fontMetrics().lineSpacing() + 2;
}

void ElidedLinesLabel::paintEvent(QPaintEvent* event) {
    if (lineSpacing_ <= 0) {
        QLabel::paintEvent(event);
        return;
    }
    // Each shown line centred in a line box of the set spacing, the block centred in the label.
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QStringList lines = text().split(QLatin1Char('\n'));
    const double block = lineSpacing_ * static_cast<double>(lines.size());
    // Two lines spaced 20 apart in a height of 60 form a block of 40, so they start at 10 and 30.
    double y = (height() - block) / 2;
    const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        painter.drawText(QRectF(0, y, width(), lineSpacing_), across | Qt::AlignVCenter, line);
        y += lineSpacing_;
    }
}

QSize ElidedLinesLabel::sizeHint() const {
    return {QLabel::sizeHint().width(), heightForWidth(std::max(1, width()))};
}

QSize ElidedLinesLabel::minimumSizeHint() const {
    // A width of 1 lets a layout squeeze the label below its text; QLabel's own hint would hold it
    // at its widest unwrapped line.
    return {1, static_cast<int>(std::ceil(lineSpacing()))};
}

void ElidedLinesLabel::follow() {
    const QString shown = linesFor(width()).join(QLatin1Char('\n'));
    // setText() asks for a new layout, which may resize the label and lead back here; skipping an
    // unchanged text stops that cycle.
    if (shown != text()) setText(shown);
}

void ElidedLinesLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    follow();
}

void ElidedLinesLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font lays the text out anew.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        follow();
    }
}

}  // namespace quillmark::kit
