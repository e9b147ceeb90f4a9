#pragma once

// Names of enumeration values and their text forms.
//
// Every enumeration of the application is a scoped enum whose values are numbered from 0 in
// declaration order, together with an EnumTraits specialisation that gives the enumeration's name
// and the name of each value in the same order. Records store a value by its name and read it back
// by comparing names exactly; a name that matches no value gives the reader's own default.
//
// The text form of a value is the enumeration's name, a point and the value's name
// ("SurveyLayout.latLon"); an enumeration whose name begins with an underscore keeps it
// ("_Auth.optional").

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quillmark {

/// Specialised once per enumeration (see QM_ENUM_NAMES): `name` and `valueNames`.
template <class E>
struct EnumTraits;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    { EnumTraits<E>::name } -> std::convertible_to<std::string_view>;
    { std::size(EnumTraits<E>::valueNames) } -> std::convertible_to<std::size_t>;
};

/// Declares the names of a scoped enumeration; used at namespace scope inside quillmark.
/// The value names must be listed in declaration order.
#define QM_ENUM_NAMES(Type, Name, ...)                                  \
    template <>                                                         \
    struct EnumTraits<Type> {                                           \
        static constexpr std::string_view name = Name;                  \
        static constexpr std::string_view valueNames[] = {__VA_ARGS__}; \
    };

/// Number of values of the enumeration.
template <NamedEnum E>
constexpr std::size_t enumCount() {
    return std::size(EnumTraits<E>::valueNames);
}

/// The enumeration's own name, as written in text forms ("DigitStyle", "_Auth").
template <NamedEnum E>
constexpr std::string_view enumTypeName() {
    return EnumTraits<E>::name;
}

/// The names of all values, in declaration order.
template <NamedEnum E>
constexpr std::span<const std::string_view> enumValueNames() {
    return EnumTraits<E>::valueNames;
}

/// Position of a value, counted from 0 in declaration order.
template <NamedEnum E>
constexpr std::size_t enumPosition(E value) {
    return static_cast<std::size_t>(value);
}

/// All values in declaration order.
template <NamedEnum E>
constexpr std::array<E, enumCount<E>()> enumValues() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<E, sizeof...(I)>{static_cast<E>(I)...};
    }
    (std::make_index_sequence<enumCount<E>()>{});
}

/// The value's name ("bengali"); empty for a number that is no value of the enumeration.
template <NamedEnum E>
constexpr std::string_view enumName(E value) {
    const std::size_t position = enumPosition(value);
    return position < enumCount<E>() ? EnumTraits<E>::valueNames[position] : std::string_view{};
}

/// The value's text form ("DigitStyle.bengali").
template <NamedEnum E>
std::string enumText(E value) {
    std::string text(enumTypeName<E>());
    text += '.';
    text += enumName(value);
    return text;
}

/// The value with exactly this name (case-sensitive), or none.
template <NamedEnum E>
constexpr std::optional<E> enumFromName(std::string_view name) {
    for (std::size_t i = 0; i < enumCount<E>(); ++i) {
        if (EnumTraits<E>::valueNames[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

/// The first of `values` whose name equals `name`, else `fallback`.
template <NamedEnum E>
constexpr E enumByName(std::span<const E> values, std::string_view name, E fallback) {
    for (E value : values) {
        if (enumName(value) == name) return value;
    }
    return fallback;
}

/// The value whose name equals `name`, else `fallback`: how stored names are read back.
template <NamedEnum E>
constexpr E enumByName(std::string_view name, E fallback) {
    return enumFromName<E>(name).value_or(fallback);
}

/// The value whose text form is exactly `text` ("DigitStyle.bengali"), or none.
template <NamedEnum E>
constexpr std::optional<E> enumFromText(std::string_view text) {
    const std::string_view prefix = enumTypeName<E>();
    if (text.size() <= prefix.size() || text.substr(0, prefix.size()) != prefix ||
        text[prefix.size()] != '.') {
        return std::nullopt;
    }
    return enumFromName<E>(text.substr(prefix.size() + 1));
}

}  // namespace quillmark
