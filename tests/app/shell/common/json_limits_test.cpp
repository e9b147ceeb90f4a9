// The nesting limit of JSON read from outside: both readers refuse text nested deeper than
// kMaxJsonNesting the way they refuse malformed text, keep everything up to it, and never
// recurse on the way, so a generated file of a hundred thousand brackets is refused on a small
// stack instead of reaching the recursive copies and writers behind the readers.
#include "shell/common/json_limits.h"

#include <gtest/gtest.h>

#include <string>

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
