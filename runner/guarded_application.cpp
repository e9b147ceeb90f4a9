#include "runner/guarded_application.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "embedding/engine.h"

namespace quillmark::runner {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        handle(error.what());
    } catch (...) {
        handle("an error that is not a std::exception");
    }
    // The event counts as handled: offering it to the receiver's parents would run the failed
    // action's neighbours instead.
    return true;
}

void GuardedApplication::setErrorReporter(std::function<void(const std::string&)> reporter) {
    reporter_ = std::move(reporter);
}

void GuardedApplication::handle(const char* what) {
    ++caught_;
    std::fprintf(stderr, "Quillmark: an event handler failed and was stopped: %s\n", what);
    std::fflush(stderr);
    // A report that fails itself (or reaches the event loop and fails again) is only logged.
    if (!reporter_ || reporting_) return;
    reporting_ = true;
    try {
        reporter_(what);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Quillmark: telling the user failed too: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "Quillmark: telling the user failed too\n");
    }
    reporting_ = false;
}

void reportErrorsToApp(GuardedApplication& application, embedding::Engine& engine) {
    application.setErrorReporter(
        [&engine](const std::string& what) { engine.reportUncaughtError(what); });
}

}  // namespace quillmark::runner
