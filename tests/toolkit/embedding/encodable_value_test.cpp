/*
 * Checks the value type that method calls carry: which kind an argument becomes, how two values
 * compare and how a text key is looked up in a map. The kind is compared before the content, so
 * equal numbers of different widths are different values. Maps are sorted by this same order, so
 * the tests on NaN and on mixed kinds also guard map lookups.
 */
#include "embedding/encodable_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "value_printer.h"

namespace quillmark::embedding {
namespace {

TEST(EncodableValueTest, StringLiteralBecomesString) {
    // A char pointer converts to bool by a built-in conversion, which C++ prefers to building a
    // std::string. Without special care the text could end up as true.
    EncodableValue v("abc");
    ASSERT_TRUE(v.is<std::string>());
    EXPECT_EQ(v.as<std::string>(), "abc");
    v = "xyz";
    EXPECT_EQ(v.as<std::string>(), "xyz");
}

TEST(EncodableValueTest, AssignmentsPickTheRightKind) {
    EncodableValue v("text");
    v = 0;  // an integer, not a null text pointer
    EXPECT_EQ(v, EncodableValue(int32_t{0}));
    v = int64_t{0};
    EXPECT_TRUE(v.is<int64_t>());
    v = nullptr;
    EXPECT_TRUE(v.isNull());
    // A null text pointer becomes the null value; a std::string must not be built from one.
    const char* none = nullptr;
    v = none;
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(EncodableValue(none).isNull());
    v = true;
    EXPECT_EQ(v, EncodableValue(true));
    v = std::string("s");
    EXPECT_EQ(v, EncodableValue("s"));
    v = EncodableList{1};
    EXPECT_TRUE(v.is<EncodableList>());
}

TEST(EncodableValueTest, LongValueWidensInt32AndRefusesOtherKinds) {
    EXPECT_EQ(EncodableValue(int32_t{-7}).longValue(), -7);
    // 2 to the power of 40 does not fit in 32 bits, so a result cut down to int32 would show.
    EXPECT_EQ(EncodableValue(int64_t{1} << 40).longValue(), int64_t{1} << 40);
    // Kinds other than the two integers throw instead of being converted: not a fraction, not text
    // made of digits, and not null as 0.
    EXPECT_THROW((void)EncodableValue(1.5).longValue(), std::bad_variant_access);
    EXPECT_THROW((void)EncodableValue("12").longValue(), std::bad_variant_access);
    EXPECT_THROW((void)EncodableValue().longValue(), std::bad_variant_access);
}

TEST(EncodableValueTest, EqualityKeepsKindsApart) {
    EXPECT_EQ(EncodableValue(int32_t{1}), EncodableValue(int32_t{1}));
    // The same number in another width is another value, so code that compares or looks up values
    // must use the width that was stored.
    EXPECT_NE(EncodableValue(int32_t{1}), EncodableValue(int64_t{1}));
    EXPECT_NE(EncodableValue(int32_t{1}), EncodableValue(1.0));
    EXPECT_NE(EncodableValue(std::vector<int32_t>{1}), EncodableValue(std::vector<int64_t>{1}));
    EXPECT_EQ(EncodableValue(EncodableList{1, "a", EncodableValue()}),
              EncodableValue(EncodableList{1, "a", EncodableValue()}));
    EXPECT_NE(EncodableValue(EncodableList{1, "a"}), EncodableValue(EncodableList{1, "b"}));
    EXPECT_EQ(EncodableValue(EncodableMap{{"k", 1}}), EncodableValue(EncodableMap{{"k", 1}}));
    EXPECT_NE(EncodableValue(EncodableMap{{"k", 1}}), EncodableValue(EncodableMap{{"k", 2}}));
}

TEST(EncodableValueTest, OrdersByKindFirst) {
    // One value of every kind, in kind order, each "larger" in value than the next kind's.
    const std::vector<EncodableValue> ascending = {
        EncodableValue(),
        EncodableValue(true),
        EncodableValue(int32_t{1000}),
        EncodableValue(int64_t{-5}),
        EncodableValue(-1e300),
        EncodableValue(""),
        EncodableValue(std::vector<uint8_t>{}),
        EncodableValue(std::vector<int32_t>{}),
        EncodableValue(std::vector<int64_t>{}),
        EncodableValue(std::vector<double>{}),
        EncodableValue(EncodableList{}),
        EncodableValue(EncodableMap{}),
        EncodableValue(CustomEncodableValue(0)),
        EncodableValue(std::vector<float>{}),
    };
    for (size_t i = 0; i < ascending.size(); ++i) {
        // The place in the list equals the index of the kind held, so moving a kind in the variant
        // changes the order and fails here.
        EXPECT_EQ(ascending[i].index(), i);
        for (size_t j = i + 1; j < ascending.size(); ++j) {
            // Checks each of the 91 pairs of the 14 values both ways. For example int32 1000 sorts
            // before int64 -5, because the kind decides before the number is looked at.
            EXPECT_TRUE(ascending[i] < ascending[j]) << i << " vs " << j;
            EXPECT_FALSE(ascending[j] < ascending[i]) << i << " vs " << j;
        }
    }
}

TEST(EncodableValueTest, OrdersWithinAKindByValue) {
    EXPECT_TRUE(EncodableValue(false) < EncodableValue(true));
    EXPECT_TRUE(EncodableValue(int32_t{-3}) < EncodableValue(int32_t{2}));
    EXPECT_TRUE(EncodableValue(-0.5) < EncodableValue(0.25));
    // The first differing character decides, not the length; the shorter text comes first only
    // when it is the beginning of the longer one.
    EXPECT_TRUE(EncodableValue("ab") < EncodableValue("b"));
    EXPECT_TRUE(EncodableValue("a") < EncodableValue("ab"));
    // Lists lexicographically: the first difference decides, then the length.
    EXPECT_TRUE(EncodableValue(EncodableList{1, 9}) < EncodableValue(EncodableList{2}));
    EXPECT_TRUE(EncodableValue(EncodableList{1}) < EncodableValue(EncodableList{1, 0}));
    // The first bytes, 1 and 2, decide; neither the 255 after them nor the greater length counts.
    EXPECT_TRUE(EncodableValue(std::vector<uint8_t>{1, 255}) <
                EncodableValue(std::vector<uint8_t>{2}));
    // Maps lexicographically over (key, value) in key order.
    EXPECT_TRUE(EncodableValue(EncodableMap{{"a", 2}}) < EncodableValue(EncodableMap{{"b", 1}}));
    EXPECT_TRUE(EncodableValue(EncodableMap{{"a", 1}}) < EncodableValue(EncodableMap{{"a", 2}}));
    // All entries of the shorter map match, so the map that ends first is the smaller one.
    EXPECT_TRUE(EncodableValue(EncodableMap{{"a", 1}}) <
                EncodableValue(EncodableMap{{"a", 1}, {"b", 0}}));
}

TEST(EncodableValueTest, NanIsOrderedAfterNumbersAndEqualToItself) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Plain doubles would say that NaN differs from itself and is neither below nor above any
    // number. Sorting needs one fixed place for it, which is after infinity.
    EXPECT_EQ(EncodableValue(nan), EncodableValue(nan));
    EXPECT_TRUE(EncodableValue(inf) < EncodableValue(nan));
    EXPECT_FALSE(EncodableValue(nan) < EncodableValue(inf));
    EXPECT_EQ(EncodableValue(std::vector<double>{1, nan}),
              EncodableValue(std::vector<double>{1, nan}));
    EXPECT_EQ(EncodableValue(std::vector<float>{std::nanf("")}),
              EncodableValue(std::vector<float>{std::nanf("")}));
    // A map keyed by NaN still finds its entry.
    EncodableMap map{{nan, "x"}, {1.0, "y"}};
    // With the plain < of doubles, NaN and 1.0 would count as the same key and one of the entries
    // would be lost.
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(EncodableValue(nan)), EncodableValue("x"));
}

