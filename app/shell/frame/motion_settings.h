#pragma once
// The process-wide motion settings: the user's motion preference (stored by name in
// "motion-preference.txt") and, in automatic mode, a level stepped by measured frame times:
// windows of 24 frames are judged smooth or slow, two slow windows in a row step the level down
// for good, two smooth ones raise it to full unless it was ever stepped down.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "shell/enums/frame_enums.h"
#include "shell/frame/frame_timings.h"
#include "shell/frame/preference_files.h"
#include "shell/frame/stored_word.h"
#include "shell/root_app_services.h"

namespace quillmark {

class MemoryPressureSource;

class MotionSettings : public MotionSettingsSource {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kWindowFrames = 24;
    static constexpr int kBadWindowSlowFrames = 8;
    static constexpr int kGoodWindowSlowFrames = 2;
    static constexpr std::chrono::seconds kGrace{2};

    // Where the preference is kept: read answers the stored text (none when nothing is stored),
    // write stores a text. Empty functions: nothing stored, writes dropped.
    using Storage = StoredWord;

    // What the settings observe while attached; null sources are not observed.
    struct Environment {
        FrameTimingSource* frames = nullptr;
        MemoryPressureSource* memory = nullptr;
        bool followLifecycle = true;
        std::function<Clock::time_point()> now;
    };

    explicit MotionSettings(Storage storage = {}, Environment environment = defaultEnvironment());
    ~MotionSettings() override;

    // The process's frame timings and memory notices, the application lifecycle, the steady
    // clock.
    static Environment defaultEnvironment();

    void setStorage(Storage storage);

    MotionPreference preference() const { return preference_; }
    MotionLevel automaticLevel() const { return automaticLevel_; }
    // The level the preference gives (before the platform's disable-animations request).
    MotionLevel level() const;
    framework::MotionLevel motionLevel() const override;

    int framesInWindow() const { return frames_; }
    int slowFrames() const { return slow_; }
    int badWindows() const { return badWindows_; }
    int goodWindows() const { return goodWindows_; }
    bool steppedDown() const { return steppedDown_; }
    bool attached() const { return attached_; }
    bool resumed() const { return resumed_; }
    bool notifyPending() const { return notifyPending_; }
    std::uint64_t generation() const { return generation_; }
    Clock::time_point graceUntil() const { return graceUntil_; }

    void attach() override;
    void detach() override;

    // Reads the stored preference: the value whose name equals the trimmed text, automatic when
    // none does or nothing is stored. A choice made meanwhile wins; a failure changes nothing.
    framework::Future<void> load();
    // Sets the preference at once, clears the frame counters, and stores its name after the
    // saves before it. The future completes when this save has ended (failures are ignored).
    framework::Future<void> choose(MotionPreference preference);

    // Notifies now, or once after the frame when a rebuild is running.
    void notifySafely();

    // The platform's reports.
    void onLifecycle(framework::AppLifecycleState state);
    void onMemoryPressure();
    void onFrameTimings(const std::vector<FrameTiming>& timings);
    // One frame in automatic mode: build and raster times and the budget, in microseconds.
    void measureFrame(std::int64_t buildMicros, std::int64_t rasterMicros, double budgetMicros);

  private:
    Clock::time_point now() const;
    void clearCounters();

    Storage storage_;
    Environment environment_;
    MotionPreference preference_ = MotionPreference::automatic;
    MotionLevel automaticLevel_ = MotionLevel::light;
    int frames_ = 0;
    int slow_ = 0;
    int badWindows_ = 0;
    int goodWindows_ = 0;
    bool steppedDown_ = false;
    bool attached_ = false;
    bool resumed_ = true;
    bool notifyPending_ = false;
    std::uint64_t generation_ = 0;
    Clock::time_point graceUntil_;
    framework::Future<void> saveChain_ = framework::readyFuture();
    framework::ListenerHandle lifecycleListener_;
    framework::Subscription framesListener_;
    framework::Subscription memoryListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The stored word in "/motion-preference.txt" of the app data folder.
MotionSettings::Storage motionPreferenceFile(AppFolderSource folder);

// The process-wide settings, created on first use (and then the framework's default motion
// source).
MotionSettings& motionSettings();

}  // namespace quillmark
