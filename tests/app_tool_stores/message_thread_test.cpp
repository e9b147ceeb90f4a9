// Opening a message thread: the screen's set-up order, the reload from the start, polling that
// starts only after the reload, threads the service does not offer, failures, the lifecycle, and
// the tear-down that leaves no timer running.
#include <nlohmann/json.hpp>

#include "../app_services/service_fakes.h"
#include "../app_storage/storage_test_support.h"
#include "shell/services/rest_clients.h"
#include "shell/services/service_errors.h"
#include "shell/tool_stores/message_thread_opening.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

// A service whose answers the test gives, one request at a time.
class ScriptedThreadSource final : public MessageThreadSource {
  public:
    // Logs the request and returns a future whose promise waits in `pending`, so a load stays in
    // flight until the test calls answer() or fail(). `requests` and `pending` grow together, one
    // entry for each call.
    framework::Future<ThreadMessages> fetchMessages(long long threadId, long long after) override {
        requests.emplace_back(threadId, after);
        pending.emplace_back();
        return pending.back().future();
    }
    // Completes the oldest unanswered request, so replies go out in request order. With nothing
    // outstanding, at() throws std::out_of_range. The ids are sent in the order given, which lets
    // a test send them unsorted or repeated.
    void answer(std::vector<long long> ids, long long threadId = 0) {
        ThreadMessages reply;
        reply.thread.id = threadId;
        for (long long id : ids) reply.messages.push_back({id, Json{{"id", id}}});
        pending.at(answered++).complete(std::move(reply));
    }
    template <class E>
    void fail(E error) {
        // Moves the same cursor as answer(), so good replies and failures can follow each other in
        // one script. The exception keeps its type E, which lets the controller treat a
        // CommunityRestError unlike other exceptions.
        pending.at(answered++).completeError(std::make_exception_ptr(std::move(error)));
    }

    // Pairs of {thread id, after}; an `after` of 0 asks for the thread from its start.
    std::vector<std::pair<long long, long long>> requests;
    std::vector<framework::Promise<ThreadMessages>> pending;
    // Index of the next promise to complete; pending.size() - answered requests are still in
    // flight.
    std::size_t answered = 0;
};

// Keeps the controller's own order, so a comparison checks sorting and repeated ids as well as
// content.
std::vector<long long> idsOf(const PollingThreadController& controller) {
    std::vector<long long> ids;
    for (const auto& message : controller.messages()) ids.push_back(message.id);
    return ids;
}

// Drives the process-wide lifecycle object, so the state set here lasts beyond the test that set
// it.
void setAppState(Qt::ApplicationState state) {
    framework::AppLifecycle::instance().applyPlatformState(static_cast<int>(state));
}

class MessageThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        setAppState(Qt::ApplicationActive);
    }
    // Some tests end with the app inactive or hidden; without this, code that runs later in the
    // process would start in the background.
    void TearDown() override { setAppState(Qt::ApplicationActive); }

    // A null `timers` selects real timers; otherwise the test fires them by hand. The period also
    // serves as the key for looking timers up, as in timers.activeCount(5s).
    std::unique_ptr<PollingThreadController> makeController(TimerFactory* timers,
                                                            std::chrono::milliseconds period = 5s) {
        return std::make_unique<PollingThreadController>(
            MessageThread{7, Json::object()}, source,
            PollingThreadController::Options{period, timers});
    }

    // Read when makeController() runs, so a test that wants a fresh request log must replace it
    // before making the controller.
    std::shared_ptr<ScriptedThreadSource> source = std::make_shared<ScriptedThreadSource>();
    // A fixture member, so it outlives the controllers, which the tests hold as locals and which
    // get a plain pointer to it.
    ManualTimers timers;
};

// Records what the set-up and tear-down call, in order.
class RecordingController final : public MessageThreadController {
  public:
    framework::Future<void> open() override {
        calls.push_back("open");
        // Both registrations are in place before the opening starts.
        notifyListeners();
        // Changing the state from inside open() shows the order: the "lifecycle" entry can follow
        // "open" only if the controller was already registered as an observer.
        setAppState(Qt::ApplicationInactive);
        return never.future();  // the set-up does not wait for it
    }
    void appLifecycleChanged(framework::AppLifecycleState state) override {
        calls.push_back(std::string("lifecycle ") + framework::appLifecycleStateName(state));
    }
    void close() override { calls.push_back("close"); }

    std::vector<std::string> calls;
    framework::Promise<void> never;
};

}  // namespace

