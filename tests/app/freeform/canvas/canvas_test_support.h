/*
 * Runs a real FreeformWorkspace around the layers and tools a test hands in and turns its canvas
 * into pixels that can be compared with expected colours. CanvasHarness fills a LayerGroup, then
 * builds the workspace from it; render() paints whatever view and document the workspace has at
 * that moment. The clock value is shared by harness and workspace, so writing through the pointer
 * moves time for both. Curve markers live outside the workspace and are therefore reset before and
 * after its life. The colour helpers compare red, green and blue with a tolerance and ignore
 * alpha.
 */
#pragma once
// A workspace over a memory store with one recording group whose layers and tools the test sets,
// a still clock the test can move, and offscreen rendering of the canvas into an image.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/curvetool/curve_markers.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform::canvastest {

class LayerGroup : public CommandGroup {
  public:
    std::vector<CanvasLayer> layers;
    std::vector<std::shared_ptr<CanvasTool>> toolList;
    std::vector<CanvasLayer> canvasLayers() override { return layers; }
    std::vector<std::shared_ptr<CanvasTool>> tools() override { return toolList; }
};

// Members are destroyed in reverse order, so the workspace, declared last, goes before the group
// and clock it uses.
struct CanvasHarness {
    // A fixed start makes expiry exact: a test can add 1799, look, then add 1 and look again.
    std::shared_ptr<std::int64_t> clock = std::make_shared<std::int64_t>(1'700'000'000'000);
    std::shared_ptr<LayerGroup> group = std::make_shared<LayerGroup>();
    std::unique_ptr<FreeformWorkspace> workspace;

    explicit CanvasHarness(std::vector<CanvasLayer> layers,
                           std::vector<std::shared_ptr<CanvasTool>> tools = {}) {
        quillmark::testing::ensureApp();
        // Clears markers an earlier test in the same process may have left behind.
        resetCurveMarkers();
        group->layers = std::move(layers);
        group->toolList = std::move(tools);
        FreeformWorkspaceOptions options;
        options.idSeed = 7;
        // A full minute, so that autosave does not fire in the middle of a short test.
        options.autosaveDelay = std::chrono::milliseconds(60000);
        // Holds its own share of the pointer and reads the value at each call, so later changes to
        // *clock are seen.
        options.clock = [c = clock] { return *c; };
        workspace = std::make_unique<FreeformWorkspace>(
            CommandGroupList{group}, std::make_shared<MemoryProjectStore>(), std::move(options));
    }
    ~CanvasHarness() {
        resetCurveMarkers();
        // Must run while the workspace still exists; the unique_ptr frees it after this body.
        workspace->dispose();
    }
    FreeformWorkspace& ws() { return *workspace; }

    // One frame of the main canvas, as the widget paints it.
    QImage render(int width = 200, int height = 200) {
        QImage image(width, height, QImage::Format_ARGB32);
        // A new QImage has uninitialised memory, so without this fill unpainted pixels would be
        // random.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        FreeformCanvasPainter(*workspace).paint(painter, {double(width), double(height)});
        painter.end();
        return image;
    }
};

// Ids follow the input order: "p0", "p1" and so on. An empty list gives a document without points.
inline ProjectDocument documentWithPoints(std::vector<std::pair<double, double>> points) {
    ProjectDocument document;
    int i = 0;
    for (const auto& [x, y] : points) {
        BoundaryPoint p;
        p.x = x;
        p.y = y;
        p.id = "p" + std::to_string(i++);
        document.points.push_back(p);
    }
    return document;
}

// Each channel within `tolerance` of the expected colour.
inline ::testing::AssertionResult colourNear(const QImage& image, double x, double y,
                                             QColor expected, int tolerance = 3) {
    // floor picks the pixel that contains the point, so (100.7, 50.2) reads pixel (100, 50).
    const QColor got =
        image.pixelColor(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    if (std::abs(got.red() - expected.red()) <= tolerance &&
        std::abs(got.green() - expected.green()) <= tolerance &&
        std::abs(got.blue() - expected.blue()) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << got.name().toStdString() << ", expected "
           << expected.name().toStdString();
}

// `colour` laid over the canvas background at `opacity`.
inline QColor overBackground(QColor colour, double opacity) {
    const QColor bg = QColor::fromRgba(kCanvasBackground);
    // A channel of 200 over 100 at opacity 0.28 gives 56 + 72 = 128.
    const auto mix = [opacity](int c, int b) {
        return static_cast<int>(std::lround(c * opacity + b * (1 - opacity)));
    };
    return QColor(mix(colour.red(), bg.red()), mix(colour.green(), bg.green()),
                  mix(colour.blue(), bg.blue()));
}

// Pixels within the box around (cx, cy) whose colour is within `tolerance` of `colour`.
inline int countNear(const QImage& image, QRect box, QColor colour, int tolerance = 2) {
    int count = 0;
    // Clips a box that hangs over the edge; one wholly outside becomes empty and counts 0.
    box = box.intersected(image.rect());
    // QRect's bottom() and right() are the last pixels inside the box, hence <=: a height of 200
    // from 0 ends at 199.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace quillmark::freeform::canvastest
