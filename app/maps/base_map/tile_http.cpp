/*
 * Reads the headers and bodies of tile service answers into plain values and limits how many
 * requests run at once. The number readers fetch a field through tileHeader and hand its text to
 * parseWholeInteger, which answers none rather than a partial number. TileRequestSlots stands
 * apart from them: a caller takes a slot, waits for its future, and gives the slot back with
 * release when its request has ended.
 */
#include "maps/base_map/tile_http.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>

#include "services/client/qt_http_client.h"

namespace quillmark::maps {

namespace {

constexpr std::int64_t kTenYearsSeconds = 315'360'000;

}  // namespace

std::string tileHeader(const HttpFields& headers, std::string_view name) {
    return headerValue(headers, name);
}

std::string tileBodyText(const HttpResponse& response) {
    const std::string type = asciiLowerCase(tileHeader(response.headers, "content-type"));
    const bool latin1 = type.find("charset=iso-8859-1") != std::string::npos ||
                        type.find("charset=latin1") != std::string::npos ||
                        type.find("charset=latin-1") != std::string::npos;
    if (!latin1) return response.body;
    // Latin-1 bytes carry the numbers of their code points, so each byte has a character: 0xE9
    // comes out as the two UTF-8 bytes 0xC3 0xA9.
    return QString::fromLatin1(QByteArray::fromStdString(response.body)).toStdString();
}

std::optional<std::int64_t> parseWholeInteger(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    // from_chars reads a leading minus but rejects a plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses a partly read text: "12s" stops after 12 and gives none.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> cacheMaxAgeSeconds(const std::string& cacheControl) {
    static const std::regex pattern(R"re(max-age\s*=\s*"?(\d+))re");
    std::smatch match;
    if (!std::regex_search(cacheControl, match, pattern)) return std::nullopt;
    const std::string digits = match[1].str();
    // Only the length decides whether the number is past the cap: no overflow on huge values.
    if (digits.size() > 12) return kTenYearsSeconds;
    // At most 12 digits are left here, which fit in 64 bits, so stoll cannot overflow.
    return std::min<std::int64_t>(std::stoll(digits), kTenYearsSeconds);
}

std::int64_t cacheAgeSeconds(const HttpFields& headers) {
    return parseWholeInteger(tileHeader(headers, "age")).value_or(0);
}

std::optional<std::int64_t> retryAfterSeconds(const HttpFields& headers) {
    return parseWholeInteger(tileHeader(headers, "retry-after"));
}

std::string asciiLowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TileBytes tileBytesOf(const std::string& text) {
    return TileBytes(text.begin(), text.end());
}

framework::Future<void> TileRequestSlots::take() {
    if (active_ < limit_) {
        ++active_;
        return framework::readyFuture();
    }
    framework::Promise<void> waiting;
    queue_.push_back(waiting);
    return waiting.future();
}

void TileRequestSlots::release() {
    if (queue_.empty()) {
        active_ = std::max(0, active_ - 1);
        return;
    }
    // The slot changes hands without touching active_: with limit 2, two active and one waiting, a
    // release leaves active_ at 2.
    framework::Promise<void> next = queue_.front();
    queue_.pop_front();
    next.complete();
}

}  // namespace quillmark::maps
