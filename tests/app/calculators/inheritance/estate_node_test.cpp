/*
 * Exercises the node that stands for one dead person's part of the main estate, from its empty
 * state to its report name. A test fills in the living heirs, the branches of children who died
 * first and the heirs who died later, then calls computeEstateNode. That call either stores a
 * message in the node and returns false, or replaces its rows and creates a further node for each
 * later-dead person. Shares are exact fractions, held both within the node and as a part of the
 * main estate. Other tests cover labels, the sex read from a key, the heirs a node offers and the
 * texts shown for it.
 */
#include "calculators/inheritance/estate_node.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "calculators/inheritance/later_phases.h"
#include "calculators/inheritance/share_fractions.h"

namespace quillmark {
namespace {

// Starts in phase 2 with the whole estate as its share unless a test gives another, so in most
// tests the share within the node equals the share of the main estate.
EstateNode maleNode(Frac share = Frac::one()) {
    return EstateNode(2, false, share, "পুত্র");
}

std::vector<std::string> entryKeys(const std::vector<HeirCountGroup>& groups) {
    std::vector<std::string> keys;
    for (const HeirCountGroup& g : groups) {
        for (const HeirCountEntry& e : g.entries) keys.push_back(e.key);
    }
    return keys;
}

bool offers(const std::vector<HeirCountGroup>& groups, const std::string& key) {
    const auto keys = entryKeys(groups);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Each person's share of the main estate, times the persons, adds up to the node's share.
void expectRowsAddUpToTheNodesShare(const EstateNode& node) {
    Frac total = Frac::zero();
    for (const HeirGroupRow& row : node.groupRows) {
        // A row holds both views of a share, and this ties them together: in a node worth 1/4, a
        // wife's 1/8 must be 1/32 of the main estate.
        EXPECT_EQ(row.perPersonOfWhole, node.share * row.perPerson);
        // Multiplied by the count because a row here stands for a whole group, not for one person.
        total = total + fracTimesInt(row.perPersonOfWhole, row.count);
    }
    EXPECT_EQ(total, node.share);
}

TEST(EstateNode, MadeWithEmptyInputsAndARunningId) {
    const EstateNode a(2, true, Frac(1, 4), "কন্যা");
    const EstateNode b(3, false, Frac(1, 8), "পুত্র ২");
    ASSERT_EQ(a.id.rfind("node-", 0), 0u);
    ASSERT_EQ(b.id.rfind("node-", 0), 0u);
    // Skips the five characters of "node-" and compares the numbers. The ids follow each other
    // because no other node is made between these two.
    EXPECT_EQ(std::stoll(b.id.substr(5)), std::stoll(a.id.substr(5)) + 1);
    EXPECT_EQ(a.phase, 2);
    EXPECT_TRUE(a.female);
    EXPECT_EQ(a.share, Frac(1, 4));
    EXPECT_EQ(a.displayName, "কন্যা");
    EXPECT_TRUE(a.deceasedName.empty());
    EXPECT_TRUE(a.counts.empty());
    EXPECT_FALSE(a.computed);
    EXPECT_FALSE(a.error);
    EXPECT_TRUE(a.groupRows.empty());
    EXPECT_TRUE(a.laterDeadPersons.empty());
}

TEST(EstateNode, MuslimComputationScalesToTheMainEstate) {
    EstateNode node = maleNode(Frac(1, 4));
    node.counts.set("wife", 1);
    node.counts.set("son", 2);
    node.counts.set("daughter", 1);
    ASSERT_TRUE(computeEstateNode(InheritanceLaw::muslim, node));
    EXPECT_TRUE(node.computed);
    EXPECT_FALSE(node.error);
    // Wife 1/8; 7/8 to two sons and a daughter 2:1 (7/20 each son, 7/40 the daughter).
    const std::vector<HeirGroupRow> expected{
        {"স্ত্রী", 1, Frac(1, 8), Frac(1, 32), false},
        {"পুত্র", 2, Frac(7, 20), Frac(7, 80), false},
        {"কন্যা", 1, Frac(7, 40), Frac(7, 160), false},
    };
    // The last fraction in each row is the node's 1/4 times the one before it, so each son's 7/20
    // becomes 7/80.
    EXPECT_EQ(node.groupRows, expected);
    EXPECT_FALSE(node.steps.empty());
    expectRowsAddUpToTheNodesShare(node);
}

TEST(EstateNode, CountChecks) {
    const struct {
        InheritanceLaw law;
        const char* key;
        std::int64_t count;
        const char* message;
    } cases[] = {
        {InheritanceLaw::muslim, "son", 100, "পুত্র: অনুমোদিত সর্বোচ্চ সংখ্যা ৯৯।"},
        {InheritanceLaw::muslim, "mother", 2, "মাতা: অনুমোদিত সর্বোচ্চ সংখ্যা ১।"},
        {InheritanceLaw::muslim, "wife", 5, "স্ত্রী: অনুমোদিত সর্বোচ্চ সংখ্যা ৪।"},
        {InheritanceLaw::hindu, "mother", 2, "মাতা (সীমিত স্বত্ব): অনুমোদিত সর্বোচ্চ সংখ্যা ১।"},
        {InheritanceLaw::hindu, "sonSon", 100, "পৌত্র: অনুমোদিত সর্বোচ্চ সংখ্যা ৯৯।"},
    };
    for (const auto& c : cases) {
        // A fresh node for each case keeps an earlier message from hiding a missing one, and lets
        // the last check show that a refused count leaves the node uncomputed.
        EstateNode node = maleNode();
        node.counts.set(c.key, c.count);
        EXPECT_FALSE(computeEstateNode(c.law, node));
        // The message starts with the heir's label under the given law, so the same key "mother"
        // reads differently in the two mother cases.
        EXPECT_EQ(node.error.value_or(""), c.message);
        EXPECT_FALSE(node.computed);
    }
    // At the maximum the count is accepted.
    EstateNode node = maleNode();
    node.counts.set("son", 99);
    EXPECT_TRUE(computeEstateNode(InheritanceLaw::muslim, node));
}

TEST(EstateNode, BranchChecksAndTheLastMessageWins) {
    const struct {
        InheritanceLaw law;
        // The numbers in a branch are its living sons, daughters and widows, in that order.
        std::vector<BranchInput> branches;
        bool tooManySons;
        const char* message;
    } cases[] = {
        {InheritanceLaw::hindu,
         {{"hindu-son", 0, 0, 2}},
         false,
         "একটি শাখায় বিধবা স্ত্রীর সংখ্যা সর্বোচ্চ ১ দিন।"},
        {InheritanceLaw::hindu,
         {{"hindu-son", 0, 0, 0}},
         false,
         "যোগ করা আগে-মৃত পুত্রের শাখায় জীবিত বিধবা বা পুত্র দিন।"},
        {InheritanceLaw::muslim,
         {{"son", 0, 0, 0}},
         false,
         "যোগ করা আগে-মৃত শাখায় কমপক্ষে একজন জীবিত পুত্র বা কন্যা দিন।"},
        {InheritanceLaw::muslim,
         {{"daughter", -1, 0, 0}},
         false,
         "যোগ করা আগে-মৃত শাখায় কমপক্ষে একজন জীবিত পুত্র বা কন্যা দিন।"},
        {InheritanceLaw::muslim,
         {{"son", 0, 0, 0}},
         true,
         "যোগ করা আগে-মৃত শাখায় কমপক্ষে একজন জীবিত পুত্র বা কন্যা দিন।"},
        {InheritanceLaw::hindu, {{"hindu-son", 1, 0, 0}}, true, "পুত্র: অনুমোদিত সর্বোচ্চ সংখ্যা ৯৯।"},
    };
    for (const auto& c : cases) {
        EstateNode node = maleNode();
        // 100 is one above the limit of 99, so these cases have a bad count as well. When the
        // branch is bad too, its message replaces the one about the count; when the branch is in
        // order, the count's message stays.
        node.counts.set("son", c.tooManySons ? 100 : 1);
        node.branchInputs = c.branches;
        // A branch needs someone living to receive its part. A count of -1 sons is no better than
        // zero, and a hindu branch may have at most one widow.
        EXPECT_FALSE(computeEstateNode(c.law, node));
        EXPECT_EQ(node.error.value_or(""), c.message);
    }
}

TEST(EstateNode, LaterDeadCountAboveTheLivingCount) {
    EstateNode node = maleNode();
    node.counts.set("son", 1);
    node.laterDeadCounts.set("son", 2);
    EXPECT_FALSE(computeEstateNode(InheritanceLaw::muslim, node));
    EXPECT_EQ(node.error.value_or(""), "পুত্র: পরে মৃত সংখ্যা জীবিত সংখ্যার বেশি হতে পারে না।");
    // The check can also be called by itself and gives the same message that the full computation
    // stored.
    EXPECT_EQ(checkLaterDeadCounts(InheritanceLaw::muslim, node), node.error);

    node.laterDeadCounts.set("son", 1);
    // No living full brother was entered, which counts as zero, so a single later-dead one is
    // already too many. The son's 1 out of 1 is accepted, which is why the message names the
    // brother.
    node.laterDeadCounts.set("fullBrother", 1);
    EXPECT_EQ(checkLaterDeadCounts(InheritanceLaw::muslim, node).value_or(""),
              "সহোদর ভাই: পরে মৃত সংখ্যা জীবিত সংখ্যার বেশি হতে পারে না।");
    node.laterDeadCounts.remove("fullBrother");
    EXPECT_FALSE(checkLaterDeadCounts(InheritanceLaw::muslim, node));
}

TEST(EstateNode, BranchIdsAndLabels) {
    EstateNode node = maleNode(Frac(1, 2));
    node.counts.set("son", 1);
    // Branches are numbered separately for each kind: the two sons' branches get 1 and 2, and the
    // daughter's starts again at 1.
    node.branchInputs = {{"son", 1, 0, 0}, {"son", 0, 1, 0}, {"daughter", 2, 0, 0}};
    ASSERT_TRUE(computeEstateNode(InheritanceLaw::muslim, node));
    std::vector<std::string> labels;
    for (const HeirGroupRow& row : node.groupRows) labels.push_back(row.label);
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "পুত্র",
                          "আগে-মৃত পুত্র শাখা ১-এর পুত্র",
                          "আগে-মৃত পুত্র শাখা ২-এর কন্যা",
                          "আগে-মৃত কন্যা শাখা ১-এর পুত্র",
                      }));
    expectRowsAddUpToTheNodesShare(node);

