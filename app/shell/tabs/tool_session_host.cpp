#include "shell/tabs/tool_session_host.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/animation_controller.h"
#include "framework/curves.h"
#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "shell/app_keys.h"
#include "shell/app_route_observer.h"
#include "shell/app_services.h"
#include "shell/registry/tool_scope.h"
#include "shell/registry/tool_status.h"
#include "shell/tabs/accessible_nodes.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {

QString layerKey(int id) {
    return QStringLiteral("tool-session-%1").arg(id);
}

// The empty page under a tool's own page: nothing to paint, nothing to press.
QWidget* blankPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setAttribute(Qt::WA_TransparentForMouseEvents);
    return page;
}

}  // namespace

// Watches one session's navigator: counts its pops as route changes and, once the frame of a pop
// has passed, tells the host when the session is back on its blank base route (the tool's own
// page has left; a dialog or an inner page leaving does not count).
class ToolSessionHost::SessionObserver : public framework::NavigatorObserver {
  public:
    SessionObserver(ToolSessionHost* host, int id) : host_(host), id_(id) {}
    framework::Route* base = nullptr;

    void didPop(framework::Route* route, framework::Route*) override {
        framework::afterThisFrame(
            [] { routeChangeCount().setValue(routeChangeCount().value() + 1); });
        left(route);
    }
    // A tool page taken off its navigator without a pop (removed, or replaced by another page)
    // has left all the same.
    void didRemove(framework::Route* route, framework::Route*) override { left(route); }
    void didReplace(framework::Route*, framework::Route* oldRoute) override { left(oldRoute); }

  private:
    void left(framework::Route* route) {
        framework::Navigator* nav = navigator();
        const auto popLength =
            nav ? nav->effectiveTransitionDuration(route->reverseTransitionDuration())
                : std::chrono::milliseconds(0);
        std::weak_ptr<bool> alive = host_->alive_;
        ToolSessionHost* host = host_;
        const int id = id_;
        framework::afterThisFrame([alive, host, id, popLength] {
            if (alive.expired()) return;
            host->afterPop(id, popLength);
        });
    }

    ToolSessionHost* host_;
    int id_;
};

struct ToolSessionHost::SessionLayer {
    std::weak_ptr<ToolSession> session;
    QPointer<QWidget> layer;
    QPointer<framework::Navigator> navigator;
    std::unique_ptr<SessionObserver> observer;
    std::unique_ptr<framework::NavigatorObserver> tracker;
    std::shared_ptr<framework::Route> baseRoute;
    // The tool's own page, made with the layer and pushed once the layer's first frame passed.
    std::shared_ptr<framework::Route> toolRoute;
    QPointer<QGraphicsOpacityEffect> fade;

    ~SessionLayer() {
        // The layer may hold the last reference to a session that has just been closed (through
        // its session scope): the session, and the navigator key it owns, stay until the layer
        // is gone.
        const std::shared_ptr<ToolSession> keep = session.lock();
        if (navigator && observer) navigator->removeObserver(observer.get());
        if (navigator && tracker) navigator->removeObserver(tracker.get());
        // The navigator and the tool's pages on it go first, while the scopes that the layer
        // gives them (the session, the slug) still stand: a page's tear-down may still ask them.
        delete navigator.data();
        delete layer.data();
    }
};

namespace {

SessionRouteTrackerFactory& trackerFactorySlot() {
    static auto* slot = new SessionRouteTrackerFactory();
    return *slot;
}

}  // namespace

void setSessionRouteTrackerFactory(SessionRouteTrackerFactory factory) {
    trackerFactorySlot() = std::move(factory);
}

