#pragma once
// The disk cache of base-map tiles: its folder under the no-backup folder, the index of cached
// tiles with their sizes, uses and expiry times, the sweep of long-expired tiles and the index
// write. Reading and storing tiles, and the eviction to the byte budget, belong to the map
// subsystem, which builds them on this state.

#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "shell/services/app_folders.h"
#include "shell/services/clock.h"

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
};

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

    // In insertion order; keyed by space, "/" and tile key.
    std::vector<std::pair<std::string, TileCacheEntry>> entries() const;
    std::optional<TileCacheEntry> entry(const std::string& cacheKey) const;
    const std::vector<OfflineRegion>& regions() const { return regions_; }
    std::int64_t totalBytes() const { return total_; }
    std::int64_t budget() const { return budget_; }
    // An eviction runs (one at a time).
    bool evicting() const { return evicting_; }
    // The index changed since it was last written.
    bool indexChanged() const { return changed_; }
    bool indexWriteScheduled() const;

  private:
    void deleteTile(const std::string& folder, const std::string& cacheKey);
    void forgetEntry(const std::string& cacheKey);
    void readIndex(const std::string& folder);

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
};

}  // namespace quillmark