    EstateNode hindu = maleNode(Frac(1, 3));
    hindu.counts.set("widow", 1);
    hindu.branchInputs = {{"hindu-son", 1, 0, 1}};
    // The widow takes 1/2 and the branch the other 1/2, which its son and widow share at 1/4 each.
    // Times the node's 1/3, that is 1/6 and twice 1/12 of the main estate.
    ASSERT_TRUE(computeEstateNode(InheritanceLaw::hindu, hindu));
    const std::vector<HeirGroupRow> expected{
        {"বিধবা স্ত্রী (সীমিত স্বত্ব)", 1, Frac(1, 2), Frac(1, 6), false},
        {"আগে-মৃত পুত্র শাখা ১-এর পুত্র", 1, Frac(1, 4), Frac(1, 12), false},
        {"আগে-মৃত পুত্র শাখা ১-এর বিধবা স্ত্রী", 1, Frac(1, 4), Frac(1, 12), false},
    };
    EXPECT_EQ(hindu.groupRows, expected);
}

TEST(EstateNode, LaterDeadPersonsBecomeNodesOfTheNextPhase) {
    for (const std::int64_t dead : {2, 1}) {
        EstateNode node = maleNode(Frac(1, 2));
        node.counts.set("son", 3);
        node.laterDeadCounts.set("son", dead);
        ASSERT_TRUE(computeEstateNode(InheritanceLaw::muslim, node));
        // The later-dead sons are part of the three entered, not extra to them. The group splits
        // into a living row and a marked one without changing the share per person: 1/3 of the
        // node, or 1/6 of the main estate.
        const std::vector<HeirGroupRow> expected{
            {"পুত্র", 3 - dead, Frac(1, 3), Frac(1, 6), false},
            {"পুত্র", dead, Frac(1, 3), Frac(1, 6), true},
        };
        EXPECT_EQ(node.groupRows, expected);
        ASSERT_EQ(node.laterDeadPersons.size(), static_cast<std::size_t>(dead));
        for (std::int64_t j = 0; j < dead; ++j) {
            const EstateNode& next = *node.laterDeadPersons[static_cast<std::size_t>(j)];
            EXPECT_EQ(next.phase, 3);
            EXPECT_FALSE(next.female);
            // The new node takes over the person's share of the main estate, not the 1/3 within
            // this node, so its own results stay relative to the main estate without looking back
            // at its parent.
            EXPECT_EQ(next.share, Frac(1, 6));
            // The names are numbered only when several of the group died later; a single one keeps
            // the plain label.
            EXPECT_EQ(next.displayName, dead == 1 ? "পুত্র" : (j == 0 ? "পুত্র ১" : "পুত্র ২"));
        }
        expectRowsAddUpToTheNodesShare(node);
    }
}

