#pragma once
// Asking the native side to open the desktop's notification settings for the app.

#include "framework/future.h"
#include "shell/seams/native_call.h"

namespace quillmark {

inline constexpr const char* kNotificationSettingsChannel = "quillmark/native_files";
inline constexpr const char* kNotificationSettingsMethod = "notificationSettings";

// Calls "notificationSettings" without arguments (through `native`, the app's messenger when
// empty). The answer is not used and every failure is swallowed; completes when the call ends.
framework::Future<void> openNotificationSettings(NativeCall native = NativeCall());

}  // namespace quillmark
