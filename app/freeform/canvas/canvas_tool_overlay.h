#pragma once
// The drawing of the active canvas tool, painted over every layer. A tool that draws something of
// its own (a rubber band, a pending point) implements this beside `CanvasTool`; the painter asks
// the active tool for it on every pass, in the magnifier too.

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

class CanvasToolOverlay {
  public:
    virtual ~CanvasToolOverlay() = default;
    virtual void paintOverlay(QPainter& painter, const CanvasPaintContext& context) const = 0;
};

}  // namespace quillmark::freeform
