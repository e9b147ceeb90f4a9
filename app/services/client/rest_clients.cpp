#include "services/client/rest_clients.h"

#include <QString>
#include <cctype>

#include "services/client/http_client.h"
#include "services/client/qt_http_client.h"
#include "services/client/service_client.h"
#include "services/client/session_service.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/common/text_forms.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

const char* const kSignedOutMessage = "আবার লগইন করুন।";
const char* const kFailedMessage = "কাজটি করা যায়নি।";

// The ordinary string form of a JSON value: a text as itself, anything else as JSON text.
std::string textForm(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

// Strict UTF-8 JSON: malformed bytes or JSON give none.
std::optional<Json> strictJson(const std::string& body) {
    Json value = parseJsonLimited<Json>(body, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

HttpFields toFields(const HeaderMap& headers) {
    return HttpFields(headers.begin(), headers.end());
}

std::string asciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A key whose value is null counts as absent: a refusal's null "message" must not reach the
// user as the word "null".
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::optional<std::string> textMember(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

}  // namespace

// ---- simple client ----

SimpleRestClient::SimpleRestClient(std::string base) {
    // The app-wide client: the signed-in user's Authorization from the session service, the
    // app-wide identification headers.
    c_.base = std::move(base);
    c_.tokenProvider = [] {
        return sessionService().loadAuthSession().then(
            [](const std::optional<AuthSession>& session) -> std::optional<std::string> {
                if (!session || session->authHeader.empty()) return std::nullopt;
                return session->authHeader;
            });
    };
    c_.headers = &clientHeaders();
}

SimpleRestClient::SimpleRestClient(Collaborators collaborators) : c_(std::move(collaborators)) {}

SimpleRestClient::~SimpleRestClient() = default;

framework::Future<HeaderMap> SimpleRestClient::authorizedHeaders() {
    framework::Future<std::optional<std::string>> token =
        c_.tokenProvider ? c_.tokenProvider()
                         : framework::readyFuture(std::optional<std::string>());
    return token.then(
        [this](const std::optional<std::string>& value) -> framework::Future<HeaderMap> {
            if (!value) throw SimpleRestError(401, "SIGNED_OUT", kSignedOutMessage);
            if (!c_.headers) {
                throw SimpleRestError(0, "OFFLINE",
                                      "সার্ভারে পৌঁছানো যায়নি। ইন্টারনেট দেখে আবার চেষ্টা করুন।");
            }
            return c_.headers->serviceHeaders().then([authorization = *value](HeaderMap headers) {
                headers["Authorization"] = authorization;
                headers["Accept"] = "application/json";
                return headers;
            });
        });
}

framework::Future<Json> SimpleRestClient::request(const std::string& method,
                                                  const std::string& path,
                                                  const std::map<std::string, std::string>& query,
                                                  const std::optional<Json>& body) {
    HttpRequest req;
    req.url = c_.base + path;
    req.query = HttpFields(query.begin(), query.end());
    req.timeout = kRequestLimit;
    if (method == "GET") {
        req.method = "GET";
    } else {
        req.method = "POST";
        req.body = body ? body->dump() : std::string("{}");
    }
    return authorizedHeaders().then([this, req](const HeaderMap& headers) mutable {
        req.headers = toFields(headers);
        if (req.method == "POST") req.headers.emplace_back("Content-Type", "application/json");
        std::shared_ptr<HttpClient> http = c_.http;
        if (!http) http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        return http->send(std::move(req)).then([](const HttpResponse& reply) {
            if (!reply.arrived()) throw SimpleRestError(0, "OFFLINE", offlineMessage());
            const std::optional<Json> decoded = strictJson(reply.body);
            const Json map = decoded && decoded->is_object() ? *decoded : Json::object();
            if (reply.status >= 200 && reply.status <= 299) return map;
            std::string code;
            std::string message;
            if (const Json* error = member(map, "error"); error && error->is_object()) {
                const Json* c = member(*error, "code");
                code = c ? textForm(*c) : std::string();
                const Json* m = member(*error, "message");
                message = m ? textForm(*m) : std::string(kFailedMessage);
            } else {
                const Json* c = member(map, "code");
                code = c ? textForm(*c) : "HTTP_" + std::to_string(reply.status);
                const std::optional<std::string> text = textMember(map, "message");
                if (reply.status == 401 || reply.status == 403) {
                    message = "এই কাজের অনুমতি নেই।";
                } else if (text && !text->empty()) {
                    message = kFailedMessage;
                } else {
                    message = "কাজটি করা যায়নি। একটু পরে চেষ্টা করুন।";
                }
            }
            throw SimpleRestError(reply.status, code, message);
        });
    });
}

// ---- community client ----

std::optional<std::string> RestResponse::header(std::string_view name) const {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto found = headers.find(lower);
    if (found == headers.end()) return std::nullopt;
    return found->second;
}

RestResponse readRestResponse(const HttpResponse& reply) {
    RestResponse response;
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) response.headers[asciiLower(name)] = value;
    // Malformed sequences become replacement characters.
    const std::string text =
        QString::fromUtf8(reply.body.data(), static_cast<qsizetype>(reply.body.size()))
            .toStdString();
    const std::string body = trimmedBlanks(text);
    if (!body.empty()) {
        Json value = parseJsonLimited<Json>(body, nullptr, /*allow_exceptions=*/false);
        if (!value.is_discarded()) response.body = std::move(value);
    }
    return response;
}

std::optional<std::string> restErrorCode(const RestResponse& response) {
    if (!response.body) return std::nullopt;
    if (auto code = textMember(*response.body, "code")) return code;
    if (const Json* error = member(*response.body, "error")) return textMember(*error, "code");
    return std::nullopt;
}

std::string restErrorField(const RestResponse& response) {
    if (!response.body) return std::string();
    const Json* data = member(*response.body, "data");
    if (!data) return std::string();
    return textMember(*data, "field").value_or(std::string());
}

std::optional<std::string> restErrorMessage(const RestResponse& response) {
    if (!response.body || !response.body->is_object()) return std::nullopt;
    std::optional<std::string> candidate = textMember(*response.body, "message");
    if (const Json* error = member(*response.body, "error")) {
        if (auto nested = textMember(*error, "message")) candidate = nested;
    }
    if (!candidate) return std::nullopt;
    if (restErrorCode(response) == std::optional<std::string>("rest_no_route")) {
        return std::string("এই সুবিধাটি এখনও চালু হয়নি");
    }
    // Markup tags removed: from an opening angle bracket to the next closing one.
    std::string plain;
    for (std::size_t i = 0; i < candidate->size(); ++i) {
        if ((*candidate)[i] == '<') {
            const std::size_t close = candidate->find('>', i + 1);
            if (close != std::string::npos && close > i + 1) {
                i = close;
                continue;
            }
        }
        plain += (*candidate)[i];
    }
    plain = trimmedBlanks(plain);
    if (plain.empty()) return std::nullopt;
    return plain;
}

std::string restStatusMessage(int status) {
    switch (status) {
        case 401:
            return "আবার লগইন করুন";
        case 403:
            return "এই কাজের অনুমতি নেই";
        case 404:
            return "এই সুবিধাটি এখনও চালু হয়নি";
        case 409:
            return "আপনি আগেই রিভিউ দিয়েছেন";
        case 413:
            return "ফাইলটি খুব বড়, ছোট ফাইল দিন";
        case 429:
            return "একটু পরে আবার চেষ্টা করুন";
        default:
            return "সার্ভারে সমস্যা হয়েছে (" + std::to_string(status) + ")";
    }
}

CommunityRestClient::CommunityRestClient(Collaborators collaborators)
    : c_(std::move(collaborators)) {
    if (!c_.http) c_.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    if (!c_.clock) c_.clock = systemNow;
}

CommunityRestClient::~CommunityRestClient() {
    *alive_ = false;
}

void CommunityRestClient::clearCaches() {
    directoryPages_.clear();
    expertProfiles_.clear();
    for (auto& list : cachedLists_) list.reset();
    for (auto& cache : textListCaches_) cache.clear();
    cachedSession_.reset();
    cachedSessionAt_.reset();
    ++sessionGeneration_;
    unreadMessages_.setValue(0);
    unreadNotices_.setValue(0);
    ownExpertProfile_.setValue(std::nullopt);
}

namespace {

// A request whose client went away while it waited.
void requireClient(const std::shared_ptr<bool>& alive) {
    if (!*alive) throw CommunityRestError("অনুরোধটি ব্যর্থ হয়েছে", 0, "", "", false);
}

}  // namespace

framework::Future<std::optional<AuthSession>> CommunityRestClient::currentSession(bool force) {
    using Answer = std::optional<AuthSession>;
    if (!force && cachedSession_ && cachedSessionAt_ &&
        c_.clock() - *cachedSessionAt_ < kSessionCacheAge) {
        return framework::readyFuture(cachedSession_);
    }
    const SessionLoader& loader = force && c_.renewSession ? c_.renewSession : c_.loadSession;
    framework::Future<Answer> load = loader ? loader() : framework::readyFuture(Answer());
    return load.catchError([](std::exception_ptr) { return Answer(); })
        .then([this, alive = alive_, generation = sessionGeneration_](const Answer& session) {
            if (!*alive || generation != sessionGeneration_) return session;
            cachedSession_ = session;
            cachedSessionAt_ = c_.clock();
            return session;
        });
}

framework::Future<RestResponse> CommunityRestClient::send(
    const std::string& method, const std::string& address,
    const std::map<std::string, std::string>& form, const std::optional<std::string>& authorization,
    const std::optional<Json>& json) {
    HttpRequest req;
    // The address may carry its query already encoded; the client sends it as it stands.
    req.url = address;
    req.timeout = timeout_;
    req.headers.emplace_back("Accept", "application/json");
    if (authorization) req.headers.emplace_back("Authorization", *authorization);
    if (deviceId_ && !deviceId_->empty() && address.rfind(c_.communityBase, 0) == 0 &&
        !c_.communityBase.empty()) {
        req.headers.emplace_back("X-QMRK-Device", *deviceId_);
    }
    if (method == "POST" && json) {
        req.method = "POST";
        req.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
        req.body = json->dump();
    } else if (method == "POST") {
        req.method = "POST";
        req.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        req.body = formEncode(HttpFields(form.begin(), form.end()));
    } else {
        req.method = "GET";
    }
    return c_.http->send(std::move(req)).then([](const HttpResponse& reply) {
        switch (reply.failure) {
            case HttpFailure::none:
                return readRestResponse(reply);
            case HttpFailure::timeout:
                throw CommunityRestError("সার্ভার সাড়া দিচ্ছে না, আবার চেষ্টা করুন", 0, "", "", true);
            case HttpFailure::offline:
            case HttpFailure::unavailable:
                throw CommunityRestError("ইন্টারনেট সংযোগ পরীক্ষা করুন", 0, "", "", true);
        }
        throw CommunityRestError("অনুরোধটি ব্যর্থ হয়েছে", 0, "", "", false);
    });
}

framework::Future<RestResponse> CommunityRestClient::request(
    const std::string& method, const std::string& address,
    const std::map<std::string, std::string>& query,
    const std::optional<std::map<std::string, std::string>>& form, const std::optional<Json>& json,
    RestAuthMode mode) {
    std::string full = address;
    if (!query.empty()) {
        const auto mark = full.find('?');
        if (mark != std::string::npos) full.erase(mark);
        full += "?" + formEncode(HttpFields(query.begin(), query.end()));
    }
    const std::map<std::string, std::string> fields =
        form.value_or(std::map<std::string, std::string>());

    framework::Future<std::optional<AuthSession>> session =
        mode == RestAuthMode::none ? framework::readyFuture(std::optional<AuthSession>())
                                   : currentSession(false);
    return session.then([this, alive = alive_, method, full, fields, json,
                         mode](const std::optional<AuthSession>& current) {
        requireClient(alive);
        if (!current && mode == RestAuthMode::required) {
            throw CommunityRestError("আগে লগইন করুন", 401, "", "rest_not_logged_in", false);
        }
        std::optional<std::string> authorization;
        if (current) authorization = current->authHeader;
        return send(method, full, fields, authorization, json)
            .then([this, alive, method, full, fields, json, mode,
                   authorization](const RestResponse& first) -> framework::Future<RestResponse> {
                requireClient(alive);
                if (first.status != 401 || mode == RestAuthMode::none) {
                    return framework::readyFuture(first);
                }
                return currentSession(true).then(
                    [this, alive, method, full, fields, json, authorization,
                     first](const std::optional<AuthSession>& reloaded) {
                        requireClient(alive);
                        const bool changed =
                            reloaded && (!authorization || reloaded->authHeader != *authorization);
                        framework::Future<RestResponse> retried =
                            changed ? send(method, full, fields, reloaded->authHeader, json)
                                    : framework::readyFuture(first);
                        return retried.then([](const RestResponse& last) {
                            if (last.status == 401) {
                                throw CommunityRestError(
                                    "আবার লগইন করুন", 401, "",
                                    restErrorCode(last).value_or("rest_not_logged_in"), false);
                            }
                            return last;
                        });
                    });
            })
            .then([](const RestResponse& response) {
                if (response.status >= 200 && response.status <= 299) return response;
                throw CommunityRestError(
                    restErrorMessage(response).value_or(restStatusMessage(response.status)),
                    response.status, restErrorField(response),
                    restErrorCode(response).value_or(std::string()), false);
            });
    });
}

framework::Future<std::optional<Json>> CommunityRestClient::getJson(
    const std::string& address, const std::map<std::string, std::string>& query,
    RestAuthMode mode) {
    return request("GET", address, query, std::nullopt, std::nullopt, mode)
        .then([](const RestResponse& response) { return response.body; });
}

}  // namespace quillmark
