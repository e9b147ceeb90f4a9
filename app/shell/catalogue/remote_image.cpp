/*
 * Fetches pictures over HTTP, keeps them in memory and paints them behind a play button. fetch()
 * tries the address check, the cache, the remembered failures and the downloads under way before
 * it sends a request; finish() then files the outcome and completes the waiting promise. The maps
 * are keyed by the trimmed address, and images_, order_ and cachedBytes_ describe one cache, so
 * they have to change together. The shared loader starts without a client and cannot download
 * until useRemoteImageHttpClient() gives it one. VideoThumbnailView asks the cache first and shows
 * the placeholder until load() calls back.
 */
#include "shell/catalogue/remote_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QResizeEvent>
#include <QUrl>
#include <algorithm>

#include "framework/background.h"
#include "shell/services/http_client.h"

namespace quillmark {

namespace {

RemoteImageResult failedWith(RemoteImageFailure failure) {
    RemoteImageResult result;
    result.failure = failure;
    return result;
}

// Reads the picture, turned upright by its orientation tag and scaled down to fit the square.
RemoteImageResult decodePicture(const QByteArray& bytes, int maxSide) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return failedWith(RemoteImageFailure::undecodable);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // This is the stored size, before the orientation turn, but a square bound gives the same
    // scale either way. With maxSide 1000, a 4000 by 3000 picture is read at 1000 by 750.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) {
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) return failedWith(RemoteImageFailure::undecodable);
    // A format that cannot tell its size before decoding skips the step above and arrives here at
    // full size.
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

// self_ holds the loader's address in shared storage. Pending requests keep a weak reference to
// it, so they neither prolong the loader's life nor reach it after its end.
RemoteImageLoader::RemoteImageLoader(std::shared_ptr<HttpClient> http, RemoteImageLimits limits)
    : http_(std::move(http)), limits_(limits), self_(std::make_shared<RemoteImageLoader*>(this)) {}

RemoteImageLoader::~RemoteImageLoader() {
    *self_ = nullptr;
    // Nobody waits forever on a loader that is gone.
    for (auto& [url, promise] : running_)
        promise.complete(failedWith(RemoteImageFailure::notFetched));
}

// https passes for any host, http only for a loopback host with allowLoopbackHttp set. An address
// with a user name or password in it is refused under either scheme.
bool RemoteImageLoader::fetchable(const QString& url) const {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return limits_.allowLoopbackHttp && scheme == QLatin1String("http") &&
           isLoopbackHost(parsed.host());
}

// Starts no download. A hit leaves order_ as it is, so eviction goes by when a picture was stored,
// not by when it was last used.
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
        // A recent failure is repeated without a new request. With a failureMemory of 30 s, a call
        // 10 s after the failure gets the same reason, while one at 30 s drops the entry and
        // downloads again.
        if (std::chrono::steady_clock::now() - found->second.first < limits_.failureMemory) {
            return framework::readyFuture(failedWith(found->second.second));
        }
        failed_.erase(found);
    }
    if (const auto found = running_.find(key); found != running_.end()) {
        return found->second.future();
    }
    framework::Promise<RemoteImageResult> promise;
    // Entered before anything can finish, because finish() looks the promise up here and would
    // otherwise find nobody to tell. The stored copy shares its state with the local promise, so
    // completing it fulfils the future returned below.
    running_.emplace(key, promise);
    if (!http_) {
        finish(key, failedWith(RemoteImageFailure::notFetched));
        return promise.future();
    }

    HttpRequest request;
    request.url = QUrl(key, QUrl::StrictMode).toString(QUrl::FullyEncoded).toStdString();
    request.headers = {{"Accept", "image/*"}};
    request.timeout = limits_.timeout;
    // The steps below may outlive the loader, so they get a copy of the limits and only a weak
    // hold on the loader.
    const RemoteImageLimits limits = limits_;
    std::weak_ptr<RemoteImageLoader*> loader = self_;
    http_->send(std::move(request))
        .then([limits](const HttpResponse& response) -> framework::Future<RemoteImageResult> {
            if (!response.arrived() || response.status != 200) {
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
            // The lock fails once self_ is gone, and the inner pointer is null while the
            // destructor is still running, so both are tested.
            const auto alive = loader.lock();
            if (!alive || !*alive) return;
            (*alive)->finish(
                key, done.hasError() ? failedWith(RemoteImageFailure::notFetched) : done.value());
        });
    return promise.future();
}

// The QPointer is null both when no receiver was given and when the receiver has been destroyed;
// `guarded` tells the two apart, so that only the second case drops the callback. With an empty
// callback nothing is fetched at all.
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

// Downloads under way are left alone; their pictures enter the emptied cache when they finish.
void RemoteImageLoader::clear() {
    images_.clear();
    order_.clear();
    failed_.clear();
    cachedBytes_ = 0;
}

// An address already stored is not counted twice. With a limit of 10 MB and one picture of 6 MB
// held, storing 5 MB more makes 11 MB, so the first is dropped and 5 MB remain. A single picture
// above the limit stays until the next one is stored.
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
        // Each new failure sweeps out the expired ones, so addresses nobody asks for again do not
        // pile up.
        for (auto it = failed_.begin(); it != failed_.end();) {
            it =
                now - it->second.first >= limits_.failureMemory ? failed_.erase(it) : std::next(it);
        }
        failed_[url] = {now, outcome.failure};
    }
    const auto found = running_.find(url);
    if (found == running_.end()) return;
    // The entry is removed before the promise completes, because a waiter may call fetch() again
    // at once; it then meets the cache or the remembered failure, not a download that is already
    // over.
    const framework::Promise<RemoteImageResult> promise = found->second;
    running_.erase(found);
    promise.complete(std::move(outcome));
}

