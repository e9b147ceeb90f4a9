/*
 * Holds one sketch document in memory and carries it through starting, opening, editing, undoing,
 * saving and closing. An edit calls pushUndo before it changes the document and scheduleAutosave
 * and refresh after it; undo and redo swap whole JSON snapshots. The screen is reached through
 * optional host callbacks, and work that finishes later is wrapped in whileAlive because the
 * editor may be gone by then. The photo under the drawing is kept beside the document and also
 * handed to the autosave, so code that replaces the document has to keep all three in step.
 */
#include "tools/hand_sketch/editor/sketch_editor_state.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "framework/app_lifecycle.h"
#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"
#include "shell/images/image_decoding.h"
#include "tools/hand_sketch/document/sketch_editor_files.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_outputs.h"
#include "tools/hand_sketch/document/sketch_svg.h"
#include "tools/hand_sketch/editor/sketch_projects.h"
#include "tools/hand_sketch/editor/sketch_styles.h"

namespace quillmark::sketch {

namespace {

constexpr const char* kRestoreFailed = "সংরক্ষিত ড্রয়িং পড়া যায়নি";
constexpr const char* kNewProjectStatus = "নতুন Project · autosave প্রস্তুত";
}  // namespace

// Finds the zoom and pan that centre the drawing in the part of the view left free by the four
// insets. For an 800 x 600 view with insets top 60, left 35, right 110 and bottom 120, the free
// box is 655 x 420. A drawing from (0, 0) to (100, 100) then gets zoom 4.2, if maxZoom allows it,
// and pan (152.5, 60). A document without points gives no fit.
std::optional<SketchFit> fitSketchToBox(const SketchDocument& document, QSizeF size, double top,
                                        double left, double right, double bottom, bool visibleOnly,
                                        double maxZoom) {
    const auto bounds = pointBounds(sketchContentPoints(document, visibleOnly));
    if (!bounds) return std::nullopt;
    // A single point or a straight horizontal or vertical line has no extent in some direction;
    // the minimum of 1 avoids dividing by zero.
    const double w = std::max(bounds->maxX - bounds->minX, 1.0);
    const double h = std::max(bounds->maxY - bounds->minY, 1.0);
    // In a view smaller than its insets the free size would be zero or negative, and so would the
    // zoom.
    const double aw = std::max(size.width() - left - right, 30.0);
    const double ah = std::max(size.height() - top - bottom, 30.0);
    const double zoom = std::max(std::min({aw / w, ah / h, maxZoom}), kSketchMinZoom);
    return SketchFit{left + aw / 2 - (bounds->minX + w / 2) * zoom,
                     top + ah / 2 - (bounds->minY + h / 2) * zoom, zoom};
}

SketchEditor::SketchEditor(HandSketchStore store, SketchEditorHost host)
    : store_(std::move(store)), host_(std::move(host)) {
    HandSketchEditorHooks hooks;
    // The hook hands out a reference, so the converted document is kept in storeView_. Each call
    // replaces it, which ends the life of the one returned before. A document that does not
    // convert is answered with an empty one.
    hooks.sketch = [this]() -> const ::quillmark::SketchDocument& {
        auto view = ::quillmark::SketchDocument::fromJson(document.toJson());
        storeView_ = std::make_unique<::quillmark::SketchDocument>(
            view ? std::move(*view) : ::quillmark::SketchDocument());
        return *storeView_;
    };
    // A host without a `mounted` callback counts as open, here and in the other checks of it.
    hooks.isOpen = [this] { return !host_.mounted || host_.mounted(); };
    // Captures its own copy of the store and not the editor, so this hook does not depend on the
    // editor's lifetime.
    hooks.setDefaultDimensionStyle = [store = store_](::quillmark::SketchDimensionStyle style) {
        takeDimensionDefaults(store, style.values);
    };
    autosave_ = std::make_unique<HandSketchAutosave>(store_, std::move(hooks));
    statusListener_ = autosave_->statusText().listen([this] { refresh(); });
    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(kSketchHoldMs);
    // The lambda may hold a bare `this` because the timer is a member and its connection ends with
    // it.
    QObject::connect(&holdTimer_, &QTimer::timeout, [this] { holdFiredNow(); });
}

SketchEditor::~SketchEditor() {
    // Done in the body, before any member is destroyed, so callbacks that check alive_ find the
    // editor gone while autosave_ and the timer still exist.
    alive_.reset();
}

const std::string& SketchEditor::saveStatus() const {
    return autosave_->statusText().value();
}

framework::ValueNotifier<std::string>& SketchEditor::saveStatusNotifier() {
    return autosave_->statusText();
}

bool SketchEditor::hasAutosave() const {
    return autosave_->autosaveExists();
}

bool SketchEditor::autosavePending() const {
    return autosave_->debouncing();
}

void SketchEditor::start() {
    lifecycle_ = framework::AppLifecycle::instance().observe(
        [this](framework::AppLifecycleState state) { onAppLifecycleChanged(state); });
    autosave_->loadStartState().then(whileAlive([this] { refresh(); }));
}

void SketchEditor::onAppLifecycleChanged(framework::AppLifecycleState state) {
    if (state == framework::AppLifecycleState::resumed) return;
    autosave_->lifecycleChanged(state, page == "editor");
}

// The lifecycle observer is released first, so no later state change reaches an autosave that is
// closing. The returned future is the autosave's own and completes when its closing work does.
framework::Future<void> SketchEditor::close() {
    lifecycle_ = {};
    holdTimer_.stop();
    auto done = autosave_->close(page == "editor");
    underlayImage.reset();
    return done;
}

void SketchEditor::notify(const std::string& message, bool error) {
    if (host_.mounted && !host_.mounted()) return;
    if (host_.toast) host_.toast(message, error);
}

std::string SketchEditor::snapshot() const {
    return encodeJsonText(document.toJson());
}

// Must run before the change it protects, as it stores the document as it is now; a caller that
// took its snapshot earlier passes it in. The oldest entries go once the limit is passed. The redo
// steps are dropped because they lead on from a state the new change has left.
void SketchEditor::pushUndo(std::optional<std::string> snap) {
    undoStack.push_back(snap ? std::move(*snap) : snapshot());
    if (undoStack.size() > static_cast<std::size_t>(kSketchUndoLimit))
        undoStack.erase(undoStack.begin(), undoStack.end() - kSketchUndoLimit);
    redoStack.clear();
}

void SketchEditor::undo() {
    // An open curve edit counts as the latest step: the first undo only abandons it and leaves
    // both stacks alone.
    if (curveEdit) {
        cancelCurveEdit();
        return;
    }
    if (undoStack.empty()) return;
    redoStack.push_back(snapshot());
    // The text is moved out before pop_back, which destroys the element it came from.
    const std::string text = std::move(undoStack.back());
    undoStack.pop_back();
    restoreSnapshot(text);
    scheduleAutosave();
    refresh();
}

void SketchEditor::redo() {
    if (curveEdit || redoStack.empty()) return;
    // Pushed directly and not through pushUndo, which would clear the redo steps still to come.
    undoStack.push_back(snapshot());
    const std::string text = std::move(redoStack.back());
    redoStack.pop_back();
    restoreSnapshot(text);
    scheduleAutosave();
    refresh();
}

void SketchEditor::restoreSnapshot(const std::string& text) {
    SketchDocument restored;
    try {
        restored = SketchDocument::fromJson(parseJsonLimited<Json>(text));
    } catch (const std::exception&) {
        // A snapshot is always our own JSON text; one that cannot be read leaves the drawing.
        return;
    }
    // The view and the project entry are carried over from the current document, so undo changes
    // the drawing without moving the canvas or switching the project.
    restored.zoom = document.zoom;
    restored.panX = document.panX;
    restored.panY = document.panY;
    restored.project = document.project;
    document = std::move(restored);
    // These refer to plots, sides and points by list position, and the restored lists may be
    // shorter or ordered differently.
    selection.reset();
    drag.reset();
    curveEdit.reset();
    checkIssues.clear();
    clearCompare();
    if (!document.underlay) {
        underlayImage.reset();
        underlayBytes.reset();
        autosave_->setPhoto(std::nullopt);
    }
}

// Puts the side back as it was before the edit: its former curve, or no entry at all if it was
// straight. The plot position is checked first because it must still lie within the list.
void SketchEditor::cancelCurveEdit() {
    if (!curveEdit) return;
    const auto edit = *curveEdit;
    if (edit.plot >= 0 && edit.plot < static_cast<int>(document.plots.size())) {
        auto& curves = document.plots[edit.plot].curves;
        if (edit.before)
            curves[edit.edge] = *edit.before;
        else
            curves.erase(edit.edge);
    }
    curveEdit.reset();
    refresh();
}

void SketchEditor::clearCompare() {
    compareIndex.reset();
    compareShape.reset();
}

void SketchEditor::refresh() {
    if (host_.mounted && !host_.mounted()) return;
    if (host_.repaint) host_.repaint();
}

void SketchEditor::scheduleAutosave() {
    // While a curve is being edited the document holds a trial shape that may yet be cancelled, so
    // it is not queued for saving.
    if (curveEdit) return;
    autosave_->scheduleAutosave();
}

framework::Future<void> SketchEditor::autosaveNow() {
    return autosaveHandSketch(*autosave_);
}

// Shows a sheet and completes with its result. The canvas is marked as covered until the sheet
// closes, and a host without sheets answers at once with an empty result.
framework::Future<std::any> SketchEditor::showSheet(const std::string& title,
                                                    SketchEditorHost::SheetBuilder builder) {
    sheetOpen = true;
    // A press that began on the canvas may be released over the sheet and never reported here.
    // Dropping it, with the drag and the hold timer, keeps it from continuing underneath.
    pointers.clear();
    drag.reset();
    holdTimer_.stop();
    framework::Future<std::any> shown;
    try {
        shown = host_.sheet ? host_.sheet(title, std::move(builder))
                            : framework::readyFuture(std::any());
    } catch (const std::exception&) {
        // A sheet that cannot be shown answers no result; the canvas takes presses again.
        sheetOpen = false;
        return framework::readyFuture(std::any());
    }
    // The sheet can close after the screen (and this editor) has gone.
    return shown.whenComplete(whileAlive([this] { sheetOpen = false; }));
}

framework::Future<bool> SketchEditor::confirm(const std::string& message,
                                              const std::string& yesLabel) {
    // With nobody to ask, the answer is no, so a step that needs consent does not go ahead.
    if (!host_.confirm) return framework::readyFuture(false);
    return host_.confirm(message, yesLabel);
}

// Decodes before storing anything, so bytes that are not a readable image leave the present photo
// in place and return false. The original bytes are kept beside the decoded image and passed to
// the autosave.
bool SketchEditor::setUnderlayBytes(const std::string& bytes) {
    QImage image = decodeImageBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    bytes.size(), ImageDecodeLimits().allowing(kScanDecodeBytes));
    if (image.isNull()) return false;
    underlayImage = std::move(image);
    underlayBytes = bytes;
    autosave_->setPhoto(bytes);
    refresh();
    return true;
}

