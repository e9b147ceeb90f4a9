#include "services/client/auth_server.h"

#include <nlohmann/json.hpp>

#include "services/client/client_headers.h"
#include "services/client/qt_http_client.h"
#include "shell/common/json_limits.h"

namespace quillmark {

namespace {

framework::Future<HttpResponse> postRefreshToken(ClientHeaders* headers,
                                                 std::shared_ptr<HttpClient> http,
                                                 std::string address,
                                                 const std::string& refreshToken,
                                                 std::chrono::milliseconds limit) {
    if (!headers) {
        return framework::Future<HttpResponse>::failed(
            std::make_exception_ptr(std::runtime_error("no client headers")));
    }
    HttpRequest req;
    req.method = "POST";
    req.url = std::move(address);
    req.body = formEncode({{"refresh_token", refreshToken}});
    req.timeout = limit;
    return headers->serviceHeaders().then([req, http](const HeaderMap& sent) mutable {
        req.headers = HttpFields(sent.begin(), sent.end());
        req.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        return http->send(std::move(req));
    });
}

}  // namespace

HttpAuthServer::HttpAuthServer(std::string mainNamespace, ClientHeaders* headers,
                               std::shared_ptr<HttpClient> http)
    : mainNamespace_(std::move(mainNamespace)), headers_(headers), http_(std::move(http)) {
    if (!http_) http_ = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
}

framework::Future<std::optional<std::string>> HttpAuthServer::refreshAccessToken(
    const std::string& refreshToken) {
    using Answer = std::optional<std::string>;
    return postRefreshToken(headers_, http_, mainNamespace_ + "auth/refresh", refreshToken,
                            kRefreshLimit)
        .then([](const HttpResponse& reply) -> Answer {
            if (!reply.arrived() || reply.status != 200) return std::nullopt;
            const auto json = parseJsonLimited<nlohmann::json>(reply.body, nullptr, false);
            if (!json.is_object()) return std::nullopt;
            const auto token = json.find("access_token");
            if (token == json.end() || !token->is_string()) return std::nullopt;
            return token->get<std::string>();
        })
        .catchError([](std::exception_ptr) { return Answer(); });
}

framework::Future<void> HttpAuthServer::logout(const std::string& refreshToken) {
    return postRefreshToken(headers_, http_, mainNamespace_ + "auth/logout", refreshToken,
                            kLogoutLimit)
        .then([](const HttpResponse&) {})
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark
