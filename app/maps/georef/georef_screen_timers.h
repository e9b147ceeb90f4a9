#pragma once
// Small services that other screens of the tool library use: the desk preferences read once per
// run with the refine-settings hint counter, the hint's start after the first frame, and the
// periodic phase of the map placement status display.

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "framework/future.h"
#include "storage/workfolders/desk_prefs.h"

namespace quillmark::georef {

// Loads "desk-prefs.json" once; every later call shares the same completion. Never fails.
framework::Future<void> loadDeskPrefs(workfolders::DeskPrefs& prefs = workfolders::deskPrefs());

// How often the refine-settings hint was shown, when the preferences hold a whole number.
std::optional<int> refineSettingsPeekCount(
    const workfolders::DeskPrefs& prefs = workfolders::deskPrefs());

// After the next frame asks whether the hint may show (at most three times in all) and, when it
// may, the hint is still wanted and not already showing, shows it 400 ms later.
void scheduleRefineSettingsHint(std::function<bool()> stillShown, std::function<bool()> showing,
                                std::function<void()> show,
                                workfolders::DeskPrefs& prefs = workfolders::deskPrefs());

// The phase 0..3 of the placement status display, advanced every 3.4 s while the screen is
// shown. Owned by the screen state; stops with it.
class PlacementPhaseTimer : public QObject {
  public:
    static constexpr int kIntervalMs = 3400;

    // `shown` is asked on every tick; `rebuild` runs after the phase moved on.
    PlacementPhaseTimer(std::function<bool()> shown, std::function<void()> rebuild,
                        QObject* parent = nullptr);

    int phase() const { return phase_; }
    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    bool isActive() const { return timer_.isActive(); }
    // One tick, as the timer runs it.
    void tick();

  private:
    std::function<bool()> shown_;
    std::function<void()> rebuild_;
    QTimer timer_;
    int phase_ = 0;
};

// Starts the phase timer of a placement screen: the timer is the screen's child, so it stops and
// goes with the screen, which keeps the answered pointer in its state.
PlacementPhaseTimer* startPlacementPhaseTimer(QObject* screen, std::function<bool()> shown,
                                              std::function<void()> rebuild);

}  // namespace quillmark::georef
