#include "plugin/pdf/print_device.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "plugin/core/channel_arguments.h"
#include "plugin/files/file_paths.h"
#include "plugin/files/file_primitives.h"
#include "plugin/files/file_writing.h"
#include "plugin/pdf/print_job.h"

namespace quillmark {

namespace {

// The PDF printer draws at the resolution of a typical office printer, so that raster content
// keeps its detail.
constexpr int kPdfPrinterDpi = 600;
constexpr int kFormNameUnits = 32;

// The papers of the PDF printer, in its order.
const QPageSize::PageSizeId kPdfPrinterPapers[] = {
    QPageSize::Letter,
    QPageSize::Tabloid,
    QPageSize::Legal,
    QPageSize::Statement,
    QPageSize::ExecutiveStandard,
    QPageSize::A3,
    QPageSize::A4,
    QPageSize::A5,
    QPageSize::JisB4,
    QPageSize::JisB5,
};
constexpr QPageSize::PageSizeId kPdfPrinterDefaultPaper = QPageSize::A4;

std::string formNameOf(const QPageSize& size) {
    return size.name().left(kFormNameUnits).toStdString();
}

int32_t tenthsOf(double millimetres) {
    return roundAway(millimetres * 10.0);
}

uint32_t errnoOr(uint32_t fallback) {
    return errno != 0 ? static_cast<uint32_t>(errno) : fallback;
}

class QtPrinterDriver final : public PrinterDriver {
  public:
    // Null when the printer does not exist.
    static std::unique_ptr<QtPrinterDriver> open(const std::u16string& name) {
        auto driver = std::unique_ptr<QtPrinterDriver>(new QtPrinterDriver());
        QList<QPageSize> sizes;
        QPageSize defaultSize;
        if (isPdfPrinter(name)) {
            driver->pdf_ = true;
            for (QPageSize::PageSizeId id : kPdfPrinterPapers) sizes.push_back(QPageSize(id));
            defaultSize = QPageSize(kPdfPrinterDefaultPaper);
            driver->color_ = true;
            driver->customSizes_ = true;
        } else {
            if (name.empty()) return nullptr;
            const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdU16String(name));
            if (info.isNull()) return nullptr;
            driver->info_ = info;
            sizes = info.supportedPageSizes();
            defaultSize = info.defaultPageSize();
            driver->color_ = info.supportedColorModes().contains(QPrinter::Color);
            driver->customSizes_ = info.supportsCustomPageSizes();
        }
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const QPageSize& size = sizes[i];
            if (!size.isValid()) continue;
            const QSizeF mm = size.size(QPageSize::Millimeter);
            PrinterPaper paper;
            const int windowsId = size.windowsId();
            // Papers without a common id get driver-specific ids above the user size's.
            paper.id = windowsId > 0 && windowsId != kPaperUser
                           ? windowsId
                           : kPaperUser + 1 + static_cast<int32_t>(i);
            paper.width = tenthsOf(mm.width());
            paper.height = tenthsOf(mm.height());
            paper.key = size.key().toStdString();
            paper.name = size.name().toStdString();
            driver->papers_.push_back(paper);
            driver->sizes_.push_back(size);
            if (size.isEquivalentTo(defaultSize) && driver->defaultPaper_ < 0) {
                driver->defaultPaper_ = static_cast<int>(driver->papers_.size()) - 1;
            }
        }
        if (driver->defaultPaper_ < 0 && !driver->papers_.empty()) driver->defaultPaper_ = 0;
        return driver;
    }

    std::optional<DevMode> documentProperties(const DevMode* input) override {
        DevMode mode;
        mode.fields = kDmOrientation | kDmPaperSize | kDmCopies | kDmScale | kDmColor;
        mode.color = color_ ? kColorColor : kColorMonochrome;
        setPaper(mode, defaultPaper_);
        if (input != nullptr) {
            const uint32_t f = input->fields;
            if (f & kDmOrientation) mode.orientation = input->orientation;
            if (f & kDmPaperSize) {
                mode.paperSize = input->paperSize;
                mode.paperKey = input->paperKey;
            }
            if (f & kDmPaperWidth) mode.paperWidth = input->paperWidth;
            if (f & kDmPaperLength) mode.paperLength = input->paperLength;
            if (f & kDmScale) mode.scale = input->scale;
            if (f & kDmCopies) mode.copies = input->copies;
            if (f & kDmColor) mode.color = input->color;
            if (f & kDmFormName) mode.formName = input->formName;
            mode.fields |= f;
        }
        if (mode.orientation != kOrientLandscape) mode.orientation = kOrientPortrait;
        if (mode.color != kColorColor || !color_) mode.color = kColorMonochrome;
        if (mode.copies < 1) mode.copies = 1;
        if (mode.scale < 1) mode.scale = 100;
        // The paper: a user size the driver takes, one of its own papers, or its default.
        if (mode.paperSize == kPaperUser) {
            if (customSizes_ && mode.paperWidth > 0 && mode.paperLength > 0) {
                mode.paperKey.clear();
                mode.formName.clear();
            } else {
                setPaper(mode, defaultPaper_);
            }
        } else {
            setPaper(mode, findPaper(mode));
        }
        return mode;
    }

