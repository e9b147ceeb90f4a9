#pragma once
// The calls that map sources make on the native files channel. Unlike the guarded `callNative`,
// a failure reaches the caller as the error of the future (storage::NativeCallError with the
// native message, storage::MissingNativeMethodError when nobody answers), because opening a map
// must show the native side's own message. Injectable so that tests can stand in for the native
// side.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "embedding/encodable_value.h"
#include "framework/future.h"

namespace quillmark::mapsources {

using MapNativeCall = std::function<framework::Future<embedding::EncodableValue>(
    const std::string& method, const embedding::EncodableValue& arguments)>;

// The call over the embedding's messenger on "quillmark/native_files".
MapNativeCall hostMapNativeCall();

// Sends a call whose answer nobody waits for; its failure is ignored.
void sendWithoutWaiting(const MapNativeCall& call, const std::string& method,
                        const embedding::EncodableValue& arguments);

// A number of the codec (32- or 64-bit integer or double) as a double; none for anything else.
std::optional<double> numberValue(const embedding::EncodableValue* value);

// An integer as the codec would carry it: 32 bits when it fits, else 64.
embedding::EncodableValue integerValue(std::int64_t value);

}  // namespace quillmark::mapsources
