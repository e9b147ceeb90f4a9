#pragma once
// Pictures from the web: each address is fetched once, decoded off the UI thread and kept in a
// small in-memory cache shared by every caller that shows it. Requests for an address already on
// its way share that fetch; a failed address may be remembered for a while, so a screen that
// rebuilds often does not keep knocking on a broken link.

#include <QImage>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "framework/future.h"

namespace quillmark {

class HttpClient;

enum class RemoteImageFailure {
    none,
    // Not an https address (nor, when allowed, plain http to this computer).
    refusedAddress,
    // No answer, or an answer outside 2xx.
    notFetched,
    // The body is larger than the limit.
    tooLarge,
    // The body is no picture QImage can read.
    undecodable,
};

struct RemoteImageResult {
    QImage image;
    RemoteImageFailure failure = RemoteImageFailure::none;
    bool ok() const { return failure == RemoteImageFailure::none && !image.isNull(); }
};

struct RemoteImageLimits {
    std::chrono::milliseconds timeout{20000};
    std::int64_t maxBytes = 4 * 1024 * 1024;
    // The cache drops its oldest pictures beyond either bound.
    int maxCachedImages = 48;
    std::int64_t maxCachedBytes = 48LL * 1024 * 1024;
    // Decoded pictures are scaled down to fit this square (thumbnails need no more).
    int maxSide = 1280;
    // How long a failed address is answered from memory before it is asked again.
    std::chrono::milliseconds failureMemory{60000};
    // Plain http to 127.0.0.1 or localhost (a local test service); off in the app.
    bool allowLoopbackHttp = false;
    // Plain http to any host (pictures the service itself names, such as avatars).
    bool allowHttp = false;
};

class RemoteImageLoader {
  public:
    // Null client: every fetch fails as not fetched.
    explicit RemoteImageLoader(std::shared_ptr<HttpClient> http, RemoteImageLimits limits = {});
    ~RemoteImageLoader();
    RemoteImageLoader(const RemoteImageLoader&) = delete;
    RemoteImageLoader& operator=(const RemoteImageLoader&) = delete;

    // True for the addresses this loader fetches.
    bool fetchable(const QString& url) const;

    // The decoded picture when it is in the cache.
    std::optional<QImage> cached(const QString& url) const;

    // The picture of the address: from the cache, from the fetch already running for it, or from
    // a new fetch. Never fails; a failure is in the result.
    framework::Future<RemoteImageResult> fetch(const QString& url);

    // Calls `done` on the UI thread with the result, unless `receiver` has been destroyed by then.
    void load(const QString& url, QObject* receiver,
              std::function<void(const RemoteImageResult&)> done);

    void setHttpClient(std::shared_ptr<HttpClient> http);
    int cachedCount() const { return static_cast<int>(order_.size()); }
    std::int64_t cachedBytes() const { return cachedBytes_; }
    void clear();

  private:
    void remember(const QString& url, const QImage& image);
    void finish(const QString& url, const RemoteImageResult& result);

    std::shared_ptr<HttpClient> http_;
    RemoteImageLimits limits_;
    std::map<QString, QImage> images_;
    std::deque<QString> order_;
    std::int64_t cachedBytes_ = 0;
    std::map<QString, framework::Promise<RemoteImageResult>> running_;
    std::map<QString, std::pair<std::chrono::steady_clock::time_point, RemoteImageFailure>> failed_;
    // Lets answers that arrive after the loader is gone find nothing to write to.
    std::shared_ptr<RemoteImageLoader*> self_;
};

// The app-wide loader. Until the app installs its network client it fetches nothing.
RemoteImageLoader& remoteImageLoader();
void useRemoteImageHttpClient(std::shared_ptr<HttpClient> http);

}  // namespace quillmark
