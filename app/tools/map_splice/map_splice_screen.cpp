/*
 * Holds the state of the sheet joining screen and turns it into widgets. Changes go through
 * setState, after which build() refreshes the rail, panels and hint bar from project_, tool_ and
 * the history, and placeOverlays() lays the floating parts over the canvas. Autosave runs beside
 * this: startAutosave() finds the folder, then sets up the chain and timer that
 * saveProjectIfChanged() drives. Asynchronous callbacks test aliveCheck() before they touch the
 * screen, and dispose() starts a last save before it closes the sources and ends that check.
 */
#include "tools/map_splice/map_splice_screen.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "framework/timer.h"
#include "shell/common/bengali_text.h"
#include "shell/common/json_limits.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/progress_ring.h"
#include "storage/files/storage_folders.h"
#include "storage/saved_projects/native_project_sources.h"
#include "storage/saved_projects/start_panel.h"
#include "storage/workfolders/autosave_chain.h"
#include "storage/workfolders/tool_work_folder.h"
#include "tools/map_splice/map_splice_canvas.h"
#include "tools/map_splice/map_splice_matching_card.h"
#include "tools/sheet_common/map_splice_dialogs.h"
#include "tools/sheet_common/map_splice_widgets.h"
#include "tools/sheet_common/rail_glyph_label.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_control_panel.h"
#include "tools/sheet_common/sheet_landing_page.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_scale.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"
#include "tools/sheet_common/sheet_tool_header.h"

