#pragma once
// Shared by the label layout tests: a GUI application (text widths need fonts), a model with an
// unturned view, and small plot fixtures.

#include <gtest/gtest.h>

#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easycanvas::labels_testing {

// The label unit of screenLabels at zoom 1.
inline constexpr double kU = 1.0;

class LabelsGuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { quillmark::testing::ensureApp(); }
};
inline const bool kLabelsGuiEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new LabelsGuiEnvironment), true);

// A view of width × height at `zoom`, unturned, no offset; labels sized for the screen with a
// visual scale of 1 so that the label unit is 1 / zoom.
inline void screenLabels(easy::EasyWorkspaceModel& model, double width = 800, double height = 600,
                         double zoom = 1.0) {
    model.view.viewWidth = width;
    model.view.viewHeight = height;
    model.view.zoom = zoom;
    model.view.offset = {0, 0};
    model.view.rotation = 0;
    model.settings().labelScaleMode = "screen";
    model.settings().visualScale = 1.0;
}

inline easy::EasyPlot rectPlot(double x, double y, double w, double h) {
    easy::EasyPlot plot;
    plot.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    return plot;
}

}  // namespace quillmark::easycanvas::labels_testing
