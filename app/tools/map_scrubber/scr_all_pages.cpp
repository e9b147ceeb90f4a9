/*
 * Converts a list of pages one after another, as a chain of futures around one shared run record.
 * exportScrubPages fills the record and starts runNextPage, which gets a source for the page, has
 * writePage stream it, and calls itself again when that page is written. PDF pages go straight
 * into one open document on disk, while the other kinds pass through a page file whose bytes then
 * wait in memory for the ZIP. The chain ends in finishRun, which delivers the result, or in
 * failRun, which closes and deletes what was begun.
 */
#include "tools/map_scrubber/scr_all_pages.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "export/drawing/scr_pdf_writer.h"
#include "maps/sources/map_source.h"
#include "shell/common/bengali_text.h"
#include "storage/files/zip_writer.h"

namespace quillmark::mapscrubber {

namespace fs = std::filesystem;

namespace {

class AllPagesStateError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Halves round away from zero, so 299.5 is written as 300 in a file name.
int roundedDpi(double dpi) {
    return static_cast<int>(std::round(dpi));
}

// All that one run needs between its asynchronous steps. The continuations hold it by shared_ptr,
// so it lives until the last of them is done, even after exportScrubPages has returned.
struct PagesRun {
    std::string stem;
    mapfolders::MapSourcePtr openSource;
    std::function<void()> onChange;
    storage::PickedFile picked;
    std::vector<int> pages;
    ScrProgressCallback progress;
    ScrRecipe recipe;
    std::string folder;
    ScrPageSourceOpener opener;
    ScrRendererFactory renderers;
    int pageCount = 1;
    std::size_t index = 0;
    double lastDpi = 300;
    // PDF
    std::string pdfPath;
    std::unique_ptr<drawing_export::FileByteSink> pdfSink;
    std::unique_ptr<drawing_export::ScrPdfWriter> pdf;
    // ZIP
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
    // The page in progress.
    mapfolders::MapSourcePtr secondSource;
    std::string pagePath;
    std::unique_ptr<drawing_export::FileByteSink> pageSink;
    std::unique_ptr<drawing_export::StreamingImageWriter> pageWriter;
    framework::Promise<ScrConversionResult> done;

