/*
 * Checks the Muslim share computation from plain inputs: heir counts, branches of children who
 * died before the deceased, and persons who died after. Results are compared as exact fractions
 * and whole sentences, so neither rounding nor a changed word passes. The sentences are named once
 * as constants because the same text is often expected in the list of steps and again under the
 * heir it applies to. Besides the literal tables, expectConsistentTotals checks the sums, and a
 * last test runs it over thousands of heir combinations. The tests keep no state between them and
 * can run in any order.
 */
#include "calculators/inheritance/muslim_shares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "inheritance_test_support.h"

namespace quillmark {
namespace {

using testing::countsOf;
using testing::expectConsistentTotals;
using testing::rulesOf;
using testing::ShareList;
using testing::sharesOf;

const std::string kHusbandQuarter = "সন্তান বা পুত্রের সন্তান থাকলে স্বামী ১/৪ অংশ পাবেন।";
const std::string kHusbandHalf = "সন্তান বা পুত্রের সন্তান না থাকলে স্বামী ১/২ অংশ পাবেন।";
const std::string kWifeEighth = "সন্তান বা পুত্রের সন্তান থাকলে স্ত্রীগণ সম্মিলিতভাবে ১/৮ অংশ পাবেন।";
const std::string kWifeQuarter = "সন্তান বা পুত্রের সন্তান না থাকলে স্ত্রীগণ সম্মিলিতভাবে ১/৪ অংশ পাবেন।";
// Covers the father's fixed part. With a daughter and no son he takes the residue as well and gets
// both sentences: 1/6 plus the remaining 1/3 makes 1/2.
const std::string kFatherSixth =
    "পুত্র বা পুত্রের সন্তান থাকলে পিতা নির্ধারিত ১/৬ অংশ পাবেন; প্রযোজ্য হলে অবশিষ্ট অংশও পাবেন।";
const std::string kFatherResidue = "পিতা আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।";
// Two brothers or sisters lower the mother even when they inherit nothing themselves: with the
// father and two full brothers she gets 1/6 and he gets the other 5/6.
const std::string kMotherSixth =
    "সন্তান, পুত্রের সন্তান অথবা দুই বা ততোধিক ভাই-বোন থাকলে মাতা ১/৬ অংশ পাবেন।";
const std::string kMotherThird =
    "সন্তান, পুত্রের সন্তান অথবা দুই বা ততোধিক ভাই-বোন না থাকলে মাতা ১/৩ অংশ পাবেন।";
// The third is taken from what the spouse leaves, not from the estate: beside a husband it is 1/3
// of 1/2 = 1/6, beside a wife 1/3 of 3/4 = 1/4. The father gets twice as much in both cases.
const std::string kMotherRemainingThird =
    "স্বামী বা স্ত্রী এবং পিতা থাকলে তাঁদের অংশ দেওয়ার পর অবশিষ্ট সম্পত্তির ১/৩ অংশ মাতা পাবেন।";
const std::string kGrandmothersTogether =
    "মাতা না থাকলে দাদী ও নানী সম্মিলিতভাবে ১/৬ অংশ সমহারে পাবেন।";
const std::string kOneDaughter = "পুত্র না থাকলে একমাত্র কন্যা ১/২ অংশ পাবেন।";
const std::string kDaughters = "পুত্র না থাকলে দুই বা ততোধিক কন্যা সম্মিলিতভাবে ২/৩ অংশ পাবেন।";
// The daughters' side is capped at 2/3: 1/2 for the daughter leaves 2/3 - 1/2 = 1/6.
const std::string kSonDaughterSixth =
    "একজন কন্যা ১/২ অংশ পেলে ২/৩ পূর্ণ করার জন্য পুত্রের কন্যা ১/৬ অংশ পাবেন।";
// Goes into the steps but not under the excluded heir, whose rule list stays empty.
const std::string kSonDaughterExcluded =
    "দুই বা ততোধিক কন্যা ২/৩ অংশ পাওয়ায় এবং পুত্রের পুত্র না থাকায় পুত্রের কন্যা বঞ্চিত হয়েছেন।";
// Equal by head, without the 2:1 of sons and daughters: a brother and a sister get 1/6 each out of
// the 1/3.
const std::string kUterineThird =
    "সন্তান, পুত্রের সন্তান ও পিতা-দাদা না থাকলে বৈপিত্রেয় ভাই-বোন সম্মিলিতভাবে ১/৩ অংশ সমহারে পাবেন।";
const std::string kFullSistersTwoThirds =
    "সন্তান, পুত্রের সন্তান, পিতা ও সহোদর ভাই না থাকলে সহোদর বোনেরা সম্মিলিতভাবে ২/৩ অংশ পাবেন।";
const std::string kOneFullSister =
    "সন্তান, পুত্রের সন্তান, পিতা ও সহোদর ভাই না থাকলে একমাত্র সহোদর বোন ১/২ অংশ পাবেন।";
const std::string kConsanguineSisterSixth =
    "একজন সহোদর বোন ১/২ অংশ পেলে ২/৩ পূর্ণ করার জন্য বৈমাত্রেয় বোন ১/৬ অংশ পাবেন।";
// Counts in parts, a son two and a daughter one: after a husband's 1/4, two sons and a daughter
// make 5 parts of 3/4, which gives the sons 4/5 of it = 3/5 and the daughter 3/20.
const std::string kSonsAndDaughters = "অবশিষ্ট অংশ পুত্র ও কন্যা ২:১ অনুপাতে পাবেন।";
const std::string kSonsAlone = "পুত্র একমাত্র আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।";
const std::string kFullBrotherAlone = "সহোদর ভাই একমাত্র আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।";
// The sister turns from fixed share to residue here: beside a daughter's 1/2 and a son's
// daughter's 1/6 she takes the 1/3 left, and a consanguine brother gets nothing beside her.
const std::string kFullSisterWithDaughters =
    "কন্যা বা পুত্রের কন্যার সঙ্গে সহোদর বোন আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।";
const std::string kUncleAlone = "চাচা একমাত্র আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।";
// Each share is divided by the sum. Wife 1/8, parents 1/6 each and two daughters 2/3 add up to
// 27/24, so the wife gets 1/8 * 24/27 = 1/9 and the daughters 16/27. The sentence is filed under
// each heir, the spouse too.
const std::string kAwl =
    "আউল নীতি: নির্ধারিত অংশের যোগফল ১-এর বেশি হওয়ায় সকল অংশ আনুপাতিক হারে কমিয়ে মোট অংশ ১ করা "
    "হয়েছে।";
// A spouse keeps the fixed share and the others divide the rest in the ratio of theirs: beside a
// husband's 1/4, mother and daughter hold 1/6 and 1/2, that is 1:3, so 3/4 becomes 3/16 and 9/16.
// Therefore the sentence is missing from the spouse's rules.
const std::string kRadd =
    "রাদ্দ নীতি: আসাবা না থাকায় স্বামী/স্ত্রী ছাড়া নির্ধারিত অংশীদারদের অংশ আনুপাতিক হারে বাড়িয়ে মোট অংশ "
    "১ করা হয়েছে।";
// A note, not a step: it goes with an unallocated rest and comes third, after the two notes that
// the error-free results carry.
const std::string kNoReturn =
    "স্বামী/স্ত্রী ছাড়া অন্য যোগ্য উত্তরাধিকারী পাওয়া যায়নি। অবশিষ্ট অংশ দূরবর্তী আত্মীয়/বাইতুল মাল-সংক্রান্ত "
    "যাচাই ছাড়া বণ্টন করা হয়নি।";
const std::string kNetEstate =
    "দাফন-কাফনের যুক্তিসঙ্গত ব্যয়, দেনা এবং বৈধ অসিয়ত নিষ্পত্তির পর অবশিষ্ট নিট সম্পত্তি এখানে দিতে হবে।";
const std::string kSchool =
    "শিয়া বা অন্য মাজহাব, বিশেষ প্রথা এবং কৃষিজমি-সংক্রান্ত বিরোধে এই সাধারণ সুন্নি–হানাফি হিসাব চূড়ান্ত "
    "নয়।";
const std::string kSection4Son =
    "১৯৬১ সালের অধ্যাদেশের ধারা ৪: আগে-মৃত পুত্র-এর প্রাপ্য অংশ তাঁর জীবিত সন্তানরা ২:১ অনুপাতে পেয়েছেন।";
const std::string kSection4Daughter =
    "১৯৬১ সালের অধ্যাদেশের ধারা ৪: আগে-মৃত কন্যা-এর প্রাপ্য অংশ তাঁর জীবিত সন্তানরা ২:১ অনুপাতে পেয়েছেন।";
const std::string kSection4Summary =
    "১৯৬১ সালের অধ্যাদেশের ধারা ৪ অনুযায়ী আগে-মৃত পুত্র/কন্যার জীবিত সন্তানদের শাখাভিত্তিক অংশ দেওয়া "
    "হয়েছে।";
const std::string kPostDeceased =
    "এই উত্তরাধিকারী মূল মৃত ব্যক্তির পরে মারা গেছেন; তাঁর প্রাপ্য অংশ তাঁর পৃথক ত্যক্ত সম্পত্তি হিসেবে পরবর্তী "
    "পর্বে বণ্টিত হবে।";

using RuleList = std::vector<std::pair<std::string, std::vector<std::string>>>;

// One row of the table. The lists are complete, so an extra step or rule line fails too. An heir
// with an empty rule list is expected to have been shut out.
struct TextbookCase {
    const char* name;
    HeirCounts counts;
    ShareList shares;                // in the order the rules gave them
    std::vector<std::string> steps;  // the whole list
    RuleList rules;                  // every heir's whole rule list
};

// Estates without dead heirs: every heir's share, the steps in order and each heir's rule lines.
TEST(MuslimShares, TextbookCases) {
    // The order of the shares is part of the expectation: fixed shares come first, residuaries
    // after. That is why the father stands before the mother when he has his sixth and after her
    // when he takes residue alone. A share belongs to the whole group, such as 4/7 for two full
    // sisters together.
    const std::vector<TextbookCase> cases{
        {"husband, two sons and a daughter",
         countsOf({{"husband", 1}, {"son", 2}, {"daughter", 1}}),
         {{"husband", "1/4"}, {"son", "3/5"}, {"daughter", "3/20"}},
         {kHusbandQuarter, kSonsAndDaughters},
         {{"husband", {kHusbandQuarter}},
          {"son", {kSonsAndDaughters}},
          {"daughter", {kSonsAndDaughters}}}},
        {"awl: husband and two full sisters",
         countsOf({{"husband", 1}, {"fullSister", 2}}),
         {{"husband", "3/7"}, {"fullSister", "4/7"}},
         {kHusbandHalf, kFullSistersTwoThirds, kAwl},
         {{"husband", {kHusbandHalf, kAwl}}, {"fullSister", {kFullSistersTwoThirds, kAwl}}}},
        {"awl: husband, two full sisters and the mother",
         countsOf({{"husband", 1}, {"mother", 1}, {"fullSister", 2}}),
         {{"husband", "3/8"}, {"mother", "1/8"}, {"fullSister", "1/2"}},
         {kHusbandHalf, kMotherSixth, kFullSistersTwoThirds, kAwl},
         {{"husband", {kHusbandHalf, kAwl}},
          {"mother", {kMotherSixth, kAwl}},
          {"fullSister", {kFullSistersTwoThirds, kAwl}}}},
        {"awl: wife, two daughters, father and mother",
         countsOf({{"wife", 1}, {"daughter", 2}, {"father", 1}, {"mother", 1}}),
         {{"wife", "1/9"}, {"father", "4/27"}, {"mother", "4/27"}, {"daughter", "16/27"}},
         {kWifeEighth, kFatherSixth, kMotherSixth, kDaughters, kAwl},
         {{"wife", {kWifeEighth, kAwl}},
          {"father", {kFatherSixth, kAwl}},
          {"mother", {kMotherSixth, kAwl}},
          {"daughter", {kDaughters, kAwl}}}},
        {"radd: one daughter and the mother",
         countsOf({{"daughter", 1}, {"mother", 1}}),
         {{"mother", "1/4"}, {"daughter", "3/4"}},
         {kMotherSixth, kOneDaughter, kRadd},
         {{"mother", {kMotherSixth, kRadd}}, {"daughter", {kOneDaughter, kRadd}}}},
        {"radd: a wife and one daughter",
         countsOf({{"wife", 1}, {"daughter", 1}}),
         {{"wife", "1/8"}, {"daughter", "7/8"}},
         {kWifeEighth, kOneDaughter, kRadd},
         {{"wife", {kWifeEighth}}, {"daughter", {kOneDaughter, kRadd}}}},
        {"radd past the husband: husband, mother and a daughter",
         countsOf({{"husband", 1}, {"mother", 1}, {"daughter", 1}}),
         {{"husband", "1/4"}, {"mother", "3/16"}, {"daughter", "9/16"}},
         {kHusbandQuarter, kMotherSixth, kOneDaughter, kRadd},
         {{"husband", {kHusbandQuarter}},
          {"mother", {kMotherSixth, kRadd}},
          {"daughter", {kOneDaughter, kRadd}}}},
        {"husband, father and mother",
         countsOf({{"husband", 1}, {"father", 1}, {"mother", 1}}),
         {{"husband", "1/2"}, {"mother", "1/6"}, {"father", "1/3"}},
         {kHusbandHalf, kMotherRemainingThird, kFatherResidue},
         {{"husband", {kHusbandHalf}},
          {"mother", {kMotherRemainingThird}},
          {"father", {kFatherResidue}}}},
        {"wife, father and mother",
         countsOf({{"wife", 1}, {"father", 1}, {"mother", 1}}),
         {{"wife", "1/4"}, {"mother", "1/4"}, {"father", "1/2"}},
         {kWifeQuarter, kMotherRemainingThird, kFatherResidue},
         {{"wife", {kWifeQuarter}},
          {"mother", {kMotherRemainingThird}},
          {"father", {kFatherResidue}}}},
        {"father and mother alone",
         countsOf({{"father", 1}, {"mother", 1}}),
         {{"mother", "1/3"}, {"father", "2/3"}},
         {kMotherThird, kFatherResidue},
         {{"mother", {kMotherThird}}, {"father", {kFatherResidue}}}},
        {"excluded brothers still lower the mother",
         countsOf({{"father", 1}, {"mother", 1}, {"fullBrother", 2}}),
         {{"mother", "1/6"}, {"father", "5/6"}},
         {kMotherSixth, kFatherResidue},
         {{"mother", {kMotherSixth}}, {"father", {kFatherResidue}}}},
        {"father with a daughter takes his sixth and the residue",
         countsOf({{"daughter", 1}, {"father", 1}}),
         {{"father", "1/2"}, {"daughter", "1/2"}},
         {kFatherSixth, kOneDaughter, kFatherResidue},
         {{"father", {kFatherSixth, kFatherResidue}}, {"daughter", {kOneDaughter}}}},
        {"two daughters shut out a son's daughter",
         countsOf({{"daughter", 2}, {"sonDaughter", 1}}),
         {{"daughter", "1"}},
         {kDaughters, kSonDaughterExcluded, kRadd},
         {{"daughter", {kDaughters, kRadd}}, {"sonDaughter", {}}}},
        {"daughter, son's daughter and a full sister as residuary",
         countsOf({{"daughter", 1}, {"sonDaughter", 1}, {"fullSister", 1}}),
         {{"daughter", "1/2"}, {"sonDaughter", "1/6"}, {"fullSister", "1/3"}},
         {kOneDaughter, kSonDaughterSixth, kFullSisterWithDaughters},
         {{"daughter", {kOneDaughter}},
          {"sonDaughter", {kSonDaughterSixth}},
          {"fullSister", {kFullSisterWithDaughters}}}},
        {"a full sister with a daughter shuts out a consanguine brother",
         countsOf({{"daughter", 1}, {"fullSister", 1}, {"consanguineBrother", 1}}),
         {{"daughter", "1/2"}, {"fullSister", "1/2"}},
         {kOneDaughter, kFullSisterWithDaughters},
         {{"daughter", {kOneDaughter}}, {"fullSister", {kFullSisterWithDaughters}}}},
        {"grandmothers share a sixth when the mother is absent",
         countsOf({{"son", 1}, {"paternalGrandmother", 1}, {"maternalGrandmother", 1}}),
         {{"paternalGrandmother", "1/12"}, {"maternalGrandmother", "1/12"}, {"son", "5/6"}},
         {kGrandmothersTogether, kSonsAlone},
         {{"paternalGrandmother", {kGrandmothersTogether}},
          {"maternalGrandmother", {kGrandmothersTogether}},
          {"son", {kSonsAlone}}}},
        {"uterine siblings share a third with a full brother as residuary",
         countsOf({{"mother", 1}, {"fullBrother", 1}, {"uterineBrother", 1}, {"uterineSister", 1}}),
         {{"mother", "1/6"},
          {"uterineBrother", "1/6"},
          {"uterineSister", "1/6"},
          {"fullBrother", "1/2"}},
         {kMotherSixth, kUterineThird, kFullBrotherAlone},
         {{"mother", {kMotherSixth}},
          {"uterineBrother", {kUterineThird}},
          {"uterineSister", {kUterineThird}},
          {"fullBrother", {kFullBrotherAlone}}}},
        {"a consanguine sister completes two thirds beside one full sister",
         countsOf({{"fullSister", 1}, {"consanguineSister", 1}, {"paternalUncle", 1}}),
         {{"fullSister", "1/2"}, {"consanguineSister", "1/6"}, {"paternalUncle", "1/3"}},
         {kOneFullSister, kConsanguineSisterSixth, kUncleAlone},
         {{"fullSister", {kOneFullSister}},
          {"consanguineSister", {kConsanguineSisterSixth}},
          {"paternalUncle", {kUncleAlone}}}},
        {"the remotest agnate alone",
         countsOf({{"paternalUncleSonSonSon", 1}}),
         {{"paternalUncleSonSonSon", "1"}},
         {"চাচাতো ভাইয়ের পুত্রের পুত্র একমাত্র আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।"},
         {{"paternalUncleSonSonSon",
           {"চাচাতো ভাইয়ের পুত্রের পুত্র একমাত্র আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।"}}}},
        {"the nearer agnate shuts out the remoter",
         countsOf({{"paternalUncle", 2}, {"consanguineBrotherSon", 1}}),
         {{"consanguineBrotherSon", "1"}},
         {"বৈমাত্রেয় ভাইয়ের পুত্র একমাত্র আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।"},
         {{"consanguineBrotherSon",
           {"বৈমাত্রেয় ভাইয়ের পুত্র একমাত্র আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।"}},
          {"paternalUncle", {}}}},
    };
    for (const TextbookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const InheritanceResult r = computeMuslimShares(c.counts, {});
        ASSERT_FALSE(r.error) << *r.error;
        EXPECT_EQ(sharesOf(r), c.shares);
        EXPECT_EQ(r.distributed, Frac::one());
        EXPECT_EQ(r.unallocated, Frac::zero());
        expectConsistentTotals(r);
        EXPECT_EQ(r.steps, c.steps);
        for (const auto& [key, rules] : c.rules) EXPECT_EQ(rulesOf(r, key), rules) << key;
        // The exact list also proves that the note about an unallocated rest is absent.
        EXPECT_EQ(r.notes, (std::vector<std::string>{kNetEstate, kSchool}));
    }
}

TEST(MuslimShares, SpouseErrors) {
    const struct {
        HeirCounts counts;
        const char* error;
    } cases[] = {
        {countsOf({{"husband", 1}, {"wife", 1}, {"son", 1}}),
         "একই মৃত ব্যক্তির স্বামী ও স্ত্রী একসঙ্গে থাকতে পারে না।"},
        {countsOf({{"husband", 2}}), "স্বামী সর্বোচ্চ ১ জন এবং স্ত্রী সর্বোচ্চ ৪ জন গ্রহণযোগ্য।"},
        {countsOf({{"wife", 5}, {"son", 1}}), "স্বামী সর্বোচ্চ ১ জন এবং স্ত্রী সর্বোচ্চ ৪ জন গ্রহণযোগ্য।"},
    };
    for (const auto& c : cases) {
        const InheritanceResult r = computeMuslimShares(c.counts, {});
        ASSERT_TRUE(r.error);
        EXPECT_EQ(*r.error, c.error);
        EXPECT_TRUE(r.shares.empty());
        // A refused result is blank: the estate counts as wholly unallocated, and even the notes
        // and the counts that a valid result without heirs carries are missing.
        EXPECT_EQ(r.distributed, Frac::zero());
        EXPECT_EQ(r.unallocated, Frac::one());
        EXPECT_TRUE(r.steps.empty());
        EXPECT_TRUE(r.notes.empty());
        EXPECT_TRUE(r.counts.empty());
        EXPECT_TRUE(r.rulesByHeir.empty());
    }
    // Four wives are accepted and share one eighth with a son.
    const InheritanceResult four = computeMuslimShares(countsOf({{"wife", 4}, {"son", 1}}), {});
    ASSERT_FALSE(four.error);
    EXPECT_EQ(sharesOf(four), (ShareList{{"wife", "1/8"}, {"son", "7/8"}}));
}

// The spouse is kept out of radd, so with nobody else to raise, the husband stays at 1/2 and the
// other 1/2 is reported as unallocated.
TEST(MuslimShares, SpouseAloneLeavesTheRestUnallocated) {
    const InheritanceResult r = computeMuslimShares(countsOf({{"husband", 1}}), {});
    ASSERT_FALSE(r.error);
    EXPECT_EQ(sharesOf(r), (ShareList{{"husband", "1/2"}}));
    EXPECT_EQ(r.unallocated, Frac(1, 2));
    expectConsistentTotals(r);
    EXPECT_EQ(r.notes, (std::vector<std::string>{kNetEstate, kSchool, kNoReturn}));
}

TEST(MuslimShares, NoHeirAtAll) {
    // An empty family is a valid result, not an error. The second list holds names that are no
    // heir keys, so it must behave exactly like the empty one.
    for (const HeirCounts& counts : {HeirCounts(), countsOf({{"deadSon", 2}, {"cousin", 3}})}) {
        const InheritanceResult r = computeMuslimShares(counts, {});
        ASSERT_FALSE(r.error);
        EXPECT_TRUE(r.shares.empty());
        EXPECT_EQ(r.distributed, Frac::zero());
        EXPECT_EQ(r.unallocated, Frac::one());
        EXPECT_EQ(r.notes, (std::vector<std::string>{kNetEstate, kSchool, kNoReturn}));
        // The 29 keys are all counted, unknown keys are not.
        EXPECT_EQ(r.counts.size(), 29u);
        EXPECT_FALSE(r.counts.contains("deadSon"));
    }
}

// Unreadable, negative and infinite values become 0 instead of an error, and 1.6 is cut to 1, not
// rounded to 2. The counts in the result show what was read.
TEST(MuslimShares, CountsAreReadLeniently) {
    HeirCounts counts;
    counts.set("son", HeirCountValue(std::string("2")));
    counts.set("daughter", HeirCountValue(std::string("abc")));
    counts.set("father", HeirCountValue(std::numeric_limits<double>::quiet_NaN()));
    counts.set("mother", HeirCountValue(std::int64_t{-1}));
    counts.set("wife", HeirCountValue(1.6));
    counts.set("fullBrother", HeirCountValue(std::string("Infinity")));
    counts.set("sonSon", HeirCountValue(std::numeric_limits<double>::infinity()));
    const InheritanceResult r = computeMuslimShares(counts, {});
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.counts.value("son"), 2);
    EXPECT_EQ(r.counts.value("daughter"), 0);
    EXPECT_EQ(r.counts.value("father"), 0);
    EXPECT_EQ(r.counts.value("mother"), 0);
    EXPECT_EQ(r.counts.value("wife"), 1);
    EXPECT_EQ(r.counts.value("fullBrother"), 0);
    EXPECT_EQ(r.counts.value("sonSon"), 0);
    EXPECT_EQ(sharesOf(r), (ShareList{{"wife", "1/8"}, {"son", "7/8"}}));
}

TEST(MuslimShares, ReadingOfCountTexts) {
    // Surrounding spaces, a sign, a fraction and an exponent are accepted, but the text has to be
    // a number to its end: "2x" gives 0, not 2. "1e400" is beyond the range of a double and counts
    // as unreadable, like "inf".
    const struct {
        const char* text;
        std::int64_t count;
    } cases[] = {{"2", 2}, {" 3 ", 3}, {"2.9", 2}, {"1e1", 10}, {"+4", 4}, {"-1", 0},
                 {"", 0},  {"abc", 0}, {"NaN", 0}, {"inf", 0},  {"2x", 0}, {"1e400", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(readHeirCount(HeirCountValue(std::string(c.text))), c.count) << c.text;
    }
    EXPECT_EQ(readHeirCount(HeirCountValue()), 0);
    EXPECT_EQ(readHeirCount(HeirCountValue(std::int64_t{7})), 7);
}

// A count no family can hold (beyond a million million persons of one kind) is taken as
// unreadable: the pair rule doubles counts and the estate sums them, which would run past 64 bits.
TEST(MuslimShares, CountsBeyondAnyFamilyAreUnreadable) {
    // The limit itself is accepted as an integer, a floating-point number and text; one above it
    // gives 0, not the limit. 9.3e18 lies above the largest 64-bit integer, about 9.22e18, so its
    // range has to be tested before it is converted.
    const struct {
        HeirCountValue value;
        std::int64_t count;
    } cases[] = {
        {HeirCountValue(std::int64_t{1'000'000'000'000}), 1'000'000'000'000},
        {HeirCountValue(std::int64_t{1'000'000'000'001}), 0},
        {HeirCountValue(std::numeric_limits<std::int64_t>::max()), 0},
        {HeirCountValue(1e12), 1'000'000'000'000},
        {HeirCountValue(9.3e18), 0},
        {HeirCountValue(std::string("9223372036854775807")), 0},
        {HeirCountValue(std::string("1e12")), 1'000'000'000'000},
    };
    for (const auto& c : cases) EXPECT_EQ(readHeirCount(c.value), c.count);

    // A son counted beyond reading leaves the daughter as the only child.
    HeirCounts counts;
    // Read as 0, the son is not in the family at all: the daughter gets 1/2 by rule and the rest
    // by radd. Cut down to the limit instead, he would leave her a tiny part of the residue.
    counts.set("son", HeirCountValue(std::numeric_limits<std::int64_t>::max()));
    counts.set("daughter", HeirCountValue(std::int64_t{1}));
    const InheritanceResult r = computeMuslimShares(counts, {});
    ASSERT_FALSE(r.error);
    EXPECT_EQ(sharesOf(r), (ShareList{{"daughter", "1"}}));
    expectConsistentTotals(r);
}
// Section 4: a pre-deceased child's living children take the parent's share 2:1.
TEST(MuslimShares, PreDeceasedSonBranch) {
    // The dead son counts as a second son, so each son-head gets 1/2; the branch divides its 1/2
    // into 3 parts, 1/3 for his son and 1/6 for his daughter. The empty id is replaced by one made
    // from the position, "pre_1".
    const InheritanceResult r = computeMuslimShares(countsOf({{"son", 1}}), {{"", "son", 1, 1, 0}});
    ASSERT_FALSE(r.error);
    EXPECT_EQ(sharesOf(r),
              (ShareList{{"son", "1/2"}, {"pre_1_son", "1/3"}, {"pre_1_daughter", "1/6"}}));
    EXPECT_EQ(r.counts.value("son"), 1);
    EXPECT_EQ(r.counts.value("pre_1_son"), 1);
    EXPECT_EQ(r.counts.value("pre_1_daughter"), 1);
    EXPECT_EQ(r.distributed, Frac::one());
    expectConsistentTotals(r);
    ASSERT_FALSE(r.steps.empty());
    EXPECT_EQ(r.steps.back(), kSection4Summary);
    // The branch line is filed under the branch but is no step of its own.
    EXPECT_EQ(rulesOf(r, "pre_1_son"), (std::vector<std::string>{kSonsAlone, kSection4Son}));
    EXPECT_EQ(rulesOf(r, "pre_1_daughter"), rulesOf(r, "pre_1_son"));
    EXPECT_EQ(std::count(r.steps.begin(), r.steps.end(), kSection4Son), 0);
}

TEST(MuslimShares, PreDeceasedDaughterAloneTakesAllThroughRadd) {
    // With the dead daughter in her place the estate has one daughter: 1/2 by rule, raised to 1 by
    // radd, and all of it passes to her son. The id given here is used as the key's prefix.
    const InheritanceResult r = computeMuslimShares({}, {{"deadDaughter_1", "daughter", 1, 0, 0}});
    ASSERT_FALSE(r.error);
    EXPECT_EQ(sharesOf(r), (ShareList{{"deadDaughter_1_son", "1"}}));
    EXPECT_FALSE(r.shares.contains("daughter"));
    EXPECT_EQ(r.counts.value("daughter"), 0);
    EXPECT_EQ(rulesOf(r, "deadDaughter_1_son"),
              (std::vector<std::string>{kOneDaughter, kRadd, kSection4Daughter}));
    // The branch summary comes after radd, because a branch passes on a share that is already
    // final.
    EXPECT_EQ(r.steps, (std::vector<std::string>{kOneDaughter, kRadd, kSection4Summary}));
}

TEST(MuslimShares, BranchesAmongOtherHeirs) {
    // Wife, one living daughter and two pre-deceased sons (the first with 2 sons and a daughter,
    // the second with a daughter), and a pre-deceased daughter with a son.
    const InheritanceResult r =
        computeMuslimShares(countsOf({{"wife", 1}, {"daughter", 1}}), {{"a", "son", 2, 1, 0},
                                                                       {"b", "son", 0, 1, 0},
                                                                       {"", "daughter", 1, 0, 0},
                                                                       {"empty", "son", 0, 0, 0}});
    // The empty branch has no living children and counts for no son; as a third son-head it would
    // lower each son-head from 7/24 to 7/32. Branch a splits its 7/24 into 5 parts, 4 for two sons
    // = 7/30 and 1 for the daughter = 7/120. In branch b the one daughter takes the whole 7/24.
    // The third has no id and is named by its place in the list.
    ASSERT_FALSE(r.error);
    // Wife 1/8; residue 7/8 to 2 "sons" and 2 "daughters" 2:1: each son-head 7/24, daughter-head
    // 7/48. The living daughter keeps her place among the residuaries; the branch keys follow.
    EXPECT_EQ(sharesOf(r), (ShareList{{"wife", "1/8"},
                                      {"daughter", "7/48"},
                                      {"a_son", "7/30"},
                                      {"a_daughter", "7/120"},
                                      {"b_daughter", "7/24"},
                                      {"pre_3_son", "7/48"}}));
    EXPECT_EQ(r.counts.value("a_son"), 2);
    EXPECT_EQ(r.counts.value("daughter"), 1);
    EXPECT_EQ(r.distributed, Frac::one());
    expectConsistentTotals(r);
    EXPECT_FALSE(r.counts.contains("empty_son"));
}

// Someone who died later was alive to inherit, so the count of 2 already includes this son: he is
// taken out of the group with his 1/2. A pre-deceased child, in contrast, is added to the count.
TEST(MuslimShares, PostDeceasedHeirsKeepTheirOwnShares) {
    const InheritanceResult r =
        computeMuslimShares(countsOf({{"son", 2}}), {}, {{"deadSon_1_estate", "son"}});
    ASSERT_FALSE(r.error);
    EXPECT_EQ(sharesOf(r), (ShareList{{"son", "1/2"}, {"deadSon_1_estate", "1/2"}}));
    EXPECT_EQ(r.counts.value("son"), 1);
    EXPECT_EQ(r.counts.value("deadSon_1_estate"), 1);
    EXPECT_EQ(rulesOf(r, "deadSon_1_estate"),
              (std::vector<std::string>{kSonsAlone, kPostDeceased}));
    expectConsistentTotals(r);
}

TEST(MuslimShares, PostDeceasedEdgeCases) {
    // Ids are made from the position, unknown keys dropped, excluded heirs get nothing, and the
    // only person of a key takes the key's whole share.
    const InheritanceResult r =
        computeMuslimShares(countsOf({{"son", 1}, {"fullBrother", 1}, {"mother", 1}}), {},
                            {{"", "mother"}, {"x", "cousin"}, {"", "fullBrother"}});
    // The son brings the mother to 1/6, and as her key's one person died later, "post_1" takes all
    // of it and her count falls to 0. The unknown "cousin" still uses up its place, so the brother
    // would be "post_3"; the son shuts him out and no entry is made.
    ASSERT_FALSE(r.error);
    EXPECT_EQ(sharesOf(r), (ShareList{{"son", "5/6"}, {"post_1", "1/6"}}));
    EXPECT_EQ(r.counts.value("mother"), 0);
    EXPECT_FALSE(r.shares.contains("post_3"));
    expectConsistentTotals(r);

    // More persons who died later than persons counted never hand out more than the whole.
    const InheritanceResult over =
        computeMuslimShares(countsOf({{"son", 1}}), {}, {{"p1", "son"}, {"p2", "son"}});
    ASSERT_FALSE(over.error);
    // The share is divided by the two persons named, not by the one counted, which would have
    // given each the whole and handed out 2.
    EXPECT_EQ(sharesOf(over), (ShareList{{"p1", "1/2"}, {"p2", "1/2"}}));
    expectConsistentTotals(over);
}

// The copies are taken before the call and compared after it, which would show normalising done in
// place, such as writing the made-up ids or a 0 for the -2 back into the caller's lists.
TEST(MuslimShares, InputsAreNotChanged) {
    const HeirCounts counts = countsOf({{"son", 1}, {"wife", 1}});
    const std::vector<PreDeceasedBranch> branches{{"", "son", -2, 3, 5}};
    const std::vector<PostDeceasedHeir> posts{{"", "son"}};
    const HeirCounts countsBefore = counts;
    const auto branchesBefore = branches;
    const auto postsBefore = posts;
    const InheritanceResult r = computeMuslimShares(counts, branches, posts);
    ASSERT_FALSE(r.error);
    EXPECT_EQ(counts, countsBefore);
    EXPECT_EQ(branches, branchesBefore);
    EXPECT_EQ(posts, postsBefore);
    // The branch's negative sons count as none; its daughters take the pre-deceased son's share,
    // and the one living son's share becomes the estate of the son who died later.
    EXPECT_TRUE(r.shares.contains("pre_1_daughter"));
    EXPECT_FALSE(r.shares.contains("pre_1_son"));
    expectConsistentTotals(r);
}

// Every combination of a few heirs: the shares are positive, add up to what is distributed, and
// whatever the engine gives out is either the whole or leaves the rest unallocated with the note.
TEST(MuslimShares, EveryCombinationAddsUpToTheWhole) {
    // The husband is the one spouse here, since husband and wife together are refused. He has to
    // stay at an even index: counts are 1 + i % 2, and 2 husbands would be an error.
    const char* keys[] = {"husband",
                          "son",
                          "daughter",
                          "sonDaughter",
                          "father",
                          "mother",
                          "paternalGrandmother",
                          "fullSister",
                          "consanguineSister",
                          "uterineBrother",
                          "paternalUncle"};
    constexpr int kKeys = sizeof(keys) / sizeof(keys[0]);
    const std::vector<std::vector<PreDeceasedBranch>> branchLists{{}, {{"", "daughter", 1, 1, 0}}};
    // The low 11 bits choose the heirs and the bit above them the branch list, 4096 rounds in all.
    // Mask 0 has neither heirs nor branch; mask 2048 has the branch of a dead daughter alone. A
    // third branch list would need the bound raised with it, because mask >> kKeys is the index.
    for (int mask = 0; mask < (1 << kKeys) * 2; ++mask) {
        HeirCounts counts;
        for (int i = 0; i < kKeys; ++i) {
            if (mask & (1 << i)) counts.set(keys[i], HeirCountValue(std::int64_t{1 + i % 2}));
        }
        const InheritanceResult r = computeMuslimShares(counts, branchLists[mask >> kKeys]);
        ASSERT_FALSE(r.error);
        SCOPED_TRACE(mask);
        expectConsistentTotals(r);
        const bool allGiven = r.distributed == Frac::one();
        const bool noted = std::find(r.notes.begin(), r.notes.end(), kNoReturn) != r.notes.end();
        // Exactly one of the two must hold. A husband alone gets 1/2 and the note; another heir
        // beside him brings the total to 1 by residue, awl or radd, and the note must be absent.
        EXPECT_NE(allGiven, noted);
        for (const auto& [key, share] : r.shares) EXPECT_FALSE(rulesOf(r, key).empty()) << key;
        // Stops after the first bad combination, so one mistake is not reported thousands of
        // times.
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace quillmark
