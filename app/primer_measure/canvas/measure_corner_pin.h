#pragma once
// Two small painted marks of the measuring editor's canvas: the corner pin that hangs under the
// active corner point (dragged to move the corner without covering it with a finger) and the
// cross mark in the middle of the loupe.

#include <QSize>
#include <QWidget>

namespace quillmark::primer {

inline constexpr double kCornerPinWidth = 56;
inline constexpr double kCornerPinHeight = 96;
inline constexpr int kLoupeCrosshairSize = 44;

// The pin's box at a scale: 56 × 96 times the scale, the tip at the box's top centre.
QSizeF cornerPinSize(double scale);

class CornerPin : public QWidget {
  public:
    explicit CornerPin(QWidget* parent = nullptr);

    bool pressed() const { return pressed_; }
    double scale() const { return scale_; }
    // Resizes the box and repaints only when pressed or the scale changes.
    void setLook(bool pressed, double scale);
    // Paints since the widget was made (for the repaint rule).
    int paintCount() const { return paints_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool pressed_ = false;
    double scale_ = 1;
    int paints_ = 0;
};

// The fixed 44 × 44 cross of the loupe, centred on the loupe's point; it has no inputs.
class LoupeCrosshair : public QWidget {
  public:
    explicit LoupeCrosshair(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillmark::primer