namespace quillmark::sheets {

namespace {

// Returned as shared_ptr<void> so that MapSpliceOptions can supply another timer. The pointer
// still destroys the object as a Timer, and the holder ends its ownership by a plain reset().
std::shared_ptr<void> startFrameworkTimer(std::chrono::milliseconds period,
                                          std::function<void()> tick) {
    return std::shared_ptr<framework::Timer>(framework::Timer::periodic(period, std::move(tick)));
}

}  // namespace

// Fills in what the caller left out. The order matters: pickFiles is derived from the caller's
// pickFile before pickFile gets its default. Were the default set first, the test would always
// succeed and storage::chooseFiles would never be used.
SpliceWorkspace::SpliceWorkspace(MapSpliceOptions options) : options_(std::move(options)) {
    if (!options_.pickFiles && options_.pickFile) {
        // A caller that gives only its single-file chooser has every choice made through it.
        options_.pickFiles = [pick = options_.pickFile](std::vector<std::string> types, bool) {
            return pick(std::move(types)).then([](const std::optional<storage::PickedFile>& one) {
                std::vector<storage::PickedFile> files;
                // A cancelled choice becomes an empty list, a chosen file a list of one.
                if (one) files.push_back(*one);
                return files;
            });
        };
    }
    if (!options_.pickFile) options_.pickFile = storage::pickSingleFile;
    if (!options_.pickFiles) options_.pickFiles = storage::chooseFiles;
    if (!options_.savedProjects) {
        options_.savedProjects = std::make_shared<NativeProjectDocumentSource>(
            "MapSplice-", std::vector<std::string>{"zip"});
    }
    if (!options_.startAutosaveTimer) options_.startAutosaveTimer = startFrameworkTimer;
}

SpliceWorkspace::~SpliceWorkspace() = default;

// Gives a test that callbacks can carry past the life of the screen. It holds the token only
// weakly, so the copies do not keep it alive, and dispose() turns all of them false at once by
// dropping alive_.
std::function<bool()> SpliceWorkspace::aliveCheck() {
    // Once disposed, every new check reads as gone.
    if (!alive_ && !disposed_) alive_ = std::make_shared<bool>(true);
    // After dispose() alive_ is null; a weak pointer made from it counts as expired, so the test
    // answers false.
    std::weak_ptr<bool> weak = alive_;
    return [weak] { return !weak.expired(); };
}

// Creates the alive token before anything asynchronous starts, then hooks up the two events that
// force a save: the app losing its resumed state and the user leaving the screen.
void SpliceWorkspace::initState() {
    aliveCheck();
    lifecycle_ = framework::AppLifecycle::instance().observe(
        guarded([this](framework::AppLifecycleState state) { saveOnPause(state); }));
    startAutosave();
    // Leaving writes the latest change first, and asks when it cannot be written.
    unsavedGuard_ = new UnsavedWorkGuard(
        screen(), {[this, alive = aliveCheck()] { return alive() && holdsUnsavedWork(); },
                   [this, alive = aliveCheck()] {
                       return alive() ? saveProjectIfChanged(true) : framework::readyFuture();
                   },
                   {}});
}

// Without a chain or a folder nothing could be saved, so leaving is not held up. Otherwise work is
// unsaved while the chain says so itself, or when the project's text differs from the last one
// handed to it.
bool SpliceWorkspace::holdsUnsavedWork() const {
    if (!saveChain_ || !store_) return false;
    if (saveChain_->holdsUnsavedWork()) return true;
    // An empty project is never written, so it holds nothing to lose.
    return project_.hasContent() && project_.toJsonText() != saveChain_->lastFingerprint();
}

// Works in steps, each of which needs the one before: the app data folder, the summary of what an
// earlier session left there, then the chain and its timer. The summary is read before the chain
// exists, so no save of this session can have replaced the work it describes. Until the last step
// saveChain_ is null and the save calls return at once.
void SpliceWorkspace::startAutosave() {
    auto alive = aliveCheck();
    autosaveReady_ =
        storage::appDataFolder()
            .then([this, alive](const std::string& appData) -> framework::Future<void> {
                if (!alive()) return framework::readyFuture();
                auto folder =
                    std::make_shared<mapfolders::ToolWorkFolder>(workfolders::toolFolderPath(
                        appData, {workfolders::kMapSpliceFolder, workfolders::kAutosaveSubfolder}));
                // Set before the summary is read, so restoreAutosave() and discardLastWork() have
                // their folder as soon as the offer shows.
                store_ = folder;
                return mapfolders::readToolProjectSummary(folder->folder())
                    .then([this,
                           alive](const std::optional<mapfolders::ToolProjectSummary>& found) {
                        if (!alive()) return;
                        if (found) recoverableAutosave_ = found;
                        workfolders::AutosaveOptions chainOptions;
                        chainOptions.chained = true;
                        chainOptions.forgetFingerprintOnFailure = true;
                        // The function is the chain's source of snapshots: an empty answer means
                        // nothing to write, otherwise the project's text serves as fingerprint and
                        // travels with the write that belongs to it.
                        saveChain_ = std::make_shared<workfolders::AutosaveChain>(
                            chainOptions, [this]() -> std::optional<workfolders::AutosaveSnapshot> {
                                if (!store_) return std::nullopt;
                                // While a busy message stands, the project may be in the middle of
                                // a longer action, so the timed save skips its turn. A forced save
                                // goes ahead, since the screen may not get another chance.
                                if (busyMessage_ && !forcingSave_) return std::nullopt;
                                // An empty project never overwrites an earlier autosave.
                                if (!project_.hasContent()) return std::nullopt;
                                std::string text = project_.toJsonText();
                                // The record is only built for a text not handed over yet.
                                if (text == saveChain_->lastFingerprint()) return std::nullopt;
                                // Carries the folder and a finished record, not the screen. The
                                // write can therefore run after dispose(), and later edits do not
                                // slip into it.
                                auto write = [folder = store_,
                                              record = project_.toAutosaveProject()] {
                                    return mapfolders::writeSpliceAutosave(*folder, record);
                                };
                                return workfolders::AutosaveSnapshot{std::move(text),
                                                                     std::move(write)};
                            });
                        // An untouched project is never written.
                        saveChain_->setInitialFingerprint(project_.toJsonText());
                        // Started last, so that its first tick already finds the chain and the
                        // fingerprint.
                        autosaveTimer_ = options_.startAutosaveTimer(
                            kSpliceAutosavePeriod,
                            guarded([this] { saveProjectIfChanged(false); }));
                        // The start page may have been drawn before the summary arrived; this
                        // rebuild lets the last work appear on it.
                        markNeedsRebuild();
                    });
            })
            .catchError([this, alive](std::exception_ptr) {
                // No app data folder: the screen works without an autosave.
                if (alive()) store_.reset();
            });
}

// The force flag is up only during the saveNow() call, so it counts only for a snapshot taken
// inside that call. The future returned ends with the save, while the flag is already down again.
framework::Future<void> SpliceWorkspace::saveProjectIfChanged(bool force) {
    if (!saveChain_) return framework::readyFuture();
    forcingSave_ = force;
    framework::Future<void> saved = saveChain_->saveNow();
    forcingSave_ = false;
    return saved;
}

void SpliceWorkspace::saveOnPause(framework::AppLifecycleState state) {
    // Every state but resumed saves, because the app may be ended from there without another call.
    if (state != framework::AppLifecycleState::resumed) saveProjectIfChanged(true);
}

// Empty when there is no chain yet, which is the same answer as for a chain without a fingerprint.
std::optional<std::string> SpliceWorkspace::lastSavedJson() const {
    return saveChain_ ? saveChain_->lastFingerprint() : std::nullopt;
}

// The write still under way, or a finished future when there is no chain. Restoring and discarding
// wait on it before they touch the folder.
framework::Future<void> SpliceWorkspace::saveChain() const {
    return saveChain_ ? saveChain_->pending() : framework::readyFuture();
}

// The order counts. The guard goes first, so it cannot ask about work during the teardown. The
// last save needs project_ and a living chain, so it starts before anything is closed. The token
// is dropped at the end, and disposed_ keeps aliveCheck() from making a new one.
void SpliceWorkspace::dispose() {
    // Deleting a null pointer does nothing, so a guard that is already gone does no harm.
    delete unsavedGuard_.data();
    lifecycle_.reset();
    autosaveTimer_.reset();
    if (saveChain_) {
        saveProjectIfChanged(true);
        // The chain stays alive until its last write has finished.
        saveChain_->stop().then([chain = saveChain_] {});
    }
    closeAllSources();
    repaintTick_.dispose();
    alive_.reset();
    disposed_ = true;
}

// Closes each source before the map lets go of it. sourceFiles_ is left alone: it holds the files'
// records, which a caller that wants a full reset clears itself.
void SpliceWorkspace::closeAllSources() {
    for (auto& [key, source] : mapSources_) {
        if (source) source->close();
    }
    mapSources_.clear();
}

// Looks the source up by its file's key, so sheets of one file get the same one. Null means either
// that the sheet has no file or that its file is not open; callers need to handle both.
mapsources::MapSourcePtr SpliceWorkspace::sourceOf(const SpliceSheetLayer& sheet) const {
    if (!sheet.source) return nullptr;
    const auto found = mapSources_.find(sheet.source->cacheKey());
    return found == mapSources_.end() ? nullptr : found->second;
}

// Changes the project and asks for a rebuild, but records no history. A caller that wants the
// change to be undoable calls pushUndoSnapshot() first.
void SpliceWorkspace::updateProject(const std::function<void(SpliceProject&)>& change) {
    setState([&] { change(project_); });
}

// A project that was started stays in the workspace even while it is empty. That is why naming a
// new project leads to the two blank sheets and not back to the start page.
bool SpliceWorkspace::showsStartPanel() const {
    return !started_ && !project_.hasContent();
}

// Keeps the order of the ids and passes over those that no longer exist, for example after a sheet
// was removed. The result can be shorter than the request, or empty.
std::vector<const SpliceSheetLayer*> SpliceWorkspace::sheetsById(
    const std::vector<std::int64_t>& ids) const {
    std::vector<const SpliceSheetLayer*> sheets;
    for (std::int64_t id : ids) {
        if (const SpliceSheetLayer* sheet = project_.findSheet(id)) sheets.push_back(sheet);
    }
    return sheets;
}

// Before createFrame() has made the canvas, the stored canvasSize_ stands in for the widget's
// size.
QSizeF SpliceWorkspace::canvasSize() const {
    return canvas_ ? QSizeF(canvas_->size()) : canvasSize_;
}

// Fits the view to the sheets named, or to every sheet that has a file when no list is given. An
// empty list is not the same as none: it names no sheets at all. The fit is also remembered, so
// that placeOverlays() can repeat it when panels change the free area.
void SpliceWorkspace::zoomToSheets(std::optional<std::vector<std::int64_t>> sheetIds) {
    std::vector<const SpliceSheetLayer*> sheets;
    if (sheetIds) {
        sheets = sheetsById(*sheetIds);
    } else {
        for (const SpliceSheetLayer& sheet : project_.maps) {
            if (sheet.source) sheets.push_back(&sheet);
        }
    }
    const SheetRect free = freeCanvas();
    // The last two arguments are margins, not edges. On a canvas 600 high with a free area from 60
    // to 480, the top margin is 60 and the bottom one 600 - 480 = 120.
    const std::optional<SpliceFitFrame> frame =
        spliceFitFrame(sheets, canvasSize().width(), canvasSize().height(), free.top,
                       canvasSize().height() - free.bottom);
    // With nothing to fit, both the view and the fit remembered earlier stay as they are.
    if (!frame) return;
    autoFit_.fitted(fitViewPlacement(frame->content, frame->view, frame->fitZoom), free);
    autoFitSheets_ = std::move(sheetIds);
    setState([&] { applyFitView(project_, frame->content, frame->view, frame->fitZoom); });
}

// Zooms about the middle of the canvas, so the point shown there keeps its place: on a canvas of
// 800 by 600 that is (400, 300). Pan and zoom come from one calculation and have to be stored
// together.
void SpliceWorkspace::zoomBy(double factor) {
    const SheetPoint centre{canvasSize().width() / 2, canvasSize().height() / 2};
    const ViewPlacement view = zoomViewAbout(centre, project_.pan, project_.zoom, factor);
    setState([&] {
        project_.zoom = view.zoom;
        project_.pan = view.pan;
    });
}

// Ends whatever tool, draft or drag is in progress. It does not ask for a rebuild itself, so it is
// called inside setState. Replacing the project needs it, because the drafts and ids kept here
// refer to sheets of the old one.
void SpliceWorkspace::resetToolState() {
    tool_ = SplTool::move;
    draftPoints_.clear();
    selectionRect_.reset();
    annotationDraft_.reset();
    selectedAnnotationId_.reset();
    guideMode_.reset();
    refineSheetId_.reset();
    exportFlow_.reset();
    jointDraft_.reset();
    gesture_ = SpliceDrag::none;
    // No point is being dragged; real indexes start at 0.
    draggedPointIndex_ = -1;
    nudgePanelOpen_ = false;
    loupe_.reset();
    activeStrokes_.clear();
}

void SpliceWorkspace::setToolForTest(SplTool tool, std::optional<std::int64_t> refineSheet) {
    setState([&] {
        tool_ = tool;
        refineSheetId_ = refineSheet;
    });
}

// Must run before the change it is to undo, since it stores the project as it is now. A new step
// clears redo, because the undone texts no longer follow from the present state. When the limit is
// passed, the oldest text is dropped. Forgetting the fit keeps a later layout change from moving
// the view under the user's hands.
void SpliceWorkspace::pushUndoSnapshot() {
    autoFit_.forget();
    undoStack_.push_back(project_.toJsonText());
    if (undoStack_.size() > kSpliceUndoLimit) undoStack_.erase(undoStack_.begin());
    redoStack_.clear();
}

// Undo and redo are the same move in opposite directions. With A and B on the undo stack and C on
// the screen, undo shows B, puts C on the redo stack and leaves A. One text is taken for each one
// added, so a step never makes the two stacks longer in total.
void SpliceWorkspace::stepHistory(bool undo) {
    autoFit_.forget();
    std::vector<std::string>& from = undo ? undoStack_ : redoStack_;
    std::vector<std::string>& to = undo ? redoStack_ : undoStack_;
    if (from.empty()) return;
    SpliceProject restored;
    try {
        // The image files are looked up in sourceFiles_ by each sheet's record, so going back does
        // not read them from disk again.
        restored = SpliceProject::fromJson(parseJsonLimited<Json>(from.back()),
                                           [&](std::int64_t, const Json& record) {
                                               return findLoadedSource(record, sourceFiles_);
                                           });
    } catch (const std::exception&) {
        // A text that no longer reads is dropped rather than blocking the history.
        from.pop_back();
        return;
    }
    // The present state is stored only after the older text has been read successfully; a failed
    // read must not leave a redo entry for a step that never happened.
    to.push_back(project_.toJsonText());
    from.pop_back();
    setState([&] {
        // The view stays where the user has it.
        restored.zoom = project_.zoom;
        restored.pan = project_.pan;
        project_ = std::move(restored);
        // Refining needs the joint of its sheet. If the step took that joint away, as when undoing
        // the joint being refined, the tool falls back to move.
        if (tool_ == SplTool::refine &&
            !(refineSheetId_ && project_.joints.contains(*refineSheetId_))) {
            tool_ = SplTool::move;
        }
    });
}

// The message does two things: build() shows the overlay for as long as it is set, and the timed
// autosave pauses. Each call therefore needs a clearBusyMessage() to match.
void SpliceWorkspace::setBusyMessage(std::string text) {
    setState([&] { busyMessage_ = std::move(text); });
}

void SpliceWorkspace::clearBusyMessage() {
    setState([&] { busyMessage_.reset(); });
}

// On a screen no longer mounted there is nothing to show the dialog on; the finished future lets a
// caller's chain carry on.
framework::Future<void> SpliceWorkspace::showMessage(const std::string& text) {
    if (!mounted()) return framework::readyFuture();
    return showSheetToolMessage(screen(), q(text));
}

// Bundles what runSheetToolAction() needs from this screen. An empty text given to setBusy takes
// the busy message down, any other one puts it up.
SheetToolActionHost SpliceWorkspace::actionHost() {
    SheetToolActionHost host;
    host.mounted = aliveCheck();
    host.setBusy = guarded([this](std::optional<std::string> text) {
        if (text) {
            setBusyMessage(std::move(*text));
        } else {
            clearBusyMessage();
        }
    });
    host.messageFor = spliceFailureMessage;
    host.showMessage = [this, alive = aliveCheck()](const std::string& text) {
        if (!alive()) return framework::readyFuture();
        return showMessage(text);
    };
    return host;
}

// Takes the project by value, so a changed copy of project_ itself can be passed in, as
// startNamedProject() does. It neither opens nor closes map sources: installOpenedSpliceProject()
// sets those up first. The history is cleared because its texts belong to the project being
// replaced.
void SpliceWorkspace::openSpliceProject(SpliceProject project) {
    setState([&] {
        project_ = std::move(project);
        projectDocumentUri_.reset();
        started_ = true;
        // A project with sheets is not left without a selected one; a selection it brings along is
        // kept.
        if (!project_.selectedId && !project_.maps.empty())
            project_.selectedId = project_.maps[0].id;
        resetToolState();
        undoStack_.clear();
        redoStack_.clear();
    });
}

void SpliceWorkspace::toggleOverlapPreview() {
    setState([&] { project_.overlapPreview = !project_.overlapPreview; });
}

void SpliceWorkspace::toggleProjectBound() {
    setState([&] { project_.bound = !project_.bound; });
}

// ---- the page ----

void SpliceWorkspace::createFrame() {
    // Builds the fixed parts once, on the first build(); rows whose contents change stay empty
    // here and are refilled later. Start page and workspace share the same place in the column,
    // and build() shows one of them at a time.
    QWidget* root = screen();
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A set titleBar_ also tells build() and resizeEvent() that the frame exists.
    titleBar_ = new QWidget(root);
    framework::setKey(titleBar_, QStringLiteral("splice-title-bar"));
    auto* titleRow = new QHBoxLayout(titleBar_);
    titleRow->setContentsMargins(0, 0, 0, 0);
    // The tool header with the project menu (save and open ZIP, start over).
    titleRow->addWidget(buildSheetToolHeader(*this, titleBar_), 1);
    column->addWidget(titleBar_);

    startPanel_ = new QWidget(root);
    framework::setKey(startPanel_, QStringLiteral("splice-start-panel"));
    startColumn_ = new QVBoxLayout(startPanel_);
    column->addWidget(startPanel_, 1);

    workspace_ = new QWidget(root);
    framework::setKey(workspace_, QStringLiteral("splice-workspace"));
    auto* work = new QVBoxLayout(workspace_);
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);

