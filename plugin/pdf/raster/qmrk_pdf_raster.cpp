// The engine's entry points. Qt's PDF module reads and renders; libqpdf (AnnotationEditor) reads
// and edits annotations. A document whose annotations were edited is written to memory and that
// copy is rendered, but only where the edit shows: removing annotations changes nothing on
// screen (annotations are drawn only on request), flattening does.

#include "plugin/pdf/raster/qmrk_pdf_raster.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfDocumentRenderOptions>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "plugin/pdf/raster/annotation_editor.h"
#include "plugin/pdf/raster/raster_source.h"

using qmrk_raster::AnnotationEditor;
using qmrk_raster::ByteSource;
using qmrk_raster::SourceDevice;

namespace {

unsigned long lastError = QMRK_RASTER_ERR_SUCCESS;
qmrk_raster_font_info* fontInfo = nullptr;
// Qt's PDF module starts its engine with the first document and shuts it down with the last;
// this one is never closed, so the engine stays up between documents.
QPdfDocument* keepAlive = nullptr;

// Memory kept for one piece of a printed page.
constexpr int64_t kPrintBandBytes = 32 * 1024 * 1024;
// Memory kept for one piece of a page drawn into a caller's bitmap: the caller already holds the
// picture, so the engine's own rendering of it goes in bands (each band costs the engine a walk
// over the page's objects, so they are not made small). The region channel draws large regions
// in bands of this size too, each then in one piece.
constexpr int64_t kBitmapBandBytes = 8 * 1024 * 1024;
// How far past a band a path left out of its copy must lie, in pixels: the pixels at a path's
// edge and the renderer's rounding of where the page lies.
constexpr double kCutMarginPixels = 8;

// A document loaded by Qt from bytes held here, or read from a source.
struct LoadedCopy {
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<SourceDevice> device;
    std::unique_ptr<QPdfDocument> pdf;
};

unsigned long errorCode(QPdfDocument::Error error) {
    switch (error) {
        case QPdfDocument::Error::None:
            return QMRK_RASTER_ERR_SUCCESS;
        case QPdfDocument::Error::FileNotFound:
        case QPdfDocument::Error::DataNotYetAvailable:
            return QMRK_RASTER_ERR_FILE;
        case QPdfDocument::Error::InvalidFileFormat:
            return QMRK_RASTER_ERR_FORMAT;
        case QPdfDocument::Error::IncorrectPassword:
            return QMRK_RASTER_ERR_PASSWORD;
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            return QMRK_RASTER_ERR_SECURITY;
        default:
            return QMRK_RASTER_ERR_UNKNOWN;
    }
}

// Loads synchronously: the device is random access and holds the whole document. A document
// without pages loads with the status Error but no error, and counts as open.
std::unique_ptr<QPdfDocument> loadPdf(QIODevice* device, const QByteArray& password,
                                      unsigned long& error) {
    auto pdf = std::make_unique<QPdfDocument>();
    if (!password.isEmpty()) pdf->setPassword(QString::fromUtf8(password));
    pdf->load(device);
    error = errorCode(pdf->error());
    if (error != QMRK_RASTER_ERR_SUCCESS) return nullptr;
    const QPdfDocument::Status status = pdf->status();
    if (status != QPdfDocument::Status::Ready && status != QPdfDocument::Status::Error) {
        error = QMRK_RASTER_ERR_UNKNOWN;
        return nullptr;
    }
    return pdf;
}

std::unique_ptr<LoadedCopy> loadCopy(QByteArray bytes, int expectedPages) {
    if (bytes.isEmpty()) return nullptr;
    auto copy = std::make_unique<LoadedCopy>();
    copy->bytes = std::move(bytes);
    copy->buffer.setBuffer(&copy->bytes);
    if (!copy->buffer.open(QIODevice::ReadOnly)) return nullptr;
    unsigned long error = 0;
    copy->pdf = loadPdf(&copy->buffer, QByteArray(), error);
    if (!copy->pdf || copy->pdf->pageCount() != expectedPages) return nullptr;
    return copy;
}

std::unique_ptr<LoadedCopy> loadCopy(std::shared_ptr<ByteSource> source, int expectedPages) {
    if (!source) return nullptr;
    auto copy = std::make_unique<LoadedCopy>();
    copy->device = std::make_unique<SourceDevice>(std::move(source));
    unsigned long error = 0;
    copy->pdf = loadPdf(copy->device.get(), QByteArray(), error);
    if (!copy->pdf || copy->pdf->pageCount() != expectedPages) return nullptr;
    return copy;
}

// x * y / 255, rounded, for bytes.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

struct qmrk_raster_document {
    std::shared_ptr<ByteSource> source;
    QByteArray password;
    std::unique_ptr<SourceDevice> device;
    std::unique_ptr<QPdfDocument> own;
    // qpdf's rewritten copy, read in place of the bytes when their cross-reference table was
    // damaged.
    std::unique_ptr<LoadedCopy> repaired;
    // The document as read: `own` or the repaired copy's; null while `own` is let go of (see
    // releaseOriginal).
    QPdfDocument* original = nullptr;
    int pageCount = 0;
    // The pages' sizes as the renderer read them, so that loading a page again needs no reading.
    std::map<int, QSizeF> pageSizes;
    // The pages loaded at least once.
    std::set<int> pagesLoaded;
    // The renderer read the document again after it was let go of.
    bool readTwice = false;

