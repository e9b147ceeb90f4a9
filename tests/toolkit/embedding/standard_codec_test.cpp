/*
 * Checks the binary codec for values, method calls and reply envelopes at the level of single
 * bytes. Expected encodings are written out by hand and used in both directions, so an encoder and
 * a decoder that share a mistake cannot hide it from each other. Further tests feed cut, oversized
 * and deeply nested input, which has to be refused with an empty optional. The later tests deal
 * with who owns the memory: a decoder may hand a message's own storage to a large byte list, an
 * encoder may use up its value, and spare buffers are passed from one message to the next. Those
 * compare data pointers noted before the storage changes hands.
 */
#include "embedding/standard_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "value_printer.h"

namespace quillmark::embedding {
namespace {

using Bytes = std::vector<uint8_t>;

// Takes ints so that tables can mix numbers, hex and character literals without narrowing errors.
// Each is cut to its low 8 bits, so values should stay within 0 to 255.
Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// `a` is taken by value, so the caller's bytes stay as they are and the extended copy is returned.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const StandardMessageCodec& messageCodec() {
    return StandardMessageCodec::instance();
}
const StandardMethodCodec& methodCodec() {
    return StandardMethodCodec::instance();
}

// ---- byte-exact encodings, written by hand from the format ----

struct Vector {
    // Printed when a check fails, since the loops over the table would otherwise not say which row
    // broke.
    const char* name;
    EncodableValue value;
    // The whole message from offset 0, not a fragment: padding depends on the distance from the
    // start, so a row cannot be pasted into a larger message unchanged.
    Bytes encoded;
};

// Each row is a type byte followed by its payload, numbers with the low byte first. For the int32
// list {1, -1}: type 9, count 2, two zero bytes to reach offset 4, then 4 bytes per element, 12
// bytes in all. The padding is written for an empty list too. A value's C++ type picks the type
// byte, so changing a literal's type changes the expected bytes.
std::vector<Vector> handWrittenVectors() {
    return {
        {"null", EncodableValue(), bytes({0})},
        {"true", EncodableValue(true), bytes({1})},
        {"false", EncodableValue(false), bytes({2})},
        {"int32", EncodableValue(int32_t{-2}), bytes({3, 0xfe, 0xff, 0xff, 0xff})},
        {"int32 max", EncodableValue(int32_t{0x7fffffff}), bytes({3, 0xff, 0xff, 0xff, 0x7f})},
        // Held as int64, written as int64 although it fits in 32 bits.
        {"small int64", EncodableValue(int64_t{1}), bytes({4, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"int64", EncodableValue(int64_t{0x0102030405060708}), bytes({4, 8, 7, 6, 5, 4, 3, 2, 1})},
        // The double starts at offset 8: seven zero bytes pad after the type byte.
        {"float64", EncodableValue(1.0),
         bytes({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f})},
        {"empty string", EncodableValue(""), bytes({7, 0})},
        {"string", EncodableValue("hello"), bytes({7, 5, 'h', 'e', 'l', 'l', 'o'})},
        // UTF-8 travels as its bytes: U+09F3 BENGALI RUPEE SIGN.
        {"utf8 string", EncodableValue("\xe0\xa7\xb3"), bytes({7, 3, 0xe0, 0xa7, 0xb3})},
        {"uint8 list", EncodableValue(Bytes{1, 2, 255}), bytes({8, 3, 1, 2, 255})},
        {"int32 list", EncodableValue(std::vector<int32_t>{1, -1}),
         bytes({9, 2, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff})},
        {"empty int32 list", EncodableValue(std::vector<int32_t>{}), bytes({9, 0, 0, 0})},
        {"int64 list", EncodableValue(std::vector<int64_t>{1}),
         bytes({10, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"float64 list", EncodableValue(std::vector<double>{1.5}),
         bytes({11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf8, 0x3f})},
        {"float32 list", EncodableValue(std::vector<float>{1.0f, -2.0f}),
         bytes({14, 2, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0xc0})},
        {"list", EncodableValue(EncodableList{int32_t{1}, "a"}),
         bytes({12, 2, 3, 1, 0, 0, 0, 7, 1, 'a'})},
        {"empty list", EncodableValue(EncodableList{}), bytes({12, 0})},
        {"map", EncodableValue(EncodableMap{{"a", int32_t{1}}}),
         bytes({13, 1, 7, 1, 'a', 3, 1, 0, 0, 0})},
        // Alignment counts from the start of the message, not of the value: the double after
        // two list bytes and a bool starts at offset 8, after four bytes of padding.
        {"float64 in list", EncodableValue(EncodableList{true, 2.0}),
         bytes({12, 2, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40})},
        // Already aligned: no padding at all.
        {"aligned float64 in list", EncodableValue(EncodableList{int32_t{5}, 2.0}),
         bytes({12, 2, 3, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0x40})},
        {"int32 list after a leading byte",
         EncodableValue(EncodableList{true, std::vector<int32_t>{7}}),
         bytes({12, 2, 1, 9, 1, 0, 0, 0, 7, 0, 0, 0})},
        {"float32 list after a string",
         EncodableValue(EncodableList{"x", std::vector<float>{0.5f}}),
         bytes({12, 2, 7, 1, 'x', 14, 1, 0, 0, 0, 0, 0x3f})},
        {"nested map", EncodableValue(EncodableMap{{"k", EncodableList{EncodableValue()}}}),
         bytes({13, 1, 7, 1, 'k', 12, 1, 0})},
    };
}

TEST(StandardCodecTest, EncodesHandWrittenVectors) {
    for (const auto& v : handWrittenVectors()) {
        EXPECT_EQ(messageCodec().encodeMessage(v.value), v.encoded) << v.name;
    }
}

TEST(StandardCodecTest, DecodesHandWrittenVectorsToTheSameKind) {
    for (const auto& v : handWrittenVectors()) {
        auto decoded = messageCodec().decodeMessage(v.encoded);
        ASSERT_TRUE(decoded.has_value()) << v.name;
        // Compares which alternative is held as well as the value, so that an int64 1 may not come
        // back as an int32 1.
        EXPECT_EQ(decoded->index(), v.value.index()) << v.name;
        EXPECT_EQ(*decoded, v.value) << v.name;
    }
}

// Sizes are written in three forms: one byte up to 253, the marker 254 with two bytes up to 65535,
// and the marker 255 with four bytes above that. The cases sit on both sides of each switch.
TEST(StandardCodecTest, SizeBoundaries) {
    struct Case {
        size_t size;
        Bytes prefix;
    };
    // 254 no longer fits the one-byte form because that byte is a marker, so it becomes 254, 254,
    // 0. 65536 is 0x00010000 and gives 255, 0, 0, 1, 0.
    const Case cases[] = {
        {253, bytes({7, 253})},
        {254, bytes({7, 254, 254, 0})},
        {65535, bytes({7, 254, 0xff, 0xff})},
        {65536, bytes({7, 255, 0, 0, 1, 0})},
    };
    for (const auto& c : cases) {
        const std::string text(c.size, 'q');
        const Bytes encoded = messageCodec().encodeMessage(EncodableValue(text));
        // An ASSERT, because the comparison after it reads as many encoded bytes as the prefix
        // has. For 253 characters the message is 2 + 253 = 255 bytes; for 254 it is 4 + 254 = 258.
        ASSERT_EQ(encoded.size(), c.prefix.size() + c.size) << c.size;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), encoded.begin())) << c.size;
        auto decoded = messageCodec().decodeMessage(encoded);
        ASSERT_TRUE(decoded.has_value()) << c.size;
        EXPECT_EQ(decoded->as<std::string>(), text);

        // The same size prefix on a byte list.
        const Bytes list(c.size, 0xab);
        // Only the type byte differs between a string and a byte list (7 and 8), so the expected
        // prefix is reused from its second byte on.
        const Bytes encodedList = messageCodec().encodeMessage(EncodableValue(list));
        EXPECT_EQ(encodedList[0], 8);
        EXPECT_TRUE(std::equal(c.prefix.begin() + 1, c.prefix.end(), encodedList.begin() + 1));
        EXPECT_EQ(messageCodec().decodeMessage(encodedList), EncodableValue(list));
    }
}

TEST(StandardCodecTest, TypedListAlignmentAfterLongSize) {
    // 300 int64 values: type byte, 3 size bytes, then 4 bytes of padding to offset 8.
    std::vector<int64_t> list(300, -1);
    const Bytes encoded = messageCodec().encodeMessage(EncodableValue(list));
    // 300 is 0x012c, written as 254, 0x2c, 1. Type and size end at offset 4, the elements start at
    // 8, and 300 * 8 = 2400 bytes follow, 2408 in total.
    ASSERT_EQ(encoded.size(), 8u + 300 * 8);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + 8), bytes({10, 254, 0x2c, 1, 0, 0, 0, 0}));
    EXPECT_EQ(messageCodec().decodeMessage(encoded), EncodableValue(list));
}

