/*
 * Keeps a list of routes per navigator and a file-wide table saying which tracker belongs to which
 * navigator. Navigator callbacks edit the tracker's list and then call `announceRouteChange`,
 * which refreshes the table and schedules a rise of the shared revision. Readers listen to the
 * revision and look a tracker up with `trackerOfNavigator`. The root navigator's tracker is
 * attached while the content frame is built; session trackers come from a factory. The table and
 * revision are unlocked statics, so all of this belongs on one thread.
 */
#include "shell/home/route_tracker.h"

#include <QPointer>
#include <algorithm>
#include <utility>

#include "framework/frame_scheduler.h"
#include "shell/app_keys.h"
#include "shell/root_app_services.h"
#include "shell/tabs/tool_session_host.h"

namespace quillmark {

namespace {

// The navigator is held weakly and reads as null once deleted. The tracker is a bare pointer, kept
// valid by the RouteTracker destructor removing its entries.
struct Association {
    QPointer<framework::Navigator> navigator;
    RouteTracker* tracker = nullptr;
};

std::vector<Association>& associations() {
    static std::vector<Association> list;
    return list;
}

// Drops entries of deleted navigators, so the table does not grow with each navigator that comes
// and goes.
void prune() {
    auto& list = associations();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Association& a) { return a.navigator.isNull(); }),
               list.end());
}

}  // namespace

framework::ValueNotifier<int>& routeRevision() {
    static auto* revision = new framework::ValueNotifier<int>(0);
    return *revision;
}

RouteTracker::RouteTracker(std::function<void(framework::Route*)> onRouteLeft,
                           framework::Route* watched)
    : onRouteLeft_(std::move(onRouteLeft)), watched_(watched) {}

// Without this, `trackerOfNavigator` could return a destroyed tracker while its navigator lives
// on.
RouteTracker::~RouteTracker() {
    auto& list = associations();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Association& a) { return a.tracker == this; }),
               list.end());
}

void RouteTracker::left(framework::Route* route) {
    if (onRouteLeft_) onRouteLeft_(route);
}

void RouteTracker::didPush(framework::Route* route, framework::Route*) {
    routes_.push_back(route);
    announceRouteChange(*this);
}

void RouteTracker::didPop(framework::Route* route, framework::Route*) {
    // The callback runs before the route is untracked, so during it `routes()` still contains the
    // route.
    left(route);
    untrackRoute(*this, route);
}

void RouteTracker::didRemove(framework::Route* route, framework::Route*) {
    left(route);
    untrackRoute(*this, route);
}

void RouteTracker::didReplace(framework::Route* newRoute, framework::Route* oldRoute) {
    auto it = std::find(routes_.begin(), routes_.end(), oldRoute);
    // Replaces in place to keep the stack order: with B replaced by D, [A, B, C] becomes [A, D,
    // C], whereas removing and pushing would wrongly put D on top.
    if (it != routes_.end()) *it = newRoute;
    if (oldRoute) left(oldRoute);
    announceRouteChange(*this);
}

void untrackRoute(RouteTracker& tracker, framework::Route* route) {
    auto& routes = tracker.routes_;
    routes.erase(std::remove(routes.begin(), routes.end(), route), routes.end());
    announceRouteChange(tracker);
}

void announceRouteChange(RouteTracker& tracker) {
    prune();
    if (framework::Navigator* navigator = tracker.navigator()) {
        auto& list = associations();
        auto it = std::find_if(list.begin(), list.end(), [navigator](const Association& a) {
            return a.navigator == navigator;
        });
        // One entry per navigator: a later tracker takes over the existing entry, so the last one
        // to announce wins.
        if (it != list.end()) {
            it->tracker = &tracker;
        } else {
            list.push_back({navigator, &tracker});
        }
    }
    // Each change asks for its own step; listeners only need to know that it changed.
    framework::afterThisFrame([] { routeRevision().setValue(routeRevision().value() + 1); });
}

RouteTracker* trackerOfNavigator(const framework::Navigator* navigator) {
    if (!navigator) return nullptr;
    prune();
    for (const auto& a : associations()) {
        if (a.navigator == navigator) return a.tracker;
    }
    return nullptr;
}

// Never destroyed, so its destructor cannot run at exit against the static table it would have to
// edit.
RouteTracker& appRouteTracker() {
    static auto* tracker = new RouteTracker();
    return *tracker;
}

void attachAppRouteTracker(framework::Navigator* root) {
    if (!root) return;
    RouteTracker& tracker = appRouteTracker();
    // The frame function may run more than once; returning here keeps the replay below from
    // listing the same routes twice.
    if (tracker.navigator() == root) return;
    tracker.forgetRoutes();
    // Observing precedes the replay because each `didPush` announces the change, and that records
    // the tracker under its `navigator()`.
    root->addObserver(&tracker);
    // Routes already on the navigator count as pushed, in their order.
    framework::Route* below = nullptr;
    // A navigator holding [A, B] gives didPush(A, null) and then didPush(B, A), so the revision is
    // asked to rise twice.
    for (framework::Route* route : root->routes()) {
        tracker.didPush(route, below);
        below = route;
    }
}

void installRouteTrackers(RootAppServices& services) {
    auto framed = services.layers.contentFrame;
    // Wraps the frame function already set, held by value, so earlier decoration of the content
    // still applies; with none set the content passes through unchanged.
    services.layers.contentFrame = [framed](QWidget* content) -> QWidget* {
        // The frame makes its root navigator before its layers and pushes the home route after
        // them, so the tracker sees every route of the root navigator.
        attachAppRouteTracker(rootNavigatorKey().currentState());
        return framed ? framed(content) : content;
    };
    setSessionRouteTrackerFactory([](framework::Route* watched) {
        return std::make_unique<RouteTracker>(std::function<void(framework::Route*)>(), watched);
    });
}

}  // namespace quillmark
