#pragma once
// The two markers the outline and annotation tools draw on the canvas: the snap target (a green
// ring and dot with its kind's label above, and a dashed guide from the point it was derived
// from) and the small red snap square of a snapped end.

#include <optional>
#include <string>

#include "freeform/groups/workspace_side_records.h"
#include "freeform/workspace/workspace_types.h"

class QColor;
class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr unsigned kSnapTargetColour = 0xFF10B981;
inline constexpr unsigned kSnapLabelColour = 0xFF047857;
inline constexpr unsigned kSnapSquareColour = 0xFFEF4444;

// At the target's canvas position: the guide from `reference` (when given), the ring, the dot and
// the label of the target's kind (left out in the magnifier, which shows no text).
void drawSnapTarget(QPainter& painter, const CanvasPaintContext& context, const SnapTarget& target,
                    std::optional<CanvasPoint> reference = std::nullopt);

// A 7 x 7 pixel red square around the point; nothing for none.
void drawSnapSquare(QPainter& painter, const CanvasPaintContext& context,
                    std::optional<CanvasPoint> point);

}  // namespace quillmark::freeform
