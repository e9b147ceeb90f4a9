#pragma once
// Acts on a real file dialog the way a user would, for scripted runs: once the dialog shows, it
// records its title, then types the scripted text into the file-name field and confirms, or
// cancels the dialog when there is no text. Dialog widgets may only be touched on the UI thread,
// so the driver is a chain of short timer steps there; they run inside the dialog's modal loop.
// Outside scripted runs it is never started.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace quillmark {

// Shared by the caller and its driver; a fresh one for every dialog.
struct DialogDriveState {
    std::mutex mutex;
    // The title of the dialog the driver acted on, or "TREE: ..." (a dump of the dialog's
    // widgets) when no usable dialog turned up in time.
    std::u16string seenTitle;
    // True once the driver has put its text into the file-name field.
    bool typed = false;

    struct Seen {
        std::u16string title;
        bool typed = false;
    };
    // What the driver saw and did, read under the lock.
    Seen seen() {
        std::lock_guard lock(mutex);
        return {seenTitle, typed};
    }
};

// Timing of the driver, in milliseconds.
inline constexpr int kDriverPollMs = 50;
inline constexpr int kDriverPolls = 300;
inline constexpr int kDriverSettleMs = 400;
inline constexpr int kDriverConfirmMs = 100;
inline constexpr int kDriverRecheckMs = 700;
inline constexpr int kDriverExtraConfirmations = 3;

// Starts polling for a visible file dialog; UI thread only, before the dialog is shown. With a
// text the driver types and confirms it; without one it cancels the dialog.
void startDialogDriver(std::optional<std::u16string> text, std::shared_ptr<DialogDriveState> state);

}  // namespace quillmark