// Type 5 carries an integer as text. It decodes to a plain string, so the value no longer shows
// that it came in this form, and encoding it again gives the string type 7.
TEST(StandardCodecTest, LegacyLargeIntegerDecodesAsItsText) {
    auto decoded = messageCodec().decodeMessage(bytes({5, 3, '1', '2', '3'}));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, EncodableValue("123"));
    // Never written back in the legacy form.
    EXPECT_EQ(messageCodec().encodeMessage(*decoded)[0], 7);
}

TEST(StandardCodecTest, RoundTrips) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The values are extremes and odd shapes: the smallest int64, a NaN, a string with a zero byte
    // inside (the explicit length 8 keeps what follows it), the smallest positive double, and a
    // map whose keys are a string, a number, null, a list and a bool.
    const std::vector<EncodableValue> values = {
        EncodableValue(int64_t{5}),
        EncodableValue(std::numeric_limits<int64_t>::min()),
        EncodableValue(-0.0),
        EncodableValue(nan),
        EncodableValue(std::numeric_limits<double>::infinity()),
        EncodableValue(std::string("with\0nul", 8)),
        EncodableValue(std::vector<double>{nan, -1e308, 5e-324}),
        EncodableValue(EncodableMap{{"points", EncodableList{EncodableMap{{"x", 1.5}, {"y", -2.25}},
                                                             EncodableMap{{"x", 3.0}, {"y", 4.0}}}},
                                    {int32_t{7}, std::vector<float>{1.25f}},
                                    {EncodableValue(), Bytes{}},
                                    {EncodableList{1, 2}, std::vector<int64_t>{int64_t{1} << 62}},
                                    {false, EncodableMap{}}}),
    };
    for (const auto& value : values) {
        const Bytes encoded = messageCodec().encodeMessage(value);
        auto decoded = messageCodec().decodeMessage(encoded);
        ASSERT_TRUE(decoded.has_value());
        // NaN is unequal to itself under the ordinary double comparison, so this holds only while
        // EncodableValue's equality counts two NaNs as the same.
        EXPECT_EQ(*decoded, value);
        // Encoding the decoded value must give identical bytes. That also catches differences
        // which the equality above might overlook.
        EXPECT_EQ(messageCodec().encodeMessage(*decoded), encoded);
    }
    // Signed zero keeps its sign through the codec.
    EXPECT_TRUE(std::signbit(messageCodec()
                                 .decodeMessage(messageCodec().encodeMessage(EncodableValue(-0.0)))
                                 ->as<double>()));
}

// Entries go in as "b", 9, "a", null and come out as null, 9, "a", "b". The bytes thus depend on
// the map's contents and not on the order of insertion, and equal maps encode alike.
TEST(StandardCodecTest, MapsAreWrittenInKeyOrder) {
    EncodableMap map;
    map["b"] = int32_t{2};
    map[int64_t{9}] = int32_t{3};
    map["a"] = int32_t{1};
    map[EncodableValue()] = int32_t{0};
    // One row per entry after the type and count, key first. The second row is the int64 key 9 in
    // type 4 followed by its int32 value 3 in type 3.
    const Bytes expected = bytes({13, 4,                                        //
                                  0,  3, 0,   0, 0, 0,                          //
                                  4,  9, 0,   0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0,  //
                                  7,  1, 'a', 3, 1, 0, 0, 0,                    //
                                  7,  1, 'b', 3, 2, 0, 0, 0});
    EXPECT_EQ(messageCodec().encodeMessage(EncodableValue(map)), expected);
}

// The message announces two entries with the same key "k", first 1 and then 2. This is accepted,
// and the resulting map has a single entry holding 2, so a decoded map can be smaller than the
// count it was read from.
TEST(StandardCodecTest, RepeatedMapKeyKeepsTheLastValue) {
    auto decoded = messageCodec().decodeMessage(
        bytes({13, 2, 7, 1, 'k', 3, 1, 0, 0, 0, 7, 1, 'k', 3, 2, 0, 0, 0}));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, EncodableValue(EncodableMap{{"k", int32_t{2}}}));
}

TEST(StandardCodecTest, CustomValueWithoutSerializerIsRefused) {
    // Encoding has no failure value in its return type, so a value the serializer cannot write is
    // reported by an exception, unlike malformed input to the decoder.
    EXPECT_THROW(messageCodec().encodeMessage(EncodableValue(CustomEncodableValue(1))),
                 std::invalid_argument);
}

