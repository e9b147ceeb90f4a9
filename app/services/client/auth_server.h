#pragma once
// The two session requests to the maker's web service: renewing the access token and ending the
// session.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"

namespace quillmark {

class AuthServer {
  public:
    virtual ~AuthServer() = default;
    // A new access token (without the "Bearer " prefix), or none. Never fails.
    virtual framework::Future<std::optional<std::string>> refreshAccessToken(
        const std::string& refreshToken) = 0;
    // Ends the session on the service (5-second limit); completes either way.
    virtual framework::Future<void> logout(const std::string& refreshToken) = 0;
};

// Without a network client: no renewal, and nothing to tell the service at logout.
class UnavailableAuthServer final : public AuthServer {
  public:
    framework::Future<std::optional<std::string>> refreshAccessToken(const std::string&) override {
        return framework::readyFuture(std::optional<std::string>());
    }
    framework::Future<void> logout(const std::string&) override { return framework::readyFuture(); }
};

class ClientHeaders;
class HttpClient;

// The requests over HTTP: form posts of "refresh_token" to "auth/refresh" and "auth/logout" of
// the main namespace, with the installation and common headers, each on a fresh connection.
class HttpAuthServer final : public AuthServer {
  public:
    static constexpr std::chrono::seconds kRefreshLimit{15};
    static constexpr std::chrono::seconds kLogoutLimit{5};

    // `mainNamespace` ends with "/wp-json/quillmark/v1/"; `headers` outlives the server.
    HttpAuthServer(std::string mainNamespace, ClientHeaders* headers,
                   std::shared_ptr<HttpClient> http = {});

    framework::Future<std::optional<std::string>> refreshAccessToken(
        const std::string& refreshToken) override;
    framework::Future<void> logout(const std::string& refreshToken) override;

  private:
    std::string mainNamespace_;
    ClientHeaders* headers_;
    std::shared_ptr<HttpClient> http_;
};

}  // namespace quillmark
