// "inspectPolygon" on "quillmark/native_files" through the real embedding layer: answered from the
// worker pool with the reply map, failures with the method's error code.
#include <gtest/gtest.h>

#include "embedding/encodable_value.h"
#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using test::Answer;
using test::map;
using test::PluginHost;

constexpr const char* kChannel = "quillmark/native_files";

// Points go in open, with no repeat of the first at the end, and the pair type turns literals such
// as 10 into doubles before they are encoded.
EncodableValue ring(std::initializer_list<std::pair<double, double>> points) {
    EncodableList list;
    for (const auto& [x, y] : points) list.push_back(EncodableList{x, y});
    return list;
}

TEST(PolygonChannel, AnswersValidAndInvalidPolygons) {
    PluginHost host;
    const Answer square =
        host.call(kChannel, "inspectPolygon",
                  map({{"shell", ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}})},
                       {"holes", EncodableList{ring({{2, 2}, {4, 2}, {4, 4}, {2, 4}})}}}));
    ASSERT_TRUE(square.ok()) << square.code << " " << square.message;
    // The 10 by 10 shell less the 2 by 2 hole gives 100 - 4 = 96, and both outlines count in the
    // perimeter, 40 + 8 = 48. Comparing the whole map also pins that "error" and "location" are
    // present as null rather than left out.
    EXPECT_EQ(square.value, (EncodableValue(EncodableMap{{"valid", true},
                                                         {"area", 96.0},
                                                         {"perimeter", 48.0},
                                                         {"error", nullptr},
                                                         {"location", nullptr}})));

    const Answer bowTie = host.call(
        kChannel, "inspectPolygon",
        map({{"shell", ring({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, {"holes", EncodableList{}}}));
    // An invalid polygon is still a successful call: the verdict travels in the reply, and the
    // error path is kept for arguments that cannot be read.
    ASSERT_TRUE(bowTie.ok()) << bowTie.code << " " << bowTie.message;
    EXPECT_EQ(bowTie.at("valid"), EncodableValue(false));
    EXPECT_EQ(bowTie.at("error"), EncodableValue("Self-intersection"));
    // The edges (0,0)-(10,10) and (10,0)-(0,10) cross at (5,5).
    EXPECT_EQ(bowTie.at("location"), (EncodableValue(EncodableMap{{"x", 5.0}, {"y", 5.0}})));
    EXPECT_TRUE(bowTie.at("area").isNull());
}

TEST(PolygonChannel, FailuresCarryTheMethodsErrorCode) {
    PluginHost host;
    struct Case {
        EncodableValue arguments;
        const char* message;
    };
    // The failures differ in their message alone; the loop expects the same code for each, so
    // callers can tell them apart by text but not by code.
    const Case cases[] = {
        {EncodableValue(), "Polygon shell required"},
        {map({{"shell", ring({{0, 0}, {1, 1}})}}), "At least three vertices required"},
        {map({{"shell", EncodableList{EncodableList{1.0}}}}), "X/Y required"},
    };
    for (const Case& c : cases) {
        const Answer answer = host.call(kChannel, "inspectPolygon", c.arguments);
        EXPECT_EQ(answer.kind, Answer::Kind::error) << c.message;
        EXPECT_EQ(answer.code, "native-file-error") << c.message;
        EXPECT_EQ(answer.message, c.message);
    }
}

}  // namespace
}  // namespace quillmark
