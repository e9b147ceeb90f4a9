#pragma once
// The bell of the home header ("notification-bell"): the count of unread page notices plus the
// unread community notices (messages are not counted here), an empty bell at 0 and a ringing
// one otherwise, the tooltip "নোটিফিকেশন" or "নোটিফিকেশন (n)", a count badge at its upper right
// corner and, while the user has declined popup notices, the red marker at its lower left.
// While it lives it holds the unread-counts poller. Pressed, it opens the notifications page and
// asks for fresh counts once that page is closed.

#include <QColor>
#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <memory>

#include "framework/future.h"
#include "framework/listenable.h"

class QToolButton;

namespace quillmark {

namespace framework {
class ThemeHost;
}

class NoticeIconView;
class PageNoticeService;
class PopupNoticesOffMarker;
class UnreadBadge;
class UnreadCountsHold;
class UnreadCountsPoller;

struct NotificationBellSources {
    // The app-wide ones when null.
    PageNoticeService* pageNotices = nullptr;
    framework::ValueNotifier<int>* unreadNotices = nullptr;
    UnreadCountsPoller* poller = nullptr;
    // Opens the notifications page over the context; completes when it is closed.
    std::function<framework::Future<std::any>(QWidget* context)> openNotifications;
};

// "নোটিফিকেশন", or "নোটিফিকেশন (n)" with ASCII digits from 1 on.
QString notificationBellTooltip(int count);

// `colour` is the icon's; an invalid colour stands for the ink of the theme in force, followed
// through theme switches.
class NotificationBell : public QWidget {
    Q_OBJECT
  public:
    explicit NotificationBell(QColor colour, NotificationBellSources sources = {},
                              QWidget* parent = nullptr);
    ~NotificationBell() override;

    int count() const { return count_; }
    QToolButton* button() const { return button_; }
    UnreadBadge* badge() const { return badge_; }
    PopupNoticesOffMarker* permissionMarker() const { return marker_; }
    bool ringing() const;
    // Runs the press.
    void open();

    static constexpr int kSize = 48;
    static constexpr int kIconSize = 23;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();
    void place();
    void recolour();

    NotificationBellSources sources_;
    int count_ = 0;
    QToolButton* button_ = nullptr;
    NoticeIconView* icon_ = nullptr;
    UnreadBadge* badge_ = nullptr;
    PopupNoticesOffMarker* marker_ = nullptr;
    std::unique_ptr<UnreadCountsHold> hold_;
    framework::ListenerHandle noticesSub_;
    framework::ListenerHandle counterSub_;
    framework::ListenerHandle themeSub_;
    const framework::ThemeHost* watchedTheme_ = nullptr;
    QColor colour_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillmark
