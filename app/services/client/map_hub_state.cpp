/*
 * Turns the state text into typed fields and back. The parsed object travels along in objectText,
 * and a write lays the three fields over it, so the other keys survive the round trip.
 */
#include "services/client/map_hub_state.h"

#include <nlohmann/json.hpp>

#include "shell/common/json_limits.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

}  // namespace

MapHubState parseMapHubState(std::string_view text) {
    MapHubState state;
    const Json json = parseJsonLimited<Json>(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return state;
    state.objectText = json.dump();
    const auto global = json.find("global_epoch");
    // A number with a fraction part, such as 5.0, is not an integer to the parser and leaves the
    // field empty.
    if (global != json.end() && global->is_number_integer()) {
        state.globalEpoch = global->get<std::int64_t>();
    }
    const auto user = json.find("user_epoch");
    if (user != json.end() && user->is_number_integer())
        state.userEpoch = user->get<std::int64_t>();
    const auto cleared = json.find("user_clear");
    if (cleared != json.end() && cleared->is_string())
        state.userClear = cleared->get<std::string>();
    return state;
}

std::string mapHubStateText(const MapHubState& state) {
    Json json = parseJsonLimited<Json>(state.objectText, nullptr, false);
    if (json.is_discarded() || !json.is_object()) json = Json::object();
    const auto set = [&json](const char* key, const auto& value) {
        if (value) {
            json[key] = *value;
        } else {
            // A key whose value had the wrong type was read as absent, so {"user_epoch": "7"}
            // loses that key at the next write.
            json.erase(key);
        }
    };
    set("global_epoch", state.globalEpoch);
    set("user_epoch", state.userEpoch);
    set("user_clear", state.userClear);
    return json.dump();
}

}  // namespace quillmark
