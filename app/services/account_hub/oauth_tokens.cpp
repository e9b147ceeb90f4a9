/*
 * Provides the text and byte helpers of an OAuth sign-in with PKCE. Random bytes and SHA-256
 * digests both go through base64UrlNoPadding, so tokens and challenges can stand in a URL
 * unescaped. formUrlEncode builds the parameter text, and withQuery places it in an endpoint. The
 * functions keep no state of their own; the random source is passed in by the caller.
 */
#include "services/account_hub/oauth_tokens.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace quillmark {

SecureRandom systemSecureRandom() {
    return [](std::uint8_t* out, std::size_t count) {
        QRandomGenerator* source = QRandomGenerator::system();
        for (std::size_t i = 0; i < count; ++i) {
            // Each draw gives 32 bits, of which the lowest eight are kept.
            out[i] = static_cast<std::uint8_t>(source->generate() & 0xFFu);
        }
    };
}

std::string base64UrlNoPadding(std::string_view bytes) {
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

std::string randomUrlSafeToken(std::size_t count, const SecureRandom& random) {
    std::string bytes(count, '\0');
    random(reinterpret_cast<std::uint8_t*>(bytes.data()), count);
    return base64UrlNoPadding(bytes);
}

std::string pkceChallengeOf(std::string_view verifier) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(verifier.data(), static_cast<qsizetype>(verifier.size())),
        QCryptographicHash::Sha256);
    return base64UrlNoPadding(std::string_view(digest.constData(), digest.size()));
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    const std::size_t length = a.size() > b.size() ? a.size() : b.size();
    // A difference in length has to be recorded here, because the loop reads the shorter text as
    // if padded with zero bytes: "a" and "a" followed by a zero byte would otherwise match.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < length; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        // Differences are gathered without leaving the loop early, which keeps the time
        // independent of their position.
        difference |= static_cast<unsigned>(x ^ y);
    }
    return difference == 0;
}

namespace {

void appendFormComponent(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // Made unsigned before the shifts below, since a negative char would index outside kHex.
        // The byte 0xC3 gives the digits 12 and 3, written "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' ||
                           byte == '.' || byte == '_';
        if (plain) {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
}

}  // namespace

std::string formUrlEncode(const HttpFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Each field writes at least "=", so out is empty only before the first one.
        if (!out.empty()) out += '&';
        appendFormComponent(out, name);
        out += '=';
        appendFormComponent(out, value);
    }
    return out;
}

std::string withQuery(const std::string& endpoint, const HttpFields& fields) {
    // The fragment is cut off and put back last, because a query must stand before it:
    // "/cb?x=1#top" with b=2 becomes "/cb?x=1&b=2#top". A base that already ends in "?" or "&"
    // gets no further separator.
    const std::size_t fragment = endpoint.find('#');
    std::string base = endpoint.substr(0, fragment);
    const std::string tail =
        fragment == std::string::npos ? std::string() : endpoint.substr(fragment);
    const std::string added = formUrlEncode(fields);
    if (added.empty()) return endpoint;
    const std::size_t mark = base.find('?');
    if (mark == std::string::npos) {
        base += '?';
    } else if (mark + 1 < base.size() && base.back() != '&') {
        base += '&';
    }
    return base + added + tail;
}

}  // namespace quillmark
