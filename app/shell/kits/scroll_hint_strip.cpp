/*
 * Lays two edge markers over a scroll area without visible scroll bars and decides from the
 * horizontal bar's value and maximum which of them show. Scrolling rechecks at once. A new range,
 * a resize of the strip or its content, and showing the strip queue one recheck after the current
 * frame. The markers are children of the viewport, so they stay at its edges while the content
 * moves beneath them.
 */
#include "shell/kits/scroll_hint_strip.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include "framework/frame_scheduler.h"
#include "framework/keys.h"

namespace quillmark {

namespace {

// A 24-pixel fade from the strip's background with a small chevron pointing outwards.
class EdgeHint : public QWidget {
  public:
    EdgeHint(bool pointsBack, QWidget* parent) : QWidget(parent), back_(pointsBack) {
        // Lets clicks on the marker reach the content below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedWidth(24);
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor base = palette().color(QPalette::Window);
        // The same colour at zero alpha, so the fade changes in opacity only and picks up no other
        // tint.
        QColor clear = base;
        clear.setAlpha(0);
        QLinearGradient fade(0, 0, width(), 0);
        fade.setColorAt(0, back_ ? base : clear);
        fade.setColorAt(1, back_ ? clear : base);
        painter.fillRect(rect(), fade);
        QPen pen(palette().color(QPalette::WindowText), 1.6);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // The tip lies 8 pixels from the outer edge and the arms open inwards: at width 24 the
        // back chevron has its tip at 8 and arm ends at 11, the forward one 16 and 13.
        const double cx = back_ ? 8 : width() - 8;
        const double cy = height() / 2.0;
        const double dx = back_ ? 3 : -3;
        painter.drawLine(QPointF(cx + dx, cy - 4), QPointF(cx, cy));
        painter.drawLine(QPointF(cx, cy), QPointF(cx + dx, cy + 4));
    }

  private:
    bool back_;
};

}  // namespace

ScrollHintStrip::ScrollHintStrip(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    framework::setKey(this, QStringLiteral("scroll-hint-strip"));
    setFrameShape(QFrame::NoFrame);
    // The content keeps its own width, which may exceed the viewport's; the excess is what can be
    // scrolled.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    if (content) content->installEventFilter(this);
    backHint_ = new EdgeHint(true, viewport());
    framework::setKey(backHint_, QStringLiteral("scroll-hint-back"));
    forwardHint_ = new EdgeHint(false, viewport());
    framework::setKey(forwardHint_, QStringLiteral("scroll-hint-forward"));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkHints(); });
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { checkAfterFrame(); });
}

void ScrollHintStrip::checkHints() {
    if (!isVisible()) return;
    const QScrollBar* bar = horizontalScrollBar();
    const int position = bar->value();
    const int extent = bar->maximum();
    // One pixel of slack at each end: with a maximum of 100, position 1 shows no back hint and 99
    // no forward hint. Content that fits has maximum 0 and shows neither.
    const bool back = position > 1;
    const bool forward = position < extent - 1;
    // Placed before the early return, because a resize can move the edges while both hints keep
    // their state.
    backHint_->setGeometry(0, 0, backHint_->width(), viewport()->height());
    forwardHint_->setGeometry(viewport()->width() - forwardHint_->width(), 0, forwardHint_->width(),
                              viewport()->height());
    if (back == back_ && forward == forward_) return;
    back_ = back;
    forward_ = forward;
    backHint_->setVisible(back);
    forwardHint_->setVisible(forward);
    backHint_->raise();
    forwardHint_->raise();
}

void ScrollHintStrip::checkAfterFrame() {
    // Several changes within a frame share one queued check.
    if (checkQueued_) return;
    checkQueued_ = true;
    // The strip may be deleted before the queued call runs.
    QPointer<ScrollHintStrip> guard(this);
    framework::afterThisFrame([guard] {
        if (!guard) return;
        guard->checkQueued_ = false;
        guard->checkHints();
    });
}

void ScrollHintStrip::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    checkAfterFrame();
}

void ScrollHintStrip::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    checkAfterFrame();
}

bool ScrollHintStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        checkAfterFrame();
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace quillmark
