/*
 * Keeps map tiles as files in one folder per tile space and an index of them in memory: order_
 * holds the entries, index_ finds an entry's place in order_, and total_ is the sum of their
 * sizes. Reading, writing, removing, sweeping, clearing and trimming first wait for the shared
 * load(), which reads index.json or rebuilds the index from the files. Changes to entries go
 * through markChanged(), which has saveIndex() run after a delay. When total_ exceeds the budget,
 * trimTileCache() deletes the tiles with the lowest score. Steps that touch members run inside
 * whileAlive(), since the cache may be destroyed while a chain is pending.
 */
#include "maps/base_map/tile_cache.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <type_traits>

#include "services/client/service_timers.h"
#include "shell/common/json_limits.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// Lets a region's id or space be given as something other than a string: 7 becomes "7". Null
// becomes empty text, which parseOfflineRegion() refuses.
std::string textForm(const Json& value) {
    if (value.is_null()) return std::string();
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

int integerOr(const Json& object, const char* key, int fallback) {
    const auto found = object.find(key);
    // A number written as 3.0 counts as a real, not an integer, and gives the fallback.
    if (found == object.end() || !found->is_number_integer()) return fallback;
    const auto v = found->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
}

double realOr(const Json& object, const char* key) {
    const auto found = object.find(key);
    // NaN marks a missing or non-numeric bound; parseOfflineRegion() turns it away with its
    // isfinite checks.
    if (found == object.end() || !found->is_number()) return std::nan("");
    return found->get<double>();
}

// The tile file of a cache key ("space/z/x/y" → "<folder>/space/z_x_y.tile").
std::string tilePath(const std::string& folder, const std::string& cacheKey) {
    const std::size_t slash = cacheKey.find('/');
    // A key without a slash has no space folder. The empty path tells deleteTile() that there is
    // no file to remove.
    if (slash == std::string::npos) return std::string();
    std::string key = cacheKey.substr(slash + 1);
    for (char& c : key) {
        if (c == '/') c = '_';
    }
    return folder + "/" + cacheKey.substr(0, slash) + "/" + key + ".tile";
}

constexpr double kPi = 3.14159265358979323846;

// Column and row of the tile holding a longitude or latitude at zoom z (Web Mercator), kept
// inside the grid.
int tileColumn(double longitude, int z) {
    const double count = std::ldexp(1.0, z);
    const double column = std::floor((longitude + 180.0) / 360.0 * count);
    // Longitude 90 at zoom 2 gives 270 / 360 * 4 = 3, the last column. Longitude 180 gives 4, one
    // past the grid, and is brought back to 3.
    return static_cast<int>(std::clamp(column, 0.0, count - 1));
}

int tileRow(double latitude, int z) {
    const double count = std::ldexp(1.0, z);
    // The square Web Mercator map ends near this latitude; closer to the poles the logarithm below
    // grows without bound. Rows count from the north: latitude 0 at zoom 1 gives (1 - 0) / 2 * 2 =
    // row 1, the southern half.
    const double clamped = std::clamp(latitude, -85.0511, 85.0511);
    const double radians = clamped * kPi / 180.0;
    const double row = std::floor(
        (1.0 - std::log(std::tan(radians) + 1.0 / std::cos(radians)) / kPi) / 2.0 * count);
    return static_cast<int>(std::clamp(row, 0.0, count - 1));
}

std::optional<int> parseCoordinate(const std::string& text) {
    // Nine digits give at most 999999999, which fits an int, so the loop below can't overflow.
    // Signs, spaces and empty text are refused, leading zeros are not.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Writes the highest byte first: 300 in two bytes becomes 1 and 44. readBigEndian() undoes it with
// 1 * 256 + 44.
void putBigEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller must have checked that `in` reaches offset + bytes. The cast to unsigned char keeps a
// byte above 127 from becoming negative and setting the higher bits.
std::uint64_t readBigEndian(const std::string& in, std::size_t offset, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<unsigned char>(in[offset + std::size_t(i)]);
    return value;
}

}  // namespace

bool isTileSpaceName(const std::string& space) {
    static const std::regex pattern(tileSpacePattern.begin(), tileSpacePattern.end());
    // regex_search accepts a match anywhere in the text, so the pattern has to anchor both ends
    // itself for the whole name to be checked. The same goes for isTileKeyName().
    return std::regex_search(space, pattern);
}

bool isTileKeyName(const std::string& tileKey) {
    static const std::regex pattern(tileKeyPattern.begin(), tileKeyPattern.end());
    return std::regex_search(tileKey, pattern);
}

// Lays out a tile file: 8 bytes of expiry in milliseconds, 2 bytes of tag length, the tag, then
// the picture. A 4 byte tag with a 1000 byte picture makes 1014 bytes. readTile() takes it apart
// at the same offsets, so both must change together.
std::optional<std::string> encodeTileFile(const std::string& bytes,
                                          const std::optional<std::string>& etag,
                                          std::int64_t expiresMillis) {
    const std::string tag = etag.value_or(std::string());
    // The length field has two bytes, so a longer tag can't be recorded. Such a tag, or one with
    // non-ASCII bytes, means the tile is not stored at all.
    if (tag.size() > 65535) return std::nullopt;
    if (std::any_of(tag.begin(), tag.end(),
                    [](char c) { return static_cast<unsigned char>(c) > 127; }))
        return std::nullopt;
    std::string file;
    file.reserve(10 + tag.size() + bytes.size());
    putBigEndian(file, static_cast<std::uint64_t>(expiresMillis), 8);
    putBigEndian(file, tag.size(), 2);
    file += tag;
    file += bytes;
    return file;
}

std::optional<OfflineRegion> parseOfflineRegion(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    OfflineRegion region;
    region.id = value.contains("id") ? textForm(value["id"]) : std::string();
    region.space = value.contains("space") ? textForm(value["space"]) : std::string();
    // The fallback -1 makes a missing "min" fail the test below; a missing "max" fails too,
    // because it is then less than any valid "min".
    region.min = integerOr(value, "min", -1);
    region.max = integerOr(value, "max", -1);
    region.n = realOr(value, "n");
    region.s = realOr(value, "s");
    region.e = realOr(value, "e");
    region.w = realOr(value, "w");
    const bool finite = std::isfinite(region.n) && std::isfinite(region.s) &&
                        std::isfinite(region.e) && std::isfinite(region.w);
    if (region.id.empty() || region.space.empty() || region.min < 0 || region.max < region.min ||
        !finite) {
        return std::nullopt;
    }
    return region;
}

// Writes the keys that parseOfflineRegion() reads; a key renamed on one side only would lose the
// saved regions at the next load.
Json OfflineRegion::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["space"] = space;
    json["min"] = min;
    json["max"] = max;
    json["n"] = n;
    json["s"] = s;
    json["e"] = e;
    json["w"] = w;
    return json;
}

