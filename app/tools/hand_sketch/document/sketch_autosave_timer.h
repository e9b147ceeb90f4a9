#pragma once
// The hand sketch editor's autosave debounce: every change restarts one 500 ms one-shot timer
// whose expiry saves, so a burst of changes saves once after the last of them. While a curve
// edit is open, changes start nothing and a running timer is left to fire.

#include <QTimer>
#include <functional>

namespace quillmark::sketch {

class SketchAutosaveTimer {
  public:
    static constexpr int kDelayMs = 500;

    explicit SketchAutosaveTimer(std::function<void()> save);

    // After a change: restarts the timer unless a curve edit is in progress.
    void schedule(bool curveEditInProgress);
    // Saves at once when a save is pending (the app leaving the foreground), else nothing.
    void flush();
    // Drops a pending save without saving.
    void cancel();
    bool isPending() const { return m_timer.isActive(); }

  private:
    void expire();

    std::function<void()> m_save;
    QTimer m_timer;
};

}  // namespace quillmark::sketch
