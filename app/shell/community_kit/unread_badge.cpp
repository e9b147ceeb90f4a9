/*
 * Turns an unread count into a pill sized to its text. `setCount` stores the count first, because
 * the size, the text and the painting all derive from it, then fixes the size and switches
 * visibility. Measuring and painting share one font, so the pill fits its text.
 */
#include "shell/community_kit/unread_badge.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "framework/theme.h"
#include "shell/common/bengali_qstring.h"

namespace quillmark {

namespace {

QFont badgeFont() {
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::ExtraBold);
    return font;
}

}  // namespace

QString unreadBadgeText(int count) {
    if (count < 1) return QString();
    return formatBengaliDigits(count < 100 ? QString::number(count) : QStringLiteral("99+"));
}

UnreadBadge::UnreadBadge(int count, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCount(count);
}

void UnreadBadge::setCount(int count) {
    count_ = count;
    const QSize size = sizeHint();
    setFixedSize(size);
    // A zero count takes no room; a positive one shows wherever the badge is placed.
    if (count_ < 1) {
        hide();
    } else if (parentWidget()) {
        // Without a parent, `show` would open the badge as a window of its own.
        show();
    }
    updateGeometry();
    update();
}

QSize UnreadBadge::sizeHint() const {
    if (count_ < 1) return {0, 0};
    const QFontMetrics metrics(badgeFont());
    // The text gets 10 pixels of room in all: 20 pixels of text give a width of 30, while 6 give
    // 16, which is raised to 18.
    return {std::max(kHeight, metrics.horizontalAdvance(text()) + 10), kHeight};
}

void UnreadBadge::paintEvent(QPaintEvent*) {
    if (count_ < 1) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(pill, framework::themeOf(this).palette.gold);
    p.setFont(badgeFont());
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace quillmark