    bool editorTried = false;
    std::unique_ptr<AnnotationEditor> editor;
    // Counts the flattenings that changed a page's content. Removed annotations never show on
    // screen, so only these make the screen's copy out of date.
    unsigned contentRevision = 0;

    // The edited document and its printing copy, each with the revision it was made at (the
    // content revision for the screen, the editor's for a copy that draws annotations).
    std::unique_ptr<LoadedCopy> edited;
    unsigned editedRevision = 0;
    bool editedWithAnnotations = false;
    bool editedMade = false;
    std::unique_ptr<LoadedCopy> printable;
    unsigned printableRevision = 0;
    bool printableMade = false;

    ~qmrk_raster_document() {
        // Qt's documents read from the devices and buffers above them.
        printable.reset();
        edited.reset();
        original = nullptr;
        repaired.reset();
        own.reset();
    }

    AnnotationEditor* annotations() {
        if (!editorTried) {
            editorTried = true;
            editor = AnnotationEditor::open(source, password);
        }
        return editor.get();
    }

    // The document as read, read again by the renderer when it was let go of; null when it can
    // no longer be read.
    QPdfDocument* readOriginal() {
        if (original == nullptr && !repaired) {
            auto readAgain = std::make_unique<SourceDevice>(qmrk_raster::rendererSource(source));
            unsigned long error = 0;
            std::unique_ptr<QPdfDocument> pdf = loadPdf(readAgain.get(), password, error);
            if (pdf && pdf->pageCount() == pageCount) {
                device = std::move(readAgain);
                own = std::move(pdf);
                original = own.get();
                readTwice = true;
            }
        }
        return original;
    }

    // Lets go of the renderer's reading of the document: it holds every object that the pages'
    // resources name (a sheet of 30,000 plots with a pattern for every sixth holds 10 MB), which
    // bands drawn from cut copies never read. A process that draws a band starts as a copy of
    // this one, and its own work writes over most of the pages the allocator handed out before,
    // so what is held here is held again by every band being drawn. A copy the screen shows
    // (edited or repaired) is kept, and so is a reading made again: what needed the document
    // once (a print in bands, a page drawn whole, another page) loads pages again and again, and
    // each would read the whole document once more.
    // True when it was let go of here.
    bool releaseOriginal() {
        if (repaired || !own || readTwice) return false;
        original = nullptr;
        own.reset();
        device.reset();
        // Freed, the objects stay in the allocator's pools, whose pages a band's process would
        // take over in turn: the page's loading hands them back to the system.
        return true;
    }

    // The edited copy the screen shows once a flattening changed a page's content, or, with
    // annotations drawn, once anything was edited; null where it shows the document as read
    // (also when the copy could not be made).
    QPdfDocument* editedForScreen(bool withAnnotations) {
        if (!editor || editor->revision() == 0 || !(contentRevision > 0 || withAnnotations)) {
            return nullptr;
        }
        const unsigned revision = withAnnotations ? editor->revision() : contentRevision;
        if (!editedMade || editedWithAnnotations != withAnnotations || editedRevision != revision) {
            edited = loadCopy(editor->write(), pageCount);
            editedRevision = revision;
            editedWithAnnotations = withAnnotations;
            editedMade = true;
        }
        return edited ? edited->pdf.get() : nullptr;
    }

    // What the screen shows: the edited copy, else the document as read.
    QPdfDocument* forRendering(bool withAnnotations) {
        QPdfDocument* copy = editedForScreen(withAnnotations);
        return copy != nullptr ? copy : readOriginal();
    }

    // What paper shows: a copy with every annotation that asks to be printed drawn into the
    // page content (form fields included, which the renderer does not draw by itself).
    QPdfDocument* forPrinting() {
        AnnotationEditor* reader = annotations();
        if (reader == nullptr) return readOriginal();
        if (!printableMade || printableRevision != reader->revision()) {
            printable.reset();
            if (reader->hasAnnotations())
                printable = loadCopy(reader->writeForPrinting(), pageCount);
            printableRevision = reader->revision();
            printableMade = true;
        }
        return printable ? printable->pdf.get() : forRendering(false);
    }
};

struct qmrk_raster_page {
    qmrk_raster_document* document = nullptr;
    int index = 0;
    float width = 0;
    float height = 0;
};

struct qmrk_raster_annot {
    int subtype = QMRK_RASTER_ANNOT_UNKNOWN;
};

struct qmrk_raster_bitmap {
    int width = 0;
    int height = 0;
    int64_t stride = 0;
    uint8_t* pixels = nullptr;
    // A fill of the whole bitmap not yet made below row `filledRows`.
    bool fillPending = false;
    uint8_t fill[4] = {};
    int filledRows = 0;
};

namespace {

// At most this many pages have their sizes read with the opening made apart; the others are read
// when they are loaded.
constexpr int kSizesReadApart = 256;

// Whether a copy of this process may be made to read a document: a copy made while another
// thread holds a lock would wait on that lock for ever. Qt's pooled threads are let be: they only
// convert pictures, never run the engine, and the host makes a copy of itself beside them for
// every band it draws.
bool mayOpenApart() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return false;
    int others = 0;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        const std::string comm = std::string("/proc/self/task/") + task->d_name + "/comm";
        FILE* file = std::fopen(comm.c_str(), "r");
        char name[64] = {};
        const bool read = file != nullptr && std::fgets(name, sizeof name, file) != nullptr;
        if (file != nullptr) std::fclose(file);
        if (!read || std::strcmp(name, "Thread (pooled)\n") != 0) ++others;
    }
    closedir(tasks);
    // This thread and no other.
    return others == 1;
}