bool OfflineRegion::contains(const std::string& tileSpace, int z, int x, int y) const {
    // Zooms above 30 are turned away before the range is worked out, so the column and row numbers
    // stay within an int.
    if (tileSpace != space || z < min || z > max || z < 0 || z > 30) return false;
    const TileRange range = regionTileRange(z, *this);
    return x >= range.minX && x <= range.maxX && y >= range.minY && y <= range.maxY;
}

// North gives the smallest row, since rows grow southwards. Both ends belong to the range: at zoom
// 1 a box from longitude -10 to 10 covers columns 0 and 1.
TileRange regionTileRange(int z, const OfflineRegion& bounds) {
    return TileRange{tileColumn(bounds.w, z), tileColumn(bounds.e, z), tileRow(bounds.n, z),
                     tileRow(bounds.s, z)};
}

// Takes exactly three numbers: "12/3005/1750" passes, "12/3005" and "1/2/3/4" do not. It does not
// check that column and row lie inside the grid of that zoom.
std::optional<TileCoordinates> parseTileKey(const std::string& tileKey) {
    const std::size_t first = tileKey.find('/');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t second = tileKey.find('/', first + 1);
    if (second == std::string::npos || tileKey.find('/', second + 1) != std::string::npos) {
        return std::nullopt;
    }
    const auto z = parseCoordinate(tileKey.substr(0, first));
    const auto x = parseCoordinate(tileKey.substr(first + 1, second - first - 1));
    const auto y = parseCoordinate(tileKey.substr(second + 1));
    if (!z || !x || !y) return std::nullopt;
    return TileCoordinates{*z, *x, *y};
}

