#pragma once
// A recorded path as the display lists keep it: a flat list of numbers in which each segment is
// a verb followed by its numbers (0 moveTo: 2, 1 lineTo: 2, 2 quadTo: 4, 3 cubicTo: 6, 4 close and
// any other verb: none). Folding a display list into a page recording walks it segment by
// segment; a clip is written as the path's bounding box.

#include <functional>
#include <vector>

#include "export/drawing/drawing_recording.h"

namespace quillmark {

struct VectorPath {
    std::vector<double> numbers;

    // Calls `visit` (verb, numbers) for every segment in order. A last segment cut short by the
    // end of the list is visited with the numbers that remain.
    void forEachSegment(
        const std::function<void(int verb, const std::vector<double>& numbers)>& visit) const;

    // The box of every (x, y) pair of every segment (control points included, so a curve's box is
    // that of its control polygon); (0, 0, 0, 0) for a path without points.
    PageRect bounds() const;
};

// The path's segments as path ops.
PathOps pathOpsOf(const VectorPath& path);

}  // namespace quillmark