    bool colorDevice() override { return color_; }

    std::vector<PrinterPaper> listedPapers() override { return papers_; }

    std::optional<std::pair<int32_t, int32_t>> physicalSheet(const DevMode& mode) override {
        QPrinter printer(QPrinter::HighResolution);
        setUpDevice(printer, mode);
        const int resolution = printer.resolution();
        if (resolution <= 0) return std::nullopt;
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        return std::make_pair(roundAway(paper.width() * 254.0 / resolution),
                              roundAway(paper.height() * 254.0 / resolution));
    }

    // The page size that `mode` names on this printer.
    QPageSize pageSizeOf(const DevMode& mode) const {
        if (mode.paperSize == kPaperUser && mode.paperWidth > 0 && mode.paperLength > 0) {
            return QPageSize(QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0),
                             QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        }
        const int index = findPaper(mode);
        if (index >= 0) return sizes_[static_cast<size_t>(index)];
        return QPageSize(kPdfPrinterDefaultPaper);
    }

    // A PDF-writing printer with this printer's resolution, sheet and printable area.
    void setUpDevice(QPrinter& printer, const DevMode& mode) const {
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QPageSize size = pageSizeOf(mode);
        QMarginsF margins;
        int resolution = kPdfPrinterDpi;
        QPageLayout::Unit unit = QPageLayout::Point;
        if (!pdf_) {
            // The queue's own printable area for this paper, and its resolution.
            QPrinter queue(info_, QPrinter::HighResolution);
            queue.setPageSize(size);
            margins = queue.pageLayout().minimumMargins();
            unit = queue.pageLayout().units();
            if (queue.resolution() > 0) resolution = queue.resolution();
        }
        printer.setResolution(resolution);
        printer.setFullPage(false);
        const QPageLayout::Orientation orientation =
            mode.orientation == kOrientLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        printer.setPageLayout(QPageLayout(size, orientation, margins, unit, margins));
        printer.setColorMode(mode.color == kColorColor ? QPrinter::Color : QPrinter::GrayScale);
        printer.setCopyCount(1);
    }

    bool pdf() const { return pdf_; }
    const QPrinterInfo& info() const { return info_; }
    const std::vector<PrinterPaper>& papers() const { return papers_; }
    const std::vector<QPageSize>& sizes() const { return sizes_; }

  private:
    QtPrinterDriver() = default;

    int findPaper(const DevMode& mode) const {
        for (size_t i = 0; i < papers_.size(); ++i) {
            if (papers_[i].id != mode.paperSize) continue;
            if (!mode.paperKey.empty() && papers_[i].key != mode.paperKey) continue;
            return static_cast<int>(i);
        }
        return defaultPaper_;
    }

    void setPaper(DevMode& mode, int index) const {
        if (index < 0) {
            // A printer without a paper list: its own default, unnamed.
            mode.paperSize = 0;
            mode.paperKey.clear();
            mode.formName.clear();
            return;
        }
        const PrinterPaper& paper = papers_[static_cast<size_t>(index)];
        mode.paperSize = paper.id;
        mode.paperKey = paper.key;
        mode.formName = formNameOf(sizes_[static_cast<size_t>(index)]);
    }

    bool pdf_ = false;
    QPrinterInfo info_;
    std::vector<PrinterPaper> papers_;
    std::vector<QPageSize> sizes_;
    int defaultPaper_ = -1;
    bool color_ = false;
    bool customSizes_ = false;
};

// The queue's own name, without a CUPS instance.
QString queueNameOf(const QPrinterInfo& info) {
    return info.printerName().section(u'/', 0, 0);
}

