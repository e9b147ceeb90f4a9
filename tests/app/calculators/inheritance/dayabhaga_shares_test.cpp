/*
 * Runs computeDayabhagaShares on heir counts and branches of pre-deceased sons, and checks the
 * exact fractions, steps, notes and rules that come back, or the error that takes their place. A
 * table of worked cases follows the order of the heir classes, from sons down to the remotest one,
 * and each row must give out the whole estate. The tests after it cover the edges: how odd counts
 * are read, the limit on widows, an estate without a supported heir, how branches are split and
 * named, repeated notes and unchanged inputs. Shares are compared as fractions, so no rounding
 * tolerance is involved.
 */
#include "calculators/inheritance/dayabhaga_shares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "inheritance_test_support.h"

namespace quillmark {
namespace {

using testing::countsOf;
using testing::expectConsistentTotals;
using testing::rulesOf;
using testing::ShareList;
using testing::sharesOf;

// The expected texts are spelled out here and not taken from the calculation, so any change of
// wording there fails a test. This one is the first step of each worked case.
const std::string kOpening = "বাংলাদেশে প্রচলিত দায়ভাগ পদ্ধতিতে হিন্দু পুরুষের উইলবিহীন সম্পত্তির হিসাব।";
// This note and the next one open the notes of each worked case, in this order, whichever class
// inherits.
const std::string kIntestate =
    "এটি হিন্দু পুরুষের intestate estate-এর হিসাব; স্ত্রীধন, নারীর নিজস্ব সম্পত্তি, উইল, দত্তক, অযোগ্যতা বা "
    "বিশেষ পারিবারিক প্রথা আলাদা যাচাই দাবি করে।";
const std::string kNetEstate =
    "দেনা ও আইনসম্মত estate liabilities বাদ দেওয়ার পর নিট সম্পত্তি এখানে দিতে হবে।";
// Given as the son's rule only; it does not appear among the steps.
const std::string kSonUnit = "দায়ভাগে পুত্রগণ সমান অংশ পান; প্রতিটি পুত্র এক ইউনিট।";
// Used twice, as a step and as the widow's rule. All widows together are one unit: with one son
// and two widows, the son and the widows as a group weigh the same.
const std::string kWidowAsSon =
    "১৯৩৭ সালের আইনের ধারা ৩(১) অনুযায়ী সকল বিধবা স্ত্রী একত্রে একজন পুত্রের সমান অংশ পেয়েছেন।";
const std::string kWidowAsSonNote = "বিধবা স্ত্রীর প্রাপ্ত অংশ Hindu Woman’s estate বা সীমিত স্বত্ব।";
// The rules of a branch stand only with its own shares. The steps mention branches just through
// the son-level step below.
const std::string kBranchSons =
    "প্রতিনিধিত্ব নীতি: আগে-মৃত পুত্রের এক ইউনিট অংশ তাঁর পুত্র(গণ) ও বিধবা সমহারে পেয়েছেন।";
const std::string kBranchWidow =
    "১৯৩৭ সালের আইন: আগে-মৃত পুত্রের বিধবা তাঁর স্বামীর শাখায় পুত্রের সমান (সীমিত) অংশ পান।";
const std::string kBranchWidowNote =
    "আগে-মৃত পুত্রের বিধবার প্রাপ্ত অংশ ১৯৩৭ সালের আইনের অধীনে সীমিত স্বত্ব।";
// Expected whenever the estate is divided at the level of sons, also when there are only living
// sons and no branch.
const std::string kSonLevelStep =
    "জীবিত পুত্র ও আগে-মৃত পুত্রের বৈধ শাখাকে পুত্র-স্তরে গণনা করে সম্পত্তি বণ্টন করা হয়েছে।";
// Beside grandsons the widow's reason is only a rule, while beside sons the matching text is a
// step as well.
const std::string kWidowAsGrandson =
    "১৯৩৭ সালের আইন অনুযায়ী বিধবা স্ত্রী এক পৌত্রের সমান অংশ (সীমিত স্বত্ব) পান।";
// The shorter note for a widow beside grandsons or great-grandsons; beside sons the longer
// kWidowAsSonNote is expected.
const std::string kLimitedNote = "বিধবা স্ত্রীর প্রাপ্ত অংশ সীমিত স্বত্ব।";
// Serves as the step and as the grandsons' rule with the same wording, as do the great-grandsons'
// text and the daughters' text below.
const std::string kGrandsonsStep = "পুত্র না থাকায় পৌত্রগণ নিকটতম পুরুষ অধস্তন হিসেবে অংশ পেয়েছেন।";
const std::string kWidowAsGreatGrandson =
    "১৯৩৭ সালের আইন অনুযায়ী বিধবা স্ত্রী এক প্রপৌত্রের সমান অংশ (সীমিত স্বত্ব) পান।";
const std::string kGreatGrandsonsStep = "পুত্র ও পৌত্র না থাকায় প্রপৌত্রগণ অংশ পেয়েছেন।";
// Only a rule: when the widow takes everything, the opening remains the single step.
const std::string kWidowAlone =
    "পুত্র, পৌত্র ও প্রপৌত্র না থাকায় বিধবা স্ত্রী(গণ) সম্পূর্ণ সম্পত্তি সীমিত স্বত্বে পেয়েছেন।";
const std::string kWidowAloneNote =
    "বিধবা স্ত্রীর সম্পূর্ণ প্রাপ্ত অংশ সীমিত Hindu Woman’s estate; এটি তাঁর absolute property নয়।";
const std::string kDaughtersStep =
    "দায়ভাগে অগ্রাধিকারপ্রাপ্ত জীবিত কন্যা-শ্রেণী সম্পত্তি পেয়েছে; একই শ্রেণীর কন্যারা সমান অংশ পাবেন।";
const std::string kDaughtersNote =
    "কন্যার বৈবাহিক অবস্থা, পুত্রসন্তান থাকা/সম্ভাবনা এবং বিধবা বা নিঃসন্তান অবস্থার প্রমাণ ভুল হলে "
    "অগ্রাধিকার বদলে যাবে।";
// One shared rule for the classes after the daughters, such as a daughter's son, the father or the
// mother. It adds no step.
const std::string kFurtherHeir =
    "দায়ভাগের অগ্রাধিকার ক্রমে নিকটতর কোনো উত্তরাধিকারী না থাকায় এই শ্রেণী সম্পূর্ণ সম্পত্তি পেয়েছে; একাধিক "
    "হলে সমান ভাগ।";
// Expected as the last note whenever a woman takes a share. It is absent when only the father or
// daughters' sons inherit.
const std::string kWomensEstate =
    "পুরুষের সম্পত্তি উত্তরাধিকারসূত্রে পাওয়া নারীর স্বত্ব ও তাঁর মৃত্যুর পর reversion আলাদা আইনি বিশ্লেষণের "
    "বিষয়; স্ত্রীধনের সঙ্গে এক নয়।";
// An error text and not a note: it comes with a result that has no shares.
const std::string kNoHeir =
    "সমর্থিত সপিণ্ড তালিকায় কোনো উত্তরাধিকারী পাওয়া যায়নি; সাকুল্য/সমানোদক বা বিশেষ প্রথার আইনগত যাচাই "
    "প্রয়োজন।";

using Lines = std::vector<std::string>;
using RuleList = std::vector<std::pair<std::string, Lines>>;

// One row of the table. Steps and notes must match in full and in order, while rules are checked
// only for the keys listed. A key with an empty list stands for an heir who is present but
// excluded, and so has no rule.
struct DayabhagaCase {
    const char* name;
    HeirCounts counts;
    // The values are the id, the relation, then the sons, daughters and widows of the pre-deceased
    // child. The id becomes the prefix of the share keys, as in "b1_son".
    std::vector<PreDeceasedBranch> branches;
    ShareList shares;
    Lines steps;
    Lines notes;
    RuleList rules;
};

TEST(DayabhagaShares, WorkedCases) {
    // In the second case the son, the widows together and the branch are three units of 1/3. The
    // branch divides its unit among two sons and a widow, 1/9 each, so its sons hold 2/9. Among
    // grandsons the widows again count as one: three grandsons and a widow make four parts, 3/4
    // and 1/4. From the daughters on nothing is shared between classes; the first class present
    // takes all.
    const std::vector<DayabhagaCase> cases{
        {"two sons and a widow",
         countsOf({{"son", 2}, {"widow", 1}}),
         {},
         {{"son", "2/3"}, {"widow", "1/3"}},
         {kOpening, kWidowAsSon, kSonLevelStep},
         {kIntestate, kNetEstate, kWidowAsSonNote, kWomensEstate},
         {{"son", {kSonUnit}}, {"widow", {kWidowAsSon}}}},
        {"a son, two widows and a pre-deceased son's branch",
         countsOf({{"son", 1}, {"widow", 2}}),
         {{"b1", "son", 2, 0, 1}},
         {{"son", "1/3"}, {"widow", "1/3"}, {"b1_son", "2/9"}, {"b1_widow", "1/9"}},
         {kOpening, kWidowAsSon, kSonLevelStep},
         {kIntestate, kNetEstate, kWidowAsSonNote, kBranchWidowNote, kWomensEstate},
         {{"son", {kSonUnit}},
          {"widow", {kWidowAsSon}},
          {"b1_son", {kBranchSons}},
          {"b1_widow", {kBranchWidow}}}},
        {"three grandsons and a widow",
         countsOf({{"sonSon", 3}, {"widow", 1}}),
         {},
         {{"sonSon", "3/4"}, {"widow", "1/4"}},
         {kOpening, kGrandsonsStep},
         {kIntestate, kNetEstate, kLimitedNote, kWomensEstate},
         {{"sonSon", {kGrandsonsStep}}, {"widow", {kWidowAsGrandson}}}},
        {"two great-grandsons and a widow",
         countsOf({{"sonSonSon", 2}, {"widow", 3}}),
         {},
         {{"sonSonSon", "2/3"}, {"widow", "1/3"}},
         {kOpening, kGreatGrandsonsStep},
         {kIntestate, kNetEstate, kLimitedNote, kWomensEstate},
         {{"sonSonSon", {kGreatGrandsonsStep}}, {"widow", {kWidowAsGreatGrandson}}}},
        {"an unmarried daughter and a widow",
         countsOf({{"unmarriedDaughter", 1}, {"widow", 1}}),
         {},
         {{"widow", "1"}},
         {kOpening},
         {kIntestate, kNetEstate, kWidowAloneNote, kWomensEstate},
         {{"widow", {kWidowAlone}}, {"unmarriedDaughter", {}}}},
        {"unmarried daughters come before married ones",
         countsOf({{"unmarriedDaughter", 2}, {"marriedDaughter", 3}, {"father", 1}}),
         {},
         {{"unmarriedDaughter", "1"}},
         {kOpening, kDaughtersStep},
         {kIntestate, kNetEstate, kDaughtersNote, kWomensEstate},
         {{"unmarriedDaughter", {kDaughtersStep}}, {"marriedDaughter", {}}}},
        {"the father before the mother",
         countsOf({{"father", 1}, {"mother", 1}}),
         {},
         {{"father", "1"}},
         {kOpening},
         {kIntestate, kNetEstate},
         {{"father", {kFurtherHeir}}}},
        {"the mother before the paternal grandfather",
         countsOf({{"mother", 1}, {"paternalGrandfather", 1}}),
         {},
         {{"mother", "1"}},
         {kOpening},
         {kIntestate, kNetEstate, kWomensEstate},
         {{"mother", {kFurtherHeir}}}},
        {"a daughter's son before the father",
         countsOf({{"daughterSon", 2}, {"father", 1}}),
         {},
         {{"daughterSon", "1"}},
         {kOpening},
         {kIntestate, kNetEstate},
         {{"daughterSon", {kFurtherHeir}}}},
        {"the remotest class",
         countsOf({{"paternalGreatGrandmother", 1}}),
         {},
         {{"paternalGreatGrandmother", "1"}},
         {kOpening},
         {kIntestate, kNetEstate, kWomensEstate},
         {{"paternalGreatGrandmother", {kFurtherHeir}}}},
    };
    for (const DayabhagaCase& c : cases) {
        // Names the failing row, since all rows run through the same checks.
        SCOPED_TRACE(c.name);
        const InheritanceResult r = computeDayabhagaShares(c.counts, c.branches);
        // The other checks mean nothing for a refused estate, so the test stops here. The error
        // text is read only when the assertion fails, which is when it exists.
        ASSERT_FALSE(r.error) << *r.error;
        EXPECT_EQ(sharesOf(r), c.shares);
        EXPECT_EQ(r.distributed, Frac::one());
        EXPECT_EQ(r.unallocated, Frac::zero());
        expectConsistentTotals(r);
        EXPECT_EQ(r.steps, c.steps);
        EXPECT_EQ(r.notes, c.notes);
        // Asks by key, so an excluded heir such as the married daughters can be checked for having
        // no rules.
        for (const auto& [key, rules] : c.rules) EXPECT_EQ(rulesOf(r, key), rules) << key;
    }
}

TEST(DayabhagaShares, CountsAreReadLenientlyAndNeverCorrected) {
    // Text is read as a number and cut to a whole one, so "2.9" gives 2. Negative, infinite and
    // unreadable values become 0 and are not reported as errors.
    const struct {
        HeirCountValue value;
        std::int64_t count;
    } cases[] = {
        {std::string("2"), 2},        {std::string("2.0"), 2},
        {std::string("2.9"), 2},      {std::string("abc"), 0},
        {std::int64_t{-1}, 0},        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::string("Infinity"), 0}, {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) {
        // The father is there to inherit when the son's count reads as 0. Without him those cases
        // would end in the error for no heir.
        HeirCounts counts = countsOf({{"father", 1}});
        counts.set("son", c.value);
        const InheritanceResult r = computeDayabhagaShares(counts, {});
        ASSERT_FALSE(r.error);
        // The default of -1 tells a stored 0 from a missing key.
        EXPECT_EQ(r.counts.value("son", -1), c.count);
        EXPECT_EQ(r.shares.contains("son"), c.count > 0);
    }
    // All 25 counts as read, zeros included; sons' sons keep their count though they take nothing.
    const InheritanceResult r = computeDayabhagaShares(countsOf({{"son", 1}, {"sonSon", 2}}), {});
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.counts.size(), 25u);
    EXPECT_EQ(r.counts.value("sonSon"), 2);
    EXPECT_EQ(sharesOf(r), (ShareList{{"son", "1"}}));
}

TEST(DayabhagaShares, WidowCountLimit) {
    // The highest number accepted. The 99 widows are one class and take the whole estate together.
    const InheritanceResult ok = computeDayabhagaShares(countsOf({{"widow", 99}}), {});
    ASSERT_FALSE(ok.error);
    EXPECT_EQ(sharesOf(ok), (ShareList{{"widow", "1"}}));

    // The son could inherit, so the refusal comes from the number of widows and not from a lack of
    // heirs.
    const InheritanceResult tooMany =
        computeDayabhagaShares(countsOf({{"widow", 100}, {"son", 1}}), {});
    ASSERT_TRUE(tooMany.error);
    EXPECT_EQ(*tooMany.error, "বিধবা স্ত্রীর সংখ্যা সঠিকভাবে দিন।");
    EXPECT_TRUE(tooMany.shares.empty());
    EXPECT_TRUE(tooMany.steps.empty());
    EXPECT_TRUE(tooMany.notes.empty());
    // With an error nothing is given out, so the whole estate stays unallocated.
    EXPECT_EQ(tooMany.unallocated, Frac::one());
}

TEST(DayabhagaShares, NoSupportedHeir) {
    // An empty input and one with entries that give no share must end alike. The plain "daughter"
    // entry is among them; the worked cases use the married and unmarried keys.
    for (const HeirCounts& counts :
         {HeirCounts(), countsOf({{"deadSon", 1}, {"husband", 1}, {"daughter", 2}})}) {
        const InheritanceResult r = computeDayabhagaShares(counts, {});
        ASSERT_TRUE(r.error);
        EXPECT_EQ(*r.error, kNoHeir);
        EXPECT_TRUE(r.shares.empty());
    }
    // A branch with daughters only is dropped, so it cannot take the estate either.
    const InheritanceResult r = computeDayabhagaShares({}, {{"x", "son", 0, 3, 0}});
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, kNoHeir);
}

