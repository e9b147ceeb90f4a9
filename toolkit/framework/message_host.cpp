/*
 * Shows floating bars one at a time over a content widget and reports through a future why each
 * closed. showSnackBar queues a bar, showNext builds its widget, fades it in and starts its timer,
 * and closeCurrent ends it, by timeout, action or request, before calling showNext again. current_
 * marks the bar that holds the slot, also while it fades out, so nothing else is shown until it is
 * released. placeBar sets the bar at the foot of the host and lifts it over widgets marked with
 * keepMessagesClearOf, and a shared event filter has that repeated when those widgets or their
 * ancestors change.
 */
#include "framework/message_host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <vector>

#include "framework/animation_controller.h"
#include "framework/keys.h"
#include "framework/page_transition.h"
#include "framework/theme.h"
#include "framework/timer.h"

namespace quillmark::framework {

namespace {

const QColor kToastBackground(0x0F, 0x1B, 0x2D);
const QColor kToastErrorBackground(0xDC, 0x26, 0x26);

// One floating bar: rounded background, message, optional action.
class BarWidget : public QWidget {
  public:
    // Colours, font and radius are settled here, the bar's own values before the theme's, so a bar
    // already showing keeps its look if the theme changes.
    BarWidget(const SnackBar& bar, const ThemeData& theme, QWidget* parent)
        : QWidget(parent),
          background_(bar.background.value_or(theme.snackBarBackground)),
          radius_(bar.cornerRadius.value_or(theme.snackBarRadius)) {
        setAttribute(Qt::WA_NoSystemBackground);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 14, 16, 14);
        layout->setSpacing(8);
        label_ = new QLabel(this);
        label_->setWordWrap(true);
        label_->setTextFormat(Qt::PlainText);
        const QColor text = bar.textColor.value_or(theme.snackBarText);
        QFont font(bar.fontFamily.isEmpty() ? theme.fontFamily : bar.fontFamily);
        font.setPixelSize(bar.fontPixelSize);
        font.setWeight(static_cast<QFont::Weight>(bar.fontWeight));
        label_->setFont(font);
        label_->setText(bar.message);
        QPalette pal = label_->palette();
        pal.setColor(QPalette::WindowText, text);
        label_->setPalette(pal);
        // The line height sets the bar's minimum height for one line.
        label_->setMinimumHeight(static_cast<int>(bar.fontPixelSize * bar.lineHeight + 0.5));
        setKey(label_, QStringLiteral("message-text"));
        layout->addWidget(label_, 1);
        if (!bar.actionLabel.isEmpty()) {
            action_ = new QPushButton(bar.actionLabel, this);
            action_->setFlat(true);
            // The action reads as part of the bar: its text colour and type, in bold.
            QFont actionFont = font;
            actionFont.setWeight(QFont::Bold);
            action_->setFont(actionFont);
            QPalette actionPalette = action_->palette();
            actionPalette.setColor(QPalette::ButtonText, text);
            action_->setPalette(actionPalette);
            action_->setCursor(Qt::PointingHandCursor);
            setKey(action_, QStringLiteral("message-action"));
            layout->addWidget(action_, 0);
        }
        if (!bar.key.isEmpty()) setKey(this, bar.key);
    }

    QPushButton* action() const { return action_; }
    QColor background() const { return background_; }

    bool hasHeightForWidth() const override { return true; }
    // The message wraps, so the height depends on the width; placeBar asks for it after working
    // out the width the margins leave.
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius_, radius_);
        p.fillPath(path, background_);
    }

  private:
    QColor background_;
    int radius_;
    QLabel* label_ = nullptr;
    QPushButton* action_ = nullptr;
};

}  // namespace

// Shared between the queue, current_ and the closing callbacks, so the promise and the action
// outlive the bar's turn on screen.
struct MessageHost::Pending {
    SnackBar bar;
    Promise<SnackBarClosedReason> promise;
};

MessageHost::MessageHost(QWidget* parent, MessageHostKey* key) : QWidget(parent), key_(key) {
    if (key_) key_->attach(this);
}

// Completes the promises directly instead of through closeCurrent, which would go on to show the
// next queued bar in a host that is being destroyed.
MessageHost::~MessageHost() {
    if (key_) key_->detach(this);
    timer_.reset();
    fade_.reset();
    if (current_) current_->promise.complete(SnackBarClosedReason::remove);
    for (auto& p : queue_) p->promise.complete(SnackBarClosedReason::remove);
}

MessageHost* MessageHost::maybeOf(const QWidget* widget) {
    for (QObject* o = const_cast<QWidget*>(widget); o; o = o->parent()) {
        if (auto* host = qobject_cast<MessageHost*>(o)) return host;
    }
    return nullptr;
}

