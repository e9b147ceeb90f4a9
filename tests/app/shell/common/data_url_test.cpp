// The bytes of data URLs as documents store pictures inline.
#include "shell/common/data_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using quillmark::decodeDataUrlBytes;
using Json = nlohmann::ordered_json;

namespace {

TEST(DataUrl, DecodesOnlyWhenWellFormed) {
    using Bytes = std::vector<std::uint8_t>;
    // "AAEC" is base64 for the bytes 0, 1, 2. An empty payload gives an empty vector, which is a
    // success and differs from nullopt. A missing "data:" prefix, a missing comma and a JSON value
    // that is not a string all give nullopt.
    const std::pair<Json, std::optional<Bytes>> cases[] = {
        {"data:image/png;base64,AAEC", Bytes{0, 1, 2}},  {"data:,", Bytes{}},
        {"data:text/plain;base64,aGk=,x", std::nullopt},  // everything after the first ","
        {"data:image/png;base64,@@", std::nullopt},      {"image/png;base64,AAEC", std::nullopt},
        {"data:image/png;base64", std::nullopt},         {42, std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(decodeDataUrlBytes(value), expected) << value.dump();
    }
}

}  // namespace
