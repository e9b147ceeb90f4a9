// The PDF and SVG files the assembled Freeform page saves, opened by programs nobody here wrote:
// the PDF (made by the built plug-in's PDF writer, as the program makes it) by qpdf and pdfinfo,
// the SVG by xmllint and rsvg-convert. A missing program fails.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "freeform/print/freeform_outputs.h"
#include "storage/files/saved_exports.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/freeform/assembly/kept_outputs.h"
#include "tests/app/freeform/assembly/native_calls.h"
#include "tests/app/freeform/assembly/plugin_routes.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::pumpUntil;
using testing::AssembledDividerPage;
using testing::findShown;
using testing::keepOutput;

struct ProgramRun {
    int exitCode = -1;
    QString output;
};

// Blocks for up to 120 seconds. waitForFinished is also false when the program could not start, so
// that case and a timeout both come back as -1, which fails the callers' checks for 0.
ProgramRun runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Error text joins normal output in one stream, so a failed check can print what the program
    // complained about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("%1 did not run").arg(program)};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

class FreeformDividerOutputs : public AssembledDividerPage {
  protected:
    void SetUp() override {
        AssembledDividerPage::SetUp();
        storage::setSaveFeedback(nullptr);
        // This channel is not among those routed to the plug-in, so a save stops at the scripted
        // side, which records its bytes and answers this fixed path.
        native.reply(
            "quillmark/app_dir", "saveToDownloads",
            embedding::EncodableValue(embedding::EncodableMap{{"path", "/d/Quillmark/saved"}}));
        // start() takes the messenger in use at this moment as its fallback, so it has to follow
        // the base set-up.
        ASSERT_TRUE(plugin.start());
    }
    void TearDown() override {
        AssembledDividerPage::TearDown();
        // Comes after the base teardown, which thus still runs with the router and engine alive;
        // stop() destroys both.
        plugin.stop();
    }

    // Waits for save number `n` and answers its bytes.
    QByteArray saved(int n) {
        // `n` counts all saves of the test, and the match is exact: an extra save fails just as a
        // missing one does. The bytes come from the newest call, so each save must be read before
        // the next is triggered.
        EXPECT_TRUE(pumpUntil([&] { return native.count("saveToDownloads") == n; }, 60000));
        return testing::bytesArgument(native, "saveToDownloads");
    }

