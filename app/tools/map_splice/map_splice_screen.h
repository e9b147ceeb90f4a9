#pragma once
// Map Splice: joins scanned map sheets into one map by control points. The state owns the open
// project, the opened map source of every loaded file, the tool mode with the joining wizard's
// draft, the whole-project undo and redo texts, the busy text and the autosave; every change is
// followed by a rebuild of the page.
//
// The page: the title bar, then either the start panel (no work started and nothing in the
// project) or the workspace: the tool rail, the canvas with its overlays (wizard card, zoom
// column), the step hint and the sheet panel. While a long action runs a busy overlay covers
// everything and swallows input.

#include <QPointer>
#include <QSizeF>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "framework/screen.h"
#include "maps/sources/map_source.h"
#include "shell/enums/sheet_tool_enums.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/panels/saved_projects.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/map_tool_autosave.h"
#include "tools/map_splice/map_splice_erase_target.h"
#include "tools/map_splice/map_splice_magnifier.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/sheet_auto_fit.h"
#include "tools/sheet_common/sheet_open_result.h"
#include "tools/sheet_common/sheet_tool_action.h"

class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class QPushButton;
class QSlider;

namespace quillmark::workfolders {
class AutosaveChain;
}

namespace quillmark::sheets {

struct ToolbarMenuEntry;
struct SheetScaleChoice;
struct TextAnnotationStyle;

class MapSpliceCanvas;
class SheetSliderRow;
struct SheetExportRun;
struct SheetProjectFlowHost;
struct SheetControlPanelHost;
struct PrimerSendChoice;

// Starts the periodic autosave tick; releasing the handle stops it.
using AutosaveTimerStarter = std::function<std::shared_ptr<void>(std::chrono::milliseconds period,
                                                                 std::function<void()> tick)>;

inline constexpr std::chrono::milliseconds kSpliceAutosavePeriod{2000};

// What the screen takes from outside; tests give their own.
struct MapSpliceOptions {
    // How map files are opened (the native files channel unless given).
    mapsources::MapSourceOpenOptions mapOptions;
    // How a file is chosen for a sheet (the native open-file dialog unless given).
    std::function<framework::Future<std::optional<storage::PickedFile>>(std::vector<std::string>)>
        pickFile;
    // The autosave's periodic timer (a framework timer unless given).
    AutosaveTimerStarter startAutosaveTimer;
    // How several files are chosen at once, in the order picked; an empty list when cancelled.
    // Unless given: through `pickFile` when only that is given, else the native dialog.
    std::function<framework::Future<std::vector<storage::PickedFile>>(std::vector<std::string>,
                                                                      bool several)>
        pickFiles;
    // Adjusts an export or a Print Desk render before it runs (tests give their own renderer,
    // name prompt and save).
    std::function<void(SheetExportRun&)> prepareExport;
    // Opens Print Desk with a hand-off (the app's Print Desk route unless given).
    std::function<framework::Future<void>(QWidget* context, nlohmann::ordered_json handoff,
                                          std::string senderSlug)>
        openPrintDesk;
    // Opens Primer Measure (the simple workspace when `easy`) on a hand-off document (the
    // launcher unless given).
    std::function<framework::Future<void>(QWidget* context, nlohmann::ordered_json document,
                                          bool easy)>
        openPrimer;
    // The saved projects of the start panel (the storage folder's "MapSplice-" ZIPs unless
    // given); made once and shared by the panel's list and its more-projects page.
    std::shared_ptr<SavedProjectSource> savedProjects;
};

// A point taken back by the wizard's point undo: side 1 holds a reference pick, side 2 a target
// point.
struct SplicePointHistoryEntry {
    int side = 1;
    JointReferencePoint pick;
    SheetPoint point;
};

// The answer of the new map dialog: the colour and, unless the sheet is named automatically,
// the name.
struct NewSheetAnswer {
    std::uint32_t colour = 0;
    std::optional<std::string> name;
};
// "নতুন ম্যাপ যুক্ত করুন": automatic or own name and a colour; none when cancelled.
framework::Future<std::optional<NewSheetAnswer>> showNewMapDialog(QWidget* context,
                                                                  std::uint32_t colour,
                                                                  std::int64_t nextId);

class SpliceWorkspace : public framework::ScreenState {
  public:
    explicit SpliceWorkspace(MapSpliceOptions options = {});
    ~SpliceWorkspace() override;