    bool isPdf() const { return recipe.output == ScrOutput::pdf; }
    void report(const std::string& detail, double fraction) const {
        if (progress) progress(kScrAllPagesTitle, detail, fraction);
    }
};

// The pointer is emptied even when close throws, so a second call finds nothing left to close.
void closeQuietly(std::unique_ptr<drawing_export::FileByteSink>& sink) {
    if (!sink) return;
    try {
        sink->close();
    } catch (...) {
        // Closing after a failure: the failure itself is what the caller gets.
    }
    sink.reset();
}

// The order matters: the page writer goes before the sink it was built on, and both sinks are
// closed before their files are deleted, since some platforms refuse to delete an open file. The
// removals use an error_code so that a failed delete cannot replace the error being reported.
void failRun(const std::shared_ptr<PagesRun>& run, std::exception_ptr error) {
    if (run->secondSource) run->secondSource->close();
    run->secondSource.reset();
    run->pageWriter.reset();
    closeQuietly(run->pageSink);
    closeQuietly(run->pdfSink);
    std::error_code ec;
    if (!run->pagePath.empty()) fs::remove(run->pagePath, ec);
    if (!run->pdfPath.empty()) fs::remove(run->pdfPath, ec);
    run->done.completeError(std::move(error));
}

void finishRun(const std::shared_ptr<PagesRun>& run) {
    // Each page has its own plan and so its own DPI; the name of the whole file carries that of
    // the page written last.
    const std::string dpi = std::to_string(roundedDpi(run->lastDpi));
    if (run->isPdf()) {
        // The writer must finish the document before its sink is closed, and the sink must be
        // closed before the file is read back, or the bytes could lack the end of the PDF.
        run->pdf->closeStreamingPdf();
        run->pdfSink->close();
        std::vector<std::uint8_t> bytes = readWholeFile(run->pdfPath);
        std::error_code ec;
        fs::remove(run->pdfPath, ec);
        run->done.complete(ScrConversionResult{
            std::move(bytes), run->stem + "_all-pages_" + dpi + "dpi.pdf", "application/pdf"});
        return;
    }
    run->report(kScrZipDetail, 0.95);
    std::vector<std::uint8_t> bytes = encodeZipArchive(run->entries, 5);
    if (bytes.empty()) throw AllPagesStateError("ZIP");
    run->done.complete(ScrConversionResult{
        std::move(bytes), run->stem + "_all-pages_" + dpi + "dpi.zip", "application/zip"});
}

void runNextPage(const std::shared_ptr<PagesRun>& run);

// Streams one page from `source` into the document or a page file.
framework::Future<void> writePage(const std::shared_ptr<PagesRun>& run,
                                  const mapfolders::MapSourcePtr& source, int page,
                                  const std::string& detail) {
    const ScrOutputPlan plan = planScrubOutput(ScrPageGeometry::fromSource(*source), run->recipe);
    run->lastDpi = plan.dpi;
    const ScrTileRenderer renderer =
        run->renderers ? run->renderers(source) : sourceRegionRenderer(source);
    const double n = static_cast<double>(run->pages.size());
    const double i = static_cast<double>(run->index);
    // Held weakly, so that the row callback alone cannot keep the run alive; a late call after the
    // run has gone does nothing.
    std::weak_ptr<PagesRun> weak = run;
    auto rows = [weak, detail, n, i](double f) {
        // Page streaming covers 0 to 0.9 of the bar, below the 0.95 reported for packing the ZIP.
        // With four pages, half of the second one gives (1 + 0.5) / 4 * 0.9 = 0.3375.
        if (auto held = weak.lock()) held->report(detail, (i + f) / n * 0.9);
    };
    if (run->isPdf()) {
        auto& writer = run->pdf->beginStreamingPdfImagePage(plan.width, plan.height, plan.dpi);
        return streamCleanedRows(renderer, plan, run->recipe, writer, rows);
    }
    // Stored in the run before the file is opened, so that failRun can find and delete it if any
    // later step fails.
    run->pagePath =
        scrubExportFile(run->folder, "page." + std::string(dataOf(run->recipe.output).extension));
    run->pageSink = std::make_unique<drawing_export::FileByteSink>(run->pagePath);
    run->pageWriter = drawing_export::createStreamingImageWriter(*run->pageSink, run->recipe.output,
                                                                 plan.width, plan.height, plan.dpi);
    if (!run->pageWriter) throw std::invalid_argument("no writer for the output kind");
    return streamCleanedRows(renderer, plan, run->recipe, *run->pageWriter, rows)
        .then([run, page, plan] {
            // The writer is dropped first because it writes to the sink, and the sink is closed
            // before the file is read so that everything has reached the disk.
            run->pageWriter.reset();
            run->pageSink->close();
            run->pageSink.reset();
            std::vector<std::uint8_t> bytes = readWholeFile(run->pagePath);
            std::error_code ec;
            fs::remove(run->pagePath, ec);
            // An empty path tells failRun that there is no page file left to delete.
            run->pagePath.clear();
            run->entries.emplace_back(
                drawing_export::scrubOutputFileName(run->stem, run->recipe.output,
                                                    roundedDpi(plan.dpi), 1.0, page),
                std::move(bytes));
        });
}

void runNextPage(const std::shared_ptr<PagesRun>& run) {
    if (run->index >= run->pages.size()) {
        try {
            finishRun(run);
        } catch (...) {
            failRun(run, std::current_exception());
        }
        return;
    }
    const int page = run->pages[run->index];
    // The text shows the page's number in the document, not its place in the run: for pages 2 and
    // 5 of a 12-page file the second step reads 5/12.
    const std::string detail = "পৃষ্ঠা " + formatBengaliDigits(std::to_string(page)) + "/" +
                               formatBengaliDigits(std::to_string(run->pageCount));
    run->report(detail, static_cast<double>(run->index) / static_cast<double>(run->pages.size()));

    framework::Future<mapfolders::MapSourcePtr> opened;
    // The page already open is read from the caller's source. That source is never put in
    // secondSource, so the run does not close it.
    const bool current = page == run->openSource->page();
    if (current) {
        opened = framework::readyFuture(run->openSource);
    } else {
        // An opener that throws at once is turned into a failed future, so both kinds of failure
        // end in the same completion below.
        try {
            opened = run->opener(run->picked, page, run->onChange);
        } catch (...) {
            opened = framework::Future<mapfolders::MapSourcePtr>::failed(std::current_exception());
        }
    }
    opened
        .then([run, page, detail, current](const mapfolders::MapSourcePtr& source) {
            if (!source) throw std::runtime_error("no map source for the page");
            if (!current) run->secondSource = source;
            return writePage(run, source, page, detail);
        })
        .onComplete([run](const framework::Future<void>& written) {
            // A second source lives only for its page, whatever became of it.
            if (run->secondSource) run->secondSource->close();
            run->secondSource.reset();
            if (written.hasError()) {
                failRun(run, written.error());
                return;
            }
            // Reached only after a page succeeded, so the next page starts when the previous one
            // is fully written and its second source closed.
            ++run->index;
            runNextPage(run);
        });
}

}  // namespace

std::vector<std::uint8_t> encodeZipArchive(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries, int level) {
    std::vector<storage::ZipWriteEntry> packed;
    packed.reserve(entries.size());
    for (const auto& [name, bytes] : entries) {
        storage::ZipWriteEntry& packedEntry = packed.emplace_back();
        packedEntry.name = name;
        packedEntry.bytes = bytes;
        packedEntry.level = static_cast<std::uint32_t>(level);
    }
    // The library's error is rethrown as a runtime_error with a "ZIP: " prefix, so callers need
    // not know the storage type.
    try {
        return storage::packZipArchive(packed);
    } catch (const storage::ZipWriteError& failure) {
        throw std::runtime_error(std::string("ZIP: ") + failure.what());
    }
}

framework::Future<ScrConversionResult> exportScrubPages(
    const std::string& fileStem, const mapfolders::MapSourcePtr& openSource,
    std::function<void()> onChange, const storage::PickedFile& pickedFile, std::vector<int> pages,
    ScrProgressCallback progress, const ScrRecipe& recipe, const std::string& appDataFolder,
    ScrPageSourceOpener opener, ScrRendererFactory renderers) {
    auto run = std::make_shared<PagesRun>();
    // Bad arguments and a file that cannot be created come back as a failed future, not as an
    // exception from this call.
    try {
        if (pages.empty()) throw std::invalid_argument("pages");
        if (!openSource) throw std::invalid_argument("no map source");
        run->stem = fileStem;
        run->openSource = openSource;
        run->onChange = std::move(onChange);
        run->picked = pickedFile;
        run->pages = std::move(pages);
        run->progress = std::move(progress);
        run->recipe = recipe;
        run->folder = appDataFolder;
        run->renderers = std::move(renderers);
        run->opener = opener ? std::move(opener)
                             : ScrPageSourceOpener([](const storage::PickedFile& file, int page,
                                                      std::function<void()> change) {
                                   return mapsources::openMapFolderSource(file.name, file.bytes,
                                                                          page, std::move(change));
                               });
        run->pageCount = openSource->pageCount();
        const std::string pdfPath = scrubExportFile(appDataFolder, "pages.pdf");
        if (run->isPdf()) {
            // The path is set before the sink creates the file, so a failure while building the
            // writer still removes the file.
            run->pdfPath = pdfPath;
            run->pdfSink = std::make_unique<drawing_export::FileByteSink>(pdfPath);
            run->pdf = std::make_unique<drawing_export::ScrPdfWriter>(
                *run->pdfSink, "Quillmark Map Scrubber", fileStem);
        }
    } catch (...) {
        failRun(run, std::current_exception());
        return run->done.future();
    }
    runNextPage(run);
    return run->done.future();
}

}  // namespace quillmark::mapscrubber
