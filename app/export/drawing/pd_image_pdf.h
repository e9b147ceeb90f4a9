#pragma once
// The picture form of a page: a JPEG encoded off the UI thread, and a PDF 1.4 of one page whose
// only content is that JPEG over the whole page. This is the fallback when the vector PDF cannot
// be made, so that the user always gets a file.

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/future.h"

namespace quillmark::drawing_export {

using PdBytes = std::vector<std::uint8_t>;

// The image's pixels as RGBA rows, encoded on a background worker as a baseline JFIF JPEG at the
// quality (1..100); alpha is dropped. Only the pixel bytes, the size and the quality reach the
// worker. Fails for a null image or when the encoder refuses.
framework::Future<PdBytes> encodeJpegInWorker(const QImage& image, int quality);

// The image's pixels as tightly packed RGBA rows (empty for a null image).
PdBytes rgbaRowsOf(const QImage& image);

// RGBA rows of width x height pixels encoded on a background worker as a baseline JFIF JPEG at
// the quality (1..100); alpha is dropped. Fails when the rows hold fewer bytes than the size needs
// or the encoder refuses; the caller checks the size itself, each with its own message.
framework::Future<PdBytes> encodeRgbaJpegInWorker(int width, int height, PdBytes rgba, int quality);

// The document information an image page's PDF carries.
struct ImagePdfInformation {
    std::string title;
    std::string producer;
};

// A PDF 1.4 whose one page, its size written as the given numbers in points, is covered by the
// JPEG: catalog, page tree, page, image, content, and the information object when one is given.
PdBytes writeImagePagePdf(const PdBytes& jpeg, int imageHeight, int imageWidth,
                          const std::string& pageWidthText, const std::string& pageHeightText,
                          const ImagePdfInformation* information);

// A PDF 1.4 whose one page of pageWidth x pageHeight points is covered by the JPEG. The JPEG is
// copied unchanged; its pixel size is written as given. Objects: catalog, page tree, page, image,
// content, information ("Print Desk", "Quillmark Print Desk").
PdBytes buildImagePagePdfJpeg(const PdBytes& jpeg, int imageHeight, int imageWidth,
                              double pageHeight, double pageWidth);

}  // namespace quillmark::drawing_export