// The allowance, or else the default, is held between minimum and maximum and then limited by the
// free space. With default 500, minimum 50, maximum 1000 and a free share of 0.1, 2000 free gives
// min(500, 200, 1000) = 200. With 60 free the share of 6 is raised to 50, but half the free space
// wins and the result is 30.
std::int64_t computeTileCacheBudget(std::int64_t defaultBytes,
                                    std::optional<std::int64_t> freeBytes,
                                    std::int64_t maximumBytes, std::int64_t minimumBytes,
                                    std::optional<std::int64_t> allowanceBytes, double freeShare) {
    // If the minimum is greater than the maximum, the maximum wins. Both limits end up at least 1
    // and in order, which std::clamp requires.
    const std::int64_t minimum = std::max<std::int64_t>(1, std::min(minimumBytes, maximumBytes));
    const std::int64_t maximum = std::max(maximumBytes, minimum);
    const std::int64_t base = std::clamp(allowanceBytes.value_or(defaultBytes), minimum, maximum);
    if (!freeBytes || *freeBytes < 0) return std::max<std::int64_t>(base, 1);
    const double share = std::floor(static_cast<double>(*freeBytes) * freeShare);
    // Converting a double beyond the 64-bit range is undefined, so a share this large becomes the
    // largest integer instead.
    const std::int64_t shared = std::max(share >= 9.2e18 ? std::numeric_limits<std::int64_t>::max()
                                                         : static_cast<std::int64_t>(share),
                                         minimum);
    // At least 1 even on a full disk, because setBudget() ignores zero and would leave the old
    // limit in force.
    return std::max<std::int64_t>(std::min({base, shared, *freeBytes / 2}), 1);
}

namespace {

// Calls `f` without the chain's value. It takes the value only to keep the call dependent on it:
// a bare `f()` in the wrapper below would be checked as soon as the wrapper is made, for a
// continuation that takes the value too, where no call without it exists.
template <class F, class... Value>
decltype(auto) callWithoutValue(F& f, const Value&...) {
    return f();
}

}  // namespace

// Wraps a continuation of one of the cache's chains so that it runs only while the cache lives:
// work still pending when the cache goes (a start-up sweep, a tile on its way) fails instead of
// touching a destroyed cache. Each chain ends in a catch, so the failure goes no further.
template <class F>
auto TileCache::whileAlive(F f) const {
    // Only a weak pointer is captured, so a pending chain doesn't keep alive_ going; destroying
    // the cache is what makes the check below fail.
    return [alive = std::weak_ptr<int>(alive_),
            f = std::move(f)](const auto&... value) mutable -> decltype(auto) {
        if (alive.expired()) throw std::runtime_error("the tile cache is closed");
        if constexpr (std::is_invocable_v<F&, decltype(value)...>) {
            return f(value...);
        } else {
            return callWithoutValue(f, value...);
        }
    };
}

TileCache::TileCache(Collaborators collaborators) : c_(std::move(collaborators)) {
    if (!c_.clock) c_.clock = systemNow;
    if (!c_.timers) c_.timers = &uiTimers();
}

TileCache::~TileCache() = default;

framework::Future<std::optional<std::string>> TileCache::folder() {
    // The first answer is kept for the cache's lifetime, even when it is "no folder", so a failure
    // here is not tried again.
    if (folder_) return *folder_;
    if (!c_.noBackupFolder) {
        folder_ = framework::readyFuture(std::optional<std::string>());
        return *folder_;
    }
    folder_ = c_.noBackupFolder()
                  .then([](const std::optional<std::string>& base) -> std::optional<std::string> {
                      if (!base) return std::nullopt;
                      const std::string path = *base + "/map-tiles";
                      // Cached tiles are the user's own: no other user may look in.
                      if (!ensurePrivateFolder(path)) return std::nullopt;
                      return path;
                  })
                  .catchError([](std::exception_ptr) { return std::optional<std::string>(); });
    return *folder_;
}

// The index is loaded once and callers share the future. Errors end here, so the operations
// chained on it go on with whatever entries there are.
framework::Future<void> TileCache::load() {
    if (load_) return *load_;
    load_ = folder()
                .then(whileAlive([this](const std::optional<std::string>& dir) {
                    if (dir && !readIndex(*dir)) rebuildIndex(*dir);
                }))
                .catchError([](std::exception_ptr) {});
    return *load_;
}

