#pragma once
// The hand sketch editor's autosave: 0.5 s after the last change (and at the editor's forced save
// points) the open sketch's underlay photo is written (once per file name), then the sketch goes
// to "autosave.json" and is filed as a project when it holds anything. Saves run one after
// another. The save-status text tells the user whether the sketch is on the device.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "storage/tool_stores/hand_sketch_store.h"
#include "storage/tool_stores/sketch_document.h"

namespace quillmark {

namespace workfolders {
class AutosaveChain;
}

inline constexpr const char* kSketchSavedStatus = "Device-এ সংরক্ষিত";
inline constexpr const char* kSketchAutosaveOnStatus = "Device autosave চালু";

// What the autosave needs of the editor.
struct HandSketchEditorHooks {
    // The open sketch.
    std::function<const SketchDocument&()> sketch;
    // False once the editor has been closed.
    std::function<bool()> isOpen;
    // Makes a style read at start-up the tool's default dimension style.
    std::function<void(SketchDimensionStyle)> setDefaultDimensionStyle;
};

class HandSketchAutosave {
  public:
    HandSketchAutosave(HandSketchStore store, HandSketchEditorHooks hooks);
    ~HandSketchAutosave();
    HandSketchAutosave(const HandSketchAutosave&) = delete;
    HandSketchAutosave& operator=(const HandSketchAutosave&) = delete;

    // After a change: restarts the 0.5 s timer, unless an operation is in progress.
    void scheduleAutosave();
    // Drops a save still waiting for its timer: a new sketch replaces the one it would have saved.
    void cancelScheduled();
    // Saves now (the timer is cancelled). Completes when done; never fails.
    framework::Future<void> autosave();
    // Leaving the resumed state saves while the editor page is shown.
    void lifecycleChanged(framework::AppLifecycleState state, bool editorPageShown);
    // The editor closes: a save still waiting for its timer is made when the editor page is
    // shown; otherwise the timer is dropped. Completes when the closing save is done.
    framework::Future<void> close(bool editorPageShown);
    // Runs once at start-up: whether an autosave exists and the default dimension style.
    framework::Future<void> loadStartState();

    // The photo under the sketch (none when no photo is loaded).
    void setPhoto(std::optional<std::string> bytes);
    void setOperationInProgress(bool busy) { busy_ = busy; }

    bool debouncing() const;
    bool autosaveExists() const;
    const std::optional<std::string>& lastPhotoName() const;
    framework::ValueNotifier<std::string>& statusText();

  private:
    struct Shared;
    static framework::Future<void> saveCopy(std::shared_ptr<Shared> shared,
                                            std::shared_ptr<SketchDocument> copy);

    std::shared_ptr<Shared> shared_;
    HandSketchEditorHooks hooks_;
    std::unique_ptr<workfolders::AutosaveChain> chain_;
    bool busy_ = false;
};

// The names the editor calls.
framework::Future<void> autosaveHandSketch(HandSketchAutosave& editor);
framework::Future<void> loadHandSketchStartState(HandSketchAutosave& editor);

}  // namespace quillmark
