/*
 * Converts both ways by recursion over the value's kind. On the way in, toValueAtDepth handles
 * plain JSON and passes one-key marker objects to special(), which calls back into it for the
 * pairs of a "$map"; the depth travels along as an argument and is tested before each list or map
 * is filled. Malformed input throws std::invalid_argument, so no partial value is returned. On the
 * way out, the typed lists get the same markers that special() reads.
 */
#include "tools/channel_probe/json_values.h"

#include <QByteArray>
#include <limits>
#include <string>
#include <vector>

#include "embedding/standard_codec.h"

namespace quillmark::probe {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

// The unsigned case comes first because is_number_integer() is true for it as well, and a plain
// read would wrap: 9223372036854775808 would turn negative instead of being refused. A number
// written as 3.0 is a float to the parser and is refused too.
int64_t toInt64(const Json& json, const char* what) {
    if (json.is_number_unsigned()) {
        const auto u = json.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            throw std::invalid_argument(std::string(what) + ": integer out of range");
        }
        return static_cast<int64_t>(u);
    }
    if (!json.is_number_integer())
        throw std::invalid_argument(std::string(what) + ": integer expected");
    return json.get<int64_t>();
}

template <typename T>
std::vector<T> numberList(const Json& array, const char* what) {
    if (!array.is_array()) throw std::invalid_argument(std::string(what) + ": array expected");
    std::vector<T> out;
    for (const Json& item : array) {
        if constexpr (std::is_integral_v<T>) {
            const int64_t v = toInt64(item, what);
            // Tested in 64 bits before narrowing, so 2147483648 in an "$int32" list throws instead
            // of wrapping. For int64_t the test cannot fail, as toInt64 has already checked the
            // range.
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
                throw std::invalid_argument(std::string(what) + ": integer out of range");
            }
            out.push_back(static_cast<T>(v));
        } else {
            // Integers pass here as well: [1, 2.5] gives 1.0 and 2.5.
            if (!item.is_number())
                throw std::invalid_argument(std::string(what) + ": number expected");
            out.push_back(static_cast<T>(item.get<double>()));
        }
    }
    return out;
}

EncodableValue toValueAtDepth(const Json& json, int depth);

// A list or map at `depth` (the outermost at 0); the codec refuses containers from this depth on.
void checkNesting(int depth) {
    // Depth counts from 0, so exactly kMaxCodecDepth levels pass. If the limit were 2, [[1]] would
    // be accepted at depths 0 and 1, and [[[1]]] refused at depth 2. Scalars don't call this, so
    // they may sit inside the deepest list.
    if (depth >= embedding::kMaxCodecDepth) {
        throw std::invalid_argument("lists and maps nest deeper than " +
                                    std::to_string(embedding::kMaxCodecDepth) + " levels");
    }
}

bool isSpecialKey(const std::string& key) {
    return key == "$bytes" || key == "$int32" || key == "$int64" || key == "$float64list" ||
           key == "$float32list" || key == "$map";
}

