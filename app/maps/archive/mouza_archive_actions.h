#pragma once
// The mouza archive screen's actions on the favourite and saved-map lists and its download of a
// map to the save location. The screen itself belongs to the archive layer; these actions reach
// it only through `ArchiveScreenHost`, held weakly across every wait: a screen that has gone
// counts as no longer shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"

namespace quillmark {

class MouzaFavorites;
class MouzaSavedMaps;

// A download failure with a message of its own for the user.
struct MapDownloadError : std::runtime_error {
    explicit MapDownloadError(const std::string& message)
        : std::runtime_error(message), message(message) {}
    std::string message;
};

// Received bytes and, when known, the total.
struct DownloadProgress {
    std::int64_t received = 0;
    std::optional<std::int64_t> total;

    bool operator==(const DownloadProgress&) const = default;
};
using DownloadProgressCallback = std::function<void(std::int64_t, std::optional<std::int64_t>)>;

// One entry of the archive: a map file or a sub-folder.
struct ArchiveMapFile {
    std::string name;
    bool isFolder = false;
    // May be empty.
    std::string mimeType;
    // As the service sent it, not parsed.
    std::string modifiedTime;
    // None when the archive gave none.
    std::optional<std::int64_t> size;
    std::string token;
    // None when the archive gave none.
    std::optional<std::string> previewUrl;
    // The map's bytes (cached copy or cloud download), reporting progress; fails with
    // MapDownloadError for known failures.
    std::function<framework::Future<std::vector<std::uint8_t>>(DownloadProgressCallback)> download;
};

// Saves bytes as a file in the user's save location and gives the saved path (the storage
// layer's export saver, which also shows the save notice).
using ArchiveExportSaver = std::function<framework::Future<std::string>(
    std::vector<std::uint8_t> bytes, std::string fileName, std::string mime)>;
// The saver in force; without one installed every save fails.
void setArchiveExportSaver(ArchiveExportSaver saver);
const ArchiveExportSaver& archiveExportSaver();

// What the actions need of the archive screen.
class ArchiveScreenHost {
  public:
    virtual ~ArchiveScreenHost() = default;
    // Whether the screen is still shown.
    virtual bool isShown() const = 0;
    // Replaces the current snack bar with a floating one for 4 s.
    virtual void showArchiveMessage(const std::string& text) = 0;
    // Opens the download dialog ("ডাউনলోড হচ্ছে", the name, the progress; not dismissible by the
    // user); the future completes when it has closed.
    virtual framework::Future<void> showDownloadProgressDialog(
        const std::string& name,
        std::shared_ptr<framework::ValueNotifier<DownloadProgress>> progress) = 0;
    // Closes the download dialog.
    virtual void closeDownloadProgressDialog() = 0;
};

// "প্রিয় ম্যাপে যোগ হয়েছে", "প্রিয় ম্যাপ থেকে সরানো হয়েছে", "প্রিয় ম্যাপ সেভ করা যায়নি",
// "সেভ ম্যাপ থেকে সরানো হয়েছে", "ডাউনলোড করা যায়নি", "ফাইলটি সেভ করা যায়নি".
extern const char* const kFavoriteAddedMessage;
extern const char* const kFavoriteRemovedMessage;
extern const char* const kFavoriteFailedMessage;
extern const char* const kSavedMapRemovedMessage;
extern const char* const kDownloadFailedMessage;
extern const char* const kDownloadSaveFailedMessage;

// Downloads the map and saves it through `saver` under the map's name and mime type
// ("application/octet-stream" when empty). Download failures pass through unchanged; a failed
// save fails with MapDownloadError "ফাইলটি সেভ করা যায়নি".
framework::Future<std::string> saveArchiveMapToDownloads(const ArchiveMapFile& map,
                                                         DownloadProgressCallback progress,
                                                         const ArchiveExportSaver& saver);

// Toggles the map's favourite and tells the outcome while the screen is shown; a failure is
// told and passed on.
framework::Future<void> toggleFavoriteMapWithNotice(std::shared_ptr<ArchiveScreenHost> screen,
                                                    MouzaFavorites& favorites,
                                                    const ArchiveMapFile& map);
// Removes a saved map and tells so while the screen is shown. Never fails.
framework::Future<void> removeSavedMapWithNotice(std::shared_ptr<ArchiveScreenHost> screen,
                                                 MouzaSavedMaps& saved, const std::string& token);
// The download action: dialog, download and save, the dialog closed first, then the outcome
// message (none on success). Never fails.
framework::Future<void> downloadArchiveMap(std::shared_ptr<ArchiveScreenHost> screen,
                                           const ArchiveMapFile& map,
                                           const ArchiveExportSaver& saver);

}  // namespace quillmark