TEST_F(MessageThreadTest, SetUpRegistersThenListensThenStartsTheOpeningWithoutWaiting) {
    RecordingController controller;
    int changes = 0;
    {
        MessageThreadOpening opening(controller, [&] { ++changes; });
        EXPECT_FALSE(opening.opening().isCompleted());
        // This one change is the notifyListeners() call inside open(), so the listener was
        // attached before the opening started.
        EXPECT_EQ(changes, 1);
        setAppState(Qt::ApplicationActive);
        EXPECT_EQ(controller.calls,
                  (std::vector<std::string>{"open", "lifecycle AppLifecycleState.inactive",
                                            "lifecycle AppLifecycleState.resumed"}));
    }
    // Tear-down: both registrations end, then the controller is closed.
    setAppState(Qt::ApplicationInactive);
    // With the opening gone, neither this notification nor the lifecycle change above may get
    // through, so `changes` stays at 1.
    controller.notifyListeners();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(controller.calls.back(), "close");
    // The four calls are open, inactive, resumed and close; a fifth would mean that a registration
    // outlived the opening.
    EXPECT_EQ(controller.calls.size(), 4u);
}

TEST_F(MessageThreadTest, OpeningShowsLoadingThenTheMessagesAndPollsOnlyAfterTheReload) {
    auto controller = makeController(&timers);
    controller->addPendingMessage({-1, Json::object()});
    controller->addPendingMessage({0, Json::object()});
    int changes = 0;
    MessageThreadOpening opening(*controller, [&] { ++changes; });
    ASSERT_EQ(source->requests, (std::vector<std::pair<long long, long long>>{{7, 0}}));
    // The list holds only the unconfirmed messages, so the loading state does not show.
    EXPECT_FALSE(controller->loading());
    EXPECT_EQ(timers.createdCount(5s), 0) << "polling started before the reload ended";

    source->answer({3, 1}, 7);
    settle(opening.opening());
    // The reply came as 3, 1 and is listed as 1, 3. The unconfirmed ids follow the confirmed ones
    // as 0, -1, although -1 was added first.
    EXPECT_EQ(idsOf(*controller), (std::vector<long long>{1, 3, 0, -1}));
    EXPECT_FALSE(controller->loading());
    EXPECT_EQ(controller->errorText(), std::nullopt);
    EXPECT_EQ(timers.activeCount(5s), 1);
    // Only a lower bound: the number of notifications that a reload takes is left open.
    EXPECT_GE(changes, 2);

    // Polls ask for what is newer than the newest known id; every sixth reloads from the start.
    for (int tick = 1; tick <= 6; ++tick) {
        ASSERT_EQ(timers.fire(5s), 1);
        // Tick 1 asks after 3, the newest id from the reload. Its answer brings 4, so ticks 2 to 5
        // ask after 4, and tick 6 asks after 0. The unconfirmed ids play no part in this.
        const long long after = tick == 6 ? 0 : 3 + (tick > 1 ? 1 : 0);
        EXPECT_EQ(source->requests.back(), (std::pair<long long, long long>{7, after})) << tick;
        // A tick while that load runs does nothing.
        timers.fire(5s);
        // One request from the opening plus one for each round, so the second fire of this round
        // added none.
        EXPECT_EQ(source->requests.size(), static_cast<std::size_t>(tick + 1));
        // The answers repeat ids that are already listed; the last check of the list expects each
        // of them just once.
        source->answer(tick == 1 ? std::vector<long long>{3, 4} : std::vector<long long>{1, 3, 4});
        // Lets the controller take in the answer. Otherwise the load would still be running at the
        // next round, and that tick would be ignored.
        pumpTurns();
    }
    // The timer fired twelve times, but the six ticks that met a running load are not counted.
    EXPECT_EQ(controller->pollTicks(), 6);
    EXPECT_EQ(idsOf(*controller), (std::vector<long long>{1, 3, 4, 0, -1}));
}

