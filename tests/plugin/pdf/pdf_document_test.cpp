// PdfDocument over the engine library of the build: opening, page sizes, rendering into caller
// buffers, annotations on screen and on paper, and use from several threads.

#include "plugin/pdf/pdf_document.h"

#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <cstdlib>
#include <cstdio>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plugin/core/channel_arguments.h"
#include "plugin/pdf/raster/qmrk_pdf_raster.h"
#include "tests/plugin/pdf/pdf_fixtures.h"

namespace quillmark {
namespace {

using namespace pdftest;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kBlue = 0x0000FFFF;

// An A4-like page (595.3 x 841.9 points): a red square in the top-left corner (0..10), a black
// box at points 100..200 x 50..150 from the top-left and a black strip along the bottom edge at
// 300..400.
std::vector<uint8_t> boxPdf() {
    PageSpec page;
    page.content = fillRect(page, 0, 0, 10, 10, 1, 0, 0) +
                   fillRect(page, 100, 50, 200, 150, 0, 0, 0) +
                   fillRect(page, 300, 800, 400, 841.9, 0, 0, 0);
    return pagesPdf({page});
}

template <typename Call>
std::string failureOf(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

QRgb rgbAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

class PdfDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!useBuiltEngine()) GTEST_SKIP() << "the PDF engine library is not built";
        ASSERT_TRUE(folder_.isValid());
    }
    std::string path(const std::string& name) const {
        return QDir(folder_.path()).filePath(QString::fromStdString(name)).toStdString();
    }
    std::string writeFixture(const std::string& name, const std::vector<uint8_t>& bytes) const {
        writeBytes(path(name), bytes);
        return path(name);
    }
    QTemporaryDir folder_;
};

TEST_F(PdfDocumentTest, PageSizesAreTruncatedWhileThePageSizeStaysExact) {
    auto document = PdfDocument::openBytes(boxPdf());
    EXPECT_EQ(document->pageCount(), 1);
    EXPECT_EQ(document->pageWidth(), 0);
    EXPECT_EQ(document->pageHeight(), 0);
    document->loadPage(0);
    EXPECT_EQ(document->pageWidth(), 595);
    EXPECT_EQ(document->pageHeight(), 841);
    const auto [width, height] = document->pageSize(0);
    EXPECT_FLOAT_EQ(width, 595.3f);
    EXPECT_FLOAT_EQ(height, 841.9f);
}

TEST_F(PdfDocumentTest, RendersAtThreePixelsAPointFromTheTopLeftCorner) {
    const std::string file = writeFixture("box.pdf", boxPdf());
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "bytes");
        auto document =
            fromFile ? PdfDocument::openFile(utf8ToWide(file)) : PdfDocument::openBytes(boxPdf());
        document->loadPage(0);
        RgbaImage image = whiteImage(700, 500);
        document->renderCurrentPage(image, 3, 3, 0, 0);
        // The corner square covers pixels 0 .. 29 (the page spans its 595 x 841 whole points).
        EXPECT_EQ(pixelAt(image, 0, 0), kRed);
        EXPECT_EQ(pixelAt(image, 28, 28), kRed);
        EXPECT_EQ(pixelAt(image, 31, 31), kWhite);
        // The box: points 100 .. 200 x 50 .. 150 at three pixels a point.
        EXPECT_EQ(pixelAt(image, 302, 152), kBlack);
        EXPECT_EQ(pixelAt(image, 597, 447), kBlack);
        EXPECT_EQ(pixelAt(image, 297, 147), kWhite);
        EXPECT_EQ(pixelAt(image, 602, 452), kWhite);
    }
}

TEST_F(PdfDocumentTest, OffsetsMoveThePageAndAnUntouchedBufferStaysTransparent) {
    auto document = PdfDocument::openBytes(boxPdf());
    document->loadPage(0);
    RgbaImage image = makeRgbaImage(60, 60);
    // Point (100, 50) lands at pixel (0, 0): the box fills the top-left part.
    document->renderCurrentPage(image, 1, 1, -100, -50);
    EXPECT_EQ(pixelAt(image, 1, 1), kBlack);
    EXPECT_EQ(pixelAt(image, 58, 58), kBlack);
    RgbaImage clear = makeRgbaImage(60, 60);
    document->renderCurrentPage(clear, 1, 1, -300, -300);
    for (uint8_t byte : clear.pixels) ASSERT_EQ(byte, 0);
    // Rendering again over the same buffer keeps what it drew.
    document->renderCurrentPage(image, 1, 1, -100, -50);
    EXPECT_EQ(pixelAt(image, 30, 30), kBlack);
}

