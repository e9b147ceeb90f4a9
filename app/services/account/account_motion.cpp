/*
 * Fades widgets in by animating an opacity effect, and ends such fades early. No separate record
 * is kept: a running fade is an animation that is a direct child of its widget and carries a fixed
 * object name, and the other functions find it by that name.
 */
#include "services/account/account_motion.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include "framework/motion.h"

namespace quillmark {

namespace {

const char* const kFadeName = "account-fade";

}  // namespace

void stopFading(QWidget* widget) {
    if (!widget) return;
    if (auto* running = widget->findChild<QVariantAnimation*>(QString::fromLatin1(kFadeName),
                                                              Qt::FindDirectChildrenOnly)) {
        // Stopping before the end does not emit finished, so the handler that removes the effect
        // does not run and the effect stays.
        running->stop();
        running->deleteLater();
        // Deletion is deferred, so the old animation remains a child for a while. Without its
        // name, later searches no longer mistake it for a live fade.
        running->setObjectName(QString());
    }
}

std::chrono::milliseconds fadeInWithMotion(QWidget* widget, std::chrono::milliseconds full,
                                           framework::Curve curve) {
    if (!widget) return std::chrono::milliseconds(0);
    stopFading(widget);
    bool insideEffect = false;
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (above->graphicsEffect()) insideEffect = true;
    }
    const std::chrono::milliseconds length =
        insideEffect ? std::chrono::milliseconds(0) : framework::motionDurationOf(widget, full);
    if (length.count() <= 0) {
        widget->setGraphicsEffect(nullptr);
        return length;
    }
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(widget);
    animation->setObjectName(QString::fromLatin1(kFadeName));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(length.count()));
    QPointer<QWidget> target(widget);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                     [effect, curve](const QVariant& value) {
                         // The animation runs evenly from 0 to 1 and the curve shapes it here:
                         // halfway through, the opacity is curve.transform(0.5).
                         effect->setOpacity(curve.transform(value.toDouble()));
                     });
    QObject::connect(animation, &QVariantAnimation::finished, animation, [target, animation] {
        // A settled widget paints without the effect.
        if (target) target->setGraphicsEffect(nullptr);
        animation->deleteLater();
    });
    animation->start();
    return length;
}

void settleFadesWithin(QWidget* root) {
    if (!root) return;
    // The search covers all levels below root, so it also finds root's own animation, which is
    // skipped.
    for (auto* animation : root->findChildren<QVariantAnimation*>(QString::fromLatin1(kFadeName))) {
        auto* owner = qobject_cast<QWidget*>(animation->parent());
        if (!owner || owner == root) continue;
        // The animation is stopped first because its handler holds a plain pointer to the effect,
        // which the next line deletes.
        stopFading(owner);
        owner->setGraphicsEffect(nullptr);
    }
}

bool isFading(const QWidget* widget) {
    if (!widget) return false;
    const auto* animation = widget->findChild<QVariantAnimation*>(QString::fromLatin1(kFadeName),
                                                                  Qt::FindDirectChildrenOnly);
    return animation && animation->state() == QAbstractAnimation::Running;
}

}  // namespace quillmark
