/*
 * Keeps a favourites list in memory and brings it into step with the web service and a cache file.
 * Requests are built from the base address and the session headers, and a reply passes through one
 * reader that either yields a list or throws, so the load and the toggle share the same rules for
 * failures. The load shows the cached list first and the service's list after it. The toggle
 * changes the list before asking and restores it when the request fails. Continuations hold a
 * plain pointer to the object, so it has to outlive its pending requests.
 */
#include "maps/archive/mouza_favorites.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "services/client/qt_http_client.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/common/store_file.h"
#include "shell/common/text_forms.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// A missing key and a value of another type both read as the empty text, so one odd field never
// costs the whole entry.
std::string textAt(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Elements that are no objects are skipped and the order of the rest is kept. An object without a
// token still gives an entry, with an empty token.
std::vector<FavoriteMouzaMap> favoritesOf(const Json& list) {
    std::vector<FavoriteMouzaMap> out;
    if (!list.is_array()) return out;
    for (const Json& item : list) {
        if (!item.is_object()) continue;
        out.push_back({textAt(item, "token"), textAt(item, "name"), textAt(item, "previewUrl")});
    }
    return out;
}

}  // namespace

// Strips trailing slashes first, so "host//" and "host" both give
// "host/wp-json/quillmark/v1/mouza" and the path never gets a double slash.
std::string mouzaServiceBaseOf(const std::string& webHost) {
    std::string host = webHost;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + "/wp-json/quillmark/v1/mouza";
}

std::string mouzaServiceErrorText(const std::string& body, int status) {
    // Parsing with exceptions turned off matters here: this runs while a failure is being
    // reported, and text that does not parse must end in the status line below instead of a second
    // error.
    const Json decoded = parseJsonLimited<Json>(body, nullptr, false);
    if (decoded.is_object()) {
        const std::string message = textAt(decoded, "message");
        if (!message.empty()) return message;
    }
    return "সার্ভারে সমস্যা হয়েছে (HTTP " + std::to_string(status) + ")";
}

std::string decodeReplyText(const HttpResponse& reply) {
    const QByteArray bytes = QByteArray::fromStdString(reply.body);
    const std::string charset = charsetOf(headerValue(reply.headers, "content-type"));
    if (!charset.empty()) {
        // A name the decoder does not know leaves it invalid, and control falls through to
        // Latin-1, which maps every byte to a character and so cannot fail.
        QStringDecoder decoder(charset.c_str());
        if (decoder.isValid()) return QString(decoder.decode(bytes)).toStdString();
    }
    return QString::fromLatin1(bytes).toStdString();
}

