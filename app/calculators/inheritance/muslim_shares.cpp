/*
 * Divides one estate into a fraction per heir key: counts are read into a working table,
 * exclusions zero the barred heirs, fixed shares are given and summed, and a sum above one is
 * scaled down. What is left goes to the nearest residuary or back to the fixed sharers. Only then
 * are the children's shares split for branches, and heirs who died later given entries of their
 * own. These steps belong to one object, and their order in its run method matters because later
 * steps read the counts, sum and residue that earlier ones left. Each public call builds a fresh
 * object.
 */
#include "calculators/inheritance/muslim_shares.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "calculators/inheritance/share_fractions.h"

namespace quillmark {
namespace {

// This text and the next end the calculation as an error, before any share is given.
constexpr const char* kHusbandAndWife = "একই মৃত ব্যক্তির স্বামী ও স্ত্রী একসঙ্গে থাকতে পারে না।";
constexpr const char* kSpouseLimits = "স্বামী সর্বোচ্চ ১ জন এবং স্ত্রী সর্বোচ্চ ৪ জন গ্রহণযোগ্য।";
constexpr const char* kAwlLine =
    "আউল নীতি: নির্ধারিত অংশের যোগফল ১-এর বেশি হওয়ায় সকল অংশ আনুপাতিক হারে কমিয়ে মোট অংশ ১ করা "
    "হয়েছে।";
constexpr const char* kRaddLine =
    "রাদ্দ নীতি: আসাবা না থাকায় স্বামী/স্ত্রী ছাড়া নির্ধারিত অংশীদারদের অংশ আনুপাতিক হারে বাড়িয়ে মোট অংশ "
    "১ করা হয়েছে।";
// Used when a spouse is the only sharer and something is left over; the remainder then stays in
// the result as unallocated.
constexpr const char* kNoReturnNote =
    "স্বামী/স্ত্রী ছাড়া অন্য যোগ্য উত্তরাধিকারী পাওয়া যায়নি। অবশিষ্ট অংশ দূরবর্তী আত্মীয়/বাইতুল মাল-সংক্রান্ত "
    "যাচাই ছাড়া বণ্টন করা হয়নি।";
// Filed only in the rule list of the person who died later, not among the general steps.
constexpr const char* kPostDeceasedLine =
    "এই উত্তরাধিকারী মূল মৃত ব্যক্তির পরে মারা গেছেন; তাঁর প্রাপ্য অংশ তাঁর পৃথক ত্যক্ত সম্পত্তি হিসেবে পরবর্তী "
    "পর্বে বণ্টিত হবে।";
// Added once to the steps, while the line that names the branch's kind goes to the rule lists of
// the grandchildren.
constexpr const char* kSection4Summary =
    "১৯৬১ সালের অধ্যাদেশের ধারা ৪ অনুযায়ী আগে-মৃত পুত্র/কন্যার জীবিত সন্তানদের শাখাভিত্তিক অংশ দেওয়া "
    "হয়েছে।";
constexpr const char* kNetEstateCaution =
    "দাফন-কাফনের যুক্তিসঙ্গত ব্যয়, দেনা এবং বৈধ অসিয়ত নিষ্পত্তির পর অবশিষ্ট নিট সম্পত্তি এখানে দিতে হবে।";
constexpr const char* kSchoolCaution =
    "শিয়া বা অন্য মাজহাব, বিশেষ প্রথা এবং কৃষিজমি-সংক্রান্ত বিরোধে এই সাধারণ সুন্নি–হানাফি হিসাব চূড়ান্ত "
    "নয়।";

// The twelve distant agnates, in the order in which the nearer excludes the remoter.
constexpr std::size_t kFirstDistantAgnate = 17;

// Good for a single run, because the run moves the result out. It keeps references to the caller's
// inputs, so those must outlive it.
class MuslimComputation {
  public:
    MuslimComputation(const HeirCounts& counts, const std::vector<PreDeceasedBranch>& branches,
                      const std::vector<PostDeceasedHeir>& postDeceased);
    InheritanceResult run();

  private:
    // The lookup is dereferenced unchecked, so the key must be one of the engine's own and
    // readInputs must have filled the table. The reference lets the exclusions and the branch
    // counting write through it.
    std::int64_t& n(std::string_view key) { return *c_.find(key); }
    bool has(std::string_view key) const { return r_.shares.contains(key); }
    // An absent share reads as zero, so callers can add the husband's and the wife's shares
    // without asking which of them exists.
    Frac shareOf(std::string_view key) const { return r_.shares.value(key, Frac::zero()); }

