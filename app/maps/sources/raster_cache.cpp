/*
 * Keeps decoded tiles in one list ordered by use, with two indexes into it: by full key for
 * lookups, and by source and tile for dropping or listing a whole source. Both indexes hold list
 * iterators, so an entry has to enter and leave the list and both indexes together, with the used
 * byte count adjusted in step. Storing and looking up move entries to the back, while eviction
 * takes them from the front. The budget comes from the largest visible window.
 */
#include "maps/sources/raster_cache.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "framework/subscription.h"
#include "shell/frame/memory_pressure.h"

namespace quillmark::mapsources {

namespace {
constexpr std::int64_t kMinBudget = 64LL * 1024 * 1024;
constexpr std::int64_t kMaxBudget = 256LL * 1024 * 1024;
constexpr std::int64_t kMaxFullQualityBudget = 384LL * 1024 * 1024;
constexpr double kDefaultArea = 1920.0 * 1350.0;
}  // namespace

std::int64_t rasterCacheBudgetFor(std::optional<double> largestArea) {
    const double area = largestArea && *largestArea > 0 ? *largestArea : kDefaultArea;
    // Four bytes a pixel, ten screens: the default area of 2,592,000 pixels gives 103,680,000
    // bytes, which lies between the limits and is used as it is.
    const double bytes = std::round(area * 4 * 10);
    // Compared as doubles before the cast, since converting an infinite or huge value to an
    // integer would be undefined.
    if (!(bytes < static_cast<double>(kMaxBudget))) return kMaxBudget;
    return std::clamp(static_cast<std::int64_t>(bytes), kMinBudget, kMaxBudget);
}

std::int64_t rasterCacheBudget() {
    std::optional<double> largest;
    // Without a GUI application there are no windows to ask, so the area stays unset and the
    // default applies.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible()) continue;
            const double ratio = window->devicePixelRatio();
            const double area = window->width() * ratio * (window->height() * ratio);
            if (!largest || area > *largest) largest = area;
        }
    }
    return rasterCacheBudgetFor(largest);
}

std::int64_t fullQualityBudgetFor(std::int64_t screenBudget) {
    return std::min(2 * screenBudget, kMaxFullQualityBudget);
}

RasterCache::RasterCache(std::int64_t budget) : budget_(budget) {}

RasterCache& RasterCache::instance() {
    // The windows are measured only when this first runs; later changes to the budget go through
    // the setters.
    static RasterCache cache(rasterCacheBudget());
    return cache;
}

void RasterCache::raiseBudgetForFullQuality(std::int64_t screenBudget) {
    budget_ = std::max(budget_, fullQualityBudgetFor(screenBudget));
}

std::string RasterCache::keyOf(const std::string& sourceKey, const Tile& tile) {
    return sourceKey + "|" + tile.cacheKey();
}

void RasterCache::put(const std::string& sourceKey, const Tile& tile, QImage image) {
    const std::string key = keyOf(sourceKey, tile);
    // The old entry must go first: overwriting the index alone would leave its node in the list
    // and its bytes counted.
    if (auto found = byKey_.find(key); found != byKey_.end()) drop(found->second);
    const std::int64_t bytes = static_cast<std::int64_t>(image.width()) * image.height() * 4;
    entries_.push_back(Entry{sourceKey, tile, std::move(image), bytes});
    auto entry = std::prev(entries_.end());
    byKey_[key] = entry;
    bySource_[sourceKey][tile] = entry;
    used_ += bytes;
    // The new entry is last in line, but an image larger than the whole budget empties the cache
    // and is then dropped itself.
    evictTo(budget_);
}

std::optional<QImage> RasterCache::lookup(const std::string& sourceKey, const Tile& tile) {
    auto found = byKey_.find(keyOf(sourceKey, tile));
    if (found == byKey_.end()) return std::nullopt;
    // Splicing relinks the node without copying it, so the iterators in both indexes stay valid.
    entries_.splice(entries_.end(), entries_, found->second);
    return found->second->image;
}

bool RasterCache::contains(const std::string& sourceKey, const Tile& tile) const {
    return byKey_.count(keyOf(sourceKey, tile)) != 0;
}

void RasterCache::evictTo(std::int64_t limit) {
    while (used_ > limit && !entries_.empty()) drop(entries_.begin());
}

void RasterCache::drop(EntryList::iterator entry) {
    used_ -= entry->bytes;
    if (auto source = bySource_.find(entry->sourceKey); source != bySource_.end()) {
        source->second.erase(entry->tile);
        if (source->second.empty()) bySource_.erase(source);
    }
    // The key is rebuilt from the entry's own fields, so the list node has to be erased last.
    byKey_.erase(keyOf(entry->sourceKey, entry->tile));
    entries_.erase(entry);  // releases the image
}

void RasterCache::removeSource(const std::string& sourceKey) {
    auto source = bySource_.find(sourceKey);
    if (source == bySource_.end()) return;
    // Taken out of the index before the loop; calling drop here would erase from the very map
    // being iterated.
    auto tiles = std::move(source->second);
    bySource_.erase(source);
    for (auto& [tile, entry] : tiles) {
        used_ -= entry->bytes;
        byKey_.erase(keyOf(sourceKey, tile));
        entries_.erase(entry);
    }
}

void RasterCache::trim(double fraction) {
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    // With a budget of 100 MiB and a fraction of 0.25, the oldest entries go until at most 25 MiB
    // remain; the budget itself is unchanged.
    evictTo(static_cast<std::int64_t>(static_cast<double>(budget_) * clamped));
}

bool RasterCache::hasTiles(const std::string& sourceKey) const {
    return bySource_.count(sourceKey) != 0;
}

std::vector<std::pair<Tile, QImage>> RasterCache::entriesOf(const std::string& sourceKey) const {
    std::vector<std::pair<Tile, QImage>> out;
    auto source = bySource_.find(sourceKey);
    if (source == bySource_.end()) return out;
    out.reserve(source->second.size());
    for (const auto& [tile, entry] : source->second) out.emplace_back(tile, entry->image);
    return out;
}

std::vector<std::string> RasterCache::keysInOrder() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const Entry& entry : entries_) keys.push_back(keyOf(entry.sourceKey, entry.tile));
    return keys;
}

void ensureRasterCacheMemoryObserver() {
    // Registered for the life of the process: the cache never stops listening.
    static const bool registered = [] {
        memoryPressure().onPressure([] { RasterCache::instance().trim(0.25); }).release();
        return true;
    }();
    (void)registered;
}

}  // namespace quillmark::mapsources
