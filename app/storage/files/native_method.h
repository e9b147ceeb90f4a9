#pragma once
// Calls to the native side that keep its failures: unlike the guarded `callNative`, an error
// answer fails the future with NativeCallError (code and message as the native side sent them)
// and a method nobody answers fails with MissingNativeMethodError, so a caller can show the
// native message or tell a refusal from a missing service.

#include <string>

#include "embedding/encodable_value.h"
#include "framework/future.h"

namespace quillmark::storage {

// Calls `method` on `channel` over the messenger kept by AppHost.
framework::Future<embedding::EncodableValue> invokeNativeMethod(
    const std::string& channel, const std::string& method,
    const embedding::EncodableValue& arguments = embedding::EncodableValue());

// A text form of a failure for logs and fallbacks: the message of a std::exception, else a
// fixed text.
std::string failureText(const std::exception_ptr& error);

}  // namespace quillmark::storage