TEST_F(PdfDocumentTest, DisplayedSizeOfARotatedPage) {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    // 200 x 100 points turned a quarter: displayed 100 wide, 200 high. The box sits at the
    // bottom-left of the unrotated page, which the turn brings to the top-left.
    const int content = pdf.addStream("", "0 0 0 rg 0 0 20 20 re f");
    const int page = pdf.add(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Rotate 90 "
        "/Contents " +
        std::to_string(content) + " 0 R >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    auto document = PdfDocument::openBytes(pdf.build(catalog));
    document->loadPage(0);
    EXPECT_EQ(document->pageWidth(), 100);
    EXPECT_EQ(document->pageHeight(), 200);
    RgbaImage image = whiteImage(100, 200);
    document->renderCurrentPage(image, 1, 1, 0, 0);
    EXPECT_EQ(pixelAt(image, 5, 5), kBlack);
    EXPECT_EQ(pixelAt(image, 95, 195), kWhite);
}

TEST_F(PdfDocumentTest, DocumentWithoutPagesOpensButHasNoPageZero) {
    auto document = PdfDocument::openBytes(pagesPdf({}));
    EXPECT_EQ(document->pageCount(), 0);
    try {
        document->loadPage(0);
        FAIL() << "page 0 loaded";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid page index");
    }
}

TEST_F(PdfDocumentTest, FailuresCarryTheEngineMessages) {
    const std::string folder = folder_.path().toStdString();
    const std::string garbage = writeFixture("garbage.pdf", {'n', 'o', 't', ' ', 'a', ' ', 'p'});
    const std::string empty = writeFixture("empty.pdf", {});
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"bytes that are no PDF",
         [] {
             PdfDocument::openBytes({'%', 'P', 'D', 'F', '-', '1'});
         },
         "Unable to load the document!"},
        {"no bytes", [] { PdfDocument::openBytes({}); }, "Unable to load the document!"},
        {"garbage file", [&] { PdfDocument::openFile(utf8ToWide(garbage)); },
         "Unable to load the document!"},
        {"empty file", [&] { PdfDocument::openFile(utf8ToWide(empty)); },
         "Unable to load the document!"},
        {"missing file", [&] { PdfDocument::openFile(utf8ToWide(folder + "/none.pdf")); },
         "Unable to load the document!"},
        {"a folder", [&] { PdfDocument::openFile(utf8ToWide(folder)); },
         "Unable to load the document!"},
    };
    for (const Case& c : cases) EXPECT_EQ(failureOf(c.call), c.message) << c.name;

    auto document = PdfDocument::openBytes(boxPdf());
    RgbaImage image = whiteImage(10, 10);
    EXPECT_EQ(failureOf([&] { document->renderCurrentPage(image, 1, 1, 0, 0); }),
              "PDF page closed");
    EXPECT_EQ(failureOf([&] { document->loadPage(1); }), "Invalid page index");
    EXPECT_EQ(failureOf([&] { document->loadPage(-1); }), "Invalid page index");
    EXPECT_EQ(failureOf([&] { document->pageSize(1); }), "Unable to load the document!");
    QImage paper(10, 10, QImage::Format_ARGB32);
    QPainter painter(&paper);
    EXPECT_EQ(failureOf([&] { document->printPage(3, &painter, 0, 0, 10, 10); }),
              "Unable to load the document!");
    painter.end();
    // A failed loadPage leaves no current page behind.
    document->loadPage(0);
    EXPECT_EQ(failureOf([&] { document->loadPage(7); }), "Invalid page index");
    EXPECT_EQ(failureOf([&] { document->renderCurrentPage(image, 1, 1, 0, 0); }),
              "PDF page closed");
    RgbaImage none;
    document->loadPage(0);
    EXPECT_EQ(failureOf([&] { document->renderCurrentPage(none, 1, 1, 0, 0); }),
              std::string(std::bad_alloc().what()));
}

// A file that declares itself linearized (two pages, from a page object 8 and a first xref entry
// at byte 3) but holds no hints, with a trailer whose /Prev points into its header; the tokens
// stand at these offsets of a file of exactly /L bytes. The renderer used to loop for ever on its
// second page; read as an ordinary file it is damaged beyond repair.
std::vector<uint8_t> damagedLinearizedPdf() {
    const std::pair<size_t, std::string> tokens[] = {{0, "%PDF"},
                                                     {14, "\n3 0 obj << /Linearized 1 /L 1931"},
                                                     {63, "/O 8 /E 1"},
                                                     {76, "/N 2 /T"},
                                                     {87, "3"},
                                                     {92, "endobj"},
                                                     {479, "trailer << /Root 3 0 R"},
                                                     {510, "/Prev 2"},
                                                     {1076, "endobj"},
                                                     {1083, "8 0 obj <<"},
                                                     {1220, "/Type /Page >>"}};
    std::vector<uint8_t> bytes(1931, ' ');
    for (const auto& [at, text] : tokens) std::copy(text.begin(), text.end(), bytes.begin() + at);
    return bytes;
}

