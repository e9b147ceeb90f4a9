#pragma once
// The change-notifying model of the easy measuring workspace. It owns the project (the drawing
// being measured with its display settings and the map scale), its undo history, the scanned map
// underlays, the view transform, the current tool mode and the transient state every tool keeps
// between taps. The screen state that owns it binds two callbacks: one shows a hint, one arms
// the autosave. Every edit of the drawing ends in commit(), which records a labelled copy of the
// drawing, arms the autosave and notifies the listeners.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "easy_measure/model/easy_autosave_trigger.h"
#include "easy_measure/model/easy_document.h"
#include "easy_measure/model/easy_view.h"
#include "framework/listenable.h"
#include "measuring/label_rules.h"
#include "storage/map_folders/map_tool_records.h"

namespace quillmark::easy {

// The tool modes; the texts are stored and compared as they stand.
namespace toolmode {
inline constexpr const char* kPan = "pan";
inline constexpr const char* kDraw = "draw";
inline constexpr const char* kLineTool = "lineTool";
inline constexpr const char* kTextTool = "textTool";
inline constexpr const char* kMarker = "marker";
inline constexpr const char* kCircle = "circle";
inline constexpr const char* kMove = "move";
inline constexpr const char* kPointMove = "pointMove";
inline constexpr const char* kCalibrate = "calibrate";
inline constexpr const char* kDimension = "dimension";
inline constexpr const char* kTotalDimension = "totalDimension";
inline constexpr const char* kDimensionDelete = "dimensionDelete";
inline constexpr const char* kSelectTool = "selectTool";
inline constexpr const char* kPartition = "partition";
inline constexpr const char* kProportionalPart = "proportionalPart";
inline constexpr const char* kManualPartition = "manualPartition";
inline constexpr const char* kSurveyPoints = "surveyPoints";
inline constexpr const char* kSurveyAlign = "surveyAlign";
inline constexpr const char* kSurveyPlot = "surveyPlot";
}  // namespace toolmode

inline constexpr std::array<const char*, 19> kEasyToolModes{toolmode::kPan,
                                                            toolmode::kDraw,
                                                            toolmode::kLineTool,
                                                            toolmode::kTextTool,
                                                            toolmode::kMarker,
                                                            toolmode::kCircle,
                                                            toolmode::kMove,
                                                            toolmode::kPointMove,
                                                            toolmode::kCalibrate,
                                                            toolmode::kDimension,
                                                            toolmode::kTotalDimension,
                                                            toolmode::kDimensionDelete,
                                                            toolmode::kSelectTool,
                                                            toolmode::kPartition,
                                                            toolmode::kProportionalPart,
                                                            toolmode::kManualPartition,
                                                            toolmode::kSurveyPoints,
                                                            toolmode::kSurveyAlign,
                                                            toolmode::kSurveyPlot};

// Square feet in one শতক (decimal of land).
inline constexpr double kSquareFeetPerShatak = 435.6;
// The label height in feet that counts as automatic.
inline constexpr double kDefaultLabelHeightFt = 8.0;
inline constexpr int kDefaultHintMs = 2500;

// What a tap or drag on the canvas hit: kind "plot" (item plot, point corner), "current" (item
// 0, point of the outline in progress), "line", "activeLine", "marker", "survey" and, from the
// calibration tool, "calib".
struct DragTarget {
    std::string kind;
    int item = 0;
    int point = 0;
    bool operator==(const DragTarget&) const = default;
};

struct DragCandidate {
    DragTarget target;
    EasyPoint position;
};

// One undo step: a label and the JSON text of the whole drawing at that moment.
struct HistoryEntry {
    std::string label;
    std::string drawingJson;
};

inline constexpr std::size_t kEditHistoryLimit = 40;

// At most 40 entries and a cursor (-1 when empty). A new entry drops the redo branch.
class EditHistory {
  public:
    void push(const EasyDrawing& drawing, std::string label);
    void clear();
    // Moves the cursor to `index`; false (nothing moved) for an index outside the entries.
    bool moveTo(int index);
    // Reads entry `index` into `drawing` and moves the cursor there, giving the entry's label;
    // none, with the drawing and the cursor untouched, for an index outside the entries or an
    // entry whose drawing cannot be read.
    std::optional<std::string> jumpTo(EasyDrawing& drawing, int index);
    // Gives the current entry another label (nothing while empty).
    void relabelCurrent(std::string label);

    const std::vector<HistoryEntry>& entries() const { return entries_; }
    int cursor() const { return cursor_; }
    int size() const { return static_cast<int>(entries_.size()); }
    const HistoryEntry* current() const;

  private:
    std::vector<HistoryEntry> entries_;
    int cursor_ = -1;
};

// The selection: keys in the order they were added, no repeats.
class SelectionSet {
  public:
    bool contains(const std::string& key) const;
    // False when the key was already in.
    bool add(const std::string& key);
    bool remove(const std::string& key);
    void clear() { keys_.clear(); }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    const std::vector<std::string>& keys() const { return keys_; }
    bool operator==(const SelectionSet&) const = default;