void MessageHost::setContent(QWidget* content) {
    if (content_ == content) return;
    if (content_) content_->removeEventFilter(this);
    content_ = content;
    if (!content_) return;
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->installEventFilter(this);
    content_->show();
    // Puts the content at the bottom of the stack, so a bar already showing stays above it.
    content_->lower();
}

Future<SnackBarClosedReason> MessageHost::showSnackBar(SnackBar bar) {
    auto pending = std::make_shared<Pending>();
    pending->bar = std::move(bar);
    queue_.push_back(pending);
    if (!current_) showNext();
    return pending->promise.future();
}

void MessageHost::showToast(const QString& message, bool error) {
    // A new toast takes the place of the one showing at once, without waiting for its fade.
    if (current_) closeCurrent(SnackBarClosedReason::hide, false);
    SnackBar bar;
    bar.message = message;
    bar.duration = std::chrono::milliseconds(1900);
    bar.background = error ? kToastErrorBackground : kToastBackground;
    bar.textColor = QColor(Qt::white);
    bar.fontFamily = QStringLiteral("SolaimanLipi");
    bar.fontPixelSize = 14;
    bar.fontWeight = 600;
    bar.lineHeight = 1.5;
    bar.cornerRadius = 13;
    bar.margins = QMargins(16, 0, 16, 20);
    bar.key = QStringLiteral("app-toast");
    showSnackBar(std::move(bar));
}

void MessageHost::hideCurrentSnackBar(SnackBarClosedReason reason) {
    // While a bar fades out a second request is ignored, so the fade is not restarted and the
    // first reason stands. removeCurrentSnackBar has no such check and cuts the fade short with
    // its own reason.
    if (current_ && !closing_) closeCurrent(reason, true);
}

void MessageHost::removeCurrentSnackBar(SnackBarClosedReason reason) {
    if (current_) closeCurrent(reason, false);
}

void MessageHost::clearSnackBars() {
    // The queue is emptied before the showing bar is removed, because closing that bar calls
    // showNext, which would otherwise bring up the next one. Working on a moved copy also keeps
    // the loop sound if a completed promise leads to a new bar being queued.
    auto queued = std::move(queue_);
    queue_.clear();
    for (auto& p : queued) p->promise.complete(SnackBarClosedReason::remove);
    removeCurrentSnackBar();
}

QWidget* MessageHost::currentBar() const {
    return bar_;
}

void MessageHost::showNext() {
    if (current_ || queue_.empty()) return;
    current_ = queue_.front();
    queue_.pop_front();
    closing_ = false;
    auto* bar = new BarWidget(current_->bar, themeOf(this), this);
    bar_ = bar;
    if (QPushButton* action = bar->action()) {
        connect(action, &QPushButton::clicked, this, [this] {
            // Taken before closing: when there is no fade to wait for, closeCurrent releases
            // current_ at once and may already have put the next bar in its place.
            auto pending = current_;
            closeCurrent(SnackBarClosedReason::action, true);
            if (pending && pending->bar.onAction) pending->bar.onAction();
        });
    }
    placeBar();
    bar->show();
    bar->raise();
    fade_ = std::make_unique<AnimationController>(std::chrono::milliseconds(150), this);
    QWidget* barWidget = bar;
    auto* fade = fade_.get();
    fade->addListener([barWidget, fade] { setPageOpacity(barWidget, fade->value()); });
    // Transparent before the first animation step, so the bar does not flash at full strength.
    setPageOpacity(barWidget, 0.0);
    fade->forward(0.0);
    // The duration counts from the moment the bar is shown, fade-in included, and not from when it
    // was queued.
    timer_ = Timer::once(current_->bar.duration,
                         [this] { hideCurrentSnackBar(SnackBarClosedReason::timeout); });
}

void MessageHost::closeCurrent(SnackBarClosedReason reason, bool animate) {
    if (!current_) return;
    // Stopped first, so the timeout cannot fire during the fade or strike the bar that follows.
    timer_.reset();
    auto pending = current_;
    QPointer<QWidget> bar = bar_;
    auto finish = [this, pending, bar, reason] {
        // A fade's end may arrive after the bar was already taken away, for instance by a toast
        // that replaced it. The slot then holds another bar or none, and this call must leave it
        // alone.
        if (current_ != pending) return;
        current_.reset();
        bar_ = nullptr;
        closing_ = false;
        fade_.reset();
        if (bar) {
            bar->hide();
            bar->deleteLater();
        }
        // Completed only after the slot is free, so a reaction to it may queue a new bar and see
        // it shown; showNext below then finds the slot taken and returns.
        pending->promise.complete(reason);
        showNext();
    };
    // Finishes in the same call when no fade is wanted or the controller gives it no length, so
    // the next bar may be up before closeCurrent returns.
    if (!animate || !fade_ ||
        fade_->effectiveDuration(std::chrono::milliseconds(150)).count() == 0) {
        finish();
        return;
    }
    closing_ = true;
    // The host may be destroyed before the fade ends, and finish uses its members, so it runs only
    // while the host exists.
    QPointer<MessageHost> self = this;
    fade_->reverse().then([self, finish] {
        if (self) finish();
    });
}

