/*
 * Fetches the map archive's divisions, folder listings, download settings and file ids as JSON
 * over HTTP, and keeps a copy of folder listings on disk to answer with when a fetch fails. The
 * service calls share one request path that adds the session headers, checks the reply and yields
 * a JSON object, which the read functions turn into records by throwing on a field of the wrong
 * type. The same listing reader serves both the network answer and the disk copy, so the written
 * form has to stay readable by it. Work is asynchronous, and continuations that touch the client's
 * members first look at a shared flag that the destructor clears.
 */
#include "maps/archive/mouza_archive_client.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "maps/archive/mouza_favorites.h"
#include "services/client/qt_http_client.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"
#include "shell/seams/store_saves.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// Missing and null read as ""; another type is a broken record.
std::string textField(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    if (!found->is_string()) throw std::invalid_argument(std::string("not a text: ") + key);
    return found->get<std::string>();
}

// Unlike textField, this keeps a missing or null field apart from a present "", which comes back
// as an engaged optional.
std::optional<std::string> optionalText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw std::invalid_argument(std::string("not a text: ") + key);
    return found->get<std::string>();
}

// Hands back the same reference it was given, so the result lives only as long as the argument.
const Json& objectOf(const Json& value) {
    if (!value.is_object()) throw std::invalid_argument("not an object");
    return value;
}

// The list under `key`: missing or null reads as empty; every element must be an object.
std::vector<const Json*> objectList(const Json& object, const char* key) {
    // The pointers lead into the caller's JSON, which must stay alive and unchanged while they are
    // used. One element that is no object fails the whole list.
    std::vector<const Json*> out;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return out;
    if (!found->is_array()) throw std::invalid_argument(std::string("not a list: ") + key);
    for (const Json& item : *found) out.push_back(&objectOf(item));
    return out;
}

}  // namespace

const char* const kArchiveFileNotFoundMessage = "ফাইলটি খুঁজে পাওয়া যায়নি";

ArchiveMapFile readArchiveMapFile(const Json& value) {
    const Json& object = objectOf(value);
    ArchiveMapFile file;
    file.name = textField(object, "name");
    const auto folder = object.find("isFolder");
    // A missing flag or one that is not a boolean reads as false, where a text field of the wrong
    // type would throw.
    file.isFolder = folder != object.end() && folder->is_boolean() && folder->get<bool>();
    file.mimeType = textField(object, "mimeType");
    file.modifiedTime = textField(object, "modifiedTime");
    const auto size = object.find("size");
    if (size != object.end() && !size->is_null()) {
        if (!size->is_number()) throw std::invalid_argument("not a number: size");
        // The size is read as a double, so whole and fractional JSON numbers are both accepted.
        const double number = size->get<double>();
        // A size no 64-bit count holds is none, not an overflowing conversion.
        if (std::isfinite(number) && std::fabs(number) < 9.2e18) {
            // Truncation goes toward zero: 1536.9 is stored as 1536. A size of 1e19 fails the
            // range check above and leaves the field unset.
            file.size = static_cast<std::int64_t>(std::trunc(number));
        }
    }
    file.token = textField(object, "token");
    file.previewUrl = optionalText(object, "previewUrl");
    return file;
}

// Uses the same keys as readArchiveMapFile. An absent size or preview address is written as null,
// which the reader turns back into an absent value.
Json archiveMapFileJson(const ArchiveMapFile& file) {
    Json out = Json::object();
    out["name"] = file.name;
    out["isFolder"] = file.isFolder;
    out["mimeType"] = file.mimeType;
    out["modifiedTime"] = file.modifiedTime;
    out["size"] = file.size ? Json(*file.size) : Json();
    out["token"] = file.token;
    out["previewUrl"] = file.previewUrl ? Json(*file.previewUrl) : Json();
    return out;
}

MouzaFolderListing readFolderListing(const Json& value) {
    const Json& object = objectOf(value);
    MouzaFolderListing listing;
    listing.folderToken = textField(object, "folder_token");
    // A single malformed entry throws out of the loop, so a listing is read whole or not at all.
    for (const Json* item : objectList(object, "files"))
        listing.files.push_back(readArchiveMapFile(*item));
    return listing;
}

Json folderListingJson(const MouzaFolderListing& listing) {
    Json files = Json::array();
    for (const ArchiveMapFile& file : listing.files) files.push_back(archiveMapFileJson(file));
    Json out = Json::object();
    out["folder_token"] = listing.folderToken;
    out["files"] = std::move(files);
    return out;
}

