#pragma once
// Cutting a path into dashes along its contours, the walk the page replay and the memo's pictures
// share; each decides the lengths of its steps.

#include <QPainterPath>
#include <cstddef>
#include <functional>

namespace quillmark::drawing_export {

// Each contour of `path` (curves followed as fine polylines) is walked afresh from its start,
// on for step 0, off for step 1, and so on; step k runs `stepAt(k)` along the contour, a step of
// 0 or less draws nothing and does not move. A contour takes at most `maxSteps` steps.
QPainterPath cutIntoDashes(const QPainterPath& path,
                           const std::function<double(std::size_t)>& stepAt, std::size_t maxSteps);

}  // namespace quillmark::drawing_export
