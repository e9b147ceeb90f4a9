#pragma once
// The order in which a cloud archive download tries the service's download keys: from a rotating
// start position, leaving out keys that are cooling down after a refusal, unless every key is.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace quillmark {

// True while the key at `position` cools down: its entry in `cooldowns` (keyed by the position
// written as text) is not earlier than `nowSeconds`. Only the comparison matters, so any clock
// unit works as long as the entries and the time agree (the archive download keeps
// milliseconds). Keys without a numeric entry are never resting.
bool isDriveKeyResting(const nlohmann::ordered_json& cooldowns, int position,
                       std::int64_t nowSeconds);

// The positions of `keyCount` keys in the order to try them: start at `start` (taken modulo the
// count) and go round, leaving out resting keys; when every key rests, all of them in that order.
std::vector<int> driveKeyOrder(int keyCount, int start, const nlohmann::ordered_json& cooldowns,
                               std::int64_t nowSeconds);

}  // namespace quillmark
