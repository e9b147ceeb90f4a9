/*
 * Covers reading loosely typed JSON into C++ values and writing it back without losing fields
 * nobody understood. Free conversion turns text or a JSON value into a double, with NaN for what
 * has no number, while the field reader converts nothing and hands out a field only if its kind
 * fits. Fields it did not hand out come back from unknownKeys(), and the writer's finish() appends
 * such leftovers behind the keys already put.
 */
#include "shell/common/json_field_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/common/json_text.h"

namespace quillmark::freeform {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct TextCase {
    std::string text;
    double expected;  // NaN means NaN expected
};

TEST(ParseNumberText, ReadsTheAcceptedFormsAndRefusesTheRest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Blank text counts as 0, but text with a stray or incomplete part, such as "0x" or "12abc",
    // is NaN. A sign is accepted before decimals and Infinity, not before a radix prefix. These
    // are the results JavaScript's Number() gives for the same strings.
    const std::vector<TextCase> cases = {
        {"  12.5\xC2\xA0", 12.5},  // spaces before, no-break space after
        {"\xEF\xBB\xBF"
         "7",
         7},                         // leading byte-order mark
        {"\t\n 3 \xE2\x80\x83", 3},  // tab, newline and an em space
        {"", 0},
        {"    ", 0},
        {"Infinity", kInf},
        {"+Infinity", kInf},
        {"-Infinity", -kInf},
        {"INFINITY", nan},
        {"infinity", nan},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0b101", 5},
        {"0o17", 15},
        {"0x", nan},
        {"0xg", nan},
        {"0b102", nan},
        {"-0x10", nan},
        {"12.", 12},
        {".5", 0.5},
        {"-.5", -0.5},
        {"+4", 4},
        {"1e3", 1000},
        {"1.e3", 1000},
        {"2.5E-1", 0.25},
        {"1,5", nan},
        {"12abc", nan},
        {".", nan},
        {"1e", nan},
        {"NaN", nan},
        {"১২", nan},  // Bengali digits are not ASCII digits
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0},
    };
    for (const auto& c : cases) {
        const double got = parseNumberText(c.text);
        // NaN is unequal even to itself, so EXPECT_EQ would fail on the right answer.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << "'" << c.text << "' gave " << got;
        } else {
            EXPECT_EQ(got, c.expected) << "'" << c.text << "'";
        }
    }
    // The sign of a zero survives, which an equality check could not show.
    EXPECT_TRUE(std::signbit(parseNumberText("-.0")));
}

TEST(NumberFromAny, ConvertsEveryKindOfValue) {
    EXPECT_EQ(numberFromAny(Json(nullptr)), 0);
    EXPECT_EQ(numberFromAny(Json(true)), 1);
    EXPECT_EQ(numberFromAny(Json(false)), 0);
    EXPECT_EQ(numberFromAny(Json(-3)), -3);
    EXPECT_EQ(numberFromAny(Json(2.25)), 2.25);
    EXPECT_EQ(numberFromAny(Json("8")), 8);
    EXPECT_EQ(numberFromAny(Json::array()), 0);
    // A list of one converts as its element, at any depth tried here: ["7"] becomes "7" and then
    // 7. An empty list is 0 and a list of two is NaN.
    EXPECT_EQ(numberFromAny(Json::parse(R"(["7"])")), 7);
    EXPECT_EQ(numberFromAny(Json::parse("[null]")), 0);
    EXPECT_EQ(numberFromAny(Json::parse("[[[4]]]")), 4);
    EXPECT_TRUE(std::isnan(numberFromAny(Json::parse("[1, 2]"))));
    EXPECT_TRUE(std::isnan(numberFromAny(Json::object())));
    EXPECT_EQ(numberFromAny(Json(kInf)), kInf);  // non-finite values pass through
    // A missing key is NaN, while a key present with null is 0, so the two can be told apart.
    EXPECT_TRUE(std::isnan(numberOfKey(Json::object(), "a")));
    EXPECT_EQ(numberOfKey(Json::parse(R"({"a": null})"), "a"), 0);
    EXPECT_TRUE(std::isnan(numberOfKey(Json::array(), "a")));
}

TEST(IsIntegral, OnlyFiniteWholeValues) {
    EXPECT_TRUE(isIntegral(3.0));
    EXPECT_TRUE(isIntegral(-0.0));
    EXPECT_FALSE(isIntegral(3.5));
    EXPECT_FALSE(isIntegral(kInf));
    EXPECT_FALSE(isIntegral(std::nan("")));
}

