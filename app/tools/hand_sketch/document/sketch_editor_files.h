#pragma once
// The hand sketch as a project file the user keeps outside the program (the whole sketch as
// readable JSON, two blanks per level), and the state of the project dialog's saved list with
// the handlers that keep the current sketch on the device, retry a failed load and take the
// loader's outcome.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/tool_stores/hand_sketch_store.h"
#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

inline constexpr const char* kSketchProjectMime = "application/json";
inline constexpr const char* kSketchProjectListError = "Project তালিকা আনা যায়নি";

// The project file's text and bytes (UTF-8).
std::string sketchProjectFileText(const SketchDocument& document);
std::vector<std::uint8_t> sketchProjectFileBytes(const SketchDocument& document);
// The safe stem of the project title (default "hand-sketch-project") + ".json".
std::string sketchProjectFileName(const SketchDocument& document);

// The project dialog's list state. Each handler changes it through `changed` (the dialog's
// state setter) so the dialog redraws at once.
struct SketchProjectListState {
    // None while loading or after a reset.
    std::optional<std::vector<HandSketchProjectEntry>> projects;
    std::optional<std::string> error;
    std::string nameField;
    std::function<void()> changed;
    // Starts loading the list (the dialog's loader).
    std::function<void()> load;

    // "Device-এ রাখুন": the trimmed name (when not empty) becomes the title, then `save` runs
    // with the document (the editor's project file save).
    void keepOnDevice(SketchDocument& document,
                      const std::function<void(const SketchDocument&)>& save);
    void retry();
    void resetList();
    void loadFailed();
    void loadSucceeded(std::vector<HandSketchProjectEntry> list);

  private:
    void notifyChanged() {
        if (changed) changed();
    }
};

}  // namespace quillmark::sketch
