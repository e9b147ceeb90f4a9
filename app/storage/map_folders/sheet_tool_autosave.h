#pragma once
// The autosave of Map Splice and the Rescaler as their screens hold it: the work folder, the
// restore offer read from it at start, the last fingerprint (the project's JSON text) and the save
// chain with its 2 s timer. The screen owns one and tells it when it leaves the resumed state and
// when it closes; everything else runs by itself once the folder is open.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "storage/map_folders/map_tool_autosave.h"
#include "storage/workfolders/autosave_chain.h"

namespace quillmark::mapfolders {

class SheetToolAutosave : public std::enable_shared_from_this<SheetToolAutosave> {
  public:
    // What the autosave reads of the tool's screen.
    struct Screen {
        std::function<bool()> isOpen;
        // Busy with another operation (a save is then skipped unless forced).
        std::function<bool()> isBusy;
        std::function<SheetToolProject()> currentProject;
    };
    using Writer = std::function<framework::Future<void>(ToolWorkFolder&, const SheetToolProject&)>;

    // `folderName`: "mapsplice" or "rescaler".
    static std::shared_ptr<SheetToolAutosave> create(std::string folderName, Writer writer,
                                                     Screen screen);
    ~SheetToolAutosave();

    // Opens the folder, reads the restore offer, remembers the fresh project as written and starts
    // the periodic save. Completes when done; without an app data folder the tool has no autosave.
    framework::Future<void> open();

    // The save step (the 2 s timer runs it unforced). Nothing without a folder, while busy unless
    // forced, when no sheet has a file, or when the project's JSON text equals the last one
    // queued; a failed write forgets that text so the next trigger writes again.
    framework::Future<void> autosave(bool forced = false);
    // Forced save when the app leaves the resumed state.
    void lifecycleChanged(framework::AppLifecycleState state);
    // The screen closes: a forced save now, then the timer stops and nothing writes any more;
    // completes once that save has finished.
    framework::Future<void> close();

    // Reads the restore offer again (after the user restored or dismissed it, or a save).
    framework::Future<void> refreshRestoreOffer();

    const std::shared_ptr<ToolWorkFolder>& folder() const { return folder_; }
    const std::optional<ToolProjectSummary>& restoreOffer() const { return restoreOffer_; }
    void clearRestoreOffer() { restoreOffer_.reset(); }
    // The project's JSON text queued last (or the untouched one the screen started with).
    std::optional<std::string> lastFingerprint() const;
    // The save queued last (complete when none is pending).
    framework::Future<void> pending() const;
    // Work that is not on disk: the project differs from the text queued last, a write is under
    // way, or the last write failed.
    bool holdsUnsavedWork();

  private:
    SheetToolAutosave(std::string folderName, Writer writer, Screen screen);
    std::optional<workfolders::AutosaveSnapshot> snapshot();
    bool screenOpen() const { return !closed_ && (!screen_.isOpen || screen_.isOpen()); }

    std::string folderName_;
    Writer writer_;
    Screen screen_;
    std::shared_ptr<ToolWorkFolder> folder_;
    std::optional<ToolProjectSummary> restoreOffer_;
    std::unique_ptr<workfolders::AutosaveChain> chain_;
    bool forcing_ = false;
    bool closed_ = false;
};

// Map Splice's and the Rescaler's autosave, opened as the screen starts.
std::shared_ptr<SheetToolAutosave> openSpliceAutosave(SheetToolAutosave::Screen screen);
std::shared_ptr<SheetToolAutosave> openRescalerAutosave(SheetToolAutosave::Screen screen);

}  // namespace quillmark::mapfolders