TEST_F(MessageThreadTest, TheFirstPollOfARealTimerComesOneIntervalAfterTheReload) {
    // No timer factory here: this test measures real time, with an interval of 400 ms.
    auto controller = makeController(nullptr, 400ms);
    // The optional lets the test end the opening at a chosen moment while the controller lives on
    // to be examined.
    std::optional<MessageThreadOpening> opening;
    opening.emplace(*controller, nullptr);
    EXPECT_TRUE(controller->loading()) << "an empty thread shows its loading state";
    // The condition never holds, so this simply serves events for the whole 900 ms.
    pumpUntil([] { return false; }, 900);  // longer than two intervals: no poll yet
    EXPECT_EQ(source->requests.size(), 1u);
    source->answer({5});
    settle(opening->opening());
    EXPECT_TRUE(controller->polling());
    EXPECT_FALSE(controller->loading());
    pumpUntil([] { return false; }, 60);
    EXPECT_EQ(source->requests.size(), 1u) << "polled before an interval had passed";
    // The poll is due after about 400 ms; the long limit only leaves room for a slow machine.
    ASSERT_TRUE(pumpUntil([&] { return source->requests.size() == 2; }, 3000));
    EXPECT_EQ(source->requests.back(), (std::pair<long long, long long>{7, 5}));
    // Finishes the poll in flight before the tear-down, so that the counts below concern the timer
    // alone.
    source->answer({});
    pumpTurns();

    // Tear-down: the timer stops and nothing polls again.
    opening.reset();
    EXPECT_TRUE(controller->closed());
    EXPECT_FALSE(controller->polling());
    const std::size_t asked = source->requests.size();
    // Longer than one interval, so a timer left running would have asked again.
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(source->requests.size(), asked);
}

