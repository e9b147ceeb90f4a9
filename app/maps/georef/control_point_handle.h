#pragma once
// The draggable handle of the selected control point: a box 96 wide and 128 high whose top
// centre stands on the point. A drag anywhere in the box reports its start, every movement since
// the previous one, and its end (or cancellation). A press lifts the grip over 180 ms
// ("handle-press"); each time the handle is shown its grip grows in over 260 ms
// ("handle-appear").

#include <QPointF>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace quillmark::georef {

inline constexpr int kHandleWidth = 96;
inline constexpr int kHandleHeight = 128;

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
    // The two animation values the grip is painted from, each 0 to 1.
    double pressValue() const { return press_; }
    double appearValue() const { return appear_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void endDrag();
    void animatePress(bool down);

    QColor accent_;
    Actions actions_;
    bool dragging_ = false;
    QPointF last_;
    double press_ = 0;
    double appear_ = 1;
    QVariantAnimation* pressAnimation_ = nullptr;
    QVariantAnimation* appearAnimation_ = nullptr;
};

}  // namespace quillmark::georef
