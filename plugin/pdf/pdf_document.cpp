#include "plugin/pdf/pdf_document.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "plugin/files/file_primitives.h"
#include "plugin/imaging/rgba_image.h"
#include "plugin/pdf/pdf_engine_api.h"
#include "plugin/pdf/pdf_host_client.h"

namespace quillmark {

namespace {

constexpr const char* kEngineUnavailable = "PDF engine unavailable";
constexpr const char* kUnableToLoad = "Unable to load the document!";
constexpr const char* kPageClosed = "PDF page closed";

using pdfhost::Op;
using pdfhost::Reply;
using pdfhost::Request;
using pdfhost::Status;

// The bytes of a document opened from memory, in a memory file the host maps.
int memoryFileOf(const std::vector<uint8_t>& bytes) {
    const int fd = memfd_create("quillmark-pdf", MFD_CLOEXEC);
    if (fd < 0) throw std::bad_alloc();
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            close(fd);
            throw std::bad_alloc();
        }
        done += static_cast<size_t>(count);
    }
    return fd;
}

}  // namespace

// A document lives in the host process. When the host ends (another document brought it down,
// or it was ended from outside) the document is opened again in the next host, with its
// current page, the next time it is used; a document that brought the host down itself is
// unreadable for good, so that it cannot end host after host.
struct PdfDocument::Impl {
    bool fromFile = false;
    int fd = -1;  // the open file, or the memory file of the bytes
    uint64_t length = 0;
    uint32_t remote = 0;
    uint64_t generation = 0;
    int32_t currentPage = -1;
    bool broken = false;

    ~Impl() {
        if (fd >= 0) close(fd);
    }

    [[noreturn]] void fail(const Reply& reply) {
        if (reply.status == Status::invalidArgument) throw std::invalid_argument(reply.message);
        if (reply.status == Status::outOfMemory) throw std::bad_alloc();
        throw std::runtime_error(reply.message);
    }

    // Sends one request for this document, opening it first in a host that does not hold it.
    // Throws "PDF engine unavailable" when no host can run, "Unable to load the document!" when
    // the host ended on this document. Answers the host's reply, failures included.
    Reply ask(Request request, int fd, PdfDocument& owner,
              const PdfHostClient::Borrowed* borrowed = nullptr) {
        PdfHostClient& host = PdfHostClient::instance();
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (broken) throw std::runtime_error(kUnableToLoad);
            if (!host.ensureRunning()) throw std::runtime_error(kEngineUnavailable);
            if (remote == 0 || generation != host.generation()) {
                if (!reopen(host, owner)) continue;
            }
            request.document = remote;
            Reply reply;
            switch (host.call(request, fd, reply, borrowed)) {
                case PdfHostClient::Sent::answered:
                    return reply;
                case PdfHostClient::Sent::hostGone:
                    continue;
                case PdfHostClient::Sent::hostEnded:
                    broken = true;
                    throw std::runtime_error(kUnableToLoad);
            }
        }
        throw std::runtime_error(kUnableToLoad);
    }

    // The first opening; a host found gone before the document reached it is started again.
    void openFirst(PdfDocument& owner) {
        PdfHostClient& host = PdfHostClient::instance();
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!host.ensureRunning()) throw std::runtime_error(kEngineUnavailable);
            if (reopen(host, owner)) return;
        }
        throw std::runtime_error(kUnableToLoad);
    }

    // Sends one request of the opening: true when the host answered; false when it was found
    // gone before the request reached it (not this document's doing); a host that ended on the
    // request leaves this document unreadable.
    bool answered(PdfHostClient& host, const Request& request, int fd, Reply& reply) {
        switch (host.call(request, fd, reply)) {
            case PdfHostClient::Sent::hostGone:
                return false;
            case PdfHostClient::Sent::hostEnded:
                broken = true;
                throw std::runtime_error(kUnableToLoad);
            case PdfHostClient::Sent::answered:
                break;
        }
        return true;
    }

    // Opens the document in the running host, and its current page again; false when the host
    // was found gone on the way (not this document's doing).
    bool reopen(PdfHostClient& host, PdfDocument& owner) {
        remote = 0;
        Request open;
        open.op = fromFile ? Op::openFile : Op::openBytes;
        open.length = length;
        Reply reply;
        if (!answered(host, open, fd, reply)) return false;
        if (reply.status != Status::ok) {
            // Opened before, so a failure now is the host's; the document cannot be read.
            if (generation != 0) broken = true;
            fail(reply);
        }
        const bool first = generation == 0;
        remote = reply.document;
        generation = host.generation();
        if (first) {
            owner.pageCount_ = reply.pageCount;
            return true;
        }
        if (currentPage < 0) return true;
        Request page;
        page.op = Op::loadPage;
        page.document = remote;
        page.index = currentPage;
        Reply loaded;
        if (!answered(host, page, -1, loaded)) return false;
        if (loaded.status != Status::ok) {
            broken = true;
            throw std::runtime_error(kUnableToLoad);
        }
        return true;
    }
};