TEST(DayabhagaShares, Branches) {
    // A widow-only branch takes its whole unit; two widows are one; an empty branch is dropped
    // (its position still counts for the next id); daughters are never read.
    const InheritanceResult r = computeDayabhagaShares(
        countsOf({{"son", 1}}),
        {{"", "son", 0, 0, 2}, {"", "daughter", 0, 4, 0}, {"", "son", 1, 5, 0}});
    ASSERT_FALSE(r.error);
    EXPECT_EQ(sharesOf(r),
              (ShareList{{"son", "1/3"}, {"deadSon_1_widow", "1/3"}, {"deadSon_3_son", "1/3"}}));
    // The result holds the count as used, not as entered: two widows of the branch are stored as
    // 1.
    EXPECT_EQ(r.counts.value("deadSon_1_widow"), 1);
    EXPECT_EQ(r.counts.value("deadSon_3_son"), 1);
    // A dropped branch leaves no entry in the counts, not even a zero.
    EXPECT_FALSE(r.counts.contains("deadSon_2_son"));
    expectConsistentTotals(r);

    // Branches alone, with a widow of the deceased: each branch and the widows are one unit.
    const InheritanceResult alone = computeDayabhagaShares(
        countsOf({{"widow", 1}}), {{"a", "son", 2, 0, 1}, {"b", "son", 3, 0, 0}});
    ASSERT_FALSE(alone.error);
    EXPECT_EQ(
        sharesOf(alone),
        (ShareList{{"widow", "1/3"}, {"a_son", "2/9"}, {"a_widow", "1/9"}, {"b_son", "1/3"}}));
    EXPECT_EQ(alone.counts.value("a_son"), 2);
    expectConsistentTotals(alone);
}

