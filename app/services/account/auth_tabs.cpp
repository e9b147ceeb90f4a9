/*
 * Draws a two-segment switch and slides its accent fill from one segment to the other. A click
 * only reports the segment's index to the callback; the selection moves when setSelected() is
 * called. That call changes selected_ at once, while position_ follows through the animation. The
 * label colours and the painted fill both come from position_, so they stay in step during a
 * slide.
 */
#include "services/account/auth_tabs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>
#include <cmath>

#include "framework/motion.h"
#include "framework/theme.h"
#include "shell/frame/app_style.h"

namespace quillmark {

namespace {

// Blends channel by channel: t = 0 gives `from`, 1 gives `to` and 0.5 the midpoint. Alpha is not
// carried over, so the result is opaque.
QColor mixed(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

}  // namespace

AuthTabs::AuthTabs(int selected, std::array<QString, 2> labels, std::function<void(int)> onChanged,
                   QWidget* parent)
    : QFrame(parent), selected_(selected), position_(selected), onChanged_(std::move(onChanged)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    for (int i = 0; i < 2; ++i) {
        auto* segment = new QPushButton(labels[size_t(i)], this);
        segment->setObjectName(QStringLiteral("auth-tab-%1").arg(i));
        segment->setCheckable(true);
        segment->setMinimumHeight(40);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setAccessibleName(labels[size_t(i)]);
        // A checked segment is reported as selected to assistive technologies; the click
        // itself never toggles it (the owner decides through onChanged).
        connect(segment, &QPushButton::clicked, this, [this, i] {
            // Qt has already toggled the checkable button when clicked arrives, so the mark is put
            // back to match selected_ before the callback runs. A click on the segment already
            // selected is reported too.
            segments_[size_t(i)]->setChecked(selected_ == i);
            if (onChanged_) onChanged_(i);
        });
        segments_[size_t(i)] = segment;
        row->addWidget(segment, 1);
    }
    slide_ = new QVariantAnimation(this);
    slide_->setObjectName(QStringLiteral("auth-tabs-slide"));
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        position_ = value.toDouble();
        applyLook();
    });
    applyLook();
}

void AuthTabs::setSelected(int index) {
    if (selected_ == index) return;
    selected_ = index;
    // Stopping leaves position_ where the fill stands, so a change in mid-slide goes on from
    // there: turning back at 0.6 runs from 0.6 to 0, not from 1.
    slide_->stop();
    const std::chrono::milliseconds length =
        framework::motionDurationOf(this, std::chrono::milliseconds(280));
    // Without motion, or while the switch is not on screen, the fill jumps to its place, so a
    // selection made before the page shows is not animated.
    if (length.count() <= 0 || !isVisible()) {
        position_ = index;
        applyLook();
        return;
    }
    slide_->setStartValue(position_);
    slide_->setEndValue(double(index));
    slide_->setDuration(int(length.count()));
    slide_->start();
    applyLook();
}

// At position_ 0.25 the first label is 75% of the way to white and the second 25%. Both segments
// must exist, so the constructor calls this after its loop.
void AuthTabs::applyLook() {
    const auto& palette = paletteOf(this);
    for (int i = 0; i < 2; ++i) {
        QPushButton* segment = segments_[size_t(i)];
        segment->setChecked(i == selected_);
        // A label turns white as the fill comes under it.
        const double under = std::clamp(1.0 - std::abs(position_ - i), 0.0, 1.0);
        segment->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                           "border-radius: 12px; font-weight: bold; }")
                .arg(mixed(palette.mutedText, Qt::white, under).name()));
    }
    update();
}

void AuthTabs::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    const QRectF first = segments_[0]->geometry();
    const QRectF second = segments_[1]->geometry();
    const double t = position_;
    const QRectF fill(first.left() + (second.left() - first.left()) * t,
                      first.top() + (second.top() - first.top()) * t,
                      first.width() + (second.width() - first.width()) * t,
                      first.height() + (second.height() - first.height()) * t);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(paletteOf(this).raisedSurface);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
    // The accent fill under a white label: the dark theme's accent is a light green made for
    // text, so the fill takes a deeper shade of it there.
    const bool dark = framework::themeOf(this).brightness == framework::Brightness::dark;
    painter.setBrush(dark ? QColor(0x1F, 0x6F, 0x52) : paletteOf(this).accentGreen);
    // The radius is the track's 16 less the layout margin of 4, so the two corners run parallel.
    painter.drawRoundedRect(fill, 12, 12);
}

void AuthTabs::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) applyLook();
    QFrame::changeEvent(event);
}

}  // namespace quillmark
