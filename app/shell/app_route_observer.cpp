/*
 * Mirrors the navigator's route stack from its callbacks and queues one count step per callback
 * for after the frame.
 */
#include "shell/app_route_observer.h"

#include <algorithm>

#include "framework/frame_scheduler.h"

namespace quillmark {

void AppRouteObserver::didPush(framework::Route* route, framework::Route*) {
    routes_.push_back(route);
    changed();
}

void AppRouteObserver::didPop(framework::Route* route, framework::Route*) {
    std::erase(routes_, route);
    changed();
}

void AppRouteObserver::didRemove(framework::Route* route, framework::Route*) {
    std::erase(routes_, route);
    changed();
}

// The new route takes the old one's place, which keeps the bottom-first order; if the old one is
// not listed, the new one goes on top.
void AppRouteObserver::didReplace(framework::Route* newRoute, framework::Route* oldRoute) {
    auto it = std::find(routes_.begin(), routes_.end(), oldRoute);
    if (it != routes_.end()) {
        *it = newRoute;
    } else {
        routes_.push_back(newRoute);
    }
    changed();
}

// The count is read when the callback runs, so two changes in one frame take 3 to 5.
void AppRouteObserver::changed() {
    framework::afterThisFrame([] { routeChangeCount().setValue(routeChangeCount().value() + 1); });
}

AppRouteObserver& appRouteObserver() {
    static auto* observer = new AppRouteObserver();
    return *observer;
}

framework::ValueNotifier<int>& routeChangeCount() {
    static auto* count = new framework::ValueNotifier<int>(0);
    return *count;
}

}  // namespace quillmark
