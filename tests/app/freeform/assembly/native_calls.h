/*
 * Walks the recorded calls from newest to oldest and unpacks one argument of the first match by
 * type. The text and byte readers share that lookup and turn a null result or a value of another
 * type into an empty one. A caller therefore cannot tell a call that never came from one with
 * empty data.
 */
#pragma once
// Reading what the Freeform page sent to a scripted native side: the last call of a method and
// its text and byte arguments.

#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::freeform::testing {

inline const embedding::EncodableValue* lastArgument(
    const quillmark::testing::ScriptedNative& native, const std::string& method, const char* key) {
    for (auto it = native.calls.rbegin(); it != native.calls.rend(); ++it) {
        // The newest call decides even when it lacks the key; older ones are not tried.
        if (it->method == method) return embedding::findStringKey(it->arguments, key);
    }
    return nullptr;
}

inline std::string textArgument(const quillmark::testing::ScriptedNative& native,
                                const std::string& method, const char* key) {
    const embedding::EncodableValue* value = lastArgument(native, method, key);
    const auto* text = value ? value->getIf<std::string>() : nullptr;
    return text ? *text : std::string();
}

inline QByteArray bytesArgument(const quillmark::testing::ScriptedNative& native,
                                const std::string& method) {
    const embedding::EncodableValue* value = lastArgument(native, method, "bytes");
    const auto* bytes = value ? value->getIf<std::vector<std::uint8_t>>() : nullptr;
    if (!bytes) return {};
    // Copies the bytes, so the result outlives the recorded call.
    return QByteArray(reinterpret_cast<const char*>(bytes->data()),
                      static_cast<qsizetype>(bytes->size()));
}

}  // namespace quillmark::freeform::testing
