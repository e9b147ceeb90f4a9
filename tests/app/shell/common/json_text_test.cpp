/*
 * Pins the exact text the JSON writer gives for documents, bare numbers and strings, and the rule
 * for which values count as true. Expected texts are compared whole, so spacing, key order, number
 * layout and escapes are all part of the contract. The number and truthiness cases run as
 * parameter tables, one test per row, while the other tests build small documents in place. The
 * appending functions are checked against encodeJsonText or against text assembled from pieces, so
 * the two routes cannot drift apart unnoticed.
 */
#include "shell/common/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

namespace quillmark {
namespace {

using Json = nlohmann::ordered_json;

// Holds a whole number, a fraction, a boolean and a nested array. The literals in
// CompactAndIndented spell this document out, so a change here has to be made there too.
Json sample() {
    Json value = Json::object();
    value["a"] = 1;
    value["b"] = Json::array({1.5, true});
    return value;
}

TEST(EncodeJsonTextTest, CompactAndIndented) {
    EXPECT_EQ(encodeJsonText(sample()), R"({"a":1,"b":[1.5,true]})");
    EXPECT_EQ(encodeJsonText(sample(), 0), R"({"a":1,"b":[1.5,true]})");
    // Zero and negative indents both mean the compact form on one line. This differs from dump(0)
    // of nlohmann, which still breaks lines.
    EXPECT_EQ(encodeJsonText(sample(), -3), R"({"a":1,"b":[1.5,true]})");
    EXPECT_EQ(encodeJsonText(sample(), 2),
              "{\n"
              "  \"a\": 1,\n"
              "  \"b\": [\n"
              "    1.5,\n"
              "    true\n"
              "  ]\n"
              "}");
}

TEST(EncodeJsonTextTest, KeyOrderIsKept) {
    // ordered_json keeps insertion order. The keys go in as z, a, m so that a writer or container
    // that sorts them would give a, m, z and fail.
    Json value = Json::object();
    value["z"] = nullptr;
    value["a"] = false;
    value["m"] = "x";
    EXPECT_EQ(encodeJsonText(value), R"({"z":null,"a":false,"m":"x"})");
}

TEST(EncodeJsonTextTest, EmptyContainersAtAnyIndentAndDepth) {
    // An empty container is closed at once, with no line break between its brackets, whatever the
    // indent. The nested case shows that the surrounding object still breaks its own lines as
    // usual.
    EXPECT_EQ(encodeJsonText(Json::object(), 2), "{}");
    EXPECT_EQ(encodeJsonText(Json::array(), 4), "[]");
    Json value = Json::object();
    value["m"] = Json::object();
    value["l"] = Json::array();
    EXPECT_EQ(encodeJsonText(value, 1), "{\n \"m\": {},\n \"l\": []\n}");
    EXPECT_EQ(encodeJsonText(value), R"({"m":{},"l":[]})");
}

TEST(EncodeJsonTextTest, NestedDepthIndents) {
    const Json value = Json::parse(R"([{"k":[1,{"x":2}]}])");
    // The indent is multiplied by the depth: "x" sits inside four containers, so at indent 3 it
    // starts after 12 spaces, and closing brackets step back one level.
    EXPECT_EQ(encodeJsonText(value, 3),
              "[\n"
              "   {\n"
              "      \"k\": [\n"
              "         1,\n"
              "         {\n"
              "            \"x\": 2\n"
              "         }\n"
              "      ]\n"
              "   }\n"
              "]");
}

struct NumberCase {
    // The stored kind matters as well as the value: a double, a signed and an unsigned integer are
    // separate kinds in Json, and the table covers all three.
    Json value;
    const char* text;
};

class EncodeNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(EncodeNumberTest, Forms) {
    EXPECT_EQ(encodeJsonText(GetParam().value), GetParam().text);
}

// Whole doubles lose their fraction, and minus zero loses its sign. Plain digits run up to 1e20
// and down to 0.000001; 1e21 and 1e-7 turn to exponents. 9007199254740993 is 2^53 + 1, which no
// double can hold, so its last digit survives only if integers are written without passing through
// double. Non-finite values become null because JSON has no token for them.
INSTANTIATE_TEST_SUITE_P(
    Table, EncodeNumberTest,
    ::testing::Values(NumberCase{2.0, "2"}, NumberCase{0.1, "0.1"}, NumberCase{1e-7, "1e-7"},
                      NumberCase{1e21, "1e+21"}, NumberCase{1e20, "100000000000000000000"},
                      NumberCase{-0.0, "0"}, NumberCase{-2.5, "-2.5"},
                      NumberCase{0.000001, "0.000001"},
                      NumberCase{9007199254740993LL, "9007199254740993"},
                      NumberCase{std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
                      NumberCase{std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
                      NumberCase{std::nan(""), "null"},
                      NumberCase{std::numeric_limits<double>::infinity(), "null"},
                      NumberCase{-std::numeric_limits<double>::infinity(), "null"}));

TEST(EncodeJsonTextTest, NonFiniteInsideDocumentIsNull) {
    Json value = Json::object();
    // The array stores the NaN and the infinity as numbers; they turn into null only when the text
    // is written. Their neighbour 1.0 still follows the whole-number rule and comes out as 1.
    value["x"] = Json::array({std::nan(""), 1.0, -std::numeric_limits<double>::infinity()});
    EXPECT_EQ(encodeJsonText(value), R"({"x":[null,1,null]})");
}

TEST(EncodeJsonTextTest, StringEscapes) {
    EXPECT_EQ(encodeJsonText(Json("a\tb\"জমি")), "\"a\\tb\\\"জমি\"");
    EXPECT_EQ(encodeJsonText(Json("\\ \b\f\n\r")), R"("\\ \b\f\n\r")");
    // The length is passed because the text starts with a zero byte; built from the pointer alone,
    // the string would be empty. Control characters without a short escape get four lowercase hex
    // digits.
    EXPECT_EQ(encodeJsonText(Json(std::string("\x00\x01\x1f", 3))), R"("\u0000\u0001\u001f")");
    // Neither the slash nor 0x7f is escaped: the control range that needs escapes ends at 0x1f.
    EXPECT_EQ(encodeJsonText(Json("/\x7f")), "\"/\x7f\"");
    // A supplementary character (U+1F600) stays as it is.
    EXPECT_EQ(encodeJsonText(Json("\xF0\x9F\x98\x80")), "\"\xF0\x9F\x98\x80\"");
    // Keys follow the same rule.
    Json value = Json::object();
    value["k\"\n"] = 1;
    EXPECT_EQ(encodeJsonText(value), R"({"k\"\n":1})");
}

TEST(EncodeJsonTextTest, SurrogatesFromUtf16) {
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape before it.
    const std::u16string loneHigh =
        u"a\xD83D"
        u"b";
    EXPECT_EQ(encodeJsonText(Json(wtf8FromUtf16(loneHigh))), R"("a\ud83db")");
    const std::u16string loneLow = u"\xDE00";
    EXPECT_EQ(encodeJsonText(Json(wtf8FromUtf16(loneLow))), R"("\ude00")");
    // A low half followed by a high half is not a pair, so the two stay separate and each gets its
    // own escape.
    const std::u16string reversed = u"\xDE00\xD83D";
    EXPECT_EQ(encodeJsonText(Json(wtf8FromUtf16(reversed))), R"("\ude00\ud83d")");
    const std::u16string pair = u"\xD83D\xDE00";
    EXPECT_EQ(wtf8FromUtf16(pair), "\xF0\x9F\x98\x80");
    EXPECT_EQ(encodeJsonText(Json(wtf8FromUtf16(pair))), "\"\xF0\x9F\x98\x80\"");
    // A pair carried as two three-byte halves is joined into one character.
    EXPECT_EQ(encodeJsonText(Json("\xED\xA0\xBD\xED\xB8\x80")), "\"\xF0\x9F\x98\x80\"");
    EXPECT_EQ(wtf8FromUtf16(u"জমি"), "জমি");
}

TEST(EncodeJsonTextTest, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    // 0xFF can begin no sequence, and 0xC3 announces a second byte that the end of the string cuts
    // off. Each costs one replacement character, and the letters around them are kept.
    EXPECT_EQ(encodeJsonText(Json("a\xFF"
                                  "b\xC3")),
              "\"a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\"");
    // Both bytes are replaced one by one, so two bad bytes give two replacement characters.
    EXPECT_EQ(encodeJsonText(Json("\xC0\xAF")), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");  // overlong "/"
}

TEST(EncodeJsonTextTest, BinaryIsAListOfBytes) {
    const Json value = Json::binary({0, 7, 255});
    // The dump of nlohmann would write binary as an object with its bytes and subtype. Here it is
    // a plain array of numbers, indented like any other array.
    EXPECT_EQ(encodeJsonText(value), "[0,7,255]");
    EXPECT_EQ(encodeJsonText(value, 1), "[\n 0,\n 7,\n 255\n]");
}

TEST(EncodeJsonTextTest, EqualContentGivesEqualText) {
    const Json a = Json::parse(R"({"p":[1,2.5,{"q":"r"}],"s":null})");
    const Json b = deepCopyJson(a);
    EXPECT_EQ(encodeJsonText(a, 2), encodeJsonText(b, 2));
}

TEST(JsonNumberTextTest, StandaloneForms) {
    EXPECT_EQ(jsonNumberText(2.0), "2");
    EXPECT_EQ(jsonNumberText(3.25), "3.25");
    EXPECT_EQ(jsonNumberText(-0.0), "0");
    EXPECT_EQ(jsonNumberText(1.5e-7), "1.5e-7");
    // Standing alone, a non-finite number is named, whereas inside a document encodeJsonText
    // writes null for it.
    EXPECT_EQ(jsonNumberText(std::nan("")), "NaN");
    EXPECT_EQ(jsonNumberText(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(jsonNumberText(-std::numeric_limits<double>::infinity()), "-Infinity");
    EXPECT_EQ(jsonNumberText(42), "42");
    // One step beyond -2^53, where a double would round to an even neighbour, so the integer must
    // be written as an integer.
    EXPECT_EQ(jsonNumberText(std::int64_t{-9007199254740993}), "-9007199254740993");
}

struct TruthyCase {
    Json value;
    bool truthy;
};

class JsonTruthyTest : public ::testing::TestWithParam<TruthyCase> {};

TEST_P(JsonTruthyTest, Reads) {
    // dump() only labels a failure. It writes NaN as null, so a failing NaN row looks like the
    // null row in the message.
    EXPECT_EQ(jsonTruthy(GetParam().value), GetParam().truthy) << GetParam().value.dump();
}

// These are the rules of JavaScript: zero of any number kind, NaN, the empty string, null and
// false are false. Everything else is true, including the strings "0" and "false" and empty
// containers.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonTruthyTest,
    ::testing::Values(TruthyCase{0, false}, TruthyCase{0.0, false}, TruthyCase{-0.0, false},
                      TruthyCase{std::nan(""), false}, TruthyCase{"", false},
                      TruthyCase{nullptr, false}, TruthyCase{false, false},
                      TruthyCase{Json(0u), false}, TruthyCase{"0", true}, TruthyCase{"false", true},
                      TruthyCase{Json::array(), true}, TruthyCase{Json::object(), true},
                      TruthyCase{true, true}, TruthyCase{-1, true}, TruthyCase{0.5, true},
                      TruthyCase{std::numeric_limits<double>::infinity(), true}));

TEST(DeepCopyJsonTest, SharesNothing) {
    Json original = Json::parse(R"({"list":[1,{"x":2}],"map":{"y":[3]}})");
    Json copy = deepCopyJson(original);
    EXPECT_EQ(copy, original);
    // One change replaces a nested value and the other grows a nested array, so a copy that shared
    // its inner levels would show up in the original.
    copy["list"][1]["x"] = 99;
    copy["map"]["y"].push_back(4);
    EXPECT_EQ(original["list"][1]["x"], 2);
    EXPECT_EQ(original["map"]["y"].size(), 1u);
    EXPECT_EQ(encodeJsonText(copy), R"({"list":[1,{"x":99}],"map":{"y":[3,4]}})");
}

// A string's text is the text of its characters one after another, whatever runs of plain
// characters lie between the ones written as escapes.
TEST(EncodeJsonTextTest, AStringIsWrittenCharacterByCharacter) {
    // Every ordered triple of these 18 pieces is tried, 5832 strings in all. The rule of joined
    // texts holds only if no piece combines with its neighbour, so a high surrogate must not be
    // added: followed by the low one in the table, it would merge into a single character.
    const std::vector<std::pair<std::string, std::string>> pieces = {
        {"a", "a"},
        {"plain text, long", "plain text, long"},
        {" ", " "},
        {"~\x7f", "~\x7f"},
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\n", "\\n"},
        {"\t", "\\t"},
        {"\b", "\\b"},
        {"\f", "\\f"},
        {"\r", "\\r"},
        {std::string(1, '\0'), "\\u0000"},
        {"\x1f", "\\u001f"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"জমি", "জমি"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        // A byte that begins no UTF-8 sequence, and a lone low surrogate in its three-byte form.
        {"\xFF", "\xEF\xBF\xBD"},
        {"\xED\xB0\x80", "\\udc00"},
    };
    for (const auto& [a, aText] : pieces) {
        for (const auto& [b, bText] : pieces) {
            for (const auto& [c, cText] : pieces) {
                const std::string text = a + b + c;
                const std::string expected = "\"" + aText + bText + cText + "\"";
                EXPECT_EQ(encodeJsonText(Json(text)), expected);
                // The buffer starts with text so that clearing or overwriting it would be noticed.
                std::string appended = "x";
                appendJsonStringText(appended, text);
                EXPECT_EQ(appended, "x" + expected);
            }
        }
    }
}

// The in-place writer appends the same text encodeJsonText gives, after what the text held.
TEST(AppendJsonTextTest, AppendsWhatEncodeJsonTextGives) {
    // The binary bytes 9, 10, 99 and 100 sit where the decimal form grows from one digit to two
    // and from two to three.
    const std::vector<Json> values = {
        Json(),
        Json(true),
        Json(0),
        Json(-17),
        Json(std::numeric_limits<std::int64_t>::min()),
        Json(std::numeric_limits<std::uint64_t>::max()),
        Json(-0.0),
        Json(1e21),
        Json(1.5e-7),
        Json(std::nan("")),
        Json("k\"\n জ"),
        Json::binary({0, 9, 10, 99, 100, 255}),
        Json::binary({}),
        Json::array(),
        Json::object(),
        Json::parse(R"({"a":[1,2.5,{"b":null}],"c":"d","e":{}})"),
        sample(),
    };
    for (const Json& value : values) {
        // An unfinished object is a realistic prefix: the writer must add the value and nothing
        // else, neither separator nor closing brace.
        std::string out = "{\"x\":";
        appendJsonText(out, value);
        EXPECT_EQ(out, "{\"x\":" + encodeJsonText(value)) << encodeJsonText(value);
    }
}

struct Parcel {
    std::string dag;
    double acres;
};
// Found by argument-dependent lookup, which lets a Parcel convert to Json in push_back and in the
// call to encodeJsonText. It must take the ordered Json of this file, and the order of the
// assignments is the order of the keys in the text.
void to_json(Json& j, const Parcel& p) {
    j = Json::object();
    j["dag"] = p.dag;
    j["acres"] = p.acres;
}

TEST(EncodeJsonTextTest, RecordsWriteTheirJsonForm) {
    Json list = Json::array();
    list.push_back(Parcel{"১২৩", 0.5});
    list.push_back(Parcel{"7", 3.0});
    EXPECT_EQ(encodeJsonText(list), R"([{"dag":"১২৩","acres":0.5},{"dag":"7","acres":3}])");
    EXPECT_EQ(encodeJsonText(Parcel{"1", 2.0}), R"({"dag":"1","acres":2})");
}

}  // namespace
}  // namespace quillmark
