/*
 * Tests build a harness, load a document, render it into a QImage and read pixels back through the
 * colour helpers. load() and the default view of render() take the same zoom and pan that px()
 * applies, so expected positions can be written in plan units. render() fills the image with the
 * canvas background first, which over() and countDarker() use as their baseline. Curve marker
 * state outlives a harness, so it is reset at both ends of the harness's life.
 */
#pragma once
// A workspace built from the real feature groups with the outline layers installed, holding a
// 30 x 40 rectangle whose first side is curved, shown at zoom 4 with pan (40, 60): plan (x, y)
// is pixel (4x + 40, 4y + 60). Frames are painted offscreen through the canvas painter.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/curvetool/curve_markers.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/layers/outline_layers_install.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform::outlinetest {

inline constexpr double kZoom = 4;
inline constexpr double kPanX = 40;
inline constexpr double kPanY = 60;

// The far corner (30, 40) gives pixel (160, 220), inside the default 240 x 300 image.
inline QPointF px(double x, double y) {
    return {x * kZoom + kPanX, y * kZoom + kPanY};
}

inline ProjectDocument rectangleDocument(double sagitta = -4) {
    ProjectDocument document;
    const std::pair<double, double> corners[] = {{0, 0}, {30, 0}, {30, 40}, {0, 40}};
    int i = 0;
    for (const auto& [x, y] : corners) {
        BoundaryPoint p;
        p.x = x;
        p.y = y;
        p.id = "p" + std::to_string(i++);
        document.points.push_back(p);
    }
    // With a sagitta of 0 the curve list stays empty and all four sides are straight.
    if (sagitta != 0) {
        CurveSpec curve;
        curve.type = "arc";
        curve.sagitta = sagitta;
        document.curves.push_back({"0", curve});
    }
    return document;
}

struct OutlineHarness {
    std::unique_ptr<FreeformWorkspace> workspace;

    OutlineHarness() {
        quillmark::testing::ensureApp();
        resetCurveMarkers();
        CommandGroupList groups = freeformCommandGroups();
        // The layers go into the group list before it is moved into the workspace below.
        installOutlineLayers(groups);
        FreeformWorkspaceOptions options;
        options.idSeed = 11;
        // Ten minutes, far longer than a test runs, so the delay does not elapse midway. The clock
        // below is constant, so times read from it are the same on every run.
        options.autosaveDelay = std::chrono::milliseconds(600000);
        options.clock = [] { return std::int64_t{1'700'000'000'000}; };
        workspace = std::make_unique<FreeformWorkspace>(
            std::move(groups), std::make_shared<MemoryProjectStore>(), std::move(options));
        // A clean canvas: no grid unless a test asks for it.
        workspace->mutableSettings().showGridBg = false;
    }
    ~OutlineHarness() {
        resetCurveMarkers();
        // Runs while the workspace still exists; the unique_ptr frees it after this body.
        workspace->dispose();
    }
    FreeformWorkspace& ws() { return *workspace; }

    void load(ProjectDocument document, FreeformWorkflow phase) {
        ws().loadDocument(std::move(document), phase);
        ws().setView(kZoom, kPanX, kPanY);
    }

    // The view is passed to the painter separately from the one load() sets, so a test that paints
    // at another zoom must pass it here, and px() no longer matches.
    QImage render(int width = 240, int height = 300, bool magnifier = false,
                  ViewTransform view = {kZoom, kPanX, kPanY}) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(QColor::fromRgba(kCanvasBackground));
        QPainter painter(&image);
        paintFreeformCanvas(ws(), painter, view, magnifier, {double(width), double(height)});
        // The painter must let go of the image before it is saved or returned.
        painter.end();
        if (const char* dir = std::getenv("QM_OUTLINE_DEBUG")) {
            // One counter for the whole process, so frames from successive harnesses do not
            // overwrite each other.
            static int frame = 0;
            image.save(QString::fromUtf8(dir) + QStringLiteral("/frame%1.png").arg(frame++));
        }
        return image;
    }
};

// The tolerance is inclusive and applies to each channel; alpha is ignored. At tolerance 4, red
// 104 matches 100 but 105 does not.
inline bool near(QColor got, QColor expected, int tolerance) {
    return std::abs(got.red() - expected.red()) <= tolerance &&
           std::abs(got.green() - expected.green()) <= tolerance &&
           std::abs(got.blue() - expected.blue()) <= tolerance;
}

inline ::testing::AssertionResult pixelNear(const QImage& image, QPointF at, QColor expected,
                                            int tolerance = 4) {
    // The point must lie inside the image.
    const QColor got = image.pixelColor(int(std::floor(at.x())), int(std::floor(at.y())));
    if (near(got, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << at.x() << ", " << at.y() << ") is " << got.name().toStdString()
           << ", expected " << expected.name().toStdString();
}

// Pixels of the box whose colour lies within `tolerance` of `colour`.
inline int countNear(const QImage& image, QRect box, QColor colour, int tolerance = 30) {
    int count = 0;
    // A box wholly outside the image becomes empty and counts 0. QRect's bottom() and right() are
    // inclusive, hence the <= in the loops.
    box = box.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (near(image.pixelColor(x, y), colour, tolerance)) ++count;
        }
    }
    return count;
}

// Pixels of the box at least `margin` darker than the canvas background in every channel.
inline int countDarker(const QImage& image, QRect box, int margin = 60) {
    const QColor bg = QColor::fromRgba(kCanvasBackground);
    int count = 0;
    box = box.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // One channel close to the background is enough to leave a pixel out, however dark the
            // others are.
            if (c.red() <= bg.red() - margin && c.green() <= bg.green() - margin &&
                c.blue() <= bg.blue() - margin) {
                ++count;
            }
        }
    }
    return count;
}

// `colour` over the canvas background at `opacity`.
inline QColor over(QColor colour, double opacity,
                   QColor under = QColor::fromRgba(kCanvasBackground)) {
    const auto mix = [opacity](int c, int b) {
        // Black at opacity 0.25 over a channel of 200 gives 150.
        return int(std::lround(c * opacity + b * (1 - opacity)));
    };
    return QColor(mix(colour.red(), under.red()), mix(colour.green(), under.green()),
                  mix(colour.blue(), under.blue()));
}

// The side is odd so the centre pixel sits in the middle: centre (50.7, 20.2) with half 3 covers x
// 47 to 53 and y 17 to 23.
inline QRect boxAround(QPointF centre, int half) {
    return QRect(int(centre.x()) - half, int(centre.y()) - half, 2 * half + 1, 2 * half + 1);
}

}  // namespace quillmark::freeform::outlinetest