TEST(EstateNode, FailureKeepsTheLastResultAndSuccessClearsTheError) {
    EstateNode node = maleNode();
    node.counts.set("son", 2);
    node.laterDeadCounts.set("son", 1);
    ASSERT_TRUE(computeEstateNode(InheritanceLaw::muslim, node));
    const auto rows = node.groupRows;
    // Keeps the pointer itself, so the later checks can tell whether the node still holds this
    // same person or a new one.
    const auto firstLaterDead = node.laterDeadPersons.front();

    node.counts.set("husband", 1);  // a man's node offers no husband: not counted, no error
    node.counts.set("wife", 5);
    EXPECT_FALSE(computeEstateNode(InheritanceLaw::muslim, node));
    EXPECT_TRUE(node.error);
    // The flag stays set after a failure because the earlier result is still there. A caller must
    // look at the error as well to know whether the rows match the current input.
    EXPECT_TRUE(node.computed);
    EXPECT_EQ(node.groupRows, rows);
    EXPECT_EQ(node.laterDeadPersons.front(), firstLaterDead);

    node.counts.set("wife", 1);
    ASSERT_TRUE(computeEstateNode(InheritanceLaw::muslim, node));
    EXPECT_FALSE(node.error);
    EXPECT_EQ(node.groupRows.front().label, "স্ত্রী");
    // A new computation makes new later-dead nodes.
    ASSERT_EQ(node.laterDeadPersons.size(), 1u);
    EXPECT_NE(node.laterDeadPersons.front(), firstLaterDead);
}

