#pragma once
// Map files made by the tests themselves: PNG and JPEG through Qt (the JPEG with a hand-made
// EXIF orientation), TIFF through libtiff, and a small PDF written by hand so that its page
// size can be fractional.

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace quillmark::test {

using Bytes = std::vector<uint8_t>;

Bytes pngBytes(const QImage& image);
// A JPEG of the image with an APP1 EXIF segment carrying only the orientation tag.
Bytes jpegWithOrientation(const QImage& image, uint16_t orientation);

struct TiffFixture {
    int width = 64;
    int height = 48;
    float xDpi = 300;
    float yDpi = 300;
    int pages = 1;
    int orientation = 1;
};
// An RGB TIFF whose pixel (x, y) is (x, y, 77) on every page.
Bytes tiffBytes(const TiffFixture& fixture);

// One page per size, in points; each page has a red 100 x 100 pt square at its lower left
// corner on white.
Bytes pdfBytes(const std::vector<std::pair<double, double>>& pageSizes);

// Files and folders.
Bytes readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const Bytes& bytes);

}  // namespace quillmark::test
