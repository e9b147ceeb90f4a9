#pragma once
// Small geometric services of the measuring editor's canvas: whether an outline belongs to a drawn
// lasso or is touched by a drawn fence, which corner of the selected plots and lines lies under
// the pointer, and the deletion of the active corner point (the point pin's delete button).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

struct MeasureCanvasGesture;

inline constexpr const char* kCornerDeleteLabel = "কোণের পয়েন্ট মুছুন";
inline constexpr const char* kCornerDeleteRefused = "এই পয়েন্ট মুছলে সীমানা অসম্পূর্ণ হবে";

// The drawn area selection: the lasso (a closed polygon) or the fence (an open polyline) through
// the same points, and for the lasso whether it selects by crossing instead of by window.
struct AreaSelectionPath {
    std::vector<MeasurePoint> points;
    bool fence = false;
    bool crossing = false;
};

// Segment pq against rs: crossing or touching, an end lying on the other segment and collinear
// overlap included.
bool segmentsIntersect(MeasurePoint p, MeasurePoint q, MeasurePoint r, MeasurePoint s);

// Some segment of A meets some segment of B. A polyline of n points has n segments when closed
// (the last joins the first) and n - 1 when open; a single point is the segment from it to itself.
bool polylinesCross(const std::vector<MeasurePoint>& a, bool aClosed,
                    const std::vector<MeasurePoint>& b, bool bClosed);

// Even-odd rule; a polygon of fewer than 3 points holds nothing.
bool pointInPolygonEvenOdd(MeasurePoint p, const std::vector<MeasurePoint>& polygon);

// Whether an outline (an area when `isArea`) belongs to the selection path: a window lasso holds
// all of its points, a crossing lasso any point, meets it, or lies wholly inside the outline; a
// fence meets it or, for an area, runs inside it. An empty outline never belongs.
bool lassoMemberTest(const AreaSelectionPath& path, const std::vector<MeasurePoint>& outline,
                     bool isArea);

// The nearest corner within 18 screen pixels of `p` of the selected visible plots and lines
// (items of a table group left out), as {item, vertex}; of equally near corners the first found.
std::optional<std::pair<std::size_t, std::size_t>> nearestSelectedVertex(
    const MeasureEditorState& state, MeasurePoint p);

// The smallest number of points an item of this kind keeps: 3 for plots and circles, else 2.
std::size_t minimumItemPoints(const std::string& kind);

// Removes vertex `vertex` of the point list of `item` (-1 the plot draft, -2 the line draft,
// else an item index), keeping the per-side data (bulges, styles, hidden sides) aligned.
void removeVertexAt(MeasureEditorState& state, int item, std::size_t vertex);

// The point pin's delete button: removes the active corner in one undo step "কোণের পয়েন্ট মুছুন",
// hides the pin and asks for the autosave. An item that would drop below its minimum keeps the
// point and the toast "এই পয়েন্ট মুছলে সীমানা অসম্পূর্ণ হবে" is shown. Drafts have no minimum.
void deleteActiveVertex(MeasureEditorState& state, MeasureCanvasGesture& gesture);

}  // namespace quillmark::primer