// False means the index is unusable and load() rebuilds it from the files. Each false return comes
// before any member is changed, so nothing half read is left behind.
bool TileCache::readIndex(const std::string& dir) {
    const std::optional<std::string> text = readWholeFile(dir + "/index.json");
    if (!text) return false;
    const Json json = parseJsonLimited<Json>(*text, nullptr, false);
    if (!json.is_object()) return false;
    const auto pins = json.find("pins");
    if (pins != json.end() && !pins->is_array()) return false;
    if (pins != json.end()) {
        for (const Json& item : *pins) {
            if (auto region = parseOfflineRegion(item)) regions_.push_back(std::move(*region));
        }
    }
    const auto tiles = json.find("tiles");
    // An index without a tile table still counts as read, with no tiles; the files are not scanned
    // in that case.
    if (tiles == json.end() || !tiles->is_object()) return true;
    for (const auto& [key, value] : tiles->items()) {
        // An entry is [size, last use, uses] with an optional expiry. [1014, 5000, 3] loads with
        // expiry 0, which sweep() takes as "no expiry known" and leaves alone.
        if (!value.is_array() || (value.size() != 3 && value.size() != 4)) continue;
        bool integers = true;
        for (const Json& n : value) integers = integers && n.is_number_integer();
        if (!integers || index_.count(key)) continue;
        TileCacheEntry entry;
        entry.size = value[0].get<std::int64_t>();
        entry.lastUsed = value[1].get<std::int64_t>();
        entry.hits = value[2].get<std::int64_t>();
        entry.expires = value.size() == 4 ? value[3].get<std::int64_t>() : 0;
        order_.emplace_back(key, entry);
        // The entry itself lives in order_ and index_ only points to it, so the two and total_
        // must change together.
        index_[key] = std::prev(order_.end());
        total_ += entry.size;
    }
    return true;
}

void TileCache::rebuildIndex(const std::string& dir) {
    // Without an index the tiles on the disk would be outside the budget and the sweep for
    // good; each file becomes an entry again. Not marked changed: the next change writes it.
    order_.clear();
    index_.clear();
    total_ = 0;
    try {
        const QDir root(QString::fromStdString(dir));
        const QFileInfoList spaces =
            root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QFileInfo& spaceInfo : spaces) {
            const std::string space = spaceInfo.fileName().toStdString();
            if (!isTileSpaceName(space)) continue;
            const QFileInfoList files =
                QDir(spaceInfo.filePath()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QFileInfo& file : files) {
                std::string name = file.fileName().toStdString();
                // A leftover "<tile>.tile.part" from an interrupted write doesn't end in ".tile"
                // and is passed over.
                if (!name.ends_with(".tile")) continue;
                name.resize(name.size() - 5);
                // Reverses tilePath(): "12_3005_1750" becomes "12/3005/1750".
                std::replace(name.begin(), name.end(), '_', '/');
                if (!isTileKeyName(name)) continue;
                const std::string cacheKey = space + "/" + name;
                if (index_.count(cacheKey)) continue;
                TileCacheEntry entry;
                entry.size = static_cast<std::int64_t>(file.size());
                entry.lastUsed = file.lastModified().toMSecsSinceEpoch();
                entry.hits = 1;
                // The expiry inside the file is not read here. Until readTile() reads the tile and
                // fills it in, sweep() leaves it in place.
                entry.expires = 0;
                order_.emplace_back(cacheKey, entry);
                index_[cacheKey] = std::prev(order_.end());
                total_ += entry.size;
            }
        }
    } catch (...) {
        // What was gathered so far stays.
    }
}

framework::Future<int> TileCache::sweep() {
    return load()
        .then(whileAlive([this] { return folder(); }))
        .then(whileAlive([this](const std::optional<std::string>& dir) -> framework::Future<int> {
            // Tiles go only once they have been expired for longer than kSweepAge. If that were
            // 1000 ms and the clock stood at 5000, the threshold would be 4000: an expiry of 3999
            // is removed, 4000 stays. Saved regions are not consulted.
            const std::int64_t threshold =
                epochMillis(c_.clock()) -
                std::chrono::duration_cast<std::chrono::milliseconds>(kSweepAge).count();
            std::vector<std::string> keys;
            keys.reserve(order_.size());
            // The keys are copied first because deleteTile() takes entries out of order_, which
            // would break a loop running over it.
            for (const auto& [key, entry] : order_) keys.push_back(key);
            int removed = 0;
            for (const std::string& key : keys) {
                const auto found = index_.find(key);
                if (found == index_.end()) continue;
                const TileCacheEntry& entry = found->second->second;
                if (entry.expires == 0 || entry.expires >= threshold || !dir) continue;
                deleteTile(*dir, key);
                ++removed;
            }
            if (removed == 0) return framework::readyFuture(0);
            return saveIndex().then([removed] { return removed; });
        }))
        .catchError([](std::exception_ptr) { return 0; });
}