// Hands a finished PDF to a CUPS queue. libcups is the library Qt's own printing uses; it is
// looked up at run time so that the plug-in needs no CUPS headers to build.
bool submitToQueue(const QString& queue, const QString& file, const QString& title,
                   const QString& media, uint32_t& error) {
    struct CupsOption {
        char* name;
        char* value;
    };
    using PrintFileFunction = int (*)(const char*, const char*, const char*, int, CupsOption*);
    static PrintFileFunction printFile = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) {
            printFile = reinterpret_cast<PrintFileFunction>(::dlsym(library, "cupsPrintFile"));
        }
    });
    if (printFile == nullptr) {
        error = ENOSYS;
        return false;
    }
    QByteArray mediaName = "media";
    QByteArray mediaValue = media.toUtf8();
    CupsOption option{mediaName.data(), mediaValue.data()};
    const int job = printFile(queue.toUtf8().constData(), QFile::encodeName(file).constData(),
                              title.toUtf8().constData(), media.isEmpty() ? 0 : 1, &option);
    if (job <= 0) {
        error = EIO;
        return false;
    }
    return true;
}

// Creates an empty file of a name no one else uses; the path, or empty with errno set.
QString createSpoolFile(const QString& folder, mode_t mode) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = folder + u'/' + QString::fromStdU16String(uniquePartFileName());
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) return QString();
    }
    return QString();
}

bool flushFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

std::u16string defaultPrinterName() {
    return QPrinterInfo::defaultPrinterName().toStdU16String();
}

bool isPdfPrinter(const std::u16string& name) {
    return samePrinterName(name, kPdfPrinterName);
}

std::unique_ptr<PrinterDriver> openPrinterDriver(const std::u16string& name) {
    return QtPrinterDriver::open(name);
}

bool configurePrinter(QPrinter& printer, const std::u16string& name,
                      const std::optional<DevMode>& mode) {
    std::unique_ptr<QtPrinterDriver> driver = QtPrinterDriver::open(name);
    if (!driver) return false;
    const std::optional<DevMode> honoured = driver->documentProperties(mode ? &*mode : nullptr);
    if (driver->pdf()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(driver->info().printerName());
    }
    const QPageLayout::Orientation orientation =
        honoured->orientation == kOrientLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    printer.setPageSize(driver->pageSizeOf(*honoured));
    printer.setPageOrientation(orientation);
    printer.setColorMode(honoured->color == kColorColor ? QPrinter::Color : QPrinter::GrayScale);
    printer.setCopyCount(1);
    return true;
}

std::optional<DevMode> devModeOfPrinter(const QPrinter& printer, const std::u16string& name) {
    DevMode mode;
    mode.fields = kDmOrientation | kDmPaperSize | kDmCopies | kDmScale | kDmColor | kDmFormName;
    const QPageLayout layout = printer.pageLayout();
    const QPageSize size = layout.pageSize();
    mode.orientation =
        layout.orientation() == QPageLayout::Landscape ? kOrientLandscape : kOrientPortrait;
    mode.copies = std::max(printer.copyCount(), 1);
    mode.scale = 100;
    mode.color = printer.colorMode() == QPrinter::Color ? kColorColor : kColorMonochrome;

    bool named = false;
    if (std::unique_ptr<QtPrinterDriver> driver = QtPrinterDriver::open(name)) {
        for (size_t i = 0; i < driver->sizes().size(); ++i) {
            if (!driver->sizes()[i].isEquivalentTo(size)) continue;
            mode.paperSize = driver->papers()[i].id;
            mode.paperKey = driver->papers()[i].key;
            mode.formName = formNameOf(driver->sizes()[i]);
            named = true;
            break;
        }
    }
    if (!named) {
        if (!size.isValid()) return std::nullopt;
        const QSizeF mm = size.size(QPageSize::Millimeter);
        mode.paperSize = kPaperUser;
        mode.paperWidth = tenthsOf(std::min(mm.width(), mm.height()));
        mode.paperLength = tenthsOf(std::max(mm.width(), mm.height()));
        mode.fields |= kDmPaperWidth | kDmPaperLength;
        mode.fields &= ~kDmFormName;
    }
    return mode;
}

