#pragma once
// The shared state of the print channel and the record of one printPdf call, handed from step to
// step of the print pipeline (UI thread and the single-threaded print pool by turns).

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/reply.h"
#include "plugin/pdf/print_paper.h"

namespace quillmark {

class PdfDocument;
struct ExecutorPools;
class PlatformThreadQueue;

// The printer that test printing is limited to: PDF output into a file.
inline constexpr char16_t kPdfPrinterName[] = u"Microsoft Print to PDF";

// Test modes of the pipeline.
inline constexpr int32_t kPrintTestOff = 0;
inline constexpr int32_t kPrintTestSkip = 1;
inline constexpr int32_t kPrintTestCancel = 2;
inline constexpr int32_t kPrintTestDialog = 3;

// Errors of a print device that mean the user or the spooler cancelled.
inline constexpr uint32_t kErrorPrintCancelled = 63;
inline constexpr uint32_t kErrorCancelled = 1223;

using PageRanges = std::vector<std::pair<int32_t, int32_t>>;

struct PrintChannel {
    struct State {
        std::mutex mutex;
        embedding::EncodableMap report;  // guarded by mutex
        // Set once, when the plug-in goes; every step stops when it sees it.
        std::atomic<bool> closing{false};
        // The rest is touched on the UI thread only.
        bool printUiOpen = false;
        int32_t testMode = kPrintTestOff;
        std::u16string testOutput;
        PageRanges testPages;
        int32_t testCopies = 1;
        bool testCollate = true;
        int32_t cancelAfterMs = 0;
    };

    struct Job {
        std::unique_ptr<PdfDocument> document;
        // The document as the program sent it, kept for a print by the user to the PDF file:
        // a whole document on its own paper is written as it is, text and lines kept.
        std::vector<uint8_t> sourceBytes;
        std::u16string jobName;
        int32_t paperWidth = 0;
        int32_t paperHeight = 0;
        QPointer<QWidget> ownerWindow;
        int32_t testMode = kPrintTestOff;
        std::u16string outputPath;
        PageRanges testPages;
        int32_t testCopies = 1;
        bool testCollate = true;
        int32_t cancelAfterMs = 0;
        std::u16string printerName;
        std::optional<DevmodePrefill> prefill;
        std::u16string chosenPrinter;
        std::optional<DevMode> devmode;
        // The output file the dialog named for PDF output, used outside test printing.
        std::u16string dialogOutput;
        std::vector<int32_t> pageSequence;
        int32_t copies = 1;
        bool collate = true;

        Job();
        ~Job();
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
    };
};

using PrintState = PrintChannel::State;
using PrintJob = PrintChannel::Job;

std::shared_ptr<PrintState> createPrintState();
// Marks the state closing; steps still queued or running keep it alive through their shares.
void stopPrinting(const std::shared_ptr<PrintState>& state);

// Writes one key of the report under the state's mutex.
void recordPrintReport(PrintState& state, const std::string& key, embedding::EncodableValue value);
embedding::EncodableMap copyPrintReport(PrintState& state);

// The state of the print channel of a registry: made on first use, shared by printPdf and the
// print test hooks of that registry, marked closing when the registry drops its handlers.
struct PrintChannelShare {
    explicit PrintChannelShare(std::shared_ptr<PrintState> state) : state(std::move(state)) {}
    ~PrintChannelShare();
    PrintChannelShare(const PrintChannelShare&) = delete;
    PrintChannelShare& operator=(const PrintChannelShare&) = delete;
    std::shared_ptr<PrintState> state;
};
class ChannelRegistry;
std::shared_ptr<PrintChannelShare> printChannelShare(ChannelRegistry& registry);

// Case-insensitive comparison of printer names.
bool samePrinterName(const std::u16string& a, const std::u16string& b);

}  // namespace quillmark
