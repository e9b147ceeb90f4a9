#pragma once
// What every community screen shares on top of the app's one community client: the two address
// spaces of the service, the service's refusal read into a ready-to-show error, the two tests that
// tell a sign-in prompt and a not-yet-offered feature from a failure, and the client operations
// beyond the plain request (a POST, the signed-in test and the multipart upload).
//
// The client itself (requests with their auth modes, the one retry after a forced session reload,
// the session cache, the unread counters) is `CommunityRestClient` of the service layer; this
// header re-exports it together with `RestAuthMode`, `RestResponse` and `CommunityRestError`.

#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "framework/future.h"
#include "services/client/rest_clients.h"
#include "services/client/service_errors.h"
#include "storage/files/file_picking.h"

namespace quillmark {

class HttpClient;

using CommunityFields = std::map<std::string, std::string>;
using CommunityJson = nlohmann::ordered_json;

// The community base ("<host>/wp-json/quillmark-community/v1") or the directory base followed by
// `path` (which starts with "/").
std::string communityAddress(const CommunityRestClient& client, std::string_view path);
std::string directoryAddress(const CommunityRestClient& client, std::string_view path);

// The one shared client every community screen uses: the app's community client, or the one a
// test put in its place.
CommunityRestClient& serviceRestClientOf();
// Puts `client` in place of the app's client (none: back to the app's). For tests and tools that
// run against another service.
void useServiceRestClient(CommunityRestClient* client);

// The service's own message of a refusal: the nested "error"."message" over the top-level
// "message"; "এই সুবিধাটি এখনও চালু হয়নি" for the code "rest_no_route"; markup tags removed and
// the rest trimmed; none when nothing usable is left.
std::optional<std::string> restServiceMessage(const RestResponse& response);
// The top-level "code", else "error"."code"; none when neither is a text.
std::optional<std::string> restServiceCode(const RestResponse& response);
// "data"."field", or the empty text.
std::string restServiceField(const RestResponse& response);
// The error of a refused request: the service's message (else the status text), its code (else
// ""), its field, network false.
CommunityRestError failedRequestError(const RestResponse& response);

// The service does not offer the feature yet: code "rest_no_route", or 404 without a code.
bool isRestNoRoute(const CommunityRestError& error);
// The user must sign in: status 401, or code "rest_not_logged_in" or "login_required".
bool isRestNotLoggedIn(const CommunityRestError& error);

// A signed-in GET (or as `mode` says) through the client's request; gives the decoded body.
framework::Future<std::optional<CommunityJson>> communityGetJson(
    CommunityRestClient& client, const std::string& address, const CommunityFields& query = {},
    RestAuthMode mode = RestAuthMode::required);
// A POST through the client's request: `json` as the JSON body when given, else `form` (none:
// no fields) URL-encoded. Gives the decoded body; fails with CommunityRestError.
framework::Future<std::optional<CommunityJson>> postJson(
    CommunityRestClient& client, const std::string& address, RestAuthMode mode,
    const std::optional<CommunityFields>& form = std::nullopt,
    const std::optional<CommunityJson>& json = std::nullopt);
// Whether the client's cached session names a signed-in user.
framework::Future<bool> isSignedIn(CommunityRestClient& client);

inline constexpr std::chrono::seconds kCommunityUploadTimeout{60};

// An authenticated multipart/form-data POST: every field a text part and one file part
// `fileField` carrying the file's bytes under its name. One retry after a forced session reload
// on 401 when that finds another sign-in. Gives the decoded body of a 2xx answer; fails with
// CommunityRestError ("আগে লগইন করুন" signed out, "আবার লগইন করুন" on a remaining 401, the upload
// time-out text, the connection text, or the refusal's own error). `http` is the network client
// (none: the app's).
framework::Future<std::optional<CommunityJson>> uploadMultipart(
    CommunityRestClient& client, const std::string& address, const CommunityFields& fields,
    const storage::PickedFile& file, const std::string& fileField = "file",
    std::shared_ptr<HttpClient> http = nullptr);

}  // namespace quillmark
