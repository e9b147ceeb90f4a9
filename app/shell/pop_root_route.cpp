/*
 * Looks the root navigator up anew on each call, so no pointer to it is kept.
 */
#include "shell/pop_root_route.h"

#include "shell/app_keys.h"

namespace quillmark {

void popRootRoute(const std::any&) {
    framework::Navigator* navigator = rootNavigatorKey().currentState();
    if (!navigator || !navigator->canPop()) return;
    navigator->pop();
}

}  // namespace quillmark
