#pragma once
// The process-wide seams the app-wide service objects are built from
// (services/objects/app_service_objects.h), and the few app-wide objects of the ground itself:
// the folders, the tool sessions, the release status and the measuring preferences.
//
// The seams are filled before the first service is used: the service-client layer supplies the
// network client and the session requests, the map and updates layers their requests, the local
// lists their reset. An empty seam takes its default, which cannot reach the service.

#include <memory>
#include <string>
#include <string_view>

#include "framework/future.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/auth_session.h"
#include "shell/seams/clock.h"
#include "shell/seams/native_call.h"

namespace quillmark {

struct MeasurePreferences;
class AuthServer;
class HttpClient;
class MapHubRemote;
class PushMessagingPlatform;
class ReleaseStatusChecker;
class TimerFactory;
class ToolSessionManager;
class UpdateChecker;
class UserListsReset;

struct AppServiceSeams {
    // The service's web host (the map hub's too): scheme and host, no trailing slash. Starts from
    // the environment variable QUILLMARK_SERVICE_HOST when that is an http(s) origin.
    std::string webHost;
    // Scheme and host of the public basemap tile service of the default map configuration.
    // Starts from QUILLMARK_TILE_SERVICE_ORIGIN when that is an http(s) origin, else from
    // kDefaultTileServiceOrigin.
    std::string tileServiceOrigin;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<AuthServer> authServer;
    std::shared_ptr<MapHubRemote> mapHubRemote;
    std::shared_ptr<PushMessagingPlatform> pushMessaging;
    std::shared_ptr<UserListsReset> userLists;
    std::shared_ptr<UpdateChecker> updates;
    std::shared_ptr<ReleaseStatusChecker> releaseStatus;
    FolderResolver appDataFolder;
    FolderResolver noBackupFolder;
    NativeCall native;
    Clock clock;
    TimerFactory* timers = nullptr;
};

inline constexpr std::string_view kDefaultTileServiceOrigin =
    "https://static-map-tiles-api.arcgis.com";

// Whether `text` is an http or https origin: scheme, host and at most a port (a trailing "/" is
// allowed), nothing else.
bool isWebOrigin(std::string_view text);
// The origin named by the environment variable, without trailing "/"; `fallback` when it is
// unset or empty, and, with a warning, when it is not an http(s) origin.
std::string configuredOrigin(const char* variable, std::string_view fallback);

// The process-wide seams.
AppServiceSeams& appServiceSeams();

// The native call and the clock of the seams (the host's and the system's when empty).
NativeCall seamNative();
Clock seamClock();

// The process-wide objects of the ground, each created on first use.
ToolSessionManager& toolSessionManager();
ReleaseStatusChecker& releaseStatusChecker();

// The app data folder and the no-backup folder of the seams (native ones by default).
FolderResolver appDataFolderResolver();
FolderResolver noBackupFolderResolver();

// Loads the stored measuring preferences into their app-wide holder, at most once per process
// (the flag is set before the first attempt); every failure is swallowed and the holder keeps
// its value.
framework::Future<void> loadMeasurePreferences();

// Puts `prefs` in force at once, then writes them to the preferences file in the app folder
// (`appFolder`, the app-wide one when empty). The record written is the one in force when the
// folder is known, so quick successive changes never leave an older one on disk. Write
// failures are ignored: the new record stays in effect.
framework::Future<void> storeMeasurePreferences(const MeasurePreferences& prefs,
                                                FolderResolver appFolder = {});

}  // namespace quillmark
