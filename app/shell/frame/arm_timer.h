#pragma once
// One-shot timers as a replaceable function, so that code with timers is tested on a clock the
// test drives.

#include <chrono>
#include <functional>

#include "framework/subscription.h"

namespace quillmark {

// Arms a one-shot timer that calls back after the delay; the handle cancels it when it goes.
using ArmTimer =
    std::function<framework::Subscription(std::chrono::milliseconds, std::function<void()>)>;

// Timers of the UI thread's event loop.
ArmTimer uiThreadTimers();

}  // namespace quillmark
