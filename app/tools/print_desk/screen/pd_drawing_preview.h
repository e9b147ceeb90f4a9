#pragma once
// A small picture of a plot drawing element as it prints: the element's box on paper, the plot
// drawing fitted into it the way the page fits it, painted with the element's own colours, line
// and label multipliers and fixed sizes. The style and size cards show it above their controls,
// so a colour or size choice is seen before the page is looked at.

#include <QColor>
#include <QSizeF>
#include <QWidget>
#include <memory>
#include <optional>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/render/pd_payload_painter.h"
#include "tools/print_desk/print_page_names.h"

class QPainter;

namespace quillmark::printdesk {

// Paints `element` (a drawing whose payload is not a vector) at `scale` preview pixels per page
// unit, its box centred in the painter's size on a `paper` fill; the drawing inside is fitted to
// the box and centred, as on the page. Pictures of the drawing come from `images` (skipped
// without one or while not decoded). Nothing but the paper for an element without a payload
// size, a vector payload or a scale that is not above 0.
class PdDrawingPreviewPainter {
  public:
    PdDrawingPreviewPainter(std::shared_ptr<const PdElement> element, double scale, QColor paper,
                            PdImageCache* images = nullptr);
    void paint(QPainter& painter, QSizeF size) const;
    // True when `old` shows another element object, another scale (not-a-number always counts
    // as changed), another paper colour or uses another image cache.
    bool shouldRepaint(const PdDrawingPreviewPainter& old) const;

    const std::shared_ptr<const PdElement>& element() const { return element_; }
    double scale() const { return scale_; }
    const QColor& paper() const { return paper_; }
    PdImageCache* images() const { return images_; }

  private:
    std::shared_ptr<const PdElement> element_;
    double scale_ = 1;
    QColor paper_;
    PdImageCache* images_ = nullptr;
    // The drawing's recorded ops, made at the first paint and kept while the painter stays.
    std::shared_ptr<std::optional<PayloadPicture>> picture_;
};

// Preview pixels per page unit that fit an element box of w x h into `size` less `margin` on
// each side; 0 when either side of the box or of the room is not above 0.
double drawingPreviewScale(QSizeF size, double w, double h, double margin = 6);

// The widget that shows the preview (key "pd-drawing-preview"). A new element or paper colour,
// or a new size of the widget (a new scale), gives a new painter, which repaints only when it
// differs from the one before.
class PdDrawingPreviewCanvas : public QWidget {
  public:
    explicit PdDrawingPreviewCanvas(QWidget* parent = nullptr);
    void setElement(std::shared_ptr<const PdElement> element, QColor paper = QColor(Qt::white),
                    PdImageCache* images = nullptr);
    void setPainter(PdDrawingPreviewPainter painter);
    const std::optional<PdDrawingPreviewPainter>& painter() const { return painter_; }
    // How many repaints the canvas asked for.
    int repaintRequests() const { return repaints_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuildPainter();
    std::shared_ptr<const PdElement> element_;
    QColor paper_ = Qt::white;
    PdImageCache* images_ = nullptr;
    std::optional<PdDrawingPreviewPainter> painter_;
    int repaints_ = 0;
};

}  // namespace quillmark::printdesk
