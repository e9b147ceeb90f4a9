#pragma once
// What the kit draws around an element, outside its own rectangle (glows, focus rings, card
// shadows): a sibling widget that follows the element's place and stacking and paints just below
// it. Graphics effects are not used for this: pages fade with an opacity effect during their
// transitions, and Qt widgets cannot nest graphics effects.

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPainter;

namespace quillmark {

class KitDecoration : public QWidget {
    Q_OBJECT
  public:
    // Paints around the element; `element` is the element's rectangle in the decoration's
    // coordinates.
    using Painter = std::function<void(QPainter& painter, const QRectF& element)>;

    // Follows `element` (and goes with it); reaches `outset` beyond it on each side.
    KitDecoration(QWidget* element, QMargins outset, Painter paint);

    QWidget* element() const { return element_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void follow();
    QPointer<QWidget> element_;
    QMargins outset_;
    Painter paint_;
};

// A soft shadow of a rounded rectangle: the colour spread over `blur` pixels around the shape,
// moved down by `dy`.
void paintSoftShadow(QPainter& painter, const QRectF& shape, double radius, const QColor& colour,
                     double blur, double dy);

}  // namespace quillmark
