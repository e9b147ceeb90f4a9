#pragma once
// JSON <-> codec values for the channel probe.
//
// JSON to codec: integers become int32 when they fit, else int64; other numbers doubles;
// objects maps with string keys; arrays lists. Special kinds are objects with one key:
//   {"$bytes": "<base64>"}, {"$int32": [..]}, {"$int64": n} (one 64-bit integer),
//   {"$int64": [..]}, {"$float64list": [..]}, {"$float32list": [..]}.
// Codec to JSON is the mirror image; a map whose keys are not all strings becomes
// {"$map": [[key, value], ...]}.
//
// Lists and maps may nest as deep as the codec decodes (embedding::kMaxCodecDepth levels):
// anything deeper could not reach the plug-in, and refusing it here keeps the conversion's
// recursion bounded.

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "embedding/encodable_value.h"

namespace quillmark::probe {

using Json = nlohmann::ordered_json;

// Throws std::invalid_argument for a malformed special object or too deep a nesting.
embedding::EncodableValue jsonToValue(const Json& json);
Json valueToJson(const embedding::EncodableValue& value);

}  // namespace quillmark::probe
