// printPdf on "quillmark/print": the finished PDF of the application goes through the system
// print dialog to a printer. One call is a pipeline of five steps that alternate between the UI
// thread (dialog, document start) and the single-threaded print pool (opening the PDF, paper
// matching, drawing the pages); each step holds the job, the channel state and the reply and
// posts the next one. The answer is true when the job was spooled, cancelled or had no pages;
// the print report tells these apart.

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>

#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/executor_pool.h"
#include "plugin/core/platform_thread_queue.h"
#include "plugin/desktop/save_locations.h"
#include "plugin/files/file_writing.h"
#include "plugin/pdf/pdf_document.h"
#include "plugin/pdf/print_device.h"
#include "plugin/pdf/print_dialog.h"
#include "plugin/pdf/print_job.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

constexpr char kPrintChannel[] = "quillmark/print";
constexpr char16_t kDefaultJobName[] = u"Quillmark Model";

// Raised when the spooler reports the job as cancelled.
class Cancelled : public std::runtime_error {
  public:
    // Derives from std::runtime_error, so its catch clause must stand before the one for
    // std::exception; otherwise a cancelled job would be answered as an error.
    Cancelled() : std::runtime_error("cancelled") {}
};

// The result of a page or document call of the print device (the calls of the system's printing
// interface): nothing when it succeeded, else `Cancelled` for a cancelled job or an error naming
// the call and its error number.
void checkGdi(bool succeeded, uint32_t error, const char* call) {
    if (succeeded) return;
    if (error == kErrorPrintCancelled || error == kErrorCancelled) throw Cancelled();
    throw std::runtime_error(std::string(call) + " failed (error " + std::to_string(error) + ")");
}

// What every step of one call carries.
struct Pipeline {
    // The steps run one after another, and each touches the job last before it posts the next, so
    // its fields need no lock although they are used on two threads.
    std::shared_ptr<PrintJob> job;
    // Shared with the channel and with other calls: report entries go through its mutex, and
    // `closing` may be set at any moment from outside the pipeline.
    std::shared_ptr<PrintState> state;
    // Owned by the plug-in; used only on the UI thread while `closing` is clear, when the
    // plug-in is known to be alive.
    const ExecutorPools* pools = nullptr;
    // Held by shared ownership, unlike `pools`, so a pool step can still post to the UI thread
    // without touching the queue object itself.
    std::shared_ptr<PlatformThreadQueue::Core> queue;
    Reply reply;

    bool closing() const { return state->closing.load(); }
    void record(const std::string& key, EncodableValue value) const {
        recordPrintReport(*state, key, std::move(value));
    }
    // The result is recorded before the reply goes out, so whoever reads the report on receiving
    // the answer finds it there. succeed() keeps the same order.
    void fail(const std::string& result, const std::string& message) const {
        record("result", EncodableValue(result));
        reply.send(Outcome::failure(message));
    }
    void succeed(const std::string& result) const {
        record("result", EncodableValue(result));
        reply.send(Outcome::success(EncodableValue(true)));
    }
    // False means the task was not taken and no later step will run, so the caller has to send the
    // answer itself.
    bool postToPool(PoolTask task) const { return pools->print->post(std::move(task)); }
    void postToUi(UiTask task) const { PlatformThreadQueue::post(queue, std::move(task)); }
};

void openAndPrefill(const Pipeline& p, std::vector<uint8_t> bytes);
void runPrintDialog(const Pipeline& p);
void rematchPaper(const Pipeline& p);
void startDocument(const Pipeline& p);
void runPrintJob(const Pipeline& p, std::shared_ptr<PrintDevice> device);

// The sequence counts pages from 0 and the report counts from 1: {0, 2} becomes [1, 3].
EncodableValue pagesValue(const std::vector<int32_t>& sequence) {
    EncodableList pages;
    for (int32_t page : sequence) pages.emplace_back(page + 1);
    return EncodableValue(std::move(pages));
}

