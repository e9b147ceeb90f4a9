#pragma once
// The pressable tile of the home screen's tool tiles and the running-tools panel: while the
// pointer is down the child shrinks to 0.98 about its centre (150 ms, eased, by the motion
// level; not at all when motion is off); a completed tap asks for a selection click (when
// `haptic`) and then calls `onTap`. No hover effect and no keyboard activation.
//
//   new PressScaleTile(child, onTap, haptic)   wraps child; isPressed(), currentScale()

#include <QPoint>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "framework/tween.h"

namespace quillmark {

class PressScaleTile : public QWidget {
    Q_OBJECT
  public:
    PressScaleTile(QWidget* child, std::function<void()> onTap, bool haptic = true,
                   QWidget* parent = nullptr);
    ~PressScaleTile() override;

    QWidget* child() const { return child_; }
    bool isPressed() const { return pressed_; }
    // The scale the child is drawn at now (1 at rest).
    double currentScale() const;
    // The scale the child moves to (0.98 while pressed, unless motion is off).
    double targetScale() const;
    // How long the change of scale takes here now (150 ms at full motion, less at light, 0 off).
    std::chrono::milliseconds pressDuration() const;

    static constexpr double kPressedScale = 0.98;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void setPressed(bool pressed);
    void applyScale();

    QWidget* child_;
    std::function<void()> onTap_;
    bool haptic_;
    bool pressed_ = false;
    QPoint downAt_;
    std::unique_ptr<framework::ImplicitValue<double>> scale_;
    framework::ListenerHandle scaleListener_;
};

}  // namespace quillmark