// A cross-reference entry with a negative offset once ended the program inside the engine. The
// table is rebuilt from the objects themselves and the page shows, whichever object the entry
// names and however far back it points.
TEST_F(PdfDocumentTest, ANegativeCrossReferenceOffsetIsRepairedAndEndsNothing) {
    ASSERT_EQ(negativeOffsetPdf().size(), 329u);
    auto before = PdfDocument::openBytes(boxPdf());
    before->loadPage(0);
    for (int object : {1, 2, 3}) {
        for (const char* offset : {"-000000015", "-000000001", "-999999999", "-0000000000"}) {
            SCOPED_TRACE(std::to_string(object) + " " + offset);
            const std::vector<uint8_t> hostile = negativeOffsetPdf(object, offset);
            const std::string file = writeFixture("negative.pdf", hostile);
            for (bool fromFile : {false, true}) {
                auto document = fromFile ? PdfDocument::openFile(utf8ToWide(file))
                                         : PdfDocument::openBytes(hostile);
                ASSERT_EQ(document->pageCount(), 1);
                document->loadPage(0);
                EXPECT_EQ(document->pageWidth(), 200);
                EXPECT_EQ(document->pageHeight(), 200);
                RgbaImage image = whiteImage(50, 50);
                document->renderCurrentPage(image, 0.25f, 0.25f, 0, 0);
                EXPECT_EQ(pixelAt(image, 25, 25), kWhite);
            }
        }
    }
    // What was open before goes on, in the same engine.
    RgbaImage image = whiteImage(40, 40);
    before->renderCurrentPage(image, 1, 1, -100, -50);
    EXPECT_EQ(pixelAt(image, 5, 5), kBlack);
}

TEST_F(PdfDocumentTest, DamagedLinearizationHintsDoNotHoldTheEngine) {
    const std::vector<uint8_t> bytes = damagedLinearizedPdf();
    const std::string file = writeFixture("linearized.pdf", bytes);
    for (const auto& open : std::vector<std::function<std::unique_ptr<PdfDocument>()>>{
             [&] { return PdfDocument::openBytes(bytes); },
             [&] { return PdfDocument::openFile(utf8ToWide(file)); }}) {
        EXPECT_EQ(failureOf([&] {
                      const std::unique_ptr<PdfDocument> document = open();
                      for (int32_t page = 0; page < document->pageCount(); ++page)
                          (void)document->pageSize(page);
                  }),
                  "Unable to load the document!");
    }
    // The engine answers the next document as before.
    auto document = PdfDocument::openBytes(boxPdf());
    EXPECT_EQ(document->pageCount(), 1);
}

// A page tree of `levels` nested /Pages nodes over one page; `loopTo` (1-based level, 0 for
// none) makes the innermost node list that level among its kids as well.
std::vector<uint8_t> nestedPagesPdf(int levels, int loopTo, int sharedLeafKids = 1) {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    std::vector<int> nodes;
    for (int i = 0; i < levels; ++i) nodes.push_back(pdf.reserve());
    const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(nodes.back()) +
                             " 0 R /MediaBox [0 0 200 200] /Resources << >> >>");
    for (int i = 0; i < levels; ++i) {
        std::string kids;
        const int child = i + 1 < levels ? nodes[static_cast<size_t>(i) + 1] : page;
        for (int k = 0; k < sharedLeafKids; ++k) kids += std::to_string(child) + " 0 R ";
        if (i + 1 == levels && loopTo > 0)
            kids += std::to_string(nodes[static_cast<size_t>(loopTo) - 1]) + " 0 R ";
        pdf.set(nodes[static_cast<size_t>(i)], "<< /Type /Pages /Kids [" + kids + "] /Count 1 >>");
    }
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(nodes.front()) + " 0 R >>");
    return pdf.build(catalog);
}

// The renderer never came back from a page tree that leads back into itself, or that nests past
// its own limit: a 400-byte file held the program. Such files are refused as damaged, from
// memory and from a file; trees that only share nodes, or nest as deep as the renderer manages,
// still open.
TEST_F(PdfDocumentTest, PageTreesThatLoopOrNestTooDeepAreRefusedAtOnce) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"a node that lists itself", nestedPagesPdf(1, 1), false},
        {"a loop over three levels", nestedPagesPdf(3, 1), false},
        {"a loop to the middle", nestedPagesPdf(6, 3), false},
        {"1,100 levels", nestedPagesPdf(1100, 0), false},
        {"1,000 levels", nestedPagesPdf(1000, 0), true},
        {"30 levels, each listing the next twice", nestedPagesPdf(30, 0, 2), true},
        {"one level", nestedPagesPdf(1, 0), true},
    };
    for (const Case& c : cases) {
        const std::string file = writeFixture("tree.pdf", c.bytes);
        for (const auto& open : std::vector<std::function<std::unique_ptr<PdfDocument>()>>{
                 [&] { return PdfDocument::openBytes(c.bytes); },
                 [&] { return PdfDocument::openFile(utf8ToWide(file)); }}) {
            if (c.opens) {
                EXPECT_EQ(failureOf([&] { (void)open(); }), "(no failure)") << c.name;
            } else {
                EXPECT_EQ(failureOf([&] { (void)open(); }), "Unable to load the document!")
                    << c.name;
            }
        }
    }
    // The engine answers the next document as before.
    EXPECT_EQ(PdfDocument::openBytes(boxPdf())->pageCount(), 1);
}

