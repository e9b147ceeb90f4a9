/*
 * Turns one method call on a platform channel into a future. Copies of a single promise are held
 * by the three reply handlers, and whichever of them the reply reaches completes the future the
 * caller already has.
 */
#include "shell/frame/window_channel.h"

#include <memory>
#include <stdexcept>

#include "embedding/method_channel.h"
#include "shell/app_host.h"

namespace quillmark {

framework::Future<embedding::EncodableValue> invokeWindowChannel(
    const std::string& method, const embedding::EncodableValue& arguments,
    const std::string& channel, embedding::BinaryMessenger* messenger) {
    framework::Promise<embedding::EncodableValue> promise;
    // The host may have no messenger either, so the pointer is tested again below; the promise is
    // then completed at once, because no reply would ever come to do it.
    if (!messenger) messenger = appHost().messenger;
    if (!messenger) {
        promise.complete(embedding::EncodableValue());
        return promise.future();
    }
    embedding::MethodChannel methodChannel(messenger, channel);
    // The handlers capture by value because the reply can arrive after this function has returned
    // and its reference parameters are gone.
    auto result = std::make_unique<embedding::MethodResultFunctions>(
        [promise](const embedding::EncodableValue& value) { promise.complete(value); },
        [promise, channel, method](const std::string& code, const std::string& message,
                                   const embedding::EncodableValue*) {
            // The channel layer's own code for a reply it could not read: not the native
            // side's answer, so it is not swallowed.
            if (code == "bad-envelope") {
                promise.completeError(std::make_exception_ptr(
                    std::runtime_error(channel + "." + method + ": " + message)));
                return;
            }
            promise.complete(embedding::EncodableValue());
        },
        [promise] { promise.complete(embedding::EncodableValue()); });
    methodChannel.invokeMethod(method, arguments, std::move(result));
    return promise.future();
}

}  // namespace quillmark
