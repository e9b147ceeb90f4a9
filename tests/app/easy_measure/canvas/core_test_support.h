#pragma once
// Shared by the canvas core tests: a GUI application for fonts and painting, a model with a
// view of a given size, and a painter run into an image that records which layers ran.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easycanvas::core_testing {

class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { quillmark::testing::ensureApp(); }
};
inline const bool kGuiEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new GuiEnvironment), true);

// A model with an unturned view of width × height at zoom 1 and no offset.
inline void sizeView(easy::EasyWorkspaceModel& model, double width, double height,
                     double zoom = 1.0) {
    model.view.viewWidth = width;
    model.view.viewHeight = height;
    model.view.zoom = zoom;
    model.view.offset = {0, 0};
    model.view.rotation = 0;
}

inline QImage blankImage(int width, int height, QColor fill = Qt::transparent) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// Paints into the image and gives the layers that ran, in order.
// The canvas size is the image's unless one is given.
inline std::vector<std::string> paintTraced(EasyCanvasPainter& painter, QImage& image,
                                            std::optional<QSizeF> size = std::nullopt) {
    std::vector<std::string> ran;
    painter.setLayerTrace([&](std::string_view name) { ran.emplace_back(name); });
    QPainter canvas(&image);
    painter.paint(canvas, size.value_or(QSizeF(image.size())));
    canvas.end();
    return ran;
}

inline bool ran(const std::vector<std::string>& layers, const std::string& name) {
    return std::find(layers.begin(), layers.end(), name) != layers.end();
}

inline QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

}  // namespace quillmark::easycanvas::core_testing
