#pragma once
// Shared by the painter tests: a plain sheet with an image, a one-colour image drawer, and a
// canvas image whose pixels are read back.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/framework/test_support.h"
#include "tools/sheet_common/rescaler_canvas_painter.h"
#include "tools/sheet_common/sheet_painter.h"

namespace quillmark::sheets::painter_testing {

// The paper the painters clear to.
inline const QColor kPaperWhite(255, 255, 255);

inline SourceBytes someBytes() {
    static const std::string text = "image bytes";
    return std::make_shared<const std::vector<unsigned char>>(text.begin(), text.end());
}

// A sheet of w × h image pixels whose centre lies at `centre`, drawn in its own colours.
inline SheetLayer plainSheet(std::int64_t id, double w, double h, SheetPoint centre,
                             double scale = 1) {
    SheetLayer sheet;
    sheet.id = id;
    sheet.center = centre;
    sheet.scale = scale;
    sheet.recolor = false;
    sheet.source = SheetSourceFile("map.png", "image/png", someBytes(), w, h);
    return sheet;
}

inline SheetImageDrawer solidDrawer(QColor colour) {
    return [colour](QPainter& canvas, const QRectF& imageRect, const QRectF&) {
        canvas.fillRect(imageRect, colour);
    };
}

inline SheetImageSource solidSource(QColor colour) {
    return [colour](QPainter& canvas, const QRectF& imageRect, const QRectF&, double) {
        canvas.fillRect(imageRect, colour);
    };
}

inline QImage whiteCanvas(int w, int h) {
    testing::ensureApp();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Channels equal within one step (layers round once).
inline ::testing::AssertionResult sameColour(QRgb actual, QColor expected, int tolerance = 2) {
    const QColor a = QColor::fromRgba(actual);
    if (std::abs(a.red() - expected.red()) <= tolerance &&
        std::abs(a.green() - expected.green()) <= tolerance &&
        std::abs(a.blue() - expected.blue()) <= tolerance &&
        std::abs(a.alpha() - expected.alpha()) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel " << a.name(QColor::HexArgb).toStdString() << " is not "
           << expected.name(QColor::HexArgb).toStdString();
}

}  // namespace quillmark::sheets::painter_testing
