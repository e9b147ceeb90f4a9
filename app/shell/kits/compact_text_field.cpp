#include "shell/kits/compact_text_field.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "shell/frame/wrap_layout.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"

namespace quillmark {

CompactTextField::CompactTextField(CompactTextFieldOptions options, QWidget* parent)
    : AccentCaretField(parent), options_(std::move(options)) {
    if (!options_.key.isEmpty()) framework::setKey(this, options_.key);
    setText(options_.initialText);
    setAccessibleDescription(options_.hint);
    setFrame(false);
    setCaretColor(kCaret);
    setAlignment(options_.alignment.value_or(options_.large ? Qt::AlignHCenter : Qt::AlignLeft) |
                 Qt::AlignVCenter);
    setInputMethodHints(options_.numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
    if (options_.large) {
        setTextMargins(12, 12, 12, 12);
    } else {
        setTextMargins(10, 12, 10, 12);
    }
    setFont(kit::kitFont(textSize(), textWeight()));
    QPalette pal = palette();
    const QColor textColour = options_.textColor.value_or(kit::kDefaultText);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, textColour);
        pal.setColor(group, QPalette::PlaceholderText, kHint);
        pal.setColor(group, QPalette::Base, Qt::transparent);
        pal.setColor(group, QPalette::Highlight, kit::withOpacity(kCaret, 0.4));
    }
    setPalette(pal);
    setAttribute(Qt::WA_TranslucentBackground);

    connect(this, &framework::TextField::edited, this, [this](const QString& value) {
        if (auto change = options_.onChange) change(value);
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (auto submit = options_.onSubmit) submit(text());
    });
}

double CompactTextField::textSize() const {
    return options_.fontSize.value_or(options_.large ? 24 : 14);
}

double CompactTextField::hintSize() const {
    return options_.fontSize.value_or(options_.large ? 22 : 13);
}

int CompactTextField::textWeight() const {
    return options_.weight.value_or(options_.large ? 700 : 400);
}

QColor CompactTextField::borderColor() const {
    if (!isEnabled()) return kit::withOpacity(Qt::white, 0.08);
    if (hasFocus()) return kCaret;
    return kit::withOpacity(Qt::white, options_.large ? 0.15 : 0.12);
}

QSize CompactTextField::sizeHint() const {
    QSize hint = framework::TextField::sizeHint();
    const QFontMetrics metrics(font());
    const QMargins m = textMargins();
    hint.setHeight(std::max(hint.height(), metrics.height() + m.top() + m.bottom()));
    return hint;
}

void CompactTextField::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setBrush(kit::withOpacity(Qt::white, 0.06));
        p.setPen(QPen(borderColor(), 1));
        p.drawRoundedRect(r, cornerRadius(), cornerRadius());
    }
    AccentCaretField::paintEvent(event);
}

void CompactTextField::paintUnderCaret(QPainter& p) {
    if (text().isEmpty() && !options_.hint.isEmpty()) {
        p.save();
        p.setFont(kit::kitFont(hintSize(), textWeight()));
        p.setPen(kHint);
        const QRect area = rect().marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
        p.drawText(area, static_cast<int>(alignment()), options_.hint);
        p.restore();
    }
}

void CompactTextField::showEvent(QShowEvent* event) {
    AccentCaretField::showEvent(event);
    if (options_.autofocus && !focusedOnce_) {
        focusedOnce_ = true;
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
}

void CompactTextField::changeEvent(QEvent* event) {
    framework::TextField::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) update();
}

CompactFieldCaption::CompactFieldCaption(const QString& caption,
                                         const std::vector<QWidget*>& trailing, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 4);
    outer->setSpacing(0);
    auto* line = new QWidget(this);
    auto* wrap = new kit::WrapLayout(line, 4, 4, Qt::AlignLeft);
    kit::TextLook look;
    look.size = 12;
    look.color = QColor(0x94, 0xA3, 0xB8);
    caption_ = new kit::KitLabel(caption, look, line);
    framework::setKey(caption_, QStringLiteral("compact-field-caption"));
    wrap->addWidget(caption_);
    for (QWidget* w : trailing) {
        if (w) wrap->addWidget(w);
    }
    outer->addWidget(line);
}

}  // namespace quillmark
