#pragma once
// Where a sheet lies on the common canvas plane: its placed corners, its outline after its crop
// ("keep") masks, the image rectangle under a canvas rectangle, the bounds of the visible sheets,
// and the convex clipping these rest on.

#include <array>
#include <optional>
#include <vector>

#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {


// At least three points, not all on one line, turning one way throughout (1e-12 tolerance).
bool isConvexPolygon(const SheetPolygon& points);
// Sutherland–Hodgman against a convex clip polygon of either winding; empty when either has
// fewer than three points or fewer than three remain.
SheetPolygon clipToConvexPolygon(const SheetPolygon& subject, const SheetPolygon& clip);
// Where the segment p1–p2 meets the line through q1 and q2; p2 for parallel lines.
SheetPoint segmentLineIntersection(SheetPoint p1, SheetPoint p2, SheetPoint q1, SheetPoint q2);

// The smallest rectangle holding the outlines of the visible sheets that have an image (a sheet
// whose crop leaves nothing counts with its full corners); none when no sheet counts.
template <class Layer>
std::optional<SheetRect> visibleSheetsBounds(const std::vector<const Layer*>& sheets);

// Replaces an affine placement by its nearest similarity about the image centre; nothing
// without one.
void bakeAffinePlacement(SheetLayer& sheet);

}  // namespace quillmark::sheets
