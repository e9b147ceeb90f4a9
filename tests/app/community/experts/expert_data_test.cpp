// The directory's records and read calls against the fake web service: paths and parameters in
// the service's order, the paging headers and their fallbacks, the caches and their 300 s age,
// the featured list's fallback, lenient reading, and the area name tables.
#include "community/experts/area_names.h"
#include "community/experts/community_expert_directory.h"
#include "community/experts/expert_directory_data.h"
#include "community/experts/expert_records.h"
#include "tests/app/services/client/community_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::experts;
using Json = nlohmann::ordered_json;

namespace {

// The directory's own records, not the home preview's thinner ones of the same names.
using quillmark::experts::ExpertPage;
using quillmark::experts::ExpertProfile;
using quillmark::experts::ExpertQuery;
using quillmark::experts::loadFeaturedExperts;

// Ids run on from `firstId` and the name repeats the id, so a test can tell which record came
// back: expertsJson(2, 30) holds the ids 30 and 31, named "বিশেষজ্ঞ 30" and "বিশেষজ্ঞ 31".
std::string expertsJson(int count, int firstId = 1) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", firstId + i}, {"name", "বিশেষজ্ঞ " + std::to_string(firstId + i)}});
    return list.dump();
}

// Puts the directory's cache clock in the test's hands and adds helpers for its paths. The tests
// script answers on `service`, call the loaders with `client`, and then count the recorded
// requests to see whether a cache or the service answered.
class ExpertDataTest : public CommunityServiceFixture {
  protected:
    ExpertDataTest() { setDirectoryClock(clock.clock()); }
    // An empty clock takes the fixture's out again. This body runs before the base class's members
    // are destroyed, so the directory has let go of `clock` while it still exists.
    ~ExpertDataTest() override { setDirectoryClock({}); }

    std::string directoryPath(const std::string& path) const {
        return prefix + "/wp-json/quillmark-directory/v1" + path;
    }
    // Compares whole paths and leaves the query out: "/experts" does not count a read of
    // "/experts/2", while different filters or pages of "/experts" are counted together.
    std::size_t requestsTo(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : service.requests)
            if (r.path == directoryPath(path)) ++n;
        return n;
    }
    // The checks here don't end the test, and `value()` is read even after a failure. Tests that
    // expect an error therefore call awaitFuture themselves and look at the failure.
    template <class T>
    T await(const framework::Future<T>& f) {
        EXPECT_TRUE(awaitFuture(f));
        EXPECT_FALSE(f.hasError());
        return f.value();
    }
};

TEST(ExpertRecords, AnExpertIsReadLeniently) {
    const Json value = Json::parse(R"({
        "id": "12", "avg_rating": "4.5", "review_count": 3.0, "is_verified": "yes",
        "primary_services": [{"name": "সার্ভে সেবা"}, {"slug": "legal-advice", "name": null},
                             "", 7, null],
        "designation": "আমিন", "designation_custom": "   ", "created_at": 0})");
    const ExpertProfile p = ExpertProfile::fromJson(value);
    EXPECT_EQ(p.id, 12);
    EXPECT_EQ(p.name, "বিশেষজ্ঞ");
    EXPECT_DOUBLE_EQ(p.avgRating, 4.5);
    EXPECT_EQ(p.reviewCount, 3);
    EXPECT_TRUE(p.isVerified);
    // Of the five entries three survive: the first gives its name, the second has a null name and
    // falls back to its slug, and the number 7 becomes text. The empty string and the null are
    // dropped.
    EXPECT_EQ(p.primaryServices, (std::vector<std::string>{"সার্ভে সেবা", "legal-advice", "7"}));
    // The custom designation would win, as the "সার্ভেয়ার" case below shows, but here it is
    // nothing but blanks and so counts as not given.
    EXPECT_EQ(p.displayDesignation(), "আমিন");
    ASSERT_TRUE(p.createdAt.has_value());
    // A zero timestamp is a real moment, the start of the epoch, and must not be taken for a
    // missing one.
    EXPECT_EQ(p.createdAt->toSecsSinceEpoch(), 0);

    EXPECT_DOUBLE_EQ(ExpertProfile::fromJson(Json::parse(R"({"avg_rating":"many"})")).avgRating, 0);
    EXPECT_EQ(ExpertProfile::fromJson(Json::parse(R"({"designation":"আমিন",
        "designation_custom":" সার্ভেয়ার "})"))
                  .displayDesignation(),
              "সার্ভেয়ার");
    // Anything but an object reads as all defaults.
    EXPECT_EQ(ExpertProfile::fromJson(Json::array()).name, "বিশেষজ্ঞ");
}

