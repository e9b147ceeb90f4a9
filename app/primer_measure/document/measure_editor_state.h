#pragma once
// The advanced Primer Measure editor's state above the store's editor record: the view, the
// active tool and its transient steps, the open panel, the selections, the undo history, and the
// scheduling of autosaves. The store's record keeps the document, map layers, CAD drawing and the
// flags of running work (dirty, busy, saving); the saving, restoring and start-up flows of the
// store act on it directly, so both always see one state. A screen shows what this state holds
// through the callbacks below; without them, toasts go to the editor's view.

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "primer_measure/document/measure_editor.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/document/store_names.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::framework {
class Timer;
}

namespace quillmark::primer {

using MeasurePoint = std::pair<double, double>;

inline constexpr const char* kInitialStatusHint = "দুই আঙুলে জুম · ট্যাপ করে পয়েন্ট বসান";
inline constexpr const char* kPanelPlacementPending = "আগে ক্যানভাসে ম্যাপ বসান অথবা স্থাপন বাতিল করুন";
inline constexpr const char* kMapPlacementHint = "ম্যাপের বাম-ওপরের কোণ যেখানে চান সেখানে ট্যাপ করুন";
inline constexpr const char* kMapPlacementCancelled = "ম্যাপ স্থাপন বাতিল করা হয়েছে";
// The first of a tool's autosave files; further tabs of the tool add "-tab" and their number.
inline constexpr const char* kMeasureAutosaveKeyBase = "measure-autosave";

// The suffix of the autosave key for the editor hosted by the tool's tab `tabNumber` (the first
// open tab of the tool is 0): "" without a tab or for the first one, else "-tab" + (number + 1).
std::string autosaveKeySuffix(std::optional<int> tabNumber);

// One side of a plot or line.
struct MeasureSideRef {
    std::size_t item = 0;
    std::size_t side = 0;
    bool operator==(const MeasureSideRef&) const = default;
};

// Moving or copying the selection by a base point.
struct BasePointMove {
    bool copy = false;
    std::optional<MeasurePoint> basePoint;
    std::optional<MeasurePoint> targetPoint;
    std::vector<std::size_t> itemIndexes;
    std::vector<std::string> cadHandles;
};

// The cut tool's line across a plot and its drag.
struct CutToolState {
    std::optional<std::size_t> item;
    std::optional<MeasurePoint> lineStart;
    std::optional<MeasurePoint> lineEnd;
    std::optional<int> draggedHandle;
    bool dragging = false;
    nlohmann::ordered_json preview;  // null: none
};

// A map layer waiting for the user to tap its place, and the completion of that wait.
struct PendingMapPlacement {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Called once, with the chosen top-left corner or none.
    std::function<void(std::optional<MeasurePoint>)> complete;
};

class MeasureEditorState {
  public:
    explicit MeasureEditorState(MeasureEditorPtr editor);
    // The state of a new editor shown in `view`, hosted by the tool's tab `tabNumber`.
    static std::unique_ptr<MeasureEditorState> create(QWidget* view,
                                                      std::optional<int> tabNumber = {});
    ~MeasureEditorState();
    MeasureEditorState(const MeasureEditorState&) = delete;
    MeasureEditorState& operator=(const MeasureEditorState&) = delete;

    MeasureEditor& editor() { return *editor_; }
    const MeasureEditor& editor() const { return *editor_; }
    const MeasureEditorPtr& editorPtr() const { return editor_; }

    // Starts following the application's lifecycle: leaving the foreground saves at once.
    void init();
    // Ends the editor: stops the lifecycle watch, writes a change whose autosave timer has not
    // fired yet (the save runs on without the editor), stops the timers, completes a waiting map
    // placement with no place and releases the map layers.
    void dispose();
    bool disposed() const { return disposed_; }

