/*
 * Divides a Hindu man's estate in exact fractions and explains each share in Bengali. Control goes
 * from computeDayabhagaShares to run, which first cleans the input into c_ and branches_ and then
 * picks one rule: the son level, grandsons, great-grandsons, the widow alone, a daughter class, or
 * the first further heir present. The chosen rule writes shares, steps, notes and rule lines into
 * the shared r_. run then adds up the shares and removes repeated notes. A failure returns a
 * separate result with an error instead of r_.
 */
#include "calculators/inheritance/dayabhaga_shares.h"

#include <algorithm>
#include <string>

#include "calculators/inheritance/share_fractions.h"

namespace quillmark {
namespace {

constexpr const char* kOpeningStep =
    "বাংলাদেশে প্রচলিত দায়ভাগ পদ্ধতিতে হিন্দু পুরুষের উইলবিহীন সম্পত্তির হিসাব।";
constexpr const char* kIntestateNote =
    "এটি হিন্দু পুরুষের intestate estate-এর হিসাব; স্ত্রীধন, নারীর নিজস্ব সম্পত্তি, উইল, দত্তক, অযোগ্যতা বা "
    "বিশেষ পারিবারিক প্রথা আলাদা যাচাই দাবি করে।";
constexpr const char* kNetEstateNote =
    "দেনা ও আইনসম্মত estate liabilities বাদ দেওয়ার পর নিট সম্পত্তি এখানে দিতে হবে।";
constexpr const char* kWidowCountError = "বিধবা স্ত্রীর সংখ্যা সঠিকভাবে দিন।";
constexpr const char* kNoHeirError =
    "সমর্থিত সপিণ্ড তালিকায় কোনো উত্তরাধিকারী পাওয়া যায়নি; সাকুল্য/সমানোদক বা বিশেষ প্রথার আইনগত যাচাই "
    "প্রয়োজন।";
constexpr const char* kLimitedEstateNote = "বিধবা স্ত্রীর প্রাপ্ত অংশ সীমিত স্বত্ব।";
constexpr const char* kWomensEstateNote =
    "পুরুষের সম্পত্তি উত্তরাধিকারসূত্রে পাওয়া নারীর স্বত্ব ও তাঁর মৃত্যুর পর reversion আলাদা আইনি বিশ্লেষণের "
    "বিষয়; স্ত্রীধনের সঙ্গে এক নয়।";

// The keys tried in order once no descendant, widow or daughter class takes the estate.
constexpr std::size_t kFirstFurtherHeir = 7;  // daughterSon

// Holds one calculation. It keeps references to the caller's counts and branches, so both must
// outlive it, and run may be called only once because it fills branches_ and moves r_ out at the
// end.
class DayabhagaComputation {
  public:
    DayabhagaComputation(const HeirCounts& counts, const std::vector<PreDeceasedBranch>& branches)
        : input_(counts), branchInput_(branches) {}
    InheritanceResult run();

  private:
    // Reads the cleaned count in c_, not the caller's value; an absent key counts as 0.
    std::int64_t n(std::string_view key) const { return c_.value(key, 0); }
    void fileLine(std::string_view key, const std::string& line) {
        r_.rulesByHeir[key].push_back(line);
    }
    // Records the share of a whole class, not of one person. A negative count leaves the count
    // from readInputs in place; the branch keys are not in c_, so they pass their own.
    void give(std::string_view key, const Frac& share, std::int64_t count) {
        r_.shares.set(key, share);
        if (count >= 0) r_.counts.set(key, count);
    }

    void readInputs();
    void shareAtSonLevel(std::int64_t units, bool widow);
    void shareWithDescendants(std::string_view key, std::int64_t count, bool widow,
                              const std::string& widowLine, const std::string& step);
    bool shareAmongFurtherHeirs();