TEST(EstateNode, EngineErrorIsTheNodesError) {
    EstateNode node = maleNode();
    // With no heirs entered the count checks have nothing to refuse, so the message comes from the
    // engine and ends up in the same field as theirs.
    EXPECT_FALSE(computeEstateNode(InheritanceLaw::hindu, node));
    EXPECT_EQ(node.error.value_or(""),
              "সমর্থিত সপিণ্ড তালিকায় কোনো উত্তরাধিকারী পাওয়া যায়নি; সাকুল্য/সমানোদক বা বিশেষ প্রথার "
              "আইনগত যাচাই প্রয়োজন।");
    EXPECT_FALSE(node.computed);
}

TEST(EstateNode, NegativeLaterDeadCountMakesNoExtraPersons) {
    EstateNode node = maleNode();
    node.counts.set("son", 2);
    node.laterDeadCounts.set("son", -3);
    // Taking -3 away from 2 would give five living sons. The negative count is treated as none
    // instead: one row of two persons, and no node for a later phase.
    ASSERT_TRUE(computeEstateNode(InheritanceLaw::muslim, node));
    const std::vector<HeirGroupRow> expected{{"পুত্র", 2, Frac(1, 2), Frac(1, 2), false}};
    EXPECT_EQ(node.groupRows, expected);
    EXPECT_TRUE(node.laterDeadPersons.empty());
}

