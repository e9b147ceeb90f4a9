#pragma once
// Navigation: a navigator hosts a stack of routes, each shown as a page filling the navigator.
//
// A pushed route's future completes with the value it is popped with (empty when it is popped
// without one or removed). Pages below the topmost opaque route are hidden but keep their state.
// Transitions run over the route's duration, at zero length where the media settings disable
// animations (the app frame sets that when the motion level is off).

#include <QPointer>
#include <QString>
#include <QWidget>
#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/curves.h"
#include "framework/future.h"
#include "framework/global_key.h"
#include "framework/page_transition.h"
#include "framework/subscription.h"

namespace quillmark::framework {

class Navigator;

struct RouteSettings {
    QString name;
    std::any arguments;
};

class Route {
  public:
    explicit Route(RouteSettings settings = RouteSettings());
    virtual ~Route();
    Route(const Route&) = delete;
    Route& operator=(const Route&) = delete;

    const RouteSettings& settings() const { return settings_; }
    // The navigator that holds the route, or null before it is pushed and after it left.
    Navigator* navigator() const;
    // The route's page while it is installed.
    QWidget* page() const { return page_; }
    // On a navigator's stack (not yet popped or removed).
    bool isActive() const { return active_; }
    // The topmost route of its navigator.
    bool isCurrent() const;
    // The bottom route of its navigator.
    bool isFirst() const;
    // Completes with the pop result.
    Future<std::any> popped() const { return promise_.future(); }

    // False for routes that let the routes below show through (dialogs, sheets, menus).
    virtual bool opaque() const { return true; }
    // Whether a tap on the barrier or Escape asks the route to pop.
    virtual bool barrierDismissible() const { return false; }
    virtual std::chrono::milliseconds transitionDuration() const;
    virtual std::chrono::milliseconds reverseTransitionDuration() const {
        return transitionDuration();
    }
    virtual Curve transitionCurve() const { return Curves::fastOutSlowIn; }

    // Pop guards: each answers whether a pop may go ahead now. maybePop asks them all; a refusal
    // calls the refused callbacks. Both registrations end with their handles.
    [[nodiscard]] Subscription addPopGuard(std::function<bool()> allowsPop);
    [[nodiscard]] Subscription onPopRefused(std::function<void()> callback);
    bool allowsPop() const;

    // The route whose page holds `widget`, or null.
    static Route* of(const QWidget* widget);

  protected:
    // Builds the route's page (parented to `parent`, the navigator).
    virtual QWidget* buildPage(QWidget* parent) = 0;
    // Places the page in `area` at transition progress `progress` (eased; 1 is settled).
    virtual void applyTransition(QWidget* page, const QRect& area, double progress);
    // The page transition of `applyTransition`; the theme's when not set.
    std::optional<PageTransition> transition_;

  private:
    friend class Navigator;
    void notifyPopRefused();

    RouteSettings settings_;
    QPointer<Navigator> navigator_;
    QPointer<QWidget> page_;
    bool active_ = false;
    Promise<std::any> promise_;
    struct Guards;
    std::shared_ptr<Guards> guards_;
};

// A full page built by a function.
class PageRoute : public Route {
  public:
    using Builder = std::function<QWidget*(QWidget* parent)>;
    explicit PageRoute(Builder builder, RouteSettings settings = RouteSettings(),
                       std::optional<PageTransition> transition = std::nullopt,
                       std::chrono::milliseconds duration = std::chrono::milliseconds(300),
                       bool opaque = true);

    bool opaque() const override { return opaque_; }
    std::chrono::milliseconds transitionDuration() const override { return duration_; }

  protected:
    QWidget* buildPage(QWidget* parent) override;

  private:
    Builder builder_;
    std::chrono::milliseconds duration_;
    bool opaque_;
};

// Told about every change of a navigator's stack, after the change.
class NavigatorObserver {
  public:
    virtual ~NavigatorObserver() = default;
    Navigator* navigator() const { return navigator_; }

