/*
 * Shows Qt's modal print dialog on a QPrinter filled from the prepared settings, then reads the
 * user's choices back out of that same QPrinter into a plain result. A second path cancels the
 * dialog without a user: a self-owning timer object looks for it among the application's top-level
 * windows, records what it saw and rejects it. The dialog call blocks its caller but runs an event
 * loop, and the timers fire inside that loop, so the timer object has to be started first.
 */
#include "plugin/pdf/print_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "plugin/core/channel_arguments.h"
#include "plugin/pdf/print_device.h"

namespace quillmark {

namespace {

// The failure code of a dialog that cannot be shown at all (no widget application).
constexpr int32_t kDialogUnavailable = static_cast<int32_t>(0x80004005u);

// The search gives up after 600 rounds of 50 ms, about 30 seconds; the wait for a cancelled dialog
// to disappear lasts 40 rounds of 50 ms, about 2 seconds.
constexpr int kDriverPollMs = 50;
constexpr int kDriverRounds = 600;
constexpr int kDriverMinimumDelayMs = 300;
constexpr int kDriverRecheckMs = 50;
constexpr int kDriverRechecks = 40;
constexpr int kTitleUnits = 255;

QPrintDialog* findVisiblePrintDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QPrintDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Moves through poll, cancel and recheck, each step scheduling the next with a single-shot timer.
// Every path that stops ends in finish(), which is the only place the object is released.
class DialogCancelDriver : public QObject {
  public:
    DialogCancelDriver(int32_t cancelAfterMs, std::shared_ptr<PrintState> state)
        : cancelAfterMs_(cancelAfterMs), state_(std::move(state)) {}

    void start() {
        QTimer::singleShot(kDriverPollMs, this, [this] { poll(); });
    }

  private:
    void poll() {
        ++rounds_;
        if (QPrintDialog* dialog = findVisiblePrintDialog()) {
            dialog_ = dialog;
            // The delay counts from the moment the dialog was found and has a floor: 0 waits 300
            // ms, 1000 waits 1000 ms.
            QTimer::singleShot(std::max<int>(cancelAfterMs_, kDriverMinimumDelayMs), this,
                               [this] { cancel(); });
            return;
        }
        if (rounds_ >= kDriverRounds) return finish();
        QTimer::singleShot(kDriverPollMs, this, [this] { poll(); });
    }

    void cancel() {
        // The user may have closed the dialog during the delay; the QPointer is then null, because
        // the dialog lives on the stack of its caller.
        if (!dialog_) return finish();
        // Title and kind are recorded before the rejection, while the dialog still exists.
        recordPrintReport(
            *state_, "seenTitle",
            embedding::EncodableValue(dialog_->windowTitle().left(kTitleUnits).toStdString()));
        recordPrintReport(*state_, "seenDialog", embedding::EncodableValue("classic"));
        // As the dialog's Cancel button does.
        dialog_->reject();
        recheck();
    }

    void recheck() {
        if (!dialog_ || !dialog_->isVisible()) return finish();
        // A dialog that still shows after 40 rechecks is ended with an explicit result and closed,
        // so the blocked exec() can return.
        if (++rechecks_ > kDriverRechecks) {
            dialog_->done(QDialog::Rejected);
            dialog_->close();
            return finish();
        }
        QTimer::singleShot(kDriverRecheckMs, this, [this] { recheck(); });
    }

    // Deletion is deferred to the event loop because this runs inside the object's own member
    // functions.
    void finish() { deleteLater(); }

    int32_t cancelAfterMs_;
    std::shared_ptr<PrintState> state_;
    QPointer<QPrintDialog> dialog_;
    int rounds_ = 0;
    int rechecks_ = 0;
};

}  // namespace

PrintDialogResult runSystemPrintDialog(QWidget* owner, const std::u16string& printerName,
                                       const std::optional<DevMode>& prefill, bool hasPrefill,
                                       int32_t pageCount, const std::u16string& documentName,
                                       const std::u16string& outputPath) {
    PrintDialogResult result;
    // Widgets need a QApplication; with a core or GUI-only application, constructing the dialog
    // would abort the process.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        result.hresult = kDialogUnavailable;
        return result;
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdU16String(documentName));
    // configurePrinter is called here for its effect on `printer` too, for queues as well as for
    // the PDF printer; only the output file name depends on the rest of the condition.
    if (hasPrefill && configurePrinter(printer, printerName, prefill) &&
        isPdfPrinter(printerName)) {
        if (!outputPath.empty()) printer.setOutputFileName(QString::fromStdU16String(outputPath));
    } else if (printerName.empty() && !outputPath.empty()) {
        // No printer of the system's: the PDF file is the one output, and it is offered where
        // the caller said.
        printer.setOutputFileName(QString::fromStdU16String(outputPath));
    }
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    printer.setPrintRange(QPrinter::AllPages);

    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // A page count of 0 or less still gives the valid range 1 to 1.
    dialog.setMinMax(1, std::max(pageCount, 1));
    dialog.setWindowModality(Qt::ApplicationModal);
    result.print = dialog.exec() == QDialog::Accepted;

    // Everything below is filled in even when the dialog was cancelled, so `print` has to be
    // checked first. PDF output is reported under the fixed PDF printer name, which
    // devModeOfPrinter then receives as well.
    result.deviceName = printer.outputFormat() == QPrinter::PdfFormat
                            ? std::u16string(kPdfPrinterName)
                            : printer.printerName().toStdU16String();
    result.devmode = devModeOfPrinter(printer, result.deviceName);
    result.copies = std::max(printer.copyCount(), 1);
    result.collate = printer.collateCopies();
    result.outputFile = printer.outputFileName().toStdU16String();
    if (printer.printRange() == QPrinter::PageRange) {
        result.pageNumbers = true;
        for (const QPageRanges::Range& range : printer.pageRanges().toRangeList()) {
            result.ranges.emplace_back(range.from, range.to);
        }
        // Some choices are held only as a from/to pair; fromPage() is 0 when no such pair was set.
        if (result.ranges.empty() && printer.fromPage() > 0) {
            result.ranges.emplace_back(printer.fromPage(), printer.toPage());
        }
    }
    return result;
}

void startDialogCancelDriver(int32_t cancelAfterMs, std::shared_ptr<PrintState> state) {
    auto* driver = new DialogCancelDriver(cancelAfterMs, std::move(state));
    driver->start();
}

}  // namespace quillmark
