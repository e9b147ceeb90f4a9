#pragma once
// The PDF writer library (qmrk_pdf_canvas), loaded at run time from the plug-in's own folder and
// bound once per process. Only the table below is used to reach it; the plug-in never links it.

#include <string>

#include "plugin/pdf/canvas/qmrk_pdf_canvas.h"

namespace quillmark {

inline constexpr const char* kPdfWriterLibraryFile = "libqmrk_pdf_canvas.so";
inline constexpr const char* kPdfEngineUnavailable = "PDF engine unavailable";

// Every entry point the PDF writer and the text drawing call, in the order they are resolved.
struct PdfWriterApi {
#define QM_PDF_ENTRY(name) decltype(&::name) name = nullptr;
#include "plugin/pdf/pdf_writer_entries.inc"
#undef QM_PDF_ENTRY
    // Not required: a library without it writes text that readers may not copy back as written
    // where shaping reordered or joined characters.
    decltype(&::sk_textblob_builder_alloc_run_text_pos) sk_textblob_builder_alloc_run_text_pos =
        nullptr;
};

// The names of the entry points, in resolution order.
const char* const* pdfWriterEntryNames();
int pdfWriterEntryCount();

// Loads the library file and resolves every entry point. False (and `api` untouched) when the
// file cannot be loaded or one entry point is missing; a loaded library is never unloaded.
bool loadPdfWriterLibrary(const std::string& libraryPath, PdfWriterApi& api);

// The process-wide table, bound on the first call from the plug-in's folder. Throws
// std::runtime_error("PDF engine unavailable") on this and every later call when the binding
// failed; a failed binding is not tried again until the plug-in is loaded anew.
const PdfWriterApi& bindPdfWriter();

// The folder of the file that holds the plug-in's code, with a trailing "/"; empty when unknown.
std::string pluginFolder();

}  // namespace quillmark
