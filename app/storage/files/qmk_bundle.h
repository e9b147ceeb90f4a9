#pragma once
// The QMK project bundle (".qmk"): a ZIP holding "sources/" + name per source file, then
// "document.json" (the measuring document) and "manifest.json" (format "quillmark-project",
// schema 1). Writing and reading are pure byte-to-value work; the reader takes bytes from
// anywhere and refuses what it cannot trust with the Bengali message the user sees.

#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmark::storage {

inline constexpr std::uint64_t kQmkMaxBundleBytes = 134'217'728;    // the whole file
inline constexpr std::uint64_t kQmkMaxDocumentBytes = 167'772'160;  // "document.json"
inline constexpr std::uint64_t kQmkMaxManifestBytes = 65'536;       // "manifest.json"
inline constexpr std::uint64_t kQmkMaxTotalBytes = 536'870'912;     // all entries unpacked
inline constexpr std::size_t kQmkMaxSourceFiles = 1'000;
inline constexpr std::size_t kQmkMaxEntries = 1'002;

struct QmkBundle {
    nlohmann::ordered_json manifest;
    nlohmann::ordered_json document;
};

using QmkSourceFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// A relative path of non-empty parts, none "." or "..", without "\", ":" or a NUL byte.
bool isSafeBundlePath(std::string_view path);
// "^[a-z][a-z0-9-]{0,79}$".
bool isValidToolSlug(std::string_view slug);

// "প্রজেক্ট ডেটা অতিরিক্ত বড়": a document whose text is over kQmkMaxDocumentBytes.
const char* qmkDocumentTooBigMessage();

// The fewest bytes the compact text of `value` (encodeJsonText without indent) can take: exact but
// for texts, which count at the fewest bytes their escapes and replacements can give. The count
// ends once it passes `stopAbove`, so that a document far too big to save is known as such after
// walking no more than that many bytes' worth of it.
std::uint64_t jsonTextBytesAtLeast(const nlohmann::ordered_json& value, std::uint64_t stopAbove);

// The bytes of the text a block of bytes is written as, the list of their values: "[]", or a
// bracket, each value's one to three digits with the comma or bracket after it.
std::uint64_t byteListTextBytes(std::span<const std::uint8_t> bytes);

// Packs a measuring document. `savedAt` is the time written into the manifest (now when none).
// Throws StorageFormatError with the Bengali message of the first check that fails.
std::vector<std::uint8_t> writeMeasureBundle(
    const nlohmann::ordered_json& document, const std::string& projectId,
    const std::string& projectName, const QmkSourceFiles& sources = {},
    std::optional<std::chrono::system_clock::time_point> savedAt = std::nullopt);

// As writeMeasureBundle, with the document's text already written (encodeJsonText, compact): a
// caller that writes a large document piece by piece hands over the text alone.
std::vector<std::uint8_t> writeMeasureBundleText(
    const std::string& documentText, const std::string& projectId, const std::string& projectName,
    const QmkSourceFiles& sources = {},
    std::optional<std::chrono::system_clock::time_point> savedAt = std::nullopt);

// A document's text a piece at a time: each call makes a reader of the whole text, which
// appends its next piece to its argument and returns false once the text is all given.
using QmkTextPieces = std::function<std::function<bool(std::string&)>()>;

// As writeMeasureBundleText, with the text read a piece at a time and never held whole: once to
// count it (a document past the limit is refused before anything is packed), then into the
// archive as it is compressed. What a reader throws is thrown as it is.
std::vector<std::uint8_t> writeMeasureBundlePieces(
    const QmkTextPieces& document, const std::string& projectId, const std::string& projectName,
    const QmkSourceFiles& sources = {},
    std::optional<std::chrono::system_clock::time_point> savedAt = std::nullopt);

// Unpacks and checks a bundle. Counts, names and declared sizes are checked before anything is
// inflated, and no entry is inflated past its declared size. Throws StorageFormatError with the
// Bengali message of the first check that fails, or ZipFormatError for a damaged archive.
QmkBundle readQmkBundleBytes(std::span<const std::uint8_t> bytes);
// The same with the document's text decoded by `decodeDocument` (none for text that is not a
// JSON object: the bundle's "invalid data" refusal), for a reader that holds a document in a form
// of its own as it is read. The text is given a chunk at a time as it is unpacked (an empty chunk
// at its end), never whole; every entry, the document's too, is checked first as always.
using QmkDocumentChunks = std::function<std::span<const std::uint8_t>()>;
using QmkDocumentDecoder =
    std::function<std::optional<nlohmann::ordered_json>(const QmkDocumentChunks&)>;
QmkBundle readQmkBundleBytes(std::span<const std::uint8_t> bytes,
                             const QmkDocumentDecoder& decodeDocument);

// The UTC time as the manifest writes it: "2026-03-01T08:15:30.123456Z" (the microseconds only
// when not zero).
std::string bundleTimeText(std::chrono::system_clock::time_point time);

}  // namespace quillmark::storage