framework::Future<void> SketchEditor::loadUnderlayImage() {
    // Cleared before the file is looked up, so the photo of the previous document cannot remain
    // when the new one has none or its file cannot be read. Such errors are swallowed and the
    // drawing goes without its photo.
    underlayImage.reset();
    underlayBytes.reset();
    autosave_->setPhoto(std::nullopt);
    if (!document.underlay || document.underlay->file.empty()) return framework::readyFuture();
    const std::string name = document.underlay->file;
    // The file name comes from the document, so it goes through safeFileId before it becomes part
    // of a path.
    return store_.fileAt("images/" + safeFileId(name))
        .then(whileAlive([this](const std::string& path) {
            QFile file(QString::fromStdString(path));
            if (!file.open(QIODevice::ReadOnly)) return;
            const QByteArray bytes = file.readAll();
            setUnderlayBytes(bytes.toStdString());
        }))
        .catchError([](std::exception_ptr) {});
}

// Reverses screen = world x zoom + pan. At zoom 2 and pan 100, screen x 300 is drawing x 100.
Vec2 SketchEditor::screenToWorld(QPointF position) const {
    return {(position.x() - document.panX) / zoomOrOne(),
            (position.y() - document.panY) / zoomOrOne()};
}

// The drawing point under the cursor is taken at the old zoom, then the pan is chosen so that it
// stays there. From zoom 1 and pan 0, doubling at x 200 gives pan -200, and 200 x 2 - 200 is 200
// again. The pan uses the clamped zoom, so nothing slides at the limits.
void SketchEditor::zoomAt(QPointF position, double factor) {
    const Vec2 w = screenToWorld(position);
    document.zoom = std::clamp(document.zoom * factor, kSketchMinZoom, kSketchMaxZoom);
    panTo(position.x() - w.x * document.zoom, position.y() - w.y * document.zoom);
    refresh();
}

