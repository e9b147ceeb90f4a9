#pragma once
// Roads for the tests: models built straight from a centre line and two widths, and a Freeform
// workspace in the partition phase on a solved 100 x 50 rectangle with the road layer installed,
// rendered offscreen through the canvas painter.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/layers/road_layers_install.h"
#include "freeform/layers/road_tool_overlays.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform::roadtest {

// A road whose outline is the offset band of its centre line.
inline RoadModel bandRoad(std::vector<PlanePoint> centerline, double left, double right,
                          std::optional<std::string> group = std::nullopt) {
    RoadModel road;
    road.points = offsetBand(centerline, left, right);
    road.centerline = std::move(centerline);
    road.leftOffset = left;
    road.rightOffset = right;
    road.width = left + right;
    road.networkGroup = std::move(group);
    return road;
}

inline BoundaryPoint point(double x, double y) {
    BoundaryPoint p;
    p.x = x;
    p.y = y;
    return p;
}

inline std::vector<BoundaryPoint> points(const std::vector<PlanePoint>& plane) {
    std::vector<BoundaryPoint> out;
    for (const PlanePoint& p : plane) out.push_back(point(p.x, p.y));
    return out;
}

// The stored record of a road with a band outline around its centre line.
inline RoadRecord roadRecord(const std::string& id, std::vector<PlanePoint> centerline, double left,
                             double right, std::optional<std::string> colour = std::nullopt,
                             std::optional<std::string> group = std::nullopt) {
    RoadRecord record(id, "রাস্তা", std::move(colour), points(offsetBand(centerline, left, right)));
    std::vector<RoadJunctionPoint> line;
    for (const PlanePoint& p : centerline) line.push_back({p.x, p.y, std::nullopt, Json::object()});
    record.centerline = std::move(line);
    record.leftOffset = left;
    record.rightOffset = right;
    record.width = left + right;
    record.roadNetworkGroup = std::move(group);
    return record;
}

inline SubPlotRecord plotRecord(const std::string& id, const std::string& colour,
                                const std::vector<PlanePoint>& outline,
                                std::optional<std::vector<PlanePoint>> preRoad = std::nullopt) {
    SubPlotRecord record(id, id, colour, points(outline));
    if (preRoad) record.preRoadPoints = points(*preRoad);
    return record;
}

inline ProjectDocument rectangleDocument(std::vector<PlotRecord> items) {
    ProjectDocument document;
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{0, 0}, {100, 0}, {100, 50}, {0, 50}}) {
        document.points.push_back(point(x, y));
        document.exactPoints.emplace_back(point(x, y));
    }
    document.subPlots = std::move(items);
    return document;
}

// A 10 ft road down the middle (x = 45 .. 55) between two plots that were the halves before.
inline std::vector<PlotRecord> middleRoad(std::optional<std::string> colour = std::nullopt) {
    return {plotRecord("PLOT_a", "#ffffff", {{0, 0}, {45, 0}, {45, 50}, {0, 50}},
                       std::vector<PlanePoint>{{0, 0}, {50, 0}, {50, 50}, {0, 50}}),
            roadRecord("ROAD_1", {{50, 0}, {50, 50}}, 5, 5, std::move(colour)),
            plotRecord("PLOT_b", "#ffffff", {{55, 0}, {100, 0}, {100, 50}, {55, 50}},
                       std::vector<PlanePoint>{{50, 0}, {100, 0}, {100, 50}, {50, 50}})};
}

// The canvas view of the render tests: 4 pixels per foot, the plan's origin at the centre of
// pixel (20, 20), so that thin lines on whole feet fall on pixel centres.
inline constexpr double kZoom = 4;
inline constexpr double kPan = 20.5;

struct RoadHarness {
    std::unique_ptr<FreeformWorkspace> workspace;

    explicit RoadHarness(ProjectDocument document, bool installRoads = true) {
        quillmark::testing::ensureApp();
        CommandGroupList groups = freeformCommandGroups();
        if (installRoads) installRoadLayers(groups);
        FreeformWorkspaceOptions options;
        options.idSeed = 11;
        options.autosaveDelay = std::chrono::milliseconds(600000);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<MemoryProjectStore>(), std::move(options));
        workspace->loadDocument(std::move(document), FreeformWorkflow::partition);
        workspace->updateSettings([](WorkspaceSettings& s) {
            s.annotationScaleMode = "fixed";
            s.annotationGlobalScale = 1;
        });
        workspace->setActiveSubPlotIdx(-1);
        workspace->setView(kZoom, kPan, kPan);
    }
    ~RoadHarness() { workspace->dispose(); }
    FreeformWorkspace& ws() { return *workspace; }

    QImage render(bool magnifier = false, int width = 440, int height = 240) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const std::optional<ViewTransform> view =
            magnifier ? std::optional<ViewTransform>(ViewTransform{kZoom, kPan, kPan})
                      : std::nullopt;
        FreeformCanvasPainter(ws(), view, magnifier)
            .paint(painter, {static_cast<double>(width), static_cast<double>(height)});
        painter.end();
        return image;
    }
};

// The canvas pixel of a plan point in the tests' view.
inline QColor pixelAt(const QImage& image, double planX, double planY) {
    return image.pixelColor(static_cast<int>(planX * kZoom + kPan),
                            static_cast<int>(planY * kZoom + kPan));
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 4) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether a pixel within `radius` pixels of the plan point is near `colour`.
inline bool colourNear(const QImage& image, double planX, double planY, const QColor& colour,
                       int radius = 2, int tolerance = 40) {
    const int cx = static_cast<int>(planX * kZoom + kPan);
    const int cy = static_cast<int>(planY * kZoom + kPan);
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            if (near(image.pixelColor(x, y), colour, tolerance)) return true;
        }
    }
    return false;
}

// Whether a pixel within `radius` pixels of the plan point passes `test`.
template <typename Test>
bool anyPixelNear(const QImage& image, double planX, double planY, int radius, Test test) {
    const int cx = static_cast<int>(planX * kZoom + kPan);
    const int cy = static_cast<int>(planY * kZoom + kPan);
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            if (test(image.pixelColor(x, y))) return true;
        }
    }
    return false;
}

// Colour families of the thin lines and marks, also where a line covers only part of a pixel.
inline bool isReddish(const QColor& c) {
    return c.red() - c.green() > 100 && c.red() - c.blue() > 60;
}
inline bool isBluish(const QColor& c) {
    return c.blue() - c.red() > 80 && c.blue() > 150;
}
inline bool isOrange(const QColor& c) {
    return c.red() > 200 && c.red() - c.blue() > 100 && c.green() > c.blue() + 40 &&
           c.green() < 200;
}

// Pixels that differ between two images of the same size inside the plan box.
inline int differingPixels(const QImage& a, const QImage& b, double x0, double y0, double x1,
                           double y1) {
    int count = 0;
    for (int y = static_cast<int>(y0 * kZoom + kPan); y <= static_cast<int>(y1 * kZoom + kPan);
         ++y) {
        for (int x = static_cast<int>(x0 * kZoom + kPan); x <= static_cast<int>(x1 * kZoom + kPan);
             ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) ++count;
        }
    }
    return count;
}

inline std::string text(const QColor& c) {
    return c.name(QColor::HexRgb).toStdString();
}

}  // namespace quillmark::freeform::roadtest
