#pragma once
// Small readers of tile service answers and the request gate shared by the base-map fetchers.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "framework/future.h"
#include "maps/model/tile_sources.h"
#include "services/client/http_client.h"

namespace quillmark::maps {

// The header's value (any letter case of the name), empty when missing.
std::string tileHeader(const HttpFields& headers, std::string_view name);
// The body as UTF-8 text, decoded by the charset of its content type (UTF-8 unless it names
// ISO-8859-1 / Latin-1).
std::string tileBodyText(const HttpResponse& response);
// A whole decimal integer (surrounding white space allowed), none otherwise or out of range.
std::optional<std::int64_t> parseWholeInteger(std::string_view text);
// The seconds of `max-age\s*=\s*"?(\d+)` in a lower-case cache-control text, none without a
// match; values past ten years are taken as ten years.
std::optional<std::int64_t> cacheMaxAgeSeconds(const std::string& cacheControl);
// The header "age" as an integer, 0 when missing or not one.
std::int64_t cacheAgeSeconds(const HttpFields& headers);
// The header "retry-after" as an integer, none when it holds none.
std::optional<std::int64_t> retryAfterSeconds(const HttpFields& headers);
// The text with its ASCII letters in lower case.
std::string asciiLowerCase(std::string text);
// A text's bytes as tile bytes.
TileBytes tileBytesOf(const std::string& text);

// At most `limit` network requests of one tile source at once; the others wait in turn.
class TileRequestSlots {
  public:
    explicit TileRequestSlots(int limit) : limit_(limit) {}
    // Ready once a slot is free.
    framework::Future<void> take();
    // A freed slot passes straight to the first waiting request.
    void release();
    int active() const { return active_; }
    int waiting() const { return static_cast<int>(queue_.size()); }

  private:
    int limit_;
    int active_ = 0;
    std::deque<framework::Promise<void>> queue_;
};

}  // namespace quillmark::maps
