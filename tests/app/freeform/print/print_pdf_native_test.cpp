// The print page through the built plug-in's PDF writer, judged by outside programs: qpdf checks
// the file, pdfinfo reads one A4 page, pdffonts finds the fonts embedded and pdftotext gives back
// the page's Latin texts.

#include <QRegularExpression>
#include <fstream>

#include "freeform/print/freeform_print_pdf.h"
#include "print_test_support.h"
#include "tests/app/export/report/pdf_plugin_fixture.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/support/outside_tools.h"

namespace quillmark::freeform {
namespace {

using namespace printtest;
using quillmark::testing::missingTool;
using quillmark::testing::runTool;
using quillmark::testing::ToolRun;

class PrintPageThroughPlugin : public quillmark::testing::PdfPluginFixture {};

TEST_F(PrintPageThroughPlugin, TheVectorPageIsAValidA4PdfWithItsTexts) {
    if (const QString tool = missingTool({"qpdf", "pdfinfo", "pdffonts", "pdftotext"});
        !tool.isEmpty()) {
        QM_OUTSIDE_TOOL_MISSING(tool.toStdString());
    }
    CanvasLayer square;
    square.order = 100;
    // closedPath takes drawing coordinates, the same corners the document has, and the context of
    // the workspace being painted maps them onto the page.
    square.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        const CanvasPaintContext context = activePaintContext(workspace);
        painter.setPen(QPen(QColor(0x1E, 0x40, 0xAF), 2));
        painter.setBrush(QColor(0xDB, 0xEA, 0xFE));
        painter.drawPath(context.closedPath({{0, 0}, {30, 0}, {30, 40}, {0, 40}}));
    };
    CanvasHarness h({square});
    h.ws().loadDocument(canvastest::documentWithPoints({{0, 0}, {30, 0}, {30, 40}, {0, 40}}),
                        FreeformWorkspace::Phase::drawing);
    // The Bangla signature note is printed too, but the text search at the end looks only for the
    // three Latin texts.
    const FreeformPrintPreset preset =
        presetWith(QStringLiteral("Plot Report 2025"), QStringLiteral("Mouza Rampur"),
                   QStringLiteral("Surveyor"), QString::fromUtf8("সার্ভেয়ারের স্বাক্ষর"));

    auto pdf = quillmark::testing::settle(freeformPrintPdf(h.ws(), preset), 60000);
    ASSERT_FALSE(pdf.hasError()) << quillmark::testing::errorText(pdf);
    const std::vector<std::uint8_t>& bytes = pdf.value();
    // Five bytes must be there before the range of the first five is built.
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
    // DCTDecode is the PDF filter for JPEG data, the form in which the picture fallback stores its
    // page.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("/DCTDecode"), std::string::npos)
        << "the vector page, not the picture fallback";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("print.pdf");
    {
        // The stream has its own block so that it is flushed and closed before the programs open
        // the file; binary mode keeps line-end bytes unchanged.
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const ToolRun check = runTool("qpdf", {"--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const ToolRun info = runTool("pdfinfo", {path});
    // The line end after the 1 keeps a count such as 12 from matching.
    EXPECT_TRUE(info.out.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.out.toStdString();

    const ToolRun fonts = runTool("pdffonts", {path});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.out.toStdString();
    // pdffonts prints a heading and a row of dashes first; what is left is one line per font.
    const QStringList lines = fonts.out.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty()) << "the texts are real text: " << fonts.out.toStdString();
    for (const QString& line : lines) {
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 5) << line.toStdString();
        // The columns are counted from the end because a font type such as CID TrueType holds a
        // space. The last five words are emb, sub, uni and the two numbers of the object ID, so in
        // a line of nine words the embedded flag is at index 4.
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "embedded: " << line.toStdString();
    }

    // The dash sends the text to standard output instead of a file.
    const ToolRun text = runTool("pdftotext", {path, "-"});
    ASSERT_EQ(text.exitCode, 0);
    for (const char* wanted : {"Plot Report 2025", "Mouza Rampur", "Surveyor"}) {
        EXPECT_TRUE(text.out.contains(QString::fromUtf8(wanted))) << wanted << "\n"
                                                                  << text.out.toStdString();
    }
}

}  // namespace
}  // namespace quillmark::freeform