    const HeirCounts& input_;
    const std::vector<PreDeceasedBranch>& branchInput_;
    OrderedMap<std::int64_t> c_;
    std::vector<PreDeceasedBranch> branches_;
    InheritanceResult r_;
};

// Must run before any rule is chosen. Only the keys of dayabhagaHeirKeys are copied, so other
// entries in the counts, such as deadSon, have no effect here; dead sons arrive as branches
// instead.
void DayabhagaComputation::readInputs() {
    for (std::string_view key : dayabhagaHeirKeys()) {
        const HeirCountValue* v = input_.find(key);
        c_.set(key, v ? readHeirCount(*v) : 0);
    }
    r_.counts = c_;

    std::int64_t position = 0;
    for (const PreDeceasedBranch& b : branchInput_) {
        ++position;
        // The widows of one dead son count as a single head: 3 becomes 1, and a negative number
        // becomes 0.
        const std::int64_t widows = std::clamp<std::int64_t>(b.widows, 0, 1);
        const std::int64_t sons = std::max<std::int64_t>(0, b.sons);
        // A branch with neither son nor widow takes no unit. Dropping it here also keeps the later
        // division by heads away from zero.
        if (widows + sons < 1) continue;
        PreDeceasedBranch kept;
        // position counts dropped branches too, so an unnamed third branch becomes deadSon_3 even
        // when the second was left out.
        kept.id = b.id.empty() ? "deadSon_" + std::to_string(position) : b.id;
        kept.kind = "son";
        kept.sons = sons;
        kept.daughters = 0;
        kept.widows = widows;
        branches_.push_back(std::move(kept));
    }
}

// Each living son, each kept branch and all widows together take one equal unit. With 2 sons, a
// widow and one branch of a son and a widow, units is 3 and a unit is 1/4: the sons get 2/4, the
// widow 1/4, and the branch's son and widow 1/8 each, which adds up to 1. The caller ensures units
// is at least 1.
void DayabhagaComputation::shareAtSonLevel(std::int64_t units, bool widow) {
    const Frac unit = fracOf(1, units + (widow ? 1 : 0));
    if (n("son") > 0) {
        give("son", fracTimesInt(unit, n("son")), -1);
        fileLine("son", "দায়ভাগে পুত্রগণ সমান অংশ পান; প্রতিটি পুত্র এক ইউনিট।");
    }
    if (widow) {
        // One unit goes to the widow key however many widows there are; their number stays in the
        // counts.
        give("widow", unit, -1);
        const std::string line =
            "১৯৩৭ সালের আইনের ধারা ৩(১) অনুযায়ী সকল বিধবা স্ত্রী একত্রে একজন পুত্রের সমান অংশ পেয়েছেন।";
        r_.steps.push_back(line);
        fileLine("widow", line);
        r_.notes.push_back("বিধবা স্ত্রীর প্রাপ্ত অংশ Hindu Woman’s estate বা সীমিত স্বত্ব।");
    }
    for (const PreDeceasedBranch& b : branches_) {
        // The branch's one unit is shared per head among its sons and its widow.
        const std::int64_t heads = b.sons + b.widows;
        if (b.sons > 0) {
            const std::string key = b.id + "_son";
            // The share covers all sons of the branch. With 2 sons and a widow, heads is 3, so the
            // sons' key gets 2/3 of the unit and the widow's key 1/3.
            give(key, fracDivInt(fracTimesInt(unit, b.sons), heads), b.sons);
            fileLine(
                key,
                "প্রতিনিধিত্ব নীতি: আগে-মৃত পুত্রের এক ইউনিট অংশ তাঁর পুত্র(গণ) ও বিধবা সমহারে পেয়েছেন।");
        }
        if (b.widows == 1) {
            const std::string key = b.id + "_widow";
            give(key, fracDivInt(unit, b.sons + 1), 1);
            fileLine(
                key,
                "১৯৩৭ সালের আইন: আগে-মৃত পুত্রের বিধবা তাঁর স্বামীর শাখায় পুত্রের সমান (সীমিত) অংশ পান।");
            r_.notes.push_back("আগে-মৃত পুত্রের বিধবার প্রাপ্ত অংশ ১৯৩৭ সালের আইনের অধীনে সীমিত স্বত্ব।");
        }
    }
    r_.steps.push_back(
        "জীবিত পুত্র ও আগে-মৃত পুত্রের বৈধ শাখাকে পুত্র-স্তরে গণনা করে সম্পত্তি বণ্টন করা হয়েছে।");
}

// Divides the whole estate per head within one class, with the widows together as one more head.
// Three grandsons and a widow make 4 heads: 3/4 to the class and 1/4 to the widow. Callers pass a
// count of at least 1, so heads is never 0.
void DayabhagaComputation::shareWithDescendants(std::string_view key, std::int64_t count,
                                                bool widow, const std::string& widowLine,
                                                const std::string& step) {
    const std::int64_t heads = count + (widow ? 1 : 0);
    give(key, fracOf(count, heads), -1);
    if (widow) {
        give("widow", fracOf(1, heads), -1);
        fileLine("widow", widowLine);
        r_.notes.push_back(kLimitedEstateNote);
    }
    r_.steps.push_back(step);
    fileLine(key, step);
}

// Gives the whole estate to the first class present and returns false when there is none, which
// run turns into an error. A father therefore excludes a mother, who comes later in the list.
bool DayabhagaComputation::shareAmongFurtherHeirs() {
    const auto& keys = dayabhagaHeirKeys();
    // The start index is a position in dayabhagaHeirKeys. Adding or moving a key before
    // daughterSon shifts it, and the constant must change with it.
    for (std::size_t i = kFirstFurtherHeir; i < keys.size(); ++i) {
        if (n(keys[i]) < 1) continue;
        give(keys[i], Frac::one(), -1);
        fileLine(keys[i],
                 "দায়ভাগের অগ্রাধিকার ক্রমে নিকটতর কোনো উত্তরাধিকারী না থাকায় এই শ্রেণী সম্পূর্ণ সম্পত্তি "
                 "পেয়েছে; একাধিক হলে সমান ভাগ।");
        return true;
    }
    return false;
}

InheritanceResult DayabhagaComputation::run() {
    readInputs();
    r_.steps.push_back(kOpeningStep);
    // This assignment replaces the whole list, so it has to come before any rule adds a note.
    r_.notes = {kIntestateNote, kNetEstateNote};
    // Up to 99 widows are accepted. The failed result is a new one, so the steps and notes
    // gathered so far are not returned.
    if (n("widow") > 99) return InheritanceResult::failed(kWidowCountError);

    const bool widow = n("widow") > 0;
    // Branches count beside living sons, so a dead son's branch alone is enough to keep the estate
    // at the son level. Grandsons entered under sonSon then receive nothing.
    const std::int64_t units = n("son") + static_cast<std::int64_t>(branches_.size());
    if (units >= 1) {
        shareAtSonLevel(units, widow);
    } else if (n("sonSon") >= 1) {
        shareWithDescendants(
            "sonSon", n("sonSon"), widow,
            "১৯৩৭ সালের আইন অনুযায়ী বিধবা স্ত্রী এক পৌত্রের সমান অংশ (সীমিত স্বত্ব) পান।",
            "পুত্র না থাকায় পৌত্রগণ নিকটতম পুরুষ অধস্তন হিসেবে অংশ পেয়েছেন।");
    } else if (n("sonSonSon") >= 1) {
        shareWithDescendants(
            "sonSonSon", n("sonSonSon"), widow,
            "১৯৩৭ সালের আইন অনুযায়ী বিধবা স্ত্রী এক প্রপৌত্রের সমান অংশ (সীমিত স্বত্ব) পান।",
            "পুত্র ও পৌত্র না থাকায় প্রপৌত্রগণ অংশ পেয়েছেন।");
    } else if (widow) {
        // Reached only without any male descendant of the three levels above, so the widow key
        // takes 1/1.
        give("widow", Frac::one(), -1);
        fileLine("widow",
                 "পুত্র, পৌত্র ও প্রপৌত্র না থাকায় বিধবা স্ত্রী(গণ) সম্পূর্ণ সম্পত্তি সীমিত স্বত্বে পেয়েছেন।");
        r_.notes.push_back(
            "বিধবা স্ত্রীর সম্পূর্ণ প্রাপ্ত অংশ সীমিত Hindu Woman’s estate; এটি তাঁর absolute property "
            "নয়।");
    } else {
        const char* daughterClass = nullptr;
        // The order is the priority: one unmarried daughter takes everything and leaves married
        // daughters without a share. Later classes are not looked at once one is found.
        for (const char* key : {"unmarriedDaughter", "marriedDaughter", "otherDaughter"}) {
            if (n(key) >= 1) {
                daughterClass = key;
                break;
            }
        }
        if (daughterClass) {
            give(daughterClass, Frac::one(), -1);
            const std::string step =
                "দায়ভাগে অগ্রাধিকারপ্রাপ্ত জীবিত কন্যা-শ্রেণী সম্পত্তি পেয়েছে; একই শ্রেণীর কন্যারা সমান অংশ "
                "পাবেন।";
            r_.steps.push_back(step);
            fileLine(daughterClass, step);
            r_.notes.push_back(
                "কন্যার বৈবাহিক অবস্থা, পুত্রসন্তান থাকা/সম্ভাবনা এবং বিধবা বা নিঃসন্তান অবস্থার প্রমাণ ভুল "
                "হলে অগ্রাধিকার বদলে যাবে।");
        } else if (!shareAmongFurtherHeirs()) {
            return InheritanceResult::failed(kNoHeirError);
        }
    }

    const bool womanShares = std::any_of(r_.shares.begin(), r_.shares.end(), [](const auto& e) {
        return isDayabhagaWomanKey(e.first);
    });
    if (womanShares) r_.notes.push_back(kWomensEstateNote);

    std::vector<Frac> all;
    for (const auto& entry : r_.shares) all.push_back(entry.second);
    r_.distributed = sumFracs(all);
    const Frac rest = Frac::one() - r_.distributed;
    // The remainder is held at zero or above, so distributed shares beyond 1 would not show as a
    // negative unallocated part.
    r_.unallocated = fracIsNegative(rest) ? Frac::zero() : rest;

    // Rules can add the same note more than once, for example once for each branch with a widow.
    // Only the first copy stays, and the order of the notes is kept.
    std::vector<std::string> unique;
    for (std::string& note : r_.notes) {
        if (std::find(unique.begin(), unique.end(), note) == unique.end()) {
            unique.push_back(std::move(note));
        }
    }
    r_.notes = std::move(unique);
    return std::move(r_);
}

}  // namespace

// The order carries meaning: shareAmongFurtherHeirs walks it from daughterSon onward as the
// ranking of heirs, and readInputs fills the counts in the same order.
const std::vector<std::string_view>& dayabhagaHeirKeys() {
    static const std::vector<std::string_view> keys{
        "son",
        "sonSon",
        "sonSonSon",
        "widow",
        "unmarriedDaughter",
        "marriedDaughter",
        "otherDaughter",
        "daughterSon",
        "father",
        "mother",
        "fullBrother",
        "halfBrother",
        "fullBrotherSon",
        "halfBrotherSon",
        "fullBrotherSonSon",
        "halfBrotherSonSon",
        "sisterSon",
        "paternalGrandfather",
        "paternalGrandmother",
        "paternalUncle",
        "paternalUncleSon",
        "paternalUncleSonSon",
        "fatherSisterSon",
        "paternalGreatGrandfather",
        "paternalGreatGrandmother",
    };
    return keys;
}

bool isDayabhagaWomanKey(std::string_view key) {
    for (std::string_view woman : {"widow", "unmarriedDaughter", "marriedDaughter", "otherDaughter",
                                   "mother", "paternalGrandmother", "paternalGreatGrandmother"}) {
        if (key == woman) return true;
    }
    return false;
}

InheritanceResult computeDayabhagaShares(const HeirCounts& counts,
                                         const std::vector<PreDeceasedBranch>& branches) {
    return DayabhagaComputation(counts, branches).run();
}

}  // namespace quillmark
