/*
 * Checks the heir catalogues of the two laws and the estate input that takes its limits from them.
 * The catalogue tests compare a law's entries with its groups and with the key list of its share
 * engine, so a key added on one side alone fails here. The input tests drive EstateInput through
 * setCount, detailAt, setTiming and reset, then read back the counts and the dead heirs' details,
 * which have to stay in step. Each of them builds its own input, so they do not depend on one
 * another's order.
 */
#include "calculators/inheritance/heir_catalogue.h"

#include <gtest/gtest.h>

#include "calculators/inheritance/dayabhaga_shares.h"
#include "calculators/inheritance/muslim_shares.h"

namespace quillmark {
namespace {

// The dead keys and the groups are compared as ordered lists, so a reordering fails as well as a
// missing key. The totals also fix the number of living heirs: 33 - 4 = 29 for Muslim law and 26 -
// 1 = 25 for Hindu law.
TEST(HeirCatalogue, ShapeOfBothCatalogues) {
    const struct {
        InheritanceLaw law;
        std::size_t entries;
        std::vector<std::string> deadKeys;
        std::vector<std::string> groups;
    } cases[] = {
        {InheritanceLaw::muslim,
         33,
         {"deadSon", "deadDaughter", "deadBrother", "deadSister"},
         {"spouse_descendant", "parents_ascendant", "siblings", "uncles_nephews"}},
        {InheritanceLaw::hindu,
         26,
         {"deadSon"},
         {"spouse_descendant", "daughters", "parents_ascendant", "siblings", "remote"}},
    };
    for (const auto& c : cases) {
        const auto& catalogue = heirCatalogueOf(c.law);
        EXPECT_EQ(catalogue.size(), c.entries);
        std::vector<std::string> deadKeys;
        std::size_t grouped = 0;
        for (const HeirDefinition& d : catalogue) {
            if (d.deadEntry) deadKeys.push_back(d.key);
        }
        std::vector<std::string> groups;
        for (const HeirGroup& g : heirGroupsOf(c.law)) {
            groups.push_back(g.key);
            // An entry whose group key matched none of the law's groups would be missing from this
            // sum and leave it below the catalogue's size.
            grouped += heirDefinitionsOf(c.law, g.key).size();
        }
        EXPECT_EQ(deadKeys, c.deadKeys);
        EXPECT_EQ(groups, c.groups);
        // Every entry stands in one of the law's groups.
        EXPECT_EQ(grouped, c.entries);
    }
}

// The catalogue's living heirs are exactly the engine's keys, in the engine's order.
TEST(HeirCatalogue, LivingEntriesFollowTheEnginesOrder) {
    std::vector<std::string> muslim;
    for (const HeirDefinition& d : muslimHeirCatalogue()) {
        if (!d.deadEntry) muslim.push_back(d.key);
    }
    std::vector<std::string> engine;
    for (const MuslimHeirKey& k : muslimHeirKeys()) engine.emplace_back(k.key);
    EXPECT_EQ(muslim, engine);

    // On this side membership and the total are compared, not the order. With no key repeated,
    // equal totals mean that the engine has no heir the catalogue lacks.
    std::size_t hindu = 0;
    for (const HeirDefinition& d : hinduHeirCatalogue()) {
        if (d.deadEntry) continue;
        const auto& keys = dayabhagaHeirKeys();
        EXPECT_NE(std::find(keys.begin(), keys.end(), d.key), keys.end()) << d.key;
        ++hindu;
    }
    EXPECT_EQ(hindu, dayabhagaHeirKeys().size());
}

TEST(HeirCatalogue, LookupAndLimits) {
    const HeirDefinition* wife = findHeirDefinition(InheritanceLaw::muslim, "wife");
    ASSERT_NE(wife, nullptr);
    EXPECT_EQ(wife->label, "স্ত্রী");
    EXPECT_EQ(wife->hint.value_or(""), "সর্বোচ্চ ৪ জন");
    EXPECT_EQ(wife->highestCount(), 4);
    EXPECT_EQ(findHeirDefinition(InheritanceLaw::muslim, "husband")->highestCount(), 1);
    EXPECT_EQ(findHeirDefinition(InheritanceLaw::muslim, "son")->highestCount(), 30);
    EXPECT_EQ(findHeirDefinition(InheritanceLaw::hindu, "mother")->label, "মাতা (জীবনস্বত্ব)");
    EXPECT_EQ(findHeirDefinition(InheritanceLaw::hindu, "paternalGreatGrandmother")->highestCount(),
              1);
    EXPECT_EQ(findHeirDefinition(InheritanceLaw::hindu, "widow")->highestCount(), 30);
    // The laws name a wife by different keys. A key of the other law has to give null, not a match
    // from the wrong catalogue.
    EXPECT_EQ(findHeirDefinition(InheritanceLaw::hindu, "wife"), nullptr);
    EXPECT_EQ(findHeirDefinition(InheritanceLaw::muslim, "widow"), nullptr);
    EXPECT_EQ(heirGroupsOf(InheritanceLaw::hindu)[1].heading, "কন্যা");
}

TEST(EstateInput, SetCountClampsToTheEntrysLimit) {
    const struct {
        InheritanceLaw law;
        const char* key;
        std::int64_t asked;
        std::int64_t stored;
    } cases[] = {
        {InheritanceLaw::muslim, "son", 35, 30}, {InheritanceLaw::muslim, "son", -2, 0},
        {InheritanceLaw::muslim, "wife", 6, 4},  {InheritanceLaw::muslim, "father", 3, 1},
        {InheritanceLaw::muslim, "son", 7, 7},   {InheritanceLaw::hindu, "widow", 40, 30},
        {InheritanceLaw::hindu, "father", 2, 1},
    };
    for (const auto& c : cases) {
        EstateInput input(c.law);
        input.setCount(c.key, c.asked);
        EXPECT_EQ(input.count(c.key), c.stored) << c.key << " " << c.asked;
        // This holds for the son asked as -2 as well: the stored 0 is an entry in the map, not a
        // removal.
        EXPECT_TRUE(input.counts().contains(c.key));
    }
    // Keys outside the law's catalogue are ignored.
    EstateInput hindu(InheritanceLaw::hindu);
    // Neither key is a Hindu entry; deadSon is that law's one dead heir. An ignored key must not
    // leave an empty detail list behind either.
    hindu.setCount("husband", 1);
    hindu.setCount("deadDaughter", 2);
    EXPECT_TRUE(hindu.counts().empty());
    EXPECT_TRUE(hindu.deadHeirDetails().empty());
}

TEST(EstateInput, HusbandAndWivesExcludeEachOther) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("wife", 3);
    input.setCount("husband", 1);
    EXPECT_EQ(input.count("wife"), 0);
    EXPECT_EQ(input.count("husband"), 1);
    input.setCount("wife", 1);
    EXPECT_EQ(input.count("husband"), 0);
    EXPECT_EQ(input.count("wife"), 1);
    // Setting either to 0 changes nothing else.
    input.setCount("husband", 0);
    EXPECT_EQ(input.count("wife"), 1);
    input.setCount("son", 2);
    input.setCount("wife", 0);
    input.setCount("husband", 1);
    input.setCount("husband", 0);
    EXPECT_EQ(input.count("wife"), 0);
    EXPECT_EQ(input.count("son"), 2);
    // Zero counts stay in the map; the total counts every entry.
    input.setCount("deadSon", 2);
    EXPECT_TRUE(input.counts().contains("wife"));
    // Two sons and two dead sons make 4; the wife and husband entries are still present but add 0.
    EXPECT_EQ(input.selectedTotal(), 4);
}

TEST(EstateInput, DeadEntryDetailsFollowTheCount) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("deadSon", 2);
    const DeadHeirDetail fresh{DeathTiming::post, 0, 0, 0};
    ASSERT_EQ(input.deadHeirDetails().value("deadSon").size(), 2u);
    EXPECT_EQ(input.deadHeirDetails().value("deadSon")[1], fresh);

