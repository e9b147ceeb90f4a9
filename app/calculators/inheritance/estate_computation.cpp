/*
 * Connects the entered estate with the two share engines and turns their answer into one row per
 * person. computeEstate copies the living heirs' counts, sorts dead heirs by law and time of death
 * into branches, extra living heirs or notes, and calls the engine of the chosen law. It then
 * merges counts and notes and labels each share with estateKeyLabel. Keys of the form
 * deadSon_1_son tie all this together: the dead heir's key, his number from 1, and the relative,
 * joined by underscores.
 */
#include "calculators/inheritance/estate_computation.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "calculators/inheritance/dayabhaga_shares.h"
#include "calculators/inheritance/muslim_shares.h"
#include "calculators/inheritance/share_fractions.h"
#include "shell/common/bengali_text.h"

namespace quillmark {
namespace {

using DetailMap = OrderedMap<std::vector<DeadHeirDetail>>;

// n starts at 1, as in the keys, while the list starts at 0. An unknown key or a number outside
// the list answers post, so a lookup always has a value.
DeathTiming timingIn(const DetailMap& details, std::string_view deadKey, std::int64_t n) {
    const std::vector<DeadHeirDetail>* list = details.find(deadKey);
    if (!list || n < 1 || static_cast<std::int64_t>(list->size()) < n) return DeathTiming::post;
    return (*list)[static_cast<std::size_t>(n - 1)].timing;
}

// Cuts at every underscore and keeps empty pieces, so deadSon_2_spouse gives three parts and a key
// without an underscore gives one.
std::vector<std::string> splitKey(std::string_view key) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = key.find('_', start);
        if (at == std::string_view::npos) {
            parts.emplace_back(key.substr(start));
            return parts;
        }
        parts.emplace_back(key.substr(start, at - start));
        start = at + 1;
    }
}

// The whole text must be a number: "12" gives 12, but "12a", an empty text or an overflow gives 0.
// timingIn treats that 0 as out of range and answers post.
std::int64_t wholeNumberOr0(const std::string& text) {
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return 0;
    return value;
}

// The four dead keys of the Muslim catalogue with their kinship words and the words of their
// spouses and children in labels.
struct MuslimDeadKey {
    std::string_view key;
    std::string_view kin;         // w
    std::string_view spouseWord;  // after " এর "
    std::string_view sonWord;
    std::string_view daughterWord;
};

// Matches the key exactly and returns a pointer into a static table, which stays valid, or nullptr
// for any other key.
const MuslimDeadKey* muslimDeadKey(std::string_view key) {
    static const MuslimDeadKey keys[] = {
        {"deadSon", "পুত্র", "স্ত্রী", "পুত্র", "কন্যা"},
        {"deadDaughter", "কন্যা", "স্বামী", "পুত্র", "কন্যা"},
        {"deadBrother", "ভাই", "স্ত্রী (ভাবি)", "পুত্র (ভাতিজা)", "কন্যা (ভাতিজি)"},
        {"deadSister", "বোন", "স্বামী (ভগ্নিপতি)", "পুত্র (ভাগিনা)", "কন্যা (ভাগনি)"},
    };
    for (const MuslimDeadKey& k : keys) {
        if (k.key == key) return &k;
    }
    return nullptr;
}

// Text that does not parse, or parses to infinity or NaN, counts as 0, so estateAssetLines later
// leaves that asset out.
double amountOf(std::string_view text) {
    const std::optional<double> value = parseBengaliDecimal(text);
    return value && std::isfinite(*value) ? *value : 0.0;
}

}  // namespace

DeathTiming deathTimingOf(const EstateInput& input, std::string_view deadKey, std::int64_t n) {
    return timingIn(input.deadHeirDetails(), deadKey, n);
}

