// Which tools the search and the all-tools page list, in which groups and order, with which
// counts and status chips.

#include "shell/catalogue/catalogue_model.h"

#include <gtest/gtest.h>

#include "catalogue_fixture.h"

namespace quillmark {
namespace {

using testing::fixtureCatalogue;
using testing::fixtureEntries;
using testing::slugsOf;
using testing::statusWith;

// Turns the titles into UTF-8 std::strings, which compare with plain literals and print readably
// when a check fails.
std::vector<std::string> groupTitles(const std::vector<CatalogueGroup>& groups) {
    std::vector<std::string> titles;
    for (const auto& group : groups) titles.push_back(group.title.toStdString());
    return titles;
}

TEST(CatalogueSearch, MatchesTitleOrSubtitleIgnoringCaseAndOuterSpaces) {
    // A service without records hides and orders nothing, so the query alone decides what is
    // listed.
    ToolStatusService status;
    struct Case {
        const char* query;
        std::vector<std::string> slugs;
    };
    // map-export is found by its subtitle "export as pdf" and land-measure by "Land Area measure".
    // "ভাগবণ্টন" finds nothing although a title reads "ভাগ বণ্টন": the outer spaces of a query are
    // dropped, but the one inside a title counts.
    const std::vector<Case> cases{
        // English letters fold case, in the title and in the subtitle.
        {"  PDF  ", {"print-pdf", "map-export"}},
        {"partition", {"partition"}},
        {"LAND area", {"land-measure"}},
        // Bengali has no case: only the exact sequence matches.
        {"ভাগ", {"partition", "share-calc"}},
        {"ম্যাপ জোড়া", {"map-splice"}},
        {"ভাগবণ্টন", {}},
        {"nothing-like-this", {}},
        // An empty or blank query lists every visible tool.
        {"", slugsOf(fixtureEntries())},
        {"   ", slugsOf(fixtureEntries())},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slugsOf(searchResults(status, fixtureEntries(), QString::fromUtf8(c.query))),
                  c.slugs)
            << c.query;
    }
}

TEST(CatalogueSearch, CountLineCountsMatchesOrTheWholeCatalogue) {
    ToolStatusService status;
    status.setStatuses({{"map-splice", statusWith(true, false, std::nullopt)}});
    const auto all = fixtureEntries();
    const auto listed = searchResults(status, all, QString());
    // The hidden tool leaves the grid but the empty-query count line still counts it.
    EXPECT_EQ(listed.size() + 1, all.size());
    // With an empty query the line uses the last argument, the whole catalogue (6), and not the 5
    // tools listed.
    EXPECT_EQ(
        searchCountText(QString(), static_cast<int>(listed.size()), static_cast<int>(all.size())),
        QStringLiteral("সব টুল (6টি)"));
    const auto pdf = searchResults(status, all, QStringLiteral(" pdf "));
    // With a query it uses the number found instead. The query is passed with its spaces, as the
    // user typed it, and no match still gives a line, with 0.
    EXPECT_EQ(searchCountText(QStringLiteral(" pdf "), static_cast<int>(pdf.size()), 6),
              QStringLiteral("2টি পাওয়া গেছে"));
    EXPECT_EQ(searchCountText(QStringLiteral("zzz"), 0, 6), QStringLiteral("0টি পাওয়া গেছে"));
}

TEST(CatalogueSearch, ResultsFollowTheStatusOrderAndDropHiddenAndRemovedTools) {
    ToolStatusService status;
    // Tools with an order come first, by number: share-calc (1), then map-export (2). The rest
    // follow in catalogue order. partition has the lowest order, 0, but being hidden outweighs it.
    status.setStatuses({
        {"share-calc", statusWith(false, false, 1)},
        {"map-export", statusWith(false, true, 2)},  // under maintenance: stays
        {"partition", statusWith(true, false, 0)},   // hidden: gone
        {"land-measure", statusWith(false, false, std::nullopt, false, true, true)},  // removed
    });
    EXPECT_EQ(slugsOf(searchResults(status, fixtureEntries(), QString())),
              (std::vector<std::string>{"share-calc", "map-export", "print-pdf", "map-splice"}));
}

TEST(CatalogueGroups, WithoutOrderKeepsTheCatalogueGroupsAndDropsEmptyOnes) {
    ToolStatusService status;
    // share-calc is the one tool of its group, so hiding it empties the group, which is then left
    // out instead of being returned without entries.
    status.setStatuses({{"share-calc", statusWith(true, false, std::nullopt)}});
    // No category and an empty query mean no filter, so the status alone shapes the groups.
    const auto groups = catalogueGroups(status, fixtureCatalogue(), std::nullopt, QString());
    EXPECT_EQ(groupTitles(groups), (std::vector<std::string>{"মাপজোখ", "ম্যাপ"}));
    EXPECT_EQ(slugsOf(groups[0].entries),
              (std::vector<std::string>{"land-measure", "print-pdf", "partition"}));
}

TEST(CatalogueGroups, AnOrderedStatusMergesAllGroupsUntilACategoryIsChosen) {
    ToolStatusService status;
    // The orders run across two groups, which a list kept in separate groups could not show.
    status.setStatuses({
        {"map-splice", statusWith(false, false, 0)},
        {"partition", statusWith(false, false, 1)},
        {"print-pdf", statusWith(false, true, 2)},
    });
    const auto merged = catalogueGroups(status, fixtureCatalogue(), std::nullopt, QString());
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].title, QStringLiteral("সকল টুলস"));
    // After the three ordered tools the others keep their catalogue order: land-measure,
    // map-export, share-calc. Maintenance does not move print-pdf out of its place.
    EXPECT_EQ(slugsOf(merged[0].entries),
              (std::vector<std::string>{"map-splice", "partition", "print-pdf", "land-measure",
                                        "map-export", "share-calc"}));

    // A category is named by its group title. Choosing one brings back that group and its title,
    // yet the status order still sorts inside it: partition (1), print-pdf (2), then land-measure
    // without an order.
    const auto chosen =
        catalogueGroups(status, fixtureCatalogue(), QStringLiteral("মাপজোখ"), QString());
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].title, QStringLiteral("মাপজোখ"));
    EXPECT_EQ(slugsOf(chosen[0].entries),
              (std::vector<std::string>{"partition", "print-pdf", "land-measure"}));
}

