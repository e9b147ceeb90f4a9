#pragma once
// The layer above every route of the root navigator that draws the running tool sessions: one
// layer per session ("tool-session-<id>") with its own navigator, the session in front on top,
// a short entrance when a minimised session comes back, pictures of sessions for the
// running-tools panel, and the closing of sessions whose tool the service withdraws.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "framework/animation_controller.h"
#include "framework/listenable.h"
#include "framework/navigator.h"

namespace quillmark {

class ToolSessionManager;
class ToolStatusService;
struct ToolSession;

// Makes the route tracker of one session's navigator: an observer that keeps the navigator's
// routes and watches `watched` (the tool's own page). Without a factory the sessions' navigators
// have no tracker; a tool page leaving its navigator ends the session either way.
using SessionRouteTrackerFactory =
    std::function<std::unique_ptr<framework::NavigatorObserver>(framework::Route* watched)>;
void setSessionRouteTrackerFactory(SessionRouteTrackerFactory factory);

class ToolSessionHost : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSwitchMillis = 240;
    static constexpr int kRecentlyLeftMillis = 480;
    static constexpr int kPictureWidth = 360;
    // A session left for another one has its picture taken once the user has stayed a moment on
    // the new one, not in the switch itself: the new session's first frame does not wait for a
    // drawing of the old one, and a run of quick switches takes one picture per session left.
    static constexpr int kPictureDelayMillis = 300;

    // Defaults: the process-wide manager, tool status and root navigator key.
    explicit ToolSessionHost(QWidget* parent = nullptr, ToolSessionManager* manager = nullptr,
                             ToolStatusService* status = nullptr,
                             framework::NavigatorKey* rootKey = nullptr);
    ~ToolSessionHost() override;

    std::optional<int> shownId() const { return shownId_; }
    std::optional<int> recentlyLeftId() const { return recentlyLeftId_; }
    framework::AnimationController& switchController() { return *switchController_; }
    // The route kept on the root navigator while a session is in front, or null.
    framework::Route* placeholderRoute() const { return placeholder_.get(); }
    // The layer of a session, or null.
    QWidget* layerOf(int sessionId) const;
    // The navigator of a session's layer, or null.
    framework::Navigator* navigatorOf(int sessionId) const;
    // Takes a picture of the session's content now (what going home from it does).
    void takePicture(const std::shared_ptr<ToolSession>& session);
    // Takes now the pictures of sessions left for another one that are still to be taken.
    void takeDuePictures();
    // The route tracker of a session's navigator, or null (no factory, or no such session).
    framework::NavigatorObserver* routeTrackerOf(int sessionId) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct SessionLayer;
    class SessionObserver;

    void managerChanged();
    void statusChanged();
    void rebuild();
    void ensureLayer(const std::shared_ptr<ToolSession>& session);
    void placeLayers();
    void applyEntrance();
    void showPlaceholder();
    void removePlaceholder();
    void setRecentlyLeft(std::optional<int> id);
    void leaveTool(int sessionId, std::chrono::milliseconds popLength);
    void afterPop(int sessionId, std::chrono::milliseconds popLength);
    // A route left a session's navigator; the tool's own page leaving (popped, removed or
    // replaced) ends the session once its navigator is back on its base route.

    ToolSessionManager* manager_;
    ToolStatusService* status_;
    framework::NavigatorKey* rootKey_;
    std::unique_ptr<framework::AnimationController> switchController_;
    framework::ListenerHandle switchListener_;
    framework::ListenerHandle managerListener_;
    framework::ListenerHandle statusListener_;
    std::optional<int> shownId_;
    std::shared_ptr<framework::Route> placeholder_;
    framework::Subscription placeholderGuard_;
    framework::Subscription placeholderRefused_;
    std::map<int, std::unique_ptr<SessionLayer>> layers_;
    std::set<int> closingIds_;
    std::optional<int> recentlyLeftId_;
    QTimer recentlyLeftTimer_;
    // Sessions left for another one whose pictures are still to be taken.
    std::set<int> picturesDue_;
    QTimer pictureTimer_;
    // Bumped by each exit run so that an older run's end does nothing.
    int exitGeneration_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The builder for the app layers' tool-session slot.
QWidget* buildToolSessionHost(QWidget* parent);

}  // namespace quillmark
