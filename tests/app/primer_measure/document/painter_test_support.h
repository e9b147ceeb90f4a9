#pragma once
// Shared by the painter tests: a GUI application for fonts and painting, a small drawing with
// the normalised default settings, and a paint into an image at zoom 1.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "primer_measure/document/measure_painter.h"
#include "primer_measure/document/measure_settings.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::primer::painter_testing {

using Json = nlohmann::ordered_json;

class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { quillmark::testing::ensureApp(); }
};
inline const bool kGuiEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new GuiEnvironment), true);

// The colour the painter clears the canvas to.
inline const QColor kCanvas(0x10, 0x18, 0x23);

// A drawing at one foot per pixel with the default settings, lines 4 pixels wide.
inline MeasureDocument smallDrawing() {
    MeasureDocument doc;
    doc.feetPerPixel = 1;
    doc.drawingStyle = normalizeDrawingSettings(std::nullopt);
    doc.drawingStyle["lineWidthFt"] = 4.0;
    return doc;
}

inline MeasureItem item(const char* kind, std::vector<std::pair<double, double>> points,
                        Json data = Json::object()) {
    return MeasureItem{kind, std::move(points), std::move(data)};
}

inline MeasureItem square(double left, double top, double side, Json data = Json::object()) {
    return item("plot", {{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}},
                std::move(data));
}

// Inputs for the document with an empty label list owned by the caller.
inline MeasurePainterInputs inputsFor(const MeasureDocument& doc,
                                      std::vector<PlacedLabel>& labels) {
    MeasurePainterInputs in;
    in.document = &doc;
    in.labelRegistry = &labels;
    return in;
}

inline QImage paintImage(const MeasurePainterInputs& in, int width = 200, int height = 200) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    MeasurePainter(in).paintDrawing(canvas, QSizeF(width, height));
    canvas.end();
    return image;
}

inline QColor pixel(const QImage& image, int x, int y) {
    return QColor::fromRgba(image.pixel(x, y));
}

// Whether two colours agree within `tolerance` on every channel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// `over` at `opacity` over the opaque `under`.
inline QColor blend(const QColor& under, const QColor& over, double opacity) {
    auto mix = [&](int u, int o) { return static_cast<int>(std::lround(u + (o - u) * opacity)); };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
                  mix(under.blue(), over.blue()));
}

inline const PlacedLabel* findLabel(const std::vector<PlacedLabel>& labels, int index,
                                    const std::string& key) {
    for (const PlacedLabel& label : labels) {
        if (label.itemIndex == index && label.key == key) return &label;
    }
    return nullptr;
}

}  // namespace quillmark::primer::painter_testing
