// The editor's output files opened by programs nobody here wrote: pngcheck reads the report
// page, the drawing picture and the Print Desk overlay; xmllint and ezdxf read the SVG and DXF
// bytes exactly as the editor hands them to the save step.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "outputs_test_support.h"
#include "tools/hand_sketch/editor/sketch_editor_outputs.h"

using namespace hsout;

namespace {

// The exit code starts at -1, so a run that gave no result cannot pass a check for 0.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end and gives its exit code with all it printed. Both channels are merged
// so that a failed expectation can show the program's error text, whichever channel it used.
ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished is also false when the program could not be started, so a tool that is not
    // installed gives exit code -1 and empty output, just like one that runs past 60 seconds.
    if (!process.waitForFinished(60000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Gives the path of the written file, or an empty string when it cannot be opened. The QFile
// closes as the function returns, so the bytes are flushed before another program reads them.
QString writeTemp(const QTemporaryDir& dir, const QString& name,
                  const std::vector<std::uint8_t>& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// A drawing with every kind of object and a Bengali legend.
SketchDocument richDrawing() {
    SketchDocument doc;
    // With a scale set, the square gets an area too although it has no written lengths.
    doc.feetPerUnit = 1;
    doc.report = {"রামপুর", "12", "7", "রহিম", "করিম", "নোট"};
    SketchPlot plot = measuredTriangle();
    plot.hatch = SketchHatch{"cross", "#475569", 10, 30, "dhani", ""};
    plot.fill = "#dcfce7";
    doc.plots.push_back(plot);
    doc.plots.push_back(plainSquare(60));
    SketchLine line =
        SketchLine::make("L", {SketchVertex::make(-10, 50), SketchVertex::make(90, 50)});
    line.text = "রাস্তা";
    doc.lines.push_back(line);
    SketchText text;
    // The ampersand and angle brackets must be escaped in the SVG, or xmllint would reject the
    // file.
    text.text = "উত্তর & <খাল>";
    text.x = 20;
    text.y = -20;
    text.leader = Vec2{20, -2};
    doc.texts.push_back(text);
    SketchMark mark = SketchMark::make("north", 20, 100, -10);
    mark.label = "N";
    doc.marks.push_back(mark);
    return doc;
}

}  // namespace

TEST(SketchOutputsInterop, PngcheckReadsEveryPicture) {
    quillmark::testing::ensureApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SketchDocument doc = richDrawing();
    const auto report = renderSketchReportPage(doc);
    const auto picture = renderSketchPicture(doc);
    ASSERT_TRUE(report);
    ASSERT_TRUE(picture);
    const auto handoff = buildSketchPrintDeskHandoff(doc, "t");
    ASSERT_TRUE(handoff);
    // This value is null for a drawing that needs no overlay, and get would then throw. The filled
    // plot and the mark in richDrawing make sure there is one.
    const std::string url = (*handoff)["drawing"]["mapImageDataUrl"].get<std::string>();
    // 22 is the length of "data:image/png;base64,", so only the base64 part is decoded.
    const QByteArray overlay = QByteArray::fromBase64(QByteArray::fromStdString(url.substr(22)));
    const std::vector<std::uint8_t> overlayBytes(overlay.begin(), overlay.end());
    // The list needs one pair type throughout, which is why the overlay was copied from its
    // QByteArray into a vector like the other two.
    for (const auto& [name, bytes] : {std::pair{QStringLiteral("report.png"), *report},
                                      std::pair{QStringLiteral("picture.png"), *picture},
                                      std::pair{QStringLiteral("overlay.png"), overlayBytes}}) {
        const QString path = writeTemp(dir, name, bytes);
        const ToolRun check = run("pngcheck", {path});
        EXPECT_EQ(check.exitCode, 0) << name.toStdString() << ": " << check.output.toStdString();
        EXPECT_TRUE(check.output.contains("OK")) << check.output.toStdString();
    }
}

TEST(SketchOutputsInterop, SavedSvgAndDxfOpenInOutsideReaders) {
    EditorFixture f;
    f.editor->document = richDrawing();
    // The two runs go one after the other, so files[0] is the SVG and files[1] the DXF. The
    // "share:" answer leaves through the share hook, which records into the same list.
    ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer("svg", "নকশা")));
    ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer("share:dxf", "নকশা")));
    ASSERT_EQ(f.files.size(), 2u);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString svg = writeTemp(dir, "sketch.svg", f.files[0].bytes);
    const ToolRun lint = run("xmllint", {"--noout", svg});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    const ToolRun render = run("rsvg-convert", {"-o", dir.filePath("sketch-svg.png"), svg});
    EXPECT_EQ(render.exitCode, 0) << render.output.toStdString();

    const QString dxf = writeTemp(dir, "sketch.dxf", f.files[1].bytes);
    // The script exits with 1 when the audit finds errors or the model space is empty, so a file
    // that opens but holds no drawing fails as well. With -c, sys.argv[1] is the DXF path. A
    // failed import also ends with a nonzero code.
    const ToolRun audit =
        run("/usr/bin/python3",
            {"-c",
             "import sys, ezdxf\n"
             "from ezdxf import recover\n"
             "d, auditor = recover.readfile(sys.argv[1])\n"
             "print(len(auditor.errors), len(d.modelspace()))\n"
             "sys.exit(1 if auditor.has_errors or len(d.modelspace()) == 0 else 0)\n",
             dxf});
    EXPECT_EQ(audit.exitCode, 0) << audit.output.toStdString();
}