    // ---- document, sources and view ----
    const SpliceProject& project() const { return project_; }
    // Runs `change` on the project in one rebuild (no undo entry; callers push one first).
    void updateProject(const std::function<void(SpliceProject&)>& change);
    // Opened sources by "crc32:page".
    const std::map<std::string, mapsources::MapSourcePtr>& mapSources() const {
        return mapSources_;
    }
    const std::map<std::string, SheetSourceFile>& sourceFiles() const { return sourceFiles_; }
    framework::ValueNotifier<int>& repaintTick() { return repaintTick_; }
    // The canvas as it is laid out now (its resize event may still be pending); the size last set
    // while no canvas is mounted.
    QSizeF canvasSize() const;
    void setCanvasSize(QSizeF size) { canvasSize_ = size; }
    // Frames the given sheets (every sheet with a file when none).
    void zoomToSheets(std::optional<std::vector<std::int64_t>> sheetIds = std::nullopt);
    // Zooms about the canvas centre.
    void zoomBy(double factor);
    bool showsStartPanel() const;
    bool started() const { return started_; }

    // ---- tools ----
    SplTool tool() const { return tool_; }
    int wizardStep() const { return wizardStep_; }
    bool twoPointFit() const { return twoPointFit_; }
    const std::optional<SheetJoint>& jointDraft() const { return jointDraft_; }
    const std::vector<SplicePointHistoryEntry>& pointHistory() const { return pointHistory_; }
    bool wizardCardCollapsed() const { return wizardCardCollapsed_; }
    std::optional<std::int64_t> refineSheetId() const { return refineSheetId_; }
    std::uint32_t arrowColor() const { return arrowColor_; }
    SpliceDrag gesture() const { return gesture_; }
    int draggedPointIndex() const { return draggedPointIndex_; }
    double scaleStep() const { return scaleStep_; }
    bool nudgePanelOpen() const { return nudgePanelOpen_; }
    // Back to the plain canvas: tool move, every draft dropped; the project is not touched.
    void resetToolState();
    void setToolForTest(SplTool tool, std::optional<std::int64_t> refineSheet = std::nullopt);

    // ---- whole-project history ----
    const std::vector<std::string>& undoStack() const { return undoStack_; }
    const std::vector<std::string>& redoStack() const { return redoStack_; }
    // The present project as one undo text (at most 40 kept); Redo is emptied.
    void pushUndoSnapshot();
    void undo() { stepHistory(true); }
    void redo() { stepHistory(false); }

    // ---- busy state and long actions ----
    const std::optional<std::string>& busyMessage() const { return busyMessage_; }
    void setBusyMessage(std::string text);
    void clearBusyMessage();
    SheetToolActionHost actionHost();

    // ---- autosave ----
    // The save step: nothing without a store, while busy unless forced, for a project without
    // content, or when its JSON text equals the last one handed to the store; else the write is
    // queued behind the pending one. Answers the pending save.
    framework::Future<void> saveProjectIfChanged(bool force = false);
    // Every lifecycle change: any state but resumed saves with force.
    void saveOnPause(framework::AppLifecycleState state);
    const std::shared_ptr<mapfolders::ToolWorkFolder>& store() const { return store_; }
    const std::optional<mapfolders::ToolProjectSummary>& recoverableAutosave() const {
        return recoverableAutosave_;
    }
    std::optional<std::string> lastSavedJson() const;
    framework::Future<void> saveChain() const;
    // Completes once the autosave is set up (or found unavailable).
    framework::Future<void> autosaveReady() const { return autosaveReady_; }
    bool autosaveTimerRunning() const { return autosaveTimer_ != nullptr; }

