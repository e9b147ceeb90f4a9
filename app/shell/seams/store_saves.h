#pragma once
// The saves of the process-wide stores (preferences, server-record caches, drafts, autosaves,
// recent lists): each runs as a chain that asks for its folder on the UI thread and writes on a
// worker, so it may still be under way when its caller has moved on. Every such save is counted
// from its start to its end, by its store and by the process, so that a test can wait for them
// before its folder goes and the program waits for them on its way out; a save that lands after
// its folder was removed would make the folder again.

#include <memory>

#include "framework/future.h"

namespace quillmark {

class StoreSaves {
  public:
    StoreSaves();

    // Counts `save` until it ends, failed or not, and gives it back unchanged.
    framework::Future<void> track(framework::Future<void> save);
    // Counts a save run through callbacks: it is under way until the last copy of the token has
    // gone, so a callback that holds it ends the save whether it runs or is dropped.
    std::shared_ptr<const void> begin();
    // Completes once every save tracked so far has ended (at once when none is under way).
    framework::Future<void> done() const;
    // How many of this store's saves are under way.
    int underWay() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

// A tracker for stores without one of their own: their saves count process-wide all the same.
StoreSaves& processStoreSaves();

// How many store saves of the whole process are under way.
int storeSavesUnderWay();

// Runs the UI thread's events until every store save of the process has ended (at most
// `timeoutMs`), then waits for the queued file writes. Answers whether every save ended in time.
bool waitForStoreSaves(int timeoutMs = 10000);

}  // namespace quillmark
