#pragma once
// The in-app update: the switch that allows it, the update folder, the streamed download of an
// accepted installer with its size and SHA-256 checks and its cancelling, and the hand-over to
// the native updater. This build keeps in-app installation off: the offer then opens the
// download page, and the launch refuses with "unsupported".

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "embedding/encodable_value.h"
#include "framework/future.h"
#include "services/updates/update_checker.h"
#include "services/updates/windows_update_exception.h"
#include "shell/seams/update_check.h"

namespace quillmark {

// Whether this build installs updates from inside the application: off in this build. Tests of
// the in-app path turn it on for their run.
bool& inAppInstallBuildSwitch();
// In-app mode of one offer: the build allows it and the offer has an accepted Windows installer.
bool inAppInstallEnabled(const std::optional<WindowsUpdateEntry>& windowsEntry);

// The signer the native updater must find on an installer: the common name of the publisher's
// certificate (a setting; QUILLMARK_INSTALLER_PUBLISHER overrides the default).
std::string& installerPublisherSetting();

// The detached signature of an installer is published beside it under this suffix; the native
// updater reads it beside the downloaded file.
inline constexpr const char* kInstallerSignatureSuffix = ".p7s";
inline constexpr std::int64_t kMaxInstallerSignatureBytes = 1'048'576;

// The update folder "Quillmark-update" in the temporary folder (the one the native updater
// accepts installers from), created for this user only (mode 0700); fails when it exists but
// belongs to someone else or is open to others.
std::string updateFolder();

struct InstallerDownload {
    // Where the installer goes; the update folder when empty.
    std::string folder;
    // The whole head must arrive within this time, and each chunk within `idleLimit`.
    std::chrono::milliseconds headLimit{30000};
    std::chrono::milliseconds idleLimit{30000};
};

// Downloads the entry's installer into the update folder as "Quillmark-Setup-<code>.exe" through
// a ".part" file, checking the announced length, the byte count and the SHA-256 against the
// entry, then fetches its detached signature (the link plus ".p7s", at most 1 MiB) beside it; a
// signature that cannot be had is left out, and the native updater then refuses the installer
// as untrusted. Fails with WindowsUpdateException; a failed or cancelled download leaves no
// ".part". `progress` gets (bytes so far, entry size) after each chunk of the installer.
framework::Future<std::string> downloadInstaller(
    const WindowsUpdateEntry& entry, std::shared_ptr<InstallCancelToken> token,
    std::function<void(std::int64_t, std::int64_t)> progress,
    InstallerDownload options = InstallerDownload());

// Calls a native method, keeping its failures (NativeCallError, MissingNativeMethodError).
using NativeMethodInvoker = std::function<framework::Future<embedding::EncodableValue>(
    const std::string& channel, const std::string& method,
    const embedding::EncodableValue& arguments)>;

// The native updater's answer to a launch: {launched, pid, publisher, thumbprint, commandLine}.
using InstallerLaunchAnswer = embedding::EncodableMap;

// Hands the downloaded installer to "installUpdate" on "quillmark/updater" with its SHA-256, size,
// the expected publisher and the silent-install arguments (its log "install-<code>.log" in the
// update folder). Fails with WindowsUpdateException: "unsupported" at once while in-app
// installation is off or when the updater is missing; the updater's "hash-mismatch",
// "untrusted" and "wrong-publisher" become "hash", "untrusted" and "publisher", any other code
// "launch". `invoke`: the native side over the host messenger when empty.
framework::Future<InstallerLaunchAnswer> launchInstaller(const std::string& installerPath,
                                                         const WindowsUpdateEntry& entry,
                                                         NativeMethodInvoker invoke = {});

}  // namespace quillmark
