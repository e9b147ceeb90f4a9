/*
 * Holds readJsonText to the behaviour of nlohmann's parser, which serves as the reference. Most
 * texts go through agreesWithReference, which runs both parsers and, when both accept, has
 * sameValue walk the two trees side by side. Those texts are either picked by hand or generated at
 * random and then damaged. Separate checks pin down what agreement alone leaves open: where a
 * repeated key ends up, the nesting limit and the offset of an error.
 */
#include "shell/common/json_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace quillmark {
namespace {

using Json = nlohmann::ordered_json;

// Same kinds at every node, same keys in the same order, same numbers bit for bit.
::testing::AssertionResult sameValue(const Json& a, const Json& b, const std::string& path = "$") {
    // Kinds are compared first because nlohmann's == converts between number kinds, so 1 and 1.0
    // would pass as equal. Signed and unsigned integers are separate kinds as well and have to
    // match.
    if (a.type() != b.type()) {
        return ::testing::AssertionFailure()
               << path << ": kinds differ (" << a.type_name() << " / " << b.type_name() << ")";
    }
    switch (a.type()) {
        case Json::value_t::object: {
            if (a.size() != b.size()) return ::testing::AssertionFailure() << path << ": sizes";
            auto ib = b.begin();
            // The sizes are equal by now, so ib cannot run past its end while ia moves. Walking by
            // position makes key order count: {"a":1,"b":2} and {"b":2,"a":1} differ at the first
            // entry.
            for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
                if (ia.key() != ib.key()) {
                    return ::testing::AssertionFailure()
                           << path << ": key " << ia.key() << " / " << ib.key();
                }
                // The path grows with each level, so a mismatch deep inside is reported as, say,
                // $.b[1].c.
                auto inner = sameValue(ia.value(), ib.value(), path + "." + ia.key());
                if (!inner) return inner;
            }
            return ::testing::AssertionSuccess();
        }
        case Json::value_t::array: {
            if (a.size() != b.size()) return ::testing::AssertionFailure() << path << ": sizes";
            for (std::size_t i = 0; i < a.size(); ++i) {
                auto inner = sameValue(a[i], b[i], path + "[" + std::to_string(i) + "]");
                if (!inner) return inner;
            }
            return ::testing::AssertionSuccess();
        }
        case Json::value_t::number_float:
            // Comparing bits separates -0.0 from 0.0, which == treats as equal.
            if (std::bit_cast<std::uint64_t>(a.get<double>()) !=
                std::bit_cast<std::uint64_t>(b.get<double>())) {
                return ::testing::AssertionFailure() << path << ": " << a << " / " << b;
            }
            return ::testing::AssertionSuccess();
        // Strings, booleans, integers and null land here; with the kinds already equal, ==
        // converts nothing.
        default:
            if (a != b) return ::testing::AssertionFailure() << path << ": " << a << " / " << b;
            return ::testing::AssertionSuccess();
    }
}

// Our reader against the reference parser on one text: both refuse it, or both give the same
// value.
::testing::AssertionResult agreesWithReference(const std::string& text) {
    // With false as the last argument a malformed text gives a discarded value instead of an
    // exception.
    const Json reference = Json::parse(text, nullptr, false);
    JsonReadError error;
    const std::optional<Json> ours = readJsonText(text, &error);
    // Only the refusal has to match; the wording and place of the two errors are not compared.
    if (reference.is_discarded()) {
        if (ours) return ::testing::AssertionFailure() << "accepted, reference refuses: " << text;
        return ::testing::AssertionSuccess();
    }
    if (!ours) {
        return ::testing::AssertionFailure()
               << "refused (" << error.message << "), reference accepts: " << text;
    }
    return sameValue(reference, *ours);
}

