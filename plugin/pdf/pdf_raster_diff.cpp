// pdfRasterDiff on the test channel: renders the pages of two PDF files side by side with the
// PDF engine and counts, page by page, differing pixels, ink and where the differences
// concentrate, optionally writing a picture of the differences per page.

#include "plugin/pdf/pdf_raster_diff.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/core/executor_pool.h"
#include "plugin/files/file_primitives.h"
#include "plugin/imaging/image_ops.h"
#include "plugin/imaging/rgba_image.h"
#include "plugin/pdf/pdf_document.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

// Pages are rendered in strips of this many rows, so memory holds two strips at a time instead of
// two whole pages. A strip is also the unit in which the worst spot of a page is reported.
constexpr int32_t kBandRows = 512;
// A larger page is still compared and counted, but gets no difference picture, which would take
// four bytes per pixel.
constexpr int64_t kMaxPicturePixels = 40'000'000;

// When the page sizes differ or no pixel is left, the counts stay 0, so 0 differing pixels means a
// match only together with sameSize and a positive width and height.
struct PageDiff {
    int32_t width = 0;
    int32_t height = 0;
    bool sameSize = false;
    int64_t differing = 0;
    // Pixels with a colour channel below 250 in either page, whether or not the two pages differ
    // there.
    int64_t ink = 0;
    int64_t bandDiffering = 0;
    int64_t bandPixels = 0;
    // Largest channel difference on the page, including those within the tolerance, so it can be
    // above 0 while differing is 0.
    int32_t maxDelta = 0;
};

EncodableValue pageValue(const PageDiff& page) {
    return buildResultMap({
        {"width", EncodableValue(page.width)},
        {"height", EncodableValue(page.height)},
        {"sameSize", EncodableValue(page.sameSize)},
        {"differing", EncodableValue(page.differing)},
        {"ink", EncodableValue(page.ink)},
        {"bandDiffering", EncodableValue(page.bandDiffering)},
        {"bandPixels", EncodableValue(page.bandPixels)},
        {"maxDelta", EncodableValue(page.maxDelta)},
    });
}

// A picture that cannot be encoded or written leaves no trace.
void writePicture(const std::string& path, const RgbaImage& picture) {
    std::vector<uint8_t> png;
    try {
        png = encodePng(picture);
    } catch (const std::exception&) {
        return;
    }
    std::FILE* file = std::fopen(nativePathBytes(utf8ToWide(path)).c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);
}

