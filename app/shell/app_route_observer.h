#pragma once
// The one observer of the root navigator: keeps the list of routes and, after the frame of each
// route change, counts the change in routeChangeCount.

#include <vector>

#include "framework/listenable.h"
#include "framework/navigator.h"

namespace quillmark {

class AppRouteObserver : public framework::NavigatorObserver {
  public:
    // The routes of the root navigator, bottom first, as last observed.
    const std::vector<framework::Route*>& routes() const { return routes_; }

    void didPush(framework::Route* route, framework::Route* previousRoute) override;
    void didPop(framework::Route* route, framework::Route* previousRoute) override;
    void didRemove(framework::Route* route, framework::Route* previousRoute) override;
    void didReplace(framework::Route* newRoute, framework::Route* oldRoute) override;

  private:
    void changed();
    std::vector<framework::Route*> routes_;
};

// Created once with an empty list; never disposed.
AppRouteObserver& appRouteObserver();
// Route changes of the root navigator so far; starts at 0.
framework::ValueNotifier<int>& routeChangeCount();

}  // namespace quillmark
