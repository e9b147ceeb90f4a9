// The services tab's loaders: counts per category, the featured experts, the categories with
// their built-in fallback, and the support chat link's failure message.

#include "community/experts/services_tab_data.h"

#include <gtest/gtest.h>

#include "tests/app/shell/panels/kit_test_support.h"

namespace quillmark {
namespace {

using testing::KitWindow;
using testing::pumpUntil;

// Runs the services tab's loaders against a directory held in memory, so both the answers and the
// queries they send can be checked. A case fills the public lists, calls a loader and reads its
// future through await, which pumps the event loop until the future completes. Only listExperts
// records its query, and it does so before looking at unreachable, so a failed call is listed too.
// Setting unreachable turns later calls into failed futures rather than thrown exceptions. The
// support link case needs no directory and uses a real window instead.
class ScriptedDirectory final : public ExpertDirectory {
  public:
    framework::Future<ExpertPage> listExperts(const ExpertQuery& query) override {
        queries.push_back(query);
        if (unreachable) return failed<ExpertPage>();
        ExpertPage page;
        // The total hangs only on whether a category was asked for, so 3 or 42 tells which kind of
        // query reached the directory.
        page.total = query.category ? 3 : 42;
        // Cuts the list to the page size: 20 held experts with perPage 8 give 8, while 5 held
        // would give 5.
        for (int i = 0; i < std::min(query.perPage, static_cast<int>(directory.size())); ++i) {
            page.experts.push_back(directory[static_cast<std::size_t>(i)]);
        }
        return framework::readyFuture(page);
    }
    framework::Future<std::vector<ExpertProfile>> marqueeExperts() override {
        if (unreachable) return failed<std::vector<ExpertProfile>>();
        return framework::readyFuture(marquee);
    }
    framework::Future<std::vector<NamedItem>> expertCategories() override {
        if (unreachable) return failed<std::vector<NamedItem>>();
        return framework::readyFuture(categories);
    }

    template <class T>
    static framework::Future<T> failed() {
        return framework::Future<T>::failed(std::make_exception_ptr(std::runtime_error("down")));
    }

    bool unreachable = false;
    std::vector<ExpertQuery> queries;
    std::vector<ExpertProfile> marquee;
    std::vector<ExpertProfile> directory;
    std::vector<NamedItem> categories;
};

// Ids count up from firstId, so experts(12, 100) holds 100 to 111 and the front id shows which
// list a result came from.
std::vector<ExpertProfile> experts(int count, long long firstId) {
    std::vector<ExpertProfile> list;
    for (int i = 0; i < count; ++i) {
        ExpertProfile p;
        p.id = firstId + i;
        list.push_back(p);
    }
    return list;
}

template <class T>
T await(const framework::Future<T>& future) {
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function must return a T.
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
    return future.value();
}

TEST(ServicesTabData, CountAsksOneNewestExpertOfTheCategoryAndAnswersTheTotal) {
    testing::ensureApp();
    ScriptedDirectory dir;
    EXPECT_EQ(await(countServiceExperts(dir, std::string("survey"))), 3);
    EXPECT_EQ(await(countServiceExperts(dir, std::nullopt)), 42);
    ASSERT_EQ(dir.queries.size(), 2u);
    ExpertQuery expected;
    expected.category = "survey";
    EXPECT_EQ(dir.queries[0], expected);
    EXPECT_FALSE(dir.queries[1].category.has_value());
    dir.unreachable = true;
    // A failed count is nullopt, not 0, so an unknown count stays distinct from an empty category.
    EXPECT_EQ(await(countServiceExperts(dir, std::string("survey"))), std::nullopt);
}

TEST(ServicesTabData, FeaturedTakesEightOfTheMarqueeOrElseTheNewestVerified) {
    testing::ensureApp();
    ScriptedDirectory dir;
    dir.marquee = experts(12, 100);
    auto featured = await(loadFeaturedExperts(dir));
    ASSERT_EQ(featured.size(), 8u);
    EXPECT_EQ(featured.front().id, 100);
    EXPECT_TRUE(dir.queries.empty());

    dir.marquee.clear();
    dir.directory = experts(20, 500);
    featured = await(loadFeaturedExperts(dir));
    ASSERT_EQ(featured.size(), 8u);
    EXPECT_EQ(featured.front().id, 500);
    // The marquee load above sent no query, so the single entry belongs to this fallback.
    ASSERT_EQ(dir.queries.size(), 1u);
    EXPECT_TRUE(dir.queries[0].verifiedOnly);
    EXPECT_EQ(dir.queries[0].perPage, 8);
    EXPECT_EQ(dir.queries[0].sort, "newest");

    dir.unreachable = true;
    EXPECT_TRUE(await(loadFeaturedExperts(dir)).empty());
}

TEST(ServicesTabData, CategoriesFallBackToTheBuiltInSix) {
    testing::ensureApp();
    ScriptedDirectory dir;
    // The call succeeds here with an empty list, which leads to the built-in six just as the
    // failure further down does.
    auto categories = await(loadServiceCategories(dir));
    ASSERT_EQ(categories.size(), 6u);
    EXPECT_EQ(categories[0], (NamedItem{1, QStringLiteral("সার্ভে সেবা"), "survey"}));
    EXPECT_EQ(categories[5],
              (NamedItem{6, QStringLiteral("ভূমি সহায়তা কেন্দ্র"), "document-processing"}));
    // One category from the service replaces the six; the two lists are not merged.
    dir.categories = {{9, QStringLiteral("জরিপ"), "survey-x"}};
    EXPECT_EQ(await(loadServiceCategories(dir)), dir.categories);
    dir.unreachable = true;
    EXPECT_EQ(await(loadServiceCategories(dir)).size(), 6u);
}

TEST(ServicesTabData, ALinkThatDoesNotOpenSaysSoWhileThePageIsShown) {
    KitWindow window;
    openSupportChatLink(window.page,
                        [](const std::string&) { return framework::readyFuture(false); });
    EXPECT_TRUE(
        pumpUntil([&] { return window.messageText() == QStringLiteral("লিংক খোলা যায়নি"); }));
}

}  // namespace
}  // namespace quillmark
