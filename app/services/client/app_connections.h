#pragma once
// The app connections record that the service delivers: the sign-in client identifiers and the
// map tiles key. None of the values is built into the program.

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace quillmark {

struct AppConnections {
    std::string revision;
    std::string googleDesktopClientId;
    std::string googleDesktopClientSecret;
    std::string googleWebClientId;
    std::string mapTilesKey;

    bool operator==(const AppConnections&) const = default;
};

// Reads a record from a decoded JSON value: each of the five keys must hold a text that, trimmed,
// is 1 to 200 of the characters A-Z a-z 0-9 . _ -; anything else (and a value that is not an
// object) gives empty values.
AppConnections appConnectionsFromJson(const nlohmann::ordered_json& value);

// The JSON form written to the cache: all five keys, except "map_tiles_key" when it is empty.
nlohmann::ordered_json appConnectionsToJson(const AppConnections& record);

}  // namespace quillmark
