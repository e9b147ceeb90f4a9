/*
 * Parses the kernel's memory text and tells listeners when available memory turns low. While
 * callbacks are registered, a periodic timer reads /proc/meminfo into sample(). That parses and
 * judges the text, compares the verdict with the last state in Impl, and calls report() only on
 * the change to short.
 */
#include "shell/frame/memory_pressure.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/timer.h"

namespace quillmark {

namespace {

std::optional<std::uint64_t> fieldKiB(std::string_view text, std::string_view name) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The colon must follow directly, so a longer field name with the same beginning is
        // skipped.
        if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
            line[name.size()] != ':') {
            continue;
        }
        std::string_view rest = line.substr(name.size() + 1);
        const std::size_t first = rest.find_first_not_of(" \t");
        if (first == std::string_view::npos) return std::nullopt;
        rest = rest.substr(first);
        std::uint64_t value = 0;
        // Stops at the first non-digit: "16384256 kB" gives 16384256. A number too large for 64
        // bits sets ec and yields none.
        auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (ec != std::errc() || ptr == rest.data()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MemoryCounts> parseMemInfo(std::string_view text) {
    const auto total = fieldKiB(text, "MemTotal");
    const auto available = fieldKiB(text, "MemAvailable");
    if (!total || !available) return std::nullopt;
    return MemoryCounts{*total, *available};
}

bool memoryIsShort(const MemoryCounts& counts) {
    // Without this, counts of zero would fall under the floor below and read as short.
    if (counts.totalKiB == 0) return false;
    constexpr std::uint64_t kFloorKiB = 128 * 1024;
    // Multiplying avoids the rounding of a division: of 4000000 KiB, 199999 is short and 200000 is
    // not. With less than 2621440 KiB in total, the floor is the limit that decides.
    return counts.availableKiB * 20 < counts.totalKiB || counts.availableKiB < kFloorKiB;
}

// ---- MemoryPressureSource ----

MemoryPressureSource::MemoryPressureSource()
    : callbacks_([this] { startWatching(); }, [this] { stopWatching(); }) {}

MemoryPressureSource::~MemoryPressureSource() = default;

framework::Subscription MemoryPressureSource::onPressure(std::function<void()> callback) {
    return callbacks_.add(std::move(callback));
}

bool MemoryPressureSource::hasCallbacks() const {
    return !callbacks_.empty();
}

void MemoryPressureSource::report() {
    callbacks_.call();
}

// ---- MemInfoPressurePoller ----

struct MemInfoPressurePoller::Impl {
    std::chrono::milliseconds period;
    std::unique_ptr<framework::Timer> timer;
    bool isShort = false;
};

MemInfoPressurePoller::MemInfoPressurePoller(std::chrono::milliseconds period)
    : impl_(std::make_unique<Impl>()) {
    impl_->period = period;
}

MemInfoPressurePoller::~MemInfoPressurePoller() = default;

void MemInfoPressurePoller::sample(std::string_view memInfoText) {
    const auto counts = parseMemInfo(memInfoText);
    // An unreadable sample keeps the last state, so it neither starts nor ends a shortage.
    if (!counts) return;
    const bool nowShort = memoryIsShort(*counts);
    const bool turnedShort = nowShort && !impl_->isShort;
    impl_->isShort = nowShort;
    if (turnedShort) report();
}

void MemInfoPressurePoller::startWatching() {
    impl_->timer = framework::Timer::periodic(impl_->period, [this] {
        std::ifstream in("/proc/meminfo");
        if (!in) return;
        std::ostringstream text;
        text << in.rdbuf();
        sample(text.str());
    });
}

void MemInfoPressurePoller::stopWatching() {
    impl_->timer.reset();
    // The next listener to start the watch is thus told of a shortage that is still going on.
    impl_->isShort = false;
}

MemoryPressureSource& memoryPressure() {
    static auto* source = new MemInfoPressurePoller();
    return *source;
}

}  // namespace quillmark
