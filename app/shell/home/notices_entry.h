#pragma once
// The notices pieces of the home shell: the row at the top of the notifications screen that
// counts unread page notices and opens the notices inbox, and the section of the inbox that
// explains desktop notices and opens the system's notification settings.

#include <QWidget>
#include <functional>

#include "framework/listenable.h"

class QLabel;
class QMouseEvent;

namespace quillmark {

// What the notices pieces read and open; the page-notice service and its inbox are owned by the
// updates and notices layer.
struct NoticesEntrySources {
    // Notifies when the unread count may have changed.
    framework::ChangeNotifier* notices = nullptr;
    std::function<int()> unreadCount;
    // Pushes "/page-notices-inbox" on the nearest navigator of the context.
    std::function<void(QWidget* context)> openInbox;
    // Asks the native side to open the notification settings (failures ignored).
    std::function<void()> openNotificationSettings;
};

// The title of the entry: "অ্যাপের নোটিশ · " + the count in ASCII digits + "টি নতুন".
QString appNoticesEntryTitle(int unread);

class AppNoticesEntry : public QWidget {
    Q_OBJECT
  public:
    explicit AppNoticesEntry(NoticesEntrySources sources, QWidget* parent = nullptr);
    QString title() const;
    // Runs the tap.
    void activate();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void refresh();
    NoticesEntrySources sources_;
    QLabel* title_ = nullptr;
    framework::ListenerHandle sub_;
};

class DesktopNoticesSection : public QWidget {
    Q_OBJECT
  public:
    explicit DesktopNoticesSection(std::function<void()> openNotificationSettings,
                                   QWidget* parent = nullptr);
};

}  // namespace quillmark
