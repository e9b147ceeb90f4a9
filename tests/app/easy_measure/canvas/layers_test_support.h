#pragma once
// Shared by the canvas layer tests: a GUI application for fonts and painting, models with a sized
// view, plots by their corners, an in-memory map source, and a pass over an image for the layers
// that are tested one by one.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "storage/map_folders/map_source.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easycanvas::layers_testing {

class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { quillmark::testing::ensureApp(); }
};
inline const bool kGuiEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new GuiEnvironment), true);

using easy::EasyPoint;

// An unturned view of width × height at `zoom` with no offset.
inline void sizeView(easy::EasyWorkspaceModel& model, double width, double height,
                     double zoom = 1.0) {
    model.view.viewWidth = width;
    model.view.viewHeight = height;
    model.view.zoom = zoom;
    model.view.offset = {0, 0};
    model.view.rotation = 0;
}

inline easy::EasyPlot plotOf(std::vector<EasyPoint> points) {
    easy::EasyPlot plot;
    plot.points = std::move(points);
    return plot;
}

inline std::vector<EasyPoint> square(double left, double top, double side) {
    return {{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}};
}

// A map whose whole preview is one colour; it has no native side, so the map layer draws the
// preview into the layer's rectangle.
class ColourMapSource : public mapfolders::MapSource {
  public:
    ColourMapSource(QColor colour, int width, int height)
        : colour_(colour), width_(width), height_(height) {}
    std::string fileName() const override { return "plain.png"; }
    mapfolders::SourceBytes bytes() const override { return {}; }
    bool isPdf() const override { return false; }
    bool isTiff() const override { return false; }
    int page() const override { return 1; }
    int previewWidth() const override { return width_; }
    int previewHeight() const override { return height_; }
    std::vector<std::uint8_t> rgba(int width, int height) const override {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < width * height; ++i) {
            pixels.push_back(static_cast<std::uint8_t>(colour_.red()));
            pixels.push_back(static_cast<std::uint8_t>(colour_.green()));
            pixels.push_back(static_cast<std::uint8_t>(colour_.blue()));
            pixels.push_back(255);
        }
        return pixels;
    }
    void close() override {}

  private:
    QColor colour_;
    int width_;
    int height_;
};

inline mapfolders::MapImageLayer mapLayer(double x, double y, double width, double height,
                                          double rotationDeg = 0, std::string name = {},
                                          QColor colour = Qt::red) {
    mapfolders::MapImageLayer layer;
    layer.source = std::make_shared<ColourMapSource>(colour, 4, 4);
    layer.name = std::move(name);
    layer.x = x;
    layer.y = y;
    layer.drawWidth = width;
    layer.drawHeight = height;
    layer.rotationDeg = rotationDeg;
    return layer;
}

inline QImage blankImage(int width, int height, QColor fill = Qt::white) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// A paint pass over an image (unturned view at the model's zoom, map pixels scaled by it) for
// calling one layer at a time.
class LayerRig {
  public:
    explicit LayerRig(const easy::EasyWorkspaceModel& model, int width = 200, int height = 200,
                      bool exportMode = false, bool magnifierMode = false)
        : image(blankImage(width, height)),
          painter(model, exportMode, magnifierMode),
          canvas(&image),
          pass(painter, canvas, QSizeF(width, height)) {
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.scale(model.view.zoom, model.view.zoom);
    }
    // Ends the painting so the image can be read.
    const QImage& finish() {
        if (canvas.isActive()) canvas.end();
        return image;
    }

    QImage image;
    EasyCanvasPainter painter;
    QPainter canvas;
    EasyPaintPass pass;
};

inline bool isWhite(QColor c) {
    return c.red() > 245 && c.green() > 245 && c.blue() > 245;
}
inline bool isReddish(QColor c) {
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

}  // namespace quillmark::easycanvas::layers_testing
