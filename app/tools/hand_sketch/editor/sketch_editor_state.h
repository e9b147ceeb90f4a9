#pragma once
// The hand sketch editor's state: the one open sketch, the page shown, the selection, the undo
// and redo history (whole-document JSON snapshots, at most 60), the running gesture, the view
// and the saving through the hand sketch store. Every command changes the document in place
// after one undo entry, then schedules the autosave and asks for a repaint. What needs the
// screen (messages, sheets, dialogs, repaint) goes through the host hooks, so the logic runs
// and is tested without a window.

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QTimer>
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "storage/files/file_picking.h"
#include "storage/tool_stores/hand_sketch_autosave.h"
#include "storage/tool_stores/hand_sketch_store.h"
#include "tools/hand_sketch/document/drawing_check.h"
#include "tools/hand_sketch/document/sketch_document.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_painter.h"
#include "tools/hand_sketch/document/sketch_solver.h"

class QWidget;

namespace quillmark::sketch {
struct SketchObjectHandle;
struct ModifySheetState;
}  // namespace quillmark::sketch

namespace quillmark::sketch {

inline constexpr const char* kHandSketchSlug = "hand-sketch-to-digital-report";
inline constexpr int kSketchUndoLimit = 60;
inline constexpr double kSketchMinZoom = 0.08;
inline constexpr double kSketchMaxZoom = 20;
inline constexpr double kSketchDragSlopPx = 6;
inline constexpr int kSketchHoldMs = 550;

// What is selected: kind "plot", "line", "dim", "text", "mark" or "side"; the index into the
// document's list of that kind; for "side" the side index in `part` (index is then the plot).
struct EditorSelection {
    std::string kind;
    int index = -1;
    int part = -1;
    bool operator==(const EditorSelection&) const = default;
};

// An open edit of a curved side: undone by putting `before` back.
struct SketchCurveEdit {
    int plot = -1;
    int edge = -1;
    std::string snapshot;
    std::optional<Vec2> before;
};

struct SketchGrabbedVertex {
    std::string ownerKind;  // "plot" or "line"
    int owner = -1;
    int point = -1;
    SketchVertex vertex;
};

// One press of one pointer: its kind is fixed at the press.
struct SketchDrag {
    std::string kind;  // plot-place, point, segment, underlay, pan, tap, text, mark, curve
    QPointF start;
    double panX = 0;
    double panY = 0;
    bool moved = false;
    bool changed = false;
    std::optional<SketchPoint> segmentStart;
    std::optional<SketchGrabbedVertex> grabbed;
    std::string nodeId;
    std::optional<std::string> snapshot;
    Vec2 grabOffset;
    int itemIndex = -1;
    Vec2 itemOrigin;
};

struct SketchPinch {
    double startDistance = 0;
    double startZoom = 1;
    Vec2 anchor;
    double startScale = 1;
};

enum class SketchPointerDevice { mouse, touch, pen };

struct SketchPointerEvent {
    int id = 0;
    SketchPointerDevice device = SketchPointerDevice::mouse;
    bool primaryButtonOnly = true;  // mouse: exactly the primary button is pressed
    QPointF position;               // canvas pixels
};

// A point of a shared node: which list, which owner, which point.
struct SketchNodePoint {
    int owner = -1;
    int point = -1;
    SketchVertex* vertex = nullptr;
    std::string kind;  // "plot" or "line"
};

// A side found near a point: its ends, the distance, its index, the plot and the parameter of
// the nearest point along it (a curve parameter on a curved side).
struct SketchSideHit {
    Vec2 a;
    Vec2 b;
    double distance = 0;
    int side = -1;
    int plot = -1;
    double t = 0;
};

// The distance from a point to a side (a quadratic curve with control (a + b) / 2 + curve when
// curved, taken as 64 chords).
ClosestPoint sketchSideDistance(Vec2 point, Vec2 a, Vec2 b, std::optional<Vec2> curve);
// Turns the direction from the anchor to the nearest angle step (90 with ortho) and rounds to
// the grid; the kind says which aid applied ("ortho", "angle", "grid") or none.
std::pair<Vec2, std::optional<std::string>> angleAndGridSnap(Vec2 point, std::optional<Vec2> anchor,
                                                             const DrawingAids& aids);

struct SketchFit {
    double panX = 0;
    double panY = 0;
    double zoom = 1;
};

// The box the drawing is fitted into; margins in pixels.
std::optional<SketchFit> fitSketchToBox(const SketchDocument& document, QSizeF size, double top,
                                        double left, double right, double bottom,
                                        bool visibleOnly = false, double maxZoom = 5);

// What the editor needs of its screen. Every hook may be left empty (then it does nothing, a
// sheet answers no result and a confirmation answers no).
struct SketchEditorHost {
    std::function<bool()> mounted;
    std::function<void()> repaint;
    std::function<void(const std::string& message, bool error)> toast;
    // Shows the editor's standard sheet; the builder gets the sheet body's parent, a function
    // that rebuilds the body and one that closes the sheet with a result.
    using SheetBuilder = std::function<QWidget*(QWidget* parent, std::function<void()> rebuild,
                                                std::function<void(std::any)> close)>;
    std::function<framework::Future<std::any>(const std::string& title, SheetBuilder builder)>
        sheet;
    std::function<framework::Future<bool>(const std::string& message, const std::string& yes)>
        confirm;
    // Saves a file for the user (the output saver); failures are reported by it.
    std::function<framework::Future<void>(std::vector<std::uint8_t> bytes, std::string name,
                                          std::string mime)>
        saveFile;
    // The body of a named sheet of the editor ("history", "reset", "objects").
    std::function<SheetBuilder(const std::string& name)> sheetBody;
    // Commands of other parts of the editor that this build reaches through the screen.
    std::function<void(const std::string& command)> command;
    // The object menu for an object (long press, objects sheet).
    std::function<void(const EditorSelection& target)> objectMenu;
    // Outputs and projects: hands a file to the system's sharing (failures reach the caller),
    // opens Print Desk with a hand-off document, and lets the user choose one file (none when
    // cancelled).
    std::function<framework::Future<void>(std::vector<std::uint8_t> bytes, std::string name,
                                          std::string mime)>
        shareFile;
    std::function<framework::Future<void>(nlohmann::ordered_json handoff)> openPrintDesk;
    std::function<framework::Future<std::optional<storage::PickedFile>>(
        std::vector<std::string> mimeTypes)>
        pickFile;
};

class SketchEditor {
  public:
    SketchEditor(HandSketchStore store, SketchEditorHost host);
    ~SketchEditor();
    SketchEditor(const SketchEditor&) = delete;
    SketchEditor& operator=(const SketchEditor&) = delete;

