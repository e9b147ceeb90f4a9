#pragma once
// The comparative Rescaler: lays a comparable (current, "হাল") survey map over a base (earlier,
// "সাবেক") map of the same land at one scale. The state owns the open project, the opened map
// source of every loaded map, the whole-project undo and redo texts and the autosave; every change
// is followed by a rebuild of the page.
//
// The page: the header, then either the landing panel (no work started and nothing in the
// project) or the workspace: the tool rail, the canvas with its overlays (matching panel, zoom
// column), the status line and the map card bar. While a long action runs a busy overlay covers
// everything.

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "framework/screen.h"
#include "maps/sources/map_source.h"
#include "shell/enums/sheet_tool_enums.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/panels/saved_projects.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/sheet_tool_autosave.h"
#include "tools/sheet_common/rescaler_canvas_painter.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_auto_fit.h"
#include "tools/sheet_common/sheet_open_result.h"
#include "tools/sheet_common/sheet_tool_action.h"

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

namespace quillmark {
class StartPanel;
}

namespace quillmark::kit {
class KitLabel;
}

namespace quillmark::sheets {

struct ToolbarMenuEntry;
class RescalerCanvas;
class SheetSliderRow;
struct SheetExportRun;
struct SheetProjectFlowHost;
struct PrimerSendChoice;

inline constexpr int kRescalerUndoLimit = 30;

// What the screen takes from outside; tests give their own.
struct RescalerOptions {
    // How map files are opened (the native files channel unless given).
    mapsources::MapSourceOpenOptions mapOptions;
    // The saved projects of the landing panel (the storage folder's "Rescaler-" ZIPs unless
    // given).
    std::shared_ptr<SavedProjectSource> savedProjects;
    // How a file is chosen for a map (the native open-file dialog unless given).
    std::function<framework::Future<std::optional<storage::PickedFile>>(std::vector<std::string>)>
        pickFile;
    // Adjusts an export job before it runs (tests give their own renderer, name prompt and save).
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
};

class RescalerState : public framework::ScreenState {
  public:
    explicit RescalerState(RescalerOptions options = {});
    ~RescalerState() override;

    // ---- document, sources and view ----
    const SheetProject& project() const { return project_; }
    // Runs `change` on the project and rebuilds (no undo entry; callers push one first).
    void updateProject(const std::function<void(SheetProject&)>& change);
    const std::map<std::int64_t, mapsources::MapSourcePtr>& mapSources() const {
        return mapSources_;
    }
    framework::ValueNotifier<int>& tileTick() { return tileTick_; }
    // The canvas as it is laid out now (its resize event may still be pending); the size last set
    // while no canvas is mounted.
    QSizeF canvasSize() const { return canvas_ ? QSizeF(canvas_->size()) : canvasSize_; }
    void setCanvasSize(QSizeF size) { canvasSize_ = size; }
    // Frames the given maps (all maps of the project when none).
    void fitView(std::optional<std::vector<std::int64_t>> mapIds = std::nullopt);
    // Zooms about the canvas centre (zoom kept within 0.0001 … 64).
    void zoomBy(double factor);
    std::string statusText() const;
    bool showsLandingPanel() const;

