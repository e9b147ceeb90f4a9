#pragma once
// The text form of any JSON value, as the stored drawings' readers take a value that should have
// been a text (a colour, a name, a handle).

#include <nlohmann/json.hpp>
#include <string>

namespace quillmark {

// A text as it is, an integer in decimal, a real as the program prints doubles ("12.0"),
// true/false, "null", and maps and lists as JSON text.
std::string jsonValueTextForm(const nlohmann::ordered_json& value);

}  // namespace quillmark
