// All chosen pages as one PDF or a ZIP of page images: progress texts, second sources, the
// results read back by the outside checkers, and a failing page.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>

#include "engine_test_support.h"
#include "tools/map_scrubber/scr_all_pages.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::mapscrubber;

namespace {

// Opens page sources of a ten-page file (each page a plain colour by its number), remembering
// what it opened; the page `failing` cannot be rendered.
struct PageBook {
    // Page numbers in the order they were asked for, repeats included. It is not reset between
    // exports that share a book.
    std::vector<int> opened;
    // Holding a share of each source keeps it alive after the export lets go, so a test can still
    // read how often it was closed.
    std::vector<std::shared_ptr<PageSource>> sources;
    // Zero matches none of the pages used here, which count from 1, so by default every page
    // renders.
    int failing = 0;

    ScrPageSourceOpener opener() {
        // The lambda captures the book by pointer, so the book must outlive the export that uses
        // it.
        return [this](const storage::PickedFile&, int page, std::function<void()>) {
            opened.push_back(page);
            auto source = std::make_shared<PageSource>(72, 108, true, page, 10);
            sources.push_back(source);
            return framework::readyFuture<mapfolders::MapSourcePtr>(source);
        };
    }
    ScrRendererFactory renderers() {
        return [this](const mapfolders::MapSourcePtr& source) -> ScrTileRenderer {
            // The page comes from the source itself, so this also serves the already open source,
            // which never passes through the opener. Both values are copied into the renderer:
            // changing the failing page later affects only renderers made afterwards.
            const int page = source->page();
            const bool fails = page == failing;
            return [page, fails](const SourceRegion& region) {
                if (fails) {
                    // The error travels inside the future rather than being thrown from the call;
                    // its text is what the failure test expects to get back.
                    return framework::Future<std::vector<std::uint8_t>>::failed(
                        std::make_exception_ptr(std::runtime_error("page cannot render")));
                }
                QImage tile(region.width, region.height, QImage::Format_RGBA8888);
                // Red carries the page number: page 10 becomes 200. Numbers above 12 would pass
                // the limit of 255.
                tile.fill(QColor(page * 20, 100, 200));
                return framework::readyFuture(rgbaBytes(tile));
            };
        };
    }
};

// One progress call, stored in the order received.
struct Announcement {
    std::string title;
    std::string detail;
    double fraction;
};

}  // namespace

TEST(ScrAllPages, OnePdfOfTheChosenPages) {
    QTemporaryDir folder;
    PageBook book;
    auto open = std::make_shared<PageSource>(72, 108, true, 4, 10);
    std::vector<Announcement> said;
    const ScrRecipe recipe = ScrRecipe().copyWith({.output = ScrOutput::pdf, .dpi = 150});
    const ScrConversionResult result = valueOf(exportScrubPages(
        "mouza", open, {}, storage::PickedFile{}, {1, 4, 7},
        [&](const std::string& t, const std::string& d, double f) {
            said.push_back({t, d, f});
        },
        recipe, folder.path().toStdString(), book.opener(), book.renderers()));
    EXPECT_EQ(result.fileName, "mouza_all-pages_150dpi.pdf");
    EXPECT_EQ(result.mimeType, "application/pdf");
    // Page 4 is the open page: only 1 and 7 were opened, and closed after their page.
    EXPECT_EQ(book.opened, (std::vector<int>{1, 7}));
    for (const auto& source : book.sources) EXPECT_EQ(source->closed, 1);
    EXPECT_EQ(open->closed, 0);

    std::map<std::string, double> firstFraction;
    for (const Announcement& a : said) {
        EXPECT_EQ(a.title, kScrAllPagesTitle);
        // emplace ignores a key that is already present, so a detail announced repeatedly keeps
        // the fraction it first appeared with.
        firstFraction.emplace(a.detail, a.fraction);
    }
    // The detail names the page's number within the ten-page file, while the fraction follows its
    // place among the three chosen: page 7 is third and starts at 2/3.
    EXPECT_DOUBLE_EQ(firstFraction.at("পৃষ্ঠা ১/১০"), 0.0);
    EXPECT_DOUBLE_EQ(firstFraction.at("পৃষ্ঠা ৪/১০"), 1.0 / 3);
    EXPECT_DOUBLE_EQ(firstFraction.at("পৃষ্ঠা ৭/১০"), 2.0 / 3);
    EXPECT_DOUBLE_EQ(said.back().fraction, 0.9);

    const QString file = folder.filePath("all.pdf");
    writeBytes(file, result.bytes);
    // Without qpdf this check is skipped, whereas a missing pdfinfo fails the test, since the page
    // count depends on it.
    if (auto check = runProgram("qpdf", {"--check", file})) {
        EXPECT_EQ(check->exitCode, 0) << check->output;
    }
    if (auto info = runProgram("pdfinfo", {file})) {
        EXPECT_EQ(reportField(info->output, "Pages"), "3") << info->output;
    } else {
        ADD_FAILURE() << "pdfinfo is missing";
    }
    // No working files may remain after a successful export. The PDF written above lies directly
    // in the temporary folder and so does not count here; a folder that does not exist also
    // passes.
    EXPECT_TRUE(QDir(folder.filePath("mapscrubber/export")).entryList(QDir::Files).isEmpty());
}

