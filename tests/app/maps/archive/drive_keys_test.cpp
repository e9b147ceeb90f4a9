// The download keys' order: rotated from the start position, resting keys left out unless all
// of them rest.
#include "maps/archive/drive_keys.h"

#include <gtest/gtest.h>

namespace {

using quillmark::driveKeyOrder;
using quillmark::isDriveKeyResting;
using Json = nlohmann::ordered_json;

// Runs a table of cases through driveKeyOrder with a fixed now, so each expected order follows
// from the row alone, then asks isDriveKeyResting directly about the two edges the order depends
// on. Cooldowns map a key's index, written as text, to the second its rest ends.
TEST(DriveKeys, RotatedOrderLeavesOutRestingKeys) {
    const std::int64_t now = 1'700'000'000;
    const struct {
        const char* label;
        int count;
        int start;
        Json cooldowns;
        std::vector<int> order;
    } cases[] = {
        {"none resting", 3, 1, Json::object(), {1, 2, 0}},
        {"start wraps", 3, 7, Json::object(), {1, 2, 0}},
        {"negative start", 3, -1, Json::object(), {2, 0, 1}},
        {"one resting", 3, 0, Json{{"1", now + 60}}, {0, 2}},
        {"resting until now", 3, 0, Json{{"0", now}}, {1, 2}},
        {"cool-down over", 3, 0, Json{{"0", now - 1}}, {0, 1, 2}},
        {"all resting", 3, 2, Json{{"0", now + 5}, {"1", now + 5}, {"2", now}}, {2, 0, 1}},
        {"not a number", 2, 0, Json{{"0", "soon"}}, {0, 1}},
        {"no keys", 0, 0, Json::object(), {}},
    };
    // Start 7 of 3 keys begins at 7 mod 3 = 1, and -1 wraps to 2.
    for (const auto& c : cases) {
        EXPECT_EQ(driveKeyOrder(c.count, c.start, c.cooldowns, now), c.order) << c.label;
    }
    // The end second itself still counts as resting, while cooldowns that aren't an object rest no
    // key.
    EXPECT_TRUE(isDriveKeyResting(Json{{"4", now}}, 4, now));
    EXPECT_FALSE(isDriveKeyResting(Json::array(), 0, now));
}

}  // namespace