    auto* railScroll = new QScrollArea(workspace_);
    railScroll->setWidgetResizable(true);
    // The 52 px row of buttons plus 14 px, 66 in all. The vertical bar is off, so a rail wider
    // than the window scrolls sideways only.
    railScroll->setFixedHeight(52 + 14);
    railScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    railScroll->setFrameShape(QFrame::NoFrame);
    rail_ = new QWidget();
    framework::setKey(rail_, QStringLiteral("splice-rail"));
    railRow_ = new QHBoxLayout(rail_);
    railRow_->setContentsMargins(4, 2, 4, 2);
    railScroll->setWidget(rail_);
    work->addWidget(railScroll);
    buildSpliceToolRail();

    canvas_ = new MapSpliceCanvas(this, workspace_);
    framework::setKey(canvas_, QStringLiteral("splice-canvas"));
    work->addWidget(canvas_, 1);

    auto* hintBar = new QWidget(workspace_);
    hintBar->setMinimumHeight(34);
    hintBar->setAttribute(Qt::WA_StyledBackground);
    hintBar->setStyleSheet(QStringLiteral("background: white;"));
    hintRow_ = new QHBoxLayout(hintBar);
    hintRow_->setContentsMargins(12, 3, 6, 3);
    work->addWidget(hintBar);

