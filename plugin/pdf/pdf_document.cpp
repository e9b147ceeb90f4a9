#include "plugin/pdf/pdf_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

#include "plugin/files/file_primitives.h"
#include "plugin/imaging/rgba_image.h"
#include "plugin/pdf/pdf_engine_api.h"

namespace quillmark {

namespace {

constexpr const char* kUnableToLoad = "Unable to load the document!";
constexpr const char* kPasswordRequired = "Password required to access document";
constexpr const char* kInvalidPageIndex = "Invalid page index";
constexpr const char* kPageClosed = "PDF page closed";

constexpr int kBitmapBgra = QMRK_RASTER_BITMAP_BGRA;
constexpr int kRenderReverseBytes = QMRK_RASTER_RENDER_REVERSE_BYTES;
constexpr int kRenderAnnotations = QMRK_RASTER_RENDER_ANNOTATIONS;
constexpr int kRenderPrinting = QMRK_RASTER_RENDER_PRINTING;
constexpr int kAnnotWidget = QMRK_RASTER_ANNOT_WIDGET;
constexpr int kFlattenForDisplay = 0;
constexpr unsigned long kPasswordError = QMRK_RASTER_ERR_PASSWORD;
constexpr unsigned long kRenderError = QMRK_RASTER_ERR_RENDER;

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

[[noreturn]] void throwPdfLoadError(const PdfEngineApi& api) {
    if (api.FPDF_GetLastError() == kPasswordError) throw std::runtime_error(kPasswordRequired);
    throw std::runtime_error(kUnableToLoad);
}

}  // namespace

struct PdfDocument::Impl {
    const PdfEngineApi* api = nullptr;
    int fd = -1;
    std::vector<uint8_t> bytes;
    qmrk_raster_file_access access{};
    qmrk_raster_document* document = nullptr;
    qmrk_raster_page* page = nullptr;