    // ---- project ----
    // Installs a created or opened project: started, the first sheet selected when none is, tools
    // reset, both stacks emptied.
    void openSpliceProject(SpliceProject project);
    void toggleOverlapPreview();
    void toggleProjectBound();
    // Asks, saves the work with force, then returns to the start panel with an empty project.
    framework::Future<void> resetSpliceProject();
    // Takes up the autosaved work again (busy text of restoring); files whose copies are missing
    // are listed in one message.
    framework::Future<void> restoreAutosave();
    // Lets the user choose a project ZIP and opens it.
    framework::Future<void> openProjectZip();
    // The start panel's new project: asks for its name, then starts the work on the blank
    // sheets under that name and a new project id; a blank name starts nothing.
    framework::Future<void> startNamedProject();
    // Asks, then deletes the autosaved work so that it is no longer offered.
    framework::Future<void> discardLastWork();
    // Opens a stored project ZIP (a row of the start panel): the file's bytes by its uri.
    framework::Future<void> openStoredProject(const std::string& uri);
    // "আরও দেখুন": all saved projects on their own page, the start panel's list reloaded after.
    framework::Future<void> showMoreProjects();
    // ---- project ZIP save and open ----
    // The stored ZIP that the next save replaces; none after an import, a new project, a
    // restore or a reset.
    const std::optional<std::string>& projectDocumentUri() const { return projectDocumentUri_; }
    void setProjectDocumentUri(std::optional<std::string> uri);
    // What the project ZIP flows and the header menu act on.
    SheetProjectFlowHost projectFlowHost();
    // Opens the source of every sheet with a file and makes the project the open work; answers
    // the notes to show. Fails (closing what it opened) when a file cannot be opened.
    framework::Future<std::vector<std::string>> installOpenedSpliceProject(SpliceOpenResult result);

    // ---- sheets ----
    // Selects the sheet; a selected sheet without a file opens its upload, one with a file its
    // menu.
    framework::Future<void> onSheetCardTap(std::int64_t sheetId);
    framework::Future<void> openSheetMenu(std::int64_t sheetId);
    // One undo step: the lock flips, the sheet is selected and the bound flag cleared.
    void toggleSheetLock(std::int64_t sheetId);
    // Asks, refuses the reference sheet, then removes the sheet (one undo step).
    framework::Future<void> deleteSheetWithConfirmation(std::int64_t sheetId);
    // The add-sheet button: the new map dialog, then a new sheet (one undo step) and its upload.
    framework::Future<void> addSheets();
    // Picks one file for the sheet and loads it (busy text of processing).
    framework::Future<bool> uploadSheetFile(std::int64_t sheetId);
    // Picks files (several when allowed) and loads the first into the sheet and each further
    // one into the next empty overlay sheet or a new one; a PDF of several pages asks which
    // pages. Then the first-step scale dialog, placement and view fit; a toast counts more than
    // three sheets. One undo step; false when nothing was loaded or a file failed.
    framework::Future<bool> uploadSheetFiles(std::int64_t sheetId, bool several = false);
    // Selects the sheet and clears the bound flag, in one rebuild.
    void selectSheet(std::int64_t sheetId);
    // The size and rotation panel of the selected sheet, with every tool draft dropped.
    void openNudgePanel();
    // Opens the file as the sheet's image (one undo step), then frames every sheet. False after a
    // failure (already shown).
    framework::Future<bool> loadSheetFile(std::int64_t sheetId, const storage::PickedFile& file);
    // The source of a sheet when its file is open.
    mapsources::MapSourcePtr sourceOf(const SpliceSheetLayer& sheet) const;
    // The sheet menu's "সেটিংস": the settings dialog, then name and colour (one undo step).
    framework::Future<void> editSheetSettings(std::int64_t sheetId);
    // The scale dialog in its change form for the sheet; an answer is written into the sheet it
    // names (one undo step) and that sheet is rescaled even when joined.
    framework::Future<void> askReferenceScale(std::int64_t sheetId);
    // Writes a scale answer into the sheet it names and rescales the sheets with that sheet
    // forced, in one rebuild; a sheet gone meanwhile is left alone.
    void applySheetScale(const SheetScaleChoice& choice);
    // What the guide bar says next for the project and tool of the moment, with the operation
    // its button runs (label and action come together or not at all).
    NextStepHint nextStepHint();
    // The rail's scale: the selected sheet with an image, else the first one with an image.
    framework::Future<void> scaleFromRail();
    // The seam check of the present project; a row's sheet is then shown with its reference
    // sheets and the overlap preview on.
    framework::Future<void> openSeamCheck();