// The renderer's opening of the document made in a copy of this process that ends with it: its
// answer (QMRK_RASTER_ERR_...), the page count and the first pages' sizes, as numbers. False
// where no copy could be made or it did not answer whole (a document that ends the renderer is
// then opened here, and ends it here as it would have).
bool openApart(const qmrk_raster_document& document, std::vector<double>& answer) {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return false;
    }
    if (child == 0) {
        close(channel[0]);
        SourceDevice device(qmrk_raster::rendererSource(document.source));
        unsigned long error = 0;
        std::unique_ptr<QPdfDocument> pdf = loadPdf(&device, document.password, error);
        std::vector<double> numbers{static_cast<double>(error)};
        if (pdf) {
            const int pages = std::max(0, pdf->pageCount());
            numbers.push_back(pages);
            for (int page = 0; page < std::min(pages, kSizesReadApart); ++page) {
                const QSizeF size = pdf->pagePointSize(page);
                numbers.push_back(size.width());
                numbers.push_back(size.height());
            }
        }
        const char* bytes = reinterpret_cast<const char*>(numbers.data());
        size_t left = numbers.size() * sizeof(double);
        while (left > 0) {
            const ssize_t written = write(channel[1], bytes, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) _exit(1);
            bytes += written;
            left -= static_cast<size_t>(written);
        }
        _exit(0);
    }
    close(channel[1]);
    std::vector<char> bytes;
    char piece[4096];
    for (;;) {
        const ssize_t count = read(channel[0], piece, sizeof piece);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        bytes.insert(bytes.end(), piece, piece + count);
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.empty() ||
        bytes.size() % sizeof(double) != 0) {
        return false;
    }
    answer.resize(bytes.size() / sizeof(double));
    std::memcpy(answer.data(), bytes.data(), bytes.size());
    // The answer, then for a document read its page count and two numbers a page.
    if (answer[0] != 0) return answer.size() == 1;
    if (answer.size() < 2 || !(answer[1] >= 0) || answer[1] > std::numeric_limits<int>::max())
        return false;
    const auto pages = static_cast<size_t>(answer[1]);
    return answer.size() == 2 + 2 * std::min<size_t>(pages, kSizesReadApart);
}

qmrk_raster_document* openDocument(std::shared_ptr<ByteSource> source, const char* password) {
    auto document = std::make_unique<qmrk_raster_document>();
    document->source = std::move(source);
    if (password != nullptr) document->password = QByteArray(password);
    // qpdf reads the page tree first: Qt's renderer never returns from a tree that loops or
    // nests past its limit, so such a document is refused as damaged before it gets there.
    qmrk_raster::PageTree tree = qmrk_raster::PageTree::unread;
    bool damaged = false;
    document->editor =
        AnnotationEditor::open(document->source, document->password, &tree, &damaged);
    document->editorTried = true;
    // The renderer's own repair of a damaged structure can end the process (a cross-reference
    // entry with a negative offset did), so it only ever reads a damaged file as qpdf mended it;
    // one that qpdf could not mend is refused.
    if (tree == qmrk_raster::PageTree::tangled || (damaged && !document->editor)) {
        lastError = QMRK_RASTER_ERR_FORMAT;
        return nullptr;
    }
    if (damaged) {
        const int pages = document->editor->pageCount();
        document->repaired = loadCopy(document->editor->write(), pages);
        if (!document->repaired) {
            lastError = QMRK_RASTER_ERR_FORMAT;
            return nullptr;
        }
        document->original = document->repaired->pdf.get();
    } else {
        // A dense sheet that is drawn in bands from cut copies is read by the renderer apart:
        // its reading holds every object the page's resources name (a sheet of 30,000 plots
        // with a pattern for every sixth, 12 MB), needed by no band, and let go of here it left
        // this process's pools in pieces among what stays, which no trim gives back and which
        // each process that draws a band copied where its own allocations landed. It is read
        // here should a page be drawn from the document.
        std::vector<double> apart;
        if (document->editor && document->editor->mayBeCut(0) && mayOpenApart() &&
            openApart(*document, apart)) {
            lastError = static_cast<unsigned long>(apart[0]);
            if (lastError != QMRK_RASTER_ERR_SUCCESS) return nullptr;
            document->pageCount = static_cast<int>(apart[1]);
            for (size_t k = 2; k + 1 < apart.size(); k += 2)
                document->pageSizes.emplace(static_cast<int>(k / 2 - 1),
                                            QSizeF(apart[k], apart[k + 1]));
            return document.release();
        }
        document->device =
            std::make_unique<SourceDevice>(qmrk_raster::rendererSource(document->source));
        unsigned long error = 0;
        document->own = loadPdf(document->device.get(), document->password, error);
        lastError = error;
        if (!document->own) return nullptr;
        document->original = document->own.get();
    }
    document->pageCount = std::max(0, document->original->pageCount());
    return document.release();
}