MouzaDivisions readDivisions(const Json& value) {
    const Json& object = objectOf(value);
    MouzaDivisions out;
    for (const Json* item : objectList(object, "divisions")) {
        MouzaDivision division;
        division.name = textField(*item, "name");
        // An empty short label would leave the division's tile blank: it counts as none.
        const auto shortName = optionalText(*item, "short");
        // With the name "Dhaka", a short label of "DHA" is kept, while a missing, null or empty
        // one gives "Dhaka".
        division.shortName = shortName && !shortName->empty() ? *shortName : division.name;
        division.icon = textField(*item, "icon");
        division.token = textField(*item, "token");
        out.divisions.push_back(std::move(division));
    }
    out.source1Token = textField(object, "source1_token");
    out.source3Token = textField(object, "source3_token");
    return out;
}

DriveDownloadConfig readDownloadConfig(const Json& value) {
    const Json& object = objectOf(value);
    DriveDownloadConfig config;
    const auto keys = object.find("drive_api_keys");
    // No key list is a valid answer and gives an empty config, but a list of the wrong type
    // throws.
    if (keys == object.end() || keys->is_null()) return config;
    if (!keys->is_array()) throw std::invalid_argument("not a list: drive_api_keys");
    for (const Json& key : *keys) {
        if (!key.is_string()) throw std::invalid_argument("not a text: drive_api_keys");
        if (!key.get<std::string>().empty()) config.driveApiKeys.push_back(key.get<std::string>());
    }
    return config;
}

// Turns a folder token into a fixed-length file name stem. This is 32-bit FNV-1a taken over UTF-16
// units instead of bytes, so hashing the UTF-8 bytes directly would give other names for non-ASCII
// text and miss the copies already on disk.
std::string archiveKeyHash(const std::string& text) {
    std::uint32_t hash = 0x811C9DC5u;
    const QString units = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (const QChar unit : units) {
        hash ^= unit.unicode();
        // The unsigned product wraps modulo 2^32, which the hash relies on.
        hash *= 16777619u;
    }
    // Eight hex digits and the closing zero. Padding keeps the length constant, and empty text
    // gives the starting value, "811c9dc5".
    char out[9];
    std::snprintf(out, sizeof out, "%08x", hash);
    return out;
}

MouzaArchiveClient::MouzaArchiveClient(Collaborators collaborators)
    : c_(std::move(collaborators)) {}

MouzaArchiveClient::~MouzaArchiveClient() {
    *alive_ = false;
}

framework::Future<Json> MouzaArchiveClient::getArchiveJson(const std::string& path,
                                                           HttpFields query) {
    // The HTTP client and the address are copied into the continuation, so the request can still
    // be sent if this object is gone by the time the headers are ready.
    auto http = c_.http;
    const std::string url = mouzaServiceBaseOf(c_.webHost) + path;
    return archiveRequestHeaders(c_.loadSession)
        .then([http, url, query = std::move(query)](const HttpFields& headers) {
            HttpRequest request;
            request.url = url;
            request.query = query;
            request.headers = headers;
            request.timeout = kRequestLimit;
            if (!http) return UnavailableHttpClient().send(std::move(request));
            return http->send(std::move(request));
        })
        .then([](const HttpResponse& reply) {
            // Tested before the body is decoded: without an arrived reply, the failure message, or
            // the offline text if that is empty, becomes the error.
            if (!reply.arrived()) {
                throw std::runtime_error(reply.failureMessage.empty() ? offlineMessage()
                                                                      : reply.failureMessage);
            }
            const std::string text = decodeReplyText(reply);
            // A body that is no JSON at all fails with the parser's own error.
            Json body = parseJsonLimited<Json>(text);
            // A 404 with a JSON body ends here, and so does a 200 whose body is an array. Callers
            // can therefore look up keys in the result without checking its type.
            if (reply.status != 200 || !body.is_object())
                throw MouzaServiceError(mouzaServiceErrorText(text, reply.status));
            return body;
        });
}

framework::Future<MouzaDivisions> MouzaArchiveClient::fetchDivisions() {
    return getArchiveJson("/divisions").then([](const Json& body) { return readDivisions(body); });
}

// Yields the folder for the listing copies, created on demand, or nothing. A missing resolver, an
// unknown app folder and a failed resolver all end as nothing, so callers handle one case.
framework::Future<std::optional<std::string>> MouzaArchiveClient::listingsFolder() {
    if (!c_.appDataFolder) return framework::readyFuture(std::optional<std::string>());
    try {
        return c_.appDataFolder()
            .then([](const std::optional<std::string>& app) -> std::optional<std::string> {
                if (!app) return std::nullopt;
                const QString folder = QString::fromStdString(*app) + QStringLiteral("/mouza");
                // mkpath also succeeds when the folder already exists, so this can run before each
                // read and write.
                if (!QDir().mkpath(folder)) return std::nullopt;
                return folder.toStdString();
            })
            .catchError([](std::exception_ptr) { return std::optional<std::string>(); });
    } catch (...) {
        // Covers a resolver that throws before it returns a future; catchError above covers one
        // that fails later.
        return framework::readyFuture(std::optional<std::string>());
    }
}

