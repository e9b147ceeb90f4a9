/*
 * Rates a password by its length and character classes, and shows the rating as three coloured
 * bars with a label. A new strength goes through apply(), which sets start and target colours and
 * lets an animation blend the shown colours between them. A palette change goes through
 * recolour(), which jumps straight to the targets. Both stop the animation first, because its
 * callback writes the same shown colours that paintBars() turns into style sheets.
 */
#include "services/account/password_strength.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVariantAnimation>

#include "framework/motion.h"
#include "framework/theme.h"
#include "shell/frame/app_style.h"

namespace quillmark {

PasswordStrength passwordStrengthOf(const QString& password) {
    const qsizetype n = password.size();
    if (n < 8) return PasswordStrength::weak;
    bool lower = false, upper = false, digit = false, other = false;
    // The three named classes cover ASCII characters; a Bengali letter or digit, a space or a
    // symbol counts as other.
    for (const QChar c : password) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z') {
            lower = true;
        } else if (u >= u'A' && u <= u'Z') {
            upper = true;
        } else if (u >= u'0' && u <= u'9') {
            digit = true;
        } else {
            other = true;
        }
    }
    const int classes = int(lower) + int(upper) + int(digit) + int(other);
    // Abcdefgh1234 has 12 units and 3 classes, so it is strong; abcdefgh12 has 10 and 2, so it is
    // fair; abcdefghi has 9 and 1, so it is weak.
    if (n >= 12 && classes >= 3) return PasswordStrength::strong;
    if (n >= 10 || classes >= 2) return PasswordStrength::fair;
    return PasswordStrength::weak;
}

QString passwordStrengthLabel(PasswordStrength strength) {
    const std::string_view label = dataOf(strength).label;
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(label.data(), qsizetype(label.size()));
}

PasswordStrengthMeter::PasswordStrengthMeter(PasswordStrength strength, QWidget* parent)
    : QWidget(parent), strength_(strength) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (int i = 0; i < 3; ++i) {
        bars_[i] = new QWidget(this);
        bars_[i]->setObjectName(QStringLiteral("strength-bar-%1").arg(i));
        bars_[i]->setFixedHeight(5);
        bars_[i]->setAttribute(Qt::WA_StyledBackground);
        row->addWidget(bars_[i], 1);
    }
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("strength-label"));
    QFont font = label_->font();
    font.setBold(true);
    label_->setFont(font);
    row->addSpacing(6);
    row->addWidget(label_);
    change_ = new QVariantAnimation(this);
    change_->setObjectName(QStringLiteral("strength-bars-change"));
    change_->setStartValue(0.0);
    change_->setEndValue(1.0);
    connect(change_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        // Each channel is blended on its own: halfway from the weak red 220 to the strong red 22
        // the value is 121.
        for (int i = 0; i < 3; ++i) {
            shown_[i] = QColor::fromRgbF(
                float(from_[i].redF() + (to_[i].redF() - from_[i].redF()) * t),
                float(from_[i].greenF() + (to_[i].greenF() - from_[i].greenF()) * t),
                float(from_[i].blueF() + (to_[i].blueF() - from_[i].blueF()) * t));
        }
        paintBars();
    });
    // The meter is not visible yet, so this sets the final colours without an animation.
    apply();
}

void PasswordStrengthMeter::setStrength(PasswordStrength strength) {
    if (strength_ == strength) return;
    strength_ = strength;
    apply();
}

QString PasswordStrengthMeter::text() const {
    return QStringLiteral("পাসওয়ার্ড ") + passwordStrengthLabel(strength_);
}

int PasswordStrengthMeter::filledBars() const {
    return dataOf(strength_).bars;
}

QColor PasswordStrengthMeter::strengthColour() const {
    switch (strength_) {
        case PasswordStrength::weak:
            return QColor(0xDC, 0x26, 0x26);
        case PasswordStrength::fair:
            return QColor(0xD9, 0x77, 0x06);
        case PasswordStrength::strong:
            return QColor(0x16, 0xA3, 0x4A);
    }
    return {};
}

void PasswordStrengthMeter::apply() {
    const QColor on = strengthColour();
    const QColor off = paletteOf(this).border;
    // The bars move to their new colours with a short change; the label changes at once.
    change_->stop();
    for (int i = 0; i < 3; ++i) {
        // A change that interrupts another starts from the colour now on the bar, so nothing
        // jumps. shown_ is invalid only before the first run.
        from_[i] = shown_[i].isValid() ? shown_[i] : (i < filledBars() ? on : off);
        to_[i] = i < filledBars() ? on : off;
    }
    const std::chrono::milliseconds length =
        framework::motionDurationOf(this, std::chrono::milliseconds(150));
    // Without a duration, or while hidden, the targets are taken over at once.
    if (length.count() <= 0 || !isVisible()) {
        for (int i = 0; i < 3; ++i) shown_[i] = to_[i];
        paintBars();
    } else {
        change_->setDuration(int(length.count()));
        change_->start();
    }
    label_->setText(text());
    label_->setStyleSheet(QStringLiteral("color: %1;").arg(on.name()));
    setAccessibleName(text());
}

void PasswordStrengthMeter::recolour() {
    change_->stop();
    const QColor on = strengthColour();
    const QColor off = paletteOf(this).border;
    for (int i = 0; i < 3; ++i) {
        to_[i] = i < filledBars() ? on : off;
        shown_[i] = to_[i];
    }
    paintBars();
}

// change_ is created after the bars, so testing it keeps recolour() away from bars that do not
// exist yet.
void PasswordStrengthMeter::changeEvent(QEvent* event) {
    // A theme change is no change of strength: the empty bars take the new border colour at
    // once instead of keeping the old theme's.
    if (event->type() == QEvent::PaletteChange && change_) recolour();
    QWidget::changeEvent(event);
}

void PasswordStrengthMeter::paintBars() {
    for (int i = 0; i < 3; ++i) {
        bars_[i]->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;").arg(shown_[i].name()));
    }
}

}  // namespace quillmark
