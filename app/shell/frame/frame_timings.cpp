/*
 * Turns the event loop's activity into one build and raster timing per frame. While callbacks are
 * registered, an application event filter spots window update requests, and the dispatcher's awake
 * and aboutToBlock signals add up busy time in Impl. frameStarted() closes the build part; a call
 * queued behind the request closes the raster part and hands the result to report().
 * startMeasuring() and stopMeasuring() bracket all this, with impl_->filter as the sign that
 * measuring is on.
 */
#include "shell/frame/frame_timings.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace quillmark {

FrameTimingSource::FrameTimingSource()
    : callbacks_([this] { startMeasuring(); }, [this] { stopMeasuring(); }) {}

FrameTimingSource::~FrameTimingSource() = default;

framework::Subscription FrameTimingSource::addTimingsCallback(Callback callback) {
    return callbacks_.add(std::move(callback));
}

bool FrameTimingSource::hasCallbacks() const {
    return !callbacks_.empty();
}

void FrameTimingSource::report(const std::vector<FrameTiming>& batch) {
    if (batch.empty()) return;
    callbacks_.call(batch);
}

// ---- QtFrameTimings ----

namespace {

class FrameFilter : public QObject {
  public:
    std::function<void()> onUpdateRequest;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Top-level widgets receive their window's update requests themselves.
        if (event->type() == QEvent::UpdateRequest && onUpdateRequest &&
            (watched->isWindowType() ||
             (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))) {
            onUpdateRequest();
        }
        return false;
    }
};

}  // namespace

struct QtFrameTimings::Impl {
    QtFrameTimings* owner = nullptr;
    QElapsedTimer clock;
    QPointer<FrameFilter> filter;
    QMetaObject::Connection awake;
    QMetaObject::Connection aboutToBlock;
    std::optional<std::int64_t> busySince;
    std::int64_t busy = 0;
    bool framePending = false;

    std::int64_t now() const { return clock.nsecsElapsed() / 1000; }

    // A wake-up while already busy keeps the earlier start, so no working time is lost.
    void markAwake() {
        if (!busySince) busySince = now();
    }
    void markIdle() {
        if (!busySince) return;
        busy += now() - *busySince;
        busySince.reset();
    }

    void frameStarted() {
        // Several windows updated in one turn make one frame.
        if (framePending) return;
        framePending = true;
        FrameTiming timing;
        timing.rasterStart = now();
        // Work still under way is added up to this moment. With 3000 already in busy and 2000
        // since busySince, buildStart lies 5000 before rasterStart: idle gaps are left out, so it
        // is a computed point and not when work really began.
        if (busySince) busy += timing.rasterStart - *busySince;
        timing.buildFinish = timing.rasterStart;
        timing.buildStart = timing.rasterStart - busy;
        busy = 0;
        // Empty while the frame paints, so raster time is not counted as build time too.
        busySince.reset();
        // Queued behind the update request: runs once the frame has been painted and flushed.
        QMetaObject::invokeMethod(
            filter,
            [this, timing]() mutable {
                framePending = false;
                timing.rasterFinish = now();
                // Set before report(), so the time the callbacks take counts toward the next
                // frame's build.
                busySince = timing.rasterFinish;
                owner->report({timing});
            },
            Qt::QueuedConnection);
    }
};

QtFrameTimings::QtFrameTimings() : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->clock.start();
}

QtFrameTimings::~QtFrameTimings() {
    // Needed here: once the base destructor runs, impl_ is gone and this class's override is no
    // longer called.
    stopMeasuring();
}

double QtFrameTimings::refreshRate() const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->refreshRate() : 0;
}

void QtFrameTimings::startMeasuring() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || impl_->filter) return;
    impl_->filter = new FrameFilter();
    impl_->filter->onUpdateRequest = [this] { impl_->frameStarted(); };
    app->installEventFilter(impl_->filter);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread())) {
        impl_->awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, impl_->filter,
                                        [this] { impl_->markAwake(); });
        impl_->aboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                               impl_->filter, [this] { impl_->markIdle(); });
    }
    // Drops time left from an earlier run; the turn that starts the measurement already counts as
    // busy.
    impl_->busy = 0;
    impl_->busySince = impl_->now();
}

void QtFrameTimings::stopMeasuring() {
    if (!impl_->filter) return;
    QObject::disconnect(impl_->awake);
    QObject::disconnect(impl_->aboutToBlock);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(impl_->filter);
    }
    // Deleting the filter drops a pending end-of-frame call with it.
    delete impl_->filter;
    // The dropped call would have cleared this; left set, it would make frameStarted() ignore
    // every frame of the next run.
    impl_->framePending = false;
}

FrameTimingSource& frameTimings() {
    static auto* source = new QtFrameTimings();
    return *source;
}

}  // namespace quillmark