// A serializer of ours for one application type, to show the extension point works and that
// nested values inside a custom type still count towards the nesting limit.
struct Point {
    // A full codec value rather than a string, so that a Point can contain lists, maps or further
    // custom values and exercise nested reading and writing.
    EncodableValue label;
    int32_t x = 0;
};

class PointSerializer : public StandardCodecSerializer {
  protected:
    // Handles type 128 and leaves the others to the base class. The fields have to be read in the
    // order in which writeCustomValue writes them: x, then label.
    std::optional<EncodableValue> readValueOfType(uint8_t type, ByteReader& reader,
                                                  int depth) const override {
        if (type != 128) return StandardCodecSerializer::readValueOfType(type, reader, depth);
        Point p;
        p.x = reader.readInt32();
        // Passing depth + 1 makes the label count as one level deeper. With a plain `depth`, a
        // chain of custom values inside each other would not come any closer to the nesting limit.
        auto label = readValueAtDepth(reader, depth + 1);
        // A label that cannot be decoded makes the whole Point undecodable; the empty optional is
        // passed up instead of a Point with a default label.
        if (!label) return std::nullopt;
        p.label = *label;
        return EncodableValue(CustomEncodableValue(p));
    }
    void writeCustomValue(const CustomEncodableValue& value, ByteWriter& writer) const override {
        // The pointer form of any_cast gives null for another held type instead of throwing, so
        // that values that are not a Point can go on to the base class.
        const auto* p = std::any_cast<Point>(&value.value());
        if (p == nullptr) {
            StandardCodecSerializer::writeCustomValue(value, writer);
            return;
        }
        // The type byte comes first because the decoder dispatches on it before calling
        // readValueOfType. The int32 follows without padding, as a plain int32 does.
        writer.writeByte(128);
        writer.writeInt32(p->x);
        writeValue(p->label, writer);
    }
};

TEST(StandardCodecTest, CustomSerializer) {
    const PointSerializer serializer;
    const StandardMessageCodec& codec = StandardMessageCodec::instance(&serializer);
    // The codec for a given serializer is made once and found again by it, so repeated calls yield
    // the same object, and it is distinct from the default codec.
    EXPECT_EQ(&codec, &StandardMessageCodec::instance(&serializer));
    EXPECT_NE(&codec, &StandardMessageCodec::instance());
    const Bytes encoded =
        codec.encodeMessage(EncodableValue(EncodableList{CustomEncodableValue(Point{"p1", 9})}));
    // The custom value sits inside the list like any other: list of 1, type 128, x as 9, 0, 0, 0,
    // then the label as a string of 2 bytes.
    EXPECT_EQ(encoded, bytes({12, 1, 128, 9, 0, 0, 0, 7, 2, 'p', '1'}));
    auto decoded = codec.decodeMessage(encoded);
    ASSERT_TRUE(decoded.has_value());
    // The reference form of any_cast throws if the value holds something other than a Point, which
    // would fail the test here.
    const auto& point = std::any_cast<const Point&>(
        decoded->as<EncodableList>().at(0).as<CustomEncodableValue>().value());
    EXPECT_EQ(point.x, 9);
    EXPECT_EQ(point.label, EncodableValue("p1"));
    // The default codec does not know type 128.
    EXPECT_FALSE(messageCodec().decodeMessage(encoded).has_value());
}

// ---- method calls and envelopes ----

TEST(StandardMethodCodecTest, MethodCallBytes) {
    // A call is two values in a row without any header: the method name as a string, then the
    // arguments. A call without arguments still carries a null, the final 0.
    EXPECT_EQ(methodCodec().encodeMethodCall({"m", EncodableValue()}), bytes({7, 1, 'm', 0}));
    // Alignment of the arguments counts from the start of the whole call.
    EXPECT_EQ(methodCodec().encodeMethodCall({"m", std::vector<int32_t>{1}}),
              bytes({7, 1, 'm', 9, 1, 0, 0, 0, 1, 0, 0, 0}));
    // Read in steps: 7, 2, 'g', 'o' is the name; 13, 1 opens a map with one entry; 7, 1, 'k' is
    // its key and the last 1 is the value true.
    auto call = methodCodec().decodeMethodCall(bytes({7, 2, 'g', 'o', 13, 1, 7, 1, 'k', 1}));
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->method, "go");
    EXPECT_EQ(call->arguments, EncodableValue(EncodableMap{{"k", true}}));
}

TEST(StandardMethodCodecTest, MalformedMethodCalls) {
    // A call needs a string, one further value and then the end of the message. Each row breaks
    // one of these: too little, a name of another type, an argument of unknown type 99, or a byte
    // left over.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"name only", bytes({7, 1, 'm'})},
        {"name not a string", bytes({3, 1, 0, 0, 0, 0})},
        {"null name", bytes({0, 0})},
        {"trailing byte", bytes({7, 1, 'm', 0, 0})},
        {"bad arguments", bytes({7, 1, 'm', 99})},
    };
    for (const auto& [name, message] : cases) {
        EXPECT_FALSE(methodCodec().decodeMethodCall(message).has_value()) << name;
    }
}

TEST(StandardMethodCodecTest, SuccessEnvelope) {
    const Bytes encoded = methodCodec().encodeSuccessEnvelope(std::vector<int32_t>{7});
    // Flag 0 for success, then the value. The list's type and count take offsets 1 and 2, so a
    // single padding byte brings the element to offset 4; the flag counts towards alignment.
    EXPECT_EQ(encoded, bytes({0, 9, 1, 0, 7, 0, 0, 0}));
    auto response = methodCodec().decodeResponseEnvelope(encoded);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->kind, MethodResponse::Kind::success);
    EXPECT_EQ(response->value, EncodableValue(std::vector<int32_t>{7}));
    EXPECT_EQ(methodCodec().encodeSuccessEnvelope(EncodableValue()), bytes({0, 0}));
}

