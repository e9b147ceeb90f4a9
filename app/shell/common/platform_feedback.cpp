/*
 * Requests go straight to one process-wide replaceable handler, on the caller's thread.
 */
#include "shell/common/platform_feedback.h"

namespace quillmark {

namespace {
std::function<void()>& handler() {
    static std::function<void()> h;
    return h;
}
}  // namespace

void selectionClickFeedback() {
    // Calls a copy, so a handler may replace itself while running.
    if (auto h = handler()) h();
}

void setSelectionClickHandler(std::function<void()> h) {
    handler() = std::move(h);
}

}  // namespace quillmark