    sheetPanel_ = new QWidget(workspace_);
    framework::setKey(sheetPanel_, QStringLiteral("splice-sheet-panel"));
    sheetPanel_->setAttribute(Qt::WA_StyledBackground);
    // The rule names the panel, so its border and background do not pass on to the widgets inside.
    // The selector has to match the panel's object name.
    sheetPanel_->setStyleSheet(QStringLiteral(
        "#splice-sheet-panel { background: white; border-top: 1px solid #E0E3DE; }"));
    sheetPanel_->setMinimumHeight(80);
    auto* panelRow = new QHBoxLayout(sheetPanel_);
    panelRow->setContentsMargins(8, 4, 8, 6);
    auto* cardScroll = new QScrollArea(sheetPanel_);
    cardScroll->setWidgetResizable(true);
    cardScroll->setFrameShape(QFrame::NoFrame);
    cardScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A title line, the 56-high cards with their badges, and room for the scroll bar.
    cardScroll->setFixedHeight(92);
    auto* cards = new QWidget();
    // The strip is white like the panel around it: neither the scroll area nor its row paints a
    // ground of its own.
    cardScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    cardScroll->viewport()->setAutoFillBackground(false);
    cards->setAutoFillBackground(false);
    sheetRow_ = new QHBoxLayout(cards);
    sheetRow_->setContentsMargins(0, 0, 0, 0);
    cardScroll->setWidget(cards);
    panelRow->addWidget(cardScroll, 1);
    panelRow->addSpacing(6);
    panelRow->addWidget(
        controlPanelButton(QStringLiteral("splice-open-panel"), [this] { openSheetPanel(); }), 0,
        Qt::AlignBottom);
    work->addWidget(sheetPanel_);
    column->addWidget(workspace_, 1);

