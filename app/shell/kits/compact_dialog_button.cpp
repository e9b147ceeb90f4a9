#include "shell/kits/compact_dialog_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "framework/keys.h"
#include "shell/kits/ink_overlay.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/surface_effect.h"

namespace quillmark {

namespace {
constexpr double kInertOpacity = 0.42;
}

CompactButtonLook compactButtonLook(CompactButtonVariant variant) {
    const QColor red(0xEF, 0x44, 0x44);
    switch (variant) {
        case CompactButtonVariant::primary:
            return {QColor(0x3B, 0x82, 0xF6), Qt::white, Qt::transparent, true, 8};
        case CompactButtonVariant::secondary:
            return {kit::withOpacity(Qt::white, 0.08), QColor(0xCB, 0xD5, 0xE1),
                    kit::withOpacity(Qt::white, 0.12), false, 8};
        case CompactButtonVariant::accent:
            return {QColor(0x7C, 0x3A, 0xED), Qt::white, Qt::transparent, true, 8};
        case CompactButtonVariant::danger:
            return {kit::withOpacity(red, 0.15), QColor(0xFC, 0xA5, 0xA5),
                    kit::withOpacity(red, 0.40), false, 6};
    }
    return {};
}

CompactDialogButton::CompactDialogButton(CompactDialogButtonOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), look_(compactButtonLook(options_.variant)) {
    if (options_.fill) look_.fill = *options_.fill;
    if (options_.border) look_.border = *options_.border;
    if (options_.text) look_.text = *options_.text;
    if (options_.bold) look_.bold = *options_.bold;
    if (!options_.key.isEmpty()) framework::setKey(this, options_.key);
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(options_.minimumSize);
    // A button hugs its content unless it is to fill the width: without the grow flag the
    // centring stretches inside do not make it take a whole row of a wrap.
    setSizePolicy(options_.expand ? QSizePolicy::Expanding : QSizePolicy::Maximum,
                  QSizePolicy::Fixed);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(options_.padding);
    layout->setSpacing(0);
    layout->addStretch(1);
    if (!options_.icon.isNull()) {
        icon_ = new kit::IconView(
            options_.icon, static_cast<int>(std::lround(options_.fontSize + 2)), look_.text, this);
        layout->addWidget(icon_, 0, Qt::AlignVCenter);
    }
    if (!options_.label.isEmpty()) {
        if (icon_) {
            gap_ = 6;
            layout->addSpacing(gap_);
        }
        kit::TextLook text;
        text.size = options_.fontSize;
        text.weight = look_.bold ? 700 : 400;
        text.color = look_.text;
        text.align = Qt::AlignHCenter;
        label_ = new kit::KitLabel(options_.label, text, this);
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label_, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);

    if (options_.onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        ink_ = new kit::InkOverlay(this, kit::withOpacity(look_.text, 0.16), look_.cornerRadius);
    } else {
        setFocusPolicy(Qt::NoFocus);
        kit::surfaceEffectOf(this)->setOpacity(kInertOpacity);
    }
}

double CompactDialogButton::drawnOpacity() const {
    auto* effect = qobject_cast<kit::SurfaceEffect*>(graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

QSize CompactDialogButton::sizeHint() const {
    // At least the minimum size, whatever the content asks for.
    return QWidget::sizeHint().expandedTo(minimumSize());
}

void CompactDialogButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(r, look_.cornerRadius, look_.cornerRadius);
    p.fillPath(shape, look_.fill);
    if (look_.border.alpha() > 0) {
        p.setPen(QPen(look_.border, 1));
        p.drawPath(shape);
    }
}

void CompactDialogButton::mousePressEvent(QMouseEvent* event) {
    if (!options_.onTap || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    down_ = true;
    ink_->press(event->position());
}

void CompactDialogButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!options_.onTap || !down_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    down_ = false;
    ink_->release();
    if (rect().contains(event->position().toPoint())) {
        if (auto tap = options_.onTap) tap();
    }
}

void CompactDialogButton::keyPressEvent(QKeyEvent* event) {
    const bool activate = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                          event->key() == Qt::Key_Space;
    if (options_.onTap && activate && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (auto tap = options_.onTap) tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillmark
