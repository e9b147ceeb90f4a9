#pragma once
// The value rules every reader of the easy workspace's records follows (see easy_document.h),
// shared by the document and the display settings.

#include <optional>
#include <string>

#include "easy_measure/model/easy_view_settings.h"

namespace quillmark::easy::rules {

// The stored value under `key`, or nullptr when the key is missing or holds null.
const Json* present(const Json& map, const char* key);

// Rule 1: the text form of whatever is stored; missing or null gives `fallback`.
std::string text(const Json& map, const char* key, const std::string& fallback);
// The text form of a value (texts as they are, numbers as the JSON writer prints them, other
// values as their JSON text).
std::string textForm(const Json& value);

// Rule 2: any JSON number as a real; missing or null gives `fallback`; another kind throws.
double number(const Json& map, const char* key, double fallback);
// As number, but none when missing or null.
std::optional<double> optionalNumber(const Json& map, const char* key);

// A real truncated towards zero into the range of int (NaN gives 0).
int truncated(double value);

// Rule 3.
bool unlessFalse(const Json& map, const char* key);
bool onlyTrue(const Json& map, const char* key);

// A stored boolean, or none.
std::optional<bool> flag(const Json& map, const char* key);
// A stored text, or none.
std::optional<std::string> plainText(const Json& map, const char* key);

}  // namespace quillmark::easy::rules
