#pragma once
// The update check as the app frame asks it: the manifest entries, the check's answer, the
// checker interface (the app-wide one asks the service, see update_checker.h), and the slot of
// the update offer's body.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"

class QWidget;

namespace quillmark {

// The mobile app's entry of the update manifest; also the shape in which the offer shows an entry.
struct AppUpdateEntry {
    std::string version;
    std::int64_t versionCode = 0;
    bool required = false;
    std::string apkUrl;
    std::string changelog;
    std::string updatedDate;
    std::int64_t apkSize = 0;

    bool operator==(const AppUpdateEntry&) const = default;
};

// The Windows entry of the update manifest.
struct WindowsUpdateEntry {
    std::string package = "com.quillmark.windows";
    std::string versionName;
    std::int64_t versionCode = 0;
    std::string url;
    std::string sha256;
    std::int64_t size = 0;
    bool mandatory = false;
    std::string changelog;
    std::string updatedDate;

    bool operator==(const WindowsUpdateEntry&) const = default;
};

struct UpdateManifest {
    AppUpdateEntry app;
    std::optional<WindowsUpdateEntry> windows;
};

struct UpdateCheckResult {
    // A trusted Windows build newer than the installed one exists.
    bool available = false;
    // The available build must be installed; false when none is available.
    bool mandatory = false;
    UpdateManifest manifest;
    // The accepted entry; none whenever nothing is available.
    std::optional<WindowsUpdateEntry> windowsEntry;
};

// A Windows entry in the app entry's shape, which the offer shows.
AppUpdateEntry toPromptEntry(const WindowsUpdateEntry& entry);

// The entry the offer shows: the Windows entry in the app entry's shape when there is one, else
// the manifest's app entry.
AppUpdateEntry promptEntryOf(const UpdateCheckResult& result);

class UpdateChecker {
  public:
    virtual ~UpdateChecker() = default;
    // The answer, or none when no manifest could be read. Never fails.
    virtual framework::Future<std::optional<UpdateCheckResult>> checkForUpdate() = 0;
};

// A checker for builds and tests without a network client: no manifest can be read.
class UnavailableUpdateChecker final : public UpdateChecker {
  public:
    framework::Future<std::optional<UpdateCheckResult>> checkForUpdate() override {
        return framework::readyFuture(std::optional<UpdateCheckResult>());
    }
};

// What the update offer presents.
struct UpdateOffer {
    AppUpdateEntry appEntry;
    bool blocking = false;
    std::optional<WindowsUpdateEntry> windowsEntry;
};

// Builds the body of the update offer (its texts and buttons belong to the updates layer).
using UpdateOfferBodyBuilder = std::function<QWidget*(QWidget* parent, const UpdateOffer& offer)>;

// The app-wide slot of the offer's body; empty until the updates layer fills it.
UpdateOfferBodyBuilder& updateOfferBodyBuilder();

}  // namespace quillmark