// Keys with three parts are worded here, other keys come from the catalogue. For Muslim law
// deadSon_2_spouse with an earlier death becomes "মৃত পুত্র (আগে মৃত) ২ এর স্ত্রী". Without a
// timing lookup the death counts as later.
std::string estateKeyLabel(InheritanceLaw law, std::string_view key,
                           const DeathTimingLookup& timing) {
    const std::vector<std::string> parts = splitKey(key);
    if (parts.size() == 3) {
        const std::string n = formatBengaliDigits(std::string_view(parts[1]));
        if (law == InheritanceLaw::hindu && parts[0] == "deadSon") {
            if (parts[2] == "spouse") return "মৃত পুত্র " + n + " এর স্ত্রী";
            if (parts[2] == "widow") return "আগে-মৃত পুত্র " + n + "-এর বিধবা স্ত্রী";
            if (parts[2] == "son") return "মৃত পুত্র " + n + " এর পুত্র (পৌত্র)";
        }
        if (law == InheritanceLaw::muslim) {
            if (const MuslimDeadKey* dead = muslimDeadKey(parts[0])) {
                const DeathTiming when =
                    timing ? timing(parts[0], wholeNumberOr0(parts[1])) : DeathTiming::post;
                const std::string t = when == DeathTiming::pre ? "(আগে মৃত)" : "(পরে মৃত)";
                const std::string lead =
                    "মৃত " + std::string(dead->kin) + " " + t + " " + n + " এর ";
                if (parts[2] == "estate") {
                    return "পরে-মৃত " + std::string(dead->kin) + " " + n + "-এর পৃথক ত্যক্ত সম্পত্তি";
                }
                if (parts[2] == "spouse") return lead + std::string(dead->spouseWord);
                if (parts[2] == "son") return lead + std::string(dead->sonWord);
                return lead + std::string(dead->daughterWord);
            }
        }
    }
    // Three-part keys that matched no case above also end up here. A key the catalogue does not
    // know is returned unchanged, so a row still has a label.
    if (const HeirDefinition* def = findHeirDefinition(law, key)) return def->label;
    return std::string(key);
}

