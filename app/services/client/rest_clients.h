#pragma once
// The two REST clients of the maker's web service: the simple client of the main namespace
// (signed-in JSON calls with one error record), and the community client with its two
// namespaces, its auth modes with one retry after a forced session reload, its time-out, its
// caches and its observable unread counters.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "services/client/client_headers.h"
#include "services/client/service_errors.h"
#include "shell/seams/auth_session.h"
#include "shell/seams/clock.h"

namespace quillmark {

class HttpClient;
struct HttpResponse;

// Yields the Authorization value of the signed-in user ("Bearer " and the access token), or none.
using TokenProvider = std::function<framework::Future<std::optional<std::string>>()>;

class SimpleRestClient {
  public:
    static constexpr std::chrono::seconds kRequestLimit{15};

    struct Collaborators {
        std::string base;
        TokenProvider tokenProvider;
        // The installation and common headers; a missing source fails the headers.
        ClientHeaders* headers = nullptr;
        // Each exchange on a fresh connection.
        std::shared_ptr<HttpClient> http;
    };

    explicit SimpleRestClient(std::string base);
    explicit SimpleRestClient(Collaborators collaborators);
    ~SimpleRestClient();

    // The main namespace without a trailing slash; request paths start with "/".
    const std::string& base() const { return c_.base; }

    // The headers of every request: installation and common headers, "Authorization" and
    // "Accept". Fails with SimpleRestError 401 "SIGNED_OUT" when nobody is signed in.
    framework::Future<HeaderMap> authorizedHeaders();

    // "GET", or anything else for a POST of `body` (an empty object when none) as JSON. Gives the
    // reply object (empty for a reply that is not one) for a 2xx status; fails with
    // SimpleRestError otherwise.
    framework::Future<nlohmann::ordered_json> request(
        const std::string& method, const std::string& path,
        const std::map<std::string, std::string>& query = {},
        const std::optional<nlohmann::ordered_json>& body = std::nullopt);

  private:
    Collaborators c_;
};

// How much a community request needs the signed-in user.
enum class RestAuthMode { none, optional, required };

struct RestResponse {
    int status = 0;
    // Every header name in lower case, values as received.
    std::map<std::string, std::string> headers;
    // The decoded JSON value, or none for a blank or undecodable body.
    std::optional<nlohmann::ordered_json> body;

    // The value of the header `name`, in whatever case it is asked for; none when absent.
    std::optional<std::string> header(std::string_view name) const;
};

// Turns a reply into a RestResponse: body decoded as UTF-8 with malformed sequences replaced,
// then as JSON when not blank; header names in lower case.
RestResponse readRestResponse(const HttpResponse& reply);

class CommunityRestClient {
  public:
    static constexpr std::chrono::seconds kDefaultTimeout{20};
    static constexpr std::chrono::seconds kSessionCacheAge{120};

    struct Collaborators {
        std::string communityBase;
        std::string directoryBase;
        // One persistent client for all requests.
        std::shared_ptr<HttpClient> http;
        SessionLoader loadSession;
        // The forced load after the service refused a request with 401: the session with its
        // access token renewed. `loadSession` serves when empty.
        SessionLoader renewSession;
        Clock clock;
    };

    explicit CommunityRestClient(Collaborators collaborators);
    ~CommunityRestClient();

    const std::string& communityBase() const { return c_.communityBase; }
    const std::string& directoryBase() const { return c_.directoryBase; }
    std::chrono::milliseconds requestTimeout() const { return timeout_; }

    // Sent as "X-QMRK-Device" with requests to the community namespace once set.
    const std::optional<std::string>& deviceId() const { return deviceId_; }
    void setDeviceId(std::optional<std::string> id) { deviceId_ = std::move(id); }

    // A response with a 2xx status, or a CommunityRestError. "POST" sends `json` as JSON when
    // given, else `form` form-encoded; anything else is a GET.
    framework::Future<RestResponse> request(
        const std::string& method, const std::string& address,
        const std::map<std::string, std::string>& query = {},
        const std::optional<std::map<std::string, std::string>>& form = std::nullopt,
        const std::optional<nlohmann::ordered_json>& json = std::nullopt,
        RestAuthMode mode = RestAuthMode::none);
    // A GET through `request`, giving the body.
    framework::Future<std::optional<nlohmann::ordered_json>> getJson(
        const std::string& address, const std::map<std::string, std::string>& query = {},
        RestAuthMode mode = RestAuthMode::none);
    // The session the client uses: the cached one while younger than 120 s unless forced,
    // else a fresh load (a failed load counts as none). An absence is never reused.
    framework::Future<std::optional<AuthSession>> currentSession(bool force = false);
    // One exchange with a response of any status; failures become CommunityRestError.
    framework::Future<RestResponse> send(const std::string& method, const std::string& address,
                                         const std::map<std::string, std::string>& form,
                                         const std::optional<std::string>& authorization,
                                         const std::optional<nlohmann::ordered_json>& json);

    // Caches, as decoded JSON text: directory pages by query text, expert profiles by id, the
    // three cached lists, and two caches from a text key to a list of texts.
    std::map<std::string, std::string>& directoryPages() { return directoryPages_; }
    std::map<std::string, std::string>& expertProfiles() { return expertProfiles_; }
    std::array<std::optional<std::string>, 3>& cachedLists() { return cachedLists_; }
    std::array<std::map<std::string, std::vector<std::string>>, 2>& textListCaches() {
        return textListCaches_;
    }
    const std::optional<AuthSession>& cachedSession() const { return cachedSession_; }
    // Forgets everything the signed-in account left here: the directory caches, the session and
    // the time it was read (a read still on its way is not kept), both unread counters (to 0)
    // and the own expert profile (to none). Run on sign-out and when an account signs in.
    void clearCaches();
    std::optional<SystemTime> cachedSessionReadAt() const { return cachedSessionAt_; }

    // Filled from the notification summary.
    framework::ValueNotifier<int>& unreadMessages() { return unreadMessages_; }
    framework::ValueNotifier<int>& unreadNotices() { return unreadNotices_; }
    // The signed-in user's own expert profile (decoded JSON text), or none.
    framework::ValueNotifier<std::optional<std::string>>& ownExpertProfile() {
        return ownExpertProfile_;
    }

  private:
    // False once the client is gone: a request still waiting for its session then fails
    // instead of reaching a destroyed client.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Collaborators c_;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    std::optional<std::string> deviceId_;
    std::map<std::string, std::string> directoryPages_;
    std::map<std::string, std::string> expertProfiles_;
    std::array<std::optional<std::string>, 3> cachedLists_;
    std::array<std::map<std::string, std::vector<std::string>>, 2> textListCaches_;
    std::optional<AuthSession> cachedSession_;
    std::optional<SystemTime> cachedSessionAt_;
    // Bumped by clearCaches, so that a session read started before it is not kept.
    unsigned sessionGeneration_ = 0;
    framework::ValueNotifier<int> unreadMessages_{0};
    framework::ValueNotifier<int> unreadNotices_{0};
    framework::ValueNotifier<std::optional<std::string>> ownExpertProfile_;
};

// The message, field and code the service gives in a refusal ({"message", "code", "data"} or an
// "error" object), or none; and the Bengali message of a bare status.
std::optional<std::string> restErrorMessage(const RestResponse& response);
std::string restErrorField(const RestResponse& response);
std::optional<std::string> restErrorCode(const RestResponse& response);
std::string restStatusMessage(int status);

}  // namespace quillmark
