#pragma once
// Shared helpers of the inheritance tests: counts from a short list, shares as "n/d" texts in map
// order, and the check that a result hands out exactly what it says.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "calculators/inheritance/inheritance_result.h"
#include "calculators/inheritance/share_fractions.h"

namespace quillmark::testing {

inline HeirCounts countsOf(std::initializer_list<std::pair<const char*, std::int64_t>> list) {
    HeirCounts counts;
    for (const auto& [key, n] : list) counts.set(key, HeirCountValue(n));
    return counts;
}

using ShareList = std::vector<std::pair<std::string, std::string>>;

inline ShareList sharesOf(const InheritanceResult& r) {
    ShareList out;
    for (const auto& [key, share] : r.shares) out.emplace_back(key, share.toString());
    return out;
}

inline std::vector<std::string> rulesOf(const InheritanceResult& r, const std::string& key) {
    return r.rulesByHeir.value(key);
}

// The shares sum to `distributed`, none is zero or negative, and distributed plus unallocated is
// the whole estate.
inline void expectConsistentTotals(const InheritanceResult& r) {
    std::vector<Frac> all;
    for (const auto& [key, share] : r.shares) {
        EXPECT_TRUE(fracIsPositive(share)) << key << " has " << share.toString();
        all.push_back(share);
    }
    EXPECT_EQ(sumFracs(all), r.distributed);
    EXPECT_EQ(r.distributed + r.unallocated, Frac::one());
}

}  // namespace quillmark::testing