    // --- What the screen shows -----------------------------------------------------------
    std::function<void(const QString& message, bool error)> onToast;
    std::function<void()> onCloseTextInput;
    std::function<void()> onViewChanged;
    std::function<void()> onRepaint;
    // The canvas's laid-out size; none while it has none.
    std::function<std::optional<QSizeF>()> canvasSize;
    // The open CAD drawing's display bounds in drawing pixels (from the CAD workspace).
    std::function<std::optional<QRectF>()> cadDisplayBounds;
    // How far in from each edge the canvas's own panels cover it (the tool's step guide at the
    // top, the side annotation chips at the bottom): a fit keeps the drawing clear of them.
    std::function<QMarginsF()> canvasCovered;
    // What the open map source of a layer says of itself (from the map workspace): its full
    // pixel size, which its decoded preview image may be smaller than, and its DPI when it
    // knows one. None while the layer has no open source.
    struct MapLayerSource {
        double width = 0;
        double height = 0;
        std::optional<double> dpi;
        bool pdf = false;
    };
    std::function<std::optional<MapLayerSource>(const MeasureMapLayer&)> mapLayerSource;

    void toast(const QString& message, bool error);
    void closeTextInput();
    // Ends a state update: the screen rebuilds.
    void update();

    // --- Map and scale ---------------------------------------------------------------------
    int pdfPage = 1;
    int pdfPageCount = 1;
    int sourceDpi = 300;
    double pdfRenderScale = 3.0;
    double mapScale = 16.0;  // inches on the map per mile
    QString scaleFieldText = QStringLiteral("16");

    // --- View ------------------------------------------------------------------------------
    const QTransform& viewTransform() const { return viewTransform_; }
    void setViewTransform(const QTransform& transform);
    int repaintCounter() const { return repaintCounter_; }
    void repaint();
    // Fits the view to everything drawn, clear of what covers the canvas; nothing while the
    // canvas has no size.
    void zoomToFit();
    // Whether the view is still the one the last fit made: nothing has zoomed or panned it since.
    bool viewFitted() const { return fittedView_ && *fittedView_ == viewTransform_; }
    // Fits again when the view is still fitted and the canvas's free area is no longer the one it
    // was fitted to (a panel opened under the canvas or closed, the window was resized, the step
    // guide or the side annotation chips over it came, went or changed height), so that a drawing
    // the user has not zoomed or panned stays whole and clear of those panels. With
    // `coveredMayWait`, a change of only what covers the canvas (its size the same) waits: the
    // view holds still under the user's next tap while he places points.
    void keepFitted(bool coveredMayWait = false);
    // Keeps the point at the canvas's centre at its centre when the canvas changes from `before`
    // to `after` in size, at the same zoom: how a view the user zoomed or panned follows the
    // canvas.
    void keepViewCentre(const QSizeF& before, const QSizeF& after);
    // The rectangle fitting takes in: CAD drawing (with 40 units all round), waiting placement,
    // visible map layers (their rotated boxes), visible items' points and both drafts' points;
    // none when nothing is drawn.
    std::optional<QRectF> drawnBounds() const;

    // --- Tool, panels, selection -----------------------------------------------------------
    MeasureEditorTool tool = MeasureEditorTool::pan;
    // The name of the open side panel; none while no panel is open (openPanel toggles it).
    std::optional<std::string> openPanelName;
    std::set<std::size_t> previousItemSelection;
    std::set<std::string> previousCadSelection;
    std::vector<std::string> cadSelection;  // selected CAD handles
    std::optional<std::size_t> selectedMapLayer;
    std::optional<std::string> selectedCadText;
    std::optional<MeasureSideRef> selectedSide;
    std::optional<std::pair<std::size_t, std::size_t>> activeVertex;  // item, point
    std::vector<MeasurePoint> pickedPoints;
    std::string selectionShape = "box";
    std::vector<MeasurePoint> selectionPath;
    bool removeMode = false;
    std::string tapTarget = "auto";
    bool drawingRoad = false;
    bool dimensionAwaitsPosition = false;
    std::vector<MeasureItem> clipboard;
    MeasurePoint pasteOffset{0, 0};
    bool moveDragStarted = false;
    BasePointMove basePointMove;
    nlohmann::ordered_json symbolSettings = {{"symbol", "arrow"},
                                             {"sizeFt", 20.0},
                                             {"rotation", 0.0},
                                             {"color", "#dc2626"},
                                             {"label", ""}};
    std::optional<nlohmann::ordered_json> mapAlignment;  // the two-point alignment running
    bool alignmentAutoBasePoints = true;
    bool alignmentMayChangeScale = false;
    std::optional<PendingMapPlacement> pendingMapPlacement;
    std::optional<MeasureSideRef> bendTarget;
    std::optional<MeasureEditorTool> bendReturnTool;
    bool bendDragging = false;
    CutToolState cut;
    int cadRevision = 0;