// Renders the part of the page that covers image pixels [left, left + width) x [top, top +
// height) when the page, spread over its size in whole points, is scaled by (sx, sy).
//
// Qt's renderer scales by (clip width - 1) / image width x scaled width / page width, with the
// clip's top-left as the offset; a clip of 2 x 2 pixels and a scaled width of sx x image width
// x page width therefore give the scale sx (to float precision). Wide images at large scales
// take a wider clip so that the scaled size stays within an int.
// Null when there is nothing to draw; `failed` (when given) is set when the engine could not make
// the picture, which a null image alone does not tell apart.
QImage renderPart(QPdfDocument& pdf, int page, double sx, double sy, int left, int top, int width,
                  int height, bool withAnnotations, bool* failed = nullptr) {
    const QSizeF points = pdf.pagePointSize(page);
    if (!(points.width() > 0) || !(points.height() > 0)) return {};
    struct Factors {
        int clipSteps = 1;
        int scaled = 0;
    };
    auto factorsFor = [](double scale, int extent, double pageExtent, Factors& out) {
        const double target = scale * extent * static_cast<float>(pageExtent);
        if (!std::isfinite(target) || !(target >= 0.5)) return false;
        constexpr double kLimit = 1 << 30;
        const double steps = std::ceil(target / kLimit);
        if (steps > kLimit) return false;
        out.clipSteps = static_cast<int>(steps);
        out.scaled = static_cast<int>(std::llround(target / steps));
        return out.scaled >= 1;
    };
    Factors fx;
    Factors fy;
    if (!factorsFor(sx, width, points.width(), fx) ||
        !factorsFor(sy, height, points.height(), fy)) {
        return {};
    }
    QPdfDocumentRenderOptions options;
    options.setScaledClipRect(QRect(left, top, fx.clipSteps + 1, fy.clipSteps + 1));
    options.setScaledSize(QSize(fx.scaled, fy.scaled));
    if (withAnnotations) {
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    }
    QImage image = pdf.render(page, QSize(width, height), options);
    if (image.isNull() || image.width() != width || image.height() != height) {
        if (failed != nullptr) *failed = true;
        return {};
    }
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() && failed != nullptr) *failed = true;
    return image;
}

// Draws a straight-alpha rendering over premultiplied pixels.
// Makes the pending fill of the bitmap's rows up to `end` (exclusive).
void fillRowsUpTo(qmrk_raster_bitmap& bitmap, int end) {
    if (!bitmap.fillPending) return;
    end = std::min(end, bitmap.height);
    for (; bitmap.filledRows < end; ++bitmap.filledRows) {
        uint8_t* row = bitmap.pixels + int64_t{bitmap.filledRows} * bitmap.stride;
        if (bitmap.fill[0] == bitmap.fill[1] && bitmap.fill[1] == bitmap.fill[2] &&
            bitmap.fill[2] == bitmap.fill[3]) {
            std::memset(row, bitmap.fill[0], static_cast<size_t>(bitmap.width) * 4);
        } else {
            for (int x = 0; x < bitmap.width; ++x)
                std::memcpy(row + int64_t{x} * 4, bitmap.fill, 4);
        }
    }
    if (bitmap.filledRows >= bitmap.height) bitmap.fillPending = false;
}

// Hands the whole pages of the picture's memory in [from, to) back to the system: rows already
// copied out are never read again, so the caller's bitmap grows as the picture shrinks.
void releaseRows(uchar* from, uchar* to) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    if (page == 0 || page > (uintptr_t{1} << 30)) return;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(from) + page - 1) / page * page;
    const uintptr_t end = reinterpret_cast<uintptr_t>(to) / page * page;
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

// One row of the picture over the bitmap's pixels as they are.
void compositeRow(const uint32_t* source, int width, uint8_t* target, bool rgbOrder) {
    for (int x = 0; x < width; ++x, target += 4) {
        const uint32_t pixel = source[x];
        const uint32_t alpha = pixel >> 24;
        if (alpha == 0) continue;
        uint32_t red = (pixel >> 16) & 0xFF;
        uint32_t green = (pixel >> 8) & 0xFF;
        uint32_t blue = pixel & 0xFF;
        uint32_t outAlpha = alpha;
        uint8_t* r = rgbOrder ? target : target + 2;
        uint8_t* b = rgbOrder ? target + 2 : target;
        if (alpha != 255) {
            const uint32_t rest = 255 - alpha;
            red = mul255(red, alpha) + mul255(*r, rest);
            green = mul255(green, alpha) + mul255(target[1], rest);
            blue = mul255(blue, alpha) + mul255(*b, rest);
            outAlpha = alpha + mul255(target[3], rest);
        }
        *r = static_cast<uint8_t>(std::min<uint32_t>(red, 255));
        target[1] = static_cast<uint8_t>(std::min<uint32_t>(green, 255));
        *b = static_cast<uint8_t>(std::min<uint32_t>(blue, 255));
        target[3] = static_cast<uint8_t>(std::min<uint32_t>(outAlpha, 255));
    }
}