PdfDocument::PdfDocument() : impl_(std::make_unique<Impl>()) {}

PdfDocument::~PdfDocument() {
    std::lock_guard<std::mutex> lock(engineMutex());
    PdfHostClient& host = PdfHostClient::instance();
    if (impl_->remote != 0 && impl_->generation == host.generation()) {
        Request request;
        request.op = Op::close;
        request.document = impl_->remote;
        host.tell(request);
    }
    // The file goes with the record.
}

std::unique_ptr<PdfDocument> PdfDocument::openFile(const std::u16string& path) {
    std::unique_ptr<PdfDocument> result(new PdfDocument());
    Impl& impl = *result->impl_;
    std::lock_guard<std::mutex> lock(engineMutex());
    // Non-blocking, so that a pipe given as the path cannot hang the open; only regular files
    // are read.
    impl.fd = openFileRetrying(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (impl.fd < 0) throw std::runtime_error(kUnableToLoad);
    struct stat info {};
    if (fstat(impl.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<uint64_t>(info.st_size) > std::numeric_limits<uint32_t>::max()) {
        throw std::runtime_error(kUnableToLoad);
    }
    impl.fromFile = true;
    impl.length = static_cast<uint64_t>(info.st_size);
    impl.openFirst(*result);
    return result;
}

std::unique_ptr<PdfDocument> PdfDocument::openBytes(std::vector<uint8_t> bytes) {
    std::unique_ptr<PdfDocument> result(new PdfDocument());
    Impl& impl = *result->impl_;
    std::lock_guard<std::mutex> lock(engineMutex());
    // The memory file holds the bytes from here on; the host reads them from it.
    impl.fd = memoryFileOf(bytes);
    impl.length = bytes.size();
    std::vector<uint8_t>().swap(bytes);
    impl.openFirst(*result);
    return result;
}

void PdfDocument::loadPage(int32_t index) {
    std::lock_guard<std::mutex> lock(engineMutex());
    Impl& impl = *impl_;
    // A failed load leaves no current page.
    impl.currentPage = -1;
    Request request;
    request.op = Op::loadPage;
    request.index = index;
    const Reply reply = impl.ask(request, -1, *this);
    if (reply.status != Status::ok) impl.fail(reply);
    impl.currentPage = index;
    pageWidth_ = reply.pageWidth;
    pageHeight_ = reply.pageHeight;
}

std::pair<float, float> PdfDocument::pageSize(int32_t index) {
    std::lock_guard<std::mutex> lock(engineMutex());
    Request request;
    request.op = Op::pageSize;
    request.index = index;
    const Reply reply = impl_->ask(request, -1, *this);
    if (reply.status != Status::ok) impl_->fail(reply);
    return {reply.width, reply.height};
}

void PdfDocument::renderCurrentPage(RgbaImage& buffer, float sx, float sy, float dx, float dy) {
    std::lock_guard<std::mutex> lock(engineMutex());
    Impl& impl = *impl_;
    if (impl.broken) throw std::runtime_error(kUnableToLoad);
    if (impl.currentPage < 0) throw std::runtime_error(kPageClosed);
    if (buffer.width < 1 || buffer.height < 1) throw std::bad_alloc();
    const size_t bytes = static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height) * 4;
    if (buffer.pixels.size() < bytes) throw std::bad_alloc();
    uint8_t* shared = PdfHostClient::instance().pixels(bytes);
    if (shared == nullptr) throw std::bad_alloc();
    // The engine draws over what the buffer holds: the caller's background goes across.
    std::memcpy(shared, buffer.pixels.data(), bytes);
    Request request;
    request.op = Op::render;
    request.width = buffer.width;
    request.height = buffer.height;
    request.sx = sx;
    request.sy = sy;
    request.dx = dx;
    request.dy = dy;
    const Reply reply = impl.ask(request, -1, *this);
    if (reply.status != Status::ok) impl.fail(reply);
    std::memcpy(buffer.pixels.data(), shared, bytes);
}

void PdfDocument::renderCurrentPageInto(PdfSharedPixels& pixels, size_t offset, int32_t width,
                                        const int32_t* rows, float sx, float sy, float dx,
                                        const float* dy, bool overWhite, const Ahead* ahead) {
    std::lock_guard<std::mutex> lock(engineMutex());
    Impl& impl = *impl_;
    if (impl.broken) throw std::runtime_error(kUnableToLoad);
    if (impl.currentPage < 0) throw std::runtime_error(kPageClosed);
    const bool two = rows[1] > 0;
    if (width < 1 || rows[0] < 1 || rows[1] < 0) throw std::bad_alloc();
    const size_t first = static_cast<size_t>(width) * static_cast<size_t>(rows[0]) * 4;
    const size_t second = static_cast<size_t>(width) * static_cast<size_t>(rows[1]) * 4;
    if (offset > pixels.size() || first > pixels.size() - offset ||
        second > pixels.size() - offset - first) {
        throw std::bad_alloc();
    }
    Request request;
    request.op = Op::render;
    request.width = width;
    request.height = rows[0];
    request.sx = sx;
    request.sy = sy;
    request.dx = dx;
    request.dy = dy[0];
    request.bands = two ? 2 : 1;
    request.height2 = two ? rows[1] : 0;
    request.dy2 = two ? dy[1] : 0;
    request.offset = offset;
    request.overWhite = overWhite ? 1 : 0;
    if (overWhite && ahead != nullptr && ahead->rows[0] > 0) {
        request.aheadBands = ahead->rows[1] > 0 ? 2 : 1;
        request.aheadHeight = ahead->rows[0];
        request.aheadHeight2 = ahead->rows[1] > 0 ? ahead->rows[1] : 0;
        request.aheadDy = ahead->dy[0];
        request.aheadDy2 = ahead->rows[1] > 0 ? ahead->dy[1] : 0;
    }
    const PdfHostClient::Borrowed borrowed{pixels.fd_, pixels.bytes_, pixels.id_};
    const Reply reply = impl.ask(request, -1, *this, &borrowed);
    if (reply.status != Status::ok) impl.fail(reply);
}

PdfSharedPixels::PdfSharedPixels(size_t bytes) {
    static std::atomic<uint64_t> made{0};
    if (bytes == 0) throw std::bad_alloc();
    fd_ = memfd_create("quillmark-pdf-pixels", MFD_CLOEXEC);
    if (fd_ < 0) throw std::bad_alloc();
    if (bytes > static_cast<size_t>(std::numeric_limits<off_t>::max()) ||
        ftruncate(fd_, static_cast<off_t>(bytes)) != 0) {
        close(fd_);
        throw std::bad_alloc();
    }
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (mapping == MAP_FAILED) {
        close(fd_);
        throw std::bad_alloc();
    }
    data_ = static_cast<uint8_t*>(mapping);
    bytes_ = bytes;
    id_ = ++made;
}

void PdfSharedPixels::read(size_t offset, uint8_t* out, size_t bytes) const {
    if (offset > bytes_ || bytes > bytes_ - offset) throw std::out_of_range("shared pixels");
    size_t done = 0;
    while (done < bytes) {
        const ssize_t count = pread(fd_, out + done, bytes - done,
                                    static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) throw std::runtime_error("PNG encode failed");
        done += static_cast<size_t>(count);
    }
}

void PdfSharedPixels::release(size_t offset, size_t bytes) const {
    if (offset > bytes_ || bytes > bytes_ - offset) throw std::out_of_range("shared pixels");
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t from = (offset + page - 1) / page * page;
    const size_t to = (offset + bytes) / page * page;
    if (to <= from) return;
    fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
              static_cast<off_t>(to - from));
}

