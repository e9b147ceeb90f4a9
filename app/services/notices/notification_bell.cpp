/*
 * Keeps a header button in step with two unread counters and the popup permission. The listeners
 * on both sources lead to rebuild(), which recomputes the sum, updates icon, tooltip, marker and
 * badge, and ends in place() to lay them out again. Colour goes its own way through recolour(),
 * run on each show and on theme changes.
 */
#include "services/notices/notification_bell.h"

#include <QResizeEvent>
#include <QToolButton>

#include "framework/keys.h"
#include "framework/theme.h"
#include "services/client/community_rest_client.h"
#include "services/notices/notice_icons.h"
#include "services/notices/page_notice_service.h"
#include "services/notices/unread_counts_poller.h"
#include "shell/community_kit/unread_badge.h"
#include "shell/home/popup_notices_off_marker.h"

namespace quillmark {

namespace {

constexpr int kInset = 2;

}  // namespace

QString notificationBellTooltip(int count) {
    if (count < 1) return QStringLiteral("নোটিফিকেশন");
    return QStringLiteral("নোটিফিকেশন (") + QString::number(count) + QStringLiteral(")");
}

NotificationBell::NotificationBell(QColor colour, NotificationBellSources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)), colour_(colour) {
    // Sources left null are filled in here, so the code below uses these three pointers without
    // checking them.
    if (!sources_.pageNotices) sources_.pageNotices = &pageNoticeService();
    if (!sources_.unreadNotices) sources_.unreadNotices = &serviceRestClientOf().unreadNotices();
    if (!sources_.poller) sources_.poller = &unreadCountsPoller();
    setMinimumSize(kSize, kSize);

    button_ = new QToolButton(this);
    framework::setKey(button_, QStringLiteral("notification-bell"));
    button_->setAutoRaise(true);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setMinimumSize(kSize, kSize);
    button_->setFocusPolicy(Qt::StrongFocus);
    icon_ = new NoticeIconView(NoticeIcon::bellOutline, kIconSize,
                               colour_.isValid() ? colour_ : framework::themeOf(this).palette.ink,
                               button_);
    connect(button_, &QToolButton::clicked, this, [this] { open(); });

    // Laid over the button; neither takes taps.
    marker_ = new PopupNoticesOffMarker(this);
    marker_->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge_ = new UnreadBadge(0, this);
    framework::setKey(badge_, QStringLiteral("notification-badge"));

    hold_ = std::make_unique<UnreadCountsHold>(sources_.poller);
    // The listeners come after the child widgets because rebuild() touches all of them; the direct
    // call then sets the first state.
    noticesSub_ = sources_.pageNotices->listen([this] { rebuild(); });
    counterSub_ = sources_.unreadNotices->listen([this] { rebuild(); });
    rebuild();
}

// Defined here, where UnreadCountsHold is a complete type, as the unique_ptr needs for deleting
// it; the header only declares that class.
NotificationBell::~NotificationBell() = default;

bool NotificationBell::ringing() const {
    return icon_->icon() == NoticeIcon::bellRinging;
}

void NotificationBell::rebuild() {
    count_ = sources_.pageNotices->unreadCount() + sources_.unreadNotices->value();
    icon_->setIcon(count_ == 0 ? NoticeIcon::bellOutline : NoticeIcon::bellRinging);
    button_->setToolTip(notificationBellTooltip(count_));
    // The permission has three states. Only a stored false shows the marker; an empty optional,
    // meaning no answer is known, does not equal it and keeps the marker hidden.
    const bool declined = sources_.pageNotices->popupPermission() == std::optional<bool>(false);
    marker_->setVisible(declined);
    badge_->setCount(count_);
    place();
}

// At 48 × 48 the icon lands at (12, 12), as 25 / 2 rounds down, and the marker at (2, 36). The
// badge is set from its right edge by its current width, so this must run after setCount().
void NotificationBell::place() {
    button_->setGeometry(rect());
    icon_->move((button_->width() - kIconSize) / 2, (button_->height() - kIconSize) / 2);
    marker_->setGeometry(kInset, height() - kInset - 10, 10, 10);
    marker_->raise();
    badge_->move(width() - kInset - badge_->width(), kInset);
    badge_->raise();
}

void NotificationBell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The theme that holds the bell is known once it stands in its header.
    framework::ThemeHost* host = framework::themeHostOf(this);
    // Subscribes again only when the host has changed, so repeated shows add no listeners. A fixed
    // colour needs no theme, and its handle stays empty.
    if (host != watchedTheme_) {
        watchedTheme_ = host;
        themeSub_ = host && !colour_.isValid() ? host->listen([this] { recolour(); })
                                               : framework::ListenerHandle();
    }
    recolour();
}

void NotificationBell::recolour() {
    icon_->setColour(colour_.isValid() ? colour_ : framework::themeOf(this).palette.ink);
}

void NotificationBell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void NotificationBell::open() {
    if (!sources_.openNotifications) return;
    // The callback captures the poller and not the bell, so it does not touch the bell if that is
    // gone when the page closes.
    UnreadCountsPoller* poller = sources_.poller;
    sources_.openNotifications(this).onComplete(
        [poller](const framework::Future<std::any>&) { poller->refresh(); });
}

}  // namespace quillmark
