/*
 * Turns one GET of the hub's "/config" address into a three-way answer: a configuration, not
 * found, or failed. The constructor fills in missing collaborators, fetchConfig parses the reply
 * on top of the stored base, and uploadUsage passes straight through to the other remote.
 */
#include "shell/services/map_hub_http_remote.h"

#include <utility>

#include "shell/services/http_client.h"

namespace quillmark {

HttpMapHubRemote::HttpMapHubRemote(std::shared_ptr<HttpClient> http, MapHubConfig base,
                                   std::shared_ptr<MapHubRemote> usage)
    : http_(std::move(http)), base_(std::move(base)), usage_(std::move(usage)) {
    if (!http_) http_ = std::make_shared<UnavailableHttpClient>();
    if (!usage_) usage_ = std::make_shared<UnavailableMapHubRemote>();
}

framework::Future<MapHubConfigAnswer> HttpMapHubRemote::fetchConfig(const std::string& endpoint) {
    HttpRequest request;
    request.method = "GET";
    request.url = endpoint + "/config";
    request.headers = {{"Accept", "application/json"}};
    request.timeout = std::chrono::seconds(15);
    // The continuation holds its own copy of the base and never touches this object, so a late
    // reply does not need the remote to exist still.
    return http_->send(std::move(request))
        .then([base = base_](const HttpResponse& response) {
            // Returned unchanged, this default answer is the failed outcome.
            MapHubConfigAnswer answer;
            if (!response.arrived()) return answer;
            if (response.status == 404) {
                answer.kind = MapHubConfigAnswer::Kind::notFound;
                return answer;
            }
            if (response.status != 200) return answer;
            std::optional<MapHubConfig> config = parseMapHubConfig(response.body, base);
            if (!config) return answer;
            answer.kind = MapHubConfigAnswer::Kind::config;
            answer.config = std::move(*config);
            return answer;
        })
        .catchError([](std::exception_ptr) { return MapHubConfigAnswer(); });
}

framework::Future<bool> HttpMapHubRemote::uploadUsage(const std::string& endpoint,
                                                      const MapUsageReport& report,
                                                      const AuthSession& session) {
    return usage_->uploadUsage(endpoint, report, session);
}

}  // namespace quillmark
