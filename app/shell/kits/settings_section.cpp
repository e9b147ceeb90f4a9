/*
 * Draws the settings card and its on/off rows and turns taps on them into callbacks. The card gets
 * its hand cursor, ripple and press handling only when built with a callback. A row does not store
 * a new value on a tap: taps on its surface and on the embedded control meet in one function that
 * reports the wanted value, and the owner answers through setValue. Colours come from the
 * surrounding theme, read by the card at each paint and by the row when it is shown or its palette
 * changes.
 */
#include "shell/kits/settings_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/kits/ink_overlay.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"

namespace quillmark {

// --- SettingsSection ---------------------------------------------------------------------------

SettingsSection::SettingsSection(QWidget* child, QMargins padding, std::function<void()> onTap,
                                 QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
    // The overlay exists only together with a callback; the mouse handlers test onTap_ before they
    // use ink_.
    if (onTap_) {
        setCursor(Qt::PointingHandCursor);
        ink_ = new kit::InkOverlay(
            this, kit::withOpacity(framework::themeOf(this).palette.ink, 0.1), kCornerRadius);
    }
}

void SettingsSection::paintEvent(QPaintEvent*) {
    const framework::AppPalette& pal = framework::themeOf(this).palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the 1-wide outline inside the widget: at width 100 the line is
    // centred on 0.5 and 99.5 and covers whole pixels.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                         kCornerRadius);
    p.fillPath(shape, pal.cardSurface);
    p.setPen(QPen(pal.border, 1));
    p.drawPath(shape);
}

void SettingsSection::mousePressEvent(QMouseEvent* event) {
    if (!onTap_ || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    down_ = true;
    // Set again at each press, since the theme may have changed after construction.
    ink_->setColor(kit::withOpacity(framework::themeOf(this).palette.ink, 0.1));
    ink_->press(event->position());
}

void SettingsSection::mouseReleaseEvent(QMouseEvent* event) {
    if (!onTap_ || !down_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    down_ = false;
    // The ripple is let go even when the pointer has left the card and no tap follows.
    ink_->release();
    if (rect().contains(event->position().toPoint())) {
        // Calls a copy, so the function stays alive if the callback destroys this card.
        if (auto tap = onTap_) tap();
    }
}

// --- SwitchRow ---------------------------------------------------------------------------------

SwitchRow::SwitchRow(const QString& label, bool value, std::function<void(bool)> onChange,
                     bool checkbox, const QString& key, QWidget* parent)
    : QWidget(parent), value_(value), onChange_(std::move(onChange)) {
    if (!key.isEmpty()) framework::setKey(this, key);
    setMinimumHeight(48);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    kit::TextLook look;
    look.size = 13.5;
    look.color = framework::themeOf(this).palette.ink;
    label_ = new kit::KitLabel(label, look, this);
    // Clicks on the label fall through to the row, which handles them as its own.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto report = [this](bool next) { change(next); };
    if (checkbox) {
        checkBox_ = new kit::CheckMark(value_, kit::kSwitchGreen, this);
        checkBox_->setOnToggle(report);
        layout->addWidget(checkBox_, 0, Qt::AlignVCenter);
        layout->addWidget(label_, 1, Qt::AlignVCenter);
    } else {
        switch_ = new kit::ToggleSwitch(value_, kit::kSwitchGreen, this);
        switch_->setOnToggle(report);
        layout->addWidget(label_, 1, Qt::AlignVCenter);
        layout->addWidget(switch_, 0, Qt::AlignVCenter);
    }
}

void SwitchRow::setSubtitle(const QString& text, const QString& key) {
    // The first call moves the label into a new column with the subtitle beneath it, in the
    // label's old place in the row. Later calls only change the text and, when one is given, the
    // key.
    if (!subtitle_) {
        auto* texts = new QWidget(this);
        texts->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* column = new QVBoxLayout(texts);
        column->setContentsMargins(0, 6, 0, 6);
        column->setSpacing(2);
        layout()->replaceWidget(label_, texts);
        label_->setParent(texts);
        column->addWidget(label_);
        subtitle_ = new QLabel(texts);
        subtitle_->setWordWrap(true);
        // Markup in the text is shown literally.
        subtitle_->setTextFormat(Qt::PlainText);
        subtitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(subtitle_);
        if (auto* row = qobject_cast<QBoxLayout*>(layout())) {
            row->setStretchFactor(texts, 1);
            row->setAlignment(texts, Qt::AlignVCenter);
        }
        followTheme();
    }
    subtitle_->setText(text);
    if (!key.isEmpty()) framework::setKey(subtitle_, key);
}

// The only place where the value changes after construction. Until the owner calls it, taps on the
// row repeat the same request: with value false, two taps both report true.
void SwitchRow::setValue(bool value) {
    value_ = value;
    if (checkBox_) checkBox_->setOn(value);
    if (switch_) switch_->setOn(value);
}

void SwitchRow::change(bool next) {
    // A copy again, for a callback that deletes the row.
    if (auto callback = onChange_) callback(next);
}

void SwitchRow::followTheme() {
    label_->setColor(framework::themeOf(this).palette.ink);
    if (subtitle_) {
        // Starts from the label's present palette so that only the text colour is replaced.
        QPalette muted = subtitle_->palette();
        muted.setColor(QPalette::WindowText, framework::themeOf(this).palette.mutedText);
        subtitle_->setPalette(muted);
    }
}

void SwitchRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The theme above changed (its host sets a new palette on the subtree).
    if (event->type() == QEvent::PaletteChange) followTheme();
}

void SwitchRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The row may have been built before it was placed under its final parent, so the colours are
    // read afresh.
    followTheme();
}

void SwitchRow::mousePressEvent(QMouseEvent* event) {
    // Accepting the press brings the release to this row and keeps the press from a tappable card
    // around it.
    event->accept();
}

void SwitchRow::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the row cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    change(!value_);
}

}  // namespace quillmark
