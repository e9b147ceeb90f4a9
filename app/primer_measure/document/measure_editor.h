#pragma once
// The Primer Measure editor's state as its saving, restoring and survey flows drive it: the open
// document and its map layers, the flags of running work (dirty, busy, saving), the document's
// place in the storage folder and the one pending autosave timer. The editor's canvas and panels
// sit on top of this; the flows here only read and change the state and ask the editor to
// refresh. An editor counts as mounted while the widget it shows in exists.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/cad_stored_form.h"
#include "primer_measure/document/measure_document.h"
#include "shell/seams/clock.h"

namespace quillmark::framework {
class Timer;
}

namespace quillmark::primer {

enum class MeasureTool { pan, draw, select };

// The extent of the CAD drawing in its own units (y up).
struct DrawingBounds {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
};

class MeasureEditor {
  public:
    // `view` is the editor's screen widget (toasts and dialogs open over it); `tabSuffix` tells
    // the editor's tab apart ("" for the first).
    static std::shared_ptr<MeasureEditor> create(QWidget* view, std::string tabSuffix = {});
    ~MeasureEditor();
    MeasureEditor(const MeasureEditor&) = delete;
    MeasureEditor& operator=(const MeasureEditor&) = delete;

    bool mounted() const { return !view_.isNull(); }
    QWidget* view() const { return view_.data(); }

    // Asks the editor's screen to show the current state.
    void refresh();
    std::function<void()> onRefresh;
    int refreshCount() const { return refreshes_; }

    // The one pending autosave timer: arming it cancels the one before.
    void armAutosave(std::chrono::milliseconds delay, std::function<void()> fire);
    void cancelAutosave();
    bool autosaveArmed() const;

    // Records an undo step (at most 100 kept); clears the redo steps; the caller marks dirty.
    void pushUndo(const std::string& label);
    const std::vector<std::string>& undoLabels() const { return undo_; }

    // Work state.
    bool dirty = false;
    bool busy = false;
    QString busyText;
    std::optional<QString> lastError;
    bool saving = false;
    bool documentOpen = false;
    bool mapPlacementPending = false;
    QString statusLine;
    MeasureTool tool = MeasureTool::pan;
    std::vector<std::size_t> selection;  // indexes into document.items

    // A project map offered for restoring while no document is open.
    std::optional<nlohmann::ordered_json> restoreCandidate;
    // Shown at the foot of the start panel (a failed start, for example).
    std::optional<QString> startError;
    // Raised whenever the saved-projects list should load again.
    int projectsRevision = 0;

    // Place in the storage folder.
    std::optional<std::string> documentUri;
    std::optional<std::string> nameAtLastDocumentSave;
    std::map<std::string, std::string> sourceFileUris;  // saved source file name -> its URI

    // The last autosave write started; the next one waits for it.
    framework::Future<void> saveChain = framework::readyFuture();
    // The last autosave asked for, from its snapshot to its end (complete when none runs).
    framework::Future<void> autosaveRun = framework::readyFuture();
    // The editor's screen has gone and its closing save has been made: no later autosave writes,
    // nor one still being encoded, which would put older work over it.
    bool autosaveClosed = false;
    // "measure-autosave" + tab suffix.
    std::string autosaveKey;

    MeasureDocument document;
    CadStoredForm cadDrawing;
    // Makes cadDrawing the document's stored CAD drawing, followed rather than copied (see
    // DocumentCadForm); the project map's "cadDrawing" keeps (or takes) its place as null.
    void shareCadDrawingWithDocument();
    // The remembered drawing style (what "measure-style.json" held) replaces the drawing's
    // through the settings' normaliser; one the normaliser refuses is left unused.
    void takeRememberedStyle(const nlohmann::ordered_json& style);
    std::optional<DrawingBounds> cadReferenceBounds;
    bool gridVisible = true;
    std::vector<MeasureMapLayer> mapLayers;

    // The timer delays: after a change, and again after an autosave that left work unsaved.
    std::chrono::milliseconds autosaveDelay{2000};
    std::chrono::milliseconds autosaveRetryDelay{3000};
    // The time a save or autosave writes as the drawing's "savedAt": the wall clock, held still by
    // a test that compares the texts of two saves of one drawing.
    Clock saveClock = systemNow;

  private:
    explicit MeasureEditor(QWidget* view);

    std::weak_ptr<MeasureEditor> self_;

    QPointer<QWidget> view_;
    int refreshes_ = 0;
    std::unique_ptr<framework::Timer> autosaveTimer_;
    std::vector<std::string> undo_;
    std::vector<std::string> redo_;
};

}  // namespace quillmark::primer
