/*
 * Draws a rounded notice with an icon, selectable text and a close button, coloured by kind and by
 * the theme's brightness. applyLook() is the one place that turns these two into colours: it
 * recolours the children and stores tint_ and outline_ for paintEvent(). It runs at the end of
 * construction, when the kind changes and when the palette changes.
 */
#include "services/account/auth_notice_banner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "framework/theme.h"
#include "services/account/account_icon.h"

namespace quillmark {

namespace {

// One colour serves the icon and the outline, and a darker shade of it the text and the close
// icon; the tint fills the surface behind them.
struct NoticeLook {
    AccountGlyph glyph;
    QColor colour;
    QColor tint;
};

NoticeLook lookOf(AuthNoticeKind kind, bool dark) {
    switch (kind) {
        case AuthNoticeKind::error:
            return {AccountGlyph::error, dark ? QColor(0xF8, 0x71, 0x71) : QColor(0xDC, 0x26, 0x26),
                    dark ? QColor(0x45, 0x1A, 0x1A) : QColor(0xFE, 0xF2, 0xF2)};
        case AuthNoticeKind::info:
            return {AccountGlyph::info, dark ? QColor(0xFB, 0xBF, 0x24) : QColor(0xB4, 0x53, 0x09),
                    dark ? QColor(0x42, 0x30, 0x0C) : QColor(0xFF, 0xFB, 0xEB)};
        case AuthNoticeKind::success:
            return {AccountGlyph::checkCircle,
                    dark ? QColor(0x4A, 0xDE, 0x80) : QColor(0x15, 0x80, 0x3D),
                    dark ? QColor(0x14, 0x3A, 0x24) : QColor(0xF0, 0xFD, 0xF4)};
    }
    // Reached only by a value that is none of the enumerators; the switch has no default, so
    // compilers can warn when a new kind is left out.
    return {AccountGlyph::info, Qt::black, Qt::white};
}

}  // namespace

AuthNoticeBanner::AuthNoticeBanner(const QString& text, AuthNoticeKind kind,
                                   std::function<void()> onClose, QWidget* parent)
    : QFrame(parent), kind_(kind), onClose_(std::move(onClose)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 6, 10);
    row->setSpacing(10);
    icon_ = new AccountIcon(AccountGlyph::error, 20, Qt::black, this);
    row->addWidget(icon_, 0, Qt::AlignTop);
    text_ = new QLabel(text, this);
    text_->setObjectName(QStringLiteral("auth-notice-text"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text_, 1);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("auth-notice-close"));
    close_->setToolTip(QStringLiteral("বন্ধ করুন"));
    close_->setAccessibleName(QStringLiteral("বন্ধ করুন"));
    close_->setAutoRaise(true);
    close_->setFixedSize(28, 28);
    auto* closeRow = new QHBoxLayout(close_);
    // Margins of 5 leave 28 - 2 * 5 = 18 pixels, just the size of the icon.
    closeRow->setContentsMargins(5, 5, 5, 5);
    closeIcon_ = new AccountIcon(AccountGlyph::close, 18, Qt::black, close_);
    closeIcon_->setObjectName(QStringLiteral("auth-notice-close-icon"));
    closeRow->addWidget(closeIcon_);
    row->addWidget(close_, 0, Qt::AlignTop);
    connect(close_, &QToolButton::clicked, this, [this] {
        // The banner neither hides nor deletes itself: closing is left to the callback, and
        // without one a click does nothing.
        if (onClose_) onClose_();
    });
    applyLook();
}

QString AuthNoticeBanner::text() const {
    return text_->text();
}

void AuthNoticeBanner::setNotice(const QString& text, AuthNoticeKind kind) {
    text_->setText(text);
    // The style sheet and colours depend on the kind and not on the text, so a new text alone
    // leaves them as they are.
    if (kind_ != kind) {
        kind_ = kind;
        applyLook();
    }
}

void AuthNoticeBanner::applyLook() {
    const bool dark = framework::themeOf(this).brightness == framework::Brightness::dark;
    const NoticeLook look = lookOf(kind_, dark);
    icon_->setGlyph(look.glyph);
    icon_->setColour(look.colour);
    // darker(120) divides the brightness by 1.2: the red component of 220 in the light theme's
    // error colour comes down to about 183.
    closeIcon_->setColour(look.colour.darker(120));
    tint_ = look.tint;
    outline_ = look.colour;
    // The tint and outline are painted (a style sheet's type selector does not reach a class in
    // a namespace); the sheet colours the text.
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; } QToolButton { "
                                 "border: none; }")
                      .arg(look.colour.darker(120).name()));
    update();
}

void AuthNoticeBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(outline_, 1));
    painter.setBrush(tint_);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void AuthNoticeBanner::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) applyLook();
    QFrame::changeEvent(event);
}

}  // namespace quillmark
