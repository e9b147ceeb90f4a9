// libFuzzer entry: opening a PDF the way the plug-in opens a map page, through the PDF host's
// request path (the session the host process serves, driven here in-process so that the
// sanitizers see the engine) over the engine library (qmrk_pdf_raster, linked in here rather than
// loaded at run time): the bytes in a memory file as the plug-in hands them over, and again as a
// file read block by block; the page count, each of the first pages loaded for display (its
// annotations removed and its form fields flattened), a small rendering in shared pixel memory
// and a band drawn for paper; and the bytes as the content of a dense page, cut to bands as
// the region drawing cuts one. A damaged file must fail to open or to load a page with one of the
// documented answers; a crash, undefined behaviour, a read outside the bytes or runaway memory
// is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/pdf/host/pdf_host_protocol.h"
#include "plugin/pdf/host/pdf_host_session.h"
#include "plugin/pdf/pdf_engine_api.h"
#include "plugin/pdf/raster/annotation_editor.h"
#include "plugin/pdf/raster/raster_source.h"

namespace {

using namespace quillmark::pdfhost;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

const quillmark::PdfEngineApi* linkedEngine() {
    static const quillmark::PdfEngineApi api = [] {
        quillmark::PdfEngineApi table;
#define QM_PDF_FUZZ_ENTRY(name) table.name = &::name;
        QM_PDF_ENGINE_ENTRIES(QM_PDF_FUZZ_ENTRY)
#undef QM_PDF_FUZZ_ENTRY
        table.FPDFBitmap_FillRect = &::FPDFBitmap_FillRect;
        return table;
    }();
    return &api;
}

int memoryFile(const void* data, size_t size) {
    const int fd = memfd_create("fuzz", MFD_CLOEXEC);
    check(fd >= 0, "a memory file is made");
    if (size > 0) {
        check(ftruncate(fd, static_cast<off_t>(size)) == 0, "the memory file takes the bytes");
        if (data != nullptr) check(pwrite(fd, data, size, 0) == ssize_t(size), "bytes written");
    }
    return fd;
}

Reply ask(PdfHostSession& session, const Request& request, int fd = -1) {
    bool answered = false;
    const Reply reply = session.handle(request, fd, answered);
    check(answered, "every request but close is answered");
    check(reply.status == Status::ok || reply.status == Status::failed ||
              reply.status == Status::invalidArgument || reply.status == Status::outOfMemory,
          "an answer is one of the documented ones");
    return reply;
}

void walk(PdfHostSession& session, Op op, const std::uint8_t* data, std::size_t size) {
    Request open;
    open.op = op;
    open.length = size;
    const Reply opened = ask(session, open, memoryFile(data, size));
    if (opened.status != Status::ok) {
        check(opened.status == Status::failed, "a refused document fails as unreadable");
        return;
    }
    check(opened.pageCount >= 0, "a page count is not negative");
    constexpr int kSide = 48;
    bool pixelsSent = false;
    for (int index : {0, 1, opened.pageCount - 1}) {
        if (index < 0 || index >= opened.pageCount) continue;
        Request load;
        load.op = Op::loadPage;
        load.document = opened.document;
        load.index = index;
        const Reply page = ask(session, load);
        if (page.status != Status::ok) continue;
        Request render;
        render.op = Op::render;
        render.document = opened.document;
        render.width = kSide;
        render.height = kSide;
        const float longer = float(std::max(std::max(page.pageWidth, page.pageHeight), 1));
        render.sx = render.sy = kSide / longer;
        int fd = -1;
        if (!pixelsSent) {
            render.pixelBytes = kSide * kSide * 4;
            fd = memoryFile(nullptr, render.pixelBytes);
            pixelsSent = true;
        }
        ask(session, render, fd);
        Request band;
        band.op = Op::printBand;
        band.document = opened.document;
        band.index = index;
        band.width = kSide;
        band.height = kSide;
        band.top = kSide / 2;
        band.rows = kSide / 2;
        ask(session, band);
    }
    Request past;
    past.op = Op::loadPage;
    past.document = opened.document;
    past.index = opened.pageCount;
    check(ask(session, past).status == Status::invalidArgument, "no page past the last");
    Request close;
    close.op = Op::close;
    close.document = opened.document;
    bool answered = true;
    session.handle(close, -1, answered);
    check(!answered, "a close has no answer");
}

// A dense page as the band drawing cuts it: the bytes as a page's content, repeated past the
// size below which a page is drawn whole, then cut to a few bands (inside, across, past the
// page). A cut copy, when one is made, must be a document qpdf reads again.
void cutDensePage(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    std::string content;
    while (content.size() < 70 * 1024) {
        content.append(reinterpret_cast<const char*>(data), size);
        content.push_back('\n');
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    const auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R "
        "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> "
        ">> >>");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream");
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t at : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    auto editor = qmrk_raster::AnnotationEditor::open(
        qmrk_raster::memorySource(pdf.data(), pdf.size()), QByteArray());
    if (!editor) return;
    const double bands[][4] = {{0, 700, 600, 800}, {100, -20, 300, 40}, {-50, 900, 650, 1000}};
    for (const auto& band : bands) {
        std::shared_ptr<qmrk_raster::ByteSource> cut =
            editor->writeCutPage(0, band[0], band[1], band[2], band[3]);
        if (!cut) continue;
        check(qmrk_raster::AnnotationEditor::open(std::move(cut), QByteArray()) != nullptr,
              "a cut copy of a page is a document qpdf reads");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt's PDF module wants an application object; no window system is needed.
    static QCoreApplication application(*argc, *argv);
    FPDF_InitLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PdfHostSession session([] { return linkedEngine(); });
    walk(session, Op::openBytes, data, size);
    // The plug-in opens files through block reads.
    walk(session, Op::openFile, data, size);
    cutDensePage(data, size);
    return 0;
}
