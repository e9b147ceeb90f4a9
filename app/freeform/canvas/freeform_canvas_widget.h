#pragma once
// The widget that shows a Freeform workspace's canvas: it paints the workspace through the canvas
// painter with the workspace's current view, repaints whenever the workspace or its repaint
// notifier fires, and reports its size as the workspace's viewport. Mouse, wheel, touch, stylus
// and key input go through the canvas gesture recogniser (taps, drags, pans, pinch and wheel
// zoom, long-press menus, the precision loupe) and the workspace's key routing.

#include <QWidget>
#include <memory>

#include "framework/listenable.h"

class QTimer;
class QMenu;
class QTouchEvent;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class CanvasGestureRecognizer;
struct CanvasMenu;
struct CanvasPoint;

class FreeformCanvasWidget : public QWidget {
    Q_OBJECT
  public:
    // The workspace must outlive the widget.
    explicit FreeformCanvasWidget(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~FreeformCanvasWidget() override;

    FreeformWorkspace& workspace() const { return *workspace_; }
    CanvasGestureRecognizer& gestures() const { return *gestures_; }
    // The long-press menu shown now (key "canvas-menu"), or none.
    QMenu* openMenu() const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    bool handleTouch(QTouchEvent* event);
    bool routeKey(QKeyEvent* event, bool down);
    void showMenu(const CanvasMenu& menu, const CanvasPoint& at);
    // Arms the single-shot timer for the recogniser's next deadline.
    void scheduleTimers();

    FreeformWorkspace* workspace_;
    framework::ListenerHandle changes_;
    framework::ListenerHandle repaints_;
    std::unique_ptr<CanvasGestureRecognizer> gestures_;
    QTimer* timer_;
    bool stylusDown_ = false;
};

}  // namespace quillmark::freeform
