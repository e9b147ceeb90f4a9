#pragma once
// Mouse input of the main window as the custom frame sees it. The application's view covers
// the whole window, so the filter sits on the window itself and sees every mouse event before
// any widget: where the frame's hit test says caption, button or border, the event is the
// frame's (the view does not get it); elsewhere it passes on to the view.

#include <QObject>
#include <QPoint>

#include "runner/custom_frame.h"

class QMouseEvent;
class QWidget;

namespace quillmark::runner {

class FrameEventFilter : public QObject {
    Q_OBJECT
  public:
    FrameEventFilter(QWidget* window, CustomFrame* frame);
    ~FrameEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The window menu at a global position (also used by tests).
    void showWindowMenu(const QPoint& globalPos);

  private:
    FrameHit hitAt(const QPointF& windowPos) const;
    bool mouseMove(QMouseEvent* event);
    bool mousePress(QMouseEvent* event, bool doubleClick);
    bool mouseRelease(QMouseEvent* event);
    void leaveNonClient();
    void updateCursor(FrameHit hit);

    QWidget* window_;
    CustomFrame* frame_;
    // A press the frame took: its release (and the moves between) are the frame's too.
    Qt::MouseButton ownedButton_ = Qt::NoButton;
    FrameHit pressHit_ = FrameHit::client;
    QPointF pressPos_;
    bool overrideCursor_ = false;
};

}  // namespace quillmark::runner
