/*
 * Finds the video id in link text and builds the address of a still picture from it.
 * videoThumbnailUrl relies on youTubeVideoId, which parses the text, chooses a reading by host and
 * lets an id out only when isVideoId accepts it. The host names come from one shared, changeable
 * object unless a caller passes its own.
 */
#include "community/tutorials/video_links.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace quillmark {

namespace {

bool isVideoId(const QString& id) {
    // Anchored at the very end: "$" alone would also let an id end in a line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{6,}")));
    return pattern.match(id).hasMatch();
}

QString bareHost(QString host) {
    host = host.toLower();
    if (host.startsWith(QLatin1String("www."))) host = host.mid(4);
    if (host.startsWith(QLatin1String("m."))) host = host.mid(2);
    return host;
}

}  // namespace

VideoServiceHosts& videoServiceHosts() {
    static VideoServiceHosts hosts;
    return hosts;
}

std::optional<QString> youTubeVideoId(const QString& text, const VideoServiceHosts& hosts) {
    // Text without a scheme parses as a bare path with an empty host, so it ends at the host test
    // below.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString host = bareHost(url.host());
    if (host.isEmpty()) return std::nullopt;
    const QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString id;
    if (host == bareHost(hosts.shortLink)) {
        if (parts.isEmpty()) return std::nullopt;
        id = parts.first();
    } else if (host == bareHost(hosts.main) || host == bareHost(hosts.privacy)) {
        const QUrlQuery query(url);
        // A "v" value wins over the path even when it is empty; an id still empty after this
        // branch fails isVideoId below.
        if (query.hasQueryItem(QStringLiteral("v"))) {
            id = query.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
        } else if (parts.size() >= 2 && (parts.first() == QLatin1String("shorts") ||
                                         parts.first() == QLatin1String("embed") ||
                                         parts.first() == QLatin1String("live"))) {
            id = parts.at(1);
        }
    } else {
        return std::nullopt;
    }
    if (!isVideoId(id)) return std::nullopt;
    return id;
}

std::optional<QString> videoThumbnailUrl(const QString& url,
                                         const std::optional<QString>& ownThumbnail,
                                         const VideoServiceHosts& hosts) {
    if (const std::optional<QString> id = youTubeVideoId(url, hosts)) {
        // An accepted id holds only letters, digits, "_" and "-", so it needs no percent-encoding
        // in the path.
        return QStringLiteral("https://") + hosts.image + QStringLiteral("/vi/") + *id +
               QStringLiteral("/hqdefault.jpg");
    }
    return ownThumbnail;
}

}  // namespace quillmark
