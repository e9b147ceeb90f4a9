#pragma once
// Fetching an accepted installer for the in-app update: the update folder, the streamed download
// with its size and SHA-256 checks, and its cancelling. This build keeps in-app installation off
// (the offer opens the download page), so nothing calls it yet.

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/future.h"
#include "services/updates/update_check.h"
#include "services/updates/update_checker.h"

namespace quillmark {

// The one error of an installer download or launch: a code ("cancelled", "network", "size",
// "hash", "untrusted", "publisher", "launch", "unsupported") and a technical detail for the log.
class WindowsUpdateException : public std::runtime_error {
  public:
    WindowsUpdateException(std::string code, std::string detail = std::string());
    const std::string& code() const { return code_; }
    const std::string& detail() const { return detail_; }

  private:
    std::string code_;
    std::string detail_;
};

// The update folder "Quillmark-update" in the temporary folder (the one the native updater
// accepts installers from), created for this user only (mode 0700); fails when it exists but
// belongs to someone else or is open to others.
std::string updateFolder();

// Deletes the files directly in `folder` (sub-folders stay; a file that cannot be deleted is
// skipped). Fails when the folder cannot be listed.
void deleteFilesIn(const std::string& folder);

struct InstallerDownload {
    // Where the installer goes; the update folder when empty.
    std::string folder;
    // The whole head must arrive within this time, and each chunk within `idleLimit`.
    std::chrono::milliseconds headLimit{30000};
    std::chrono::milliseconds idleLimit{30000};
};

// Downloads the entry's installer into the update folder as "Quillmark-Setup-<code>.exe" through
// a ".part" file, checking the announced length, the byte count and the SHA-256 against the
// entry. Fails with WindowsUpdateException; a failed or cancelled download leaves no ".part".
// `progress` gets (bytes so far, entry size) after each chunk.
framework::Future<std::string> downloadInstaller(
    const WindowsUpdateEntry& entry, std::shared_ptr<InstallCancelToken> token,
    std::function<void(std::int64_t, std::int64_t)> progress,
    InstallerDownload options = InstallerDownload());

}  // namespace quillmark