// Step 1, print pool.
void openAndPrefill(const Pipeline& p, std::vector<uint8_t> bytes) {
    if (p.closing()) return;
    PrintJob& job = *p.job;
    // Copied before openBytes takes the vector by move. Test modes leave it empty, which also
    // keeps writeWholeDocument from taking over their jobs.
    if (job.testMode == kPrintTestOff) job.sourceBytes = bytes;
    try {
        job.document = PdfDocument::openBytes(std::move(bytes));
    } catch (const std::exception& e) {
        p.fail("error", e.what());
        return;
    }
    const int32_t pageCount = job.document->pageCount();
    p.record("pageCount", EncodableValue(pageCount));
    // Nothing has been asked of the user or the printer yet, so an empty document ends the
    // pipeline here, before any dialog.
    if (pageCount < 1) {
        p.fail("error", "no pages");
        return;
    }

    // Test modes always match the paper against the PDF printer, whatever the system default is.
    // With no default printer the name stays empty, the prefill is skipped, and the paper is
    // matched only after the dialog.
    job.printerName =
        job.testMode != kPrintTestOff ? std::u16string(kPdfPrinterName) : defaultPrinterName();
    if (!job.printerName.empty()) {
        std::unique_ptr<PrinterDriver> driver = openPrinterDriver(job.printerName);
        DevmodePrefill prefill =
            prepareDevmode(driver.get(), job.paperWidth, job.paperHeight, nullptr);
        // Left unset when no settings came back. runPrintDialog then sends the job through
        // rematchPaper even if the user keeps the same printer.
        if (prefill.present) job.prefill = std::move(prefill);
    }
    p.record("prefilled",
             buildResultMap({
                 {"printer", EncodableValue(wideToUtf8(job.printerName))},
                 {"match", EncodableValue(job.prefill ? job.prefill->match : std::string())},
                 {"devmode", job.prefill ? devmodeReport(job.prefill->devmode) : EncodableValue()},
             }));
    p.postToUi([p] { runPrintDialog(p); });
}

