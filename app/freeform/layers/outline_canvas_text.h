#pragma once
// Every caption of the Freeform canvas goes through `drawCanvasText`: one text centred on an
// anchor (canvas pixels), optionally rotated about it, on a pill or with a light halo, in the
// canvas family "SolaimanLipi" (line height 1.15, weight 700 bold or 500 regular). Layers that
// size caption boxes before drawing measure with `measureTextWidth`, which lays each distinct
// text out once at a reference size and scales linearly.
//
// `captionStyleFor` and `lengthCaption` give segment captions their colours and sizes by the
// workflow stage: dark with a halo while measuring, white on a dark pill while drawing and in
// the result, the caption's own or the global colour in the partition phase.

#include <QColor>
#include <QPointF>
#include <cstddef>
#include <optional>
#include <string>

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

struct CanvasTextOptions {
    std::optional<QColor> halo;
    std::optional<QColor> background;
    std::optional<QColor> border;  // drawn only with a background
    double padX = 4;
    double padY = 2;
    bool bold = true;
    double rotation = 0;  // radians, about the anchor
};

// Draws `text` centred on `position`. Nothing for an empty text or a size that is not a number,
// infinite or below 1; sizes above 400 are drawn at 400. Lines of a multi-line text are laid
// under one another.
void drawCanvasText(QPainter& painter, const std::string& text, QPointF position,
                    const QColor& colour, double size, const CanvasTextOptions& options = {});

// The width of `text` at `size` (same unit as the size), bold (weight 700) or regular (400).
// Widths are cached per weight and text for the program run; the cache is emptied whenever it
// grows beyond 4,000 entries.
double measureTextWidth(const std::string& text, double size, bool bold = false);

// How much taller than its nominal size a canvas text is drawn so that its digits stand the
// nominal size; layouts that stack lines of text space them by it.
double canvasGlyphScale();
// Entries now in the width cache (for tests of its bound).
std::size_t measureTextCacheSize();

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
