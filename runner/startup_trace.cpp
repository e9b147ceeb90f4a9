#include "runner/startup_trace.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace quillmark::runner {

namespace {

std::chrono::steady_clock::time_point g_mainStart = std::chrono::steady_clock::now();

// The process's start in milliseconds after boot, from /proc/self/stat; -1 when unreadable.
int64_t processStartAfterBootMs() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold blanks and parentheses: fields count from the last ")".
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name come the state (field 3) ... the start time is field 22.
    for (int i = 3; i <= 22; ++i) {
        if (!(fields >> field)) return -1;
    }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (ticks <= 0) return -1;
    return int64_t(std::strtoll(field.c_str(), nullptr, 10)) * 1000 / ticks;
}

}  // namespace

void markProcessStart() {
    g_mainStart = std::chrono::steady_clock::now();
}

int64_t millisecondsSinceProcessStart() {
    const int64_t start = processStartAfterBootMs();
    timespec now{};
    if (start >= 0 && ::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        const int64_t nowMs = int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        if (nowMs >= start) return nowMs - start;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 g_mainStart)
        .count();
}

bool startupTraceEnabled() {
    const char* value = std::getenv("QUILLMARK_TRACE_STARTUP");
    return value && std::strcmp(value, "1") == 0;
}

void traceFirstFrame() {
    if (!startupTraceEnabled()) return;
    std::fprintf(stderr, "first-frame-ms %lld\n",
                 static_cast<long long>(millisecondsSinceProcessStart()));
    std::fflush(stderr);
}

}  // namespace quillmark::runner
