/*
 * Loads map tiles and attribution texts over HTTP, using a session token, a memory cache, a disk
 * cache and a pause after errors. A tile request looks in memory, joins a running fetch of the
 * same tile, then tries the disk and finally the network, where it waits for a slot. Network calls
 * first obtain the session, which concurrent callers share. Error answers set a status and often a
 * block time, which a later success clears. A changed key empties memory and drops the session,
 * and a generation number exposes session answers that belong to the old key.
 */
#include "maps/base_map/google_tiles_client.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "maps/base_map/tile_cache.h"
#include "maps/base_map/tile_http.h"
#include "services/client/app_connections.h"
#include "shell/images/image_decoding.h"
#include "shell/common/json_limits.h"

namespace quillmark::maps {

namespace {

using namespace std::chrono;
using Json = nlohmann::json;

// Daylight time runs from the second Sunday of March to the first Sunday of November. Both changes
// fall at 02:00 local time: 10:00 UTC in March, when the offset is still eight hours, and 09:00
// UTC in November, when it is still seven. The end instant itself already counts as standard time.
bool inPacificDaylightTime(SystemTime instant) {
    const year_month_day date{floor<days>(instant)};
    const year y = date.year();
    const SystemTime start = sys_days{y / March / Sunday[2]} + hours(10);
    const SystemTime end = sys_days{y / November / Sunday[1]} + hours(9);
    return instant >= start && instant < end;
}

// A JSON value's text form: a text as it is, a number or flag as written, nothing for none.
std::string textForm(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return std::string();
    return value.dump();
}

std::string coordinateText(double value) {
    char buffer[32];
    // The clamp also bounds the text's length, so it fits the buffer: 200.5 becomes "180.000000".
    std::snprintf(buffer, sizeof buffer, "%.6f", std::clamp(value, -180.0, 180.0));
    return buffer;
}

}  // namespace

// Tests the form alone: 39 characters, each a letter, digit, "_" or "-". Taking the characters as
// unsigned char keeps isalnum defined for bytes above 127.
bool isFallbackMapTilesKey(std::string_view key) {
    return key.size() == 39 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '_' || c == '-';
           });
}

GoogleTilesSettings googleTilesSettingsFromEnvironment() {
    GoogleTilesSettings settings;
    if (const char* key = std::getenv("QUILLMARK_MAP_TILES_KEY")) {
        if (isFallbackMapTilesKey(key)) settings.fallbackKey = key;
    }
    return settings;
}

GoogleTilesConfig googleTilesConfigOf(const AppConnections& record,
                                      const GoogleTilesSettings& settings) {
    // The record's own key wins over the fallback. If both are empty the key stays empty, and the
    // clients report notConfigured.
    return googleTilesConfigForKey(
        record.mapTilesKey.empty() ? settings.fallbackKey : record.mapTilesKey, settings);
}

GoogleTilesConfig googleTilesConfigForKey(std::string key, const GoogleTilesSettings& settings) {
    GoogleTilesConfig config;
    config.key = std::move(key);
    config.endpoint = settings.endpoint;
    return config;
}

// Gives the first Pacific midnight strictly after the instant, so an instant exactly at midnight
// yields the next one. The offset is chosen twice, since the clock may change in between. At 09:00
// UTC on the March changeover Sunday it is 01:00 local standard time; Monday 08:00 UTC already
// lies in daylight time, so the result is Monday 07:00 UTC.
SystemTime nextPacificMidnight(SystemTime instant) {
    const SystemTime local = instant - (inPacificDaylightTime(instant) ? hours(7) : hours(8));
    const sys_days nextDay = floor<days>(local) + days(1);
    const SystemTime standard = nextDay + hours(8);
    return inPacificDaylightTime(standard) ? SystemTime(nextDay + hours(7)) : standard;
}

