#pragma once
// Opening an outside address (the maker's support chat, the land development tax portal) in the
// program the desktop has for it, when the link launcher says it can open it.

#include <functional>
#include <string>

#include "framework/future.h"

namespace quillmark {

struct ExternalLinkLauncher {
    std::function<framework::Future<bool>(const std::string& address)> canOpen;
    std::function<framework::Future<bool>(const std::string& address)> open;
};

// The desktop's launcher: it can open absolute addresses with a scheme other than "file" (a
// link must never start a local file); opening goes through the desktop's URL handling.
ExternalLinkLauncher desktopLinkLauncher();
bool desktopLauncherCanOpen(const std::string& address);
// Replaces the launcher (tests); a launcher with an empty function restores the desktop's.
void setExternalLinkLauncher(ExternalLinkLauncher launcher);

// Opens the address when the launcher can; otherwise does nothing. Never fails.
framework::Future<void> openExternalLink(const std::string& address);

}  // namespace quillmark
