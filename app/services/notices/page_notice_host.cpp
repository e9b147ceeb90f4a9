/*
 * Decides when a notice may pop up and on which navigator. Listeners and finished dialogs do not
 * act themselves but call queueEvaluation, and evaluate then works out the next step afresh: stop,
 * poll, retry, ask for permission or start a notice's delay. When the delay ends, delayFired
 * checks page and notice again before opening the popup. `showing_` covers both the question and
 * the popup, so at most one of them is open, and it must be cleared when either completes or no
 * further notice is scheduled. Callbacks that can outlive the host hold a weak reference to
 * `alive_` and test it before touching members.
 */
#include "services/notices/page_notice_host.h"

#include <QBoxLayout>
#include <QPushButton>

#include "framework/dialogs.h"
#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "services/client/account_service.h"
#include "services/client/service_timers.h"
#include "services/notices/notice_detail_dialog.h"
#include "services/notices/page_notice_service.h"
#include "shell/app_keys.h"
#include "shell/app_observables.h"
#include "shell/app_services.h"
#include "shell/home/route_tracker.h"
#include "shell/kits/app_dialogs.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {

// Null has two meanings here, no running tool or a tool whose navigator is not built yet;
// hasActiveTool tells them apart.
framework::Navigator* activeToolNavigator(ToolSessionManager& sessions) {
    const std::shared_ptr<ToolSession> session = sessions.activeSession();
    if (!session || !session->navigatorKey) return nullptr;
    return session->navigatorKey->currentState();
}

bool hasActiveTool(ToolSessionManager& sessions) {
    return sessions.activeSession() != nullptr;
}

}  // namespace

std::optional<NoticePage> noticePageOf(framework::Navigator* toolNavigator,
                                       framework::Navigator* rootNavigator,
                                       const QString& homeSection) {
    const bool toolActive = toolNavigator != nullptr;
    framework::Navigator* navigator = toolActive ? toolNavigator : rootNavigator;
    if (!navigator) return std::nullopt;
    framework::Route* top = navigator->currentRoute();
    // During a transition the answer is none, so evaluate looks again after kRetry instead of
    // opening a popup over a moving page.
    if (!top || !top->isCurrent() || navigator->isTransitioning()) return std::nullopt;
    // Another kind of route on top also gives none, even when a known page lies beneath it.
    if (!dynamic_cast<framework::PageRoute*>(top) && !dynamic_cast<framework::DialogRoute*>(top)) {
        return std::nullopt;
    }
    const QString name = top->settings().name;
    // This test comes before the `toolActive` one, so a tool route counts on the root navigator
    // too. "/tool/" has six characters, so "/tool/merge" gives "merge".
    if (name.startsWith(QLatin1String("/tool/"))) {
        return NoticePage{navigator, name.mid(6).toStdString()};
    }
    // Inside a tool's own navigator only the tool routes count; a "/" there is not the home page.
    if (toolActive) return std::nullopt;
    if (name == QLatin1String("/search")) return NoticePage{navigator, "search"};
    if (name == QLatin1String("/")) {
        return NoticePage{navigator,
                          homeSection.isEmpty() ? std::string("home") : homeSection.toStdString()};
    }
    return std::nullopt;
}

std::optional<NoticePage> currentNoticePage() {
    ToolSessionManager& sessions = toolSessionManager();
    framework::Navigator* tool = activeToolNavigator(sessions);
    framework::Navigator* root = rootNavigatorKey().currentState();
    // A running tool whose navigator is not there yet falls back to the root navigator, but
    // still keeps the home pages out.
    if (!tool && hasActiveTool(sessions)) {
        if (!root) return std::nullopt;
        std::optional<NoticePage> page = noticePageOf(root, nullptr, QString());
        return page;
    }
    return noticePageOf(tool, root, currentMainPage().value());
}

framework::ValueNotifier<std::int64_t>& noticeAccountId() {
    // The account layer publishes the signed-in account's id there.
    return signedInAccountId();
}

