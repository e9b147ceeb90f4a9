/*
 * Asks the service for an update manifest, reads it leniently and decides whether the Windows
 * build it names may be offered. checkForUpdate drives the chain: the fetch, the record of the
 * check, the lookup of the installed build, and last the version comparison together with the
 * installer rules. A failed fetch ends in no result, a failed record is ignored, and an unknown
 * installed build ends in a result with nothing available. InstallCancelToken stands apart from
 * this chain: it holds the flag and the listeners through which a running download is told to
 * stop.
 */
#include "services/updates/update_checker.h"

#include <QDateTime>
#include <QString>
#include <QStringDecoder>
#include <QUrl>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

#include "services/client/http_client.h"
#include "services/client/service_endpoints.h"
#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// Both limits are inclusive where isTrustedInstaller applies them: exactly 1,073,741,824 bytes
// still passes, one byte more is refused.
constexpr std::int64_t kMaxInstallerBytes = 1'073'741'824;
constexpr std::int64_t kMaxVersionCode = 65'535;

// A decimal integer with an optional sign and nothing else; none otherwise.
std::optional<std::int64_t> decimalOf(std::string_view text) {
    // std::from_chars takes a leading minus but no plus, so the plus has to go first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12a" stops at the "a" and yields none, as do a leading
    // blank and a number too large for 64 bits.
    if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Thrown while reading when a text field holds another type.
struct UnusableManifest {};

// An absent or null field takes the fallback, while an empty string stays empty. A value of
// another type throws and so discards the whole manifest, unlike intField and trueField, which
// read a bad value as 0 or false.
std::string textField(const Json& object, const char* key, const char* fallback = "") {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw UnusableManifest{};
    return it->get<std::string>();
}

std::int64_t intField(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? 0 : readManifestInt(*it);
}

// A JSON true is required; the text "true" or the number 1 reads as false, so a badly typed flag
// leaves an update optional.
bool trueField(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

AppUpdateEntry parseAppUpdateEntry(const Json& object) {
    AppUpdateEntry entry;
    entry.version = textField(object, "version");
    entry.versionCode = intField(object, "version_code");
    entry.required = trueField(object, "required");
    entry.apkUrl = textField(object, "apk_url");
    entry.changelog = textField(object, "changelog");
    entry.updatedDate = textField(object, "updated_date");
    entry.apkSize = intField(object, "apk_size");
    return entry;
}

WindowsUpdateEntry parseWindowsUpdateEntry(const Json& object) {
    WindowsUpdateEntry entry;
    // An entry that names no package gets this program's own identifier. Passing data() as a C
    // string works because the view covers a whole string literal, which ends in a null.
    entry.package = textField(object, "package", kWindowsPackageId.data());
    entry.versionName = textField(object, "version_name");
    entry.versionCode = intField(object, "version_code");
    entry.url = textField(object, "url");
    // Brings the digest into the form isTrustedInstaller matches, which accepts lower-case digits
    // and no surrounding blanks.
    entry.sha256 =
        QString::fromStdString(textField(object, "sha256")).trimmed().toLower().toStdString();
    entry.size = intField(object, "size");
    entry.mandatory = trueField(object, "mandatory");
    entry.changelog = textField(object, "changelog");
    entry.updatedDate = textField(object, "updated_date");
    return entry;
}

std::string hostNameOf(const std::string& webHost) {
    // The setting may carry a scheme ("https://example.org") or be the bare host.
    const QString text = QString::fromStdString(webHost);
    const QUrl url(text.contains(QStringLiteral("://")) ? text : QStringLiteral("https://") + text);
    return url.host().toLower().toStdString();
}

// The answer's body as UTF-8 text: decoded with the character set its Content-Type names, UTF-8
// when it names none (a JSON answer) or one this build does not know.
std::string bodyAsUtf8(const HttpResponse& response) {
    const QString type = QString::fromStdString(headerValue(response.headers, "Content-Type"));
    for (QString part : type.split(u';')) {
        part = part.trimmed();
        if (!part.startsWith(QStringLiteral("charset="), Qt::CaseInsensitive)) continue;
        // The 8 is the length of "charset=".
        QString name = part.mid(8).trimmed();
        // The length test keeps a single quote character from counting as both the opening and the
        // closing one.
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        QStringDecoder decoder(name.toLatin1().constData());
        // Leaving the loop here hands the body on byte for byte; a UTF-8 body needs no decoding
        // and encoding again.
        if (!decoder.isValid() || name.compare(QStringLiteral("utf-8"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("utf8"), Qt::CaseInsensitive) == 0) {
            break;
        }
        const QString text = decoder(QByteArray::fromStdString(response.body));
        return text.toUtf8().toStdString();
    }
    return response.body;
}

}  // namespace

std::int64_t readManifestInt(const Json& value) {
    // Unsigned must be tested first: is_number_integer also holds for unsigned values, and reading
    // one above the signed maximum as signed would turn it negative.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        // Too large a value is held at the maximum, which then exceeds the upper limits for size
        // and version code.
        return v > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // 12.9 gives 12 and -12.9 gives -12. The bound of 9.2e18 lies just below 2^63 (about
        // 9.223e18), so the cast below stays in range.
        const double d = std::trunc(value.get<double>());
        // Numbers beyond the integer range cannot be a code or a size; they read as 0.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return 0;
        return static_cast<std::int64_t>(d);
    }
    // "+42" gives 42; "42.0" gives 0 because the point is left unread.
    if (value.is_string()) return decimalOf(value.get<std::string>()).value_or(0);
    return 0;
}

std::optional<UpdateManifest> parseUpdateManifest(const Json& answer) {
    if (!answer.is_object()) return std::nullopt;
    try {
        UpdateManifest manifest;
        auto app = answer.find("app");
        // The app entry exists in every manifest: a missing or wrongly typed section is read as an
        // empty object, giving empty texts, zeros and false.
        manifest.app =
            parseAppUpdateEntry(app != answer.end() && app->is_object() ? *app : Json::object());
        auto windows = answer.find("windows");
        // Anything but an object counts as no Windows entry, and checkForUpdate then offers
        // nothing.
        if (windows != answer.end() && windows->is_object())
            manifest.windows = parseWindowsUpdateEntry(*windows);
        return manifest;
    } catch (const UnusableManifest&) {
        return std::nullopt;
    }
}

bool isTrustedInstaller(const WindowsUpdateEntry& entry, std::string_view webHostName) {
    // Strict mode makes a malformed link invalid; the default mode would try to repair it.
    const QUrl url(QString::fromStdString(entry.url), QUrl::StrictMode);
    if (entry.url.empty() || !url.isValid()) return false;
    if (entry.package != kWindowsPackageId) return false;
    const std::string host = hostNameOf(std::string(webHostName));
    // The host must match exactly, so a subdomain is refused. port(443) answers 443 when the link
    // names no port: none and ":443" pass, ":8443" does not.
    if (host.empty() || url.scheme() != QStringLiteral("https") ||
        url.host().toLower().toStdString() != host || url.port(443) != 443) {
        return false;
    }
    // Only the authority can carry a user: an "@" later in the path or the query is harmless.
    if (!url.userInfo().isEmpty()) return false;
    // The prefix is compared on the encoded path and with its case, while the ending is lowered
    // first, so "/downloads/Setup.EXE" passes and "/Downloads/setup.exe" does not.
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(QStringLiteral("/downloads/"))) return false;
    if (!path.toLower().endsWith(QStringLiteral(".exe"))) return false;
    // Encoded dots are refused as well, so no form of a parent step gets through.
    if (path.contains(QStringLiteral("..")) || url.path().contains(QStringLiteral(".."))) {
        return false;
    }
    static const std::regex sha("^[0-9a-f]{64}$");
    if (!std::regex_match(entry.sha256, sha)) return false;
    // Zero is also what a missing or unreadable size reads as, so such an entry is refused here.
    if (entry.size <= 0 || entry.size > kMaxInstallerBytes) return false;
    return entry.versionCode > 0 && entry.versionCode <= kMaxVersionCode;
}