TEST_F(MessageThreadTest, AFailedReloadShowsItsErrorAndStillPolls) {
    struct Case {
        // Called three times in each case: for the reload and then for two polls.
        std::function<void(ScriptedThreadSource&)> failure;
        std::string error;
    };
    // A CommunityRestError shows its own message. Another exception gives the general text, so
    // "socket closed" does not reach the screen.
    const Case cases[] = {
        {[](ScriptedThreadSource& s) {
             s.fail(CommunityRestError("ইন্টারনেট সংযোগ পরীক্ষা করুন", 0, "", "", true));
         },
         "ইন্টারনেট সংযোগ পরীক্ষা করুন"},
        {[](ScriptedThreadSource& s) { s.fail(std::runtime_error("socket closed")); },
         kMessagesLoadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Starts each case with an empty request log and the answer cursor back at 0.
        source = std::make_shared<ScriptedThreadSource>();
        ManualTimers local;
        auto controller = makeController(&local);
        MessageThreadOpening opening(*controller, nullptr);
        c.failure(*source);
        settle(opening.opening());
        EXPECT_EQ(controller->errorText(), c.error);
        EXPECT_FALSE(controller->loading());
        EXPECT_FALSE(controller->notAvailable());
        ASSERT_EQ(local.activeCount(5s), 1);
        // With nothing listed, every poll reloads from the start.
        for (int tick = 0; tick < 2; ++tick) {
            local.fire(5s);
            EXPECT_EQ(source->requests.back(), (std::pair<long long, long long>{7, 0}));
            c.failure(*source);
            pumpTurns();
        }
        // A quiet poll with nothing listed still shows what went wrong.
        EXPECT_EQ(controller->errorText(), c.error);
    }
}

TEST_F(MessageThreadTest, AThreadTheServiceDoesNotOfferStartsNoPolling) {
    struct Case {
        int status;
        std::string code;
        bool notAvailable;
    };
    // A 404 without a code counts as not offered, and so does the code "rest_no_route" with status
    // 400. A 404 with a code of its own, such as "thread_gone", is an ordinary failure, and
    // polling starts after it.
    const Case cases[] = {
        {400, "rest_no_route", true}, {404, "", true}, {404, "thread_gone", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.code);
        source = std::make_shared<ScriptedThreadSource>();
        ManualTimers local;
        auto controller = makeController(&local);
        MessageThreadOpening opening(*controller, nullptr);
        source->fail(CommunityRestError("পাওয়া যায়নি", c.status, "", c.code, false));
        settle(opening.opening());
        EXPECT_EQ(controller->notAvailable(), c.notAvailable);
        // The message is shown in both outcomes; only the polling differs.
        EXPECT_EQ(controller->errorText(), "পাওয়া যায়নি");
        EXPECT_EQ(local.activeCount(5s), c.notAvailable ? 0 : 1);
        EXPECT_EQ(source->requests.size(), 1u);
    }
}

TEST_F(MessageThreadTest, ClosingBeforeTheReloadAnswersLeavesTheListAndNoTimer) {
    auto controller = makeController(&timers);
    int changes = 0;
    framework::Future<void> opened;
    {
        MessageThreadOpening opening(*controller, [&] { ++changes; });
        // Taken out of the scope so that it can still be awaited once the opening is gone.
        opened = opening.opening();
    }
    const int before = changes;
    source->answer({1, 2});
    // The future must complete even though the controller was closed first, or anyone waiting for
    // it would hang.
    settle(opened);
    EXPECT_TRUE(controller->messages().empty());
    EXPECT_EQ(timers.createdCount(5s), 0);
    EXPECT_EQ(changes, before);
    EXPECT_FALSE(controller->loadRunning());

    // A controller destroyed with its reload in flight is not touched by the late answer.
    auto gone = makeController(&timers);
    // Opened without a MessageThreadOpening, so no explicit close comes first and destroying the
    // controller has to be enough.
    auto late = gone->open();
    gone.reset();
    source->answer({9});
    settle(late);
    EXPECT_EQ(timers.createdCount(5s), 0);
}

TEST_F(MessageThreadTest, LeavingTheForegroundStopsPollingAndComingBackPollsAtOnce) {
    auto controller = makeController(&timers);
    MessageThreadOpening opening(*controller, nullptr);
    source->answer({1});
    settle(opening.opening());
    ASSERT_EQ(timers.activeCount(5s), 1);

    setAppState(Qt::ApplicationInactive);
    EXPECT_FALSE(controller->inForeground());
    EXPECT_EQ(timers.activeCount(5s), 0);
    // Moving from one away state to another must neither poll nor start a timer.
    setAppState(Qt::ApplicationSuspended);  // still away: nothing changes
    EXPECT_EQ(source->requests.size(), 1u);

    setAppState(Qt::ApplicationActive);
    EXPECT_TRUE(controller->inForeground());
    // The first request was the reload; the second is sent without the timer being fired.
    EXPECT_EQ(source->requests.size(), 2u) << "coming back polls once at once";
    EXPECT_EQ(source->requests.back(), (std::pair<long long, long long>{7, 1}));
    EXPECT_EQ(timers.activeCount(5s), 1);
    EXPECT_EQ(controller->pollTicks(), 1);

    // An opening whose reload ends while the app is away starts no timer.
    source = std::make_shared<ScriptedThreadSource>();
    // Separate timers, because the first controller is still alive and has its own in `timers`.
    ManualTimers local;
    auto away = makeController(&local);
    MessageThreadOpening second(*away, nullptr);
    setAppState(Qt::ApplicationHidden);
    source->answer({});
    settle(second.opening());
    EXPECT_EQ(local.activeCount(5s), 0);
}

TEST_F(MessageThreadTest, TheCommunityServiceIsAskedSignedInForTheMessagesAfterAnId) {
    auto http = std::make_shared<FakeHttpClient>();
    // Ids are read as numbers or as strings, and the bare 5 is skipped. The messages come as 2, 1
    // and are listed as 1, 2. The replies are used in order, so the 404 below answers the first
    // poll.
    http->replies.push_back(FakeHttpClient::ok(
        R"({"thread":{"id":"7","subject":"জমি"},"messages":[{"id":2,"body":"a"},{"id":"1"},5]})"));
    http->replies.push_back(FakeHttpClient::status(404, "{}"));
    CommunityRestClient::Collaborators c;
    c.communityBase = "https://service.test/community";
    c.http = http;
    c.loadSession = [] {
        return framework::readyFuture(
            std::optional<AuthSession>(AuthSession{"Bearer token-1", "", "", "", std::nullopt}));
    };
    c.clock = systemNow;
    CommunityRestClient client(c);
    PollingThreadController controller(MessageThread{7, Json::object()},
                                       std::make_shared<CommunityThreadSource>(client),
                                       PollingThreadController::Options{5s, &timers});
    settle(controller.open());
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(http->requests[0].url, "https://service.test/community/messages/threads/7?after=0");
    const auto& headers = http->requests[0].headers;
    EXPECT_NE(std::find(headers.begin(), headers.end(),
                        std::pair<std::string, std::string>{"Authorization", "Bearer token-1"}),
              headers.end());
    EXPECT_EQ(idsOf(controller), (std::vector<long long>{1, 2}));
    EXPECT_EQ(controller.thread().data["subject"], "জমি");

    // The route answers 404 without a code: the thread is not offered; polling stops.
    timers.fire(5s);
    pumpUntil([&] { return !controller.loadRunning(); });
    EXPECT_EQ(http->requests[1].url, "https://service.test/community/messages/threads/7?after=2");
    EXPECT_TRUE(controller.notAvailable());
    EXPECT_EQ(timers.activeCount(5s), 0);
    EXPECT_EQ(idsOf(controller), (std::vector<long long>{1, 2}))
        << "a quiet failure keeps the list";
    // With messages listed, a failed poll leaves the error text empty. With an empty list it would
    // show, as the failed reload test checks.
    EXPECT_EQ(controller.errorText(), std::nullopt);
}