framework::Future<bool> askNoticePermission(framework::Navigator* navigator) {
    framework::DialogOptions options;
    options.barrierDismissible = true;
    options.key = QStringLiteral("page-notice-permission");
    // noticePageOf does not know this route name, so while the question is on top there is no
    // notice page.
    options.routeName = QStringLiteral("/page-notice-permission");
    options.useRootNavigator = false;
    options.maxWidth = 440;
    try {
        return framework::showAppDialog(
                   navigator,
                   [navigator](QWidget* parent) -> QWidget* {
                       auto* body = new QWidget(parent);
                       auto* column = new QVBoxLayout(body);
                       column->setContentsMargins(24, 20, 24, 12);
                       column->setSpacing(12);
                       column->addWidget(dialogTitle(QStringLiteral("গুরুত্বপূর্ণ নোটিশ দেখাব?")));
                       column->addWidget(dialogText(
                           QStringLiteral("অ্যাপ ব্যবহার ও নতুন নির্দেশনা popup-এ দেখানো হবে। "
                                          "বন্ধ রাখলেও উপরের নোটিশ বাটন থেকে পড়তে পারবেন।")));
                       auto* buttons = new QHBoxLayout;
                       buttons->addStretch(1);
                       QPushButton* deny = dialogAnswerButton(QStringLiteral("এখন নয়"), false);
                       framework::setKey(deny, QStringLiteral("page-notice-deny"));
                       QPushButton* allow = dialogAnswerButton(QStringLiteral("অনুমতি দিন"), true,
                                                               DialogButtonKind::filled);
                       framework::setKey(allow, QStringLiteral("page-notice-allow"));
                       buttons->addWidget(deny);
                       buttons->addWidget(allow);
                       column->addLayout(buttons);
                       // The dialogs' own look: "এখন নয়" a plain text button, "অনুমতি দিন"
                       // filled.
                       applyLightDialogTheme(body, navigator, true);
                       return body;
                   },
                   options)
            .then([](const std::any& answer) {
                // The pointer form of any_cast gives null instead of throwing, so a dialog closed
                // without an answer reads as false.
                const bool* allowed = std::any_cast<bool>(&answer);
                return allowed != nullptr && *allowed;
            });
    } catch (...) {
        // An exception while opening becomes a failed future, so the caller has just one path to
        // handle.
        return framework::Future<bool>::failed(std::current_exception());
    }
}

PageNoticeHost::PageNoticeHost(PageNoticeHostSources sources, QWidget* parent)
    : QWidget(parent), s_(std::move(sources)) {
    // The layer lies above the pages, so mouse events have to pass through it to what is beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    framework::setKey(this, QStringLiteral("page-notice-host"));
    // From here on these sources are set and used without a null check. Only `refreshAccountId`
    // and `refreshToolStatus` may stay empty, so each call of them is guarded.
    if (!s_.service) s_.service = &pageNoticeService();
    if (!s_.lifecycle) s_.lifecycle = &framework::AppLifecycle::instance();
    if (!s_.homeShellReady) s_.homeShellReady = &mainShellReady();
    if (!s_.homeSection) s_.homeSection = &currentMainPage();
    if (!s_.routeChanges) s_.routeChanges = &routeRevision();
    if (!s_.sessions) s_.sessions = &toolSessionManager();
    if (!s_.accountId) s_.accountId = &noticeAccountId();
    if (!s_.timers) s_.timers = &uiTimers();
    if (!s_.currentPage) s_.currentPage = [] { return currentNoticePage(); };
    if (!s_.askPermission) s_.askPermission = askNoticePermission;
    if (!s_.showPopup) {
        // The lambda captures the service pointer and not the host, so it does not depend on the
        // host's lifetime.
        PageNoticeService* service = s_.service;
        s_.showPopup = [service](framework::Navigator* navigator, const PageNotice& notice) {
            return showNoticeDetail(navigator, notice, service, true);
        };
    }
    resumed_ = s_.lifecycle->state() == framework::AppLifecycleState::resumed;
    if (s_.refreshAccountId) s_.refreshAccountId();
    // The handles fill `subs_` exactly; another listener needs a larger array in the header.
    subs_[0] = s_.lifecycle->observe(
        [this](framework::AppLifecycleState state) { lifecycleChanged(state); });
    subs_[1] = s_.service->listen([this] { queueEvaluation(); });
    subs_[2] = s_.homeShellReady->listen([this] { queueEvaluation(); });
    subs_[3] = s_.homeSection->listen([this] { queueEvaluation(); });
    subs_[4] = s_.routeChanges->listen([this] { queueEvaluation(); });
    subs_[5] = s_.sessions->listen([this] { queueEvaluation(); });
    subs_[6] = s_.accountId->listen([this] { queueEvaluation(); });
    // The first evaluation is queued by hand, since none of the watched values may change after
    // creation.
    queueEvaluation();
}

// Defined here and not in the header, where ServiceTimer is only declared: destroying the
// unique_ptr members needs the full type.
PageNoticeHost::~PageNoticeHost() {
    delay_.reset();
    poll_.reset();
}

bool PageNoticeHost::polling() const {
    return poll_ && poll_->isActive();
}

// A one-shot timer that has fired stays in `delay_`, so the pointer alone does not tell whether a
// delay is running.
bool PageNoticeHost::delayPending() const {
    return delay_ && delay_->isActive();
}

std::optional<std::string> PageNoticeHost::scheduledViewKey() const {
    // `scheduledNotice_` is not cleared when its timer is dropped, so it means something only
    // while the delay is pending.
    if (!delayPending() || !scheduledNotice_) return std::nullopt;
    return noticeViewKey(*scheduledNotice_);
}

std::int64_t PageNoticeHost::accountId() const {
    return s_.accountId->value();
}

// The account is part of the key, so a notice shown to one account can still pop up for another in
// the same run. Account 7, id "abc" and revision "2" give "7:abc:2".
std::string PageNoticeHost::shownKey(const PageNotice& notice) const {
    return std::to_string(accountId()) + ":" + noticeViewKey(notice);
}

void PageNoticeHost::queueEvaluation() {
    if (queued_) return;
    queued_ = true;
    std::weak_ptr<bool> alive = alive_;
    framework::afterThisFrame([this, alive] {
        if (alive.expired()) return;
        // Cleared before evaluate runs, so that a change made during the evaluation can queue
        // another one.
        queued_ = false;
        evaluate();
    });
}

