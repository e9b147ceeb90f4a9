#pragma once
// How a tap or drag on the measuring canvas is resolved: the snapped point, the item, side or
// vertex under the finger, and the side the bend tool acts on. Every tolerance is a fixed
// distance on the screen (screen pixels divided by the zoom), so picking feels the same at every
// zoom. Hit tests and snapping change nothing; pinning and starting a bend change the editor's
// state and repaint.

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_symbols.h"

namespace quillmark::cad {
class CadDrawing;
}

namespace quillmark::primer {

// Screen-pixel tolerances.
inline constexpr double kSnapTolerancePx = 24;
inline constexpr double kDraftClosingPx = 28;
inline constexpr double kDraftClosingShare = 0.45;
inline constexpr double kPinVertexPx = 22;
inline constexpr double kItemVertexPx = 14;
inline constexpr double kItemSidePx = 12;
inline constexpr double kSymbolMinPx = 14;
inline constexpr double kSideHitPx = 20;
inline constexpr double kSideModeHitPx = 34;
inline constexpr double kBendSidePx = 34;

inline constexpr const char* kBendNoSideToast = "বাহুর আরও কাছে ট্যাপ করুন";
inline constexpr const char* kBendWholeCurveHint =
    "এই প্লটে পুরো-প্লট বাঁক আছে · নিচে \"পুরো বাঁক সরান\" দিন";
inline constexpr const char* kBendSidePrefix = "বাহু ";
inline constexpr const char* kBendSideSuffix = " · সাদা হ্যান্ডেল টেনে বাঁকান";
inline constexpr const char* kBendPanel = "bend";

// Bend targets (and sides or pins of a draft) in the editor's item-index fields: the plot draft
// and the line draft take the two largest indexes, -1 and -2 as unsigned values.
inline constexpr std::size_t kPlotDraftTarget = static_cast<std::size_t>(-1);
inline constexpr std::size_t kLineDraftTarget = static_cast<std::size_t>(-2);

struct SnapOptions {
    bool allowDraftClosing = true;
    // The vertex being dragged (item index, vertex index), never a snap target.
    std::optional<std::pair<std::size_t, std::size_t>> leaveOut;
};

// The point to use for a tap or a drag: the plot draft's first corner when the tap closes it;
// else, with the drawing setting "snap" true, the nearest CAD snap point or visible item vertex
// (not of a dimension) strictly within 24 screen pixels (CAD first, then earlier items win ties);
// else the point itself.
MeasurePoint snapPoint(const MeasureEditorState& state, MeasurePoint point,
                       const SnapOptions& options = {});

// The plot draft's first corner when the draw tool's draft has at least 3 corners and the point
// lies within min(28 screen px, 0.45 × the shortest distance from the first corner to another
// corner) of it (equal counts); else none.
std::optional<MeasurePoint> draftClosingPoint(const MeasureEditorState& state, MeasurePoint point);

// The line draft in the line tool, else the plot draft.
const std::vector<MeasurePoint>& currentDraft(const MeasureEditorState& state);

// The nearest visible, undeleted CAD snap point strictly within `tolerance` drawing units (the
// first on a tie); the model's point index is sorted by x.
std::optional<MeasurePoint> nearestCadSnapPoint(const cad::CadDrawing& drawing, MeasurePoint point,
                                                double tolerance);

// The pan tool's tap: pins the vertex of a visible plot or line strictly nearest within 22
// screen pixels (earlier ones win ties), or clears the pin; repaints either way.
void pinNearestVertex(MeasureEditorState& state, MeasurePoint point);

// The item under the point: a label box of the last paint first, then the items from the top
// down (symbols by their size, areas by their inside, every item by its corners within 14 and
// its outline within 12 screen pixels).
std::optional<std::size_t> hitItem(const MeasureEditorState& state, MeasurePoint point);

// The side under the point among visible plots and lines (top down): within the caller's
// tolerance, else 34 screen pixels in the "side" target mode, else 20. In the "plot" target mode
// without a caller tolerance there is none; outside the "side" mode a point within 14 screen
// pixels of a corner picks no side of that item.
std::optional<MeasureSideRef> hitSide(const MeasureEditorState& state, MeasurePoint point,
                                      std::optional<double> tolerancePx = std::nullopt);

// The item a bend acts on: the plot draft (kPlotDraftTarget) or the line draft
// (kLineDraftTarget) with at least 2 points as an open line carrying the draft's bulges; a
// visible plot or line at an item index; else none.
std::optional<MeasureItem> bendTarget(const MeasureEditorState& state, std::size_t target);

// The side to bend: the plot draft, the line draft, then the items top down; the side strictly
// nearest within 34 screen pixels.
std::optional<MeasureSideRef> hitBendSide(const MeasureEditorState& state, MeasurePoint point);

// The bend tool's tap: the found side becomes the bend side and the selected side, the bend panel
// opens and the hint names the side; no side near: the toast "বাহুর আরও কাছে ট্যাপ করুন" and
// nothing changes.
void startBend(MeasureEditorState& state, MeasurePoint point);

// The shape of a side for the bend panel: "ব্যাসার্ধ … · চাপ …" for a curved side, "সোজা · …" for
// a straight one, lengths in the drawing's side-label units; empty without a positive scale.
std::string sideBendText(const MeasureItem& item, std::size_t side, double feetPerPixel,
                         const nlohmann::ordered_json& drawingSettings);

}  // namespace quillmark::primer
