/*
 * Draws a press effect from two animations: one drives the splash radius, the other the strength
 * of everything painted. A press restarts the first and sets the second to full; a release runs
 * the second back. Each animation step asks for a repaint, which reads both values afresh.
 */
#include "shell/kits/ink_overlay.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "framework/animation_controller.h"

namespace quillmark::kit {

namespace {
constexpr std::chrono::milliseconds kSpread{225};
constexpr std::chrono::milliseconds kFade{200};
}  // namespace

InkOverlay::InkOverlay(QWidget* surface, QColor color, double cornerRadius)
    : QWidget(surface),
      color_(color),
      radius_(cornerRadius),
      spread_(std::make_unique<framework::AnimationController>(kSpread, surface)),
      fade_(std::make_unique<framework::AnimationController>(kFade, surface)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Starts at zero strength, so nothing is painted before the first press.
    fade_->setValue(0.0);
    spread_->addListener([this] { update(); });
    fade_->addListener([this] { update(); });
    setGeometry(surface->rect());
    surface->installEventFilter(this);
    raise();
}

// Defined here, where AnimationController is a complete type, as the unique_ptr members need for
// deletion.
InkOverlay::~InkOverlay() {
    spread_->dispose();
    fade_->dispose();
}

void InkOverlay::press(const QPointF& at) {
    origin_ = at;
    down_ = true;
    raise();
    fade_->setValue(1.0);
    spread_->forward(0.0);
}

void InkOverlay::release() {
    // A release without a press, or a second one, must not start the fade again.
    if (!down_) return;
    down_ = false;
    fade_->reverse();
}

double InkOverlay::inkOpacity() const {
    return fade_->value();
}

void InkOverlay::paintEvent(QPaintEvent*) {
    const double strength = fade_->value();
    if (strength <= 0.0 || color_.alpha() == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.setClipPath(clip);
    p.setOpacity(strength);
    // A highlight over the whole surface, and the splash growing to its farthest corner.
    QColor highlight = color_;
    // The highlight has half the colour's alpha: a colour at 0.2 gives a highlight at 0.1, with
    // the splash painted over it.
    highlight.setAlphaF(color_.alphaF() * 0.5f);
    p.fillRect(rect(), highlight);
    // Distance to the farthest corner. On a 100 by 40 surface pressed at (30, 10) it is hypot(70,
    // 30), about 76.
    const double reach = std::hypot(std::max(origin_.x(), width() - origin_.x()),
                                    std::max(origin_.y(), height() - origin_.y()));
    const double r = reach * spread_->value();
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawEllipse(origin_, r, r);
}

bool InkOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillmark::kit
