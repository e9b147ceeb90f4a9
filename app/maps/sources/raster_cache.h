#pragma once
// The one process-wide cache of decoded map tiles, shared by every open map source. Entries are
// keyed by the renderer's source key and the tile, leave least recently used first, and are held
// within a byte budget that follows the size of the application's windows.

#include <QImage>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "maps/model/map_tile.h"

namespace quillmark::mapsources {

using maps::Tile;

// Budget for windows whose largest physical area (width x height in device pixels) is
// `largestArea`; none (or an area not above 0) counts as 1,920 x 1,350. Ten screens of 32-bit
// pixels, clamped to 64..256 MiB.
std::int64_t rasterCacheBudgetFor(std::optional<double> largestArea);
// The budget for the application's visible windows now.
std::int64_t rasterCacheBudget();
// The raised budget that a full-quality source allows: twice `screenBudget`, at most 384 MiB.
std::int64_t fullQualityBudgetFor(std::int64_t screenBudget);

class RasterCache {
  public:
    struct Entry {
        std::string sourceKey;
        Tile tile;
        QImage image;
        std::int64_t bytes = 0;
    };

    explicit RasterCache(std::int64_t budget);
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    // The process-wide cache, created on first use with `rasterCacheBudget()`.
    static RasterCache& instance();

    std::int64_t budget() const { return budget_; }
    // Changes the budget without evicting; a caller that lowers it calls evictTo itself.
    void setBudget(std::int64_t budget) { budget_ = budget; }
    // budget = max(budget, fullQualityBudgetFor(screenBudget)); never lowers it.
    void raiseBudgetForFullQuality(std::int64_t screenBudget = rasterCacheBudget());
    std::int64_t used() const { return used_; }
    std::size_t size() const { return entries_.size(); }

    // Stores `image` (replacing an entry under the same key), then evicts down to the budget.
    void put(const std::string& sourceKey, const Tile& tile, QImage image);
    // The image under the key, moving its entry to the most recently used end.
    std::optional<QImage> lookup(const std::string& sourceKey, const Tile& tile);
    // Whether the key is present, without touching its entry.
    bool contains(const std::string& sourceKey, const Tile& tile) const;
    // Drops the oldest entries while more than `limit` bytes are used.
    void evictTo(std::int64_t limit);
    // Drops every entry of the source.
    void removeSource(const std::string& sourceKey);
    // evictTo(budget x fraction), the fraction clamped to 0..1.
    void trim(double fraction = 0.25);
    bool hasTiles(const std::string& sourceKey) const;
    // The source's tiles with their images, in no particular order.
    std::vector<std::pair<Tile, QImage>> entriesOf(const std::string& sourceKey) const;
    // The keys from least to most recently used ("<sourceKey>|<tile key>").
    std::vector<std::string> keysInOrder() const;

  private:
    using EntryList = std::list<Entry>;
    static std::string keyOf(const std::string& sourceKey, const Tile& tile);
    void drop(EntryList::iterator entry);

    std::int64_t budget_;
    std::int64_t used_ = 0;
    EntryList entries_;  // front: least recently used
    std::unordered_map<std::string, EntryList::iterator> byKey_;
    std::unordered_map<std::string, std::unordered_map<Tile, EntryList::iterator>> bySource_;
};

// Makes the process-wide cache trim itself to a quarter of its budget whenever the platform
// reports that memory is short. Registers once; later calls do nothing.
void ensureRasterCacheMemoryObserver();

}  // namespace quillmark::mapsources
