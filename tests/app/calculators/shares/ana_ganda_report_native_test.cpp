// An ana-ganda report through the built plug-in's PDF writer, judged by outside programs: qpdf
// checks the file and counts its pages, pdftotext gives back the Latin texts of each page.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>

#include "calculators/shares/ana_ganda_report.h"
#include "export/report/pdf_render.h"
#include "tests/app/export/report/pdf_plugin_fixture.h"
#include "tests/support/outside_tools.h"

using namespace quillmark;
using namespace quillmark::calc;
using namespace quillmark::testing;

namespace {

class AnaGandaReportThroughPlugin : public PdfPluginFixture {};

TEST_F(AnaGandaReportThroughPlugin, AManyOwnerCheckIsAValidPdfWithEveryOwner) {
    if (const QString tool = missingTool({"qpdf", "pdftotext"}); !tool.isEmpty()) {
        QM_OUTSIDE_TOOL_MISSING(tool.toStdString());
    }
    std::vector<ReportCoSharer> owners;
    for (int i = 1; i <= 60; ++i) {
        owners.push_back({QStringLiteral("Owner%1").arg(i), AnaGandaShare{0, 5, 1, 1, 7}});
    }
    const KhatianReportInfo info{QStringLiteral("BRS"), QStringLiteral("Khatian-1234"),
                                 QStringLiteral("Mirpur")};
    const std::vector<DrawingRecording> pages = khatianCheckReport(info, owners, "example.org");
    ASSERT_GE(pages.size(), 3u);

    auto rendered = settle(renderVectorPdf(pages), 60000);
    ASSERT_FALSE(rendered.hasError()) << errorText(rendered);
    const std::vector<std::uint8_t>& bytes = rendered.value();
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(anaGandaReportFileName(1));
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const ToolRun check = runTool("qpdf", {"--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const ToolRun count = runTool("qpdf", {"--show-npages", path});
    EXPECT_EQ(count.out.trimmed(), QString::number(pages.size()));

    const ToolRun text = runTool("pdftotext", {path, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.out.toStdString();
    for (const char* expected : {"BRS", "Khatian-1234", "Mirpur", "example.org"}) {
        EXPECT_TRUE(text.out.contains(QString::fromUtf8(expected))) << expected;
    }
    // The Bengali texts come back too: the section, each owner's decimal share (1,287 til of
    // 76,800) and the excess of 60 × 1,287 = 77,220 til over 16 ana, 420 til = 1 ganda 3 kora.
    for (const char* expected :
         {"# খতিয়ান যাচাই (১৬ আনা)", "চিহ্নের ব্যাখ্যা", "০.০১৬৭৫৮", "০আ ১গ ৩ক ০ক্র ০তি"}) {
        EXPECT_TRUE(text.out.contains(QString::fromUtf8(expected))) << expected;
    }
    // Every owner is in the table and in the legend: twice in all.
    for (int i = 1; i <= 60; ++i) {
        const QRegularExpression name(QStringLiteral("\\bOwner%1\\b").arg(i));
        EXPECT_EQ(text.out.count(name), 2) << i;
    }
    // The details are on the first page only; the footer's web address is on every page.
    for (qsizetype k = 1; k <= static_cast<qsizetype>(pages.size()); ++k) {
        const QString number = QString::number(k);
        const ToolRun page = runTool("pdftotext", {"-f", number, "-l", number, path, "-"});
        ASSERT_EQ(page.exitCode, 0) << k;
        EXPECT_TRUE(page.out.contains("example.org")) << k;
        EXPECT_EQ(page.out.contains("Khatian-1234"), k == 1) << k;
    }
}

}  // namespace
