#pragma once
// Opening the desktop's notification settings for the app ("notificationSettings" on
// "quillmark/native_files"). The desktops with a known settings page are tried in turn; where
// none is found the call still answers without error, so the caller never needs to care. A
// dry-run switch on the diagnostics channel records the chosen command instead of starting it.

#include <optional>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"

namespace quillmark {

class ChannelRegistry;

struct SettingsCommand {
    std::string program;
    std::vector<std::string> arguments;
};

// The first known notification settings program found on the search path, or none.
std::optional<SettingsCommand> notificationSettingsCommand();

// Starts that program detached; answers whether one was started (in dry-run: found).
Outcome handleNotificationSettings(const embedding::EncodableValue& arguments);

void registerNotificationSettingsMethod(ChannelRegistry& registry);
// "notificationSettingsTestMode" {dryRun} and "lastNotificationSettingsOpen" on the
// diagnostics channel.
void registerNotificationSettingsTestHooks(ChannelRegistry& registry);

}  // namespace quillmark
