#pragma once
// The update check against the service: the manifest fetch and its lenient reading, the record
// of the last successful fetch in the update state file, and the trust rules an installer link
// must pass before the build may be offered.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "services/client/client_headers.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/clock.h"
#include "shell/seams/update_check.h"

namespace quillmark {

class HttpClient;

// The installer identifier every Windows entry must name.
inline constexpr std::string_view kWindowsPackageId = "com.quillmark.windows";
// The update state file in the app data folder.
inline constexpr std::string_view kUpdateStateFile = "/update_state.json";

// A manifest value as an integer: integers unchanged, other numbers truncated toward zero, text
// parsed as a decimal integer (0 when it does not parse), anything else 0.
std::int64_t readManifestInt(const nlohmann::ordered_json& value);

// The manifest of a decoded answer object; none when a text field holds another type (the answer
// is then unusable).
std::optional<UpdateManifest> parseUpdateManifest(const nlohmann::ordered_json& answer);

// Whether `entry` may be offered: an https link on the service's host (`webHostName`, the host
// name without scheme) at port 443 without user information, under "/downloads/", ending in
// ".exe" without "..", for the Windows package, with a 64-digit lower-case SHA-256, a size of
// 1 byte to 1 GiB and a version code of 1 to 65,535.
bool isTrustedInstaller(const WindowsUpdateEntry& entry, std::string_view webHostName);

// Whether this installation came from the desktop store; never in this build.
bool installedFromStore();

// The local time as the update state writes it: ISO 8601 without a zone, milliseconds always,
// microseconds only when they are not zero ("2025-03-01T10:20:30.123456").
std::string updateCheckTimeText(SystemTime time);

// The cancel signal of one installer download: cancelling sets the flag once and calls every
// listener once, in the order they were added; later cancels do nothing. A listener added after
// the cancel is not called (the caller checks `cancelled` first).
class InstallCancelToken {
  public:
    using Listener = std::function<void()>;

    bool cancelled() const { return cancelled_; }
    void cancel();
    // Answers a handle for removeListener.
    int addListener(Listener listener);
    void removeListener(int handle);

  private:
    bool cancelled_ = false;
    int next_ = 0;
    std::vector<std::pair<int, Listener>> listeners_;
};

class ServiceUpdateChecker final : public UpdateChecker {
  public:
    struct Collaborators {
        // Scheme and host of the service ("https://example.org").
        std::string webHost;
        std::shared_ptr<HttpClient> http;
        ClientHeaders::PackageInfoSource packageInfo;
        FolderResolver appDataFolder;
        Clock clock;
    };

    explicit ServiceUpdateChecker(Collaborators collaborators);

    // Fetches the manifest; none when none arrived. Records the check, then decides whether a
    // trusted, newer Windows build is available.
    framework::Future<std::optional<UpdateCheckResult>> checkForUpdate() override;
    // GET of "/wp-json/quillmark/v1/app-update" within 15 s; none on any failure.
    framework::Future<std::optional<UpdateManifest>> fetchUpdateManifest();
    // Sets "last_check" in the update state file to now, keeping its other keys. Never fails.
    framework::Future<void> recordUpdateCheck();

  private:
    Collaborators c_;
};

}  // namespace quillmark
