/*
 * Runs whole estates through computeEstate and compares the rows, notes, detail counts and errors
 * that come back. A test sets how many heirs of a kind there are, then gives single dead heirs a
 * timing or surviving family by position, and computes. The rows are flattened for comparison, and
 * their exact fractions are added up against what the engine distributed. Further tests check the
 * labels of heir keys, the lookup of death timings and the parsing of typed asset amounts, without
 * going through the rows.
 */
#include "calculators/inheritance/estate_computation.h"

#include <gtest/gtest.h>

#include "calculators/inheritance/share_fractions.h"

namespace quillmark {
namespace {

// Holds the part of a row that the tests compare as a whole, with the share as text such as
// "7/16". The group's share and its rules are left out, so tests that care about them check them
// separately.
struct RowView {
    std::string key;
    std::string label;
    // Counts from zero within the rows of one key, while count repeats the group's size on each of
    // them: three brothers give 0, 1, 2, each with count 3.
    std::int64_t index;
    std::int64_t count;
    std::string personShare;
    bool operator==(const RowView&) const = default;
};

std::vector<RowView> rowsOf(const EstateComputation& c) {
    std::vector<RowView> out;
    for (const EstatePersonRow& r : c.rows) {
        out.push_back({r.key, r.label, r.index, r.count, r.personShare.toString()});
    }
    return out;
}

// Every person's share adds up to what the engine distributed.
void expectRowsAddUp(const EstateComputation& c) {
    Frac total = Frac::zero();
    for (const EstatePersonRow& r : c.rows) {
        // Fractions are compared exactly, with no rounding margin: three persons at 1/6 must give
        // a group share of exactly 1/2.
        EXPECT_EQ(fracTimesInt(r.personShare, r.count), r.groupShare) << r.key;
        // Added once per row, without the count, because a group already has one row for each
        // person. Multiplying here would count a group of three three times over.
        total = total + r.personShare;
    }
    EXPECT_EQ(total, c.result.distributed);
}

const std::string kSonsAlone = "পুত্র একমাত্র আসাবা হিসেবে সম্পূর্ণ অবশিষ্ট অংশ পাবেন।";

TEST(EstateComputation, DeadSonWithoutDetailsDiedAfterTheDeceased) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("wife", 1);
    input.setCount("son", 1);
    // No timing is set, so this son counts as having died later and inherits beside the living
    // one. The wife takes 1/8, and the remaining 7/8 is halved into 7/16 for the son and 7/16 for
    // the dead son's own estate.
    input.setCount("deadSon", 1);
    const EstateComputation c = computeEstate(input);
    ASSERT_FALSE(c.hasError());
    EXPECT_EQ(rowsOf(c), (std::vector<RowView>{
                             {"wife", "স্ত্রী", 0, 1, "1/8"},
                             {"son", "পুত্র", 0, 1, "7/16"},
                             {"deadSon_1_estate", "পরে-মৃত পুত্র ১-এর পৃথক ত্যক্ত সম্পত্তি", 0, 1, "7/16"},
                         }));
    EXPECT_EQ(c.result.distributed, Frac::one());
    expectRowsAddUp(c);
    // The fallback of -1 tells a stored zero from a missing key: a dead heir without details must
    // still have his counts written out as zeros.
    EXPECT_EQ(c.counts.value("deadSon_1_spouse", -1), 0);
    EXPECT_EQ(c.counts.value("deadSon_1_son", -1), 0);
    EXPECT_EQ(c.counts.value("deadSon_1_daughter", -1), 0);
}

TEST(EstateComputation, BranchesEstatesAndLabels) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("mother", 1);
    input.setCount("deadSon", 2);
    // Positions here start at zero, but the number inside a key starts at one, so position 0
    // appears below as deadSon_1.
    input.setTiming("deadSon", 0, DeathTiming::pre);
    input.detailAt("deadSon", 0).sons = 2;
    input.setCount("deadSister", 2);
    input.setTiming("deadSister", 1, DeathTiming::pre);
    input.detailAt("deadSister", 1).daughters = 1;