    // ---- state ----
    SketchDocument document;
    std::string page = "start";
    std::optional<EditorSelection> selection;
    std::string pointMode = "move";
    std::vector<std::string> undoStack;
    std::vector<std::string> redoStack;
    std::optional<SketchCurveEdit> curveEdit;
    std::vector<SketchIssue> checkIssues;
    std::vector<SketchLabelBox> labelHitBoxes;
    QSizeF viewportSize{390, 600};
    std::optional<Vec2> cursorPoint;
    std::optional<QPointF> loupeAt;
    std::optional<int> compareIndex;
    // The comparison of the plot under comparison with its solved shape (the overlay drawn).
    std::optional<SketchShapeComparison> compareShape;
    double compareOpacity = 0.5;
    // Counts the comparisons started: one started again for the same plot brings new figures
    // and the middle mix, so the panel over the canvas is built anew for each.
    int compareRun = 0;
    std::optional<QImage> underlayImage;
    std::optional<std::string> underlayBytes;
    std::string markKind = "north";
    bool centerOnLayout = true;
    // At the next canvas layout: fit the drawing into the canvas (after opening a drawing).
    bool fitOnLayout = false;
    bool holdFired = false;
    bool sheetOpen = false;
    std::vector<std::pair<int, QPointF>> pointers;  // insertion order
    std::optional<SketchPinch> pinch;
    bool pinching = false;
    std::optional<SketchDrag> drag;
    // The target of the long press armed at the last press.
    std::optional<EditorSelection> holdTarget;

