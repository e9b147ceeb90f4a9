#pragma once
// The guarded call on the window channel through which the application library talks to the main
// window (title, caption colours, minimisable state, bringing it to the front).

#include <string>

#include "embedding/encodable_value.h"
#include "framework/future.h"

namespace quillmark::embedding {
class BinaryMessenger;
}

namespace quillmark {

inline constexpr const char* kWindowChannel = "quillmark/window";

// Invokes `method` with `arguments` on `channel` over `messenger` (the runner's messenger when
// null) and answers the reply. When nothing handles the channel or the method, when the native
// side answers an error, or when there is no native side at all, the answer is null instead of a
// failure; any other failure (a reply that cannot be read) completes the future with an error.
framework::Future<embedding::EncodableValue> invokeWindowChannel(
    const std::string& method, const embedding::EncodableValue& arguments = {},
    const std::string& channel = kWindowChannel, embedding::BinaryMessenger* messenger = nullptr);

}  // namespace quillmark
