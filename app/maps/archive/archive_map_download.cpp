#include "maps/archive/archive_map_download.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "maps/archive/drive_keys.h"
#include "maps/archive/mouza_archive_client.h"
#include "maps/archive/mouza_saved_maps.h"
#include "services/client/qt_http_client.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/common/store_file.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

using Bytes = std::vector<std::uint8_t>;

const char* const kKeyStateFile = "/mouza-drive-keys.json";

std::int64_t integerOf(const Json& value) {
    if (!value.is_number()) return 0;
    const double number = value.get<double>();
    if (!std::isfinite(number)) return 0;
    // Casting a double beyond the int64 range is undefined; a stored 1e300 saturates instead.
    // 2^63 is the first double above the range; -2^63 itself is representable.
    constexpr double kAboveRange = 9223372036854775808.0;
    if (number >= kAboveRange) return std::numeric_limits<std::int64_t>::max();
    if (number <= -kAboveRange) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(number));
}

// The first position of the key in the list; -1 when absent.
int positionOf(const std::vector<std::string>& keys, const std::string& key) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) return static_cast<int>(i);
    }
    return -1;
}

// The drive's API host: a setting, taken from the environment when given.
std::string configuredDriveHost() {
    if (const char* host = std::getenv("QUILLMARK_DRIVE_API_HOST")) return host;
    return "https://www.googleapis.com";
}

// What one key's attempt ended with: the bytes, or the outcome text for the next attempt.
struct Attempt {
    std::optional<Bytes> bytes;
    std::string outcome;
    bool stop = false;
};

}  // namespace

const char* const kMapAddressMissingMessage = "ফাইলটির ঠিকানা পাওয়া যায়নি";
const char* const kDownloadSettingsMissingMessage =
    "ডাউনলোড সেটিংস পাওয়া যায়নি। ইন্টারনেট সংযোগ পরীক্ষা করুন।";
const char* const kDownloadsClosedMessage = "ডাউনলোড এই মুহূর্তে বন্ধ আছে";
const char* const kDailyLimitMessage = "আজকের ডাউনলোড সীমা শেষ হয়েছে। কিছুক্ষণ পর আবার চেষ্টা করুন।";
const char* const kMapDownloadFailedMessage = "ডাউনলোড করা যায়নি। ইন্টারনেট সংযোগ পরীক্ষা করুন।";

std::string cloudFileIdFromLink(const std::optional<std::string>& link) {
    if (!link || link->empty()) return {};
    const QString text = QString::fromStdString(*link);
    static const QRegularExpression byPath(QStringLiteral("/file/d/([^/?#]+)"));
    static const QRegularExpression byQuery(QStringLiteral("[?&]id=([^&]+)"));
    QRegularExpressionMatch match = byPath.match(text);
    if (match.hasMatch()) return match.captured(1).toStdString();
    match = byQuery.match(text);
    if (match.hasMatch()) return match.captured(1).toStdString();
    return {};
}

ArchiveMapFile archiveMapFileFromPick(const std::string& token, const std::string& name,
                                      const std::optional<std::string>& link) {
    ArchiveMapFile map;
    map.token = token;
    map.name = name;
    map.isFolder = false;
    map.mimeType = QString::fromStdString(name).toLower().endsWith(QLatin1String(".pdf"))
                       ? "application/pdf"
                       : "";
    map.previewUrl = link;
    return map;
}

std::vector<std::string> orderDownloadKeys(const std::vector<std::string>& keys, const Json& state,
                                           std::int64_t nowMs) {
    std::int64_t start = 0;
    Json cooldowns = Json::object();
    if (state.is_object()) {
        const auto active = state.find("activeIndex");
        if (active != state.end()) start = integerOf(*active);
        const auto found = state.find("cooldowns");
        if (found != state.end() && found->is_object()) cooldowns = *found;
    }
    std::vector<std::string> out;
    const auto count = static_cast<std::int64_t>(keys.size());
    // The stored start may be any integer; taken modulo the count before it narrows.
    const int first = count > 0 ? static_cast<int>(start % count) : 0;
    for (const int position : driveKeyOrder(static_cast<int>(keys.size()), first, cooldowns, nowMs))
        out.push_back(keys[static_cast<std::size_t>(position)]);
    return out;
}

