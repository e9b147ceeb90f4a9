/*
 * Answers a tile request by joining a running fetch of the same tile, else from the disk while the
 * stored copy is fresh, else from the network once a request slot is free. The answer's status
 * then decides: image bytes and confirmed stored copies are delivered and counted, a missing tile
 * ends quietly, and refusals or server trouble start a back-off. Token, back-off and the table of
 * running fetches are shared by all tiles of the layer. Disk and network errors end as an empty
 * answer, which the image loader at the end turns back into a failure.
 */
#include "maps/base_map/arcgis_tile_fetcher.h"

#include <QUrlQuery>
#include <algorithm>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "maps/base_map/base_map_hub.h"
#include "maps/base_map/tile_cache.h"
#include "maps/base_map/tile_http.h"
#include "shell/common/json_limits.h"
#include "shell/images/image_decoding.h"

namespace quillmark::maps {

namespace {

using namespace std::chrono;
using Json = nlohmann::json;

// The search resumes behind the inserted text, so a replacement containing `from` cannot loop.
// `from` must not be empty, since an empty text is found at every position.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

// With max-age 3600 and age 600 the tile lasts 3000 seconds from now; with age 4000 the rest is
// -400, and the maximum turns that into `now`, which means already expired.
SystemTime arcgisCacheExpiry(const HttpFields& headers, SystemTime now) {
    const std::string control = asciiLowerCase(tileHeader(headers, "cache-control"));
    if (control.find("no-store") != std::string::npos) return now;
    const std::int64_t maxAge =
        cacheMaxAgeSeconds(control).value_or(ArcgisTileFetcher::kDefaultLifetime.count());
    const std::int64_t left = maxAge - cacheAgeSeconds(headers);
    return std::max(now, now + seconds(left));
}

ArcgisTileFetcher::ArcgisTileFetcher(Collaborators collaborators) : c_(std::move(collaborators)) {
    if (!c_.clock) c_.clock = systemNow;
    if (!c_.http) c_.http = std::make_shared<UnavailableHttpClient>();
}

QUrl ArcgisTileFetcher::tileUrl(int zoom, int x, int y) const {
    std::string text = c_.urlTemplate;
    replaceAll(text, "{z}", std::to_string(zoom));
    replaceAll(text, "{x}", std::to_string(x));
    replaceAll(text, "{y}", std::to_string(y));
    QUrl url(QString::fromStdString(text));
    // The query is read from the filled-in URL first, so parameters the template brings along are
    // kept beside the token.
    if (!token_.empty()) {
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("token"), QString::fromStdString(token_));
        url.setQuery(query);
    }
    return url;
}

// An image content type is enough. Without one, a type naming JSON, or a body starting with "{",
// is taken for an error and inspected, because errors can arrive with status 200. A body under two
// bytes is rejected without inspection, so it starts no back-off.
bool ArcgisTileFetcher::isTileResponse(const HttpResponse& response) {
    const std::string type = asciiLowerCase(tileHeader(response.headers, "content-type"));
    if (type.rfind("image/", 0) == 0) return true;
    if (type.find("json") == std::string::npos) {
        if (response.body.size() < 2) return false;
        if (response.body.front() != '{') return true;
    }
    inspectErrorBody(response);
    return false;
}

// The code inside the body outranks the HTTP status: a 200 answer holding {"error":{"code":498}}
// counts as 498 and reports the token as refused. A body that does not parse or has no
// whole-number code keeps the status. The back-off starts whatever the code is.
void ArcgisTileFetcher::inspectErrorBody(const HttpResponse& response) {
    int code = response.status;
    const Json json = parseJsonLimited<Json>(tileBodyText(response), nullptr, false);
    if (!json.is_discarded() && json.is_object()) {
        const auto error = json.find("error");
        if (error != json.end() && error->is_object()) {
            const auto inner = error->find("code");
            if (inner != error->end() && inner->is_number_integer()) {
                // Clamped before the cast so that a huge number in the body still fits an int.
                code = static_cast<int>(
                    std::clamp<std::int64_t>(inner->get<std::int64_t>(), -1'000'000, 1'000'000));
            }
        }
    }
    if ((code == 401 || code == 403 || code == 498 || code == 499) && c_.hub) {
        c_.hub->recordArcgisRefused();
    }
    backOff(response);
}

// Judges by the HTTP status alone. A 200 that isTileResponse turned down also comes through here
// and changes nothing, as its body has already been dealt with.
void ArcgisTileFetcher::applyFailure(const HttpResponse& response) {
    const int code = response.status;
    if ((code == 401 || code == 403) && c_.hub) c_.hub->recordArcgisRefused();
    if (code == 401 || code == 403 || code == 429 || code >= 500) backOff(response);
}

void ArcgisTileFetcher::backOff(const HttpResponse& response) {
    const SystemTime now = c_.clock();
    // Requests already under way can fail together; while a block is in force their failures
    // neither lengthen it nor double the step.
    if (blockedUntil_ && now < *blockedUntil_) return;
    // Successive blocks last 5, 10, 20 seconds and so on up to 320, then stay at 600.
    backoff_ = backoff_ ? std::min(*backoff_ * 2, kBackoffCeiling) : kBackoffStart;
    seconds wait = *backoff_;
    const std::optional<std::int64_t> retry = retryAfterSeconds(response.headers);
    // A longer Retry-After stretches this one wait, up to a day, but not the step: with a step of
    // 5 and a Retry-After of 30 the wait is 30, and the next step is still 10.
    if (retry && *retry > backoff_->count()) {
        wait = seconds(std::min<std::int64_t>(*retry, kRetryAfterCeiling.count()));
    }
    blockedUntil_ = now + wait;
}

// Dropping the step as well makes the next failure start again at 5 seconds.
void ArcgisTileFetcher::clearBackOff() {
    blockedUntil_.reset();
    backoff_.reset();
}

void ArcgisTileFetcher::recordLoad(bool fromNetwork) const {
    if (c_.hub) c_.hub->recordTileLoad(MapProvider::arcgis, fromNetwork);
}

framework::Future<std::optional<TileBytes>> ArcgisTileFetcher::getTile(int zoom, int x, int y) {
    using Answer = std::optional<TileBytes>;
    if (zoom < 0 || zoom > kMaxZoom) return framework::readyFuture(Answer());
    const std::int64_t count = std::int64_t{1} << zoom;
    if (y < 0 || y >= count) return framework::readyFuture(Answer());
    // Columns wrap around the globe while rows do not. At zoom 2 there are 4 columns, so x = -1
    // becomes 3 and x = 5 becomes 1; adding `count` is needed because % keeps the sign. Wrapped
    // copies thus share one key, on disk and in flight.
    const int column = static_cast<int>(((x % count) + count) % count);
    const std::string key =
        std::to_string(zoom) + "/" + std::to_string(column) + "/" + std::to_string(y);
    const auto running = inFlight_.find(key);
    if (running != inFlight_.end()) return running->second.result;

    const std::uint64_t id = ++fetchCount_;
    framework::Future<Answer> result = fetchTile(key, zoom, column, y);
    // Entered before the completion callback is attached, so that a result which is already
    // complete still has its entry removed.
    inFlight_[key] = InFlight{id, result};
    const auto self = shared_from_this();
    result.onComplete([self, key, id](const framework::Future<Answer>&) {
        const auto entry = self->inFlight_.find(key);
        // The id check keeps a late callback from removing a newer fetch of the same key.
        if (entry != self->inFlight_.end() && entry->second.id == id) self->inFlight_.erase(entry);
    });
    return result;
}

framework::Future<std::optional<TileBytes>> ArcgisTileFetcher::fetchTile(const std::string& key,
                                                                         int zoom, int x, int y) {
    using Answer = std::optional<TileBytes>;
    const auto self = shared_from_this();
    framework::Future<std::optional<StoredTile>> disk =
        c_.cache ? c_.cache->readTile(c_.space, key)
                 : framework::readyFuture(std::optional<StoredTile>());
    // A failed disk read counts as a tile that is not stored, so the network is still tried.
    return disk.catchError([](std::exception_ptr) { return std::optional<StoredTile>(); })
        .then([self, key, zoom, x,
               y](const std::optional<StoredTile>& stored) -> framework::Future<Answer> {
            const SystemTime now = self->c_.clock();
            // A stored tile without an expiry time stays fresh for good.
            if (stored && (!stored->expires || now < *stored->expires)) {
                self->recordLoad(false);
                return framework::readyFuture(Answer(tileBytesOf(stored->bytes)));
            }
            // With the network off a stale tile is not shown, unlike during a back-off below.
            if (self->networkOff_) return framework::readyFuture(Answer());
            // While backing off, a stale stored tile is better than none.
            if (self->blockedUntil_ && now < *self->blockedUntil_) {
                return framework::readyFuture(stored ? Answer(tileBytesOf(stored->bytes))
                                                     : Answer());
            }
            framework::Future<Answer> fetched =
                self->slots_.take()
                    .then([self, zoom, x, y, stored] {
                        // Built after the slot is granted, so a request that waited in the queue
                        // carries the token current at sending.
                        const QUrl url = self->tileUrl(zoom, x, y);
                        HttpRequest request;
                        request.url = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment)
                                          .toString(QUrl::FullyEncoded)
                                          .toStdString();
                        const QUrlQuery query(url);
                        for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
                            request.query.emplace_back(name.toStdString(), value.toStdString());
                        }
                        request.headers = {{"Referer", self->c_.referer}};
                        // Lets the server answer 304 without a body when the stored copy is still
                        // right.
                        if (stored && stored->etag) {
                            request.headers.emplace_back("If-None-Match", *stored->etag);
                        }
                        request.timeout = duration_cast<milliseconds>(kRequestLimit);
                        return self->c_.http->send(std::move(request));
                    })
                    .then([self, key,
                           stored](const HttpResponse& response) -> framework::Future<Answer> {
                        // No answer: nothing shown, no back-off.
                        if (!response.arrived()) return framework::readyFuture(Answer());
                        const SystemTime at = self->c_.clock();
                        if (response.status == 304 && stored) {
                            self->clearBackOff();
                            const SystemTime expires = arcgisCacheExpiry(response.headers, at);
                            // The same bytes and tag are written again to give them the new
                            // expiry. The tile is delivered after the write ends, even if that
                            // write fails.
                            framework::Future<void> write =
                                self->c_.cache
                                    ? self->c_.cache->writeTile(self->c_.space, key, stored->bytes,
                                                                stored->etag, expires)
                                    : framework::readyFuture();
                            return write.catchError([](std::exception_ptr) {})
                                .then([self, bytes = stored->bytes] {
                                    self->recordLoad(true);
                                    return Answer(tileBytesOf(bytes));
                                });
                        }
                        if (response.status == 200 && self->isTileResponse(response)) {
                            self->clearBackOff();
                            self->recordLoad(true);
                            const SystemTime expires = arcgisCacheExpiry(response.headers, at);
                            // A tile that expires at once, as with "no-store", is delivered but
                            // not stored. Delivery does not wait for this write.
                            if (expires > at && self->c_.cache) {
                                const std::string etag = tileHeader(response.headers, "etag");
                                self->c_.cache->writeTile(
                                    self->c_.space, key, response.body,
                                    etag.empty() ? std::nullopt : std::optional<std::string>(etag),
                                    expires);
                            }
                            return framework::readyFuture(Answer(tileBytesOf(response.body)));
                        }
                        if (response.status == 404) {
                            // The server is answering normally, so the back-off ends. Nothing is
                            // stored, and a later call asks again.
                            self->clearBackOff();
                            return framework::readyFuture(Answer());
                        }
                        self->applyFailure(response);
                        return framework::readyFuture(Answer());
                    });
            // The slot must be given back after failures too; otherwise four failed fetches would
            // block all further requests of this layer. The error becomes an empty answer only
            // after that.
            return fetched.whenComplete([self] { self->slots_.release(); })
                .catchError([](std::exception_ptr) { return Answer(); });
        });
}

// A missing fetcher ends in the same "no tile" failure as an empty answer.
framework::Future<QImage> FetchedTileImage::load() const {
    const framework::Future<std::optional<TileBytes>> tile =
        fetcher ? fetcher->getTile(z, x, y) : framework::readyFuture(std::optional<TileBytes>());
    return tile.then([](const std::optional<TileBytes>& bytes) -> QImage {
        if (!bytes) throw std::runtime_error("no tile");
        return decodeImageBytes(*bytes);
    });
}

}  // namespace quillmark::maps
