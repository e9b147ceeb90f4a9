#pragma once
// The app-wide sign-out hook: the root gate's sign-out-and-rebuild while a gate runs. Pages that
// sign the user out call it when it is set, and the session service's sign-out otherwise.

#include <functional>

#include "framework/future.h"

namespace quillmark {

class SignOutHook {
  public:
    using Callback = std::function<framework::Future<void>()>;

    // Puts `callback` into the slot, on behalf of `owner`.
    void set(const void* owner, Callback callback);
    // Empties the slot, but only while it still holds `owner`'s callback.
    void clearIf(const void* owner);
    bool isSet() const { return static_cast<bool>(callback_); }
    const void* owner() const { return owner_; }
    // Runs the callback; completes at once when the slot is empty.
    framework::Future<void> operator()() const;

  private:
    const void* owner_ = nullptr;
    Callback callback_;
};

// The one slot of the process, empty at start.
SignOutHook& signOutHook();

}  // namespace quillmark
