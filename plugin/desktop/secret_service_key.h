#pragma once
// The session key in the desktop's Secret Service (through libsecret). Kept apart from Qt code:
// the GLib headers and Qt's keyword macros do not mix.

#include <cstdint>
#include <optional>
#include <vector>

namespace quillmark::desktop {

struct SecretServiceLookup {
    enum class Kind { unavailable, missing, found } kind = Kind::unavailable;
    std::vector<uint8_t> key;  // set when found; the caller wipes it
};

// What answers for the Secret Service. The program asks libsecret; a test puts a keyring of its
// own in its place (one that is absent, or that holds an item) and takes it away again.
class SecretServiceBackend {
  public:
    virtual ~SecretServiceBackend() = default;
    virtual SecretServiceLookup lookup() = 0;
    virtual bool store(const std::vector<uint8_t>& key) = 0;
    virtual bool clear() = 0;
};
// `backend` null: libsecret again. The backend must outlive its use.
void setSecretServiceBackend(SecretServiceBackend* backend);

// Asks the Secret Service for the session key. `unavailable` when no service answers, `missing`
// when it answers without a usable key.
SecretServiceLookup lookupSecretServiceKey();

// Stores `key` in the default collection; false when the service refuses or does not answer.
bool storeSecretServiceKey(const std::vector<uint8_t>& key);

// Removes the key; for tests and for signing a user out of this machine for good.
bool clearSecretServiceKey();

}  // namespace quillmark::desktop