    // ---- tools and editing ----
    RescTool tool() const { return tool_; }
    int matchStep() const { return matchStep_; }
    bool twoPointMode() const { return twoPointMode_; }
    const std::vector<std::pair<int, SheetPoint>>& pointRedo() const { return pointRedo_; }
    bool matchPanelCollapsed() const { return matchPanelCollapsed_; }
    std::optional<std::int64_t> refineMapId() const { return refineMapId_; }
    std::optional<int> refinePointIndex() const { return refinePointIndex_; }
    std::uint32_t annotationColor() const { return annotationColor_; }
    bool comparePanelOpen() const { return comparePanelOpen_; }
    // ---- the compare panel ----
    // The rail's "তুলনা" opens or closes the panel; its close keeps the split view as it is.
    void toggleComparePanel();
    void closeComparePanel();
    // Overlay view (false) or split view (true).
    void setCompareSplit(bool split);
    // The one opacity of every current map with an image (rounded; no undo step: a slider drag
    // records one when it starts).
    void setCurrentMapsOpacity(double opacity);
    // The divider moved by dx screen pixels, kept within the canvas (no undo step).
    void dragSplitHandle(double dx);
    rescaler::Drag dragKind() const { return dragKind_; }
    int dragPointIndex() const { return dragPointIndex_; }
    double scaleStep() const { return scaleStep_; }
    void resetTools();
    // ---- canvas tools, erasing, gestures, annotations and legend ----
    std::optional<std::int64_t> maskTargetMapId() const { return maskTargetMapId_; }
    const std::vector<SheetPoint>& penPolygon() const { return penPolygon_; }
    const std::optional<SheetRect>& exportCropRect() const { return exportCropRect_; }
    const std::optional<SheetAnnotation>& activeAnnotation() const { return activeAnnotation_; }
    std::optional<std::int64_t> editingTextId() const { return editingTextId_; }
    const std::optional<RescExportFlow>& pendingExportFlow() const { return pendingExportFlow_; }
    // The rail's tool buttons: a reset of the tools, then the tool (select also clears the
    // erase target); the arrow tool of the layers panel the same way.
    void chooseTool(RescTool tool);
    // Back to the move tool without a reset (a bar's close or finish button).
    void returnToMoveTool();
    // The rail's bind button: flips the project's bound flag (no undo step).
    void toggleBound();
    // The erase button: a message without a loaded map, else the erase method and then the
    // brush or the pen on the chosen map (or every visible map).
    framework::Future<void> startErase();
    // The maps an eraser works on (the chosen map, or every visible map with an image).
    std::vector<std::int64_t> eraseTargets() const;
    // One undo step, then a mask of `kind` with the world points converted into each target's
    // image pixels (the erase targets when none are given).
    void addMask(const std::string& kind, const std::vector<SheetPoint>& worldPoints,
                 std::optional<std::vector<std::int64_t>> targets = std::nullopt);
    // The pen bar: the last corner taken back, and the polygon erased (a message below three
    // corners).
    void undoPenPoint();
    framework::Future<void> confirmPenErase();
    // The area bar: the workspace cropped to the rectangle, or the rectangle erased.
    void cropWorkspace();
    void eraseSelection();
    // The area bar's close: the rectangle dropped, or the move tool before one is drawn.
    void closeAreaBar();
    // The canvas gestures (screen pixels): a press-drag or pinch, a tap, a long press.
    void onDragStart(QPointF focal, int pointerCount = 1);
    void onDragUpdate(QPointF focal, double scale = 1);
    void onDragEnd();
    void onTap(QPointF screenPoint);
    void onCanvasLongPress(QPointF screenPoint);
    // The topmost visible, unlocked annotation at a world point, or nullptr.
    const SheetAnnotation* hitTestAnnotation(SheetPoint world) const;
    // The rail's "Text": the text dialog, then a new text under the canvas centre.
    framework::Future<void> addTextAnnotation();
    framework::Future<void> editTextAnnotation(std::int64_t annotationId);
    // The selected-text bar.
    void resizeSelectedText(bool larger);
    void rotateSelectedText(double degrees);
    framework::Future<void> pickSelectedTextColour();
    framework::Future<void> deleteSelectedText();
    void clearTextSelection();
    framework::Future<void> pickArrowColour();
    // The legend: its menu, the editor, the editor's answer, the placing bar.
    framework::Future<void> openLegendMenu();
    framework::Future<void> editLegend();
    void applyLegendItems(const std::vector<SymbolLegendItem>& items);
    void stepLegendScale(bool larger);
    void confirmLegend();
    // The rail's "প্রিন্ট / সেভ": the export choice and what it starts.
    framework::Future<void> saveImage();
    // The part-export bar: its cancel and its confirm.
    void endPartSelection();
    framework::Future<void> confirmPartSelection();
    // The select bar's quick saves ("jpg", "png", "pdf", "tif") of the selected rectangle.
    framework::Future<void> quickExportSelectedPart(const std::string& format);
    // The rectangle handed to Print Desk, which then opens; `quiet` leaves out the toast.
    framework::Future<void> sendPartToPrintDesk(bool quiet);
    // After a map's file has loaded: the scale dialog as the map's first step (its answer taken
    // without an undo step), the view fitted over all maps, then the map's setup panel.
    framework::Future<void> askFirstScale(std::int64_t mapId);

