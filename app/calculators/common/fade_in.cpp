#include "calculators/common/fade_in.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include "framework/curves.h"
#include "framework/motion.h"

namespace quillmark {

bool fadeInWidget(QWidget* widget, std::chrono::milliseconds duration) {
    if (!widget) return false;
    const auto effective = framework::motionDurationOf(widget, duration, duration / 2);
    if (effective.count() <= 0) return false;
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.0);
    widget->setGraphicsEffect(effect);
    // The animation belongs to the widget: it ends with it.
    auto* fade = new QVariantAnimation(widget);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(static_cast<int>(effective.count()));
    QPointer<QGraphicsOpacityEffect> guard(effect);
    QObject::connect(fade, &QVariantAnimation::valueChanged, widget, [guard](const QVariant& v) {
        if (guard) guard->setOpacity(framework::Curves::easeInOut.transform(v.toDouble()));
    });
    QObject::connect(fade, &QVariantAnimation::finished, widget, [widget, guard, fade] {
        if (guard && widget->graphicsEffect() == guard) widget->setGraphicsEffect(nullptr);
        fade->deleteLater();
    });
    fade->start();
    return true;
}

}  // namespace quillmark
