#pragma once
// Which routes every navigator of the app holds, so that the page-notice service can tell which
// page is on screen, and `routeRevision`, raised after the frame of every change so that the
// notice host evaluates again. The root navigator has one app-wide tracker; each tool session's
// navigator gets its own, which also hands every route that leaves it to the session host.

#include <functional>
#include <vector>

#include "framework/listenable.h"
#include "framework/navigator.h"

namespace quillmark {

struct RootAppServices;

class RouteTracker : public framework::NavigatorObserver {
  public:
    // `onRouteLeft` receives each route popped, removed or replaced away; `watched` is the
    // route the session host cares about (kept for it, not interpreted here).
    explicit RouteTracker(std::function<void(framework::Route*)> onRouteLeft = {},
                          framework::Route* watched = nullptr);
    ~RouteTracker() override;

    // Oldest first, top last.
    const std::vector<framework::Route*>& routes() const { return routes_; }
    framework::Route* watchedRoute() const { return watched_; }
    void setWatchedRoute(framework::Route* route) { watched_ = route; }

    // Empties the list (a tracker moved to a new navigator starts from that navigator's
    // routes); nothing is announced.
    void forgetRoutes() { routes_.clear(); }

    void didPush(framework::Route* route, framework::Route* previousRoute) override;
    void didPop(framework::Route* route, framework::Route* previousRoute) override;
    void didRemove(framework::Route* route, framework::Route* previousRoute) override;
    void didReplace(framework::Route* newRoute, framework::Route* oldRoute) override;

  private:
    friend void untrackRoute(RouteTracker& tracker, framework::Route* route);
    void left(framework::Route* route);
    std::vector<framework::Route*> routes_;
    std::function<void(framework::Route*)> onRouteLeft_;
    framework::Route* watched_;
};

// Takes the route out of the tracker's list and announces the change.
void untrackRoute(RouteTracker& tracker, framework::Route* route);
// Records the tracker as its navigator's (when it is attached to one) and raises
// `routeRevision` by one after the current frame.
void announceRouteChange(RouteTracker& tracker);
// The tracker last announced for the navigator, or null (also once the navigator is gone).
RouteTracker* trackerOfNavigator(const framework::Navigator* navigator);
// Rises by one after each frame in which a tracked navigator changed; starts at 0.
framework::ValueNotifier<int>& routeRevision();

// The app-wide tracker of the root navigator; created on first use, never destroyed.
RouteTracker& appRouteTracker();
// Makes the app-wide tracker an observer of `root` (once); moved to another root navigator it
// starts over with that navigator's routes.
void attachAppRouteTracker(framework::Navigator* root);

// Registers the app-wide tracker on the root navigator as the frame builds its layers (around
// the layers' content frame already set), and gives every tool session's navigator a tracker of
// its own that watches the tool's page and reports routes leaving to the session host.
void installRouteTrackers(RootAppServices& services);

}  // namespace quillmark
