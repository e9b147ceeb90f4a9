#pragma once
// The HTTP exchange the services make with the maker's web service. The network client itself is
// supplied by the service-client layer; until one is installed every exchange reports that the
// service cannot be reached, so no service ever sees an answer that did not come from the wire.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/future.h"

namespace quillmark {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    // Scheme, host and path, without the query.
    std::string url;
    // The query's name/value pairs, in order (encoded by the client).
    HttpFields query;
    HttpFields headers;
    std::string body;
    // The limit of the whole exchange, or only of the wait for the status and headers when
    // `limitHeadersOnly` is set (long downloads then run as long as the body keeps coming).
    std::chrono::milliseconds timeout{15000};
    bool limitHeadersOnly = false;
    // Called as the body arrives: bytes so far and the announced length (none without one).
    std::function<void(std::int64_t, std::optional<std::int64_t>)> onProgress;
    // The most body bytes taken in: an answer that announces or sends more is dropped on the way
    // and counts as a failed exchange. None: no limit.
    std::optional<std::int64_t> maxBodyBytes;
};

enum class HttpFailure {
    none,
    // No network client is installed in this build.
    unavailable,
    // No connection, or the exchange failed on the way.
    offline,
    timeout,
};

struct HttpResponse {
    // 0 when no reply arrived.
    int status = 0;
    HttpFields headers;
    std::string body;
    HttpFailure failure = HttpFailure::none;
    // Bengali text for the user when the exchange failed.
    std::string failureMessage;

    bool arrived() const { return failure == HttpFailure::none; }
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // Never fails: a failed exchange completes with a response whose `failure` is set.
    virtual framework::Future<HttpResponse> send(HttpRequest request) = 0;
};

// The client of a build without network access: every exchange answers "unavailable" with the
// service's offline message.
class UnavailableHttpClient final : public HttpClient {
  public:
    framework::Future<HttpResponse> send(HttpRequest request) override;
};

// "সার্ভারে পৌঁছানো যায়নি। ইন্টারনেট দেখে আবার চেষ্টা করুন।"
const std::string& offlineMessage();

// The value of the first header of that name (compared without regard to case), or empty.
std::string headerValue(const HttpFields& headers, std::string_view name);

}  // namespace quillmark
