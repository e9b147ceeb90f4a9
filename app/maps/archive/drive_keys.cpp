/*
 * Works out the order in which download keys are tried, rotating the positions first and then
 * dropping the resting ones.
 */
#include "maps/archive/drive_keys.h"

namespace quillmark {

bool isDriveKeyResting(const nlohmann::ordered_json& cooldowns, int position,
                       std::int64_t nowSeconds) {
    if (!cooldowns.is_object()) return false;
    const auto entry = cooldowns.find(std::to_string(position));
    if (entry == cooldowns.end() || !entry->is_number()) return false;
    // An entry equal to the present time still rests: at 1000, an entry of 1000 rests and 999 does
    // not.
    return !(entry->get<double>() < static_cast<double>(nowSeconds));
}

std::vector<int> driveKeyOrder(int keyCount, int start, const nlohmann::ordered_json& cooldowns,
                               std::int64_t nowSeconds) {
    std::vector<int> rotated;
    if (keyCount <= 0) return rotated;
    // Brings a negative start into range too: with 5 keys, -2 becomes 3.
    const int first = ((start % keyCount) + keyCount) % keyCount;
    for (int step = 0; step < keyCount; ++step) rotated.push_back((first + step) % keyCount);
    std::vector<int> awake;
    for (const int position : rotated) {
        if (!isDriveKeyResting(cooldowns, position, nowSeconds)) awake.push_back(position);
    }
    return awake.empty() ? rotated : awake;
}

}  // namespace quillmark
