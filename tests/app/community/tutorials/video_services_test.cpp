// The two video services against the fake web service: paths and headers, caching, freshness,
// single-flight loads, statuses and the etag exchange.

#include "guides_fixture.h"

#include <unistd.h>

#include <QFile>

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class ToolVideoServiceTest : public GuidesFixture {};

TEST_F(ToolVideoServiceTest, FetchesPlainGetStoresMapAndWritesCache) {
    // The reply mixes one usable entry with an ftp address and an entry that has no url. Only the
    // usable one may reach the map and the cache, with the spaces around its title trimmed.
    service.route("GET", kToolVideosPath, ScriptedReply::json(200, R"({"videos": {
        "freeform-divider": [{"title": " ভাগ ", "url": "https://youtu.be/abcdef1"},
                             {"title": "bad", "url": "ftp://x.org/a"}],
        "tetrawise": [{"url": "no url"}]}})"));
    auto videos = makeToolVideos();
    ASSERT_TRUE(awaitFuture(videos->ensureLoaded()));
    ASSERT_EQ(service.requests.size(), 1u);
    const RecordedRequest& request = service.requests[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("accept"), "application/json");
    // The list is fetched without identifying the user or the device, so neither header may
    // appear.
    EXPECT_FALSE(request.hasHeader("authorization"));
    EXPECT_FALSE(request.hasHeader("x-qmrk-device"));

    const std::vector<ToolVideo> list = videos->videosFor("freeform-divider");
    // Two entries went in for this tool and one comes out, because the ftp address is dropped.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "ভাগ");
    // A tool whose only entry was dropped gives an empty list, the same as a tool without videos.
    EXPECT_TRUE(videos->videosFor("tetrawise").empty());
    // The test clock moves only when a test advances it, so the fetch time can be compared
    // exactly.
    EXPECT_EQ(videos->lastFetch(), clock.now);

    const auto cache = readJsonFile("/tool-videos.json");
    ASSERT_TRUE(cache);
    ASSERT_TRUE((*cache)["fetched_at"].is_string());
    // Comparing the dumped text also checks the key order, that "tetrawise" is left out rather
    // than written as an empty list, and that the service added "lang", which the reply did not
    // contain.
    EXPECT_EQ(
        (*cache)["videos"].dump(),
        R"({"freeform-divider":[{"title":"ভাগ","url":"https://youtu.be/abcdef1","lang":"bn"}]})");
}

TEST_F(ToolVideoServiceTest, ConcurrentCallsShareOneRequestAndFreshListIsNotFetchedAgain) {
    service.route("GET", kToolVideosPath, ScriptedReply::json(200, R"({"videos": {}})"));
    auto videos = makeToolVideos();
    // Both calls are made before either future is awaited, so the second one arrives while the
    // first load is still running and has to join it.
    auto first = videos->ensureLoaded();
    auto second = videos->ensureLoaded();
    ASSERT_TRUE(awaitFuture(first));
    ASSERT_TRUE(awaitFuture(second));
    // Further event loop turns give a stray second request the chance to arrive before the count
    // is taken.
    pumpTurns();
    EXPECT_EQ(requestsTo(kToolVideosPath), 1);
    // The list stays fresh for six hours after its fetch. At 5 h 59 min the call is answered from
    // memory; two minutes later the age is 6 h 1 min and the same call sends a request.
    clock.advance(5h + 59min);
    ASSERT_TRUE(awaitFuture(videos->ensureLoaded()));
    EXPECT_EQ(requestsTo(kToolVideosPath), 1);
    clock.advance(2min);
    pumpTurns();
    ASSERT_TRUE(awaitFuture(videos->ensureLoaded()));
    EXPECT_EQ(requestsTo(kToolVideosPath), 2);
}