    // The mother takes 1/6, and the other 5/6 is split evenly between the two dead sons, 5/12
    // each. The first son's part passes to his two sons at 5/24 each; the second died later, so
    // his 5/12 stays together as one estate row.
    const EstateComputation c = computeEstate(input);
    ASSERT_FALSE(c.hasError());
    EXPECT_EQ(rowsOf(c), (std::vector<RowView>{
                             {"mother", "মাতা", 0, 1, "1/6"},
                             {"deadSon_1_son", "মৃত পুত্র (আগে মৃত) ১ এর পুত্র", 0, 2, "5/24"},
                             {"deadSon_1_son", "মৃত পুত্র (আগে মৃত) ১ এর পুত্র", 1, 2, "5/24"},
                             {"deadSon_2_estate", "পরে-মৃত পুত্র ২-এর পৃথক ত্যক্ত সম্পত্তি", 0, 1, "5/12"},
                         }));
    expectRowsAddUp(c);
    EXPECT_EQ(c.result.distributed, Frac::one());
    // The sister who died later is counted as a full sister (shut out by the son here); the one
    // who died first only leaves a note.
    EXPECT_EQ(c.result.counts.value("fullSister"), 1);
    EXPECT_EQ(c.notes.front(), "আগে-মৃত বোন ২-এর সন্তানরা ধারা ৪-এ প্রতিনিধি নয়।");
    // Her daughter is still counted although she gets no row, and the count's key can still be
    // turned into a label.
    EXPECT_EQ(c.counts.value("deadSister_2_daughter"), 1);
    EXPECT_EQ(estateKeyLabel(InheritanceLaw::muslim, "deadSister_2_daughter", c.deathTiming),
              "মৃত বোন (আগে মৃত) ২ এর কন্যা (ভাগনি)");
    // The first sister was given no timing, so her label says she died later. The timing comes
    // from the computation, not from the key.
    EXPECT_EQ(estateKeyLabel(InheritanceLaw::muslim, "deadSister_1_son", c.deathTiming),
              "মৃত বোন (পরে মৃত) ১ এর পুত্র (ভাগিনা)");
}

// Both dead heirs died first and left no children, so each adds a note of its own and neither
// takes a share.
TEST(EstateComputation, NotesAreOwnNotesThenStepsThenMarkedCautions) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("son", 1);
    input.setCount("deadDaughter", 1);
    input.setTiming("deadDaughter", 0, DeathTiming::pre);
    input.setCount("deadBrother", 1);
    input.setTiming("deadBrother", 0, DeathTiming::pre);

    const EstateComputation c = computeEstate(input);
    ASSERT_FALSE(c.hasError());
    std::vector<std::string> expected{
        "আগে-মৃত কন্যা ১-এর জীবিত সন্তান না থাকায় ধারা ৪-এর শাখা তৈরি হয়নি।",
        "আগে-মৃত ভাই ১-এর সন্তানরা ধারা ৪-এ প্রতিনিধি নয়।",
        kSonsAlone,
    };
    // The engine's cautions are read from the result instead of being spelled out, so this proves
    // their place and their mark, not their wording. The size check below keeps the loop from
    // passing with no cautions at all.
    for (const std::string& note : c.result.notes) expected.push_back("⚠️ " + note);
    EXPECT_EQ(c.notes, expected);
    EXPECT_EQ(c.result.notes.size(), 2u);
    EXPECT_EQ(rowsOf(c), (std::vector<RowView>{{"son", "পুত্র", 0, 1, "1"}}));
}

TEST(EstateComputation, DeadBrotherAfterTheDeceasedHasAnEstate) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("husband", 1);
    input.setCount("deadBrother", 1);
    // The brother's widow is counted and can be labelled, but gets no row: his half goes to his
    // estate as one unit, and the people he left take no direct share here.
    input.detailAt("deadBrother", 0).spouses = 1;
    const EstateComputation c = computeEstate(input);
    ASSERT_FALSE(c.hasError());
    EXPECT_EQ(rowsOf(c),
              (std::vector<RowView>{
                  {"husband", "স্বামী", 0, 1, "1/2"},
                  {"deadBrother_1_estate", "পরে-মৃত ভাই ১-এর পৃথক ত্যক্ত সম্পত্তি", 0, 1, "1/2"},
              }));
    EXPECT_EQ(c.counts.value("deadBrother_1_spouse"), 1);
    EXPECT_EQ(estateKeyLabel(InheritanceLaw::muslim, "deadBrother_1_spouse", c.deathTiming),
              "মৃত ভাই (পরে মৃত) ১ এর স্ত্রী (ভাবি)");
}

