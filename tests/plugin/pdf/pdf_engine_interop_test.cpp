// The engine against outside programs: documents encrypted by qpdf, PNG files judged by pngcheck
// and renderings compared with pdftoppm's.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "plugin/core/channel_arguments.h"
#include "plugin/pdf/pdf_document.h"
#include "tests/plugin/core/plugin_test_support.h"
#include "tests/plugin/pdf/pdf_fixtures.h"
#include "tests/support/outside_tools.h"

namespace quillmark {
namespace {

using embedding::EncodableValue;
using namespace pdftest;

// Turns an outcome into text so a test can compare the exact message. Returning a marker when
// nothing is thrown makes an unexpected success show up as a readable mismatch. Only exceptions
// derived from std::exception are caught; others go on to the test framework.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

// Each test gets its own fixture object and so its own folder, which lets several tests reuse
// names such as plain.pdf without meeting each other's files.
class PdfEngineInteropTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests can
        // use the engine and the folder without checking again.
        if (!useBuiltEngine()) GTEST_SKIP() << "the PDF engine library is not built";
        ASSERT_TRUE(folder_.isValid());
    }
    // Returns UTF-8, which is why the tests pass the result through utf8ToWide before openFile.
    std::string path(const std::string& name) const {
        return QDir(folder_.path()).filePath(QString::fromStdString(name)).toStdString();
    }
    // Deletes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir folder_;
};

TEST_F(PdfEngineInteropTest, UserPasswordIsRequiredOwnerPasswordIsNot) {
    if (!toolAvailable("qpdf")) QM_OUTSIDE_TOOL_MISSING("qpdf");
    const std::string plain = path("plain.pdf");
    writeBytes(plain, numberedPdf(2, 200, 100));
    const std::string locked = path("locked.pdf");
    const std::string ownerOnly = path("owner-only.pdf");
    ASSERT_EQ(runTool("qpdf", {"--encrypt", "user", "owner", "256", "--", plain, locked}).exitCode,
              0);
    ASSERT_EQ(runTool("qpdf", {"--encrypt", "", "owner", "256", "--", plain, ownerOnly}).exitCode,
              0);

    EXPECT_EQ(failureOf([&] { PdfDocument::openFile(utf8ToWide(locked)); }),
              "Password required to access document");
    // Opening from memory must refuse with the same message as opening from disk.
    EXPECT_EQ(failureOf([&] { PdfDocument::openBytes(readBytes(locked)); }),
              "Password required to access document");

    // No password is passed here, so the open succeeds only if the engine does not ask for one.
    auto document = PdfDocument::openFile(utf8ToWide(ownerOnly));
    EXPECT_EQ(document->pageCount(), 2);
    // Page indexes start at 0, so this is the second and last page. renderCurrentPage draws
    // whichever page was loaded last.
    document->loadPage(1);
    RgbaImage image = whiteImage(200, 100);
    document->renderCurrentPage(image, 1, 1, 0, 0);
    EXPECT_EQ(pixelAt(image, 25, 15), 0x000000FFu);
    // On page 0 the square covers this spot, so white here shows that the second page was drawn
    // and not the first.
    EXPECT_EQ(pixelAt(image, 15, 15), 0xFFFFFFFFu);
}

TEST_F(PdfEngineInteropTest, FormFieldsFlattenInEncryptedDocumentsToo) {
    if (!toolAvailable("qpdf")) QM_OUTSIDE_TOOL_MISSING("qpdf");
    const std::string plain = path("form.pdf");
    writeBytes(plain, annotatedPdf());
    const std::string encrypted = path("form-owner.pdf");
    // This uses AES with a 128-bit key, a different scheme from the 256-bit one in the password
    // test.
    ASSERT_EQ(
        runTool("qpdf", {"--encrypt", "", "owner", "128", "--use-aes=y", "--", plain, encrypted})
            .exitCode,
        0);
    auto document = PdfDocument::openFile(utf8ToWide(encrypted));
    document->loadPage(0);
    RgbaImage image = whiteImage(200, 200);
    document->renderCurrentPage(image, 1, 1, 0, 0);
    // The buffer started out white, so opaque blue can only come from drawing.
    EXPECT_EQ(pixelAt(image, 150, 60), 0x0000FFFFu);
    EXPECT_EQ(pixelAt(image, 50, 160), 0xFFFFFFFFu);
}