TEST_F(PdfDocumentTest, ScreenDropsCommentsAndKeepsFilledFieldsWhilePaperKeepsBoth) {
    // Screen: the comment goes, the field is drawn into the page.
    auto screen = PdfDocument::openBytes(annotatedPdf());
    screen->loadPage(0);
    RgbaImage image = whiteImage(200, 200);
    screen->renderCurrentPage(image, 1, 1, 0, 0);
    EXPECT_EQ(pixelAt(image, 150, 60), kBlue);
    EXPECT_EQ(pixelAt(image, 122, 42), kBlue);
    EXPECT_EQ(pixelAt(image, 178, 78), kBlue);
    EXPECT_EQ(pixelAt(image, 117, 37), kWhite);
    EXPECT_EQ(pixelAt(image, 50, 160), kWhite);
    // Loading the page again keeps it that way (the field is now page content).
    screen->loadPage(0);
    RgbaImage again = whiteImage(200, 200);
    screen->renderCurrentPage(again, 1, 1, 0, 0);
    EXPECT_EQ(again.pixels, image.pixels);

    // Paper, from a fresh document: both annotations, in the device rectangle.
    auto paperDocument = PdfDocument::openBytes(annotatedPdf());
    QImage paper(300, 300, QImage::Format_ARGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        paperDocument->printPage(0, &painter, 50, 100, 100, 100);
    }
    // Half size, moved by (50, 100): the field at 110..140 x 120..140, the comment at
    // 60..90 x 170..190.
    EXPECT_EQ(rgbAt(paper, 125, 130), 0x0000FFu);
    EXPECT_EQ(rgbAt(paper, 75, 180), 0x00FF00u);
    EXPECT_EQ(rgbAt(paper, 100, 150), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(paper, 40, 90), 0xFFFFFFu);

    // Paper after the page was shown on screen: the comment is gone from this document.
    QImage shown(200, 200, QImage::Format_ARGB32);
    shown.fill(Qt::white);
    {
        QPainter painter(&shown);
        screen->printPage(0, &painter, 0, 0, 200, 200);
    }
    EXPECT_EQ(rgbAt(shown, 150, 60), 0x0000FFu);
    EXPECT_EQ(rgbAt(shown, 50, 160), 0xFFFFFFu);
}

TEST_F(PdfDocumentTest, PrintingFillsTheDeviceRectangleInBands) {
    auto document = PdfDocument::openBytes(boxPdf());
    // About four device pixels a point, more than one band of 32 MiB: the black box covers
    // 400 .. 800 x 214 .. 641 and the bottom strip 1200 .. 1600 x 3421 .. 3600, across the
    // boundary of the bands at row 3524.
    QImage paper(2380, 3600, QImage::Format_ARGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        document->printPage(0, &painter, 0, 0, 2380, 3600);
    }
    EXPECT_EQ(rgbAt(paper, 405, 220), 0u);
    EXPECT_EQ(rgbAt(paper, 795, 635), 0u);
    EXPECT_EQ(rgbAt(paper, 395, 208), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(paper, 805, 648), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(paper, 2, 2), 0xFF0000u);
    for (int row : {3425, 3522, 3523, 3524, 3525, 3599}) {
        EXPECT_EQ(rgbAt(paper, 1400, row), 0u) << row;
    }
    EXPECT_EQ(rgbAt(paper, 1400, 3415), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(paper, 2379, 3599), 0xFFFFFFu);
}

// An A4 page of a red corner square, a black box and `strokes` short blue strokes over its upper
// half: dense enough to be drawn in bands from cut copies.
PageSpec densePage(int strokes) {
    PageSpec dense;
    std::string content = fillRect(dense, 0, 0, 10, 10, 1, 0, 0) +
                          fillRect(dense, 100, 50, 200, 150, 0, 0, 0) + "0.3 w 0 0 1 RG\n";
    char line[96];
    for (int i = 0; i < strokes; ++i) {
        const double x = 20 + i * 7.919 - 555 * static_cast<int>(i * 7.919 / 555);
        const double y = 20 + (i * 13 % 370);
        std::snprintf(line, sizeof line, "%.2f %.2f m %.2f %.2f l S\n", x, y, x + 9, y + 5);
        content += line;
    }
    dense.content = content;
    return dense;
}

// The dense page (content enough to be drawn from cut copies, so that the engine lets go of its
// reading of the whole document once the page is loaded), then a small page of a blue box.
std::vector<uint8_t> denseAndSmallPdf(int strokes = 3000) {
    const PageSpec dense = densePage(strokes);
    PageSpec small{200, 100, ""};
    small.content = fillRect(small, 50, 20, 150, 80, 0, 0, 1);
    return pagesPdf({dense, small});
}

