/*
 * Keeps the service's tool status records in memory and in a cache file, and passes them on
 * through the publish hook. A load starts the catalogue upload, reads the cache once, and then
 * fetches; an answer is normalized, published and written back to the cache. The upload runs
 * beside this, and later loads repeat it until a reply has status 200.
 */
#include "services/client/tool_status_records.h"

#include "services/client/future_steps.h"
#include "services/client/http_client.h"
#include "services/client/qt_http_client.h"
#include "services/client/record_fetch.h"
#include "services/client/service_endpoints.h"
#include "shell/common/json_limits.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

std::optional<Json> normalizedToolStatus(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // Only a real boolean counts, so each flag falls back to its harmless side: "enabled" given as
    // 0 or "false" leaves the tool enabled, and "hidden" given as 1 leaves it visible.
    const auto exactly = [&](const char* key, bool wanted) {
        const auto found = value.find(key);
        return found != value.end() && found->is_boolean() && found->get<bool>() == wanted;
    };
    Json record = Json::object();
    record["enabled"] = !exactly("enabled", false);
    record["maintenance"] = exactly("maintenance", true);
    record["hidden"] = exactly("hidden", true);
    record["removed"] = exactly("removed", true);
    record["is_new"] = exactly("is_new", true);
    if (const auto order = value.find("order"); order != value.end()) {
        // Parsed whole numbers from zero up are held as unsigned; the signed branch takes such
        // values when they were built in code. An order of 5 is kept, while -1, 2.5 or "5" leaves
        // the key out.
        if (order->is_number_unsigned()) {
            record["order"] = order->get<std::uint64_t>();
        } else if (order->is_number_integer() && order->get<std::int64_t>() >= 0) {
            record["order"] = order->get<std::int64_t>();
        }
    }
    return record;
}

Json normalizedToolStatuses(const Json& tools) {
    Json out = Json::object();
    if (!tools.is_object()) return out;
    for (const auto& [slug, value] : tools.items()) {
        // A value that is not an object drops its own tool only; the others are kept.
        if (auto record = normalizedToolStatus(value)) out[slug] = *record;
    }
    return out;
}

ToolStatusRecords::ToolStatusRecords(Collaborators collaborators) : c_(std::move(collaborators)) {
    if (!c_.http) c_.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    if (!c_.clock) c_.clock = systemNow;
}

ToolStatusRecords::~ToolStatusRecords() = default;

framework::Future<void> ToolStatusRecords::load() {
    return run_.run([&] { return refresh(); });
}

framework::Future<void> ToolStatusRecords::loadCache() {
    if (cacheRead_ || !c_.appDataFolder) return framework::readyFuture();
    // Set before the read, so the file is tried once per object, even if the folder or the file
    // turns out to be missing.
    cacheRead_ = true;
    return c_.appDataFolder()
        .then([this](const std::optional<std::string>& folder) {
            if (!folder) return;
            const std::optional<std::string> text = readWholeFile(*folder + kCacheFile);
            if (!text) return;
            const Json cache = parseJsonLimited<Json>(*text, nullptr, false);
            if (!cache.is_object()) return;
            if (const auto tools = cache.find("tools"); tools != cache.end()) {
                tools_ = normalizedToolStatuses(*tools);
                // Publishing the cached records gives the tools their last known state before the
                // service answers, or without any answer.
                if (c_.publish) c_.publish(tools_);
            }
            if (const auto at = cache.find("fetched_at"); at != cache.end() && at->is_string()) {
                lastFetch_ = parseIsoDateTime(at->get<std::string>());
            }
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> ToolStatusRecords::refresh() {
    // The future is not waited for, so a slow upload does not hold up the statuses.
    uploadToolCatalog();
    // The cache has to be read before the fetch: it supplies the time of the last fetch, and read
    // later it would replace newer records with older ones.
    return loadCache().then([this]() -> framework::Future<void> {
        const RecordFetch fetch{c_.http,  c_.webHost, "tool-status", "tools",
                                c_.clock, kFreshness, kRequestLimit};
        // Any answer postpones the next attempt, a refusal too.
        return fetchRecord(fetch, lastFetch_, [this](SystemTime at) { lastFetch_ = at; })
            .then([this](const std::optional<Json>& tools) -> framework::Future<void> {
                if (!tools) return framework::readyFuture();
                tools_ = normalizedToolStatuses(*tools);
                if (c_.publish) c_.publish(tools_);
                return writeCache();
            });
    });
}

framework::Future<void> ToolStatusRecords::writeCache() {
    if (!c_.appDataFolder) return framework::readyFuture();
    Json cache = Json::object();
    cache["fetched_at"] = localIsoText(lastFetch_.value_or(c_.clock()));
    cache["tools"] = tools_;
    return c_.appDataFolder().then([text = cache.dump()](const std::optional<std::string>& folder) {
        if (folder) writeFileAtomically(*folder + kCacheFile, text);
    });
}

framework::Future<void> ToolStatusRecords::uploadToolCatalog() {
    // One upload runs at a time, and none follows an accepted one for the life of this object.
    if (uploadDone_ || uploadRunning_ || !c_.loadSession) return framework::readyFuture();
    uploadRunning_ = true;
    framework::Future<void> work =
        c_.loadSession()
            .catchError([](std::exception_ptr) { return std::optional<AuthSession>(); })
            .then([this](const std::optional<AuthSession>& session) -> framework::Future<void> {
                if (!session || session->authHeader.empty()) return framework::readyFuture();
                // Set before sending and taken back on a failure or any status but 200, so that a
                // later load tries again. With nobody signed in it stays false, and the next load
                // asks for the session anew.
                uploadDone_ = true;
                Json list = Json::array();
                if (c_.catalogue) {
                    for (const CatalogueEntry& entry : c_.catalogue()) {
                        list.push_back(Json{{"slug", entry.slug}, {"title", entry.title}});
                    }
                }
                HttpRequest req;
                req.method = "POST";
                req.url = serviceEndpointOf(c_.webHost, "app-catalog");
                req.headers = {{"Authorization", session->authHeader},
                               {"Content-Type", "application/json"},
                               {"Accept", "application/json"}};
                req.body = Json{{"tools", list}}.dump();
                req.timeout = kRequestLimit;
                return c_.http->send(std::move(req)).then([this](const HttpResponse& reply) {
                    if (!reply.arrived() || reply.status != 200) uploadDone_ = false;
                });
            });
    // The running flag is dropped after success, failure and an early return alike; left set, it
    // would block every later upload.
    return work.catchError([this](std::exception_ptr) { uploadDone_ = false; })
        .whenComplete([this] { uploadRunning_ = false; });
}

}  // namespace quillmark
