#pragma once
// The community's messages entry of the home dashboard ("community-inbox"): a forum button
// labelled "বার্তা", or with `iconOnly` a 48-pixel square icon button whose tooltip carries the
// unread count; a count badge ("community-inbox-badge") sits 4 pixels outside its top right
// corner while the count is above 0. Pressing it opens the community inbox page, waits until
// that page is closed and then asks for fresh unread counts.
//
//   communityInboxLinks()                 the seams the community services fill at start-up
//   new MessagesEntryButton(iconOnly)    unreadCount(), button(), badge()
//   inboxTooltip(count)                   "বার্তা", or "বার্তা (3)" from 1 on

#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <memory>

#include "framework/future.h"
#include "framework/listenable.h"

class QAbstractButton;

namespace quillmark {

struct CommunityInboxLinks {
    // The community client's observable unread-messages counter (none: 0).
    framework::ValueNotifier<int>* unreadMessages = nullptr;
    // Opens the inbox page over `context`; completes when the page is closed.
    std::function<framework::Future<std::any>(QWidget* context)> openInbox;
    // Asks the unread-count service to refresh; never fails towards the caller.
    std::function<void()> refreshUnreadCounts;
    // Keeps the unread counts polled: each button holds the returned token for as long as it
    // exists (nothing held when empty).
    std::function<std::shared_ptr<void>()> holdUnreadCounts;
};

// The process-wide links, filled before the home dashboard is built.
CommunityInboxLinks& communityInboxLinks();

QString inboxTooltip(int count);

class MessagesEntryButton : public QWidget {
    Q_OBJECT
  public:
    explicit MessagesEntryButton(bool iconOnly = false, QWidget* parent = nullptr);
    ~MessagesEntryButton() override;

    int unreadCount() const;
    QAbstractButton* button() const { return button_; }
    QWidget* badge() const { return badge_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The labelled button's forum mark in the ink colour of the theme it sits in.
    void tintIcon();
    void refresh();
    void placeBadge();
    void open();

    bool iconOnly_;
    QAbstractButton* button_ = nullptr;
    QWidget* badge_ = nullptr;
    framework::ListenerHandle countListener_;
    std::shared_ptr<void> unreadCountsHold_;
};

}  // namespace quillmark
