/*
 * Finds a review order's key and label by the value's position, so rows must follow the
 * declaration order.
 */
#include "shell/enums/community_enums.h"

#include <array>

namespace quillmark {
const ReviewSortData& dataOf(ReviewSort value) {
    static constexpr std::array<ReviewSortData, 3> kData{{
        {"top", "শীর্ষ"},     // top
        {"latest", "নতুন"},   // latest
        {"oldest", "পুরনো"},  // oldest
    }};
    return kData[enumPosition(value)];
}

}  // namespace quillmark
