#pragma once
// Renders painters into transparent images and reads them back at design-grid points.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <functional>

namespace quillmark::test {

// Two colours far apart, so a pixel tells which pen drew it.
inline const QColor kMain(0, 0, 255);
inline const QColor kAccent(255, 0, 0);

inline QImage render(QSize size, const std::function<void(QPainter&)>& paint, qreal ratio = 1.0) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

// The pixel (un-premultiplied) under the logical point.
inline QColor pixelAt(const QImage& image, QPointF logical) {
    const qreal r = image.devicePixelRatio();
    return image.pixelColor(int(logical.x() * r), int(logical.y() * r));
}

enum class Ink { none, main, accent, other };

// Which pen covers the pixel: nearly opaque and mostly blue or red; faint means none.
inline Ink inkAt(const QImage& image, QPointF logical) {
    const QColor c = pixelAt(image, logical);
    if (c.alpha() < 40) return Ink::none;
    if (c.blue() > 200 && c.red() < 60) return Ink::main;
    if (c.red() > 200 && c.blue() < 60) return Ink::accent;
    return Ink::other;
}

inline int paintedPixels(const QImage& image, int minAlpha = 1) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() >= minAlpha) ++count;
        }
    }
    return count;
}

inline const char* inkName(Ink ink) {
    switch (ink) {
        case Ink::none:
            return "none";
        case Ink::main:
            return "main";
        case Ink::accent:
            return "accent";
        case Ink::other:
            return "other";
    }
    return "?";
}

}  // namespace quillmark::test
