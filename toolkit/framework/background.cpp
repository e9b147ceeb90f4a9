/*
 * Queues each job on Qt's global thread pool, shared by the process.
 */
#include "framework/background.h"

#include <QThreadPool>

namespace quillmark::framework::detail {

void startOnWorker(std::function<void()> job) {
    QThreadPool::globalInstance()->start(std::move(job));
}

}  // namespace quillmark::framework::detail
