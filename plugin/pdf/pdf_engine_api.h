#pragma once
// The PDF engine library (qmrk_pdf_raster), loaded at run time from the plug-in's own folder and
// bound once per process. A failed binding is tried again on the next use, so putting the file
// back makes PDFs work without a restart. Only PdfDocument calls into it.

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
};

// The process-wide table. Call only while holding engineMutex(). The first successful call
// loads the library, resolves every entry point, starts the engine and switches off its use of
// installed fonts. Throws std::runtime_error("PDF engine unavailable") when the folder is
// unknown, the file is missing or does not load, or an entry point is missing; the next call
// then tries again from the start.
const PdfEngineApi& bindPdfEngine();

// The folder (with a trailing "/") in which the library is looked for: the plug-in's own folder,
// unless a test names another one. An empty folder restores the plug-in's folder.
void setPdfEngineFolderForTesting(const std::string& folder);
std::string pdfEngineFolder();

}  // namespace quillmark
