#include "program/gate/sign_out_hook.h"

namespace quillmark {

void SignOutHook::set(const void* owner, Callback callback) {
    owner_ = owner;
    callback_ = std::move(callback);
}

void SignOutHook::clearIf(const void* owner) {
    if (owner_ != owner) return;
    owner_ = nullptr;
    callback_ = nullptr;
}

framework::Future<void> SignOutHook::operator()() const {
    if (!callback_) return framework::readyFuture();
    // A copy: the callback may replace the slot's content while it runs.
    Callback run = callback_;
    return run();
}

SignOutHook& signOutHook() {
    static auto* hook = new SignOutHook();
    return *hook;
}

}  // namespace quillmark
