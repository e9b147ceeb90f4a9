/*
 * Wires the process-wide client services from the shared app seams. Each accessor builds its
 * object on the first call and returns that same object afterwards, so seams copied during
 * construction are read just once. The HTTP and auth server seams therefore have to be filled
 * before the first accessor that copies them.
 */
#include "services/client/service_client.h"

#include "services/client/account_service.h"
#include "services/client/auth_server.h"
#include "services/client/client_headers.h"
#include "services/client/measure_defaults_service.h"
#include "services/client/qt_http_client.h"
#include "services/client/service_endpoints.h"
#include "services/client/service_reach.h"
#include "services/client/session_service.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"

namespace quillmark {

ClientHeaders& clientHeaders() {
    // Allocated once and never deleted, so raw pointers to it, such as those given to the account
    // service and the auth server, stay valid through shutdown.
    static auto* headers = [] {
        ClientHeaders::Collaborators c;
        c.packageInfo = nativePackageInfo(seamNative());
        c.installationId = storedInstallationId(appDataFolderResolver());
        return new ClientHeaders(std::move(c));
    }();
    return *headers;
}

AccountService& accountService() {
    static auto* service = [] {
        AccountService::Collaborators c;
        c.webHost = appServiceSeams().webHost;
        c.headers = &clientHeaders();
        c.saveSession = [](const AuthSession& s) { return sessionService().saveSignedInSession(s); };
        // The lambda shares ownership of the server present now; a seam replaced later is not
        // noticed.
        auto server = appServiceSeams().authServer;
        c.refreshAccessToken = [server](const std::string& token) {
            // Without a server the refresh yields no token at once instead of failing.
            if (!server) return framework::readyFuture(std::optional<std::string>());
            return server->refreshAccessToken(token);
        };
        return new AccountService(std::move(c));
    }();
    return *service;
}

// Fill the hooks before the first toolStatusRecords call, which copies them; later changes do not
// reach the records.
ToolStatusHooks& toolStatusHooks() {
    static ToolStatusHooks hooks;
    return hooks;
}

ToolStatusRecords& toolStatusRecords() {
    static auto* records = [] {
        const AppServiceSeams& s = appServiceSeams();
        ToolStatusRecords::Collaborators c;
        c.webHost = s.webHost;
        c.http = s.http;
        c.appDataFolder = appDataFolderResolver();
        c.loadSession = appSessionLoader();
        c.clock = s.clock;
        c.catalogue = toolStatusHooks().catalogue;
        c.publish = toolStatusHooks().publish;
        return new ToolStatusRecords(std::move(c));
    }();
    return *records;
}

MeasureDefaultsService& measureDefaultsService() {
    static auto* service = [] {
        const AppServiceSeams& s = appServiceSeams();
        MeasureDefaultsService::Collaborators c;
        c.webHost = s.webHost;
        c.http = s.http;
        c.appDataFolder = appDataFolderResolver();
        c.clock = s.clock;
        return new MeasureDefaultsService(std::move(c));
    }();
    return *service;
}

void installServiceClient(AppServiceSeams& seams) {
    serviceReach().watch(seams.webHost);
    // A client or server already in the seams is kept.
    if (!seams.http) {
        seams.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    }
    if (!seams.authServer) {
        // This call builds the shared headers if they do not exist yet, so the native seam and the
        // data folder resolver are consulted here.
        seams.authServer =
            std::make_shared<HttpAuthServer>(mainNamespaceOf(seams.webHost), &clientHeaders());
    }
}

}  // namespace quillmark
