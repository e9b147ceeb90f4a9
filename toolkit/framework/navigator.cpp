/*
 * Keeps a stack of entries, each pairing a route with the page widget it built, and moves pages in
 * and out as the stack changes. A push or pop edits the stack, sets stacking and visibility, tells
 * the observers, settles the focus and then starts the animation, whose ticks go through
 * applyProgress to the route. Popped and replaced entries wait in a second list until a transition
 * ends and finishLeaving discards the page. A dynamic property on the page leads from a widget
 * inside it back to its route. Routes are active only while they are on the stack.
 */
#include "framework/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/animation_controller.h"
#include "framework/motion.h"
#include "framework/screen.h"
#include "framework/theme.h"

namespace quillmark::framework {

namespace {

const char* const kRouteProperty = "_qm_route";

// Mounts the screens of a new page, parents before children.
void mountScreens(QWidget* page) {
    if (auto* screen = qobject_cast<Screen*>(page)) screen->mount();
    const QList<Screen*> below = page->findChildren<Screen*>();
    for (Screen* s : below) s->mount();
}

bool takesFocus(const QWidget* w) {
    // isVisible is true only when every ancestor is shown too, so focus can be moved into a page
    // only after its show(). Click-only widgets fail the TabFocus test.
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible();
}

}  // namespace

// --- Route -------------------------------------------------------------------------------------

struct Route::Guards {
    std::uint64_t next = 1;
    std::vector<std::pair<std::uint64_t, std::function<bool()>>> guards;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> refused;
};

Route::Route(RouteSettings settings)
    : settings_(std::move(settings)), guards_(std::make_shared<Guards>()) {}

Route::~Route() = default;

Navigator* Route::navigator() const {
    return navigator_;
}

bool Route::isCurrent() const {
    // active_ has to be tested first: install sets navigator_ and a pop leaves it set, so the
    // pointer alone does not tell that the route is still on the stack.
    return active_ && navigator_ && navigator_->currentRoute() == this;
}

bool Route::isFirst() const {
    if (!active_ || !navigator_) return false;
    const auto all = navigator_->routes();
    return !all.empty() && all.front() == this;
}

std::chrono::milliseconds Route::transitionDuration() const {
    return std::chrono::milliseconds(300);
}

Subscription Route::addPopGuard(std::function<bool()> allowsPop) {
    const std::uint64_t id = guards_->next++;
    guards_->guards.emplace_back(id, std::move(allowsPop));
    std::weak_ptr<Guards> weak = guards_;
    return Subscription([weak, id] {
        if (auto g = weak.lock()) {
            std::erase_if(g->guards, [id](const auto& e) { return e.first == id; });
        }
    });
}

Subscription Route::onPopRefused(std::function<void()> callback) {
    const std::uint64_t id = guards_->next++;
    guards_->refused.emplace_back(id, std::move(callback));
    std::weak_ptr<Guards> weak = guards_;
    return Subscription([weak, id] {
        if (auto g = weak.lock()) {
            std::erase_if(g->refused, [id](const auto& e) { return e.first == id; });
        }
    });
}

bool Route::allowsPop() const {
    // Runs on a copy, so a guard may add or cancel guards while it is called; the change counts
    // from the next call. The first refusal ends the loop and later guards are not asked.
    const auto snapshot = guards_->guards;
    for (const auto& [id, guard] : snapshot) {
        if (guard && !guard()) return false;
    }
    return true;
}

void Route::notifyPopRefused() {
    const auto snapshot = guards_->refused;
    for (const auto& [id, callback] : snapshot) {
        if (callback) callback();
    }
}

Route* Route::of(const QWidget* widget) {
    // The nearest marked page wins, so a widget in a nested navigator answers the inner route.
    // Setting an invalid QVariant removes a dynamic property, so a discarded page no longer
    // answers its route.
    for (const QObject* o = widget; o; o = o->parent()) {
        const QVariant v = o->property(kRouteProperty);
        if (v.isValid()) return reinterpret_cast<Route*>(v.value<quintptr>());
    }
    return nullptr;
}

void Route::applyTransition(QWidget* page, const QRect& area, double progress) {
    applyPageTransition(transition_.value_or(themeOf(page).pageTransition), page, area, progress);
}

// --- PageRoute ---------------------------------------------------------------------------------

PageRoute::PageRoute(Builder builder, RouteSettings settings,
                     std::optional<PageTransition> transition, std::chrono::milliseconds duration,
                     bool opaque)
    : Route(std::move(settings)),
      builder_(std::move(builder)),
      duration_(duration),
      opaque_(opaque) {
    transition_ = transition;
}

QWidget* PageRoute::buildPage(QWidget* parent) {
    QWidget* page = builder_ ? builder_(parent) : nullptr;
    if (!page) page = new QWidget(parent);
    // An opaque page paints the theme's page background, so nothing below shows through while
    // it moves.
    if (opaque_) page->setAutoFillBackground(true);
    return page;
}

// --- Navigator ---------------------------------------------------------------------------------

struct Navigator::Entry {
    enum class State { entering, idle, leaving };
    std::shared_ptr<Route> route;
    QPointer<QWidget> page;
    // Linear position, 0 out and 1 settled; applyProgress eases it only when handing it to the
    // route.
    double progress = 1.0;
    State state = State::idle;
    // True for a popped page, which moves out above the stack; false for a replaced one, which
    // stays under its successor.
    bool leavingOnTop = true;
    // Raised whenever a transition starts or is cancelled; a completion carrying an older number
    // is ignored.
    int generation = 0;
    std::unique_ptr<AnimationController> animation;
    ListenerHandle animationListener;
    QPointer<QWidget> focusBefore;
};

Navigator::Navigator(QWidget* parent, NavigatorKey* key) : QWidget(parent), key_(key) {
    if (key_) key_->attach(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { trapFocus(now); });
}

Navigator::Navigator(QWidget* parent, std::shared_ptr<NavigatorKey> key)
    : Navigator(parent, key.get()) {
    // Shared ownership keeps the key alive until the destructor body has detached it; members are
    // destroyed after that.
    keyOwner_ = std::move(key);
}

Navigator::~Navigator() {
    // QObject drops the connection only in its own destructor, after ~QWidget has cleared the
    // focus inside this navigator and so emitted focusChanged to a half-destroyed object.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (key_) key_->detach(this);
    // Top routes go first; every waiting future completes empty.
    auto all = stack_;
    all.insert(all.end(), leaving_.begin(), leaving_.end());
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Entry& e = **it;
        e.animationListener.reset();
        if (e.animation) e.animation->stop();
        e.route->active_ = false;
        e.route->promise_.complete(std::any());
        if (e.page) {
            e.page->setProperty(kRouteProperty, QVariant());
            Screen::disposeTree(e.page);
            // Deleted here, not with the other children: a sheet's content may hold on to the
            // screen under it until its own end, so the screen must outlive it.
            if (e.page->parent() == this) delete e.page.data();
        }
        e.route->page_ = nullptr;
    }
    stack_.clear();
    leaving_.clear();
}

