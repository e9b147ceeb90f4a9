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

QSize CommunityLinesLabel::sizeHint() const {
    const QFontMetrics metrics(font());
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
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

}  // namespace quillmark
