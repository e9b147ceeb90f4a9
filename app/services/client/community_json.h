#pragma once
// The forgiving readers of every community record. The service writes numbers as text, flags as
// 0/1 or "yes", dates as seconds or ISO text; each reader takes one decoded value (usually the
// value of one key, which may be missing, that is null) and never fails: a wrong type or an
// unreadable text gives the fallback.

#include <QDateTime>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quillmark {

using CommunityJson = nlohmann::ordered_json;

// Integers as they are; reals rounded half away from zero; true 1, false 0; texts trimmed and
// read as a decimal integer, else as a finite real rounded; anything else the fallback.
std::int64_t jsonInt(const CommunityJson& value, std::int64_t fallback = 0);
// Booleans as they are; integers true unless 0; trimmed lower-case texts "1", "true", "yes" true
// and "0", "false", "no", "" false; anything else (reals and null too) the fallback.
bool jsonBool(const CommunityJson& value, bool fallback = false);
// Null gives the fallback; a text as it is (not trimmed); any other value its plain text form.
std::string jsonString(const CommunityJson& value, const std::string& fallback = "");
// Null or a blank text gives none; an integer counts seconds since 1970 UTC (local time);
// otherwise the text read as ISO-8601 (once more with every blank made "T"). With "Z" or an
// offset the time is UTC, without one local.
std::optional<QDateTime> jsonDate(const CommunityJson& value);
// A map as a copy; anything else an empty map. (jsonBodyMap is the same on whole bodies.)
CommunityJson jsonMap(const CommunityJson& value);
CommunityJson jsonBodyMap(const std::optional<CommunityJson>& body);
// The items that are maps, in order; anything but a list gives none.
std::vector<CommunityJson> jsonMapList(const CommunityJson& value);

// The value under `key` of a map, or null (a missing key, or not a map).
const CommunityJson& jsonAt(const CommunityJson& map, const char* key);

}  // namespace quillmark