TEST_F(ToolVideoServiceTest, ErrorStatusKeepsMapButCountsAsAnswerWhileDropKeepsLastFetch) {
    service.route("GET", kToolVideosPath,
                  ScriptedReply::json(200, R"({"videos": {"a": [{"url": "https://x.org/1"}]}})"));
    // Replies for one path are used in the order they were added: the first load gets the list,
    // the second the 500 and the third the dropped connection.
    service.route("GET", kToolVideosPath, ScriptedReply::json(500, "{}"));
    service.route("GET", kToolVideosPath, ScriptedReply::drop());
    auto videos = makeToolVideos();
    ASSERT_TRUE(awaitFuture(videos->ensureLoaded()));
    // Seven hours is past the six-hour limit, so the next call has to ask the service again.
    clock.advance(7h);
    pumpTurns();
    ASSERT_TRUE(awaitFuture(videos->ensureLoaded()));
    EXPECT_EQ(videos->videosFor("a").size(), 1u);
    // A 500 is still an answer: it moves the fetch time forward, which holds off the next request,
    // while the videos of the first load stay in the map.
    EXPECT_EQ(videos->lastFetch(), clock.now);

    clock.advance(7h);
    pumpTurns();
    // Taken after the clock has moved, so this is the time of the 500 answer, seven hours ago. A
    // dropped connection must leave it as it is, so that the next call may try again.
    const auto before = videos->lastFetch();
    ASSERT_TRUE(awaitFuture(videos->ensureLoaded()));
    // The network client may try a dropped exchange once more on a new connection.
    EXPECT_GE(requestsTo(kToolVideosPath), 3);
    EXPECT_EQ(videos->lastFetch(), before);
    EXPECT_EQ(videos->videosFor("a").size(), 1u);
}

TEST_F(ToolVideoServiceTest, ReadsCacheOnceAndAFutureFetchTimeCountsAsFresh) {
    // The fetch time lies ahead of the clock, which makes the age negative and so below six hours.
    // No route is set up here: the videos can only come from the cache file. Its entry has no
    // title, and is kept all the same.
    writeFile(
        "/tool-videos.json",
        R"({"fetched_at": "2099-01-01T00:00:00.000", "videos": {"s": [{"url": "https://x.org/v"}]}})");
    auto videos = makeToolVideos();
    ASSERT_TRUE(awaitFuture(videos->ensureLoaded()));
    EXPECT_TRUE(videos->cacheRead());
    EXPECT_EQ(videos->videosFor("s").size(), 1u);
    EXPECT_EQ(requestsTo(kToolVideosPath), 0);
}

TEST_F(ToolVideoServiceTest, AnswerWithoutVideosObjectEmptiesTheMap) {
    // A fetch time in 2000 makes the cached list stale, so it is read first and then replaced by
    // the answer.
    writeFile(
        "/tool-videos.json",
        R"({"fetched_at": "2000-01-01T00:00:00.000", "videos": {"s": [{"url": "https://x.org/v"}]}})");
    service.route("GET", kToolVideosPath, ScriptedReply::json(200, R"({"other": 1})"));
    auto videos = makeToolVideos();
    ASSERT_TRUE(awaitFuture(videos->ensureLoaded()));
    // The map is present but empty: a 200 without a "videos" object means that there are no
    // videos, and the cached "s" must not survive it. The file is then written with an empty
    // object, not with the key missing.
    EXPECT_TRUE(videos->videosByTool().value().empty());
    const auto cache = readJsonFile("/tool-videos.json");
    ASSERT_TRUE(cache);
    EXPECT_EQ((*cache)["videos"], Json::object());
}

// Both cache files are written over in place: a second name of the file (a hard link) reads the
// new content, which a write through a temporary file renamed over it would not give.
TEST_F(ToolVideoServiceTest, BothCacheFilesAreWrittenInPlace) {
    service.route("GET", kToolVideosPath,
                  ScriptedReply::json(200, R"({"videos": {"a": [{"url": "https://x.org/1"}]}})"));
    service.route("GET", kTutorialsPath,
                  ScriptedReply::json(200, R"({"videos": [{"url": "https://x.org/2"}]})"));
    for (const char* name : {"/tool-videos.json", "/tutorials.json"}) {
        // The file has to exist before it can be linked. An empty object holds no fetch time and
        // no videos, so both services still go to the network and write their caches.
        writeFile(name, "{}");
        const std::string second = path(name) + ".link";
        ASSERT_EQ(::link(path(name).c_str(), second.c_str()), 0) << name;
    }
    auto videos = makeToolVideos();
    auto tutorials = makeTutorials();
    ASSERT_TRUE(awaitFuture(videos->ensureLoaded()));
    ASSERT_TRUE(awaitFuture(tutorials->ensureLoaded()));
    for (const char* name : {"/tool-videos.json", "/tutorials.json"}) {
        // Read through the second name only. Had a new file been renamed over the first name, the
        // link would still lead to the old "{}".
        QFile linked(QString::fromStdString(path(name) + ".link"));
        ASSERT_TRUE(linked.open(QIODevice::ReadOnly)) << name;
        const QByteArray text = linked.readAll();
        EXPECT_TRUE(text.contains("https://x.org/")) << name << " " << text.toStdString();
        EXPECT_TRUE(text.contains("fetched_at")) << name;
    }
}

class TutorialServiceTest : public GuidesFixture {};

TEST_F(TutorialServiceTest, OkAnswerStoresCatalogueWithHeaderEtagAndSendsItLater) {
    ScriptedReply reply = ScriptedReply::json(200, twoChannelCatalogue());
    // The catalogue body carries an etag of its own, "body-tag", and the header's value must win
    // over it. The inner quotes belong to the value and have to come back unchanged in the later
    // request.
    reply.headers.emplace_back("ETag", "\"w1\"");
    service.route("GET", kTutorialsPath, reply);
    service.route("GET", kTutorialsPath, ScriptedReply::raw(304, ""));
    auto tutorials = makeTutorials();
    std::vector<std::string> order;
    auto a = tutorials->catalog().listen([&] { order.push_back("catalog"); });
    auto b = tutorials->status().listen([&] { order.push_back("status"); });
    // The value is read at the moment of the call, so one listener records both the start and the
    // end of the load.
    auto c = tutorials->busy().listen(
        [&] { order.push_back(tutorials->busy().value() ? "busy" : "idle"); });
    ASSERT_TRUE(awaitFuture(tutorials->ensureLoaded()));
    // The catalogue is announced before the status, so a listener that reacts to "ready" already
    // finds the videos in place. Busy is cleared last, after both.
    EXPECT_EQ(order, (std::vector<std::string>{"busy", "catalog", "status", "idle"}));
    const TutorialCatalog& catalog = tutorials->catalog().value();
    ASSERT_EQ(catalog.videos.size(), 3u);
    EXPECT_EQ(catalog.videos[0].id, "v1");
    EXPECT_EQ(catalog.channels[0].id, "a");
    EXPECT_EQ(catalog.etag, std::optional<std::string>("\"w1\""));
    EXPECT_EQ(tutorials->status().value(), TutorialStatus::ready);
    // There was no catalogue before the first request, hence no etag to send.
    EXPECT_FALSE(service.requests[0].hasHeader("if-none-match"));
    EXPECT_EQ(tutorials->videosForTool("freeform-divider").size(), 1u);

    const auto cache = readJsonFile("/tutorials.json");
    ASSERT_TRUE(cache);
    EXPECT_EQ((*cache)["etag"], "\"w1\"");
    // The ordered JSON type keeps the keys as they stand in the file, so begin() is the key that
    // was written first.
    EXPECT_EQ(cache->begin().key(), "fetched_at");

    // The catalogue is still fresh, so only a forced load sends the second request. It is answered
    // with 304 and no body, and the three videos must stay.
    ASSERT_TRUE(awaitFuture(tutorials->ensureLoaded(true)));
    ASSERT_EQ(requestsTo(kTutorialsPath), 2);
    EXPECT_EQ(service.requests[1].header("if-none-match"), "\"w1\"");
    EXPECT_EQ(tutorials->catalog().value().videos.size(), 3u);
    EXPECT_EQ(tutorials->lastFetch(), clock.now);
}

TEST_F(TutorialServiceTest, StatusWithoutVideosFollowsTheAnswer) {
    // The last field tells whether the reply counts as an answer and sets the fetch time. A
    // dropped connection and unreadable JSON do not. A 304 with no catalogue held does, but leaves
    // the status at loading.
    struct Case {
        const char* name;
        ScriptedReply reply;
        TutorialStatus status;
        bool lastFetchSet;
    };
    const std::vector<Case> cases = {
        {"not found", ScriptedReply::json(404, "{}"), TutorialStatus::unavailable, true},
        {"server error", ScriptedReply::json(500, "{}"), TutorialStatus::offline, true},
        {"dropped", ScriptedReply::drop(), TutorialStatus::offline, false},
        {"bad json", ScriptedReply::json(200, "{not json"), TutorialStatus::offline, false},
        {"not modified", ScriptedReply::raw(304, ""), TutorialStatus::loading, true},
        {"not an object", ScriptedReply::json(200, "[1]"), TutorialStatus::ready, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own, such as /case1, for each row keeps the scripted replies apart, and a
        // new service starts without the catalogue or status of the row before.
        const std::string prefix = "/case" + std::to_string(++n);
        service.route("GET", prefix + kTutorialsPath, c.reply);
        VideoServiceCollaborators collab = collaborators();
        collab.webHost += prefix;
        TutorialService tutorials(collab);
        ASSERT_TRUE(awaitFuture(tutorials.ensureLoaded()));
        EXPECT_EQ(tutorials.status().value(), c.status);
        EXPECT_EQ(tutorials.lastFetch().has_value(), c.lastFetchSet);
        // Busy has to be cleared on failures as well as after a good answer.
        EXPECT_FALSE(tutorials.busy().value());
    }
}

TEST_F(TutorialServiceTest, ErrorAnswerIsNotAskedAgainForSixHoursUnlessForced) {
    service.route("GET", kTutorialsPath, ScriptedReply::json(500, "{}"));
    auto tutorials = makeTutorials();
    ASSERT_TRUE(awaitFuture(tutorials->ensureLoaded()));
    // The clock has not moved since the 500, which counts as an answer, so this call sends
    // nothing. The forced call below ignores that age.
    ASSERT_TRUE(awaitFuture(tutorials->ensureLoaded()));
    EXPECT_EQ(requestsTo(kTutorialsPath), 1);
    ASSERT_TRUE(awaitFuture(tutorials->ensureLoaded(true)));
    EXPECT_EQ(requestsTo(kTutorialsPath), 2);
}

TEST_F(TutorialServiceTest, CachedVideosStayReadyWhenTheServiceFails) {
    Json cache = Json::parse(twoChannelCatalogue());
    // The old fetch time makes the cached catalogue stale, so the service is asked and its 404 has
    // to be dealt with. Without videos a 404 gives "unavailable"; with the three cached ones the
    // status stays ready.
    cache["fetched_at"] = "2000-01-01T00:00:00.000";
    writeFile("/tutorials.json", cache.dump());
    service.route("GET", kTutorialsPath, ScriptedReply::json(404, "{}"));
    auto tutorials = makeTutorials();
    ASSERT_TRUE(awaitFuture(tutorials->ensureLoaded()));
    EXPECT_EQ(tutorials->status().value(), TutorialStatus::ready);
    EXPECT_EQ(tutorials->catalog().value().videos.size(), 3u);
    // The cached etag goes out with the request.
    EXPECT_EQ(service.requests.back().header("if-none-match"), "body-tag");
}

}  // namespace
}  // namespace quillmark::testing