Navigator* Navigator::maybeOf(const QWidget* widget, bool root) {
    Navigator* found = nullptr;
    for (QObject* o = const_cast<QWidget*>(widget); o; o = o->parent()) {
        if (auto* nav = qobject_cast<Navigator*>(o)) {
            found = nav;
            if (!root) return found;
        }
    }
    return found;
}

void Navigator::addObserver(NavigatorObserver* observer) {
    if (!observer || std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
        return;
    observer->navigator_ = this;
    observers_.push_back(observer);
}

void Navigator::removeObserver(NavigatorObserver* observer) {
    std::erase(observers_, observer);
    if (observer && observer->navigator_ == this) observer->navigator_ = nullptr;
}

void Navigator::install(const std::shared_ptr<Entry>& entry) {
    Route& route = *entry->route;
    // Set before buildPage, so a builder can already use the route's navigator. The property
    // follows before mountScreens, so Route::of works while screens mount.
    route.navigator_ = this;
    route.active_ = true;
    QWidget* page = route.buildPage(this);
    if (!page) page = new QWidget(this);
    // Stacking and the delete in the destructor count on the page being a direct child. setParent
    // hides a widget, so callers show the page afterwards.
    if (page->parentWidget() != this) page->setParent(this);
    page->setProperty(kRouteProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&route)));
    route.page_ = page;
    entry->page = page;
    page->setGeometry(rect());
    mountScreens(page);
}

