/*
 * Passes both questions about drive keys, whether one is resting and which positions to use,
 * unchanged to the archive map download functions, so both features share one rule.
 */
#include "storage/primer_store/drive_keys.h"

#include "maps/archive/archive_map_download.h"

namespace quillmark::primer {

bool isDriveKeyResting(const nlohmann::ordered_json& cooldowns, int position,
                       std::int64_t nowSeconds) {
    return downloadKeyResting(cooldowns, position, nowSeconds);
}

std::vector<int> driveKeyOrder(int keyCount, int start, const nlohmann::ordered_json& cooldowns,
                               std::int64_t nowSeconds) {
    return downloadKeyPositions(keyCount, start, cooldowns, nowSeconds);
}

}  // namespace quillmark::primer
