// One open conversation: how loads merge and sort, the local messages that survive reloads,
// polling with its full reload every 6th tick, the background, the service without messaging,
// optimistic sending and the confirmation that a poll overtook.
#include "community/messages/message_thread_controller.h"

#include <functional>

#include "tests/app/services/client/community_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::community;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

// {"thread": {...}, "messages": [...]} with the given ids (thread id 0: no thread named).
std::string threadAnswer(std::vector<int> ids, std::int64_t threadId = 7,
                         const char* name = "করিম") {
    Json messages = Json::array();
    for (int id : ids) {
        // Even ids are the reader's own messages and odd ones the other side's; the body repeats
        // the id.
        messages.push_back({{"id", id}, {"body", "m" + std::to_string(id)}, {"mine", id % 2 == 0}});
    }
    return Json{{"thread", {{"id", threadId}, {"expert", {{"name", name}}}}},
                {"messages", messages}}
        .dump();
}

std::vector<std::int64_t> idsOf(const MessageThreadController& controller) {
    std::vector<std::int64_t> ids;
    // Keeps the controller's own order, so comparing these lists checks the sorting as well as the
    // content.
    for (const auto& message : controller.messages()) ids.push_back(message.id);
    return ids;
}

MessageThread openedThread(std::int64_t id = 7) {
    MessageThread thread;
    thread.id = id;
    // Differs from the name in threadAnswer, so the name a controller holds tells whether an
    // answer has replaced its thread.
    thread.expert.name = "প্রথম নাম";
    return thread;
}

// Makes controllers over the fixture's client with hand-fired timers and a counter of their
// notifications. The members are public because the steps in the load table reach them through a
// reference to this class, which protected access would not allow.
class MessageThreadControllerTest : public CommunityServiceFixture {
  public:
    std::unique_ptr<MessageThreadController> make() {
        MessageThreadController::Options options;
        options.client = client.get();
        options.timers = &timers;
        auto controller =
            std::make_unique<MessageThreadController>(openedThread(threadId), options);
        notifications = std::make_shared<int>(0);
        // The listener shares ownership of the counter and does not touch the fixture, and a later
        // make() starts a new count without disturbing the old one.
        auto counter = notifications;
        controller->addListener([counter] { ++*counter; });
        return controller;
    }
    std::string threadPath() const {
        return communityPath("/messages/threads/" + std::to_string(threadId));
    }
    void script(int status, const std::string& body) {
        // Replies for one path are used in the order they were scripted, and the last one goes on
        // answering: the polling case scripts one reply for seven requests. The path comes from
        // threadId, so set that first.
        service.route("GET", threadPath(), ScriptedReply::json(status, body));
    }
    std::vector<std::string> queries() const {
        std::vector<std::string> all;
        for (const auto& r : service.requests) {
            // Sends are POSTs and stay out of the list, which leaves only the loads and their
            // after= values.
            if (r.method == "GET") all.push_back(r.query);
        }
        return all;
    }
    bool await(const framework::Future<void>& f) { return awaitFuture(f); }

    ManualTimers timers;
    std::shared_ptr<int> notifications;
    // Each case of a table talks about its own thread, so no scripted answer carries over.
    std::int64_t threadId = 7;
};

using Replies = std::vector<std::pair<int, std::string>>;

// One row of the load table. The replies are made by a function because the thread id is known
// only when the row runs; the steps then drive the controller, and the remaining fields say what
// it must hold and have asked for afterwards.
struct LoadCase {
    const char* name;
    // The scripted answers, for the case's thread id.
    std::function<std::vector<std::pair<int, std::string>>(std::int64_t id)> replies;
    std::function<void(MessageThreadControllerTest&, MessageThreadController&)> steps;
    std::vector<std::int64_t> ids;
    std::vector<std::string> queries;
    std::string threadName;
};

