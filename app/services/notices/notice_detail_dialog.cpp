/*
 * Shows one page notice as a modal dialog: title, scrolling content with images, text and link
 * buttons, and a close button that may be locked by a countdown. The remaining seconds are the
 * single state behind the button, the keys and the route's pop guard, so all of them refuse to
 * close until it reaches 0. Image loads and the after-frame marking can finish after the dialog is
 * gone, so they test a weak token first. showNoticeDetail builds the dialog inside a themed holder
 * and pushes it on the context's navigator.
 */
#include "services/notices/notice_detail_dialog.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <algorithm>

#include "framework/dialogs.h"
#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "services/client/network_image.h"
#include "services/client/service_timers.h"
#include "services/notices/notice_page_frame.h"
#include "services/notices/page_notice_service.h"
#include "shell/html/html_text_view.h"
#include "shell/settings/support_contact.h"

namespace quillmark {

namespace {

constexpr int kPagerHeight = 190;

// Image pages that follow a horizontal swipe (or the wheel, or the arrow keys).
class SwipePager : public QStackedWidget {
  public:
    explicit SwipePager(QWidget* parent) : QStackedWidget(parent) {
        setFixedHeight(kPagerHeight);
        // Without strong focus the arrow keys would not reach keyPressEvent.
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override { pressX_ = event->position().x(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only the distance between press and release counts, with a dead zone of 40 pixels each
        // way. A press at 200 released at 150 gives -50 and shows the next page; released at 170
        // it gives -30 and nothing moves.
        const double dx = event->position().x() - pressX_;
        if (dx < -40) step(1);
        if (dx > 40) step(-1);
    }
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        // Sideways scrolling wins over vertical when an event carries both. A plain wheel turned
        // towards the user gives (0, -120), so it steps forward.
        const int amount = delta.x() != 0 ? delta.x() : delta.y();
        if (amount != 0) step(amount < 0 ? 1 : -1);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Right) return step(1);
        if (event->key() == Qt::Key_Left) return step(-1);
        QStackedWidget::keyPressEvent(event);
    }

  private:
    void step(int by) {
        // Stops at both ends instead of wrapping: with three pages, a step of 1 from index 2 gives
        // 3 and is ignored.
        const int next = currentIndex() + by;
        if (next >= 0 && next < count()) setCurrentIndex(next);
    }
    double pressX_ = 0;
};

const QString kImageFailed = QStringLiteral("ছবিটি আনা যায়নি");

// The notice's content: as tall as its text at the content width, but never more than 62 % of
// the window's height, where it scrolls. It follows the window when that is resized.
class NoticeContentScroll : public QScrollArea {
  public:
    explicit NoticeContentScroll(QWidget* parent) : QScrollArea(parent) {}