TEST(EstateComputation, OneRowPerPerson) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("husband", 1);
    input.setCount("fullBrother", 3);
    const EstateComputation c = computeEstate(input);
    ASSERT_FALSE(c.hasError());
    EXPECT_EQ(rowsOf(c), (std::vector<RowView>{
                             {"husband", "স্বামী", 0, 1, "1/2"},
                             {"fullBrother", "সহোদর ভাই", 0, 3, "1/6"},
                             {"fullBrother", "সহোদর ভাই", 1, 3, "1/6"},
                             {"fullBrother", "সহোদর ভাই", 2, 3, "1/6"},
                         }));
    // Row 1 is the first of the three brothers. It carries the share of the whole group, 1/2,
    // beside his own 1/6, and the same rules that the engine recorded for the key.
    EXPECT_EQ(c.rows[1].groupShare, Frac(1, 2));
    EXPECT_EQ(c.rows[1].rules, c.result.rulesByHeir.value("fullBrother"));
    expectRowsAddUp(c);
}

TEST(EstateComputation, HinduDeadSons) {
    EstateInput input(InheritanceLaw::hindu);
    input.setCount("son", 1);
    input.setCount("deadSon", 3);
    // The first left three widows and no son: still a branch, with one widow. The second left
    // neither widow nor son: no branch. The third left a widow and two sons.
    input.detailAt("deadSon", 0).spouses = 3;
    input.detailAt("deadSon", 2).sons = 2;
    input.detailAt("deadSon", 2).spouses = 1;

    // The living son and the two branches make three equal parts of 1/3. The first branch's widow
    // keeps her part whole; the third branch divides its part among two sons and a widow, 1/9
    // each.
    const EstateComputation c = computeEstate(input);
    ASSERT_FALSE(c.hasError());
    EXPECT_EQ(rowsOf(c), (std::vector<RowView>{
                             {"son", "পুত্র", 0, 1, "1/3"},
                             {"deadSon_1_widow", "আগে-মৃত পুত্র ১-এর বিধবা স্ত্রী", 0, 1, "1/3"},
                             {"deadSon_3_son", "মৃত পুত্র ৩ এর পুত্র (পৌত্র)", 0, 2, "1/9"},
                             {"deadSon_3_son", "মৃত পুত্র ৩ এর পুত্র (পৌত্র)", 1, 2, "1/9"},
                             {"deadSon_3_widow", "আগে-মৃত পুত্র ৩-এর বিধবা স্ত্রী", 0, 1, "1/9"},
                         }));
    expectRowsAddUp(c);
    EXPECT_EQ(c.result.distributed, Frac::one());
    EXPECT_EQ(estateKeyLabel(InheritanceLaw::hindu, "deadSon_1_spouse", c.deathTiming),
              "মৃত পুত্র ১ এর স্ত্রী");
    // The Hindu catalogue's labels name the other heirs.
    EXPECT_EQ(estateKeyLabel(InheritanceLaw::hindu, "widow", c.deathTiming),
              "বিধবা স্ত্রী (জীবনস্বত্ব)");
}

TEST(EstateComputation, EngineErrorGivesNoRows) {
    EstateInput input(InheritanceLaw::hindu);
    input.setCount("deadSon", 1);  // no widow, no son: no branch, and no other heir
    const EstateComputation c = computeEstate(input);
    ASSERT_TRUE(c.hasError());
    // The error is an optional value, so it is read only after the assertion above has shown that
    // it is set; otherwise this line would be undefined behaviour.
    EXPECT_EQ(*c.result.error,
              "সমর্থিত সপিণ্ড তালিকায় কোনো উত্তরাধিকারী পাওয়া যায়নি; সাকুল্য/সমানোদক বা বিশেষ প্রথার "
              "আইনগত যাচাই প্রয়োজন।");
    EXPECT_TRUE(c.rows.empty());
    EXPECT_TRUE(c.notes.empty());
    // The detail counts are still there for the screen.
    EXPECT_EQ(c.counts.value("deadSon_1_son", -1), 0);
}

