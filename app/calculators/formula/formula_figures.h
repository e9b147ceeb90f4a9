#pragma once
// The small line drawings of the formula cards: one of eleven fixed figures, chosen by id, drawn
// in its own design box (x to the right, y down) and scaled into whatever box it is given with
// 8 design units of margin on every side. Pure: the picture depends only on the id and the box.

#include <QColor>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;

namespace quillmark {

// The recognised ids, in the order of the figure table.
const QStringList& formulaFigureIds();
bool isFormulaFigureId(const QString& id);

// The design box of an id (width × height); 100 × 100 for an unrecognised one.
QSizeF figureDesignBox(const QString& id);

// Where the figure lands in a box of `size`: the scale and the offset of the design box's
// origin. The scale is the smaller of W ÷ (w + 16) and H ÷ (h + 16), never below 0.
struct FigureFit {
    double scale = 0.0;
    QPointF offset;
};
FigureFit fitFigure(const QString& id, const QSizeF& size);

// The stroke of the figures: the colour and width with round caps and joins.
QPen figureStroke(const QColor& colour, double width);

// The drawing operations, in design units on the already scaled painter.
void drawFigurePolygon(QPainter& painter, const QList<QPointF>& points, const QColor& colour);
void drawDashedSegment(QPainter& painter, const QPointF& from, const QPointF& to,
                       const QColor& colour, double width, double dashLength);
void drawFigureLabel(QPainter& painter, const QString& text, const QPointF& anchor,
                     const QColor& colour, double size, double rotation = 0.0);

// The dashes of a dashed segment of length `length`: one from t to min(t + d, L) for
// t = 0, 2d, 4d, … while t < L; none when the length is 0.
QList<QPair<double, double>> dashSpans(double length, double dashLength);

// The painter of one figure id.
class FormulaFigurePainter {
  public:
    explicit FormulaFigurePainter(QString id) : id_(std::move(id)) {}
    const QString& id() const { return id_; }
    // Draws the figure fitted into a box of `size` with its top-left at the painter's origin.
    void paint(QPainter& painter, const QSizeF& size) const;
    // Whether replacing `previous` by this painter needs a repaint: only when the ids differ.
    bool shouldRepaint(const FormulaFigurePainter& previous) const { return previous.id_ != id_; }

  private:
    void drawFigure(QPainter& painter) const;
    QString id_;
};

// The figure as an element: repaints when the id or its size changes.
class FormulaFigureView : public QWidget {
    Q_OBJECT
  public:
    explicit FormulaFigureView(const QString& id, QWidget* parent = nullptr);
    const FormulaFigurePainter& figure() const { return figure_; }
    // Replaces the painter; answers whether that asked for a repaint.
    bool setFigure(const FormulaFigurePainter& figure);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    FormulaFigurePainter figure_;
};

}  // namespace quillmark
