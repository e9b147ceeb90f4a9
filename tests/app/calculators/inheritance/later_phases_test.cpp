// The later phases of a calculation: candidates taken from a computed estate, the phase-2 persons
// made from the chosen candidates with their refusals, the pending test over the persons' tree,
// and the legal basis of each law.
#include "calculators/inheritance/later_phases.h"

#include <gtest/gtest.h>

#include "calculators/inheritance/share_fractions.h"

using namespace quillmark;

namespace {

// The label doubles as the key, and the defaults describe a male heir, no estate, with nobody
// chosen.
LaterPhaseCandidate candidate(const std::string& label, Frac share, std::int64_t count,
                              bool estate = false, bool female = false, std::int64_t chosen = 0) {
    LaterPhaseCandidate c;
    c.key = label;
    c.label = label;
    c.share = share;
    c.count = count;
    c.estate = estate;
    c.female = female;
    c.chosen = chosen;
    return c;
}

}  // namespace

TEST(LaterPhasesTest, CandidatesFollowTheSharesOfTheComputedEstate) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("wife", 1);
    input.setCount("son", 2);
    input.setCount("deadDaughter", 1);  // died after the deceased: a separate estate
    const EstateComputation computation = computeEstate(input);
    ASSERT_FALSE(computation.hasError());

    LaterPhasesModel model(InheritanceLaw::muslim);
    // A stale error and a stale node are planted first, so the two checks after the call prove
    // that taking candidates resets the model and does not just refill the list.
    model.error = "old";
    model.nodes.push_back(std::make_shared<EstateNode>(2, false, Frac(1, 2), "x"));
    model.takeCandidatesFrom(computation);

    EXPECT_FALSE(model.error);
    EXPECT_TRUE(model.nodes.empty());
    ASSERT_EQ(model.candidates.size(), computation.result.shares.size());
    std::size_t i = 0;
    for (const auto& [key, share] : computation.result.shares) {
        const LaterPhaseCandidate& c = model.candidates[i++];
        EXPECT_EQ(c.key, key);
        EXPECT_EQ(c.share, share);
        EXPECT_EQ(c.label, estateKeyLabel(InheritanceLaw::muslim, key, computation.deathTiming));
        EXPECT_EQ(c.female, isFemaleHeirKey(key));
        // The suffix has 7 characters. The length is compared first because size() is unsigned and
        // size() - 7 would wrap on a shorter key: "deadSon_1_estate" passes, "son" stops at the
        // length.
        const bool estate = key.size() > 7 && key.substr(key.size() - 7) == "_estate";
        EXPECT_EQ(c.estate, estate) << key;
        // An estate starts out chosen with its one person; the other heirs start at 0 and wait for
        // a choice.
        EXPECT_EQ(c.chosen, estate ? 1 : 0) << key;
        EXPECT_EQ(c.count, estate ? 1 : computation.counts.value(key, 1)) << key;
    }
    // The sons are one candidate of two persons; the dead daughter's estate is a female estate.
    bool sawSons = false, sawEstate = false;
    for (const LaterPhaseCandidate& c : model.candidates) {
        if (c.key == "son") {
            sawSons = true;
            EXPECT_EQ(c.count, 2);
        }
        if (c.estate) {
            sawEstate = true;
            EXPECT_TRUE(c.female);
        }
    }
    // Without the two flags the checks inside the loop would pass unseen if the sons or the estate
    // were missing from the list.
    EXPECT_TRUE(sawSons);
    EXPECT_TRUE(sawEstate);
}

// One candidate is put in beforehand, so an empty list afterwards means it was cleared. The
// failure's text is not copied into the model: its own error stays unset.
TEST(LaterPhasesTest, FailedEstateLeavesNoCandidates) {
    EstateComputation failed;
    failed.result = InheritanceResult::failed("ভুল");
    LaterPhasesModel model;
    model.candidates.push_back(candidate("পুত্র", Frac(1, 1), 1));
    model.takeCandidatesFrom(failed);
    EXPECT_TRUE(model.candidates.empty());
    EXPECT_TRUE(model.nodes.empty());
    EXPECT_FALSE(model.error);
}

