// Test channel methods of printing: printTestMode scripts the print pipeline (PDF output into a
// file, with or without the dialog), lastPrint hands out the print report, and pdfInkDiff
// compares the ink of a source PDF with the printed one, page by page.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/pdf/pdf_document.h"
#include "plugin/pdf/print_ink.h"
#include "plugin/pdf/print_job.h"
#include "plugin/pdf/print_paper.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

// Taken when the call names no dpi. A page of 612 by 792 points then becomes 2550 by 3300 pixels,
// and each page compared needs two such images.
constexpr double kDefaultInkDpi = 300.0;
constexpr int32_t kDefaultInkRadius = 3;

// Checks every argument before it writes to the state, so a call answered with badArgs leaves the
// earlier script as it was.
Outcome handlePrintTestMode(PrintState& state, const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const std::optional<std::string> mode = optionalStringArgument(map, "mode");
    // Stays -1 for an unknown mode and for a missing one, since an empty optional equals none of
    // the strings; the check below relies on the mode constants not being negative.
    int32_t testMode = -1;
    if (mode == "off") testMode = kPrintTestOff;
    if (mode == "skip") testMode = kPrintTestSkip;
    if (mode == "cancel") testMode = kPrintTestCancel;
    if (mode == "dialog") testMode = kPrintTestDialog;
    if (testMode < 0) return Outcome::badArgs("mode: off, skip, cancel or dialog");

    // Turning the script off needs no output file. Copies, collation and the cancel delay keep
    // their old values, which the next call that sets another mode overwrites.
    if (testMode == kPrintTestOff) {
        state.testMode = kPrintTestOff;
        state.testOutput.clear();
        state.testPages.clear();
        return Outcome::success();
    }

    const std::optional<std::string> output = optionalStringArgument(map, "output");
    if (!output || output->empty()) return Outcome::badArgs("output file required");

    // Gathered in a local list so that a bad pair late in the argument changes nothing. Without a
    // "pages" list it stays empty, which also replaces the ranges of an earlier call.
    PageRanges pages;
    if (const EncodableList* items = listArgument(map, "pages")) {
        for (const EncodableValue& item : *items) {
            const auto* pair = item.getIf<EncodableList>();
            // Only the shape is checked here: [2, 5] passes, while [2], [2, 5, 7] and [2, 5.0]
            // each reject the whole call.
            const int32_t* from = pair && pair->size() == 2 ? (*pair)[0].getIf<int32_t>() : nullptr;
            const int32_t* to = pair && pair->size() == 2 ? (*pair)[1].getIf<int32_t>() : nullptr;
            if (from == nullptr || to == nullptr)
                return Outcome::badArgs("pages: [[from, to], ...]");
            pages.emplace_back(*from, *to);
        }
    }

    // Nothing can be refused from here on. Every field is written, with defaults for what the call
    // left out, so no setting of an earlier script carries over.
    state.testMode = testMode;
    state.testOutput = utf8ToWide(*output);
    state.testPages = std::move(pages);
    state.testCopies = clampToInt32(optionalIntArgument(map, "copies").value_or(1));
    state.testCollate = optionalBoolArgument(map, "collate").value_or(true);
    state.cancelAfterMs = clampToInt32(optionalIntArgument(map, "cancelAfterMs").value_or(0));
    return Outcome::success();
}

// A number of a list item: a double or a 32-bit integer; anything else counts 0.
double offsetComponent(const EncodableValue& value) {
    if (const double* d = value.getIf<double>()) return *d;
    if (const int32_t* i = value.getIf<int32_t>()) return *i;
    return 0.0;
}

RgbaImage whiteImage(int32_t width, int32_t height) {
    // Multiplied in 64 bits, as the product of two 32-bit sides may not fit in size_t. Dividing by
    // 8 leaves twice the room the four bytes per pixel need, so the size passed to assign cannot
    // wrap round to a small one.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) >
        std::numeric_limits<size_t>::max() / 8) {
        throw std::bad_alloc();
    }
    RgbaImage image;
    image.width = width;
    image.height = height;
    // 255 in all four channels is opaque white.
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    return image;
}