void PageNoticeHost::lifecycleChanged(framework::AppLifecycleState state) {
    resumed_ = state == framework::AppLifecycleState::resumed;
    // The stored session may have changed while the app was away.
    if (resumed_ && s_.refreshAccountId) s_.refreshAccountId();
    if (resumed_ && s_.homeShellReady->value()) s_.service->refresh(true);
    // Needed when the app leaves the foreground as well: that evaluation is what drops the delay
    // and the poll.
    queueEvaluation();
}

void PageNoticeHost::evaluate() {
    // Every evaluation cancels the pending delay, and the wait starts again from zero. With a
    // delay of 5 seconds and a route change after 3, the notice appears about 8 seconds after the
    // first start.
    delay_.reset();
    if (!resumed_ || !s_.homeShellReady->value()) {
        poll_.reset();
        return;
    }
    const std::int64_t account = accountId();
    PageNoticeService* service = s_.service;
    if (!polling()) {
        // The first refresh is made here, once the account is set, and is not left to the poll's
        // ticks.
        service->setAccount(account).then([service] { service->refresh(); });
        auto refreshStatus = s_.refreshToolStatus;
        poll_ =
            s_.timers->periodic(std::chrono::duration_cast<std::chrono::milliseconds>(kPollPeriod),
                                [service, refreshStatus] {
                                    service->refresh();
                                    if (refreshStatus) refreshStatus();
                                });
    }
    service->setAccount(account);
    // Until the service has loaded the records of this very account, nothing may be judged by
    // them. No retry is started here; the next look comes from one of the listeners.
    if (showing_ || !service->loaded() || service->accountKey() != std::to_string(account)) return;

    const std::optional<NoticePage> page = s_.currentPage();
    std::weak_ptr<bool> alive = alive_;
    if (!page) {
        delay_ = s_.timers->once(kRetry, [this, alive] {
            if (!alive.expired()) queueEvaluation();
        });
        return;
    }
    if (!service->popupPermission()) {
        // Set before the question opens, so evaluations that run meanwhile stop at the check above
        // and do not ask a second time.
        showing_ = true;
        s_.askPermission(page->navigator)
            .onComplete([this, alive, service](const framework::Future<bool>& answer) {
                // Closing the question without a button counts as a "no".
                const bool allowed = !answer.hasError() && answer.value();
                // The next look waits for the answer to be kept: looking before it is would find
                // no answer yet and ask the same question again.
                service->setPopupPermission(allowed).onComplete(
                    [this, alive](const framework::Future<void>&) {
                        // The answer is handed to the service even when the host is gone by now;
                        // only the host's own state is then left alone.
                        if (alive.expired()) return;
                        showing_ = false;
                        queueEvaluation();
                    });
            });
        return;
    }
    // The first match in the service's order wins. The others get their turn after it closes, when
    // the next evaluation skips it through `shownThisRun_`.
    for (const PageNotice& notice : service->activeNotices()) {
        if (!service->isEligible(notice, page->name)) continue;
        if (shownThisRun_.count(shownKey(notice))) continue;
        // Notice and page are copied because the service's list and the user's place can change
        // while the delay runs.
        scheduledNotice_ = notice;
        scheduledPage_ = page;
        delay_ = s_.timers->once(std::chrono::seconds(notice.delay), [this, alive] {
            if (!alive.expired()) delayFired();
        });
        return;
    }
}

void PageNoticeHost::delayFired() {
    if (!resumed_ || showing_ || !scheduledNotice_ || !scheduledPage_) return;
    const std::optional<NoticePage> page = s_.currentPage();
    const PageNotice chosen = *scheduledNotice_;
    const std::string key = noticeViewKey(chosen);
    // Keys are compared, so a notice republished with a new revision during the delay no longer
    // counts as active and is scheduled afresh.
    bool stillActive = false;
    for (const PageNotice& notice : s_.service->activeNotices()) {
        if (noticeViewKey(notice) == key) stillActive = true;
    }
    // Both navigator and name must match, so the same page name on another navigator counts as a
    // different page. The null test has to come first because the later ones read `page`.
    if (!page || *page != *scheduledPage_ || !stillActive ||
        !s_.service->isEligible(chosen, page->name)) {
        queueEvaluation();
        return;
    }
    // Marked before opening, so a popup that fails to open is not tried again by the evaluation
    // that follows.
    shownThisRun_.insert(shownKey(chosen));
    showing_ = true;
    std::weak_ptr<bool> alive = alive_;
    framework::Future<void> shown;
    try {
        shown = s_.showPopup(page->navigator, chosen);
    } catch (...) {
        // A throw becomes a failed future, so the handler below clears `showing_` in this case
        // too; left set, it would block every later popup.
        shown = framework::Future<void>::failed(std::current_exception());
    }
    shown.onComplete([this, alive](const framework::Future<void>&) {
        if (alive.expired()) return;
        showing_ = false;
        queueEvaluation();
    });
}

}  // namespace quillmark
