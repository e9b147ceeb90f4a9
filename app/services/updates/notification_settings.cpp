#include "services/updates/notification_settings.h"

namespace quillmark {

framework::Future<void> openNotificationSettings(NativeCall native) {
    if (!native) native = hostNativeCall();
    try {
        return native(kNotificationSettingsChannel, kNotificationSettingsMethod,
                      embedding::EncodableValue())
            .then([](const NativeReply&) {})
            .catchError([](std::exception_ptr) {});
    } catch (...) {
        // A settings page that cannot be opened shows nothing.
        return framework::readyFuture();
    }
}

}  // namespace quillmark
