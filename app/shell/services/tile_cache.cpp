/*
 * Keeps the list of cached map tiles in memory and mirrors it to "index.json" in the cache folder.
 * Loading resolves the folder once and fills a list in insertion order, a map from key to list
 * position, and a running byte total; these three must always change together. The sweep loads
 * first, deletes long-expired tiles and then saves. Other changes go through markChanged, which
 * delays the write so that several share one.
 */
#include "shell/services/tile_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QString>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "shell/services/service_files.h"
#include "shell/services/service_timers.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// Lets ids be given as text or as another JSON value: "a" stays a, 12 becomes "12", and null
// becomes empty, which parseOfflineRegion rejects.
std::string textForm(const Json& value) {
    if (value.is_null()) return std::string();
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

// A real number such as 3.0 counts as the wrong kind and gives the fallback, as does 3000000000,
// which does not fit an int.
int integerOr(const Json& object, const char* key, int fallback) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return fallback;
    const auto v = found->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
}

// NaN stands for a missing or non-numeric value; the finite check in parseOfflineRegion then drops
// the region.
double realOr(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return std::nan("");
    return found->get<double>();
}

std::optional<OfflineRegion> parseOfflineRegion(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    OfflineRegion region;
    region.id = value.contains("id") ? textForm(value["id"]) : std::string();
    region.space = value.contains("space") ? textForm(value["space"]) : std::string();
    region.min = integerOr(value, "min", -1);
    region.max = integerOr(value, "max", -1);
    region.n = realOr(value, "n");
    region.s = realOr(value, "s");
    region.e = realOr(value, "e");
    region.w = realOr(value, "w");
    const bool finite = std::isfinite(region.n) && std::isfinite(region.s) &&
                        std::isfinite(region.e) && std::isfinite(region.w);
    // The fallback of -1 makes a missing zoom bound fail here: a missing min is below 0, and a
    // missing max is below any valid min. Equal bounds pass, so 5..5 is a range of one zoom level.
    if (region.id.empty() || region.space.empty() || region.min < 0 || region.max < region.min ||
        !finite) {
        return std::nullopt;
    }
    return region;
}

Json regionJson(const OfflineRegion& r) {
    Json json = Json::object();
    json["id"] = r.id;
    json["space"] = r.space;
    json["min"] = r.min;
    json["max"] = r.max;
    json["n"] = r.n;
    json["s"] = r.s;
    json["e"] = r.e;
    json["w"] = r.w;
    return json;
}

// The tile file of a cache key ("space/z/x/y" → "<folder>/space/z_x_y.tile").
std::string tilePath(const std::string& folder, const std::string& cacheKey) {
    const std::size_t slash = cacheKey.find('/');
    // A key without a slash has no space part; the empty path tells deleteTile that there is no
    // file to remove.
    if (slash == std::string::npos) return std::string();
    std::string key = cacheKey.substr(slash + 1);
    for (char& c : key) {
        if (c == '/') c = '_';
    }
    return folder + "/" + cacheKey.substr(0, slash) + "/" + key + ".tile";
}