// The rows of the picture over the bitmap's, each row of the bitmap first given its pending fill.
// The picture is used up: its rows are let go of as they are copied.
void composite(QImage& image, qmrk_raster_bitmap& bitmap, int left, int top, bool rgbOrder) {
    // Whole pages only, and only of a picture this call alone holds (bits() would copy another).
    const bool release = image.isDetached() && image.height() > 1;
    uchar* const bits = release ? image.bits() : nullptr;
    const qsizetype rowBytes = image.bytesPerLine();
    int released = 0;
    // A row the picture covers whole and the pending fill has not reached is worked out over the
    // fill's colour instead of being filled first and read back: each pixel comes out as it
    // would over the filled row. What the fill's colour adds under each coverage is looked up:
    // most pixels of a page of translucent plots are blended.
    const bool wholeRows = left == 0 && image.width() == bitmap.width;
    const uint8_t fillRed = bitmap.fill[rgbOrder ? 0 : 2];
    const uint8_t fillBlue = bitmap.fill[rgbOrder ? 2 : 0];
    uint8_t under[4][256] = {};
    if (wholeRows && bitmap.fillPending) {
        for (uint32_t rest = 0; rest < 256; ++rest) {
            under[0][rest] = static_cast<uint8_t>(mul255(fillRed, rest));
            under[1][rest] = static_cast<uint8_t>(mul255(bitmap.fill[1], rest));
            under[2][rest] = static_cast<uint8_t>(mul255(fillBlue, rest));
            under[3][rest] = static_cast<uint8_t>(mul255(bitmap.fill[3], rest));
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        const int row = top + y;
        const auto* source = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uint8_t* target =
            bitmap.pixels + static_cast<int64_t>(row) * bitmap.stride + int64_t{left} * 4;
        if (wholeRows && bitmap.fillPending && bitmap.filledRows <= row) {
            fillRowsUpTo(bitmap, row);
            for (int x = 0; x < image.width(); ++x, target += 4) {
                const uint32_t pixel = source[x];
                const uint32_t alpha = pixel >> 24;
                if (alpha == 0) {
                    std::memcpy(target, bitmap.fill, 4);
                    continue;
                }
                uint32_t red = (pixel >> 16) & 0xFF;
                uint32_t green = (pixel >> 8) & 0xFF;
                uint32_t blue = pixel & 0xFF;
                uint32_t outAlpha = alpha;
                if (alpha != 255) {
                    const uint32_t rest = 255 - alpha;
                    red = mul255(red, alpha) + under[0][rest];
                    green = mul255(green, alpha) + under[1][rest];
                    blue = mul255(blue, alpha) + under[2][rest];
                    outAlpha = alpha + under[3][rest];
                }
                target[rgbOrder ? 0 : 2] = static_cast<uint8_t>(std::min<uint32_t>(red, 255));
                target[1] = static_cast<uint8_t>(std::min<uint32_t>(green, 255));
                target[rgbOrder ? 2 : 0] = static_cast<uint8_t>(std::min<uint32_t>(blue, 255));
                target[3] = static_cast<uint8_t>(std::min<uint32_t>(outAlpha, 255));
            }
            bitmap.filledRows = row + 1;
            if (bitmap.filledRows >= bitmap.height) bitmap.fillPending = false;
        } else {
            fillRowsUpTo(bitmap, row + 1);
            compositeRow(source, image.width(), target, rgbOrder);
        }
        // Every 64 rows, and never the row still being read.
        if (release && (y + 1) % 64 == 0) {
            releaseRows(bits + rowBytes * released, bits + rowBytes * (y + 1));
            released = y + 1;
        }
    }
}

bool fitsInt(double value) {
    return std::isfinite(value) && value >= -1073741824.0 && value <= 1073741824.0;
}

// Where a drawing of a page into a bitmap lands, and the bands of rows it is made in.
struct DrawingPlan {
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;
    // Where the page's corner lies from the drawn rectangle's, in whole pixels.
    long pageLeft = 0;
    long pageTop = 0;
    // Rows of each band.
    int rows = 0;
};

// False where the drawing draws nothing.
bool planDrawing(int bitmapWidth, int bitmapHeight, const qmrk_raster_matrix& m,
                 const qmrk_raster_rect* clipping, DrawingPlan& plan) {
    if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return false;
    if (!fitsInt(m.e) || !fitsInt(m.f)) return false;
    double left = 0;
    double top = 0;
    double right = bitmapWidth;
    double bottom = bitmapHeight;
    if (clipping != nullptr) {
        if (!std::isfinite(clipping->left) || !std::isfinite(clipping->top) ||
            !std::isfinite(clipping->right) || !std::isfinite(clipping->bottom)) {
            return false;
        }
        left = std::max(left, std::floor(double{clipping->left}));
        top = std::max(top, std::floor(double{clipping->top}));
        right = std::min(right, std::ceil(double{clipping->right}));
        bottom = std::min(bottom, std::ceil(double{clipping->bottom}));
    }
    if (right <= left || bottom <= top) return false;
    plan.x0 = static_cast<int>(left);
    plan.y0 = static_cast<int>(top);
    plan.width = static_cast<int>(right) - plan.x0;
    plan.height = static_cast<int>(bottom) - plan.y0;
    // The renderer places the page at whole pixels.
    plan.pageLeft = plan.x0 - std::lround(m.e);
    plan.pageTop = plan.y0 - std::lround(m.f);
    if (!fitsInt(static_cast<double>(plan.pageLeft)) ||
        !fitsInt(static_cast<double>(plan.pageTop))) {
        return false;
    }
    plan.rows = static_cast<int>(
        std::clamp<int64_t>(kBitmapBandBytes / (int64_t{plan.width} * 4), 1, plan.height));
    return true;
}

// The rectangle of the page's default space that the band of `bandRows` rows from row `band` of
// the plan is cut to: the paths that may reach it, with a margin.
AnnotationEditor::CutRect bandCut(const DrawingPlan& plan, const qmrk_raster_matrix& m,
                                  double pageHigh, int band, int bandRows) {
    const double margin = kCutMarginPixels / std::min(double{m.a}, double{m.d});
    const double x0 = plan.pageLeft / double{m.a} - margin;
    const double x1 = (plan.pageLeft + plan.width) / double{m.a} + margin;
    const double y0 = (plan.pageTop + band) / double{m.d} - margin;
    const double y1 = (plan.pageTop + band + bandRows) / double{m.d} + margin;
    return {x0, pageHigh - y1, x1, pageHigh - y0};
}

// Whether the bands of a drawing of the document with these flags are drawn from cut copies,
// as far as the document tells before a band is cut. `screen` is the edited copy the screen
// shows, if any.
bool drawnFromCuts(const qmrk_raster_document& document, const QPdfDocument* screen,
                   bool withAnnotations) {
    return !withAnnotations && screen == nullptr && !document.repaired && document.editor;
}

}  // namespace

