#pragma once
// A fast reader of JSON text into an ordered JSON value.
//
// It accepts exactly the texts that nlohmann's parser accepts and gives the same value: objects
// keep their keys in text order, a repeated key keeps its first place and its last value,
// integers stay integers (unsigned when not negative, signed when negative, floating point only
// when they do not fit 64 bits), strings must be well-formed UTF-8 with valid escapes, numbers
// that overflow a double are refused, one leading UTF-8 byte-order mark is skipped and a NUL
// byte after the value ends the text. It is several times faster on large project files,
// because it scans runs of plain characters at once, reads numbers without copying them, and
// never recurses.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "shell/common/json_limits.h"

namespace quillmark {

struct JsonReadError {
    std::size_t offset = 0;  // byte offset of the failure in the text
    bool tooDeep = false;    // containers nested deeper than the limit asked for
    std::string message;     // "parse error at byte N: ..." for logs
};

// The value of `text`, or none with `error` filled. `maxDepth` > 0 refuses containers nested
// deeper than that (the outermost container is at depth 1); 0 means no limit, which only text
// the program made itself may be read with.
std::optional<nlohmann::ordered_json> readJsonText(std::string_view text,
                                                   JsonReadError* error = nullptr,
                                                   int maxDepth = kMaxJsonNesting);

}  // namespace quillmark
