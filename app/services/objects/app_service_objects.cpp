/*
 * Builds the app's service objects on the first call of their accessors and hands out references.
 * Except in updateChecker, a function-local static pointer holds a heap object that is not
 * deleted, so its reference stays good until the process ends. Collaborators are read from the
 * seams while an object is built, so a seam changed later does not reach it. Building the session
 * service also builds the services it resets, and these reach back to it only through loader
 * functions that run later.
 */
#include "services/objects/app_service_objects.h"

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
#include "shell/app_services.h"
#include "shell/seams/update_check.h"
#include "shell/settings/user_lists_reset.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

// Trailing slashes of the host are dropped and the path is added as it stands, so it must bring
// its own leading slash: "host//" with "/a/b" gives "host/a/b". An empty host leaves the path
// alone.
std::string serviceAddress(std::string_view host, std::string_view path) {
    std::string address(host);
    while (!address.empty() && address.back() == '/') address.pop_back();
    address += path;
    return address;
}

namespace {

// The pointer is not owned, so a factory placed in the seam has to outlive the services built with
// it.
TimerFactory* seamTimers() {
    const AppServiceSeams& s = appServiceSeams();
    return s.timers ? s.timers : &uiTimers();
}

// The default is stored back into the seam, so later callers share one client. Each caller keeps
// its own shared pointer: a client put into the seam afterwards is not seen by services already
// built.
std::shared_ptr<HttpClient> seamHttp() {
    AppServiceSeams& s = appServiceSeams();
    if (!s.http) s.http = std::make_shared<UnavailableHttpClient>();
    return s.http;
}

}  // namespace

// sessionService() is named inside the lambda and not called here. Calling it while its own static
// is still being built would enter that initialisation again, which C++ leaves undefined.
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
        // An unowned pointer; it stays valid because the cache is not destroyed.
        c.tileCache = &tileCache();
        // One set of defaults goes to both the HTTP remote and the service's initial
        // configuration, so the two start out in agreement.
        const MapHubConfig defaults = MapHubConfig::defaults(
            appServiceSeams().tileServiceOrigin,
            serviceAddress(appServiceSeams().webHost, kMobileAppDownloadPath));
        c.remote = appServiceSeams().mapHubRemote;
        // A remote from the seam wins. The one built here is not written back to the seam, and it
        // gets its headers through a function, so they are looked up when it calls that function
        // and not now.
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

// The checker lives in the seam and not in a static: one placed there beforehand is returned as it
// is, and a replacement shows on the next call. A reference from an earlier call is good only
// while something still holds that checker.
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

}  // namespace quillmark