    // ---- joining ----
    framework::Future<void> startJointMatching(std::optional<std::int64_t> targetId = std::nullopt);
    // The matching of `targetId` begins once the method is chosen: a new pending joint, step 1,
    // no redo history, exactly two points when `twoPoints`.
    void startPointMatching(std::int64_t targetId, bool twoPoints);
    // The wizard's "নেক্সট" (step 1) and "জয়েন্ট করুন" (step 2).
    framework::Future<void> advanceJointMatching();
    void closeJointMatching();
    // The wizard card's point edits (no whole-project undo steps): the last point of the current
    // side taken back into the point history, brought back from it, and the side emptied.
    void undoWizardPoint();
    void redoWizardPoint();
    void resetWizardSide();
    // Places a wizard point at a world position (snapped to outlines and joint points when snap
    // is on).
    void placeWizardPoint(SheetPoint world);
    std::vector<std::int64_t> pendingReferenceIds() const;
    const SpliceSheetLayer* pendingTargetSheet() const;
    std::vector<NumberedMarker> wizardMarkers() const;
    // The joint result dialog loop for the sheet's joint.
    framework::Future<void> reviewJointResult(std::int64_t sheetId);
    // The matching card: its size flips; a drop-down restarts the matching for the target with
    // the chosen reference sheet (none: the automatic ones), a new joint at step 1.
    void toggleWizardCard();
    void restartJointMatching(std::int64_t targetId, std::optional<std::int64_t> referenceChoice);

    // ---- control panel ----
    // The sheet panel's "প্যানেল": without a sheet with an image a message; else the selected
    // sheet (or the first with an image) in the control panel, until it closes.
    framework::Future<void> openSheetPanel();
    SheetControlPanelHost controlPanelHost();

    // ---- annotations ----
    // The arrow being drawn, and the text whose panel is open.
    const std::optional<SheetAnnotation>& annotationDraft() const { return annotationDraft_; }
    std::optional<std::int64_t> selectedAnnotationId() const { return selectedAnnotationId_; }
    // The text dialog with Map Splice's presets; the answer becomes a text at the canvas centre
    // (one undo step) and the tool goes back to move.
    framework::Future<void> addTextAnnotation();
    // The text dialog on an existing text; the answer restyles it (one undo step).
    framework::Future<void> editTextAnnotation(std::int64_t annotationId);
    // A new text of the style at a world point, last of the annotations (drawn above the others)
    // and 24 canvas pixels high at the present zoom; the tool goes back to move. The caller
    // records the undo step and rebuilds.
    void appendTextAnnotation(const TextAnnotationStyle& style, SheetPoint position);
    // The arrow tool: the next drag on the canvas draws an arrow.
    void startArrowTool();
    // The text panel of the selected text: size by 2 screen pixels, a turn by `degrees`, its
    // colour (no undo steps), removal after a question (one undo step) and closing.
    void resizeSelectedText(bool larger);
    void rotateSelectedText(double degrees);
    framework::Future<void> chooseSelectedTextColour();
    framework::Future<void> deleteSelectedText();
    void closeTextPanel();
    // The colour of the arrows drawn next.
    framework::Future<void> chooseArrowColour();

