#pragma once
// A person whose share of the main estate is divided again in a later phase: the heirs entered
// for that person, the check-and-compute action, and the rows of the person's result table.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/inheritance/heir_count_groups.h"
#include "calculators/inheritance/ordered_map.h"
#include "shell/common/frac.h"
#include "shell/enums/calculator_enums.h"

namespace quillmark {

// One pre-deceased branch as entered: kind "hindu-son" (Hindu law) or "son" / "daughter"
// (Muslim law).
struct BranchInput {
    std::string kind;
    std::int64_t sons = 0;
    std::int64_t daughters = 0;
    std::int64_t widows = 0;
    bool operator==(const BranchInput&) const = default;
};

// One line of a node's result table.
struct HeirGroupRow {
    std::string label;
    std::int64_t count = 0;
    Frac perPerson = Frac::zero();         // share of each person in this node's estate
    Frac perPersonOfWhole = Frac::zero();  // share of each person in the main estate
    bool laterDead = false;                // these persons died after the node's person
    bool operator==(const HeirGroupRow&) const = default;
};

struct EstateNode {
    // Made with an id "node-" + a process-wide running number and empty inputs.
    EstateNode(std::int64_t phase, bool female, Frac share, std::string displayName);

    std::string id;
    std::int64_t phase = 2;
    Frac share = Frac::zero();  // part of the main estate this person held
    std::string displayName;
    bool female = false;
    std::string deceasedName;
    OrderedMap<std::int64_t> counts;
    OrderedMap<std::int64_t> laterDeadCounts;
    std::vector<BranchInput> branchInputs;
    bool computed = false;
    std::optional<std::string> error;
    std::vector<HeirGroupRow> groupRows;
    std::vector<std::string> steps;
    // The node's heirs who died after it, one node each; shared with the panels that show them.
    std::vector<std::shared_ptr<EstateNode>> laterDeadPersons;
};

// Checks the node's input and runs the engine of the law. On success fills the rows, steps and
// later-dead persons, clears `error` and answers true; otherwise stores the message of the last
// failed check (or the engine's error) in `error`, leaves every other field as it was and
// answers false.
bool computeEstateNode(InheritanceLaw law, EstateNode& node);

// The message of the last later-dead count above its living count, or none.
std::optional<std::string> checkLaterDeadCounts(InheritanceLaw law, const EstateNode& node);

// The Bengali label of a result key in a node's table.
std::string heirLabel(InheritanceLaw law, std::string_view key);

// Whether a result key names a woman: its last relation word does. For the estate of an heir who
// died after the deceased, the dead heir's own key decides.
bool isFemaleHeirKey(std::string_view key);

// The law's count groups with the spouse entries that fit the node's person: the husband only for
// a woman, the wife and the widow only for a man.
std::vector<HeirCountGroup> nodeCountGroups(InheritanceLaw law, const EstateNode& node);

// Whether later-dead persons may be entered for the key: never beyond phase 2, and under Hindu law
// only for men.
bool laterDeadAllowed(InheritanceLaw law, const EstateNode& node, std::string_view key);

// "২য় পর্ব" and so on.
std::string phaseText(const EstateNode& node);
std::string nodeShareText(const EstateNode& node);
// The name typed for the report, else the display name.
std::string nodeReportName(const EstateNode& node);

}  // namespace quillmark
