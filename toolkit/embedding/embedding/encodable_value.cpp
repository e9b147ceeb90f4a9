/*
 * Gives channel values one total order, so that any of them, nested lists and maps included, can
 * be a map key. Every operator goes through compareValues, which returns a negative, zero or
 * positive number, so less-than and equality cannot disagree. It compares the kinds first and then
 * hands equal kinds to the scalar, sequence or map helper, which call back into it for nested
 * values. The lookup by string key relies on the same order.
 */
#include "embedding/encodable_value.h"

#include <cmath>
#include <functional>
#include <type_traits>

namespace quillmark::embedding {

namespace {

// Doubles order by value with every NaN after all numbers and equal to each other, so that
// maps keyed by doubles keep a strict weak order and a decoded NaN compares equal to itself.
int compareFloating(double a, double b) {
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    // With a NaN and 1.0 this gives 1 - 0 = 1, so the NaN sorts last; two NaNs give 0.
    if (nanA || nanB) return static_cast<int>(nanA) - static_cast<int>(nanB);
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
}

// Declared ahead because list elements and map entries recurse into it.
int compareValues(const EncodableValue& a, const EncodableValue& b);

// The branch is chosen at compile time by element type. Floats widen to double without loss, so
// both floating kinds share one NaN rule.
template <typename T>
int compareScalar(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) {
        return compareFloating(a, b);
    } else if constexpr (std::is_same_v<T, EncodableValue>) {
        return compareValues(a, b);
    } else {
        if (a < b) return -1;
        if (b < a) return 1;
        return 0;
    }
}

// The first differing element decides, otherwise the shorter one comes first: {1, 2} sorts before
// {1, 2, 3}, but {1, 3} sorts after it.
template <typename T>
int compareSequences(const std::vector<T>& a, const std::vector<T>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (int c = compareScalar(a[i], b[i]); c != 0) return c;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Walks both maps in key order, key before value. {a: 1, b: 2} sorts before {a: 2}, because the
// first value already differs and the sizes are never reached.
int compareMaps(const EncodableMap& a, const EncodableMap& b) {
    auto ia = a.begin();
    auto ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        if (int c = compareValues(ia->first, ib->first); c != 0) return c;
        if (int c = compareValues(ia->second, ib->second); c != 0) return c;
    }
    if (ia == a.end() && ib == b.end()) return 0;
    return ia == a.end() ? -1 : 1;
}

// Three-way comparison written out by hand: the standard library's variant and container
// comparisons would recurse through this very type and treat NaN as unordered.
int compareValues(const EncodableValue& a, const EncodableValue& b) {
    // Numbers of different kinds are never equal: an int32 5 sorts before an int64 5, and even
    // before an int64 1. Past this line both sides hold the same kind, so the std::get below
    // cannot throw.
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    return std::visit(
        [&b](const auto& left) -> int {
            using T = std::decay_t<decltype(left)>;
            const T& right = std::get<T>(b.variant());
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                return compareMaps(left, right);
            } else if constexpr (std::is_same_v<T, CustomEncodableValue>) {
                // Compares addresses, through std::less because plain < on unrelated pointers has
                // no guaranteed order. A copy is therefore not equal to its original.
                std::less<const CustomEncodableValue*> less;
                if (less(&left, &right)) return -1;
                if (less(&right, &left)) return 1;
                return 0;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return left.compare(right) < 0 ? -1 : (left == right ? 0 : 1);
            } else if constexpr (requires { left.size(); }) {
                // Takes the vector kinds. Strings and maps also have size(), so their branches
                // must stay above this one.
                return compareSequences(left, right);
            } else {
                return compareScalar(left, right);
            }
        },
        a.variant());
}

}  // namespace

int64_t EncodableValue::longValue() const {
    if (const auto* v = std::get_if<int32_t>(this)) return *v;
    return std::get<int64_t>(*this);
}

bool operator<(const EncodableValue& a, const EncodableValue& b) {
    return compareValues(a, b) < 0;
}

// Weak, not strong, because equivalent values can still differ: 0.0 and -0.0, or two NaNs with
// different bits.
std::weak_ordering operator<=>(const EncodableValue& a, const EncodableValue& b) {
    const int c = compareValues(a, b);
    if (c < 0) return std::weak_ordering::less;
    if (c > 0) return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

bool operator==(const EncodableValue& a, const EncodableValue& b) {
    return compareValues(a, b) == 0;
}

const EncodableValue* findStringKey(const EncodableValue& map, const std::string& key) {
    const auto* m = map.getIf<EncodableMap>();
    if (m == nullptr) return nullptr;
    // The key is wrapped as a string value, so an integer key never matches. An entry holding null
    // still returns a pointer, unlike an absent key; the pointer leads into the map and lasts only
    // as long as that entry.
    auto it = m->find(EncodableValue(key));
    return it == m->end() ? nullptr : &it->second;
}

}  // namespace quillmark::embedding