// An error is flag 1 followed by three values: code, message and details. All three are present in
// each envelope; a part that was not given is written as null, the byte 0.
TEST(StandardMethodCodecTest, ErrorEnvelopes) {
    struct Case {
        const char* name;
        std::string message;
        std::optional<EncodableValue> details;
        Bytes encoded;
    };
    const Case cases[] = {
        {"code only", "", std::nullopt, bytes({1, 7, 1, 'E', 0, 0})},
        {"with message", "msg", std::nullopt, bytes({1, 7, 1, 'E', 7, 3, 'm', 's', 'g', 0})},
        {"with details", "", EncodableValue(int32_t{7}), bytes({1, 7, 1, 'E', 0, 3, 7, 0, 0, 0})},
        {"with both", "msg", EncodableValue(EncodableList{true}),
         bytes({1, 7, 1, 'E', 7, 3, 'm', 's', 'g', 12, 1, 1})},
    };
    for (const auto& c : cases) {
        // The encoder takes details by pointer and null stands for none. It points into the table,
        // which lives through the call.
        const EncodableValue* details = c.details ? &*c.details : nullptr;
        const Bytes encoded = methodCodec().encodeErrorEnvelope("E", c.message, details);
        EXPECT_EQ(encoded, c.encoded) << c.name;
        auto response = methodCodec().decodeResponseEnvelope(encoded);
        ASSERT_TRUE(response.has_value()) << c.name;
        EXPECT_EQ(response->kind, MethodResponse::Kind::error) << c.name;
        EXPECT_EQ(response->code, "E") << c.name;
        EXPECT_EQ(response->message, c.message) << c.name;
        // Absent details decode to a null value, so an envelope does not tell them from details
        // that were explicitly null.
        EXPECT_EQ(response->value, c.details.value_or(EncodableValue())) << c.name;
    }
}

// This is the one reply shape without a flag byte. An empty buffer is therefore a valid envelope,
// and not an error as it is for a message or a method call.
TEST(StandardMethodCodecTest, EmptyReplyMeansNotImplemented) {
    auto response = methodCodec().decodeResponseEnvelope({});
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->kind, MethodResponse::Kind::notImplemented);
}

TEST(StandardMethodCodecTest, MalformedEnvelopes) {
    // The rows go through the envelope part by part: a flag other than 0 or 1, each value absent
    // or of the wrong type, and a leftover byte. In the row 0, 0, 0 the flag and a null value use
    // two bytes and the third is too many.
    const std::pair<const char*, Bytes> cases[] = {
        {"unknown flag", bytes({2, 0})},
        {"success without value", bytes({0})},
        {"success with trailing byte", bytes({0, 0, 0})},
        {"error without code", bytes({1})},
        {"error code not a string", bytes({1, 3, 1, 0, 0, 0, 0, 0})},
        {"error message not a string", bytes({1, 7, 1, 'E', 1, 0})},
        {"error without details", bytes({1, 7, 1, 'E', 0})},
        {"error with trailing byte", bytes({1, 7, 1, 'E', 0, 0, 0})},
    };
    for (const auto& [name, envelope] : cases) {
        EXPECT_FALSE(methodCodec().decodeResponseEnvelope(envelope).has_value()) << name;
    }
}

// ---- malformed input ----

Bytes richMessage() {
    // Puts into one message the features that are easy to cut in the wrong place: padded lists of
    // several element sizes, a double, nesting, and a byte list of 300, which needs the three-byte
    // size form.
    return messageCodec().encodeMessage(EncodableValue(EncodableMap{
        {"name", "plot 7"},
        {"area", 1234.5},
        {"ids", std::vector<int64_t>{1, 2, 3}},
        {"corners", std::vector<float>{0.5f, 1.5f}},
        {"flags", std::vector<int32_t>{-1}},
        {"raw", Bytes(300, 1)},
        {"nested", EncodableList{EncodableValue(), true, int32_t{4}, std::vector<double>{2.5}}},
    }));
}

// Counts and lengths stand before their contents, so any proper prefix lacks something it has
// announced. The decoder must notice that at whichever byte the cut falls, in padding and in size
// fields too.
TEST(StandardCodecMalformedTest, EveryTruncationIsRefused) {
    const Bytes call = methodCodec().encodeMethodCall(
        {"save", EncodableMap{{"path", "/tmp/a"}, {"data", Bytes{1, 2, 3}}}});
    const EncodableValue details(EncodableList{1.5, "why"});
    const Bytes error = methodCodec().encodeErrorEnvelope("E_IO", "disk full", &details);
    const Bytes success = methodCodec().encodeSuccessEnvelope(std::vector<double>{1, 2});
    const Bytes message = richMessage();
    // The complete inputs must decode first. Otherwise the loops would pass for input that was
    // malformed all along.
    ASSERT_TRUE(messageCodec().decodeMessage(message).has_value());
    ASSERT_TRUE(methodCodec().decodeMethodCall(call).has_value());
    ASSERT_TRUE(methodCodec().decodeResponseEnvelope(error).has_value());
    ASSERT_TRUE(methodCodec().decodeResponseEnvelope(success).has_value());
    // Stops before the full size, since the uncut message is valid. The span shortens the view
    // without copying, so the bytes after the cut are still in memory and reading on would find
    // plausible data.
    for (size_t n = 0; n < message.size(); ++n) {
        EXPECT_FALSE(messageCodec().decodeMessage(std::span(message.data(), n)).has_value()) << n;
    }
    for (size_t n = 0; n < call.size(); ++n) {
        EXPECT_FALSE(methodCodec().decodeMethodCall(std::span(call.data(), n)).has_value()) << n;
    }
    // An empty envelope is the valid "not implemented", so truncations start at one byte.
    for (size_t n = 1; n < error.size(); ++n) {
        EXPECT_FALSE(methodCodec().decodeResponseEnvelope(std::span(error.data(), n)).has_value())
            << n;
    }
    for (size_t n = 1; n < success.size(); ++n) {
        EXPECT_FALSE(methodCodec().decodeResponseEnvelope(std::span(success.data(), n)).has_value())
            << n;
    }
}

TEST(StandardCodecMalformedTest, RefusedInputs) {
    // Rows with huge counts must be refused by comparing the count with the bytes left, before
    // anything is allocated. The int32 list of 3 has 9 bytes after its padding, room for 9 / 4 = 2
    // elements. The float32 count 0x40000000 times 4 is 2^32, which would wrap to 0 in 32-bit
    // arithmetic, so the comparison must not rest on such a product.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"string longer than input", bytes({7, 5, 'a'})},
        {"string size 254 form truncated", bytes({7, 254, 1})},
        {"string size 255 form truncated", bytes({7, 255, 1, 0})},
        {"byte list of 4 GiB", bytes({8, 255, 0xff, 0xff, 0xff, 0xff, 1, 2})},
        {"list of 2^31 elements", bytes({12, 255, 0, 0, 0, 0x80, 0})},
        {"map of 2^24 entries", bytes({13, 255, 0, 0, 0, 1, 0, 0})},
        {"map missing a value", bytes({13, 1, 0})},
        {"int32 list needs 8 bytes, has 4", bytes({9, 2, 0, 0, 1, 0, 0, 0})},
        {"int32 list count over remaining/4", bytes({9, 3, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3})},
        {"int64 list missing padding", bytes({10, 1, 0, 0})},
        {"float64 list short", bytes({11, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7})},
        {"float32 list of many", bytes({14, 255, 0, 0, 0, 0x40, 0, 0})},
        {"float64 padding cut", bytes({6, 0, 0})},
        {"float64 value cut", bytes({6, 0, 0, 0, 0, 0, 0, 0, 1, 2})},
        {"int32 cut", bytes({3, 1, 2})},
        {"int64 cut", bytes({4, 1, 2, 3, 4, 5, 6, 7})},
        {"unknown type 15", bytes({15})},
        {"unknown type 127", bytes({127})},
        {"custom type without serializer", bytes({128, 0})},
        {"unknown type inside list", bytes({12, 1, 200})},
        {"trailing byte", bytes({0, 0})},
        {"trailing after list", bytes({12, 0, 1})},
    };
    for (const auto& [name, message] : cases) {
        EXPECT_FALSE(messageCodec().decodeMessage(message).has_value()) << name;
    }
}

