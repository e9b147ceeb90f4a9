/*
 * Reads typed values out of a decoded argument map, builds answer values, and converts text
 * between UTF-8 and UTF-16. The const readers go through findArgument, which folds a null map, a
 * missing key and a null value into one null pointer, so they only have to test the kind. Readers
 * that return pointers lend storage owned by the map, so the map must outlive them; the optional
 * ones return values of their own. Each converter decodes its input to code points and re-encodes
 * them with an append helper.
 */
#include "plugin/core/channel_arguments.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

const EncodableMap* asArgumentMap(const EncodableValue& arguments) {
    return arguments.getIf<EncodableMap>();
}

const EncodableValue* findArgument(const EncodableMap* map, std::string_view key) {
    if (map == nullptr) return nullptr;
    // The map is keyed by codec values, so each lookup builds a temporary string value from the
    // key.
    auto it = map->find(EncodableValue(std::string(key)));
    if (it == map->end() || it->second.isNull()) return nullptr;
    return &it->second;
}

std::optional<bool> optionalBoolArgument(const EncodableMap* map, std::string_view key) {
    const EncodableValue* value = findArgument(map, key);
    if (value == nullptr) return std::nullopt;
    if (const bool* b = value->getIf<bool>()) return *b;
    return std::nullopt;
}

const std::vector<uint8_t>* bytesArgument(const EncodableMap* map, std::string_view key) {
    const EncodableValue* value = findArgument(map, key);
    return value == nullptr ? nullptr : value->getIf<std::vector<uint8_t>>();
}

// Does its own lookup because findArgument gives const access, and moving from a const vector
// would quietly copy it. The entry stays in the map, so a second take of the same key yields a
// present but empty vector, not nullopt.
std::optional<std::vector<uint8_t>> takeBytesArgument(EncodableValue& arguments,
                                                      std::string_view key) {
    if (!arguments.is<EncodableMap>()) return std::nullopt;
    EncodableMap& map = arguments.as<EncodableMap>();
    auto it = map.find(EncodableValue(std::string(key)));
    if (it == map.end() || !it->second.is<std::vector<uint8_t>>()) return std::nullopt;
    return std::move(it->second.as<std::vector<uint8_t>>());
}

// An int64 beyond 2^53 can lose its low bits here: 9007199254740993 reads as 9007199254740992. Use
// optionalIntArgument where the exact integer matters.
std::optional<double> optionalNumberArgument(const EncodableMap* map, std::string_view key) {
    const EncodableValue* value = findArgument(map, key);
    if (value == nullptr) return std::nullopt;
    if (const int32_t* i = value->getIf<int32_t>()) return static_cast<double>(*i);
    if (const int64_t* l = value->getIf<int64_t>()) return static_cast<double>(*l);
    if (const double* d = value->getIf<double>()) return *d;
    return std::nullopt;
}

std::optional<int64_t> optionalIntArgument(const EncodableMap* map, std::string_view key) {
    const EncodableValue* value = findArgument(map, key);
    if (value == nullptr) return std::nullopt;
    // Both widths must be tested: a number held as int32 is a different kind from int64 and would
    // otherwise read as absent.
    if (const int32_t* i = value->getIf<int32_t>()) return *i;
    if (const int64_t* l = value->getIf<int64_t>()) return *l;
    return std::nullopt;
}

const EncodableList* listArgument(const EncodableMap* map, std::string_view key) {
    const EncodableValue* value = findArgument(map, key);
    return value == nullptr ? nullptr : value->getIf<EncodableList>();
}

const EncodableMap* mapArgument(const EncodableMap* map, std::string_view key) {
    const EncodableValue* value = findArgument(map, key);
    return value == nullptr ? nullptr : value->getIf<EncodableMap>();
}

std::optional<std::string> optionalStringArgument(const EncodableMap* map, std::string_view key) {
    const EncodableValue* value = findArgument(map, key);
    if (value == nullptr) return std::nullopt;
    if (const std::string* s = value->getIf<std::string>()) return *s;
    return std::nullopt;
}

EncodableValue buildResultMap(std::vector<std::pair<std::string, EncodableValue>> pairs) {
    EncodableMap map;
    for (auto& [key, value] : pairs) {
        // With emplace the first of two equal keys would win instead of the last.
        map.insert_or_assign(EncodableValue(std::move(key)), std::move(value));
    }
    return EncodableValue(std::move(map));
}

EncodableValue stringListValue(const std::vector<std::string>& strings) {
    EncodableList list;
    list.reserve(strings.size());
    for (const std::string& s : strings) list.emplace_back(s);
    return EncodableValue(std::move(list));
}

namespace {

// Fits in one UTF-16 unit, so the casts to char16_t below lose nothing; appendUtf8 writes it as EF
// BF BD.
constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point of at most 0x10FFFF. U+1F600 becomes 0xF600 after the subtraction, whose
// top bits 0x3D give D83D and low ten bits 0x200 give DE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Does not check for surrogates, so the caller must replace unpaired ones first. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

// Each maximal ill-formed subpart becomes one replacement character (the Unicode recommended
// practice), so a broken sequence never swallows the valid character after it.
std::u16string utf8ToWide(std::string_view utf8) {
    std::u16string out;
    // An upper bound: no sequence yields more UTF-16 units than it has bytes, as four bytes give
    // two units and a replacement uses up at least one byte.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b0 = s[i];
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        // C0 and C1 could only begin overlong forms, so they fall to the last branch together with
        // stray continuation bytes and F5 to FF.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            // E0 with a second byte below A0 would be an overlong form of a value under 0x800.
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;  // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            // The same for F0 and values under 0x10000; the next line keeps F4 from going past
            // U+10FFFF.
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < length; ++k, ++j) {
            const unsigned char lower = k == 1 ? lo : 0x80;
            const unsigned char upper = k == 1 ? hi : 0xBF;
            // The failing byte is not consumed, since j stops on it. For E2 82 41 the loop ends at
            // 41, one replacement is written, and 41 is then read as "A".
            if (j >= n || s[j] < lower || s[j] > upper) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        if (!ok) {
            out.push_back(static_cast<char16_t>(kReplacement));
            i = j;  // skip the lead byte and the valid continuation bytes seen so far
            continue;
        }
        appendUtf16(out, cp);
        i = j;
    }
    return out;
}

// Unpaired surrogates become replacement characters.
std::string wideToUtf8(std::u16string_view utf16) {
    std::string out;
    // Three bytes per unit is the worst case; a surrogate pair needs four bytes for two units.
    out.reserve(utf16.size() * 3);
    const size_t n = utf16.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                    (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
                appendUtf8(out, cp);
                // Steps over the low surrogate, which would otherwise be met alone and add a
                // replacement character.
                ++i;
            } else {
                // Only the high surrogate is used up, so D83D 0041 gives a replacement followed by
                // "A".
                appendUtf8(out, kReplacement);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace quillmark
