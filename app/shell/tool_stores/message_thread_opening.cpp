/*
 * Binds a controller's work to the lifetime of one object.
 */
#include "shell/tool_stores/message_thread_opening.h"

namespace quillmark {

MessageThreadOpening::MessageThreadOpening(MessageThreadController& controller,
                                           std::function<void()> onChanged)
    : controller_(controller) {
    MessageThreadController* target = &controller_;
    lifecycle_ = framework::AppLifecycle::instance().observe(
        [target](framework::AppLifecycleState state) { target->appLifecycleChanged(state); });
    listener_ = controller_.listen([onChanged = std::move(onChanged)] {
        if (onChanged) onChanged();
    });
    // Must follow listen(): loadMessages notifies about the loading state before it returns, so
    // onChanged can already run inside this constructor.
    opening_ = controller_.open();
}

MessageThreadOpening::~MessageThreadOpening() {
    lifecycle_ = {};
    listener_ = {};
    controller_.close();
}

}  // namespace quillmark
