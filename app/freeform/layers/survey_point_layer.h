#pragma once
// The survey reference points of an imported total-station or RTK file marked on the canvas: a
// ring and a cross at each point with its id beside it, so the plot can be drawn or checked
// against them. Only points on or near the visible canvas are drawn, and ids are left out when
// there are very many points or in the magnifier.

#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr double kSurveyPointLayerOrder = 700;
// Above this many points the ids are not written.
inline constexpr std::size_t kSurveyPointIdLimit = 600;

// Shown in the result and partition phases while the points are not hidden and there are some.
CanvasLayer surveyPointLayer();
void paintSurveyPoints(QPainter& painter, const CanvasPaintContext& context);

// Adds the layer to the "survey" group.
void installSurveyPointLayer(const CommandGroupList& groups);

}  // namespace quillmark::freeform
