#pragma once
// Masks made from polygons drawn on the canvas: a rectangle's corners, a world polygon turned
// into a mask of each target sheet in that sheet's image pixels, and the sheets a workspace crop
// reaches. A mask is fixed to the sheet's image, so moving or re-joining the sheet later moves
// the erased or cropped area with it; the sheet's file never changes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

// (left, top), (right, top), (right, bottom), (left, bottom).
std::vector<SheetPoint> rectCorners(const SheetRect& rect);

// The rectangle spanned by two points.
SheetRect spannedRect(SheetPoint a, SheetPoint b);

// The world polygon in the sheet's image pixels as a mask of `kind` (radius 0) appended to its
// masks. False, with nothing added, when the placement cannot be inverted or a mapped point
// would not be finite.
bool appendPolygonMask(SheetLayer& sheet, const std::string& kind,
                       const std::vector<SheetPoint>& worldPolygon);

// Appends the mask to every target of the project that exists (ids without a sheet are passed
// over); answers how many sheets took it.
int appendPolygonMasks(SpliceProject& project, const std::string& kind,
                       const std::vector<SheetPoint>& worldPolygon,
                       const std::vector<std::int64_t>& targets);

// Every sheet with an image, visible or not, in project order (what a workspace crop reaches).
std::vector<std::int64_t> sheetsWithImage(const SpliceProject& project);

}  // namespace quillmark::sheets