Future<std::any> Navigator::push(std::shared_ptr<Route> route) {
    if (!route) {
        return Future<std::any>::failed(
            std::make_exception_ptr(std::invalid_argument("null route")));
    }
    // A popped route keeps page_ until its page has moved out, so it is refused during that time
    // even though it is no longer active.
    if (route->active_ || route->page_) {
        return Future<std::any>::failed(
            std::make_exception_ptr(std::logic_error("route pushed twice")));
    }
    Route* previous = currentRoute();
    auto entry = std::make_shared<Entry>();
    entry->route = route;
    // Taken before install, since building the page may move the focus. Focus outside this
    // navigator is not recorded.
    QWidget* focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus)) entry->focusBefore = focus;
    const bool first = stack_.empty();
    stack_.push_back(entry);
    install(entry);
    // The first route has nothing to move over and starts settled; later ones start at 0 and are
    // placed there before show(), so the page does not flash at its settled place.
    entry->progress = first ? 1.0 : 0.0;
    entry->state = first ? Entry::State::idle : Entry::State::entering;
    applyProgress(*entry);
    entry->page->show();
    updateStacking();

    // Copied because an observer may add or remove observers from inside the callback.
    const auto observers = observers_;
    for (NavigatorObserver* o : observers) o->didPush(route.get(), previous);
    emit routesChanged();

    // An opaque page takes the focus only if the navigator had it, so a push does not pull it from
    // elsewhere in the window; a modal route takes it regardless and prefers a text field.
    if (!route->opaque() || entry->focusBefore) focusInto(entry->page, !route->opaque());
    if (!first) {
        std::weak_ptr<Entry> weak = entry;
        runTransition(entry, 1.0, route->transitionDuration(), [this, weak] {
            auto e = weak.lock();
            if (!e || e->state != Entry::State::entering) return;
            e->state = Entry::State::idle;
            updateStacking();
        });
    }
    return route->popped();
}

Future<std::any> Navigator::pushReplacement(std::shared_ptr<Route> route, std::any result) {
    if (stack_.empty()) return push(std::move(route));
    if (!route || route->active_ || route->page_) return push(std::move(route));
    auto old = stack_.back();
    auto entry = std::make_shared<Entry>();
    entry->route = route;
    // The new route inherits the return point, so popping it puts the focus where it was before
    // the replaced route opened.
    entry->focusBefore = old->focusBefore;
    stack_.back() = entry;
    old->route->active_ = false;
    old->state = Entry::State::leaving;
    // The old page stays visible below the new one while that moves in; raising the generation
    // voids the completion of its own running transition.
    old->leavingOnTop = false;
    old->generation++;
    leaving_.push_back(old);
    install(entry);
    entry->progress = 0.0;
    entry->state = Entry::State::entering;
    applyProgress(*entry);
    entry->page->show();
    updateStacking();
    old->route->promise_.complete(std::move(result));

    const auto observers = observers_;
    for (NavigatorObserver* o : observers) o->didReplace(route.get(), old->route.get());
    emit routesChanged();
    focusInto(entry->page);

    std::weak_ptr<Entry> weakNew = entry;
    std::weak_ptr<Entry> weakOld = old;
    runTransition(entry, 1.0, route->transitionDuration(), [this, weakNew, weakOld] {
        if (auto e = weakNew.lock(); e && e->state == Entry::State::entering) {
            e->state = Entry::State::idle;
        }
        if (auto o = weakOld.lock()) finishLeaving(o);
        updateStacking();
    });
    return route->popped();
}

bool Navigator::canPop() const {
    return stack_.size() > 1;
}

bool Navigator::pop(std::any result) {
    // The last route stays: with one entry left this answers false and completes nothing. Guards
    // are asked in maybePop, not here.
    if (!canPop()) return false;
    auto entry = stack_.back();
    stack_.pop_back();
    Route* route = entry->route.get();
    route->active_ = false;
    entry->state = Entry::State::leaving;
    entry->leavingOnTop = true;
    leaving_.push_back(entry);
    // Completed once the route is off the stack, so code that continues from it finds the route
    // below on top.
    route->promise_.complete(std::move(result));
    // Must precede the focus step: the page below may have been hidden, and focusBefore is used
    // only when it is visible again.
    updateStacking();

    Route* previous = currentRoute();
    const auto observers = observers_;
    for (NavigatorObserver* o : observers) o->didPop(route, previous);
    emit routesChanged();

    QWidget* focus = QApplication::focusWidget();
    const bool focusWasInside = focus && entry->page && entry->page->isAncestorOf(focus);
    if (entry->focusBefore && entry->focusBefore->isVisible()) {
        entry->focusBefore->setFocus(Qt::OtherFocusReason);
    } else if (focusWasInside && !stack_.empty()) {
        focusInto(stack_.back()->page);
    }

    // A route popped on its way in takes a matching share of the time: at progress 0.4 with a
    // reverse duration of 300 ms it leaves in 120 ms.
    const auto length = std::chrono::milliseconds(static_cast<long long>(std::llround(
        static_cast<double>(route->reverseTransitionDuration().count()) * entry->progress)));
    std::weak_ptr<Entry> weak = entry;
    runTransition(entry, 0.0, length, [this, weak] {
        if (auto e = weak.lock()) finishLeaving(e);
    });
    return true;
}

