#pragma once
// The canvas text itself (`drawCanvasText`, `measureTextWidth`) lives with the canvas; here
// `captionStyleFor` and `lengthCaption` give segment captions their colours and sizes by the
// workflow stage: dark with a halo while measuring, white on a dark pill while drawing and in
// the result, the caption's own or the global colour in the partition phase.

#include <QColor>
#include <QPointF>
#include <cstddef>
#include <optional>
#include <string>

#include "freeform/canvas/canvas_pill_text.h"
#include "freeform/geometry/geometry_names.h"

class QPainter;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct AnnotationSizing;
struct CanvasPaintContext;

// The stage a caption's colours follow.
enum class WorkflowStage { drawing, inputting, result, partition };

// The stage of the workspace's phase: start and drawing -> drawing; inputting and calculating
// -> inputting; result -> result; partition -> partition.
WorkflowStage workflowStageOf(const FreeformWorkspace& workspace);

struct CaptionSpec {
    std::optional<double> fontSize;  // missing, 0 or NaN reads 10
    std::optional<std::string> color;
};

// Sizes in plan units; pixels are these times the zoom.
struct CaptionStyle {
    double angle = 0;  // radians in (-pi/2, pi/2]
    double size = 10;
    double padX = 4;
    double padY = 2;
    bool hasBackground = false;
    std::string backgroundColor = "#0f172a";
    std::string textColor = "#111827";
};

CaptionStyle captionStyleFor(const std::string& globalColor, const CaptionSpec& spec,
                             const AnnotationSizing& sizing, WorkflowStage stage,
                             const std::string& text, double dx, double dy, bool emphasis = false);

// The caption `text` of the segment a-b (plan points) at its midpoint, styled for the
// workspace's stage.
void lengthCaption(QPainter& painter, const CanvasPaintContext& context, PlanePoint a, PlanePoint b,
                   const std::string& text);

}  // namespace quillmark::freeform
