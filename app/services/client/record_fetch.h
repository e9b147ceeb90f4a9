#pragma once
// The fetch step the cached server records share: unless the last answer is younger than
// `freshness`, GET "<web host>/…/<endpoint>?t=<epoch ms>" as JSON and hand back the object under
// `member` of a 200 answer. Any answer that arrived postpones the next attempt (a refusal too);
// a missing answer does not.

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/future.h"
#include "shell/seams/clock.h"

namespace quillmark {

class HttpClient;

struct RecordFetch {
    std::shared_ptr<HttpClient> http;
    std::string webHost;
    std::string endpoint;
    std::string member;
    Clock clock;
    std::chrono::seconds freshness{0};
    std::chrono::seconds requestLimit{15};
};

// `lastFetch`: when the caller's last fetch was answered; `answered` records a new answer's time.
// None when the record is fresh, no answer came, or the answer holds no such object.
framework::Future<std::optional<nlohmann::ordered_json>> fetchRecord(
    const RecordFetch& fetch, std::optional<SystemTime> lastFetch,
    std::function<void(SystemTime)> answered);

}  // namespace quillmark
