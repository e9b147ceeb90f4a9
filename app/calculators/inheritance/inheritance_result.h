#pragma once
// The record both heir-share engines return, and the inputs they share: heir counts given as
// numbers or number texts, pre-deceased branches and heirs who died after the deceased.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "calculators/inheritance/ordered_map.h"
#include "shell/common/frac.h"

namespace quillmark {

// One heir count as a caller hands it over: a whole number, a real number or a text that holds a
// number. std::monostate stands for a value of no readable kind.
using HeirCountValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// Heir counts by key. Only the keys an engine knows are read; any other key is ignored.
using HeirCounts = OrderedMap<HeirCountValue>;

// Reads a count leniently: a text is read as a whole or decimal number; an unreadable value, NaN,
// an infinite value, a negative value and anything beyond any real count of persons give 0; any
// other number is rounded down.
std::int64_t readHeirCount(const HeirCountValue& value);

// A child of the deceased who died first and left living children (and, under Hindu law, a son's
// widow). The keys of the branch's shares are built from its id.
struct PreDeceasedBranch {
    std::string id;
    std::string kind = "son";  // "son" or "daughter"; every other value reads as "son"
    std::int64_t sons = 0;
    std::int64_t daughters = 0;
    std::int64_t widows = 0;  // Hindu law only
    bool operator==(const PreDeceasedBranch&) const = default;
};

// A person counted under an heir key who died after the deceased; his or her share becomes an
// estate of its own.
struct PostDeceasedHeir {
    std::string id;
    std::string heirKey;
    bool operator==(const PostDeceasedHeir&) const = default;
};

struct InheritanceResult {
    // Key → part of the whole estate; keys in the order they first received a share; no zero entry.
    OrderedMap<Frac> shares;
    Frac distributed = Frac::zero();
    Frac unallocated = Frac::one();
    std::vector<std::string> steps;
    std::vector<std::string> notes;
    // Key → number of persons behind the key.
    OrderedMap<std::int64_t> counts;
    // Key → the rule lines that applied to it.
    OrderedMap<std::vector<std::string>> rulesByHeir;
    std::optional<std::string> error;

    bool hasError() const { return error.has_value(); }

    // The result of an invalid input: nothing shared, everything unallocated.
    static InheritanceResult failed(std::string errorText);
};

}  // namespace quillmark
