/*
 * Arms one-shot timers through framework::Timer; the returned subscription shares ownership of the
 * timer, so its cancel call has a live object to act on.
 */
#include "shell/frame/arm_timer.h"

#include <memory>

#include "framework/timer.h"

namespace quillmark {

ArmTimer uiThreadTimers() {
    return [](std::chrono::milliseconds delay, std::function<void()> callback) {
        std::shared_ptr<framework::Timer> timer =
            framework::Timer::once(delay, std::move(callback));
        return framework::Subscription([timer] { timer->cancel(); });
    };
}

}  // namespace quillmark