TEST(JsonReader, AgreesWithTheReferenceOnHandPickedTexts) {
    // Each row is checked for agreement alone, so it passes when both parsers refuse it as well as
    // when both accept. A plain literal ends at its first NUL when it becomes a std::string, which
    // is why texts with a NUL inside are built with explicit lengths further down.
    const char* const texts[] = {
        // Accepted.
        "0",
        "-0",
        "1",
        "-1",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "1.5",
        "-2.5e-3",
        "1E400",
        "1e-400",
        "4.9e-324",
        "2.2250738585072011e-308",
        "1e308",
        "0.1",
        "123456789012345678901234567890",
        "true",
        "false",
        "null",
        "\"\"",
        "\"plain\"",
        "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"",
        "\"\\u0000\"",
        "\"\\u00e9\\u0995\"",
        "\"\\ud83d\\ude00\"",
        "\"দাগ নং ১২\"",
        "\"\xF0\x9F\x98\x80\"",
        "[]",
        "{}",
        " [ 1 , 2 ] ",
        "{\"a\":1,\"b\":[true,{\"c\":null}]}",
        "{\"a\":1,\"b\":2,\"a\":3}",
        "{\"a\":{\"x\":1},\"a\":[2]}",
        "\xEF\xBB\xBF{}",
        "\t\r\n[\n]\n",
        "[[[[[]]]]]",
        // Refused.
        "",
        " ",
        "01",
        "-",
        "1.",
        ".5",
        "1e",
        "1e+",
        "+1",
        "NaN",
        "Infinity",
        "tru",
        "nul",
        "truex",
        "[1,]",
        "[,1]",
        "{\"a\"}",
        "{\"a\":}",
        "{\"a\":1,}",
        "{a:1}",
        "{'a':1}",
        "[1 2]",
        "\"unterminated",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\ud83d\"",
        "\"\\ude00\"",
        "\"\\ud83dx\"",
        "\"\\ud83d\\u0041\"",
        "\"a\tb\"",
        "\"\x01\"",
        "\"\xC0\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xE0\x80\xAF\"",
        "\"\xF0\x80\x80\xAF\"",
        "\"\x80\"",
        "\"\xE2\x82\"",
        "[1]]",
        "{}{}",
        "[1] x",
        "\xEF\xBB{}",
        "\xEF",
        " \xEF\xBB\xBF{}",
        "[\"a\"\"b\"]",
        "{\"a\" 1}",
        "[1,,2]",
        "\x00",
        "[1e400]",
        "-1e400",
    };
    for (const char* text : texts) {
        EXPECT_TRUE(agreesWithReference(text));
    }
    // A NUL byte ends the text: inside a value it is refused by both, after the value what
    // follows it is ignored by both.
    for (const std::string& text :
         {std::string("[1,\0 2]", 7), std::string("9\0\0xyz", 6), std::string("{} \0}", 5),
          std::string("\0", 1), std::string("\"a\0\"", 4), std::string("tr\0e", 4)}) {
        EXPECT_TRUE(agreesWithReference(text));
    }
    // Agreement would also hold if both refused, so this states outright that the text is
    // accepted.
    EXPECT_TRUE(readJsonText(std::string("9\0\0xyz", 6)));
}

