#pragma once
// Picking and reading the user's files. The app never opens a file dialog or a user's file
// itself: the native side shows the system open-file dialog ("pickFiles" on
// "quillmark/file_chooser") and reads each chosen file ("readFile"), answering its bytes, name,
// URI and whether it may be written back.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"

namespace quillmark::storage {

// One chosen or opened file.
struct PickedFile {
    std::string name = "file";  // the display name the native side reports
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> uri;  // the key under which it can be read or written again
    std::optional<bool> writable;

    bool operator==(const PickedFile&) const = default;
};

// Shows the open-file dialog for `mimeTypes` (exact or wildcards such as "image/*") and reads the
// chosen files one after another, in the order the dialog answered. A cancelled dialog gives an
// empty list; a file answered without bytes is left out. A native error (for example "File not
// found" or "File exceeds 256 MB") fails the whole call with its NativeCallError.
framework::Future<std::vector<PickedFile>> chooseFiles(std::vector<std::string> mimeTypes,
                                                       bool allowMultiple = false);

// The first file of a single-file `chooseFiles`, or none when the user cancelled.
framework::Future<std::optional<PickedFile>> pickSingleFile(std::vector<std::string> mimeTypes);

// Reads the file at `uri`; the answer keeps `uri` as its URI. An answer without bytes fails with
// StorageFormatError "ফাইল পড়া যায়নি"; native errors pass through.
framework::Future<PickedFile> readPickedFile(const std::string& uri);

// What a screen tells the user when the native side refused a chosen file for its size: it reads
// no file above 256 MB, and says so before reading any of it.
inline constexpr const char* kFileOverReadLimitText =
    "ফাইলটি ২৫৬ MB-এর বেশি, তাই খোলা যায়নি। ছোট বা সংকুচিত ফাইল বেছে নিন।";

// Whether a failure of `chooseFiles`, `pickSingleFile` or `readPickedFile` is the native side's
// refusal of a file above its read limit.
bool isFileOverReadLimit(const std::exception_ptr& error);

// What a screen whose own words for it are none tells the user when picking or reading a file
// failed: the size refusal above, else that the file could not be opened.
const char* filePickFailureText(const std::exception_ptr& error);

// The text after the last "." of the file's name, lower-cased; empty when there is none.
std::string fileExtensionOf(const PickedFile& file);

}  // namespace quillmark::storage