void SketchEditor::fitView() {
    const bool narrow = viewportSize.width() <= 640;
    // The four numbers are the top, left, right and bottom insets. Views up to 640 wide reserve
    // more room at the bottom and less on the right.
    const auto fit = narrow ? fitSketchToBox(document, viewportSize, 60, 35, 35, 150)
                            : fitSketchToBox(document, viewportSize, 60, 35, 110, 120);
    if (!fit) return;
    document.zoom = fit->zoom;
    panTo(fit->panX, fit->panY);
    refresh();
}

// The canvas size is known only here, so opening or starting a drawing leaves a flag for the next
// layout. Each flag is cleared before it is acted on and so works once. Centring puts the
// drawing's origin in the middle, and only while the drawing is empty.
void SketchEditor::layoutCanvas(QSizeF size) {
    viewportSize = size;
    if (fitOnLayout) {
        fitOnLayout = false;
        fitView();
    }
    if (!centerOnLayout) return;
    centerOnLayout = false;
    if (document.hasContent()) return;
    panTo(size.width() / 2, size.height() / 2);
    refresh();
}

SketchEditorHost::SheetBuilder SketchEditor::sheetBody(const std::string& name) {
    return host_.sheetBody ? host_.sheetBody(name) : SketchEditorHost::SheetBuilder();
}

