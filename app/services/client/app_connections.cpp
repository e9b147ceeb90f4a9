#include "services/client/app_connections.h"

#include <nlohmann/json.hpp>

#include "shell/common/text_forms.h"

namespace quillmark {

namespace {

bool isTokenCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

std::string readToken(const nlohmann::ordered_json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::string();
    const std::string trimmed = trimmedBlanks(found->get_ref<const std::string&>());
    if (trimmed.empty() || trimmed.size() > 200) return std::string();
    for (char c : trimmed) {
        if (!isTokenCharacter(c)) return std::string();
    }
    return trimmed;
}

}  // namespace

AppConnections appConnectionsFromJson(const nlohmann::ordered_json& value) {
    AppConnections record;
    if (!value.is_object()) return record;
    record.revision = readToken(value, "revision");
    record.googleDesktopClientId = readToken(value, "google_desktop_client_id");
    record.googleDesktopClientSecret = readToken(value, "google_desktop_client_secret");
    record.googleWebClientId = readToken(value, "google_web_client_id");
    record.mapTilesKey = readToken(value, "map_tiles_key");
    return record;
}

nlohmann::ordered_json appConnectionsToJson(const AppConnections& record) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["revision"] = record.revision;
    json["google_desktop_client_id"] = record.googleDesktopClientId;
    json["google_desktop_client_secret"] = record.googleDesktopClientSecret;
    json["google_web_client_id"] = record.googleWebClientId;
    if (!record.mapTilesKey.empty()) json["map_tiles_key"] = record.mapTilesKey;
    return json;
}

}  // namespace quillmark
