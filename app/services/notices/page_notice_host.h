#pragma once
// The invisible layer above every page that pops page notices up. It watches the app's
// lifecycle, the notices, the home shell (ready flag and section), route changes, the running
// tools and the signed-in account; any burst of their notifications gives one evaluation after
// the next frame. An evaluation (only while the app is in the foreground and the home shell is
// ready) keeps the minute poll running, asks the popup question once per account, and schedules
// the first eligible notice of the page the user is on after the notice's delay; when the delay
// ends on the same page the notice opens as a popup on that page's navigator. A notice pops up at
// most once per run and account.
//
//   currentNoticePage()        the navigator and page name the user sees now, or none
//   askNoticePermission(nav)   the popup question ("/page-notice-permission")

#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "services/notices/page_notice.h"

namespace quillmark {

namespace framework {
class Navigator;
}

class PageNoticeService;
class ServiceTimer;
class TimerFactory;
class ToolSessionManager;

struct NoticePage {
    framework::Navigator* navigator = nullptr;
    std::string name;
    bool operator==(const NoticePage&) const = default;
};

// The page of the active tool's navigator (the root one when no tool runs or its navigator is not
// there): the top route when it is a settled page or dialog route; "/tool/<slug>" gives the slug,
// and without an active tool "/search" gives "search" and "/" the home section.
std::optional<NoticePage> currentNoticePage();
// The same over given parts (for tests and other hosts).
std::optional<NoticePage> noticePageOf(framework::Navigator* toolNavigator,
                                       framework::Navigator* rootNavigator,
                                       const QString& homeSection);

// The signed-in account's numeric user id, 0 while nobody is signed in: the account layer's
// signedInAccountId().
framework::ValueNotifier<std::int64_t>& noticeAccountId();

// Asks whether popups may show; completes with true only for the allow button.
framework::Future<bool> askNoticePermission(framework::Navigator* navigator);

struct PageNoticeHostSources {
    // The app-wide ones when null or empty.
    PageNoticeService* service = nullptr;
    framework::AppLifecycle* lifecycle = nullptr;
    framework::ValueNotifier<bool>* homeShellReady = nullptr;
    framework::ValueNotifier<QString>* homeSection = nullptr;
    framework::ValueNotifier<int>* routeChanges = nullptr;
    ToolSessionManager* sessions = nullptr;
    framework::ValueNotifier<std::int64_t>* accountId = nullptr;
    TimerFactory* timers = nullptr;
    std::function<std::optional<NoticePage>()> currentPage;
    std::function<framework::Future<bool>(framework::Navigator*)> askPermission;
    std::function<framework::Future<void>(framework::Navigator*, const PageNotice&)> showPopup;
    // Reads the signed-in account's id again (at creation and on every resume; nothing when
    // empty).
    std::function<void()> refreshAccountId;
    // Refreshes the tool status records with every poll (nothing when empty).
    std::function<void()> refreshToolStatus;
};

class PageNoticeHost : public QWidget {
    Q_OBJECT
  public:
    static constexpr std::chrono::seconds kPollPeriod{60};
    static constexpr std::chrono::milliseconds kRetry{600};

    explicit PageNoticeHost(PageNoticeHostSources sources = {}, QWidget* parent = nullptr);
    ~PageNoticeHost() override;

    bool resumed() const { return resumed_; }
    bool showing() const { return showing_; }
    bool polling() const;
    bool delayPending() const;
    // The notice the delay timer is for, when one is scheduled.
    std::optional<std::string> scheduledViewKey() const;
    const std::set<std::string>& shownThisRun() const { return shownThisRun_; }
    // Runs an evaluation now (the queued one does the same after the frame).
    void evaluate();

  private:
    void queueEvaluation();
    void lifecycleChanged(framework::AppLifecycleState state);
    void delayFired();
    std::int64_t accountId() const;
    std::string shownKey(const PageNotice& notice) const;

    PageNoticeHostSources s_;
    bool resumed_ = true;
    bool showing_ = false;
    bool queued_ = false;
    std::unique_ptr<ServiceTimer> delay_;
    std::unique_ptr<ServiceTimer> poll_;
    std::set<std::string> shownThisRun_;
    std::optional<PageNotice> scheduledNotice_;
    std::optional<NoticePage> scheduledPage_;
    framework::ListenerHandle subs_[7];
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillmark
