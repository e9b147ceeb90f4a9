#pragma once
// The frame a drawing handed to Print Desk gets on the page: what Print Desk places and what a
// tool that sends a drawing lays its labels out for, so that both agree.

#include <optional>
#include <utility>

#include "export/drawing/pd_json_names.h"

namespace quillmark::drawing_export {

// The size of a drawing's frame on the page.
std::pair<double, double> drawingFrameSize(int count, bool hasTable,
                                           std::optional<double> trueScale, double H, double W,
                                           double availH, double availW, double rotationDeg);
// Page units per drawing unit that print the drawing at its map scale; none without a scale.
std::optional<double> trueScaleFactor(const PdJson& scaleMap);

}  // namespace quillmark::drawing_export