framework::Future<std::optional<MouzaFolderListing>> MouzaArchiveClient::readCachedListing(
    const std::string& folderToken) {
    // Must be built exactly as in writeCachedListing, or saved copies are never found.
    const std::string name = archiveKeyHash(folderToken) + ".json";
    return listingsFolder().then(
        [name](const std::optional<std::string>& folder) -> std::optional<MouzaFolderListing> {
            if (!folder) return std::nullopt;
            const std::optional<std::string> text = readWholeFile(*folder + "/" + name);
            if (!text) return std::nullopt;
            // A broken copy counts as none.
            try {
                return readFolderListing(parseJsonLimited<Json>(*text));
            } catch (...) {
                return std::nullopt;
            }
        });
}

framework::Future<void> MouzaArchiveClient::writeCachedListing(const std::string& folderToken,
                                                               const MouzaFolderListing& listing) {
    const std::string name = archiveKeyHash(folderToken) + ".json";
    // The text is made before any waiting, so the caller's listing need not outlive this call. The
    // replace handler substitutes invalid UTF-8, where the default one would throw.
    const std::string text =
        folderListingJson(listing).dump(-1, ' ', false, Json::error_handler_t::replace);
    // The listing lands after the screen has shown it: a store save the program's exit waits for.
    return processStoreSaves().track(
        listingsFolder()
            .then([name, text](const std::optional<std::string>& folder) {
                if (folder) writeFileAtomically(*folder + "/" + name, text);
            })
            .catchError([](std::exception_ptr) {}));
}

framework::Future<MouzaFolderListing> MouzaArchiveClient::listFolder(
    const std::string& folderToken) {
    // Completed by hand because the result may come from the network or, after a failure, from a
    // second asynchronous read of the disk copy.
    framework::Promise<MouzaFolderListing> done;
    getArchiveJson("/list-files", {{"folder", folderToken}})
        .then([](const Json& body) { return readFolderListing(body); })
        .onComplete([this, alive = alive_, done,
                     folderToken](const framework::Future<MouzaFolderListing>& got) {
            // Once the client is destroyed, the outcome is passed on as it is: saving or reading
            // the disk copy would use its members.
            if (!*alive) {
                if (got.hasError()) {
                    done.completeError(got.error());
                } else {
                    done.complete(got.value());
                }
                return;
            }
            if (!got.hasError()) {
                const MouzaFolderListing listing = got.value();
                // The answer is shown at once; the offline copy is written behind it.
                writeCachedListing(folderToken, listing);
                done.complete(listing);
                return;
            }
            // Every failure leads to the disk copy, including an error reply from the service or a
            // listing that could not be read. The first error is kept, so it is the one reported
            // if there is no copy.
            const std::exception_ptr failure = got.error();
            readCachedListing(folderToken)
                .onComplete(
                    [done,
                     failure](const framework::Future<std::optional<MouzaFolderListing>>& cached) {
                        // The test is whether a copy exists, not whether it has files: a saved
                        // empty folder is a valid answer.
                        if (!cached.hasError() && cached.value()) {
                            done.complete(*cached.value());
                        } else {
                            done.completeError(failure);
                        }
                    });
        });
    return done.future();
}

framework::Future<DriveDownloadConfig> MouzaArchiveClient::fetchDownloadConfig() {
    // After one success the config is answered from memory for the client's lifetime, even if its
    // key list is empty. Calls made before the first answer arrives each send their own request.
    if (config_) return framework::readyFuture(*config_);
    return getArchiveJson("/config").then([this, alive = alive_](const Json& body) {
        DriveDownloadConfig config = readDownloadConfig(body);
        // Failures never reach this line, so the next call asks the service again. The flag guards
        // only the member; the caller gets the config either way.
        if (*alive) config_ = config;
        return config;
    });
}

framework::Future<std::string> MouzaArchiveClient::resolveCloudFileId(
    const std::string& archiveToken) {
    return getArchiveJson("/resolve", {{"file", archiveToken}}).then([](const Json& body) {
        const auto id = body.find("id");
        // A missing id, one that is not text and an empty one all give the same not-found error,
        // so a successful result is never empty.
        if (id == body.end() || !id->is_string() || id->get<std::string>().empty())
            throw MouzaServiceError(kArchiveFileNotFoundMessage);
        return id->get<std::string>();
    });
}

MouzaArchiveClient& mouzaArchiveClient() {
    // Built once, on the first call, with the host and services as they are then; later calls
    // return the same client. It is never deleted, so references to it stay valid until the
    // program ends.
    static auto* client = [] {
        MouzaArchiveClient::Collaborators c;
        c.webHost = appServiceSeams().webHost;
        if (appServiceSeams().http)
            c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        c.loadSession = appSessionLoader();
        c.appDataFolder = appDataFolderResolver();
        return new MouzaArchiveClient(std::move(c));
    }();
    return *client;
}

}  // namespace quillmark