    // A line that applies to heirs: one step, filed under each of them.
    void addLine(const std::string& line, std::initializer_list<std::string_view> heirs) {
        r_.steps.push_back(line);
        for (std::string_view h : heirs) r_.rulesByHeir[h].push_back(line);
    }
    // A fixed share: set, counted into the running sum, its line filed.
    void giveFixed(std::string_view key, const Frac& share, const std::string& line) {
        // The share replaces an earlier one but the sum only grows, so a key may pass here at most
        // once and only before the awl step.
        r_.shares.set(key, share);
        sum_ = sum_ + share;
        addLine(line, {key});
    }
    // Adds to a fixed share, as for a father beside daughters, or makes the entry for a pure
    // residuary. The running sum is left alone, since the residue has already been derived from
    // it.
    void addToShare(std::string_view key, const Frac& part) {
        if (Frac* f = r_.shares.find(key)) {
            *f = *f + part;
        } else {
            r_.shares.set(key, part);
        }
    }

    void readInputs();
    void applyExclusions();
    void giveFixedShares();
    void giveMotherShare();
    void giveSiblingFixedShares();
    void applyAwl();
    void giveResidue();
    void pairRule(std::string_view male, std::string_view female, std::string_view maleName,
                  std::string_view femaleName);
    void applyRadd();
    void applySection4Branches(std::string_view kind, std::string_view key, std::int64_t living);
    void splitPostDeceased();
    void finish();

    const HeirCounts& input_;
    const std::vector<PreDeceasedBranch>& branchInput_;
    const std::vector<PostDeceasedHeir>& postInput_;

    OrderedMap<std::int64_t> c_;          // working counts
    OrderedMap<std::int64_t> firstRead_;  // counts as first read
    std::vector<PreDeceasedBranch> branches_;
    std::vector<PostDeceasedHeir> posts_;
    InheritanceResult r_;

