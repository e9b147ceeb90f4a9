/*
 * Builds small documents from literal corners, loads them into a real workspace and turns the
 * painted result into pixels that a test can compare. A test shapes a document with the builders
 * and hands it to the harness, which takes it over. It may then change settings or marks through
 * the workspace before it renders. The colour helpers sample the image through the same zoom and
 * pan that the harness gave the workspace, so a changed view would make them read other pixels.
 */
#pragma once
// A Freeform workspace with all its groups and the division's layers, opened in the partition
// phase on a solved 100 x 50 rectangle, rendered offscreen through the canvas painter.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/layers/subplot_layers_install.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform::subplottest {

inline BoundaryPoint point(double x, double y, std::string id = {}) {
    BoundaryPoint p;
    p.x = x;
    p.y = y;
    // An empty id leaves the field as the default constructor set it, rather than storing an empty
    // string.
    if (!id.empty()) p.id = std::move(id);
    return p;
}

inline SubPlotRecord plot(std::string id, std::string label, std::string color,
                          std::vector<BoundaryPoint> points) {
    return SubPlotRecord(std::move(id), std::move(label), std::move(color), std::move(points));
}

// The left and right halves of the rectangle.
inline std::vector<PlotRecord> twoHalves(std::string leftColor = "#3b82f6",
                                         std::string rightColor = "#22c55e") {
    // Corners run from the top left along the top side, so side 0 is the top one. The halves meet
    // at x = 50, where each has its own corner ids.
    return {
        plot("PLOT_a", "প্লট ক", std::move(leftColor),
             {point(0, 0, "a0"), point(50, 0, "a1"), point(50, 50, "a2"), point(0, 50, "a3")}),
        plot("PLOT_b", "প্লট খ", std::move(rightColor),
             {point(50, 0, "b0"), point(100, 0, "b1"), point(100, 50, "b2"), point(50, 50, "b3")})};
}

inline ProjectDocument rectangleDocument(std::vector<PlotRecord> plots) {
    ProjectDocument document;
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{0, 0}, {100, 0}, {100, 50}, {0, 50}}) {
        document.points.push_back(point(x, y));
        // Both lists get the same corners in the same order, so an index means the same corner in
        // either.
        document.exactPoints.emplace_back(point(x, y));
    }
    document.subPlots = std::move(plots);
    return document;
}

// The canvas view of the tests: 4 pixels per foot, the plan's origin at (20, 20).
inline constexpr double kZoom = 4;
// Canvas pixel = plan * kZoom + kPan: plan (100, 50) lands on (420, 220), leaving a 20 pixel
// margin in the default 440 x 240 image.
inline constexpr double kPan = 20;

struct SubPlotHarness {
    std::unique_ptr<FreeformWorkspace> workspace;

    explicit SubPlotHarness(ProjectDocument document) {
        quillmark::testing::ensureApp();
        CommandGroupList groups = freeformCommandGroups();
        // The layers must join the groups before the workspace is constructed from them.
        installPartitionLayers(groups);
        FreeformWorkspaceOptions options;
        options.idSeed = 7;
        // Ten minutes, far longer than a test should run.
        options.autosaveDelay = std::chrono::milliseconds(600000);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<MemoryProjectStore>(), std::move(options));
        workspace->loadDocument(std::move(document), FreeformWorkflow::partition);
        workspace->updateSettings([](WorkspaceSettings& s) {
            // Labels at their nominal pixel size whatever the zoom.
            s.annotationScaleMode = "fixed";
            s.annotationGlobalScale = 1;
        });
        workspace->setActiveSubPlotIdx(-1);
        workspace->setView(kZoom, kPan, kPan);
    }
    ~SubPlotHarness() { workspace->dispose(); }
    FreeformWorkspace& ws() { return *workspace; }

    QImage render(int width = 440, int height = 240) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        FreeformCanvasPainter(ws()).paint(
            painter, {static_cast<double>(width), static_cast<double>(height)});
        // Ends painting before the image is returned, while the painter still refers to it.
        painter.end();
        return image;
    }
};

// The canvas pixel of a plan point in the tests' view.
inline QColor pixelAt(const QImage& image, double planX, double planY) {
    // The cast drops the fraction: plan x 0.3 gives 21.2 and reads column 21.
    return image.pixelColor(static_cast<int>(planX * kZoom + kPan),
                            static_cast<int>(planY * kZoom + kPan));
}

// Blends each channel linearly: red 59 at alpha 0.5 over 255 gives 157.
inline QColor over(const QColor& top, double alpha, const QColor& bottom) {
    return QColor::fromRgbF(
        static_cast<float>(top.redF() * alpha + bottom.redF() * (1 - alpha)),
        static_cast<float>(top.greenF() * alpha + bottom.greenF() * (1 - alpha)),
        static_cast<float>(top.blueF() * alpha + bottom.blueF() * (1 - alpha)));
}

// Each channel must be within the tolerance on its own; alpha is not compared.
inline bool near(const QColor& a, const QColor& b, int tolerance = 4) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

inline std::string text(const QColor& c) {
    return c.name(QColor::HexRgb).toStdString();
}

}  // namespace quillmark::freeform::subplottest
