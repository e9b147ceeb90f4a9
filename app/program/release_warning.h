#pragma once
// The release warning dialog, and when the root gate shows it: at most once per warning rule in
// 30 minutes, never while a disable verdict is in force.

#include <chrono>
#include <map>
#include <string>

#include "framework/future.h"
#include "shell/seams/clock.h"
#include "shell/seams/release_status.h"

class QWidget;

namespace quillmark {

inline constexpr std::chrono::microseconds kReleaseWarningInterval{1'800'000'000};

// The root gate's memory of when it showed the warning of each rule; lives as long as the gate.
class ReleaseWarningTimes {
  public:
    // The system clock when `clock` is empty.
    explicit ReleaseWarningTimes(Clock clock = Clock());

    // Shows the current warning over `gate` when one is held, the gate is shown, no disable
    // verdict is in force and the rule was not shown in the last 30 minutes. Answers whether the
    // dialog was opened. The root gate calls it whenever the warning holder changes.
    bool showReleaseWarningIfDue(QWidget* gate);

  private:
    Clock clock_;
    std::map<std::string, SystemTime> shownAt_;
};

// The root gate's hook (RootGateEnvironment::showReleaseWarningIfDue): the same steps with times
// kept on the gate widget itself, so they live exactly as long as that gate. The clock is the
// app-wide services' clock.
void showReleaseWarningIfDue(QWidget* gate);

// Opens the dialog (key "release-warn-dialog") over `context`. "পরে" closes it; the update button
// closes it and opens the card's link (else the warning's) with openUpdateLink.
framework::Future<void> showReleaseWarningDialog(QWidget* context, const ReleaseWarning& warning);

// The dialog's content on its own.
QWidget* buildReleaseWarningContent(const ReleaseWarning& warning, QWidget* parent);

// "dd/mm/yy তারিখ hh:mm থেকে আপডেট ছাড়া অ্যাপ চলবে না।" in local time, Bengali digits.
std::string releaseBlockAtText(SystemTime blockAt);

}  // namespace quillmark
