/*
 * Turns each map hub call into one HTTP request and its reply into a plain value, so callers get
 * no exceptions from a failed request. uploadUsage() and requestLease() share postJson(), which
 * first waits for the installation headers and then sends; fetchConfig() is a GET without user or
 * installation headers. A reply that does not arrive, a status that is not handled and a thrown
 * error all end in the same empty answer.
 */
#include "maps/base_map/map_hub_http_remote.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "services/client/http_client.h"
#include "shell/common/json_text.h"
#include "shell/enums/enum_names.h"

namespace quillmark {

HttpMapHubRemote::HttpMapHubRemote(std::shared_ptr<HttpClient> http, MapHubConfig base,
                                   InstallationHeaders installation)
    : http_(std::move(http)), base_(std::move(base)), installation_(std::move(installation)) {
    // With a stand-by client in place of a null one, http_ is never null and the methods below use
    // it untested.
    if (!http_) http_ = std::make_shared<UnavailableHttpClient>();
}

std::string mapUsageBody(const MapUsageReport& report) {
    // Starting from object() and array() makes an empty report encode as {} and [] instead of
    // null.
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    for (const auto& [provider, pair] : report.counts) {
        // Index 0 is the network count and 1 the cache count: {12, 30} gives
        // {"network":12,"cache":30}.
        counts[std::string(enumName(provider))] = {{"network", pair[0]}, {"cache", pair[1]}};
    }
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const MapUsageEvent& event : report.events)
        events.push_back({{"type", event.type}, {"at", event.at}});
    return encodeJsonText(
        {{"platform", report.platform}, {"counts", counts}, {"events", events}});
}

framework::Future<std::optional<std::string>> HttpMapHubRemote::postJson(
    std::string url, std::string body, const AuthSession& session) {
    // The lambda runs once the headers are ready, maybe after postJson() has returned, so it owns
    // copies of the address, body and authorization and shares the client instead of holding
    // `this`.
    auto send = [http = http_, url = std::move(url), body = std::move(body),
                 authorization = session.authHeader](
                    const std::map<std::string, std::string>& installation) {
        HttpRequest request;
        request.method = "POST";
        request.url = url;
        request.headers = {{"Accept", "application/json"},
                           {"Content-Type", "application/json"},
                           {"Authorization", authorization}};
        for (const auto& [name, value] : installation) request.headers.emplace_back(name, value);
        request.body = body;
        request.timeout = std::chrono::seconds(15);
        return http->send(std::move(request))
            .then([](const HttpResponse& response) -> std::optional<std::string> {
                if (!response.arrived() || response.status != 200) return std::nullopt;
                return response.body;
            })
            .catchError([](std::exception_ptr) { return std::optional<std::string>(); });
    };
    using Headers = std::map<std::string, std::string>;
    framework::Future<Headers> headers =
        installation_ ? installation_().catchError([](std::exception_ptr) { return Headers(); })
                      : framework::readyFuture(Headers());
    return headers.then(std::move(send));
}

framework::Future<MapHubConfigAnswer> HttpMapHubRemote::fetchConfig(const std::string& endpoint) {
    HttpRequest request;
    request.method = "GET";
    request.url = endpoint + "/config";
    request.headers = {{"Accept", "application/json"}};
    request.timeout = std::chrono::seconds(15);
    return http_->send(std::move(request))
        .then([base = base_](const HttpResponse& response) {
            // The untouched answer stands for a failed fetch; only a 404 or a readable 200 changes
            // its kind.
            MapHubConfigAnswer answer;
            if (!response.arrived()) return answer;
            if (response.status == 404) {
                answer.kind = MapHubConfigAnswer::Kind::notFound;
                return answer;
            }
            if (response.status != 200) return answer;
            std::optional<MapHubConfig> config = readMapHubConfigReply(response.body, base);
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
    // Only the status counts here; the reply's body is dropped, and an empty body with 200 is
    // still a success.
    return postJson(endpoint + "/usage", mapUsageBody(report), session)
        .then([](const std::optional<std::string>& answer) { return answer.has_value(); });
}

framework::Future<std::optional<std::string>> HttpMapHubRemote::requestLease(
    const std::string& endpoint, const MapLeaseRequest& request, const AuthSession& session) {
    return postJson(endpoint + "/lease",
                    encodeJsonText({{"platform", request.platform}, {"tool", request.tool}}),
                    session);
}

}  // namespace quillmark
