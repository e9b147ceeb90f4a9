#pragma once
// The identification headers that travel with requests to the maker's web service: the build,
// package and platform of this installation, and its installation identifier.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "framework/future.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/native_call.h"
#include "shell/seams/package_reply.h"

namespace quillmark {

using HeaderMap = std::map<std::string, std::string>;

class ClientHeaders {
  public:
    struct PackageInfo {
        std::string buildNumber;
        std::string packageName;
    };
    using PackageInfoSource = std::function<framework::Future<std::optional<PackageInfo>>()>;
    // Yields the stable identifier of this installation, or fails when there is none.
    using InstallationIdSource = std::function<framework::Future<std::string>()>;

    struct Collaborators {
        PackageInfoSource packageInfo;
        InstallationIdSource installationId;
    };

    explicit ClientHeaders(Collaborators collaborators);

    // "X-Quillmark-Build", "X-Quillmark-Package" and "X-Quillmark-Platform" = "windows"; a new map
    // on every call, also kept as the latest. Empty (and the latest left alone) when the package
    // information cannot be read. Never fails.
    framework::Future<HeaderMap> commonClientHeaders();
    // {"X-Quillmark-Installation": the identifier}; fails when there is no identifier.
    framework::Future<HeaderMap> installationHeaders();
    // The same, or an empty map instead of failing.
    framework::Future<HeaderMap> installationHeadersOrEmpty();
    // A copy of the installation headers with every common header added.
    framework::Future<HeaderMap> serviceHeaders();
    // The common headers built last (empty before the first).
    const HeaderMap& latestClientHeaders() const { return latest_; }

  private:
    Collaborators c_;
    // Read once per run.
    std::optional<framework::Future<std::optional<PackageInfo>>> package_;
    HeaderMap latest_;
};

// The runner's package information ("getAll" on "quillmark_plugins/package_info").
ClientHeaders::PackageInfoSource nativePackageInfo(NativeCall native);

// The installation identifier kept in "installation_id" in the app data folder: a random
// identifier written the first time (readable only by the user) and read back afterwards. Fails
// when the folder is unknown or the file can neither be read nor written.
ClientHeaders::InstallationIdSource storedInstallationId(FolderResolver appDataFolder);

}  // namespace quillmark