    // The second detail is changed first so that the lowering and raising below can show whether
    // it was really dropped. If setCount merely hid it, the old values 2 and 1 would come back
    // instead of the fresh ones.
    input.detailAt("deadSon", 1) = {DeathTiming::pre, 0, 2, 1};
    input.setCount("deadSon", 1);
    EXPECT_EQ(input.deadHeirDetails().value("deadSon").size(), 1u);
    input.setCount("deadSon", 2);
    EXPECT_EQ(input.deadHeirDetails().value("deadSon")[1], fresh);

    // The count's own limit applies to the details too.
    input.setCount("deadBrother", 50);
    EXPECT_EQ(input.deadHeirDetails().value("deadBrother").size(), 30u);
}

TEST(EstateInput, DetailAtGrowsAndSetTimingClearsSpouses) {
    EstateInput input(InheritanceLaw::muslim);
    // Asking for index 2 of an empty list makes three details, and what is written through the
    // reference lands in the stored one.
    DeadHeirDetail& third = input.detailAt("deadDaughter", 2);
    third.spouses = 1;
    third.sons = 2;
    EXPECT_EQ(input.deadHeirDetails().value("deadDaughter").size(), 3u);

    input.setTiming("deadDaughter", 2, DeathTiming::post);
    EXPECT_EQ(input.detailAt("deadDaughter", 2).spouses, 1);
    input.setTiming("deadDaughter", 2, DeathTiming::pre);
    // Changing to pre cleared the one spouse, while the two sons stayed.
    const DeadHeirDetail expected{DeathTiming::pre, 0, 2, 0};
    EXPECT_EQ(input.detailAt("deadDaughter", 2), expected);
    // The count is not touched by the details.
    EXPECT_EQ(input.count("deadDaughter"), 0);
}

TEST(EstateInput, ResetKeepsOnlyTheLandUnit) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("son", 2);
    input.setCount("deadBrother", 1);
    input.land = 5;
    input.gold = 1;
    input.silver = 2;
    input.money = 3;
    input.landUnit = LandUnit::acre;
    input.reset();
    EXPECT_TRUE(input.counts().empty());
    EXPECT_TRUE(input.deadHeirDetails().empty());
    EXPECT_EQ(input.selectedTotal(), 0);
    // The amounts were set to 5, 1, 2 and 3, so a single one left over would show in the sum.
    EXPECT_EQ(input.land + input.gold + input.silver + input.money, 0);
    EXPECT_EQ(input.landUnit, LandUnit::acre);
    EXPECT_EQ(input.law(), InheritanceLaw::muslim);
}

}  // namespace
}  // namespace quillmark
