#include "shell/home/route_tracker.h"

#include <QPointer>
#include <algorithm>
#include <utility>

#include "framework/frame_scheduler.h"

namespace quillmark {

namespace {

struct Association {
    QPointer<framework::Navigator> navigator;
    RouteTracker* tracker = nullptr;
};

std::vector<Association>& associations() {
    static std::vector<Association> list;
    return list;
}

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
    left(route);
    untrackRoute(*this, route);
}

void RouteTracker::didRemove(framework::Route* route, framework::Route*) {
    left(route);
    untrackRoute(*this, route);
}

void RouteTracker::didReplace(framework::Route* newRoute, framework::Route* oldRoute) {
    auto it = std::find(routes_.begin(), routes_.end(), oldRoute);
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

}  // namespace quillmark
