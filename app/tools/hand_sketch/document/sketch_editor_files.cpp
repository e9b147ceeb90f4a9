/*
 * Turns a sketch into the text, bytes and name of a project file, and moves the saved list's state
 * between loading, failed and loaded. The list handlers change their field first and call
 * `changed` afterwards, so a redraw sees the new state.
 */
#include "tools/hand_sketch/document/sketch_editor_files.h"

#include <nlohmann/json.hpp>

#include "shell/common/json_text.h"
#include "shell/common/text_forms.h"
#include "tools/hand_sketch/document/sketch_outputs.h"

namespace quillmark::sketch {

std::string sketchProjectFileText(const SketchDocument& document) {
    return encodeJsonText(document.toJson(), 2);
}

std::vector<std::uint8_t> sketchProjectFileBytes(const SketchDocument& document) {
    const std::string text = sketchProjectFileText(document);
    return {text.begin(), text.end()};
}

std::string sketchProjectFileName(const SketchDocument& document) {
    return sketchExportStem(document.project.title, "hand-sketch-project") + ".json";
}

void SketchProjectListState::keepOnDevice(SketchDocument& document,
                                          const std::function<void(const SketchDocument&)>& save) {
    // The title is set before `save` runs, so the saved sketch carries the new name. A blank name
    // keeps the old title.
    const std::string name = trimmedBlanks(nameField);
    if (!name.empty()) document.project.title = name;
    if (save) save(document);
}

void SketchProjectListState::retry() {
    error.reset();
    // Redraws without the old error before the loader starts.
    notifyChanged();
    if (load) load();
}

void SketchProjectListState::resetList() {
    projects.reset();
    notifyChanged();
}

void SketchProjectListState::loadFailed() {
    error = kSketchProjectListError;
    notifyChanged();
}

void SketchProjectListState::loadSucceeded(std::vector<HandSketchProjectEntry> list) {
    projects = std::move(list);
    notifyChanged();
}

}  // namespace quillmark::sketch