bool Navigator::maybePop(std::any result) {
    if (stack_.empty()) return false;
    Route* top = stack_.back()->route.get();
    // Guards run even for the last route; if they agree, pop still answers false, and the refusal
    // callbacks are not called.
    if (!top->allowsPop()) {
        top->notifyPopRefused();
        return false;
    }
    return pop(std::move(result));
}

// Uses pop, so guards cannot stop it, and the bottom route remains even if keep rejects it. With
// A, B, C on the stack and keep matching A, C and then B are popped.
void Navigator::popUntil(const std::function<bool(const Route&)>& keep) {
    while (canPop() && !keep(*stack_.back()->route)) pop();
}

void Navigator::removeRoute(Route* route) {
    const int index = indexOf(route);
    if (index < 0) return;
    auto entry = stack_[static_cast<std::size_t>(index)];
    Route* previous =
        index > 0 ? stack_[static_cast<std::size_t>(index - 1)]->route.get() : nullptr;
    stack_.erase(stack_.begin() + index);
    entry->generation++;
    if (entry->animation) entry->animation->stop();
    route->active_ = false;
    route->promise_.complete(std::any());

    QWidget* focus = QApplication::focusWidget();
    const bool focusWasInside = focus && entry->page && entry->page->isAncestorOf(focus);
    discardPage(*entry);
    updateStacking();

    const auto observers = observers_;
    for (NavigatorObserver* o : observers) o->didRemove(route, previous);
    emit routesChanged();
    if (focusWasInside && !stack_.empty()) focusInto(stack_.back()->page);
}

void Navigator::replaceRoute(Route* oldRoute, std::shared_ptr<Route> newRoute) {
    const int index = indexOf(oldRoute);
    if (index < 0 || !newRoute || newRoute->active_ || newRoute->page_) return;
    auto old = stack_[static_cast<std::size_t>(index)];
    auto entry = std::make_shared<Entry>();
    entry->route = newRoute;
    entry->focusBefore = old->focusBefore;
    stack_[static_cast<std::size_t>(index)] = entry;
    old->generation++;
    if (old->animation) old->animation->stop();
    oldRoute->active_ = false;
    // The new page is built and shown before the old one is discarded, so there is no moment
    // without a page; neither of them is animated.
    install(entry);
    entry->progress = 1.0;
    entry->state = Entry::State::idle;
    applyProgress(*entry);
    entry->page->show();
    discardPage(*old);
    updateStacking();
    oldRoute->promise_.complete(std::any());

    const auto observers = observers_;
    for (NavigatorObserver* o : observers) o->didReplace(newRoute.get(), oldRoute);
    emit routesChanged();
}

std::vector<Route*> Navigator::routes() const {
    std::vector<Route*> out;
    out.reserve(stack_.size());
    for (const auto& e : stack_) out.push_back(e->route.get());
    return out;
}

Route* Navigator::currentRoute() const {
    return stack_.empty() ? nullptr : stack_.back()->route.get();
}

int Navigator::routeCount() const {
    return static_cast<int>(stack_.size());
}

bool Navigator::isTransitioning() const {
    if (!leaving_.empty()) return true;
    return std::any_of(stack_.begin(), stack_.end(),
                       [](const auto& e) { return e->state == Entry::State::entering; });
}

std::chrono::milliseconds Navigator::effectiveTransitionDuration(
    std::chrono::milliseconds wanted) const {
    if (motionLevelOf(this) == MotionLevel::off) return std::chrono::milliseconds(0);
    return std::max(wanted, std::chrono::milliseconds(0));
}

QSize Navigator::sizeHint() const {
    if (!stack_.empty() && stack_.back()->page) return stack_.back()->page->sizeHint();
    return QWidget::sizeHint();
}

void Navigator::runTransition(const std::shared_ptr<Entry>& entry, double target,
                              std::chrono::milliseconds length, std::function<void()> done) {
    const int generation = ++entry->generation;
    const auto effective = effectiveTransitionDuration(length);
    // Here done() runs before runTransition returns, so a caller must have its own bookkeeping
    // finished and start the transition as its last step.
    if (effective.count() <= 0 || entry->progress == target) {
        if (entry->animation) entry->animation->stop();
        entry->progress = target;
        applyProgress(*entry);
        done();
        return;
    }
    if (!entry->animation) {
        entry->animation = std::make_unique<AnimationController>();
        Entry* raw = entry.get();
        entry->animationListener = entry->animation->listen([this, raw] {
            raw->progress = raw->animation->value();
            applyProgress(*raw);
        });
    }
    entry->animation->setValue(entry->progress);
    QPointer<Navigator> self = this;
    std::weak_ptr<Entry> weak = entry;
    entry->animation->animateTo(target, effective).then([self, weak, generation, done] {
        auto e = weak.lock();
        if (!self || !e || e->generation != generation) return;
        done();
    });
}