    ~Impl() {
        if (fd >= 0) close(fd);
    }
};

PdfDocument::PdfDocument() : impl_(std::make_unique<Impl>()) {}

PdfDocument::~PdfDocument() {
    if (impl_->document != nullptr) {
        std::lock_guard<std::mutex> lock(engineMutex());
        if (impl_->page != nullptr) impl_->api->FPDF_ClosePage(impl_->page);
        impl_->api->FPDF_CloseDocument(impl_->document);
        impl_->page = nullptr;
        impl_->document = nullptr;
    }
    // The file and the bytes go with the record, outside the lock.
}

std::unique_ptr<PdfDocument> PdfDocument::openFile(const std::u16string& path) {
    std::unique_ptr<PdfDocument> result(new PdfDocument());
    Impl& impl = *result->impl_;
    std::lock_guard<std::mutex> lock(engineMutex());
    const PdfEngineApi& api = bindPdfEngine();
    impl.api = &api;
    // Non-blocking, so that a pipe given as the path cannot hang the open; only regular files
    // are read.
    impl.fd = openFileRetrying(path, O_RDONLY | O_NONBLOCK);
    if (impl.fd < 0) throw std::runtime_error(kUnableToLoad);
    struct stat info {};
    if (fstat(impl.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<uint64_t>(info.st_size) > std::numeric_limits<uint32_t>::max()) {
        throw std::runtime_error(kUnableToLoad);
    }
    impl.access.length = static_cast<uint32_t>(info.st_size);
    impl.access.read_block = &readFileBlock;
    impl.access.param = reinterpret_cast<void*>(static_cast<intptr_t>(impl.fd));
    impl.document = api.FPDF_LoadCustomDocument(&impl.access, nullptr);
    if (impl.document == nullptr) throwPdfLoadError(api);
    result->pageCount_ = api.FPDF_GetPageCount(impl.document);
    return result;
}

std::unique_ptr<PdfDocument> PdfDocument::openBytes(std::vector<uint8_t> bytes) {
    std::unique_ptr<PdfDocument> result(new PdfDocument());
    Impl& impl = *result->impl_;
    impl.bytes = std::move(bytes);
    std::lock_guard<std::mutex> lock(engineMutex());
    const PdfEngineApi& api = bindPdfEngine();
    impl.api = &api;
    impl.document = api.FPDF_LoadMemDocument64(impl.bytes.data(), impl.bytes.size(), nullptr);
    if (impl.document == nullptr) throwPdfLoadError(api);
    result->pageCount_ = api.FPDF_GetPageCount(impl.document);
    return result;
}

void PdfDocument::loadPage(int32_t index) {
    std::lock_guard<std::mutex> lock(engineMutex());
    const PdfEngineApi& api = bindPdfEngine();
    Impl& impl = *impl_;
    if (impl.page != nullptr) {
        api.FPDF_ClosePage(impl.page);
        impl.page = nullptr;
    }
    if (index < 0 || index >= pageCount_) throw std::invalid_argument(kInvalidPageIndex);
    impl.page = api.FPDF_LoadPage(impl.document, index);
    if (impl.page == nullptr) throw std::runtime_error(kUnableToLoad);

    // Comments, stamps, links and the like never show on screen; form fields are kept and
    // drawn into the page below. The walk goes backwards so that removals keep the indices of
    // the entries still to come.
    bool hasFormFields = false;
    const int count = api.FPDFPage_GetAnnotCount(impl.page);
    for (int i = count - 1; i >= 0; --i) {
        qmrk_raster_annot* annot = api.FPDFPage_GetAnnot(impl.page, i);
        const int subtype = api.FPDFAnnot_GetSubtype(annot);
        if (annot != nullptr) api.FPDFPage_CloseAnnot(annot);
        if (subtype == kAnnotWidget) {
            hasFormFields = true;
        } else {
            api.FPDFPage_RemoveAnnot(impl.page, i);
        }
    }
    if (hasFormFields &&
        api.FPDFPage_Flatten(impl.page, kFlattenForDisplay) == QMRK_RASTER_FLATTEN_SUCCESS) {
        api.FPDF_ClosePage(impl.page);
        impl.page = api.FPDF_LoadPage(impl.document, index);
        if (impl.page == nullptr) throw std::runtime_error(kUnableToLoad);
    }
    pageWidth_ = truncToInt(api.FPDF_GetPageWidthF(impl.page));
    pageHeight_ = truncToInt(api.FPDF_GetPageHeightF(impl.page));
}

std::pair<float, float> PdfDocument::pageSize(int32_t index) {
    std::lock_guard<std::mutex> lock(engineMutex());
    const PdfEngineApi& api = bindPdfEngine();
    qmrk_raster_page* page = api.FPDF_LoadPage(impl_->document, index);
    if (page == nullptr) throw std::runtime_error(kUnableToLoad);
    const std::pair<float, float> size{api.FPDF_GetPageWidthF(page), api.FPDF_GetPageHeightF(page)};
    api.FPDF_ClosePage(page);
    return size;
}

void PdfDocument::renderCurrentPage(RgbaImage& buffer, float sx, float sy, float dx, float dy) {
    std::lock_guard<std::mutex> lock(engineMutex());
    const PdfEngineApi& api = bindPdfEngine();
    if (impl_->page == nullptr) throw std::runtime_error(kPageClosed);
    // The stride is 4 x width as a signed 32-bit number; the callers bound the width.
    qmrk_raster_bitmap* bitmap =
        api.FPDFBitmap_CreateEx(buffer.width, buffer.height, kBitmapBgra, buffer.pixels.data(),
                                static_cast<int>(static_cast<int64_t>(buffer.width) * 4));
    if (bitmap == nullptr) throw std::bad_alloc();
    const qmrk_raster_matrix matrix{sx, 0, 0, sy, dx, dy};
    const qmrk_raster_rect clip{0, 0, static_cast<float>(buffer.width),
                                static_cast<float>(buffer.height)};
    // Annotations are not drawn (they were removed or flattened) and the bytes land as R, G, B, A.
    api.FPDF_RenderPageBitmapWithMatrix(bitmap, impl_->page, &matrix, &clip, kRenderReverseBytes);
    api.FPDFBitmap_Destroy(bitmap);
    // A page the engine could not draw would otherwise come back as a blank picture.
    if (api.FPDF_GetLastError() == kRenderError) throw std::bad_alloc();
}

void PdfDocument::printPage(int32_t index, QPainter* painter, int32_t x, int32_t y, int32_t width,
                            int32_t height) {
    std::lock_guard<std::mutex> lock(engineMutex());
    const PdfEngineApi& api = bindPdfEngine();
    qmrk_raster_page* page = api.FPDF_LoadPage(impl_->document, index);
    if (page == nullptr) throw std::runtime_error(kUnableToLoad);
    api.FPDF_SetPrintMode(0);
    // Paper keeps the annotations that ask to be printed.
    api.FPDF_RenderPage(painter, page, x, y, width, height, 0,
                        kRenderAnnotations | kRenderPrinting);
    api.FPDF_ClosePage(page);
}

}  // namespace quillmark
