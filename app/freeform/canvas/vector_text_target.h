#pragma once
// A paint device that keeps text as text: the vector page of the PDF writer. Canvas painters
// that draw names and captions hand their lines to it instead of the toolkit's text drawing,
// which such a device would only keep as a picture, so that the names stay selectable and copy
// back out of the PDF as the same text.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <optional>

namespace quillmark::freeform {

class VectorTextTarget {
  public:
    virtual ~VectorTextTarget() = default;
    // One line whose baseline starts at `origin` (painter units), in `font` and `colour`, with
    // the painter's opacity, clip and transform; an optional halo of `haloWidth` around it.
    virtual void drawTextRun(const QPainter& painter, const QString& text, QPointF origin,
                             const QFont& font, const QColor& colour,
                             std::optional<QColor> halo = std::nullopt, double haloWidth = 0) = 0;
};

// The painter's device when it keeps text as text, else null.
inline VectorTextTarget* vectorTextTargetOf(const QPainter& painter) {
    return dynamic_cast<VectorTextTarget*>(painter.device());
}

}  // namespace quillmark::freeform
