#include "primer_measure/document/measure_editor.h"

#include "framework/timer.h"
#include "primer_measure/document/measure_document_format.h"
#include "primer_measure/document/measure_settings.h"

namespace quillmark::primer {

namespace {
constexpr std::size_t kMaxUndoSteps = 100;
}

std::shared_ptr<MeasureEditor> MeasureEditor::create(QWidget* view, std::string tabSuffix) {
    std::shared_ptr<MeasureEditor> editor(new MeasureEditor(view));
    editor->self_ = editor;
    // The editor starts on an empty drawing whose style is the defaults with the service's
    // display defaults, so that the first map or drawing opened looks as the service says.
    resetMeasureDocument(editor->document);
    editor->autosaveKey = "measure-autosave" + tabSuffix;
    return editor;
}

MeasureEditor::MeasureEditor(QWidget* view) : view_(view) {}

void MeasureEditor::shareCadDrawingWithDocument() {
    if (!document.projectMap.is_object()) document.projectMap = nlohmann::ordered_json::object();
    document.projectMap["cadDrawing"] = nullptr;
    // The editor's form for as long as the editor lives, without a share of its own.
    document.cadForm.follow(std::shared_ptr<const CadStoredForm>(self_.lock(), &cadDrawing));
}

void MeasureEditor::takeRememberedStyle(const nlohmann::ordered_json& style) {
    try {
        document.drawingStyle = normalizeDrawingSettings(style);
    } catch (const MeasureTypeError&) {
    }
}

MeasureEditor::~MeasureEditor() = default;

void MeasureEditor::refresh() {
    ++refreshes_;
    if (onRefresh) onRefresh();
}

void MeasureEditor::armAutosave(std::chrono::milliseconds delay, std::function<void()> fire) {
    cancelAutosave();
    autosaveTimer_ = framework::Timer::once(delay, std::move(fire));
}

void MeasureEditor::cancelAutosave() {
    if (autosaveTimer_) autosaveTimer_->cancel();
    autosaveTimer_.reset();
}

bool MeasureEditor::autosaveArmed() const {
    return autosaveTimer_ && autosaveTimer_->isActive();
}

void MeasureEditor::pushUndo(const std::string& label) {
    undo_.push_back(label);
    if (undo_.size() > kMaxUndoSteps) undo_.erase(undo_.begin());
    redo_.clear();
}

}  // namespace quillmark::primer
