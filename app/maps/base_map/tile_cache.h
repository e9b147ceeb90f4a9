#pragma once
// The disk cache of base-map tiles: its folder under the no-backup folder, the index of cached
// tiles with their sizes, uses and expiry times, the sweep of long-expired tiles and the index
// write, the tile files' reading and writing, and the eviction to the byte budget.

#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/clock.h"

namespace quillmark {

class ServiceTimer;
class TimerFactory;

struct TileCacheEntry {
    // Bytes of the whole tile file.
    std::int64_t size = 0;
    // Milliseconds since the epoch of the last write or read.
    std::int64_t lastUsed = 0;
    // Reads since the tile was first written.
    std::int64_t hits = 0;
    // Expiry in milliseconds since the epoch; 0 when none is known.
    std::int64_t expires = 0;

    bool operator==(const TileCacheEntry&) const = default;
};

// A latitude/longitude box with a zoom range whose tiles the cache keeps.
struct OfflineRegion {
    std::string id;
    std::string space;
    int min = 0;
    int max = 0;
    double n = 0, s = 0, e = 0, w = 0;

    // True when the region belongs to `space` and holds tile (z, x, y): z within the region's
    // zoom range and the tile among those that cover the region's box at that zoom.
    bool contains(const std::string& space, int z, int x, int y) const;
    // {"id", "space", "min", "max", "n", "s", "e", "w"} in that order, as the index stores it.
    nlohmann::ordered_json toJson() const;
};

// A region as the index holds it: "id" and "space" in their text forms, "min" and "max" whole
// numbers, the four bounds numbers. None for a value that is no object, an empty id or space, a
// zoom range that is negative or upside down, or a bound that is missing or no finite number.
std::optional<OfflineRegion> parseOfflineRegion(const nlohmann::ordered_json& value);

// The columns and rows of the tiles at zoom z that hold a region's box (Web Mercator, kept inside
// the grid): minX from its west bound, maxX from its east bound, minY from its north bound and
// maxY from its south bound. A box whose west lies east of its east gives minX above maxX.
struct TileRange {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    bool operator==(const TileRange&) const = default;
};
TileRange regionTileRange(int z, const OfflineRegion& bounds);

// A tile key "z/x/y" read as integers; none when malformed.
struct TileCoordinates {
    int z = 0;
    int x = 0;
    int y = 0;
};
std::optional<TileCoordinates> parseTileKey(const std::string& tileKey);

// The cache's byte limit from the map hub's sizes (all in bytes): the user's allowance, else the
// default, kept between the minimum and the maximum, and with a known free space never more than
// the free share of it (but not below the minimum) nor half of it; at least 1.
std::int64_t computeTileCacheBudget(std::int64_t defaultBytes,
                                    std::optional<std::int64_t> freeBytes,
                                    std::int64_t maximumBytes, std::int64_t minimumBytes,
                                    std::optional<std::int64_t> allowanceBytes, double freeShare);

// A tile as the cache gives it back: the image bytes as the server sent them, the expiry (none
// when the file holds none) and the entity tag (none when empty).
struct StoredTile {
    std::string bytes;
    std::optional<SystemTime> expires;
    std::optional<std::string> etag;

    bool operator==(const StoredTile&) const = default;
};

// Names the cache accepts, as ECMAScript patterns ("\d" an ASCII digit): a space of 1 to 64
// letters, digits, ".", "_" or "-" (not starting with one of the last three), and a tile key
// "z/x/y" of 1-2, 1-8 and 1-8 digits. Both become parts of paths, so nothing else may pass.
inline constexpr std::string_view tileSpacePattern = "^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$";
inline constexpr std::string_view tileKeyPattern = R"(^\d{1,2}/\d{1,8}/\d{1,8}$)";
bool isTileSpaceName(const std::string& space);
bool isTileKeyName(const std::string& tileKey);

// A tile file: expiry (signed 64-bit milliseconds, big-endian, 0 for none), the entity tag's
// length (unsigned 16-bit, big-endian), the tag's ASCII bytes, then the image bytes. None when
// the tag is longer than 65,535 characters or not ASCII.
std::optional<std::string> encodeTileFile(const std::string& bytes,
                                          const std::optional<std::string>& etag,
                                          std::int64_t expiresMillis);

class TileCache {
  public:
    // Tiles at this zoom and below are never evicted.
    static constexpr int kKeptZoom = 10;
    // Uses counted in a tile's eviction score.
    static constexpr int kCountedUses = 32;
    // What each counted use adds to a tile's eviction score.
    static constexpr std::chrono::hours kUseBonus{6};
    // A changed index is written this long after the first change.
    static constexpr std::chrono::seconds kIndexWriteDelay{20};
    // 300 MiB.
    static constexpr std::int64_t kDefaultBudget = 314'572'800;
    // The sweep removes tiles whose expiry lies longer than this in the past.
    static constexpr std::chrono::hours kSweepAge{72};

