#pragma once
// The measurement written next to every side of the main boundary: the measured length, or
// "Tap" where it is still to be entered, and for curved sides the chord ("জ্যা") and the height
// ("h"). Dark text with a white halo while measuring (missing values in red), white on dark boxes
// in the result, coloured text in the partition phase, where a curved side gets one long caption
// following the curve outside the plot. Fully measured curved sides outside the partition phase
// get their two placed captions.

#include <optional>
#include <string>

#include "freeform/workspace/workspace_types.h"
#include "shell/enums/freeform_enums.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr double kSideCaptionLayerOrder = 600;

CanvasLayer sideCaptionLayer();
void paintSideCaptions(QPainter& painter, const CanvasPaintContext& context);

// The caption of a side. A length counts when present, not 0 and a number.
std::string sideCaptionText(std::optional<double> arcLength, bool curved,
                            std::optional<double> height, bool partition, LengthInputUnit unit,
                            std::optional<double> side);

}  // namespace quillmark::freeform
