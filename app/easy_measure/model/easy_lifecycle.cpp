/*
 * Boils the workspace down to a few facts, turns those into a text signature and gives the
 * autosave chain a callback that fetches both when a save may be due. The callback yields nothing
 * without an open folder or without work, otherwise the signature paired with the saver. Timer,
 * lifecycle and closing requests all pass through that one chain, which also holds the last
 * signature, so clearing it there affects the next request whichever way it comes.
 */
#include "easy_measure/model/easy_lifecycle.h"

#include <cmath>

#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "storage/map_folders/map_tool_autosave.h"

namespace quillmark::primer {

namespace {

// Missing, null, [] and {} count as empty. A plain value such as 0 or "" does not, so an entry of
// an unexpected kind counts as work.
bool listEmpty(const nlohmann::ordered_json& document, const char* key) {
    const auto it = document.find(key);
    if (it == document.end() || it->is_null()) return true;
    return (it->is_array() || it->is_object()) && it->empty();
}

}  // namespace

std::string easyAutosaveSignature(const EasyAutosaveFacts& facts) {
    std::string maps;
    for (const auto& map : facts.maps) {
        if (!maps.empty()) maps += '|';
        maps += runtimeDoubleText(map.rotationDeg) + "," + runtimeDoubleText(map.x) + "," +
                runtimeDoubleText(map.feetPerPixel) + "," + encodeJsonText(map.name);
    }
    return std::to_string(facts.historyCursor) + ":" + std::to_string(facts.historyLength) + ":" +
           runtimeDoubleText(facts.feetPerPixel) + ":" + std::to_string(facts.maps.size()) + ":" +
           maps;
}

bool easyWorkspaceHasWork(const EasyAutosaveFacts& facts) {
    return !facts.maps.empty() || facts.hasSurveyFrame || facts.hasGeoUnderlay ||
           !facts.drawingEmpty;
}

EasyAutosaveFacts easyAutosaveFactsOf(const mapfolders::EasyStoredWorkspace& model,
                                      int historyCursor, int historyLength) {
    EasyAutosaveFacts facts;
    facts.historyCursor = historyCursor;
    facts.historyLength = historyLength;
    const auto& document = model.document;
    // Returns before the layers are read, so a model without an object record reports no work,
    // even with maps placed, and is not saved.
    if (!document.is_object()) return facts;

    const auto fpp = document.find("feetPerPixel");
    if (fpp != document.end() && fpp->is_number()) {
        const double value = fpp->get<double>();
        if (std::isfinite(value) && value > 0) facts.feetPerPixel = value;
    }
    for (const auto& layer : model.layers) {
        facts.maps.push_back({layer.rotationDeg, layer.x, layer.fpp, layer.name});
    }
    const auto frame = document.find("surveyFrame");
    facts.hasSurveyFrame = frame != document.end() && frame->is_object();
    const auto background = document.find("background");
    // An attached but empty KMZ does not count as an underlay.
    facts.hasGeoUnderlay = (background != document.end() && background->is_object()) ||
                           (model.geoOverlayKmz && !model.geoOverlayKmz->empty());
    facts.drawingEmpty = true;
    for (const char* key : {"plots", "currentPoints", "savedLines", "textObjects", "dimensions",
                            "markers", "surveyPoints"}) {
        if (!listEmpty(document, key)) facts.drawingEmpty = false;
    }
    return facts;
}

EasyWorkspaceAutosave::EasyWorkspaceAutosave(FactsSource facts, Saver saver)
    : chain_({.debounce = kScheduleDelay},
             [facts = std::move(facts),
              saver = std::move(saver)]() -> std::optional<workfolders::AutosaveSnapshot> {
                 // An unset facts source is treated like a closed work folder.
                 const auto now = facts ? facts() : std::nullopt;
                 // No work folder yet, or nothing worth keeping: an earlier autosave stays.
                 if (!now || !easyWorkspaceHasWork(*now)) return std::nullopt;
                 return workfolders::AutosaveSnapshot{easyAutosaveSignature(*now), saver};
             }) {}

void EasyWorkspaceAutosave::scheduleAutosave() {
    chain_.changed();
}

void EasyWorkspaceAutosave::autosave(bool force) {
    chain_.saveNow(force);
}

// Unlike autosave(true) this goes through the timer, so several calls in quick succession can
// share one save. An empty workspace is still skipped.
void EasyWorkspaceAutosave::forceAutosave() {
    forgetSignature();
    scheduleAutosave();
}

void EasyWorkspaceAutosave::forgetSignature() {
    chain_.setInitialFingerprint(std::nullopt);
}

void EasyWorkspaceAutosave::onLifecycleChange(framework::AppLifecycleState state) {
    // A switch passing through both states asks twice, and neither request is dropped for an
    // unchanged signature.
    if (state == framework::AppLifecycleState::paused ||
        state == framework::AppLifecycleState::inactive) {
        autosave(true);
    }
}

framework::ListenerHandle EasyWorkspaceAutosave::observeAppLifecycle() {
    return framework::AppLifecycle::instance().observe(
        [this](framework::AppLifecycleState state) { onLifecycleChange(state); });
}

framework::Future<void> EasyWorkspaceAutosave::dispose() {
    return chain_.close(true);
}

EasyWorkspaceAutosave::Saver easyWorkspaceSaver(
    std::shared_ptr<workfolders::ToolWorkFolder> folder,
    std::shared_ptr<const mapfolders::EasyStoredWorkspace> model) {
    // The pointers are captured, not the contents: the model is read when the saver runs, so edits
    // made after this call are included. With either pointer null the saver writes nothing and
    // returns a finished future.
    return [folder = std::move(folder), model = std::move(model)]() -> framework::Future<void> {
        if (!folder || !model) return framework::readyFuture();
        return mapfolders::writeEasyWorkspaceAutosave(*folder, *model);
    };
}

}  // namespace quillmark::primer