// The cast to unsigned shows a negative code as its bit pattern: -1 gives FFFFFFFF.
std::string hex8(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

// Step 2, UI thread.
void runPrintDialog(const Pipeline& p) {
    if (p.closing()) return;
    PrintState& state = *p.state;
    // The flag is set around the dialog and around the document start, both on the UI thread.
    // Finding it set here means that this step runs while one of those calls is still in progress,
    // and a second dialog must not be stacked on it.
    if (state.printUiOpen) {
        // Another dialog of this plug-in is open: this request prints nothing.
        p.reply.send(Outcome::success(EncodableValue(true)));
        return;
    }
    PrintJob& job = *p.job;
    const int32_t pageCount = job.document->pageCount();
    PageRanges ranges;
    // This mode takes printer, ranges, copies and collation from the test settings and needs no
    // window, as no dialog is shown.
    if (job.testMode == kPrintTestSkip) {
        job.chosenPrinter = job.printerName;
        if (job.prefill) job.devmode = job.prefill->devmode;
        ranges = job.testPages;
        job.copies = job.testCopies > 1 ? job.testCopies : 1;
        job.collate = job.testCollate;
    } else {
        // Null when handlePrintPdf found no window to attach the dialog to.
        QWidget* owner = job.ownerWindow.data();
        if (owner == nullptr) {
            p.reply.send(Outcome::failure("no app window"));
            return;
        }
        if (job.testMode == kPrintTestCancel) {
            // Has to be started before the dialog, because runSystemPrintDialog returns only with
            // the dialog's result.
            startDialogCancelDriver(job.cancelAfterMs, p.state);
        }
        state.printUiOpen = true;
        const PrintDialogResult dialog = runSystemPrintDialog(
            owner, job.printerName, job.prefill ? job.prefill->devmode : std::nullopt,
            job.prefill.has_value(), pageCount, job.jobName, job.outputPath);
        state.printUiOpen = false;
        // The plug-in may have gone away while the dialog was up. This check must come before any
        // further use of `pools`, which is only valid while `closing` is clear.
        if (p.closing()) return;
        p.record("dialogDevmode", devmodeReport(dialog.devmode));
        if (dialog.hresult < 0) {
            p.fail("error", "print dialog failed: 0x" + hex8(dialog.hresult) + " (" +
                                std::to_string(dialog.extendedError) + ")");
            return;
        }
        // Cancelling is not an error to the caller: the reply is true, and only the report says
        // "cancelled".
        if (!dialog.print) {
            p.succeed("cancelled");
            return;
        }
        job.chosenPrinter = dialog.deviceName;
        job.devmode = dialog.devmode;
        // Any count below 2 becomes 1, so a dialog that reports 0 copies still prints once.
        job.copies = dialog.copies > 1 ? dialog.copies : 1;
        job.collate = dialog.collate;
        job.dialogOutput = dialog.outputFile;
        // Without a choice of page numbers, `ranges` stays default-constructed and
        // expandPageRanges receives it that way.
        if (dialog.pageNumbers) ranges = dialog.ranges;
    }
    job.pageSequence = expandPageRanges(ranges, pageCount);

    // The prefill was matched for job.printerName, so its paper holds only for that printer. With
    // a prefill for "Office", choosing "office" starts at once because case is ignored, while
    // choosing "Lab" goes through the pool for a new match first. The test mode without a dialog
    // never changes the printer and so needs no rematch.
    if (job.testMode == kPrintTestSkip ||
        (job.prefill && samePrinterName(job.chosenPrinter, job.printerName))) {
        startDocument(p);
        return;
    }
    if (!p.postToPool([p] { rematchPaper(p); })) {
        p.reply.send(Outcome::failure("shutting down"));
    }
}

// Step 3, print pool: the paper again, for the printer chosen in the dialog.
void rematchPaper(const Pipeline& p) {
    if (p.closing()) return;
    PrintJob& job = *p.job;
    std::unique_ptr<PrinterDriver> driver = openPrinterDriver(job.chosenPrinter);
    // Unlike the prefill, which passes null, this hands over the settings chosen in the dialog
    // along with the paper size.
    DevmodePrefill matched = prepareDevmode(driver.get(), job.paperWidth, job.paperHeight,
                                            job.devmode ? &*job.devmode : nullptr);
    // When nothing could be matched, the settings from the dialog stay in force.
    if (matched.present) job.devmode = std::move(matched.devmode);
    p.postToUi([p] { startDocument(p); });
}

// Step 4, UI thread.
void startDocument(const Pipeline& p) {
    if (p.closing()) return;
    PrintJob& job = *p.job;
    // Checked before the device is created, so a test run can neither reach a real printer nor
    // start without a known output path; either one missing is enough to refuse.
    if (job.testMode != kPrintTestOff &&
        !(samePrinterName(job.chosenPrinter, kPdfPrinterName) && !job.outputPath.empty())) {
        p.fail("refused", "test mode prints only to Microsoft Print to PDF");
        return;
    }
    // Only members flagged in `fields` are touched. With 3 copies chosen, job.copies keeps the 3
    // and the driver's count goes back to 1; if both stayed at 3, the repeated pages could be
    // multiplied again into 9.
    if (job.devmode) {
        // Copies are made by repeating pages, never by the driver.
        if (job.devmode->fields & kDmScale) job.devmode->scale = 100;
        if (job.devmode->fields & kDmCopies) job.devmode->copies = 1;
    }
    p.record("printer", EncodableValue(wideToUtf8(job.chosenPrinter)));
    p.record("devmode", devmodeReport(job.devmode));
    p.record("pages", pagesValue(job.pageSequence));
    p.record("copies", EncodableValue(job.copies));
    p.record("collate", EncodableValue(job.collate));
    // Tested after the report entries are written but before a device exists, so an empty
    // selection is documented and leaves no spool job behind.
    if (job.pageSequence.empty()) {
        p.succeed("noPages");
        return;
    }

    // Shared rather than unique because the posted task keeps its own reference, while this step
    // still needs one to abort if the pool refuses the task.
    std::shared_ptr<PrintDevice> device = PrintDevice::create(job.chosenPrinter, job.devmode);
    if (!device) {
        p.fail("error", "could not open the printer " + wideToUtf8(job.chosenPrinter));
        return;
    }
    // An explicit file is passed only for test runs and for the PDF printer; any other printer
    // gets an empty path, even if the dialog returned a file.
    const std::u16string& output = job.testMode != kPrintTestOff     ? job.outputPath
                                   : isPdfPrinter(job.chosenPrinter) ? job.dialogOutput
                                                                     : std::u16string();
    PrintState& state = *p.state;
    uint32_t error = 0;
    // Starting the document can hold the UI thread as the dialog does, so other requests are
    // turned away for its duration too.
    state.printUiOpen = true;
    const bool started = device->startDocument(job.jobName, output, error);
    state.printUiOpen = false;
    // No later step will run once the state is closing, so the document is given up here; posting
    // is not an option, as `pools` may be gone.
    if (p.closing()) {
        device->abortDocument();
        return;
    }
    if (started) {
        if (!p.postToPool([p, device] { runPrintJob(p, device); })) {
            // Step 5 would have ended or aborted the document. Without it, that falls to this
            // branch, together with the answer.
            device->abortDocument();
            p.reply.send(Outcome::failure("shutting down"));
        }
        return;
    }
    // A user who backs out while the document is being started gets the same answer as one who
    // cancels the dialog.
    if (error == kErrorCancelled || error == kErrorPrintCancelled) {
        p.succeed("cancelled");
        return;
    }
    p.fail("error", "StartDoc failed (error " + std::to_string(error) + ")");
}

// A print by the user to the PDF file of every page once, in order, each filling its sheet
// exactly: the file is the document itself, so that its text stays text and its lines stay
// lines, instead of a picture of each page. Answers whether it answered the call.
bool writeWholeDocument(const Pipeline& p, PrintDevice& device, const DeviceMetrics& metrics,
                        const QString& file) {
    PrintJob& job = *p.job;
    // Any deviation returns false with the device untouched, so runPrintJob can go on drawing. The
    // source bytes hold each page once, so a job with several copies cannot be served by them.
    if (job.testMode != kPrintTestOff || file.isEmpty() || job.sourceBytes.empty() ||
        job.copies != 1) {
        return false;
    }
    const int32_t pageCount = job.document->pageCount();
    // The length check and the index check together demand exactly 0, 1, 2 for three pages: {0, 2}
    // fails on length, {1, 0, 2} at its first entry.
    if (static_cast<int32_t>(job.pageSequence.size()) != pageCount) return false;
    for (int32_t i = 0; i < pageCount; ++i) {
        if (job.pageSequence[static_cast<size_t>(i)] != i) return false;
        const auto [widthPt, heightPt] = job.document->pageSize(i);
        const PagePlacement at = placePage(widthPt, heightPt, metrics.dpiX, metrics.dpiY,
                                           metrics.sheetWidth, metrics.sheetHeight);
        // Allows two device units for rounding between points and dots: on a sheet 4960 wide, a
        // page from 4958 to 4962 passes and one of 4957 does not.
        const auto off = [](int32_t a, int32_t b) { return std::abs(a - b) > 2; };
        if (off(at.x, 0) || off(at.y, 0) || off(at.width, metrics.sheetWidth) ||
            off(at.height, metrics.sheetHeight)) {
            return false;
        }
    }
    // The document begun in step 4 is dropped before the bytes are written, so the device and this
    // function do not both produce the file. From here on the device cannot draw, which is why a
    // failed write also returns true instead of falling back to drawing.
    device.abortDocument();
    p.record("passThrough", EncodableValue(true));
    if (!writeViaPartFile(file.toStdU16String(), job.sourceBytes)) {
        p.fail("error", "Cannot write " + file.toStdString());
        return true;
    }
    p.record("result", EncodableValue("printed"));
    p.reply.send(Outcome::success(printedFileReply(file.toStdU16String())));
    return true;
}

// Step 5, print pool: every page at 100 %, centred on the physical sheet.
void runPrintJob(const Pipeline& p, std::shared_ptr<PrintDevice> device) {
    PrintJob& job = *p.job;
    const DeviceMetrics metrics = device->metrics();
    p.record("device", buildResultMap({
                           {"dpiX", EncodableValue(metrics.dpiX)},
                           {"dpiY", EncodableValue(metrics.dpiY)},
                           {"sheetWidth", EncodableValue(metrics.sheetWidth)},
                           {"sheetHeight", EncodableValue(metrics.sheetHeight)},
                           {"offsetX", EncodableValue(metrics.offsetX)},
                           {"offsetY", EncodableValue(metrics.offsetY)},
                       }));

    EncodableList placed;
    std::string outcome;
    std::string message;
    // Taken before the device is released, since the answer at the end still needs it.
    const QString file = device->targetFile();
    // True means the reply has already been sent, with success or failure; going on would answer
    // the call twice.
    if (writeWholeDocument(p, *device, metrics, file)) return;
    try {
        // The repetition of pages for copies happens here, which is why step 4 set the driver's
        // own count to 1.
        for (int32_t page : printOrder(job.pageSequence, job.copies, job.collate)) {
            // Checked before each page, so closing stops a long job between two pages. Throwing
            // leads to the common abort and reply instead of leaving the document half open.
            if (p.closing()) throw std::runtime_error("app closing");
            const auto [widthPt, heightPt] = job.document->pageSize(page);
            const PagePlacement at = placePage(widthPt, heightPt, metrics.dpiX, metrics.dpiY,
                                               metrics.sheetWidth, metrics.sheetHeight);
            uint32_t error = 0;
            checkGdi(device->startPage(error), error, "StartPage");
            // placePage works from the corner of the sheet, while the painter starts at the device
            // offset. With at.x = 100 and offsetX = 30, drawing begins at 70. The report keeps the
            // 100, the position on the sheet.
            job.document->printPage(page, device->painter(), at.x - metrics.offsetX,
                                    at.y - metrics.offsetY, at.width, at.height);
            checkGdi(device->endPage(error), error, "EndPage");
            // Added only once the page has ended without error, so after an abort the list shows
            // the pages that were completed.
            placed.push_back(buildResultMap({
                {"page", EncodableValue(page + 1)},
                {"x", EncodableValue(at.x)},
                {"y", EncodableValue(at.y)},
                {"width", EncodableValue(at.width)},
                {"height", EncodableValue(at.height)},
            }));
        }
        // Kept inside the try block: a document that fails to finish must not be reported as
        // printed, even though its pages went through.
        uint32_t error = 0;
        checkGdi(device->endDocument(error), error, "EndDoc");
        outcome = "printed";
    } catch (const Cancelled&) {
        device->abortDocument();
        outcome = "cancelled";
    } catch (const std::exception& e) {
        device->abortDocument();
        outcome = "error";
        message = e.what();
    } catch (...) {
        // Exceptions not derived from std::exception must not leave the pool task either, or the
        // caller would get no answer.
        device->abortDocument();
        outcome = "error";
        message = "native error";
    }
    device.reset();
    p.record("placed", EncodableValue(std::move(placed)));
    p.record("result", EncodableValue(outcome));
    if (outcome == "error") {
        p.reply.send(Outcome::failure(message));
    } else if (outcome == "printed" && job.testMode == kPrintTestOff && !file.isEmpty()) {
        // The user printed to a PDF file: the answer says where it went, as a save does, so
        // that the program can tell the user.
        p.reply.send(Outcome::success(printedFileReply(file.toStdU16String())));
    } else {
        // Reached by cancelled jobs, by test runs and by prints without a target file; the
        // recorded result tells them apart.
        p.reply.send(Outcome::success(EncodableValue(true)));
    }
}

void handlePrintPdf(const std::shared_ptr<PrintState>& state,
                    const embedding::PluginRegistrar* registrar, const ExecutorPools& pools,
                    const PlatformThreadQueue& queue, const EncodableValue& arguments,
                    const Reply& reply) {
    const EncodableMap* map = asArgumentMap(arguments);
    const std::vector<uint8_t>* bytes = bytesArgument(map, "bytes");
    static constexpr uint8_t kMagic[] = {'%', 'P', 'D', 'F', '-'};
    // The size is tested first because std::equal reads five bytes from the data; anything shorter
    // is refused before the comparison.
    if (bytes == nullptr || bytes->size() < sizeof kMagic ||
        !std::equal(std::begin(kMagic), std::end(kMagic), bytes->begin())) {
        reply.send(Outcome::badArgs("PDF data missing"));
        return;
    }
    const SheetSize sheet = printSheetSize(optionalStringArgument(map, "paper"),
                                           optionalNumberArgument(map, "paperWidthMm"),
                                           optionalNumberArgument(map, "paperHeightMm"),
                                           optionalBoolArgument(map, "landscape").value_or(false));
    // Both refusals come before the report is cleared, so a call with bad arguments leaves the
    // report of the previous job in place.
    if (!sheet.error.empty()) {
        reply.send(Outcome::failure(sheet.error));
        return;
    }

    auto job = std::make_shared<PrintJob>();
    const std::optional<std::string> jobName = optionalStringArgument(map, "jobName");
    job->jobName = jobName ? utf8ToWide(*jobName) : std::u16string(kDefaultJobName);
    job->paperWidth = sheet.width;
    job->paperHeight = sheet.height;
    // Takes the top-level window around the view as the dialog's owner. Without one the job still
    // goes on, and step 2 decides whether a window is needed.
    if (QWidget* view = registrar != nullptr ? registrar->window() : nullptr) {
        job->ownerWindow = view->window();
    }
    // The test settings are copied into the job, so changing them later affects the next call and
    // not one already under way.
    job->testMode = state->testMode;
    if (job->testMode == kPrintTestOff) {
        // A print to a PDF file is offered where the program's exports go, never into the
        // folder the program happened to start in.
        if (const std::optional<std::u16string> target = printToFileTarget(job->jobName)) {
            job->outputPath = *target;
        }
    } else {
        job->outputPath = state->testOutput;
        job->testPages = state->testPages;
        job->testCopies = state->testCopies;
        job->testCollate = state->testCollate;
        job->cancelAfterMs = state->cancelAfterMs;
    }
    {
        // Locked once for the clearing and the first entries, so a reader never sees the old
        // report mixed with the new one. The entries bypass recordPrintReport because it takes the
        // same mutex. The block ends before the first step is posted.
        std::lock_guard lock(state->mutex);
        state->report.clear();
        const auto put = [&](const char* key, EncodableValue value) {
            state->report.insert_or_assign(EncodableValue(key), std::move(value));
        };
        put("jobName", EncodableValue(wideToUtf8(job->jobName)));
        put("sheet", buildResultMap({{"width", EncodableValue(sheet.width)},
                                     {"height", EncodableValue(sheet.height)}}));
        const char* dialog = "real";
        if (job->testMode == kPrintTestSkip) dialog = "skip";
        if (job->testMode == kPrintTestCancel) dialog = "cancel";
        if (job->testMode == kPrintTestDialog) dialog = "dialog";
        put("dialog", EncodableValue(dialog));
    }

    Pipeline pipeline{job, state, &pools, queue.core(), reply};
    ExecutorPool* pool = pools.print.get();
    // The bytes are copied into the task because `arguments` belongs to the caller and need not
    // outlive this call. The lambda is mutable so that the copy can be moved on into the document.
    const bool queued = pool != nullptr && pool->post([pipeline, data = *bytes]() mutable {
        openAndPrefill(pipeline, std::move(data));
    });
    if (!queued) reply.send(Outcome::failure("shutting down"));
}

}  // namespace

