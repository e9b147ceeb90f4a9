/*
 * Wraps a heap-allocated QTimer whose timeout lambda reaches the state through a raw pointer, so
 * each lambda also carries a weak reference to a flag that the destructor drops before the state
 * is freed. A callback may thus destroy its own timer: the lambda looks at the flag again before
 * it touches the state. Firing needs a running event loop in the thread that created the timer.
 */
#include "framework/timer.h"

#include <QTimer>

namespace quillmark::framework {

struct Timer::Impl {
    QTimer* timer = nullptr;
    Callback callback;
    bool periodic = false;
    bool active = true;
    int ticks = 0;
    bool inCallback = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

Timer::Timer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<Timer> Timer::once(std::chrono::milliseconds delay, Callback callback) {
    auto impl = std::make_unique<Impl>();
    impl->periodic = false;
    impl->callback = std::move(callback);
    std::unique_ptr<Timer> timer(new Timer(std::move(impl)));
    Impl* d = timer->impl_.get();
    d->timer = new QTimer();
    d->timer->setSingleShot(true);
    d->timer->setTimerType(Qt::PreciseTimer);
    std::weak_ptr<bool> alive = d->alive;
    QObject::connect(d->timer, &QTimer::timeout, [d, alive] {
        if (alive.expired()) return;
        // Cleared before the callback runs, so isActive() is already false inside it and a
        // cancel() from there returns early.
        d->active = false;
        ++d->ticks;
        d->inCallback = true;
        // A copy: the callback may destroy this timer (and with it the stored callback).
        Timer::Callback run = d->callback;
        if (run) run();
        if (!alive.expired()) d->inCallback = false;
    });
    d->timer->start(std::max<std::chrono::milliseconds>(delay, std::chrono::milliseconds(0)));
    return timer;
}

std::unique_ptr<Timer> Timer::periodic(std::chrono::milliseconds period, Callback callback) {
    auto impl = std::make_unique<Impl>();
    impl->periodic = true;
    impl->callback = std::move(callback);
    std::unique_ptr<Timer> timer(new Timer(std::move(impl)));
    Impl* d = timer->impl_.get();
    d->timer = new QTimer();
    d->timer->setSingleShot(false);
    d->timer->setTimerType(Qt::PreciseTimer);
    std::weak_ptr<bool> alive = d->alive;
    QObject::connect(d->timer, &QTimer::timeout, [d, alive] {
        if (alive.expired() || !d->active) return;
        ++d->ticks;
        d->inCallback = true;
        Timer::Callback run = d->callback;
        if (run) run();
        if (!alive.expired()) d->inCallback = false;
    });
    // At least 1 ms, because a QTimer with interval 0 fires on every pass of the event loop.
    d->timer->start(std::max<std::chrono::milliseconds>(period, std::chrono::milliseconds(1)));
    return timer;
}

Timer::~Timer() {
    cancel();
    if (!impl_) return;
    // Expires the lambda's weak reference, which also tells a lambda still on the stack that its
    // raw pointer is about to dangle.
    impl_->alive.reset();
    // A timer destroyed from its own callback must not delete the QTimer that is emitting.
    if (impl_->inCallback) {
        impl_->timer->deleteLater();
    } else {
        delete impl_->timer;
    }
}

void Timer::cancel() {
    if (!impl_ || !impl_->active) return;
    impl_->active = false;
    impl_->timer->stop();
}

bool Timer::isActive() const {
    return impl_ && impl_->active;
}

int Timer::tick() const {
    return impl_ ? impl_->ticks : 0;
}

}  // namespace quillmark::framework
