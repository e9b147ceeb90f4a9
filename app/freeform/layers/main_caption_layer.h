#pragma once
// The main plot's dag number and measured area written at the centre of the plot once it is
// computed.

#include "freeform/workspace/workspace_types.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr double kMainPlotCaptionLayerOrder = 690;

CanvasLayer mainPlotCaptionLayer();
void paintMainPlotCaption(QPainter& painter, const CanvasPaintContext& context);

}  // namespace quillmark::freeform