// Among the special kinds only "$map" counts as a nesting level; the typed lists hold bare numbers
// and cannot recurse.
EncodableValue special(const std::string& key, const Json& body, int depth) {
    if (key == "$bytes") {
        if (!body.is_string()) throw std::invalid_argument("$bytes: base64 text expected");
        const std::string text = body.get<std::string>();
        // Aborting on errors makes a stray character fail the whole text; the default decoding
        // would skip it and yield other bytes.
        auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) throw std::invalid_argument("$bytes: invalid base64");
        const QByteArray& bytes = *decoded;
        return EncodableValue(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    if (key == "$int32") return EncodableValue(numberList<int32_t>(body, "$int32"));
    if (key == "$int64") {
        // The body's shape picks the type: {"$int64": 5} is one integer, {"$int64": [5]} a list.
        if (body.is_array()) return EncodableValue(numberList<int64_t>(body, "$int64"));
        return EncodableValue(toInt64(body, "$int64"));
    }
    if (key == "$float64list") return EncodableValue(numberList<double>(body, "$float64list"));
    if (key == "$float32list") return EncodableValue(numberList<float>(body, "$float32list"));
    if (key == "$map") {
        if (!body.is_array()) throw std::invalid_argument("$map: array of pairs expected");
        checkNesting(depth);
        EncodableMap map;
        for (const Json& pair : body) {
            if (!pair.is_array() || pair.size() != 2) {
                throw std::invalid_argument("$map: [key, value] pairs expected");
            }
            // Keys go through the same conversion as values and may themselves be lists or maps,
            // hence the deeper level for both. When two pairs have equal keys, the later one wins.
            map.insert_or_assign(toValueAtDepth(pair[0], depth + 1),
                                 toValueAtDepth(pair[1], depth + 1));
        }
        return EncodableValue(std::move(map));
    }
    throw std::invalid_argument("unknown special kind " + key);
}

template <typename T>
Json arrayOf(const std::vector<T>& values) {
    Json array = Json::array();
    for (const T& v : values) array.push_back(v);
    return array;
}

EncodableValue toValueAtDepth(const Json& json, int depth) {
    switch (json.type()) {
        case Json::value_t::null:
            return EncodableValue();
        case Json::value_t::boolean:
            return EncodableValue(json.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            const int64_t v = toInt64(json, "integer");
            // The value alone decides the width: 2147483647 becomes int32 and 2147483648 int64. To
            // send a small number as 64 bits, the input has to use "$int64".
            if (v >= std::numeric_limits<int32_t>::min() &&
                v <= std::numeric_limits<int32_t>::max()) {
                return EncodableValue(static_cast<int32_t>(v));
            }
            return EncodableValue(v);
        }
        // An integer literal too large for 64 unsigned bits also arrives here, since the parser
        // stores it as a double.
        case Json::value_t::number_float:
            return EncodableValue(json.get<double>());
        case Json::value_t::string:
            return EncodableValue(json.get<std::string>());
        case Json::value_t::array: {
            checkNesting(depth);
            EncodableList list;
            for (const Json& item : json) list.push_back(toValueAtDepth(item, depth + 1));
            return EncodableValue(std::move(list));
        }
        case Json::value_t::object: {
            // A marker counts only as the sole key; {"$bytes": "AA==", "x": 1} becomes an ordinary
            // map with two entries. A real one-entry map whose key is "$bytes" can be written as
            // {"$map": [["$bytes", "x"]]}.
            if (json.size() == 1 && isSpecialKey(json.begin().key())) {
                return special(json.begin().key(), json.begin().value(), depth);
            }
            checkNesting(depth);
            EncodableMap map;
            for (auto it = json.begin(); it != json.end(); ++it) {
                map.insert_or_assign(EncodableValue(it.key()),
                                     toValueAtDepth(it.value(), depth + 1));
            }
            return EncodableValue(std::move(map));
        }
        default:
            throw std::invalid_argument("unsupported JSON value");
    }
}

}  // namespace

EncodableValue jsonToValue(const Json& json) {
    return toValueAtDepth(json, 0);
}

Json valueToJson(const EncodableValue& value) {
    if (value.isNull()) return nullptr;
    if (const bool* b = value.getIf<bool>()) return *b;
    if (const int32_t* i = value.getIf<int32_t>()) return *i;
    if (const int64_t* l = value.getIf<int64_t>()) return *l;
    if (const double* d = value.getIf<double>()) return *d;
    if (const std::string* s = value.getIf<std::string>()) return *s;
    if (const auto* bytes = value.getIf<std::vector<uint8_t>>()) {
        const QByteArray raw(reinterpret_cast<const char*>(bytes->data()),
                             static_cast<qsizetype>(bytes->size()));
        // The double braces matter: a list whose elements are all pairs starting with a string
        // becomes a JSON object, here with one key.
        return Json{{"$bytes", raw.toBase64().toStdString()}};
    }
    if (const auto* ints = value.getIf<std::vector<int32_t>>())
        return Json{{"$int32", arrayOf(*ints)}};
    if (const auto* longs = value.getIf<std::vector<int64_t>>())
        return Json{{"$int64", arrayOf(*longs)}};
    if (const auto* doubles = value.getIf<std::vector<double>>()) {
        return Json{{"$float64list", arrayOf(*doubles)}};
    }
    if (const auto* floats = value.getIf<std::vector<float>>()) {
        return Json{{"$float32list", arrayOf(*floats)}};
    }
    if (const auto* list = value.getIf<EncodableList>()) {
        Json array = Json::array();
        for (const EncodableValue& item : *list) array.push_back(valueToJson(item));
        return array;
    }
    if (const auto* map = value.getIf<EncodableMap>()) {
        // Starts true, so an empty map comes out as {}. A single key of another type switches the
        // whole map to the pair form, because JSON object keys must be strings.
        bool stringKeys = true;
        for (const auto& [key, item] : *map) stringKeys = stringKeys && key.is<std::string>();
        if (stringKeys) {
            Json object = Json::object();
            for (const auto& [key, item] : *map) object[key.as<std::string>()] = valueToJson(item);
            return object;
        }
        Json pairs = Json::array();
        // Json::array is explicit because a braced list turns into an object when both parts are
        // themselves pairs led by a string, such as ["a", 1] and ["b", 2].
        for (const auto& [key, item] : *map)
            pairs.push_back(Json::array({valueToJson(key), valueToJson(item)}));
        return Json{{"$map", pairs}};
    }
    // Reached when no kind above matches; the marker says that a value was there but carries none
    // of its content.
    return Json{{"$custom", true}};
}

}  // namespace quillmark::probe
