#pragma once
// The draggable handle of the selected control point: a box 96 wide and 128 high whose top
// centre stands on the point. A drag anywhere in the box reports its start, every movement since
// the previous one, and its end (or cancellation). The handle springs into view when it is shown
// for a point (260 ms, overshooting a little) and lifts while it is dragged (180 ms). It is drawn
// as a drop pin hanging from the point: a short stem, a white head with a green drop inside and
// the move glyph, over two soft shadows.

#include <QPointF>
#include <QWidget>
#include <functional>

class QPainterPath;
class QVariantAnimation;

namespace quillmark::georef {

inline constexpr int kHandleWidth = 96;
inline constexpr int kHandleHeight = 128;

// A pin's outline with its point at the origin and its round head of radius `r` below it.
QPainterPath teardropPath(double r);

class ControlPointHandle : public QWidget {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> onDragStart;
        std::function<void(QPointF)> onDragMove;
        std::function<void()> onDragEnd;
    };

    ControlPointHandle(QColor accent, Actions actions, QWidget* parent = nullptr);

    // Places the box so that its top centre is on `position` (parent coordinates).
    void setPosition(QPointF position);
    bool isDragging() const { return dragging_; }
    // The appear and lift values (0 to 1) the picture is drawn from, before their curves.
    double appearValue() const { return appear_; }
    double liftValue() const { return lift_; }
    QVariantAnimation* appearAnimation() const { return appearAnimation_; }
    QVariantAnimation* liftAnimation() const { return liftAnimation_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void endDrag();
    // Runs the appear animation from its start (at once to its end when motion is off).
    void appear();
    // Runs the lift animation forward (up) or in reverse (down).
    void runLift(bool up);

    QColor accent_;
    Actions actions_;
    bool dragging_ = false;
    QPointF last_;
    double appear_ = 0;
    double lift_ = 0;
    QVariantAnimation* appearAnimation_ = nullptr;
    QVariantAnimation* liftAnimation_ = nullptr;
};

}  // namespace quillmark::georef
