#pragma once
// The easy measuring workspace's autosave trigger. Saving is cheap to ask for and asked for
// often (a short timer after every change, the application pausing or going inactive, the screen
// closing, a project or handed-over map loaded); this decides whether a save is due and keeps the
// saves in order:
// - nothing while the tab's work folder is not open;
// - an empty workspace (no placed map, no survey frame, no geo underlay, an empty drawing) never
//   overwrites an earlier autosave, not even when forced;
// - unless forced, a save whose change signature equals the last one is skipped;
// - saves never overlap: each starts once the one before has finished, well or not, and builds
//   the record from the workspace as it is then. Failures are dropped silently; the next change
//   tries again.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "storage/map_folders/map_tool_records.h"
#include "storage/workfolders/autosave_chain.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::primer {

// One placed map as the signature sees it. Its vertical position and drawn size are left out on
// purpose: a change of only these is saved with the next change that counts.
struct EasyAutosaveMap {
    double rotationDeg = 0;
    double x = 0;
    double feetPerPixel = 0;
    std::string name;
};

// What the autosave watches of the workspace at one moment.
struct EasyAutosaveFacts {
    // The edit history's cursor (-1 when empty) and length: every commit, undo and redo moves one.
    int historyCursor = -1;
    int historyLength = 0;
    double feetPerPixel = 1.1;
    std::vector<EasyAutosaveMap> maps;
    bool hasSurveyFrame = false;
    bool hasGeoUnderlay = false;
    bool drawingEmpty = true;
};

// cursor ":" length ":" feetPerPixel ":" number of maps ":" the maps' parts joined by "|", each
// part rotation "," x "," feet per pixel "," name (the name as a JSON string, so no name can make
// two different lists of maps read alike).
std::string easyAutosaveSignature(const EasyAutosaveFacts& facts);

// False for a workspace with no placed map, no survey frame, no geo underlay and an empty drawing.
bool easyWorkspaceHasWork(const EasyAutosaveFacts& facts);

// The facts of a workspace model: its layers, and from its project record "feetPerPixel" (1.1
// unless a finite number above 0), "surveyFrame", the geo underlay ("background", or a KMZ geo
// overlay) and the drawing's lists (plots, currentPoints, savedLines, textObjects, dimensions,
// markers, surveyPoints), with the edit history's cursor and length.
EasyAutosaveFacts easyAutosaveFactsOf(const mapfolders::EasyStoredWorkspace& model,
                                      int historyCursor, int historyLength);

class EasyWorkspaceAutosave {
  public:
    // The workspace now; none while the tab's work folder is not open.
    using FactsSource = std::function<std::optional<EasyAutosaveFacts>()>;
    // Writes the workspace as it is at the call into the work folder; a failure is dropped.
    using Saver = std::function<framework::Future<void>()>;

    // How long after the last reported change the timer saves.
    static constexpr std::chrono::milliseconds kScheduleDelay{250};

    EasyWorkspaceAutosave(FactsSource facts, Saver saver);

    // A change: re-arms the short timer, whose run is an ordinary (unforced) autosave.
    void scheduleAutosave();
    // Starts a save when one is due and returns at once; `force` skips only the test that the
    // signature is unchanged.
    void autosave(bool force = false);
    // Forgets the last signature and schedules the autosave, so the next run saves even when
    // nothing it watches changed.
    void forceAutosave();
    // Forgets the last signature only: the next run saves even when nothing it watches changed.
    void forgetSignature();
    // Paused or inactive: a forced autosave, not waited for. Every other state: nothing.
    void onLifecycleChange(framework::AppLifecycleState state);
    // Follows the process-wide application lifecycle with onLifecycleChange until the handle
    // goes; the handle must not outlive this object.
    [[nodiscard]] framework::ListenerHandle observeAppLifecycle();
    // The screen closes: the timer stops and a forced save is queued; completes when written.
    framework::Future<void> dispose();

    // The save queued last (complete when none is pending); never fails.
    framework::Future<void> pending() const { return chain_.pending(); }
    const std::optional<std::string>& lastSignature() const { return chain_.lastFingerprint(); }

  private:
    workfolders::AutosaveChain chain_;
};

// The saver writing the model into the work folder as its autosave record, with the map files.
// Both are shared with the saves under way, which may finish after the screen closed.
EasyWorkspaceAutosave::Saver easyWorkspaceSaver(
    std::shared_ptr<workfolders::ToolWorkFolder> folder,
    std::shared_ptr<const mapfolders::EasyStoredWorkspace> model);

}  // namespace quillmark::primer