    const std::string& saveStatus() const;
    framework::ValueNotifier<std::string>& saveStatusNotifier();
    bool hasAutosave() const;
    bool autosavePending() const;
    bool holdTimerActive() const { return holdTimer_.isActive(); }
    HandSketchStore& store() { return store_; }
    SketchEditorHost& host() { return host_; }

    // ---- start-up and tear-down ----
    // Registers for lifecycle changes and loads the start state in the background.
    void start();
    // The app's lifecycle state changed: leaving the foreground saves while the editor is shown.
    void onAppLifecycleChanged(framework::AppLifecycleState state);
    // The screen closes: stops the timers, saves a waiting change while the editor page is shown
    // and lets go of the photo. Completes when that save is done.
    framework::Future<void> close();

    // ---- shared operations ----
    void notify(const std::string& message, bool error = false);
    std::string snapshot() const;
    void pushUndo(std::optional<std::string> snap = std::nullopt);
    void undo();
    void redo();
    void restoreSnapshot(const std::string& text);
    void cancelCurveEdit();
    void clearCompare();
    void refresh();
    void scheduleAutosave();
    framework::Future<void> autosaveNow();
    framework::Future<std::any> showSheet(const std::string& title,
                                          SketchEditorHost::SheetBuilder builder);
    framework::Future<bool> confirm(const std::string& message,
                                    const std::string& yesLabel = "হ্যাঁ");
    bool setUnderlayBytes(const std::string& bytes);
    framework::Future<void> loadUnderlayImage();

    // ---- view ----
    Vec2 screenToWorld(QPointF position) const;
    void zoomAt(QPointF position, double factor);
    void fitView();
    // The canvas was laid out at `size`: keeps it and centres an empty sketch the first time.
    void layoutCanvas(QSizeF size);

    // ---- pages and projects ----
    void startNewProject();
    framework::Future<void> openDocument(SketchDocument opened,
                                         std::optional<std::string> message = std::nullopt);
    framework::Future<void> confirmReset();
    framework::Future<void> startDrawing(bool withPhoto = false);
    framework::Future<void> restoreAutosave();
    void backToStart();
    framework::Future<void> showHistory();
    // The history card's count line: "<n> Undo · <m> Redo" in Bengali digits.
    std::string historySummary() const;
    // Saves the open sketch as a project file for the user.

    // ---- tools and objects ----
    void setTool(const std::string& tool);
    std::vector<SketchNodePoint> pointsOfNode(const std::string& nodeId);
    bool nodeHasLockedOwner(const std::string& nodeId) const;
    std::optional<int> targetPlot() const;
    int objectCount(const std::string& kind) const;
    // The painter's overlay for the editor state now.
    SketchOverlayState makeOverlay() const;
    // The hint line of the current tool.
    std::string hintText() const;
    // Clears the selection and any first point of a two-point tool, and goes back to "select".
    void closeSelection();

    // Objects sheet operations (one undo entry each).
    void showAllObjects();
    void unlockAllObjects();
    void toggleObjectVisible(const std::string& kind, int index);
    void toggleObjectLocked(const std::string& kind, int index);
    // Moves an object one place later (+1, drawn above) or earlier (-1) in its list.
    void moveObject(const std::string& kind, int index, int step);
    bool objectVisible(const std::string& kind, int index) const;
    bool objectLocked(const std::string& kind, int index) const;
    std::string objectLabel(const std::string& kind, int index) const;

