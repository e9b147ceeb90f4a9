#pragma once
// Posting work to the UI (Qt main) thread.

#include <functional>

namespace quillmark::framework {

// Queues `task` on the UI thread's event loop; never runs it inline. Callable from any thread.
// Dropped (with a warning) when no application object exists.
void postToUiThread(std::function<void()> task);

// True on the thread of the application object.
bool isUiThread();

}  // namespace quillmark::framework
