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
    const std::optional<DataUrlContent> content = readDataUrl(source);
    if (!content || content->bytes.empty()) return {};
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
        return found->second.state == State::ready ? &found->second.image : nullptr;
    }
    if (key.empty() || isSvgDataUrl(key)) return nullptr;
    entries_[key].state = State::pending;
    queue_.push_back(key);
    if (!drainScheduled_) {
        drainScheduled_ = true;
        std::weak_ptr<bool> alive = alive_;
        QTimer::singleShot(0, [this, alive] {
            if (auto token = alive.lock(); token && *token) runPending();
        });
    }
    return nullptr;
}

bool PdImageCache::load(const std::string& key) {
    if (key.empty() || isSvgDataUrl(key)) return false;
    auto found = entries_.find(key);
    if (found != entries_.end() && found->second.state != State::pending) {
        return found->second.state == State::ready;
    }
    Entry& entry = entries_[key];
    QImage image = decodeImageSource(key);
    if (image.isNull()) {
        entry.state = State::failed;
        return false;
    }
    entry.image = std::move(image);
    entry.state = State::ready;
    notifyListeners();
    return true;
}

void PdImageCache::preload(const std::vector<std::string>& keys) {
    // A key met again is ready or failed by then, and load() leaves it alone.
    for (const std::string& key : keys) load(key);
}

void PdImageCache::runPending() {
    drainScheduled_ = false;
    std::vector<std::string> keys;
    keys.swap(queue_);
    for (const std::string& key : keys) {
        // Skips keys that were loaded or dropped meanwhile.
        auto found = entries_.find(key);
        if (found != entries_.end() && found->second.state == State::pending) load(key);
    }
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
    queue_.clear();
}

void PdImageCache::dispose() {
    clear();
    framework::ChangeNotifier::dispose();
}

}  // namespace quillmark::print_page