    // ---- gestures ----
    bool usesTouchLoupe() const;
    std::optional<int> markAt(Vec2 point) const;
    // The object under a drawing point: labels (texts, marks, side lengths, names), dimensions,
    // lines, plot sides, plot insides.
    std::optional<EditorSelection> hitTest(Vec2 point) const;
    std::optional<EditorSelection> labelAt(Vec2 point) const;
    std::optional<EditorSelection> plotAt(Vec2 point) const;
    // The nearest side, the selected plot's sides first.
    std::optional<SketchSideHit> sideAt(Vec2 point) const;
    // The tap action of the current tool.
    void handleTap(Vec2 point);
    // Finishes a two-point object from its first and second points.
    void completeSegment(SketchPoint first, SketchPoint second);
    void placeMark(Vec2 point);
    // The points tool with a plot or line selected: adds a corner on a side (or cuts a line in
    // two) or deletes a corner, by the point menu's mode.
    void editPointsAt(Vec2 point);
    // ---- snapping ----
    // Every corner of every visible plot, then every end of every visible line (locked ones too).
    std::vector<SketchGrabbedVertex> allVertices() const;
    // The corner or line end nearest to a point within 18 px (ties keep the first found),
    // restricted to one owner and leaving out one point when asked.
    std::optional<SketchGrabbedVertex> nearestVertex(
        Vec2 point, std::optional<std::pair<std::string, int>> only = std::nullopt,
        const SketchGrabbedVertex* skip = nullptr) const;
    // The plot side nearest to a point within 16 px (strictly), curves followed.
    std::optional<SketchSideHit> nearestSide(Vec2 point, bool selectedOnly = false,
                                             bool includeHidden = false) const;
    // Where angle snapping and distance input start from: the last draft corner in the plot
    // tool, else the waiting first point of a two-point tool.
    std::optional<Vec2> drawAnchor() const;
    // The snapped point: a corner within 18 px, else a side (not while a corner is dragged),
    // else the angle and grid aids.
    SketchPoint snapPoint(Vec2 point, std::optional<Vec2> anchor = std::nullopt,
                          const SketchGrabbedVertex* skip = nullptr) const;
    // The end of a two-point tool's segment, by tool; none when the tool finds no point.
    std::optional<SketchPoint> snapSegmentEnd(Vec2 point);
    // Applies the drawing aids sheet: one undo entry; the grid spacing typed (Bengali digits
    // allowed; 25 when it gives no number) is held to 2..500.
    void applyDrawingAids(DrawingAids aids, const std::string& unit, const std::string& gridText);
    // The point of the precise input sheet: coordinates without an anchor, else a distance
    // (above 0) and an angle in degrees (0 when empty) from the anchor; or the refusal message.
    static std::variant<Vec2, std::string> precisionPoint(std::optional<Vec2> anchor,
                                                          const std::string& first,
                                                          const std::string& second);
    // Opens the drawing aids sheet and the precise input sheet.
    framework::Future<void> openDrawingAids();
    framework::Future<void> openPrecisionInput();
    // Closes the draft corners into a new plot (refused for fewer than 3 corners or a shape
    // that crosses itself or has no area).
    void finishPlot();

    void onPointerDown(const SketchPointerEvent& event);
    void onPointerMove(const SketchPointerEvent& event);
    void onPointerUp(const SketchPointerEvent& event);
    void onPointerCancel(const SketchPointerEvent& event);
    void onScroll(QPointF position, double dy);
    void cancelDrag();
    void cancelHold();