    // Counted before the exclusions: siblings who are themselves barred still lower the mother's
    // share.
    std::int64_t siblings_ = 0;
    // Children actually alive, kept apart because the working counts also include one head for
    // each pre-deceased branch.
    std::int64_t livingSons_ = 0;
    std::int64_t livingDaughters_ = 0;
    bool hasDescendant_ = false;
    bool hasFemaleDescendant_ = false;
    // The total of the fixed shares only; residuary parts are never added to it.
    Frac sum_ = Frac::zero();
    Frac residue_ = Frac::zero();
};

MuslimComputation::MuslimComputation(const HeirCounts& counts,
                                     const std::vector<PreDeceasedBranch>& branches,
                                     const std::vector<PostDeceasedHeir>& postDeceased)
    : input_(counts), branchInput_(branches), postInput_(postDeceased) {}

void MuslimComputation::readInputs() {
    for (const MuslimHeirKey& k : muslimHeirKeys()) {
        const HeirCountValue* v = input_.find(k.key);
        // A key missing from the input becomes 0, so every heir key has an entry and later lookups
        // cannot come back empty.
        c_.set(k.key, v ? readHeirCount(*v) : 0);
    }
    firstRead_ = c_;
    // Copied before branches raise the counts and exclusions zero them, so a barred heir still
    // shows the number entered, only without a share.
    r_.counts = c_;

    std::int64_t position = 0;
    for (const PreDeceasedBranch& b : branchInput_) {
        ++position;
        const std::int64_t sons = std::max<std::int64_t>(0, b.sons);
        const std::int64_t daughters = std::max<std::int64_t>(0, b.daughters);
        // A branch without children is dropped. Kept, it would count as a living child in the
        // rules and later divide by zero when its share is split 2:1.
        if (sons + daughters < 1) continue;
        PreDeceasedBranch kept;
        // The position counts dropped branches too, so if the first of two is skipped, the second
        // is still "pre_2". Ids must differ, because the split stores shares under them and a
        // repeated one would replace the earlier entry.
        kept.id = b.id.empty() ? "pre_" + std::to_string(position) : b.id;
        // Any kind other than "daughter" is taken as a son.
        kept.kind = b.kind == "daughter" ? "daughter" : "son";
        kept.sons = sons;
        kept.daughters = daughters;
        kept.widows = 0;
        branches_.push_back(std::move(kept));
    }

    position = 0;
    for (const PostDeceasedHeir& p : postInput_) {
        ++position;
        // Only the engine's own heir keys can be split later; an entry naming anything else, such
        // as a branch grandchild's key, is ignored.
        if (!isMuslimHeirKey(p.heirKey)) continue;
        posts_.push_back({p.id.empty() ? "post_" + std::to_string(position) : p.id, p.heirKey});
    }
}

// Zeroing a working count is what bars an heir: the later steps test these counts and need not
// repeat the exclusions. The descendant flags must be set beforehand, as two of the rules read
// them.
void MuslimComputation::applyExclusions() {
    const std::int64_t sonsAndSonsSons = n("son") + n("sonSon");
    if (n("son") > 0) n("sonSon") = n("sonDaughter") = 0;
    if (n("father") > 0) n("paternalGrandfather") = 0;
    // The paternal grandmother is barred by either parent, the maternal one only by the mother.
    if (n("mother") > 0) n("paternalGrandmother") = n("maternalGrandmother") = 0;
    if (n("father") > 0) n("paternalGrandmother") = 0;
    if (sonsAndSonsSons >= 1 || n("father") >= 1 || n("paternalGrandfather") >= 1) {
        for (const char* key : {"fullBrother", "fullSister", "consanguineBrother",
                                "consanguineSister", "uterineBrother", "uterineSister"}) {
            n(key) = 0;
        }
    }
    // A full sister who is residuary with a daughter shuts out the consanguine siblings as a
    // brother would; two full sisters fill the sisters' two thirds and leave a consanguine sister
    // nothing unless a consanguine brother makes her residuary.
    const bool sisterWithDaughters =
        n("fullBrother") == 0 && n("fullSister") > 0 && hasFemaleDescendant_;
    if (sisterWithDaughters) n("consanguineBrother") = n("consanguineSister") = 0;
    if (n("fullBrother") == 0 && !sisterWithDaughters && n("fullSister") >= 2 &&
        n("consanguineBrother") == 0) {
        n("consanguineSister") = 0;
    }
    if (n("fullBrother") >= 1) n("consanguineBrother") = n("consanguineSister") = 0;
    // Even a single daughter bars the uterine siblings, while full and consanguine ones may still
    // take the residue beside her.
    if (hasDescendant_) n("uterineBrother") = n("uterineSister") = 0;
}

// Gives the shares that do not depend on the residue. The spouse comes first because the mother's
// share may be worked out from the spouse's, and the order of the calls is also the order of the
// result's entries.
void MuslimComputation::giveFixedShares() {
    if (n("husband") >= 1) {
        if (hasDescendant_) {
            giveFixed("husband", fracOf(1, 4), "সন্তান বা পুত্রের সন্তান থাকলে স্বামী ১/৪ অংশ পাবেন।");
        } else {
            giveFixed("husband", fracOf(1, 2),
                      "সন্তান বা পুত্রের সন্তান না থাকলে স্বামী ১/২ অংশ পাবেন।");
        }
    }
    if (n("wife") >= 1) {
        if (hasDescendant_) {
            giveFixed("wife", fracOf(1, 8),
                      "সন্তান বা পুত্রের সন্তান থাকলে স্ত্রীগণ সম্মিলিতভাবে ১/৮ অংশ পাবেন।");
        } else {
            giveFixed("wife", fracOf(1, 4),
                      "সন্তান বা পুত্রের সন্তান না থাকলে স্ত্রীগণ সম্মিলিতভাবে ১/৪ অংশ পাবেন।");
        }
    }
    // Without a descendant the father gets no fixed share here and takes the residue instead.
    // Beside daughters only he gets both: with one daughter, 1/6 fixed plus the remaining 1/3.
    const bool fatherFixed = n("father") >= 1 && hasDescendant_;
    if (fatherFixed) {
        giveFixed(
            "father", fracOf(1, 6),
            "পুত্র বা পুত্রের সন্তান থাকলে পিতা নির্ধারিত ১/৬ অংশ পাবেন; প্রযোজ্য হলে অবশিষ্ট অংশও পাবেন।");
    }
    if (!fatherFixed && n("paternalGrandfather") >= 1 && hasDescendant_) {
        giveFixed("paternalGrandfather", fracOf(1, 6),
                  "পিতা না থাকলে এবং সন্তান বা পুত্রের সন্তান থাকলে দাদা ১/৬ অংশ পাবেন।");
    }
    if (n("mother") >= 1) giveMotherShare();

    // Grandmothers share a single sixth by head: with one on each side, each key gets 1/12. The
    // line is added to the steps once but filed under each of them, which is why giveFixed is not
    // used.
    const std::int64_t g = n("paternalGrandmother") + n("maternalGrandmother");
    if (g >= 1) {
        const std::string line =
            g == 1 ? "মাতা এবং নিকটতর যোগ্য দাদী/নানী না থাকলে উপস্থিত দাদী বা নানী ১/৬ অংশ পাবেন।"
                   : "মাতা না থাকলে দাদী ও নানী সম্মিলিতভাবে ১/৬ অংশ সমহারে পাবেন।";
        const Frac perHead = fracDivInt(fracOf(1, 6), g);
        r_.steps.push_back(line);
        for (const char* key : {"paternalGrandmother", "maternalGrandmother"}) {
            if (n(key) < 1) continue;
            const Frac share = fracTimesInt(perHead, n(key));
            r_.shares.set(key, share);
            sum_ = sum_ + share;
            r_.rulesByHeir[key].push_back(line);
        }
    }

    // With a son, daughters have no fixed share; they take half a son's part of the residue in
    // pairRule.
    if (n("son") == 0 && n("daughter") >= 1) {
        if (n("daughter") == 1) {
            giveFixed("daughter", fracOf(1, 2), "পুত্র না থাকলে একমাত্র কন্যা ১/২ অংশ পাবেন।");
        } else {
            giveFixed("daughter", fracOf(2, 3),
                      "পুত্র না থাকলে দুই বা ততোধিক কন্যা সম্মিলিতভাবে ২/৩ অংশ পাবেন।");
        }
    }
    if (n("son") == 0 && n("sonSon") == 0 && n("sonDaughter") >= 1) {
        if (n("daughter") == 1) {
            // The sixth tops the daughter's 1/2 up to 2/3, the most that daughters and son's
            // daughters take together as fixed shares.
            giveFixed("sonDaughter", fracOf(1, 6),
                      "একজন কন্যা ১/২ অংশ পেলে ২/৩ পূর্ণ করার জন্য পুত্রের কন্যা ১/৬ অংশ পাবেন।");
        } else if (n("daughter") >= 2) {
            // Only a step is recorded; the son's daughters get no entry in the shares.
            r_.steps.push_back(
                "দুই বা ততোধিক কন্যা ২/৩ অংশ পাওয়ায় এবং পুত্রের পুত্র না থাকায় পুত্রের কন্যা বঞ্চিত হয়েছেন।");
        } else if (n("sonDaughter") == 1) {
            giveFixed("sonDaughter", fracOf(1, 2),
                      "পুত্র, পুত্রের পুত্র ও কন্যা না থাকলে একমাত্র পুত্রের কন্যা ১/২ অংশ পাবেন।");
        } else {
            giveFixed("sonDaughter", fracOf(2, 3),
                      "পুত্র, পুত্রের পুত্র ও কন্যা না থাকলে দুই বা ততোধিক পুত্রের কন্যা সম্মিলিতভাবে ২/৩ অংশ "
                      "পাবেন।");
        }
    }
    // With a descendant, a full or consanguine sister can inherit only as a residuary, so she must
    // not also receive a fixed share here.
    if (!hasDescendant_ && n("father") == 0 && n("paternalGrandfather") == 0) {
        giveSiblingFixedShares();
    }
}

void MuslimComputation::giveMotherShare() {
    // With a father and two brothers, the brothers are already barred, yet siblings_ is still 2
    // and the mother gets 1/6 instead of 1/3.
    if (hasDescendant_ || siblings_ >= 2) {
        giveFixed("mother", fracOf(1, 6),
                  "সন্তান, পুত্রের সন্তান অথবা দুই বা ততোধিক ভাই-বোন থাকলে মাতা ১/৬ অংশ পাবেন।");
        return;
    }
    // The third is taken of what the spouse leaves. With a wife: (1 - 1/4) / 3 = 1/4, leaving the
    // father 1/2. With a husband: (1 - 1/2) / 3 = 1/6, leaving him 1/3.
    if (n("father") >= 1 && (n("husband") >= 1 || n("wife") >= 1)) {
        const Frac spouseShare = n("husband") >= 1 ? shareOf("husband") : shareOf("wife");
        giveFixed(
            "mother", fracDivInt(Frac::one() - spouseShare, 3),
            "স্বামী বা স্ত্রী এবং পিতা থাকলে তাঁদের অংশ দেওয়ার পর অবশিষ্ট সম্পত্তির ১/৩ অংশ মাতা পাবেন।");
        return;
    }
    giveFixed("mother", fracOf(1, 3),
              "সন্তান, পুত্রের সন্তান অথবা দুই বা ততোধিক ভাই-বোন না থাকলে মাতা ১/৩ অংশ পাবেন।");
}

void MuslimComputation::giveSiblingFixedShares() {
    const std::int64_t u = n("uterineBrother") + n("uterineSister");
    if (u >= 1) {
        const Frac total = u == 1 ? fracOf(1, 6) : fracOf(1, 3);
        const std::string line = u == 1 ? "সন্তান, পুত্রের সন্তান ও পিতা-দাদা না থাকলে একমাত্র বৈপিত্রেয় "
                                          "ভাই বা বোন ১/৬ অংশ পাবেন।"
                                        : "সন্তান, পুত্রের সন্তান ও পিতা-দাদা না থাকলে বৈপিত্রেয় "
                                          "ভাই-বোন সম্মিলিতভাবে ১/৩ অংশ সমহারে পাবেন।";
        r_.steps.push_back(line);
        for (const char* key : {"uterineBrother", "uterineSister"}) {
            if (n(key) < 1) continue;
            // Uterine brothers and sisters share equally, not 2:1. Two brothers and one sister
            // divide 1/3 as 2/9 and 1/9.
            const Frac share = fracDivInt(fracTimesInt(total, n(key)), u);
            r_.shares.set(key, share);
            sum_ = sum_ + share;
            r_.rulesByHeir[key].push_back(line);
        }
    }
    if (n("fullBrother") == 0 && n("fullSister") >= 1) {
        if (n("fullSister") == 1) {
            giveFixed(
                "fullSister", fracOf(1, 2),
                "সন্তান, পুত্রের সন্তান, পিতা ও সহোদর ভাই না থাকলে একমাত্র সহোদর বোন ১/২ অংশ পাবেন।");
        } else {
            giveFixed("fullSister", fracOf(2, 3),
                      "সন্তান, পুত্রের সন্তান, পিতা ও সহোদর ভাই না থাকলে সহোদর বোনেরা সম্মিলিতভাবে ২/৩ "
                      "অংশ পাবেন।");
        }
    }
    // Two or more full sisters need no case here: without a consanguine brother, the exclusions
    // have already set the consanguine sisters to zero.
    if (n("fullBrother") == 0 && n("consanguineBrother") == 0 && n("consanguineSister") >= 1) {
        if (n("fullSister") == 1) {
            giveFixed("consanguineSister", fracOf(1, 6),
                      "একজন সহোদর বোন ১/২ অংশ পেলে ২/৩ পূর্ণ করার জন্য বৈমাত্রেয় বোন ১/৬ অংশ পাবেন।");
        } else if (n("fullSister") == 0) {
            if (n("consanguineSister") == 1) {
                giveFixed("consanguineSister", fracOf(1, 2),
                          "নিকটতর উত্তরাধিকারী না থাকলে একমাত্র বৈমাত্রেয় বোন ১/২ অংশ পাবেন।");
            } else {
                giveFixed("consanguineSister", fracOf(2, 3),
                          "নিকটতর উত্তরাধিকারী না থাকলে বৈমাত্রেয় বোনেরা সম্মিলিতভাবে ২/৩ অংশ পাবেন।");
            }
        }
    }
}

// Divides every share by the sum, keeping their proportions. A husband with 1/2 and two full
// sisters with 2/3 make 7/6, so they end with 3/7 and 4/7. A sum of exactly one is left as it is.
void MuslimComputation::applyAwl() {
    if (!fracGreater(sum_, Frac::one())) return;
    r_.steps.push_back(kAwlLine);
    for (auto& [key, share] : r_.shares) {
        share = fracDiv(share, sum_);
        r_.rulesByHeir[key].push_back(kAwlLine);
    }
    // With the sum at one the residue becomes zero, so the residuary and radd steps then do
    // nothing.
    sum_ = Frac::one();
}

// Splits the whole residue with two parts per male and one per female. After a wife's 1/8, two
// sons and one daughter divide 7/8 by 5: the sons get 7/10 together, the daughter 7/40. Callers
// make sure there is at least one male, so the divisor is never zero.
void MuslimComputation::pairRule(std::string_view male, std::string_view female,
                                 std::string_view maleName, std::string_view femaleName) {
    const std::int64_t m = n(male);
    const std::int64_t f = n(female);
    const std::int64_t d = 2 * m + f;
    if (m >= 1) addToShare(male, fracDivInt(fracTimesInt(residue_, 2 * m), d));
    if (f >= 1) addToShare(female, fracDivInt(fracTimesInt(residue_, f), d));
    if (m >= 1 && f >= 1) {
        addLine("অবশিষ্ট অংশ " + std::string(maleName) + " ও " + std::string(femaleName) +
                    " ২:১ অনুপাতে পাবেন।",
                {male, female});
    } else if (m >= 1) {
        addLine(std::string(maleName) + " একমাত্র আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।", {male});
    }
}

void MuslimComputation::giveResidue() {
    // A residuary gets nothing when the fixed shares use up the estate: husband 1/2, mother 1/6
    // and two uterine siblings 1/3 leave a full brother without an entry.
    if (!fracIsPositive(residue_)) return;
    auto soleResiduary = [this](std::string_view key, const std::string& line) {
        addToShare(key, residue_);
        addLine(line, {key});
    };
    // The first match takes the whole residue, so the order of the branches is the order of
    // priority.
    if (n("son") >= 1) {
        pairRule("son", "daughter", "পুত্র", "কন্যা");
    } else if (n("sonSon") >= 1) {
        pairRule("sonSon", "sonDaughter", "পুত্রের পুত্র", "পুত্রের কন্যা");
    } else if (n("father") >= 1) {
        soleResiduary("father", "পিতা আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।");
    } else if (n("paternalGrandfather") >= 1) {
        soleResiduary("paternalGrandfather", "দাদা আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।");
    } else if (n("fullBrother") >= 1) {
        // No full sister has a fixed share when a full brother exists, so this is all she
        // receives.
        pairRule("fullBrother", "fullSister", "সহোদর ভাই", "সহোদর বোন");
    } else if (n("fullSister") >= 1 && hasFemaleDescendant_) {
        soleResiduary("fullSister",
                      "কন্যা বা পুত্রের কন্যার সঙ্গে সহোদর বোন আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।");
    } else if (n("consanguineBrother") >= 1) {
        pairRule("consanguineBrother", "consanguineSister", "বৈমাত্রেয় ভাই", "বৈমাত্রেয় বোন");
    } else if (n("consanguineSister") >= 1 && hasFemaleDescendant_) {
        soleResiduary("consanguineSister",
                      "কন্যা বা পুত্রের কন্যার সঙ্গে বৈমাত্রেয় বোন আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।");
    } else {
        const auto& keys = muslimHeirKeys();
        // The search starts behind the nearer heirs and stops at the first key present; the order
        // of the key table alone decides which distant agnate excludes the others.
        const auto agnate = std::find_if(keys.begin() + kFirstDistantAgnate, keys.end(),
                                         [this](const MuslimHeirKey& k) { return n(k.key) >= 1; });
        if (agnate == keys.end()) return;
        const std::string name =
            agnate->lineName.empty() ? std::string("নিকটতম আসাবা") : std::string(agnate->lineName);
        soleResiduary(agnate->key, name + " একমাত্র আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।");
    }
    residue_ = Frac::zero();
}

// Returns a residue that no residuary took to the fixed sharers other than the spouse. With a wife
// at 1/8 and one daughter at 1/2, the factor is 7/8 divided by 1/2, or 7/4, and the daughter ends
// with 7/8.
void MuslimComputation::applyRadd() {
    if (!fracIsPositive(residue_)) return;
    const Frac spouses = shareOf("husband") + shareOf("wife");
    std::vector<std::string> others;
    std::vector<Frac> otherShares;
    for (const auto& [key, share] : r_.shares) {
        if (key == "husband" || key == "wife") continue;
        others.push_back(key);
        otherShares.push_back(share);
    }
    const Frac total = sumFracs(otherShares);
    // A wife alone keeps 1/4. The residue is not cleared, and finish reports the other 3/4 as
    // unallocated.
    if (!fracIsPositive(total)) {
        r_.notes.push_back(kNoReturnNote);
        return;
    }
    const Frac factor = fracDiv(Frac::one() - spouses, total);
    r_.steps.push_back(kRaddLine);
    for (const std::string& key : others) {
        Frac* share = r_.shares.find(key);
        *share = *share * factor;
        r_.rulesByHeir[key].push_back(kRaddLine);
    }
    residue_ = Frac::zero();
}

// Turns the branches of one kind from counted heads into shares for their children. If one living
// son and one branch with a son and a daughter hold the whole estate, each head is 1/2: the living
// son keeps 1/2 and the grandchildren get 1/3 and 1/6.
void MuslimComputation::applySection4Branches(std::string_view kind, std::string_view key,
                                              std::int64_t living) {
    std::vector<const PreDeceasedBranch*> ofKind;
    for (const PreDeceasedBranch& b : branches_) {
        if (b.kind == kind) ofKind.push_back(&b);
    }
    if (ofKind.empty() || !has(key) || fracIsZero(shareOf(key))) return;

    // The share was given with the branches counted as children, so it must be divided by the
    // living and the branches together.
    const Frac head = fracDivInt(shareOf(key), living + static_cast<std::int64_t>(ofKind.size()));
    // With no living child of the kind, the key itself disappears and only the grandchildren's
    // entries remain.
    if (living < 1) {
        r_.shares.remove(key);
        r_.counts.set(key, 0);
    } else {
        r_.shares.set(key, fracTimesInt(head, living));
        r_.counts.set(key, living);
    }
    // The grandchildren start from the rules that produced the parent's share, so their entries
    // explain the whole path. The list stays available even when the share was removed above.
    const std::vector<std::string> inherited = r_.rulesByHeir.value(key);
    const std::string line = std::string("১৯৬১ সালের অধ্যাদেশের ধারা ৪: আগে-মৃত ") +
                             (kind == "son" ? "পুত্র" : "কন্যা") +
                             "-এর প্রাপ্য অংশ তাঁর জীবিত সন্তানরা ২:১ অনুপাতে পেয়েছেন।";
    std::vector<std::string> rules = inherited;
    rules.push_back(line);
    for (const PreDeceasedBranch* b : ofKind) {
        const std::int64_t d = 2 * b->sons + b->daughters;
        if (b->sons > 0) {
            const std::string k = b->id + "_son";
            r_.shares.set(k, fracDivInt(fracTimesInt(head, 2 * b->sons), d));
            r_.counts.set(k, b->sons);
            r_.rulesByHeir.set(k, rules);
        }
        if (b->daughters > 0) {
            const std::string k = b->id + "_daughter";
            r_.shares.set(k, fracDivInt(fracTimesInt(head, b->daughters), d));
            r_.counts.set(k, b->daughters);
            r_.rulesByHeir.set(k, rules);
        }
    }
}

// Moves each person who died later out of the shared key into an entry of their own with count 1.
// If two sons hold 7/10 and one died later, "son" keeps 7/20 and that person's id gets 7/20. Ids
// must be distinct here too.
void MuslimComputation::splitPostDeceased() {
    // Persons grouped by heir key, groups in order of first appearance.
    std::vector<std::pair<std::string, std::vector<const PostDeceasedHeir*>>> groups;
    for (const PostDeceasedHeir& p : posts_) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&p](const auto& g) { return g.first == p.heirKey; });
        if (it == groups.end()) {
            groups.push_back({p.heirKey, {&p}});
        } else {
            it->second.push_back(&p);
        }
    }
    for (const auto& [key, persons] : groups) {
        if (!has(key) || fracIsZero(shareOf(key))) continue;
        const auto personCount = static_cast<std::int64_t>(persons.size());
        // After a section 4 split this is the number of living children, which matches the share
        // still left under the key.
        std::int64_t heads = r_.counts.value(key, 0);
        if (heads == 0) heads = firstRead_.value(key, 0);
        if (heads == 0) heads = personCount;
        // More persons who died later than persons counted would hand out more than the key's
        // share; every one of them is a person of the key, so they are at least that many.
        heads = std::max({heads, personCount, std::int64_t{1}});

        const Frac perHead = fracDivInt(shareOf(key), heads);
        const std::int64_t remaining = heads - personCount;
        if (remaining < 1) {
            r_.shares.remove(key);
            r_.counts.set(key, 0);
        } else {
            r_.shares.set(key, fracTimesInt(perHead, remaining));
            r_.counts.set(key, remaining);
        }
        std::vector<std::string> rules = r_.rulesByHeir.value(key);
        rules.push_back(kPostDeceasedLine);
        for (const PostDeceasedHeir* p : persons) {
            r_.shares.set(p->id, perHead);
            r_.counts.set(p->id, 1);
            r_.rulesByHeir.set(p->id, rules);
        }
    }
}

