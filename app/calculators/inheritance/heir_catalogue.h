#pragma once
// The heir catalogue of each law (the picker's heirs, in the order the engines take their counts)
// and the estate input that the picker and the amount fields fill.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/inheritance/ordered_map.h"
#include "shell/enums/calculator_enums.h"

namespace quillmark {

struct HeirDefinition {
    std::string key;
    std::string label;
    std::string group;
    bool single = false;
    std::optional<std::int64_t> maximum;
    bool deadEntry = false;  // counts dead persons whose details are asked
    std::optional<std::string> hint;

    // 1 for a single heir, else the maximum, else 30.
    std::int64_t highestCount() const;
};

struct HeirGroup {
    std::string key;
    std::string heading;
};

const std::vector<HeirDefinition>& muslimHeirCatalogue();
const std::vector<HeirDefinition>& hinduHeirCatalogue();
// The Muslim catalogue for Muslim law, the Hindu one otherwise.
const std::vector<HeirDefinition>& heirCatalogueOf(InheritanceLaw law);

const std::vector<HeirGroup>& heirGroupsOf(InheritanceLaw law);
std::vector<HeirDefinition> heirDefinitionsOf(InheritanceLaw law, std::string_view group);
// The first catalogue entry with the key, or nullptr.
const HeirDefinition* findHeirDefinition(InheritanceLaw law, std::string_view key);

// One heir who is dead: when he or she died, and the surviving spouses and living children.
struct DeadHeirDetail {
    DeathTiming timing = DeathTiming::post;
    std::int64_t spouses = 0;
    std::int64_t sons = 0;
    std::int64_t daughters = 0;
    bool operator==(const DeadHeirDetail&) const = default;
};

// The input of one computation: the law, the heir counts, the dead heirs' details and the estate.
class EstateInput {
  public:
    explicit EstateInput(InheritanceLaw law = InheritanceLaw::muslim) : law_(law) {}

    InheritanceLaw law() const { return law_; }

    // Heir counts by catalogue key; an absent key counts 0, keys set back to 0 stay with 0.
    const OrderedMap<std::int64_t>& counts() const { return counts_; }
    std::int64_t count(std::string_view key) const { return counts_.value(key, 0); }
    // Sets a count, clamped to 0..the entry's highest count; a key outside the law's catalogue is
    // ignored. Under Muslim law a husband and wives exclude each other: setting one above 0 sets
    // the other to 0. A dead entry's detail list is brought to exactly n persons.
    void setCount(std::string_view key, std::int64_t n);
    // The sum of all counts, dead entries included.
    std::int64_t selectedTotal() const;

    // Starts over: no counts, no dead-heir details, every amount 0; the land unit stays.
    void reset();

    // Dead key → the details of the persons counted under it, the n-th person at n - 1.
    const OrderedMap<std::vector<DeadHeirDetail>>& deadHeirDetails() const { return details_; }
    // The detail at position i (from 0); the list is made and grown with new details as needed.
    DeadHeirDetail& detailAt(std::string_view deadKey, std::size_t i);
    // Sets a detail's timing; a death before the deceased leaves no surviving spouse to count.
    void setTiming(std::string_view deadKey, std::size_t i, DeathTiming timing);

    double land = 0;
    double gold = 0;    // ভরি
    double silver = 0;  // ভরি
    double money = 0;   // টাকা
    LandUnit landUnit = LandUnit::decimal;

  private:
    InheritanceLaw law_;
    OrderedMap<std::int64_t> counts_;
    OrderedMap<std::vector<DeadHeirDetail>> details_;
};

}  // namespace quillmark
