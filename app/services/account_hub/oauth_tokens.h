#pragma once
// The small cryptographic pieces of an OAuth authorisation with PKCE: random URL-safe tokens,
// base64url without padding, the S256 code challenge, a comparison that takes the same time
// wherever two texts differ, and form encoding with spaces as "+".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "services/client/http_client.h"

namespace quillmark {

// Fills `count` bytes at `out` with independent draws in 0..255.
using SecureRandom = std::function<void(std::uint8_t* out, std::size_t count)>;

// The operating system's cryptographically secure source.
SecureRandom systemSecureRandom();

// Base64url (RFC 4648 alphabet "-" and "_") with every "=" removed.
std::string base64UrlNoPadding(std::string_view bytes);

// `count` random bytes, base64url without padding (43 characters for 32, 86 for 64).
std::string randomUrlSafeToken(std::size_t count, const SecureRandom& random);

// base64url without padding of the SHA-256 of the verifier's UTF-8 bytes.
std::string pkceChallengeOf(std::string_view verifier);

// Equality whose running time depends only on the lengths, not on where the texts differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

// application/x-www-form-urlencoded: letters, digits and "*-._" kept, space as "+", every other
// byte as %XX.
std::string formUrlEncode(const HttpFields& fields);

// `endpoint` with `fields` added to its query (parameters already there are kept).
std::string withQuery(const std::string& endpoint, const HttpFields& fields);

}  // namespace quillmark
