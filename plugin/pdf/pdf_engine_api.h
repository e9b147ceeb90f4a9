#pragma once
// The PDF engine library (qmrk_pdf_raster): its entry points, which the PDF host process loads
// and binds, and the folder that holds the library and the host. A failed binding is tried again
// on the next use, so putting the file back makes PDFs work without a restart. Only the host
// calls into the library, and only PdfDocument talks to the host.

#include <string>

#include "plugin/pdf/raster/qmrk_pdf_raster.h"

namespace quillmark {

// The entry points, in the order they are resolved.
#define QM_PDF_ENGINE_ENTRIES(X)       \
    X(FPDF_InitLibrary)                \
    X(FPDF_LoadCustomDocument)         \
    X(FPDF_GetLastError)               \
    X(FPDF_GetPageCount)               \
    X(FPDF_CloseDocument)              \
    X(FPDF_LoadPage)                   \
    X(FPDF_ClosePage)                  \
    X(FPDF_GetPageWidthF)              \
    X(FPDF_GetPageHeightF)             \
    X(FPDFBitmap_CreateEx)             \
    X(FPDFBitmap_Destroy)              \
    X(FPDF_RenderPageBitmapWithMatrix) \
    X(FPDFPage_GetAnnotCount)          \
    X(FPDFPage_GetAnnot)               \
    X(FPDFAnnot_GetSubtype)            \
    X(FPDFPage_CloseAnnot)             \
    X(FPDFPage_RemoveAnnot)            \
    X(FPDFPage_Flatten)                \
    X(FPDF_SetSystemFontInfo)          \
    X(FPDF_LoadMemDocument64)          \
    X(FPDF_RenderPage)                 \
    X(FPDF_SetPrintMode)

struct PdfEngineApi {
#define QM_PDF_ENGINE_FIELD(name) decltype(&::name) name = nullptr;
    QM_PDF_ENGINE_ENTRIES(QM_PDF_ENGINE_FIELD)
#undef QM_PDF_ENGINE_FIELD
    // Not needed to bind: an engine build without it serves as well, and the host then whitens a
    // picture itself before the engine draws.
    decltype(&::FPDFBitmap_FillRect) FPDFBitmap_FillRect = nullptr;
    // Not needed either: without it, each process that draws a band of a dense page cuts the
    // page for the band itself.
    decltype(&::FPDF_PrepareRenderPageBitmaps) FPDF_PrepareRenderPageBitmaps = nullptr;
};

// The folder (with a trailing "/") in which the library and the host are looked for: the plug-in's
// own folder, unless a test names another one. An empty folder restores the plug-in's folder.
void setPdfEngineFolderForTesting(const std::string& folder);
std::string pdfEngineFolder();

}  // namespace quillmark