TEST(CatalogueGroups, QueryKeepsMatchingGroupsWithTheirOwnCards) {
    ToolStatusService status;
    // The filter works on entries, not on whole groups: a group with a match keeps just its
    // matching tools, and the calculator group has none and drops out.
    const auto groups =
        catalogueGroups(status, fixtureCatalogue(), std::nullopt, QStringLiteral("PDF"));
    EXPECT_EQ(groupTitles(groups), (std::vector<std::string>{"মাপজোখ", "ম্যাপ"}));
    EXPECT_EQ(slugsOf(groups[0].entries), (std::vector<std::string>{"print-pdf"}));
    EXPECT_EQ(slugsOf(groups[1].entries), (std::vector<std::string>{"map-export"}));
}

TEST(CatalogueGroups, ACategoryWhoseToolsAreAllHiddenShowsNothing) {
    ToolStatusService status;
    status.setStatuses({{"share-calc", statusWith(true, false, std::nullopt)}});
    // The category exists, but the result is an empty list and not one group without entries. The
    // page's empty state rests on this.
    EXPECT_TRUE(catalogueGroups(status, fixtureCatalogue(), QStringLiteral("ক্যালকুলেটর"), QString())
                    .empty());
}

TEST(CatalogueCategories, AllComesFirstWithTheSumAndEmptyGroupsAreLeftOut) {
    ToolStatusService status;
    // Hidden and under maintenance differ in the counts: share-calc is left out and its group with
    // it, while map-splice still counts toward the 2 of its group.
    status.setStatuses({
        {"share-calc", statusWith(true, false, std::nullopt)},
        {"map-splice", statusWith(false, true, std::nullopt)},
    });
    const auto items = categoryList(status, fixtureCatalogue());
    ASSERT_EQ(items.size(), 3u);
    // The entry for all tools is recognised by having no title, the same value that stands for no
    // category in catalogueGroups. Its count is the sum of the others, 3 + 2.
    EXPECT_FALSE(items[0].title.has_value());
    EXPECT_EQ(items[0].count, 5);
    EXPECT_EQ(items[1].title, QStringLiteral("মাপজোখ"));
    EXPECT_EQ(items[1].count, 3);
    EXPECT_EQ(items[2].title, QStringLiteral("ম্যাপ"));
    EXPECT_EQ(items[2].count, 2);
    // Records alone do not make an order; neither of the two above has one, so the groups would
    // not be merged.
    EXPECT_FALSE(toolStatusHasOrder(status));
}

TEST(CatalogueStatusChip, FollowsTheStatusRecord) {
    struct Case {
        std::optional<ToolStatus> record;
        std::optional<ToolStatusBadge> badge;
    };
    // Maintenance wins over new and shows even on a hidden tool. The new badge needs a tool that
    // is neither hidden nor disabled, and an order by itself gives no badge. The first case has no
    // record and so gives none either.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt},
        {statusWith(false, true, std::nullopt, true), ToolStatusBadge::maintenance},
        {statusWith(true, true, std::nullopt), ToolStatusBadge::maintenance},
        {statusWith(true, false, std::nullopt, true), std::nullopt},
        {statusWith(false, false, std::nullopt, true, false), std::nullopt},
        {statusWith(false, false, std::nullopt, true), ToolStatusBadge::isNew},
        {statusWith(false, false, 3), std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A new service for each case, so that no record is carried over from the one before. In
        // the first case it stays empty, which tests the lookup of a slug it does not know.
        ToolStatusService status;
        if (cases[i].record) status.setStatuses({{"tetrawise", *cases[i].record}});
        EXPECT_EQ(toolStatusBadgeOf(toolStatusFor(status, "tetrawise")), cases[i].badge)
            << "case " << i;
    }
}

}  // namespace
}  // namespace quillmark