    // ---- Move Point ----
    // Adjusting the points of a joined sheet's joint: the reference picks themselves, or (target
    // side) the pairs' offsets. Each drag is one undo step and fits the joint again as it moves.
    // Entered once the joint and its side are chosen.
    void beginRefine(std::int64_t sheetId, bool targetSide);
    // The rail's "Move Point": the selected sheet's joint, else the only one, else one chosen by
    // name; then which side moves. A message when nothing is joined yet.
    framework::Future<void> startMovePoint();
    // "শেষ করুন": back to the move tool; the sheet stays remembered.
    void finishMovePoint();
    // One step of a point drag under the finger (screen and world point): the dragged pick, or
    // its pair's offset, follows the finger and the joint is fitted again; a fit that fails
    // keeps the point where it is and the sheet where it was. Nothing once the joint is gone.
    void movePointUpdate(SheetPoint focal, SheetPoint world);
    bool refineTargetSide() const { return refineTargetSide_; }
    // The adjusted joint's points as numbered markers (none without that joint).
    std::vector<NumberedMarker> refineMarkers() const;
    // The magnifier while a point is placed or dragged.
    const std::optional<LoupeState>& loupe() const { return loupe_; }
    // On the wizard's target side: the reference sheets with the reference picks numbered.
    std::optional<ReferenceInset> referenceInset() const;

    // ---- size and rotation nudges ----
    // One undo step each; a sheet with a free transform is first resolved into centre, rotation
    // and scale. Nothing for a locked sheet or one without a file.
    void rotateSheetBy(std::int64_t sheetId, double degrees);
    void resizeSheetStep(std::int64_t sheetId, bool larger);
    void closeNudgePanel();
    // Which tool panel the canvas shows under it: the Move Point panel in that mode, the text
    // panel while a text is selected, the size and rotation panel while it is open.
    enum class ToolPanel {
        none,
        movePoint,
        text,
        nudge,
        guide,
        eraser,
        penErase,
        area,
        sheetCrop,
        exportCrop,
        arrow,
        legend
    };
    ToolPanel shownToolPanel() const;

    // ---- erasing, crops and selections ----
    std::optional<std::int64_t> eraseSheetId() const { return eraseSheetId_; }
    const std::vector<SheetPoint>& draftPoints() const { return draftPoints_; }
    bool polygonCrop() const { return polygonCrop_; }
    const std::optional<SheetRect>& selectionRect() const { return selectionRect_; }
    const std::optional<SplExportFlow>& exportFlow() const { return exportFlow_; }
    // The sheets an eraser works on: the chosen sheet while it exists and has an image, else
    // every visible sheet with an image.
    std::vector<std::int64_t> eraseTargets() const;
    // One undo step, then a mask of `kind` with the world polygon in each target's image pixels
    // (the erase targets when none are given; a sheet whose placement cannot be inverted is
    // skipped).
    void applySheetMask(const std::string& kind, const std::vector<SheetPoint>& polygon,
                        std::optional<std::vector<std::int64_t>> targets = std::nullopt);
    // The rail: crop or select (select also clears the erase target) after a tool reset; the
    // sheet crop of the selected sheet; the erase method dialog and its answer.
    void chooseAreaTool(SplTool tool);
    framework::Future<void> startSheetCrop();
    framework::Future<void> openEraseTargetDialog();
    void applyEraseTargetChoice(const EraseTargetChoice& choice);
    // The panels: back to the move tool with the corners dropped, the last corner taken back,
    // the pen erase, the workspace crop and the selection erase, the area panel's close.
    void closeToolPanel();
    void undoDraftPoint();
    framework::Future<void> confirmPenErase();
    void cropWorkspace();
    void eraseSelection();
    void closeAreaPanel();
    // The sheet crop: rectangle or corners (the draft dropped), its crops removed (one undo
    // step), the crop made from the draft.
    void setPolygonCrop(bool polygon);
    void clearSheetCrops();
    framework::Future<void> confirmSheetCrop();
    // A part selection for an export (partialSave) or Print Desk (partialPrint), its cancel and
    // its confirm.
    void startPartSelection(SplExportFlow flow);
    void endPartSelection();
    framework::Future<void> confirmPartSelection();
    // The select panel's quick saves ("jpg", "png", "pdf", "tif") of the rectangle.
    framework::Future<void> quickExportSelectedPart(const std::string& format);
    // The rectangle handed to Print Desk; `quiet` leaves out the toast. Print Desk opens in
    // both cases.
    framework::Future<void> sendPartToPrintDesk(bool quiet);

