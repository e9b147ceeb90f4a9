#include "plugin/pdf/host/pdf_host_session.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace quillmark::pdfhost {

namespace {

constexpr const char* kEngineUnavailable = "PDF engine unavailable";
constexpr const char* kUnableToLoad = "Unable to load the document!";
constexpr const char* kPasswordRequired = "Password required to access document";
constexpr const char* kInvalidPageIndex = "Invalid page index";
constexpr const char* kPageClosed = "PDF page closed";

constexpr int kAnnotWidget = QMRK_RASTER_ANNOT_WIDGET;
constexpr int kFlattenForDisplay = 0;
// The exit status of the process that draws a second picture when the engine could not draw it.
constexpr int kBandFailed = 3;

Reply answer(Status status, const char* message) {
    Reply reply;
    reply.status = status;
    std::strncpy(reply.message, message, sizeof reply.message - 1);
    return reply;
}

Reply failure(const char* message) {
    return answer(Status::failed, message);
}

// The engine reads the file block by block while the document is open.
int readFileBlock(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(param));
    unsigned long done = 0;
    while (done < size) {
        const ssize_t count = pread(fd, buffer + done, size - done,
                                    static_cast<off_t>(position) + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return 0;
        done += static_cast<unsigned long>(count);
    }
    return 1;
}

int32_t truncatedPoints(float value) {
    if (!std::isfinite(value)) return 0;
    const double whole = std::trunc(static_cast<double>(value));
    if (whole >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (whole <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

}  // namespace

struct PdfHostSession::Document {
    int fd = -1;
    void* bytes = nullptr;
    size_t mapped = 0;
    qmrk_raster_file_access access{};
    qmrk_raster_document* document = nullptr;
    qmrk_raster_page* page = nullptr;
    int32_t pageCount = 0;

    ~Document() {
        if (bytes != nullptr && mapped > 0) munmap(bytes, mapped);
        if (fd >= 0) ::close(fd);
    }
};

PdfHostSession::PdfHostSession(std::function<const PdfEngineApi*()> bind)
    : bind_(std::move(bind)) {}

PdfHostSession::~PdfHostSession() {
    for (auto& [id, document] : documents_) {
        if (api_ != nullptr) {
            if (document->page != nullptr) api_->FPDF_ClosePage(document->page);
            if (document->document != nullptr) api_->FPDF_CloseDocument(document->document);
        }
        delete document;
    }
    if (pixels_ != nullptr) munmap(pixels_, pixelBytes_);
}

Reply PdfHostSession::handle(const Request& request, int fd, bool& answered) {
    answered = true;
    if (request.op == Op::close) {
        if (fd >= 0) ::close(fd);
        answered = false;
        closeDocument(request.document);
        return {};
    }
    if (api_ == nullptr) api_ = bind_();
    if (api_ == nullptr) {
        if (fd >= 0) ::close(fd);
        return failure(kEngineUnavailable);
    }
    if (request.op == Op::dropPixels) {
        if (fd >= 0) ::close(fd);
        answered = false;
        if (pixels_ != nullptr) munmap(pixels_, pixelBytes_);
        pixels_ = nullptr;
        pixelBytes_ = 0;
        return {};
    }
    if (request.op == Op::openFile || request.op == Op::openBytes) return open(request, fd);

    const bool bringsPixels = request.pixelBytes > 0 && fd >= 0;
    if (fd >= 0 && !bringsPixels) ::close(fd);
    if (bringsPixels && !takePixels(request, fd)) return answer(Status::outOfMemory, "");
    const auto found = documents_.find(request.document);
    if (found == documents_.end()) return failure(kUnableToLoad);
    Document& document = *found->second;
    switch (request.op) {
        case Op::loadPage:
            return loadPage(document, request.index);
        case Op::pageSize:
            return pageSize(document, request.index);
        case Op::render:
            return render(document, request);
        case Op::printBand:
            return printBand(document, request);
        default:
            return failure(kUnableToLoad);
    }
}

bool PdfHostSession::takePixels(const Request& request, int fd) {
    if (pixels_ != nullptr) munmap(pixels_, pixelBytes_);
    pixels_ = nullptr;
    pixelBytes_ = 0;
    if (request.pixelBytes > std::numeric_limits<size_t>::max()) {
        ::close(fd);
        return false;
    }
    const auto bytes = static_cast<size_t>(request.pixelBytes);
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapping == MAP_FAILED) return false;
    pixels_ = static_cast<uint8_t*>(mapping);
    pixelBytes_ = bytes;
    return true;
}

Reply PdfHostSession::open(const Request& request, int fd) {
    if (fd < 0) return failure(kUnableToLoad);
    auto document = std::make_unique<Document>();
    document->fd = fd;
    const PdfEngineApi& api = *api_;
    if (request.op == Op::openFile) {
        if (request.length > std::numeric_limits<uint32_t>::max()) return failure(kUnableToLoad);
        document->access.length = static_cast<uint32_t>(request.length);
        document->access.read_block = &readFileBlock;
        document->access.param = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
        document->document = api.FPDF_LoadCustomDocument(&document->access, nullptr);
    } else {
        static const uint8_t kNoBytes = 0;
        const void* data = &kNoBytes;
        if (request.length > 0) {
            if (request.length > std::numeric_limits<size_t>::max()) return failure(kUnableToLoad);
            document->mapped = static_cast<size_t>(request.length);
            document->bytes = mmap(nullptr, document->mapped, PROT_READ, MAP_PRIVATE, fd, 0);
            if (document->bytes == MAP_FAILED) {
                document->bytes = nullptr;
                document->mapped = 0;
                return failure(kUnableToLoad);
            }
            data = document->bytes;
        }
        document->document =
            api.FPDF_LoadMemDocument64(data, static_cast<size_t>(request.length), nullptr);
    }
    if (document->document == nullptr) {
        return failure(api.FPDF_GetLastError() == QMRK_RASTER_ERR_PASSWORD ? kPasswordRequired
                                                                           : kUnableToLoad);
    }
    document->pageCount = api.FPDF_GetPageCount(document->document);
    Reply reply;
    reply.document = nextDocument_++;
    reply.pageCount = document->pageCount;
    documents_[reply.document] = document.release();
    return reply;
}

void PdfHostSession::closeDocument(uint32_t id) {
    const auto found = documents_.find(id);
    if (found == documents_.end()) return;
    Document* document = found->second;
    documents_.erase(found);
    if (api_ != nullptr) {
        if (document->page != nullptr) api_->FPDF_ClosePage(document->page);
        if (document->document != nullptr) api_->FPDF_CloseDocument(document->document);
    }
    delete document;
}

Reply PdfHostSession::loadPage(Document& document, int32_t index) {
    const PdfEngineApi& api = *api_;
    if (document.page != nullptr) {
        api.FPDF_ClosePage(document.page);
        document.page = nullptr;
    }
    if (index < 0 || index >= document.pageCount) {
        return answer(Status::invalidArgument, kInvalidPageIndex);
    }
    document.page = api.FPDF_LoadPage(document.document, index);
    if (document.page == nullptr) return failure(kUnableToLoad);

    // Comments, stamps, links and the like never show on screen; form fields are kept and
    // drawn into the page below. The walk goes backwards so that removals keep the indices of
    // the entries still to come.
    bool hasFormFields = false;
    const int count = api.FPDFPage_GetAnnotCount(document.page);
    for (int i = count - 1; i >= 0; --i) {
        qmrk_raster_annot* annot = api.FPDFPage_GetAnnot(document.page, i);
        const int subtype = api.FPDFAnnot_GetSubtype(annot);
        if (annot != nullptr) api.FPDFPage_CloseAnnot(annot);
        if (subtype == kAnnotWidget) {
            hasFormFields = true;
        } else {
            api.FPDFPage_RemoveAnnot(document.page, i);
        }
    }
    if (hasFormFields &&
        api.FPDFPage_Flatten(document.page, kFlattenForDisplay) == QMRK_RASTER_FLATTEN_SUCCESS) {
        api.FPDF_ClosePage(document.page);
        document.page = api.FPDF_LoadPage(document.document, index);
        if (document.page == nullptr) return failure(kUnableToLoad);
    }
    Reply reply;
    reply.pageWidth = truncatedPoints(api.FPDF_GetPageWidthF(document.page));
    reply.pageHeight = truncatedPoints(api.FPDF_GetPageHeightF(document.page));
    return reply;
}

Reply PdfHostSession::pageSize(Document& document, int32_t index) {
    const PdfEngineApi& api = *api_;
    qmrk_raster_page* page = api.FPDF_LoadPage(document.document, index);
    if (page == nullptr) return failure(kUnableToLoad);
    Reply reply;
    reply.width = api.FPDF_GetPageWidthF(page);
    reply.height = api.FPDF_GetPageHeightF(page);
    api.FPDF_ClosePage(page);
    return reply;
}

// Draws the current page into one picture of the shared memory; false when the engine could not.
bool PdfHostSession::drawInto(Document& document, const Request& request, uint8_t* pixels,
                              int32_t height, float dy) {
    const PdfEngineApi& api = *api_;
    qmrk_raster_bitmap* bitmap = api.FPDFBitmap_CreateEx(
        request.width, height, QMRK_RASTER_BITMAP_BGRA, pixels, request.width * 4);
    if (bitmap == nullptr) return false;
    // Whitened here, by the process that draws: the pages are then held by that process alone,
    // not by the plug-in as well. The engine whitens each row as its drawing reaches it, once its
    // own picture of the row is done with, so that the two are not held whole at once.
    if (request.overWhite != 0) {
        if (api.FPDFBitmap_FillRect != nullptr) {
            api.FPDFBitmap_FillRect(bitmap, 0, 0, request.width, height, 0xFFFFFFFF);
        } else {
            std::memset(pixels, 0xFF,
                        static_cast<size_t>(request.width) * static_cast<size_t>(height) * 4);
        }
    }
    const qmrk_raster_matrix matrix{request.sx, 0, 0, request.sy, request.dx, dy};
    const qmrk_raster_rect clip{0, 0, static_cast<float>(request.width),
                                static_cast<float>(height)};
    // Annotations are not drawn (they were removed or flattened) and the bytes land as R, G, B, A.
    api.FPDF_RenderPageBitmapWithMatrix(bitmap, document.page, &matrix, &clip,
                                        QMRK_RASTER_RENDER_REVERSE_BYTES);
    api.FPDFBitmap_Destroy(bitmap);
    // A page the engine could not draw would otherwise come back as a blank picture.
    return api.FPDF_GetLastError() != QMRK_RASTER_ERR_RENDER;
}

// While the copies draw, what the pictures of the next request read before they are drawn (the
// cuts of a dense page for their bands) is made here, once for both: the copies that draw them
// are made from this process and find it made. Made after the copies of this request are, so
// that no thread of it runs as a copy is made, and done with by the time the next one is. What
// was made for this request goes here as the copies take it with them.
void PdfHostSession::prepareAhead(Document& document, const Request& request) {
    const PdfEngineApi& api = *api_;
    if (api.FPDF_PrepareRenderPageBitmaps == nullptr) return;
    int heights[2] = {request.aheadHeight, request.aheadHeight2};
    const qmrk_raster_matrix matrices[2] = {
        {request.sx, 0, 0, request.sy, request.dx, request.aheadDy},
        {request.sx, 0, 0, request.sy, request.dx, request.aheadDy2}};
    int count = std::clamp(request.aheadBands, 0, 2);
    for (int k = 0; k < count; ++k) {
        if (heights[k] < 1) count = 0;
    }
    api.FPDF_PrepareRenderPageBitmaps(document.page, request.width, count, heights, matrices,
                                      QMRK_RASTER_RENDER_REVERSE_BYTES);
}

Reply PdfHostSession::render(Document& document, const Request& request) {
    if (document.page == nullptr) return failure(kPageClosed);
    const bool two = request.bands == 2;
    const auto bytesOf = [&](int32_t rows) {
        return request.width < 1 || rows < 1
                   ? uint64_t{0}
                   : static_cast<uint64_t>(request.width) * static_cast<uint64_t>(rows) * 4;
    };
    const uint64_t firstBytes = bytesOf(request.height);
    const uint64_t secondBytes = two ? bytesOf(request.height2) : 0;
    if (firstBytes == 0 || (two && secondBytes == 0) || request.offset > pixelBytes_ ||
        firstBytes > pixelBytes_ - request.offset ||
        secondBytes > pixelBytes_ - request.offset - firstBytes ||
        int64_t{request.width} * 4 > std::numeric_limits<int>::max()) {
        return answer(Status::outOfMemory, "");
    }
    uint8_t* first = pixels_ + request.offset;
    uint8_t* second = first + firstBytes;
    // The engine keeps one drawing at a time to a process, so a second picture is drawn by a copy
    // of this process that sees the same document and the same shared memory, and ends with this
    // one. Bands of a region are all drawn by such copies: what the engine takes while it walks a
    // page (tens of megabytes on a dense sheet, kept by the allocator once freed) then goes with
    // the copy instead of staying with the host for as long as the program runs.
    const pid_t parent = getpid();
    const auto drawApart = [&](uint8_t* pixels, int32_t height, float dy) {
        const pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(kBandFailed);
            _exit(drawInto(document, request, pixels, height, dy) ? 0 : kBandFailed);
        }
        return child;
    };
    // Whether a copy drew its picture. A document that brought the engine down in the copy would
    // bring it down here as well: the host ends as it would have, and the plug-in takes the
    // document for unreadable.
    const auto drewApart = [](pid_t child) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
            if (errno != EINTR) _exit(kBandFailed);
        }
        if (WIFSIGNALED(status)) _exit(kBandFailed);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    const bool apart = request.overWhite != 0;
    const pid_t firstChild = apart ? drawApart(first, request.height, request.dy) : -1;
    const pid_t secondChild = two ? drawApart(second, request.height2, request.dy2) : -1;
    if (apart) prepareAhead(document, request);
    // Without a copy to be had (or to be asked for) a picture is drawn here, one after the other.
    bool drewFirst =
        firstChild < 0 ? drawInto(document, request, first, request.height, request.dy) : false;
    bool drewSecond = !two;
    if (two) {
        drewSecond = secondChild < 0
                         ? drawInto(document, request, second, request.height2, request.dy2)
                         : drewApart(secondChild);
    }
    if (firstChild >= 0) drewFirst = drewApart(firstChild);
    return drewFirst && drewSecond ? Reply{} : answer(Status::outOfMemory, "");
}

