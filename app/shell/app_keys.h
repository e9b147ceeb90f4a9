#pragma once
// The app-wide keys: the root navigator and the app-wide message host, reachable from code that
// has no place of its own in the widget tree.

#include "framework/message_host.h"
#include "framework/navigator.h"

namespace quillmark {

// The key of the root navigator, created on first use and never disposed.
framework::NavigatorKey& rootNavigatorKey();
// The key of the app-wide message host (floating messages).
framework::MessageHostKey& appMessengerKey();

}  // namespace quillmark