ArchiveMapDownloader::ArchiveMapDownloader(Collaborators collaborators)
    : c_(std::move(collaborators)) {}

std::int64_t ArchiveMapDownloader::now() const {
    return c_.nowMs ? c_.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

framework::Future<Json> ArchiveMapDownloader::readKeyState() {
    if (!c_.appDataFolder) return framework::readyFuture(Json::object());
    try {
        return c_.appDataFolder()
            .then([](const std::optional<std::string>& folder) {
                if (!folder) return Json::object();
                // The rest times are written back whole after each change: a damaged file is
                // moved aside with a word to the user first and what still reads of it is kept,
                // each key's rest time on its own; one that cannot be moved stays and is not
                // written over.
                StoreFileRead read = readStoreFile(*folder + kKeyStateFile, StoreShape::settings,
                                                   QStringLiteral("মৌজা ম্যাপ নামানোর চাবির অবস্থা"));
                if (!read.value || !read.value->is_object()) return Json::object();
                return Json(std::move(*read.value));
            })
            .catchError([](std::exception_ptr) { return Json::object(); });
    } catch (...) {
        return framework::readyFuture(Json::object());
    }
}

framework::Future<void> ArchiveMapDownloader::writeKeyState(const Json& state) {
    if (!c_.appDataFolder) return framework::readyFuture();
    const std::string text = state.dump(-1, ' ', false, Json::error_handler_t::replace);
    try {
        return c_.appDataFolder()
            .then([text](const std::optional<std::string>& folder) {
                if (folder) writeFileAtomically(*folder + kKeyStateFile, text);
            })
            .catchError([](std::exception_ptr) {});
    } catch (...) {
        return framework::readyFuture();
    }
}

framework::Future<void> ArchiveMapDownloader::restKey(const std::vector<std::string>& keys,
                                                      const std::string& key) {
    const int position = positionOf(keys, key);
    const std::int64_t until = now() + kKeyRestMs;
    return readKeyState().then([this, position, until](const Json& read) {
        if (position < 0) return framework::readyFuture();
        Json state = read;
        Json cooldowns = Json::object();
        const auto found = state.find("cooldowns");
        if (found != state.end() && found->is_object()) cooldowns = *found;
        cooldowns[std::to_string(position)] = until;
        state["cooldowns"] = std::move(cooldowns);
        return writeKeyState(state);
    });
}

framework::Future<void> ArchiveMapDownloader::markKeyGood(const std::vector<std::string>& keys,
                                                          const std::string& key) {
    const int position = positionOf(keys, key);
    return readKeyState().then([this, position](const Json& read) {
        if (position < 0) return framework::readyFuture();
        Json state = read;
        state["activeIndex"] = position;
        return writeKeyState(state);
    });
}

framework::Future<Bytes> ArchiveMapDownloader::download(const ArchiveMapFile& map,
                                                        DownloadProgressCallback progress) {
    MouzaSavedMaps* saved = c_.savedMaps;
    framework::Future<std::optional<Bytes>> offline =
        saved ? saved->readOfflineCopy(map.token) : framework::readyFuture(std::optional<Bytes>());
    return offline.then([this, map,
                         progress](const std::optional<Bytes>& copy) -> framework::Future<Bytes> {
        if (copy) {
            const auto length = static_cast<std::int64_t>(copy->size());
            if (progress) progress(length, length);
            return framework::readyFuture(*copy);
        }
        // The drive's id: from the preview link, else asked of the archive.
        const std::string fromLink = cloudFileIdFromLink(map.previewUrl);
        framework::Future<std::string> id;
        if (!fromLink.empty()) {
            id = framework::readyFuture(fromLink);
        } else if (c_.archive) {
            id = c_.archive->resolveCloudFileId(map.token).catchError(
                [](std::exception_ptr) -> std::string {
                    throw MapDownloadError(kMapAddressMissingMessage);
                });
        } else {
            return framework::Future<Bytes>::failed(
                std::make_exception_ptr(MapDownloadError(kMapAddressMissingMessage)));
        }
        return id.then([this, map, progress](const std::string& fileId) {
            framework::Future<DriveDownloadConfig> config =
                c_.archive ? c_.archive->fetchDownloadConfig()
                           : framework::Future<DriveDownloadConfig>::failed(
                                 std::make_exception_ptr(std::runtime_error("no archive")));
            return config
                .catchError([](std::exception_ptr) -> DriveDownloadConfig {
                    throw MapDownloadError(kDownloadSettingsMissingMessage);
                })
                .then([this, map, progress, fileId](const DriveDownloadConfig& got) {
                    if (got.driveApiKeys.empty()) throw MapDownloadError(kDownloadsClosedMessage);
                    const std::vector<std::string> keys = got.driveApiKeys;
                    return readKeyState().then([this, map, progress, fileId,
                                                keys](const Json& state) {
                        auto order = std::make_shared<std::vector<std::string>>(
                            orderDownloadKeys(keys, state, now()));
                        framework::Promise<Bytes> done;
                        auto tryKey =
                            std::make_shared<std::function<void(std::size_t, std::string)>>();
                        std::weak_ptr<std::function<void(std::size_t, std::string)>> weakTry =
                            tryKey;
                        *tryKey = [this, map, progress, fileId, keys, order, done, weakTry](
                                      std::size_t index, std::string lastOutcome) {
                            auto self = weakTry.lock();
                            if (index >= order->size()) {
                                done.completeError(std::make_exception_ptr(MapDownloadError(
                                    lastOutcome == "quota" ? kDailyLimitMessage
                                                           : kMapDownloadFailedMessage)));
                                return;
                            }
                            const std::string key = (*order)[index];
                            HttpRequest request;
                            request.url =
                                (c_.driveHost.empty() ? configuredDriveHost() : c_.driveHost) +
                                "/drive/v3/files/" +
                                QUrl::toPercentEncoding(QString::fromStdString(fileId))
                                    .toStdString() +
                                "?alt=media&key=" + key;
                            request.timeout = kHeaderLimit;
                            request.limitHeadersOnly = true;
                            request.onProgress = progress;
                            auto http = c_.http;
                            framework::Future<HttpResponse> sent =
                                http ? http->send(std::move(request))
                                     : UnavailableHttpClient().send(std::move(request));
                            sent.onComplete([this, map, keys, key, index, done,
                                             self](const framework::Future<HttpResponse>& answer) {
                                if (answer.hasError() || !answer.value().arrived()) {
                                    (*self)(index + 1, "failure");
                                    return;
                                }
                                const HttpResponse& reply = answer.value();
                                if (reply.status == 429) {
                                    restKey(keys, key);
                                    (*self)(index + 1, "quota");
                                    return;
                                }
                                if (reply.status == 403) {
                                    const QString body =
                                        QString::fromUtf8(reply.body.data(),
                                                          static_cast<qsizetype>(reply.body.size()))
                                            .toLower();
                                    if (body.contains(QLatin1String("quotaexceeded"))) {
                                        restKey(keys, key);
                                        (*self)(index + 1, "quota");
                                        return;
                                    }
                                    // Access refused for this file: another key will not help.
                                    (*self)(std::numeric_limits<std::size_t>::max(), "http-403");
                                    return;
                                }
                                if (reply.status != 200) {
                                    (*self)(index + 1, "http-" + std::to_string(reply.status));
                                    return;
                                }
                                Bytes bytes(reply.body.begin(), reply.body.end());
                                markKeyGood(keys, key);
                                if (c_.savedMaps) c_.savedMaps->saveOfflineCopy(map, bytes);
                                done.complete(std::move(bytes));
                            });
                        };
                        (*tryKey)(0, std::string());
                        // The chain holds itself until the last attempt has answered.
                        return done.future().then([tryKey](const Bytes& bytes) { return bytes; });
                    });
                });
        });
    });
}

ArchiveMapDownloader& archiveMapDownloader() {
    static auto* downloader = [] {
        ArchiveMapDownloader::Collaborators c;
        c.archive = &mouzaArchiveClient();
        c.savedMaps = &mouzaSavedMaps();
        if (appServiceSeams().http)
            c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        c.appDataFolder = appDataFolderResolver();
        return new ArchiveMapDownloader(std::move(c));
    }();
    return *downloader;
}

ArchiveMapFile withArchiveDownload(ArchiveMapFile map) {
    if (map.isFolder) return map;
    const ArchiveMapFile copy = map;
    map.download = [copy](DownloadProgressCallback progress) {
        return archiveMapDownloader().download(copy, std::move(progress));
    };
    return map;
}

}  // namespace quillmark