    // ---- the whole-map export and the sheet list ----
    // "প্রিন্ট / সেভ": a message without a loaded map; else the choice of what to make. The
    // whole map, saved or printed, goes through the export dialog and the export job; a part
    // choice starts the part selection on the canvas.
    framework::Future<void> startMapExport();
    // The bottom sheet listing every sheet from the top one down; completes when it closes.
    framework::Future<void> showSheetList();
    // The list's changes, one undo step each: a sheet dropped at `rowPosition` counted from the
    // top of the list (0-based), its visibility and its lock flipped.
    void moveSheetToListRow(std::int64_t sheetId, int rowPosition);
    void toggleSheetVisibility(std::int64_t sheetId);
    void toggleSheetLockInList(std::int64_t sheetId);
    // Selects a sheet that has an image and frames the view on it alone.
    void focusSheet(std::int64_t sheetId);

    // ---- the hand-off to Primer Measure ----
    // "পরিমাপ করুন": the sheets that go are checked (a message for none, no scale or more than
    // eight), the dialog asks how, the document is built behind the busy text and the chosen
    // workspace opens.
    framework::Future<void> sendToPrimer();
    // The busy task: cropped copies (when asked) and PDF previews from the open sources, then the
    // document.
    framework::Future<nlohmann::ordered_json> primerTransferTask(PrimerSendChoice choice);

    // ---- the symbol legend card ----
    framework::Future<void> openLegendMenu();
    framework::Future<void> editLegend();
    // The editor's answer (no undo step; callers push one first).
    void applySymbolLegendEdit(const std::vector<SymbolLegendItem>& items);
    void moveSymbolLegend();
    void toggleSymbolLegendVisible();
    void resetSymbolLegend();
    void stepLegendScale(bool larger);
    void confirmLegend();

    // ---- the clean and rotate guide of a new sheet ----
    const std::optional<std::string>& guideMode() const { return guideMode_; }
    std::optional<std::int64_t> guideSheetId() const { return guideSheetId_; }
    bool guideHelpOpen() const { return guideHelpOpen_; }
    void startCleanGuide(std::int64_t sheetId);
    void setGuideMode(std::optional<std::string> mode);
    void toggleGuideHelp();
    // "আসল রং" on shows the sheet's own colours.
    void setGuideOriginalColours(bool original);
    // The sliders' values (no undo steps; a slider's drag start pushes one).
    void setGuideCleanLevel(double value);
    void setGuideRotation(double degrees);
    // The rotate step's buttons (no undo steps).
    void turnGuideSheet(double degrees);

