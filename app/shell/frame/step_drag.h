#pragma once
// The inch-step drag of the measuring editors: a drag that moves a side by whole inches of the
// drawing along a fixed direction, one step per 14 pixels of pointer travel, with a tick of
// feedback at every step crossed.

#include <QPointF>
#include <functional>

namespace quillmark {

class StepDrag {
  public:
    static constexpr double kPixelsPerStep = 14;

    // `direction` is a unit vector; `scale` is feet per drawing unit (1 where positions are in
    // feet).
    StepDrag(QPointF direction, double scale);

    // One inch of the drawing in drawing units: (1/12) / scale for a finite positive scale,
    // otherwise 0 (the drag cannot move).
    double stepLength() const;

    // Adds a pointer movement (scaled by `factor`) and answers the change in whole steps.
    int advance(const QPointF& movement, double factor = 1.0);
    // The displacement reached: direction × steps × step length.
    QPointF offset() const;

    QPointF direction() const { return direction_; }
    double scale() const { return scale_; }
    double accumulated() const { return accumulated_; }
    int steps() const { return steps_; }

  private:
    QPointF direction_;
    double scale_;
    double accumulated_ = 0;
    int steps_ = 0;
};

// The tick of the measuring tools when a drag crosses a step: the light-impact haptic feedback
// and, when the measuring preference "cut fine sound" is on, the system click sound.
void tapFeedback();

// The light-impact haptic feedback alone, for a pick on the canvas that makes no sound.
void hapticFeedback();

// Where the two feedbacks go. By default: no haptic actuator on the desktop, the system bell for
// the click. Tests install their own; empty functions restore the default.
struct TapFeedbackOutput {
    std::function<void()> haptic;
    std::function<void()> click;
};
void setTapFeedbackOutput(TapFeedbackOutput output);

}  // namespace quillmark