bool installedFromStore() {
    // This build is only ever installed from the service's download page.
    static const bool fromStore = false;
    return fromStore;
}

std::string updateCheckTimeText(SystemTime time) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    // Rounds down for times before 1970 too, which keeps the rest within 0 to 999. For -1
    // microsecond this gives -1 millisecond and a rest of 999; plain division would give 0 and a
    // rest of -1.
    const std::int64_t millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
    std::string text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    const std::int64_t rest = micros - millis * 1000;
    if (rest != 0) {
        // Three digits and the closing null. A time ending in .123456 has "123" from the format
        // above and gets "456" here.
        char digits[4];
        std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(rest));
        text += digits;
    }
    return text;
}

void InstallCancelToken::cancel() {
    if (cancelled_) return;
    // Set before the listeners run, so a listener that cancels again returns at once and one that
    // asks sees the token cancelled.
    cancelled_ = true;
    // A listener may remove itself or others while running; the ones present now run once.
    const auto listeners = listeners_;
    for (const auto& [handle, listener] : listeners) {
        // Calling an empty std::function would throw and keep the remaining listeners from
        // running.
        if (listener) listener();
    }
}

int InstallCancelToken::addListener(Listener listener) {
    // Handles count up and are not reused, so removing with an old handle cannot hit a later
    // listener.
    const int handle = next_++;
    listeners_.emplace_back(handle, std::move(listener));
    return handle;
}