ToolSessionHost::ToolSessionHost(QWidget* parent, ToolSessionManager* manager,
                                 ToolStatusService* status, framework::NavigatorKey* rootKey)
    : QWidget(parent),
      manager_(manager ? manager : &toolSessionManager()),
      status_(status ? status : &toolStatusService()),
      rootKey_(rootKey ? rootKey : &rootNavigatorKey()) {
    framework::setKey(this, QStringLiteral("tool-session-host"));
    switchController_ = std::make_unique<framework::AnimationController>(
        std::chrono::milliseconds(kSwitchMillis), this);
    switchController_->setValue(1.0);
    switchListener_ = switchController_->listen([this] { applyEntrance(); });
    manager_->setMultiToolMode(true);
    managerListener_ = manager_->listen([this] { managerChanged(); });
    statusListener_ = status_->listen([this] { statusChanged(); });

    recentlyLeftTimer_.setSingleShot(true);
    recentlyLeftTimer_.setInterval(kRecentlyLeftMillis);
    connect(&recentlyLeftTimer_, &QTimer::timeout, this, [this] {
        recentlyLeftId_.reset();
        rebuild();
    });
    pictureTimer_.setSingleShot(true);
    pictureTimer_.setInterval(kPictureDelayMillis);
    connect(&pictureTimer_, &QTimer::timeout, this, [this] { takeDuePictures(); });

    // The session just left stays drawn behind the new one for a moment; the Tab key must not
    // walk into it meanwhile, so focus that lands there goes to the session in front.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !isAncestorOf(now)) return;
        for (const auto& [id, entry] : layers_) {
            if (id == shownId_ || !entry->layer || !entry->layer->isAncestorOf(now)) continue;
            now->clearFocus();
            if (shownId_) {
                if (framework::Navigator* front = navigatorOf(*shownId_)) front->setFocus();
            }
            return;
        }
    });

    shownId_ = manager_->activeSessionId();
    rebuild();
    if (shownId_) {
        std::weak_ptr<bool> alive = alive_;
        framework::afterThisFrame([this, alive] {
            if (!alive.expired() && shownId_) showPlaceholder();
        });
    }
}

ToolSessionHost::~ToolSessionHost() {
    alive_.reset();
    // Stop hearing the services first, so that nothing below calls back into a host in tear-down.
    managerListener_ = {};
    statusListener_ = {};
    recentlyLeftTimer_.stop();
    pictureTimer_.stop();
    // Without the host the running tools are no longer shown side by side.
    manager_->setMultiToolMode(false);
    switchListener_ = {};
    removePlaceholder();
    layers_.clear();
}

QWidget* ToolSessionHost::layerOf(int sessionId) const {
    auto it = layers_.find(sessionId);
    return it == layers_.end() ? nullptr : it->second->layer.data();
}

framework::Navigator* ToolSessionHost::navigatorOf(int sessionId) const {
    auto it = layers_.find(sessionId);
    return it == layers_.end() ? nullptr : it->second->navigator.data();
}

void ToolSessionHost::managerChanged() {
    for (auto it = closingIds_.begin(); it != closingIds_.end();) {
        it = manager_->sessionById(*it) ? std::next(it) : closingIds_.erase(it);
    }
    const std::optional<int> p = manager_->activeSessionId();
    const std::shared_ptr<ToolSession> q = manager_->sessionById(shownId_);

    if (p == shownId_) {
        if (p && !placeholder_) {
            switchController_->forward();
            showPlaceholder();
        }
        rebuild();
        return;
    }

    if (p) {
        // A pending exit of the session shown before must not clear the new one.
        ++exitGeneration_;
        const bool firstDisplay = layers_.find(*p) == layers_.end();
        const std::optional<int> previous = shownId_;
        shownId_ = p;
        // The session in front again needs no picture of where it was left.
        picturesDue_.erase(*p);
        if (q) {
            picturesDue_.insert(q->id);
            pictureTimer_.start();
        }
        if (firstDisplay && previous) setRecentlyLeft(previous);
        if (previous) {
            // A switch between two sessions has no animation.
            switchController_->setValue(1.0);
            rebuild();
            return;
        }
        rebuild();
        if (!firstDisplay) switchController_->forward(0.0);
        showPlaceholder();
        return;
    }

    removePlaceholder();
    if (!q) {
        shownId_.reset();
        rebuild();
        return;
    }
    picturesDue_.erase(q->id);
    takePicture(q);
    takeDuePictures();
    // The platform's edge-to-edge request of handheld systems has no counterpart on a desktop.
    const int generation = ++exitGeneration_;
    std::weak_ptr<bool> alive = alive_;
    switchController_->reverse(1.0).onComplete([this, alive, generation](const auto&) {
        if (alive.expired() || generation != exitGeneration_) return;
        if (!manager_->activeSessionId()) {
            shownId_.reset();
            rebuild();
        }
        switchController_->setValue(1.0);
    });
}

void ToolSessionHost::statusChanged() {
    std::weak_ptr<bool> alive = alive_;
    framework::afterThisFrame([this, alive] {
        if (alive.expired()) return;
        const std::vector<std::shared_ptr<ToolSession>> running = manager_->sessions();
        for (const auto& session : running) {
            if (!isToolAvailable(*status_, session->slug)) manager_->closeSession(session);
        }
        update();
    });
}

void ToolSessionHost::rebuild() {
    const auto& sessions = manager_->sessions();
    for (auto it = layers_.begin(); it != layers_.end();) {
        const bool running = std::any_of(sessions.begin(), sessions.end(),
                                         [&](const auto& s) { return s->id == it->first; });
        it = running ? std::next(it) : layers_.erase(it);
    }
    for (const auto& session : sessions) ensureLayer(session);
    placeLayers();
    applyEntrance();
}