// To be called whenever a different document is put in: the old undo steps would bring the former
// drawing into the new one. The photo and the autosave are left to the caller.
void SketchEditor::resetEditingState() {
    undoStack.clear();
    redoStack.clear();
    selection.reset();
    checkIssues.clear();
    curveEdit.reset();
    drag.reset();
    clearCompare();
}

void SketchEditor::startNewProject() {
    // A save still waiting for its timer is dropped: it would write the autosave deleted below
    // again, now holding the new empty drawing.
    autosave_->cancelScheduled();
    document = SketchDocument();
    document.project = newSketchProjectEntry();
    document.tool = "plot";
    centerOnLayout = true;
    resetEditingState();
    underlayImage.reset();
    underlayBytes.reset();
    autosave_->setPhoto(std::nullopt);
    // The deletion is not waited for and its failure is ignored, as the new drawing does not
    // depend on it.
    deleteSketchAutosave(store_).catchError([](std::exception_ptr) {});
    page = "editor";
    autosave_->statusText().setValue(kNewProjectStatus);
    refresh();
    notify("নতুন খালি Project প্রস্তুত");
}

// The editor page appears only after the photo has been tried, and fitting is left to the next
// layout. A centring request left from an earlier new project is withdrawn so that it cannot
// compete with the fit.
framework::Future<void> SketchEditor::openDocument(SketchDocument opened,
                                                   std::optional<std::string> message) {
    document = std::move(opened);
    centerOnLayout = false;
    resetEditingState();
    return loadUnderlayImage().then(whileAlive([this, message] {
        page = "editor";
        fitOnLayout = true;
        refresh();
        if (message) notify(*message);
    }));
}