// Builds the bytes directly, because the deep cases are meant to be beyond what the codec accepts.
// Depth 2 gives 12, 1, 12, 1, 0: a list of one list of one null.
Bytes nestedLists(int depth) {
    Bytes out;
    for (int i = 0; i < depth; ++i) {
        out.push_back(12);
        out.push_back(1);
    }
    out.push_back(0);
    return out;
}

TEST(StandardCodecMalformedTest, NestingLimit) {
    // The limit is inclusive: exactly kMaxCodecDepth lists around a null are accepted and one more
    // is refused.
    EXPECT_TRUE(messageCodec().decodeMessage(nestedLists(kMaxCodecDepth)).has_value());
    EXPECT_FALSE(messageCodec().decodeMessage(nestedLists(kMaxCodecDepth + 1)).has_value());
    // Deep enough to overflow the stack if the limit were missing.
    EXPECT_FALSE(messageCodec().decodeMessage(nestedLists(200000)).has_value());

    Bytes maps;
    // `<=` makes this one map more than the limit. Each 13, 1, 0 opens a map with one entry under
    // a null key, and its value is the next map; the null appended below ends the chain.
    for (int i = 0; i <= kMaxCodecDepth; ++i) {
        maps.insert(maps.end(), {13, 1, 0});
    }
    maps.push_back(0);
    EXPECT_FALSE(messageCodec().decodeMessage(maps).has_value());
    // The limit holds for the arguments of a call as well, so the method codec cannot be used to
    // get round it.
    EXPECT_FALSE(methodCodec()
                     .decodeMethodCall(concat(bytes({7, 1, 'm'}), nestedLists(kMaxCodecDepth + 1)))
                     .has_value());
}

TEST(StandardCodecMalformedTest, ReaderNeverReadsPastTheEnd) {
    const Bytes data = bytes({1, 2, 3});
    ByteReader reader(data);
    // Three bytes cannot fill an int32. The reader returns 0 and records the failure instead of
    // throwing, so 0 alone does not show whether a read worked; failed() has to be asked.
    EXPECT_EQ(reader.readInt32(), 0);
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.readByte(), 0);  // stays failed
    const Bytes sizeData = bytes({255, 1, 0, 0, 0});
    ByteReader sizes(sizeData);
    // The five bytes are a well-formed size of 1 in the four-byte form. readSize still fails, as
    // it checks the announced size against what remains, which keeps callers from allocating for
    // data that is not there.
    EXPECT_EQ(sizes.readSize(), 0u);  // declares one byte, none left
    EXPECT_TRUE(sizes.failed());
    const Bytes alignData = bytes({0, 0});
    ByteReader align(alignData);
    align.readByte();
    // One byte has been read, so reaching offset 4 takes three more, and one is left. Skipping
    // padding has to be checked like any other read.
    align.readAlignment(4);
    EXPECT_TRUE(align.failed());
}

// ---- the fuzzer's seed corpus stays decodable ----

TEST(StandardCodecTest, FuzzSeedsDecode) {
    const char* sourceDir = std::getenv("QM_SOURCE_DIR");
    // The corpus is located through the environment, so a run without the variable skips the test
    // instead of failing it.
    if (sourceDir == nullptr) GTEST_SKIP() << "QM_SOURCE_DIR is not set";
    const std::filesystem::path folder =
        std::filesystem::path(sourceDir) / "tests/toolkit/embedding/fuzz/corpus/codec";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Binary mode keeps line-end translation from changing the seed's bytes on platforms that
        // do it.
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file name says what the seed is.
        const std::string name = entry.path().filename().string();
        // Stays false for a file whose name has none of the known prefixes, so a misnamed seed
        // fails here instead of being passed over.
        bool decodes = false;
        if (name.starts_with("message_")) {
            decodes = messageCodec().decodeMessage(data).has_value();
        } else if (name.starts_with("call_")) {
            const auto call = methodCodec().decodeMethodCall(data);
            decodes = call.has_value();
            // Taken apart, with every byte list counted large, it decodes alike.
            Bytes owned = data;
            // Works on its own copy because decoding by taking may empty the buffer it is given.
            const auto taken = methodCodec().decodeMethodCallTaking(owned, 0);
            EXPECT_EQ(taken.has_value(), decodes) << entry.path();
            if (call && taken) {
                EXPECT_EQ(taken->arguments, call->arguments) << entry.path();
            }
        } else if (name.starts_with("success_") || name.starts_with("error_")) {
            auto response = methodCodec().decodeResponseEnvelope(data);
            // Compares two booleans: a success_ seed has to decode as a success, and an error_
            // seed has to decode as something other than a success.
            decodes = response.has_value() && (response->kind == MethodResponse::Kind::success) ==
                                                  name.starts_with("success_");
        }
        EXPECT_TRUE(decodes) << entry.path();
        ++seeds;
    }
    // Guards against a folder that exists but is empty, where the loop would check nothing and the
    // test would pass.
    EXPECT_GE(seeds, 5);
}

// A call carrying a file holds it once in its message: the encoders size their buffer before
// writing, so that keys written after a large byte list do not make the buffer double (which
// copies the file once more and holds twice its size meanwhile).
TEST(StandardCodecTest, EncodedMessagesAreBuiltInABufferOfTheirOwnSize) {
    const StandardMethodCodec& codec = StandardMethodCodec::instance();
    EncodableMap arguments;
    // One mebibyte under the key that sorts first. Map entries are written in key order, so
    // "page", "scale" and "tiles" all come after the large list.
    arguments.emplace(EncodableValue("bytes"), EncodableValue(Bytes(1 << 20, 7)));
    arguments.emplace(EncodableValue("page"), EncodableValue(1));
    arguments.emplace(EncodableValue("scale"), EncodableValue(0.5));
    arguments.emplace(EncodableValue("tiles"), EncodableValue(std::vector<int32_t>{1, 2, 3}));
    const EncodableValue value(std::move(arguments));
    const std::vector<std::vector<uint8_t>> messages = {
        codec.encodeMethodCall("openMapSource", value),
        codec.encodeSuccessEnvelope(value),
        codec.encodeErrorEnvelope("failed", "it failed", &value),
        StandardMessageCodec::instance().encodeMessage(value),
    };
    for (const std::vector<uint8_t>& message : messages) {
        EXPECT_GT(message.size(), size_t{1} << 20);
        EXPECT_EQ(message.capacity(), message.size());
    }
    const auto call = codec.decodeMethodCall(messages[0]);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->arguments, value);
}

