/*
 * Resolves the PDF writer's entry points at run time into one table of function pointers. The
 * entry list is expanded once as strings and once as lookups, so names and table members pair up
 * by position. The first bindPdfWriter call finds the plug-in's folder, loads the library from it
 * and fills the process-wide table; later calls only read the flag, then return the table or
 * throw.
 */
#include "plugin/pdf/pdf_writer_api.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

namespace quillmark {

namespace {

const char* const kEntryNames[] = {
#define QM_PDF_ENTRY(name) #name,
#include "plugin/pdf/pdf_writer_entries.inc"
#undef QM_PDF_ENTRY
};

PdfWriterApi& boundTable() {
    static PdfWriterApi table;
    return table;
}

bool& boundFlag() {
    static bool bound = false;
    return bound;
}

}  // namespace

const char* const* pdfWriterEntryNames() {
    return kEntryNames;
}
int pdfWriterEntryCount() {
    return static_cast<int>(std::size(kEntryNames));
}

bool loadPdfWriterLibrary(const std::string& libraryPath, PdfWriterApi& api) {
    // RTLD_LOCAL keeps the library's cairo and FreeType symbols out of everybody else's way.
    void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    // Filled aside and copied to `api` only after the last required lookup, so a partial set of
    // pointers never reaches the caller.
    PdfWriterApi resolved;
    int index = 0;
    bool complete = true;
#define QM_PDF_ENTRY(name)                                                     \
    if (complete) {                                                            \
        void* symbol = dlsym(library, kEntryNames[index]);                     \
        if (symbol == nullptr) {                                               \
            complete = false;                                                  \
        } else {                                                               \
            resolved.name = reinterpret_cast<decltype(resolved.name)>(symbol); \
        }                                                                      \
    }                                                                          \
    ++index;
#include "plugin/pdf/pdf_writer_entries.inc"
#undef QM_PDF_ENTRY
    if (!complete) return false;
    // Looked up after the completeness check, so a null here does not fail the load; test this
    // member before calling it.
    resolved.sk_textblob_builder_alloc_run_text_pos =
        reinterpret_cast<decltype(resolved.sk_textblob_builder_alloc_run_text_pos)>(
            dlsym(library, "sk_textblob_builder_alloc_run_text_pos"));
    api = resolved;
    return true;
}

const PdfWriterApi& bindPdfWriter() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string folder = pluginFolder();
        // A normal return completes the call_once, so an unknown folder also counts as the single
        // attempt.
        if (folder.empty()) return;
        if (loadPdfWriterLibrary(folder + kPdfWriterLibraryFile, boundTable())) boundFlag() = true;
    });
    if (!boundFlag()) throw std::runtime_error(kPdfEngineUnavailable);
    return boundTable();
}

std::string pluginFolder() {
    Dl_info info{};
    // Any function of this file serves as the code address of the plug-in.
    if (dladdr(reinterpret_cast<void*>(&pluginFolder), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    // "/opt/app/libx.so" gives "/opt/app/"; a bare file name has no folder to give.
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

}  // namespace quillmark
