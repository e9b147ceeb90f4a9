#pragma once
// The canvas of the easy workspace: paints the model through the canvas painter, repaints on
// every model notification, keeps the model's view size in step with its own, and feeds every
// mouse, touch, wheel and native pinch event to the gesture machine it owns. Over the drawing it
// shows the corner pin of the pinned point as a widget of its own (key "easy-corner-pin"), draws
// the pin's delete button where the point may go and the magnifier loupe while a point is
// dragged.

#include <QWidget>
#include <memory>
#include <optional>

#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_gestures.h"
#include "framework/listenable.h"

namespace quillmark::easy {

class EasyCornerPin;

class EasyCanvasWidget : public QWidget {
  public:
    EasyCanvasWidget(std::shared_ptr<EasyWorkspaceModel> model, TimerFactory& timers,
                     EasyGestureHooks hooks = {}, QWidget* parent = nullptr);
    ~EasyCanvasWidget() override;

    EasyCanvasGestures& gestures() { return *gestures_; }
    EasyWorkspaceModel& model() { return *model_; }
    // How many times the widget was asked to repaint after a model notification.
    int repaintRequests() const { return repaintRequests_; }

    // The corner pin's box and its delete button's touch area in widget pixels; none while no
    // pin shows (or no delete button is offered).
    std::optional<QRectF> cornerPinRect() const;
    std::optional<QRectF> pinDeleteRect() const;
    // The magnifier's box, none while no point is dragged or the loupe is switched off.
    std::optional<QRectF> magnifierRect() const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    double pinScale() const;
    // Moves the pin widget onto the pinned point, or hides it while no pin shows.
    void placeCornerPin();
    void paintPinDelete(QPainter& painter) const;
    void paintMagnifier(QPainter& painter) const;
    bool handleTouch(QEvent* event);
    // The corner pin's own presses, from the mouse and a finger alike: true when the press went
    // to the pin's delete button or its grip (and so not to the canvas).
    bool pressPin(QPointF at);
    void movePin(QPointF at);
    void releasePin();
    void cancelPointers();

    std::shared_ptr<EasyWorkspaceModel> model_;
    std::unique_ptr<EasyCanvasGestures> gestures_;
    EasyCornerPin* pin_ = nullptr;
    framework::ListenerHandle listener_;
    int repaintRequests_ = 0;
    // The pointer id of the mouse; touch points use their own ids above it.
    static constexpr int kMousePointer = 0;
    // A drag of the corner pin in progress: the finger's last position.
    std::optional<QPointF> pinDrag_;
    std::optional<EasyPoint> pinUnsnapped_;
    // The finger that holds the pin's grip, while one does.
    std::optional<int> pinTouch_;
    bool mouseDown_ = false;
};

}  // namespace quillmark::easy