    // A child of the canvas outside any layout, so it floats over the drawing; placeOverlays()
    // gives it its position.
    zoomColumn_ = new QWidget(canvas_);
    auto* zoomButtons = new QVBoxLayout(zoomColumn_);
    // Room under the last button for its shadow; the column's top and right edge stay where
    // the buttons are.
    zoomButtons->setContentsMargins(0, 0, 0, 6);
    // Round white buttons with a soft shadow and their glyph, the name as tooltip and accessible
    // name.
    auto addZoom = [&](const char* icon, const char* name, const char* key,
                       std::function<void()> action) {
        auto* b = spliceKeyedButton(QString(), QString::fromUtf8(key), std::move(action));
        b->setIcon(namedFontIcon(icon, QColor(0x33, 0x41, 0x55), 22));
        b->setIconSize(QSize(22, 22));
        b->setToolTip(QString::fromUtf8(name));
        b->setAccessibleName(QString::fromUtf8(name));
        // A side of 44 with a corner radius of 22 makes the button a circle; the two numbers
        // change together.
        b->setFixedSize(44, 44);
        b->setStyleSheet(
            QStringLiteral("QPushButton { background: white; border: 1px solid "
                           "#E0E3DE; border-radius: 22px; }"
                           "QPushButton:pressed { background: #EEF2FF; }"));
        auto* shadow = new QGraphicsDropShadowEffect(b);
        shadow->setColor(QColor(0, 0, 0, 50));
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        b->setGraphicsEffect(shadow);
        zoomButtons->addWidget(b);
    };
    addZoom("add", "Zoom in", "splice-zoom-in", [this] { zoomInStep(); });
    addZoom("remove", "Zoom out", "splice-zoom-out", [this] { zoomOutStep(); });
    addZoom("fit_screen", "ফিট", "splice-zoom-fit", [this] { fitButton(); });
    // No layout sizes this column, and placeOverlays() reads its width to set it against the right
    // edge.
    zoomColumn_->adjustSize();

    // Created after its siblings and so stacked above them. The call also fills busyText_, which
    // build() writes the message into.
    busy_ = sheetBusyOverlay(root, QStringLiteral("splice"), busyText_);

    // Map sources report progress through this tick. Only the canvas is repainted, which is far
    // cheaper than a setState with its rebuild of rail and panels.
    keep(repaintTick_.listen([this] {
        if (canvas_) canvas_->update();
    }));
}

void SpliceWorkspace::buildStartPanel() {
    // The page is made anew on every build that shows it, so the earlier one is taken out of the
    // layout first.
    retireLayoutItems(startColumn_);
    startColumn_->setContentsMargins(0, 0, 0, 0);
    SheetLandingParts parts;
    parts.saved.storage = options_.savedProjects;
    parts.saved.onOpen = [this](const SavedProjectItem& item) {
        openStoredProject(item.identifier.toStdString());
    };
    parts.saved.displayLimit = 3;
    parts.saved.onShowAll = [this] { (void)showMoreProjects(); };
    parts.saved.emptyText =
        QString::fromUtf8("এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।");
    parts.savedKey = QStringLiteral("splice-saved-projects");
    // The card stands only while there is something to take up again. startAutosave() and
    // resetSpliceProject() set the summary; restoring or discarding the work clears it.
    if (recoverableAutosave_) {
        parts.lastWork =
            SheetLandingParts::LastWork{QStringLiteral("splice-last-work"),
                                        namedFontIcon("history", QColor(0x1F, 0x5F, 0x3A), 24),
                                        QStringLiteral("history"),
                                        q(lastWorkSubtitle(*recoverableAutosave_, "সিট")),
                                        [this] { restoreAutosave(); },
                                        [this] { discardLastWork(); }};
    }
    parts.cards.push_back({QStringLiteral("spl-start-create"),
                           namedFontIcon("create_new_folder", QColor(0x10, 0x3D, 0x32), 24),
                           QString::fromUtf8("নতুন প্রজেক্ট তৈরি"),
                           QString::fromUtf8("নাম দিন — তারপর সিটগুলো যোগ করে জয়েন্টের কাজ শুরু করুন"),
                           [this] { startNamedProject(); }, true});
    parts.cards.push_back({QStringLiteral("spl-start-open"),
                           namedFontIcon("folder_open", QColor(0x10, 0x3D, 0x32), 24),
                           QString::fromUtf8("প্রজেক্ট লোড করুন"),
                           QString::fromUtf8("কম্পিউটারে আগে সেভ করা প্রজেক্ট (ZIP) বেছে নিন"),
                           [this] { openProjectZip(); }, false});
    auto* page = buildSheetLandingPage(std::move(parts));
    framework::setKey(page, QStringLiteral("splice-start-page"));
    startColumn_->addWidget(page, 1);
}