void TileCache::deleteTile(const std::string& dir, const std::string& cacheKey) {
    const std::string path = tilePath(dir, cacheKey);
    // The result is ignored: a file already gone is no error, and the entry is dropped either way.
    if (!path.empty()) std::remove(path.c_str());
    forgetEntry(cacheKey);
}

void TileCache::forgetEntry(const std::string& cacheKey) {
    const auto found = index_.find(cacheKey);
    if (found == index_.end()) return;
    // The size has to be taken off before the erase, while the entry can still be read.
    total_ -= found->second->second.size;
    order_.erase(found->second);
    index_.erase(found);
    markChanged();
}

void TileCache::markChanged() {
    changed_ = true;
    // A running timer is not restarted, so a steady stream of changes can't put off the write
    // again and again.
    if (writeTimer_ && writeTimer_->isActive()) return;
    writeTimer_ =
        c_.timers->once(std::chrono::duration_cast<std::chrono::milliseconds>(kIndexWriteDelay),
                        [this] { saveIndex(); });
}

bool TileCache::indexWriteScheduled() const {
    return writeTimer_ && writeTimer_->isActive();
}

framework::Future<void> TileCache::saveIndex() {
    // Cancelled, not destroyed: this may run inside the timer's own callback.
    if (writeTimer_) writeTimer_->cancel();
    // Without a change there is nothing to write, so callers may call this freely.
    if (!changed_) return framework::readyFuture();
    changed_ = false;
    Json index = Json::object();
    index["v"] = 1;
    Json pins = Json::array();
    for (const OfflineRegion& region : regions_) pins.push_back(region.toJson());
    index["pins"] = std::move(pins);
    Json tiles = Json::object();
    // The ordered JSON type keeps insertion order, so the order of order_ survives saving and
    // loading.
    for (const auto& [key, e] : order_)
        tiles[key] = Json::array({e.size, e.lastUsed, e.hits, e.expires});
    index["tiles"] = std::move(tiles);
    return folder()
        .then([text = index.dump()](const std::optional<std::string>& dir) {
            // Written beside it as "index.json.part" and renamed over it in one step, as the
            // tile files are; a failed write keeps the old index, which the next change writes
            // over.
            if (!dir) return;
            const std::string path = *dir + "/index.json";
            try {
                replaceFileWhole(path, text, path + ".part");
            } catch (...) {
            }
        })
        .catchError([](std::exception_ptr) {});
}

// Gives a stored tile even when it has expired, along with its expiry and tag; judging its
// freshness is left to the caller. No folder, no file or a damaged file gives none.
framework::Future<std::optional<StoredTile>> TileCache::readTile(const std::string& space,
                                                                 const std::string& tileKey) {
    using Answer = std::optional<StoredTile>;
    if (!isTileSpaceName(space) || !isTileKeyName(tileKey)) return framework::readyFuture(Answer());
    const std::string cacheKey = space + "/" + tileKey;
    return load()
        .then(whileAlive([this] { return folder(); }))
        .then(whileAlive([this, cacheKey](const std::optional<std::string>& dir) -> Answer {
            if (!dir) return std::nullopt;
            const std::string path = tilePath(*dir, cacheKey);
            const bool known = index_.count(cacheKey) > 0;
            // A file the index doesn't know is still used and is entered into the index further
            // down.
            if (!known && !QFileInfo::exists(QString::fromStdString(path))) return std::nullopt;
            const std::optional<std::string> file = readWholeFile(path);
            if (!file) {
                // Gone or unreadable: the index no longer promises it.
                forgetEntry(cacheKey);
                return std::nullopt;
            }
            if (file->size() < 10) {
                deleteTile(*dir, cacheKey);
                return std::nullopt;
            }
            const std::size_t tagLength = readBigEndian(*file, 8, 2);
            // The recorded tag length must fit the file: a tag of 4 needs at least 14 bytes. A
            // shorter file is damaged and is deleted, so it can be stored afresh.
            if (file->size() < 10 + tagLength) {
                deleteTile(*dir, cacheKey);
                return std::nullopt;
            }
            const auto expiry = static_cast<std::int64_t>(readBigEndian(*file, 0, 8));
            if (!known) {
                TileCacheEntry adopted;
                adopted.size = static_cast<std::int64_t>(file->size());
                adopted.expires = expiry;
                order_.emplace_back(cacheKey, adopted);
                index_[cacheKey] = std::prev(order_.end());
                total_ += adopted.size;
            }
            // The entry must exist by now, hence the insertion above for unknown files: operator[]
            // on a missing key would create an empty position.
            TileCacheEntry& entry = index_[cacheKey]->second;
            entry.lastUsed = epochMillis(c_.clock());
            entry.hits += 1;
            entry.expires = expiry;
            // Reading also changes the entry, since last use and number of uses decide what
            // trimTileCache() removes first.
            markChanged();
            StoredTile tile;
            tile.bytes = file->substr(10 + tagLength);
            if (expiry != 0) tile.expires = fromEpochMillis(expiry);
            if (tagLength > 0) tile.etag = file->substr(10, tagLength);
            return tile;
        }))
        .catchError([](std::exception_ptr) { return Answer(); });
}

