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

    // The decoded picture when ready. Otherwise load() is started (unless the key is pending or
    // has failed before) and the answer is none.
    const QImage* get(const std::string& key);
    // Starts decoding the key's picture on the event loop; listeners are told when it is ready.
    // A key that carries no bytes fails at once, without telling anyone; a picture that does not
    // decode fails when its turn comes. An SVG key is left alone (it is drawn as vectors), and a
    // key that is ready, pending or failed is not started again.
    void load(const std::string& key);
    // Loads every key and waits for all: the decodes they start are done before this returns.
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
    // Decodes a pending key now: ready and listeners told, or failed.
    void decodePending(const std::string& key);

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
