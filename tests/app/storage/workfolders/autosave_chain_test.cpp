// The autosave chain: debounced saves, one pending save at a time, fingerprints and failures.
#include "storage/workfolders/autosave_chain.h"

#include <stdexcept>

#include "tests/app/storage/files/storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::workfolders;
using namespace std::chrono_literals;

namespace {

// A writer whose writes finish when the test says so, and that records their order.
struct ManualWriter {
    // The two vectors grow together: entry i of `started` is the state that write i saves, and
    // entry i of `open` is the promise that ends it.
    std::vector<std::string> started;
    std::vector<framework::Promise<void>> open;
    std::string state = "a";

    // A write the case left open ends with the case, as a real write always ends: the process
    // counts every save under way, and a later case waits for them.
    ~ManualWriter() {
        // This also reaches promises the case has already completed or failed, so it relies on a
        // second complete() on them doing no harm.
        for (auto& write : open) write.complete();
    }

    AutosaveChain::SnapshotSource source(bool withFingerprint = true) {
        return [this, withFingerprint]() -> std::optional<AutosaveSnapshot> {
            // The state is copied when the snapshot is taken, not when the write begins, so a
            // queued save keeps its own text while the case goes on changing `state`.
            const std::string text = state;
            return AutosaveSnapshot{withFingerprint ? std::optional(text) : std::nullopt,
                                    [this, text] {
                                        // The text and its promise are added in one call, so once
                                        // a case sees `started` grow it may use the `open` entry
                                        // of the same index.
                                        started.push_back(text);
                                        open.emplace_back();
                                        return open.back().future();
                                    }};
        };
    }
};

// The writer is a member of the fixture, so it outlives a chain declared in the test body, whose
// snapshot source holds a pointer to it.
class AutosaveChainTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    ManualWriter writer;
};

}  // namespace

TEST_F(AutosaveChainTest, ChangesWithinTheDebounceTimeWriteOnce) {
    // Without fingerprints no save is skipped for an equal state, so a single write has to come
    // from the debouncing.
    AutosaveChain chain({.debounce = 80ms}, writer.source(false));
    for (int i = 0; i < 5; ++i) {
        writer.state = "v" + std::to_string(i);
        chain.changed();
        // Running the event loop between changes gives a save that does not wait for the timer the
        // chance to show itself.
        pumpTurns(1);
    }
    EXPECT_TRUE(chain.debouncing());
    EXPECT_TRUE(writer.started.empty());
    ASSERT_TRUE(pumpUntil([&] { return !writer.started.empty(); }, 3000));
    // The condition is never true, so this waits out the full 200 ms, longer than the 80 ms
    // debounce. The one write holds "v4", which shows that the snapshot is taken when the timer
    // fires and not at the first change.
    pumpUntil([] { return false; }, 200);  // no second write follows
    EXPECT_EQ(writer.started, std::vector<std::string>{"v4"});
}

