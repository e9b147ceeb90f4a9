/*
 * Turns Qt's application state into the toolkit's own and tells observers when it changes. The
 * first instance() call made while a QGuiApplication exists connects to its signal and adopts its
 * current state; before that the state stays at resumed unless applyPlatformState is called
 * directly.
 */
#include "framework/app_lifecycle.h"

#include <QGuiApplication>

namespace quillmark::framework {

const char* appLifecycleStateName(AppLifecycleState state) {
    switch (state) {
        case AppLifecycleState::resumed:
            return "AppLifecycleState.resumed";
        case AppLifecycleState::inactive:
            return "AppLifecycleState.inactive";
        case AppLifecycleState::hidden:
            return "AppLifecycleState.hidden";
        case AppLifecycleState::paused:
            return "AppLifecycleState.paused";
    }
    // Reached only by a value outside the enumeration.
    return "AppLifecycleState.resumed";
}

AppLifecycle& AppLifecycle::instance() {
    // Never destroyed: observers may outlive the application object during shutdown.
    static AppLifecycle* lifecycle = new AppLifecycle();
    // Joins the platform's reports once an application object exists.
    static QGuiApplication* joined = nullptr;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app && app != joined) {
        // Recorded before the state is applied, since observers notified from there may call
        // instance() again and must not connect a second time.
        joined = app;
        QObject::connect(app, &QGuiApplication::applicationStateChanged, app,
                         [](Qt::ApplicationState s) {
                             AppLifecycle::instance().applyPlatformState(static_cast<int>(s));
                         });
        // The signal reports only later changes, so the current state has to be fetched once.
        lifecycle->applyPlatformState(static_cast<int>(QGuiApplication::applicationState()));
    }
    return *lifecycle;
}

AppLifecycle::AppLifecycle() = default;

void AppLifecycle::applyPlatformState(int qtApplicationState) {
    AppLifecycleState next = AppLifecycleState::resumed;
    switch (static_cast<Qt::ApplicationState>(qtApplicationState)) {
        case Qt::ApplicationActive:
            next = AppLifecycleState::resumed;
            break;
        case Qt::ApplicationInactive:
            next = AppLifecycleState::inactive;
            break;
        case Qt::ApplicationHidden:
            next = AppLifecycleState::hidden;
            break;
        case Qt::ApplicationSuspended:
            next = AppLifecycleState::paused;
            break;
    }
    // Repeated reports of one state stay silent.
    if (next == state_) return;
    state_ = next;
    notifyListeners();
}

ListenerHandle AppLifecycle::observe(std::function<void(AppLifecycleState)> observer) {
    // Reads state_ when called, so the observer gets the state current at that moment.
    return listen([this, observer = std::move(observer)] { observer(state_); });
}

}  // namespace quillmark::framework
