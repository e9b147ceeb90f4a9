#pragma once
// Shared pieces of the PDF writer tests: pages built op by op, the writer library and fonts of
// the build, and the outside programs (qpdf, pdffonts, pdftotext, pdftoppm) that judge a file.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/pdf/pdf_fonts.h"
#include "plugin/pdf/pdf_writer_api.h"

namespace quillmark::pdftest {

// One page under construction: ops, texts and images as the application library sends them.
struct PageBuilder {
    double width = 200;
    double height = 100;
    std::vector<double> ops;
    embedding::EncodableList strings;
    embedding::EncodableList images;

    PageBuilder& op(std::initializer_list<double> numbers);
    // A closed rectangle path (beginPath included), not yet filled or stroked.
    PageBuilder& rect(double left, double top, double right, double bottom);
    PageBuilder& fill(uint32_t colour, int evenOdd = 0);
    // Ten numbers: string index, x, y, size, colour, font, align, halo colour, halo width.
    PageBuilder& text(const std::string& text, double x, double y, double size,
                      uint32_t colour = 0xFF000000u, int font = 0, int align = 0,
                      uint32_t haloColour = 0, double haloWidth = 0);
    PageBuilder& image(std::vector<uint8_t> bytes, double left, double top, double right,
                       double bottom);
    embedding::EncodableValue value() const;
};

embedding::EncodableList pagesOf(std::initializer_list<embedding::EncodableValue> pages);

// The folder of the built program (the writer and engine libraries, the plug-in, data/), with
// a trailing "/".
std::string binFolder();
// The writer library of the build, bound once for the test process; null when missing.
const PdfWriterApi* testWriterApi();
// The PDF fonts of the build; null when missing.
const FontSet* testFonts();

// Result of one outside program.
struct ToolRun {
    int exitCode = -1;
    std::string out;
};
bool toolAvailable(const std::string& program);
ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments);

// A page rendered by pdftoppm at 72 dpi (one pixel per point).
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const;  // 0xRRGGBB
    // Pixels of the box (right and bottom exclusive) for which `match` holds.
    int count(int left, int top, int right, int bottom, bool (*match)(uint32_t)) const;
};
std::optional<Raster> rasterizePage(const std::string& pdfPath, int page = 1);

bool isRed(uint32_t rgb);
bool isWhite(uint32_t rgb);
bool isDark(uint32_t rgb);
bool isBlue(uint32_t rgb);

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readBytes(const std::string& path);

// Encoded test images of one colour (opaque).
std::vector<uint8_t> solidPng(int width, int height, uint32_t argb);
std::vector<uint8_t> solidJpeg(int width, int height, uint32_t argb);

}  // namespace quillmark::pdftest
