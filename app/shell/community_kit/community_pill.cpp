#include "shell/community_kit/community_pill.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "shell/kits/elided_lines.h"
#include "shell/kits/kit_style.h"

namespace quillmark {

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

double CommunityPill::cornerRadius() const {
    return cornerRadius_ < 0 ? height() / 2.0 : cornerRadius_;
}

void CommunityPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min(cornerRadius(), box.height() / 2);
    painter.setPen(border_.alpha() > 0 ? QPen(border_, 1) : Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(box, radius, radius);
}

QLabel* communityLabel(const QString& text, double size, int weight, const QColor& colour,
                       QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(kit::kitFont(size, weight));
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(kit::cssColor(colour)));
    return label;
}

CommunityLinesLabel::CommunityLinesLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(parent), full_(text), maxLines_(std::max(1, maxLines)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setToolTip(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(text);
}

QStringList CommunityLinesLabel::linesFor(int width) const {
    QStringList lines = kit::elidedLines(full_, font(), std::max(1, width), maxLines_).lines;
    const QFontMetricsF metrics(font());
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) > width) {
            line = metrics.elidedText(line, Qt::ElideRight, std::max(1, width));
        }
    }
    return lines;
}

int CommunityLinesLabel::heightForWidth(int width) const {
    const qsizetype lines = std::max<qsizetype>(1, linesFor(width).size());
    return static_cast<int>(lines) * fontMetrics().lineSpacing() + 2;
}

QSize CommunityLinesLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(full_) + 2, heightForWidth(std::max(1, width()))};
}

QSize CommunityLinesLabel::minimumSizeHint() const {
    return {1, fontMetrics().lineSpacing()};
}

void CommunityLinesLabel::follow() {
    const QString shown = linesFor(width()).join(QLatin1Char('\n'));
    if (shown != text()) setText(shown);
}

void CommunityLinesLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    follow();
}

void CommunityLinesLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        follow();
    }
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
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

}  // namespace quillmark