    // ---- the hand-off to Primer Measure ----
    // "পরিমাপ করুন": the maps that go are checked (a message for none, no scale or more than
    // eight), the dialog asks how, the document is built behind the busy text and the chosen
    // workspace opens.
    framework::Future<void> sendToPrimer();
    // The busy task: the PDF previews of the open sources, then the document.
    framework::Future<nlohmann::ordered_json> primerTransferTask(PrimerSendChoice choice);

    // ---- whole-project history ----
    const std::vector<std::string>& undoStack() const { return undoStack_; }
    const std::vector<std::string>& redoStack() const { return redoStack_; }
    void pushUndo();
    void clearHistory();
    // Undo (true) or redo (false): the project is read back from the text taken, keeping the
    // view and the loaded map files.
    void stepHistory(bool undo);

    // ---- busy state and long actions ----
    const std::optional<std::string>& busyMessage() const { return busyMessage_; }
    SheetToolActionHost actionHost();
    // The canvas painter's inputs for the present state.
    RescalerCanvasInput canvasInput() const;

    // ---- maps ----
    // A tap on a map card: selects it, else uploads into an empty map.
    void mapCardTapped(std::int64_t mapId);
    // The map's menu (replace file, settings, zoom to it, delete while its role keeps another
    // map) and the chosen action.
    framework::Future<void> openMapMenu(std::int64_t mapId);
    // The control panel of the selected map with an image (else the first map with one); a
    // message when no map has an image.
    framework::Future<void> showControlPanel();
    // The map setup panel over the canvas: opened at "clean" for a freshly uploaded map, moved
    // to "rotate", closed with none; the clean step's instructions fold and unfold.
    const std::optional<std::string>& mapPanelStep() const { return mapPanelStep_; }
    std::optional<std::int64_t> mapPanelMapId() const { return mapPanelMapId_; }
    bool cleanGuideOpen() const { return cleanGuideOpen_; }
    void openMapSetup(std::int64_t mapId);
    void setMapSetupStep(std::optional<std::string> step);
    void toggleCleanGuide();
    // A scale choice for a map, with one undo step, then the other maps rescaled.
    void applyScale(std::int64_t mapId, double inchPerMile, std::optional<double> dpi);
    // The rail's "স্কেল": the scale dialog for the selected map with an image (else the first
    // map with one), then its answer applied.
    framework::Future<void> editScale();
    // Name and colour of a map from its settings dialog.
    framework::Future<void> editMapSettings(std::int64_t mapId);
    // Asks, then removes the map while its role keeps another one.
    framework::Future<void> deleteMap(std::int64_t mapId);
    // The new map layer dialog, then a new map of the chosen role and its upload.
    framework::Future<void> addMap(RescGroup role);
    // Selects the map, lets the user choose a file for it (a file of another kind is refused
    // with a message) and loads it (busy text of loading).
    framework::Future<bool> uploadInto(std::int64_t mapId);
    // Opens the file as the map's image: the old source is closed, the map takes the file's
    // record and DPI and starts unplaced (no fit, masks, rotation; scale 1; centred on the map
    // loaded last), its matching is cleared and so is the history, and the view frames all maps.
    // Runs through the long-action runner; false after a failure (already shown).
    framework::Future<bool> loadMapFile(std::int64_t mapId, const storage::PickedFile& file);

    // ---- point matching and fit ----
    framework::Future<void> startMatching();
    const SheetLayer* currentMatchMap() const;
    // A tap with the wizard tool at a canvas point.
    void addMatchPoint(SheetPoint world);
    void selectMatchMap(std::optional<std::int64_t> baseId, std::optional<std::int64_t> overlayId);
    framework::Future<void> matchNext();
    void stopMatching();
    void toggleMatchPanel();
    std::vector<NumberedMarker> matchMarkers() const;
    std::vector<SheetPoint> refinePoints() const;
    void undoMatchPoint();
    void redoMatchPoint();
    void resetMatchStep();
    // The result dialog loop after a fit.
    framework::Future<void> reviewFit();
    // The result dialog of the matching's report (only while there is one): the mode to fit
    // again with, or none.
    framework::Future<std::optional<RescAlignMode>> showFitResult();
    // A tap on the canvas at a screen point.
    void onCanvasTap(QPointF screenPoint);
    // A press-drag on the canvas (screen points): it starts at the press, moves, and ends. With
    // Move Point a drag that starts on the unlocked point moves it (one undo step per drag);
    // otherwise it pans the view.
    void onCanvasDragStart(QPointF press);
    void onCanvasDrag(QPointF from, QPointF to);
    void onCanvasDragEnd();

