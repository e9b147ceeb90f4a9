/*
 * Checks how values sent over a channel are read and built, and how text is converted between
 * UTF-8 and UTF-16. For the readers, one() puts a value into a map, readAll() runs the readers
 * over it and gathers their answers in a Reads, and the tests compare its fields with what they
 * expect. The builder and conversion tests call their functions directly. The tests share no
 * state, so their order does not matter.
 */
#include "plugin/core/channel_arguments.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

// The map is filled with emplace because a braced list would copy the value instead of moving it.
EncodableValue one(const char* key, EncodableValue value) {
    EncodableMap map;
    map.emplace(EncodableValue(key), std::move(value));
    return EncodableValue(std::move(map));
}

// What every reader finds under "v" in a map holding the given value.
struct Reads {
    // An empty optional or a false flag means that the reader found nothing of its kind. Pointer
    // results are reduced to flags, since the argument map may be gone when the fields are
    // compared.
    bool found;
    std::optional<bool> boolean;
    bool bytes;
    std::optional<double> number;
    std::optional<int64_t> integer;
    bool list;
    bool map;
    std::optional<std::string> string;
};

Reads readAll(const EncodableValue& arguments) {
    // m is null when the arguments are not a map. It goes to the readers unchecked, so they have
    // to treat a null map like one without the key.
    const EncodableMap* m = asArgumentMap(arguments);
    return {findArgument(m, "v") != nullptr,  optionalBoolArgument(m, "v"),
            bytesArgument(m, "v") != nullptr, optionalNumberArgument(m, "v"),
            optionalIntArgument(m, "v"),      listArgument(m, "v") != nullptr,
            mapArgument(m, "v") != nullptr,   optionalStringArgument(m, "v")};
}

TEST(ChannelArguments, ReadersAreStrictAboutKinds) {
    // Integers read as numbers too, but not the other way round: int32 3 gives number 3.0 and
    // integer 3, while double 3.0 gives no integer. The int64 row uses 2^40, which is too big for
    // 32 bits yet exact in a double, so comparing with == works.
    const struct {
        const char* name;
        EncodableValue value;
        Reads expected;
    } cases[] = {
        {"null", EncodableValue(), {false, {}, false, {}, {}, false, false, {}}},
        {"bool", EncodableValue(true), {true, true, false, {}, {}, false, false, {}}},
        {"int32", EncodableValue(int32_t{3}), {true, {}, false, 3.0, 3, false, false, {}}},
        {"int64",
         EncodableValue(int64_t{1} << 40),
         {true, {}, false, 1099511627776.0, int64_t{1} << 40, false, false, {}}},
        {"double", EncodableValue(3.0), {true, {}, false, 3.0, {}, false, false, {}}},
        {"int as bool", EncodableValue(int32_t{1}), {true, {}, false, 1.0, 1, false, false, {}}},
        {"string", EncodableValue("x"), {true, {}, false, {}, {}, false, false, "x"}},
        {"bytes",
         EncodableValue(std::vector<uint8_t>{1, 2}),
         {true, {}, true, {}, {}, false, false, {}}},
        {"int list is not bytes",
         EncodableValue(EncodableList{int32_t{1}, int32_t{2}}),
         {true, {}, false, {}, {}, true, false, {}}},
        {"typed list is not a list",
         EncodableValue(std::vector<int32_t>{1, 2}),
         {true, {}, false, {}, {}, false, false, {}}},
        {"map", EncodableValue(EncodableMap{}), {true, {}, false, {}, {}, false, true, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reads r = readAll(one("v", c.value));
        EXPECT_EQ(r.found, c.expected.found);
        EXPECT_EQ(r.boolean, c.expected.boolean);
        EXPECT_EQ(r.bytes, c.expected.bytes);
        EXPECT_EQ(r.number, c.expected.number);
        EXPECT_EQ(r.integer, c.expected.integer);
        EXPECT_EQ(r.list, c.expected.list);
        EXPECT_EQ(r.map, c.expected.map);
        EXPECT_EQ(r.string, c.expected.string);
    }
}

TEST(ChannelArguments, NullAbsentNonMapAndOtherKeyKindsReadTheSame) {
    const Reads absent = readAll(EncodableValue(EncodableMap{}));
    EXPECT_FALSE(absent.found);
    // The list holds "v" and "x" side by side to show that a list is not taken for a key and its
    // value.
    for (const EncodableValue& arguments :
         {one("v", EncodableValue()), EncodableValue(),
          EncodableValue(EncodableList{EncodableValue("v"), EncodableValue("x")})}) {
        const Reads r = readAll(arguments);
        EXPECT_FALSE(r.found);
        EXPECT_FALSE(r.string.has_value());
        EXPECT_FALSE(r.number.has_value());
    }
    // A key stored as another kind never matches a text key.
    EncodableMap intKey;
    intKey.emplace(EncodableValue(int32_t{5}), EncodableValue("x"));
    EXPECT_EQ(findArgument(&intKey, "5"), nullptr);
    EXPECT_EQ(asArgumentMap(EncodableValue(EncodableList{})), nullptr);
}

TEST(ChannelArguments, BuildResultMapLaterPairWins) {
    // "path" is given twice, so three pairs leave two entries, and the second value must replace
    // the first.
    const EncodableValue map = buildResultMap({{"path", EncodableValue("first")},
                                               {"size", EncodableValue(int64_t{4})},
                                               {"path", EncodableValue("second")}});
    ASSERT_TRUE(map.is<EncodableMap>());
    EXPECT_EQ(map.as<EncodableMap>().size(), 2u);
    EXPECT_EQ(*embedding::findStringKey(map, "path"), EncodableValue("second"));
    EXPECT_EQ(stringListValue({"a", "b"}),
              EncodableValue(EncodableList{EncodableValue("a"), EncodableValue("b")}));
}

TEST(TextConversion, RoundTripsAndReplacesMalformedInput) {
    EXPECT_EQ(utf8ToWide(""), u"");
    EXPECT_EQ(wideToUtf8(u""), "");
    // Three characters of three bytes each: E0 A6 9C carries the bits of U+099C, and so on.
    const std::string bengali = "\xE0\xA6\x9C\xE0\xA6\xAE\xE0\xA6\xBF";  // জমি
    EXPECT_EQ(utf8ToWide(bengali), u"\u099C\u09AE\u09BF");
    EXPECT_EQ(wideToUtf8(u"\u099C\u09AE\u09BF"), bengali);
    // A character above U+FFFF takes two UTF-16 units but four UTF-8 bytes, so both directions
    // must handle the surrogate pair as one character.
    EXPECT_EQ(wideToUtf8(u"a\U0001F600"), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8ToWide("a\xF0\x9F\x98\x80"), u"a\U0001F600");

    // The count of replacements matters. E0 A6 is a valid start that breaks off, so it gives one;
    // C0 can start nothing and ED cannot be followed by A0, so there each byte gives its own. The
    // first literal is split because "\xFFb" would be read as one longer hex escape.
    const struct {
        std::string in;
        std::u16string out;
    } broken[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xE0\xA6", u"\uFFFD"},                  // truncated sequence: one replacement
        {"\xE0\xA6x", u"\uFFFDx"},                // the next valid character survives
        {"\xC0\x80", u"\uFFFD\uFFFD"},            // overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\x80", u"\uFFFD"},
    };
    for (const auto& c : broken) EXPECT_EQ(utf8ToWide(c.in), c.out) << c.in;

    // Unpaired surrogates become replacement characters.
    EXPECT_EQ(wideToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(wideToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quillmark