// The cache key has the same form as the query string sent to the service, as the paging test
// below shows. Changing the order of the parameters would thus change both the requests and the
// keys the pages are stored under.
TEST(ExpertRecords, TheQueryParametersKeepTheServicesOrder) {
    struct Case {
        const char* what;
        ExpertQuery query;
        std::string expected;
    };
    ExpertQuery all;
    all.division = "Dhaka";
    // The apostrophe and the space are there for the encoding: they must come out as %27 and %20,
    // not as a bare quote and a plus sign.
    all.district = "Cox's Bazar";
    all.upazila = "Ukhia";
    all.category = "legal-advice";
    all.verified = true;
    all.page = 3;
    ExpertQuery wide;
    // The page size is held between 1 and 100: 500 becomes 100 here, and the 0 of the next query
    // becomes 1.
    wide.perPage = 500;
    ExpertQuery none;
    none.perPage = 0;
    // A division that is set but empty is left out of the key and does not count as a filter, just
    // as if it had never been set.
    none.division = "";
    const Case cases[] = {
        {"default", ExpertQuery(), "sort=newest&per_page=20&page=1"},
        {"per page 500", wide, "sort=newest&per_page=100&page=1"},
        {"per page 0, empty division", none, "sort=newest&per_page=1&page=1"},
        {"every filter", all,
         "division=Dhaka&district=Cox%27s%20Bazar&upazila=Ukhia&category=legal-advice&verified=1&"
         "sort=newest&per_page=20&page=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.query.cacheKey(), c.expected);
    }
    EXPECT_FALSE(ExpertQuery().hasFilters());
    EXPECT_TRUE(all.hasFilters());
    EXPECT_FALSE(none.hasFilters());
}

TEST(ExpertRecords, ACopyReplacesOnlyWhatItNamesAndAlwaysSortsByNewest) {
    ExpertQuery base;
    base.division = "Dhaka";
    base.district = "Gazipur";
    base.category = "survey";
    base.verified = true;
    base.page = 3;
    // Differs from the default on purpose: had the base been sorted by newest already, the copies
    // could not show that copyWith resets the order instead of carrying it over.
    base.sort = "oldest";

    // Nothing named: the same filters and paging, sorted by newest.
    const ExpertQuery same = base.copyWith({});
    EXPECT_EQ(same.division, std::optional<std::string>("Dhaka"));
    EXPECT_EQ(same.district, std::optional<std::string>("Gazipur"));
    EXPECT_EQ(same.category, std::optional<std::string>("survey"));
    EXPECT_TRUE(same.verified);
    EXPECT_EQ(same.page, 3);
    EXPECT_EQ(same.perPage, 20);
    EXPECT_EQ(same.sort, "newest");

    // A district named with none is cleared, a division named with a value replaced; the page
    // and the verified flag change only as given.
    ExpertQuery::Changes changes;
    changes.division = std::optional<std::string>("Khulna");
    // Assigning an empty optional differs from leaving the field alone: the district is cleared by
    // it, while the category, which `changes` never mentions, stays "survey".
    changes.district = std::optional<std::string>();
    changes.page = 1;
    changes.verified = false;
    const ExpertQuery other = base.copyWith(changes);
    EXPECT_EQ(other.division, std::optional<std::string>("Khulna"));
    EXPECT_FALSE(other.district.has_value());
    EXPECT_EQ(other.category, std::optional<std::string>("survey"));
    EXPECT_FALSE(other.verified);
    EXPECT_EQ(other.page, 1);
    EXPECT_EQ(other.sort, "newest");
    EXPECT_EQ(other.cacheKey(), "division=Khulna&category=survey&sort=newest&per_page=20&page=1");
}

TEST(ExpertRecords, AnAnswersHeaderIsFoundInAnyCase) {
    quillmark::RestResponse response;
    response.headers = {{"x-wp-total", "41"}, {"content-type", "application/json"}};
    EXPECT_EQ(response.header("X-WP-Total"), std::optional<std::string>("41"));
    EXPECT_EQ(response.header("x-wp-total"), std::optional<std::string>("41"));
    EXPECT_EQ(response.header("Content-Type"), std::optional<std::string>("application/json"));
    // The name has to match in full: the stored total must not answer for the longer
    // X-WP-TotalPages.
    EXPECT_FALSE(response.header("X-WP-TotalPages").has_value());
}

// A list is taken from a bare array or from under "data". An entry may be a string, a number or an
// object, where the name goes before the title; empty entries are dropped. An object with another
// key, or a lone string, gives an empty list.
TEST(ExpertRecords, NameListsComeFromAnyAnswerShape) {
    EXPECT_EQ(readNameList(Json::parse(R"({"data":["ঢাকা",{"title":"গাজীপুর"},""]})")),
              (std::vector<std::string>{"ঢাকা", "গাজীপুর"}));
    EXPECT_EQ(readNameList(Json::parse(R"([{"name":"খুলনা","title":"x"},5])")),
              (std::vector<std::string>{"খুলনা", "5"}));
    EXPECT_TRUE(readNameList(Json::parse(R"({"list":["ঢাকা"]})")).empty());
    EXPECT_TRUE(readNameList(Json("ঢাকা")).empty());
}

TEST(AreaNames, BengaliNamesFoldAndTranslateBothWays) {
    // The same district in two encodings: the letter followed by a separate nukta, and the single
    // code point U+09DF. Both look alike on screen, so the code points are written out to keep the
    // two spellings apart in the source.
    const QString nukta = QStringLiteral("নারায") + QChar(0x09BC) + QStringLiteral("ণগঞ্জ");
    const QString single = QStringLiteral("নারা") + QChar(0x09DF) + QStringLiteral("ণগঞ্জ");
    EXPECT_EQ(englishDistrictName(nukta), QStringLiteral("Narayanganj"));
    EXPECT_EQ(englishDistrictName(single), QStringLiteral("Narayanganj"));
    EXPECT_EQ(englishDivisionName(QStringLiteral("  ঢাকা ")), QStringLiteral("Dhaka"));
    // A name missing from the table comes back as it is, less the blanks around it, so an unknown
    // district is still usable.
    EXPECT_EQ(englishDistrictName(QStringLiteral(" অচেনা ")), QStringLiteral("অচেনা"));
    EXPECT_EQ(bengaliAreaName(QStringLiteral("dhaka")), QStringLiteral("ঢাকা"));
    EXPECT_EQ(bengaliAreaName(QStringLiteral("COX'S BAZAR")), QStringLiteral("কক্সবাজার"));
    EXPECT_EQ(bengaliAreaName(QStringLiteral(" ঢাকা")), QStringLiteral("ঢাকা"));
    EXPECT_EQ(bengaliAreaName(QString()), QString());
    // The directory screen falls back on these tables: the page tests expect 8 divisions and 64
    // districts when the service's own lists fail.
    EXPECT_EQ(divisionNameTable().size(), 8u);
    EXPECT_EQ(districtNameTable().size(), 64u);
}

// Without usable headers the total is the number of experts received, and the page count is judged
// by size: a full page of 20 suggests another, giving 2, while 7 of 20 is taken for the last,
// giving 1. Headers that don't read as numbers are treated like missing ones.
TEST_F(ExpertDataTest, APageIsAskedWithoutSignInAndPagedByHeadersOrByItsSize) {
    struct Case {
        const char* what;
        int count;
        std::vector<std::pair<std::string, std::string>> headers;
        std::int64_t total;
        std::int64_t pages;
    };
    const Case cases[] = {
        {"full page, no headers", 20, {}, 20, 2},
        {"short page, no headers", 7, {}, 7, 1},
        {"headers", 20, {{"X-WP-Total", "45"}, {"X-WP-TotalPages", "3"}}, 45, 3},
        {"unreadable headers", 7, {{"X-WP-Total", "many"}, {"X-WP-TotalPages", ""}}, 7, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase(++n);
        // The check below wants exactly one request for the case at hand, so those of the case
        // before must go.
        service.requests.clear();
        ScriptedReply reply = ScriptedReply::json(200, expertsJson(c.count));
        for (const auto& h : c.headers) reply.headers.push_back(h);
        service.route("GET", directoryPath("/experts"), reply);
        const ExpertPage page = await(loadExperts(*client, ExpertQuery()));
        EXPECT_EQ(page.experts.size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(page.total, c.total);
        EXPECT_EQ(page.pages, c.pages);
        EXPECT_EQ(page.page, 1);
        ASSERT_EQ(service.requests.size(), 1u);
        EXPECT_EQ(service.requests[0].query, "sort=newest&per_page=20&page=1");
        EXPECT_FALSE(service.requests[0].hasHeader("authorization"));
        EXPECT_FALSE(service.requests[0].hasHeader("x-qmrk-device"));
    }
}

TEST_F(ExpertDataTest, AnEntryStoredBetweenMillisecondsIsFreshForTheWholeFiveMinutes) {
    // Stored half a millisecond past a whole one: exactly 300 s later it is still fresh, one
    // microsecond more and it is read again.
    clock.now += std::chrono::microseconds(500);
    service.route("GET", directoryPath("/experts"), ScriptedReply::json(200, expertsJson(2)));
    await(loadExperts(*client, ExpertQuery()));
    // If the time of storing were cut to whole milliseconds, the entry would now seem 300.0005 s
    // old and be read again. With the full precision kept, its age is exactly 300 s, which still
    // counts as fresh.
    clock.now += std::chrono::seconds(300);
    await(loadExperts(*client, ExpertQuery()));
    EXPECT_EQ(await(loadExpert(*client, 2)).name, "বিশেষজ্ঞ 2");
    EXPECT_EQ(requestsTo("/experts"), 1u);
    EXPECT_EQ(requestsTo("/experts/2"), 0u);

    // The single expert's route comes in only now, since the read above had to be answered from
    // the stored page. The new name tells a fresh answer from the cached "বিশেষজ্ঞ 2".
    service.route("GET", directoryPath("/experts/2"),
                  ScriptedReply::json(200, R"({"id": 2, "name": "নতুন নাম"})"));
    clock.now += std::chrono::microseconds(1);
    await(loadExperts(*client, ExpertQuery()));
    EXPECT_EQ(requestsTo("/experts"), 2u);
    // The page read just now stored the expert afresh, so only a later moment asks for it.
    clock.now += std::chrono::seconds(300) + std::chrono::microseconds(1);
    EXPECT_EQ(await(loadExpert(*client, 2)).name, "নতুন নাম");
    EXPECT_EQ(requestsTo("/experts/2"), 1u);
}

TEST_F(ExpertDataTest, PagesAndExpertsStayFreshForFiveMinutes) {
    // With a device id set, the missing x-qmrk-device header further down means that directory
    // requests leave it out, not that there was none to send.
    client->setDeviceId("device-1");
    service.route("GET", directoryPath("/experts"), ScriptedReply::json(200, expertsJson(2)));
    await(loadExperts(*client, ExpertQuery()));
    await(loadExperts(*client, ExpertQuery()));
    EXPECT_EQ(requestsTo("/experts"), 1u);
    // Every expert of the page is cached for its own read.
    EXPECT_EQ(await(loadExpert(*client, 2)).name, "বিশেষজ্ঞ 2");
    EXPECT_EQ(requestsTo("/experts/2"), 0u);

    // The limit itself still counts as fresh; the entry goes stale one millisecond later, in the
    // step after the next read.
    clock.advance(std::chrono::seconds(300));
    await(loadExperts(*client, ExpertQuery()));
    EXPECT_EQ(requestsTo("/experts"), 1u);
    clock.advance(std::chrono::milliseconds(1));
    await(loadExperts(*client, ExpertQuery()));
    EXPECT_EQ(requestsTo("/experts"), 2u);
    // The entry was stored a moment ago and is fresh, so a third request can come only from the
    // forced refresh.
    await(loadExperts(*client, ExpertQuery(), /*forceRefresh=*/true));
    EXPECT_EQ(requestsTo("/experts"), 3u);
    // The directory base never carries the device header.
    for (const auto& r : service.requests) EXPECT_FALSE(r.hasHeader("x-qmrk-device"));

    // A failed load keeps the cache as it was.
    ExpertQuery other;
    other.verified = true;
    service.route("GET", directoryPath("/experts/9"), ScriptedReply::json(500, "{}"));
    auto failed = loadExpert(*client, 9);
    ASSERT_TRUE(awaitFuture(failed));
    const auto error = failureOf<CommunityRestError>(failed);
    ASSERT_TRUE(error);
    // The body carries no message, so the text is the app's own with the status in it. Compare the
    // featured list's 500 below, where the service's message is used.
    EXPECT_EQ(error->message, "সার্ভারে সমস্যা হয়েছে (500)");
    EXPECT_EQ(client->expertProfiles().count("9"), 0u);
}

// The same object is served under two paths, so the second read can't be answered from what the
// first one stored.
TEST_F(ExpertDataTest, AnExpertReadsTheSameWrappedOrNot) {
    const std::string object = R"({"id":4,"name":"করিম","district":"Dhaka","avg_rating":4})";
    service.route("GET", directoryPath("/experts/4"),
                  ScriptedReply::json(200, R"({"expert":)" + object + "}"));
    service.route("GET", directoryPath("/experts/5"), ScriptedReply::json(200, object));
    const ExpertProfile wrapped = await(loadExpert(*client, 4));
    const ExpertProfile plain = await(loadExpert(*client, 5));
    EXPECT_EQ(wrapped.name, "করিম");
    EXPECT_EQ(wrapped.name, plain.name);
    EXPECT_EQ(wrapped.district, plain.district);
    EXPECT_DOUBLE_EQ(wrapped.avgRating, 4.0);
}

// Three answers count as having no featured list: a 404 with an empty body, a 404 with the
// service's code for a missing route, and an empty list. Each leads to one further request, for
// the 8 newest verified experts.
TEST_F(ExpertDataTest, AMissingFeaturedRouteFallsBackToTheNewestVerifiedAndIsKept) {
    struct Case {
        const char* what;
        ScriptedReply marquee;
        int verifiedCount;
    };
    const Case cases[] = {
        {"no route, empty body", ScriptedReply::raw(404, ""), 3},
        {"no route code", ScriptedReply::json(404, R"({"code":"rest_no_route","message":"x"})"), 0},
        {"empty list", ScriptedReply::json(200, "[]"), 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase(++n);
        service.requests.clear();
        service.route("GET", directoryPath("/experts/marquee"), c.marquee);
        // Ids start at 30 so that the first expert below is known to come from this list.
        service.route("GET", directoryPath("/experts"),
                      ScriptedReply::json(200, expertsJson(c.verifiedCount, 30)));
        const auto featured = await(loadFeaturedExperts(*client));
        ASSERT_EQ(featured.size(), static_cast<std::size_t>(c.verifiedCount));
        if (!featured.empty()) {
            EXPECT_EQ(featured[0].id, 30);
        }
        ASSERT_EQ(requestsTo("/experts"), 1u);
        for (const auto& r : service.requests) {
            if (r.path == directoryPath("/experts")) {
                EXPECT_EQ(r.query, "verified=1&sort=newest&per_page=8&page=1");
            }
        }
        // Kept until the caches are cleared, even when empty.
        await(loadFeaturedExperts(*client));
        EXPECT_EQ(requestsTo("/experts/marquee"), 1u);
        // Clearing brings the second request, which shows that the count of 1 before it was the
        // cache's doing. In the second case the kept list is empty, so an empty result must count
        // as stored too.
        clearDirectoryCaches(*client);
        await(loadFeaturedExperts(*client));
        EXPECT_EQ(requestsTo("/experts/marquee"), 2u);
    }
}

TEST_F(ExpertDataTest, AFeaturedListThatFailsOtherwiseIsNotCached) {
    // Replies given for one path are used in turn: the first load meets this failure, the second
    // the twelve experts.
    service.route("GET", directoryPath("/experts/marquee"),
                  ScriptedReply::json(500, R"({"message":"<b>ভুল</b>"})"));
    service.route("GET", directoryPath("/experts/marquee"),
                  ScriptedReply::json(200, expertsJson(12)));
    auto first = loadFeaturedExperts(*client);
    ASSERT_TRUE(awaitFuture(first));
    const auto error = failureOf<CommunityRestError>(first);
    ASSERT_TRUE(error);
    // The service's own message is shown with its markup taken out.
    EXPECT_EQ(error->message, "ভুল");
    // A 500 is a real failure and must reach the caller; falling back to the newest verified
    // experts here would hide it.
    EXPECT_EQ(requestsTo("/experts"), 0u);
    EXPECT_EQ(await(loadFeaturedExperts(*client)).size(), 12u);

    // The services tab's view takes the first 8 of the marquee.
    CommunityExpertDirectory directory(client.get());
    // Needs the qualified name, as the plain one means the directory's loader here. This one
    // belongs to the preview, takes a directory and gives thinner records.
    auto featured = quillmark::loadFeaturedExperts(directory);
    ASSERT_TRUE(awaitFuture(featured));
    ASSERT_EQ(featured.value().size(), 8u);
    // The way back from a thin record to the full profile behind it.
    EXPECT_EQ(fullProfileFor(featured.value()[0]).name, "বিশেষজ্ঞ 1");
}

TEST_F(ExpertDataTest, AreaListsAndCategoriesAreReadAndKept) {
    service.route("GET", directoryPath("/geo/districts"),
                  ScriptedReply::json(200, R"({"data":["ঢাকা",{"title":"গাজীপুর"}]})"));
    // An object without a list reads as no upazilas, and that empty result is kept as well: the
    // two loads below make one request.
    service.route("GET", directoryPath("/geo/upazilas"), ScriptedReply::json(200, R"({"x":1})"));
    service.route(
        "GET", directoryPath("/experts/categories"),
        ScriptedReply::json(200, R"([{"id":"2","name":"আইনি পরামর্শ","slug":"legal-advice"},3])"));
    EXPECT_EQ(await(loadDistricts(*client, "ঢাকা")), (std::vector<std::string>{"ঢাকা", "গাজীপুর"}));
    EXPECT_TRUE(await(loadUpazilas(*client, "Dhaka", std::string("Dhaka"))).empty());
    EXPECT_TRUE(await(loadUpazilas(*client, "Dhaka", std::string("Dhaka"))).empty());
    EXPECT_EQ(requestsTo("/geo/upazilas"), 1u);
    const auto categories = await(loadExpertCategories(*client));
    // The bare 3 in the answer is no category and is dropped, and the id given as the text "2" is
    // read as a number.
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0].id, 2);
    EXPECT_EQ(categories[0].slug, "legal-advice");
    EXPECT_EQ(categories[0].name, QStringLiteral("আইনি পরামর্শ"));
    await(loadExpertCategories(*client));
    EXPECT_EQ(requestsTo("/experts/categories"), 1u);
    for (const auto& r : service.requests) {
        if (r.path == directoryPath("/geo/districts")) {
            // The name goes out as it was given, not translated to English: four Bengali
            // characters of three UTF-8 bytes each make the twelve escapes.
            EXPECT_EQ(r.query, "division=%E0%A6%A2%E0%A6%BE%E0%A6%95%E0%A6%BE");
        }
        if (r.path == directoryPath("/geo/upazilas")) {
            EXPECT_EQ(r.query, "district=Dhaka&division=Dhaka");
        }
    }
}

// Counting asks for a page of a single expert and takes the number from the total header: one
// record arrives, yet the answer is 125.
TEST_F(ExpertDataTest, TheServicesTabCountsThroughTheDirectory) {
    ScriptedReply reply = ScriptedReply::json(200, expertsJson(1));
    reply.headers.emplace_back("X-WP-Total", "125");
    service.route("GET", directoryPath("/experts"), reply);
    CommunityExpertDirectory directory(client.get());
    auto count = countServiceExperts(directory, std::string("legal-advice"));
    ASSERT_TRUE(awaitFuture(count));
    EXPECT_EQ(count.value(), std::optional<long long>(125));
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].query, "category=legal-advice&sort=newest&per_page=1&page=1");
}

}  // namespace
