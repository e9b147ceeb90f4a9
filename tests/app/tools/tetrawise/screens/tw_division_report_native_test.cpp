// The division report rendered by the built plug-in's PDF writer, judged by qpdf, pdffonts and
// pdftotext: a valid file whose pages carry the Latin texts and numbers of the report, its bold
// Latin texts in a bold face.
#include <QDate>
#include <QTemporaryDir>
#include <fstream>

#include "export/report/pdf_render.h"
#include "tests/app/export/report/pdf_plugin_fixture.h"
#include "tests/support/outside_tools.h"
#include "tools/tetrawise/screens/tw_division_report.h"

namespace quillmark::tetrawise {
namespace {

using testing::missingTool;
using testing::PdfPluginFixture;
using testing::runTool;
using testing::settle;
using testing::ToolRun;

// Fills in by hand a solver holding a 100 by 100 ft plot already divided into 40 strips, records
// the report as drawing pages, renders them to PDF bytes and saves those in a temporary folder.
// The outside tools all read that one saved file, and the number of recorded pages is the
// reference for both the page count and the last-page check.
class TwDivisionReportThroughPlugin : public PdfPluginFixture {};

TEST_F(TwDivisionReportThroughPlugin, ALongDivisionIsAValidPdfWithItsTexts) {
    // An empty name means every tool was found; this comes first because all later checks on the
    // file rest on their output.
    if (const QString tool = missingTool({"qpdf", "pdftotext", "pdffonts"}); !tool.isEmpty()) {
        QM_OUTSIDE_TOOL_MISSING(tool.toStdString());
    }
    TwSolver solver;
    solver.state.coords = {{"A", {0, 0}}, {"B", {100, 0}}, {"C", {100, 100}}, {"D", {0, 100}}};
    solver.state.sides = {{"N", 100}, {"E", 100}, {"S", 100}, {"W", 100}};
    solver.state.areaSqft = 10000;
    TwDivisionSpec spec;
    spec.count = 40;
    solver.state.division = spec;
    TwDivisionResult result;
    result.totalSqft = 10000;
    for (int i = 0; i < 40; ++i) {
        TwResultPart part;
        part.index = i;
        part.name = "Owner " + std::to_string(i + 1);
        part.color = "#2563EB";
        part.area = 250;
        // Strip i covers the full width and 2.5 ft of depth, so 100 × 2.5 gives the 250 set above.
        // The last one, i = 39, runs from 97.5 to 100, so the strips fill the plot without gaps.
        part.polygon = {{0, 2.5 * i}, {100, 2.5 * i}, {100, 2.5 * (i + 1)}, {0, 2.5 * (i + 1)}};
        result.parts.push_back(part);
    }
    solver.divisionResult = result;
    const std::vector<DrawingRecording> pages =
        recordTwDivisionReport(solver, "qm.example", QDate(2026, 1, 2));
    // A second page makes the footer check at the end read a continuation page.
    ASSERT_GE(pages.size(), 2u);

    auto rendered = settle(renderVectorPdf(pages), 60000);
    ASSERT_FALSE(rendered.hasError());
    const std::vector<std::uint8_t>& bytes = rendered.value();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QString::fromLatin1(kTwDivisionReportFileName));
    {
        // The inner block closes the stream, so the bytes are flushed before qpdf opens the path;
        // binary mode prevents newline translation.
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const ToolRun check = runTool("qpdf", {"--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const ToolRun count = runTool("qpdf", {"--show-npages", path});
    // Trimmed because qpdf ends the number with a newline.
    EXPECT_EQ(count.out.trimmed(), QString::number(pages.size()));
    const ToolRun text = runTool("pdftotext", {"-layout", path, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.out.toStdString();
    // "Owner 40" is the last part, so finding it shows the list was carried through to its end.
    for (const char* expected : {"Tetrawise", "qm.example", "Owner 1", "Owner 40", "A", "B"}) {
        EXPECT_TRUE(text.out.contains(QString::fromUtf8(expected))) << expected;
    }
    // The bold Latin texts of the report are set in the bold Latin face.
    const ToolRun fonts = runTool("pdffonts", {path});
    // A substring match, since pdffonts puts a tag before the name of a subset font.
    EXPECT_TRUE(fonts.out.contains("NotoSans-Bold")) << fonts.out.toStdString();
    // Pages count from 1 here, so the size itself names the last page.
    const ToolRun last = runTool("pdftotext", {"-f", QString::number(pages.size()), "-l",
                                               QString::number(pages.size()), path, "-"});
    EXPECT_TRUE(last.out.contains("Tetrawise Pro")) << "the footer of the last page";
}

}  // namespace
}  // namespace quillmark::tetrawise