extern "C" {

void FPDF_InitLibrary(void) {
    try {
        if (keepAlive == nullptr) keepAlive = new QPdfDocument();
    } catch (...) {
    }
}

qmrk_raster_document* FPDF_LoadCustomDocument(const qmrk_raster_file_access* access,
                                              const char* password) {
    try {
        if (access == nullptr || access->read_block == nullptr) {
            lastError = QMRK_RASTER_ERR_FILE;
            return nullptr;
        }
        return openDocument(qmrk_raster::callbackSource(*access), password);
    } catch (...) {
        lastError = QMRK_RASTER_ERR_UNKNOWN;
        return nullptr;
    }
}

qmrk_raster_document* FPDF_LoadMemDocument64(const void* data, size_t size, const char* password) {
    try {
        if (data == nullptr && size > 0) {
            lastError = QMRK_RASTER_ERR_FILE;
            return nullptr;
        }
        if (size > static_cast<size_t>(std::numeric_limits<qint64>::max())) {
            lastError = QMRK_RASTER_ERR_FILE;
            return nullptr;
        }
        return openDocument(qmrk_raster::memorySource(data, size), password);
    } catch (...) {
        lastError = QMRK_RASTER_ERR_UNKNOWN;
        return nullptr;
    }
}

unsigned long FPDF_GetLastError(void) {
    return lastError;
}

int FPDF_GetPageCount(qmrk_raster_document* document) {
    return document == nullptr ? 0 : document->pageCount;
}

void FPDF_CloseDocument(qmrk_raster_document* document) {
    delete document;
}

qmrk_raster_page* FPDF_LoadPage(qmrk_raster_document* document, int index) {
    try {
        if (document == nullptr || index < 0 || index >= document->pageCount) return nullptr;
        auto known = document->pageSizes.find(index);
        const bool firstLoad = document->pagesLoaded.insert(index).second;
        if (known == document->pageSizes.end()) {
            QPdfDocument* pdf = document->readOriginal();
            if (pdf == nullptr) return nullptr;
            known = document->pageSizes.emplace(index, pdf->pagePointSize(index)).first;
        }
        const QSizeF size = known->second;
        if (!(size.width() > 0) || !(size.height() > 0)) return nullptr;
        auto* page = new qmrk_raster_page;
        page->document = document;
        page->index = index;
        page->width = static_cast<float>(size.width());
        page->height = static_cast<float>(size.height());
        // What a cut of the page looks up is read here, once, rather than by each process that
        // draws a band of it (the host draws them in copies of itself).
        if (document->editor && !document->repaired) document->editor->prepareCutPage(index);
        // A page whose bands are drawn from cut copies needs nothing of the renderer's reading of
        // the document; it is read again should a band or another page need it. What was let go
        // of, and what qpdf took while reading the page the first time, goes back to the system:
        // each drawing process would otherwise copy the pages of it that its own allocations land
        // in. A page loaded again (a print loads it for each band) has nothing new to give back.
        const bool released =
            document->editor && document->editor->mayBeCut(index) && document->releaseOriginal();
#if defined(__GLIBC__)
        if (document->editor && (firstLoad || released)) malloc_trim(0);
#endif
        return page;
    } catch (...) {
        return nullptr;
    }
}

void FPDF_ClosePage(qmrk_raster_page* page) {
    // Cuts made ahead for the page's bands are of no use once it is closed.
    if (page != nullptr && page->document != nullptr && page->document->editor)
        page->document->editor->prepareCuts(page->index, {});
    delete page;
}

float FPDF_GetPageWidthF(qmrk_raster_page* page) {
    return page == nullptr ? 0.0f : page->width;
}

float FPDF_GetPageHeightF(qmrk_raster_page* page) {
    return page == nullptr ? 0.0f : page->height;
}

qmrk_raster_bitmap* FPDFBitmap_CreateEx(int width, int height, int format, void* first_scan,
                                        int stride) {
    try {
        if (width < 1 || height < 1 || format != QMRK_RASTER_BITMAP_BGRA || first_scan == nullptr ||
            int64_t{stride} < int64_t{width} * 4) {
            return nullptr;
        }
        auto* bitmap = new qmrk_raster_bitmap;
        bitmap->width = width;
        bitmap->height = height;
        bitmap->stride = stride;
        bitmap->pixels = static_cast<uint8_t*>(first_scan);
        return bitmap;
    } catch (...) {
        return nullptr;
    }
}

void FPDFBitmap_Destroy(qmrk_raster_bitmap* bitmap) {
    if (bitmap != nullptr) fillRowsUpTo(*bitmap, bitmap->height);
    delete bitmap;
}

int FPDFBitmap_FillRect(qmrk_raster_bitmap* bitmap, int left, int top, int width, int height,
                        unsigned long color) {
    if (bitmap == nullptr) return 0;
    // An earlier fill comes first.
    fillRowsUpTo(*bitmap, bitmap->height);
    const uint8_t bytes[4] = {
        static_cast<uint8_t>(color & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
        static_cast<uint8_t>((color >> 16) & 0xFF), static_cast<uint8_t>((color >> 24) & 0xFF)};
    if (left <= 0 && top <= 0 && int64_t{left} + width >= bitmap->width &&
        int64_t{top} + height >= bitmap->height) {
        bitmap->fillPending = true;
        std::memcpy(bitmap->fill, bytes, 4);
        bitmap->filledRows = 0;
        return 1;
    }
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = static_cast<int>(std::min<int64_t>(int64_t{left} + width, bitmap->width));
    const int y1 = static_cast<int>(std::min<int64_t>(int64_t{top} + height, bitmap->height));
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = bitmap->pixels + int64_t{y} * bitmap->stride;
        for (int x = x0; x < x1; ++x) std::memcpy(row + int64_t{x} * 4, bytes, 4);
    }
    return 1;
}

void FPDF_RenderPageBitmapWithMatrix(qmrk_raster_bitmap* bitmap, qmrk_raster_page* page,
                                     const qmrk_raster_matrix* matrix,
                                     const qmrk_raster_rect* clipping, int flags) {
    lastError = QMRK_RASTER_ERR_SUCCESS;
    try {
        if (bitmap == nullptr || page == nullptr || page->document == nullptr) return;
        const qmrk_raster_matrix m = matrix ? *matrix : qmrk_raster_matrix{1, 0, 0, 1, 0, 0};
        DrawingPlan plan;
        if (!planDrawing(bitmap->width, bitmap->height, m, clipping, plan)) return;
        const int x0 = plan.x0;
        const int y0 = plan.y0;
        const int width = plan.width;
        const int height = plan.height;
        const long pageLeft = plan.pageLeft;
        const long pageTop = plan.pageTop;
        const bool withAnnotations = (flags & QMRK_RASTER_RENDER_ANNOTATIONS) != 0;
        qmrk_raster_document& document = *page->document;
        // The edited copy the screen shows, else the document as read, which only a band that
        // is not cut reads (and loads again when it was let go of).
        QPdfDocument* pdf = document.editedForScreen(withAnnotations);
        const bool cuttable = drawnFromCuts(document, pdf, withAnnotations);
        const bool rgbOrder = (flags & QMRK_RASTER_RENDER_REVERSE_BYTES) != 0;
        const int rows = plan.rows;
        for (int band = 0; band < height; band += rows) {
            const int bandRows = std::min(rows, height - band);
            if (!fitsInt(static_cast<double>(pageTop) + band)) return;
            // A dense page is drawn from a copy that holds only the paths that may reach the
            // band: the engine reads every object of the page it draws, and a page of a hundred
            // thousand strokes costs it tens of megabytes and a walk over each of them.
            QPdfDocument* from = nullptr;
            std::unique_ptr<LoadedCopy> cut;
            if (cuttable) {
                const AnnotationEditor::CutRect rect =
                    bandCut(plan, m, page->height, band, bandRows);
                std::shared_ptr<ByteSource> bytes = document.editor->writeCutPage(
                    page->index, rect.left, rect.bottom, rect.right, rect.top);
                if (bytes) cut = loadCopy(std::move(bytes), document.pageCount);
                if (cut) {
                    from = cut->pdf.get();
                }
            }
            if (from == nullptr) {
                if (pdf == nullptr) pdf = document.readOriginal();
                if (pdf == nullptr) {
                    lastError = QMRK_RASTER_ERR_RENDER;
                    return;
                }
                from = pdf;
            }
            bool failed = false;
            QImage image = renderPart(*from, page->index, m.a, m.d, static_cast<int>(pageLeft),
                                      static_cast<int>(pageTop) + band, width, bandRows,
                                      withAnnotations, &failed);
            cut.reset();
            if (failed) {
                lastError = QMRK_RASTER_ERR_RENDER;
                return;
            }
            if (image.isNull()) return;
            composite(image, *bitmap, x0, y0 + band, rgbOrder);
        }
        fillRowsUpTo(*bitmap, bitmap->height);
    } catch (...) {
        lastError = QMRK_RASTER_ERR_RENDER;
    }
}

void FPDF_PrepareRenderPageBitmaps(qmrk_raster_page* page, int width, int count,
                                   const int* heights, const qmrk_raster_matrix* matrices,
                                   int flags) {
    try {
        if (page == nullptr || page->document == nullptr) return;
        qmrk_raster_document& document = *page->document;
        AnnotationEditor* editor = document.editor.get();
        if (editor == nullptr) return;
        std::vector<AnnotationEditor::CutRect> rects;
        const bool withAnnotations = (flags & QMRK_RASTER_RENDER_ANNOTATIONS) != 0;
        // Only where the drawing would cut its bands, and without making the screen's edited
        // copy here: a page whose content an edit changed is drawn from that copy whole.
        const bool unedited = editor->revision() == 0 || document.contentRevision == 0;
        if (count > 0 && heights != nullptr && matrices != nullptr && width > 0 && unedited &&
            drawnFromCuts(document, nullptr, withAnnotations) && editor->mayBeCut(page->index)) {
            for (int k = 0; k < count; ++k) {
                DrawingPlan plan;
                if (heights[k] < 1 || !planDrawing(width, heights[k], matrices[k], nullptr, plan))
                    continue;
                for (int band = 0; band < plan.height; band += plan.rows) {
                    if (!fitsInt(static_cast<double>(plan.pageTop) + band)) break;
                    rects.push_back(bandCut(plan, matrices[k], page->height, band,
                                            std::min(plan.rows, plan.height - band)));
                }
            }
        }
        editor->prepareCuts(page->index, rects);
#if defined(__GLIBC__)
        // The cutting's own buffers, freed, would stay in this process's pools, and the
        // processes forked from it to draw the next bands would each copy the pages that their
        // allocations land in: they go back to the system before those are made.
        malloc_trim(0);
#endif
    } catch (...) {
    }
}

void FPDF_RenderPage(void* device, qmrk_raster_page* page, int x, int y, int width, int height,
                     int rotate, int flags) {
    try {
        auto* painter = static_cast<QPainter*>(device);
        if (painter == nullptr || !painter->isActive() || page == nullptr ||
            page->document == nullptr || width < 1 || height < 1) {
            return;
        }
        const bool withAnnotations = (flags & QMRK_RASTER_RENDER_ANNOTATIONS) != 0;
        QPdfDocument* pdf =
            withAnnotations ? page->document->forPrinting() : page->document->forRendering(false);
        if (pdf == nullptr) return;
        const int turns = ((rotate % 4) + 4) % 4;
        if (turns != 0) {
            QPdfDocumentRenderOptions options;
            options.setRotation(static_cast<QPdfDocumentRenderOptions::Rotation>(turns));
            if (withAnnotations) {
                options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
            }
            const QImage image = pdf->render(page->index, QSize(width, height), options);
            if (!image.isNull()) painter->drawImage(QRect(x, y, width, height), image);
            return;
        }
        // The page spans its size in whole points before it is scaled, so that scale fills the
        // rectangle exactly. Large rectangles are drawn in bands to bound the memory.
        const double unitsWide = std::max(1.0, std::trunc(double{page->width}));
        const double unitsHigh = std::max(1.0, std::trunc(double{page->height}));
        const double sx = width / unitsWide;
        const double sy = height / unitsHigh;
        const int rows = static_cast<int>(
            std::clamp<int64_t>(kPrintBandBytes / (int64_t{width} * 4), 1, height));
        // A painter that clips to a piece of the rectangle (a band of paper at a time) gets only
        // the bands that show in it.
        const bool clipped = painter->hasClipping();
        const QRectF clip = clipped ? painter->clipBoundingRect() : QRectF();
        for (int top = 0; top < height; top += rows) {
            const int band = std::min(rows, height - top);
            if (clipped && !clip.intersects(QRectF(x, static_cast<double>(y) + top, width, band)))
                continue;
            const QImage image =
                renderPart(*pdf, page->index, sx, sy, 0, top, width, band, withAnnotations);
            if (!image.isNull()) painter->drawImage(QRect(x, y + top, width, band), image);
        }
    } catch (...) {
    }
}

int FPDF_SetPrintMode(int) {
    return 1;
}

int FPDFPage_GetAnnotCount(qmrk_raster_page* page) {
    try {
        if (page == nullptr || page->document == nullptr) return -1;
        AnnotationEditor* editor = page->document->annotations();
        return editor == nullptr ? 0 : editor->annotationCount(page->index);
    } catch (...) {
        return 0;
    }
}

qmrk_raster_annot* FPDFPage_GetAnnot(qmrk_raster_page* page, int index) {
    try {
        if (page == nullptr || page->document == nullptr) return nullptr;
        AnnotationEditor* editor = page->document->annotations();
        if (editor == nullptr || index < 0 || index >= editor->annotationCount(page->index)) {
            return nullptr;
        }
        auto* annot = new qmrk_raster_annot;
        annot->subtype = editor->subtype(page->index, index);
        return annot;
    } catch (...) {
        return nullptr;
    }
}

int FPDFAnnot_GetSubtype(qmrk_raster_annot* annot) {
    return annot == nullptr ? QMRK_RASTER_ANNOT_UNKNOWN : annot->subtype;
}

void FPDFPage_CloseAnnot(qmrk_raster_annot* annot) {
    delete annot;
}

int FPDFPage_RemoveAnnot(qmrk_raster_page* page, int index) {
    try {
        if (page == nullptr || page->document == nullptr) return 0;
        AnnotationEditor* editor = page->document->annotations();
        return editor != nullptr && editor->remove(page->index, index) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int FPDFPage_Flatten(qmrk_raster_page* page, int usage) {
    try {
        if (page == nullptr || page->document == nullptr) return QMRK_RASTER_FLATTEN_FAIL;
        AnnotationEditor* editor = page->document->annotations();
        if (editor == nullptr) return QMRK_RASTER_FLATTEN_FAIL;
        const int result = editor->flatten(page->index, usage);
        if (result != QMRK_RASTER_FLATTEN_NOTHINGTODO) ++page->document->contentRevision;
        return result;
    } catch (...) {
        return QMRK_RASTER_FLATTEN_FAIL;
    }
}

void FPDF_SetSystemFontInfo(qmrk_raster_font_info* font_info) {
    fontInfo = font_info;
}

}  // extern "C"
