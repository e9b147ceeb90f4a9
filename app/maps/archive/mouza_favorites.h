#pragma once
// The signed-in user's favourite mouza maps: the app-wide list (newest first), its cache file
// "/mouza-favorites.json" in the app data folder, and the favourite toggle, which shows the
// change at once and then takes the service's whole list as the truth.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "services/client/http_client.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/auth_session.h"

namespace quillmark {

struct FavoriteMouzaMap {
    // The archive's identifier of the map.
    std::string token;
    std::string name;
    std::string previewUrl;

    bool operator==(const FavoriteMouzaMap&) const = default;
};

// A refusal of the mouza archive service, with the text to show.
struct MouzaServiceError : std::runtime_error {
    explicit MouzaServiceError(const std::string& message)
        : std::runtime_error(message), message(message) {}
    std::string message;
};

// The archive service's base: the web host + "/wp-json/quillmark/v1/mouza".
std::string mouzaServiceBaseOf(const std::string& webHost);

// The body's "message" when `body` is an object whose "message" is a non-empty text, else
// "সার্ভারে সমস্যা হয়েছে (HTTP <status>)". `body` is JSON text (anything else counts as no object).
std::string mouzaServiceErrorText(const std::string& body, int status);

// A reply body as UTF-8: decoded by the character set its content type names, Latin-1 when it
// names none (or one this platform does not know).
std::string decodeReplyText(const HttpResponse& reply);

// The archive's request headers: {"Accept": "application/json"} and, when signed in,
// "Authorization" with the session's header. A failed session load counts as signed out.
framework::Future<HttpFields> archiveRequestHeaders(const SessionLoader& loadSession);

// The list as the cache file holds it: [{"token", "name", "previewUrl"}].
std::string favoriteMapsJson(const std::vector<FavoriteMouzaMap>& list);
// Every object element of a JSON list; a missing or non-text key reads as the empty text.
std::vector<FavoriteMouzaMap> readFavoriteMapList(const std::string& jsonText);

class MouzaFavorites {
  public:
    static constexpr std::chrono::seconds kRequestLimit{20};

    struct Collaborators {
        // Scheme and host of the web service, no trailing slash.
        std::string webHost;
        // Each favourite request on a fresh connection.
        std::shared_ptr<HttpClient> http;
        SessionLoader loadSession;
        FolderResolver appDataFolder;
    };

    explicit MouzaFavorites(Collaborators collaborators);

    framework::ValueNotifier<std::vector<FavoriteMouzaMap>>& list() { return list_; }
    bool isFavoriteMap(const std::string& token) const;

    // {"Accept": "application/json"} and, when signed in, "Authorization" with the session's
    // header. A failed session load counts as signed out.
    framework::Future<HttpFields> mouzaRequestHeaders();

    // POST base + "/favorites" (form "token", "name", "previewUrl"); the service's whole list,
    // or MouzaServiceError for another status or a reply that is no object. A reply that is no
    // JSON at all fails with the decoding error; a missing connection with the exchange's text.
    framework::Future<std::vector<FavoriteMouzaMap>> postFavoriteMap(const FavoriteMouzaMap& entry);

    // Shows the flipped list at once, then confirms it with the service: true when the map is
    // now a favourite. On failure the list as it was when this toggle began comes back and the
    // failure passes on.
    framework::Future<bool> toggleFavoriteMap(const std::string& token, const std::string& name,
                                              const std::optional<std::string>& previewUrl);

    // The cache file once per run, then the service's list (GET base + "/favorites") into the
    // list and the cache. Never fails.
    framework::Future<void> loadFavoriteMaps();

    // Writes the cache file; failures are ignored.
    framework::Future<void> saveFavoriteMapsCache(std::vector<FavoriteMouzaMap> list);

  private:
    std::vector<FavoriteMouzaMap> readReply(const HttpResponse& reply) const;

    Collaborators c_;
    framework::ValueNotifier<std::vector<FavoriteMouzaMap>> list_;
    bool cacheRead_ = false;
};

// The app-wide favourites, over the app-wide seams.
MouzaFavorites& mouzaFavorites();

}  // namespace quillmark
