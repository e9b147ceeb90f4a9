// A plot handed in from another tool opens in the Freeform page as the launcher builds it, and
// the view is fitted to it: the whole plot in sight, in the middle of the canvas.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <limits>

#include "freeform/assembly/freeform_assembly.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/frame/freeform_page.h"
#include "freeform/frame/freeform_workspace_frame.h"
#include "freeform/store/project_store.h"
#include "shell/launcher/freeform_screen.h"
#include "storage/handoffs/handoff_arguments.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

class HandedPlotView : public testing::FreeformPageFixture {};

// The land measurement tool's hand-off of a solved 100 x 43.56 ft plot.
nlohmann::ordered_json landPlot() {
    return nlohmann::ordered_json::parse(R"({
        "kind": "qm_land_measurement_to_freeform", "version": 1, "title": "Land",
        "points": [{"x": 0, "y": 0}, {"x": 100, "y": 0}, {"x": 100, "y": 43.56},
                   {"x": 0, "y": 43.56}],
        "inputs": {"side_0": 100, "side_1": 43.56, "side_2": 100, "side_3": 43.56},
        "curves": {}, "sourceFeetPerPixel": 1})");
}

TEST_F(HandedPlotView, APlotHandedInIsFittedIntoTheMiddleOfTheCanvas) {
    FreeformArguments arguments;
    arguments.plotHandoff = landPlot();
    ASSERT_NO_FATAL_FAILURE(preparePage(quillmark::testing::fastOptions(), std::any(arguments)));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->document().points.size() == 4; }));
    quillmark::testing::pumpTurns(5);

    // Where the corners land on the canvas.
    double left = std::numeric_limits<double>::max(), right = -left, top = left, bottom = -left;
    for (const auto& p : ws->document().points) {
        const double x = p.x * ws->zoom() + ws->panX();
        const double y = p.y * ws->zoom() + ws->panY();
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(top, 0);
    EXPECT_LT(right, canvas->width());
    EXPECT_LT(bottom, canvas->height());
    // Fitted, not only in sight: the plot fills most of the canvas's width or height.
    EXPECT_GT(std::max((right - left) / canvas->width(), (bottom - top) / canvas->height()), 0.5)
        << "zoom " << ws->zoom() << ", canvas " << canvas->width() << " x " << canvas->height();
    EXPECT_NEAR((left + right) / 2, canvas->width() / 2.0, canvas->width() * 0.2);
}

}  // namespace
}  // namespace quillmark::freeform
