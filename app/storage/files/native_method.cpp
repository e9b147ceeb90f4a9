/*
 * Wraps one channel call in a future, so that an answer, an error answer, an unanswered method, an
 * absent messenger and an exception while sending all reach the caller the same way. The reply
 * handlers complete one shared promise, and failureText turns the exception such a future carries
 * into text.
 */
#include "storage/files/native_method.h"

#include <exception>
#include <memory>

#include "embedding/method_channel.h"
#include "shell/app_host.h"
#include "storage/core/storage_errors.h"

namespace quillmark::storage {

framework::Future<embedding::EncodableValue> invokeNativeMethod(
    const std::string& channel, const std::string& method,
    const embedding::EncodableValue& arguments) {
    framework::Promise<embedding::EncodableValue> promise;
    embedding::BinaryMessenger* messenger = appHost().messenger;
    if (!messenger) {
        promise.completeError(std::make_exception_ptr(
            MissingNativeMethodError("no native side for " + channel + "." + method)));
        return promise.future();
    }
    try {
        // This object ends with the block, so the handlers hold their own copies of the promise
        // and the names.
        const embedding::MethodChannel channelObject(messenger, channel);
        channelObject.invokeMethod(
            method, arguments,
            // The answer is moved into the future: a map's preview is tens of megabytes.
            embedding::MethodResultFunctions::taking(
                [promise](embedding::EncodableValue&& value) {
                    promise.complete(std::move(value));
                },
                [promise, channel, method](const std::string& code, const std::string& message,
                                           const embedding::EncodableValue*) {
                    // The unnamed third argument is dropped: the caller gets the code and message
                    // only.
                    promise.completeError(
                        std::make_exception_ptr(NativeCallError(channel, method, code, message)));
                },
                [promise, channel, method] {
                    promise.completeError(std::make_exception_ptr(
                        MissingNativeMethodError("no native method " + channel + "." + method)));
                }));
    } catch (...) {
        promise.completeError(std::current_exception());
    }
    return promise.future();
}

std::string failureText(const std::exception_ptr& error) {
    // rethrow_exception needs a non-null pointer, so no error gives an empty text.
    if (!error) return {};
    try {
        // An exception_ptr shows its type only by being thrown again and caught.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

}  // namespace quillmark::storage