TEST(EstateComputation, KeyLabels) {
    // Answers "died first" for whatever heir is asked about, so the muslim labels below can be
    // checked without an estate. The estate label still says "died later", which shows that it
    // does not depend on this lookup.
    const DeathTimingLookup allPre = [](std::string_view, std::int64_t) {
        return DeathTiming::pre;
    };
    const struct {
        InheritanceLaw law;
        const char* key;
        const char* label;
    } cases[] = {
        {InheritanceLaw::muslim, "deadSon_1_spouse", "মৃত পুত্র (আগে মৃত) ১ এর স্ত্রী"},
        {InheritanceLaw::muslim, "deadDaughter_2_spouse", "মৃত কন্যা (আগে মৃত) ২ এর স্বামী"},
        {InheritanceLaw::muslim, "deadSister_1_spouse", "মৃত বোন (আগে মৃত) ১ এর স্বামী (ভগ্নিপতি)"},
        {InheritanceLaw::muslim, "deadDaughter_1_son", "মৃত কন্যা (আগে মৃত) ১ এর পুত্র"},
        {InheritanceLaw::muslim, "deadDaughter_1_daughter", "মৃত কন্যা (আগে মৃত) ১ এর কন্যা"},
        {InheritanceLaw::muslim, "deadBrother_12_daughter", "মৃত ভাই (আগে মৃত) ১২ এর কন্যা (ভাতিজি)"},
        {InheritanceLaw::muslim, "deadSister_3_estate", "পরে-মৃত বোন ৩-এর পৃথক ত্যক্ত সম্পত্তি"},
        {InheritanceLaw::muslim, "consanguineBrotherSon", "সৎ ভাই(বৈমাত্রেয়)-এর পুত্র"},
        {InheritanceLaw::muslim, "deadSon_1", "deadSon_1"},
        {InheritanceLaw::muslim, "deadSon_1_son_x", "deadSon_1_son_x"},
        {InheritanceLaw::muslim, "pre_1_son", "pre_1_son"},
        {InheritanceLaw::hindu, "deadSon_2_son", "মৃত পুত্র ২ এর পুত্র (পৌত্র)"},
        {InheritanceLaw::hindu, "deadSon_2_daughter", "deadSon_2_daughter"},
        {InheritanceLaw::hindu, "deadDaughter_1_son", "deadDaughter_1_son"},
    };
    // Keys that do not fit the pattern of heir, number and known ending come back unchanged, as
    // deadSon_1 and deadSon_1_son_x do. Under hindu law the same happens to dead daughters and to
    // a dead son's daughter.
    for (const auto& c : cases) {
        EXPECT_EQ(estateKeyLabel(c.law, c.key, allPre), c.label) << c.key;
    }
}

TEST(EstateComputation, DeathTimingOf) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("deadSon", 2);
    input.setTiming("deadSon", 1, DeathTiming::pre);
    // The number passed here starts at one, as in the keys, so 2 finds the timing set at position
    // 1. Numbers outside the count, such as 0 and 3, and kinds that were not entered give "died
    // later" instead of failing.
    EXPECT_EQ(deathTimingOf(input, "deadSon", 1), DeathTiming::post);
    EXPECT_EQ(deathTimingOf(input, "deadSon", 2), DeathTiming::pre);
    EXPECT_EQ(deathTimingOf(input, "deadSon", 3), DeathTiming::post);
    EXPECT_EQ(deathTimingOf(input, "deadSon", 0), DeathTiming::post);
    EXPECT_EQ(deathTimingOf(input, "deadBrother", 1), DeathTiming::post);

    // A computation keeps the timings it was computed with.
    const EstateComputation c = computeEstate(input);
    // Changes the input after computing. The result must not follow, or labels made later would
    // disagree with the rows already computed.
    input.setTiming("deadSon", 1, DeathTiming::post);
    EXPECT_EQ(c.deathTiming("deadSon", 2), DeathTiming::pre);
}

TEST(EstateComputation, ComputeFillsMissingDetailsOnly) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("deadDaughter", 1);
    input.setCount("son", 2);
    const EstateInput before = input;
    // The result is dropped because only the input matters here: a dead daughter without details
    // must not leave new entries in the caller's counts or details.
    computeEstate(input);
    EXPECT_EQ(input.counts(), before.counts());
    EXPECT_EQ(input.deadHeirDetails(), before.deadHeirDetails());
}

TEST(EstateComputation, CopyAssetAmounts) {
    EstateInput input(InheritanceLaw::muslim);
    // The texts are in the order land, gold, silver, money. Bengali digits and grouping commas are
    // understood, while text that is no number and empty text both give zero.
    copyAssetAmounts(input, "১২.৫", "1,000", "abc", "");
    EXPECT_DOUBLE_EQ(input.land, 12.5);
    EXPECT_DOUBLE_EQ(input.gold, 1000);
    EXPECT_DOUBLE_EQ(input.silver, 0);
    EXPECT_DOUBLE_EQ(input.money, 0);
    // The second call replaces the amounts of the first, so land falls from 12.5 back to 0. NaN
    // and Infinity are refused although many number parsers accept them, "।" works as a decimal
    // point, and blanks around a number are ignored.
    copyAssetAmounts(input, "NaN", "Infinity", "৩।২৫", " 500 ");
    EXPECT_DOUBLE_EQ(input.land, 0);
    EXPECT_DOUBLE_EQ(input.gold, 0);
    EXPECT_DOUBLE_EQ(input.silver, 3.25);
    EXPECT_DOUBLE_EQ(input.money, 500);
}

}  // namespace
}  // namespace quillmark
