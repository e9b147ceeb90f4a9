#pragma once
// Letting the file writes a test set going finish before its folder goes.

#include <QCoreApplication>

#include "shell/seams/atomic_file.h"
#include "shell/seams/store_saves.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

// Lets the writes a test set going finish: an autosave at close, whose path and queueing come
// on later turns of the event loop, and the writer threads behind it. A fixture whose folder
// goes at its end calls it first, since a write that lands after the folder has gone makes the
// folder again and leaves it behind.
inline void settleQueuedFileWrites() {
    for (int round = 0; round < 10; ++round) {
        if (QCoreApplication::instance() != nullptr) pumpTurns();
        waitForQueuedFileWrites();
    }
    // The stores' saves whose folder comes later still, and what they queue. The bound only keeps
    // a save that never ends from hanging the program; a loaded machine may need most of it.
    waitForStoreSaves(60000);
}

// Declared in a fixture after its folder and before the window or screen that writes there: the
// members go in reverse order, so this lets the screen's last saves land after the screen has gone
// and before the folder does.
struct SettleWritesOnExit {
    SettleWritesOnExit() = default;
    SettleWritesOnExit(const SettleWritesOnExit&) = delete;
    SettleWritesOnExit& operator=(const SettleWritesOnExit&) = delete;
    ~SettleWritesOnExit() { settleQueuedFileWrites(); }
};

}  // namespace quillmark::testing
