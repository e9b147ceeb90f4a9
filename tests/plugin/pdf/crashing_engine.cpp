// A stand-in engine library that ends its process where a document asks it to, the way a real
// engine bug does: bytes holding "end-on-open" end it while opening, "end-on-render" while drawing,
// and "loop-on-open" never come back from opening; "end-in-copy" ends and "loop-in-copy" never
// comes back when drawing in another process than the one that opened it (the host's copy that
// draws a second picture), which first writes its process id to the file named by
// QM_TEST_COPY_PID_FILE when that is set; "draws-nothing" leaves the picture as it was given.
// Any other document has one 100 x 100 point page that draws as opaque red. Built with
// QM_TEST_ENGINE_WITHOUT_FILL it offers only the entry points every engine build has, without
// the bitmap fill.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin/pdf/raster/qmrk_pdf_raster.h"

#define QM_EXPORT extern "C" __attribute__((visibility("default")))

struct qmrk_raster_document {
    bool drawsNothing = false;
    bool endOnRender = false;
    bool endInCopy = false;
    bool loopInCopy = false;
    pid_t openedBy = 0;
};
struct qmrk_raster_page {
    qmrk_raster_document* document = nullptr;
};
struct qmrk_raster_bitmap {
    int width, height, stride;
    unsigned char* pixels;
};

namespace {

unsigned long lastError = QMRK_RASTER_ERR_SUCCESS;

qmrk_raster_document* openText(const std::string& text) {
    if (text.find("end-on-open") != std::string::npos) std::abort();
    while (text.find("loop-on-open") != std::string::npos) pause();
    if (text.rfind("%PDF", 0) != 0) {
        lastError = QMRK_RASTER_ERR_FORMAT;
        return nullptr;
    }
    auto* document = new qmrk_raster_document;
    document->drawsNothing = text.find("draws-nothing") != std::string::npos;
    document->endOnRender = text.find("end-on-render") != std::string::npos;
    document->endInCopy = text.find("end-in-copy") != std::string::npos;
    document->loopInCopy = text.find("loop-in-copy") != std::string::npos;
    document->openedBy = getpid();
    return document;
}

}  // namespace

QM_EXPORT void FPDF_InitLibrary(void) {}
QM_EXPORT qmrk_raster_document* FPDF_LoadCustomDocument(const qmrk_raster_file_access* access,
                                                        const char*) {
    std::string text(access->length, '\0');
    if (access->length > 0 &&
        access->read_block(access->param, 0, reinterpret_cast<unsigned char*>(text.data()),
                           access->length) == 0) {
        lastError = QMRK_RASTER_ERR_FILE;
        return nullptr;
    }
    return openText(text);
}
QM_EXPORT qmrk_raster_document* FPDF_LoadMemDocument64(const void* data, size_t size, const char*) {
    return openText(std::string(static_cast<const char*>(data), size));
}
QM_EXPORT unsigned long FPDF_GetLastError(void) {
    return lastError;
}
QM_EXPORT int FPDF_GetPageCount(qmrk_raster_document*) {
    return 1;
}
QM_EXPORT void FPDF_CloseDocument(qmrk_raster_document* document) {
    delete document;
}
QM_EXPORT qmrk_raster_page* FPDF_LoadPage(qmrk_raster_document* document, int index) {
    if (index != 0) return nullptr;
    return new qmrk_raster_page{document};
}
QM_EXPORT void FPDF_ClosePage(qmrk_raster_page* page) {
    delete page;
}
QM_EXPORT float FPDF_GetPageWidthF(qmrk_raster_page*) {
    return 100;
}
QM_EXPORT float FPDF_GetPageHeightF(qmrk_raster_page*) {
    return 100;
}
QM_EXPORT qmrk_raster_bitmap* FPDFBitmap_CreateEx(int width, int height, int, void* pixels,
                                                  int stride) {
    return new qmrk_raster_bitmap{width, height, stride, static_cast<unsigned char*>(pixels)};
}
QM_EXPORT void FPDFBitmap_Destroy(qmrk_raster_bitmap* bitmap) {
    delete bitmap;
}
#ifndef QM_TEST_ENGINE_WITHOUT_FILL
QM_EXPORT int FPDFBitmap_FillRect(qmrk_raster_bitmap* bitmap, int left, int top, int width,
                                  int height, unsigned long color) {
    if (bitmap == nullptr) return 0;
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(color), static_cast<unsigned char>(color >> 8),
        static_cast<unsigned char>(color >> 16), static_cast<unsigned char>(color >> 24)};
    for (int y = top < 0 ? 0 : top; y < top + height && y < bitmap->height; ++y) {
        for (int x = left < 0 ? 0 : left; x < left + width && x < bitmap->width; ++x) {
            std::memcpy(bitmap->pixels + static_cast<long>(y) * bitmap->stride + x * 4, bytes, 4);
        }
    }
    return 1;
}
#endif
QM_EXPORT void FPDF_RenderPageBitmapWithMatrix(qmrk_raster_bitmap* bitmap, qmrk_raster_page* page,
                                               const qmrk_raster_matrix*, const qmrk_raster_rect*,
                                               int) {
    lastError = QMRK_RASTER_ERR_SUCCESS;
    const qmrk_raster_document& document = *page->document;
    if (document.endOnRender) std::abort();
    if (getpid() != document.openedBy) {
        if (const char* file = std::getenv("QM_TEST_COPY_PID_FILE")) {
            if (FILE* out = std::fopen(file, "w")) {
                std::fprintf(out, "%d\n", static_cast<int>(getpid()));
                std::fclose(out);
            }
        }
        if (document.endInCopy) std::abort();
        while (document.loopInCopy) pause();
    }
    if (document.drawsNothing) return;
    for (int y = 0; y < bitmap->height; ++y) {
        unsigned char* row = bitmap->pixels + static_cast<long>(y) * bitmap->stride;
        for (int x = 0; x < bitmap->width; ++x) {
            const unsigned char red[4] = {255, 0, 0, 255};
            std::memcpy(row + x * 4, red, 4);
        }
    }
}
QM_EXPORT void FPDF_RenderPage(void*, qmrk_raster_page*, int, int, int, int, int, int) {}
QM_EXPORT int FPDF_SetPrintMode(int) {
    return 1;
}
QM_EXPORT int FPDFPage_GetAnnotCount(qmrk_raster_page*) {
    return 0;
}
QM_EXPORT qmrk_raster_annot* FPDFPage_GetAnnot(qmrk_raster_page*, int) {
    return nullptr;
}
QM_EXPORT int FPDFAnnot_GetSubtype(qmrk_raster_annot*) {
    return QMRK_RASTER_ANNOT_UNKNOWN;
}
QM_EXPORT void FPDFPage_CloseAnnot(qmrk_raster_annot*) {}
QM_EXPORT int FPDFPage_RemoveAnnot(qmrk_raster_page*, int) {
    return 0;
}
QM_EXPORT int FPDFPage_Flatten(qmrk_raster_page*, int) {
    return QMRK_RASTER_FLATTEN_NOTHINGTODO;
}
QM_EXPORT void FPDF_SetSystemFontInfo(qmrk_raster_font_info*) {}
