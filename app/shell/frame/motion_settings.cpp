/*
 * Combines the user's preference with an automatically measured level into one motion level, and
 * tells listeners when either may have changed. While attached, frame timings, memory notices and
 * lifecycle changes feed the automatic level; a fixed preference overrides it without erasing it.
 * Loading and choosing share a generation count, so a slow read cannot undo a newer choice.
 * Notifications go through notifySafely, which keeps them out of a running rebuild.
 */
#include "shell/frame/motion_settings.h"

#include "framework/frame_scheduler.h"
#include "shell/frame/memory_pressure.h"
#include "shell/frame/motion_level.h"

namespace quillmark {

MotionSettings::MotionSettings(Storage storage, Environment environment)
    : storage_(std::move(storage)), environment_(std::move(environment)) {
    // Ends the grace period at once, so timings passed in before attach() are not held back;
    // attach() starts the real two seconds.
    graceUntil_ = now();
}

MotionSettings::~MotionSettings() {
    *alive_ = false;
    detach();
}

MotionSettings::Environment MotionSettings::defaultEnvironment() {
    Environment environment;
    environment.frames = &frameTimings();
    environment.memory = &memoryPressure();
    environment.followLifecycle = true;
    return environment;
}

void MotionSettings::setStorage(Storage storage) {
    // Nothing is read again here; the new storage serves the next load() or choose().
    storage_ = std::move(storage);
}

MotionSettings::Clock::time_point MotionSettings::now() const {
    return environment_.now ? environment_.now() : Clock::now();
}

MotionLevel MotionSettings::level() const {
    switch (preference_) {
        case MotionPreference::automatic:
            return automaticLevel_;
        case MotionPreference::full:
            return MotionLevel::full;
        case MotionPreference::light:
            return MotionLevel::light;
        case MotionPreference::off:
            return MotionLevel::off;
    }
    return automaticLevel_;
}

framework::MotionLevel MotionSettings::motionLevel() const {
    return toFrameworkLevel(level());
}

void MotionSettings::clearCounters() {
    frames_ = 0;
    slow_ = 0;
    badWindows_ = 0;
    goodWindows_ = 0;
}

void MotionSettings::attach() {
    if (attached_) return;
    attached_ = true;
    graceUntil_ = now() + kGrace;
    if (environment_.followLifecycle) {
        lifecycleListener_ = framework::AppLifecycle::instance().observe(
            [this](framework::AppLifecycleState state) { onLifecycle(state); });
    }
    if (environment_.memory) {
        memoryListener_ = environment_.memory->onPressure([this] { onMemoryPressure(); });
    }
    if (environment_.frames) {
        framesListener_ = environment_.frames->addTimingsCallback(
            [this](const std::vector<FrameTiming>& timings) { onFrameTimings(timings); });
    }
    load();
}

void MotionSettings::detach() {
    if (!attached_) return;
    attached_ = false;
    lifecycleListener_.reset();
    memoryListener_.reset();
    framesListener_.reset();
}

framework::Future<void> MotionSettings::load() {
    // choose() raises the generation, so a different number when the read ends means the user has
    // chosen meanwhile. The stored word is then ignored, though listeners are still notified.
    const std::uint64_t started = generation_;
    return loadStoredWord(storage_, alive_, [this, started](std::optional<std::string_view> word) {
        // A choice made while reading wins.
        if (generation_ == started) {
            preference_ = word ? enumByName<MotionPreference>(*word, MotionPreference::automatic)
                               : MotionPreference::automatic;
        }
        notifySafely();
    });
}

framework::Future<void> MotionSettings::choose(MotionPreference preference) {
    ++generation_;
    preference_ = preference;
    clearCounters();
    notifySafely();
    return queueStoredWordSave(saveChain_, storage_, std::string(enumName(preference)));
}

void MotionSettings::notifySafely() {
    if (!framework::isBuilding()) {
        notifyListeners();
        return;
    }
    if (notifyPending_) return;
    // Several changes during one rebuild share a single deferred notification. It is dropped if
    // the settings were detached by then, whereas the immediate path above does not look at
    // attached_.
    notifyPending_ = true;
    std::weak_ptr<bool> alive = alive_;
    framework::afterThisFrame([this, alive] {
        if (alive.expired()) return;
        notifyPending_ = false;
        if (attached_) notifyListeners();
    });
}

void MotionSettings::onLifecycle(framework::AppLifecycleState state) {
    resumed_ = state == framework::AppLifecycleState::resumed;
    clearCounters();
    // Both leaving and returning discard the partial window and restart the grace period, so
    // frames from either side of the change are never judged together.
    graceUntil_ = now() + kGrace;
}

void MotionSettings::onMemoryPressure() {
    if (preference_ != MotionPreference::automatic) return;
    automaticLevel_ = MotionLevel::off;
    // Memory pressure skips the light step, and this flag keeps later smooth windows from raising
    // the level again.
    steppedDown_ = true;
    clearCounters();
    notifySafely();
}

void MotionSettings::onFrameTimings(const std::vector<FrameTiming>& timings) {
    // The arrival time decides: a batch delivered within the grace period is dropped whole.
    if (!resumed_ || now() < graceUntil_) return;
    double rate = environment_.frames ? environment_.frames->refreshRate() : 0;
    // The negated test also catches NaN, which would pass a plain check for zero or less.
    if (!(rate > 0)) rate = 60;
    const double budget = 1e6 / rate;
    for (const FrameTiming& timing : timings) {
        measureFrame(timing.buildDuration(), timing.rasterDuration(), budget);
    }
}

void MotionSettings::measureFrame(std::int64_t buildMicros, std::int64_t rasterMicros,
                                  double budgetMicros) {
    if (preference_ != MotionPreference::automatic || !(budgetMicros > 0)) return;
    ++frames_;
    // At 60 Hz the budget is about 16,667 µs and the limit 25,000 µs. Build and raster are
    // compared separately, so 20,000 µs in each is still not a slow frame.
    const double limit = 1.5 * budgetMicros;
    if (static_cast<double>(buildMicros) > limit || static_cast<double>(rasterMicros) > limit) {
        ++slow_;
    }
    if (frames_ < kWindowFrames) return;

    if (slow_ >= kBadWindowSlowFrames) {
        ++badWindows_;
        goodWindows_ = 0;
        if (badWindows_ >= 2) {
            // From the initial light level, two slow windows in a row lead straight to off; from
            // full they lead to light, and two more are needed for off.
            automaticLevel_ =
                automaticLevel_ == MotionLevel::full ? MotionLevel::light : MotionLevel::off;
            steppedDown_ = true;
            badWindows_ = 0;
            notifySafely();
        }
    } else if (slow_ > kGoodWindowSlowFrames) {
        // A window with 3 to 7 slow frames is neither good nor bad and breaks both runs.
        goodWindows_ = 0;
        badWindows_ = 0;
    } else {
        ++goodWindows_;
        badWindows_ = 0;
        if (goodWindows_ >= 2 && !steppedDown_ && automaticLevel_ != MotionLevel::full) {
            automaticLevel_ = MotionLevel::full;
            notifySafely();
        }
    }
    frames_ = 0;
    slow_ = 0;
}

MotionSettings::Storage motionPreferenceFile(AppFolderSource folder) {
    return storedWordFile(std::move(folder), "/motion-preference.txt");
}

MotionSettings& motionSettings() {
    // Never deleted, so the framework's pointer to it stays valid until the process ends.
    static MotionSettings* settings = [] {
        auto* created = new MotionSettings();
        framework::setDefaultMotionSource(created);
        return created;
    }();
    return *settings;
}

}  // namespace quillmark
