#pragma once
// The client of the service's archive of scanned mouza maps: the divisions and country-wide
// roots, folder listings (each kept offline in the app data folder "mouza", so a folder seen once
// still opens without a connection), the download configuration and the resolving of an archive
// file to its cloud-drive file id. Every call is a GET under the archive's base with a 20 s limit.

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/archive/mouza_archive_actions.h"
#include "services/client/http_client.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/auth_session.h"

namespace quillmark {

// One entry of a folder listing as the service sends it. Text keys default to "" when missing or
// null; a value of another JSON type throws std::invalid_argument. "isFolder" counts only when it
// is the JSON true; a numeric "size" is truncated.
ArchiveMapFile readArchiveMapFile(const nlohmann::ordered_json& value);
// The seven keys in the service's order: name, isFolder, mimeType, modifiedTime, size, token,
// previewUrl (absent size and preview address written as null).
nlohmann::ordered_json archiveMapFileJson(const ArchiveMapFile& file);

struct MouzaFolderListing {
    std::string folderToken;
    std::vector<ArchiveMapFile> files;
};
// Reads {"folder_token", "files"}; a missing list is empty, an element that is no object throws.
MouzaFolderListing readFolderListing(const nlohmann::ordered_json& value);
nlohmann::ordered_json folderListingJson(const MouzaFolderListing& listing);

struct MouzaDivision {
    std::string name;
    // The service's short name; the name when it sends none.
    std::string shortName;
    std::string icon;
    // The division's base folder.
    std::string token;

    bool operator==(const MouzaDivision&) const = default;
};

struct MouzaDivisions {
    std::vector<MouzaDivision> divisions;
    std::string source1Token;
    std::string source3Token;
};
MouzaDivisions readDivisions(const nlohmann::ordered_json& value);

// The download keys of the cloud drive: server data, kept in memory only.
struct DriveDownloadConfig {
    std::vector<std::string> driveApiKeys;
};
DriveDownloadConfig readDownloadConfig(const nlohmann::ordered_json& value);

// 32-bit FNV-1a over the text's UTF-16 code units, as 8 lower-case hexadecimal digits. Names the
// offline listings and the saved map files.
std::string archiveKeyHash(const std::string& text);

// "ফাইলটি খুঁজে পাওয়া যায়নি"
extern const char* const kArchiveFileNotFoundMessage;

class MouzaArchiveClient {
  public:
    static constexpr std::chrono::seconds kRequestLimit{20};

    struct Collaborators {
        // Scheme and host of the web service, no trailing slash needed.
        std::string webHost;
        std::shared_ptr<HttpClient> http;
        SessionLoader loadSession;
        FolderResolver appDataFolder;
    };

    explicit MouzaArchiveClient(Collaborators collaborators);
    ~MouzaArchiveClient();
    MouzaArchiveClient(const MouzaArchiveClient&) = delete;
    MouzaArchiveClient& operator=(const MouzaArchiveClient&) = delete;

    // GET base + path (+ the query). Status 200 with an object body gives the object; any other
    // answer fails with MouzaServiceError (the body's "message", else the HTTP status text). A
    // body that is no JSON fails with the parser's error; no connection with the exchange's text.
    framework::Future<nlohmann::ordered_json> getArchiveJson(const std::string& path,
                                                             HttpFields query = {});

    framework::Future<MouzaDivisions> fetchDivisions();
    // The folder's listing, kept offline on success; on any failure the offline copy when there
    // is one, else the failure.
    framework::Future<MouzaFolderListing> listFolder(const std::string& folderToken);
    // The offline copy; none when missing or unreadable.
    framework::Future<std::optional<MouzaFolderListing>> readCachedListing(
        const std::string& folderToken);
    // Writes the offline copy; failures are ignored.
    framework::Future<void> writeCachedListing(const std::string& folderToken,
                                               const MouzaFolderListing& listing);
    // The first successful answer is kept for the rest of the run; a failure is not.
    framework::Future<DriveDownloadConfig> fetchDownloadConfig();
    // The cloud-drive id of an archive file; MouzaServiceError "ফাইলটি খুঁজে পাওয়া যায়নি" when the
    // answer has no non-empty "id".
    framework::Future<std::string> resolveCloudFileId(const std::string& archiveToken);

  private:
    framework::Future<std::optional<std::string>> listingsFolder();

    Collaborators c_;
    std::optional<DriveDownloadConfig> config_;
    // False once the client has gone: answers still on their way then touch nothing of it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The app-wide client, over the app-wide seams.
MouzaArchiveClient& mouzaArchiveClient();

}  // namespace quillmark
