/*
 * Lays out and paints text that can wrap, end at a line limit with an ellipsis, or shrink onto one
 * line. Line breaks come from one layout function, which serves the height, the elision test and
 * painting, so the height reported for a width matches the lines painted at it. Nothing is cached:
 * each query lays the text out again. Setters that affect size also call updateGeometry, while
 * colour and alignment only repaint.
 */
#include "shell/panels/kit_text.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

QString layoutText(const QString& text) {
    QString out = text;
    // QTextLayout breaks at a line separator, not at '\n'. The swap is one character for one, so
    // positions stay the same.
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

}  // namespace

KitText::KitText(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KitText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void KitText::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void KitText::setTextFont(const QFont& font) {
    if (font == this->font()) return;
    setFont(font);
    updateGeometry();
    update();
}

void KitText::setMaxLines(int lines) {
    maxLines_ = std::max(0, lines);
    updateGeometry();
    update();
}

void KitText::setLineHeight(double factor) {
    lineHeight_ = factor;
    updateGeometry();
    update();
}

void KitText::setTextAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void KitText::setShrinkToFit(bool shrink) {
    shrink_ = shrink;
    updateGeometry();
    update();
}

double KitText::lineAdvance() const {
    const QFontMetricsF metrics(font());
    // The factor applies to the font's pixel size: 16 pixels at 1.5 give 24. Zero or less means
    // the font's own line spacing.
    if (lineHeight_ > 0) {
        return std::max(1.0, QFontInfo(font()).pixelSize() * lineHeight_);
    }
    return metrics.lineSpacing();
}

QStringList KitText::linesAt(int width) const {
    return layoutAt(width).lines;
}

bool KitText::isElidedAt(int width) const {
    return layoutAt(width).elided;
}

KitText::Laid KitText::layoutAt(int width) const {
    Laid laid;
    if (text_.isEmpty()) return laid;
    // Shrinking text ignores wrapping and the line limit; fitScale narrows it when it is painted.
    if (shrink_) {
        laid.lines = {text_};
        return laid;
    }
    const QFontMetricsF metrics(font());
    const QString source = layoutText(text_);
    QTextLayout layout(source, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList& lines = laid.lines;
    layout.beginLayout();
    const double lineWidth = std::max(1, width);
    // A text that fits its width as measured stays on one line whatever the shaper rounds.
    if (maxLines_ != 1 && !source.contains(QChar::LineSeparator) &&
        metrics.horizontalAdvance(source) <= lineWidth) {
        lines = {source};
        return laid;
    }
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        if (maxLines_ > 0 && lines.size() == maxLines_ - 1) {
            // The last allowed line takes the rest of the text, cut with an ellipsis.
            QString rest = source.mid(line.textStart());
            // The extra createLine only asks whether text remains after this line. The separator
            // test must run before the next statement turns separators into spaces.
            const bool more = layout.createLine().isValid() || rest.contains(QChar::LineSeparator);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            if (more || metrics.horizontalAdvance(rest) > lineWidth) {
                rest = metrics.elidedText(rest.trimmed(), Qt::ElideRight, lineWidth);
                laid.elided = true;
            }
            lines.append(rest);
            break;
        }
        QString part = source.mid(line.textStart(), line.textLength());
        // A line's text can include the separator that ended it, which must not be painted.
        part.remove(QChar::LineSeparator);
        lines.append(part);
    }
    layout.endLayout();
    return laid;
}

double KitText::fitScale() const {
    if (!shrink_ || text_.isEmpty()) return 1.0;
    const double natural = QFontMetricsF(font()).horizontalAdvance(text_);
    // Text is never enlarged, and a zero width never becomes the divisor. A text 200 wide in a
    // 150-pixel widget gets 0.75.
    if (natural <= width() || natural <= 0) return 1.0;
    return width() / natural;
}

QSize KitText::sizeHint() const {
    const QFontMetricsF metrics(font());
    double widest = 0;
    // The preferred width is that of the longest paragraph without wrapping.
    for (const QString& part : text_.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(part));
    }
    // One pixel of slack: the shaped line may come out a fraction wider than the metrics say.
    const int w = static_cast<int>(std::ceil(widest)) + 1;
    return {w, heightForWidth(std::max(w, 1))};
}

QSize KitText::minimumSizeHint() const {
    return {0, static_cast<int>(std::ceil(lineAdvance()))};
}

bool KitText::hasHeightForWidth() const {
    return !shrink_;
}

int KitText::heightForWidth(int width) const {
    // Empty text lays out to no lines but still counts as one, so the widget keeps its height when
    // cleared.
    const auto lines = shrink_ ? qsizetype(1) : std::max<qsizetype>(1, linesAt(width).size());
    return static_cast<int>(std::ceil(static_cast<double>(lines) * lineAdvance()));
}

void KitText::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(colour_);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const double advance = lineAdvance();
    const QStringList lines = linesAt(width());
    const double textHeight = advance * static_cast<double>(lines.size());
    double top = 0;
    // Text taller than the widget gives a negative top here, so it overflows equally above and
    // below.
    if (alignment_ & Qt::AlignVCenter) top = (height() - textHeight) / 2;
    if (alignment_ & Qt::AlignBottom) top = height() - textHeight;
    const double scale = fitScale();
    for (const QString& line : lines) {
        const double lineWidth = metrics.horizontalAdvance(line) * scale;
        double x = 0;
        if (alignment_ & Qt::AlignHCenter) x = (width() - lineWidth) / 2;
        if (alignment_ & Qt::AlignRight) x = width() - lineWidth;
        // Spare line height is split evenly: an advance of 24 with a font height of 20 and ascent
        // of 15 puts the baseline at 2 + 15 = 17 below top.
        const double baseline = top + (advance - metrics.height()) / 2 + metrics.ascent();
        painter.save();
        // Moving the origin to the line's start before scaling keeps x and the baseline unscaled;
        // restore() undoes both for the next line.
        painter.translate(x, baseline);
        if (scale != 1.0) painter.scale(scale, scale);
        painter.drawText(QPointF(0, 0), line);
        painter.restore();
        top += advance;
    }
}

}  // namespace quillmark
