/*
 * Works out how large a placed picture is and where it sits in its rectangle. A size lookup tries
 * the mutex-guarded cache first, then measures the source and stores the result, failures
 * included. Sizes leave the cache by value, so emptying it never invalidates what a caller holds.
 */
#include "export/svg/svg_print_sizing.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace quillmark {

namespace {

constexpr std::size_t kSizeCacheLimit = 256;

struct SizeCache {
    std::mutex mutex;
    std::unordered_map<std::string, std::optional<SvgImageSize>> entries;
};

SizeCache& sizeCache() {
    static SizeCache cache;
    return cache;
}

std::optional<SvgImageSize> measured(const std::string& source) {
    if (isSvgDataUrl(source)) {
        const SvgDocumentHandle document = svgDocumentCached(source);
        if (!document) return std::nullopt;
        return SvgImageSize{.width = document->width, .height = document->height};
    }
    return rasterSizeOfDataUrl(source);
}

}  // namespace

SvgRect fitSizeInRect(const SvgRect& rect, std::optional<SvgImageSize> size) {
    if (!size || !(size->width > 0) || !(size->height > 0)) return rect;
    // The smaller ratio keeps both sides inside: 200 x 100 in a 100 x 100 square at the origin
    // gives 0.5, so 100 x 50 with top 25.
    const double s = std::min(rect.width() / size->width, rect.height() / size->height);
    const double w = size->width * s;
    const double h = size->height * s;
    const double left = rect.left + (rect.width() - w) / 2;
    const double top = rect.top + (rect.height() - h) / 2;
    return {.left = left, .top = top, .right = left + w, .bottom = top + h};
}

std::optional<SvgImageSize> imageNaturalSizeCached(const std::string& source) {
    SizeCache& cache = sizeCache();
    {
        const std::lock_guard lock(cache.mutex);
        if (auto found = cache.entries.find(source); found != cache.entries.end()) {
            return found->second;
        }
    }
    // Measuring runs without the lock, so a slow parse does not block other lookups. Two threads
    // may measure the same source; emplace then keeps the first entry.
    const std::optional<SvgImageSize> size = measured(source);
    const std::lock_guard lock(cache.mutex);
    if (cache.entries.size() > kSizeCacheLimit) cache.entries.clear();
    cache.entries.emplace(source, size);
    return size;
}

std::size_t imageSizeCacheSize() {
    SizeCache& cache = sizeCache();
    const std::lock_guard lock(cache.mutex);
    return cache.entries.size();
}

void clearImageSizeCache() {
    SizeCache& cache = sizeCache();
    const std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}

}  // namespace quillmark
