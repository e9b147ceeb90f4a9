#pragma once
// The signed-in user's session as the application library sees it.

#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"

namespace quillmark {

struct AuthSession {
    // The complete Authorization value: "Bearer " followed by the access token.
    std::string authHeader;
    std::string displayName;
    std::string email;
    std::string avatarUrl;
    // For renewing the access token; an empty stored value reads as none.
    std::optional<std::string> refreshToken;

    bool operator==(const AuthSession&) const = default;
};

// Yields the stored session, or none.
using SessionLoader = std::function<framework::Future<std::optional<AuthSession>>()>;

}  // namespace quillmark
