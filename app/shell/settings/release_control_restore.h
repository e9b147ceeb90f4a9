#pragma once
// Putting a disable verdict stored on an earlier run back in force at start-up, before the
// service is asked again, so a disabled build stays disabled without a connection.

#include <optional>
#include <string>

#include "framework/future.h"

namespace quillmark {

// The installed package's name, build number and version name, from the runner's package
// information (the version is empty when the runner does not give one).
struct InstalledPackage {
    std::string packageName;
    std::string buildNumber;
    std::string version;
};

// Asks "getAll" on "quillmark_plugins/package_info"; none when the name or the build number
// cannot be read.
framework::Future<std::optional<InstalledPackage>> installedPackageInfo();

// Reads "release_control.json" from the app data folder; when it is an object for the installed
// package and build whose "enabled" is false, sets the release control holder to its verdict.
// Every failure is ignored and leaves the holder as it was.
framework::Future<void> restoreReleaseControl();

// The verdict step on its own: applies `fileText` for `installed`; answers whether it did.
bool applyStoredReleaseControl(const std::string& fileText, const InstalledPackage& installed);

}  // namespace quillmark
