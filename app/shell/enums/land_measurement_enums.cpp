#include "shell/enums/land_measurement_enums.h"

#include <array>

namespace quillmark {
const LmStrategyData& dataOf(LmStrategy value) {
    static constexpr std::array<LmStrategyData, 5> kData{{
        {"diagonal", "কর্ণ"},         // diagonal
        {"angle", "কোণ"},            // angle
        {"unknown", "জানা নেই"},     // unknown
        {"brahmagupta", "ব্রহ্মগুপ্ত"},  // brahmagupta
        {"average", "গড়"},           // average
    }};
    return kData[enumPosition(value)];
}

}  // namespace quillmark
