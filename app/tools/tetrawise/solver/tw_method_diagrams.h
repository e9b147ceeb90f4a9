#pragma once
// Two small explanatory drawings of the quadrilateral screens: the tie-line corner diagram (which
// two sides a and b run from the chosen corner and where the tie-line c joins their ends, drawn
// in 240 x 110 units stretched to the box) and the cut-method thumbnail (a sample plot divided by
// one cut method, with the mark of its reference, drawn in 124 x 84 units kept in proportion and
// centred).

#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <string>

#include "tools/tetrawise/solver/tw_work_state.h"

class QPainter;

namespace quillmark::tetrawise {

// The text (weight 700, line height 1.15) with its top-left at (x - w/2, y - 0.8 h).
void drawTwDiagramText(QPainter& painter, const QString& text, const QPointF& position,
                       const QColor& colour, double size);
// The text in weight 800 centred on the point over a white rounded plate (alpha 230) as high as
// the laid-out text and 4 units wider; drawn in the painter's current transform.
void drawCentredPlateLabel(QPainter& painter, const QString& text, const QPointF& centre,
                           const QColor& colour = QColor(0xB4, 0x53, 0x09), double size = 9);
// a when a.y < b.y, else b (also on a tie or a y that is not a number): folded over a list it
// gives the top-most point, the last of several at the same height.
TwPt upperOfTwoPoints(const TwPt& a, const TwPt& b);

void paintTwTieLineCornerDiagram(QPainter& painter, const QSizeF& size, const std::string& corner);
void paintTwCutModeThumbnail(QPainter& painter, const QSizeF& size, TwCutMode mode);

// The two drawings as widgets that repaint when their input changes.
class TwTieLineCornerDiagram : public QWidget {
  public:
    explicit TwTieLineCornerDiagram(std::string corner = "A", QWidget* parent = nullptr);
    void setCorner(const std::string& corner);
    const std::string& corner() const { return corner_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 110 / 240; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string corner_;
};

class TwCutModeThumbnail : public QWidget {
  public:
    explicit TwCutModeThumbnail(TwCutMode mode, bool selected = false, QWidget* parent = nullptr);
    void setMode(TwCutMode mode);
    // The selected flag of the card; it does not change the drawing.
    void setSelected(bool selected) { selected_ = selected; }
    TwCutMode mode() const { return mode_; }
    bool selected() const { return selected_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 84 / 124; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TwCutMode mode_;
    bool selected_;
};

}  // namespace quillmark::tetrawise