TEST(EncodableValueTest, CustomValuesCompareByIdentity) {
    EncodableValue a(CustomEncodableValue(42));
    EncodableValue b(CustomEncodableValue(42));
    EXPECT_EQ(a, a);
    EXPECT_NE(a, b);
    // Exactly one of the two is smaller, so distinct objects have an order and can both be keys,
    // but which one comes first is left open.
    EXPECT_NE(a < b, b < a);
}

TEST(EncodableValueTest, MapKeysFollowTheValueOrder) {
    // Written out of order on purpose. The int32 2 must come before the int64 1, and both before
    // the texts.
    EncodableMap map{{"b", 1},        {int64_t{1}, 2}, {"a", 3},
                     {int32_t{2}, 4}, {true, 5},       {EncodableValue(), 6}};
    std::vector<EncodableValue> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    const std::vector<EncodableValue> expected = {EncodableValue(), true, int32_t{2},
                                                  int64_t{1},       "a",  "b"};
    EXPECT_EQ(keys, expected);
}

TEST(EncodableValueTest, FindStringKey) {
    const EncodableValue map(EncodableMap{{"name", "plot"}, {int32_t{1}, "one"}});
    const EncodableValue* found = findStringKey(map, "name");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, EncodableValue("plot"));
    EXPECT_EQ(findStringKey(map, "missing"), nullptr);
    EXPECT_EQ(findStringKey(map, "1"), nullptr);  // the key 1 is an integer, not text
    // A value that is no map gives a null pointer, as a missing key does, so a caller need not
    // check the kind first.
    EXPECT_EQ(findStringKey(EncodableValue("name"), "name"), nullptr);
    EXPECT_EQ(findStringKey(EncodableValue(), "name"), nullptr);
}

}  // namespace
}  // namespace quillmark::embedding
