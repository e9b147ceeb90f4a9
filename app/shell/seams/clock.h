#pragma once
// The clock the services read: wall-clock time, replaceable so that tests move time by hand.

#include <chrono>
#include <cstdint>
#include <functional>

namespace quillmark {

using SystemTime = std::chrono::system_clock::time_point;
using Clock = std::function<SystemTime()>;

inline SystemTime systemNow() {
    return std::chrono::system_clock::now();
}

// Milliseconds since 1970-01-01 UTC.
inline std::int64_t epochMillis(SystemTime time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

inline SystemTime fromEpochMillis(std::int64_t millis) {
    return SystemTime(
        std::chrono::duration_cast<SystemTime::duration>(std::chrono::milliseconds(millis)));
}

}  // namespace quillmark
