// The text form of any JSON value.
#include "shell/common/json_value_text.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

using Json = nlohmann::ordered_json;

// A string that is the whole value appears bare, but inside a container it is quoted.
TEST(JsonValueTextForm, EveryKindOfValueHasOneText) {
    struct Case {
        Json value;
        std::string expected;
    };
    // 12.0 keeps its fraction here, while encodeJsonText drops the fraction of whole doubles, so
    // the two forms are not interchangeable for numbers.
    for (const Case& c :
         {Case{Json("দাগ ১২"), "দাগ ১২"}, Case{Json(42), "42"}, Case{Json(-7), "-7"},
          Case{Json(12.0), "12.0"}, Case{Json(0.5), "0.5"}, Case{Json(true), "true"},
          Case{Json(false), "false"}, Case{Json(), "null"},
          Case{Json::array({1, "a"}), "[1,\"a\"]"}, Case{Json::object({{"k", 1}}), "{\"k\":1}"}}) {
        EXPECT_EQ(jsonValueTextForm(c.value), c.expected) << c.value.dump();
    }
}

}  // namespace
}  // namespace quillmark
