#include "services/client/record_fetch.h"

#include "services/client/http_client.h"
#include "services/client/service_endpoints.h"
#include "shell/common/json_limits.h"

namespace quillmark {

framework::Future<std::optional<nlohmann::ordered_json>> fetchRecord(
    const RecordFetch& fetch, std::optional<SystemTime> lastFetch,
    std::function<void(SystemTime)> answered) {
    using Json = nlohmann::ordered_json;
    const SystemTime now = fetch.clock();
    if (lastFetch && now - *lastFetch < fetch.freshness) {
        return framework::readyFuture(std::optional<Json>());
    }
    HttpRequest req;
    req.method = "GET";
    req.url = serviceEndpointOf(fetch.webHost, fetch.endpoint);
    req.query = {{"t", std::to_string(epochMillis(now))}};
    req.headers = {{"Accept", "application/json"}};
    req.timeout = fetch.requestLimit;
    return fetch.http->send(std::move(req))
        .then([clock = fetch.clock, member = fetch.member,
               answered = std::move(answered)](const HttpResponse& reply) -> std::optional<Json> {
            if (!reply.arrived()) return std::nullopt;
            answered(clock());
            if (reply.status != 200) return std::nullopt;
            const Json body = parseJsonLimited<Json>(reply.body, nullptr, false);
            if (!body.is_object()) return std::nullopt;
            const auto found = body.find(member);
            if (found == body.end() || !found->is_object()) return std::nullopt;
            return *found;
        });
}

}  // namespace quillmark
