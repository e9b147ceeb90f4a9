/*
 * Fades widgets with opacity effects driven by animations that are children of the widget they act
 * on, so neither outlives it. The cross fade first starts the plain fade in and then lays a
 * picture of the old content over the widget as a sibling, with its own fade out. A small event
 * filter keeps that picture in place while the layout moves the widget.
 */
#include "calculators/common/fade_in.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPixmap>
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
    // The widget owns its effect, and setting another one deletes the old. A second fade therefore
    // empties the first one's guard, and the first runs on without touching anything.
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
        // Only the effect of this very fade is removed; one set in the meantime stays.
        if (guard && widget->graphicsEffect() == guard) widget->setGraphicsEffect(nullptr);
        fade->deleteLater();
    });
    fade->start();
    return true;
}

namespace {

// Keeps the leaving picture over the widget it fades out on, wherever the layout puts it.
class FollowWidget : public QObject {
  public:
    // Being a child of the picture, the filter disappears with it and needs no removal.
    FollowWidget(QWidget* target, QWidget* follower) : QObject(follower), follower_(follower) {
        target->installEventFilter(this);
        place(target);
    }
    void place(QWidget* target) {
        // Picture and widget share a parent, so the widget's position can be used unchanged.
        follower_->move(target->geometry().topLeft());
        follower_->raise();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            place(static_cast<QWidget*>(watched));
        return false;
    }

  private:
    QWidget* follower_;
};

}  // namespace

bool crossFadeInto(QWidget* widget, const QPixmap& leaving, std::chrono::milliseconds duration) {
    if (!widget || !fadeInWidget(widget, duration)) return false;
    QWidget* host = widget->parentWidget();
    // Without a parent or a picture the plain fade in still runs, hence true.
    if (!host || leaving.isNull()) return true;
    const auto effective = framework::motionDurationOf(widget, duration, duration / 2);
    // The size is in logical pixels: a 400 × 200 pixmap at a device ratio of 2 needs a label of
    // 200 × 100.
    const QSize size = leaving.deviceIndependentSize().toSize();
    auto* picture = new QLabel(host);
    picture->setObjectName(QStringLiteral("cross-fade-leaving"));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setPixmap(leaving);
    picture->resize(size);
    auto* effect = new QGraphicsOpacityEffect(picture);
    effect->setOpacity(1.0);
    picture->setGraphicsEffect(effect);
    new FollowWidget(widget, picture);
    picture->show();
    // Both stand in the height of the taller until the fade ends.
    const int ownMinimum = widget->minimumHeight();
    widget->setMinimumHeight(std::max(ownMinimum, size.height()));
    QPointer<QWidget> target(widget);
    auto* fade = new QVariantAnimation(picture);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(static_cast<int>(effective.count()));
    QObject::connect(fade, &QVariantAnimation::valueChanged, picture, [effect](const QVariant& v) {
        effect->setOpacity(framework::Curves::easeInOut.transform(v.toDouble()));
    });
    QObject::connect(fade, &QVariantAnimation::finished, picture, [target, picture, ownMinimum] {
        // The widget may be gone before the picture, which belongs to the parent.
        if (target) target->setMinimumHeight(ownMinimum);
        picture->hide();
        picture->deleteLater();
    });
    fade->start();
    return true;
}

}  // namespace quillmark