TEST(EstateNode, FemaleKeys) {
    const struct {
        const char* key;
        bool female;
    } cases[] = {
        {"wife", true},
        {"widow", true},
        {"daughter", true},
        {"sonDaughter", true},
        {"fullSister", true},
        {"mother", true},
        {"paternalGrandmother", true},
        {"unmarriedDaughter", true},
        {"pre_son_1_daughter", true},
        {"hpre_2_widow", true},
        {"husband", false},
        {"son", false},
        {"daughterSon", false},
        {"sisterSon", false},
        {"fatherSisterSon", false},
        {"pre_daughter_1_son", false},
        {"paternalGrandfather", false},
        // Estates of heirs who died after the deceased follow the dead heir.
        {"deadDaughter_1_estate", true},
        {"deadSister_2_estate", true},
        {"deadSon_1_estate", false},
        {"deadBrother_3_estate", false},
    };
    // The sex follows the person at the end of the key, not the relatives named on the way:
    // pre_daughter_1_son and fatherSisterSon are men.
    for (const auto& c : cases) EXPECT_EQ(isFemaleHeirKey(c.key), c.female) << c.key;
}

TEST(EstateNode, HeirLabels) {
    const struct {
        InheritanceLaw law;
        const char* key;
        const char* label;
    } cases[] = {
        {InheritanceLaw::muslim, "pre_son_1_son", "আগে-মৃত পুত্র শাখা ১-এর পুত্র"},
        {InheritanceLaw::muslim, "pre_daughter_12_daughter", "আগে-মৃত কন্যা শাখা ১২-এর কন্যা"},
        {InheritanceLaw::hindu, "hpre_3_widow", "আগে-মৃত পুত্র শাখা ৩-এর বিধবা স্ত্রী"},
        {InheritanceLaw::muslim, "hpre_1_son", "আগে-মৃত পুত্র শাখা ১-এর পুত্র"},
        {InheritanceLaw::muslim, "fullBrotherSonSon", "সহোদর ভাইয়ের পৌত্র"},
        {InheritanceLaw::hindu, "paternalGrandfather", "পিতামহ"},
        {InheritanceLaw::hindu, "wife", "wife"},
        {InheritanceLaw::muslim, "pre_1_son", "pre_1_son"},
        {InheritanceLaw::muslim, "xyz", "xyz"},
    };
    // Branch labels are built from the key alone, so an hpre key works under muslim law too. A key
    // that the law's list does not know, such as "wife" under hindu law, comes back as it is.
    for (const auto& c : cases) EXPECT_EQ(heirLabel(c.law, c.key), c.label) << c.key;
}