namespace {

// A button of the tool rail: a 19 px icon over a 10 px label of at most two lines (cut with an
// ellipsis), at least 56 wide and 46 high, the label as tooltip. Active: indigo on an indigo
// tint; emphasised: a light indigo ground and a bold label; without an action: dimmed.
class SpliceRailButton : public QPushButton {
  public:
    // The checked state is used purely as the active look. The rail sets it from the current tool
    // when it makes the button, and nextCheckState() below keeps clicks from changing it.
    SpliceRailButton(const QString& label, const char* icon, bool active, bool emphasised)
        : QPushButton(label), icon_(QString::fromLatin1(icon)), emphasised_(emphasised) {
        setToolTip(label);
        setAccessibleName(label);
        setCheckable(true);
        setChecked(active);
        setMinimumSize(56, 46);
        setCursor(Qt::PointingHandCursor);
        setProperty("iconName", icon_);
    }
    QSize sizeHint() const override {
        QFont font = labelFont();
        const QFontMetrics metrics(font);
        // The label's width plus 12, held between 56 and 84: a label of 30 px gives 56, one of 60
        // gives 72, one of 100 gives 84 and has to wrap or be cut.
        const int width = std::clamp(metrics.horizontalAdvance(text()) + 12, 56, 84);
        // The row is 52 high: the icon and two label lines fit in 50.
        return {width, 50};
    }

  protected:
    // Active is what the tool says; a click that only opens a dialog or a menu leaves it so.
    void nextCheckState() override {}
    // Draws the whole button itself, without the style's own painting. At most one ground is
    // drawn, in the order active, emphasised, hovered, so an active button keeps its tint under
    // the mouse.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor indigo(0x4F, 0x46, 0xE5);
        QColor ink = isChecked() ? indigo : QColor(0x33, 0x41, 0x55);
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xE0, 0xE7, 0xFF));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        } else if (emphasised_) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x4F, 0x46, 0xE5, 15));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        } else if (underMouse() && isEnabled()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x0F, 0x17, 0x2A, 10));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        }
        // Applied after the colour is chosen, so a disabled button keeps its hue and only fades to
        // 38 percent.
        if (!isEnabled()) ink.setAlphaF(0.38f);
        paintRailGlyphAndLabel(p, *this, icon_, text(), labelFont(), ink);
    }

  private:
    // Used for measuring in sizeHint() and for painting, so the two agree. Bold labels are wider,
    // which is why the active state has to count in both.
    QFont labelFont() const {
        QFont font = kit::kitFont(10, emphasised_ || isChecked() ? 700 : 500);
        return font;
    }

    QString icon_;
    bool emphasised_ = false;
};

}  // namespace

// Remakes all the buttons on each rebuild, so which are active or enabled follows directly from
// the state and no button has to be updated on its own. Anything that changes tool_, the history
// or project_ must therefore go through a rebuild to show here.
void SpliceWorkspace::buildSpliceToolRail() {
    retireLayoutItems(railRow_);
    auto separator = [this] {
        auto* line = new QFrame();
        line->setFrameShape(QFrame::VLine);
        line->setStyleSheet(QStringLiteral("color: #E0E3DE;"));
        railRow_->addWidget(line);
    };
    auto add = [this](const QString& label, const char* key, bool active, bool enabled,
                      bool emphasised, std::function<void()> action, const char* icon) {
        auto* b = new SpliceRailButton(label, icon, active, emphasised);
        framework::setKey(b, QString::fromUtf8(key));
        // The button is also the context of the connection, so the connection ends with the button
        // when the rail is next rebuilt. The function is copied in, as the argument is gone by the
        // time of a click.
        QObject::connect(b, &QPushButton::clicked, b, [action] {
            if (action) action();
        });
        b->setEnabled(enabled);
        railRow_->addWidget(b);
    };
    add(
        QStringLiteral("Undo"), "splice-rail-undo", false, !undoStack_.empty(), false,
        [this] { undo(); }, "undo");
    add(
        QStringLiteral("Redo"), "splice-rail-redo", false, !redoStack_.empty(), false,
        [this] { redo(); }, "redo");
    separator();
    add(
        QString::fromUtf8("জয়েন্ট করুন"), "splice-rail-joint", tool_ == SplTool::wizard, true, true,
        [this] { startJointMatching(); }, "call_merge");
    add(
        QStringLiteral("Move Point"), "splice-rail-move-point", tool_ == SplTool::refine, true,
        false, [this] { startMovePoint(); }, "open_with");
    add(
        QString::fromUtf8("সিম যাচাই"), "splice-rail-seam", false, true, false,
        [this] { openSeamCheck(); }, "fact_check");
    add(
        QString::fromUtf8("ওভারল্যাপ"), "splice-rail-overlap", project_.overlapPreview, true, false,
        [this] { toggleOverlapPreview(); }, "layers");
    add(
        QString::fromUtf8("সিট তালিকা"), "splice-rail-sheet-list", false, true, false,
        [this] { showSheetList(); }, "format_list_numbered");
    add(
        QString::fromUtf8("পরিমাপ করুন"), "splice-rail-measure", false, true, false,
        [this] { sendToPrimer(); }, "straighten");
    add(
        QString::fromUtf8("সাংকেতিক"), "splice-rail-legend", tool_ == SplTool::legend, true, false,
        [this] { openLegendMenu(); }, "legend_toggle");
    add(
        QStringLiteral("Text"), "splice-rail-text", false, true, false,
        [this] { addTextAnnotation(); }, "text_fields");
    add(
        QString::fromUtf8("স্কেল"), "splice-rail-scale", false, true, false,
        [this] { scaleFromRail(); }, "aspect_ratio");
    separator();
    add(
        QString::fromUtf8("সিট ক্রপ"), "splice-rail-sheet-crop", tool_ == SplTool::sheetCrop, true,
        false, [this] { startSheetCrop(); }, "crop_free");
    add(
        QString::fromUtf8("ক্রপ"), "splice-rail-crop", tool_ == SplTool::crop, true, false,
        [this] { chooseAreaTool(SplTool::crop); }, "crop");
    add(
        QString::fromUtf8("সিলেক্ট"), "splice-rail-select", tool_ == SplTool::select, true, false,
        [this] { chooseAreaTool(SplTool::select); }, "highlight_alt");
    // Brush and pen are two ways of erasing behind one button, so either of them marks it active.
    add(
        QString::fromUtf8("ইরেজ"), "splice-rail-erase",
        tool_ == SplTool::brush || tool_ == SplTool::pen, true, false,
        [this] { openEraseTargetDialog(); }, "auto_fix_normal");
    // Label, icon and tint show the present state, not what a click will do.
    add(
        QString::fromUtf8(project_.bound ? "বাইন্ড" : "আনবাইন্ড"), "splice-rail-bind", project_.bound,
        true, false, [this] { toggleProjectBound(); }, project_.bound ? "link" : "link_off");
    railRow_->addStretch(1);
}

