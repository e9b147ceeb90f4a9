#pragma once
// The running tool sessions of the tool tabs: their list, the active one, the next session id,
// the multi-tool mode and the minimise counter. The tool tabs open, show and switch sessions;
// the app frame and sign-out remove them.

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "framework/navigator.h"
#include "shell/launcher/screen_builder.h"
#include "shell/seams/clock.h"

namespace quillmark {

// One running tool of the tool tabs, with its own navigator.
struct ToolSession {
    int id = 0;
    std::string slug;
    // Builds the tool's screen (inside the tool scope and theme) on the session's navigator.
    ScreenBuilder screenBuilder;
    // The session that opened this one, if any.
    std::optional<int> openerId;
    // The smallest number from 0 not used by another running session of the same slug; tools
    // use it to keep the work of two running copies apart.
    int number = 0;
    // The session's own navigator.
    std::shared_ptr<framework::NavigatorKey> navigatorKey =
        std::make_shared<framework::NavigatorKey>();
    // The widget pictures are taken of while the session is not in front.
    QPointer<QWidget> boundary;
    // A title the tool may publish (such as the open project's name); none at start.
    framework::ValueNotifier<std::optional<QString>> title{std::nullopt};
    SystemTime openedAt;
    SystemTime lastActiveAt;
    // The value the session's result completes with when it is removed.
    std::any resultValue;
    framework::Promise<std::any> result;
    // The picture kept of the session's page while it is not shown.
    std::optional<QImage> keptPicture;
};

class ToolSessionManager : public framework::ChangeNotifier {
  public:
    ToolSessionManager();
    ~ToolSessionManager() override;

    // Adds a session for `slug` with the next id at the end of the list. Notifies nobody.
    std::shared_ptr<ToolSession> addSession(std::string slug);
    // Removes the session; when it was the active one no session is active any more; releases
    // its kept picture and completes its result with its result value when not completed yet.
    // Notifies nobody.
    void removeSession(const std::shared_ptr<ToolSession>& session);
    // Removes every session in list order, clears the active session and notifies.
    void closeAll();

    // The first session with `id`; null when the id is none or matches no running session.
    std::shared_ptr<ToolSession> sessionById(std::optional<int> id) const;
    // The sessions of `slug`, in list order.
    std::vector<std::shared_ptr<ToolSession>> sessionsOfSlug(const std::string& slug) const;
    // The session of `slug` used last (latest lastActiveAt; the earlier one in the list on equal
    // times); null when none runs.
    std::shared_ptr<ToolSession> latestSessionOfSlug(const std::string& slug) const;
    // The session in front, or null.
    std::shared_ptr<ToolSession> activeSession() const { return sessionById(activeId_); }

    // Brings a running session to front: stamps its lastActiveAt, makes it active and notifies.
    // Nothing for a session that no longer runs.
    void activate(const std::shared_ptr<ToolSession>& session);
    // Closes a running session (its result completes); when it was in front, its opener comes to
    // front when it still runs, else none is in front. Notifies.
    void closeSession(const std::shared_ptr<ToolSession>& session);
    // Back for the session in front: pops inside its navigator when it can (the tool's own pop
    // guards may refuse), else closes the session. Nothing when no session is in front.
    void closeActive();
    // Keeps the session in front and the most recently used other one; removes the rest.
    // Notifies when it removed any; answers how many it removed.
    int trimBackgroundSessions();
    // Sends the session in front to the background: stamps its lastActiveAt, clears the active
    // id, counts the minimise and notifies. Nothing when no session is in front.
    void minimiseActiveSession();

    // The time source of the lastActiveAt stamps (the system clock by default).
    void setClock(Clock clock) { clock_ = std::move(clock); }
    SystemTime now() const { return clock_ ? clock_() : systemNow(); }

    const std::vector<std::shared_ptr<ToolSession>>& sessions() const { return sessions_; }
    std::optional<int> activeSessionId() const { return activeId_; }
    void setActiveSessionId(std::optional<int> id) { activeId_ = id; }
    int nextSessionId() const { return nextId_; }
    bool multiToolMode() const { return multiToolMode_; }
    void setMultiToolMode(bool on) { multiToolMode_ = on; }
    // Counts the times a session was sent to the background.
    framework::ValueNotifier<int>& minimiseCount() { return minimiseCount_; }

  private:
    std::vector<std::shared_ptr<ToolSession>> sessions_;
    std::optional<int> activeId_;
    int nextId_ = 1;
    bool multiToolMode_ = false;
    framework::ValueNotifier<int> minimiseCount_{0};
    Clock clock_;
};

}  // namespace quillmark