void ToolSessionHost::ensureLayer(const std::shared_ptr<ToolSession>& session) {
    if (layers_.count(session->id)) return;
    auto entry = std::make_unique<SessionLayer>();
    entry->session = session;
    auto* layer = new QWidget(this);
    markAccessibleLayer(layer);
    framework::setKey(layer, layerKey(session->id));
    provideToolSession(layer, session);
    provideToolSlug(layer, session->slug);
    auto* navigator = new framework::Navigator(layer, session->navigatorKey);
    framework::setKey(navigator, QStringLiteral("tool-session-navigator-%1").arg(session->id));
    navigator->setFocusPolicy(Qt::StrongFocus);
    session->boundary = navigator;
    entry->layer = layer;
    entry->navigator = navigator;
    entry->observer = std::make_unique<SessionObserver>(this, session->id);
    entry->baseRoute = std::make_shared<framework::PageRoute>(
        &blankPage, framework::RouteSettings{QStringLiteral("/"), {}}, std::nullopt,
        std::chrono::milliseconds(0), false);
    entry->observer->base = entry->baseRoute.get();
    {
        // The tool's screen is built from the session's builder as it stands when the page goes
        // on; the route exists from now on so the session's tracker can watch it.
        std::weak_ptr<ToolSession> owner = session;
        const QString name = QStringLiteral("/tool/") + QString::fromStdString(session->slug);
        entry->toolRoute = std::make_shared<framework::PageRoute>(
            [owner](QWidget* parent) -> QWidget* {
                auto running = owner.lock();
                return running && running->screenBuilder ? running->screenBuilder(parent) : nullptr;
            },
            framework::RouteSettings{name, {}});
    }
    if (const SessionRouteTrackerFactory& factory = trackerFactorySlot()) {
        entry->tracker = factory(entry->toolRoute.get());
        // Added before the base route goes on, so the tracker holds every route.
        if (entry->tracker) navigator->addObserver(entry->tracker.get());
    }
    navigator->push(entry->baseRoute);
    navigator->addObserver(entry->observer.get());
    layer->setGeometry(rect());
    navigator->setGeometry(layer->rect());
    layer->hide();
    std::shared_ptr<framework::Route> route = entry->toolRoute;
    layers_.emplace(session->id, std::move(entry));

    // The tool's own page goes on the session's navigator once that frame has passed.
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<ToolSession> weak = session;
    QPointer<framework::Navigator> nav = navigator;
    framework::afterThisFrame([this, alive, weak, nav, route] {
        auto running = weak.lock();
        if (alive.expired() || !running || !nav) return;
        if (!manager_->sessionById(running->id)) return;
        if (!running->screenBuilder) {
            // A tool without a screen never shows an empty page: its session ends at once.
            manager_->closeSession(running);
            return;
        }
        nav->push(route).onComplete([weak](const framework::Future<std::any>& done) {
            auto session = weak.lock();
            if (session && !done.hasError()) session->resultValue = done.value();
        });
    });
}

void ToolSessionHost::placeLayers() {
    bool anyVisible = false;
    for (const auto& session : manager_->sessions()) {
        auto it = layers_.find(session->id);
        if (it == layers_.end() || !it->second->layer) continue;
        QWidget* layer = it->second->layer;
        const bool shown = shownId_ == session->id;
        const bool visible = shown || recentlyLeftId_ == session->id;
        layer->setGeometry(rect());
        // Only the session in front takes input; the one just left is only drawn behind it, out
        // of the focus chain's reach and of the accessibility tree.
        layer->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
        setAccessibleInert(layer, !shown);
        // A session out of front holds its animations still, even while it is drawn behind.
        framework::setTickersEnabled(layer, shown);
        if (!shown) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && layer->isAncestorOf(focus)) focus->clearFocus();
        }
        layer->setVisible(visible);
        anyVisible = anyVisible || visible;
    }
    if (shownId_) {
        if (QWidget* front = layerOf(*shownId_)) front->raise();
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, !shownId_);
    setVisible(anyVisible);
}

