#pragma once
// Links of the video service that the how-to videos live on: the video id of a link and the
// address of a video's still picture. The service's host names are settings, so a test or a
// mirror can point them elsewhere.

#include <QString>
#include <optional>

namespace quillmark {

struct VideoServiceHosts {
    // The main site; its links carry the id in the query value "v" or in the path after
    // "shorts", "embed" or "live".
    QString main = QStringLiteral("youtube.com");
    // The short-link host; the id is the first path segment.
    QString shortLink = QStringLiteral("youtu.be");
    // The privacy-enhanced embed host; read like the main site.
    QString privacy = QStringLiteral("youtube-nocookie.com");
    // The host of the videos' still pictures.
    QString image = QStringLiteral("img.youtube.com");
};

// The app-wide hosts (the defaults above until changed).
VideoServiceHosts& videoServiceHosts();

// The video id of a link of the video service, or none: the host is compared without a leading
// "www." and then "m."; the id must be at least 6 characters of letters, digits, "_" and "-".
std::optional<QString> youTubeVideoId(const QString& url,
                                      const VideoServiceHosts& hosts = videoServiceHosts());

// The still picture to show for a video: the service's high-quality still when its link has a
// video id, else the video's own thumbnail (none when it has none).
std::optional<QString> videoThumbnailUrl(const QString& url,
                                         const std::optional<QString>& ownThumbnail,
                                         const VideoServiceHosts& hosts = videoServiceHosts());

}  // namespace quillmark