void InstallCancelToken::removeListener(int handle) {
    std::erase_if(listeners_, [handle](const auto& entry) { return entry.first == handle; });
}

ServiceUpdateChecker::ServiceUpdateChecker(Collaborators collaborators)
    : c_(std::move(collaborators)) {
    if (!c_.http) c_.http = std::make_shared<UnavailableHttpClient>();
    if (!c_.clock) c_.clock = systemNow;
}

framework::Future<std::optional<UpdateManifest>> ServiceUpdateChecker::fetchUpdateManifest() {
    HttpRequest request;
    request.method = "GET";
    request.url = serviceAddress(c_.webHost, "/wp-json/quillmark/v1/app-update");
    request.timeout = std::chrono::seconds(15);
    return c_.http->send(std::move(request))
        .then([](const HttpResponse& response) -> std::optional<UpdateManifest> {
            if (!response.arrived() || response.status != 200) return std::nullopt;
            const Json body =
                parseJsonLimited<Json>(bodyAsUtf8(response), nullptr, /*allow_exceptions=*/false);
            if (body.is_discarded() || !body.is_object()) return std::nullopt;
            return parseUpdateManifest(body);
        })
        .catchError([](std::exception_ptr) { return std::optional<UpdateManifest>(); });
}

framework::Future<void> ServiceUpdateChecker::recordUpdateCheck() {
    if (!c_.appDataFolder) return framework::readyFuture();
    // Taken now, not when the folder is known, so a slow folder lookup does not shift the recorded
    // time.
    const std::string now = updateCheckTimeText(c_.clock());
    return c_.appDataFolder()
        .then([now](const std::optional<std::string>& folder) {
            if (!folder) return;
            const std::string path = *folder + std::string(kUpdateStateFile);
            // The record is read and written back whole with the time of this check: a damaged
            // one is moved aside with a word to the user first and what still reads of it is
            // kept; one that cannot be moved stays and is not written over.
            Json state = Json::object();
            StoreFileRead read =
                readStoreFile(path, StoreShape::object, QStringLiteral("হালনাগাদ খোঁজার রেকর্ড"));
            if (read.value && read.value->is_object()) state = std::move(*read.value);
            state["last_check"] = now;
            writeFileAtomically(path, encodeJsonText(state));
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<std::optional<UpdateCheckResult>> ServiceUpdateChecker::checkForUpdate() {
    using Result = std::optional<UpdateCheckResult>;
    return fetchUpdateManifest().then([this](const std::optional<UpdateManifest>& manifest) {
        if (!manifest) return framework::readyFuture(Result());
        // Copied so that the later steps, which may run after this callback has returned, hold
        // their own manifest.
        const UpdateManifest received = *manifest;
        return recordUpdateCheck()
            .then([this] {
                if (!c_.packageInfo)
                    return framework::readyFuture(std::optional<ClientHeaders::PackageInfo>());
                return c_.packageInfo();
            })
            .catchError(
                [](std::exception_ptr) { return std::optional<ClientHeaders::PackageInfo>(); })
            .then([this, received](const std::optional<ClientHeaders::PackageInfo>& package) {
                UpdateCheckResult result;
                result.manifest = received;
                try {
                    // Without the installed build nothing shows the offered one to be newer; a
                    // mandatory entry would otherwise hold an up-to-date program behind its
                    // prompt. A build number that is there but not a number still counts as 0.
                    if (!package) throw std::runtime_error("the installed build is unknown");
                    const std::int64_t installed = decimalOf(package->buildNumber).value_or(0);
                    const std::optional<WindowsUpdateEntry>& entry = received.windows;
                    // The entry is tested before it is read. An equal code is not newer: with
                    // build 42 installed, 42 is not offered and 43 is.
                    result.available = entry && installed < entry->versionCode &&
                                       isTrustedInstaller(*entry, hostNameOf(c_.webHost));
                    if (result.available) {
                        result.mandatory = entry->mandatory;
                        result.windowsEntry = entry;
                    }
                } catch (...) {
                    // Clears all three fields because the throw may come after some were set; the
                    // manifest stays in the result.
                    result.available = false;
                    result.mandatory = false;
                    result.windowsEntry.reset();
                }
                return Result(result);
            });
    });
}

}  // namespace quillmark
