#pragma once
// Sealing of the session blob: AES-256-GCM under a random per-user key. The key lives in the
// desktop's Secret Service when one answers, else in a key file readable only by the user in
// the user's config folder. A setting string (the entropy) is bound into every blob, so a blob
// sealed under another key or another entropy does not open.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillmark {

// The first 8 bytes of "auth.dat".
inline constexpr char kSessionFileMagic[] = "QMRKAUT1";
inline constexpr size_t kSessionFileMagicSize = 8;

// Built-in default of the entropy setting; files written under it stay readable as long as it
// is not changed.
inline constexpr char kDefaultSessionEntropy[] = "Quillmark desktop session store v1.";
static_assert(sizeof(kDefaultSessionEntropy) - 1 == 35);

enum class SessionKeyStore {
    automatic,  // the Secret Service when it answers, else the key file
    file,       // the key file only (machines without a usable Secret Service)
};

struct SessionProtection {
    std::string entropy = kDefaultSessionEntropy;
    SessionKeyStore keyStore = SessionKeyStore::automatic;
};

// "<user config folder>/Quillmark/NativeFiles.ini", where the native side keeps its settings;
// the folder is made (mode 0700) when missing.
std::string nativeSettingsPath();
// "<user config folder>/Quillmark/session.key".
std::string sessionKeyFilePath();

// Reads "SessionEntropy" (non-empty text; else the default) and "SessionKeyStore" ("file" or
// anything else for automatic) from the native settings.
SessionProtection readSessionProtection();

// The session key; with `create`, a new random key is made and kept when none exists. None when
// no key exists (and `create` is false) or none could be kept. The caller wipes the key.
std::optional<std::vector<uint8_t>> sessionKey(const SessionProtection& protection, bool create);

// The keys that may have sealed a session, as far as they can be had now, and whether they are
// all of them: false when a place the key may live did not answer (no Secret Service on the bus
// yet) or held no key, so a blob that none of them opens may still be sound. The caller wipes
// the keys.
struct SessionKeysInHand {
    std::vector<std::vector<uint8_t>> keys;
    bool complete = false;
};
SessionKeysInHand sessionKeysInHand(const SessionProtection& protection);

// Seals `plain` with `key`; the blob is [version 1][12-byte nonce][cipher text][16-byte tag].
std::optional<std::vector<uint8_t>> sealSessionBlob(std::span<const uint8_t> key,
                                                    const std::string& entropy,
                                                    std::span<const uint8_t> plain);
// Opens a sealed blob; none when it is malformed or fails authentication. The caller wipes the
// plain text.
std::optional<std::vector<uint8_t>> openSessionBlob(std::span<const uint8_t> key,
                                                    const std::string& entropy,
                                                    std::span<const uint8_t> blob);

// Overwrites a buffer with zeros in a way the optimiser keeps.
void wipeBytes(std::vector<uint8_t>& bytes);
void wipeText(std::string& text);

}  // namespace quillmark