TEST_F(PdfDocumentTest, PagesDrawAsBeforeOnceADensePageLetTheDocumentGo) {
    const std::vector<uint8_t> pdf = denseAndSmallPdf();
    const std::string file = writeFixture("dense.pdf", pdf);
    // Blue stroke pixels among the rows of a picture at one pixel a point.
    const auto strokePixels = [](const RgbaImage& image, int fromRow) {
        int count = 0;
        for (int y = fromRow; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint32_t p = pixelAt(image, x, y);
                if ((p >> 8 & 0xFF) > 128 && (p >> 24) < 128) ++count;
            }
        }
        return count;
    };
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "bytes");
        auto document =
            fromFile ? PdfDocument::openFile(utf8ToWide(file)) : PdfDocument::openBytes(pdf);
        ASSERT_EQ(document->pageCount(), 2);
        struct Step {
            const char* name;
            std::function<void()> run;
        };
        const Step steps[] = {
            {"the dense page loads with its size",
             [&] {
                 document->loadPage(0);
                 EXPECT_EQ(document->pageWidth(), 595);
                 EXPECT_EQ(document->pageHeight(), 841);
             }},
            {"both pages keep their exact sizes",
             [&] {
                 EXPECT_EQ(document->pageSize(1), std::make_pair(200.0f, 100.0f));
                 EXPECT_EQ(document->pageSize(0), std::make_pair(595.3f, 841.9f));
             }},
            {"the whole dense page in one piece (a cut would leave nothing out)",
             [&] {
                 RgbaImage image = whiteImage(595, 841);
                 document->renderCurrentPage(image, 1, 1, 0, 0);
                 EXPECT_EQ(pixelAt(image, 4, 4), kRed);
                 EXPECT_EQ(pixelAt(image, 150, 100), kBlack);
                 EXPECT_EQ(pixelAt(image, 300, 100), kWhite);
                 EXPECT_EQ(strokePixels(image, 0), strokePixels(image, 440));
                 EXPECT_GT(strokePixels(image, 440), 3000);
             }},
            {"the box zoomed in (drawn from a cut copy)",
             [&] {
                 RgbaImage image = whiteImage(480, 480);
                 document->renderCurrentPage(image, 4, 4, -380, -180);
                 EXPECT_EQ(pixelAt(image, 10, 10), kWhite);
                 EXPECT_EQ(pixelAt(image, 30, 30), kBlack);
                 EXPECT_EQ(pixelAt(image, 400, 400), kBlack);
                 EXPECT_EQ(pixelAt(image, 430, 430), kWhite);
             }},
            {"the small page after it",
             [&] {
                 document->loadPage(1);
                 EXPECT_EQ(document->pageWidth(), 200);
                 EXPECT_EQ(document->pageHeight(), 100);
                 RgbaImage image = whiteImage(200, 100);
                 document->renderCurrentPage(image, 1, 1, 0, 0);
                 EXPECT_EQ(pixelAt(image, 100, 50), kBlue);
                 EXPECT_EQ(pixelAt(image, 20, 50), kWhite);
             }},
            {"the dense page again",
             [&] {
                 document->loadPage(0);
                 RgbaImage image = whiteImage(60, 60);
                 document->renderCurrentPage(image, 1, 1, -100, -50);
                 EXPECT_EQ(pixelAt(image, 30, 30), kBlack);
             }},
            {"the dense page on paper",
             [&] {
                 QImage paper(595, 841, QImage::Format_ARGB32);
                 paper.fill(Qt::white);
                 {
                     QPainter painter(&paper);
                     document->printPage(0, &painter, 0, 0, 595, 841);
                 }
                 EXPECT_EQ(rgbAt(paper, 4, 4), 0xFF0000u);
                 EXPECT_EQ(rgbAt(paper, 150, 100), 0u);
                 EXPECT_EQ(rgbAt(paper, 300, 100), 0xFFFFFFu);
             }},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            ASSERT_NO_THROW(step.run());
        }
    }
}

TEST_F(PdfDocumentTest, LargeFileIsReadBlockByBlock) {
    // A content stream of about 300 KB (comments) in front of the box: the reader has to cross
    // many blocks to find it.
    PageSpec page;
    std::string padding;
    while (padding.size() < 300000) padding += "% padding line of a large content stream\n";
    page.content = padding + fillRect(page, 100, 50, 200, 150, 0, 0, 0);
    const std::string file = writeFixture("large.pdf", pagesPdf({page, page}));
    auto document = PdfDocument::openFile(utf8ToWide(file));
    EXPECT_EQ(document->pageCount(), 2);
    for (int index : {1, 0}) {
        document->loadPage(index);
        RgbaImage image = whiteImage(300, 200);
        document->renderCurrentPage(image, 1, 1, 0, 0);
        EXPECT_EQ(pixelAt(image, 150, 100), kBlack);
        EXPECT_EQ(pixelAt(image, 50, 100), kWhite);
    }
}

TEST_F(PdfDocumentTest, ThreadsTakeTurnsOnTheEngine) {
    const std::vector<uint8_t> bytes = boxPdf();
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            try {
                auto document = PdfDocument::openBytes(bytes);
                document->loadPage(0);
                for (int round = 0; round < 5; ++round) {
                    RgbaImage image = whiteImage(120, 120);
                    document->renderCurrentPage(image, 1, 1, -90, -40);
                    if (pixelAt(image, 60, 60) != kBlack || pixelAt(image, 5, 5) != kWhite) {
                        ++failures[size_t(t)];
                    }
                }
            } catch (const std::exception&) {
                failures[size_t(t)] += 100;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));

    // Opened on one thread, used here and destroyed on a third.
    std::unique_ptr<PdfDocument> document;
    std::thread([&] { document = PdfDocument::openBytes(bytes); }).join();
    document->loadPage(0);
    RgbaImage image = whiteImage(120, 120);
    document->renderCurrentPage(image, 1, 1, -90, -40);
    EXPECT_EQ(pixelAt(image, 60, 60), kBlack);
    std::thread([&] { document.reset(); }).join();
    EXPECT_EQ(document, nullptr);
}