// Reads the archive back with outside tools. Page 2 is the open source and page 10 goes through
// the opener, so both routes end up in one ZIP.
TEST(ScrAllPages, AZipOfPngPages) {
    QTemporaryDir folder;
    PageBook book;
    auto open = std::make_shared<PageSource>(72, 108, true, 2, 10);
    std::vector<Announcement> said;
    const ScrRecipe recipe = ScrRecipe().copyWith({.output = ScrOutput::png, .dpi = 300});
    const ScrConversionResult result = valueOf(exportScrubPages(
        "mouza", open, {}, storage::PickedFile{}, {2, 10},
        [&](const std::string& t, const std::string& d, double f) {
            said.push_back({t, d, f});
        },
        recipe, folder.path().toStdString(), book.opener(), book.renderers()));
    EXPECT_EQ(result.fileName, "mouza_all-pages_300dpi.zip");
    EXPECT_EQ(result.mimeType, "application/zip");
    EXPECT_EQ(said.back().detail, kScrZipDetail);
    EXPECT_DOUBLE_EQ(said.back().fraction, 0.95);

    const QString file = folder.filePath("all.zip");
    writeBytes(file, result.bytes);
    const auto test = runProgram("unzip", {"-t", file});
    // An assertion that stops the test, because the next line reads through the result.
    ASSERT_TRUE(test) << "unzip is missing";
    EXPECT_EQ(test->exitCode, 0) << test->output;
    const auto list = runProgram("unzip", {"-Z1", file});
    ASSERT_TRUE(list);
    // Fixes both the names, with page 2 padded to 02, and the entry order, which follows the
    // chosen pages.
    EXPECT_EQ(list->output, "mouza_page-02_300dpi.png\nmouza_page-10_300dpi.png\n");
    // Each entry is a whole PNG of the page's plan (72 x 108 units at 300 dpi: 100 x 150).
    const auto extracted = runProgram("unzip", {"-o", "-q", file, "-d", folder.filePath("out")});
    ASSERT_TRUE(extracted);
    const QImage page(folder.filePath("out/mouza_page-10_300dpi.png"));
    EXPECT_EQ(page.size(), QSize(100, 150));
    // Page 10 gives red 10 * 20 = 200. PNG is lossless, so the colour can be compared exactly.
    EXPECT_EQ(page.pixelColor(5, 5), QColor(200, 100, 200));
    if (auto check = runProgram("pngcheck", {folder.filePath("out/mouza_page-02_300dpi.png")})) {
        EXPECT_EQ(check->exitCode, 0) << check->output;
    }
}

// The failing page sits between two good ones, so the test covers cleanup after a page that
// succeeded and shows that the export stops at the failure.
TEST(ScrAllPages, AFailingPageDeliversNothingAndClosesItsSource) {
    QTemporaryDir folder;
    PageBook book;
    book.failing = 5;
    auto open = std::make_shared<PageSource>(72, 108, true, 1, 10);
    // Both the single-document and the page-image route must fail alike. They share one book, so
    // its records grow over the two rounds.
    for (ScrOutput output : {ScrOutput::pdf, ScrOutput::jpg}) {
        const auto result =
            exportScrubPages("mouza", open, {}, storage::PickedFile{}, {3, 5, 6}, {},
                             ScrRecipe().copyWith({.output = output}), folder.path().toStdString(),
                             book.opener(), book.renderers());
        EXPECT_EQ(failureText(result), "page cannot render");
        EXPECT_TRUE(QDir(folder.filePath("mapscrubber/export")).entryList(QDir::Files).isEmpty());
    }
    // Each round opens 3, then fails on 5, and never reaches 6. All four sources, the failing ones
    // included, must be closed exactly once.
    EXPECT_EQ(book.opened, (std::vector<int>{3, 5, 3, 5}));
    for (const auto& source : book.sources) EXPECT_EQ(source->closed, 1);
    // An empty choice of pages is an error with its own text, not an empty result; no opener or
    // renderer factory is passed for it.
    EXPECT_EQ(failureText(exportScrubPages("m", open, {}, {}, {}, {}, ScrRecipe(),
                                           folder.path().toStdString())),
              "pages");
}
