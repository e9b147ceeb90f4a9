/*
 * Finds a division direction's code and label by the value's position, so rows must follow the
 * declaration order: `t2b` is at 2 and gives "T2B".
 */
#include "shell/enums/easy_measure_enums.h"

#include <array>

namespace quillmark {
const SliceDirectionData& dataOf(SliceDirection value) {
    static constexpr std::array<SliceDirectionData, 4> kData{{
        {"L2R", "পশ্চিম থেকে পূর্ব (Left to Right)"},   // l2r
        {"R2L", "পূর্ব থেকে পশ্চিম (Right to Left)"},   // r2l
        {"T2B", "উত্তর থেকে দক্ষিণ (Top to Bottom)"},  // t2b
        {"B2T", "দক্ষিণ থেকে উত্তর (Bottom to Top)"},  // b2t
    }};
    return kData[enumPosition(value)];
}

}  // namespace quillmark