    // The item selection (indexes into the document's items).
    std::vector<std::size_t>& itemSelection() { return editor_->selection; }
    const std::vector<std::size_t>& itemSelection() const { return editor_->selection; }

    // A map layer waits for its place (set by the placement or by the store's flows).
    bool mapPlacementPending() const;
    // Ends a waiting map placement, whichever way it ends (the lift of a drag, the strip's
    // cancel, Esc): the placement goes, the tool is the hand again (a placement without a corner
    // says so in the hint), and then the waiting command gets the corner, or none.
    void finishMapPlacement(std::optional<MeasurePoint> corner);
    // The two state updates of a placement. Entering: `pending` waits for its place, the active
    // vertex goes, the busy overlay goes, the side panel closes, the tool becomes the map
    // placement tool (set as it stands, not chosen) and the hint asks for the tap. Leaving: the
    // placement and its completion handle go, the tool is the hand again and, when no place was
    // chosen, the hint says the placement was cancelled.
    void enterMapPlacement(PendingMapPlacement pending);
    void leaveMapPlacement(bool placed);

    // Opens the side panel `name`, or closes it when it is the one open. Refused with a toast
    // while a map layer waits for its place.
    void openPanel(const std::string& name);

    // --- History, saving -------------------------------------------------------------------
    MeasureHistory history;
    // The leave question is being prepared or shown (see confirmMeasureLeave).
    bool leaveInProgress = false;
    // Marks the drawing changed and re-arms the 2 s autosave timer.
    void scheduleAutosave();
    // Runs an autosave now (when the drawing is dirty and nothing else runs).
    framework::Future<void> autosaveNow();
    // Loads the autosave found at start as the open project, behind the busy overlay.
    framework::Future<bool> restoreAutosave();

    // Forgets what was picked or selected in the drawing a new one replaces (its handles, indexes
    // and points would name parts of the new drawing) and where it was saved, so that a save does
    // not write over the replaced drawing's file; an opening of a saved file remembers its own.
    void forgetReplacedDrawing();

    // --- Status bar ------------------------------------------------------------------------
    // The status hint, replaced by each tool switch and by the tools' steps.
    const QString& statusHint() const { return editor_->statusLine; }
    void setStatusHint(const QString& hint) { editor_->statusLine = hint; }
    // The status bar's text: the hint for the base point, paste, map alignment and symbol tools;
    // else, with no item selected, the active tool's draft (point count and open length) or the
    // hint when the draft is empty; else the selected count and their area.
    QString statusText() const;

  private:
    MeasureEditorPtr editor_;
    QTransform viewTransform_;
    // The view the last fit made and the canvas size and covered margins it was made for; none
    // before the first fit.
    std::optional<QTransform> fittedView_;
    QSizeF fittedSize_;
    QMarginsF fittedCovered_;
    int repaintCounter_ = 0;
    bool disposed_ = false;
    framework::ListenerHandle pauseWatch_;
    // Expires with the state, so that late answers of asynchronous steps are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The view that shows `bounds` (the rectangle (0, 0) to (1400, 1400) when none) centred in a
// canvas of `canvas` with 16 pixels to spare on each side, at a scale within [0.000001, 12].
// With `covered`, the part of the canvas that many pixels in from each edge is left out of the
// area the bounds are centred in (unless too little would be left to show them).
QTransform measureFitTransform(const QSizeF& canvas, const std::optional<QRectF>& bounds,
                               const QMarginsF& covered = {});

}  // namespace quillmark::primer