void ToolSessionHost::applyEntrance() {
    const double e = framework::Curves::easeOutCubic.transform(switchController_->value());
    for (auto& [id, entry] : layers_) {
        if (!entry->layer || !entry->navigator) continue;
        const QRect area = entry->layer->rect();
        if (shownId_ != id || e >= 1.0) {
            entry->navigator->setGeometry(area);
            if (entry->fade) {
                entry->navigator->setGraphicsEffect(nullptr);
                entry->fade.clear();
            }
            continue;
        }
        // Grows from 0.92 to full size about the point at the horizontal centre, 95 % down.
        const double scale = 0.92 + 0.08 * e;
        const double px = area.width() * 0.5;
        const double py = area.height() * 0.95;
        const QRectF scaled(px - px * scale, py - py * scale, area.width() * scale,
                            area.height() * scale);
        entry->navigator->setGeometry(scaled.toAlignedRect());
        if (!entry->fade) {
            entry->fade = new QGraphicsOpacityEffect(entry->navigator);
            entry->navigator->setGraphicsEffect(entry->fade);
        }
        entry->fade->setOpacity(std::clamp(e, 0.0, 1.0));
    }
}

void ToolSessionHost::showPlaceholder() {
    if (placeholder_) return;
    framework::Navigator* root = rootKey_->currentState();
    if (!root) return;
    placeholder_ = std::make_shared<framework::PageRoute>(
        &blankPage, framework::RouteSettings{QStringLiteral("/tool-session"), {}}, std::nullopt,
        std::chrono::milliseconds(0), false);
    // Back while a session is in front goes to the session, never to the routes below.
    placeholderGuard_ = placeholder_->addPopGuard([] { return false; });
    placeholderRefused_ = placeholder_->onPopRefused([this] { manager_->closeActive(); });
    root->push(placeholder_);
    std::weak_ptr<bool> alive = alive_;
    framework::afterThisFrame([this, alive] {
        if (alive.expired()) return;
        if (auto active = manager_->activeSession()) {
            if (framework::Navigator* nav = active->navigatorKey->currentState()) nav->setFocus();
        }
    });
}

void ToolSessionHost::removePlaceholder() {
    if (!placeholder_) return;
    std::shared_ptr<framework::Route> route = std::move(placeholder_);
    placeholder_.reset();
    placeholderGuard_ = {};
    placeholderRefused_ = {};
    if (route->isActive()) {
        if (framework::Navigator* nav = route->navigator()) nav->removeRoute(route.get());
    }
}

void ToolSessionHost::setRecentlyLeft(std::optional<int> id) {
    recentlyLeftId_ = id;
    recentlyLeftTimer_.start();
}

void ToolSessionHost::afterPop(int sessionId, std::chrono::milliseconds popLength) {
    auto it = layers_.find(sessionId);
    if (it == layers_.end() || !it->second->navigator) return;
    if (it->second->navigator->currentRoute() != it->second->baseRoute.get()) return;
    leaveTool(sessionId, popLength);
}

framework::NavigatorObserver* ToolSessionHost::routeTrackerOf(int sessionId) const {
    auto it = layers_.find(sessionId);
    return it == layers_.end() ? nullptr : it->second->tracker.get();
}

void ToolSessionHost::leaveTool(int sessionId, std::chrono::milliseconds popLength) {
    if (closingIds_.count(sessionId)) return;
    auto session = manager_->sessionById(sessionId);
    if (!session) return;
    closingIds_.insert(sessionId);
    if (manager_->activeSessionId() == sessionId) {
        if (auto opener = manager_->sessionById(session->openerId)) {
            setRecentlyLeft(opener->id);
            placeLayers();
        } else {
            removePlaceholder();
        }
    }
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<ToolSession> weak = session;
    QTimer::singleShot(popLength, this, [this, alive, weak, sessionId] {
        if (alive.expired()) return;
        closingIds_.erase(sessionId);
        if (auto running = weak.lock()) manager_->closeSession(running);
    });
}

void ToolSessionHost::takePicture(const std::shared_ptr<ToolSession>& session) {
    if (!session) return;
    QWidget* boundary = session->boundary.data();
    if (!boundary) return;
    const QSize size = boundary->size();
    if (size.width() <= 0 || size.height() <= 0) return;
    const double ratio = std::clamp(double(kPictureWidth) / size.width(), 0.1, 1.0);
    const QSize pixels(std::max(1, int(std::lround(size.width() * ratio))),
                       std::max(1, int(std::lround(size.height() * ratio))));
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.scale(ratio, ratio);
        boundary->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    if (manager_->sessionById(session->id) == session) session->keptPicture = std::move(picture);
}

void ToolSessionHost::takeDuePictures() {
    pictureTimer_.stop();
    const std::set<int> due = std::exchange(picturesDue_, {});
    for (const int id : due) {
        if (id != shownId_) takePicture(manager_->sessionById(id));
    }
}

void ToolSessionHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLayers();
    applyEntrance();
}

QWidget* buildToolSessionHost(QWidget* parent) {
    return new ToolSessionHost(parent);
}

}  // namespace quillmark