TEST(StandardCodecTest, AnArgumentIsFoundInTheEncodedCallWithoutDecodingIt) {
    const StandardMethodCodec& codec = StandardMethodCodec::instance();
    EncodableMap arguments;
    // A number key is written before the string keys, so the search must step over a key that is
    // not a string before it reaches any of the others.
    arguments.emplace(EncodableValue(int32_t{5}), EncodableValue("a number key first"));
    // Holds a nested map that has a "bytes" key of its own. The search has to skip this value as a
    // whole; matching inside it would yield the number 3 instead of the byte list.
    arguments.emplace(
        EncodableValue("a"),
        EncodableValue(EncodableList{
            EncodableValue(1.5), EncodableValue("x"),
            EncodableValue(EncodableMap{{EncodableValue("bytes"), EncodableValue(3)}})}));
    // Stepping over this list means accounting for its padding, which depends on the offset in the
    // whole message. A slip here would misplace every key that follows.
    arguments.emplace(EncodableValue("b"), EncodableValue(std::vector<double>{1, 2}));
    arguments.emplace(EncodableValue("bytes"), EncodableValue(Bytes{'I', 'I', 42, 0, 9}));
    arguments.emplace(EncodableValue("pdf"), EncodableValue(true));
    arguments.emplace(EncodableValue("z"), EncodableValue(int64_t{1} << 40));
    const std::vector<uint8_t> message = codec.encodeMethodCall("open", EncodableValue(arguments));

    EXPECT_EQ(peekMethodName(message), std::optional<std::string>("open"));
    const auto bytes = peekMapArgument(message, "bytes");
    ASSERT_TRUE(bytes.has_value());
    ASSERT_EQ(bytes->kind, PeekedArgument::Kind::bytes);
    EXPECT_EQ(Bytes(bytes->bytes.begin(), bytes->bytes.end()), (Bytes{'I', 'I', 42, 0, 9}));
    // In place: the bytes seen are those of the message.
    EXPECT_GE(bytes->bytes.data(), message.data());
    EXPECT_LE(bytes->bytes.data() + bytes->bytes.size(), message.data() + message.size());
    const auto pdf = peekMapArgument(message, "pdf");
    ASSERT_TRUE(pdf.has_value());
    EXPECT_EQ(pdf->kind, PeekedArgument::Kind::boolean);
    EXPECT_TRUE(pdf->boolean);
    // An int64 is found, but the peek has no kind of its own for it: `other` says that the key
    // exists, while an empty optional says that it does not.
    EXPECT_EQ(peekMapArgument(message, "z")->kind, PeekedArgument::Kind::other);
    EXPECT_FALSE(peekMapArgument(message, "missing").has_value());

    // Arguments that are not a map, a cut message and one that is not a call give nothing.
    EXPECT_FALSE(
        peekMapArgument(codec.encodeMethodCall("open", EncodableValue(Bytes{1, 2})), "bytes")
            .has_value());
    // Cut inside the byte list: neither it nor anything after it can be found.
    const std::vector<uint8_t> cut(message.begin(),
                                   message.begin() + (bytes->bytes.data() - message.data()) + 2);
    // The list announces 5 bytes and 2 are left after the cut, so no shortened view of it is
    // returned.
    EXPECT_FALSE(peekMapArgument(cut, "bytes").has_value());
    EXPECT_FALSE(peekMapArgument(cut, "pdf").has_value());
    // "b" lies before the cut and is still found. The search ends at the key it wants and does not
    // check the rest of the message, so finding an argument does not mean that the whole call will
    // decode.
    EXPECT_EQ(peekMapArgument(cut, "b")->kind, PeekedArgument::Kind::other);
    // These bytes are a complete int32, but a call has to begin with a string.
    EXPECT_FALSE(peekMethodName(std::vector<uint8_t>{3, 1, 0, 0, 0}).has_value());
    EXPECT_FALSE(peekMapArgument(std::vector<uint8_t>{}, "bytes").has_value());
}

TEST(StandardCodecTest, ALargeByteListKeepsTheStorageOfTheMessageItCameIn) {
    const StandardMethodCodec& codec = StandardMethodCodec::instance();
    // One byte above the threshold, since a list of exactly kTakenListBytes is copied.
    const size_t large = ByteReader::kTakenListBytes + 1;
    // Keys of one to eight letters put the end of the list at every offset modulo 8, so the
    // aligned values after it (a double, lists of int32 and double) are read across the switch
    // to the message's rest at each of them; a second large list is copied as before.
    for (size_t letters = 1; letters <= 8; ++letters) {
        SCOPED_TRACE(letters);
        Bytes file(large + letters);
        // The quotient shifts the repeating pattern by one every 251 bytes, so contents moved by a
        // wrong distance do not match by accident.
        for (size_t i = 0; i < file.size(); ++i) file[i] = uint8_t(i * 7 + i / 251);
        EncodableMap arguments;
        // A key made of 'b's sorts before the other keys here, so this is the first large list in
        // the message and the one that receives its storage.
        arguments.emplace(EncodableValue(std::string(letters, 'b')), EncodableValue(file));
        arguments.emplace(EncodableValue("scale"), EncodableValue(0.5));
        arguments.emplace(EncodableValue("tiles"), EncodableValue(std::vector<int32_t>{1, 2, 3}));
        arguments.emplace(EncodableValue("x"), EncodableValue(std::vector<double>{1.25, -2}));
        // Also above the threshold, but the message's one allocation already belongs to the first
        // list, so this one needs memory of its own.
        arguments.emplace(EncodableValue("y"), EncodableValue(Bytes(large, 9)));
        arguments.emplace(EncodableValue("z"), EncodableValue("the last"));
        const EncodableValue value(std::move(arguments));
        std::vector<uint8_t> message = codec.encodeMethodCall("openMapSource", value);
        // Noted before decoding, because the vector no longer owns this address afterwards. It is
        // compared and not read through.
        const uint8_t* const storage = message.data();
        // The copying decode must come first: the taking one leaves the message empty.
        const auto copied = codec.decodeMethodCall(message);
        const auto taken = codec.decodeMethodCallTaking(message);
        ASSERT_TRUE(copied.has_value());
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->method, "openMapSource");
        EXPECT_EQ(taken->arguments, value);
        EXPECT_EQ(copied->arguments, value);
        const auto* list = findStringKey(taken->arguments, std::string(letters, 'b'));
        ASSERT_NE(list, nullptr);
        // A vector's data() is the start of its allocation, while in the message the list stood
        // behind the method name and the key. Equal addresses therefore mean that the list's bytes
        // were moved to the front of the same buffer rather than copied to another.
        EXPECT_EQ(list->as<Bytes>().data(), storage);
        EXPECT_NE(findStringKey(taken->arguments, "y")->as<Bytes>().data(), storage);
        EXPECT_TRUE(message.empty());
    }
}