    // ---- Move Point ----
    framework::Future<void> startMovePoint();
    // The index of the point nearest to a screen point, strictly within 28 screen pixels (the
    // earlier one on a tie); −1 when none is that close.
    int nearestControlPoint(QPointF screenPoint, const std::vector<SheetPoint>& points) const;
    // A tap with Move Point: asks, then unlocks the point under it.
    framework::Future<void> unlockPointAt(QPointF screenPoint);
    // One drag update of the unlocked point (pointer in canvas units), refitting at once.
    void dragRefinePoint(SheetPoint world);

    // ---- landing, recovery and reset ----
    const std::optional<mapfolders::ToolProjectSummary>& restorableAutosave() const {
        return restorableAutosave_;
    }
    const std::optional<std::string>& projectDocumentUri() const { return projectDocumentUri_; }
    bool workStarted() const { return workStarted_; }
    const std::shared_ptr<mapfolders::SheetToolAutosave>& autosave() const { return autosave_; }
    // Completes once the autosave is set up (or found unavailable).
    framework::Future<void> autosaveReady() const { return autosaveReady_; }
    framework::Future<void> startNamedProject();
    framework::Future<void> restoreLastWork();
    framework::Future<void> discardLastWork();
    framework::Future<void> resetSheetTool();
    framework::Future<void> refreshLastWork();
    // Opens the sources of a read project and makes it the open work; answers the problems to
    // show. Fails (closing what it opened) when a source cannot be opened.
    framework::Future<std::vector<std::string>> installOpenedSheetProject(SheetOpenResult result);
    // Opens a stored project ZIP (a landing row): the file's bytes by its uri.
    framework::Future<void> openStoredProject(const std::string& uri);
    // ---- project ZIP save and open ----
    void setProjectDocumentUri(std::optional<std::string> uri);
    // What the project ZIP flows and the header menu act on.
    SheetProjectFlowHost projectFlowHost();

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    friend class RescalerScreen;
    friend class RescalerCanvas;
    // True while the state is mounted; safe to call after it is gone.
    std::function<bool()> guardedFlag();
    std::weak_ptr<bool> aliveFlag();
    void setBusy(std::optional<std::string> text);
    void onTileArrived();
    void closeAllSources();
    framework::Future<void> showMessage(const std::string& text);
    std::optional<SheetOpenResult> readAutosaveDocument(
        const nlohmann::ordered_json& document,
        std::map<std::int64_t, mapfolders::SheetSourceFile> sources,
        std::vector<std::string> missing);
    void createFrame();
    void buildHeader();
    void buildLanding();
    void buildWorkspace();
    void buildMapCards();
    void buildMatchPanel();
    void buildMovePointPanel();
    void buildContextBar();
    void placeOverlays();
    // The part of the canvas the panels over its top and foot leave free for a fit.
    SheetRect freeCanvas() const;

    RescalerOptions options_;
    SheetProject project_;
    std::map<std::int64_t, mapsources::MapSourcePtr> mapSources_;
    framework::ValueNotifier<int> tileTick_{0};
    QSizeF canvasSize_{390, 600};
    SheetAutoFit autoFit_;
    std::optional<std::vector<std::int64_t>> autoFitMaps_;

