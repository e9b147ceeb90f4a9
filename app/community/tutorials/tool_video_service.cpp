/*
 * Fills an observable map of guide videos by tool, first from a cache file and then from the web
 * service. A call to ensureLoaded joins the running load or starts one, which reads the cache on
 * its first run and then fetches unless the last answer is still fresh. A good answer is published
 * to the map and written back to the cache file. Callbacks that may run after the service is gone
 * hold a weak pointer to its alive flag and do nothing once it is false.
 */
#include "community/tutorials/tool_video_service.h"

#include <QFile>
#include <nlohmann/json.hpp>

#include "services/client/future_steps.h"
#include "services/client/http_client.h"
#include "services/client/qt_http_client.h"
#include "services/client/service_endpoints.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/seams/service_files.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

// Returns the slot by reference so that useToolVideoService can assign through it; null means the
// shared service is used.
ToolVideoService*& serviceOverride() {
    static ToolVideoService* service = nullptr;
    return service;
}

}  // namespace

// A missing or non-text time gives none, which videoListFresh counts as stale, so such a cache
// still shows its videos but leads to a fetch.
std::optional<SystemTime> cacheFetchedAt(const Json& cache) {
    if (!cache.is_object()) return std::nullopt;
    const auto at = cache.find("fetched_at");
    if (at == cache.end() || !at->is_string()) return std::nullopt;
    return parseIsoDateTime(at->get<std::string>());
}

// The limit itself is stale: a list fetched at 08:00 is fresh at 13:59 and asked for again at
// 14:00.
bool videoListFresh(const std::optional<SystemTime>& lastFetch, SystemTime now) {
    // A time ahead of the clock (the clock moved back) stays fresh until 6 hours after it.
    return lastFetch && now - *lastFetch < kVideoListFreshness;
}

framework::Future<std::optional<Json>> readVideoCache(const FolderResolver& folder,
                                                      const std::string& name) {
    if (!folder) return framework::readyFuture(std::optional<Json>());
    return folder()
        .then([name](const std::optional<std::string>& path) -> std::optional<Json> {
            if (!path) return std::nullopt;
            // The name is joined to the folder path as it is, so it has to bring its own leading
            // slash, as kCacheFile does.
            const std::optional<std::string> text = readWholeFile(*path + name);
            if (!text) return std::nullopt;
            Json cache = parseJsonLimited<Json>(*text, nullptr, false);
            if (!cache.is_object()) return std::nullopt;
            return cache;
        })
        .catchError([](std::exception_ptr) { return std::optional<Json>(); });
}

framework::Future<void> writeVideoCache(const FolderResolver& folder, const std::string& name,
                                        std::string text) {
    if (!folder) return framework::readyFuture();
    // The text is moved into the callback because the write waits until the folder is known.
    return ignoringFailure(
        folder().then([name, text = std::move(text)](const std::optional<std::string>& path) {
            if (!path) return;
            // Written over in place: the file is only a copy of the service's list, which a
            // torn write costs no more than one fetch.
            QFile file(QString::fromStdString(*path + name));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
            file.write(text.data(), static_cast<qint64>(text.size()));
        }));
}

VideoServiceCollaborators appVideoServiceCollaborators() {
    VideoServiceCollaborators c;
    c.webHost = appServiceSeams().webHost;
    c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    c.appDataFolder = appDataFolderResolver();
    c.clock = appServiceSeams().clock;
    return c;
}

ToolVideoService::ToolVideoService(VideoServiceCollaborators collaborators)
    : c_(std::move(collaborators)) {
    // Only the client and the clock get defaults; an empty folder resolver stays empty and simply
    // means no cache.
    if (!c_.http) c_.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    if (!c_.clock) c_.clock = systemNow;
}

ToolVideoService::~ToolVideoService() {
    *alive_ = false;
}

framework::Future<void> ToolVideoService::ensureLoaded() {
    // A finished load is dropped from inFlight_ by a queued callback: until that has run, the
    // finished one must not stand in for the load asked for now (a forced one would do nothing).
    if (inFlight_ && !inFlight_->isCompleted()) return *inFlight_;
    framework::Future<void> task = ignoringFailure(load());
    inFlight_ = task;
    std::weak_ptr<bool> alive = alive_;
    task.onComplete([this, alive](const framework::Future<void>&) {
        if (const auto live = alive.lock(); live && *live) inFlight_.reset();
    });
    return task;
}

std::vector<ToolVideo> ToolVideoService::videosFor(const std::string& slug) const {
    return toolVideosFor(videosByTool_.value(), slug);
}

framework::Future<void> ToolVideoService::load() {
    // readCache sets cacheRead_ when it starts, so a failed read is not tried again by later
    // loads.
    framework::Future<void> cache = cacheRead_ ? framework::readyFuture() : readCache();
    std::weak_ptr<bool> alive = alive_;
    return afterEither(cache, [this, alive]() -> framework::Future<void> {
        const auto live = alive.lock();
        // Freshness is judged only after the cache read, since that read is what sets lastFetch_
        // on the first load.
        if (!live || !*live || videoListFresh(lastFetch_, c_.clock())) {
            return framework::readyFuture();
        }
        return fetch();
    });
}

framework::Future<void> ToolVideoService::readCache() {
    cacheRead_ = true;
    std::weak_ptr<bool> alive = alive_;
    return ignoringFailure(readVideoCache(c_.appDataFolder, kCacheFile)
                               .then([this, alive](const std::optional<Json>& cache) {
                                   const auto live = alive.lock();
                                   if (!live || !*live || !cache) return;
                                   // Published even when the cache is stale, so the older videos
                                   // can show while the service is asked.
                                   videosByTool_.setValue(readToolVideoMap(*cache));
                                   lastFetch_ = cacheFetchedAt(*cache);
                               }));
}

framework::Future<void> ToolVideoService::fetch() {
    HttpRequest request;
    request.url = serviceAddress(c_.webHost, kPath);
    request.headers = {{"Accept", "application/json"}};
    request.timeout = kVideoListRequestLimit;
    std::weak_ptr<bool> alive = alive_;
    return c_.http->send(std::move(request))
        .then([this, alive](const HttpResponse& reply) -> framework::Future<void> {
            const auto live = alive.lock();
            // No answer: nothing changes, so the next load asks again.
            if (!live || !*live || !reply.arrived()) return framework::readyFuture();
            const SystemTime now = c_.clock();
            // The old videos stay, and this run asks again only after 6 hours. The cache file is
            // not touched, so its own time still decides for the next run.
            if (reply.status != 200) {
                lastFetch_ = now;
                return framework::readyFuture();
            }
            // Throws on text that is not UTF-8 JSON; the load swallows it.
            const Json body = parseJsonLimited<Json>(reply.body);
            ToolVideoMap map = readToolVideoMap(body);
            lastFetch_ = now;
            videosByTool_.setValue(map);
            Json cache = Json::object();
            cache["fetched_at"] = localIsoText(now);
            cache["videos"] = toolVideoMapToJson(map);
            // Returning the write's future keeps the load unfinished until the cache write has
            // ended.
            return writeVideoCache(c_.appDataFolder, kCacheFile, cache.dump());
        });
}

ToolVideoService& toolVideoService() {
    if (ToolVideoService* chosen = serviceOverride()) return *chosen;
    // Never deleted, so it stays usable until the process ends; it is not made at all while
    // another service is chosen.
    static auto* shared = new ToolVideoService(appVideoServiceCollaborators());
    return *shared;
}

void useToolVideoService(ToolVideoService* service) {
    serviceOverride() = service;
}

}  // namespace quillmark