  private:
    std::vector<std::string> keys_;
};

// A manual two-way split in progress: the plot being cut and the straight cut line across it
// (map pixels).
struct ManualCutLine {
    int plotIndex = -1;
    EasyPoint start;
    EasyPoint end;
    // Tells one laid cut from the next (the fine adjustment starts afresh for a new one).
    std::uint64_t id = 0;
};

// The automatic label height in feet for a map scale (inches per mile): base × 16 ÷ value ×
// factor, limited to 0.05..500; none when the value is not a positive finite number.
using measuring::labelScaleForFeetPerPixel;

// The absolute shoelace area of the points in square feet at `feetPerPixel`; fewer than three
// points give 0.
double polygonAreaSqft(const std::vector<EasyPoint>& points, double feetPerPixel);

class EasyWorkspaceModel : public framework::ChangeNotifier, public EasyAutosaveWorkspace {
  public:
    using HintCallback = std::function<void(const QString& text, int durationMs)>;

    // The first history entry of a new model.
    static inline const std::string kFirstEntryLabel = "শুরু";

    EasyWorkspaceModel();
    ~EasyWorkspaceModel() override;

    // ---- the persistent project ----
    // The drawing, settings, user presets, map type, uploaded file name, project identity, map
    // scale (inches per mile, DPI and its source), PDF scale and geo underlay.
    EasyProject project;
    EasyDrawing& drawing() { return project.drawing; }
    const EasyDrawing& drawing() const { return project.drawing; }
    MeasureViewSettings& settings() { return project.settings; }
    const MeasureViewSettings& settings() const { return project.settings; }
    EditHistory history;
    // The scanned map underlays (at most two).
    std::vector<mapfolders::MapImageLayer> maps;
    // The label height base of the measure display defaults (feet at 16 inches per mile).
    double labelBase = 7.0;

    // ---- view ----
    // Zoom (view pixels per map pixel), offset, turn (radians) and the canvas size.
    EasyViewState view;
    // The map point a view point shows, and the view point turned back about the view's centre.
    ViewPoint viewToImage(ViewPoint point) const { return view.viewToImage(point); }
    ViewPoint unrotateViewPoint(ViewPoint point) const { return view.unrotateViewPoint(point); }
    // The placed maps' rectangles together, else the drawing's points with a margin, else the
    // square (0, 0)-(1000, 1000); map pixels.
    ViewRect contentBounds() const { return easyContentBounds(project.drawing, maps); }
    // Over the geo underlay only: the view on that place at the web-map zoom (3 to 22), then
    // the listeners are told. Nothing without an underlay.
    void setGeoView(double lat, double lon, double zoom);
    // The view's web-map zoom and the place at its centre over the geo underlay; none without
    // one (or without a view size, for the centre).
    std::optional<double> geoZoom() const;
    std::optional<GeoFrame::LatLon> viewCenterLatLon() const;
    // Keeps the view's centre and zoom as the underlay's stored view, when both are known.
    void storeGeoView();
    // The geo underlay's stored form with the view as it is now; null without an underlay.
    Json backgroundJson();
    // The KMZ bytes of the geo underlay's overlay, when one is laid.
    mapfolders::SourceBytes geoOverlayKmz;

    // ---- tools ----
    std::string toolMode = toolmode::kPan;
    std::optional<EasyPoint> previewPoint;
    std::vector<EasyPoint> pointRedo;
    std::vector<EasyPoint> activeLine;
    std::vector<EasyPoint> activeLineRedo;
    std::vector<EasyPoint> scaleLine;
    SelectionSet selection;
    SelectionSet lastSelection;
    std::optional<QRectF> selectionBox;
    bool selectionSubtract = false;
    std::string selectionShape = "box";  // "box", "lasso" or "fence"
    bool selectionCrossing = false;
    std::vector<EasyPoint> selectionPath;
    std::optional<DragTarget> grabbedTarget;
    std::optional<EasyPoint> circleInProgress;
    std::vector<EasyPoint> dimensionPicks;
    bool dimensionAwaitingPlacement = false;
    int moveIndex = -1;
    int pointMoveIndex = -1;
    std::optional<ManualCutLine> manualPartition;
    int activeSurveyPoint = -1;
    std::optional<int> shapeEdit;
    std::optional<EasyPlot> shapeEditPlot;
    // Copied objects: (kind, item JSON).
    std::vector<std::pair<std::string, Json>> clipboard;
    // The manage action under way: "edit", "delete", "copy", "move", "paste" or none.
    std::optional<std::string> editAction;
    // The points picked by the calibration tool.
    std::vector<EasyPoint> calibrationPoints;
    // The canvas painter's last manual split with the inputs it was made from (its own record);
    // kept between paints and replaced when those inputs change.
    mutable std::shared_ptr<const void> manualSplitCache;