    // ---- canvas ----
    void handleCanvasTap(SheetPoint screenPoint);
    // A press held still (screen points): in the wizard the magnifier follows the finger and the
    // release places the point under it; with the move tool a held text opens its editor.
    void longPressStart(SheetPoint screenPoint);
    void longPressMove(SheetPoint screenPoint);
    void longPressEnd();
    // One drag of the canvas (screen points): it starts at the press with the number of
    // pointers, moves with the focal point and the scale since the start, and ends. The active
    // tool decides whether it pans, zooms, moves the selected sheet (one undo step) or drags a
    // wizard point.
    void dragStart(SheetPoint focal, int pointers = 1);
    void dragMove(SheetPoint focal, double scale = 1);
    void dragEnd();
    // The view buttons: about the canvas centre by 1.2 or 1 ÷ 1.2; the fit frames the wizard's
    // current side while it runs, else every sheet with an image.
    void zoomInStep();
    void zoomOutStep();
    void fitButton();

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    friend class MapSpliceScreen;
    friend class MapSpliceCanvas;
    std::function<bool()> aliveCheck();
    void stepHistory(bool undo);
    framework::Future<void> showMessage(const std::string& text);
    // After new sheets were loaded: the first-step scale dialog about the first, its answer
    // written into them, each placed beside the others, the first selected, the view fitted.
    framework::Future<void> askFirstScale(std::vector<std::int64_t> newSheetIds);
    void startAutosave();
    void closeAllSources();
    framework::Future<mapsources::MapSourcePtr> openSheetSource(const SheetSourceFile& file,
                                                                const storage::PickedFile& picked);
    // Opens the file's page (or takes the open one of the same bytes and page) and gives it to
    // the sheet with its placement reset, its joint gone and its DPI from the file. No undo
    // step, no busy text.
    framework::Future<mapsources::MapSourcePtr> loadSheetPage(std::int64_t sheetId,
                                                              const storage::PickedFile& file,
                                                              int page);
    std::vector<const SpliceSheetLayer*> sheetsById(const std::vector<std::int64_t>& ids) const;
    std::vector<SheetPoint> snapCandidates(const std::vector<std::int64_t>& sheetIds) const;
    // The point snapped to the nearest candidate of the sheets within 22 screen pixels (when
    // snap is on).
    SheetPoint snapPoint(SheetPoint world, const std::vector<std::int64_t>& sheetIds) const;
    std::vector<std::int64_t> wizardSideIds() const;
    // The annotation gestures: a drag that starts on an annotation (move tool) or draws an arrow
    // (arrow tool); false when the drag is not theirs. A tap on an annotation selects a text or
    // clears the selection for an arrow.
    bool startAnnotationDrag(SheetPoint world);
    void moveAnnotationDrag(SheetPoint world);
    void endAnnotationDrag();
    bool tapAnnotation(SheetPoint world);
    void buildToolPanel();
    QWidget* buildNudgePanel(const SpliceSheetLayer& sheet);
    QWidget* buildTextPanel(const SheetAnnotation& text);
    QWidget* buildMovePointPanel();
    // The panels of the erasing, crop, selection, arrow, legend and guide tools.
    QWidget* buildRestToolPanel(ToolPanel panel);
    QWidget* buildGuidePanel(const SpliceSheetLayer& sheet);
    // What such a panel shows; the panel is kept while it stays the same (a slider being dragged
    // is never replaced under the finger).
    std::string restToolPanelSignature(ToolPanel panel) const;
    // The drags and taps of the mask tools and the legend card: false when not theirs.
    bool startMaskDrag(SheetPoint world);
    void moveMaskDrag(SheetPoint world);
    void endMaskDrag();
    bool tapDraftPoint(SheetPoint world);
    SheetExportRun exportRun(const SpliceProject& project);
    framework::Future<void> openPrintDeskWith(nlohmann::ordered_json handoff);
    // The Move Point drag: false when no marker is within reach of the press.
    bool startRefineDrag(SheetPoint focal, SheetPoint world);
    void endRefineDrag();
    void createFrame();
    void buildStartPanel();
    void buildSpliceToolRail();
    void buildSheetPanel();
    void buildWizardCard();
    void buildNextStepBar();
    void placeOverlays();
    // The part of the canvas the wizard card and the panel at its foot leave free for a fit.
    SheetRect freeCanvas() const;
    QWidget* buildSheetCard(const SpliceSheetLayer& sheet);

    MapSpliceOptions options_;
    SpliceProject project_;
    std::map<std::string, mapsources::MapSourcePtr> mapSources_;
    std::map<std::string, SheetSourceFile> sourceFiles_;
    framework::ValueNotifier<int> repaintTick_{0};
    QSizeF canvasSize_{390, 600};
    SheetAutoFit autoFit_;
    std::optional<std::vector<std::int64_t>> autoFitSheets_;