    void expectValidPdf(const QByteArray& pdf, const std::string& name) {
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        // DCTDecode is PDF's filter for JPEG data.
        EXPECT_FALSE(pdf.contains("/DCTDecode")) << "the vector page, not the picture fallback";
        const QString path = keepOutput(dir, name, pdf);
        // qpdf exits with 3 for mere warnings, so expecting 0 rejects those too.
        const ProgramRun check =
            runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
        EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
        const ProgramRun info = runProgram(QStringLiteral("pdfinfo"), {path});
        ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
        // The line break after the 1 matters: without it a count of 10 or 12 would also match.
        EXPECT_TRUE(info.output.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
            << info.output.toStdString();
        EXPECT_TRUE(info.output.contains(QStringLiteral("(A4)")))
            << "an A4 page: " << info.output.toStdString();
    }

    // Members are destroyed in reverse order, so the plug-in routes go before the scripted side
    // they fall back to.
    quillmark::testing::ScriptedNative native;
    testing::BuiltPluginRoutes plugin;
    QTemporaryDir dir;
};

TEST_F(FreeformDividerOutputs, TheHubsPdfAndSvgOpenInOutsidePrograms) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-print")));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("print-save-pdf")));
    // Waiting comes first because the mime and filename reads below also look at the newest call.
    const QByteArray pdf = saved(1);
    EXPECT_EQ(testing::textArgument(native, "saveToDownloads", "mime"), "application/pdf");
    const std::string pdfName = testing::textArgument(native, "saveToDownloads", "filename");
    EXPECT_TRUE(QString::fromStdString(pdfName).endsWith(QStringLiteral("-freeform.pdf")))
        << pdfName;
    ASSERT_NO_FATAL_FAILURE(expectValidPdf(pdf, pdfName));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("print-save-svg")));
    const QByteArray svg = saved(2);
    EXPECT_EQ(testing::textArgument(native, "saveToDownloads", "mime"), "image/svg+xml");
    const std::string svgName = testing::textArgument(native, "saveToDownloads", "filename");
    // Anchored at both ends, so a prefix or an added copy number fails; only the digit pattern is
    // checked, not that it forms a real date.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^freeform-vector-\\d{4}-\\d\\d-\\d\\d\\.svg$"))
                    .match(QString::fromStdString(svgName))
                    .hasMatch())
        << svgName;
    EXPECT_TRUE(
        svg.contains("<metadata>{&quot;source&quot;:&quot;freeform_divider&quot;,"
                     "&quot;version&quot;:1}</metadata>"));
    // Painted through the SVG canvas: every element carries its own transform and opacity, the
    // triangle's labels stay text in the Bengali font, and no image placeholder is left.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("<path d=\"M [^\"]+\" fill=\"none\" stroke=\"#[0-9a-f]{6}\" "
                                   "stroke-width=\"[^\"]+\" stroke-linecap=\"\\w+\" "
                                   "stroke-linejoin=\"\\w+\" transform=\"matrix\\("))
                    .match(QString::fromUtf8(svg))
                    .hasMatch());
    // Matches across two attributes: the font value must end in this family and text-anchor must
    // follow it directly.
    EXPECT_TRUE(svg.contains("px SolaimanLipi\" text-anchor=")) << "labels are kept as text";
    EXPECT_FALSE(svg.contains("@@as-img-"));
    // Numbers carry at most 4 decimals (outside the embedded pictures' Base64).
    QString markup = QString::fromUtf8(svg);
    markup.remove(QRegularExpression(QStringLiteral("data:image/[a-z]+;base64,[A-Za-z0-9+/=]*")));
    // Keeps the next check from passing on whole numbers alone: 12.345 or 0.1234 before a
    // delimiter satisfies it, 12.5 does not.
    EXPECT_TRUE(markup.contains(QRegularExpression(QStringLiteral("\\d\\.\\d{3,4}[ \"),]"))))
        << "the drawing has fractional coordinates";
    // Five or more decimals, such as 0.12345, match here, and the failure message shows the number
    // found.
    const QRegularExpressionMatch longNumber =
        QRegularExpression(QStringLiteral("\\d\\.\\d{5,}")).match(markup);
    EXPECT_FALSE(longNumber.hasMatch()) << longNumber.captured().toStdString();
    const QString svgPath = keepOutput(dir, svgName, svg);
    // With --noout the file is only parsed, so this proves well-formed XML and not a correct
    // drawing.
    const ProgramRun lint =
        runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svgPath});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    const QString pngPath = dir.filePath(QStringLiteral("svg.png"));
    // No size is passed, so the picture takes its dimensions from the SVG itself.
    const ProgramRun render =
        runProgram(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), pngPath, svgPath});
    ASSERT_EQ(render.exitCode, 0) << render.output.toStdString();
    const QImage picture(pngPath);
    // Also stops the test when the PNG did not load, since a null image has size 0 by 0.
    ASSERT_EQ(picture.size(), QSize(1131, 1600));
    // The triangle's outline is painted: some pixel is not transparent.
    bool painted = false;
    // Samples every fourth pixel both ways, 283 by 400 points at this size, and stops at the first
    // painted one. rsvg-convert leaves the background transparent, so a blank drawing yields alpha
    // 0 throughout.
    for (int y = 0; y < picture.height() && !painted; y += 4) {
        for (int x = 0; x < picture.width() && !painted; x += 4) {
            painted = qAlpha(picture.pixel(x, y)) > 0;
        }
    }
    EXPECT_TRUE(painted);
}

TEST_F(FreeformDividerOutputs, TheSavePdfCommandWritesAValidPdfOfTheDrawing) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    auto done = ws->runCommand("print.savePdf", canvas);
    // Completion covers failure as well, hence the separate error check after it.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }, 60000));
    ASSERT_FALSE(done.hasError());
    // The scripted side belongs to the fixture and is new for each test, so counting starts again
    // at 1.
    const QByteArray pdf = saved(1);
    ASSERT_NO_FATAL_FAILURE(expectValidPdf(pdf, "command.pdf"));
    // Here the whole name is compared, stem included, where the button test checks just the
    // ending.
    EXPECT_EQ(testing::textArgument(native, "saveToDownloads", "filename"),
              sanitizeFileStem(*ws) + "-freeform.pdf");
}

}  // namespace
}  // namespace quillmark::freeform
