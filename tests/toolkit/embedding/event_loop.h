#pragma once
// The Qt application and event-loop pumping shared by the messenger, channel and engine tests.

#include <QApplication>
#include <QMetaObject>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "embedding/binary_messenger.h"

namespace quillmark::embedding::test {

// One QApplication for the whole test program, made on first use (offscreen unless told).
inline QApplication& application() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "embedding_test";
    static char* argv[] = {name, nullptr};
    return *new QApplication(argc, argv);  // lives until the program ends
}

// Runs the event loop until `done` holds or the (generous) time-out passes.
inline bool pumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs every task already queued on the UI thread: a marker queued now runs after them.
inline bool drainQueuedTasks() {
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    return pumpUntil([&reached] { return reached; });
}

// A poster that only queues; the test decides when the UI thread "turns".
class ManualPoster {
  public:
    UiTaskPoster poster() {
        return [queue = queue_](std::function<void()> task) { queue->push_back(std::move(task)); };
    }
    size_t pending() const { return queue_->size(); }
    // Runs tasks until none is left, including those the tasks post themselves.
    int runAll() {
        int ran = 0;
        while (!queue_->empty()) {
            auto task = std::move(queue_->front());
            queue_->pop_front();
            task();
            ++ran;
        }
        return ran;
    }

  private:
    std::shared_ptr<std::deque<std::function<void()>>> queue_ =
        std::make_shared<std::deque<std::function<void()>>>();
};

}  // namespace quillmark::embedding::test
