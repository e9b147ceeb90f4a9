// Whole decoded levels shared by the decoders of one map. The lock guards the bookkeeping only:
// decoding runs without it, so two decoders may decode the same level at once and the first to
// insert wins. Pixels are handed out as shared references, so an eviction never frees pixels
// that a reader is still copying from.
#include <algorithm>
#include <mutex>
#include <new>

#include "plugin/imaging/png_readers.h"
#include "plugin/imaging/region_image.h"

namespace quillmark {

struct LevelCache::Entry {
    int32_t key = 0;
    Pixels pixels;
    int64_t byteCount = 0;
    int64_t lastUse = 0;
};

struct LevelCache::Impl {
    mutable std::mutex lock;
    std::vector<Entry> entries;  // in insertion order
    std::vector<int32_t> failedKeys;
    int64_t bytesHeld = 0;
    int64_t useCounter = 0;
    std::shared_ptr<PngRowIndex> pngRows;

    Entry* find(int32_t key) {
        for (Entry& entry : entries) {
            if (entry.key == key) return &entry;
        }
        return nullptr;
    }
    const Entry* find(int32_t key) const {
        for (const Entry& entry : entries) {
            if (entry.key == key) return &entry;
        }
        return nullptr;
    }
};

std::shared_ptr<LevelCache::Impl> LevelCache::makeImpl() {
    return std::make_shared<Impl>();
}

LevelCache::Pixels LevelCache::getOrDecode(int32_t key, int64_t byteCount,
                                           const std::function<std::vector<uint8_t>()>& decode) {
    if (byteCount > kBudget) return nullptr;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        if (Entry* hit = impl_->find(key)) {
            hit->lastUse = ++impl_->useCounter;
            return hit->pixels;
        }
        const auto& failed = impl_->failedKeys;
        if (std::find(failed.begin(), failed.end(), key) != failed.end()) return nullptr;
    }

    Pixels pixels;
    try {
        std::vector<uint8_t> decoded = decode();
        // An empty buffer (or any other size) means the whole-level decode failed.
        if (int64_t(decoded.size()) != byteCount) {
            markFailed(key);
            return nullptr;
        }
        pixels = std::make_shared<const std::vector<uint8_t>>(std::move(decoded));
    } catch (const std::bad_alloc&) {
        // Not a fault of the image: the request decodes its rectangle directly instead.
        return nullptr;
    }

    std::lock_guard<std::mutex> guard(impl_->lock);
    if (Entry* raced = impl_->find(key)) return raced->pixels;
    auto& entries = impl_->entries;
    while (impl_->bytesHeld + byteCount > kBudget && !entries.empty()) {
        auto oldest =
            std::min_element(entries.begin(), entries.end(),
                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        impl_->bytesHeld -= oldest->byteCount;
        entries.erase(oldest);
    }
    Entry entry;
    entry.key = key;
    entry.pixels = pixels;
    entry.byteCount = byteCount;
    entry.lastUse = ++impl_->useCounter;
    entries.push_back(std::move(entry));
    impl_->bytesHeld += byteCount;
    return pixels;
}

void LevelCache::dropLevels() {
    std::vector<Entry> dropped;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        dropped.swap(impl_->entries);
        impl_->bytesHeld = 0;
    }
    // Freed outside the lock; a reader still copying from a level keeps its own reference.
}

void LevelCache::dropReducedLevels() {
    std::vector<Entry> dropped;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        std::vector<Entry>& entries = impl_->entries;
        const auto reduced = std::stable_partition(entries.begin(), entries.end(),
                                                   [](const Entry& e) { return e.key <= 1; });
        for (auto entry = reduced; entry != entries.end(); ++entry) {
            impl_->bytesHeld -= entry->byteCount;
            dropped.push_back(std::move(*entry));
        }
        entries.erase(reduced, entries.end());
    }
    // Freed outside the lock, as dropLevels does.
}

void LevelCache::markFailed(int32_t key) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->failedKeys.push_back(key);
}

bool LevelCache::contains(int32_t key) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->find(key) != nullptr;
}

bool LevelCache::failed(int32_t key) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    const auto& keys = impl_->failedKeys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

LevelCache::Pixels LevelCache::held(int32_t key) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    Entry* hit = impl_->find(key);
    if (hit == nullptr) return nullptr;
    hit->lastUse = ++impl_->useCounter;
    return hit->pixels;
}

namespace {
thread_local bool tPassingReads = false;
}  // namespace

LevelCache::PassingReads::PassingReads() : outer_(tPassingReads) {
    tPassingReads = true;
}

LevelCache::PassingReads::~PassingReads() {
    tPassingReads = outer_;
}

bool LevelCache::passingReads() {
    return tPassingReads;
}

int64_t LevelCache::bytesHeld() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->bytesHeld;
}

int32_t LevelCache::entryCount() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return static_cast<int32_t>(impl_->entries.size());
}

std::shared_ptr<PngRowIndex> LevelCache::pngRowIndex() {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->pngRows) impl_->pngRows = std::make_shared<PngRowIndex>();
    return impl_->pngRows;
}

}  // namespace quillmark
