// libFuzzer entry: the service records kept on disk between runs and read back at start: the app
// connections cache, the map hub's state file and their "fetched_at" times. A record read back
// must survive being written and read again unchanged; a crash, undefined behaviour, an escaping
// exception or runaway memory is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "services/client/app_connections.h"
#include "services/client/map_hub_state.h"
#include "shell/common/json_limits.h"
#include "shell/seams/service_files.h"

using namespace quillmark;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

void readConnections(const nlohmann::ordered_json& value) {
    const AppConnections record = appConnectionsFromJson(value);
    check(appConnectionsFromJson(appConnectionsToJson(record)) == record,
          "app connections survive a write and a read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto json = parseJsonLimited<nlohmann::ordered_json>(text, nullptr, false);
    readConnections(json);
    if (json.is_object()) {
        if (const auto connections = json.find("connections"); connections != json.end()) {
            readConnections(*connections);
        }
        if (const auto at = json.find("fetched_at"); at != json.end() && at->is_string()) {
            if (const auto time = parseIsoDateTime(at->get<std::string>())) {
                (void)localIsoText(*time);
                (void)utcIsoText(*time);
            }
        }
    }
    if (size < 256) (void)parseIsoDateTime(text);

    const MapHubState state = parseMapHubState(text);
    const MapHubState again = parseMapHubState(mapHubStateText(state));
    check(again.globalEpoch == state.globalEpoch && again.userEpoch == state.userEpoch &&
              again.userClear == state.userClear,
          "the map hub state survives a write and a read");
    return 0;
}