TEST_F(PdfEngineInteropTest, LinearizedDocumentsOpenAndRenderAsTheirPlainForm) {
    // The renderer reads a linearized document as an ordinary file: the same pages, drawn alike.
    if (!toolAvailable("qpdf")) GTEST_SKIP() << "qpdf is not installed";
    const std::string plain = path("plain.pdf");
    writeBytes(plain, numberedPdf(3, 200, 100));
    const std::string linearized = path("linearized.pdf");
    ASSERT_EQ(runTool("qpdf", {"--linearize", plain, linearized}).exitCode, 0);
    // Has qpdf confirm the file's linearization first, so that the checks below really exercise
    // such a file.
    ASSERT_EQ(runTool("qpdf", {"--check-linearization", linearized}).exitCode, 0);
    // Both documents are opened before the first pass of the loop and stay open together until it
    // ends.
    for (const auto& document : {PdfDocument::openFile(utf8ToWide(linearized)),
                                 PdfDocument::openBytes(readBytes(linearized))}) {
        ASSERT_EQ(document->pageCount(), 3);
        for (int32_t page = 0; page < 3; ++page) {
            document->loadPage(page);
            EXPECT_EQ(document->pageWidth(), 200);
            RgbaImage image = whiteImage(200, 100);
            document->renderCurrentPage(image, 1, 1, 0, 0);
            // Page i has its black square 10 points further right than page i - 1.
            EXPECT_EQ(pixelAt(image, 15 + 10 * page, 15), 0x000000FFu) << page;
            // This is where the previous page's square was sampled: for page 2, x is 25, the black
            // spot of page 1. A page drawn under the wrong index therefore fails.
            EXPECT_EQ(pixelAt(image, 5 + 10 * page, 15), 0xFFFFFFFFu) << page;
        }
    }
}

TEST_F(PdfEngineInteropTest, RenderingAgreesWithPdftoppm) {
    if (!toolAvailable("pdftoppm")) QM_OUTSIDE_TOOL_MISSING("pdftoppm");
    PageSpec page{300, 200, ""};
    page.content = fillRect(page, 0, 0, 300, 200, 1, 1, 1) +
                   fillRect(page, 40, 30, 120, 90, 1, 0, 0) +
                   fillRect(page, 200, 120, 280, 180, 0, 0, 1);
    const std::string file = path("page.pdf");
    writeBytes(file, pagesPdf({page}));
    // 144 dpi is two pixels per point, so the 300 by 200 page becomes 600 by 400. With -singlefile
    // the output is poppler.png, with no page number added.
    ASSERT_EQ(
        runTool("pdftoppm", {"-r", "144", "-png", "-singlefile", file, path("poppler")}).exitCode,
        0);
    const QImage reference(QString::fromStdString(path("poppler.png")));
    // An image that failed to load has size 0 by 0, so this also stops the test before the loop
    // reads pixels that don't exist.
    ASSERT_EQ(reference.size(), QSize(600, 400));

    auto document = PdfDocument::openFile(utf8ToWide(file));
    document->loadPage(0);
    RgbaImage image = whiteImage(600, 400);
    // A scale of 2 matches the 144 dpi reference, so pixels can be compared one to one.
    document->renderCurrentPage(image, 2, 2, 0, 0);
    int differing = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x) {
            const QRgb theirs = reference.pixel(x, y);
            const uint32_t ours = pixelAt(image, x, y);
            // Red sits in the top byte of our pixel and alpha in the lowest, which is left out of
            // the comparison. The casts to int let the difference go negative before abs.
            const int dr = std::abs(int(ours >> 24) - qRed(theirs));
            const int dg = std::abs(int((ours >> 16) & 0xFF) - qGreen(theirs));
            const int db = std::abs(int((ours >> 8) & 0xFF) - qBlue(theirs));
            if (std::max({dr, dg, db}) > 64) ++differing;
        }
    }
    // Edges may be anti-aliased differently; nothing else may differ.
    EXPECT_LT(differing, 2 * (160 + 120 + 160 + 120));
}

TEST_F(PdfEngineInteropTest, RegionPngAndDifferencePicturesPassPngcheck) {
    if (!toolAvailable("pngcheck")) QM_OUTSIDE_TOOL_MISSING("pngcheck");
    test::PluginHost host(false);
    const test::Answer region = host.call(
        "quillmark/pdf_region", "renderRegion",
        test::map({{"bytes", EncodableValue(annotatedPdf())}, {"outW", 300}, {"outH", 300}}));
    ASSERT_TRUE(region.ok()) << region.message;
    const std::string png = path("region.png");
    writeBytes(png, region.value.as<std::vector<uint8_t>>());
    const auto [regionCode, regionReport] = runTool("pngcheck", {"-v", png});
    EXPECT_EQ(regionCode, 0) << regionReport;
    // Opaque pages come out as RGB without alpha.
    EXPECT_NE(regionReport.find("RGB"), std::string::npos) << regionReport;
    // "RGB" is also found inside "RGB+alpha", so the check above would pass for either; this one
    // tells them apart.
    EXPECT_EQ(regionReport.find("RGB+alpha"), std::string::npos) << regionReport;

    const std::string a = path("a.pdf");
    const std::string b = path("b.pdf");
    writeBytes(a, numberedPdf(2, 200, 100));
    writeBytes(b, numberedPdf(3, 200, 100));
    // The "diff" argument is a prefix: "-p", the page number counted from 1 and ".png" are added
    // to it.
    const test::Answer diff =
        host.call("quillmark/windows", "pdfRasterDiff",
                  test::map({{"a", a}, {"b", b}, {"dpi", 100}, {"diff", path("d")}}));
    ASSERT_TRUE(diff.ok()) << diff.message;
    for (const char* name : {"d-p1.png", "d-p2.png"}) {
        const auto [code, report] = runTool("pngcheck", {path(name)});
        EXPECT_EQ(code, 0) << name << ": " << report;
    }
    // Page 3 exists only in b, so there is no pair to compare and no picture is expected.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("d-p3.png"))));
}

}  // namespace
}  // namespace quillmark