std::string favoriteMapsJson(const std::vector<FavoriteMouzaMap>& list) {
    Json out = Json::array();
    for (const FavoriteMouzaMap& map : list) {
        out.push_back({{"token", map.token}, {"name", map.name}, {"previewUrl", map.previewUrl}});
    }
    // The replace handler puts a substitute character where a string is not valid UTF-8. The
    // default handler would throw, and one bad name would then stop the whole list from being
    // saved.
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::vector<FavoriteMouzaMap> readFavoriteMapList(const std::string& jsonText) {
    return favoritesOf(parseJsonLimited<Json>(jsonText, nullptr, false));
}

MouzaFavorites::MouzaFavorites(Collaborators collaborators) : c_(std::move(collaborators)) {}

bool MouzaFavorites::isFavoriteMap(const std::string& token) const {
    for (const FavoriteMouzaMap& map : list_.value()) {
        if (map.token == token) return true;
    }
    return false;
}

framework::Future<HttpFields> archiveRequestHeaders(const SessionLoader& loadSession) {
    auto withSession = [](const std::optional<AuthSession>& session) {
        HttpFields headers{{"Accept", "application/json"}};
        if (session && !session->authHeader.empty())
            headers.emplace_back("Authorization", session->authHeader);
        return headers;
    };
    // Signed out is reached in three ways, each giving the Accept header alone: no loader was
    // supplied, the loader throws before it returns a future, or its future fails. The returned
    // future therefore does not fail because of the session.
    if (!loadSession) return framework::readyFuture(withSession(std::nullopt));
    framework::Future<std::optional<AuthSession>> load;
    try {
        load = loadSession();
    } catch (...) {
        return framework::readyFuture(withSession(std::nullopt));
    }
    return load.catchError([](std::exception_ptr) { return std::optional<AuthSession>(); })
        .then(withSession);
}

framework::Future<HttpFields> MouzaFavorites::mouzaRequestHeaders() {
    return archiveRequestHeaders(c_.loadSession);
}

// Checks run in a fixed order: no arrival, then unparsable text, then status and shape. A 500
// reply with an HTML body thus fails with the parser's error, while a 500 reply with a JSON body
// fails with the service's own message.
std::vector<FavoriteMouzaMap> MouzaFavorites::readReply(const HttpResponse& reply) const {
    if (!reply.arrived()) {
        throw std::runtime_error(reply.failureMessage.empty() ? offlineMessage()
                                                              : reply.failureMessage);
    }
    const std::string text = decodeReplyText(reply);
    // A body that is no JSON at all fails with the decoder's own error.
    const Json body = parseJsonLimited<Json>(text);
    if (reply.status != 200 || !body.is_object())
        throw MouzaServiceError(mouzaServiceErrorText(text, reply.status));
    const auto favorites = body.find("favorites");
    // An object without the list means no favourites, not a failure, so the load and the toggle
    // will show and store an empty list.
    if (favorites == body.end() || favorites->is_null()) return {};
    return favoritesOf(*favorites);
}

framework::Future<std::vector<FavoriteMouzaMap>> MouzaFavorites::postFavoriteMap(
    const FavoriteMouzaMap& entry) {
    // The shared pointer is copied into the continuation, which keeps the client alive while the
    // session is still loading.
    auto http = c_.http;
    const std::string url = mouzaServiceBaseOf(c_.webHost) + "/favorites";
    return mouzaRequestHeaders()
        .then([http, url, entry](const HttpFields& headers) {
            HttpRequest request;
            request.method = "POST";
            request.url = url;
            request.headers = headers;
            request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
            request.body = formEncode(
                {{"token", entry.token}, {"name", entry.name}, {"previewUrl", entry.previewUrl}});
            request.timeout = kRequestLimit;
            if (!http) return UnavailableHttpClient().send(std::move(request));
            return http->send(std::move(request));
        })
        .then([this](const HttpResponse& reply) { return readReply(reply); });
}

framework::Future<bool> MouzaFavorites::toggleFavoriteMap(
    const std::string& token, const std::string& name,
    const std::optional<std::string>& previewUrl) {
    // The same entry is posted for adding and for removing. The request names no direction, so the
    // list in the service's answer decides what is finally shown.
    const FavoriteMouzaMap entry{token, name, previewUrl.value_or(std::string())};
    // Copied before the list changes, because the failure branch below puts exactly this copy
    // back.
    const std::vector<FavoriteMouzaMap> previous = list_.value();
    const bool wasFavourite = isFavoriteMap(token);
    // With [A, B] shown, toggling C gives [C, A, B] and toggling A gives [B]. Removal drops every
    // entry with the token, so a duplicate does not linger.
    std::vector<FavoriteMouzaMap> optimistic;
    if (!wasFavourite) optimistic.push_back(entry);
    for (const FavoriteMouzaMap& map : previous) {
        if (!wasFavourite || map.token != token) optimistic.push_back(map);
    }
    list_.setValue(std::move(optimistic));

    framework::Promise<bool> done;
    postFavoriteMap(entry).onComplete(
        [this, done, previous,
         wasFavourite](const framework::Future<std::vector<FavoriteMouzaMap>>& answer) {
            if (answer.hasError()) {
                list_.setValue(previous);
                done.completeError(answer.error());
                return;
            }
            list_.setValue(answer.value());
            // The result of the save is not awaited: the toggle completes without depending on
            // whether the cache file could be written.
            saveFavoriteMapsCache(answer.value());
            // The answer comes from the state before the toggle, not from a search of the
            // service's list.
            done.complete(!wasFavourite);
        });
    return done.future();
}

// Takes the list by value because the write happens once the folder is known, when the caller's
// list may have changed.
framework::Future<void> MouzaFavorites::saveFavoriteMapsCache(std::vector<FavoriteMouzaMap> list) {
    if (!c_.appDataFolder) return framework::readyFuture();
    framework::Future<std::optional<std::string>> folder;
    try {
        folder = c_.appDataFolder();
    } catch (...) {
        return framework::readyFuture();
    }
    return folder
        .then([list = std::move(list)](const std::optional<std::string>& path) {
            if (path) writeFileAtomically(*path + "/mouza-favorites.json", favoriteMapsJson(list));
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> MouzaFavorites::loadFavoriteMaps() {
    framework::Future<void> cached = framework::readyFuture();
    if (!cacheRead_ && c_.appDataFolder) {
        // Set before the read starts, so a second load begun meanwhile goes straight to the
        // service and does not bring the older cached list back.
        cacheRead_ = true;
        try {
            cached = c_.appDataFolder()
                         .then([this](const std::optional<std::string>& path) {
                             if (!path) return;
                             // The home screen's list of favourites keeps the same file: a
                             // damaged one is moved aside with a word to the user before the
                             // service's list is written over it, and what reads is shown.
                             const StoreFileRead read =
                                 readStoreFile(*path + "/mouza-favorites.json", StoreShape::array,
                                               QStringLiteral("প্রিয় মৌজা ম্যাপের তালিকা"));
                             if (read.value) list_.setValue(favoritesOf(*read.value));
                         })
                         .catchError([](std::exception_ptr) {});
        } catch (...) {
        }
    }
    cacheRead_ = true;
    auto http = c_.http;
    const std::string url = mouzaServiceBaseOf(c_.webHost) + "/favorites";
    // The request waits for the cache read to end; run side by side, a slow read could replace the
    // service's list with the cached one.
    return cached.then([this] { return mouzaRequestHeaders(); })
        .then([http, url](const HttpFields& headers) {
            HttpRequest request;
            request.url = url;
            request.headers = headers;
            request.timeout = kRequestLimit;
            if (!http) return UnavailableHttpClient().send(std::move(request));
            return http->send(std::move(request));
        })
        .then([this](const HttpResponse& reply) {
            std::vector<FavoriteMouzaMap> list = readReply(reply);
            // Reached only with a readable reply. On a failure the reader has thrown, so the list
            // keeps what the cache or an earlier load gave and the file stays untouched.
            list_.setValue(list);
            return saveFavoriteMapsCache(std::move(list));
        })
        .catchError([](std::exception_ptr) {});
}

MouzaFavorites& mouzaFavorites() {
    // Allocated once and never deleted, so the pointer held by pending continuations stays valid
    // until the process ends.
    static auto* favorites = [] {
        MouzaFavorites::Collaborators c;
        c.webHost = appServiceSeams().webHost;
        if (appServiceSeams().http)
            c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        c.loadSession = appSessionLoader();
        c.appDataFolder = appDataFolderResolver();
        return new MouzaFavorites(std::move(c));
    }();
    return *favorites;
}

}  // namespace quillmark
