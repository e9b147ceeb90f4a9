#include "services/client/account_service.h"

#include <limits>

#include "services/client/client_headers.h"
#include "services/client/qt_http_client.h"
#include "services/client/service_endpoints.h"
#include "shell/common/json_limits.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

const char* const kNoConnection = "ইন্টারনেট সংযোগ পরীক্ষা করুন";
const char* const kRequestFailed = "অনুরোধটি ব্যর্থ হয়েছে";

std::optional<Json> strictObject(const std::string& body) {
    Json value = parseJsonLimited<Json>(body, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

std::optional<std::string> textAt(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

framework::ValueNotifier<std::int64_t>& signedInAccountId() {
    static auto* id = new framework::ValueNotifier<std::int64_t>(0);
    return *id;
}

std::optional<std::int64_t> readAccountId(const Json& profile) {
    if (!profile.is_object()) return std::nullopt;
    const auto found = profile.find("id");
    if (found == profile.end()) return std::nullopt;
    std::int64_t id = 0;
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        id = static_cast<std::int64_t>(value);
    } else if (found->is_number_integer()) {
        id = found->get<std::int64_t>();
    } else {
        return std::nullopt;
    }
    if (id <= 0) return std::nullopt;
    return id;
}

AccountService::AccountService(Collaborators collaborators) : c_(std::move(collaborators)) {
    if (!c_.http) c_.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
}

framework::Future<Json> AccountService::postAccountForm(const std::string& path,
                                                        const HttpFields& fields) {
    HttpRequest req;
    req.method = "POST";
    req.url = serviceEndpointOf(c_.webHost, path);
    req.body = formEncode(fields);
    req.timeout = kRequestLimit;
    framework::Future<HeaderMap> headers =
        c_.headers ? c_.headers->serviceHeaders()
                   : framework::Future<HeaderMap>::failed(
                         std::make_exception_ptr(std::runtime_error("no client headers")));
    return headers
        .then([req, http = c_.http](const HeaderMap& sent) mutable {
            req.headers = HttpFields(sent.begin(), sent.end());
            req.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
            return http->send(std::move(req));
        })
        .catchError([](std::exception_ptr) {
            HttpResponse none;
            none.failure = HttpFailure::offline;
            return none;
        })
        .then([](const HttpResponse& reply) -> Json {
            if (!reply.arrived()) throw AccountServiceError(kNoConnection);
            const std::optional<Json> object = strictObject(reply.body);
            if (reply.status == 200 && object) return *object;
            if (object) {
                const auto error = object->find("error");
                if (error != object->end() && error->is_object()) {
                    std::optional<std::string> email;
                    if (const auto details = error->find("details");
                        details != error->end() && details->is_object()) {
                        email = textAt(*details, "email");
                    }
                    throw AccountServiceError(textAt(*error, "message").value_or(kRequestFailed),
                                              textAt(*error, "code").value_or(""), email);
                }
            }
            throw AccountServiceError(std::string(kRequestFailed) + " (" +
                                      std::to_string(reply.status) + ")");
        });
}

framework::Future<AuthSession> AccountService::establishSession(const Json& reply) {
    const std::optional<std::string> access = textAt(reply, "access_token");
    const std::optional<std::string> refresh = textAt(reply, "refresh_token");
    if (!access || !refresh) {
        return framework::Future<AuthSession>::failed(
            std::make_exception_ptr(AccountServiceError("লগইন ব্যর্থ হয়েছে")));
    }
    AuthSession base;
    base.authHeader = "Bearer " + *access;
    if (const auto user = reply.find("user"); user != reply.end() && user->is_object()) {
        base.displayName = textAt(*user, "name").value_or("");
        base.email = textAt(*user, "email").value_or("");
    }
    base.refreshToken = *refresh;

    HttpRequest profile;
    profile.method = "GET";
    profile.url = serviceAddress(c_.webHost, kUserProfilePath);
    profile.headers = {{"Authorization", base.authHeader}};
    profile.timeout = kRequestLimit;
    // Until the profile names the new account, no account's marks are used.
    signedInAccountId().setValue(0);
    return c_.http->send(std::move(profile))
        .then([base](const HttpResponse& answer) {
            if (!answer.arrived() || answer.status != 200) return base;
            const std::optional<Json> object = strictObject(answer.body);
            if (!object) return base;
            signedInAccountId().setValue(readAccountId(*object).value_or(0));
            AuthSession session = base;
            // A value of an unexpected type keeps the base session whole.
            const auto field = [&](const char* key, const std::string& fallback) {
                const auto found = object->find(key);
                if (found == object->end() || found->is_null()) return fallback;
                return found->get<std::string>();
            };
            session.displayName = field("name", base.displayName);
            session.email = field("email", base.email);
            session.avatarUrl.clear();
            if (const auto urls = object->find("avatar_urls");
                urls != object->end() && !urls->is_null()) {
                if (!urls->is_object()) throw std::runtime_error("avatar_urls is not an object");
                for (const char* size : {"96", "48", "24"}) {
                    const auto url = urls->find(size);
                    if (url != urls->end() && !url->is_null()) {
                        session.avatarUrl = url->get<std::string>();
                        break;
                    }
                }
            }
            return session;
        })
        .catchError([base](std::exception_ptr) { return base; })
        .then([this](const AuthSession& session) {
            framework::Future<void> saved =
                c_.saveSession ? c_.saveSession(session) : framework::readyFuture();
            return saved.catchError([](std::exception_ptr) {}).then([session] { return session; });
        });
}

framework::Future<void> AccountService::refreshAccountId(SessionLoader loadSession) {
    if (!loadSession) return framework::readyFuture();
    framework::Future<std::optional<AuthSession>> loaded;
    try {
        loaded = loadSession();
    } catch (...) {
        return framework::readyFuture();
    }
    return loaded
        .then([this](const std::optional<AuthSession>& session) {
            if (!session || session->authHeader.empty()) {
                signedInAccountId().setValue(0);
                return framework::readyFuture();
            }
            HttpRequest profile;
            profile.method = "GET";
            profile.url = serviceAddress(c_.webHost, kUserProfilePath);
            profile.headers = {{"Authorization", session->authHeader}};
            profile.timeout = kRequestLimit;
            return c_.http->send(std::move(profile)).then([](const HttpResponse& answer) {
                if (!answer.arrived() || answer.status != 200) return;
                const std::optional<Json> object = strictObject(answer.body);
                if (!object) return;
                if (const std::optional<std::int64_t> id = readAccountId(*object))
                    signedInAccountId().setValue(*id);
            });
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<std::string> AccountService::registerAccount(const std::string& name,
                                                               const std::string& email,
                                                               const std::string& mobile,
                                                               const std::string& password) {
    return postAccountForm(
               "auth/register",
               {{"name", name}, {"email", email}, {"mobile", mobile}, {"password", password}})
        .then([email](const Json& reply) { return textAt(reply, "email").value_or(email); });
}

framework::Future<AuthSession> AccountService::verifyEmailCode(const std::string& email,
                                                               const std::string& code) {
    return postAccountForm("auth/verify-email", {{"email", email}, {"code", code}})
        .then([this](const Json& reply) { return establishSession(reply); });
}

framework::Future<AuthSession> AccountService::signInWithPassword(const std::string& identifier,
                                                                  const std::string& password) {
    return postAccountForm("auth/login", {{"identifier", identifier}, {"password", password}})
        .then([this](const Json& reply) { return establishSession(reply); });
}

framework::Future<AuthSession> AccountService::signInWithGoogle(const std::string& idToken) {
    return postAccountForm("auth/google", {{"id_token", idToken}}).then([this](const Json& reply) {
        return establishSession(reply);
    });
}

framework::Future<void> AccountService::resendVerificationCode(const std::string& email) {
    return postAccountForm("auth/resend-code", {{"email", email}}).then([](const Json&) {});
}

framework::Future<HttpResponse> AccountService::sendDelete(const std::string& authorization,
                                                           const std::string& refreshToken) {
    HttpRequest req;
    req.method = "DELETE";
    req.url = serviceEndpointOf(c_.webHost, "account");
    req.headers = {{"Authorization", authorization},
                   {"Content-Type", "application/x-www-form-urlencoded"}};
    req.body = formEncode({{"refresh_token", refreshToken}});
    req.timeout = kRequestLimit;
    return c_.http->send(std::move(req)).then([](const HttpResponse& reply) {
        if (!reply.arrived()) throw AccountServiceError(kNoConnection);
        return reply;
    });
}

framework::Future<void> AccountService::deleteAccount(const AuthSession& session) {
    const std::string refresh = session.refreshToken.value_or("");
    return sendDelete(session.authHeader, refresh)
        .then([this, refresh](const HttpResponse& first) -> framework::Future<HttpResponse> {
            if (first.status != 401 || refresh.empty() || !c_.refreshAccessToken) {
                return framework::readyFuture(first);
            }
            return c_.refreshAccessToken(refresh)
                .catchError([](std::exception_ptr) { return std::optional<std::string>(); })
                .then([this, refresh, first](const std::optional<std::string>& token) {
                    if (!token) return framework::readyFuture(first);
                    return sendDelete("Bearer " + *token, refresh);
                });
        })
        .then([](const HttpResponse& last) {
            if (last.status == 200) return;
            if (last.status == 403) {
                throw AccountServiceError("অ্যাডমিন অ্যাকাউন্ট অ্যাপ থেকে মোছা যাবে না",
                                          "STAFF_ACCOUNT");
            }
            throw AccountServiceError("অ্যাকাউন্ট মোছা যায়নি (" + std::to_string(last.status) + ")");
        });
}

}  // namespace quillmark