// The engine library's bitmaps over a caller's memory: a fill of the whole bitmap is made as a
// drawing reaches each row or when the bitmap goes, never before; a fill of a part at once, an
// earlier whole fill first. The bytes past each row's pixels are never written.
TEST(PdfEngineBitmap, ADrawingPreparedAheadIsMadeFromItsCutWithoutReadingTheContentAgain) {
    if (!useBuiltEngine()) GTEST_SKIP() << "the PDF engine library is not built";
    void* library = dlopen((binFolder() + kPdfRasterLibraryFile).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
#define QM_ENTRY(name) const auto name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name))
    QM_ENTRY(FPDF_InitLibrary);
    QM_ENTRY(FPDF_LoadCustomDocument);
    QM_ENTRY(FPDF_CloseDocument);
    QM_ENTRY(FPDF_LoadPage);
    QM_ENTRY(FPDF_ClosePage);
    QM_ENTRY(FPDFBitmap_CreateEx);
    QM_ENTRY(FPDFBitmap_Destroy);
    QM_ENTRY(FPDF_RenderPageBitmapWithMatrix);
    QM_ENTRY(FPDF_PrepareRenderPageBitmaps);
#undef QM_ENTRY
    ASSERT_TRUE(FPDF_InitLibrary && FPDF_LoadCustomDocument && FPDF_CloseDocument &&
                FPDF_LoadPage && FPDF_ClosePage && FPDFBitmap_CreateEx && FPDFBitmap_Destroy &&
                FPDF_RenderPageBitmapWithMatrix && FPDF_PrepareRenderPageBitmaps);
    FPDF_InitLibrary();
    // The dense page's content lies in the file as it is, longer than the engine keeps of the
    // file's bytes; the bytes of it read are counted. Reading the objects around it reads a
    // block or two of it as well; reading it again reads all of it.
    struct File {
        std::vector<uint8_t> bytes;
        size_t contentFrom = 0, contentTo = 0;
        size_t contentRead = 0;
    } file{denseAndSmallPdf(15000)};
    const std::string text(file.bytes.begin(), file.bytes.end());
    file.contentFrom = text.find(" m ");
    file.contentTo = text.rfind(" l S");
    ASSERT_NE(file.contentTo, std::string::npos);
    ASSERT_LT(file.contentFrom, file.contentTo);
    const size_t contentBytes = file.contentTo - file.contentFrom;
    ASSERT_GT(contentBytes, size_t{400000});
    qmrk_raster_file_access access{
        static_cast<uint32_t>(file.bytes.size()),
        [](void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
            auto& f = *static_cast<File*>(param);
            if (position > f.bytes.size() || size > f.bytes.size() - position) return 0;
            const size_t from = std::max<size_t>(position, f.contentFrom);
            const size_t to = std::min<size_t>(position + size, f.contentTo);
            if (from < to) f.contentRead += to - from;
            std::memcpy(buffer, f.bytes.data() + position, size);
            return 1;
        },
        &file};
    qmrk_raster_document* document = FPDF_LoadCustomDocument(&access, nullptr);
    ASSERT_NE(document, nullptr);
    qmrk_raster_page* page = FPDF_LoadPage(document, 0);
    ASSERT_NE(page, nullptr);

    // The box zoomed in, as a band of a region: drawn from a copy cut to it.
    constexpr int kSide = 480;
    const qmrk_raster_matrix zoomed{4, 0, 0, 4, -380, -180};
    const auto draw = [&](const qmrk_raster_matrix& matrix) {
        std::vector<uint8_t> pixels(size_t{kSide} * kSide * 4, 0xFF);
        qmrk_raster_bitmap* bitmap = FPDFBitmap_CreateEx(kSide, kSide, QMRK_RASTER_BITMAP_BGRA,
                                                         pixels.data(), kSide * 4);
        FPDF_RenderPageBitmapWithMatrix(bitmap, page, &matrix, nullptr,
                                        QMRK_RASTER_RENDER_REVERSE_BYTES);
        FPDFBitmap_Destroy(bitmap);
        return pixels;
    };
    const std::vector<uint8_t> alone = draw(zoomed);
    // Black box and white space both drawn.
    EXPECT_EQ(alone[(30 * kSide + 30) * 4], 0);
    EXPECT_EQ(alone[(10 * kSide + 10) * 4], 0xFF);
    const int height = kSide;
    const qmrk_raster_matrix other{4, 0, 0, 4, -380, -181};
    struct Step {
        const char* name;
        std::function<void()> between;  // after the preparation, before the drawing
        qmrk_raster_matrix prepared;
        bool contentReadAgain;
    };
    const Step steps[] = {
        {"prepared for the drawing", [] {}, zoomed, false},
        {"prepared for a picture a row lower", [] {}, other, true},
        {"prepared, then the page closed and loaded again",
         [&] {
             FPDF_ClosePage(page);
             page = FPDF_LoadPage(document, 0);
         },
         zoomed, true},
        {"prepared, then let go of",
         [&] { FPDF_PrepareRenderPageBitmaps(page, kSide, 0, nullptr, nullptr, 0); }, zoomed,
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        FPDF_PrepareRenderPageBitmaps(page, kSide, 1, &height, &step.prepared,
                                      QMRK_RASTER_RENDER_REVERSE_BYTES);
        step.between();
        ASSERT_NE(page, nullptr);
        file.contentRead = 0;
        EXPECT_TRUE(draw(zoomed) == alone);
        EXPECT_EQ(file.contentRead > contentBytes / 2, step.contentReadAgain) << file.contentRead;
    }
    // A kept cut is taken once: the same drawing again cuts the page anew.
    file.contentRead = 0;
    EXPECT_TRUE(draw(zoomed) == alone);
    EXPECT_GT(file.contentRead, contentBytes / 2);

    // Two pictures far apart prepared at once: the page is read once for both, and each is
    // drawn from its own cut as it is drawn alone (the strokes of the second, none of the box).
    const qmrk_raster_matrix strokes{4, 0, 0, 4, -1600, -2400};
    const std::vector<uint8_t> strokesAlone = draw(strokes);
    EXPECT_TRUE(std::any_of(strokesAlone.begin(), strokesAlone.end(),
                            [](uint8_t v) { return v != 0xFF; }));
    EXPECT_FALSE(strokesAlone == alone);
    const int heights[2] = {kSide, kSide};
    const qmrk_raster_matrix both[2] = {zoomed, strokes};
    file.contentRead = 0;
    FPDF_PrepareRenderPageBitmaps(page, kSide, 2, heights, both, QMRK_RASTER_RENDER_REVERSE_BYTES);
    EXPECT_GT(file.contentRead, contentBytes / 2);
    EXPECT_LT(file.contentRead, contentBytes * 3 / 2);
    file.contentRead = 0;
    EXPECT_TRUE(draw(strokes) == strokesAlone);
    EXPECT_TRUE(draw(zoomed) == alone);
    EXPECT_LT(file.contentRead, contentBytes / 2) << file.contentRead;
    FPDF_ClosePage(page);
    FPDF_CloseDocument(document);
}

// What the engine tells of a document and draws of it.
struct OpenedSheet {
    int pages = 0;
    std::vector<std::pair<float, float>> sizes;
    std::vector<uint8_t> zoomed, small;
    bool operator==(const OpenedSheet&) const = default;
};

// The threads this process runs.
int threadsRunning() {
    std::ifstream status("/proc/self/status");
    std::string key;
    int threads = 0;
    while (status >> key) {
        if (key == "Threads:" && status >> threads) return threads;
        status.ignore(4096, '\n');
    }
    return 0;
}

// A sheet whose first page is dense, opened by the engine with another thread running in the
// process (the renderer then reads it in this process) and alone (read by a copy of the process,
// which ends with the reading): 0 when both tell and draw the same.
int engineOpenedBothWays() {
    void* library = dlopen((binFolder() + kPdfRasterLibraryFile).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return 2;
#define QM_ENTRY(name) const auto name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name))
    QM_ENTRY(FPDF_InitLibrary);
    QM_ENTRY(FPDF_LoadMemDocument64);
    QM_ENTRY(FPDF_GetPageCount);
    QM_ENTRY(FPDF_CloseDocument);
    QM_ENTRY(FPDF_LoadPage);
    QM_ENTRY(FPDF_ClosePage);
    QM_ENTRY(FPDF_GetPageWidthF);
    QM_ENTRY(FPDF_GetPageHeightF);
    QM_ENTRY(FPDFBitmap_CreateEx);
    QM_ENTRY(FPDFBitmap_Destroy);
    QM_ENTRY(FPDF_RenderPageBitmapWithMatrix);
#undef QM_ENTRY
    FPDF_InitLibrary();
    const PageSpec first = densePage(3000);
    PageSpec small{200, 100, ""};
    small.content = fillRect(small, 50, 20, 150, 80, 0, 0, 1);
    PageSpec odd{300.5, 410.25, ""};
    odd.content = fillRect(odd, 20, 30, 280, 400, 0, 0.5, 0);
    const std::vector<uint8_t> bytes = pagesPdf({first, small, odd});
    const auto draw = [&](qmrk_raster_page* page, int width, int height,
                          const qmrk_raster_matrix& matrix) {
        std::vector<uint8_t> pixels(size_t(width) * height * 4, 0xFF);
        qmrk_raster_bitmap* bitmap =
            FPDFBitmap_CreateEx(width, height, QMRK_RASTER_BITMAP_BGRA, pixels.data(), width * 4);
        FPDF_RenderPageBitmapWithMatrix(bitmap, page, &matrix, nullptr,
                                        QMRK_RASTER_RENDER_REVERSE_BYTES);
        FPDFBitmap_Destroy(bitmap);
        return pixels;
    };
    const auto open = [&](OpenedSheet& out) {
        qmrk_raster_document* document =
            FPDF_LoadMemDocument64(bytes.data(), bytes.size(), nullptr);
        if (document == nullptr) return false;
        out.pages = FPDF_GetPageCount(document);
        // The small page (not cut) first: it is read by the renderer here either way.
        for (const int index : {2, 0, 1}) {
            if (index >= out.pages) break;
            qmrk_raster_page* page = FPDF_LoadPage(document, index);
            if (page == nullptr) return false;
            out.sizes.emplace_back(FPDF_GetPageWidthF(page), FPDF_GetPageHeightF(page));
            if (index == 0) out.zoomed = draw(page, 480, 480, {4, 0, 0, 4, -380, -180});
            if (index == 1) out.small = draw(page, 200, 100, {1, 0, 0, 1, 0, 0});
            FPDF_ClosePage(page);
        }
        FPDF_CloseDocument(document);
        return true;
    };
    OpenedSheet here, apart;
    int threadsHere = 0;
    {
        std::promise<void> done;
        std::thread other([&] { done.get_future().wait(); });
        threadsHere = threadsRunning();
        if (!open(here)) return 3;
        done.set_value();
        other.join();
    }
    const int threadsAlone = threadsRunning();
    if (!open(apart)) return 3;
    std::fprintf(stderr, "threads %d and %d, pages %d and %d\n", threadsHere, threadsAlone,
                 here.pages, apart.pages);
    if (threadsHere < 2 || threadsAlone != 1) return 4;
    const std::vector<std::pair<float, float>> sizes{
        {300.5f, 410.25f}, {595.3f, 841.9f}, {200.0f, 100.0f}};
    if (here.pages != 3 || here.sizes != sizes) return 5;
    return here == apart ? 0 : 1;
}

TEST(PdfEngineBitmap, ADenseSheetReadByACopyOfTheProcessIsTheSheetReadHere) {
    if (!useBuiltEngine()) GTEST_SKIP() << "the PDF engine library is not built";
    // In a process started afresh, which runs no other thread; it ends without the library's
    // own ending, as the host does.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(engineOpenedBothWays()), ::testing::ExitedWithCode(0), "");
}

TEST(PdfEngineBitmap, AWholeFillIsMadeWhenTheBitmapGoesAndAPartFillAtOnce) {
    if (!useBuiltEngine()) GTEST_SKIP() << "the PDF engine library is not built";
    void* library = dlopen((binFolder() + kPdfRasterLibraryFile).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto create =
        reinterpret_cast<decltype(&::FPDFBitmap_CreateEx)>(dlsym(library, "FPDFBitmap_CreateEx"));
    const auto fill =
        reinterpret_cast<decltype(&::FPDFBitmap_FillRect)>(dlsym(library, "FPDFBitmap_FillRect"));
    const auto destroy =
        reinterpret_cast<decltype(&::FPDFBitmap_Destroy)>(dlsym(library, "FPDFBitmap_Destroy"));
    ASSERT_TRUE(create && fill && destroy);
    constexpr int kWidth = 5, kHeight = 4, kStride = kWidth * 4 + 3;
    const auto pixel = [](const std::vector<uint8_t>& memory, int x, int y) {
        const uint8_t* at = memory.data() + y * kStride + x * 4;
        return uint32_t{at[3]} << 24 | uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
    };
    const auto paddingUntouched = [](const std::vector<uint8_t>& memory) {
        for (int y = 0; y < kHeight; ++y) {
            for (int i = kWidth * 4; i < kStride; ++i) {
                if (memory[y * kStride + i] != 0x5A) return false;
            }
        }
        return true;
    };

    std::vector<uint8_t> memory(kStride * kHeight, 0x5A);
    qmrk_raster_bitmap* bitmap =
        create(kWidth, kHeight, QMRK_RASTER_BITMAP_BGRA, memory.data(), kStride);
    ASSERT_NE(bitmap, nullptr);
    // Larger than the bitmap counts as the whole of it.
    EXPECT_EQ(fill(bitmap, -2, -1, kWidth + 4, kHeight + 1, 0xFF112233), 1);
    EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](uint8_t b) { return b == 0x5A; }));
    // A part: the whole fill comes first, then the part over it.
    EXPECT_EQ(fill(bitmap, 1, 2, 2, 5, 0x80445566), 1);
    destroy(bitmap);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inPart = x >= 1 && x < 3 && y >= 2;
            EXPECT_EQ(pixel(memory, x, y), inPart ? 0x80445566u : 0xFF112233u) << x << "," << y;
        }
    }
    EXPECT_TRUE(paddingUntouched(memory));

    // A whole fill with no drawing after it is made when the bitmap goes.
    std::vector<uint8_t> other(kStride * kHeight, 0x5A);
    bitmap = create(kWidth, kHeight, QMRK_RASTER_BITMAP_BGRA, other.data(), kStride);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(fill(bitmap, 0, 0, kWidth, kHeight, 0xFFFFFFFF), 1);
    destroy(bitmap);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) EXPECT_EQ(pixel(other, x, y), 0xFFFFFFFFu);
    }
    EXPECT_TRUE(paddingUntouched(other));
    EXPECT_EQ(fill(nullptr, 0, 0, 1, 1, 0), 0);
    dlclose(library);
}

}  // namespace
}  // namespace quillmark
