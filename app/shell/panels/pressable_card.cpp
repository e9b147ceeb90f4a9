/*
 * Turns mouse, keyboard and hover events into a press scale, a tint and a call of the tap action.
 * Whether an action is set decides everything else: applyTappable switches focus, cursor and hover
 * to match it. A press or release retargets the animated scale, whose ticks run applyScale to
 * inset the child and repaint. The tint lies on a separate overlay widget that must stay above the
 * child and match the card's size, which setChild, resizeEvent and event look after.
 */
#include "shell/panels/pressable_card.h"

#include <QChildEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "framework/motion.h"
#include "framework/theme.h"
#include "framework/tween.h"
#include "shell/common/platform_feedback.h"

namespace quillmark {

using std::chrono::milliseconds;

namespace {
constexpr double kPressedScale = 0.98;
}

// Draws the hover tint over the card and its child, within the corner radius.
class PressableCard::TintOverlay : public QWidget {
  public:
    explicit TintOverlay(PressableCard* card) : QWidget(card), card_(card) {
        // The overlay covers the whole card, so without this it would take the clicks meant for
        // the card or its child.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (card_->tint_.alpha() == 0) return;
        QPainter painter(this);
        // The overlay has the same rectangle as the card, so the card's transform about its centre
        // fits here too and the tint shrinks with the content.
        card_->pressTransform(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(card_->tint_);
        painter.drawRoundedRect(QRectF(rect()), card_->radius_, card_->radius_);
    }

  private:
    PressableCard* card_;
};

PressableCard::PressableCard(QWidget* child, Callback onTap, double cornerRadius, QWidget* parent)
    : KitWidget(parent), onTap_(std::move(onTap)), radius_(cornerRadius) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The overlay and the scale must exist before setChild and applyTappable run, since those
    // raise the overlay and update the tint on it.
    overlay_ = new TintOverlay(this);
    overlay_->hide();
    scale_ = std::make_unique<framework::ImplicitValue<double>>(
        1.0, milliseconds(180), framework::Curves::easeOutCubic, this);
    scaleTick_ = scale_->listen([this] { applyScale(); });
    setChild(child);
    applyTappable();
}

PressableCard::~PressableCard() {
    // The listener goes first, so that disposing of the scale cannot call applyScale on a card
    // that is being destroyed.
    scaleTick_.reset();
    scale_->dispose();
}

void PressableCard::setChild(QWidget* child) {
    // Without this check, setting the same child again would schedule it for deletion and then put
    // it back in the layout.
    if (child == child_) return;
    auto* box = static_cast<QVBoxLayout*>(layout());
    if (child_) {
        box->removeWidget(child_);
        // The old child is deleted from the event loop, so it can be replaced while one of its own
        // handlers is running.
        child_->deleteLater();
    }
    child_ = child;
    if (child_) box->addWidget(child_);
    overlay_->raise();
}

void PressableCard::setChildMargins(const QMargins& margins) {
    childMargins_ = margins;
    // The margins are set through applyScale, which adds the press inset to them; setting them
    // directly would lose that inset during a press.
    applyScale();
}

void PressableCard::setOnTap(Callback onTap) {
    onTap_ = std::move(onTap);
    applyTappable();
    update();
}

void PressableCard::setCornerRadius(double radius) {
    radius_ = radius;
    update();
    overlay_->update();
}

double PressableCard::pressScale() const {
    return scale_->value();
}

QColor PressableCard::hoverTint() const {
    return tint_;
}

void PressableCard::pressTransform(QPainter& painter) const {
    const double s = scale_->value();
    if (s == 1.0) return;
    const QPointF centre = QRectF(rect()).center();
    // Moves the centre to the origin, scales, and moves back. At 0.98 on a card 200 wide, the left
    // edge lands at x = 2 and the right edge at 198.
    painter.translate(centre);
    painter.scale(s, s);
    painter.translate(-centre);
}

void PressableCard::applyScale() {
    // The child is laid out in the scaled rectangle; self-painted content scales its painter.
    const double shrink = (1.0 - scale_->value()) / 2.0;
    // Half the lost size goes on each side: 200 by 100 at 0.98 gives a shrink of 0.01, so dx is 2
    // and dy is 1.
    const int dx = static_cast<int>(std::lround(width() * shrink));
    const int dy = static_cast<int>(std::lround(height() * shrink));
    layout()->setContentsMargins(childMargins_ + QMargins(dx, dy, dx, dy));
    update();
    overlay_->update();
}

void PressableCard::applyTappable() {
    if (tappable()) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover, true);
    } else {
        setFocusPolicy(Qt::NoFocus);
        unsetCursor();
        setAttribute(Qt::WA_Hover, false);
        hovered_ = false;
        // Losing the action during a press ends the press, so the scale goes back to 1.
        if (pressed_) setPressed(false);
    }
    updateTint();
}

