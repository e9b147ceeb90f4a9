#pragma once
// The network form of the map hub's requests: GET "<map hub>/config", and POST "/usage" and
// "/lease" with JSON, the signed-in user's authorization and this installation's headers. Every
// request gives up after 15 s.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "maps/base_map/map_hub_remote.h"

namespace quillmark {

class HttpClient;

class HttpMapHubRemote final : public MapHubRemote {
  public:
    // This installation's identification headers (none when they cannot be had).
    using InstallationHeaders =
        std::function<framework::Future<std::map<std::string, std::string>>()>;

    // `base` gives every field the configuration reply does not carry.
    HttpMapHubRemote(std::shared_ptr<HttpClient> http, MapHubConfig base,
                     InstallationHeaders installation = {});

    // 200 with a JSON object in strict UTF-8: the configuration; 404: not found; anything else
    // (other statuses, other bodies, no answer within 15 s): failed.
    framework::Future<MapHubConfigAnswer> fetchConfig(const std::string& endpoint) override;
    // True on status 200; false for anything else.
    framework::Future<bool> uploadUsage(const std::string& endpoint, const MapUsageReport& report,
                                        const AuthSession& session) override;
    framework::Future<std::optional<std::string>> requestLease(
        const std::string& endpoint, const MapLeaseRequest& request,
        const AuthSession& session) override;

  private:
    // POST of a JSON body with the shared headers; the answer's body on 200, else none.
    framework::Future<std::optional<std::string>> postJson(std::string url, std::string body,
                                                           const AuthSession& session);

    std::shared_ptr<HttpClient> http_;
    MapHubConfig base_;
    InstallationHeaders installation_;
};

// The usage upload's body: {"platform", "counts": {provider: {"network", "cache"}}, "events"}.
std::string mapUsageBody(const MapUsageReport& report);

}  // namespace quillmark
