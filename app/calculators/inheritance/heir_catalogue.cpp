/*
 * Holds the heirs that can be picked under each law and applies their limits to what is entered.
 * Two tables, built on first use, give each heir a key, a label, a display group and a highest
 * count. Lookups by law, group or key read these tables, and EstateInput consults them whenever a
 * count is set. Clamping, the exclusion of husband and wives, and the length of the dead heirs'
 * detail lists are therefore settled at entry, in setCount, rather than later by the engines.
 */
#include "calculators/inheritance/heir_catalogue.h"

#include <algorithm>

namespace quillmark {
namespace {

// A hint of nullptr leaves the optional empty; the test is needed because a std::string must not
// be built from a null pointer.
HeirDefinition entry(const char* key, const char* label, const char* group,
                     const char* hint = nullptr) {
    HeirDefinition d;
    d.key = key;
    d.label = label;
    d.group = group;
    if (hint) d.hint = hint;
    return d;
}

// The single flag makes highestCount answer 1, whatever maximum the entry has.
HeirDefinition singleEntry(const char* key, const char* label, const char* group,
                           const char* hint = nullptr) {
    HeirDefinition d = entry(key, label, group, hint);
    d.single = true;
    return d;
}

// The flag makes setCount keep one detail record per counted person. The hint has no default here,
// so each dead entry must state one.
HeirDefinition deadEntry(const char* key, const char* label, const char* group, const char* hint) {
    HeirDefinition d = entry(key, label, group, hint);
    d.deadEntry = true;
    return d;
}

// Ceiling for an entry that is neither single nor given its own maximum.
constexpr std::int64_t kDefaultHighestCount = 30;

}  // namespace

// The single flag is looked at before the maximum: a husband gives 1, a wife under Muslim law 4, a
// son 30.
std::int64_t HeirDefinition::highestCount() const {
    if (single) return 1;
    return maximum.value_or(kDefaultHighestCount);
}

// Built once, on the first call, and never changed afterwards, so references and pointers into it
// stay valid for the rest of the run. The group strings have to equal the keys in heirGroupsOf,
// since heirDefinitionsOf matches them literally; an entry with another group string would appear
// under no heading.
const std::vector<HeirDefinition>& muslimHeirCatalogue() {
    static const std::vector<HeirDefinition> catalogue = [] {
        const char* sd = "spouse_descendant";
        const char* pa = "parents_ascendant";
        const char* sib = "siblings";
        const char* un = "uncles_nephews";
        // Made outside the list because its maximum has to be set after the helper has built it.
        HeirDefinition wife = entry("wife", "স্ত্রী", sd, "সর্বোচ্চ ৪ জন");
        wife.maximum = 4;
        return std::vector<HeirDefinition>{
            singleEntry("husband", "স্বামী", sd),
            wife,
            entry("son", "পুত্র", sd, "জীবিত ছেলে"),
            entry("daughter", "কন্যা", sd, "জীবিত মেয়ে"),
            entry("sonSon", "পুত্রের পুত্র", sd, "নাতি — ছেলের ছেলে"),
            entry("sonDaughter", "পুত্রের কন্যা", sd, "নাতনি — ছেলের মেয়ে"),
            deadEntry("deadSon", "মৃত পুত্র", sd, "যে ছেলে মারা গেছেন — আগে না পরে, নিচে বলুন"),
            deadEntry("deadDaughter", "মৃত কন্যা", sd, "যে মেয়ে মারা গেছেন — আগে না পরে, নিচে বলুন"),
            singleEntry("father", "পিতা", pa),
            singleEntry("mother", "মাতা", pa),
            singleEntry("paternalGrandfather", "দাদা", pa, "বাবার বাবা"),
            singleEntry("paternalGrandmother", "দাদী", pa, "বাবার মা"),
            singleEntry("maternalGrandmother", "নানি", pa, "মায়ের মা"),
            entry("fullBrother", "সহোদর ভাই", sib, "একই বাবা ও একই মায়ের ভাই"),
            entry("fullSister", "সহোদর বোন", sib, "একই বাবা ও একই মায়ের বোন"),
            deadEntry("deadBrother", "মৃত ভাই", sib, "সহোদর ভাই যিনি মারা গেছেন"),
            deadEntry("deadSister", "মৃত বোন", sib, "সহোদর বোন যিনি মারা গেছেন"),
            entry("consanguineBrother", "সৎ ভাই (বৈমাত্রেয়)", sib, "বাবা এক, মা আলাদা"),
            entry("consanguineSister", "সৎ বোন (বৈমাত্রেয়)", sib, "বাবা এক, মা আলাদা"),
            entry("uterineBrother", "সৎ ভাই (বৈপিত্রেয়)", sib, "মা এক, বাবা আলাদা"),
            entry("uterineSister", "সৎ বোন (বৈপিত্রেয়)", sib, "মা এক, বাবা আলাদা"),
            entry("fullBrotherSon", "সহোদর ভাইয়ের পুত্র", un, "ভাতিজা"),
            entry("consanguineBrotherSon", "সৎ ভাই(বৈমাত্রেয়)-এর পুত্র", un),
            entry("fullBrotherSonSon", "সহোদর ভাইয়ের পুত্রের পুত্র", un),
            entry("consanguineBrotherSonSon", "সৎ ভাই(বৈমাত্রেয়)-এর পুত্রের পুত্র", un),
            entry("paternalUncle", "চাচা", un, "বাবার সহোদর ভাই"),
            entry("consanguinePaternalUncle", "চাচা (বৈমাত্রেয়)", un, "বাবার সৎ ভাই"),
            entry("paternalUncleSon", "চাচাতো ভাই", un),
            entry("consanguinePaternalUncleSon", "চাচাতো ভাই (বৈমাত্রেয়)", un),
            entry("paternalUncleSonSon", "চাচাতো ভাইয়ের পুত্র", un),
            entry("consanguinePaternalUncleSonSon", "চাচাতো ভাই (বৈমাত্রেয়) এর পুত্র", un),
            entry("paternalUncleSonSonSon", "চাচাতো ভাইয়ের পুত্রের পুত্র", un),
            entry("consanguinePaternalUncleSonSonSon", "চাচাতো ভাই (বৈমাত্রেয়)এর পুত্রের পুত্র", un),
        };
    }();
    return catalogue;
}

// Differs from the Muslim table in more than labels: daughters have a group and three keys of
// their own, there is no husband, the widow has the general ceiling of 30, and the dead son is the
// one dead entry.
const std::vector<HeirDefinition>& hinduHeirCatalogue() {
    static const std::vector<HeirDefinition> catalogue = [] {
        const char* sd = "spouse_descendant";
        const char* da = "daughters";
        const char* pa = "parents_ascendant";
        const char* sib = "siblings";
        const char* rem = "remote";
        return std::vector<HeirDefinition>{
            entry("widow", "বিধবা স্ত্রী (জীবনস্বত্ব)", sd, "সব স্ত্রী মিলে এক পুত্রের সমান পান"),
            entry("son", "পুত্র", sd),
            entry("sonSon", "পৌত্র (পুত্রের পুত্র)", sd, "ছেলের ছেলে"),
            entry("sonSonSon", "প্রপৌত্র (পুত্রের পৌত্র)", sd, "ছেলের ছেলের ছেলে"),
            deadEntry("deadSon", "মৃত পুত্র (আগে মৃত)", sd,
                      "বাবার আগে মারা যাওয়া ছেলে — নিচে তাঁর বিধবা/পুত্র দিন"),
            entry("unmarriedDaughter", "অবিবাহিতা কন্যা", da, "বিয়ে হয়নি এমন মেয়ে"),
            entry("marriedDaughter", "পুত্রবতী কন্যা", da, "যাঁর ছেলে আছে বা হওয়ার সম্ভাবনা আছে"),
            entry("otherDaughter", "অন্যান্য জীবিত কন্যা", da),
            entry("daughterSon", "কন্যার পুত্র", da, "মেয়ের ছেলে"),
            singleEntry("father", "পিতা", pa),
            singleEntry("mother", "মাতা (জীবনস্বত্ব)", pa),
            singleEntry("paternalGrandfather", "পিতামহ (দাদা)", pa, "বাবার বাবা"),
            singleEntry("paternalGrandmother", "পিতামহী (দাদী)", pa, "বাবার মা"),
            entry("fullBrother", "সহোদর ভাই", sib, "একই বাবা ও মায়ের ভাই"),
            entry("halfBrother", "বৈমাত্রেয় ভাই", sib, "বাবা এক, মা আলাদা"),
            entry("fullBrotherSon", "সহোদর ভাইয়ের পুত্র", sib),
            entry("halfBrotherSon", "বৈমাত্রেয় ভাইয়ের পুত্র", sib),
            entry("fullBrotherSonSon", "সহোদর ভাইয়ের পৌত্র", sib),
            entry("halfBrotherSonSon", "বৈমাত্রেয় ভাইয়ের পৌত্র", sib),
            entry("sisterSon", "বোনের পুত্র", sib),
            entry("paternalUncle", "পিতৃব্য (চাচা/কাকা)", rem),
            entry("paternalUncleSon", "পিতৃব্যের পুত্র", rem),
            entry("paternalUncleSonSon", "পিতৃব্যের পৌত্র", rem),
            entry("fatherSisterSon", "পিতার বোনের পুত্র", rem),
            singleEntry("paternalGreatGrandfather", "পিতার পিতামহ", rem),
            singleEntry("paternalGreatGrandmother", "পিতার পিতামহী", rem),
        };
    }();
    return catalogue;
}

// Both laws use keys such as "son" and "father" with their own labels and limits, so a key has a
// meaning only together with its law.
const std::vector<HeirDefinition>& heirCatalogueOf(InheritanceLaw law) {
    return law == InheritanceLaw::muslim ? muslimHeirCatalogue() : hinduHeirCatalogue();
}

// The order here is the order of the headings. Each key must be one that the entries of the same
// law's catalogue use as their group.
const std::vector<HeirGroup>& heirGroupsOf(InheritanceLaw law) {
    static const std::vector<HeirGroup> muslim{
        {"spouse_descendant", "স্বামী/স্ত্রী এবং বংশধর"},
        {"parents_ascendant", "পিতা-মাতা এবং ঊর্ধ্বতন"},
        {"siblings", "ভাই-বোন"},
        {"uncles_nephews", "চাচা, ভাতিজা ও অন্যান্য আসাবা"},
    };
    static const std::vector<HeirGroup> hindu{
        {"spouse_descendant", "স্ত্রী এবং অধস্তন বংশধর"}, {"daughters", "কন্যা"},
        {"parents_ascendant", "পিতা-মাতা এবং ঊর্ধ্বতন"}, {"siblings", "ভাই-বোন ও তাঁদের বংশধর"},
        {"remote", "পরবর্তী দায়ভাগ উত্তরাধিকারী"},
    };
    return law == InheritanceLaw::muslim ? muslim : hindu;
}

// Gives copies in catalogue order; a group that the law does not have gives an empty list.
std::vector<HeirDefinition> heirDefinitionsOf(InheritanceLaw law, std::string_view group) {
    std::vector<HeirDefinition> out;
    for (const HeirDefinition& d : heirCatalogueOf(law)) {
        if (d.group == group) out.push_back(d);
    }
    return out;
}

// The pointer refers into the static catalogue, so the caller does not own it and may keep it.
const HeirDefinition* findHeirDefinition(InheritanceLaw law, std::string_view key) {
    const auto& catalogue = heirCatalogueOf(law);
    const auto it = std::find_if(catalogue.begin(), catalogue.end(),
                                 [key](const HeirDefinition& d) { return d.key == key; });
    return it == catalogue.end() ? nullptr : &*it;
}

// Clamping comes before everything else, so the later steps see the number that is really stored:
// 7 wives become 4, and -2 becomes 0.
void EstateInput::setCount(std::string_view key, std::int64_t n) {
    const HeirDefinition* def = findHeirDefinition(law_, key);
    if (!def) return;
    n = std::clamp<std::int64_t>(n, 0, def->highestCount());
    // Only a count above 0 clears the other spouse. With 2 wives entered, setting the husband to 1
    // sets the wives to 0, whereas setting the husband to 0 leaves the 2 wives alone.
    if (law_ == InheritanceLaw::muslim && n > 0) {
        if (key == "husband") counts_.set("wife", 0);
        if (key == "wife") counts_.set("husband", 0);
    }
    counts_.set(key, n);
    // Shrinking drops the details of the last persons and keeps the earlier ones; growing appends
    // default details, which are post with no relatives. Going from 3 to 1 and back to 3 therefore
    // keeps only the first person's entries.
    if (def->deadEntry) {
        std::vector<DeadHeirDetail>& list = details_[key];
        list.resize(static_cast<std::size_t>(n));
    }
}

// The law stays as constructed, so the cleared input is filled again from the same catalogue.
void EstateInput::reset() {
    counts_.clear();
    details_.clear();
    land = gold = silver = money = 0;
}

std::int64_t EstateInput::selectedTotal() const {
    std::int64_t total = 0;
    for (const auto& entry : counts_) total += entry.second;
    return total;
}

// Grows the list but does not touch the count, so it can hold more details than persons counted
// until setCount trims it. The reference is good only until the list is resized again.
DeadHeirDetail& EstateInput::detailAt(std::string_view deadKey, std::size_t i) {
    std::vector<DeadHeirDetail>& list = details_[deadKey];
    if (list.size() <= i) list.resize(i + 1);
    return list[i];
}

// The entered sons and daughters are kept with either timing. The spouse count is not remembered:
// going to pre and back to post leaves it at 0.
void EstateInput::setTiming(std::string_view deadKey, std::size_t i, DeathTiming timing) {
    DeadHeirDetail& detail = detailAt(deadKey, i);
    detail.timing = timing;
    if (timing == DeathTiming::pre) detail.spouses = 0;
}

}  // namespace quillmark
