/*
 * Turns an open workspace into signature facts and full save records, and joins both to the
 * storage layer's autosave through one shared block of state. The facts callback holds that block
 * weakly, while the save callback holds it strongly, so a queued save keeps what it needs after
 * the trigger is gone. Neither callback yields anything until a work folder is set. Closing
 * captures a last record first and only then disposes the autosave.
 */
#include "easy_measure/model/easy_autosave_trigger.h"

#include "storage/map_folders/map_tool_autosave.h"

namespace quillmark::easy {

primer::EasyAutosaveFacts easyAutosaveFacts(const EasyAutosaveWorkspace& workspace) {
    const EasyProject& project = workspace.autosaveProject();
    primer::EasyAutosaveFacts facts;
    facts.historyCursor = workspace.autosaveHistoryCursor();
    facts.historyLength = workspace.autosaveHistoryLength();
    facts.feetPerPixel = project.drawing.feetPerPixel;
    for (const auto& layer : workspace.autosaveMapLayers()) {
        facts.maps.push_back({layer.rotationDeg, layer.x, layer.fpp, layer.name});
    }
    facts.hasSurveyFrame = project.drawing.surveyFrame.has_value();
    const auto kmz = workspace.autosaveGeoOverlayKmz();
    // A null pointer and a zero-length KMZ both count as no overlay, unless the project has a
    // geoOverlay of its own.
    facts.hasGeoUnderlay = project.geoOverlay.has_value() || (kmz && !kmz->empty());
    facts.drawingEmpty = project.drawing.isEmpty();
    return facts;
}

mapfolders::EasyStoredWorkspace easyAutosaveRecord(EasyAutosaveWorkspace& workspace) {
    mapfolders::EasyStoredWorkspace record;
    record.document = workspace.toProjectJson();
    record.layers = workspace.autosaveMapLayers();
    record.geoOverlayKmz = workspace.autosaveGeoOverlayKmz();
    return record;
}

EasyAutosaveTrigger::EasyAutosaveTrigger(std::weak_ptr<EasyAutosaveWorkspace> workspace,
                                         Writer writer)
    : shared_(std::make_shared<Shared>(
          Shared{std::move(workspace), nullptr, std::move(writer), std::nullopt})),
      autosave_(
          [weak = std::weak_ptr<Shared>(shared_)]() -> std::optional<primer::EasyAutosaveFacts> {
              const auto shared = weak.lock();
              if (!shared || !shared->folder) return std::nullopt;
              const auto workspace = shared->workspace.lock();
              if (!workspace) return std::nullopt;
              return easyAutosaveFacts(*workspace);
          },
          // Held by every queued save, so that the folder and the writer outlive the screen.
          [shared = shared_]() -> framework::Future<void> {
              // Called when this save starts, after the one before it has finished.
              if (!shared->folder) return framework::readyFuture();
              std::optional<mapfolders::EasyStoredWorkspace> record;
              if (const auto workspace = shared->workspace.lock()) {
                  // A live workspace comes before the closing record, so a save that starts while
                  // the workspace still exists writes its latest edits.
                  record = easyAutosaveRecord(*workspace);
              } else if (shared->closingRecord) {
                  record = shared->closingRecord;
              }
              if (!record) return framework::readyFuture();
              if (shared->writer) return shared->writer(*shared->folder, *record);
              return mapfolders::writeEasyWorkspaceAutosave(*shared->folder, *record);
          }) {}

framework::Future<void> EasyAutosaveTrigger::dispose() {
    // The workspace may be gone before the saves still queued start; they write it as it is now.
    if (const auto workspace = shared_->workspace.lock()) {
        shared_->closingRecord = easyAutosaveRecord(*workspace);
    }
    // Must follow the capture: a save starting after the workspace is gone would otherwise find
    // neither a workspace nor a record and write nothing.
    return autosave_.dispose();
}

void EasyAutosaveTrigger::setWorkFolder(std::shared_ptr<workfolders::ToolWorkFolder> folder) {
    // Saves read the folder when they start, so a change here also applies to those already
    // queued.
    shared_->folder = std::move(folder);
}

}  // namespace quillmark::easy
