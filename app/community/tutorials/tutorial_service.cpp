/*
 * Loads the tutorial catalogue and publishes it through observable values. ensureLoaded shares one
 * running load among its callers; a load reads the cache file on the first pass, then asks the
 * service if force is set or the last fetch is no longer fresh. A readable 200 reply updates the
 * catalogue, the status and the cache file, while known videos stay in place when a request fails.
 * Callbacks hold a weak pointer to alive_ and check it before they touch the object, which may be
 * gone by then.
 */
#include "community/tutorials/tutorial_service.h"

#include <QString>
#include <nlohmann/json.hpp>

#include "services/client/future_steps.h"
#include "services/client/http_client.h"
#include "services/client/qt_http_client.h"
#include "services/client/service_endpoints.h"
#include "shell/common/json_limits.h"
#include "shell/seams/service_files.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

TutorialService*& serviceOverride() {
    static TutorialService* service = nullptr;
    return service;
}

}  // namespace

TutorialService::TutorialService(VideoServiceCollaborators collaborators)
    : c_(std::move(collaborators)) {
    // load and fetch call the clock and the client without a check, so missing ones are filled in
    // here.
    if (!c_.http) c_.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    if (!c_.clock) c_.clock = systemNow;
}

// Clears the flag before the members are destroyed, so a callback that can still lock it returns
// without touching them.
TutorialService::~TutorialService() {
    *alive_ = false;
}

framework::Future<void> TutorialService::ensureLoaded(bool force) {
    // A finished load is dropped from inFlight_ by a queued callback: until that has run, the
    // finished one must not stand in for the load asked for now (a forced one would do nothing).
    if (inFlight_ && !inFlight_->isCompleted()) return *inFlight_;
    framework::Future<void> task = ignoringFailure(load(force));
    inFlight_ = task;
    std::weak_ptr<bool> alive = alive_;
    task.onComplete([this, alive](const framework::Future<void>&) {
        if (const auto live = alive.lock(); live && *live) inFlight_.reset();
    });
    return task;
}

std::vector<TutorialVideo> TutorialService::videosForTool(const std::string& slug) const {
    return tutorialsForTool(catalog_.value(), slug);
}

framework::Future<void> TutorialService::load(bool force) {
    // Even a forced load waits for the first cache read, so stored videos and their etag are in
    // place before the request is built.
    framework::Future<void> cache = cacheRead_ ? framework::readyFuture() : readCache();
    std::weak_ptr<bool> alive = alive_;
    return afterEither(cache, [this, alive, force]() -> framework::Future<void> {
        const auto live = alive.lock();
        if (!live || !*live) return framework::readyFuture();
        if (!force && videoListFresh(lastFetch_, c_.clock())) return framework::readyFuture();
        return fetch();
    });
}

framework::Future<void> TutorialService::readCache() {
    // Set when the read starts, not when it ends, so a failed read is not repeated by the next
    // load.
    cacheRead_ = true;
    std::weak_ptr<bool> alive = alive_;
    return ignoringFailure(readVideoCache(c_.appDataFolder, kCacheFile)
                               .then([this, alive](const std::optional<Json>& cache) {
                                   const auto live = alive.lock();
                                   if (!live || !*live || !cache) return;
                                   TutorialCatalog cached = TutorialCatalog::fromJson(*cache);
                                   if (cached.hasVideos()) {
                                       catalog_.setValue(std::move(cached));
                                       status_.setValue(TutorialStatus::ready);
                                   }
                                   lastFetch_ = cacheFetchedAt(*cache);
                               }));
}

// For a request that did not arrive or a 200 body that does not parse. lastFetch_ keeps its value,
// so the failure does not count as a fetch; other statuses do count.
void TutorialService::failedWithoutAnswer() {
    if (!catalog_.value().hasVideos()) status_.setValue(TutorialStatus::offline);
}

framework::Future<void> TutorialService::fetch() {
    busy_.setValue(true);
    HttpRequest request;
    request.url = serviceAddress(c_.webHost, kPath);
    request.headers = {{"Accept", "application/json"}};
    const TutorialCatalog& known = catalog_.value();
    // A 304 reply brings no videos, so the tag is sent only when there are some to keep.
    if (known.etag && !known.etag->empty() && known.hasVideos()) {
        request.headers.emplace_back("If-None-Match", *known.etag);
    }
    request.timeout = kVideoListRequestLimit;
    std::weak_ptr<bool> alive = alive_;
    framework::Future<void> exchange =
        c_.http->send(std::move(request))
            .then([this, alive](const HttpResponse& reply) -> framework::Future<void> {
                const auto live = alive.lock();
                if (!live || !*live) return framework::readyFuture();
                if (!reply.arrived()) {
                    failedWithoutAnswer();
                    return framework::readyFuture();
                }
                const SystemTime now = c_.clock();
                if (reply.status == 304) {
                    // The known catalogue stands; only the time in memory moves on, and the cache
                    // file is not rewritten.
                    lastFetch_ = now;
                    if (catalog_.value().hasVideos()) status_.setValue(TutorialStatus::ready);
                    return framework::readyFuture();
                }
                if (reply.status != 200) {
                    lastFetch_ = now;
                    if (!catalog_.value().hasVideos()) {
                        status_.setValue(reply.status == 404 ? TutorialStatus::unavailable
                                                             : TutorialStatus::offline);
                    }
                    return framework::readyFuture();
                }
                Json body;
                try {
                    body = parseJsonLimited<Json>(reply.body);
                } catch (...) {
                    failedWithoutAnswer();
                    return framework::readyFuture();
                }
                // Header names are matched without regard to case. With no such header this stays
                // none, and fromJson falls back to the body's own etag.
                std::optional<std::string> etag;
                for (const auto& [name, value] : reply.headers) {
                    QString lower = QString::fromStdString(name).toLower();
                    if (lower == QLatin1String("etag")) {
                        etag = value;
                        break;
                    }
                }
                TutorialCatalog fetched = TutorialCatalog::fromJson(body, etag);
                lastFetch_ = now;
                catalog_.setValue(fetched);
                status_.setValue(TutorialStatus::ready);
                // The fetch time sits beside the catalogue's members in one object, which is why
                // readCache can give the same object to TutorialCatalog::fromJson and
                // cacheFetchedAt.
                Json cache = Json::object();
                cache["fetched_at"] = localIsoText(now);
                const Json members = fetched.toJson();
                for (auto it = members.begin(); it != members.end(); ++it) cache[it.key()] = *it;
                // Returning the write keeps busy_ true and the load open until the file is done.
                return writeVideoCache(c_.appDataFolder, kCacheFile, cache.dump());
            });
    return afterEither(exchange, [this, alive]() {
        if (const auto live = alive.lock(); live && *live) busy_.setValue(false);
        return framework::readyFuture();
    });
}

TutorialService& tutorialService() {
    if (TutorialService* chosen = serviceOverride()) return *chosen;
    // Made only when no override is set at the call, and not deleted, so it lasts until the
    // process ends.
    static auto* shared = new TutorialService(appVideoServiceCollaborators());
    return *shared;
}

void useTutorialService(TutorialService* service) {
    // The pointer is not owned: the caller must withdraw the service here before destroying it.
    serviceOverride() = service;
}

}  // namespace quillmark
