/*
 * Paints the rounded pill of the community screens and builds the text labels that share its
 * style. The factory functions set the font directly and the colour through a style sheet, and the
 * spaced label reads that colour back from its palette when it paints. The spaced label breaks its
 * text in linesFor both for measuring and for drawing, so the height it asks a layout for matches
 * the lines it draws.
 */
#include "shell/community_kit/community_pill.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <climits>
#include <cmath>

#include "shell/kits/elided_lines.h"
#include "shell/kits/kit_style.h"

namespace quillmark {

// The pill owns its row, and callers fill it through row(). The fixed policy keeps the pill at the
// size of its contents plus the padding, so a wide layout doesn't stretch it.
CommunityPill::CommunityPill(QColor fill, QColor border, int sidePadding, int verticalPadding,
                             QWidget* parent)
    : QWidget(parent), fill_(std::move(fill)), border_(std::move(border)) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(sidePadding, verticalPadding, sidePadding, verticalPadding);
    row_->setSpacing(4);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CommunityPill::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    update();
}

// A negative stored radius means half the current height, so a full rounding follows every resize:
// a pill 24 pixels high answers 12.
double CommunityPill::cornerRadius() const {
    return cornerRadius_ < 0 ? height() / 2.0 : cornerRadius_;
}

void CommunityPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen is centred on its path, so the box is drawn in by half a pixel to keep the border
    // whole inside the widget. A 24 pixel high pill gives a box of 23, and the radius of 12 is
    // then held to 11.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min(cornerRadius(), box.height() / 2);
    // A border colour with zero alpha means no outline at all.
    painter.setPen(border_.alpha() > 0 ? QPen(border_, 1) : Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(box, radius, radius);
}

QLabel* communityLabel(const QString& text, double size, int weight, const QColor& colour,
                       QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(kit::kitFont(size, weight));
    // The transparent background lets the fill of a pill behind the label show through.
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(kit::cssColor(colour)));
    return label;
}

CommunitySpacedLabel::CommunitySpacedLabel(const QString& text, double lineSpacing, QWidget* parent)
    : QLabel(text, parent), lineSpacing_(lineSpacing) {
    // The lines are drawn by hand as plain strings, so markup must not be interpreted when QLabel
    // measures the text either.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList CommunitySpacedLabel::linesFor(int width) const {
    const QMargins m = contentsMargins();
    // With INT_MAX as the limit on lines the text is wrapped but not cut for their number.
    return kit::elidedLines(text(), font(), width - m.left() - m.right(), INT_MAX).lines;
}

int CommunitySpacedLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    // An empty text still takes one line of height. The total is rounded up once, not line by
    // line: two lines of 19.6 make 39.2, so 40.
    const qsizetype lines = std::max<qsizetype>(1, linesFor(width).size());
    return static_cast<int>(std::ceil(lineSpacing_ * static_cast<double>(lines))) + m.top() +
           m.bottom();
}

QSize CommunitySpacedLabel::sizeHint() const {
    const int width = QLabel::sizeHint().width();
    // The height belongs to the width the label has now; the hinted width is used only while it
    // has none.
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize CommunitySpacedLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    // One line is enough as a minimum, whatever the text's length.
    return {QLabel::minimumSizeHint().width(),
            static_cast<int>(std::ceil(lineSpacing_)) + m.top() + m.bottom()};
}

void CommunitySpacedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    // The colour the style sheet gave the label.
    painter.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect();
    const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
    const QStringList lines = linesFor(width());
    // The block of lines stands in the label as a label's text does: centred unless aligned to
    // the top or the bottom.
    const double block = lineSpacing_ * static_cast<double>(lines.size());
    // With a box 60 high and three lines of 18, the block is 54 and starts 3 below the top.
    double y = box.top() + (box.height() - block) / 2;
    if (alignment() & Qt::AlignTop) y = box.top();
    // QRect::bottom() is the last row inside the box, hence the 1 added to reach its edge.
    if (alignment() & Qt::AlignBottom) y = box.bottom() + 1 - block;
    for (const QString& line : lines) {
        // Each line centred in its own line box, as a text style's line height places it.
        painter.drawText(QRectF(box.left(), y, box.width(), lineSpacing_),
                         across | Qt::AlignVCenter, line);
        y += lineSpacing_;
    }
}

CommunitySpacedLabel* communitySpacedLabel(const QString& text, double size, int weight,
                                           const QColor& colour, double lineHeight,
                                           QWidget* parent) {
    // The spacing is fixed here, 19.5 for size 13 and line height 1.5, and doesn't follow a later
    // font change.
    auto* label = new CommunitySpacedLabel(text, size * lineHeight, parent);
    label->setFont(kit::kitFont(size, weight));
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(kit::cssColor(colour)));
    return label;
}

QSize CommunityLinesLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    // Measures the full text, not the cut one, with two pixels to spare; a shortened label can so
    // ask for its full width again. The width is at least 1 for the height calculation.
    return {metrics.horizontalAdvance(fullText()) + 2, heightForWidth(std::max(1, width()))};
}

CommunityLinesLabel* communityLinesLabel(const QString& text, int maxLines, double size, int weight,
                                         const QColor& colour, QWidget* parent) {
    auto* label = new CommunityLinesLabel(text, maxLines, parent);
    label->setFont(kit::kitFont(size, weight));
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(kit::cssColor(colour)));
    return label;
}

QColor communityAlpha(QColor colour, double opacity) {
    // Replaces the colour's alpha instead of multiplying it, so a half-transparent colour at 0.5
    // stays at 0.5.
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

}  // namespace quillmark
