#pragma once
// Opening links in the desktop's external applications through the runner's URL launcher channel
// ("quillmark_plugins/url_launcher"). Only links that isOpenableLink accepts are sent: https,
// mailto and tel; anything else is refused here without asking the runner.

#include <string>

#include "framework/future.h"

namespace quillmark {

inline constexpr const char* kUrlLauncherChannel = "quillmark_plugins/url_launcher";

// Whether the desktop can open the link; false for refused links and when the runner cannot tell.
framework::Future<bool> canLaunchLink(const std::string& url);

// Opens the link; true only when the runner answers that it opened it.
framework::Future<bool> launchLink(const std::string& url);

// Opens the address in its external application (the browser, or the handler of its scheme) when
// the desktop says it can; otherwise nothing happens and nothing is said. Never fails.
framework::Future<void> openExternalLink(const std::string& address);

}  // namespace quillmark