framework::Future<void> TileCache::writeTile(const std::string& space, const std::string& tileKey,
                                             std::string bytes, std::optional<std::string> etag,
                                             SystemTime expires) {
    if (!isTileSpaceName(space) || !isTileKeyName(tileKey)) return framework::readyFuture();
    const std::string cacheKey = space + "/" + tileKey;
    return load()
        .then(whileAlive([this] { return folder(); }))
        .then(whileAlive([this, cacheKey, bytes = std::move(bytes), etag = std::move(etag),
                          expires](const std::optional<std::string>& dir) {
            if (!dir) return;
            const std::int64_t expiresMillis = epochMillis(expires);
            const std::optional<std::string> file = encodeTileFile(bytes, etag, expiresMillis);
            // A tile whose tag can't be encoded is skipped, and an older copy of it stays as it
            // was.
            if (!file) return;
            const std::string path = tilePath(*dir, cacheKey);
            try {
                // Creates the space's folder, writes "<tile>.part", flushes and renames it over
                // the tile, so a reader never meets half a tile.
                replaceFileWhole(path, *file, path + ".part");
            } catch (...) {
                // The file comes before the index, so a failed write leaves entry and total_
                // unchanged.
                return;
            }
            std::int64_t hits = 0;
            const std::int64_t size = static_cast<std::int64_t>(file->size());
            if (auto found = index_.find(cacheKey); found != index_.end()) {
                TileCacheEntry& entry = found->second->second;
                // Only the difference counts: replacing 1014 bytes with 900 lowers total_ by 114.
                // The uses are carried over, so a refreshed tile keeps its rank when the cache is
                // trimmed.
                total_ += size - entry.size;
                hits = entry.hits;
                entry = TileCacheEntry{size, epochMillis(c_.clock()), hits, expiresMillis};
            } else {
                order_.emplace_back(
                    cacheKey, TileCacheEntry{size, epochMillis(c_.clock()), 0, expiresMillis});
                index_[cacheKey] = std::prev(order_.end());
                total_ += size;
            }
            markChanged();
            // Trimming is started but not awaited, so the write can complete while total_ is still
            // above the budget.
            if (budget_ < total_) trimTileCache();
        }))
        .catchError([](std::exception_ptr) {});
}

// A copy of the entries as they stand. It doesn't wait for load(), so it is empty before the index
// is read; entry() likewise finds nothing then.
std::vector<std::pair<std::string, TileCacheEntry>> TileCache::entries() const {
    return {order_.begin(), order_.end()};
}

std::optional<TileCacheEntry> TileCache::entry(const std::string& cacheKey) const {
    const auto found = index_.find(cacheKey);
    if (found == index_.end()) return std::nullopt;
    return found->second->second;
}

// True for tiles up to kKeptZoom and for those inside a saved region. trimTileCache() uses it to
// decide which tiles it must not remove.
bool TileCache::isTileCacheable(const std::string& space, const std::string& tileKey) const {
    const std::optional<TileCoordinates> tile = parseTileKey(tileKey);
    if (!tile) return false;
    if (tile->z <= kKeptZoom) return true;
    return std::any_of(regions_.begin(), regions_.end(), [&](const OfflineRegion& region) {
        return region.contains(space, tile->z, tile->x, tile->y);
    });
}

