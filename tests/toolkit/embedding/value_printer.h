/*
 * Prints a value by visiting its variant and picking a form by the exact type held, so a 32-bit 1
 * and a 64-bit 1 read differently, as 1i32 and 1i64. Maps and lists call the same function again
 * for their keys and elements, which is how nested values are printed in place. A type not named
 * in the chain is taken for a typed array and must offer size() and indexing.
 */
#pragma once
// Readable failure messages for EncodableValue in tests (GoogleTest finds PrintTo by ADL).

#include <ostream>
#include <string>
#include <type_traits>

#include "embedding/encodable_value.h"

namespace quillmark::embedding {

inline void PrintTo(const EncodableValue& value, std::ostream* os) {
    std::visit(
        [os](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                *os << "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                *os << (v ? "true" : "false");
            } else if constexpr (std::is_same_v<T, int32_t>) {
                *os << v << "i32";
            } else if constexpr (std::is_same_v<T, int64_t>) {
                *os << v << "i64";
            } else if constexpr (std::is_same_v<T, double>) {
                *os << v << "d";
            } else if constexpr (std::is_same_v<T, std::string>) {
                *os << '"' << v << '"';
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                *os << '{';
                for (const auto& [key, element] : v) {
                    PrintTo(key, os);
                    *os << ": ";
                    PrintTo(element, os);
                    *os << ", ";
                }
                *os << '}';
            } else if constexpr (std::is_same_v<T, CustomEncodableValue>) {
                *os << "custom@" << static_cast<const void*>(&v);
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                *os << '[';
                for (const auto& element : v) {
                    PrintTo(element, os);
                    *os << ", ";
                }
                *os << ']';
            } else {
                *os << "typed[" << v.size() << "]{";
                // Unary plus promotes small integers, so a byte of 65 prints as 65 and not as A.
                // At most 16 elements are written; the size in front still tells the full length.
                for (size_t i = 0; i < v.size() && i < 16; ++i) *os << +v[i] << ' ';
                *os << '}';
            }
        },
        value.variant());
}

}  // namespace quillmark::embedding