// Created on first use and never deleted, so its destructor does not run at program exit.
RemoteImageLoader& remoteImageLoader() {
    static auto* shared = new RemoteImageLoader(nullptr);
    return *shared;
}

void useRemoteImageHttpClient(std::shared_ptr<HttpClient> http) {
    remoteImageLoader().setHttpClient(std::move(http));
}

// The larger ratio makes the image fill the area, and the surplus is cut equally from both ends. A
// 1600 by 900 image in a 320 by 320 area has ratios 0.2 and 0.356, so the 900 by 900 piece
// starting at x 350 is taken. An empty image or area gives an empty rectangle.
QRectF coverSourceRect(const QSize& image, const QSizeF& area) {
    if (image.isEmpty() || area.isEmpty()) return QRectF();
    const double scale = std::max(area.width() / image.width(), area.height() / image.height());
    const double width = std::min<double>(image.width(), area.width() / scale);
    const double height = std::min<double>(image.height(), area.height() / scale);
    return QRectF((image.width() - width) / 2.0, (image.height() - height) / 2.0, width, height);
}

void paintImageCovering(QPainter& painter, const QRectF& area, const QImage& image) {
    const QRectF source = coverSourceRect(image.size(), area.size());
    if (source.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, image, source);
    painter.restore();
}

void paintVideoPlaceholder(QPainter& painter, const QRectF& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(area.topLeft(), area.bottomRight());
    shade.setColorAt(0, QColor(0x1F, 0x29, 0x37));
    shade.setColorAt(1, QColor(0x0B, 0x11, 0x1A));
    painter.fillRect(area, shade);
    // A faint screen-with-play mark, large enough to show around the play button.
    const double side = std::min(area.height() * 0.6, area.width() * 0.45);
    // The mark is drawn on a grid of 24 units. In a 320 by 180 area side is min(108, 144) = 108,
    // so a unit is 4.5 pixels and the pen 7.2.
    const double u = side / 24.0;
    const QPointF origin(area.center().x() - side / 2, area.center().y() - side / 2);
    QColor faint(Qt::white);
    faint.setAlphaF(0.14);
    painter.setPen(QPen(faint, std::max(1.0, 1.6 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(origin.x() + 2 * u, origin.y() + 4 * u, 20 * u, 14 * u), 2 * u,
                            2 * u);
    painter.drawLine(QPointF(origin.x() + 8 * u, origin.y() + 21 * u),
                     QPointF(origin.x() + 16 * u, origin.y() + 21 * u));
    painter.restore();
}

VideoThumbnailView::VideoThumbnailView(const std::optional<QString>& url, Style style,
                                       RemoteImageLoader* loader, QWidget* parent)
    : QWidget(parent), style_(style) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(60);
    RemoteImageLoader& images = loader ? *loader : remoteImageLoader();
    if (!url || url->trimmed().isEmpty()) return;
    if (const std::optional<QImage> hit = images.cached(*url)) {
        image_ = *hit;
        return;
    }
    // Set before load(), so that an answer delivered during the call still leaves it false.
    // Passing `this` as receiver drops an answer that comes after the view is destroyed.
    loading_ = true;
    images.load(*url, this, [this](const RemoteImageResult& result) {
        loading_ = false;
        if (result.ok()) image_ = result.image;
        update();
    });
}

// A changed height brings another resize event, which settles because the width is still the same.
// The fixed height also replaces the minimum set in the constructor.
void VideoThumbnailView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setFixedHeight(heightForWidth(width()));
}

void VideoThumbnailView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    const double r = style_.cornerRadius;
    if (r > 0) {
        QPainterPath clip;
        // For square lower corners the shape reaches r below the widget, which puts its lower
        // curves outside; the clip to `area` cuts the extra strip off.
        clip.addRoundedRect(style_.roundBottom ? area : area.adjusted(0, 0, 0, r), r, r);
        painter.setClipRect(area);
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    painter.fillRect(area, QColor(0x11, 0x18, 0x27));
    if (image_.isNull()) {
        paintVideoPlaceholder(painter, area);
    } else {
        paintImageCovering(painter, area, image_);
    }
    const QPointF centre = area.center();
    const QSizeF size = style_.playButton;
    const QRectF button(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                        size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xDC, 0x26, 0x26));
    painter.drawRoundedRect(button, style_.playRadius, style_.playRadius);
    // The triangle grows with the button: at a height of 50, h is 12, so it spans 9 to the left,
    // 13.2 to the right and 12 up and down from the centre.
    const double h = size.height() * 0.24;
    QPainterPath play;
    play.moveTo(button.center().x() - h * 0.75, button.center().y() - h);
    play.lineTo(button.center().x() + h * 1.1, button.center().y());
    play.lineTo(button.center().x() - h * 0.75, button.center().y() + h);
    play.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(play);
}

}  // namespace quillmark
