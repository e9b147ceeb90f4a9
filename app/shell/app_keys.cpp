/*
 * Creates each key on its first call and never deletes it, so references stay valid during exit.
 */
#include "shell/app_keys.h"

namespace quillmark {

framework::NavigatorKey& rootNavigatorKey() {
    static framework::NavigatorKey* key = new framework::NavigatorKey();
    return *key;
}

framework::MessageHostKey& appMessengerKey() {
    static framework::MessageHostKey* key = new framework::MessageHostKey();
    return *key;
}

}  // namespace quillmark