    // ---- canvas gestures (grabbedTarget above is the point that carries the corner pin) ----
    // The point a drag stays snapped to, and the one the snap indicator shows (only while the
    // current position is snapped).
    std::optional<DragTarget> keptSnap;
    std::optional<DragTarget> snapIndicator;
    // The view position of the finger during a drag; the magnifier follows it.
    std::optional<ViewPoint> dragFocus;
    // Set by a vertex drag that moved the point; the release takes it.
    bool lastDragMark = false;
    // The vertex the select tool grabbed on a selected item.
    std::optional<DragTarget> selectGrab;
    void clearSnapIndicator() {
        keptSnap.reset();
        snapIndicator.reset();
    }

    // ---- bindings set by the screen ----
    HintCallback onHint;
    std::function<void()> onChanged;

    // ---- operations ----
    // Switches the tool mode and drops the transient state of the mode left; notifies.
    void setToolMode(const std::string& mode);
    // A history entry of the drawing, then the changed callback, then a notification.
    void commit(const std::string& label);
    void showHint(const QString& text, int durationMs = kDefaultHintMs);
    // Empties every drawing list, drops the survey frame and the calibration, the survey point
    // pick, the line in progress, the point redo, the selection and the grabbed target;
    // notifies. No history entry (the callers commit).
    void clearDrawing();
    // Lets the automatic label height follow a new map scale (inches per mile).
    void applyMapScaleToLabels(double inchPerMile, std::optional<double> previousInchPerMile);
    // Every point that can be grabbed, in the fixed order (plots, outline in progress, lines,
    // line in progress, markers, survey points); hidden objects are skipped but keep their
    // indexes.
    std::vector<DragCandidate> dragTargets(bool includeMarkers = true) const;
    // The keys of everything that can be selected: visible plots ("circle:" with circle data,
    // else "plot:"), lines, texts, and dimensions with at least two points.
    std::vector<std::string> selectableKeys() const;

    // Moves the history cursor to `index` and puts that entry's drawing back: the grab, the move
    // and the selection are dropped, the autosave is armed, listeners are notified and a hint
    // names the entry. Nothing for an index outside the history.
    void jumpToHistoryEntry(int index);
    // Replaces the plot at `index` by `newPlots` (keeping the dimensions tied to plot indexes
    // right) and commits `label`. Nothing for an index outside the plots.
    void replacePlotWith(int index, std::vector<EasyPlot> newPlots, const std::string& label);
    // The dimensions as they stand once plot `index` gives its place to `newPlotCount` plots:
    // its automatic side and diagonal dimensions go, its other ones keep their points but no
    // longer follow a plot, and those of the plots after it follow them to their new indexes.
    void reindexDimensionsForReplacedPlot(int index, int newPlotCount);
    // The position of the point a target names; none when it no longer exists.
    std::optional<EasyPoint> resolvePoint(const DragTarget& target) const;
    // Sets the point a target names; false when it names nothing.
    bool setPointOf(const DragTarget& target, EasyPoint point);
    // Zooms the view by `factor` keeping the view point `focus` where it is; over a geo underlay
    // the zoom stays between web-map levels 3 and 22 (nothing happens at a limit). Notifies.
    void zoomAt(ViewPoint focus, double factor);

    // ---- derived values ----
    // At least one map, a survey frame or a geo underlay.
    bool hasBase() const;
    // A base, or anything drawn.
    bool hasContent() const { return hasBase() || !drawing().isEmpty(); }
    // The total area (শতক) of the plots that are no roads, plus the outline in progress when it
    // has three points or more.
    double totalShatak() const;
    // The outline in progress (with the draw tool's cursor point appended) in শতক.
    double currentPlotShatak() const;
    int finishedPlotCount() const { return static_cast<int>(drawing().plots.size()); }

    // Closes the map sources of every map layer.
    void closeMapSources();

    // ---- what the autosave reads ----
    const EasyProject& autosaveProject() const override { return project; }
    const std::vector<mapfolders::MapImageLayer>& autosaveMapLayers() const override {
        return maps;
    }
    int autosaveHistoryCursor() const override { return history.cursor(); }
    int autosaveHistoryLength() const override { return history.size(); }
    mapfolders::SourceBytes autosaveGeoOverlayKmz() const override { return geoOverlayKmz; }
    // The project record, the geo underlay's stored view refreshed from the view first.
    Json toProjectJson() override;
    // Reads a project record into the model (the drawing, scale, map values, settings and presets
    // by the reading rules), drops the transient tool state, records "Recent Project লোড" and
    // notifies. A value of the wrong kind throws EasyFormatError and leaves the model as it was.
    // The tool mode, the maps, the geo overlay and the view are not touched.
    void loadProjectJson(const Json& record);
};

}  // namespace quillmark::easy
