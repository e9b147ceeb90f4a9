/*
 * Ties an engine to the main window from creation to teardown. createWithPlacement runs the base
 * class's create, which calls onCreate to build the engine, event filter, title-bar channel and
 * view; the window stays hidden until the engine's first-frame callback shows it. Moves and
 * resizes while restored update the remembered rectangle, which a close or the session's end
 * writes out. Teardown goes through release, which takes the parts down in the reverse order of
 * their dependence on the engine.
 */
#include "runner/runner_window.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstdio>

#include "runner/title_bar_channel.h"
#include "runner/window_placement_qt.h"

namespace quillmark::runner {

namespace {

// Hands every event of the main window to the engine's window delegates first; an event that
// a delegate handles goes no further.
class DelegateFilter : public QObject {
  public:
    DelegateFilter(QObject* parent, embedding::Engine* engine) : QObject(parent), engine_(engine) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // False lets the event go on to the window's own event(), so a close that a delegate takes
        // never reaches the code there that saves the placement.
        if (!engine_->handleTopLevelWindowEvent(watched, event)) return false;
        // A close that a delegate handled must not close the window after all (Qt closes
        // on an accepted close event even when a filter took it).
        if (event->type() == QEvent::Close) event->ignore();
        return true;
    }

  private:
    embedding::Engine* engine_;
};

}  // namespace

RunnerWindow::RunnerWindow(embedding::EngineProject project,
                           ProgramPluginRegistration programPlugin)
    : project_(std::move(project)), programPlugin_(programPlugin) {}

RunnerWindow::~RunnerWindow() {
    release();
}

bool RunnerWindow::createWithPlacement(const std::string& title,
                                       const InitialPlacement& placement) {
    // Both fields are set before create, which runs onCreate before it returns: the first-frame
    // callback reads startMaximized_, and restoredRect_ must hold a rectangle even if the window
    // closes without being moved.
    startMaximized_ = placement.maximized;
    restoredRect_ = placement.rect;
    return create(title, placement.rect);
}

bool RunnerWindow::onCreate() {
    if (!RunnerWindowBase::onCreate()) return false;

    engine_ = std::make_unique<embedding::Engine>(project_);
    auto* view = new QWidget(this);
    view->setObjectName("quillmark-view");
    engine_->setWindow(this);
    delegateFilter_ = new DelegateFilter(this, engine_.get());
    installEventFilter(delegateFilter_);

    registerPlugins(*engine_, programPlugin_);

    titleBarChannel_ =
        std::make_unique<embedding::MethodChannel>(engine_->messenger(), kTitleBarChannel);
    titleBarChannel_->setMethodCallHandler(
        [this](const embedding::MethodCall& call, std::unique_ptr<embedding::MethodResult> result) {
            titleBarHandler(frame(), call, std::move(result));
        });
    frame().setStateCallback([this](const CustomFrame::State& state) {
        if (titleBarChannel_) sendTitleBarState(*titleBarChannel_, state);
    });

    setChildContent(view);
    // The minimum follows the work area of the window's screen: another screen, or a panel
    // that grows or shrinks on this one.
    followScreen(windowHandle() ? windowHandle()->screen() : screen());
    if (QWindow* window = windowHandle()) {
        connect(window, &QWindow::screenChanged, this,
                [this](QScreen* screen) { followScreen(screen); });
    }

    engine_->setNextFrameCallback([this] {
        if (startMaximized_) {
            showMaximized();
        } else {
            showNormal();
        }
        if (firstFrameObserver_) firstFrameObserver_();
    });
    std::string error;
    if (!engine_->run(view, &error)) {
        std::fprintf(stderr, "Quillmark: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Runs from onDestroy and again from the destructor, so each step tolerates repetition: a second
// call finds null pointers and changes nothing.
void RunnerWindow::release() {
    frame().setStateCallback(nullptr);
    if (delegateFilter_) {
        removeEventFilter(delegateFilter_);
        // Deleted by hand because its parent, this window, would delete it only after the engine
        // behind its raw pointer was gone.
        delete delegateFilter_;
        delegateFilter_ = nullptr;
    }
    titleBarChannel_.reset();
    engine_.reset();
}

void RunnerWindow::onDestroy() {
    release();
    RunnerWindowBase::onDestroy();
}

void RunnerWindow::endSession() {
    if (hasWindow()) writeWindowPlacement(*this, restoredRect_);
}

void RunnerWindow::followScreen(QScreen* screen) {
    // Drops the watch on the previous screen, so that a panel change there no longer touches this
    // window; on the first call the connection is empty and nothing happens.
    disconnect(workAreaWatch_);
    if (screen) {
        workAreaWatch_ = connect(screen, &QScreen::availableGeometryChanged, this,
                                 [this] { updateMinimumSize(); });
    }
    updateMinimumSize();
}

void RunnerWindow::updateMinimumSize() {
    const QScreen* screen = windowHandle() ? windowHandle()->screen() : this->screen();
    if (!screen) return;
    const MonitorInfo monitor = monitorOf(screen);
    const Size minimum = minimumTrackSize(monitor.dpi, monitor.workArea);
    const double ratio = screen->devicePixelRatio();
    // The minimum is in physical pixels and Qt takes logical ones. Rounding up keeps the window
    // from falling short: 501 at a ratio of 1.25 is 400.8, so 401.
    setMinimumSize(int(std::ceil(minimum.width / ratio)), int(std::ceil(minimum.height / ratio)));
}

bool RunnerWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Close:
            // Saved before the base class handles the close, since that may call destroy, after
            // which hasWindow is false.
            if (hasWindow()) writeWindowPlacement(*this, restoredRect_);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (isVisible() && hasWindow() && !isMaximized() && !isMinimized())
                restoredRect_ = toPhysical(geometry());
            break;
        default:
            break;
    }
    return RunnerWindowBase::event(event);
}

}  // namespace quillmark::runner