// An answer carrying a large byte list keeps the storage of the reply it came in, as a call's
// does; anything else decodes as the reading decoder decodes it.
TEST(StandardCodecTest, AResponsesLargeByteListKeepsTheStorageOfItsReply) {
    const StandardMethodCodec& codec = StandardMethodCodec::instance();
    Bytes preview(ByteReader::kTakenListBytes + 5);
    for (size_t i = 0; i < preview.size(); ++i) preview[i] = uint8_t(i * 5 + i / 509);
    const EncodableValue answer(EncodableMap{{EncodableValue("id"), EncodableValue("m-1")},
                                             {EncodableValue("preview"), EncodableValue(preview)},
                                             {EncodableValue("width"), EncodableValue(2000.0)}});
    std::vector<uint8_t> envelope = codec.encodeSuccessEnvelope(answer);
    const uint8_t* const storage = envelope.data();
    // Decoded by reading while the envelope is still whole; the next line takes it apart.
    const auto read = codec.decodeResponseEnvelope(envelope);
    const auto taken = codec.decodeResponseEnvelopeTaking(envelope);
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->kind, MethodResponse::Kind::success);
    EXPECT_EQ(taken->value, answer);
    EXPECT_EQ(read->value, answer);
    EXPECT_EQ(findStringKey(taken->value, "preview")->as<Bytes>().data(), storage);
    EXPECT_TRUE(envelope.empty());

    // Exactly at the threshold, so this error envelope has a sizeable list that is nevertheless
    // copied, and the reply must come through untouched.
    const EncodableValue details(Bytes(ByteReader::kTakenListBytes, 4));
    const std::vector<uint8_t> errorEnvelope =
        codec.encodeErrorEnvelope("E_CODE", "the message", &details);
    const std::vector<uint8_t> small = codec.encodeSuccessEnvelope(EncodableValue(2.5));
    // The complete envelope is 16 bytes: flag, type, 6 bytes of padding and the 8 of the double.
    // Without the last one the value cannot be read, and both decoders have to refuse it.
    std::vector<uint8_t> cut(small.begin(), small.end() - 1);
    // The empty reply, which both decoders must accept as "not implemented".
    std::vector<uint8_t> none;
    for (const std::vector<uint8_t>& given : {errorEnvelope, small, cut, none}) {
        std::vector<uint8_t> owned = given;
        const auto expected = codec.decodeResponseEnvelope(given);
        const auto actual = codec.decodeResponseEnvelopeTaking(owned);
        ASSERT_EQ(actual.has_value(), expected.has_value());
        // For the cut envelope both gave nothing, so there are no parts to compare. What the
        // buffer holds after a refusal is not checked.
        if (!expected) continue;
        EXPECT_EQ(actual->kind, expected->kind);
        EXPECT_EQ(actual->code, expected->code);
        EXPECT_EQ(actual->message, expected->message);
        EXPECT_EQ(actual->value, expected->value);
        // Nothing was large enough to be taken, so the caller's buffer must still hold the same
        // bytes.
        EXPECT_EQ(owned, given);
    }
}

// A preview between the taking size and the largest spare buffer (a 4,000 x 3,000 sheet's comes
// to 16 MB) keeps its reply's storage too: copied out, the reply would be kept as a spare of the
// same size beside it for the map's life.
TEST(StandardCodecTest, APreviewSmallEnoughForASpareBufferStillKeepsItsReply) {
    const StandardMethodCodec& codec = StandardMethodCodec::instance();
    const size_t size = size_t{12} << 20;
    // Ties the chosen size to the two constants. If either moves past 12 MiB (12,582,912 bytes),
    // the test stops compiling instead of quietly exercising a different case.
    static_assert(ByteReader::kTakenListBytes < (size_t{12} << 20) &&
                  (size_t{12} << 20) < MessageBuffers::kLargest);
    Bytes preview(size);
    for (size_t i = 0; i < preview.size(); ++i) preview[i] = uint8_t(i * 11 + i / 1021);
    const EncodableValue answer(EncodableMap{{EncodableValue("id"), EncodableValue("m-2")},
                                             {EncodableValue("preview"), EncodableValue(preview)}});
    std::vector<uint8_t> envelope = codec.encodeSuccessEnvelope(answer);
    const uint8_t* const storage = envelope.data();
    // The choice must rest on the list's size alone: that this buffer would also be accepted as a
    // spare is no reason to copy the list out of it.
    const auto taken = codec.decodeResponseEnvelopeTaking(envelope);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->value, answer);
    EXPECT_EQ(findStringKey(taken->value, "preview")->as<Bytes>().data(), storage);
    EXPECT_TRUE(envelope.empty());
}