    SplTool tool_ = SplTool::move;
    int wizardStep_ = 1;
    bool twoPointFit_ = true;
    std::optional<SheetJoint> jointDraft_;
    std::vector<SplicePointHistoryEntry> pointHistory_;
    bool wizardCardCollapsed_ = false;
    std::optional<std::int64_t> refineSheetId_;
    bool refineTargetSide_ = false;
    std::optional<std::int64_t> eraseSheetId_;
    std::vector<SheetPoint> draftPoints_;
    bool polygonCrop_ = false;
    std::optional<SheetRect> selectionRect_;
    SheetPoint selectionAnchor_;
    std::optional<SheetAnnotation> annotationDraft_;
    std::uint32_t arrowColor_ = 0xFFEF4444u;
    std::optional<std::int64_t> selectedAnnotationId_;
    std::optional<std::int64_t> movingAnnotationId_;
    SheetPoint refineDragStartOffset_;
    std::optional<LoupeState> loupe_;
    SheetPoint movingStartPosition_;
    SheetPoint movingStartEnd_;
    std::optional<std::string> guideMode_;
    std::optional<std::int64_t> guideSheetId_;
    bool guideHelpOpen_ = false;
    bool nudgePanelOpen_ = false;
    std::optional<SplExportFlow> exportFlow_;
    std::vector<std::pair<std::int64_t, std::size_t>> activeStrokes_;
    SheetPoint legendDragStart_;
    std::string toolPanelSignature_;
    std::vector<SheetSliderRow*> guideSliders_;
    SpliceDrag gesture_ = SpliceDrag::none;
    int draggedPointIndex_ = -1;
    SheetPoint lastFocalPoint_;
    SheetPoint dragStartWorld_;
    double pinchStartZoom_ = 1;
    SheetPoint pinchFocusWorld_;
    SheetPoint dragStartCenter_;
    std::optional<RescAffine> dragStartAffine_;
    double scaleStep_ = 1.1;
    bool started_ = false;

    std::vector<std::string> undoStack_;
    std::vector<std::string> redoStack_;
    std::optional<std::string> busyMessage_;

    std::shared_ptr<mapfolders::ToolWorkFolder> store_;
    std::optional<mapfolders::ToolProjectSummary> recoverableAutosave_;
    std::optional<std::string> projectDocumentUri_;
    std::shared_ptr<workfolders::AutosaveChain> saveChain_;
    // Work not on disk: a write under way or failed, or a change the periodic save has not
    // written yet.
    bool holdsUnsavedWork() const;
    bool forcingSave_ = false;
    std::shared_ptr<void> autosaveTimer_;
    // Asks before the tab goes while the latest work is not written.
    QPointer<UnsavedWorkGuard> unsavedGuard_;
    framework::Future<void> autosaveReady_ = framework::readyFuture();
    framework::ListenerHandle lifecycle_;
    std::shared_ptr<bool> alive_;
    bool disposed_ = false;

    // The page.
    QWidget* titleBar_ = nullptr;
    QWidget* startPanel_ = nullptr;
    QVBoxLayout* startColumn_ = nullptr;
    QWidget* workspace_ = nullptr;
    QWidget* rail_ = nullptr;
    QHBoxLayout* railRow_ = nullptr;
    MapSpliceCanvas* canvas_ = nullptr;
    QWidget* wizardCard_ = nullptr;
    QWidget* toolPanel_ = nullptr;
    QWidget* zoomColumn_ = nullptr;
    QHBoxLayout* hintRow_ = nullptr;
    QWidget* sheetPanel_ = nullptr;
    QHBoxLayout* sheetRow_ = nullptr;
    // How each sheet card was last drawn (fill and border as 0xRRGGBB, border width), so that a
    // rebuilt card moves from its former look to its new one.
    struct SheetCardLook {
        unsigned fill = 0;
        unsigned border = 0;
        int width = 0;
        bool operator==(const SheetCardLook&) const = default;
    };
    std::map<std::int64_t, SheetCardLook> sheetCardLooks_;
    QWidget* busy_ = nullptr;
    QLabel* busyText_ = nullptr;
};

class MapSpliceScreen : public framework::Screen {
  public:
    explicit MapSpliceScreen(MapSpliceOptions options = {}, QWidget* parent = nullptr);
    SpliceWorkspace* spliceState() const { return stateAs<SpliceWorkspace>(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Map Splice's project menu (save ZIP, open ZIP, print or save, measure in Primer Measure, seam
// check, sheet list, start over) and its header, bound to `state`.
std::vector<ToolbarMenuEntry> sheetToolMenuEntries(SpliceWorkspace& state);
QWidget* buildSheetToolHeader(SpliceWorkspace& state, QWidget* parent);

// Map Splice's save-image action: refuses without a loaded map, then the choice of the whole
// image or printing, the export dialog and the export itself. Completes when the export has
// finished or the user has stopped.
framework::Future<void> startFullImageExport(SpliceWorkspace& state);

}  // namespace quillmark::sheets