void MuslimComputation::finish() {
    r_.shares.removeIf([](const std::string&, const Frac& f) { return fracIsZero(f); });
    std::vector<Frac> all;
    for (const auto& entry : r_.shares) all.push_back(entry.second);
    r_.distributed = sumFracs(all);
    if (!branches_.empty()) r_.steps.push_back(kSection4Summary);
    const Frac rest = Frac::one() - r_.distributed;
    // Positive when radd found nobody to return the residue to; a negative rest is shown as zero.
    r_.unallocated = fracIsNegative(rest) ? Frac::zero() : rest;
    // The cautions go in front, so a note from the radd step comes after them.
    r_.notes.insert(r_.notes.begin(), {kNetEstateCaution, kSchoolCaution});
}

InheritanceResult MuslimComputation::run() {
    readInputs();
    // Checked before any rule runs: the spouse rules do not handle both spouses at once, and a
    // failed result carries no shares.
    if (n("husband") > 0 && n("wife") > 0) return InheritanceResult::failed(kHusbandAndWife);
    if (n("husband") > 1 || n("wife") > 4) return InheritanceResult::failed(kSpouseLimits);

    siblings_ = n("fullBrother") + n("fullSister") + n("consanguineBrother") +
                n("consanguineSister") + n("uterineBrother") + n("uterineSister");
    // Must be read before the loop below raises the counts, or the split would count each branch
    // twice.
    livingSons_ = n("son");
    livingDaughters_ = n("daughter");
    // A pre-deceased child with living children stands as one living child of its kind in every
    // rule until the branch is split.
    for (const PreDeceasedBranch& b : branches_) {
        // The extra head can change a rule: one living daughter and one daughter's branch count as
        // two, so they take 2/3 together instead of 1/2. A son's branch likewise bars the son's
        // sons and daughters.
        ++n(b.kind == "daughter" ? "daughter" : "son");
    }
    // Set after the branches are counted and before the exclusions, so a pre-deceased child's
    // branch counts as a descendant.
    hasDescendant_ = n("son") + n("daughter") + n("sonSon") + n("sonDaughter") > 0;
    hasFemaleDescendant_ = n("daughter") + n("sonDaughter") > 0;

    applyExclusions();
    giveFixedShares();
    applyAwl();
    residue_ = Frac::one() - sum_;
    if (fracIsNegative(residue_)) residue_ = Frac::zero();
    giveResidue();
    applyRadd();
    applySection4Branches("son", "son", livingSons_);
    applySection4Branches("daughter", "daughter", livingDaughters_);
    splitPostDeceased();
    finish();
    return std::move(r_);
}

}  // namespace