    virtual void didPush(Route* route, Route* previousRoute) {}
    virtual void didPop(Route* route, Route* previousRoute) {}
    virtual void didRemove(Route* route, Route* previousRoute) {}
    virtual void didReplace(Route* newRoute, Route* oldRoute) {}

  private:
    friend class Navigator;
    QPointer<Navigator> navigator_;
};

// A process-wide handle to one navigator, which may be unmounted (then null).
class NavigatorKey : public GlobalKey<Navigator> {
  public:
    Navigator* currentState() const { return currentWidget(); }
};

class Navigator : public QWidget {
    Q_OBJECT
    // Read by name where the type is out of reach, as a window checker waiting for pages to rest.
    Q_PROPERTY(bool transitioning READ isTransitioning)
  public:
    explicit Navigator(QWidget* parent = nullptr, NavigatorKey* key = nullptr);
    // A navigator that shares the ownership of its key: the key it detaches from at its end is
    // still there however the owners of the key and of the navigator's widgets go.
    Navigator(QWidget* parent, std::shared_ptr<NavigatorKey> key);
    ~Navigator() override;

    // The nearest navigator at or above `widget` (the outermost one with `root`), or null.
    static Navigator* maybeOf(const QWidget* widget, bool root = false);

    // Observers are not owned; remove one before destroying it.
    void addObserver(NavigatorObserver* observer);
    void removeObserver(NavigatorObserver* observer);

    // Pushes `route` on top (the first route appears without a transition).
    Future<std::any> push(std::shared_ptr<Route> route);
    // Pushes and answers the result as T (empty when absent or of another type).
    template <class T>
    Future<std::optional<T>> pushFor(std::shared_ptr<Route> route) {
        return push(std::move(route)).then([](const std::any& result) -> std::optional<T> {
            if (const T* value = std::any_cast<T>(&result)) return *value;
            return std::nullopt;
        });
    }
    // Pushes `route` and, once it has entered, removes the current top route, which completes
    // with `result`.
    Future<std::any> pushReplacement(std::shared_ptr<Route> route, std::any result = std::any());

    // Pops the top route with `result`; false when only one route is left.
    bool pop(std::any result = std::any());
    // Asks the top route's pop guards first: a refusal calls its refused callbacks and nothing
    // is popped. Answers whether a route was popped.
    bool maybePop(std::any result = std::any());
    bool canPop() const;
    // Pops until `keep` accepts the top route (or one route is left).
    void popUntil(const std::function<bool(const Route&)>& keep);
    // Takes `route` off the stack at once; its future completes empty.
    void removeRoute(Route* route);
    // Puts `newRoute` in the place of `oldRoute` at once; the old future completes empty.
    void replaceRoute(Route* oldRoute, std::shared_ptr<Route> newRoute);

    std::vector<Route*> routes() const;
    Route* currentRoute() const;
    int routeCount() const;
    // True while a route is entering or leaving.
    bool isTransitioning() const;

    // How long a transition of `wanted` length takes here.
    std::chrono::milliseconds effectiveTransitionDuration(std::chrono::milliseconds wanted) const;

    QSize sizeHint() const override;

  signals:
    void routesChanged();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Entry;
    void install(const std::shared_ptr<Entry>& entry);
    void runTransition(const std::shared_ptr<Entry>& entry, double target,
                       std::chrono::milliseconds length, std::function<void()> done);
    void applyProgress(Entry& entry);
    void finishLeaving(const std::shared_ptr<Entry>& entry);
    void discardPage(Entry& entry);
    void updateStacking();
    // Gives the keyboard to the page: the page itself when it takes focus, else its first child
    // that does; with `preferText` (a dialog or sheet) its first text field before any other.
    void focusInto(QWidget* page, bool preferText = false);
    void trapFocus(QWidget* now);
    int indexOf(const Route* route) const;

    std::shared_ptr<NavigatorKey> keyOwner_;
    NavigatorKey* key_;
    std::vector<std::shared_ptr<Entry>> stack_;
    std::vector<std::shared_ptr<Entry>> leaving_;
    std::vector<NavigatorObserver*> observers_;
};

}  // namespace quillmark::framework