// `index` counts from 0 and `channel` is the tolerated difference per channel. Both documents are
// left with this page as their current one.
PageDiff comparePage(PdfDocument& a, PdfDocument& b, int32_t index, double dpi, int64_t channel,
                     const std::optional<std::string>& diffPrefix) {
    a.loadPage(index);
    b.loadPage(index);
    PageDiff page;
    // Page sizes are in points, 72 to the inch: 612 points at 300 dpi give 2550 pixels.
    page.width = roundToInt(a.pageWidth() * dpi / 72);
    page.height = roundToInt(a.pageHeight() * dpi / 72);
    // Compares the exact sizes in points, so pages that round to the same pixel size can still
    // count as different.
    page.sameSize = a.pageWidth() == b.pageWidth() && a.pageHeight() == b.pageHeight();
    // A resolution that leaves no pixel compares nothing.
    if (!page.sameSize || page.width <= 0 || page.height <= 0) return page;

    // Widened to 64 bits so that the pixel products below cannot overflow 32 bits.
    const int64_t width = page.width;
    std::optional<RgbaImage> picture;
    if (diffPrefix && width * page.height <= kMaxPicturePixels) {
        picture = makeRgbaImage(page.width, page.height);
    }
    const auto scale = static_cast<float>(dpi / 72);
    // Rows of the worst band so far, 0 before the first. Shares are compared by cross-multiplying,
    // as the width is common to all bands: 20 differing pixels in 76 rows beat 100 in 512, since
    // 20 * 512 = 10240 is at least 100 * 76 = 7600.
    int64_t bestRows = 0;
    for (int32_t top = 0; top < page.height; top += kBandRows) {
        // The last band may be shorter: 1100 rows split into 512, 512 and 76.
        const int32_t rows = std::min(kBandRows, page.height - top);
        // Nothing is painted first: what neither page draws stays transparent black.
        RgbaImage first = makeRgbaImage(page.width, rows);
        RgbaImage second = makeRgbaImage(page.width, rows);
        // The negative offset moves the page up, so that its row `top` lands on the band's first
        // row.
        a.renderCurrentPage(first, scale, scale, 0, static_cast<float>(-top));
        b.renderCurrentPage(second, scale, scale, 0, static_cast<float>(-top));
        int64_t bandDiffering = 0;
        const size_t count = first.pixels.size();
        uint8_t* mark =
            picture ? picture->pixels.data() + size_t(top) * size_t(width) * 4 : nullptr;
        for (size_t i = 0; i < count; i += 4) {
            const uint8_t* p = first.pixels.data() + i;
            const uint8_t* q = second.pixels.data() + i;
            int delta = 0;
            // Alpha is compared too, so pixels that differ only in coverage are found.
            for (int c = 0; c < 4; ++c) delta = std::max(delta, std::abs(int{p[c]} - int{q[c]}));
            page.maxDelta = std::max(page.maxDelta, delta);
            // Strictly above the tolerance: with 8, a difference of 8 passes and 9 counts.
            const bool differing = delta > channel;
            if (differing) ++bandDiffering;
            if (p[0] < 250 || p[1] < 250 || p[2] < 250 || q[0] < 250 || q[1] < 250 || q[2] < 250) {
                ++page.ink;
            }
            if (mark != nullptr) {
                uint8_t* out = mark + i;
                if (differing) {
                    out[0] = 255;
                    out[1] = 0;
                    out[2] = 0;
                } else {
                    // The first document's page, faded to a quarter of its contrast (black becomes
                    // 192, white stays 255), so that the red marks stand out.
                    const int grey = 255 - (255 - (int{p[0]} + int{p[1]} + int{p[2]}) / 3) / 4;
                    out[0] = out[1] = out[2] = static_cast<uint8_t>(grey);
                }
                out[3] = 255;
            }
        }
        page.differing += bandDiffering;
        // The band with the highest share of differing pixels; a later band wins a tie.
        if (bestRows == 0 || bandDiffering * bestRows >= page.bandDiffering * rows) {
            page.bandDiffering = bandDiffering;
            page.bandPixels = int64_t{rows} * width;
            bestRows = rows;
        }
    }
    if (picture) {
        // File names count pages from 1: the prefix "out" gives "out-p1.png" for index 0.
        writePicture(*diffPrefix + "-p" + std::to_string(index + 1) + ".png", *picture);
    }
    return page;
}

}  // namespace

// Compares only the pages both files have; the two page counts in the result show when one has
// more. Exceptions other than std::length_error pass on to the caller.
Outcome pdfRasterDiff(const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const std::optional<std::string> pathA = optionalStringArgument(map, "a");
    const std::optional<std::string> pathB = optionalStringArgument(map, "b");
    if (!pathA || !pathB) return Outcome::badArgs("a and b are required");
    const double dpi = optionalNumberArgument(map, "dpi").value_or(300);
    const int64_t channel = optionalIntArgument(map, "channel").value_or(8);
    const std::optional<std::string> diffPrefix = optionalStringArgument(map, "diff");
    try {
        std::unique_ptr<PdfDocument> a = PdfDocument::openFile(utf8ToWide(*pathA));
        std::unique_ptr<PdfDocument> b = PdfDocument::openFile(utf8ToWide(*pathB));
        EncodableList pages;
        const int32_t count = std::min(a->pageCount(), b->pageCount());
        for (int32_t i = 0; i < count; ++i) {
            pages.push_back(pageValue(comparePage(*a, *b, i, dpi, channel, diffPrefix)));
        }
        return Outcome::success(buildResultMap({
            {"pagesA", EncodableValue(a->pageCount())},
            {"pagesB", EncodableValue(b->pageCount())},
            {"pages", EncodableValue(std::move(pages))},
        }));
    } catch (const std::length_error&) {
        return Outcome::failure("vector too long");
    }
}

void pdfRasterDiffSpec(ChannelSpec& channel) {
    // The method name must match the one bound in registerPdfRasterDiff.
    channel.methods.push_back(
        methodSpec("pdfRasterDiff", kExecutorPdf, kNativeFileError, kBadArgsCode));
}

void registerPdfRasterDiff(ChannelRegistry& registry) {
    registry.bindValueHandler(kDiagnosticsChannel, "pdfRasterDiff", &pdfRasterDiff);
}

}  // namespace quillmark
