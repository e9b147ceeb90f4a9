// The nesting limit of JSON read from outside: both readers refuse text nested deeper than
// kMaxJsonNesting the way they refuse malformed text, keep everything up to it, and never
// recurse on the way, so a generated file of a hundred thousand brackets is refused on a small
// stack instead of reaching the recursive copies and writers behind the readers.
#include "shell/common/json_limits.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/common/json_reader.h"
#include "storage/core/json_bytes.h"
#include "tests/support/small_stack.h"

namespace quillmark {
namespace {

using Json = nlohmann::ordered_json;

// `depth` nested arrays around a number, optionally inside {"a": ...}.
std::string nestedArrays(int depth, bool inObject = false) {
    std::string text = inObject ? "{\"a\":" : "";
    text += std::string(static_cast<std::size_t>(depth), '[') + "1" +
            std::string(static_cast<std::size_t>(depth), ']');
    if (inObject) text += "}";
    return text;
}

std::string parseErrorOf(const std::string& text) {
    try {
        parseJsonLimited<Json>(text);
    } catch (const Json::parse_error& error) {
        return error.what();
    }
    return "(parsed)";
}

TEST(JsonLimits, EveryParseFormRefusesTextNestedTooDeeply) {
    const std::string atLimit = nestedArrays(kMaxJsonNesting);
    const std::string beyond = nestedArrays(kMaxJsonNesting + 1);
    EXPECT_EQ(parseJsonLimited<Json>(atLimit), Json::parse(atLimit));
    EXPECT_NE(parseErrorOf(beyond).find("nesting deeper than 256"), std::string::npos)
        << parseErrorOf(beyond);
    EXPECT_TRUE(parseJsonLimited<Json>(beyond, nullptr, false).is_discarded());
    EXPECT_TRUE(
        parseJsonLimited<Json>(beyond.begin(), beyond.end(), nullptr, false).is_discarded());
    EXPECT_THROW(parseJsonLimited<Json>(beyond.begin(), beyond.end()), Json::parse_error);
    EXPECT_FALSE(parseJsonLimited<nlohmann::json>(atLimit.begin(), atLimit.end(), nullptr, false)
                     .is_discarded());
    // Objects count like arrays; malformed text still fails as before.
    std::string objects;
    for (int i = 0; i <= kMaxJsonNesting; ++i) objects += "{\"k\":";
    objects += "1" + std::string(kMaxJsonNesting + 1, '}');
    EXPECT_TRUE(parseJsonLimited<Json>(objects, nullptr, false).is_discarded());
    EXPECT_TRUE(parseJsonLimited<Json>(std::string("{\"a\":"), nullptr, false).is_discarded());
    EXPECT_EQ(parseJsonLimited<Json>(std::string("{\"b\":[1,{\"c\":2}]}")),
              Json::parse("{\"b\":[1,{\"c\":2}]}"));
}

// A list type that counts the walks over its entries: each is a pass over the whole list, so a
// reader that walks the list it is building once an entry is read does work of the square of its
// length.
inline int listWalks = 0;
template <class T, class Allocator = std::allocator<T>>
class WalkCountingList : public std::vector<T, Allocator> {
  public:
    using std::vector<T, Allocator>::vector;
    auto begin() noexcept {
        ++listWalks;
        return std::vector<T, Allocator>::begin();
    }
    auto begin() const noexcept {
        ++listWalks;
        return std::vector<T, Allocator>::begin();
    }
};
using WalkCountingJson = nlohmann::basic_json<std::map, WalkCountingList>;

TEST(JsonLimits, AListOfManyMapsIsReadWithoutWalkingIt) {
    const struct {
        const char* name;
        int entries;
    } cases[] = {{"a thousand", 1000}, {"twenty thousand", 20000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "{\"a\":[";
        for (int i = 0; i < c.entries; ++i) text += i ? ",{\"b\":1}" : "{\"b\":1}";
        text += "]}";
        listWalks = 0;
        const WalkCountingJson value = parseJsonLimited<WalkCountingJson>(text);
        EXPECT_LE(listWalks, 2) << "the list was walked " << listWalks << " times";
        listWalks = 0;
        ASSERT_EQ(value["a"].size(), static_cast<std::size_t>(c.entries));
        EXPECT_EQ(value["a"].back()["b"], 1);
    }
}

// The reader gives the values and errors nlohmann's own reader gives, in each of its forms, with
// text nested too deeply refused as it opens.
TEST(JsonLimits, ReadsAndRefusesAsNlohmannsOwnReaderDoes) {
    const std::string deepObjects = [] {
        std::string text;
        for (int i = 0; i <= kMaxJsonNesting; ++i) text += "{\"k\":";
        return text + "1" + std::string(kMaxJsonNesting + 1, '}');
    }();
    const struct {
        const char* name;
        std::string text;
        bool tooDeep = false;
    } cases[] = {
        {"a map", R"({"b":[1,{"c":2.5e3}],"d":null,"e":true,"f":"ঢাকা\u00e9"})"},
        {"a repeated key", R"({"a":1,"b":2,"a":[3]})"},
        {"numbers", R"([-0,18446744073709551615,-9223372036854775808,1e400,0.1])"},
        {"a lone value", "  \"x\"  "},
        {"at the limit", nestedArrays(kMaxJsonNesting)},
        {"empty", ""},
        {"cut off", R"({"a":[1,2)"},
        {"trailing text", R"({"a":1} x)"},
        {"a bad literal", R"([tru])"},
        {"a bad escape", R"(["\x"])"},
        {"a control character", "[\"a\x01\"]"},
        {"a missing colon", R"({"a" 1})"},
        {"a comment", "[1 /* no */]"},
        {"arrays one too deep", nestedArrays(kMaxJsonNesting + 1), true},
        {"maps one too deep", deepObjects, true},
        {"too deep, then malformed", nestedArrays(kMaxJsonNesting + 1).substr(0, 300) + "x",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string theirs = "(parsed)", ours = "(parsed)";
        Json expected, read;
        try {
            expected = Json::parse(c.text);
        } catch (const Json::exception& error) {
            theirs = error.what();
        }
        try {
            read = parseJsonLimited<Json>(c.text);
        } catch (const Json::exception& error) {
            ours = error.what();
        }
        if (c.tooDeep) {
            EXPECT_EQ(ours, "[json.exception.parse_error.101] parse error: nesting deeper than 256");
        } else {
            EXPECT_EQ(ours, theirs);
            EXPECT_EQ(read.dump(), expected.dump());
        }
        const bool fails = c.tooDeep || theirs != "(parsed)";
        const Json quiet = parseJsonLimited<Json>(c.text, nullptr, false);
        EXPECT_EQ(quiet.is_discarded(), fails);
        const Json ranged = parseJsonLimited<Json>(c.text.begin(), c.text.end(), nullptr, false);
        EXPECT_EQ(ranged.is_discarded(), fails);
        if (!fails) {
            EXPECT_EQ(quiet.dump(), expected.dump());
            EXPECT_EQ(parseJsonLimited<nlohmann::json>(c.text.begin(), c.text.end()).dump(),
                      nlohmann::json::parse(c.text).dump());
        }
    }
}

TEST(JsonLimits, TheFastReaderRefusesByDefault) {
    JsonReadError error;
    EXPECT_TRUE(readJsonText(nestedArrays(kMaxJsonNesting)).has_value());
    EXPECT_FALSE(readJsonText(nestedArrays(kMaxJsonNesting + 1), &error).has_value());
    EXPECT_TRUE(error.tooDeep);
    // Text the program made itself may be read without a limit.
    EXPECT_TRUE(readJsonText(nestedArrays(kMaxJsonNesting + 1), nullptr, 0).has_value());
}

TEST(JsonLimits, AHugelyNestedFileIsRefusedOnASmallStack) {
    // 100,000 nested arrays inside an object (200 KB). Parsing never recurses, but a value this
    // deep would overflow the stack of the first copy, comparison or write; on a 256 KiB stack
    // every reader refuses it instead.
    const std::string hostile = nestedArrays(100000, true);
    const std::vector<std::uint8_t> bytes(hostile.begin(), hostile.end());
    EXPECT_EXIT(
        {
            bool refused = false;
            const bool ran = quillmark::test::runOnSmallStack(256 * 1024, [&] {
                const bool discarded =
                    parseJsonLimited<Json>(hostile, nullptr, false).is_discarded();
                const bool thrown = parseErrorOf(hostile) != "(parsed)";
                const bool fast = !readJsonText(hostile).has_value();
                const bool object = !storage::decodeStrictJsonObject(bytes).has_value();
                refused = discarded && thrown && fast && object;
            });
            std::_Exit(ran && refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quillmark
