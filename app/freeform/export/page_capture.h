#pragma once
// The Freeform A4 print page as a picture: the page (1131 x 1600 page units) painted at a pixel
// ratio into an off-screen image, that image encoded as JPEG off the UI thread, and the minimal
// one-page A4 PDF that carries the JPEG over the whole page. The print preview captures at 0.6
// and keeps a PNG; the picture PDF is the print's fallback for when a vector PDF cannot be made.

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/future.h"

class QPainter;

namespace quillmark::freeform {

// The logical size of the A4 page the print painter draws.
inline constexpr int kPageWidth = 1131;
inline constexpr int kPageHeight = 1600;
// The pixel ratio of the print sheet's preview picture and of the print's picture fallback.
inline constexpr double kPreviewPixelRatio = 0.6;
inline constexpr double kPrintPixelRatio = 1.5;
// The JPEG quality of the picture fallback.
inline constexpr int kPageJpegQuality = 92;
// Thrown (as std::invalid_argument) when a ratio gives a picture without pixels.
inline constexpr const char* kInvalidImageDimensions = "Invalid image dimensions.";

// Paints the page in logical units (1131 x 1600) with the painter it is given.
using PagePainter = std::function<void(QPainter&)>;

// round(1131 x ratio) and round(1600 x ratio), halves away from zero.
int pageImageWidth(double pixelRatio);
int pageImageHeight(double pixelRatio);

// Paints the page into an image of round(1131 x ratio) by round(1600 x ratio) pixels on the next
// turn of the UI thread, the canvas scaled by the ratio so that the painter works in page units.
// A size of 0 or less fails with "Invalid image dimensions."; an exception of the painter fails
// the future.
framework::Future<QImage> capturePageImage(PagePainter painter,
                                           double pixelRatio = kPrintPixelRatio);

// The image's pixels as RGBA rows, top to bottom, four bytes a pixel.
std::vector<std::uint8_t> rgbaPixelsOf(const QImage& image);

// Builds an RGBA image of width x height from the bytes and encodes it as a baseline JPEG of
// quality 92 (alpha dropped) in a background worker, which gets its own copy of the bytes. Fails
// when the size is not positive, the bytes are fewer than width x height x 4, or the encoder
// refuses.
framework::Future<std::vector<std::uint8_t>> encodePageJpeg(int width, int height,
                                                            std::vector<std::uint8_t> rgba);

// A PDF 1.4 of one A4 page (595.28 x 841.89 points) covered by the JPEG: catalog, page tree,
// page, image XObject "Im4" (DCTDecode, DeviceRGB, 8 bits, width and height as given) and the
// 36-byte content stream that draws it over the page; cross-reference table and trailer. The
// JPEG bytes are copied unchanged.
std::vector<std::uint8_t> writeSinglePagePdf(const std::vector<std::uint8_t>& jpeg, int height,
                                             int width);

// A captured page as the one-page PDF: its pixels encoded as JPEG in a worker, wrapped by
// writeSinglePagePdf with the image's height and width.
framework::Future<std::vector<std::uint8_t>> pageImagePdf(const QImage& image);

// The picture fallback of the print: the page captured at 1.5, its pixels encoded as JPEG in a
// worker, wrapped in the one-page PDF. The image is released when the JPEG is made or a step
// failed; a failure is passed on.
framework::Future<std::vector<std::uint8_t>> printPageAsImagePdf(PagePainter painter);

}  // namespace quillmark::freeform
