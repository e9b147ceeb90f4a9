#pragma once
// Small scans and the georeference that lays them out 0.001 degree per pixel from (0, 0).

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <initializer_list>

#include "maps/render/layer_render.h"
#include "maps/render/map_georeference.h"

namespace quillmark::testing {

// Pixel (x, y) of a scan of the given height lies at longitude 0.001 x, latitude
// 0.001 (height - y); the bounds are the scan's own.
inline MapGeoreference gridGeoreference(int width, int height) {
    MapGeoreference g;
    g.width = width;
    g.height = height;
    g.ax = kMetresPerDegree / 1000;
    g.by = kMetresPerDegree / 1000;
    g.bounds = geoBounds(0.001 * height, 0, 0.001 * width, 0);
    return g;
}

// Grey scan: every column of `values` repeated over `height` rows.
inline QImage greyColumns(std::initializer_list<int> values, int height) {
    QImage image(static_cast<int>(values.size()), height, QImage::Format_Grayscale8);
    int x = 0;
    for (int v : values) {
        for (int y = 0; y < height; ++y) image.scanLine(y)[x] = static_cast<uchar>(v);
        ++x;
    }
    return image;
}

// Colour scan: every column of `colours` repeated over `height` rows.
inline QImage colourColumns(std::initializer_list<QRgb> colours, int height) {
    QImage image(static_cast<int>(colours.size()), height, QImage::Format_RGB32);
    int x = 0;
    for (QRgb c : colours) {
        for (int y = 0; y < height; ++y) image.setPixel(x, y, c);
        ++x;
    }
    return image;
}

inline ImageBytes pngBytes(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ImageBytes(data.begin(), data.end());
}

inline QImage decodePng(const ImageBytes& bytes) {
    QImage image = QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<qsizetype>(bytes.size())),
                                    "PNG");
    return image.convertToFormat(QImage::Format_RGBA8888);
}

}  // namespace quillmark::testing
