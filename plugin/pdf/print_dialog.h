#pragma once
// The system print dialog of a print job, and the driver that cancels it in scripted runs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "plugin/pdf/print_job.h"

class QWidget;

namespace quillmark {

// What the dialog gave back.
struct PrintDialogResult {
    // Negative when the dialog could not be shown; see `failure`.
    int32_t hresult = 0;
    uint32_t extendedError = 0;
    bool print = false;  // false: closed without printing
    std::u16string deviceName;
    std::optional<DevMode> devmode;
    int32_t copies = 1;
    bool collate = true;
    bool pageNumbers = false;  // the user chose page ranges
    PageRanges ranges;
    std::u16string outputFile;  // for PDF output
};

// Shows the modal dialog over `owner`, starting on `printerName` with `prefill` when there is a
// prefill (else on the system's choice), for pages 1 to pageCount. UI thread only.
PrintDialogResult runSystemPrintDialog(QWidget* owner, const std::u16string& printerName,
                                       const std::optional<DevMode>& prefill, bool hasPrefill,
                                       int32_t pageCount, const std::u16string& documentName,
                                       const std::u16string& outputPath);

// Watches for the print dialog of this process and cancels it the way a user would, recording
// what it saw in the report ("seenTitle", "seenDialog"). Its steps run on the UI thread, inside
// the dialog's modal loop, since dialog windows may only be touched there. Start it just before
// the dialog is shown.
void startDialogCancelDriver(int32_t cancelAfterMs, std::shared_ptr<PrintState> state);

}  // namespace quillmark