// A group's share is split over its whole count, not over the chosen ones: 3/4 for 3 sons is 1/4
// each, so 2 chosen sons make two nodes of 1/4. The other candidate has 0 chosen and makes none.
TEST(LaterPhasesTest, ChosenPersonsBecomePhaseTwoNodesWithEqualShares) {
    LaterPhasesModel model(InheritanceLaw::muslim);
    model.candidates = {candidate("পুত্র", Frac(3, 4), 3, false, false, 2),
                        candidate("স্ত্রী", Frac(1, 4), 1)};
    ASSERT_TRUE(startNextPhase(model));
    EXPECT_FALSE(model.error);
    ASSERT_EQ(model.nodes.size(), 2u);
    EXPECT_EQ(model.nodes[0]->displayName, "পুত্র ১");
    EXPECT_EQ(model.nodes[1]->displayName, "পুত্র ২");
    for (const auto& node : model.nodes) {
        EXPECT_EQ(node->share, Frac(1, 4));
        EXPECT_EQ(node->phase, 2);
        EXPECT_FALSE(node->female);
        EXPECT_FALSE(node->computed);
    }
    // Each press makes fresh persons.
    const std::string firstId = model.nodes[0]->id;
    ASSERT_TRUE(startNextPhase(model));
    EXPECT_NE(model.nodes[0]->id, firstId);
}

// The chosen number 5 is above the count of 1 and still not refused: for an estate it decides
// nothing, and the one node takes the full 1/3. No running number is added to the name.
TEST(LaterPhasesTest, EstateCandidateAlwaysGivesOneNodeNamedByItsLabel) {
    LaterPhasesModel model(InheritanceLaw::muslim);
    model.candidates = {candidate("মৃত কন্যা ১ (পরে মৃত)", Frac(1, 3), 1, true, true, 5)};
    ASSERT_TRUE(startNextPhase(model));
    ASSERT_EQ(model.nodes.size(), 1u);
    EXPECT_EQ(model.nodes[0]->displayName, "মৃত কন্যা ১ (পরে মৃত)");
    EXPECT_TRUE(model.nodes[0]->female);
    EXPECT_EQ(model.nodes[0]->share, Frac(1, 3));
}

// The two refusals differ in what happens to earlier nodes. A hindu widow does not count as a
// choice, so with 0 sons chosen nobody is left and the nodes are cleared; 3 chosen of 2 is an
// input error that leaves them standing.
TEST(LaterPhasesTest, RefusalsKeepOrClearTheNodes) {
    struct Case {
        const char* name;
        InheritanceLaw law;
        std::vector<LaterPhaseCandidate> candidates;
        std::string error;
        bool nodesKept;
    };
    const std::vector<Case> cases = {
        {"hindu widow and unchosen son",
         InheritanceLaw::hindu,
         {candidate("বিধবা স্ত্রী", Frac(1, 2), 1, false, true, 1), candidate("পুত্র", Frac(1, 2), 1)},
         "কমপক্ষে একজন পরে মৃত উত্তরাধিকারী নির্বাচন করুন।",
         false},
        {"more chosen than counted",
         InheritanceLaw::muslim,
         {candidate("কন্যা", Frac(1, 2), 2, false, true, 3)},
         "কন্যা: পরে মৃত সংখ্যা মোট সংখ্যার বেশি হতে পারে না।",
         true},
    };
    for (const Case& c : cases) {
        LaterPhasesModel model(c.law);
        auto former = std::make_shared<EstateNode>(2, false, Frac(1, 2), "আগের");
        model.nodes = {former};
        model.candidates = c.candidates;
        EXPECT_FALSE(startNextPhase(model)) << c.name;
        ASSERT_TRUE(model.error.has_value()) << c.name;
        EXPECT_EQ(*model.error, c.error) << c.name;
        if (c.nodesKept) {
            ASSERT_EQ(model.nodes.size(), 1u) << c.name;
            // Shared pointers compare by address, so this proves the very same node was kept, not
            // an equal one built anew.
            EXPECT_EQ(model.nodes[0], former) << c.name;
        } else {
            EXPECT_TRUE(model.nodes.empty()) << c.name;
        }
    }
}

