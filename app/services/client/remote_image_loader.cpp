#include "services/client/remote_image_loader.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QUrl>
#include <algorithm>

#include "framework/background.h"
#include "services/client/http_client.h"
#include "shell/images/image_decoding.h"

namespace quillmark {

namespace {

RemoteImageResult failedWith(RemoteImageFailure failure) {
    RemoteImageResult result;
    result.failure = failure;
    return result;
}

// Reads the picture, turned upright by its orientation tag and scaled down to fit the square.
RemoteImageResult decodePicture(const QByteArray& bytes, int maxSide) {
    QImage image = decodeImageBytes(
        bytes, ImageDecodeLimits().fittingWithin(QSize(maxSide, maxSide)).upright());
    if (image.isNull()) return failedWith(RemoteImageFailure::undecodable);
    if (image.width() > maxSide || image.height() > maxSide) {
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    RemoteImageResult result;
    result.image = std::move(image);
    return result;
}

bool isLoopbackHost(const QString& host) {
    return host == QLatin1String("127.0.0.1") ||
           host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

}  // namespace

RemoteImageLoader::RemoteImageLoader(std::shared_ptr<HttpClient> http, RemoteImageLimits limits)
    : http_(std::move(http)), limits_(limits), self_(std::make_shared<RemoteImageLoader*>(this)) {}

RemoteImageLoader::~RemoteImageLoader() {
    *self_ = nullptr;
    // Nobody waits forever on a loader that is gone.
    for (auto& [url, promise] : running_)
        promise.complete(failedWith(RemoteImageFailure::notFetched));
}

bool RemoteImageLoader::fetchable(const QString& url) const {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (limits_.allowHttp && scheme == QLatin1String("http")) return true;
    return limits_.allowLoopbackHttp && scheme == QLatin1String("http") &&
           isLoopbackHost(parsed.host());
}

std::optional<QImage> RemoteImageLoader::cached(const QString& url) const {
    const auto found = images_.find(url.trimmed());
    if (found == images_.end()) return std::nullopt;
    return found->second;
}

framework::Future<RemoteImageResult> RemoteImageLoader::fetch(const QString& url) {
    const QString key = url.trimmed();
    if (!fetchable(key)) {
        return framework::readyFuture(failedWith(RemoteImageFailure::refusedAddress));
    }
    if (const auto found = images_.find(key); found != images_.end()) {
        RemoteImageResult hit;
        hit.image = found->second;
        return framework::readyFuture(std::move(hit));
    }
    if (const auto found = failed_.find(key); found != failed_.end()) {
        if (std::chrono::steady_clock::now() - found->second.first < limits_.failureMemory) {
            return framework::readyFuture(failedWith(found->second.second));
        }
        failed_.erase(found);
    }
    if (const auto found = running_.find(key); found != running_.end()) {
        return found->second.future();
    }
    framework::Promise<RemoteImageResult> promise;
    running_.emplace(key, promise);
    if (!http_) {
        finish(key, failedWith(RemoteImageFailure::notFetched));
        return promise.future();
    }

    HttpRequest request;
    request.url = QUrl(key, QUrl::StrictMode).toString(QUrl::FullyEncoded).toStdString();
    request.headers = {{"Accept", "image/*"}};
    request.timeout = limits_.timeout;
    const RemoteImageLimits limits = limits_;
    std::weak_ptr<RemoteImageLoader*> loader = self_;
    http_->send(std::move(request))
        .then([limits](const HttpResponse& response) -> framework::Future<RemoteImageResult> {
            if (!response.arrived() || response.status < 200 || response.status > 299) {
                return framework::readyFuture(failedWith(RemoteImageFailure::notFetched));
            }
            if (static_cast<std::int64_t>(response.body.size()) > limits.maxBytes) {
                return framework::readyFuture(failedWith(RemoteImageFailure::tooLarge));
            }
            QByteArray bytes(response.body.data(), static_cast<qsizetype>(response.body.size()));
            const int maxSide = limits.maxSide;
            return framework::runInBackground(std::move(bytes), [maxSide](QByteArray& input) {
                return decodePicture(input, maxSide);
            });
        })
        .onComplete([loader, key](const framework::Future<RemoteImageResult>& done) {
            const auto alive = loader.lock();
            if (!alive || !*alive) return;
            (*alive)->finish(
                key, done.hasError() ? failedWith(RemoteImageFailure::notFetched) : done.value());
        });
    return promise.future();
}

void RemoteImageLoader::load(const QString& url, QObject* receiver,
                             std::function<void(const RemoteImageResult&)> done) {
    if (!done) return;
    const bool guarded = receiver != nullptr;
    QPointer<QObject> guard(receiver);
    fetch(url).onComplete(
        [guarded, guard, done = std::move(done)](const framework::Future<RemoteImageResult>& f) {
            if (guarded && !guard) return;
            done(f.hasError() ? failedWith(RemoteImageFailure::notFetched) : f.value());
        });
}

void RemoteImageLoader::setHttpClient(std::shared_ptr<HttpClient> http) {
    http_ = std::move(http);
    // What failed without a client may well load with this one.
    failed_.clear();
}

void RemoteImageLoader::clear() {
    images_.clear();
    order_.clear();
    failed_.clear();
    cachedBytes_ = 0;
}

void RemoteImageLoader::remember(const QString& url, const QImage& image) {
    if (images_.count(url)) return;
    images_.emplace(url, image);
    order_.push_back(url);
    cachedBytes_ += image.sizeInBytes();
    // Oldest first, but the newest picture always stays.
    while (order_.size() > 1 && (static_cast<int>(order_.size()) > limits_.maxCachedImages ||
                                 cachedBytes_ > limits_.maxCachedBytes)) {
        const auto oldest = images_.find(order_.front());
        if (oldest != images_.end()) {
            cachedBytes_ -= oldest->second.sizeInBytes();
            images_.erase(oldest);
        }
        order_.pop_front();
    }
}

void RemoteImageLoader::finish(const QString& url, const RemoteImageResult& result) {
    RemoteImageResult outcome = result;
    if (!outcome.ok() && outcome.failure == RemoteImageFailure::none) {
        outcome.failure = RemoteImageFailure::undecodable;
    }
    if (outcome.ok()) {
        remember(url, outcome.image);
    } else {
        const auto now = std::chrono::steady_clock::now();
        for (auto it = failed_.begin(); it != failed_.end();) {
            it =
                now - it->second.first >= limits_.failureMemory ? failed_.erase(it) : std::next(it);
        }
        failed_[url] = {now, outcome.failure};
    }
    const auto found = running_.find(url);
    if (found == running_.end()) return;
    const framework::Promise<RemoteImageResult> promise = found->second;
    running_.erase(found);
    promise.complete(std::move(outcome));
}

RemoteImageLoader& remoteImageLoader() {
    static auto* shared = new RemoteImageLoader(nullptr);
    return *shared;
}

void useRemoteImageHttpClient(std::shared_ptr<HttpClient> http) {
    remoteImageLoader().setHttpClient(std::move(http));
}

}  // namespace quillmark
