#include "shell/app_services.h"

#include <QUrl>
#include <QtGlobal>
#include <cstdlib>

#include "maps/base_map/map_hub_http_remote.h"
#include "maps/base_map/map_hub_remote.h"
#include "maps/base_map/map_hub_service.h"
#include "maps/base_map/tile_cache.h"
#include "services/client/app_connections_service.h"
#include "services/client/auth_server.h"
#include "services/client/client_headers.h"
#include "services/client/http_client.h"
#include "services/client/rest_clients.h"
#include "services/client/service_client.h"
#include "services/client/service_endpoints.h"
#include "services/client/service_timers.h"
#include "services/client/session_service.h"
#include "services/updates/push_messaging.h"
#include "services/updates/push_registration.h"
#include "services/updates/update_checker.h"
#include "shell/prefs/app_measure_preferences.h"
#include "shell/prefs/measure_preferences_file.h"
#include "shell/seams/release_status.h"
#include "shell/seams/update_check.h"
#include "shell/settings/user_lists_reset.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

std::string serviceAddress(std::string_view host, std::string_view path) {
    std::string address(host);
    while (!address.empty() && address.back() == '/') address.pop_back();
    address += path;
    return address;
}

bool isWebOrigin(std::string_view text) {
    const QUrl url(QString::fromUtf8(text.data(), qsizetype(text.size())), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    // Scheme, host and port only: the paths are added to it.
    return url.userInfo().isEmpty() && (url.path().isEmpty() || url.path() == QLatin1String("/")) &&
           !url.hasQuery() && !url.hasFragment();
}

std::string configuredOrigin(const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::string(fallback);
    std::string origin(value);
    if (!isWebOrigin(origin)) {
        qWarning("%s is not an http(s) origin (\"%s\"); using %.*s", variable, value,
                 int(fallback.size()), fallback.data());
        return std::string(fallback);
    }
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    return origin;
}

AppServiceSeams& appServiceSeams() {
    static auto* seams = [] {
        auto* s = new AppServiceSeams();
        s->webHost = configuredOrigin("QUILLMARK_SERVICE_HOST", "");
        s->tileServiceOrigin =
            configuredOrigin("QUILLMARK_TILE_SERVICE_ORIGIN", kDefaultTileServiceOrigin);
        return s;
    }();
    return *seams;
}

namespace {

NativeCall seamNative() {
    const AppServiceSeams& s = appServiceSeams();
    return s.native ? s.native : hostNativeCall();
}

Clock seamClock() {
    const AppServiceSeams& s = appServiceSeams();
    return s.clock ? s.clock : Clock(systemNow);
}

TimerFactory* seamTimers() {
    const AppServiceSeams& s = appServiceSeams();
    return s.timers ? s.timers : &uiTimers();
}

std::shared_ptr<HttpClient> seamHttp() {
    AppServiceSeams& s = appServiceSeams();
    if (!s.http) s.http = std::make_shared<UnavailableHttpClient>();
    return s.http;
}

}  // namespace

FolderResolver appDataFolderResolver() {
    static FolderResolver fallback = nativeAppDataFolder(seamNative());
    const AppServiceSeams& s = appServiceSeams();
    return s.appDataFolder ? s.appDataFolder : fallback;
}

FolderResolver noBackupFolderResolver() {
    static FolderResolver fallback = nativeNoBackupFolder(seamNative());
    const AppServiceSeams& s = appServiceSeams();
    return s.noBackupFolder ? s.noBackupFolder : fallback;
}

SessionLoader appSessionLoader() {
    return [] { return sessionService().loadAuthSession(); };
}

SimpleRestClient& simpleRestClient() {
    static auto* client =
        new SimpleRestClient(serviceAddress(appServiceSeams().webHost, kMainNamespacePath));
    return *client;
}

CommunityRestClient& communityRestClient() {
    static auto* client = [] {
        CommunityRestClient::Collaborators c;
        c.communityBase = serviceAddress(appServiceSeams().webHost, kCommunityPath);
        c.directoryBase = serviceAddress(appServiceSeams().webHost, kDirectoryPath);
        c.http = seamHttp();
        c.loadSession = appSessionLoader();
        c.renewSession = [] { return sessionService().loadRenewedSession(); };
        c.clock = seamClock();
        return new CommunityRestClient(std::move(c));
    }();
    return *client;
}

AppConnectionsService& appConnectionsService() {
    static auto* service = [] {
        AppConnectionsService::Collaborators c;
        c.endpoint = serviceAddress(appServiceSeams().webHost, kAppConnectionsPath);
        c.http = seamHttp();
        c.appDataFolder = appDataFolderResolver();
        c.loadSession = appSessionLoader();
        c.clock = seamClock();
        c.timers = seamTimers();
        return new AppConnectionsService(std::move(c));
    }();
    return *service;
}

PushRegistration& pushRegistration() {
    static auto* registration = [] {
        PushRegistration::Collaborators c;
        c.platform = appServiceSeams().pushMessaging;
        c.appDataFolder = appDataFolderResolver();
        c.timers = seamTimers();
        return new PushRegistration(std::move(c));
    }();
    return *registration;
}

TileCache& tileCache() {
    static auto* cache = [] {
        TileCache::Collaborators c;
        c.noBackupFolder = noBackupFolderResolver();
        c.clock = seamClock();
        c.timers = seamTimers();
        return new TileCache(std::move(c));
    }();
    return *cache;
}

MapHubService& mapHubService() {
    static auto* service = [] {
        MapHubService::Collaborators c;
        c.endpoint = serviceAddress(appServiceSeams().webHost, kMapHubPath);
        c.platform = "windows";
        c.clock = seamClock();
        c.loadSession = appSessionLoader();
        c.noBackupFolder = noBackupFolderResolver();
        c.freeDiskBytes = freeDiskBytes;
        c.tileCache = &tileCache();
        const MapHubConfig defaults = MapHubConfig::defaults(
            appServiceSeams().tileServiceOrigin,
            serviceAddress(appServiceSeams().webHost, kMobileAppDownloadPath));
        c.remote = appServiceSeams().mapHubRemote;
        if (!c.remote) {
            c.remote = std::make_shared<HttpMapHubRemote>(
                seamHttp(), defaults, [] { return clientHeaders().installationHeadersOrEmpty(); });
        }
        c.timers = seamTimers();
        c.initialConfig = defaults;
        return new MapHubService(std::move(c));
    }();
    return *service;
}

ToolSessionManager& toolSessionManager() {
    static auto* manager = new ToolSessionManager();
    return *manager;
}

SessionService& sessionService() {
    static auto* service = [] {
        SessionService::Collaborators c;
        c.native = seamNative();
        c.clock = seamClock();
        c.authServer = appServiceSeams().authServer;
        // These ask this service for the session only when they run, so building them here
        // makes no cycle.
        c.appConnections = &appConnectionsService();
        c.mapHub = &mapHubService();
        c.push = &pushRegistration();
        c.userLists = appServiceSeams().userLists;
        if (!c.userLists)
            c.userLists = std::make_shared<UserListFilesReset>(appDataFolderResolver());
        c.toolSessions = &toolSessionManager();
        c.community = &communityRestClient();
        return new SessionService(std::move(c));
    }();
    return *service;
}

UpdateChecker& updateChecker() {
    AppServiceSeams& s = appServiceSeams();
    if (!s.updates) {
        ServiceUpdateChecker::Collaborators c;
        c.webHost = s.webHost;
        c.http = seamHttp();
        c.packageInfo = nativePackageInfo(seamNative());
        c.appDataFolder = appDataFolderResolver();
        c.clock = seamClock();
        s.updates = std::make_shared<ServiceUpdateChecker>(std::move(c));
    }
    return *s.updates;
}

ReleaseStatusChecker& releaseStatusChecker() {
    AppServiceSeams& s = appServiceSeams();
    if (!s.releaseStatus) s.releaseStatus = std::make_shared<UnavailableReleaseStatusChecker>();
    return *s.releaseStatus;
}

framework::Future<void> loadMeasurePreferences() {
    static bool attempted = false;
    if (attempted) return framework::readyFuture();
    attempted = true;
    return appDataFolderResolver()()
        .then([](const std::optional<std::string>& folder) {
            if (folder) loadMeasurePreferences(std::string_view(*folder));
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> storeMeasurePreferences(const MeasurePreferences& prefs,
                                                FolderResolver appFolder) {
    appMeasurePreferences().setValue(prefs);
    FolderResolver folder = appFolder ? std::move(appFolder) : appDataFolderResolver();
    return folder()
        .then([](const std::optional<std::string>& path) {
            // The record in force now is written, never an older one that a later change
            // replaced while the folder was being looked up.
            if (path) MeasurePreferencesFile(*path).write(appMeasurePreferences().value());
        })
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark
