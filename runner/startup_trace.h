#pragma once
// Start-up timing for the start-up benchmark: with QUILLMARK_TRACE_STARTUP=1 the runner prints
// "first-frame-ms <n>" to standard error, n being milliseconds from the start of the process
// to the engine's first frame.

#include <cstdint>

namespace quillmark::runner {

// Call first thing in main: the fallback origin when the process's start time is unreadable.
void markProcessStart();
// Milliseconds since the process started (its start time as the kernel recorded it, so the
// loading of libraries before main counts too).
int64_t millisecondsSinceProcessStart();
bool startupTraceEnabled();
void traceFirstFrame();

}  // namespace quillmark::runner
