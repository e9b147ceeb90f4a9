#pragma once
// Curved sides seen as one number, the bend: the signed distance of the curve's midpoint from
// the straight side. The panel that stays at the bottom of the canvas while one side is bent.

#include <QWidget>
#include <optional>

#include "tools/hand_sketch/document/sketch_values.h"

class QLabel;
class QPushButton;
class QSlider;

namespace quillmark::sketch {

class SketchEditor;

// The bend of a side from a to b with the curve offset (0 for a straight side).
double sideBend(Vec2 a, Vec2 b, std::optional<Vec2> curve);
// The offset that bends the side by h, perpendicular to it; none when |h| < 1e-8.
std::optional<Vec2> curveForBend(Vec2 a, Vec2 b, double h);
// The slider's half range for a side of length `length` bent by h.
double curveSliderRange(double length, double h);

// "বাঁকা বাহু": the value chip, the slider and cancel / straighten / confirm.
class SketchCurvePanel : public QWidget {
  public:
    SketchCurvePanel(SketchEditor& editor, QWidget* parent = nullptr);
    // Brings the value chip and the slider up to the side's bend (not while the slider is held).
    void sync();

  private:
    SketchEditor& editor_;
    QPushButton* value_ = nullptr;
    QSlider* slider_ = nullptr;
    double range_ = 50;
};

}  // namespace quillmark::sketch
