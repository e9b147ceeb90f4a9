#include "services/account/support_chat_row.h"

#include <QHBoxLayout>
#include <QLabel>

#include "services/account/account_icon.h"
#include "shell/frame/app_style.h"

namespace quillmark {

SupportChatRow::SupportChatRow(const QString& number, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), number_(number), onTap_(std::move(onTap)) {
    setMinimumHeight(48);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    row->addStretch(1);
    icon_ = new AccountIcon(AccountGlyph::supportAgent, 20, paletteOf(this).mutedText, this);
    row->addWidget(icon_);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::RichText);
    text_->setText(
        QStringLiteral("সমস্যা হলে WhatsApp: <b><u>%1</u></b>").arg(number.toHtmlEscaped()));
    applyLook();
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text_);
    row->addStretch(1);
    setAccessibleName(QStringLiteral("সমস্যা হলে WhatsApp ") + number);
    // Without a configured support number the row would end blank after its colon and open no
    // chat: the pages leave it out.
    if (number.trimmed().isEmpty()) hide();
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_) onTap_();
    });
}

void SupportChatRow::applyLook() {
    const QColor muted = paletteOf(this).mutedText;
    icon_->setColour(muted);
    text_->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
}

void SupportChatRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && text_) applyLook();
    QAbstractButton::changeEvent(event);
}

QString SupportChatRow::plainText() const {
    return QStringLiteral("সমস্যা হলে WhatsApp: ") + number_;
}

QSize SupportChatRow::sizeHint() const {
    return {layout()->sizeHint().width(), std::max(48, layout()->sizeHint().height())};
}

void SupportChatRow::paintEvent(QPaintEvent*) {}

}  // namespace quillmark
