#pragma once
// What a dragged rectangle, lasso or fence of the select tool selects: drawn items by their
// bounds, points and sides, and CAD entities by their bounds; and how the result joins the
// selection (added, or taken away in the removal mode, whole groups and tables at a time).

#include <QRectF>
#include <set>
#include <string>
#include <vector>

#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::cad {
class CadDrawing;
}

namespace quillmark::primer {

inline constexpr const char* kAreaNothingFound = "এই এলাকায় কিছু পাওয়া যায়নি";
// A circle's outline for lasso and fence tests has this many points.
inline constexpr int kCircleOutlinePoints = 32;

// The rectangles share an area; touching edges do not overlap.
bool rectsOverlap(const QRectF& a, const QRectF& b);
// `p` lies in the bounding box of segment ab, edges included.
bool pointInSegmentBox(MeasurePoint a, MeasurePoint b, MeasurePoint p);

// Whether the rectangle (any orientation) selects the item: by window, wholly inside (left and
// top edges count as inside, right and bottom as outside); by crossing, its bounds overlap and a
// point lies in it, or a side crosses a side of the rectangle, or it is a circle, or it is a
// plot holding the rectangle's centre. Items without bounds or hidden ("visible" false) never.
bool itemInRect(const MeasureItem& item, const QRectF& rect, bool crossing);

// The outline a lasso or fence tests: a circle as 32 points on the circle of its bounds, other
// items their own points.
std::vector<MeasurePoint> selectionOutline(const MeasureItem& item);

// The handles of the drawing's entities that the rectangle selects, in entity order: entities
// not deleted, not on a hidden layer, not flagged invisible and with bounds; by crossing those
// whose bounds overlap the rectangle or whose top-left corner it holds, by window those whose
// top-left and bottom-right corners it holds (left ≤ x < right, top ≤ y < bottom).
std::vector<std::string> cadHandlesInRect(const cad::CadDrawing& drawing, const QRectF& rect,
                                          bool crossing);

// Applies what matched: the selected side and CAD text end; outside the removal mode the items
// (widened to their groups and tables) and handles are added, in it they are taken away. The
// hint says "এই এলাকায় কিছু পাওয়া যায়নি" when nothing matched, else the selection status.
void applyAreaSelection(MeasureEditorState& state, const std::vector<std::size_t>& items,
                        const std::vector<std::string>& handles);

// The end of a rectangle drag of the select tool.
void selectInRect(MeasureEditorState& state, const QRectF& rect, bool crossing);
// The end of a lasso (fence false) or fence drag of the select tool.
void selectInPolygon(MeasureEditorState& state, const std::vector<MeasurePoint>& path, bool fence,
                     bool crossing);

}  // namespace quillmark::primer