framework::Future<void> TileCache::removeTile(const std::string& space,
                                              const std::string& tileKey) {
    // The names become a path: only checked ones may, or a space of ".." would reach a file
    // beside the cache folder.
    if (!isTileSpaceName(space) || !isTileKeyName(tileKey)) return framework::readyFuture();
    const std::string cacheKey = space + "/" + tileKey;
    // Waits for the index, so that a removal asked early still finds the entry it must drop.
    return load()
        .then(whileAlive([this] { return folder(); }))
        .then(whileAlive([this, cacheKey](const std::optional<std::string>& dir) {
            if (dir) deleteTile(*dir, cacheKey);
        }))
        .catchError([](std::exception_ptr) {});
}

void TileCache::setBudget(std::int64_t limit) {
    // Zero or less is ignored, so the previous limit stays in force.
    if (limit <= 0 || limit == budget_) return;
    budget_ = limit;
    if (total_ > budget_) trimTileCache();
}

framework::Future<void> TileCache::clearTileCacheKeepingOffline() {
    return load()
        .then(whileAlive([this] { return rootFolder(); }))
        .then(whileAlive([this](const std::optional<std::string>& dir) -> framework::Future<void> {
            if (!dir) return framework::readyFuture();
            std::vector<std::string> keys;
            keys.reserve(order_.size());
            for (const auto& [key, entry] : order_) keys.push_back(key);
            for (const std::string& key : keys) {
                const std::size_t slash = key.find('/');
                const std::string space = slash == std::string::npos ? key : key.substr(0, slash);
                const std::string tileKey =
                    slash == std::string::npos ? std::string() : key.substr(slash + 1);
                const std::optional<TileCoordinates> tile = parseTileKey(tileKey);
                // Only saved regions protect a tile here. Low zoom tiles, which trimming spares,
                // are cleared too, as is any entry whose key can't be parsed.
                const bool held =
                    tile &&
                    std::any_of(regions_.begin(), regions_.end(), [&](const OfflineRegion& region) {
                        return region.contains(space, tile->z, tile->x, tile->y);
                    });
                if (!held) deleteTile(*dir, key);
            }
            // Marks a change even if no tile was removed, so that saveIndex() does write the
            // index.
            markChanged();
            return saveIndex();
        }))
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> TileCache::trimTileCache() {
    // One trimming at a time. A call made meanwhile completes at once, without waiting for the
    // running one.
    if (evicting_) return framework::readyFuture();
    evicting_ = true;
    return load()
        .then(whileAlive([this] { return rootFolder(); }))
        .then(whileAlive([this](const std::optional<std::string>& dir) {
            struct Candidate {
                std::string key;
                std::int64_t score;
            };
            constexpr std::int64_t kUseMillis =
                std::chrono::duration_cast<std::chrono::milliseconds>(kUseBonus).count();
            std::vector<Candidate> candidates;
            for (const auto& [key, entry] : order_) {
                const std::size_t slash = key.find('/');
                if (slash != std::string::npos &&
                    isTileCacheable(key.substr(0, slash), key.substr(slash + 1))) {
                    continue;
                }
                // Each counted use moves the last use later by kUseBonus, up to kCountedUses. With
                // a bonus of 1000 ms and a cap of 5, a tile last used at 10000 with 9 uses scores
                // 15000 and outlives one used at 12000 once, which scores 13000. A negative count
                // from the index is taken as 0.
                const std::int64_t uses =
                    std::min<std::int64_t>(std::max<std::int64_t>(entry.hits, 0), kCountedUses);
                candidates.push_back({key, entry.lastUsed + uses * kUseMillis});
            }
            std::stable_sort(
                candidates.begin(), candidates.end(),
                [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
            // Goes down to four fifths of the budget, 800 for 1000, so the next few writes don't
            // set off another trimming. If the spared tiles alone exceed this, the total stays
            // above it.
            const std::int64_t target = budget_ * 4 / 5;
            for (const Candidate& candidate : candidates) {
                if (total_ <= target) break;
                if (dir) {
                    deleteTile(*dir, candidate.key);
                } else {
                    // Without a folder there are no files to delete; only the entries go, so
                    // total_ still falls.
                    forgetEntry(candidate.key);
                }
            }
            return saveIndex();
        }))
        .catchError([](std::exception_ptr) {})
        .whenComplete([this, alive = std::weak_ptr<int>(alive_)] {
            if (!alive.expired()) evicting_ = false;
        });
}

}  // namespace quillmark
