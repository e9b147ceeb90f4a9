#pragma once
// Shared by the framework and app tests: one application object per test program and helpers
// that turn the event loop until something happened.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace quillmark::testing {

// A QCoreApplication for tests without widgets.
inline QCoreApplication* ensureCoreApp() {
    if (QCoreApplication* existing = QCoreApplication::instance()) return existing;
    static int argc = 1;
    static char name[] = "quillmark-tests";
    static char* argv[] = {name, nullptr};
    return new QCoreApplication(argc, argv);
}

// A QApplication (offscreen in the test environment) for widget tests.
inline QApplication* ensureApp() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return existing;
    static int argc = 1;
    static char name[] = "quillmark-tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}

// Turns the event loop until `done()` holds or `timeoutMs` passed; answers `done()`. The default
// is generous because a loaded machine can take seconds for work that is instant on a quiet one;
// a passing wait returns as soon as `done()` holds.
template <class Pred>
bool pumpUntil(Pred done, int timeoutMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

// Turns the event loop for `turns` rounds without waiting (queued calls, after-frame work).
inline void pumpTurns(int turns = 4) {
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace quillmark::testing
