#pragma once
// The drawings of the area calculator's shapes: the small shape icon of the tiles and of the
// large preview, and the help figure of one input that marks that input's measure in red.

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>

#include "framework/listenable.h"

class QPainter;

namespace quillmark {
namespace framework {
template <class T>
class ImplicitValue;
}
}  // namespace quillmark

namespace quillmark::area {

struct AreaShape;

// Paints the icon of a shape into `area`: the outline (its 100 × 100 design box stretched over the
// area's width and height) closed, filled with the colour at 9 % and stroked; the inner lines
// dashed (5 on, 4 off) at 55 % and 0.7 × the stroke width. Shapes without outline points are drawn
// by id: the circle, the upper half circle 22 px below the middle, and otherwise an ellipse.
class ShapeIconPainter {
  public:
    ShapeIconPainter(const AreaShape& shape, const QColor& colour, double strokeWidth);
    void paint(QPainter& painter, const QRectF& area) const;

  private:
    const AreaShape& shape_;
    QColor colour_;
    double strokeWidth_;
};

// A widget that shows a shape's icon and repaints when the shape or the colour changes.
class ShapeIconView : public QWidget {
    Q_OBJECT
  public:
    ShapeIconView(const QString& shapeId, const QColor& colour, double strokeWidth,
                  QWidget* parent = nullptr);

    QString shapeId() const { return shapeId_; }
    QColor colour() const { return colour_; }
    double strokeWidth() const { return strokeWidth_; }
    void setShape(const QString& shapeId);
    void setColour(const QColor& colour);
    void setStrokeWidth(double width);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString shapeId_;
    QColor colour_;
    double strokeWidth_;
};

// The help figure of one input: the shape in grey in the largest square that fits, its guide
// lines dashed, and the input's segment drawn in red from its start to its end as the figure
// first shows (900 ms), with red dots at its start and its current end. A key without a segment
// gets no red line.
class ShapeFigure : public QWidget {
    Q_OBJECT
  public:
    ShapeFigure(const QString& shapeId, const QString& key, QWidget* parent = nullptr);
    ~ShapeFigure() override;

    // How far the red segment is drawn (0 to 1).
    double progress() const;
    // The square the design box is drawn into.
    QRectF figureSquare() const;
    // The red segment in widget coordinates as drawn now, or an empty line without a segment.
    QLineF markedSegment() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QString shapeId_;
    QString key_;
    bool started_ = false;
    std::unique_ptr<framework::ImplicitValue<double>> progress_;
    framework::ListenerHandle tick_;
};

}  // namespace quillmark::area
