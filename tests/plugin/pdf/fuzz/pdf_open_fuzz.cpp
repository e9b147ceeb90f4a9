// libFuzzer entry: opening a PDF the way the plug-in opens a map page, through the entry points
// of the PDF engine library (qmrk_pdf_raster, linked in here rather than loaded at run time):
// from memory and through block reads, the page count, each of the first pages with its
// annotations removed and its form fields flattened as the plug-in does, and a small rendering.
// A damaged file must fail to open or to load a page; a crash, undefined behaviour, a read outside
// the bytes or runaway memory is a finding.
#include <QCoreApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plugin/pdf/raster/qmrk_pdf_raster.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

struct Bytes {
    const std::vector<std::uint8_t>* data;
};

int readBlock(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
    const std::vector<std::uint8_t>& bytes = *static_cast<Bytes*>(param)->data;
    if (position > bytes.size() || size > bytes.size() - position) return 0;
    std::memcpy(buffer, bytes.data() + position, size);
    return 1;
}

// What loading a page for display does: annotations other than form fields go, form fields are
// drawn into the page, and the page is loaded again when that changed it.
qmrk_raster_page* loadForDisplay(qmrk_raster_document* document, int index) {
    qmrk_raster_page* page = FPDF_LoadPage(document, index);
    if (page == nullptr) return nullptr;
    bool formFields = false;
    const int count = FPDFPage_GetAnnotCount(page);
    check(count >= 0, "a page's annotation count is not negative");
    for (int i = count - 1; i >= 0; --i) {
        qmrk_raster_annot* annot = FPDFPage_GetAnnot(page, i);
        const int subtype = FPDFAnnot_GetSubtype(annot);
        check(subtype >= QMRK_RASTER_ANNOT_UNKNOWN && subtype <= QMRK_RASTER_ANNOT_REDACT,
              "an annotation subtype is one of the list");
        if (annot != nullptr) FPDFPage_CloseAnnot(annot);
        if (subtype == QMRK_RASTER_ANNOT_WIDGET) {
            formFields = true;
        } else {
            (void)FPDFPage_RemoveAnnot(page, i);
        }
    }
    if (formFields && FPDFPage_Flatten(page, 0) == QMRK_RASTER_FLATTEN_SUCCESS) {
        FPDF_ClosePage(page);
        page = FPDF_LoadPage(document, index);
    }
    return page;
}

void renderSmall(qmrk_raster_page* page) {
    const float width = FPDF_GetPageWidthF(page);
    const float height = FPDF_GetPageHeightF(page);
    if (!(width > 0) || !(height > 0)) return;
    constexpr int kSide = 48;
    std::vector<std::uint8_t> pixels(kSide * kSide * 4, 0);
    qmrk_raster_bitmap* bitmap =
        FPDFBitmap_CreateEx(kSide, kSide, QMRK_RASTER_BITMAP_BGRA, pixels.data(), kSide * 4);
    check(bitmap != nullptr, "a small bitmap is made");
    const float scale = std::min(kSide / width, kSide / height);
    const qmrk_raster_matrix matrix{scale, 0, 0, scale, 0, 0};
    const qmrk_raster_rect clip{0, 0, float(kSide), float(kSide)};
    FPDF_RenderPageBitmapWithMatrix(bitmap, page, &matrix, &clip, QMRK_RASTER_RENDER_REVERSE_BYTES);
    FPDFBitmap_Destroy(bitmap);
}

void openAndWalk(qmrk_raster_document* document) {
    const int pages = FPDF_GetPageCount(document);
    check(pages >= 0, "a page count is not negative");
    for (int index : {0, 1, pages - 1}) {
        if (index < 0 || index >= pages) continue;
        qmrk_raster_page* page = loadForDisplay(document, index);
        if (page == nullptr) continue;
        renderSmall(page);
        FPDF_ClosePage(page);
    }
    check(FPDF_LoadPage(document, pages) == nullptr, "no page past the last");
    FPDF_CloseDocument(document);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt's PDF module wants an application object; no window system is needed.
    static QCoreApplication application(*argc, *argv);
    FPDF_InitLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The engine keeps the bytes it was given: an exact copy that outlives the document.
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (qmrk_raster_document* document =
            FPDF_LoadMemDocument64(bytes.data(), bytes.size(), nullptr)) {
        openAndWalk(document);
    } else {
        const unsigned long error = FPDF_GetLastError();
        check(error >= QMRK_RASTER_ERR_UNKNOWN && error <= QMRK_RASTER_ERR_SECURITY,
              "a failed load says why");
    }
    // The plug-in opens files through block reads.
    Bytes param{&bytes};
    const qmrk_raster_file_access access{static_cast<std::uint32_t>(bytes.size()), readBlock,
                                         &param};
    if (qmrk_raster_document* document = FPDF_LoadCustomDocument(&access, "secret")) {
        openAndWalk(document);
    }
    return 0;
}
