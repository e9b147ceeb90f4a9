#pragma once
// The map hub endpoint's requests: the configuration, the usage upload and the lease. The map
// subsystem installs the network form; the default cannot reach the service.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/base_map/map_hub_config.h"
#include "shell/seams/auth_session.h"

namespace quillmark {

struct MapHubConfigAnswer {
    enum class Kind {
        // A configuration was read.
        config,
        // The endpoint does not exist (404): the hub is not available.
        notFound,
        // No usable answer (no connection, time-out, other status).
        failed,
    };
    Kind kind = Kind::failed;
    MapHubConfig config;
};

struct MapUsageEvent {
    std::string type;
    // UTC, ISO 8601 with milliseconds and "Z".
    std::string at;

    bool operator==(const MapUsageEvent&) const = default;
};

struct MapUsageReport {
    std::string platform;
    // Per provider: {network, cache}.
    std::map<MapProvider, std::array<std::int64_t, 2>> counts;
    std::vector<MapUsageEvent> events;
};

struct MapLeaseRequest {
    std::string platform;
    std::string tool;
};

class MapHubRemote {
  public:
    virtual ~MapHubRemote() = default;
    // Never fails.
    virtual framework::Future<MapHubConfigAnswer> fetchConfig(const std::string& endpoint) = 0;
    // True when the service took the report. Never fails.
    virtual framework::Future<bool> uploadUsage(const std::string& endpoint,
                                                const MapUsageReport& report,
                                                const AuthSession& session) = 0;
    // Asks for a tile provider lease: the body of a 200 answer, none for any other status, no
    // connection or no answer within 15 s. Never fails. A remote that cannot reach the service
    // gets no lease.
    virtual framework::Future<std::optional<std::string>> requestLease(
        const std::string& endpoint, const MapLeaseRequest& request, const AuthSession& session) {
        (void)endpoint;
        (void)request;
        (void)session;
        return framework::readyFuture(std::optional<std::string>());
    }
};

class UnavailableMapHubRemote final : public MapHubRemote {
  public:
    framework::Future<MapHubConfigAnswer> fetchConfig(const std::string&) override {
        return framework::readyFuture(MapHubConfigAnswer());
    }
    framework::Future<bool> uploadUsage(const std::string&, const MapUsageReport&,
                                        const AuthSession&) override {
        return framework::readyFuture(false);
    }
};

}  // namespace quillmark
