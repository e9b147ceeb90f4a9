// The engine binding when the library is missing or incomplete, and once it is put back. A
// process binds the engine once for good, so this runs as its own test program.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>
#include <string>

#include "plugin/core/channel_arguments.h"
#include "plugin/pdf/host/pdf_host_protocol.h"
#include "plugin/pdf/pdf_document.h"
#include "plugin/pdf/pdf_engine_api.h"
#include "tests/plugin/pdf/pdf_fixtures.h"
#include "tests/support/built_files.h"

namespace quillmark {
namespace {

using namespace pdftest;

std::string openFailure(const std::function<void()>& open) {
    try {
        open();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(opened)";
}

TEST(PdfEngineMissingTest, EveryUseFailsUntilTheLibraryIsPutBack) {
    const QString built = QFile::decodeName((binFolder() + kPdfRasterLibraryFile).c_str());
    if (!QFile::exists(built)) GTEST_SKIP() << "the PDF engine library is not built";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    setPdfEngineFolderForTesting(QFile::encodeName(folder.path()).toStdString());
    const QString target = QDir(folder.path()).filePath(kPdfRasterLibraryFile);
    // The engine runs in its host process, which stays; the library is what goes missing.
    const QString host = QDir(folder.path()).filePath(pdfhost::kHostProgramFile);
    ASSERT_TRUE(
        QFile::copy(QFile::decodeName((binFolder() + pdfhost::kHostProgramFile).c_str()), host));
    const std::string pdfPath = folder.path().toStdString() + "/page.pdf";
    writeBytes(pdfPath, numberedPdf(1, 100, 100));

    const auto fromBytes = [] { PdfDocument::openBytes(numberedPdf(1, 100, 100)); };
    const auto fromFile = [&] { PdfDocument::openFile(utf8ToWide(pdfPath)); };

    // No file at all, twice: each use tries again.
    EXPECT_EQ(openFailure(fromBytes), "PDF engine unavailable");
    EXPECT_EQ(openFailure(fromFile), "PDF engine unavailable");

    // A library without the entry points.
    const QString incomplete =
        QFile::decodeName(quillmark::build_output::builtFile(INCOMPLETE_ENGINE_PATH).c_str());
    ASSERT_TRUE(QFile::copy(incomplete, target));
    EXPECT_EQ(openFailure(fromBytes), "PDF engine unavailable");
    ASSERT_TRUE(QFile::remove(target));

    // Put back: the next use binds, without a restart.
    ASSERT_TRUE(QFile::copy(built, target));
    EXPECT_EQ(openFailure(fromFile), "(opened)");
    auto document = PdfDocument::openBytes(numberedPdf(2, 100, 100));
    EXPECT_EQ(document->pageCount(), 2);
    document->loadPage(1);
    RgbaImage image = whiteImage(100, 100);
    document->renderCurrentPage(image, 1, 1, 0, 0);
    EXPECT_EQ(pixelAt(image, 25, 15), 0x000000FFu);

    // Bound for good: the file may go now.
    ASSERT_TRUE(QFile::remove(target));
    EXPECT_EQ(openFailure(fromBytes), "(opened)");
}

TEST(PdfEngineMissingTest, WithoutItsHostProgramTheEngineIsUnavailable) {
    const QString built = QFile::decodeName((binFolder() + kPdfRasterLibraryFile).c_str());
    if (!QFile::exists(built)) GTEST_SKIP() << "the PDF engine library is not built";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(built, QDir(folder.path()).filePath(kPdfRasterLibraryFile)));
    setPdfEngineFolderForTesting(QFile::encodeName(folder.path()).toStdString());
    EXPECT_EQ(openFailure([] { PdfDocument::openBytes(numberedPdf(1, 100, 100)); }),
              "PDF engine unavailable");
    // With the host beside it, the same folder serves.
    ASSERT_TRUE(QFile::copy(QFile::decodeName((binFolder() + pdfhost::kHostProgramFile).c_str()),
                            QDir(folder.path()).filePath(pdfhost::kHostProgramFile)));
    EXPECT_EQ(openFailure([] { PdfDocument::openBytes(numberedPdf(1, 100, 100)); }), "(opened)");
    setPdfEngineFolderForTesting("");
}

}  // namespace
}  // namespace quillmark
