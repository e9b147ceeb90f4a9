#pragma once
// Decoded pictures of a page by image key (as a rule the data URL the page stores). Replays ask
// for a key and get the picture once it is decoded; a key is decoded once, and a key that holds
// no picture is remembered as failed so that it is not tried again on every repaint. Listeners
// are told whenever a picture becomes ready, so that views showing the page can repaint.

#include <QImage>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/listenable.h"

namespace quillmark::print_page {

class PdImageCache : public framework::ChangeNotifier {
  public:
    PdImageCache();
    ~PdImageCache() override;

    // The decoded picture when ready. Otherwise decoding is started on the event loop (unless the
    // key is pending or has failed before) and the answer is none.
    const QImage* get(const std::string& key);
    // Decodes the picture that the key's bytes hold, now (also when a decode of it is waiting). A
    // key without bytes or whose decoding fails is remembered as failed; an SVG key is left
    // alone. Answers whether the picture is ready afterwards.
    bool load(const std::string& key);
    // load() for every key that is neither ready nor failed.
    void preload(const std::vector<std::string>& keys);

    bool isReady(const std::string& key) const;
    bool hasFailed(const std::string& key) const;
    bool isPending(const std::string& key) const;
    std::size_t readyCount() const;

    // Releases every decoded picture and empties the cache; pending decodes are dropped. Also
    // ends the notifier: listeners are removed.
    void dispose() override;
    // Releases every picture and forgets failures, but keeps the listeners.
    void clear();

  private:
    enum class State { pending, ready, failed };
    struct Entry {
        State state = State::pending;
        QImage image;
    };
    void runPending();

    std::map<std::string, Entry> entries_;
    std::vector<std::string> queue_;
    bool drainScheduled_ = false;
    // Shared with the posted decode so that a cache destroyed before it runs is never touched.
    std::shared_ptr<bool> alive_;
};

// The first frame of the raster picture a data URL holds; a null image for anything else (SVG
// pictures are drawn as vectors and never decoded into pixels).
QImage decodeImageSource(const std::string& source);

}  // namespace quillmark::print_page
