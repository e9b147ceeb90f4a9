// The PDF host: a small program that runs the PDF engine library for the plug-in, so that a
// document that brings the engine down ends this process and not the program. It reads requests
// from the socket it was given as descriptor 3, answers each in turn and ends when the plug-in
// closes its side (the program ended, or it let the host go).
//
//   qmrk_pdf_host <engine library path>

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "platform/process_memory.h"
#include "plugin/pdf/host/pdf_host_protocol.h"
#include "plugin/pdf/host/pdf_host_session.h"
#include "plugin/pdf/host/pdf_host_wire.h"
#include "plugin/pdf/pdf_engine_api.h"

namespace {

using quillmark::PdfEngineApi;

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

// Loads the library and resolves every entry point; null when the file is missing, does not
// load or lacks one (asked again on the next request, so putting the file back makes PDFs work).
const PdfEngineApi* bindPdfEngine(const std::string& path) {
    static PdfEngineApi table;
    static bool bound = false;
    if (bound) return &table;
    // RTLD_LOCAL keeps the engine's Qt PDF and qpdf symbols to itself.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    PdfEngineApi resolved;
    bool complete = true;
#define QM_PDF_HOST_RESOLVE(name)                                              \
    if (complete) {                                                            \
        void* symbol = dlsym(library, #name);                                  \
        if (symbol == nullptr) {                                               \
            complete = false;                                                  \
        } else {                                                               \
            resolved.name = reinterpret_cast<decltype(resolved.name)>(symbol); \
        }                                                                      \
    }
    QM_PDF_ENGINE_ENTRIES(QM_PDF_HOST_RESOLVE)
#undef QM_PDF_HOST_RESOLVE
    if (!complete) {
        // Nothing of an incomplete library has run yet, so it may go again.
        dlclose(library);
        return nullptr;
    }
    resolved.FPDFBitmap_FillRect = reinterpret_cast<decltype(resolved.FPDFBitmap_FillRect)>(
        dlsym(library, "FPDFBitmap_FillRect"));
    resolved.FPDF_PrepareRenderPageBitmaps =
        reinterpret_cast<decltype(resolved.FPDF_PrepareRenderPageBitmaps)>(
            dlsym(library, "FPDF_PrepareRenderPageBitmaps"));
    resolved.FPDF_InitLibrary();
    resolved.FPDF_SetSystemFontInfo(&emptySystemFontInfo);
    table = resolved;
    bound = true;
    return &table;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::pdfhost;
    quillmark::platform::setProcessMemoryPolicy();
    // One heap for every thread: the engine cuts a dense page's content on a second thread, and
    // what that thread frees (the cut's buffers as they grow) is then used again by the drawing
    // instead of staying in a heap of its own beside it.
    mallopt(M_ARENA_MAX, 1);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <engine library>\n", argv[0]);
        return 2;
    }
    // Nothing of the program but the socket is kept.
    close_range(kHostSocket + 1, ~0U, 0);
    signal(SIGPIPE, SIG_IGN);
    // A document that brings the engine down leaves no core file behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const std::string library = argv[1];
    // Qt's PDF module wants an application object; no window system is needed.
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    PdfHostSession session([&library] { return bindPdfEngine(library); });
    for (;;) {
        Request request;
        int fd = -1;
        if (!receiveMessage(kHostSocket, request, fd)) return 0;
        bool answered = false;
        const Reply reply = session.handle(request, fd, answered);
        if (answered && !sendMessage(kHostSocket, reply)) return 0;
    }
}