TEST_F(AutosaveChainTest, ASaveQueuedDuringAnotherStartsAfterItEvenWhenItFails) {
    AutosaveChain chain({}, writer.source(false));
    writer.state = "first";
    auto first = chain.saveNow();
    ASSERT_TRUE(pumpUntil([&] { return writer.started.size() == 1; }));
    writer.state = "second";
    // The snapshot is taken inside saveNow(): `state` becomes "third" before this save can start,
    // yet it still writes "second".
    auto second = chain.saveNow();
    writer.state = "third";
    auto third = chain.saveNow();
    pumpTurns();
    EXPECT_EQ(writer.started.size(), 1u) << "a save started before the pending one finished";
    // Failing the first write, rather than completing it, shows that an error does not stop the
    // queue behind it.
    writer.open[0].completeError(std::make_exception_ptr(std::runtime_error("disk full")));
    ASSERT_TRUE(pumpUntil([&] { return writer.started.size() == 2; }));
    EXPECT_EQ(writer.started[1], "second");
    writer.open[1].complete();
    ASSERT_TRUE(pumpUntil([&] { return writer.started.size() == 3; }));
    writer.open[2].complete();
    settle(third);
    // A failed save is not an error of the chain: nothing is shown to anyone.
    EXPECT_FALSE(first.hasError());
    EXPECT_EQ(writer.started, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(AutosaveChainTest, FingerprintsSkipEqualStatesAndAFailureForgetsThemWhenAsked) {
    for (const bool forget : {true, false}) {
        SCOPED_TRACE(forget ? "forgets" : "keeps");
        // Declared before the chain so that it is destroyed after it, and fresh in each pass so
        // that the counts start from zero.
        ManualWriter local;
        AutosaveChain chain({.forgetFingerprintOnFailure = forget}, local.source(true));
        local.state = "{\"n\":1}";
        chain.saveNow();
        ASSERT_TRUE(pumpUntil([&] { return local.started.size() == 1; }));
        // The fingerprint counts from the queueing: the same state is not queued again.
        chain.saveNow();
        local.open[0].completeError(std::make_exception_ptr(std::runtime_error("locked")));
        // Waits until the chain has dealt with the failure; before that, the next saveNow() would
        // still meet the fingerprint of the failed write.
        settle(chain.pending());
        EXPECT_EQ(local.started.size(), 1u);
        chain.saveNow();
        pumpTurns();
        // The state has not changed since the failure. With the fingerprint forgotten it is
        // written again, which makes 2 writes; with it kept the save is skipped and the count
        // stays at 1.
        EXPECT_EQ(local.started.size(), forget ? 2u : 1u);
        // One write runs at a time, so the repeated one has to end before the forced one can
        // start.
        if (forget) local.open[1].complete();
        // A forced write goes through whatever the fingerprint.
        auto forced = chain.saveNow(true);
        ASSERT_TRUE(pumpUntil([&] { return local.started.size() == (forget ? 3u : 2u); }));
        // The forced write is number 3 or number 2 depending on the pass, so it is reached as the
        // last entry.
        local.open.back().complete();
        settle(forced);
    }
}

TEST_F(AutosaveChainTest, ClosingCancelsTheTimerAndQueuesTheClosingSave) {
    AutosaveChain chain({.debounce = 60ms, .period = 40ms}, writer.source(false));
    chain.changed();
    writer.state = "closing";
    // No event loop turn runs between changed() and close(), so the debounce is still waiting
    // here. Its change is not lost: the closing save takes the current state.
    auto closing = chain.close();
    ASSERT_TRUE(pumpUntil([&] { return writer.started.size() == 1; }));
    writer.open[0].complete();
    settle(closing);
    pumpUntil([] { return false; }, 250);  // neither timer fires after the close
    EXPECT_EQ(writer.started, std::vector<std::string>{"closing"});
    chain.changed();
    chain.lifecycleChanged(framework::AppLifecycleState::paused);
    // Twice the 60 ms debounce, so a timer started by the late changed() would have fired by now.
    pumpUntil([] { return false; }, 120);
    EXPECT_EQ(writer.started.size(), 1u);
}

TEST_F(AutosaveChainTest, LeavingTheResumedStateSavesAndNothingToSaveWritesNothing) {
    AutosaveChain chain({}, writer.source(false));
    chain.lifecycleChanged(framework::AppLifecycleState::resumed);
    pumpTurns();
    EXPECT_TRUE(writer.started.empty());
    chain.lifecycleChanged(framework::AppLifecycleState::hidden);
    ASSERT_TRUE(pumpUntil([&] { return writer.started.size() == 1; }));
    writer.open[0].complete();

    // A source that answers no snapshot means there is nothing to save; the future of saveNow()
    // must still complete, or settle() would have nothing to wait for.
    AutosaveChain noFolder({}, [] { return std::optional<AutosaveSnapshot>(); });
    settle(noFolder.saveNow());
    EXPECT_EQ(noFolder.writesStarted(), 0);
}

TEST_F(AutosaveChainTest, PeriodicSavesRunWhileOpen) {
    int writes = 0;
    int version = 0;
    // The fingerprint is built from `version` at every snapshot, so the case decides when the
    // state counts as changed. The write answers a finished future and leaves nothing to complete
    // by hand.
    AutosaveChain chain({.period = 30ms}, [&]() -> std::optional<AutosaveSnapshot> {
        return AutosaveSnapshot{std::to_string(version), [&] {
                                    ++writes;
                                    return framework::readyFuture();
                                }};
    });
    ASSERT_TRUE(pumpUntil([&] { return writes == 1; }, 3000));
    // An unchanged state is not written again by the timer.
    pumpUntil([] { return false; }, 150);
    EXPECT_EQ(writes, 1);
    // The fingerprint goes from "0" to "1", so the next tick of the 30 ms timer writes again
    // without any call to changed().
    ++version;
    ASSERT_TRUE(pumpUntil([&] { return writes == 2; }, 3000));
    settle(chain.close());
}

TEST_F(AutosaveChainTest, TheInitialFingerprintCountsAsSavedUntilTheStateChanges) {
    AutosaveChain chain({.forgetFingerprintOnFailure = true}, writer.source(true));
    writer.state = "start";
    chain.setInitialFingerprint("start");
    EXPECT_EQ(chain.lastFingerprint(), "start");
    // The fingerprint equals the initial one, so the save is skipped and its future completes
    // without a write.
    settle(chain.saveNow());
    EXPECT_TRUE(writer.started.empty()) << "the state on disk was written again";
    // A change is written, and so is the way back to the start state.
    writer.state = "changed";
    chain.saveNow();
    ASSERT_TRUE(pumpUntil([&] { return writer.started.size() == 1; }));
    writer.open[0].complete();
    writer.state = "start";
    // The comparison is with the last queued state alone: after "changed", the fingerprint "start"
    // counts as new although it was the initial one.
    chain.saveNow();
    ASSERT_TRUE(pumpUntil([&] { return writer.started.size() == 2; }));
    writer.open[1].complete();
    settle(chain.pending());
    EXPECT_EQ(writer.started, (std::vector<std::string>{"changed", "start"}));
    // None forgets it: the same state is written once more.
    chain.setInitialFingerprint(std::nullopt);
    chain.saveNow();
    ASSERT_TRUE(pumpUntil([&] { return writer.started.size() == 3; }));
    writer.open[2].complete();
    settle(chain.pending());
}

TEST_F(AutosaveChainTest, StoppingEndsTheTimersAndEveryLaterSaveButLetsTheOneUnderWayFinish) {
    AutosaveChain chain({.debounce = 40ms, .period = 30ms}, writer.source(false));
    writer.state = "under way";
    chain.saveNow();
    ASSERT_TRUE(pumpUntil([&] { return writer.started.size() == 1; }));
    // Leaves a debounce waiting behind the open write, so that stop() has both to deal with: it
    // drops the first and waits for the second.
    chain.changed();
    EXPECT_TRUE(chain.debouncing());
    auto stopped = chain.stop();
    EXPECT_TRUE(chain.stopped());
    EXPECT_FALSE(chain.debouncing());
    pumpTurns();
    EXPECT_FALSE(stopped.isCompleted()) << "the save under way is what stop answers";
    writer.open[0].complete();
    settle(stopped);
    EXPECT_FALSE(stopped.hasError());
    // Nothing writes any more: no timer, no change, no save point, no closing save.
    writer.state = "later";
    chain.changed();
    chain.saveNow();
    chain.saveNow(true);
    chain.lifecycleChanged(framework::AppLifecycleState::paused);
    // Closing a stopped chain still answers a future that completes, but queues no save.
    settle(chain.close());
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(writer.started, std::vector<std::string>{"under way"});
    EXPECT_EQ(chain.writesStarted(), 1);
}

TEST_F(AutosaveChainTest, WorkIsUnsavedWhileItWaitsIsBeingWrittenOrFailedToWrite) {
    // The debounce of ten minutes cannot run out during the case, so the change waits until
    // saveNow() takes it over. The state stays "a" throughout, so the retry is written only
    // because the failure forgets the fingerprint.
    AutosaveChain chain({.debounce = 10min, .forgetFingerprintOnFailure = true}, writer.source());
    EXPECT_FALSE(chain.holdsUnsavedWork());
    chain.changed();
    EXPECT_TRUE(chain.holdsUnsavedWork()) << "a change waiting for its timer";
    auto failing = chain.saveNow();
    ASSERT_TRUE(pumpUntil([&] { return writer.started.size() == 1; }));
    // saveNow() has ended the debounce, so the unsaved work reported next comes from the open
    // write and not from the timer.
    EXPECT_FALSE(chain.debouncing());
    EXPECT_TRUE(chain.holdsUnsavedWork()) << "a write under way";
    writer.open[0].completeError(std::make_exception_ptr(std::runtime_error("disk full")));
    settle(failing);
    EXPECT_TRUE(chain.lastWriteFailed());
    EXPECT_TRUE(chain.holdsUnsavedWork()) << "the last write failed";
    // The next write that succeeds clears it.
    auto retried = chain.saveNow();
    ASSERT_TRUE(pumpUntil([&] { return writer.started.size() == 2; }));
    writer.open[1].complete();
    settle(retried);
    EXPECT_FALSE(chain.lastWriteFailed());
    EXPECT_FALSE(chain.holdsUnsavedWork());
}
