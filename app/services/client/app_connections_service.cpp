#include "services/client/app_connections_service.h"

#include <QFile>
#include <nlohmann/json.hpp>

#include "services/client/future_steps.h"
#include "services/client/http_client.h"
#include "services/client/service_timers.h"
#include "shell/common/json_limits.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

namespace quillmark {

AppConnectionsService::AppConnectionsService(Collaborators collaborators)
    : c_(std::move(collaborators)) {
    if (!c_.http) c_.http = std::make_shared<UnavailableHttpClient>();
    if (!c_.clock) c_.clock = systemNow;
    if (!c_.timers) c_.timers = &uiTimers();
}

AppConnectionsService::~AppConnectionsService() = default;

bool AppConnectionsService::refreshTimerActive() const {
    return refreshTimer_ && refreshTimer_->isActive();
}

framework::Future<void> AppConnectionsService::load(bool force) {
    return run_.run([&] { return fetch(force); });
}

framework::Future<void> AppConnectionsService::fetch(bool force) {
    return loadCache().then([this, force]() -> framework::Future<void> {
        const SystemTime now = c_.clock();
        const bool due = force || !lastFetch_ || now - *lastFetch_ >= kFreshness;
        if (!due) return framework::readyFuture();
        framework::Future<std::optional<AuthSession>> session =
            c_.loadSession ? c_.loadSession()
                           : framework::readyFuture(std::optional<AuthSession>());
        return session.catchError([](std::exception_ptr) { return std::optional<AuthSession>(); })
            .then([this](const std::optional<AuthSession>& s) { return request(s); });
    });
}

framework::Future<void> AppConnectionsService::loadCache() {
    if (loadedFromCache_ || !c_.appDataFolder) return framework::readyFuture();
    loadedFromCache_ = true;
    return c_.appDataFolder()
        .then([this](const std::optional<std::string>& folder) {
            if (!folder) return;
            const std::optional<std::string> text = readWholeFile(*folder + kCacheFile);
            if (!text) return;
            const auto json = parseJsonLimited<nlohmann::ordered_json>(*text, nullptr, false);
            if (!json.is_object()) return;
            if (const auto connections = json.find("connections"); connections != json.end()) {
                value_.setValue(appConnectionsFromJson(*connections));
            }
            if (const auto at = json.find("fetched_at"); at != json.end() && at->is_string()) {
                lastFetch_ = parseIsoDateTime(at->get<std::string>());
            }
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> AppConnectionsService::request(const std::optional<AuthSession>& session) {
    const bool signedIn = session && !session->authHeader.empty();
    HttpRequest req;
    req.method = "GET";
    req.url = c_.endpoint;
    // "t": milliseconds since the epoch, so that no cache between us and the service answers.
    req.query = {{"platform", "windows"}, {"t", std::to_string(epochMillis(c_.clock()))}};
    req.headers = {{"Accept", "application/json"}};
    if (signedIn) req.headers.emplace_back("Authorization", session->authHeader);
    req.timeout = kRequestLimit;
    return c_.http->send(std::move(req)).then([this, signedIn](const HttpResponse& reply) {
        if (!reply.arrived() || reply.status != 200) return framework::readyFuture();
        // Strict: a body that is not UTF-8 JSON throws and ends the fetch silently.
        const auto json = parseJsonLimited<nlohmann::ordered_json>(reply.body);
        if (!json.is_object()) return framework::readyFuture();
        AppConnections next = appConnectionsFromJson(json);
        // A signed-out answer carries no map tiles key; keep the one known from before.
        if (next.mapTilesKey.empty() && !signedIn) next.mapTilesKey = value_.value().mapTilesKey;
        lastFetch_ = c_.clock();
        value_.setValue(std::move(next));
        return writeCache();
    });
}

framework::Future<void> AppConnectionsService::writeCache() {
    if (!c_.appDataFolder) return framework::readyFuture();
    nlohmann::ordered_json cache = nlohmann::ordered_json::object();
    cache["fetched_at"] = localIsoText(lastFetch_.value_or(c_.clock()));
    cache["connections"] = appConnectionsToJson(value_.value());
    return c_.appDataFolder().then([text = cache.dump()](const std::optional<std::string>& folder) {
        if (!folder) return;
        // The file holds a client secret and a key: readable by this user only.
        const std::string path = *folder + kCacheFile;
        if (writeFileAtomically(path, text)) {
            QFile::setPermissions(QString::fromStdString(path),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    });
}

void AppConnectionsService::restartRefreshTimer() {
    stopRefreshTimer();
    refreshTimer_ =
        c_.timers->periodic(std::chrono::duration_cast<std::chrono::milliseconds>(kRefreshPeriod),
                            [this] { load(true); });
}

void AppConnectionsService::stopRefreshTimer() {
    if (!refreshTimer_) return;
    refreshTimer_->cancel();
    refreshTimer_.reset();
}

}  // namespace quillmark
