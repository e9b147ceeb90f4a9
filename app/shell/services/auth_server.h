#pragma once
// The two session requests to the maker's web service: renewing the access token and ending the
// session. The service-client layer installs the real one; the default cannot reach the service.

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

}  // namespace quillmark