TEST(JsonReader, RepeatedKeysKeepTheirFirstPlaceAndLastValueInLargeObjects) {
    std::string text = "{";
    for (int i = 0; i < 200; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // k7 and k150 replace earlier values and only "last" adds a key, so 200 keys become 201.
    text += "\"k7\":\"again\",\"k150\":[1],\"last\":true}";
    const std::optional<Json> value = readJsonText(text);
    ASSERT_TRUE(value);
    ASSERT_EQ(value->size(), 201u);
    EXPECT_EQ(value->begin().key(), "k0");
    EXPECT_EQ((*value)["k7"], "again");
    // The new value sits in the old place: k7 is still eighth, not moved to the end.
    EXPECT_EQ(std::next(value->begin(), 7).key(), "k7");
    EXPECT_EQ((*value)["k150"], Json::array({1}));
    EXPECT_TRUE(agreesWithReference(text));
}

TEST(JsonReader, NestingLimitAndErrorPlace) {
    const std::string deep256 = std::string(256, '[') + std::string(256, ']');
    const std::string deep257 = std::string(257, '[') + std::string(257, ']');
    EXPECT_TRUE(readJsonText(deep256, nullptr, 256));
    JsonReadError error;
    EXPECT_FALSE(readJsonText(deep257, &error, 256));
    EXPECT_TRUE(error.tooDeep);
    // The refusal comes as the 257th bracket opens, with that bracket counted, so the closing half
    // is never reached.
    EXPECT_EQ(error.offset, 257u);
    // Without a limit a very deep text is read without recursion; by default the limit of
    // outside JSON applies.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // A limit of 0 means no limit. The result is only tested for presence here, since sameValue
    // calls itself once per level and a tree this deep could exhaust the stack.
    EXPECT_TRUE(readJsonText(deep, nullptr, 0));
    EXPECT_FALSE(readJsonText(deep));

    EXPECT_FALSE(readJsonText("{\"a\": [1, 2,, 3]}", &error));
    // error still held tooDeep from the refusal above, so this also shows that a new failure
    // resets it.
    EXPECT_FALSE(error.tooDeep);
    // Twelve bytes come before the second comma, the first byte that cannot be accepted.
    EXPECT_EQ(error.offset, 12u);
    EXPECT_NE(error.message.find("parse error at byte 12"), std::string::npos) << error.message;
}

// Random documents, written by the reference writer and then damaged byte by byte: our reader
// agrees with the reference parser on every one.
Json randomValue(std::mt19937& rng, int depth) {
    // Both bounds are inclusive. Past depth 3 only the scalar kinds 0 to 5 can be drawn, which
    // ends the recursion: lists and objects occur at depths 0 to 3, and whatever sits at depth 4
    // is a scalar.
    std::uniform_int_distribution<int> kind(0, depth > 3 ? 5 : 7);
    switch (kind(rng)) {
        case 0:
            return nullptr;
        case 1:
            return std::uniform_int_distribution<int>(0, 1)(rng) == 1;
        case 2:
            return std::uniform_int_distribution<std::int64_t>(-1'000'000'000'000,
                                                               1'000'000'000'000)(rng);
        case 3:
            // Without bounds the whole unsigned range is drawn, including values above the signed
            // 64-bit maximum.
            return std::uniform_int_distribution<std::uint64_t>()(rng);
        case 4: {
            // The low end reaches subnormal numbers and zero. The high end keeps the product
            // finite; dump() would write an infinity as null and no float would be tested.
            const double magnitude =
                std::pow(10.0, std::uniform_int_distribution<int>(-320, 300)(rng));
            return std::uniform_real_distribution<double>(-1, 1)(rng) * magnitude;
        }
        case 5: {
            // The pieces mix characters that need escaping with multi-byte ones. Each is complete
            // UTF-8, because dump() throws on broken sequences. The index range 0 to 9 below must
            // follow the length of this table.
            static const char* const pieces[] = {"a",    "দাগ", "\"", "\\", "\n",
                                                 "\x01", "😀",   " ",  "/",  "é"};
            std::string text;
            const int n = std::uniform_int_distribution<int>(0, 6)(rng);
            for (int i = 0; i < n; ++i)
                text += pieces[std::uniform_int_distribution<int>(0, 9)(rng)];
            return text;
        }
        case 6: {
            Json list = Json::array();
            const int n = std::uniform_int_distribution<int>(0, 4)(rng);
            for (int i = 0; i < n; ++i) list.push_back(randomValue(rng, depth + 1));
            return list;
        }
        default: {
            Json object = Json::object();
            const int n = std::uniform_int_distribution<int>(0, 4)(rng);
            for (int i = 0; i < n; ++i) {
                // Six possible names for up to four entries make repeats likely; a repeat
                // overwrites, so the object may hold fewer than n keys.
                object["k" + std::to_string(std::uniform_int_distribution<int>(0, 5)(rng))] =
                    randomValue(rng, depth + 1);
            }
            return object;
        }
    }
}

TEST(JsonReader, AgreesWithTheReferenceOnRandomAndDamagedDocuments) {
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 rng(20261217);
    // Brackets, quotes, digits and letters of the literals hit the grammar; the last four bytes
    // are not valid UTF-8 on their own.
    const std::string alphabet = "{}[],:\"\\0123456789.eE+-tfnul \x80\xC3\xED\xEF";
    for (int round = 0; round < 3000; ++round) {
        // Every third text is indented, which puts whitespace between tokens. Only the text
        // matters from here on: two parses of it are compared, never the generated value itself.
        const std::string text = randomValue(rng, 0).dump(round % 3 == 0 ? 2 : -1);
        ASSERT_TRUE(agreesWithReference(text)) << "round " << round;
        std::string damaged = text;
        const int edits = std::uniform_int_distribution<int>(1, 3)(rng);
        // Erasing can empty the text, and size() - 1 would then wrap around to a huge upper bound.
        for (int e = 0; e < edits && !damaged.empty(); ++e) {
            const auto at = std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(rng);
            const char c =
                alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
            switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
                case 0:
                    damaged[at] = c;
                    break;
                case 1:
                    damaged.insert(damaged.begin() + static_cast<std::ptrdiff_t>(at), c);
                    break;
                default:
                    damaged.erase(at, 1);
                    break;
            }
        }
        // An edit may leave valid JSON, for instance one digit in place of another, so no verdict
        // is expected, only the same one from both parsers.
        ASSERT_TRUE(agreesWithReference(damaged)) << "round " << round;
    }
}

}  // namespace
}  // namespace quillmark