// Writes `text` to `path` + ".part", flushed to disk, and renames it over `path`.
bool writeThroughPart(const std::string& path, const std::string& text) {
    // The part file lies beside the target, so the rename stays on one file system and replaces
    // the old file in a single step. A failure before that leaves the old index as it was.
    const std::string part = path + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    bool ok = true;
    while (written < text.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from the count reached so
        // far.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The flush has to come before the rename; otherwise a crash could leave the final name on
    // incomplete contents.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace

TileCache::TileCache(Collaborators collaborators) : c_(std::move(collaborators)) {
    if (!c_.clock) c_.clock = systemNow;
    if (!c_.timers) c_.timers = &uiTimers();
}

TileCache::~TileCache() = default;

framework::Future<std::optional<std::string>> TileCache::folder() {
    // The future itself is kept, not just its result, so calls made while the folder is still
    // being resolved share that one attempt.
    if (folder_) return *folder_;
    if (!c_.noBackupFolder) {
        folder_ = framework::readyFuture(std::optional<std::string>());
        return *folder_;
    }
    folder_ = c_.noBackupFolder()
                  .then([](const std::optional<std::string>& base) -> std::optional<std::string> {
                      if (!base) return std::nullopt;
                      const std::string path = *base + "/map-tiles";
                      if (!QDir().mkpath(QString::fromStdString(path))) return std::nullopt;
                      return path;
                  })
                  .catchError([](std::exception_ptr) { return std::optional<std::string>(); });
    return *folder_;
}

framework::Future<void> TileCache::load() {
    if (load_) return *load_;
    load_ = folder()
                .then([this](const std::optional<std::string>& dir) {
                    if (dir) readIndex(*dir);
                })
                .catchError([](std::exception_ptr) {});
    return *load_;
}

void TileCache::readIndex(const std::string& dir) {
    const std::optional<std::string> text = readWholeFile(dir + "/index.json");
    if (!text) return;
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so ends the read on the next line.
    const Json json = Json::parse(*text, nullptr, false);
    if (!json.is_object()) return;
    const auto pins = json.find("pins");
    // A missing "pins" is accepted, but one of the wrong kind abandons the tiles as well. A single
    // bad region inside the array is only skipped.
    if (pins != json.end() && !pins->is_array()) return;
    if (pins != json.end()) {
        for (const Json& item : *pins) {
            if (auto region = parseOfflineRegion(item)) regions_.push_back(std::move(*region));
        }
    }
    const auto tiles = json.find("tiles");
    if (tiles == json.end() || !tiles->is_object()) return;
    for (const auto& [key, value] : tiles->items()) {
        if (!value.is_array() || (value.size() != 3 && value.size() != 4)) continue;
        bool integers = true;
        for (const Json& n : value) integers = integers && n.is_number_integer();
        // A key already present keeps its entry; adding it again would leave two list items for
        // one key and count its bytes twice.
        if (!integers || index_.count(key)) continue;
        TileCacheEntry entry;
        entry.size = value[0].get<std::int64_t>();
        entry.lastUsed = value[1].get<std::int64_t>();
        entry.hits = value[2].get<std::int64_t>();
        // The three-number form carries no expiry and gets 0, which the sweep never removes.
        entry.expires = value.size() == 4 ? value[3].get<std::int64_t>() : 0;
        order_.emplace_back(key, entry);
        // List iterators stay valid while other items come and go, so the map can hold them for as
        // long as their own item exists.
        index_[key] = std::prev(order_.end());
        total_ += entry.size;
    }
}

framework::Future<int> TileCache::sweep() {
    return load()
        .then([this] { return folder(); })
        .then([this](const std::optional<std::string>& dir) -> framework::Future<int> {
            // The age is 259,200,000 ms. With the clock at 1,000,000,000 the threshold is
            // 740,800,000: a tile that expired at 740,799,999 goes, one at exactly 740,800,000
            // stays.
            const std::int64_t threshold =
                epochMillis(c_.clock()) -
                std::chrono::duration_cast<std::chrono::milliseconds>(kSweepAge).count();
            // The keys are copied because deleteTile erases from the list that would otherwise be
            // walked.
            std::vector<std::string> keys;
            keys.reserve(order_.size());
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
            // Saving at once also cancels the delayed write that the deletions scheduled through
            // forgetEntry.
            return saveIndex().then([removed] { return removed; });
        })
        .catchError([](std::exception_ptr) { return 0; });
}

void TileCache::deleteTile(const std::string& dir, const std::string& cacheKey) {
    const std::string path = tilePath(dir, cacheKey);
    if (!path.empty()) std::remove(path.c_str());
    forgetEntry(cacheKey);
}

void TileCache::forgetEntry(const std::string& cacheKey) {
    const auto found = index_.find(cacheKey);
    if (found == index_.end()) return;
    // The size is taken off while the entry still exists, and the list item goes before the map
    // entry that holds its position.
    total_ -= found->second->second.size;
    order_.erase(found->second);
    index_.erase(found);
    markChanged();
}

void TileCache::markChanged() {
    changed_ = true;
    // Later changes do not push the write back: changes at 0 s and 15 s are both written at 20 s.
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
    if (!changed_) return framework::readyFuture();
    // Cleared before the write starts, so a change made while it is under way marks the index
    // again and schedules another write.
    changed_ = false;
    Json index = Json::object();
    index["v"] = 1;
    Json pins = Json::array();
    for (const OfflineRegion& region : regions_) pins.push_back(regionJson(region));
    index["pins"] = std::move(pins);
    Json tiles = Json::object();
    // Tiles are written in list order into an ordered object, so the insertion order survives a
    // restart.
    for (const auto& [key, e] : order_)
        tiles[key] = Json::array({e.size, e.lastUsed, e.hits, e.expires});
    index["tiles"] = std::move(tiles);
    return folder()
        .then([text = index.dump()](const std::optional<std::string>& dir) {
            if (dir) writeThroughPart(*dir + "/index.json", text);
        })
        .catchError([](std::exception_ptr) {});
}

std::vector<std::pair<std::string, TileCacheEntry>> TileCache::entries() const {
    return {order_.begin(), order_.end()};
}

std::optional<TileCacheEntry> TileCache::entry(const std::string& cacheKey) const {
    const auto found = index_.find(cacheKey);
    if (found == index_.end()) return std::nullopt;
    return found->second->second;
}

}  // namespace quillmark