// Takes one tree through its states: a node is pending while it or a node below it is not
// computed. The uncomputed grandchild hangs under a computed child, so a look at the direct
// children alone would miss it.
TEST(LaterPhasesTest, PendingFollowsTheWholeTree) {
    auto node = std::make_shared<EstateNode>(2, false, Frac(1, 2), "পুত্র");
    EXPECT_TRUE(hasPendingPhase(*node));
    node->computed = true;
    EXPECT_FALSE(hasPendingPhase(*node));
    auto child = std::make_shared<EstateNode>(3, false, Frac(1, 4), "পুত্র");
    child->computed = true;
    auto grandchild = std::make_shared<EstateNode>(4, false, Frac(1, 8), "পুত্র");
    child->laterDeadPersons.push_back(grandchild);
    node->laterDeadPersons.push_back(child);
    EXPECT_TRUE(hasPendingPhase(*node));
    LaterPhasesModel model;
    model.nodes = {node};
    EXPECT_TRUE(anyPendingPhase(model));
    grandchild->computed = true;
    EXPECT_FALSE(hasPendingPhase(*node));
    EXPECT_FALSE(anyPendingPhase(model));
}

TEST(LaterPhasesTest, LegalBasisOfEachLaw) {
    const std::string saved = lawsSiteAddress();
    lawsSiteAddress() = "https://laws.example";
    const auto muslim = legalReferencesOf(InheritanceLaw::muslim);
    ASSERT_EQ(muslim.size(), 2u);
    EXPECT_EQ(muslim[0].title, "Muslim Personal Law (Shariat) Application Act, 1937—ধারা ২");
    EXPECT_EQ(muslim[0].url, "https://laws.example/act-print-173.html");
    EXPECT_EQ(muslim[1].title, "Muslim Family Laws Ordinance, 1961—ধারা ৪");
    EXPECT_EQ(muslim[1].url, "https://laws.example/act-print-305.html");
    const auto hindu = legalReferencesOf(InheritanceLaw::hindu);
    ASSERT_EQ(hindu.size(), 1u);
    EXPECT_EQ(hindu[0].title, "Hindu Women’s Rights to Property Act, 1937—ধারা ২–৩");
    EXPECT_EQ(hindu[0].url, "https://laws.example/act-print-171.html");
    lawsSiteAddress() = saved;
    EXPECT_EQ(legalBasisTitle(InheritanceLaw::hindu), "আইনি ভিত্তি ও সীমা");
    EXPECT_EQ(legalBasisTitle(InheritanceLaw::muslim), "আইনি ভিত্তি ও পর্বের পার্থক্য");
}

// With no typed name the shown name is used, its space kept; a typed name wins, and its slash and
// quotes, which file systems may reject, are dropped. The date is written as year, month, day: 31
// January 2025 gives 20250131.
TEST(LaterPhasesTest, NodeReportFileNameUsesTheTypedOrShownName) {
    EstateNode node(2, false, Frac(1, 2), "পুত্র ১");
    const QDate date(2025, 1, 31);
    EXPECT_EQ(nodeReportFileName(InheritanceLaw::muslim, node, date),
              "উত্তরাধিকার-মুসলিম-পুত্র ১-20250131.pdf");
    node.deceasedName = "রহিম/\"করিম\"";
    EXPECT_EQ(nodeReportFileName(InheritanceLaw::hindu, node, date),
              "উত্তরাধিকার-হিন্দু-রহিমকরিম-20250131.pdf");
}
