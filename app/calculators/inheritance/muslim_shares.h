#pragma once
// The heir-share engine of Muslim (Sunni-Hanafi) law as applied in Bangladesh: fixed shares,
// exclusion, residuaries, awl, radd, the substitution of a pre-deceased child's children under
// section 4 of the Muslim Family Laws Ordinance 1961, and the separate estates of heirs who died
// after the deceased.

#include <string_view>
#include <vector>

#include "calculators/inheritance/inheritance_result.h"

namespace quillmark {

// One of the 29 heir keys the engine reads, in the engine's order, with the name its own lines
// use for it (empty for heirs its lines never name).
struct MuslimHeirKey {
    std::string_view key;
    std::string_view lineName;
};
const std::vector<MuslimHeirKey>& muslimHeirKeys();
bool isMuslimHeirKey(std::string_view key);

// Divides one estate. Only the 29 heir keys of the counts are read; the branches and the
// post-deceased heirs are used as they are given. A pure function: no state, nothing thrown for
// bad input (an invalid input comes back with `error` set).
InheritanceResult computeMuslimShares(const HeirCounts& counts,
                                      const std::vector<PreDeceasedBranch>& branches,
                                      const std::vector<PostDeceasedHeir>& postDeceased = {});

}  // namespace quillmark
