/*
 * Gives map sources what they share when they talk to the native files channel: starting calls,
 * checking a file before it is sent, and carrying numbers through the codec. The functions keep no
 * state between calls. checkMapSourceSize and mapFileDigest mirror checks of openMapSource, so a
 * change to either must be matched on the native side.
 */
#include "maps/sources/map_native_call.h"

#include <cstring>
#include <limits>

#include "storage/core/storage_errors.h"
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

bool hasTiffSignature(const std::vector<std::uint8_t>& bytes) {
    // The size test comes first because the tests below read up to bytes[3]. II then 42, 0 passes,
    // as does MM then 0, 42; II then 0, 42 does not, its bytes being in the wrong order.
    if (bytes.size() < 8 || bytes[0] != bytes[1]) return false;
    if (bytes[0] == 'I') return bytes[3] == 0 && (bytes[2] == 42 || bytes[2] == 43);
    if (bytes[0] == 'M') return bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43);
    return false;
}

void checkMapSourceSize(const std::vector<std::uint8_t>& bytes, bool pdf) {
    if (pdf || bytes.size() <= kNativeTiffSourceLimit || !hasTiffSignature(bytes)) return;
    throw storage::NativeCallError(workfolders::kNativeFilesChannel, "openMapSource",
                                   "native-file-error", kTiffSourceTooLargeMessage);
}

std::uint64_t mapFileDigest(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t state = 0x6A09E667F3BCC908ull;
    const auto mix = [&state](std::uint64_t word) {
        state ^= word;
        state = (state << 31) | (state >> 33);
        state *= 0x9E3779B97F4A7C15ull;
    };
    // 11 bytes give one whole word and a tail that holds the last three bytes in its low 24 bits.
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        mix(word);
    }
    std::uint64_t tail = 0;
    for (std::size_t at = whole; at < bytes.size(); ++at) {
        tail |= std::uint64_t{bytes[at]} << (8 * (at - whole));
    }
    mix(tail);
    // The length separates inputs whose padded tails are equal: the bytes 1, 2, 3 and 1, 2, 3, 0
    // differ only here.
    mix(bytes.size());
    std::uint64_t h = state;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

std::optional<double> numberValue(const EncodableValue* value) {
    if (!value) return std::nullopt;
    if (const auto* i = value->getIf<std::int32_t>()) return static_cast<double>(*i);
    if (const auto* l = value->getIf<std::int64_t>()) return static_cast<double>(*l);
    if (const auto* d = value->getIf<double>()) return *d;
    return std::nullopt;
}

EncodableValue integerValue(std::int64_t value) {
    // 2147483647 still goes as 32 bits, 2147483648 as 64; numberValue reads both.
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
        return EncodableValue(static_cast<std::int32_t>(value));
    }
    return EncodableValue(value);
}

}  // namespace quillmark::mapsources
