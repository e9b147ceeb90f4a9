/*
 * Stacks several forms in one widget and shows the one at current_, animating the change to
 * another. showForm() makes the old form previous_ and starts both fades, and one animation drives
 * progress_ from 0 to 1; each step sets the old form's opacity and asks the layout for a new
 * height between the two. finishSwitch() ends the change. previous_ is -1 whenever no switch is
 * under way, and the height and placement code depends on that.
 */
#include "services/account/auth_form_switch.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <cmath>

#include "framework/motion.h"
#include "services/account/account_motion.h"

namespace quillmark {

AuthFormSwitch::AuthFormSwitch(std::vector<QWidget*> forms, QWidget* parent)
    : QWidget(parent), forms_(std::move(forms)) {
    setObjectName(QStringLiteral("auth-forms"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (size_t i = 0; i < forms_.size(); ++i) {
        // setParent() hides a widget, so the visibility is set after it. At least one form is
        // needed: the size hints read forms_[current_], at first index 0, without a check.
        forms_[i]->setParent(this);
        forms_[i]->installEventFilter(this);
        forms_[i]->setVisible(i == 0);
    }
    animation_ = new QVariantAnimation(this);
    animation_->setObjectName(QStringLiteral("auth-form-switch"));
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        if (previous_ >= 0) {
            if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(
                    forms_[size_t(previous_)]->graphicsEffect())) {
                fade->setOpacity(1.0 - progress_);
            }
        }
        updateGeometry();
        placeForms();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] { finishSwitch(); });
}

void AuthFormSwitch::showForm(int index, std::chrono::milliseconds full) {
    if (index < 0 || size_t(index) >= forms_.size() || index == current_) return;
    if (isSwitching()) {
        animation_->stop();
        // stop() before the end does not emit finished, so the running switch is closed by hand.
        // Otherwise previous_ would be overwritten below and the form it named would stay shown
        // with its fade.
        finishSwitch();
    }
    previous_ = current_;
    current_ = index;
    QWidget* incoming = forms_[size_t(current_)];
    QWidget* outgoing = forms_[size_t(previous_)];
    settleFadesWithin(incoming);
    settleFadesWithin(outgoing);
    incoming->show();
    incoming->raise();
    const std::chrono::milliseconds length = framework::motionDurationOf(this, full);
    if (length.count() <= 0) {
        stopFading(incoming);
        incoming->setGraphicsEffect(nullptr);
        finishSwitch();
        return;
    }
    // The old form fades out beneath the new one, which fades in over it (from wherever its own
    // fade-in had come to).
    stopFading(outgoing);
    auto* fade = new QGraphicsOpacityEffect(outgoing);
    fade->setOpacity(1.0);
    outgoing->setGraphicsEffect(fade);
    fadeInWithMotion(incoming, full);
    // Set before the geometry calls below, so that the height starts at the old form's and not at
    // the new one's.
    progress_ = 0.0;
    animation_->setDuration(int(length.count()));
    animation_->start();
    updateGeometry();
    placeForms();
}

bool AuthFormSwitch::isSwitching() const {
    return animation_->state() == QAbstractAnimation::Running;
}

void AuthFormSwitch::finishSwitch() {
    if (previous_ >= 0) {
        stopFading(forms_[size_t(previous_)]);
        forms_[size_t(previous_)]->setGraphicsEffect(nullptr);
        forms_[size_t(previous_)]->hide();
    }
    previous_ = -1;
    progress_ = 1.0;
    updateGeometry();
    placeForms();
}

int AuthFormSwitch::formHeight(int index, int width) const {
    const QWidget* form = forms_[size_t(index)];
    if (form->hasHeightForWidth()) return form->heightForWidth(width);
    return form->sizeHint().height();
}

// Going from a form of 300 to one of 420 pixels, progress 0.25 gives 300 + 120 * 0.25 = 330; a
// shorter new form makes the difference negative and the height falls the same way.
int AuthFormSwitch::heightForWidth(int width) const {
    const int to = formHeight(current_, width);
    if (previous_ < 0) return to;
    const int from = formHeight(previous_, width);
    return from + int(std::lround((to - from) * progress_));
}

QSize AuthFormSwitch::sizeHint() const {
    const int width = forms_[size_t(current_)]->sizeHint().width();
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize AuthFormSwitch::minimumSizeHint() const {
    return {forms_[size_t(current_)]->minimumSizeHint().width(), 0};
}

void AuthFormSwitch::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeForms();
}

bool AuthFormSwitch::eventFilter(QObject* watched, QEvent* event) {
    // A form whose content changes (an error line comes or goes) gives the holder a new height.
    if (event->type() == QEvent::LayoutRequest) {
        for (QWidget* form : forms_) {
            if (watched == form) {
                updateGeometry();
                placeForms();
                break;
            }
        }
    }
    // The event is only observed: the form still handles it and redoes its own layout.
    return QWidget::eventFilter(watched, event);
}

void AuthFormSwitch::placeForms() {
    // Each shown form lies at the top at its own full height; during a switch the holder clips
    // the taller one.
    for (size_t i = 0; i < forms_.size(); ++i) {
        QWidget* form = forms_[i];
        // Forms that take no part are skipped; showForm() has a form placed once it has become
        // current.
        if (int(i) != current_ && int(i) != previous_) continue;
        form->setGeometry(0, 0, width(), formHeight(int(i), width()));
    }
}

}  // namespace quillmark
