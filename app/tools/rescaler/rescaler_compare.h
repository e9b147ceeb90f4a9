#pragma once
// How the Rescaler shows the current ("হাল") maps against the old ("সাবেক") ones: overlay view
// with one shared opacity of the current maps, or split view, where a vertical divider shows
// only the old maps left of it and the current maps over them right of it.

#include <cstdint>
#include <vector>

#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

// The current maps: every map outside the base group that has an image, in project order.
std::vector<std::int64_t> currentCompareMaps(const SheetProject& project);
// The opacity the panel shows: the first current map's, or 100 without one.
double compareOpacityValue(const SheetProject& project);
// The divider moved by dx screen pixels on a canvas `width` wide, kept within 0 … 1 (unchanged
// without a canvas width).
double draggedSplitAt(double splitAt, double dx, double width);

}  // namespace quillmark::sheets