PrintChannel::Job::Job() = default;
PrintChannel::Job::~Job() = default;

std::shared_ptr<PrintState> createPrintState() {
    return std::make_shared<PrintState>();
}

void stopPrinting(const std::shared_ptr<PrintState>& state) {
    // Only sets the flag: a step already running goes on until its next check. A null state is
    // accepted.
    if (state) state->closing.exchange(true);
}

void recordPrintReport(PrintState& state, const std::string& key, EncodableValue value) {
    std::lock_guard lock(state.mutex);
    // A key recorded again replaces its earlier value, so the report holds the latest one for each
    // key.
    state.report.insert_or_assign(EncodableValue(key), std::move(value));
}

// Returns a copy made under the lock, so the caller can read it while pool steps keep recording.
EncodableMap copyPrintReport(PrintState& state) {
    std::lock_guard lock(state.mutex);
    return state.report;
}

// Runs when the last holder lets go. Pipelines hold the state rather than the share, so a running
// job does not delay this signal.
PrintChannelShare::~PrintChannelShare() {
    stopPrinting(state);
}

std::shared_ptr<PrintChannelShare> printChannelShare(ChannelRegistry& registry) {
    static std::mutex mutex;
    // Weak references keep the map from prolonging a share's life. Expired entries are swept on
    // each call, so a new registry at the address of an old one gets a fresh state, not one
    // already marked closing.
    static std::map<const ChannelRegistry*, std::weak_ptr<PrintChannelShare>> shares;
    std::lock_guard lock(mutex);
    for (auto it = shares.begin(); it != shares.end();) {
        it = it->second.expired() ? shares.erase(it) : std::next(it);
    }
    std::weak_ptr<PrintChannelShare>& slot = shares[&registry];
    // While someone still holds the share, every caller with the same registry gets the same
    // state; a slot just created is empty and falls through to a new share.
    if (std::shared_ptr<PrintChannelShare> share = slot.lock()) return share;
    auto share = std::make_shared<PrintChannelShare>(createPrintState());
    slot = share;
    return share;
}

bool samePrinterName(const std::u16string& a, const std::u16string& b) {
    // Compares whole names without regard to case: "Office" equals "OFFICE" but not "Office 2".
    // Two empty names count as equal.
    return QString::fromStdU16String(a).compare(QString::fromStdU16String(b),
                                                Qt::CaseInsensitive) == 0;
}

// The registrar, the pools and the queue are captured by pointer or reference, so they must stay
// alive for as long as the handler can be called.
void registerPrintPdf(embedding::PluginRegistrar* registrar, ChannelRegistry& registry,
                      const ExecutorPools& pools, const PlatformThreadQueue& queue) {
    // The handler keeps the channel's share of the state: when the registry drops it (the
    // plug-in is going), the state is marked closing.
    std::shared_ptr<PrintChannelShare> share = printChannelShare(registry);
    registry.bindReplyHandler(
        kPrintChannel, "printPdf",
        [share, registrar, &pools, &queue](const EncodableValue& arguments, Reply reply) {
            handlePrintPdf(share->state, registrar, pools, queue, arguments, reply);
        });
}

}  // namespace quillmark