    RescTool tool_ = RescTool::move;
    int matchStep_ = 1;
    bool twoPointMode_ = true;
    std::vector<std::pair<int, SheetPoint>> pointRedo_;
    bool matchPanelCollapsed_ = false;
    // Whether each map's card was last built selected, so that a card whose selection changed
    // moves from its former look to the new one.
    std::map<std::int64_t, bool> mapCardSelected_;
    std::optional<std::int64_t> refineMapId_;
    std::optional<int> refinePointIndex_;
    std::optional<std::int64_t> maskTargetMapId_;
    std::vector<SheetPoint> penPolygon_;
    std::optional<SheetRect> exportCropRect_;
    std::optional<SheetAnnotation> activeAnnotation_;
    std::uint32_t annotationColor_ = 0xFFEF4444u;
    std::optional<std::int64_t> editingTextId_;
    std::optional<std::string> mapPanelStep_;
    std::optional<std::int64_t> mapPanelMapId_;
    bool cleanGuideOpen_ = false;
    bool comparePanelOpen_ = false;
    std::optional<RescExportFlow> pendingExportFlow_;
    double scaleStep_ = 1.1;
    rescaler::Drag dragKind_ = rescaler::Drag::none;
    int dragPointIndex_ = -1;
    SheetPoint dragPointStart_;
    SheetPoint dragPressWorld_;
    // Gesture state of the canvas tools.
    SheetPoint dragLastScreen_;
    double dragStartZoom_ = 1;
    SheetPoint dragStartWorld_;
    SheetPoint dragMapCentre_;
    std::optional<RescAffine> dragMapTransform_;
    std::optional<std::int64_t> dragMapId_;
    std::optional<std::int64_t> dragAnnotation_;
    SheetPoint dragStartPosition_;
    SheetPoint dragStartEnd_;
    SheetPoint selectionStart_;
    std::vector<std::pair<std::int64_t, std::size_t>> activeStrokes_;
    QWidget* toolBar_ = nullptr;
    std::string toolBarSignature_;
    std::string railSignature_;
    void buildRescalerToolbar();
    void buildToolBar();
    // The compare panel inside the tool bar, and the divider's handle over the canvas.
    void buildComparePanel(QWidget* bar, QVBoxLayout* column);
    void buildSplitHandle();
    QWidget* splitHandle_ = nullptr;
    SheetSliderRow* compareSlider_ = nullptr;

    std::vector<std::string> undoStack_;
    std::vector<std::string> redoStack_;
    std::optional<std::string> busyMessage_;
    std::shared_ptr<mapfolders::SheetToolAutosave> autosave_;
    QPointer<UnsavedWorkGuard> unsavedGuard_;
    framework::Future<void> autosaveReady_ = framework::readyFuture();
    std::optional<mapfolders::ToolProjectSummary> restorableAutosave_;
    std::optional<std::string> projectDocumentUri_;
    bool workStarted_ = false;
    framework::ListenerHandle lifecycle_;
    std::shared_ptr<bool> aliveFlag_;
    bool disposed_ = false;

    // The page.
    QWidget* header_ = nullptr;
    QWidget* landing_ = nullptr;
    QVBoxLayout* landingColumn_ = nullptr;
    QWidget* lastWorkCard_ = nullptr;
    StartPanel* savedList_ = nullptr;
    QWidget* workspace_ = nullptr;
    QWidget* canvas_ = nullptr;
    kit::KitLabel* status_ = nullptr;
    QWidget* cardBar_ = nullptr;
    QHBoxLayout* cardRow_ = nullptr;
    QWidget* matchPanel_ = nullptr;
    QWidget* movePointPanel_ = nullptr;
    QWidget* mapSetupPanel_ = nullptr;
    QWidget* zoomColumn_ = nullptr;
    QWidget* busy_ = nullptr;
    QLabel* busyText_ = nullptr;
    QWidget* rail_ = nullptr;
};

class RescalerScreen : public framework::Screen {
  public:
    explicit RescalerScreen(RescalerOptions options = {}, QWidget* parent = nullptr);
    RescalerState* rescalerState() const { return stateAs<RescalerState>(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The Rescaler's project menu (save ZIP, open ZIP, print or save, measure in Primer Measure,
// start over) and its header, bound to `state`.
std::vector<ToolbarMenuEntry> sheetToolMenuEntries(RescalerState& state);
QWidget* buildSheetToolHeader(RescalerState& state, QWidget* parent);

}  // namespace quillmark::sheets