    // ---- drawing by measurement, modify, split and hidden sides, curved sides, shapes and the
    // photo underlay (sketch_measure_sheet, sketch_modify, sketch_split, sketch_curves,
    // sketch_shapes, sketch_photo) ----
    framework::Future<void> openMeasureSheet(int plot);
    void applyMeasureAnswer(int plot, const std::string& answer);
    framework::Future<void> editSideMeasure(int plot, int side);
    void startCompare(int plot);
    bool applyMeasuredShape(int plot);
    void toggleCompare();
    framework::Future<void> openMeasureForTarget();
    SketchObjectHandle selectedObject(const std::optional<EditorSelection>& target);
    framework::Future<void> openModify();
    bool applyTransform(ModifySheetState& state);
    bool applyTrimExtend(ModifySheetState& state);
    bool applyOffset(ModifySheetState& state);
    bool applyCorner(ModifySheetState& state, bool round);
    void finishModify(const std::string& snap, ModifySheetState& state);
    SketchObjectHandle duplicateForModify(const EditorSelection& target);
    void toggleHiddenSide(Vec2 point);
    void completeSplit(const SketchPoint& first, const SketchPoint& second);
    framework::Future<void> completeDiagonal(const SketchPoint& first, const SketchPoint& second);
    void beginCurveEdit(int plot, int edge);
    double curveBend() const;
    void setCurveBend(double bend);
    framework::Future<void> askCurveBend();
    bool confirmCurveEdit();
    void discardDraft();
    std::optional<std::string> measureReadout() const;
    framework::Future<void> openPresetShapes();
    bool addPresetShape(const std::string& kind, const std::string& widthText,
                        const std::string& heightText);
    framework::Future<void> openUnderlaySheet();
    void applyUnderlayAnswer(const std::string& answer);
    // The photo picker (the system's when empty).
    std::function<framework::Future<std::optional<storage::PickedFile>>()> pickPhoto;
    framework::Future<void> pickUnderlayPhoto();
    bool placeUnderlayPhoto(const std::string& bytes, const std::string& extension);
    // The screen's commands that these parts answer (taps of their tools, two-point ends).
    bool handleEditCommand(const std::string& command);

    // ---- outputs (report page, pictures, SVG, DXF, project file, Print Desk) ----
    // False, with the refusal as a message, while a curve edit or a drawing is unfinished.
    bool ensureNoPendingDrawing();
    // The "Print / Save" sheet; its texts go back into the sketch, then the answer runs.
    framework::Future<void> openPrintSave();
    // Runs one answer of the sheet ("report", "share:png", "print", ...) for the file stem.
    framework::Future<void> runPrintSaveAnswer(const std::string& answer, const std::string& stem);
    // Saves or shares the bytes; a failure becomes the error message of that way.
    // The sketch's project file (its whole document as JSON) saved or shared, under its title
    // or under the name the output menu was given.
    framework::Future<void> saveSketchProjectFile(const SketchDocument& project, bool share = false,
                                                  std::optional<std::string> fileName = {});
    framework::Future<void> saveOrShareFile(std::vector<std::uint8_t> bytes, std::string fileName,
                                            std::string mime, bool share);
    framework::Future<void> sendToPrintDesk(const std::string& stem);

    // ---- projects, recovery and the drawing check ----
    framework::Future<void> showProjects();
    framework::Future<void> openProjectFile();
    framework::Future<std::vector<SketchIssue>> runDrawingCheck();

    // ---- tool bar, object menu, length input, marks and plot names, auto dimensions, hatch
    // presets (sketch_tool_bar, sketch_length_input, sketch_marks_sheet, sketch_auto_dimensions,
    // sketch_hatch_sheet) ----
    // The step bar's new plot: drops an unfinished plot (after asking) and starts the plot tool.
    framework::Future<void> startNewPlot();
    // The menu of one object (a side goes straight to its written length) and its answer.
    framework::Future<void> openObjectMenu(const EditorSelection& target);
    framework::Future<void> runObjectMenuAnswer(const EditorSelection& target,
                                                const std::string& answer);
    // Frees every dimension point whose reference passes the test, at its current position.
    void detachDimensionPoints(const std::function<bool(const SketchVertexRef&)>& test);
    // The value sheet: the stored text for what was typed, none when closed without saving.
    framework::Future<std::optional<std::string>> askValue(const std::string& title,
                                                           const std::string& initial);
    framework::Future<void> openMarksPanel();
    framework::Future<void> editMark(int index);
    framework::Future<void> editPlotName(int index);
    framework::Future<void> autoDimension();
    framework::Future<void> openPointMenu();
    framework::Future<void> editPlotHatch(int index);
    // The screen's commands that these parts answer (the point menu, taps of the hatch tool).
    bool handleToolsCommand(const std::string& command);

