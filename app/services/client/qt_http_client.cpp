#include "services/client/qt_http_client.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "services/client/service_reach.h"

namespace quillmark {

namespace {

QByteArray percent(const std::string& text) {
    return QUrl::toPercentEncoding(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

std::string formEncode(const HttpFields& fields) {
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty()) out += '&';
        out += percent(name);
        out += '=';
        out += percent(value);
    }
    return out.toStdString();
}

QtHttpClient::QtHttpClient(Connection connection) : connection_(connection) {}

QtHttpClient::~QtHttpClient() = default;

framework::Future<HttpResponse> QtHttpClient::send(HttpRequest request) {
    framework::Promise<HttpResponse> promise;
    QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        HttpResponse failed;
        failed.failure = HttpFailure::offline;
        failed.failureMessage = offlineMessage();
        promise.complete(std::move(failed));
        return promise.future();
    }
    if (!request.query.empty()) {
        url.setQuery(QString::fromLatin1(formEncode(request.query)), QUrl::StrictMode);
    }

    QNetworkAccessManager* manager = nullptr;
    if (connection_ == Connection::persistent) {
        if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();
        manager = manager_.get();
    } else {
        // One manager per exchange: its connection goes away with it.
        manager = new QNetworkAccessManager();
    }

    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto& [name, value] : request.headers) {
        req.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    if (connection_ == Connection::fresh) req.setRawHeader("Connection", "close");

    const QByteArray body = QByteArray::fromStdString(request.body);
    QNetworkReply* reply = nullptr;
    if (request.method == "GET") {
        reply = manager->get(req);
    } else if (request.method == "POST") {
        reply = manager->post(req, body);
    } else {
        reply = manager->sendCustomRequest(req, QByteArray::fromStdString(request.method), body);
    }

    auto timedOut = std::make_shared<bool>(false);
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    limit->start(request.timeout);
    if (request.limitHeadersOnly) {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, limit, &QTimer::stop);
    }
    auto tooLarge = std::make_shared<bool>(false);
    if (request.maxBodyBytes) {
        // Stopped as soon as the body is known to be too large, before it is all in memory.
        QObject::connect(
            reply, &QNetworkReply::downloadProgress, reply,
            [reply, tooLarge, most = *request.maxBodyBytes](qint64 received, qint64 total) {
                if (received > most || total > most) {
                    *tooLarge = true;
                    reply->abort();
                }
            });
    }
    if (request.onProgress) {
        // Only the body of a successful answer counts as progress, not an error page.
        QObject::connect(
            reply, &QNetworkReply::downloadProgress, reply,
            [reply, progress = request.onProgress](qint64 received, qint64 total) {
                const int status =
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status < 200 || status > 299) return;
                progress(received, total >= 0 ? std::optional<std::int64_t>(total) : std::nullopt);
            });
    }

    const bool ownsManager = connection_ == Connection::fresh;
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [reply, promise, timedOut, tooLarge, manager, ownsManager, most = request.maxBodyBytes,
         address = std::move(request.url)] {
            HttpResponse response;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // A connection lost after the status line leaves a cut body: that is no answer.
            const bool cutOff = reply->error() > QNetworkReply::NoError &&
                                reply->error() < QNetworkReply::ProxyConnectionRefusedError;
            if (most && reply->bytesAvailable() > *most) *tooLarge = true;
            if (!*timedOut && !*tooLarge && !cutOff && status.isValid() && status.toInt() > 0) {
                response.status = status.toInt();
                for (const auto& [name, value] : reply->rawHeaderPairs()) {
                    response.headers.emplace_back(name.toStdString(), value.toStdString());
                }
                response.body = reply->readAll().toStdString();
            } else {
                response.failure = *timedOut ? HttpFailure::timeout : HttpFailure::offline;
                response.failureMessage = offlineMessage();
            }
            reply->deleteLater();
            if (ownsManager) manager->deleteLater();
            // An answer cut short for its size came all the same, and an exchange called off
            // here (its client going away) never asked: neither says anything of the reach.
            const bool calledOff =
                !*timedOut && reply->error() == QNetworkReply::OperationCanceledError;
            if (!*tooLarge && !calledOff) serviceReach().record(address, response);
            promise.complete(std::move(response));
        });
    return promise.future();
}

}  // namespace quillmark
