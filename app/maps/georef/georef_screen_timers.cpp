/*
 * Serves the refine-settings hint and the placement status display. The hint counter is read from
 * the preferences' JSON values, and the hint itself is asked for after the current frame. A
 * repeating Qt timer steps the display's phase and asks its screen on each tick, so a hidden
 * screen keeps its phase while the timer runs on.
 */
#include "maps/georef/georef_screen_timers.h"

#include <cmath>
#include <limits>

#include "framework/frame_scheduler.h"

namespace quillmark::georef {

framework::Future<void> loadDeskPrefs(workfolders::DeskPrefs& prefs) {
    return prefs.ensureLoaded();
}

std::optional<int> refineSettingsPeekCount(const workfolders::DeskPrefs& prefs) {
    const auto& values = prefs.values();
    const auto it = values.find(workfolders::kRefineSettingsPeeksKey);
    if (it == values.end() || !it->is_number()) return std::nullopt;
    const double value = it->get<double>();
    // Converting a double outside int's range is undefined, so NaN, infinities and magnitudes
    // above INT_MAX are refused before the cast. 2.0 gives 2, while 2.5 gives no count.
    if (!std::isfinite(value) || value != std::trunc(value) ||
        std::fabs(value) > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void scheduleRefineSettingsHint(std::function<bool()> stillShown, std::function<bool()> showing,
                                std::function<void()> show, workfolders::DeskPrefs& prefs) {
    // The preferences are captured by reference and must outlive the wait.
    framework::afterThisFrame([stillShown, showing, show, &prefs] {
        workfolders::maybePeekRefineSettings(
            [stillShown, showing] {
                return (!stillShown || stillShown()) && !(showing && showing());
            },
            show, prefs);
    });
}

PlacementPhaseTimer::PlacementPhaseTimer(std::function<bool()> shown, std::function<void()> rebuild,
                                         QObject* parent)
    : QObject(parent), shown_(std::move(shown)), rebuild_(std::move(rebuild)) {
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void PlacementPhaseTimer::tick() {
    if (shown_ && !shown_()) return;
    // Phase 3 wraps to 0.
    phase_ = (phase_ + 1) % 4;
    if (rebuild_) rebuild_();
}

PlacementPhaseTimer* startPlacementPhaseTimer(QObject* screen, std::function<bool()> shown,
                                              std::function<void()> rebuild) {
    auto* timer = new PlacementPhaseTimer(std::move(shown), std::move(rebuild), screen);
    timer->start();
    return timer;
}

}  // namespace quillmark::georef