void Navigator::applyProgress(Entry& entry) {
    if (!entry.page) return;
    const double eased = entry.route->transitionCurve().transform(entry.progress);
    entry.route->applyTransition(entry.page, rect(), eased);
}

void Navigator::finishLeaving(const std::shared_ptr<Entry>& entry) {
    // An entry already finished is no longer in the list, so a second call does nothing. The
    // caller's shared_ptr keeps the entry alive past the erase.
    auto it = std::find(leaving_.begin(), leaving_.end(), entry);
    if (it == leaving_.end()) return;
    leaving_.erase(it);
    discardPage(*entry);
    updateStacking();
}

void Navigator::discardPage(Entry& entry) {
    entry.animationListener.reset();
    QWidget* page = entry.page;
    entry.page = nullptr;
    entry.route->page_ = nullptr;
    if (!page) return;
    page->setProperty(kRouteProperty, QVariant());
    Screen::disposeTree(page);
    // hide() takes effect now, while deletion waits for the event loop, because the call may come
    // from a handler of a widget inside this page.
    page->hide();
    page->deleteLater();
}

void Navigator::updateStacking() {
    // raise() puts a widget on top, so the last loop wins: replaced pages lowest, then the stack
    // from bottom to top, then popped pages.
    for (const auto& e : leaving_) {
        if (!e->leavingOnTop && e->page) e->page->raise();
    }
    for (const auto& e : stack_) {
        if (e->page) e->page->raise();
    }
    for (const auto& e : leaving_) {
        if (e->leavingOnTop && e->page) e->page->raise();
    }
    bool covered = false;
    // Walks down from the top until an opaque idle page covers the rest. With home and editor
    // opaque and a dialog above, all idle, the dialog and editor show and home is hidden. An
    // entering page does not cover yet, since what lies below is still seen.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        Entry& e = **it;
        if (e.page) e.page->setVisible(!covered);
        if (!covered && e.route->opaque() && e.state == Entry::State::idle) covered = true;
    }
    for (const auto& e : leaving_) {
        if (e->page) e->page->setVisible(true);
    }
}

void Navigator::focusInto(QWidget* page, bool preferText) {
    if (!page) return;
    if (takesFocus(page)) {
        page->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QList<QWidget*> below = page->findChildren<QWidget*>();
    if (preferText) {
        // A dialog that asks for text opens ready for typing, whatever stands before its field
        // (a scrolling column, a close button).
        for (QWidget* w : below) {
            if (takesFocus(w) && w->testAttribute(Qt::WA_InputMethodEnabled) &&
                !w->property("readOnly").toBool()) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    for (QWidget* w : below) {
        if (takesFocus(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (page->focusPolicy() != Qt::NoFocus) page->setFocus(Qt::OtherFocusReason);
}

void Navigator::trapFocus(QWidget* now) {
    // Focus outside the navigator is left alone, and isAncestorOf stops at window borders, so a
    // separate window opened over the route keeps its focus.
    if (!now || stack_.empty() || !isAncestorOf(now)) return;
    const auto& top = stack_.back();
    // push puts the entry on the stack before its page exists, so the page can be null here.
    if (top->route->opaque() || !top->page) return;
    // The setFocus below emits focusChanged again; this test ends that second call.
    if (top->page == now || top->page->isAncestorOf(now)) return;
    // Focus wandered below a modal route: it goes back into the route.
    focusInto(top->page, true);
}

int Navigator::indexOf(const Route* route) const {
    for (std::size_t i = 0; i < stack_.size(); ++i) {
        if (stack_[i]->route.get() == route) return static_cast<int>(i);
    }
    return -1;
}

void Navigator::resizeEvent(QResizeEvent* event) {
    for (const auto& e : stack_) applyProgress(*e);
    for (const auto& e : leaving_) applyProgress(*e);
    QWidget::resizeEvent(event);
}

void Navigator::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !stack_.empty() &&
        stack_.back()->route->barrierDismissible()) {
        maybePop();
        // Accepted even when a guard refused or this is the last route, so the key does not go on
        // to a parent such as an outer navigator.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillmark::framework
