#pragma once
// Values carried over method channels: the standard codec's data model.

#include <any>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quillmark::embedding {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue>;

// An application-defined value that a custom codec serializer knows how to write.
// Ordered by identity only, so it can sit in a map without a meaningful order.
class CustomEncodableValue {
  public:
    explicit CustomEncodableValue(std::any value) : value_(std::move(value)) {}
    const std::any& value() const { return value_; }
    bool operator<(const CustomEncodableValue& other) const { return this < &other; }
    bool operator==(const CustomEncodableValue& other) const { return this == &other; }

  private:
    std::any value_;
};

using EncodableVariant = std::variant<std::monostate,        // 0 null
                                      bool,                  // 1
                                      int32_t,               // 2
                                      int64_t,               // 3
                                      double,                // 4
                                      std::string,           // 5 UTF-8
                                      std::vector<uint8_t>,  // 6 byte list
                                      std::vector<int32_t>,  // 7
                                      std::vector<int64_t>,  // 8
                                      std::vector<double>,   // 9
                                      EncodableList,         // 10
                                      EncodableMap,          // 11 ordered by kind, then value
                                      CustomEncodableValue,  // 12
                                      std::vector<float>>;   // 13

class EncodableValue : public EncodableVariant {
  public:
    using EncodableVariant::EncodableVariant;
    // Without the variant's own assignments, `value = 0` would pick the const char* overload
    // below (0 is a null pointer constant) and build a string from a null pointer.
    using EncodableVariant::operator=;
    EncodableValue() = default;
    // A string literal must become a string, not a bool. A null pointer is the null value.
    EncodableValue(const char* s) : EncodableVariant(fromText(s)) {}
    EncodableValue(std::nullptr_t) {}
    EncodableValue& operator=(const char* s) {
        EncodableVariant::operator=(fromText(s));
        return *this;
    }
    EncodableValue& operator=(std::nullptr_t) {
        EncodableVariant::operator=(std::monostate());
        return *this;
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }
    // The value of an int32 or int64 as 64 bits; throws std::bad_variant_access otherwise.
    int64_t longValue() const;

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(*this);
    }
    template <typename T>
    const T& as() const {
        return std::get<T>(*this);
    }
    template <typename T>
    T& as() {
        return std::get<T>(*this);
    }
    template <typename T>
    const T* getIf() const {
        return std::get_if<T>(this);
    }

    const EncodableVariant& variant() const { return *this; }

    // Total order: by kind index first, then by value (maps and lists lexicographically).
    // Doubles order by value with NaN after every number; all NaNs are equivalent.
    friend bool operator<(const EncodableValue& a, const EncodableValue& b);
    // Declaring our own three-way comparison keeps the compiler from trying the variant's,
    // whose constraints recurse through the list and map kinds and do not compile.
    friend std::weak_ordering operator<=>(const EncodableValue& a, const EncodableValue& b);
    friend bool operator==(const EncodableValue& a, const EncodableValue& b);
    friend bool operator!=(const EncodableValue& a, const EncodableValue& b) { return !(a == b); }

  private:
    static EncodableVariant fromText(const char* s) {
        if (s == nullptr) return std::monostate();
        return std::string(s);
    }
};

// Lookup of a string key in a map value; nullptr when the value is not a map or the key is absent.
const EncodableValue* findStringKey(const EncodableValue& map, const std::string& key);

}  // namespace quillmark::embedding