// The pressed flag is kept even with motion off, because mouseReleaseEvent needs it to recognise a
// tap; only the scale target then stays at 1. The duration is read again for each change and set
// before the target.
void PressableCard::setPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    const bool moves = framework::motionLevelOf(this) != framework::MotionLevel::off;
    scale_->setDuration(kitDuration(this, milliseconds(180)));
    scale_->setTarget(pressed_ && moves ? kPressedScale : 1.0);
}

void PressableCard::updateTint() {
    if (!tappable() || !hovered_) {
        tint_ = Qt::transparent;
    } else {
        const bool dark = framework::themeOf(this).brightness == framework::Brightness::dark;
        tint_ = withOpacity(dark ? QColor(0x2B, 0x6B, 0x55) : QColor(0x10, 0x3D, 0x32), 0.06);
    }
    // With no tint the overlay is hidden, so it costs no painting.
    overlay_->setVisible(tint_.alpha() > 0);
    overlay_->raise();
    overlay_->update();
}

void PressableCard::completeTap() {
    // A copy: the action may replace this card's on-tap while it runs.
    Callback tap = onTap_;
    if (!tap) return;
    // The platform's selection click first (nothing is felt where there is no actuator).
    selectionClickFeedback();
    tap();
}

void PressableCard::mousePressEvent(QMouseEvent* event) {
    if (!tappable() || event->button() != Qt::LeftButton) {
        // Ignoring the event lets Qt pass it on to the parent widget, so a card without an action
        // does not block one below it.
        event->ignore();
        return;
    }
    setPressed(true);
    event->accept();
}

void PressableCard::mouseReleaseEvent(QMouseEvent* event) {
    if (!tappable() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // setPressed clears the flag, so it is saved first. The tap runs last, when the card is
    // already released.
    const bool wasPressed = pressed_;
    setPressed(false);
    event->accept();
    if (wasPressed && rect().contains(event->position().toPoint())) completeTap();
}

void PressableCard::mouseMoveEvent(QMouseEvent* event) {
    if (!tappable()) {
        event->ignore();
        return;
    }
    // Leaving the element cancels the tap.
    if (pressed_ && !rect().contains(event->position().toPoint())) setPressed(false);
    event->accept();
}

void PressableCard::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Auto-repeat is left out so that holding the key down runs the action once.
    if (tappable() && !event->isAutoRepeat() &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        completeTap();
        return;
    }
    KitWidget::keyPressEvent(event);
}

void PressableCard::enterEvent(QEnterEvent* event) {
    if (tappable()) {
        hovered_ = true;
        updateTint();
    }
    KitWidget::enterEvent(event);
}

void PressableCard::leaveEvent(QEvent* event) {
    hovered_ = false;
    updateTint();
    KitWidget::leaveEvent(event);
}

void PressableCard::resizeEvent(QResizeEvent* event) {
    KitWidget::resizeEvent(event);
    // The overlay is not in the layout, so its size must be set by hand.
    overlay_->setGeometry(rect());
    // The inset depends on the card's size, but at scale 1 it is 0 for any size and needs no
    // update.
    if (scale_->value() != 1.0) applyScale();
}

bool PressableCard::event(QEvent* event) {
    // Children added later stay below the tint.
    if (event->type() == QEvent::ChildAdded && overlay_) {
        auto* added = static_cast<QChildEvent*>(event)->child();
        if (added != overlay_ && added->isWidgetType()) overlay_->raise();
    }
    return KitWidget::event(event);
}

TapArea::TapArea(QWidget* child, Callback onTap, QWidget* parent)
    : PressableCard(child, std::move(onTap), 12.0, parent) {}

}  // namespace quillmark