NextStepHint SpliceWorkspace::nextStepHint() {
    // Qualified because this method has the same name and would hide the free function. That one
    // chooses the step and its words from project and tool; this method adds what a click does.
    NextStepHint hint = sheets::nextStepHint(project_, tool_);
    switch (hint.kind) {
        case NextStepKind::upload:
            // Offered even without a reference sheet, where it has nothing to load into.
            hint.action = [this, id = hint.sheetId] {
                if (id) uploadSheetFile(*id);
            };
            break;
        case NextStepKind::addSheet:
            if (hint.sheetId) {
                // Several files at once, as from the new map dialog: each further file fills
                // the next empty side sheet or becomes a sheet of its own.
                hint.action = [this, id = *hint.sheetId] { uploadSheetFiles(id, true); };
            } else {
                hint.action = [this] { addSheets(); };
            }
            break;
        case NextStepKind::joint:
            if (hint.sheetId) hint.action = [this, id = *hint.sheetId] { startJointMatching(id); };
            break;
        case NextStepKind::seamCheck:
            hint.action = [this] { openSeamCheck(); };
            break;
        case NextStepKind::scale:
            if (hint.sheetId) {
                hint.action = [this, id = *hint.sheetId] { askReferenceScale(id); };
            }
            break;
        default:
            break;
    }
    // Label and action leave here together or not at all, so the bar never shows a button that
    // does nothing. A scale step without a sheet, for instance, gets no action above and so loses
    // its label, while its text stays.
    if (!hint.action) hint.label.reset();
    if (!hint.label) hint.action = nullptr;
    return hint;
}

void SpliceWorkspace::buildNextStepBar() {
    retireLayoutItems(hintRow_);
    const NextStepHint hint = nextStepHint();
    // A copy, since hint is constant and the function is moved into the button below. The tests on
    // action all come before that move.
    std::function<void()> action = hint.action;
    auto* text = new KitText(q(hint.text));
    text->setMaxLines(2);
    text->setTextFont(kit::kitFont(12, action ? 700 : 600));
    text->setColour(action ? QColor(0x37, 0x30, 0xA3) : QColor(0x4A, 0x5A, 0x70));
    // The text's own width is ignored, so a long hint wraps or is cut within the bar and does not
    // force the window wider.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    framework::setKey(text, QStringLiteral("splice-step-hint"));
    if (action) {
        auto* flag = new QLabel();
        flag->setPixmap(namedFontIcon("flag", QColor(0x4F, 0x46, 0xE5), 15).pixmap(15, 15));
        flag->setProperty("iconName", QStringLiteral("flag"));
        framework::setKey(flag, QStringLiteral("splice-step-flag"));
        hintRow_->addWidget(flag);
        hintRow_->addSpacing(5);
    }
    // Level with the flag and the button: the button's height must not leave the line at the
    // top of a taller row.
    hintRow_->addWidget(text, 1, Qt::AlignVCenter);
    if (action && hint.label) {
        auto* button = spliceKeyedButton(q(*hint.label), QStringLiteral("splice-step-action"),
                                         std::move(action));
        // A compact text button: the label in the step's indigo with 10 px either side.
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; color: #4F46E5; border: none; "
                           "border-radius: 8px; padding: 0 10px; min-width: 0; font-weight: 600; } "
                           "QPushButton:hover { background: rgba(79, 70, 229, 20); } "
                           "QPushButton:pressed { background: rgba(79, 70, 229, 36); }"));
        button->setMinimumHeight(30);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        hintRow_->addWidget(button);
    }
    // The bar takes its height in one pass: grown widget by widget, it would shift the canvas on
    // every rebuild.
    showLayoutItems(hintRow_);
}

