#pragma once
// Guarded calls to the native side over the embedding's method channels, on the messenger that
// the runner handed to the application library.

#include <functional>
#include <optional>
#include <string>

#include "embedding/encodable_value.h"
#include "framework/future.h"

namespace quillmark {

using NativeReply = std::optional<embedding::EncodableValue>;
// Calls `method` on `channel`; completes with the answer, or with nothing when the native side
// is missing, answers not-implemented or an error, or the reply cannot be read. Never fails.
using NativeCall = std::function<framework::Future<NativeReply>(
    const std::string& channel, const std::string& method,
    const embedding::EncodableValue& arguments)>;

// The call over the messenger kept by AppHost; nothing at once when there is no messenger.
framework::Future<NativeReply> callNative(
    const std::string& channel, const std::string& method,
    const embedding::EncodableValue& arguments = embedding::EncodableValue());

// `callNative` as a NativeCall value.
NativeCall hostNativeCall();

}  // namespace quillmark