namespace {
constexpr const char* kKeepMessagesClear = "quillmarkKeepMessagesClear";
}  // namespace

namespace {

// A widget kept clear that comes, goes, moves or grows while a bar is up (a page with its bar of
// actions opened under a toast) has the bar placed again; so does one whose page carries it
// along (a page sliding in moves the page, not the widget), so the widgets that hold it, up to
// the message host, are watched too.
class KeepClearWatcher : public QObject {
  public:
    using QObject::QObject;
    // Walking the same chain again is harmless: Qt moves a filter that is already installed
    // instead of adding it twice.
    void watchUpFrom(QObject* object) {
        for (QObject* o = object; o && !qobject_cast<MessageHost*>(o); o = o->parent()) {
            o->installEventFilter(this);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ParentChange:
                // The new parents are not watched yet, so the chain is walked again before the bar
                // is placed.
                watchUpFrom(watched);
                [[fallthrough]];
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize:
                // Only the nearest host above is asked, and only if it has a bar up.
                for (QObject* up = watched->parent(); up; up = up->parent()) {
                    if (auto* host = qobject_cast<MessageHost*>(up)) {
                        if (host->currentBar()) host->placeCurrentBar();
                        break;
                    }
                }
                break;
            default:
                break;
        }
        return false;
    }
};

}  // namespace

void keepMessagesClearOf(QWidget* floating) {
    if (!floating) return;
    floating->setProperty(kKeepMessagesClear, true);
    // Never freed: it outlives every application object a process makes.
    static auto* watcher = new KeepClearWatcher();
    watcher->watchUpFrom(floating);
}

void MessageHost::placeBar() {
    if (!bar_ || !current_) return;
    const QMargins m = current_->bar.margins;
    const int width = std::max(0, this->width() - m.left() - m.right());
    // Taken at the bar's final width, because a narrower host wraps the message onto more lines.
    const int height = bar_->heightForWidth(width);
    // Above every widget shown that asks to be kept clear and that the bar would meet, lowest
    // first: a notice the host holds beside its bars, or a page's own bar of actions deeper in
    // its content.
    std::vector<QRect> clear;
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child == bar_ || !child->property(kKeepMessagesClear).toBool() || !child->isVisible())
            continue;
        // Only the part in sight, clipped by every widget it lies in: a row of buttons scrolled
        // out of its list asks for nothing.
        QRect seen = child->rect();
        // Each step moves the rectangle into the parent's coordinates and cuts it to the parent's
        // area. The loop stops at the host, so the result is in the host's coordinates, the same
        // as the bar's.
        for (QWidget* w = child; w && w != this && !seen.isEmpty(); w = w->parentWidget()) {
            seen.translate(w->pos());
            if (QWidget* up = w->parentWidget()) seen &= up->rect();
        }
        if (seen.isEmpty()) continue;
        clear.push_back(seen);
    }
    // Lowest first, so that a bar lifted over one box is then tested against the boxes above it.
    std::sort(clear.begin(), clear.end(),
              [](const QRect& a, const QRect& b) { return a.bottom() > b.bottom(); });
    int top = this->height() - m.bottom() - height;
    for (const QRect& box : clear) {
        const QRect bar(m.left(), top, width, height);
        // Leaves a gap of 8. In a host 800 high with a bottom margin of 20, a bar 50 high starts
        // at 730; a box whose top is at 740 meets it and moves it to 740 - 8 - 50 = 682.
        if (bar.intersects(box)) top = box.top() - 8 - height;
    }
    // Never above the host's top edge: where there is too little room, the bar may cover a box
    // after all.
    bar_->setGeometry(m.left(), std::max(0, top), width, height);
}

QSize MessageHost::sizeHint() const {
    return content_ ? content_->sizeHint() : QWidget::sizeHint();
}

void MessageHost::resizeEvent(QResizeEvent* event) {
    if (content_) content_->setGeometry(QRect(QPoint(0, 0), event->size()));
    // The bar is not in a layout, so a new host size reaches it only through this call.
    placeBar();
    QWidget::resizeEvent(event);
}

bool MessageHost::eventFilter(QObject* watched, QEvent* event) {
    // The host's size hint is the content's, so a change in the content's layout has to be passed
    // on to the layout around the host.
    if (watched == content_ && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void showToast(QWidget* context, const QString& message, bool error) {
    if (MessageHost* host = MessageHost::maybeOf(context)) host->showToast(message, error);
}

}  // namespace quillmark::framework