// An empty drawing is replaced without asking. Otherwise the sheet answers with a word: "backup"
// goes on once the project file is written, "reset" asks once more, and anything else keeps the
// drawing.
framework::Future<void> SketchEditor::confirmReset() {
    if (!document.hasContent()) {
        startNewProject();
        return framework::readyFuture();
    }
    return showSheet("Drawing Reset", sheetBody("reset"))
        .then(whileAlive([this](const std::any& result) -> framework::Future<bool> {
            const auto* text = std::any_cast<std::string>(&result);
            if (!text) return framework::readyFuture(false);
            if (*text == "backup") return saveSketchProjectFile(document).then([] { return true; });
            if (*text == "reset") return confirm("বর্তমান drawing reset করবেন?");
            return framework::readyFuture(false);
        }))
        .then(whileAlive([this](bool go) -> framework::Future<void> {
            if (!go) return framework::readyFuture();
            // The save has to finish first, because startNewProject replaces the document and
            // cancels any scheduled save.
            return autosaveNow().then(whileAlive([this] { startNewProject(); }));
        }));
}

framework::Future<void> SketchEditor::startDrawing(bool withPhoto) {
    framework::Future<void> ready = framework::readyFuture();
    if (document.hasContent()) {
        ready = confirmReset();
    } else {
        startNewProject();
    }
    return ready.then(whileAlive([this, withPhoto] {
        // Content still present here means the user kept the old drawing in confirmReset, so no
        // photo is asked for either.
        if (document.hasContent()) return;
        if (withPhoto && (!host_.mounted || host_.mounted()) && host_.command)
            host_.command("pickUnderlayPhoto");
    }));
}

framework::Future<void> SketchEditor::restoreAutosave() {
    return readSketchAutosave(store_).then(
        whileAlive([this](std::optional<SketchDocument> read) -> framework::Future<void> {
            // The open drawing is untouched when the autosave cannot be read; only the message
            // appears.
            if (!read) {
                notify(kRestoreFailed, true);
                return framework::readyFuture();
            }
            return openDocument(std::move(*read));
        }));
}

void SketchEditor::backToStart() {
    // Cancelled before saving, so the trial shape of an unfinished curve is not written. The page
    // then changes without waiting for the save.
    if (curveEdit) cancelCurveEdit();
    autosaveNow();
    page = "start";
    refresh();
}

std::string SketchEditor::historySummary() const {
    return sketchBengaliDigits(std::to_string(undoStack.size())) + " Undo · " +
           sketchBengaliDigits(std::to_string(redoStack.size())) + " Redo";
}

framework::Future<void> SketchEditor::showHistory() {
    return showSheet("History ও Recovery", sheetBody("history"))
        .then(whileAlive([this](const std::any& result) -> framework::Future<void> {
            // A sheet closed without a choice holds no string, so the cast gives null and nothing
            // happens. Only "save" has to be waited for, since its message may appear only after
            // the save has finished.
            const auto* text = std::any_cast<std::string>(&result);
            if (!text) return framework::readyFuture();
            if (*text == "undo") undo();
            if (*text == "redo") redo();
            if (*text == "projects" && host_.command) host_.command("showProjects");
            if (*text == "save")
                return autosaveNow().then(whileAlive([this] { notify("বর্তমান state সংরক্ষিত"); }));
            return framework::readyFuture();
        }));
}

}  // namespace quillmark::sketch