TEST(JsonFieldReader, TypedGettersTakeOnlyTheirTypeAndMarkOnlyWhatTheyTake) {
    const Json source = Json::parse(
        R"({"n": 12, "nf": 2.5, "ntext": "12", "i": 3.0, "ifrac": 3.5, "ibig": 1e30, "f": true, "f1": 1,
            "ftext": "true", "fnull": null, "t": "", "l": [1], "m": {"a": 1}, "u": 18446744073709551615})");
    JsonFieldReader r(source);
    EXPECT_EQ(r.number("n"), 12.0);
    EXPECT_EQ(r.number("nf"), 2.5);
    EXPECT_EQ(r.number("ntext"), std::nullopt);
    // A float with a whole value is taken as an integer; 3.5 is not whole, and 1e30 and 2^64 - 1
    // exceed a signed 64-bit integer.
    EXPECT_EQ(r.integer("i"), 3);
    EXPECT_EQ(r.integer("ifrac"), std::nullopt);
    EXPECT_EQ(r.integer("ibig"), std::nullopt);
    EXPECT_EQ(r.integer("u"), std::nullopt);
    EXPECT_EQ(r.flag("f"), true);
    EXPECT_EQ(r.flag("f1"), std::nullopt);
    EXPECT_EQ(r.flag("ftext"), std::nullopt);
    EXPECT_EQ(r.flag("fnull"), std::nullopt);
    EXPECT_EQ(r.text("t"), std::string());
    // "n" was already taken as a number. This failed request does not undo that, so "n" stays out
    // of the unknown keys below.
    EXPECT_EQ(r.text("n"), std::nullopt);
    EXPECT_NE(r.list("l"), nullptr);
    EXPECT_EQ(r.list("m"), nullptr);
    EXPECT_NE(r.map("m"), nullptr);
    EXPECT_EQ(r.number("missing"), std::nullopt);
    // Asking for a field is not enough to mark it: the seven left here were each requested with a
    // getter whose type did not fit.
    EXPECT_EQ(
        encodeJsonText(r.unknownKeys()),
        R"({"ntext":"12","ifrac":3.5,"ibig":1e+30,"f1":1,"ftext":"true","fnull":null,"u":18446744073709551615})");
}

TEST(JsonFieldReader, NonFiniteFloatsAreNoNumber) {
    Json source = Json::object();
    // JSON text has no spelling for NaN or infinity, so the values are set directly.
    source["a"] = std::nan("");
    source["b"] = -kInf;
    JsonFieldReader r(source);
    EXPECT_EQ(r.number("a"), std::nullopt);
    EXPECT_EQ(r.integer("b"), std::nullopt);
    EXPECT_EQ(r.unknownKeys().size(), 2u);
}

TEST(JsonFieldReader, NonObjectInputReadsAsEmpty) {
    for (const auto& value : {Json(nullptr), Json(5), Json("x"), Json::parse("[1, 2]")}) {
        JsonFieldReader r(value);
        // "0" must not be taken as an index into the [1, 2] input.
        EXPECT_EQ(r.number("0"), std::nullopt);
        EXPECT_TRUE(r.unknownKeys().empty());
    }
}

TEST(JsonFieldReader, UnknownKeysAreDeepCopiesInSourceOrder) {
    const Json source = Json::parse(R"({"z": {"deep": [1]}, "a": 1, "m": 2})");
    JsonFieldReader r(source);
    r.markRead("a");
    Json unknown = r.unknownKeys();
    EXPECT_EQ(encodeJsonText(unknown), R"({"z":{"deep":[1]},"m":2})");
    // Changing the result must leave the source alone, which a shared inner list would not.
    unknown["z"]["deep"].push_back(2);
    EXPECT_EQ(source["z"]["deep"].size(), 1u);
}

TEST(JsonObjectWriter, LeavesOutNullsAndNeverLetsUnknownKeysOverride) {
    JsonObjectWriter w;
    w.put("a", Json(1));
    w.put("b", Json(nullptr));
    w.put("c", std::optional<std::string>{});
    w.put("d", std::optional<double>{2.0});
    // "a" was written, so the carried value loses. "b" was put as null and therefore left out, so
    // the unknown null for it is free to come through; "c" appears nowhere.
    const Json unknown = Json::parse(R"({"a": "carried", "b": null, "e": [1]})");
    EXPECT_EQ(encodeJsonText(w.finish(unknown)), R"({"a":1,"d":2,"b":null,"e":[1]})");
}

TEST(ReadHelpers, KeepOnlyUsableItems) {
    const Json list = Json::parse(R"([{"k": 1}, 5, null, "x", {"k": 2}])");
    // The callback sees only the object items; on 5 or null its v["k"] would throw.
    const auto records =
        readRecordList<int>(&list, [](const Json& v) { return v["k"].get<int>(); });
    EXPECT_EQ(records, (std::vector<int>{1, 2}));
    // A null pointer, which list() returns when a field does not fit, reads as an empty list.
    EXPECT_TRUE(readRecordList<int>(nullptr, [](const Json&) { return 0; }).empty());
    EXPECT_EQ(readTextList(&list), std::vector<std::string>{"x"});
    // Entries keep the order of the source, not of the keys, and "1" is dropped because its value
    // is no object.
    const Json map = Json::parse(R"({"2": {"k": 7}, "1": 3, "0": {"k": 9}})");
    const auto entries = readRecordMap<int>(&map, [](const Json& v) { return v["k"].get<int>(); });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::pair<std::string, int>{"2", 7}));
    EXPECT_EQ(entries[1], (std::pair<std::string, int>{"0", 9}));
}

TEST(ReadHelpers, HugeListsAreReadWhole) {
    Json list = Json::array();
    for (int i = 0; i < 200000; ++i) list.push_back(i % 2 == 0 ? Json(std::to_string(i)) : Json(i));
    // Even positions hold text and odd ones numbers, so half of the items remain.
    EXPECT_EQ(readTextList(&list).size(), 100000u);
}

}  // namespace
}  // namespace quillmark::freeform
