#pragma once
// Three small painters around the easy workspace's canvas: the magnifier loupe (the canvas around
// a focus point at twice its size, a crosshair and a ring that tell whether the pointer is
// snapped), the draggable corner pin (a green teardrop with the move glyph), and the survey report
// page scaled into the box it paints.
//
// Repainting: the loupe repaints with every rebuilt painter (and whenever the workspace
// notifies); the corner pin only when its scale changes; the survey page only when its page
// options change.

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <cstddef>
#include <functional>
#include <string>

#include "easy_measure/model/easy_workspace_model.h"
#include "measuring/canvas_paints.h"

class QPainter;

namespace quillmark::easycanvas {

// The loupe's diameter when it is given no size.
inline constexpr double kMagnifierDefaultSize = 130;

class MagnifierPainter {
  public:
    MagnifierPainter(const easy::EasyWorkspaceModel& model, easy::EasyPoint focus)
        : model_(&model), focus_(focus) {}

    void paint(QPainter& canvas, QSizeF size) const;
    // Always: every rebuilt loupe repaints.
    bool shouldRepaint(const MagnifierPainter& old) const;

    // The loupe's diameter for a size: its shorter side when positive, else 130.
    static double diameterFor(QSizeF size);

  private:
    const easy::EasyWorkspaceModel* model_;
    easy::EasyPoint focus_;
};

// The crosshair of the loupe about its centre (four bars with round caps), as Primer Measure
// paints it too.
using measuring::paintMagnifierCross;

class CornerPinPainter {
  public:
    explicit CornerPinPainter(double scale) : scale_(scale) {}

    void paint(QPainter& canvas, QSizeF size) const;
    // Only when the scale differs from the previous painter's.
    bool shouldRepaint(const CornerPinPainter& old) const { return old.scale_ != scale_; }

    double scale() const { return scale_; }
    // The pin's outline in design units of its 64 × 120 box, tip at (32, 0).
    static QPainterPath outline();

  private:
    double scale_;
};

// Draws a page whose unit is one report pixel (A4 at 300 dots per inch, 2480 × 3508).
using SurveyPageRenderer = std::function<void(QPainter& canvas)>;

inline constexpr double kSurveyPageWidth = 2480;
inline constexpr double kSurveyPageHeight = 3508;

class SurveyPagePainter {
  public:
    // `optionsHash` stands for the page options; the page is painted again only when it changes.
    SurveyPagePainter(SurveyPageRenderer render, std::size_t optionsHash)
        : render_(std::move(render)), optionsHash_(optionsHash) {}

    // The page scaled by (width / 2480, height / 3508).
    void paint(QPainter& canvas, QSizeF size) const;
    bool shouldRepaint(const SurveyPagePainter& old) const {
        return old.optionsHash_ != optionsHash_;
    }

  private:
    SurveyPageRenderer render_;
    std::size_t optionsHash_;
};

// The hash of page options: their four numbers and their text.
std::size_t surveyPageOptionsHash(double first, double second, double third, double fourth,
                                  const std::string& text);

}  // namespace quillmark::easycanvas
