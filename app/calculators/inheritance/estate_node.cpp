/*
 * Divides a person's part of the main estate again among that person's own heirs. The entered
 * counts and pre-deceased branches are checked, handed to the share engine of the law, and the
 * shares that come back become table rows. An heir who died later gets a child node carrying the
 * exact fraction of the main estate he or she held, so the same computation can be run on that
 * node in turn. The key helpers supply sex, labels and permitted heirs for this, and the text
 * helpers word a node for display. Nodes are held by shared pointers, so a tree may outlive the
 * panel that started it.
 */
#include "calculators/inheritance/estate_node.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <regex>

#include "calculators/inheritance/dayabhaga_shares.h"
#include "calculators/inheritance/muslim_shares.h"
#include "calculators/inheritance/share_fractions.h"
#include "shell/common/bengali_text.h"

namespace quillmark {
namespace {

// Counts from 1; the counter is atomic, so nodes made on different threads still get distinct
// numbers.
std::int64_t nextNodeNumber() {
    static std::atomic<std::int64_t> counter{0};
    return ++counter;
}

// The length is compared first because the sizes are unsigned: subtracting a longer suffix would
// wrap round to a huge offset.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string tooManyMessage(const HeirCountEntry& entry) {
    return entry.label + ": অনুমোদিত সর্বোচ্চ সংখ্যা " + formatBengaliDigits(entry.maximum) + "।";
}

}  // namespace

// Only this constructor draws a number; a copied node keeps the id of its source.
EstateNode::EstateNode(std::int64_t phase_, bool female_, Frac share_, std::string displayName_)
    : id("node-" + std::to_string(nextNodeNumber())),
      phase(phase_),
      share(std::move(share_)),
      displayName(std::move(displayName_)),
      female(female_) {}

// Decides by the end of the key alone: "sonDaughter" and "hpre_1_widow" are female, while
// "daughterSon" and "sisterSon" are not.
bool isFemaleHeirKey(std::string_view key) {
    // The separate estate of an heir who died after the deceased ("deadDaughter_1_estate") is
    // named after that heir, so the dead key before the person's number decides.
    if (endsWith(key, "_estate")) key = key.substr(0, key.find('_'));
    // The comparison is case-sensitive, so words that also occur capitalised inside compound keys
    // are listed in both spellings.
    for (std::string_view word :
         {"wife", "widow", "daughter", "Daughter", "sister", "Sister", "mother", "Mother"}) {
        if (endsWith(key, word)) return true;
    }
    return false;
}

// Tries the numbered branch keys first, then the law's count groups, and falls back to the key
// itself. "pre_son_2_daughter" gives "আগে-মৃত পুত্র শাখা ২-এর কন্যা". The patterns mirror the
// branch prefixes built in computeEstateNode, so both must change together.
std::string heirLabel(InheritanceLaw law, std::string_view key) {
    static const std::regex muslimBranch("^pre_(son|daughter)_(\\d+)_(son|daughter)$");
    static const std::regex hinduBranch("^hpre_(\\d+)_(widow|son)$");
    // The match results point into this string, so it has to live as long as they are read.
    const std::string text(key);
    std::smatch m;
    if (std::regex_match(text, m, muslimBranch)) {
        return std::string(m[1] == "son" ? "আগে-মৃত পুত্র" : "আগে-মৃত কন্যা") + " শাখা " +
               formatBengaliDigits(std::string_view(m[2].str())) + "-এর " +
               (m[3] == "son" ? "পুত্র" : "কন্যা");
    }
    if (std::regex_match(text, m, hinduBranch)) {
        return "আগে-মৃত পুত্র শাখা " + formatBengaliDigits(std::string_view(m[1].str())) + "-এর " +
               (m[2] == "widow" ? "বিধবা স্ত্রী" : "পুত্র");
    }
    for (const HeirCountGroup& group : countGroupsOf(law)) {
        for (const HeirCountEntry& entry : group.entries) {
            if (entry.key == key) return entry.label;
        }
    }
    return text;
}

// Filters a copy, because the tables behind countGroupsOf are shared by all callers. The groups
// themselves stay: under Hindu law a woman's first group merely loses its widow.
std::vector<HeirCountGroup> nodeCountGroups(InheritanceLaw law, const EstateNode& node) {
    std::vector<HeirCountGroup> groups = countGroupsOf(law);
    for (HeirCountGroup& group : groups) {
        std::erase_if(group.entries, [&node](const HeirCountEntry& e) {
            if (e.key == "husband") return !node.female;
            if (e.key == "wife" || e.key == "widow") return node.female;
            return false;
        });
    }
    return groups;
}

// Phase 2 nodes may have later-dead heirs, whose nodes are phase 3; those may have none, which
// ends the chain.
bool laterDeadAllowed(InheritanceLaw law, const EstateNode& node, std::string_view key) {
    if (node.phase > 2) return false;
    if (law == InheritanceLaw::hindu) return !isFemaleHeirKey(key);
    return true;
}

std::string phaseText(const EstateNode& node) {
    return formatBengaliDigits(node.phase) + "য় পর্ব";
}

std::string nodeShareText(const EstateNode& node) {
    return "বণ্টনের জন্য সম্পত্তি: মূল সম্পত্তির " + formatSharePercent(node.share);
}

