#pragma once
// Steppers and the counting rows built on them.

#include <QString>
#include <QColor>
#include <functional>
#include <optional>

#include "shell/panels/kit_style.h"

namespace quillmark {

class KitText;
class PressableCard;

using IntChanged = std::function<void(int)>;

// Minus button, value, plus button. The value shows in shown digits, in ink when it is not 0 and
// grey when it is. Minus works while value > minimum and calls on-change(value − 1); plus works
// while value < maximum and calls on-change(value + 1); a disabled button is drawn at half
// strength and does nothing.
class StepperControl : public KitWidget {
    Q_OBJECT
  public:
    int value() const { return value_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    void setValue(int value);
    void setRange(int minimum, int maximum);
    void setOnChange(IntChanged onChange) { onChange_ = std::move(onChange); }

    bool canDecrease() const;
    bool canIncrease() const;
    PressableCard* minusButton() const { return minus_; }
    PressableCard* plusButton() const { return plus_; }
    // The value as shown.
    QString shownValue() const;

    void refreshLook() override;

  protected:
    StepperControl(int value, int minimum, int maximum, IntChanged onChange, bool enabled,
                   int buttonSize, int slotWidth, double fontSize, QWidget* parent);
    void setStepperEnabled(bool enabled);
    bool stepperEnabled() const { return enabled_; }
    // Taps that miss the buttons stay with the stepper (a row around it does not see them).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void sync();
    int value_;
    int minimum_;
    int maximum_;
    IntChanged onChange_;
    bool enabled_;
    double fontSize_;
    PressableCard* minus_;
    PressableCard* plus_;
    KitText* valueText_;
};

// An integer stepper from a minimum to a maximum with 42-pixel buttons and the value (18, bold)
// in a 46-pixel slot.
class RangeStepper : public StepperControl {
    Q_OBJECT
  public:
    RangeStepper(int value, int minimum, int maximum, IntChanged onChange,
                 QWidget* parent = nullptr);
};

// The same control smaller (36-pixel buttons, the value 16 bold in a 36-pixel slot), minimum 0,
// with an enabled flag: minus works while value > 0 and it is enabled, plus while value <
// maximum and it is enabled.
class CountStepper : public StepperControl {
    Q_OBJECT
  public:
    CountStepper(int value, int maximum, IntChanged onChange, bool enabled = true,
                 QWidget* parent = nullptr);
    void setEnabledFlag(bool enabled) { setStepperEnabled(enabled); }
};

// A row of a counting list with a rule line below unless it is the last: a 10-pixel dot (accent
// when value > 0), the label (bold deep indigo when value > 0, ink otherwise) with the subtitle,
// and a stepper from 0 to the maximum. Tapping the row outside the stepper switches it: a value
// above 0 becomes 0 and 0 becomes 1.
class StepperRow : public KitWidget {
    Q_OBJECT
  public:
    StepperRow(const QString& label, const QString& subtitle, int value, int maximum,
               IntChanged onChange, bool isLast = false, QWidget* parent = nullptr);

    RangeStepper* stepper() const { return stepper_; }
    void setValue(int value);
    int value() const { return value_; }
    QColor dotColour() const;
    KitText* label() const { return label_; }

    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int value_;
    IntChanged onChange_;
    bool isLast_;
    bool pressed_ = false;
    QWidget* dot_;
    KitText* label_;
    KitText* subtitle_;
    RangeStepper* stepper_;
};

// A row with the label (13, semibold, ink unless the caller gives another colour), the subtitle
// below it when given, and an always enabled count stepper. The row itself is not tappable.
class CounterRow : public KitWidget {
    Q_OBJECT
  public:
    CounterRow(const QString& label, const QString& subtitle, int value, int maximum,
               IntChanged onChange, QWidget* parent = nullptr);

    CountStepper* stepper() const { return stepper_; }
    void setLabelColour(const QColor& colour);
    void refreshLook() override;

  private:
    KitText* label_;
    KitText* subtitle_;
    CountStepper* stepper_;
    std::optional<QColor> labelColour_;
};

}  // namespace quillmark
