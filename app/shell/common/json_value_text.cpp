/*
 * Chooses the text by the value's type, with strings unquoted. A double 2.0 gives "2.0" by itself
 * but "2" inside a list, which encodeJsonText writes.
 */
#include "shell/common/json_value_text.h"

#include "shell/common/json_text.h"
#include "shell/common/number_text.h"

namespace quillmark {

std::string jsonValueTextForm(const nlohmann::ordered_json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return value.dump();
    if (value.is_number_float()) return runtimeDoubleText(value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_null()) return "null";
    return encodeJsonText(value);
}

}  // namespace quillmark
