#include "shell/seams/native_call.h"

#include <exception>
#include <memory>

#include "embedding/method_channel.h"
#include "shell/app_host.h"

namespace quillmark {

framework::Future<NativeReply> callNative(const std::string& channel, const std::string& method,
                                          const embedding::EncodableValue& arguments) {
    framework::Promise<NativeReply> promise;
    embedding::BinaryMessenger* messenger = appHost().messenger;
    if (!messenger) {
        promise.complete(NativeReply());
        return promise.future();
    }
    try {
        const embedding::MethodChannel channelObject(messenger, channel);
        channelObject.invokeMethod(
            method, arguments,
            std::make_unique<embedding::MethodResultFunctions>(
                [promise](const embedding::EncodableValue& value) {
                    promise.complete(NativeReply(value));
                },
                [promise](const std::string&, const std::string&,
                          const embedding::EncodableValue*) { promise.complete(NativeReply()); },
                [promise] { promise.complete(NativeReply()); }));
    } catch (const std::exception&) {
        promise.complete(NativeReply());
    }
    return promise.future();
}

NativeCall hostNativeCall() {
    return [](const std::string& channel, const std::string& method,
              const embedding::EncodableValue& arguments) {
        return callNative(channel, method, arguments);
    };
}

}  // namespace quillmark