bool isPerDayQuotaError(std::string_view body) {
    // Parsing does not throw here: a body that is not a JSON object simply is no daily quota
    // error.
    const Json json = parseJsonLimited<Json>(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return false;
    std::string text;
    const auto error = json.find("error");
    if (error != json.end() && error->is_object()) {
        const auto message = error->find("message");
        if (message != error->end() && message->is_string()) text = message->get<std::string>();
        const auto details = error->find("details");
        if (details != error->end() && details->is_array()) {
            for (const Json& detail : *details) {
                if (!detail.is_object()) continue;
                const auto metadata = detail.find("metadata");
                if (metadata == detail.end() || !metadata->is_object()) continue;
                const auto limit = metadata->find("quota_limit");
                text += " ";
                if (limit != metadata->end() && limit->is_string()) {
                    text += limit->get<std::string>();
                }
            }
        }
    }
    // White space and underscores are dropped and letters lowered, so that "per day", "PER_DAY"
    // and "TilesPerDayLimit" all contain "perday". The message and the quota_limit texts are
    // searched together.
    std::string folded;
    for (unsigned char c : text) {
        if (std::isspace(c) || c == '_') continue;
        folded.push_back(static_cast<char>(std::tolower(c)));
    }
    return folded.find("perday") != std::string::npos;
}

std::string createTilesSession(const GoogleTilesConfig& config, GoogleTileMapType mapType) {
    Json body = {{"mapType", "satellite"}, {"language", config.language}, {"region", config.region}};
    // A hybrid map is satellite imagery plus a road layer, drawn into the same tile because
    // overlay is false.
    if (mapType == GoogleTileMapType::hybrid) {
        body["layerTypes"] = Json::array({"layerRoadmap"});
        body["overlay"] = false;
    }
    return body.dump();
}

// Gives the instant until which an answer may be kept, or none if it must not be stored. Time
// already spent in caches on the way is taken off: max-age 3600 with an age of 600 leaves 3000
// seconds, while an age of 3600 or more leaves nothing.
std::optional<SystemTime> googleCacheExpiry(const HttpFields& headers, SystemTime now) {
    const std::string control = asciiLowerCase(tileHeader(headers, "cache-control"));
    if (control.empty() || control.find("no-store") != std::string::npos ||
        control.find("no-cache") != std::string::npos) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> maxAge = cacheMaxAgeSeconds(control);
    if (!maxAge || *maxAge <= 0) return std::nullopt;
    const std::int64_t left = *maxAge - cacheAgeSeconds(headers);
    if (left <= 0) return std::nullopt;
    return now + seconds(left);
}

framework::Future<std::optional<MemoryTile>> TileCacheSpace::read(const std::string& key) const {
    using Answer = std::optional<MemoryTile>;
    if (!cache) return framework::readyFuture(Answer());
    return cache->readTile(space, key).then([](const std::optional<StoredTile>& stored) -> Answer {
        if (!stored) return std::nullopt;
        // A stored tile without an expiry gets the clock's epoch, which makes it count as expired,
        // so it is not served without asking the server.
        return MemoryTile{stored->bytes, stored->expires.value_or(SystemTime()), stored->etag};
    });
}

void TileCacheSpace::write(const std::string& key, const std::string& bytes,
                           const std::optional<std::string>& etag, SystemTime expires) const {
    if (cache) cache->writeTile(space, key, bytes, etag, expires);
}

void TileCacheSpace::remove(const std::string& key) const {
    if (cache) cache->removeTile(space, key);
}

// A client without a key starts out failing. A missing clock or HTTP client is replaced here, so
// the other methods call both without a null check.
GoogleTilesClient::GoogleTilesClient(Collaborators collaborators)
    : c_(std::move(collaborators)),
      status_(c_.config.key.empty() ? GoogleTilesStatus::failing(GoogleTilesProblem::notConfigured)
                                    : GoogleTilesStatus::ready()) {
    if (!c_.clock) c_.clock = systemNow;
    if (!c_.http) c_.http = std::make_shared<UnavailableHttpClient>();
}

GoogleTilesClient::~GoogleTilesClient() = default;

void GoogleTilesClient::configure(GoogleTilesConfig config) {
    // A connection update that leaves the key alone keeps the session, the cached tiles and any
    // running block.
    if (config.key == c_.config.key) return;
    const bool empty = config.key.empty();
    c_.config = std::move(config);
    // Requests already sent keep running; the raised number lets their session answers be
    // recognised as outdated.
    ++generation_;
    sessionToken_.reset();
    sessionExpiry_.reset();
    sessionRequest_.reset();
    blockedUntil_.reset();
    backoff_.reset();
    memory_.clear();
    memoryIndex_.clear();
    memoryBytes_ = 0;
    setStatus(empty ? GoogleTilesStatus::failing(GoogleTilesProblem::notConfigured)
                    : GoogleTilesStatus::ready());
}

// Throws when there is no key or a block is running. It is called before a session request and
// again once a session is at hand, because a block may have begun during the wait.
void GoogleTilesClient::ensureAvailable() const {
    if (c_.config.key.empty() || blocked(c_.clock())) throw GoogleTilesUnavailable();
}

void GoogleTilesClient::clearProblem() {
    blockedUntil_.reset();
    backoff_.reset();
    setStatus(GoogleTilesStatus::ready());
}

framework::Future<std::string> GoogleTilesClient::session() {
    // The token counts as used up kSessionRenewal before its real expiry, so it does not run out
    // under a request on its way.
    if (sessionToken_ && sessionExpiry_ && c_.clock() < *sessionExpiry_ - kSessionRenewal) {
        return framework::readyFuture(*sessionToken_);
    }
    if (sessionRequest_) return *sessionRequest_;
    framework::Future<std::string> request = requestSession();
    // Stored before the completion handler is added, so that a handler running at once still finds
    // it to clear.
    sessionRequest_ = request;
    // Callbacks hold a shared pointer to the client, which therefore lives until they are done.
    // This requires every client to be owned by a shared_ptr, as the pair below does.
    const auto self = shared_from_this();
    const std::uint64_t generation = generation_;
    request.onComplete([self, generation](const framework::Future<std::string>&) {
        // Without the generation test, the end of an old key's request would clear the request
        // already started for the new key.
        if (self->generation_ == generation) self->sessionRequest_.reset();
    });
    return request;
}

framework::Future<std::string> GoogleTilesClient::requestSession() {
    // The exception is turned into a failed future, so callers of session meet just one kind of
    // failure.
    try {
        ensureAvailable();
    } catch (...) {
        return framework::Future<std::string>::failed(std::current_exception());
    }
    HttpRequest request;
    request.method = "POST";
    request.url = c_.config.endpoint + "/v1/createSession";
    request.query = {{"key", c_.config.key}};
    request.headers = {{"Content-Type", "application/json"}};
    request.body = createTilesSession(c_.config, c_.mapType);
    const auto self = shared_from_this();
    const std::uint64_t generation = generation_;
    return send(std::move(request)).then([self, generation](const HttpResponse& response) {
        // An answer for a key that is no longer in use says nothing about the present one.
        if (self->generation_ != generation) throw GoogleTilesUnavailable();
        if (response.status != 200) {
            // Any status but 200 starts a block here, even a 400 or 404, because without a session
            // no tile can be loaded.
            self->tilesErrorBackoff(response, true);
            throw GoogleTilesError("createSession HTTP " + std::to_string(response.status));
        }
        const Json json = parseJsonLimited<Json>(tileBodyText(response), nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            self->setStatus(GoogleTilesStatus::failing(GoogleTilesProblem::server));
            throw GoogleTilesError("createSession: bad JSON");
        }
        const auto session = json.find("session");
        const auto expiry = json.find("expiry");
        std::optional<std::int64_t> expirySeconds;
        // The expiry may come as a text or as a number; textForm brings both to digits before
        // parsing.
        if (expiry != json.end()) expirySeconds = parseWholeInteger(textForm(*expiry));
        if (session == json.end() || !session->is_string() || session->get<std::string>().empty() ||
            !expirySeconds) {
            self->setStatus(GoogleTilesStatus::failing(GoogleTilesProblem::server));
            throw GoogleTilesError("createSession: no session");
        }
        self->sessionToken_ = session->get<std::string>();
        // The expiry is read as seconds since the Unix epoch.
        self->sessionExpiry_ = SystemTime(seconds(*expirySeconds));
        const auto width = json.find("tileWidth");
        // The tile width is optional: a missing, fractional or non-positive value leaves the
        // present one, and a huge one is capped to fit an int.
        if (width != json.end() && width->is_number_integer() && width->get<std::int64_t>() > 0) {
            self->tileWidth_ = static_cast<int>(std::min<std::int64_t>(
                width->get<std::int64_t>(), std::numeric_limits<int>::max()));
        }
        self->clearProblem();
        return *self->sessionToken_;
    });
}

// Sends with the time limit applied to the whole answer, not just its headers. If nothing arrives,
// it sets the network status and throws GoogleTilesUnavailable. HTTP error statuses are passed on
// as ordinary responses for the caller to judge.
framework::Future<HttpResponse> GoogleTilesClient::send(HttpRequest request) {
    request.timeout = duration_cast<milliseconds>(kRequestLimit);
    request.limitHeadersOnly = false;
    const auto self = shared_from_this();
    auto failed = [self]() -> HttpResponse {
        self->setStatus(GoogleTilesStatus::failing(GoogleTilesProblem::network));
        throw GoogleTilesUnavailable();
    };
    return c_.http->send(std::move(request))
        .catchError([](std::exception_ptr) {
            HttpResponse broken;
            broken.failure = HttpFailure::offline;
            return broken;
        })
        .then([failed](const HttpResponse& response) {
            if (!response.arrived()) return failed();
            return response;
        });
}

// Turns an error answer into a status and, for most codes, a pause during which ensureAvailable
// refuses requests. A used-up daily quota is handled first, since it has its own waiting time;
// then come refusals, rate limits and server errors with a growing pause. With treatAsFailure, any
// other code is paused for too.
void GoogleTilesClient::tilesErrorBackoff(const HttpResponse& response, bool treatAsFailure) {
    const SystemTime now = c_.clock();
    const int code = response.status;
    if (code == 429 && isPerDayQuotaError(tileBodyText(response))) {
        const SystemTime reset = nextPacificMidnight(now);
        // The next try comes after kDailyQuotaRetry or at the Pacific midnight, whichever is
        // earlier, while the status names the midnight as the reset.
        blockedUntil_ =
            std::min(now + duration_cast<SystemTime::duration>(kDailyQuotaRetry), reset);
        setStatus(GoogleTilesStatus::failing(GoogleTilesProblem::dailyQuota, reset));
        return;
    }
    if (code == 403 || code == 429 || code >= 500 || treatAsFailure) {
        // A late answer to a request sent before the block began changes nothing.
        if (blocked(now)) return;
        // Each new failure doubles the pause up to the ceiling, so a start of s seconds grows to
        // 2s, then 4s. A success resets it through clearProblem.
        backoff_ = backoff_ ? std::min(*backoff_ * 2, kBackoffCeiling) : kBackoffStart;
        seconds wait = *backoff_;
        if (code == 429 || code == 503) {
            const std::optional<std::int64_t> retry = retryAfterSeconds(response.headers);
            // The server's wish can lengthen the pause but not shorten it: with a backoff of 8
            // seconds, a Retry-After of 5 still waits 8, and one of 60 waits 60 if the ceiling
            // allows. The longer wait is not carried into the next doubling.
            if (retry && *retry > backoff_->count()) {
                wait = seconds(std::min<std::int64_t>(*retry, kRetryAfterCeiling.count()));
            }
        }
        blockedUntil_ = now + wait;
        GoogleTilesProblem problem = GoogleTilesProblem::server;
        if (code == 400 || code == 401 || code == 403) problem = GoogleTilesProblem::forbidden;
        if (code == 429) problem = GoogleTilesProblem::quota;
        setStatus(GoogleTilesStatus::failing(problem, blockedUntil_));
        return;
    }
    // Remaining codes, such as a 400 for a tile or viewport, change the status but block nothing.
    setStatus(GoogleTilesStatus::failing(GoogleTilesProblem::server));
}

framework::Future<std::optional<std::string>> GoogleTilesClient::viewport(int zoom, double north,
                                                                          double south, double east,
                                                                          double west) {
    const auto self = shared_from_this();
    return session()
        .then([self, zoom, north, south, east, west](const std::string& token) {
            self->ensureAvailable();
            HttpRequest request;
            request.url = self->c_.config.endpoint + "/tile/v1/viewport";
            request.query = {{"session", token},
                             {"key", self->c_.config.key},
                             {"zoom", std::to_string(zoom)},
                             {"north", coordinateText(north)},
                             {"south", coordinateText(south)},
                             {"east", coordinateText(east)},
                             {"west", coordinateText(west)}};
            return self->send(std::move(request));
        })
        .then([self](const HttpResponse& response) -> std::optional<std::string> {
            if (response.status != 200) {
                self->tilesErrorBackoff(response);
                return std::nullopt;
            }
            self->clearProblem();
            const Json json = parseJsonLimited<Json>(tileBodyText(response), nullptr, false);
            if (json.is_discarded() || !json.is_object()) return std::nullopt;
            const auto copyright = json.find("copyright");
            return copyright == json.end() ? std::string() : textForm(*copyright);
        })
        .catchError([](std::exception_ptr) { return std::optional<std::string>(); });
}

// The list runs from least to most recently used, and the index holds iterators into it.
// memoryBytes_ is the sum of the held tiles' sizes, so list, index and sum must change together.
// An older tile of the same key is dropped first, or its bytes would be counted twice.
void GoogleTilesClient::putMemoryTile(const std::string& key, MemoryTile tile) {
    dropMemoryTile(key);
    const auto length = static_cast<std::int64_t>(tile.bytes.size());
    // A tile bigger than the whole budget would push out all others and then itself, so it is not
    // kept.
    if (length > kMemoryBudget) return;
    memory_.emplace_back(key, std::move(tile));
    memoryIndex_[key] = std::prev(memory_.end());
    memoryBytes_ += length;
    while (memoryBytes_ > kMemoryBudget && !memory_.empty()) {
        memoryBytes_ -= static_cast<std::int64_t>(memory_.front().second.bytes.size());
        // The index entry goes first, because its key is read from the list node that is removed
        // next.
        memoryIndex_.erase(memory_.front().first);
        memory_.pop_front();
    }
}

void GoogleTilesClient::dropMemoryTile(const std::string& key) {
    const auto found = memoryIndex_.find(key);
    if (found == memoryIndex_.end()) return;
    // The size is read before the node holding it is erased.
    memoryBytes_ -= static_cast<std::int64_t>(found->second->second.bytes.size());
    memory_.erase(found->second);
    memoryIndex_.erase(found);
}

// Answers none for a tile outside the grid or one that could not be loaded; fetchTile turns its
// failures into none as well. Requests for the same tile share a single fetch.
framework::Future<std::optional<TileBytes>> GoogleTilesClient::getTile(int zoom, int x, int y) {
    using Answer = std::optional<TileBytes>;
    // The range test also protects the shift below, which a negative zoom would make undefined.
    if (zoom < 0 || zoom > kMaxZoom) return framework::readyFuture(Answer());
    const std::int64_t count = std::int64_t{1} << zoom;
    if (y < 0 || y >= count) return framework::readyFuture(Answer());
    // The map repeats around the globe.
    const std::int64_t column = ((x % count) + count) % count;
    const std::string key =
        std::to_string(zoom) + "/" + std::to_string(column) + "/" + std::to_string(y);

    std::optional<MemoryTile> stale;
    const auto held = memoryIndex_.find(key);
    if (held != memoryIndex_.end()) {
        if (c_.clock() < held->second->second.expires) {
            reportUsage(false);
            // Moving the node to the end marks it as most recently used; splice keeps the iterator
            // in the index valid.
            memory_.splice(memory_.end(), memory_, held->second);
            return framework::readyFuture(Answer(tileBytesOf(held->second->second.bytes)));
        }
        // A copy is taken because the held tile may be evicted while the fetch runs. Its etag can
        // spare a full download.
        stale = held->second->second;
    }
    const auto running = inFlight_.find(key);
    if (running != inFlight_.end()) return running->second.result;

    const std::uint64_t id = ++fetchCount_;
    framework::Future<Answer> result = fetchTile(key, std::move(stale));
    inFlight_[key] = InFlight{id, result};
    const auto self = shared_from_this();
    result.onComplete([self, key, id](const framework::Future<Answer>&) {
        const auto entry = self->inFlight_.find(key);
        // The number tells this fetch from a later one of the same key, so only its own entry is
        // removed.
        if (entry != self->inFlight_.end() && entry->second.id == id) self->inFlight_.erase(entry);
    });
    return result;
}

framework::Future<std::optional<TileBytes>> GoogleTilesClient::fetchTile(
    const std::string& key, std::optional<MemoryTile> stale) {
    using Answer = std::optional<TileBytes>;
    const auto self = shared_from_this();
    // An expired tile from memory is revalidated directly and the disk is not read. A failing disk
    // read counts as a miss.
    framework::Future<std::optional<MemoryTile>> disk =
        stale ? framework::readyFuture(std::optional<MemoryTile>()) : diskSpace().read(key);
    return disk.catchError([](std::exception_ptr) { return std::optional<MemoryTile>(); })
        .then([self, key,
               stale](const std::optional<MemoryTile>& stored) -> framework::Future<Answer> {
            std::optional<MemoryTile> revalidate = stale;
            if (stored) {
                if (self->c_.clock() < stored->expires) {
                    self->putMemoryTile(key, *stored);
                    self->reportUsage(false);
                    return framework::readyFuture(Answer(tileBytesOf(stored->bytes)));
                }
                // An expired tile without an etag cannot be revalidated, so it is removed; one
                // with an etag goes along to the network step.
                if (!stored->etag) {
                    self->diskSpace().remove(key);
                } else {
                    revalidate = stored;
                }
            }
            if (self->offline_) return framework::readyFuture(Answer());
            framework::Future<Answer> fetched = self->slots_.take().then(
                [self, key, revalidate] { return self->fetchFromNetwork(key, revalidate, true); });
            // The slot is given back after success and failure alike; a slot kept would be lost to
            // later fetches. Only then is a failure turned into "no tile".
            return fetched.whenComplete([self] { self->slots_.release(); })
                .catchError([](std::exception_ptr) { return Answer(); });
        });
}

framework::Future<std::optional<TileBytes>> GoogleTilesClient::fetchFromNetwork(
    const std::string& key, std::optional<MemoryTile> stale, bool firstAttempt) {
    using Answer = std::optional<TileBytes>;
    const auto self = shared_from_this();
    // Remembers which token the request used, so the answer can be compared with the token held by
    // then.
    auto token = std::make_shared<std::string>();
    return session()
        .then([self, key, stale, token](const std::string& session) {
            *token = session;
            HttpRequest request;
            request.url = self->c_.config.endpoint + "/v1/2dtiles/" + key;
            request.query = {{"session", session}, {"key", self->c_.config.key}};
            if (stale && stale->etag) request.headers = {{"If-None-Match", *stale->etag}};
            self->ensureAvailable();
            return self->send(std::move(request));
        })
        .then([self, key, stale, token,
               firstAttempt](const HttpResponse& response) -> framework::Future<Answer> {
            const int code = response.status;
            if (code == 200) {
                self->clearProblem();
                self->reportUsage(true);
                self->storeFetchedTile(key, response);
                return framework::readyFuture(Answer(tileBytesOf(response.body)));
            }
            // A 304 carries no image, so the held bytes are answered and given a new expiry. If
            // the new headers forbid caching, both stored copies go, yet the tile is still
            // answered this once.
            if (code == 304 && stale) {
                self->clearProblem();
                const std::optional<SystemTime> expires =
                    googleCacheExpiry(response.headers, self->c_.clock());
                if (!expires) {
                    self->dropMemoryTile(key);
                    self->diskSpace().remove(key);
                } else {
                    MemoryTile renewed = *stale;
                    renewed.expires = *expires;
                    self->putMemoryTile(key, renewed);
                    self->diskSpace().write(key, renewed.bytes, renewed.etag, *expires);
                }
                self->reportUsage(true);
                return framework::readyFuture(Answer(tileBytesOf(stale->bytes)));
            }
            // The token is dropped only if it is still the one that was refused; another request
            // may have fetched a newer one meanwhile. firstAttempt is false on the second try, so
            // a repeated refusal ends in tilesErrorBackoff instead of a loop.
            if ((code == 400 || code == 401) && firstAttempt && self->sessionToken_ &&
                *self->sessionToken_ == *token) {
                // The session was refused: one more try with a new one.
                self->sessionToken_.reset();
                self->sessionExpiry_.reset();
                return self->fetchFromNetwork(key, stale, false);
            }
            // A missing tile shows that key and session work, so it clears the problem just as a
            // success does.
            if (code == 404) {
                self->clearProblem();
                return framework::readyFuture(Answer());
            }
            self->tilesErrorBackoff(response);
            return framework::readyFuture(Answer());
        });
}

// Replaces what both caches hold for the tile. If the answer may not be cached, the older copies
// are removed too, since they would otherwise outlive the newer tile.
void GoogleTilesClient::storeFetchedTile(const std::string& key, const HttpResponse& response) {
    dropMemoryTile(key);
    const std::optional<SystemTime> expires = googleCacheExpiry(response.headers, c_.clock());
    if (!expires) {
        diskSpace().remove(key);
        return;
    }
    const std::string etag = tileHeader(response.headers, "etag");
    MemoryTile tile{response.body, *expires,
                    etag.empty() ? std::nullopt : std::optional<std::string>(etag)};
    // The disk write comes first, because the next line moves the tile's bytes away.
    diskSpace().write(key, tile.bytes, tile.etag, *expires);
    putMemoryTile(key, std::move(tile));
}

framework::Future<QImage> GoogleTileImage::load() const {
    const framework::Future<std::optional<TileBytes>> tile =
        client ? client->getTile(z, x, y) : framework::readyFuture(std::optional<TileBytes>());
    return tile.then([](const std::optional<TileBytes>& bytes) -> QImage {
        // A missing tile makes the image future fail, so a caller does not receive an empty image
        // as if it had loaded.
        if (!bytes) throw std::runtime_error("no Google tile");
        return decodeImageBytes(*bytes);
    });
}

GoogleTilesPair::GoogleTilesPair(framework::ValueNotifier<AppConnections>& connections,
                                 GoogleTilesSettings settings, std::shared_ptr<HttpClient> http,
                                 Clock clock, TileCache* cache)
    : settings_(std::move(settings)) {
    const GoogleTilesConfig config = googleTilesConfigOf(connections.value(), settings_);
    auto make = [&](GoogleTileMapType type) {
        GoogleTilesClient::Collaborators c;
        c.config = config;
        c.mapType = type;
        c.http = http;
        c.clock = clock;
        c.cache = cache;
        // Map type, language and region form the name of the cache space, so the two clients can
        // share one cache although their tile keys are alike.
        c.cacheSpace = std::string(enumName(type)) + "-" + config.language + "-" + config.region;
        return std::make_shared<GoogleTilesClient>(std::move(c));
    };
    satellite_ = make(GoogleTileMapType::satellite);
    hybrid_ = make(GoogleTileMapType::hybrid);
    // When the connections change, both clients get the same configuration and so stay on one key.
    listening_ = connections.listen([this, &connections] {
        const GoogleTilesConfig next = googleTilesConfigOf(connections.value(), settings_);
        satellite_->configure(next);
        hybrid_->configure(next);
    });
}

}  // namespace quillmark::maps
