#pragma once
// Lets the user scroll what it holds by dragging with any pointer, the mouse included: a press of
// the primary button alone (of a mouse, a touch screen, a pen or a touch pad) and a move past the
// drag distance pull the nearest scrolling view under the pointer along. The region shows the
// "grab" cursor, and "grabbing" while the primary mouse button is held; controls inside that set
// their own cursor keep it. A press that
// turns into a drag does not count as a click on the control it began on; a press without a
// move still does.
//
//   new DragScrollArea(child)      dragging()

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

namespace quillmark {

class DragScrollArea : public QWidget {
    Q_OBJECT
  public:
    explicit DragScrollArea(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    // The primary mouse button went down alone and has not come up yet.
    bool dragging() const { return dragging_; }
    // A drag is moving a scrolling view now.
    bool panning() const { return panning_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void watch(QWidget* widget);
    void setDragging(bool dragging);
    void endPointer();
    QAbstractScrollArea* scrollAreaAt(QWidget* widget) const;

    QPointer<QWidget> child_;
    bool dragging_ = false;
    // A press of the primary button alone, of any pointer kind, is down: a move may pan.
    bool tracking_ = false;
    bool panning_ = false;
    // The drag is letting go of the control it began on; that release is not the drag's end.
    bool cancelling_ = false;
    QPointer<QAbstractScrollArea> area_;
    QPointer<QWidget> pressed_;
    QPoint pressAt_;
    QPoint startOffset_;
};

}  // namespace quillmark