    // Works out the height for the fixed content width, not the current width, because wrapped
    // text needs a width before its height is known. In a window 800 pixels tall the cap is 496:
    // content of 300 gets 300, content of 900 gets 496 and scrolls.
    QSize sizeHint() const override {
        const int width = NoticeDetailDialog::kContentWidth;
        int height = 0;
        if (QWidget* content = widget()) {
            height = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                  : content->sizeHint().height();
        }
        if (const QWidget* frame = window(); frame && frame != this) {
            height = std::min(height, static_cast<int>(frame->height() * 0.62));
        }
        return QSize(width, std::max(height, 0));
    }
    // The minimum equals the hint, so the surrounding layout does not squeeze the content below
    // the height worked out above.
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    // The top-level window is looked up on show because the widget may be built before it stands
    // under its final window. If that window has changed since, the filter moves to the new one;
    // the QPointer turns null should the old window be destroyed.
    void showEvent(QShowEvent* event) override {
        QScrollArea::showEvent(event);
        if (QWidget* frame = window(); frame && frame != this && frame != watched_) {
            if (watched_) watched_->removeEventFilter(this);
            watched_ = frame;
            frame->installEventFilter(this);
        }
        updateGeometry();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cap depends on the window's height, so a resize has to make the layout ask for the
        // size hint again. The event is only observed and goes on as usual.
        if (watched == watched_ && event->type() == QEvent::Resize) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

  private:
    QPointer<QWidget> watched_;
};

}  // namespace

QString noticeCloseLabel(int remaining) {
    if (remaining <= 0) return QStringLiteral("বন্ধ করুন");
    return QStringLiteral("বন্ধ করুন · ") + QString::number(remaining) + QStringLiteral(" সেকেন্ড");
}

// The countdown reads the delay from the member notice_, as the parameter has been moved from by
// then. This relies on notice_ being declared before remaining_, since members are initialized in
// declaration order.
NoticeDetailDialog::NoticeDetailDialog(PageNotice notice, PageNoticeService* service, bool popup,
                                       TimerFactory* timers, QWidget* parent)
    : QWidget(parent),
      notice_(std::move(notice)),
      service_(service),
      popup_(popup),
      remaining_(popup ? notice_.close_delay : 0) {
    const framework::AppPalette& palette = framework::themeOf(parent ? parent : this).palette;
    setAutoFillBackground(true);
    QPalette pal = this->palette();
    pal.setColor(QPalette::Window, palette.cardSurface);
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(16);
    auto* title =
        noticeTextLabel(QString::fromStdString(notice_.title), 20, 800, palette.ink, this);
    framework::setKey(title, QStringLiteral("page-notice-title"));
    column->addWidget(title);

    auto* scroll = new NoticeContentScroll(this);
    framework::setKey(scroll, QStringLiteral("page-notice-content"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The fixed width matches the one sizeHint measures with, so the computed height fits the text
    // as it is laid out.
    scroll->setFixedWidth(kContentWidth);
    auto* content = new QWidget(scroll);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);

    if (!notice_.images.empty()) {
        pager_ = new SwipePager(content);
        framework::setKey(pager_, QStringLiteral("page-notice-images"));
        std::weak_ptr<bool> alive = alive_;
        for (std::size_t i = 0; i < notice_.images.size(); ++i) {
            auto* page = new QLabel(pager_);
            page->setAlignment(Qt::AlignCenter);
            // Ignoring the label's own size hint keeps a loaded picture or a long failure text
            // from influencing the pager's size.
            page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            pager_->addWidget(page);
            // Stored before the load starts, so the index matches notice_.images whatever order
            // the pictures arrive in.
            imagePages_.push_back(page);
            const QString address = QString::fromStdString(notice_.images[i]);
            loadNetworkImage(address).onComplete(
                [alive, page, palette](const framework::Future<std::optional<QImage>>& image) {
                    // The label is a child of the dialog and goes with it, so the token must be
                    // tested before the label is touched.
                    if (alive.expired()) return;
                    // A failed load and a load that yields no image end the same way, with a muted
                    // text in place of the picture.
                    if (image.hasError() || !image.value()) {
                        page->setText(kImageFailed);
                        QPalette p = page->palette();
                        p.setColor(QPalette::WindowText, palette.mutedText);
                        page->setPalette(p);
                        return;
                    }
                    // Scaled to fit inside the page, never cropped.
                    const QImage scaled =
                        image.value()->scaled(QSize(kContentWidth, kPagerHeight),
                                              Qt::KeepAspectRatio, Qt::SmoothTransformation);
                    // A 960 by 190 image arrives here as 480 by 95, a 1000 by 1000 one as 190 by
                    // 190.
                    page->setPixmap(QPixmap::fromImage(scaled));
                });
        }
        inner->addWidget(pager_);
        // A single image has nothing to swipe to, so the hint is left out and hint_ stays null.
        if (notice_.images.size() > 1) {
            hint_ = noticeTextLabel(QStringLiteral("আরও ছবি দেখতে পাশে সরান"), 12, 400,
                                    palette.mutedText, content);
            hint_->setAlignment(Qt::AlignCenter);
            inner->addWidget(hint_);
        }
        inner->addSpacing(12);
    }

    auto* body = new HtmlTextView(QString::fromStdString(notice_.body_html),
                                  QString::fromStdString(notice_.body), content);
    framework::setKey(body, QStringLiteral("page-notice-body"));
    inner->addWidget(body);
    for (std::size_t i = 0; i < notice_.actions.size(); ++i) {
        inner->addSpacing(8);
        const PageNoticeAction action = notice_.actions[i];
        auto* button = new QPushButton(QString::fromStdString(action.label), content);
        framework::setKey(button, QStringLiteral("page-notice-action-") + QString::number(i));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // Opening a link keeps the dialog open.
        connect(button, &QPushButton::clicked, this,
                [this, url = action.url] { openSafeLink(this, url); });
        inner->addWidget(button, 0, Qt::AlignLeft);
    }
    // Takes up spare height, so short content stays at the top.
    inner->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    close_ = new QPushButton(this);
    framework::setKey(close_, QStringLiteral("page-notice-close"));
    close_->setFlat(true);
    close_->setCursor(Qt::PointingHandCursor);
    connect(close_, &QPushButton::clicked, this, [this] {
        // Repeats the condition that disables the button, so closing depends on the countdown
        // itself and not just on the button's state.
        if (remaining_ <= 0) framework::closeModal(this);
    });
    column->addWidget(close_, 0, Qt::AlignRight);
    // Sets the first label and enabled state; without it the button would have no text until the
    // first tick.
    refreshClose();

    // No timer is made when the dialog may close at once, which covers reader mode and a popup
    // with a delay of 0.
    if (remaining_ > 0) {
        TimerFactory& factory = timers ? *timers : uiTimers();
        timer_ = factory.periodic(std::chrono::seconds(1), [this] { tick(); });
    }

    std::weak_ptr<bool> alive = alive_;
    // Waits for the frame to end so that a dialog destroyed before then marks nothing. The token
    // is tested first because the other checks already read members; a null service leaves the
    // notice unmarked.
    framework::afterThisFrame([this, alive] {
        if (alive.expired() || marked_ || !service_) return;
        marked_ = true;
        if (popup_) {
            service_->markViewed(notice_);
        } else {
            service_->markRead(notice_);
        }
    });
}

// Defined here because the header only forward-declares ServiceTimer, and destroying the
// unique_ptr needs the complete type.
NoticeDetailDialog::~NoticeDetailDialog() = default;

QString NoticeDetailDialog::imagePageText(int index) const {
    // An index outside the pages gives an empty string, as does a page showing its picture, since
    // setting a pixmap clears a QLabel's text.
    if (index < 0 || index >= static_cast<int>(imagePages_.size())) return QString();
    return imagePages_[static_cast<std::size_t>(index)]->text();
}

// Runs once a second. A delay of 3 goes 2, 1, 0; on reaching 0 the timer is cancelled and
// refreshClose unlocks the button in the same tick.
void NoticeDetailDialog::tick() {
    --remaining_;
    if (remaining_ < 1 && timer_) {
        timer_->cancel();
    }
    refreshClose();
}

void NoticeDetailDialog::refreshClose() {
    close_->setText(noticeCloseLabel(remaining_));
    close_->setEnabled(remaining_ <= 0);
}

void NoticeDetailDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    attachGuard();
}

void NoticeDetailDialog::attachGuard() {
    // Every show event comes through here, so an active guard is kept and not added twice. Without
    // a route yet, the next show tries again.
    if (guard_.active()) return;
    framework::Route* route = framework::Route::of(this);
    if (!route) return;
    // While the countdown runs neither the back key nor Escape closes the dialog.
    guard_ = route->addPopGuard([this] { return remaining_ <= 0; });
}

void NoticeDetailDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        if (remaining_ <= 0) framework::closeModal(this);
        // Accepted even while the countdown refuses to close, so the key does not travel on to a
        // parent widget that might act on it.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

framework::Future<void> showNoticeDetail(QWidget* context, const PageNotice& notice,
                                         PageNoticeService* service, bool popup,
                                         TimerFactory* timers) {
    framework::DialogOptions options;
    options.barrierDismissible = false;
    options.routeName = QStringLiteral("/page-notice-detail");
    options.key = QStringLiteral("app-page-notice");
    options.background = framework::themeOf(context).palette.cardSurface;
    // The content width plus the dialog's left and right margins of 24 each, 528 in all.
    options.maxWidth = NoticeDetailDialog::kContentWidth + 48;
    options.useRootNavigator = false;
    // The dialog's content is made before it stands under the page; made inside a holder that
    // carries the page's theme, its title and texts take that theme's ink and not the light
    // default.
    const framework::ThemeData theme = framework::themeOf(context);
    try {
        // The builder owns copies of the notice and the theme, so the caller's notice may go away.
        // The service and the timers are passed on as plain pointers and must stay valid for the
        // dialog.
        return framework::showAppDialog(
                   context,
                   [notice, service, popup, timers, theme](QWidget* parent) -> QWidget* {
                       auto* holder = new QWidget(parent);
                       framework::overrideTheme(holder, theme);
                       auto* layout = new QVBoxLayout(holder);
                       layout->setContentsMargins(0, 0, 0, 0);
                       layout->setSpacing(0);
                       layout->addWidget(
                           new NoticeDetailDialog(notice, service, popup, timers, holder));
                       return holder;
                   },
                   options)
            .then([](const std::any&) {});
    } catch (...) {
        // An exception thrown while opening reaches the caller as a failed future, so there is one
        // error path to handle.
        return framework::Future<void>::failed(std::current_exception());
    }
}

}  // namespace quillmark
