/*
 * Fetches pictures over HTTP and keeps the decoded images in one map for the run, keyed by trimmed
 * address. A load answers from that map when it can; otherwise it sends a request and stores the
 * picture once it has decoded. Failures give an empty optional and are not stored, so a later call
 * tries again.
 */
#include "shell/community/network_image.h"

#include <QUrl>
#include <map>

#include "shell/services/app_services.h"
#include "shell/services/http_client.h"

namespace quillmark {

namespace {

// Pictures kept for the run; a small bound keeps a long session from growing without end.
constexpr std::size_t kCacheLimit = 200;

std::map<QString, QImage>& cache() {
    static std::map<QString, QImage> images;
    return images;
}

}  // namespace

std::optional<QImage> cachedNetworkImage(const QString& address) {
    const auto found = cache().find(address.trimmed());
    if (found == cache().end()) return std::nullopt;
    return found->second;
}

framework::Future<std::optional<QImage>> loadNetworkImage(const QString& address) {
    const QString trimmed = address.trimmed();
    if (auto known = cachedNetworkImage(trimmed)) return framework::readyFuture(known);
    const QUrl url(trimmed);
    // Only http and https addresses with a host reach the client.
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        return framework::readyFuture(std::optional<QImage>());
    }
    AppServiceSeams& seams = appServiceSeams();
    // Fills the shared seam when none is set, so the send below has a client.
    if (!seams.http) seams.http = std::make_shared<UnavailableHttpClient>();
    HttpRequest request;
    request.url = trimmed.toStdString();
    request.timeout = std::chrono::milliseconds(20000);
    return seams.http->send(std::move(request)).then([trimmed](const HttpResponse& reply) {
        if (!reply.arrived() || reply.status < 200 || reply.status > 299) {
            return std::optional<QImage>();
        }
        QImage image = QImage::fromData(QByteArray::fromStdString(reply.body));
        if (image.isNull()) return std::optional<QImage>();
        // The map is sorted by address, so the entry dropped is the first in that order, not the
        // oldest.
        if (cache().size() >= kCacheLimit) cache().erase(cache().begin());
        cache()[trimmed] = image;
        return std::optional<QImage>(image);
    });
}

}  // namespace quillmark