// The order is part of the logic: readInputs builds its counts in it, and the distant agnates are
// found by position from index 17, "fullBrotherSon". A key added before that one requires
// kFirstDistantAgnate to move as well.
const std::vector<MuslimHeirKey>& muslimHeirKeys() {
    static const std::vector<MuslimHeirKey> keys{
        {"husband", ""},
        {"wife", ""},
        {"son", "পুত্র"},
        {"daughter", "কন্যা"},
        {"sonSon", "পুত্রের পুত্র"},
        {"sonDaughter", "পুত্রের কন্যা"},
        {"father", ""},
        {"mother", ""},
        {"paternalGrandfather", ""},
        {"paternalGrandmother", ""},
        {"maternalGrandmother", ""},
        {"fullBrother", "সহোদর ভাই"},
        {"fullSister", "সহোদর বোন"},
        {"consanguineBrother", "বৈমাত্রেয় ভাই"},
        {"consanguineSister", "বৈমাত্রেয় বোন"},
        {"uterineBrother", ""},
        {"uterineSister", ""},
        {"fullBrotherSon", "সহোদর ভাইয়ের পুত্র"},
        {"consanguineBrotherSon", "বৈমাত্রেয় ভাইয়ের পুত্র"},
        {"fullBrotherSonSon", "সহোদর ভাইয়ের পুত্রের পুত্র"},
        {"consanguineBrotherSonSon", "বৈমাত্রেয় ভাইয়ের পুত্রের পুত্র"},
        {"paternalUncle", "চাচা"},
        {"consanguinePaternalUncle", "বৈমাত্রেয় চাচা"},
        {"paternalUncleSon", "চাচাতো ভাই"},
        {"consanguinePaternalUncleSon", "বৈমাত্রেয় চাচাতো ভাই"},
        {"paternalUncleSonSon", "চাচাতো ভাইয়ের পুত্র"},
        {"consanguinePaternalUncleSonSon", "বৈমাত্রেয় চাচাতো ভাইয়ের পুত্র"},
        {"paternalUncleSonSonSon", "চাচাতো ভাইয়ের পুত্রের পুত্র"},
        {"consanguinePaternalUncleSonSonSon", "বৈমাত্রেয় চাচাতো ভাইয়ের পুত্রের পুত্র"},
    };
    return keys;
}

// Compares the whole key, case included; an empty key does not match.
bool isMuslimHeirKey(std::string_view key) {
    const auto& keys = muslimHeirKeys();
    return std::any_of(keys.begin(), keys.end(),
                       [key](const MuslimHeirKey& k) { return k.key == key; });
}

// The object lives only for this expression, so its references to the arguments stay valid
// throughout the run.
InheritanceResult computeMuslimShares(const HeirCounts& counts,
                                      const std::vector<PreDeceasedBranch>& branches,
                                      const std::vector<PostDeceasedHeir>& postDeceased) {
    return MuslimComputation(counts, branches, postDeceased).run();
}

}  // namespace quillmark