PdfSharedPixels::~PdfSharedPixels() {
    {
        std::lock_guard<std::mutex> lock(engineMutex());
        PdfHostClient::instance().giveBack(id_);
    }
    munmap(data_, bytes_);
    close(fd_);
}

void PdfDocument::printPage(int32_t index, QPainter* painter, int32_t x, int32_t y, int32_t width,
                            int32_t height) {
    std::lock_guard<std::mutex> lock(engineMutex());
    Impl& impl = *impl_;
    if (width < 1 || height < 1 || painter == nullptr || !painter->isActive()) {
        // Nothing to draw, but a page that is not there still fails.
        Request request;
        request.op = Op::pageSize;
        request.index = index;
        const Reply reply = impl.ask(request, -1, *this);
        if (reply.status != Status::ok) throw std::runtime_error(kUnableToLoad);
        return;
    }
    // The engine draws paper in bands of rows; each request asks for one of them.
    const int rows = static_cast<int>(
        std::clamp<int64_t>(pdfhost::kPrintBandBytes / (int64_t{width} * 4), 1, height));
    for (int top = 0; top < height; top += rows) {
        const int band = std::min(rows, height - top);
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(band) * 4;
        uint8_t* shared = PdfHostClient::instance().pixels(bytes);
        if (shared == nullptr) throw std::bad_alloc();
        Request request;
        request.op = Op::printBand;
        request.index = index;
        request.width = width;
        request.height = height;
        request.top = top;
        request.rows = band;
        const Reply reply = impl.ask(request, -1, *this);
        if (reply.status == Status::outOfMemory) throw std::bad_alloc();
        if (reply.status != Status::ok) throw std::runtime_error(kUnableToLoad);
        const QImage image(shared, width, band, width * 4, QImage::Format_ARGB32_Premultiplied);
        painter->drawImage(QRect(x, y + top, width, band), image);
    }
}

}  // namespace quillmark