std::string nodeReportName(const EstateNode& node) {
    // The name as typed may carry blanks around it; blanks alone are no name.
    const QString typed = QString::fromStdString(node.deceasedName).trimmed();
    return typed.isEmpty() ? node.displayName : typed.toStdString();
}

// Equal numbers pass: 3 living with 3 later dead is allowed. A key without a count is taken as 0,
// so one later-dead person is already too many there.
std::optional<std::string> checkLaterDeadCounts(InheritanceLaw law, const EstateNode& node) {
    std::optional<std::string> message;
    for (const auto& [key, dead] : node.laterDeadCounts) {
        if (node.counts.value(key, 0) < dead) {
            message = heirLabel(law, key) + ": পরে মৃত সংখ্যা জীবিত সংখ্যার বেশি হতে পারে না।";
        }
    }
    return message;
}

bool computeEstateNode(InheritanceLaw law, EstateNode& node) {
    std::optional<std::string> pending;

    // Every key of the filtered groups is set, zeros included. A husband's count left on a man's
    // node is not in those groups and so does not reach the engine.
    HeirCounts counts;
    for (const HeirCountGroup& group : nodeCountGroups(law, node)) {
        for (const HeirCountEntry& entry : group.entries) {
            const std::int64_t n = node.counts.value(entry.key, 0);
            counts.set(entry.key, HeirCountValue(n));
            if (n > entry.maximum) pending = tooManyMessage(entry);
        }
    }

    // The checks overwrite one another, so this message replaces one about a maximum, and a branch
    // message below replaces both.
    if (std::optional<std::string> message = checkLaterDeadCounts(law, node)) pending = message;

    std::vector<PreDeceasedBranch> branches;
    std::int64_t hinduSons = 0;
    // Branches are numbered within their kind: son, daughter, son become "pre_son_1",
    // "pre_daughter_1", "pre_son_2".
    OrderedMap<std::int64_t> perKind;
    for (const BranchInput& b : node.branchInputs) {
        // Negative counts are no persons.
        const std::int64_t sons = std::max<std::int64_t>(0, b.sons);
        const std::int64_t daughters = std::max<std::int64_t>(0, b.daughters);
        const std::int64_t widows = std::max<std::int64_t>(0, b.widows);
        if (b.kind == "hindu-son") {
            if (widows == 0 && sons == 0) {
                pending = "যোগ করা আগে-মৃত পুত্রের শাখায় জীবিত বিধবা বা পুত্র দিন।";
            }
            if (widows > 1) pending = "একটি শাখায় বিধবা স্ত্রীর সংখ্যা সর্বোচ্চ ১ দিন।";
            branches.push_back({"hpre_" + std::to_string(++hinduSons), "son", sons, 0, widows});
        } else {
            if (sons == 0 && daughters == 0) {
                pending = "যোগ করা আগে-মৃত শাখায় কমপক্ষে একজন জীবিত পুত্র বা কন্যা দিন।";
            }
            const std::int64_t number = ++perKind[b.kind];
            branches.push_back(
                {"pre_" + b.kind + "_" + std::to_string(number), b.kind, sons, daughters, 0});
        }
    }

    if (pending) {
        node.error = pending;
        return false;
    }

    const InheritanceResult result = law == InheritanceLaw::muslim
                                         ? computeMuslimShares(counts, branches)
                                         : computeDayabhagaShares(counts, branches);
    if (result.error) {
        node.error = result.error;
        return false;
    }

    std::vector<HeirGroupRow> rows;
    std::vector<std::shared_ptr<EstateNode>> laterDead;
    for (const auto& [key, share] : result.shares) {
        // The engine's count comes first, then the entered one, then 1, so the division below has
        // a divisor of at least 1.
        std::int64_t n = result.counts.value(key, 0);
        if (n == 0) n = node.counts.value(key, 0);
        if (n < 1) n = 1;
        const std::int64_t dead =
            std::clamp<std::int64_t>(node.laterDeadCounts.value(key, 0), 0, n);
        // With a node share of 1/4, a group share of 1/2 and 3 persons of whom 1 died later, each
        // person has 1/6 of this estate and 1/24 of the main one. Two persons go in the living
        // row, one in the later-dead row, and the child node starts with 1/24.
        const Frac perPerson = fracDivInt(share, n);
        const Frac perPersonOfWhole = node.share * perPerson;
        const std::string label = heirLabel(law, key);
        if (n - dead > 0) rows.push_back({label, n - dead, perPerson, perPersonOfWhole, false});
        if (dead > 0) {
            for (std::int64_t j = 1; j <= dead; ++j) {
                // A number is added only where it tells several dead apart.
                std::string name = dead >= 2 ? label + " " + formatBengaliDigits(j) : label;
                laterDead.push_back(std::make_shared<EstateNode>(
                    node.phase + 1, isFemaleHeirKey(key), perPersonOfWhole, std::move(name)));
            }
            rows.push_back({label, dead, perPerson, perPersonOfWhole, true});
        }
    }

    // Results are moved in only after every check has passed. The child nodes are new on each
    // success, with new ids and empty inputs; a pointer kept from an earlier run still refers to
    // the old node.
    node.error.reset();
    node.groupRows = std::move(rows);
    node.steps = result.steps;
    node.laterDeadPersons = std::move(laterDead);
    node.computed = true;
    return true;
}

}  // namespace quillmark