std::unique_ptr<PrintDevice> PrintDevice::create(const std::u16string& printerName,
                                                 const std::optional<DevMode>& mode) {
    std::unique_ptr<QtPrinterDriver> driver = QtPrinterDriver::open(printerName);
    if (!driver) return nullptr;
    const std::optional<DevMode> honoured = driver->documentProperties(mode ? &*mode : nullptr);
    std::unique_ptr<PrintDevice> device(new PrintDevice());
    driver->setUpDevice(device->printer_, *honoured);
    device->pdfOutput_ = driver->pdf();
    if (!device->pdfOutput_) device->queueName_ = queueNameOf(driver->info());
    return device;
}

PrintDevice::~PrintDevice() {
    abortDocument();
}

bool PrintDevice::startDocument(const std::u16string& documentName, const std::u16string& output,
                                uint32_t& error) {
    errno = 0;
    documentName_ = QString::fromStdU16String(documentName);
    if (pdfOutput_) {
        if (output.empty()) {
            // Nowhere to write: as when the user dismisses the printer's own file prompt.
            error = kErrorCancelled;
            return false;
        }
        const std::u16string target = fullPath(output);
        targetPath_ = QString::fromStdU16String(target);
        // Beside the target, so that the finished file is renamed into place in one step.
        spoolPath_ = createSpoolFile(QString::fromStdU16String(parentDirectory(target)), 0666);
    } else {
        spoolPath_ = createSpoolFile(QDir::tempPath(), 0600);
    }
    if (spoolPath_.isEmpty()) {
        error = errnoOr(EIO);
        return false;
    }
    printer_.setOutputFileName(spoolPath_);
    printer_.setDocName(documentName_);
    printer_.setCreator(QStringLiteral("Quillmark"));
    errno = 0;
    if (!painter_.begin(&printer_)) {
        error = errnoOr(EIO);
        QFile::remove(spoolPath_);
        spoolPath_.clear();
        return false;
    }
    started_ = true;
    pagesStarted_ = 0;
    return true;
}

DeviceMetrics PrintDevice::metrics() const {
    DeviceMetrics metrics;
    metrics.dpiX = printer_.resolution();
    metrics.dpiY = printer_.resolution();
    const QRectF paper = printer_.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer_.pageRect(QPrinter::DevicePixel);
    metrics.sheetWidth = roundAway(paper.width());
    metrics.sheetHeight = roundAway(paper.height());
    metrics.offsetX = roundAway(page.left() - paper.left());
    metrics.offsetY = roundAway(page.top() - paper.top());
    return metrics;
}

bool PrintDevice::startPage(uint32_t& error) {
    if (!started_ || pageStarted_) {
        error = EIO;
        return false;
    }
    // The document opens on its first page; every later page is a new one.
    if (pagesStarted_ > 0) {
        errno = 0;
        if (!printer_.newPage()) {
            error = printer_.printerState() == QPrinter::Aborted ? kErrorCancelled : errnoOr(EIO);
            return false;
        }
    }
    ++pagesStarted_;
    pageStarted_ = true;
    return true;
}

bool PrintDevice::endPage(uint32_t& error) {
    if (!started_ || !pageStarted_) {
        error = EIO;
        return false;
    }
    pageStarted_ = false;
    if (printer_.printerState() == QPrinter::Aborted) {
        error = kErrorCancelled;
        return false;
    }
    return true;
}

bool PrintDevice::endDocument(uint32_t& error) {
    if (!started_) {
        error = EIO;
        return false;
    }
    errno = 0;
    const bool ended = painter_.end();
    started_ = false;
    const QString spool = spoolPath_;
    spoolPath_.clear();
    if (!ended || printer_.printerState() == QPrinter::Error) {
        error = errnoOr(EIO);
        QFile::remove(spool);
        return false;
    }
    if (!flushFile(spool)) {
        error = errnoOr(EIO);
        QFile::remove(spool);
        return false;
    }
    if (pdfOutput_) {
        if (::rename(QFile::encodeName(spool).constData(),
                     QFile::encodeName(targetPath_).constData()) != 0) {
            error = errnoOr(EIO);
            QFile::remove(spool);
            return false;
        }
        syncParentFolder(targetPath_.toStdU16String());
        return true;
    }
    const bool submitted = submitToQueue(queueName_, spool, documentName_,
                                         printer_.pageLayout().pageSize().key(), error);
    QFile::remove(spool);
    return submitted;
}

void PrintDevice::abortDocument() {
    if (started_) {
        painter_.end();
        started_ = false;
    }
    if (!spoolPath_.isEmpty()) {
        QFile::remove(spoolPath_);
        spoolPath_.clear();
    }
}

}  // namespace quillmark
