#pragma once
// The map hub's small state file "map_hub_state.json" in the no-backup folder: the cache clear
// epochs seen last and when the user last cleared the saved maps. Keys this version does not use
// are kept as they were.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark {

inline constexpr const char* kMapHubStateFile = "map_hub_state.json";

struct MapHubState {
    // "global_epoch" and "user_epoch" when they are integers.
    std::optional<std::int64_t> globalEpoch;
    std::optional<std::int64_t> userEpoch;
    // "user_clear" (ISO 8601 UTC) when it is a text.
    std::optional<std::string> userClear;
    // The whole object as read, so that a write keeps the keys not named above.
    std::string objectText = "{}";
};

// An empty state when the text is not a JSON object.
MapHubState parseMapHubState(std::string_view text);
// The object as read, with the three keys set (and removed when absent).
std::string mapHubStateText(const MapHubState& state);

}  // namespace quillmark
