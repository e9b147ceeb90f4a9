#pragma once
// The notifications page (title "নোটিফিকেশন"): the app notices entry at the top, then the
// signed-in user's community notices, newest as the service orders them. Loads when it opens
// and silently when the app comes back to the foreground or the list is pulled. Shows three
// placeholders while loading, the coming-soon card when the service has no notices route, the
// login card when nobody is signed in, the error with a retry, the list, or the empty card.
// Tapping a notice marks it read (locally at once, on the service in the background) and then
// opens the expert category editor, the certificate upload or the details sheet.

#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "services/notices/community_notices.h"
#include "shell/home/notices_entry.h"

class QVBoxLayout;

namespace quillmark {

class CommunityRestClient;
class PullRefreshScroll;

struct NotificationsPageSources {
    // The shared community client when null.
    CommunityRestClient* client = nullptr;
    // The app notices entry at the top (left out when it has no unread count source).
    NoticesEntrySources entry;
    // The expert listing's category editor and certificate upload; each completes with whether
    // the user saved something. When one is missing its notices say so (an error toast) and
    // open the details sheet.
    std::function<framework::Future<bool>(QWidget* context)> openCategoryEditor;
    std::function<framework::Future<bool>(QWidget* context)> openCertificateUpload;
};

// What the page shows.
enum class NotificationsView { loading, comingSoon, needsLogin, failed, list, empty };

class NotificationsPage : public QWidget {
    Q_OBJECT
  public:
    explicit NotificationsPage(NotificationsPageSources sources = {}, QWidget* parent = nullptr);
    ~NotificationsPage() override;

    // Runs the load; `silent` keeps what is shown until the answer comes.
    framework::Future<void> load(bool silent = false);
    // Runs the tap steps of a notice.
    void tapNotice(const CommunityNotice& notice);

    NotificationsView view() const;
    const std::optional<std::vector<CommunityNotice>>& notices() const { return notices_; }
    const std::optional<std::string>& errorMessage() const { return error_; }
    PullRefreshScroll* list() const { return list_; }

  private:
    void rebuild();
    void showMessage(const QString& text);

    NotificationsPageSources sources_;
    CommunityRestClient* client_;
    std::optional<std::vector<CommunityNotice>> notices_;
    bool loading_ = true;
    bool needsLogin_ = false;
    bool notSupported_ = false;
    std::optional<std::string> error_;
    PullRefreshScroll* list_ = nullptr;
    framework::ListenerHandle lifecycleSub_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A row of the list: key "notice-<id>", the action's icon and label, the unread dot
// ("notice-unread-<id>"), the body in at most four lines and the relative day.
class NoticeCard : public QWidget {
    Q_OBJECT
  public:
    NoticeCard(const CommunityNotice& notice, std::function<void()> onTap,
               QWidget* parent = nullptr);
};

// The label of a notice's action: "ক্যাটাগরি আপডেট করুন", "সনদ আপলোড করুন" or "বিস্তারিত দেখুন".
QString noticeActionLabel(const std::string& action);

// The details sheet of a notice (title, day, body or "বিস্তারিত নেই।", "ঠিক আছে").
framework::Future<std::any> showNoticeDetailsSheet(QWidget* context, const CommunityNotice& notice);

// Pushes the page (no route name) on the nearest navigator of the context.
framework::Future<std::any> openNotificationsPage(QWidget* context,
                                                  NotificationsPageSources sources = {});

}  // namespace quillmark
