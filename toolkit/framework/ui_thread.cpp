/*
 * Uses the application object as the address of its thread: tasks become queued calls on it and
 * wait for that thread's event loop.
 */
#include "framework/ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace quillmark::framework {

void postToUiThread(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        qWarning("No application object: a UI task was dropped");
        return;
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

bool isUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, no thread counts as the UI thread.
    return app && QThread::currentThread() == app->thread();
}

}  // namespace quillmark::framework
