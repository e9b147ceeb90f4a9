#pragma once
// The heir-share engine of Hindu law by the Dayabhaga school as applied in Bangladesh, with the
// Hindu Women's Rights to Property Act 1937: the son level (sons, branches of pre-deceased sons and
// the widows together as one son) takes the estate, or else the nearest class in a fixed order of
// priority takes it whole.

#include <string_view>
#include <vector>

#include "calculators/inheritance/inheritance_result.h"

namespace quillmark {

// The 25 heir keys the engine reads, in its order.
const std::vector<std::string_view>& dayabhagaHeirKeys();
// The keys of women, whose share is a limited estate.
bool isDayabhagaWomanKey(std::string_view key);

// Divides the net intestate estate of a Hindu man. Branches are pre-deceased sons with their sons
// and widow; their kind and daughters are not read. A pure function: no state, nothing thrown
// (an invalid input, or an estate no supported heir can take, comes back with `error` set).
InheritanceResult computeDayabhagaShares(const HeirCounts& counts,
                                         const std::vector<PreDeceasedBranch>& branches);

}  // namespace quillmark
