#pragma once
// Small file and time-text helpers shared by the services' caches and settings files.

#include <optional>
#include <string>

#include "shell/seams/clock.h"

namespace quillmark {

// The whole file, or none when it is not a regular file or cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

// A local date-time as ISO 8601 text without a zone ("2025-03-01T10:20:30.123").
std::string localIsoText(SystemTime time);
// Reads an ISO 8601 date-time text; one without a zone is local time. None when unreadable.
std::optional<SystemTime> parseIsoDateTime(const std::string& text);
// A UTC instant as ISO 8601 text with milliseconds and "Z".
std::string utcIsoText(SystemTime time);

}  // namespace quillmark
