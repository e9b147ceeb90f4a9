#include "framework/screen.h"

#include <QEvent>
#include <algorithm>

#include "framework/frame_scheduler.h"
#include "framework/ui_thread.h"

namespace quillmark::framework {

ScreenState::ScreenState() : alive_(std::make_shared<bool>(false)) {}

ScreenState::~ScreenState() {
    *alive_ = false;
}

void ScreenState::mountTo(Screen* screen) {
    if (phase_ != Phase::created) return;
    screen_ = screen;
    phase_ = Phase::mounted;
    *alive_ = true;
    initState();
    if (phase_ != Phase::mounted) return;
    didChangeDependencies();
    if (phase_ != Phase::mounted) return;
    rebuildScheduled_ = false;
    BuildScope scope;
    build();
}

void ScreenState::markNeedsRebuild() {
    if (phase_ != Phase::mounted || rebuildScheduled_) return;
    rebuildScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    postToUiThread([this, alive] {
        auto flag = alive.lock();
        if (!flag || !*flag) return;
        performRebuild();
    });
}

void ScreenState::performRebuild() {
    if (phase_ != Phase::mounted || !rebuildScheduled_) return;
    rebuildScheduled_ = false;
    if (dependenciesChanged_) {
        dependenciesChanged_ = false;
        didChangeDependencies();
        if (phase_ != Phase::mounted) return;
    }
    BuildScope scope;
    build();
}

void ScreenState::setState(const std::function<void()>& change) {
    if (phase_ != Phase::mounted) {
        qWarning("setState on a screen state that is not mounted was ignored");
        return;
    }
    if (change) change();
    markNeedsRebuild();
}

void ScreenState::afterThisFrame(std::function<void()> callback) {
    framework::afterThisFrame(guarded(std::move(callback)));
}

ScreenState::TimerId ScreenState::addTimer(std::unique_ptr<Timer> timer) {
    // Fired one-shot and cancelled timers go; destroying one from its own callback is safe.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const auto& t) { return !t.second->isActive(); }),
                  timers_.end());
    const TimerId id = nextTimerId_++;
    timers_.emplace_back(id, std::move(timer));
    return id;
}

ScreenState::TimerId ScreenState::startTimer(std::chrono::milliseconds delay,
                                             std::function<void()> callback) {
    if (phase_ != Phase::mounted) return 0;
    return addTimer(Timer::once(delay, guarded(std::move(callback))));
}

ScreenState::TimerId ScreenState::startPeriodicTimer(std::chrono::milliseconds period,
                                                     std::function<void()> callback) {
    if (phase_ != Phase::mounted) return 0;
    return addTimer(Timer::periodic(period, guarded(std::move(callback))));
}

void ScreenState::cancelTimer(TimerId id) {
    for (auto& [timerId, timer] : timers_) {
        if (timerId == id) timer->cancel();
    }
}

bool ScreenState::isTimerActive(TimerId id) const {
    for (const auto& [timerId, timer] : timers_) {
        if (timerId == id) return timer->isActive();
    }
    return false;
}

const QObject* ScreenState::screenObject() const {
    return screen_;
}

void ScreenState::keep(ListenerHandle handle) {
    if (phase_ == Phase::disposed) return;
    kept_.push_back(std::move(handle));
}

void ScreenState::addDependency(ChangeNotifier* notifier) {
    const bool known = std::any_of(dependencies_.begin(), dependencies_.end(),
                                   [notifier](const auto& d) { return d.first == notifier; });
    if (known || phase_ == Phase::disposed) return;
    dependencies_.emplace_back(notifier, notifier->listen([this] {
        if (phase_ != Phase::mounted) return;
        dependenciesChanged_ = true;
        markNeedsRebuild();
    }));
}

void ScreenState::unmount() {
    if (phase_ != Phase::mounted) {
        phase_ = Phase::disposed;
        return;
    }
    phase_ = Phase::disposing;
    dispose();
    phase_ = Phase::disposed;
    *alive_ = false;
    // The base tear-down: what the state left registered goes now.
    dependencies_.clear();
    kept_.clear();
    for (auto& entry : timers_) entry.second->cancel();
}

Screen::Screen(std::unique_ptr<ScreenState> state, QWidget* parent)
    : QWidget(parent), state_(std::move(state)) {}

Screen::~Screen() {
    unmount();
}

void Screen::mount() {
    if (state_) state_->mountTo(this);
}

void Screen::unmount() {
    if (!state_ || state_->phase_ == ScreenState::Phase::disposed) return;
    // Pre-order list reversed: every screen comes after all the screens below it.
    const QList<Screen*> below = findChildren<Screen*>();
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        ScreenState* s = (*it)->state_.get();
        if (s && s->phase_ != ScreenState::Phase::disposed) s->unmount();
    }
    state_->unmount();
}

void Screen::configurationChanged() {
    if (!isMounted()) return;
    state_->didUpdateScreen();
    state_->markNeedsRebuild();
}

void Screen::disposeTree(QWidget* root) {
    if (!root) return;
    if (auto* screen = qobject_cast<Screen*>(root)) {
        screen->unmount();
        return;
    }
    const QList<Screen*> below = root->findChildren<Screen*>();
    for (auto it = below.rbegin(); it != below.rend(); ++it) (*it)->unmount();
}

bool Screen::event(QEvent* e) {
    if (e->type() == QEvent::Show && state_ && state_->phase_ == ScreenState::Phase::created) {
        mount();
    }
    return QWidget::event(e);
}

}  // namespace quillmark::framework
