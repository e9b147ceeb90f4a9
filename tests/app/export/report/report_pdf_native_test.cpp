// A real report through the built plug-in's PDF writer, judged by outside programs: qpdf checks
// the file and counts its pages, pdftotext gives back the Latin texts and digits.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>

#include "export/report/calculator_report_pdf.h"
#include "export/report/pdf_render.h"
#include "pdf_plugin_fixture.h"
#include "tests/support/outside_tools.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Deriving an empty class gives these tests a suite name of their own while the set-up stays in
// the shared fixture.
class ReportThroughPlugin : public PdfPluginFixture {};

TEST_F(ReportThroughPlugin, AReportOfTwoPagesIsAValidPdfWithItsTexts) {
    if (const QString tool = missingTool({"qpdf", "pdftotext"}); !tool.isEmpty()) {
        QM_OUTSIDE_TOOL_MISSING(tool.toStdString());
    }
    CalculatorReportPdf report(0xFF0F766E, 0xFFCCFBF1, "ভূমি একক কনভার্টার", "example.org",
                               "example.org");
    report.setReportDate(QDate(2025, 1, 31));
    report.startPage();
    report.drawHeader("শতক–কাঠা–বিঘা–একর রূপান্তর", "ভূমি একক কনভার্টার");
    report.sectionTitle("# ইনপুট");
    report.keyValueRows({{"Plot", "Plot 1234"}, {"মোট জমি", "২৫ শতক"}});
    report.summaryCards({{"Acre", "0.25"}, {"Katha", "15.125"}}, 12);
    std::vector<std::vector<std::string>> rows;
    // The row count matters twice: it pushes the report onto a second page, and it yields the
    // totals passed below. The values sum to 7 × (0 + 1 + … + 44) = 7 × 990 = 6930, and 45 × 3.5
    // gives 157.5. Change it and the totals, the page count and the search for "Row 44" must
    // follow.
    for (int i = 0; i < 45; ++i) {
        rows.push_back({"Row " + std::to_string(i), std::to_string(i * 7), "৩.৫"});
    }
    report.table({{"Name", 2, ReportAlign::left},
                  {"Value", 1, ReportAlign::right},
                  {"শতক", 1, ReportAlign::centre}},
                 rows, {{"Total", "6930", "১৫৭.৫"}});
    report.closingNote("Estimated by Quillmark.");
    const std::vector<DrawingRecording> pages = report.finish();
    ASSERT_EQ(pages.size(), 2u);

    auto rendered = settle(renderVectorPdf(pages), 60000);
    // The error is checked first because the value read next exists only if rendering succeeded.
    ASSERT_FALSE(rendered.hasError()) << errorText(rendered);
    const std::vector<std::uint8_t>& bytes = rendered.value();
    // The prefix check copies five bytes, so anything shorter has to stop the test here.
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The folder and the file in it are removed when the QTemporaryDir goes out of scope, even if
    // an ASSERT ends the test early.
    const QString path = folder.filePath("report.pdf");
    {
        // The inner block closes the stream, which flushes it. Without that, qpdf could open a
        // file whose last bytes are still in the buffer.
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const ToolRun check = runTool("qpdf", {"--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const ToolRun count = runTool("qpdf", {"--show-npages", path});
    EXPECT_EQ(count.out.trimmed(), "2");

    // The final dash sends the text to standard output, where the run captures it.
    const ToolRun text = runTool("pdftotext", {"-layout", path, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.out.toStdString();
    for (const char* expected : {"Plot 1234", "example.org", "Row 0", "Row 44", "6930",
                                 "Estimated by Quillmark.", "0.25", "15.125"}) {
        EXPECT_TRUE(text.out.contains(QString::fromUtf8(expected))) << expected;
    }
    // The table broke between pages: its last row and the closing note are on page 2.
    const ToolRun second = runTool("pdftotext", {"-f", "2", "-l", "2", path, "-"});
    EXPECT_TRUE(second.out.contains("Row 44"));
    EXPECT_TRUE(second.out.contains("example.org")) << "the footer of the second page";
    EXPECT_FALSE(second.out.contains("Row 0\n"));
}

}  // namespace
