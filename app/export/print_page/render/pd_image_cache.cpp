/*
 * Decodes the pictures of a page off the asking path: a lookup only enters the key as pending and
 * queues it, and one posted event loop turn then decodes everything queued so far. Preloading
 * takes the same route but decodes its keys before returning. The state held for a key decides
 * each step, so a key reached twice, by preload and by the posted turn, is decoded once.
 */
#include "export/print_page/render/pd_image_cache.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QTimer>

#include "export/print_page/model/pd_json_names.h"
#include "shell/images/image_decoding.h"

namespace quillmark::print_page {

QImage decodeImageSource(const std::string& source) {
    if (isSvgDataUrl(source)) return {};
    const std::optional<DataUrlPayload> content = parseDataUrl(source);
    if (!content || content->bytes.empty()) return {};
    // fromRawData does not copy, so `content` must outlive `bytes`, as it does here.
    const QByteArray bytes = QByteArray::fromRawData(content->bytes.data(),
                                                     static_cast<qsizetype>(content->bytes.size()));
    return decodeImageBytes(bytes, ImageDecodeLimits().upright());  // the first frame
}

PdImageCache::PdImageCache() : alive_(std::make_shared<bool>(true)) {}

PdImageCache::~PdImageCache() {
    *alive_ = false;
}

const QImage* PdImageCache::get(const std::string& key) {
    if (auto found = entries_.find(key); found != entries_.end()) {
        // The pointer leads into the map node: loading other keys leaves it valid, clear() does
        // not.
        return found->second.state == State::ready ? &found->second.image : nullptr;
    }
    load(key);
    return nullptr;
}

void PdImageCache::load(const std::string& key) {
    if (entries_.count(key) != 0) return;  // ready, pending, or failed for good
    if (isSvgDataUrl(key)) return;
    const std::optional<DataUrlPayload> content = parseDataUrl(key);
    if (!content) {
        entries_[key].state = State::failed;
        return;
    }
    entries_[key].state = State::pending;
    queue_.push_back(key);
    if (!drainScheduled_) {
        drainScheduled_ = true;
        // The cache may die before the posted turn runs; the weak token then no longer locks and
        // `this` stays unused.
        std::weak_ptr<bool> alive = alive_;
        QTimer::singleShot(0, [this, alive] {
            if (auto token = alive.lock(); token && *token) runPending();
        });
    }
}

void PdImageCache::decodePending(const std::string& key) {
    auto found = entries_.find(key);
    // The key may have been cleared or already decoded since it was queued.
    if (found == entries_.end() || found->second.state != State::pending) return;
    QImage image = decodeImageSource(key);
    if (image.isNull()) {
        found->second.state = State::failed;
        return;
    }
    found->second.image = std::move(image);
    found->second.state = State::ready;
    // Comes last, so a listener that calls get() already finds the picture, and `found` is not
    // used after listeners ran.
    notifyListeners();
}

void PdImageCache::preload(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) load(key);
    // The queued decodes of these keys run now; the posted turn later finds them done.
    for (const std::string& key : keys) decodePending(key);
}

void PdImageCache::runPending() {
    drainScheduled_ = false;
    std::vector<std::string> keys;
    // The flag is reset and the queue taken first: a listener that loads a new key while this loop
    // runs fills a fresh queue and posts its own turn.
    keys.swap(queue_);
    // Skips keys that were decoded or dropped meanwhile.
    for (const std::string& key : keys) decodePending(key);
}

bool PdImageCache::isReady(const std::string& key) const {
    auto found = entries_.find(key);
    return found != entries_.end() && found->second.state == State::ready;
}

bool PdImageCache::hasFailed(const std::string& key) const {
    auto found = entries_.find(key);
    return found != entries_.end() && found->second.state == State::failed;
}

bool PdImageCache::isPending(const std::string& key) const {
    auto found = entries_.find(key);
    return found != entries_.end() && found->second.state == State::pending;
}

std::size_t PdImageCache::readyCount() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) n += entry.state == State::ready ? 1 : 0;
    return n;
}

void PdImageCache::clear() {
    entries_.clear();
    // A turn already posted still comes; it finds the queue empty or drains the keys loaded since.
    queue_.clear();
}

void PdImageCache::dispose() {
    clear();
    framework::ChangeNotifier::dispose();
}

}  // namespace quillmark::print_page