TEST(DayabhagaShares, NotesNeverRepeat) {
    // Each of the three branches has a widow who calls for the same note, yet it may appear only
    // once. The widow and the branches are four units of 1/4, split in different ways, and must
    // still add up to exactly one.
    const InheritanceResult r = computeDayabhagaShares(
        countsOf({{"widow", 1}}),
        {{"a", "son", 1, 0, 1}, {"b", "son", 0, 0, 1}, {"c", "son", 2, 0, 1}});
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.notes,
              (Lines{kIntestate, kNetEstate, kWidowAsSonNote, kBranchWidowNote, kWomensEstate}));
    // A set drops repeated texts, so equal sizes mean that no note occurs twice.
    EXPECT_EQ(std::set<std::string>(r.notes.begin(), r.notes.end()).size(), r.notes.size());
    expectConsistentTotals(r);
    EXPECT_EQ(r.distributed, Frac::one());
}

TEST(DayabhagaShares, InputsAreNotChanged) {
    const HeirCounts counts = countsOf({{"son", 2}});
    // The values are chosen to need correcting: no id, a negative number of sons and seven widows.
    // The corrections may show in the result but not in the vector passed in. The relation
    // "daughter" does not matter here; the branch is still treated and named as a son's.
    const std::vector<PreDeceasedBranch> branches{{"", "daughter", -1, 2, 7}};
    const HeirCounts countsBefore = counts;
    const auto branchesBefore = branches;
    const InheritanceResult r = computeDayabhagaShares(counts, branches);
    ASSERT_FALSE(r.error);
    EXPECT_EQ(counts, countsBefore);
    EXPECT_EQ(branches, branchesBefore);
    // The branch keeps only its widow (7 read as 1): one of three units.
    EXPECT_EQ(sharesOf(r), (ShareList{{"son", "2/3"}, {"deadSon_1_widow", "1/3"}}));
}

}  // namespace
}  // namespace quillmark
