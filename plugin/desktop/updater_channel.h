#pragma once
// The updater channel "quillmark/updater": `inspect` reports the facts about an installer file,
// `installUpdate` verifies a downloaded installer (update folder, size, SHA-256, signature,
// signer) and starts it, then asks the main window to close. Two process-wide test switches
// (dry run, keep the app open) are set through "updaterTestMode" on the diagnostics channel.

#include <atomic>
#include <functional>
#include <memory>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"

class QWidget;

namespace quillmark {

class ChannelRegistry;

inline constexpr const char* kUpdaterChannel = "quillmark/updater";

// Every check runs, but nothing is started and no window is closed.
std::atomic<bool>& updaterDryRun();
// The installer is started, but the main window is not asked to close.
std::atomic<bool>& updaterKeepAppOpen();

// Worker-pool part of `inspect`.
Outcome handleInspect(const embedding::EncodableValue& arguments);
// Worker-pool part of `installUpdate`. `closeMainWindow` (may be empty) is called once the
// installer has started, unless the app is to stay open.
Outcome runInstallUpdate(const embedding::EncodableMap& arguments,
                         const std::function<void()>& closeMainWindow);
// "updaterTestMode": both booleans required.
Outcome handleUpdaterTestMode(const embedding::EncodableValue& arguments);

// Binds "updaterTestMode" on the diagnostics channel; call after that channel is registered.
void registerUpdaterTestHook(ChannelRegistry& registry);

}  // namespace quillmark