Reply PdfHostSession::printBand(Document& document, const Request& request) {
    const PdfEngineApi& api = *api_;
    if (request.width < 1 || request.height < 1 || request.rows < 1 || request.top < 0 ||
        request.top >= request.height || request.rows > request.height - request.top ||
        static_cast<uint64_t>(request.width) * static_cast<uint64_t>(request.rows) * 4 >
            pixelBytes_ ||
        int64_t{request.width} * 4 > std::numeric_limits<int>::max()) {
        return answer(Status::outOfMemory, "");
    }
    qmrk_raster_page* page = api.FPDF_LoadPage(document.document, request.index);
    if (page == nullptr) return failure(kUnableToLoad);
    QImage band(pixels_, request.width, request.rows, request.width * 4,
                QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    {
        QPainter painter(&band);
        // The band is one piece of the whole rectangle; the engine draws only what falls in it.
        painter.setClipRect(0, 0, request.width, request.rows);
        painter.translate(0, -request.top);
        api.FPDF_SetPrintMode(0);
        // Paper keeps the annotations that ask to be printed.
        api.FPDF_RenderPage(&painter, page, 0, 0, request.width, request.height, 0,
                            QMRK_RASTER_RENDER_ANNOTATIONS | QMRK_RASTER_RENDER_PRINTING);
    }
    api.FPDF_ClosePage(page);
    return {};
}

}  // namespace quillmark::pdfhost
