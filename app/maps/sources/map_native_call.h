#pragma once
// The calls that map sources make on the native files channel. Unlike the guarded `callNative`,
// a failure reaches the caller as the error of the future (storage::NativeCallError with the
// native message, storage::MissingNativeMethodError when nobody answers), because opening a map
// must show the native side's own message. Injectable so that tests can stand in for the native
// side.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// The most bytes of a TIFF map that `openMapSource` takes; it refuses more with
// kTiffSourceTooLargeMessage.
inline constexpr std::size_t kNativeTiffSourceLimit = 134'217'728;
inline constexpr const char* kTiffSourceTooLargeMessage = "TIFF source exceeds 128 MB";

// The longest side, in pixels, that `renderMapTile` renders; it refuses a larger output and
// lowers any larger "limit" to this.
inline constexpr int kNativeTileLimit = 4096;

// Whether the bytes begin as a TIFF file does (byte order "II" or "MM", then 42, or 43 for
// BigTIFF, in that order): what makes the native side open them as a TIFF.
bool hasTiffSignature(const std::vector<std::uint8_t>& bytes);

// What `openMapSource` answers when it was named a file ("uri") that it cannot read, or that is
// not the file the app holds (its size or digest differs); the bytes are then sent instead.
inline constexpr const char* kMapFileUnavailableMessage = "Map file unavailable";

// The digest of a map file's bytes that `openMapSource` checks a named file against: 64-bit
// words (little-endian, the tail zero-padded) mixed in turn, then the length, then a final
// avalanche. It tells one file from another; it is not a cryptographic digest.
std::uint64_t mapFileDigest(const std::vector<std::uint8_t>& bytes);

// Throws, before the file's bytes are copied into a call, what `openMapSource` would answer for
// their size alone: TIFF bytes over kNativeTiffSourceLimit not sent as a PDF. The error is the
// native side's own (storage::NativeCallError, "native-file-error"), so callers show the message
// they showed when the plug-in refused the file, without the file crossing the channel first.
void checkMapSourceSize(const std::vector<std::uint8_t>& bytes, bool pdf);

// A number of the codec (32- or 64-bit integer or double) as a double; none for anything else.
std::optional<double> numberValue(const embedding::EncodableValue* value);

// An integer as the codec would carry it: 32 bits when it fits, else 64.
embedding::EncodableValue integerValue(std::int64_t value);

}  // namespace quillmark::mapsources
