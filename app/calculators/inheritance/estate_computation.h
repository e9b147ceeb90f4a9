#pragma once
// One computed estate: the entered heirs with their dead children and siblings turned into
// section 4 branches and separate estates, the engine of the law run on them, and the result laid
// out as one row per person with a Bengali label.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/inheritance/heir_catalogue.h"
#include "calculators/inheritance/inheritance_result.h"

namespace quillmark {

// One person of a computed estate.
struct EstatePersonRow {
    std::string key;
    std::string label;
    std::int64_t index = 0;  // position among the persons of the key, from 0
    std::int64_t count = 1;  // persons behind the key
    Frac groupShare = Frac::zero();
    Frac personShare = Frac::zero();
    std::vector<std::string> rules;
};

// When the n-th person (from 1) of a dead key died.
using DeathTimingLookup = std::function<DeathTiming(std::string_view deadKey, std::int64_t n)>;

struct EstateComputation {
    InheritanceLaw law = InheritanceLaw::muslim;
    InheritanceResult result;
    // The result's counts plus, per dead heir, "<deadKey>_<n>_spouse", "_son" and "_daughter".
    OrderedMap<std::int64_t> counts;
    // Own notes, then the result's steps, then its notes marked "⚠️ ".
    std::vector<std::string> notes;
    std::vector<EstatePersonRow> rows;
    // The timing of the input's dead heirs as they were when the estate was computed.
    DeathTimingLookup deathTiming;

    bool hasError() const { return result.hasError(); }
};

// Computes the estate. The input's detail lists are extended with default details up to each
// dead key's count; nothing else of the input changes.
EstateComputation computeEstate(EstateInput& input);

// pre when the input holds a detail for the n-th person of the dead key and it says pre; post in
// every other case.
DeathTiming deathTimingOf(const EstateInput& input, std::string_view deadKey, std::int64_t n);

// The Bengali label of a result key: the dead-heir keys the estate builds, or the catalogue's
// label, or the key itself.
std::string estateKeyLabel(InheritanceLaw law, std::string_view key,
                           const DeathTimingLookup& timing);

// Reads the four amount fields (land, gold, silver, money) into the input; a field that does not
// read as a finite number gives 0.
void copyAssetAmounts(EstateInput& input, std::string_view land, std::string_view gold,
                      std::string_view silver, std::string_view money);

}  // namespace quillmark