    struct Collaborators {
        FolderResolver noBackupFolder;
        Clock clock;
        TimerFactory* timers = nullptr;
    };

    explicit TileCache(Collaborators collaborators);
    virtual ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    // The cache folder (the no-backup folder followed by "/map-tiles"), created on first call;
    // the first answer, none included, stays for the process.
    framework::Future<std::optional<std::string>> folder();
    // Reads "index.json" once per process; later calls share the first.
    framework::Future<void> load();
    // Removes every tile whose expiry lies more than 3 days in the past (tiles without an expiry
    // stay), writes the index when any was removed, and answers how many were removed.
    virtual framework::Future<int> sweep();
    // Cancels a scheduled index write; when the index changed since it was last written, writes
    // "index.json" through "index.json.part" and a rename. Errors are ignored.
    virtual framework::Future<void> saveIndex();
    // Marks the index changed and schedules its write 20 s later, unless one is scheduled.
    void markChanged();
    // The stored tile, or none (bad names, no folder, no file, a truncated file, which is then
    // deleted). Records the use: last use now, one more hit, the file's expiry; a file found
    // without an entry is adopted into the index first.
    framework::Future<std::optional<StoredTile>> readTile(const std::string& space,
                                                          const std::string& tileKey);
    // Stores the tile through a ".part" file and a rename, replaces its entry (keeping its hits),
    // marks the index changed and trims the cache when the total is now above the limit. Skipped
    // for bad names, a bad entity tag or no folder; errors are swallowed.
    framework::Future<void> writeTile(const std::string& space, const std::string& tileKey,
                                      std::string bytes, std::optional<std::string> etag,
                                      SystemTime expires);

    // The cache folder, decided once per run; none when unavailable.
    framework::Future<std::optional<std::string>> rootFolder() { return folder(); }

    // True when the tile stays through trimming: zoom 10 or less, or held by an offline region
    // of its space. False for a malformed key.
    bool isTileCacheable(const std::string& space, const std::string& tileKey) const;
    // Once the index is in, deletes the tile's file (failures ignored) and removes its entry,
    // lowering the total. Bad names and a missing folder do nothing.
    framework::Future<void> removeTile(const std::string& space, const std::string& tileKey);
    // A positive limit different from the current one is stored; when the total then exceeds
    // it, the cache is trimmed at once.
    void setBudget(std::int64_t limit);
    // Removes every tile that no offline region holds, whatever its zoom, then writes the index.
    framework::Future<void> clearTileCacheKeepingOffline();
    // Removes the tiles with the lowest score (last use plus six hours per use, at most 32 uses),
    // never those that stay, until the total is at most four fifths of the limit; then writes the
    // index. A call while a trim runs returns at once.
    framework::Future<void> trimTileCache();

    // In insertion order; keyed by space, "/" and tile key.
    std::vector<std::pair<std::string, TileCacheEntry>> entries() const;
    std::optional<TileCacheEntry> entry(const std::string& cacheKey) const;
    const std::vector<OfflineRegion>& regions() const { return regions_; }
    std::int64_t totalBytes() const { return total_; }
    std::int64_t budget() const { return budget_; }
    std::int64_t limit() const { return budget_; }
    // An eviction runs (one at a time).
    bool evicting() const { return evicting_; }
    // The index changed since it was last written.
    bool indexChanged() const { return changed_; }
    bool indexWriteScheduled() const;

  private:
    void deleteTile(const std::string& folder, const std::string& cacheKey);
    void forgetEntry(const std::string& cacheKey);
    // False when the index is missing or unreadable (then nothing of it was taken).
    bool readIndex(const std::string& folder);
    // Entries for the tile files found in the space folders, when the index is lost.
    void rebuildIndex(const std::string& folder);
    template <class F>
    auto whileAlive(F f) const;

    Collaborators c_;
    std::optional<framework::Future<std::optional<std::string>>> folder_;
    std::optional<framework::Future<void>> load_;
    std::list<std::pair<std::string, TileCacheEntry>> order_;
    std::unordered_map<std::string, std::list<std::pair<std::string, TileCacheEntry>>::iterator>
        index_;
    std::vector<OfflineRegion> regions_;
    std::int64_t total_ = 0;
    std::int64_t budget_ = kDefaultBudget;
    bool evicting_ = false;
    bool changed_ = false;
    std::unique_ptr<ServiceTimer> writeTimer_;
    // Lives exactly as long as the cache; its weak copies tell pending work the cache is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillmark
