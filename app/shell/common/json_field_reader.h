#pragma once
// Tolerant reading of decoded JSON records: a missing key or a value of the wrong type simply
// gives no value, and every key a reader did not take travels along with the record as an
// unknown key, written back after the record's own keys. Nothing here ever throws on any input.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmark {

using Json = nlohmann::ordered_json;

// Entries in source order, keys as text.
template <typename T>
using RecordMap = std::vector<std::pair<std::string, T>>;

// Any JSON value as a float, possibly NaN or infinite: null 0, flags 1/0, texts by
// parseNumberText, a one-item array by its item, an empty array 0, anything else NaN.
double numberFromAny(const Json& value);

// Text as a float: trimmed of white space, byte-order marks and no-break spaces; "" is 0;
// "Infinity"/"+Infinity"/"-Infinity"; "0x", "0b", "0o" radix integers; plain decimals. NaN when
// the text reads as none of these.
double parseNumberText(const std::string& text);

// True when the value is finite and equal to its truncation.
bool isIntegral(double value);

// NaN when `object` is not an object or lacks `key`, otherwise numberFromAny of its value.
double numberOfKey(const Json& object, const std::string& key);

// Typed getters over one record. A getter marks its key as read only when it returns a value,
// so a mistyped value stays unread and is carried along by unknownKeys().
class JsonFieldReader {
  public:
    // The value is referred to, not copied: it must outlive the reader.
    explicit JsonFieldReader(const Json& value);

    std::optional<double> number(const std::string& key);
    std::optional<std::int64_t> integer(const std::string& key);
    std::optional<bool> flag(const std::string& key);
    std::optional<std::string> text(const std::string& key);
    const Json* list(const std::string& key);
    const Json* map(const std::string& key);
    // The raw value (nullptr when absent), without marking the key.
    const Json* raw(const std::string& key) const;
    void markRead(const std::string& key);
    // Every entry whose key was not marked read, in source order, deep-copied.
    Json unknownKeys() const;

  private:
    const Json* source_;
    // One mark per source entry, by position: records are small, so a scan beats a set of keys.
    std::vector<char> read_;
};

// Builds one record's object: put() leaves out absent values, finish() re-attaches the unknown
// keys without ever replacing a key the record wrote itself.
class JsonObjectWriter {
  public:
    JsonObjectWriter();
    void put(const std::string& key, Json value);
    template <typename T>
    void put(const std::string& key, const std::optional<T>& value) {
        if (value) {
            put(key, Json(*value));
        }
    }
    Json finish(const Json& unknownKeys);

  private:
    Json object_;
};

// Items that are objects, each read by `reader`; no list gives an empty result.
template <typename R>
std::vector<R> readRecordList(const Json* list, const std::function<R(const Json&)>& reader) {
    std::vector<R> out;
    if (list == nullptr || !list->is_array()) {
        return out;
    }
    for (const auto& item : *list) {
        if (item.is_object()) {
            out.push_back(reader(item));
        }
    }
    return out;
}

// Only the text items, in order.
std::vector<std::string> readTextList(const Json* list);

// Entries whose value is an object, each read by `reader`, in source order.
template <typename R>
RecordMap<R> readRecordMap(const Json* object, const std::function<R(const Json&)>& reader) {
    RecordMap<R> out;
    if (object == nullptr || !object->is_object()) {
        return out;
    }
    for (const auto& [key, value] : object->items()) {
        if (value.is_object()) {
            out.emplace_back(key, reader(value));
        }
    }
    return out;
}

// A list of texts as a JSON array.
Json textListJson(const std::vector<std::string>& items);

}  // namespace quillmark
