/*
 * Keeps one 32-byte session key in the desktop keyring, as hex because libsecret passwords are
 * text. Lookup, store and clear use the same schema and purpose attribute, so they meet the same
 * item. A backend that is set takes over all three before libsecret is called.
 */
#include "plugin/desktop/secret_service_key.h"

#include <libsecret/secret.h>
#include <openssl/crypto.h>

#include <cstring>
#include <string>

namespace quillmark::desktop {

namespace {

// The stored text is twice as long: 64 hex digits.
constexpr size_t kKeyBytes = 32;

// The schema name and attribute identify the stored item; changing either would leave existing
// keys unfound.
const SecretSchema* sessionKeySchema() {
    static const SecretSchema schema = {
        "quillmark.session-key",
        SECRET_SCHEMA_NONE,
        {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

constexpr const char* kPurpose = "session";

// Not owned; null means libsecret answers.
SecretServiceBackend* answeringBackend = nullptr;

// Takes lowercase only, as storeSecretServiceKey writes it; -1 marks any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

void setSecretServiceBackend(SecretServiceBackend* backend) {
    answeringBackend = backend;
}

SecretServiceLookup lookupSecretServiceKey() {
    if (answeringBackend != nullptr) return answeringBackend->lookup();
    SecretServiceLookup lookup;
    GError* error = nullptr;
    gchar* text = secret_password_lookup_sync(sessionKeySchema(), nullptr, &error, "purpose",
                                              kPurpose, nullptr);
    if (error != nullptr) {
        // The message may name the bus address; it is not passed on.
        g_error_free(error);
        if (text != nullptr) secret_password_free(text);
        return lookup;
    }
    // No error means the service answered. The kind stays `missing` for an absent item, a wrong
    // length or a bad digit.
    lookup.kind = SecretServiceLookup::Kind::missing;
    if (text == nullptr) return lookup;
    const size_t length = std::strlen(text);
    if (length == kKeyBytes * 2) {
        std::vector<uint8_t> key(kKeyBytes);
        bool ok = true;
        for (size_t i = 0; i < kKeyBytes && ok; ++i) {
            const int high = hexDigit(text[2 * i]);
            const int low = hexDigit(text[2 * i + 1]);
            ok = high >= 0 && low >= 0;
            // "3f" gives high 3 and low 15, so 0x3f. After a bad digit the byte is meaningless,
            // but the loop ends and the key is dropped.
            key[i] = static_cast<uint8_t>((high << 4) | (low & 0xF));
        }
        if (ok) {
            lookup.kind = SecretServiceLookup::Kind::found;
            lookup.key = std::move(key);
        } else {
            OPENSSL_cleanse(key.data(), key.size());
        }
    }
    // Wipes the text before freeing it.
    secret_password_free(text);
    return lookup;
}

bool storeSecretServiceKey(const std::vector<uint8_t>& key) {
    if (answeringBackend != nullptr) return answeringBackend->store(key);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(key.size() * 2, '0');
    for (size_t i = 0; i < key.size(); ++i) {
        text[2 * i] = kDigits[key[i] >> 4];
        text[2 * i + 1] = kDigits[key[i] & 0xF];
    }
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        sessionKeySchema(), SECRET_COLLECTION_DEFAULT, "Quillmark session key", text.c_str(),
        nullptr, &error, "purpose", kPurpose, nullptr);
    // Wiped before the result is examined, so the hex copy goes on failure too.
    OPENSSL_cleanse(text.data(), text.size());
    if (error != nullptr) {
        g_error_free(error);
        return false;
    }
    return stored != FALSE;
}

bool clearSecretServiceKey() {
    if (answeringBackend != nullptr) return answeringBackend->clear();
    GError* error = nullptr;
    // The result is ignored: having nothing to remove counts as success, and only an error gives
    // false.
    secret_password_clear_sync(sessionKeySchema(), nullptr, &error, "purpose", kPurpose, nullptr);
    if (error != nullptr) {
        g_error_free(error);
        return false;
    }
    return true;
}

}  // namespace quillmark::desktop