// The printed document b leads: each of its pages is rendered beside one page of the source a, and
// the two images are handed to compareInk. "pages" and "offsets" are both indexed by the page of
// b.
Outcome handlePdfInkDiff(const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const std::optional<std::string> pathA = optionalStringArgument(map, "a");
    const std::optional<std::string> pathB = optionalStringArgument(map, "b");
    if (!pathA || !pathB) return Outcome::badArgs("a and b are required");
    const double dpi = optionalNumberArgument(map, "dpi").value_or(kDefaultInkDpi);
    const int32_t radius =
        clampToInt32(optionalIntArgument(map, "radius").value_or(kDefaultInkRadius));
    const EncodableList* pages = listArgument(map, "pages");
    const EncodableList* offsets = listArgument(map, "offsets");

    std::unique_ptr<PdfDocument> a = PdfDocument::openFile(utf8ToWide(*pathA));
    std::unique_ptr<PdfDocument> b = PdfDocument::openFile(utf8ToWide(*pathB));
    const float s = static_cast<float>(dpi / 72.0);

    EncodableList compared;
    for (int32_t i = 0; i < b->pageCount(); ++i) {
        // The source page defaults to the same index. With pages [2, 0], printed pages 0 and 1 are
        // compared with source pages 2 and 0, and printed page 2, past the end of the list, with
        // source page 2.
        int32_t m = i;
        if (pages != nullptr && static_cast<size_t>(i) < pages->size()) {
            if (const int32_t* page = (*pages)[static_cast<size_t>(i)].getIf<int32_t>()) m = *page;
        }
        double dx = 0.0;
        double dy = 0.0;
        if (offsets != nullptr && static_cast<size_t>(i) < offsets->size()) {
            // An entry that is not a list of two counts as no shift rather than as an error.
            const auto* shift = (*offsets)[static_cast<size_t>(i)].getIf<EncodableList>();
            if (shift != nullptr && shift->size() == 2) {
                dx = offsetComponent((*shift)[0]);
                dy = offsetComponent((*shift)[1]);
            }
        }
        // One page number out of range fails the whole call, and the pages compared so far are
        // dropped.
        if (m < 0 || m >= a->pageCount()) return Outcome::badArgs("no page " + std::to_string(m));

        b->loadPage(i);
        // The printed page alone sets the size. The source is rendered into an image of the same
        // size, whatever its own page measures, so that both can be compared pixel by pixel.
        const int32_t width = roundAway(b->pageWidth() * dpi / 72.0);
        const int32_t height = roundAway(b->pageHeight() * dpi / 72.0);
        InkCounts counts;
        // A page that rounds to no pixels is not rendered but still gets its entry, with the
        // counts as initialised, so entry i of the result remains page i of b.
        if (width > 0 && height > 0) {
            RgbaImage printed = whiteImage(width, height);
            RgbaImage source = whiteImage(width, height);
            b->renderCurrentPage(printed, s, s, 0.0f, 0.0f);
            a->loadPage(m);
            // Offsets are given in points and scaled to pixels here: at 300 dpi a dx of 18 moves
            // the source by about 75 pixels. Only the source is shifted; the printed page is drawn
            // at zero.
            a->renderCurrentPage(source, s, s, static_cast<float>(s * dx),
                                 static_cast<float>(s * dy));
            counts = compareInk(source, printed, radius);
        }
        compared.push_back(buildResultMap({
            {"sourcePage", EncodableValue(m)},
            {"width", EncodableValue(width)},
            {"height", EncodableValue(height)},
            {"sourceInk", EncodableValue(counts.sourceInk)},
            {"sourceMissing", EncodableValue(counts.sourceMissing)},
            {"printedInk", EncodableValue(counts.printedInk)},
            {"printedExtra", EncodableValue(counts.printedExtra)},
        }));
    }
    return Outcome::success(buildResultMap({
        {"pagesA", EncodableValue(a->pageCount())},
        {"pagesB", EncodableValue(b->pageCount())},
        {"pages", EncodableValue(std::move(compared))},
    }));
}

}  // namespace

void registerPrintTestHooks(ChannelRegistry& registry) {
    // The first two handlers each hold a copy of this pointer, so the print state they use lives
    // at least as long as they do.
    std::shared_ptr<PrintChannelShare> share = printChannelShare(registry);
    registry.bindValueHandler(kDiagnosticsChannel, "printTestMode",
                              [share](const EncodableValue& arguments) {
                                  return handlePrintTestMode(*share->state, arguments);
                              });
    // Takes no arguments: whatever the caller sends is ignored.
    registry.bindValueHandler(kDiagnosticsChannel, "lastPrint", [share](const EncodableValue&) {
        return Outcome::success(EncodableValue(copyPrintReport(*share->state)));
    });
    // Holds no share: it runs on the pdf pool, where a queued copy may outlive the registry.
    registry.bindValueHandler(kDiagnosticsChannel, "pdfInkDiff", handlePdfInkDiff);
}

}  // namespace quillmark