// Sets the geometry of everything that floats outside the layouts, after each build and each
// resize. The order matters: the wizard card is placed first because the zoom buttons are set
// below its lower edge.
void SpliceWorkspace::placeOverlays() {
    if (!canvas_) return;
    if (wizardCard_) {
        // Leaves 8 px on either side, so a canvas 400 wide gives a card of 384. On a canvas
        // narrower than 16 the width stays at 0 and does not go negative.
        const int width = std::max(0, canvas_->width() - 16);
        // As tall as its wrapped lines need at this width.
        const int height = wizardCard_->hasHeightForWidth() ? wizardCard_->heightForWidth(width)
                                                            : wizardCard_->sizeHint().height();
        wizardCard_->setGeometry(8, 8, width, height);
        wizardCard_->raise();
    }
    if (zoomColumn_) {
        int top = zoomColumnTop(wizardCard_ != nullptr, wizardCardCollapsed_);
        // A card that lays out taller than its usual height must not cover the zoom buttons.
        if (wizardCard_) top = std::max(top, wizardCard_->geometry().bottom() + 1 + 8);
        zoomColumn_->move(canvas_->width() - zoomColumn_->width() - 8, top);
        zoomColumn_->raise();
    }
    if (toolPanel_) {
        // The tool panel sits at the foot of the canvas.
        const int height = toolPanel_->sizeHint().height();
        // With a canvas 600 high and a panel of 120 the top is 600 - 120 - 8 = 472. A panel taller
        // than the canvas starts at 0, so its upper part stays in reach.
        toolPanel_->setGeometry(8, std::max(0, canvas_->height() - height - 8),
                                std::max(0, canvas_->width() - 16), height);
        toolPanel_->raise();
    }
    // Covers the whole screen with the title bar, not just the canvas, so the header is covered as
    // well during a longer action.
    if (busy_) busy_->setGeometry(screen()->rect());
    // A panel that came, went or grew, or a canvas of a new size: once the layout has settled,
    // the sheets fitted last are fitted again into what is free, unless the user has moved the
    // view since.
    if (autoFit_.layoutMoved()) {
        afterThisFrame([this] {
            // Settled in any case, so that the next move asks for a check again.
            const bool refit = autoFit_.settled(project_.zoom, project_.pan, freeCanvas());
            // The remembered list is passed on, so a fit made for chosen sheets is repeated for
            // those and not for all of them.
            if (refit && canvas_) zoomToSheets(autoFitSheets_);
        });
    }
}

// The part of the canvas that neither the wizard card nor the tool panel covers. zoomToSheets()
// fits into it, and placeOverlays() compares it to see whether the last fit still suits.
SheetRect SpliceWorkspace::freeCanvas() const {
    double covered = 0;
    // isVisibleTo() asks whether the panel would show if the canvas did, so it counts even before
    // the window is on screen. A panel whose top is at 472 on a canvas of 600 covers 600 - 472 + 8
    // = 136, the gap above it included.
    if (toolPanel_ && canvas_ && toolPanel_->isVisibleTo(canvas_))
        covered = canvasSize().height() - toolPanel_->geometry().top() + 8;
    return spliceFitArea(canvasSize().width(), canvasSize().height(),
                         spliceFitTopInset(tool_, wizardCardCollapsed_), covered);
}

void SpliceWorkspace::build() {
    // The frame is made only once; later builds refill its rows. While the start page shows, the
    // workspace rows are not refilled, since they are hidden and are brought up to date on the
    // next build that shows them.
    if (!titleBar_) createFrame();
    const bool start = showsStartPanel();
    if (start) buildStartPanel();
    startPanel_->setVisible(start);
    workspace_->setVisible(!start);
    if (!start) {
        buildSpliceToolRail();
        buildSheetPanel();
        buildWizardCard();
        buildToolPanel();
        buildNextStepBar();
        canvas_->update();
    }
    // Text first, then visibility, so the overlay does not come up with an earlier message.
    busyText_->setText(q(busyMessage_.value_or("")));
    busy_->setVisible(busyMessage_.has_value());
    if (busyMessage_) busy_->raise();
    // Comes last because the positions depend on the sizes of the card and panel just rebuilt, and
    // on whether they exist at all.
    placeOverlays();
}

MapSpliceScreen::MapSpliceScreen(MapSpliceOptions options, QWidget* parent)
    : framework::Screen(std::make_unique<SpliceWorkspace>(std::move(options)), parent) {
    framework::setKey(this, QStringLiteral("splice-screen"));
}

// The base class handles the new size first, so the overlays are placed against it. A resize can
// arrive before the first build, when there is no frame to arrange yet.
void MapSpliceScreen::resizeEvent(QResizeEvent* event) {
    framework::Screen::resizeEvent(event);
    if (auto* state = spliceState(); state && state->titleBar_) state->placeOverlays();
}

// ---- the project menu and header ----

framework::Future<void> startFullImageExport(SpliceWorkspace& state) {
    // The whole command, with its part choices, lives with the Map Splice screen.
    return state.startMapExport();
}

// Builds the shared project menu and adds two entries of this tool. The actions hold state by
// reference, so the menu must not outlive the workspace. The flow host is made when it is asked
// for, not while the menu is built.
std::vector<ToolbarMenuEntry> sheetToolMenuEntries(SpliceWorkspace& state) {
    std::vector<ToolbarMenuEntry> entries = sheetProjectMenu(
        QStringLiteral("splice"), [&state] { return state.projectFlowHost(); },
        [&state] { state.resetSpliceProject(); }, [&state] { startFullImageExport(state); },
        [&state] { state.sendToPrimer(); });
    // The seam check and the sheet list stand before the start-over entry, which stays last.
    entries.insert(
        entries.end() - 1,
        ToolbarMenuEntry{QStringLiteral("check-list"), QString::fromUtf8("সিম যাচাই"),
                         QStringLiteral("splice-menu-seams"), [&state] { state.openSeamCheck(); }});
    // Inserting before the last entry each time keeps the order of the calls: seam check, then
    // sheet list, then starting over. This relies on the shared menu having at least one entry.
    entries.insert(entries.end() - 1, ToolbarMenuEntry{QStringLiteral("numbered-list"),
                                                       QString::fromUtf8("সিট তালিকা ও ক্রম"),
                                                       QStringLiteral("splice-menu-sheet-list"),
                                                       [&state] { state.showSheetList(); }});
    return entries;
}

QWidget* buildSheetToolHeader(SpliceWorkspace& state, QWidget* parent) {
    return buildSheetToolHeaderBar(
        parent, QString::fromUtf8(kMapSpliceTitle),
        QString::fromUtf8("Map Splice · একাধিক সিট জোড়া"), QStringLiteral("grid_view"),
        sheetToolMenuEntries(state), [&state] { startFullImageExport(state); },
        SheetToolKind::mapSplice);
}

}  // namespace quillmark::sheets