TEST_F(MessageThreadControllerTest, LoadsMergeAndSortAsTheTableSays) {
    const std::vector<LoadCase> cases = {
        {"from the start",
         [](std::int64_t id) {
             return Replies{{200, threadAnswer({3, 1, 2}, id)}};
         },
         [](MessageThreadControllerTest& t, MessageThreadController& c) {
             ASSERT_TRUE(t.await(c.loadMessages(true)));
         },
         {1, 2, 3},
         {"after=0"},
         "করিম"},
        {"after the highest id, duplicates dropped, a thread without id keeps the held one",
         [](std::int64_t id) {
             // The first load leaves 1 and 2, so the next asks after=2. Its answer repeats 2 and
             // brings 4 and 3, which merge to 1, 2, 3, 4. Thread id 0 means the answer names no
             // thread, so its other name must not replace the held one.
             return Replies{{200, threadAnswer({1, 2}, id)},
                            {200, threadAnswer({2, 4, 3}, /*threadId=*/0, "অন্য")}};
         },
         [](MessageThreadControllerTest& t, MessageThreadController& c) {
             ASSERT_TRUE(t.await(c.loadMessages(true)));
             ASSERT_TRUE(t.await(c.loadMessages(false)));
         },
         {1, 2, 3, 4},
         {"after=0", "after=2"},
         "করিম"},
        {"local unsent messages kept at the end of a full reload",
         [](std::int64_t id) {
             return Replies{{200, threadAnswer({1}, id)}, {200, threadAnswer({5, 1}, id)}};
         },
         [](MessageThreadControllerTest& t, MessageThreadController& c) {
             ASSERT_TRUE(t.await(c.loadMessages(true)));
             // Both sends fail, and their local copies stay under the ids -1 and -2. The reload
             // then answers 5 and 1, which are sorted to 1, 5, and the two local messages follow
             // in the order they were written.
             t.service.route("POST", t.threadPath(), ScriptedReply::json(500, ""));
             auto sent = c.sendText("  প্রথম  ");
             ASSERT_TRUE(awaitFuture(sent));
             ASSERT_FALSE(sent.value());
             auto again = c.sendText("দ্বিতীয়");
             ASSERT_TRUE(awaitFuture(again));
             ASSERT_TRUE(t.await(c.loadMessages(true)));
         },
         {1, 5, -1, -2},
         {"after=0", "after=0"},
         "করিম"},
        {"a controller closed while loading changes nothing",
         [](std::int64_t id) {
             return Replies{{200, threadAnswer({1, 2}, id)}};
         },
         [](MessageThreadControllerTest& t, MessageThreadController& c) {
             auto load = c.loadMessages(true);
             // Closed while the answer is still on its way: the load's future must complete all
             // the same, but the answer may not touch the messages or the thread.
             c.dispose();
             // Read after dispose, so a notification sent by dispose itself would not count
             // against the late answer.
             const int before = *t.notifications;
             ASSERT_TRUE(t.await(load));
             EXPECT_EQ(*t.notifications, before);
             EXPECT_FALSE(c.loadInFlight());
         },
         {},
         {"after=0"},
         "প্রথম নাম"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The service collects requests across rows, and queries() reads them all, so leftovers
        // would show up in this row's list.
        service.requests.clear();
        // Must come before the scripts and make(), since both take the path or the thread from
        // this id.
        ++threadId;
        for (const auto& [status, body] : c.replies(threadId)) script(status, body);
        auto controller = make();
        c.steps(*this, *controller);
        EXPECT_EQ(idsOf(*controller), c.ids);
        EXPECT_EQ(queries(), c.queries);
        EXPECT_EQ(controller->thread().expert.name, c.threadName);
    }
}

TEST_F(MessageThreadControllerTest, FailedLocalMessagesStayFailedUntilResent) {
    script(200, threadAnswer({1}));
    // The two POST replies are used in turn: the first send is refused, the resend is accepted.
    // The tags around the message must be gone from the error the controller shows.
    service.route("POST", communityPath("/messages/threads/7"),
                  ScriptedReply::json(403, R"({"message":"<b>বন্ধ</b>"})"));
    service.route("POST", communityPath("/messages/threads/7"),
                  ScriptedReply::json(200, R"({"message":{"id":9,"body":"আবার","mine":true}})"));
    auto controller = make();
    ASSERT_TRUE(await(controller->loadMessages(true)));
    // A file name without file content: the local copy keeps the name, though there is nothing to
    // upload.
    auto first = controller->send("আবার", std::nullopt, std::string("নকশা.pdf"));
    ASSERT_TRUE(awaitFuture(first));
    EXPECT_FALSE(first.value());
    ASSERT_TRUE(controller->error());
    EXPECT_EQ(*controller->error(), "বন্ধ");
    // This is a copy, so held[1] stays usable while resend changes the controller's own list.
    auto held = controller->messages();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_TRUE(held[1].failed);
    EXPECT_FALSE(held[1].pending);
    EXPECT_EQ(held[1].attachmentName, "নকশা.pdf");
    EXPECT_FALSE(controller->sending());

    controller->clearError();
    EXPECT_FALSE(controller->error());
    auto second = controller->resend(held[1]);
    ASSERT_TRUE(awaitFuture(second));
    EXPECT_TRUE(second.value());
    // The failed copy is gone and the confirmed message 9 stands in its place, so the text is not
    // shown twice.
    EXPECT_EQ(idsOf(*controller), (std::vector<std::int64_t>{1, 9}));
    EXPECT_EQ(controller->thread().lastMessage, "আবার");
    // Only the text went to the service: a form post, no file part.
    EXPECT_EQ(service.requests.back().header("content-type"), "application/x-www-form-urlencoded");
    // The first send took -1 and the resend took -2. Local ids count down and are not used again,
    // even after their message is confirmed.
    EXPECT_EQ(controller->nextLocalId(), -3);
}

TEST_F(MessageThreadControllerTest, BlankTextSendsNothingAndClearsNothing) {
    // The load is made to fail so that an error is standing; the blank sends below must leave it
    // there, while a real send would have something to post.
    script(500, "");
    auto controller = make();
    ASSERT_TRUE(await(controller->loadMessages(true)));
    ASSERT_TRUE(controller->error());
    const std::size_t before = service.requests.size();
    // Blanks of any script count: a no-break space or an ideographic space is no text either.
    for (const char* blank : {" \n\t ", "\u00A0\u3000 \u2007"}) {
        auto sent = controller->sendText(blank);
        ASSERT_TRUE(awaitFuture(sent));
        EXPECT_FALSE(sent.value()) << blank;
        EXPECT_EQ(service.requests.size(), before) << blank;
        EXPECT_TRUE(controller->error()) << blank;
        EXPECT_TRUE(controller->messages().empty()) << blank;
    }
}

TEST_F(MessageThreadControllerTest, PollsIncrementallyAndReloadsInFullEverySixthTick) {
    script(200, threadAnswer({1, 2}));
    auto controller = make();
    ASSERT_TRUE(await(controller->start()));
    EXPECT_TRUE(controller->polling());
    EXPECT_EQ(timers.activeCount(5s), 1);
    for (int tick = 1; tick <= 6; ++tick) {
        ASSERT_EQ(timers.fire(5s), 1);
        // Lets the tick's load finish before the next tick, so the queries come one per tick and
        // in order.
        ASSERT_TRUE(pumpUntil([&] { return !controller->loadInFlight(); }));
    }
    EXPECT_EQ(controller->pollCount(), 6);
    // The first query is the load made by start(). Ticks 1 to 5 ask for what follows the highest
    // held id, 2, and tick 6 starts again from 0.
    EXPECT_EQ(queries(), (std::vector<std::string>{"after=0", "after=2", "after=2", "after=2",
                                                   "after=2", "after=2", "after=0"}));
}

TEST_F(MessageThreadControllerTest, WithNothingHeldEveryPollIsAFullReload) {
    script(200, threadAnswer({}));
    auto controller = make();
    ASSERT_TRUE(await(controller->start()));
    for (int tick = 0; tick < 2; ++tick) {
        ASSERT_EQ(timers.fire(5s), 1);
        ASSERT_TRUE(pumpUntil([&] { return !controller->loadInFlight(); }));
    }
    // With no message held there is no highest id to continue from, so even ticks 1 and 2 ask from
    // 0, well before the sixth.
    EXPECT_EQ(queries(), (std::vector<std::string>{"after=0", "after=0", "after=0"}));
}

TEST_F(MessageThreadControllerTest, TheBackgroundStopsPollingAndComingBackPollsAtOnce) {
    script(200, threadAnswer({1}));
    auto controller = make();
    ASSERT_TRUE(await(controller->start()));
    controller->setForeground(false);
    EXPECT_FALSE(controller->polling());
    // No timer is left to fire, so going to the background removes it rather than skipping its
    // ticks.
    EXPECT_EQ(timers.fire(5s), 0);
    controller->pollTick();  // a stray tick in the background does nothing
    EXPECT_EQ(queries().size(), 1u);

    controller->setForeground(true);
    // The load is already under way when setForeground returns, with no 5 s wait for a timer.
    EXPECT_TRUE(controller->loadInFlight());
    EXPECT_TRUE(controller->polling());
    ASSERT_TRUE(pumpUntil([&] { return !controller->loadInFlight(); }));
    // Coming back asks only for what follows the held message 1; it is not a full reload.
    EXPECT_EQ(queries(), (std::vector<std::string>{"after=0", "after=1"}));
    controller->setForeground(true);  // unchanged: nothing
    EXPECT_EQ(queries().size(), 2u);
}

TEST_F(MessageThreadControllerTest, AServiceWithoutMessagingStopsPolling) {
    // A 404 with the code rest_no_route is how the WordPress REST interface says that a path does
    // not exist, and the controller takes it to mean that messaging is not there, not that this
    // load failed.
    script(404, R"({"code":"rest_no_route","message":"No route"})");
    auto controller = make();
    ASSERT_TRUE(await(controller->start()));
    EXPECT_TRUE(controller->notAvailable());
    EXPECT_FALSE(controller->initialLoading());
    ASSERT_TRUE(controller->error());
    EXPECT_EQ(*controller->error(), "এই সুবিধাটি এখনও চালু হয়নি");
    EXPECT_FALSE(controller->polling());
    // Asking again must not bring the timer back once the service is known to lack messaging.
    controller->schedulePolling();
    EXPECT_FALSE(controller->polling());
    EXPECT_EQ(timers.activeCount(5s), 0);
}

TEST_F(MessageThreadControllerTest, ASilentFailureKeepsTheHeldMessagesOnScreen) {
    script(200, threadAnswer({1}));
    // Answers both later loads. The silent one keeps quiet about the 503, and the same failure
    // without the flag sets the error, so the flag alone makes the difference.
    script(503, "");
    auto controller = make();
    ASSERT_TRUE(await(controller->loadMessages(true)));
    ASSERT_TRUE(await(controller->loadMessages(false, /*silent=*/true)));
    EXPECT_FALSE(controller->error());
    EXPECT_EQ(idsOf(*controller), (std::vector<std::int64_t>{1}));
    ASSERT_TRUE(await(controller->loadMessages(false)));
    ASSERT_TRUE(controller->error());
    EXPECT_EQ(*controller->error(), "সার্ভারে সমস্যা হয়েছে (503)");
}

// What a signed-in client needs to talk to the service through `http`, whose replies the case
// holds back and answers in its own order.
CommunityRestClient::Collaborators signedInOver(std::shared_ptr<FakeHttpClient> http) {
    CommunityRestClient::Collaborators c;
    c.communityBase = "https://svc.test/wp-json/quillmark-community/v1";
    c.directoryBase = "https://svc.test/wp-json/quillmark-directory/v1";
    c.http = std::move(http);
    // The session is ready at once, so a request goes straight to the held client without a
    // sign-in step in between.
    c.loadSession = [] {
        return framework::readyFuture(std::optional<AuthSession>(signedInAs("Bearer t")));
    };
    return c;
}

TEST_F(MessageThreadControllerTest, TheFirstAnswerOfTwoSendsClearsTheSendingFlag) {
    auto held = std::make_shared<FakeHttpClient>();
    // Requests now wait in the held list until the case completes them by index, so it alone
    // decides which answer comes first.
    held->holdReplies = true;
    CommunityRestClient scripted(signedInOver(held));
    MessageThreadController::Options options;
    options.client = &scripted;
    options.timers = &timers;
    // Declared after the client it points to, so it is destroyed before that client.
    MessageThreadController controller(openedThread(), options);

    auto first = controller.sendText("এক");
    auto second = controller.sendText("দুই");
    // Both requests must have arrived before either is answered, as the indexes below follow the
    // order of arrival.
    ASSERT_TRUE(pumpUntil([&] { return held->held.size() == 2; }));
    EXPECT_TRUE(controller.sending());
    EXPECT_EQ(idsOf(controller), (std::vector<std::int64_t>{-1, -2}));
    // The message stands at the top level here, while the resend case wraps it in a "message"
    // field; the client reads both forms.
    held->held[0].complete(FakeHttpClient::ok(R"({"id":10,"body":"এক","mine":true})"));
    ASSERT_TRUE(awaitFuture(first));
    EXPECT_FALSE(controller.sending());  // the second is still under way
    // The confirmed 10 takes the place of -1 while -2 stays behind it, so an answer settles its
    // own message and leaves the other local one alone.
    EXPECT_EQ(idsOf(controller), (std::vector<std::int64_t>{10, -2}));
    held->held[1].complete(FakeHttpClient::ok(R"({"id":11,"body":"দুই","mine":true})"));
    ASSERT_TRUE(awaitFuture(second));
    EXPECT_FALSE(controller.sending());
    EXPECT_EQ(idsOf(controller), (std::vector<std::int64_t>{10, 11}));
}

TEST_F(MessageThreadControllerTest, AConfirmationThatAPollOvertookDropsTheLocalCopy) {
    auto held = std::make_shared<FakeHttpClient>();
    held->holdReplies = true;
    CommunityRestClient scripted(signedInOver(held));
    MessageThreadController::Options options;
    options.client = &scripted;
    options.timers = &timers;
    MessageThreadController controller(openedThread(), options);

    auto sent = controller.sendText("নতুন");
    ASSERT_TRUE(pumpUntil([&] { return held->held.size() == 1; }));
    EXPECT_EQ(idsOf(controller), (std::vector<std::int64_t>{-1}));
    EXPECT_TRUE(controller.messages()[0].pending);
    EXPECT_TRUE(controller.sending());

    // Incremental and silent, standing in for a poll that goes out while the send is still
    // unanswered.
    auto load = controller.loadMessages(false, true);
    ASSERT_TRUE(pumpUntil([&] { return held->held.size() == 2; }));
    // Index 1 is the load, which went out second but is answered first. Its answer already holds
    // the message the service stored as 10.
    held->held[1].complete(FakeHttpClient::ok(threadAnswer({10})));
    ASSERT_TRUE(awaitFuture(load));
    // Until the send is confirmed nothing ties -1 to 10, so both are listed for a moment.
    EXPECT_EQ(idsOf(controller), (std::vector<std::int64_t>{10, -1}));

    held->held[0].complete(FakeHttpClient::ok(R"({"id":10,"body":"নতুন","mine":true})"));
    ASSERT_TRUE(awaitFuture(sent));
    EXPECT_TRUE(sent.value());
    // The confirmation names 10, which the poll has already brought in. The local copy is dropped
    // and no second 10 is added.
    EXPECT_EQ(idsOf(controller), (std::vector<std::int64_t>{10}));
    EXPECT_FALSE(controller.sending());
    EXPECT_EQ(controller.thread().lastMessage, "নতুন");
}

TEST(MessageOrderTest, ConfirmedByIdThenLocalInTheOrderMade) {
    std::vector<CommunityMessage> messages(6);
    // Positive ids sort upwards to 3, 5, 9. Zero and below count as local and sort downwards to 0,
    // -1, -2, which is the order they were made in because local ids count down.
    const std::int64_t ids[] = {-2, 5, 0, 3, -1, 9};
    for (int i = 0; i < 6; ++i) messages[i].id = ids[i];
    MessageThreadController::sortMessages(messages);
    std::vector<std::int64_t> sorted;
    for (const auto& m : messages) sorted.push_back(m.id);
    EXPECT_EQ(sorted, (std::vector<std::int64_t>{3, 5, 9, 0, -1, -2}));
}

}  // namespace
