// The coordinate report rendered by the built plug-in's PDF writer: qpdf finds a valid file with
// the expected page count, pdffonts finds every font embedded and a bold face for the bold Latin
// titles, and pdftotext gives back the Latin texts and digits of the report.
#include <QTemporaryDir>
#include <fstream>

#include "primer_measure/report/coordinate_report_pdf.h"
#include "report_fixture.h"
#include "tests/app/export/report/pdf_plugin_fixture.h"
#include "tests/support/outside_tools.h"

namespace quillmark::plotreport {
namespace {

namespace qmt = quillmark::testing;

class CoordinatePdfNative : public qmt::PdfPluginFixture {};

TEST_F(CoordinatePdfNative, ReportFileIsAValidVectorPdf) {
    if (const QString tool = qmt::missingTool({"qpdf", "pdffonts", "pdftotext"}); !tool.isEmpty())
        QM_OUTSIDE_TOOL_MISSING(tool.toStdString());
    const ReportExportFile file =
        coordinatePdfFile(testing::fixtureEntries(), "Test Project", "Test Project 42");
    EXPECT_EQ(file.fileName, "Test Project-coordinates.pdf");
    EXPECT_EQ(file.mimeType, "application/pdf");
    auto rendered = qmt::settle(file.produceBytes(), 60000);
    ASSERT_FALSE(rendered.hasError()) << qmt::errorText(rendered);
    const auto& bytes = rendered.value();
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");

    QTemporaryDir folder;
    const QString path = folder.filePath("report.pdf");
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const qmt::ToolRun check = qmt::runTool("qpdf", {"--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_EQ(qmt::runTool("qpdf", {"--show-npages", path}).out.trimmed(), "1");

    const qmt::ToolRun fonts = qmt::runTool("pdffonts", {path});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.out.toStdString();
    const QStringList lines = fonts.out.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty()) << fonts.out.toStdString();
    for (const QString& line : lines) {
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 5) << line.toStdString();
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "embedded: " << line.toStdString();
    }
    // The bold headings and card titles ("১. North plot") set their Latin letters in a bold face.
    EXPECT_TRUE(fonts.out.contains("NotoSans-Bold")) << fonts.out.toStdString();

    const qmt::ToolRun text = qmt::runTool("pdftotext", {path, "-"});
    ASSERT_EQ(text.exitCode, 0);
    for (const char* wanted :
         {"Test Project 42", "Quillmark", "Primer Measure", "North plot", "Well", "X (", "B–C ~"}) {
        EXPECT_TRUE(text.out.contains(QString::fromUtf8(wanted))) << wanted << "\n"
                                                                  << text.out.toStdString();
    }
    // Bengali digits copy back as themselves.
    EXPECT_TRUE(text.out.contains(QString::fromUtf8("৭৮.৫৪০"))) << text.out.toStdString();
}

}  // namespace
}  // namespace quillmark::plotreport
