#pragma once
// The network form of the map hub's configuration request: GET "<map hub>/config" on the HTTP
// client. The usage upload is handed to another remote (by default one that cannot reach the
// service) until the map layer supplies its own.

#include <memory>
#include <string>

#include "shell/services/map_hub_remote.h"

namespace quillmark {

class HttpClient;

class HttpMapHubRemote final : public MapHubRemote {
  public:
    // `base` gives every field the configuration reply does not carry.
    HttpMapHubRemote(std::shared_ptr<HttpClient> http, MapHubConfig base,
                     std::shared_ptr<MapHubRemote> usage = nullptr);

    // 200 with a JSON object in strict UTF-8: the configuration; 404: not found; anything else
    // (other statuses, other bodies, no answer within 15 s): failed.
    framework::Future<MapHubConfigAnswer> fetchConfig(const std::string& endpoint) override;
    framework::Future<bool> uploadUsage(const std::string& endpoint, const MapUsageReport& report,
                                        const AuthSession& session) override;

  private:
    std::shared_ptr<HttpClient> http_;
    MapHubConfig base_;
    std::shared_ptr<MapHubRemote> usage_;
};

}  // namespace quillmark
