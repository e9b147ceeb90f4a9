#pragma once
// Printers as Qt sees them: the drivers the paper matching asks, and the print device of one job.
// The PDF printer writes PDF files; every other printer is a CUPS queue. Every job is drawn into
// a PDF file of its own first (in the target file's folder for PDF output, in the temporary
// folder for a queue): ending the document renames it into place or hands it to the queue, and
// aborting the document deletes it, so an aborted job leaves nothing behind.

#include <QPainter>
#include <QPrinter>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "plugin/pdf/print_paper.h"

namespace quillmark {

// The user's default CUPS queue; empty when there is none.
std::u16string defaultPrinterName();
bool isPdfPrinter(const std::u16string& name);

// Null when the printer does not exist.
std::unique_ptr<PrinterDriver> openPrinterDriver(const std::u16string& name);

// Sets page size, orientation, colour and margins of `printer` from `mode` as the driver of
// `name` honours it; one copy, since copies are made by repeating pages. False when the printer
// does not exist.
bool configurePrinter(QPrinter& printer, const std::u16string& name,
                      const std::optional<DevMode>& mode);
// The device mode that a configured printer (one a print dialog returned) stands for.
std::optional<DevMode> devModeOfPrinter(const QPrinter& printer, const std::u16string& name);

// Device metrics in printer pixels.
struct DeviceMetrics {
    int32_t dpiX = 0;
    int32_t dpiY = 0;
    int32_t sheetWidth = 0;
    int32_t sheetHeight = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

// The print device of one job. Failing calls give an error number (errno of the failed system
// call; EIO when there was none; kErrorCancelled when the job was cancelled).
class PrintDevice {
  public:
    // Null when the printer does not exist.
    static std::unique_ptr<PrintDevice> create(const std::u16string& printerName,
                                               const std::optional<DevMode>& mode);
    // Aborts a document still running.
    ~PrintDevice();
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    // For PDF output `output` is the file to write; it must not be empty.
    bool startDocument(const std::u16string& documentName, const std::u16string& output,
                       uint32_t& error);
    DeviceMetrics metrics() const;
    bool startPage(uint32_t& error);
    bool endPage(uint32_t& error);
    bool endDocument(uint32_t& error);
    void abortDocument();
    QPainter* painter() { return &painter_; }
    // The PDF file a document for the PDF printer is written to; empty for a printer's queue.
    QString targetFile() const { return pdfOutput_ ? targetPath_ : QString(); }

  private:
    PrintDevice() = default;

    QPrinter printer_{QPrinter::HighResolution};
    QPainter painter_;
    bool pdfOutput_ = false;
    QString queueName_;
    QString documentName_;
    QString spoolPath_;
    QString targetPath_;
    bool started_ = false;
    bool pageStarted_ = false;
    int pagesStarted_ = 0;
};

}  // namespace quillmark
