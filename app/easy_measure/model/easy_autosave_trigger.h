#pragma once
// The easy workspace's autosave over its document: the change signature and the "is there work"
// test read from the workspace's project, placed maps and edit history, and each save builds the
// project record at the moment it starts (after the save before it has finished). The decisions
// themselves (when a save is due, forcing, chaining, the lifecycle) are the storage layer's
// EasyWorkspaceAutosave; this feeds it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/model/easy_document.h"
#include "easy_measure/model/easy_lifecycle.h"
#include "framework/future.h"
#include "storage/map_folders/map_tool_records.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::easy {

// What the autosave reads of the workspace. The workspace model implements it.
class EasyAutosaveWorkspace {
  public:
    virtual ~EasyAutosaveWorkspace() = default;
    virtual const EasyProject& autosaveProject() const = 0;
    virtual const std::vector<mapfolders::MapImageLayer>& autosaveMapLayers() const = 0;
    // The edit history's cursor (-1 when empty) and length.
    virtual int autosaveHistoryCursor() const = 0;
    virtual int autosaveHistoryLength() const = 0;
    // The KMZ bytes of the geo underlay's overlay, when one is laid.
    virtual mapfolders::SourceBytes autosaveGeoOverlayKmz() const { return nullptr; }
    // The project record as the workspace writes it (its geo view refreshed first).
    virtual Json toProjectJson() = 0;
};

// The signature facts of a workspace: history, feet per pixel, each map's turn, x, scale and
// name, and whether anything is there to keep.
primer::EasyAutosaveFacts easyAutosaveFacts(const EasyAutosaveWorkspace& workspace);
// What the work folder's writer takes: the record, the maps and the overlay's KMZ.
mapfolders::EasyStoredWorkspace easyAutosaveRecord(EasyAutosaveWorkspace& workspace);

class EasyAutosaveTrigger {
  public:
    // Writes one record into the work folder; a failure is dropped by the trigger.
    using Writer = std::function<framework::Future<void>(workfolders::ToolWorkFolder&,
                                                         const mapfolders::EasyStoredWorkspace&)>;

    // The workspace is held weakly (see dispose). Without a writer the work folder's own writer
    // is used.
    explicit EasyAutosaveTrigger(std::weak_ptr<EasyAutosaveWorkspace> workspace,
                                 Writer writer = {});
    EasyAutosaveTrigger(const EasyAutosaveTrigger&) = delete;
    EasyAutosaveTrigger& operator=(const EasyAutosaveTrigger&) = delete;

    // The tab's work folder once it is open; nothing is saved before.
    void setWorkFolder(std::shared_ptr<workfolders::ToolWorkFolder> folder);

    // A committed edit or another reported change: re-arms the short timer.
    void scheduleAutosave() { autosave_.scheduleAutosave(); }
    // Starts a save when one is due; `force` saves an unchanged signature too (never an empty
    // workspace).
    void autosave(bool force = false) { autosave_.autosave(force); }
    // Forgets the last signature and schedules the autosave.
    void forceAutosave() { autosave_.forceAutosave(); }
    // Forgets the last signature without scheduling (the screen runs its own timer).
    void forgetSignature() { autosave_.forgetSignature(); }
    void onLifecycleChange(framework::AppLifecycleState state) {
        autosave_.onLifecycleChange(state);
    }
    [[nodiscard]] framework::ListenerHandle observeAppLifecycle() {
        return autosave_.observeAppLifecycle();
    }
    // The screen closes: a forced save is queued; completes when it is written. Saves that start
    // after the workspace is gone write the workspace as it was at this call.
    framework::Future<void> dispose();

    framework::Future<void> pending() const { return autosave_.pending(); }
    const std::optional<std::string>& lastSignature() const { return autosave_.lastSignature(); }

  private:
    struct Shared {
        std::weak_ptr<EasyAutosaveWorkspace> workspace;
        std::shared_ptr<workfolders::ToolWorkFolder> folder;
        Writer writer;
        std::optional<mapfolders::EasyStoredWorkspace> closingRecord;
    };
    std::shared_ptr<Shared> shared_;
    primer::EasyWorkspaceAutosave autosave_;
};

}  // namespace quillmark::easy