    // ---- dimension, text and line styles (sketch_styles, sketch_dimension_sheet,
    // sketch_text_sheet) ----
    // The dimension settings sheet for a new dimension (added while the sheet is open, removed
    // again unless saved) or for an existing one (edited live, put back unless saved).
    framework::Future<void> editDimension(SketchDimension fresh,
                                          std::optional<std::string> initialText = std::nullopt);
    framework::Future<void> editDimension(int index);
    // The sheet of editDimension for the dimension at `index`: `original` is what a cancel puts
    // back (none: the dimension is new and a cancel removes it); `snap` becomes the undo entry.
    framework::Future<void> showDimensionSheet(int index, std::string snap,
                                               std::optional<SketchDimension> original);
    // The "Advanced Dimension" chooser: picks the dimension tool.
    framework::Future<void> openAdvancedDimension();
    // The text sheet for a new text at a position (with a leader pointing at `leader`) or for an
    // existing one; nothing changes until it is saved.
    framework::Future<void> editText(Vec2 position, std::optional<Vec2> leader = std::nullopt);
    framework::Future<void> editText(int index);
    // Colour, thickness and line type or fill of the selected plot or line; texts, dimensions and
    // marks open their own sheets.
    framework::Future<void> editStyle();
    // One size factor per kind of text of the drawing.
    framework::Future<void> editFontScale();
    // The corner-angle, radius and arc annotations of a tap.
    void annotateAt(Vec2 point);
    // Finishes a dimension or a leader note from its two points.
    void completeStyledSegment(const SketchPoint& first, const SketchPoint& second);
    // The screen's commands that these parts answer (taps of the text and annotation tools, the
    // second point of dimensions and leaders).
    bool handleStylesCommand(const std::string& command);

  private:
    // Wraps a continuation so that it runs only while this editor exists (file work may finish
    // after the screen has closed).
    template <class F>
    auto whileAlive(F callback) {
        std::weak_ptr<bool> alive = alive_;
        return [alive, callback = std::move(callback)](auto&&... args) mutable {
            using Result = decltype(callback(std::forward<decltype(args)>(args)...));
            if (alive.expired()) {
                if constexpr (std::is_same_v<Result, framework::Future<void>>)
                    return framework::readyFuture();
                else if constexpr (std::is_same_v<Result, framework::Future<bool>>)
                    return framework::readyFuture(false);
                else
                    return;
            }
            return callback(std::forward<decltype(args)>(args)...);
        };
    }

    void resetEditingState();
    SketchEditorHost::SheetBuilder sheetBody(const std::string& name);
    void holdFiredNow();
    void panTo(double panX, double panY) {
        document.panX = panX;
        document.panY = panY;
    }
    bool pointerActive(int id) const;
    void dropPointer(int id);
    double zoomOrOne() const { return document.zoom == 0 ? 1 : document.zoom; }

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    HandSketchStore store_;
    SketchEditorHost host_;
    std::unique_ptr<HandSketchAutosave> autosave_;
    // The store's view of the open sketch, made afresh for each save.
    std::unique_ptr<::quillmark::SketchDocument> storeView_;
    QTimer holdTimer_;
    framework::ListenerHandle lifecycle_;
    framework::ListenerHandle statusListener_;
};

}  // namespace quillmark::sketch