// An answer used up while it is encoded gives the same envelope as one read, large byte lists
// and small values alike, and is left empty.
TEST(StandardCodecTest, AConsumedAnswerEncodesAsItsCopyWould) {
    const StandardMethodCodec& codec = StandardMethodCodec::instance();
    // A small list, the threshold itself, one byte more, and 27 MiB plus 4097 bytes (28,315,649),
    // a length that is no multiple of 4096, so the copy ends in a partly filled block.
    for (const size_t size : {size_t{10}, ByteReader::kTakenListBytes,
                              ByteReader::kTakenListBytes + 1, (size_t{9} << 20) * 3 + 4097}) {
        SCOPED_TRACE(size);
        Bytes preview(size);
        // The added 1 makes the first byte nonzero. Pages given back read as zeros, so a source
        // released before it was copied would show up as a difference.
        for (size_t i = 0; i < preview.size(); ++i) preview[i] = uint8_t(i * 3 + i / 4099 + 1);
        const EncodableValue answer(
            EncodableMap{{EncodableValue("id"), EncodableValue("m-1")},
                         {EncodableValue("preview"), EncodableValue(preview)},
                         {EncodableValue("tiles"), EncodableValue(Bytes(5000, 7))},
                         {EncodableValue("width"), EncodableValue(2000.0)}});
        // A separate copy, as the consuming encoder destroys what it is given and `answer` is
        // needed for comparison afterwards.
        EncodableValue usedUp = answer;
        const std::vector<uint8_t> consumed =
            codec.encodeSuccessEnvelopeConsuming(std::move(usedUp));
        // Compared inside EXPECT_TRUE, so that a mismatch does not make the test print megabytes
        // of bytes.
        EXPECT_TRUE(consumed == codec.encodeSuccessEnvelope(answer));
        // Reading the moved-from value is deliberate: being null afterwards is part of what the
        // consuming encoder promises its callers.
        EXPECT_TRUE(usedUp.isNull());
        const auto decoded = codec.decodeResponseEnvelope(consumed);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->value, answer);
    }
    // The pages of a large run are given back as it is copied (they read as zeros after), a
    // small run is copied as it is; both arrive whole.
    Bytes large(ByteReader::kTakenListBytes + 12345, 5), small(4096, 6);
    std::vector<uint8_t> out;
    ByteWriter writer(&out);
    // Switches the writer to using up its sources. It must be called before the large run is
    // written, and from then on the memory behind such a run may lose its contents although
    // writeBytes is given just a pointer and a length.
    writer.consumeLargeRuns();
    writer.writeBytes(large.data(), large.size());
    writer.writeBytes(small.data(), small.size());
    ASSERT_EQ(out.size(), large.size() + small.size());
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + ptrdiff_t(large.size()),
                            [](uint8_t b) { return b == 5; }));
    EXPECT_TRUE(std::all_of(out.begin() + ptrdiff_t(large.size()), out.end(),
                            [](uint8_t b) { return b == 6; }));
    // The vector keeps its size, but its contents are gone. A byte in the middle is checked
    // because the run's ends may share a page with other memory.
    EXPECT_EQ(large[large.size() / 2], 0);
    EXPECT_EQ(small[2048], 6);
}

TEST(StandardCodecTest, SmallListsAndBrokenMessagesAreNotTaken) {
    const StandardMethodCodec& codec = StandardMethodCodec::instance();
    // A list of the threshold itself is copied and the message stays as it was.
    const EncodableValue small(
        EncodableList{EncodableValue(Bytes(ByteReader::kTakenListBytes, 1)), EncodableValue(2.5)});
    std::vector<uint8_t> message = codec.encodeMethodCall("m", small);
    // A full copy of the message, since the check afterwards is that its contents are unchanged
    // and not just its size.
    const std::vector<uint8_t> before = message;
    const auto call = codec.decodeMethodCallTaking(message);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->arguments, small);
    EXPECT_EQ(message, before);

    // A message cut after a large list, or with bytes after its value, is refused.
    const EncodableValue large(EncodableList{
        EncodableValue(Bytes(ByteReader::kTakenListBytes + 1, 1)), EncodableValue(2.5)});
    const std::vector<uint8_t> whole = codec.encodeMethodCall("m", large);
    // The last three bytes belong to the double after the large list, so the fault lies behind the
    // point where the list could have been taken. The call must be refused all the same; the
    // buffer's state after that is not checked.
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
    EXPECT_FALSE(codec.decodeMethodCallTaking(cut).has_value());
    std::vector<uint8_t> longer = whole;
    longer.push_back(0);
    EXPECT_FALSE(codec.decodeMethodCallTaking(longer).has_value());
    // The uncut message decodes, which shows that the two refusals come from the lost bytes and
    // the added byte.
    std::vector<uint8_t> exact = whole;
    EXPECT_EQ(codec.decodeMethodCallTaking(exact)->arguments, large);
}

TEST(StandardCodecTest, AMessageBufferGivenBackServesTheNextLargeMessage) {
    const StandardMethodCodec& codec = StandardMethodCodec::instance();
    const EncodableValue payload(Bytes(size_t{1} << 20, 3));
    std::vector<uint8_t> first = codec.encodeMethodCall("echo", payload);
    // Noted before the vector is moved away. Moving hands over the allocation without relocating
    // it, so the address stays valid for comparison.
    const uint8_t* const buffer = first.data();
    MessageBuffers::give(std::move(first));
    // The next message of about that size is written into the same pages.
    const std::vector<uint8_t> reply = codec.encodeSuccessEnvelope(payload);
    // The reply needs 5 bytes less than the call did: a flag byte stands where the 6 bytes of the
    // method name "echo" were. The spare buffer is thus large enough.
    EXPECT_EQ(reply.data(), buffer);
    EXPECT_EQ(codec.decodeResponseEnvelope(reply)->value, payload);

    // Small and very large buffers are not kept, and two spares at most: the larger ones.
    std::vector<uint8_t> small;
    // One below the smallest size that is kept; the other buffer is one above the largest. Neither
    // may turn up in the takes further down.
    small.reserve(MessageBuffers::kSmallest - 1);
    std::vector<uint8_t> huge;
    huge.reserve(MessageBuffers::kLargest + 1);
    MessageBuffers::give(std::move(small));
    MessageBuffers::give(std::move(huge));
    std::vector<const uint8_t*> given;
    // Given in rising order, so that the third arrives when two spares are already held and the
    // 100 KiB one has to make way.
    for (const size_t size : {size_t{100} << 10, size_t{200} << 10, size_t{300} << 10}) {
        std::vector<uint8_t> spare;
        spare.reserve(size);
        // Recorded before the buffer is given away. The first address belongs to a buffer that is
        // not kept, so these pointers serve for comparison and must not be read through.
        given.push_back(spare.data());
        MessageBuffers::give(std::move(spare));
    }
    // All three results are held at once, so each take has to find another buffer: the 200 KiB
    // spare, then the 300 KiB one, then a new allocation.
    const std::vector<uint8_t> a = MessageBuffers::take(MessageBuffers::kSmallest);
    const std::vector<uint8_t> b = MessageBuffers::take(MessageBuffers::kSmallest);
    const std::vector<uint8_t> c = MessageBuffers::take(MessageBuffers::kSmallest);
    EXPECT_EQ(a.data(), given[1]);  // the smallest spare that holds the message
    EXPECT_EQ(b.data(), given[2]);
    // The smallest of three was not kept: the third is a new buffer of the size asked for.
    EXPECT_EQ(c.capacity(), MessageBuffers::kSmallest);
    // A reused buffer comes back with size 0 but with its full capacity, so what was in it before
    // is not part of the next message.
    EXPECT_TRUE(a.empty());
    EXPECT_GE(a.capacity(), size_t{200} << 10);
}

}  // namespace
}  // namespace quillmark::embedding
