// The khatian report rendered by the built plug-in's PDF writer, judged by outside programs:
// qpdf checks the file and counts its pages, pdfinfo reads the page size and pdftotext gives back
// the texts.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>

#include "calculators/khatian/khatian_report_pdf.h"
#include "export/report/pdf_render.h"
#include "khatian_test_data.h"
#include "tests/app/export/report/pdf_plugin_fixture.h"
#include "tests/support/outside_tools.h"

using namespace quillmark;
using namespace quillmark::khatian;
using namespace quillmark::testing;

namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class KhatianReportThroughPlugin : public PdfPluginFixture {};

// Three owners with Latin names and thirty dags whose numbers start with a Latin letter (their
// digits are printed in Bengali).
KhatianAnalysisResult sampleAnalysis() {
    // Only the owners of the shared draft are kept. Its dags are replaced by D101 to D130 (101 + j
    // for j from 0 to 29), enough rows to run past one page.
    KhatianDraft draft = khatian_test::threeOfFour();
    draft.dags.clear();
    for (int j = 0; j < 30; ++j) {
        const std::string number = "D" + std::to_string(101 + j);
        draft.dags.push_back(khatian_test::dag(number.c_str(), "Nal", "40", "50"));
    }
    KhatianAnalysisOutcome outcome =
        analyzeKhatian(draft, ReporterInfo{"Rahim Uddin", "Surveyor", "01711000000"},
                       QDateTime(QDate(2026, 12, 15), QTime(10, 30)));
    // std::get throws if the analysis ended in anything other than a result, so an unsuitable
    // sample fails at once instead of producing an empty report.
    return std::get<KhatianAnalysisResult>(std::move(outcome));
}

TEST_F(KhatianReportThroughPlugin, BothFormatsAreValidPdfsOnTheirPaper) {
    // An empty name means that all three programs were found.
    if (const QString tool = missingTool({"qpdf", "pdftotext", "pdfinfo"}); !tool.isEmpty()) {
        QM_OUTSIDE_TOOL_MISSING(tool.toStdString());
    }
    const KhatianAnalysisResult result = sampleAnalysis();
    struct Case {
        int format;
        KbPaper paper;
        double width;
        double height;
    };
    // Sizes in points: A4 upright is 210 by 297 mm, and legal on its side is 14 by 8.5 inches, so
    // 14 * 72 = 1008 and 8.5 * 72 = 612.
    const Case cases[] = {{1, KbPaper::a4, 595.2756, 841.8898}, {2, KbPaper::legal, 1008, 612}};
    for (const Case& c : cases) {
        const std::vector<DrawingRecording> pages =
            buildKhatianPdfPages(result, c.format, c.paper, QStringLiteral("example.org"));
        // The checks on the first and last page below make sense only if the report has more than
        // one.
        ASSERT_GE(pages.size(), 2u) << c.format;

        auto rendered = settle(renderVectorPdf(pages), 60000);
        ASSERT_FALSE(rendered.hasError()) << errorText(rendered);
        const std::vector<std::uint8_t>& bytes = rendered.value();
        // Guards the next line, which reads five bytes from the start.
        ASSERT_GT(bytes.size(), 4u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");

        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(khatianPdfFileName(result, c.format));
        {
            // The inner block closes the stream, so the file is fully written before the outside
            // programs open it.
            std::ofstream out(path.toStdString(), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        const ToolRun check = runTool("qpdf", {"--check", path});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        const ToolRun count = runTool("qpdf", {"--show-npages", path});
        // The page count in the file must equal the number of recordings handed to the writer, one
        // page for each.
        EXPECT_EQ(count.out.trimmed(), QString::number(pages.size())) << c.format;
        // The writer may round the media box to whole points.
        const ToolRun info = runTool("pdfinfo", {path});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                .match(info.out);
        ASSERT_TRUE(size.hasMatch()) << info.out.toStdString();
        EXPECT_NEAR(size.captured(1).toDouble(), c.width, 1) << c.format;
        EXPECT_NEAR(size.captured(2).toDouble(), c.height, 1) << c.format;

        const ToolRun text = runTool("pdftotext", {"-layout", path, "-"});
        ASSERT_EQ(text.exitCode, 0) << text.out.toStdString();
        // D101 is looked for as D১০১, since the digits are printed in Bengali. The page label
        // stops after the slash because the total differs between formats.
        for (const char* expected :
             {"example.org", "Owner A", "Owner B", "Owner C", "D১০১", "D১৩০", "পৃষ্ঠা ১ / "}) {
            EXPECT_TRUE(text.out.contains(QString::fromUtf8(expected)))
                << c.format << " " << expected;
        }
        // The last page carries its number of the count; the table broke before the last dag.
        const QString last = QString::number(pages.size());
        // The last page must show the total twice, as its own number and as the count; with 3
        // pages that reads ৩ / ৩.
        const QString lastNumber = bn(static_cast<std::int64_t>(pages.size()));
        const ToolRun lastPage = runTool("pdftotext", {"-f", last, "-l", last, path, "-"});
        EXPECT_TRUE(lastPage.out.contains(QStringLiteral("পৃষ্ঠা ") + lastNumber +
                                          QStringLiteral(" / ") + lastNumber))
            << c.format;
        EXPECT_TRUE(lastPage.out.contains("example.org")) << c.format;
        const ToolRun firstPage = runTool("pdftotext", {"-f", "1", "-l", "1", path, "-"});
        // D130 is the last dag. Its absence from the first page, where D101 does stand, shows that
        // the table really continues on a later page.
        EXPECT_FALSE(firstPage.out.contains(QStringLiteral("D১৩০"))) << c.format;
        EXPECT_TRUE(firstPage.out.contains(QStringLiteral("D১০১"))) << c.format;
        // The reporter's name is required in format 1 only; nothing is claimed about it for format
        // 2.
        if (c.format == 1) {
            EXPECT_TRUE(text.out.contains("Rahim Uddin"));
        }
    }
}

}  // namespace
