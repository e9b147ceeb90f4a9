#include "plugin/pdf/pdf_engine_api.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

#include "plugin/pdf/pdf_document.h"
#include "plugin/pdf/pdf_writer_api.h"

namespace quillmark {

namespace {

// The engine never falls back on fonts installed on this computer: pages render with their
// embedded fonts and the engine's standard fonts, the same on every machine.
void noRelease(qmrk_raster_font_info*) {}
void noEnumFonts(qmrk_raster_font_info*, void*) {}
void* noMapFont(qmrk_raster_font_info*, int, int, int, int, const char*, int*) {
    return nullptr;
}
void* noGetFont(qmrk_raster_font_info*, const char*) {
    return nullptr;
}
unsigned long noFontData(qmrk_raster_font_info*, void*, unsigned int, unsigned char*,
                         unsigned long) {
    return 0;
}
unsigned long noFaceName(qmrk_raster_font_info*, void*, char*, unsigned long) {
    return 0;
}
int noCharset(qmrk_raster_font_info*, void*) {
    return 0;
}
void noDeleteFont(qmrk_raster_font_info*, void*) {}

qmrk_raster_font_info emptySystemFontInfo = {
    1,          noRelease,  noEnumFonts, noMapFont,    noGetFont,
    noFontData, noFaceName, noCharset,   noDeleteFont,
};

// Guarded by engineMutex.
struct Binding {
    PdfEngineApi table;
    bool bound = false;
};

Binding& binding() {
    static Binding state;
    return state;
}

std::mutex& folderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& folderOverride() {
    static std::string folder;
    return folder;
}

[[noreturn]] void unavailable() {
    throw std::runtime_error(kPdfEngineUnavailable);
}

}  // namespace

std::mutex& engineMutex() {
    static std::mutex mutex;
    return mutex;
}

void setPdfEngineFolderForTesting(const std::string& folder) {
    std::lock_guard<std::mutex> lock(folderMutex());
    folderOverride() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string pdfEngineFolder() {
    {
        std::lock_guard<std::mutex> lock(folderMutex());
        if (!folderOverride().empty()) return folderOverride();
    }
    return pluginFolder();
}

const PdfEngineApi& bindPdfEngine() {
    Binding& state = binding();
    if (state.bound) return state.table;

    const std::string folder = pdfEngineFolder();
    if (folder.empty()) unavailable();
    const std::string path = folder + kPdfRasterLibraryFile;
    // RTLD_LOCAL keeps the engine's Qt PDF and qpdf symbols to itself.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) unavailable();

    PdfEngineApi resolved;
    bool complete = true;
#define QM_PDF_ENGINE_RESOLVE(name)                                            \
    if (complete) {                                                            \
        void* symbol = dlsym(library, #name);                                  \
        if (symbol == nullptr) {                                               \
            complete = false;                                                  \
        } else {                                                               \
            resolved.name = reinterpret_cast<decltype(resolved.name)>(symbol); \
        }                                                                      \
    }
    QM_PDF_ENGINE_ENTRIES(QM_PDF_ENGINE_RESOLVE)
#undef QM_PDF_ENGINE_RESOLVE
    if (!complete) {
        // Nothing of an incomplete library has run yet, so it may go again.
        dlclose(library);
        unavailable();
    }

    resolved.FPDF_InitLibrary();
    resolved.FPDF_SetSystemFontInfo(&emptySystemFontInfo);
    state.table = resolved;
    state.bound = true;
    return state.table;
}

}  // namespace quillmark
