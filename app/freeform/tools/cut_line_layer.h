#pragma once
// The canvas layer of the direct split: the plot to cut (dashed) or the two parts it would give
// (green and amber, with their areas), the line with its endless guide, the cut with its length,
// the lengths into which each cut side is divided, the pending first tap, the snap hint and the
// three handles of the line.

#include <QColor>
#include <QPointF>
#include <QString>

#include "freeform/workspace/workspace_types.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

// Layer order: on the canvas and in the magnifier, never in exported drawings.
inline constexpr double kCutPreviewLayerOrder = 950;

// A rounded caption box centred on `centre`, turned by `angle` (radians; kept upright), bold text
// of `size` pixels in `textColor` over `background` with a faint shadow; a white box gets a thin
// outline in the text colour.
void drawCutCaption(QPainter& painter, QPointF centre, const QString& text, QColor background,
                    QColor textColor, double angle, double size);

// Paints the open cut of the context's workspace; nothing without a cut that has a target.
void paintCutPreview(QPainter& painter, const CanvasPaintContext& context);

// The layer, visible in the partition phase.
CanvasLayer cutPreviewLayer();

}  // namespace quillmark::freeform
