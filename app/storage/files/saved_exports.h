#pragma once
// Saving exports through the native side, which puts each file in the save folder that the
// user's save mode names (the Downloads save folder, or "Exports" in the chosen storage folder)
// and says where it went; showing a saved file in the file manager; sharing bytes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "framework/future.h"
#include "shell/enums/storage_enums.h"

namespace quillmark::framework {
class MessageHost;
}

namespace quillmark::storage {

// One saved file.
struct SavedFile {
    std::string name;
    std::string path;
    std::string mime;
    std::optional<std::string> uri;
    std::optional<std::string> folderUri;
    SaveLocationKind kind = SaveLocationKind::downloads;
    bool fellBack = false;  // the chosen storage folder was unusable; the file went to Downloads
    std::optional<std::string> hint;  // an extra line for the save notice

    bool operator==(const SavedFile&) const = default;
};

// Reads the answer of "saveToDownloads" for a file asked to be saved as `fileName`: a map gives
// path, name, URIs, kind and the fall-back flag; a non-empty text is the path; anything else
// leaves the requested name as path and name.
SavedFile savedFileFromReply(const embedding::EncodableValue& reply, const std::string& fileName,
                             const std::string& mime, std::optional<std::string> hint);

// Whether a "saveToDownloads" answer says where the file went: a map with a non-blank "path" or
// a non-blank text. Any other answer cannot be trusted to mean the file was saved.
bool isSaveReplyUsable(const embedding::EncodableValue& reply);

// The save notice shown after a save with `announce` on; installed by the app frame. Without
// one, saves are not announced.
using SaveFeedback = std::function<void(const SavedFile&)>;
void setSaveFeedback(SaveFeedback feedback);

// Tells the user where a print went when the print channel answers that it wrote a PDF file
// (the saved-file map of a save); a print to paper or a cancelled one answers otherwise and
// shows nothing.
void announcePrintedFile(const embedding::EncodableValue& printReply);

// Saves `bytes` as `fileName` through "saveToDownloads" on "quillmark/app_dir". A native failure
// passes through as NativeCallError ("save-failed"); so does a missing native side. An answer
// that does not say where the file went fails with NativeCallError code "save-failed" as well,
// never as a save. On success with `announce` on, the save notice is shown.
framework::Future<SavedFile> saveFileToDownloads(std::vector<std::uint8_t> bytes,
                                                 std::string fileName, std::string mime,
                                                 std::optional<std::string> hint = std::nullopt,
                                                 bool announce = true);

// The one entry point of the tools' export code: saves and answers the saved path.
framework::Future<std::string> saveExportFile(std::vector<std::uint8_t> bytes, std::string fileName,
                                              std::string mime,
                                              std::optional<std::string> hint = std::nullopt,
                                              bool announce = true);

// Shows the saved file's folder ("openSavedLocation" on "quillmark/native_files"), with the file
// selected when `selectFile`. A native error or a missing method answers none.
framework::Future<SaveOpenResult> openSavedFileLocation(const SavedFile& file,
                                                        bool selectFile = true);

// The save notice's open-folder action: hides the notice (animated) in `host`, opens the folder
// and, when nothing could be opened, replaces any message at once with a 5-second one naming the
// saved path. `host` may be null (no notice to hide, nothing shown).
framework::Future<SaveOpenResult> openSavedFileFromNotice(framework::MessageHost* host,
                                                          const SavedFile& file);

// The text shown when the file manager could not be opened.
std::string fileManagerUnavailableText(const SavedFile& file);

// Hands `bytes` to the system share sheet or its fallbacks ("shareBytes" on "quillmark/share").
// Answers the native yes/no (none for another answer); native failures pass through.
framework::Future<std::optional<bool>> shareFileBytes(std::vector<std::uint8_t> bytes,
                                                      std::string fileName, std::string mime,
                                                      std::string title = "শেয়ার করুন");

}  // namespace quillmark::storage