// The steps depend on their order: dead heirs must be added to the counts before the engine runs,
// and the timings must be captured before the rows are labelled.
EstateComputation computeEstate(EstateInput& input) {
    const InheritanceLaw law = input.law();
    HeirCounts engineCounts;
    for (const HeirDefinition& def : heirCatalogueOf(law)) {
        engineCounts.set(def.key, HeirCountValue(input.count(def.key)));
    }
    // Adds one person to a class of living heirs on top of the number entered, for someone who was
    // alive when the deceased died.
    auto addToCount = [&engineCounts](std::string_view key) {
        HeirCountValue& v = engineCounts[key];
        v = HeirCountValue(readHeirCount(v) + 1);
    };

    std::vector<std::string> ownNotes;
    std::vector<PreDeceasedBranch> branches;
    std::vector<PostDeceasedHeir> posts;

    if (law == InheritanceLaw::hindu) {
        // The Hindu catalogue's dead son is one who died before the deceased; his timing is not
        // read.
        for (std::int64_t n = 1; n <= input.count("deadSon"); ++n) {
            const DeadHeirDetail d = input.detailAt("deadSon", static_cast<std::size_t>(n - 1));
            // Several spouses of one dead son count as one widow, as the engine itself does. A son
            // without widow or sons makes no branch.
            const std::int64_t widows = std::min<std::int64_t>(d.spouses, 1);
            if (widows + d.sons <= 0) continue;
            // The id keeps the entered number even when an earlier dead son was skipped, so the
            // engine's keys still point to the right details.
            branches.push_back({"deadSon_" + std::to_string(n), "son", d.sons, 0, widows});
        }
    } else {
        struct Child {
            const char* deadKey;
            const char* heirKey;
            const char* word;
        };
        for (const Child& child :
             {Child{"deadSon", "son", "পুত্র"}, Child{"deadDaughter", "daughter", "কন্যা"}}) {
            for (std::int64_t n = 1; n <= input.count(child.deadKey); ++n) {
                const DeadHeirDetail d =
                    input.detailAt(child.deadKey, static_cast<std::size_t>(n - 1));
                const std::string id = std::string(child.deadKey) + "_" + std::to_string(n);
                if (d.timing == DeathTiming::pre) {
                    // A child who died first passes a share on only through living children.
                    // Without them he adds neither a branch nor a head, just a note.
                    if (d.sons + d.daughters < 1) {
                        ownNotes.push_back(std::string("আগে-মৃত ") + child.word + " " +
                                           formatBengaliDigits(n) +
                                           "-এর জীবিত সন্তান না থাকায় ধারা ৪-এর শাখা তৈরি হয়নি।");
                        continue;
                    }
                    branches.push_back({id, child.heirKey, d.sons, d.daughters, 0});
                } else {
                    // A child who died later still inherits. With 2 living sons and one such son
                    // the engine sees 3 sons, and the posts entry names the key, such as
                    // deadSon_1_estate, for the dead son's own part.
                    addToCount(child.heirKey);
                    posts.push_back({id + "_estate", child.heirKey});
                }
            }
        }
        for (const Child& sibling : {Child{"deadBrother", "fullBrother", "ভাই"},
                                     Child{"deadSister", "fullSister", "বোন"}}) {
            for (std::int64_t n = 1; n <= input.count(sibling.deadKey); ++n) {
                const DeadHeirDetail d =
                    input.detailAt(sibling.deadKey, static_cast<std::size_t>(n - 1));
                // As with children, a later death adds a head to the full brothers or full
                // sisters. An earlier one changes no count and leaves only a note.
                if (d.timing == DeathTiming::post) {
                    addToCount(sibling.heirKey);
                    posts.push_back(
                        {std::string(sibling.deadKey) + "_" + std::to_string(n) + "_estate",
                         sibling.heirKey});
                } else {
                    // Children of a brother or sister do not represent their parent.
                    ownNotes.push_back(std::string("আগে-মৃত ") + sibling.word + " " +
                                       formatBengaliDigits(n) +
                                       "-এর সন্তানরা ধারা ৪-এ প্রতিনিধি নয়।");
                }
            }
        }
    }

    EstateComputation out;
    out.law = law;
    out.result = law == InheritanceLaw::hindu ? computeDayabhagaShares(engineCounts, branches)
                                              : computeMuslimShares(engineCounts, branches, posts);

    // The engine's counts come first and the entered family numbers are set over them. The
    // Dayabhaga key ending in _widow is not among those set here, so its count of 1 stays beside
    // the raw _spouse number.
    out.counts = out.result.counts;
    for (const auto& [deadKey, list] : input.deadHeirDetails()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string prefix = deadKey + "_" + std::to_string(i + 1);
            out.counts.set(prefix + "_spouse", list[i].spouses);
            out.counts.set(prefix + "_son", list[i].sons);
            out.counts.set(prefix + "_daughter", list[i].daughters);
        }
    }

    // Notes on skipped dead heirs come first, then the engine's steps, then its notes with a
    // warning sign.
    out.notes = ownNotes;
    out.notes.insert(out.notes.end(), out.result.steps.begin(), out.result.steps.end());
    for (const std::string& note : out.result.notes) out.notes.push_back("⚠️ " + note);

    // The labels read the timings as they stand now, not as later edits leave the input.
    auto details = std::make_shared<const DetailMap>(input.deadHeirDetails());
    // The closure shares ownership of the copied details, so it keeps working after the input is
    // gone.
    out.deathTiming = [details](std::string_view deadKey, std::int64_t n) {
        return timingIn(*details, deadKey, n);
    };

    // On an error the caller still gets counts, notes and the timing lookup, but no rows.
    if (out.hasError()) return out;
    for (const auto& [key, share] : out.result.shares) {
        if (fracIsZero(share)) continue;
        std::int64_t count = out.counts.value(key, 0);
        // A share without a count still gets one row, and the division below never meets zero.
        if (count <= 0) count = 1;
        const Frac personShare = fracDivInt(share, count);
        const std::string label = estateKeyLabel(law, key, out.deathTiming);
        const std::vector<std::string> rules = out.result.rulesByHeir.value(key);
        // Each person gets a row with the class share and an equal part of it: 3 sons holding 3/4
        // give three rows with index 0 to 2 and a personShare of 1/4.
        for (std::int64_t index = 0; index < count; ++index) {
            out.rows.push_back({key, label, index, count, share, personShare, rules});
        }
    }
    return out;
}

// Overwrites all four amounts, so a field left blank or unreadable resets its asset to 0 rather
// than keeping the previous value.
void copyAssetAmounts(EstateInput& input, std::string_view land, std::string_view gold,
                      std::string_view silver, std::string_view money) {
    input.land = amountOf(land);
    input.gold = amountOf(gold);
    input.silver = amountOf(silver);
    input.money = amountOf(money);
}

}  // namespace quillmark