TEST(EstateNode, SpouseEntriesFollowThePersonsSex) {
    const EstateNode man(2, false, Frac(1, 2), "পুত্র");
    const EstateNode woman(2, true, Frac(1, 2), "কন্যা");
    EXPECT_TRUE(offers(nodeCountGroups(InheritanceLaw::muslim, man), "wife"));
    EXPECT_FALSE(offers(nodeCountGroups(InheritanceLaw::muslim, man), "husband"));
    EXPECT_TRUE(offers(nodeCountGroups(InheritanceLaw::muslim, woman), "husband"));
    EXPECT_FALSE(offers(nodeCountGroups(InheritanceLaw::muslim, woman), "wife"));
    EXPECT_TRUE(offers(nodeCountGroups(InheritanceLaw::hindu, man), "widow"));
    EXPECT_FALSE(offers(nodeCountGroups(InheritanceLaw::hindu, woman), "widow"));
    // Nothing else is filtered.
    EXPECT_EQ(entryKeys(nodeCountGroups(InheritanceLaw::muslim, man)).size(), 28u);
    EXPECT_EQ(entryKeys(nodeCountGroups(InheritanceLaw::hindu, woman)).size(), 24u);

    // A later-dead daughter's son is a man: his node offers a widow, not a husband.
    EstateNode mother(2, true, Frac(1, 2), "কন্যা");
    mother.counts.set("daughterSon", 1);
    mother.laterDeadCounts.set("daughterSon", 1);
    ASSERT_TRUE(computeEstateNode(InheritanceLaw::hindu, mother));
    ASSERT_EQ(mother.laterDeadPersons.size(), 1u);
    const EstateNode& grandson = *mother.laterDeadPersons.front();
    EXPECT_TRUE(offers(nodeCountGroups(InheritanceLaw::hindu, grandson), "widow"));
    EXPECT_FALSE(offers(nodeCountGroups(InheritanceLaw::hindu, grandson), "husband"));
}

TEST(EstateNode, LaterDeadAllowed) {
    // Later deaths are followed from phase 2 into phase 3 and no further, so the phase 3 node
    // refuses even a son. In phase 2 the hindu widow is refused while the son is allowed.
    const EstateNode phase2(2, false, Frac(1, 2), "পুত্র");
    const EstateNode phase3(3, false, Frac(1, 4), "পুত্র");
    EXPECT_TRUE(laterDeadAllowed(InheritanceLaw::muslim, phase2, "daughter"));
    EXPECT_TRUE(laterDeadAllowed(InheritanceLaw::hindu, phase2, "son"));
    EXPECT_FALSE(laterDeadAllowed(InheritanceLaw::hindu, phase2, "widow"));
    EXPECT_FALSE(laterDeadAllowed(InheritanceLaw::muslim, phase3, "son"));
}

TEST(EstateNode, PanelTexts) {
    EstateNode node(2, false, Frac(1, 3), "পুত্র ২");
    EXPECT_EQ(phaseText(node), "২য় পর্ব");
    // The share of 1/3 is shown as a percentage of the main estate, with six decimals and Bengali
    // digits.
    EXPECT_EQ(nodeShareText(node), "বণ্টনের জন্য সম্পত্তি: মূল সম্পত্তির ৩৩.৩৩৩৩৩৩%");
    EXPECT_EQ(nodeReportName(node), "পুত্র ২");
    node.deceasedName = "করিম";
    EXPECT_EQ(nodeReportName(node), "করিম");
}

// The name typed for a later-dead person titles that person's report and names its file: the
// blanks around it go, and a name of blanks alone leaves the person's label.
TEST(EstateNode, ReportNameOfTypedName) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"  করিম ", "করিম"},
        {"\tকরিম উদ্দিন\n", "করিম উদ্দিন"},
        {"   ", "পুত্র ২"},
        {"", "পুত্র ২"},
    };
    for (const auto& c : cases) {
        EstateNode node(2, false, Frac(1, 3), "পুত্র ২");
        node.deceasedName = c.typed;
        // The typed text is printed between quotes when a case fails, since blanks, tabs and line
        // ends would otherwise be hard to see.
        EXPECT_EQ(nodeReportName(node), c.shown) << '"' << c.typed << '"';
    }
    EstateNode blank(2, false, Frac(1, 3), "কন্যা");
    blank.deceasedName = "  ";
    // The label stands in for the blank name before the file name is built, so the name part is
    // not simply dropped. The date is written as year, month and day, padded with zeros: 5 March
    // 2026 gives 20260305.
    EXPECT_EQ(nodeReportFileName(InheritanceLaw::muslim, blank, QDate(2026, 3, 5)),
              "উত্তরাধিকার-মুসলিম-কন্যা-20260305.pdf");
}

}  // namespace
}  // namespace quillmark
