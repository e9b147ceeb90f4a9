#pragma once
// The land figure: the plot outline with its corners, curved sides, measured lengths,
// diagonals, angle and tie-line marks and, after the calculation, its coloured parts. One
// painter serves the drawing canvas, the report's cover page and the saved picture; a second,
// smaller one draws one calculation part fitted into a box.

#include <QWidget>

#include "tools/land_measurement/lm_area.h"
#include "tools/land_measurement/lm_document.h"
#include "tools/land_measurement/lm_figure.h"

class QPainter;

namespace quillmark::landmeasure {

// Paints the whole figure into a canvas of the given logical size. With `exportView` the
// background is left to the caller.
void paintLandFigure(QPainter& painter, QSizeF size, const LandMeasureDocument& document,
                     const LandFigureView& view);

// Paints one calculation part (triangle, quadrilateral or curved side) into `box`.
void paintLandPartDiagram(QPainter& painter, const QRectF& box, const LandMeasureDocument& document,
                          const LandStep& step);

// The figure of the canvas: clipped to its size, painted with the given work state and view.
// Stateless between frames; `revision` is the screen's revision the values belong to, so a
// holder can tell whether a rebuilt painter shows anything new. The work state is referred to,
// not copied: it must outlive the painter (the screen's state does).
class LandCanvasPainter {
  public:
    LandCanvasPainter(const LandMeasureDocument& document, LandFigureView view, int revision = 0);
    void paint(QPainter& painter, QSizeF size) const;
    // True when `other` would paint something different.
    bool shouldRepaint(const LandCanvasPainter& other) const;
    int revision() const { return revision_; }
    const LandFigureView& view() const { return view_; }

  private:
    const LandMeasureDocument* document_;
    LandFigureView view_;
    int revision_ = 0;
};

// One calculation part in the largest square centred in the widget. Keeps its own copy of the
// work state, so it stays valid when the screen's document changes under it.
class LandPartDiagram : public QWidget {
  public:
    LandPartDiagram(const LandMeasureDocument& document, LandStep step, QWidget* parent = nullptr);
    const LandStep& step() const { return step_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    LandMeasureDocument document_;
    LandStep step_;
};

}  // namespace quillmark::landmeasure
