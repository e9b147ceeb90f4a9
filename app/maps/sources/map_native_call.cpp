#include "maps/sources/map_native_call.h"

#include <limits>

#include "storage/files/native_method.h"
#include "storage/workfolders/storage_setup.h"

namespace quillmark::mapsources {

using embedding::EncodableValue;

MapNativeCall hostMapNativeCall() {
    return [](const std::string& method, const EncodableValue& arguments) {
        return storage::invokeNativeMethod(workfolders::kNativeFilesChannel, method, arguments);
    };
}

void sendWithoutWaiting(const MapNativeCall& call, const std::string& method,
                        const EncodableValue& arguments) {
    if (!call) return;
    try {
        // The future is dropped: its outcome, failure included, reaches nobody.
        (void)call(method, arguments);
    } catch (...) {
        // A call that cannot even be started is as ignorable as one that fails later.
    }
}

std::optional<double> numberValue(const EncodableValue* value) {
    if (!value) return std::nullopt;
    if (const auto* i = value->getIf<std::int32_t>()) return static_cast<double>(*i);
    if (const auto* l = value->getIf<std::int64_t>()) return static_cast<double>(*l);
    if (const auto* d = value->getIf<double>()) return *d;
    return std::nullopt;
}

EncodableValue integerValue(std::int64_t value) {
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
        return EncodableValue(static_cast<std::int32_t>(value));
    }
    return EncodableValue(value);
}

}  // namespace quillmark::mapsources
