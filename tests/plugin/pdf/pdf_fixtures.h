#pragma once
// Small PDF files made by the tests themselves, object by object with an exact cross-reference
// table, and the pieces the engine tests share: the engine library of the build, the outside
// programs, pixel readers.

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/imaging/rgba_image.h"
// Files, the build folder and outside programs, shared with the writer tests.
#include "tests/plugin/pdf/pdf_test_support.h"

namespace quillmark::pdftest {

// Objects numbered from 1 in the order they are added.
class PdfBuilder {
  public:
    int reserve();
    void set(int object, std::string body);
    int add(std::string body);
    // A stream object: `entries` go into its dictionary next to /Length.
    int addStream(const std::string& entries, const std::string& data);
    std::vector<uint8_t> build(int catalog) const;

  private:
    std::vector<std::string> bodies_;
};

// One page: `content` is drawn in PDF coordinates (origin bottom-left, y up).
struct PageSpec {
    double width = 595.3;
    double height = 841.9;
    std::string content;
};

std::vector<uint8_t> pagesPdf(const std::vector<PageSpec>& pages);
// The rectangle (left, top, right, bottom), in points from the page's top-left corner, filled
// with an RGB colour (components 0 to 1).
std::string fillRect(const PageSpec& page, double left, double top, double right, double bottom,
                     double red, double green, double blue);

// A 200 x 200 point page with nothing in its content but three annotations, each shown by its
// own appearance: a comment (FreeText, green box at points 20..80 x 140..180 from the top-left),
// a filled form field (text field, blue box at 120..180 x 40..80) and a link without appearance.
// The comment and the field ask to be printed.
std::vector<uint8_t> annotatedPdf();

// `pages` pages of the given size, page i with a black box at (10 + 10 i, 10) .. (+20, +20).
std::vector<uint8_t> numberedPdf(int pages, double width = 595.3, double height = 841.9);

// A document of three objects (catalog, pages, one 200 x 200 point page) whose cross-reference
// entry for object `object` (1 to 3) gives `offset` ("-000000015") instead of its place, which
// brought the engine down. Object 1 with "-000000015" is 329 bytes.
std::vector<uint8_t> negativeOffsetPdf(int object = 1, const std::string& offset = "-000000015");

// Points the engine binding at the library of the build; false when it was not built.
bool useBuiltEngine();

// Pixel (x, y) of an RGBA buffer as 0xRRGGBBAA.
uint32_t pixelAt(const RgbaImage& image, int x, int y);
RgbaImage whiteImage(int width, int height);

}  // namespace quillmark::pdftest
