#pragma once
// The thread screen's set-up and tear-down around its controller. Set-up registers for the app's
// lifecycle changes, listens to the controller, and then starts the controller's opening (a
// reload from the start, then polling) without waiting for it. Tear-down undoes the two
// registrations and closes the controller, so no reload changes the list and no timer runs after
// the screen has gone.

#include <functional>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/tool_stores/message_thread_controller.h"

namespace quillmark {

class MessageThreadOpening {
  public:
    // Runs the set-up. `onChanged` is called whenever the controller notifies (the screen
    // rebuilds). The controller must outlive this object.
    MessageThreadOpening(MessageThreadController& controller, std::function<void()> onChanged);
    // Runs the tear-down.
    ~MessageThreadOpening();
    MessageThreadOpening(const MessageThreadOpening&) = delete;
    MessageThreadOpening& operator=(const MessageThreadOpening&) = delete;

    // The controller's opening, as started by the set-up (nobody has to wait for it).
    const framework::Future<void>& opening() const { return opening_; }

  private:
    MessageThreadController& controller_;
    framework::ListenerHandle lifecycle_;
    framework::ListenerHandle listener_;
    framework::Future<void> opening_;
};

}  // namespace quillmark
