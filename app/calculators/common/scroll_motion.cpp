#include "calculators/common/scroll_motion.h"

#include <QEasingCurve>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "shell/panels/kit_style.h"

namespace quillmark {

void glideScrollTo(QScrollArea* area, int offset) {
    if (!area) return;
    QScrollBar* bar = area->verticalScrollBar();
    const int target = std::clamp(offset, bar->minimum(), bar->maximum());
    // A glide already running stops where it is; the new one starts from there.
    for (auto* running : bar->findChildren<QVariantAnimation*>(QStringLiteral("glide-scroll"))) {
        running->stop();
        running->deleteLater();
    }
    const auto duration = kitDuration(area, std::chrono::milliseconds(320));
    if (duration.count() <= 0 || bar->value() == target) {
        bar->setValue(target);
        return;
    }
    auto* glide = new QVariantAnimation(bar);
    glide->setObjectName(QStringLiteral("glide-scroll"));
    glide->setStartValue(bar->value());
    glide->setEndValue(target);
    glide->setDuration(static_cast<int>(duration.count()));
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    glide->setEasingCurve(curve);
    QPointer<QScrollBar> guard(bar);
    QObject::connect(glide, &QVariantAnimation::valueChanged, bar, [guard](const QVariant& v) {
        if (guard) guard->setValue(v.toInt());
    });
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

void glideScrollToWidget(QScrollArea* area, QWidget* target, double alignment) {
    if (!area || !target || !area->widget()) return;
    const int top = target->mapTo(area->widget(), QPoint(0, 0)).y();
    const int spare = area->viewport()->height() - target->height();
    glideScrollTo(area, top - static_cast<int>(std::lround(alignment * spare)));
}

}  // namespace quillmark
