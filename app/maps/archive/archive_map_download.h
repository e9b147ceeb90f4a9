#pragma once
// Turns an archive map into its bytes. The bytes come from the offline copy when there is one;
// otherwise the map's cloud-drive file id (from its preview link, else asked of the archive) is
// fetched from the drive with the download keys the archive hands out, tried in a rotating order
// that starts at the key that last worked and skips keys resting for a day after the drive said
// their quota was used up. A downloaded map is kept as an offline copy.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/archive/mouza_archive_actions.h"
#include "services/client/http_client.h"
#include "shell/seams/app_folders.h"

namespace quillmark {

class MouzaArchiveClient;
class MouzaSavedMaps;

// The drive's file id in a link: the segment after "/file/d/", else the "id" query value; ""
// when the link is missing or holds neither.
std::string cloudFileIdFromLink(const std::optional<std::string>& link);

// A map known only by token, name and link (a favourite or a picker's answer): not a folder, PDF
// by its name's ending, no time, no size.
ArchiveMapFile archiveMapFileFromPick(const std::string& token, const std::string& name,
                                      const std::optional<std::string>& link);

// The keys in the order to try: from "activeIndex" (modulo the count) round the list, leaving
// out keys whose "cooldowns" entry is not yet past `nowMs` unless every key rests.
std::vector<std::string> orderDownloadKeys(const std::vector<std::string>& keys,
                                           const nlohmann::ordered_json& state, std::int64_t nowMs);

// "ফাইলটির ঠিকানা পাওয়া যায়নি" and the other download failures.
extern const char* const kMapAddressMissingMessage;
extern const char* const kDownloadSettingsMissingMessage;
extern const char* const kDownloadsClosedMessage;
extern const char* const kDailyLimitMessage;
extern const char* const kMapDownloadFailedMessage;

class ArchiveMapDownloader {
  public:
    static constexpr std::chrono::seconds kHeaderLimit{300};
    static constexpr std::int64_t kKeyRestMs = 24LL * 60 * 60 * 1000;

    struct Collaborators {
        MouzaArchiveClient* archive = nullptr;
        MouzaSavedMaps* savedMaps = nullptr;
        std::shared_ptr<HttpClient> http;
        // The drive's API host, scheme included (a setting).
        std::string driveHost;
        // Holds "mouza-drive-keys.json".
        FolderResolver appDataFolder;
        // Milliseconds since the epoch; the system clock when empty.
        std::function<std::int64_t()> nowMs;
    };

    explicit ArchiveMapDownloader(Collaborators collaborators);

    // The map's bytes, reporting (received, total); fails with MapDownloadError.
    framework::Future<std::vector<std::uint8_t>> download(const ArchiveMapFile& map,
                                                          DownloadProgressCallback progress = {});

    // The key state file's object ({} when missing or unreadable).
    framework::Future<nlohmann::ordered_json> readKeyState();
    framework::Future<void> restKey(const std::vector<std::string>& keys, const std::string& key);
    framework::Future<void> markKeyGood(const std::vector<std::string>& keys,
                                        const std::string& key);

  private:
    framework::Future<void> writeKeyState(const nlohmann::ordered_json& state);
    std::int64_t now() const;

    Collaborators c_;
};

// The app-wide downloader, over the app-wide archive, saved maps and seams.
ArchiveMapDownloader& archiveMapDownloader();

// The map with its download attached (the app-wide downloader).
ArchiveMapFile withArchiveDownload(ArchiveMapFile map);

}  // namespace quillmark
