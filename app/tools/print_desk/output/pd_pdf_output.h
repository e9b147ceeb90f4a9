#pragma once
// Print Desk's page as a file: the vector PDF through the native writer with the picture PDF as
// fallback, the page picture and the JPEG page.

#include <QImage>
#include <optional>

#include "export/drawing/pd_image_pdf.h"
#include "export/print_page/model/pd_document.h"
#include "export/print_page/render/pd_image_cache.h"
#include "export/print_page/render/pd_page_recording.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// Pixels per page unit of the picture PDF and of the JPEG page.
inline constexpr double kRasterPdfScale = 3.125;
inline constexpr double kJpegPageScale = 2.0;
inline constexpr int kRasterPdfJpegQuality = 92;
inline constexpr int kJpegPageQuality = 95;

// The recording as a picture: round(width x scale) by round(height x scale) pixels (at least 1),
// a white page, then the ops replayed with the pictures taken from the cache, into which every
// picture key of the recording is decoded first (keys that do not decode are skipped). A scale
// that is not a positive finite number gives a null image.
QImage rasterizePage(PdImageCache& imageCache, double scale, const PageRecording& recording);

// The picture PDF of one recorded page on paper of pagePoints: the page picture at 3.125 pixels
// per page unit as a JPEG of quality 92 covering the whole page. Fails when the picture cannot be
// made or encoded.
framework::Future<PdBytes> rasterPdf(PdImageCache& imageCache, const PageRecording& recording,
                                     const PdPageSize& pagePoints);

// The page as PDF bytes: the vector PDF when the native writer gives one; on any failure of that
// road (a channel error, a reply of fewer than 5 bytes, a page it could not take) a log line and
// the picture PDF of the same recording. Fails only when the picture PDF fails too. The
// fallback decodes its pictures in a cache of its own, so the caller's cache is used only while
// this call runs synchronously and may be gone by the time the writer answers.
framework::Future<PdBytes> renderPdf(const PdDocument& document);

// The page as a JPEG (2 pixels per page unit, quality 95) for the picture export.
framework::Future<PdBytes> pageJpeg(const PdDocument& document, PdImageCache& imageCache);

}  // namespace quillmark::printdesk
