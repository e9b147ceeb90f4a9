// The sketch's files opened by programs nobody here wrote: GDAL's ogrinfo reads every DXF entity
// and layer and ezdxf's audit finds no error; the SVG is well-formed XML for xmllint and
// rsvg-convert renders it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/golden_file.h"
#include "tools/hand_sketch/document/sketch_dxf.h"
#include "tools/hand_sketch/document/sketch_svg.h"

namespace quillmark::sketch {
namespace {

struct SketchToolRun {
    // Keeps -1 when a tool could not be started or did not finish in time, so a test expecting 0
    // fails instead of passing by default.
    int exitCode = -1;
    QString output;
};

// Both output channels are merged so that a failed check can print the tool's error messages too.
// The wait of 60 seconds also returns false when the program cannot be started; that case and a
// timeout both give the default result with exit code -1.
SketchToolRun runOutsideTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// One sketch serves the SVG, golden file and DXF tests. A change to it alters the bytes compared
// with the golden file and may alter the layers and texts that the GDAL test looks for.
SketchDocument fixture() {
    SketchDocument doc;
    SketchPlot plot =
        SketchPlot::make("প্লট 1", {SketchVertex::make(0, 0), SketchVertex::make(60, 0),
                                   SketchVertex::make(60, 40), SketchVertex::make(0, 40)});
    plot.labels = {{0, "৬০′"}, {1, "40 ft"}};
    // Side 2 runs from (60, 40) back to (0, 40). The offset of 8 bows it by half of that at its
    // middle, to (30, 44).
    plot.curves = {{2, {0, 8}}};
    plot.hatch = SketchHatch{"cross", "#475569", 10, 30, "", ""};
    plot.showName = true;
    // This gives the plot's title, whose escaped form the GDAL test searches for.
    plot.dag = "১২";
    doc.plots.push_back(plot);
    SketchLine line =
        SketchLine::make("L", {SketchVertex::make(-10, 50), SketchVertex::make(70, 50)});
    line.text = "রাস্তা";
    doc.lines.push_back(line);
    SketchPoint a;
    // The dimension's ends name a plot and a corner by their ids instead of holding coordinates,
    // so the ids must be those of the plot already in the document.
    a.ref = SketchVertexRef{"plot", plot.id, plot.points[0].id};
    SketchPoint b;
    b.ref = SketchVertexRef{"plot", plot.id, plot.points[1].id};
    doc.dims.push_back(SketchDimension::make("dimension", {a, b}, "60"));
    SketchText text;
    text.text = "উত্তর পাশে খাল";
    text.x = 30;
    text.y = -20;
    text.leader = Vec2{30, -5};
    doc.texts.push_back(text);
    SketchMark north = SketchMark::make("north", 30, 80, -10);
    // The ampersand and the angle brackets must be escaped in the SVG, or xmllint would reject it.
    north.label = "N & <১>";
    doc.marks.push_back(north);
    return doc;
}

}  // namespace

// Gives the file's path, or an empty string when the file cannot be opened, which the caller has
// to check. The QFile closes on return, so the bytes are on disk before another program reads
// them.
QString writeTempFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

TEST(SketchSvgInterop, WellFormedAndRenders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeTempFile(dir, "sketch.svg", writeSketchSvg(fixture()));
    ASSERT_FALSE(path.isEmpty());
    const SketchToolRun lint = runOutsideTool("xmllint", {"--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    const QString png = dir.filePath(QStringLiteral("sketch.png"));
    const SketchToolRun render = runOutsideTool("rsvg-convert", {"-o", png, path});
    EXPECT_EQ(render.exitCode, 0) << render.output.toStdString();
    // The size is 0 for a file that does not exist as well, so this also catches a run that ends
    // with code 0 but writes nothing.
    EXPECT_GT(QFile(png).size(), 0);
}

// The fixture sketch (curved side, hatch, labels, line, dimension, text with a leader), written
// as it was before: the whole file byte for byte.
TEST(SketchDxfInterop, TheFixtureIsWrittenByteForByteAsBefore) {
    EXPECT_TRUE(quillmark::golden::matchesGoldenFile(
        writeSketchDxf(fixture()), "tests/app/tools/hand_sketch/document/golden/sketch.dxf"));
}

TEST(SketchDxfInterop, OpensInGdalAndPassesEzdxfAudit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string dxf = writeSketchDxf(fixture());
    const QString path = dir.filePath(QStringLiteral("sketch.dxf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dxf.data(), static_cast<qint64>(dxf.size()));
    // Closing writes out what is still buffered; without it the tools below could read a shortened
    // file.
    file.close();

    // A DXF text alternates group codes and values, one per line. Stepping by two keeps the codes
    // on even indexes, so a value that happens to be "0" is not taken for the start of an entity.
    int entities = 0;
    const QStringList lines = QString::fromStdString(dxf).split(QStringLiteral("\r\n"));
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] == "0" && (lines[i + 1] == "LINE" || lines[i + 1] == "TEXT")) ++entities;
    }
    const SketchToolRun gdal = runOutsideTool("ogrinfo", {"-ro", "-al", path});
    ASSERT_EQ(gdal.exitCode, 0) << gdal.output.toStdString();
    EXPECT_TRUE(gdal.output.contains(QString("Feature Count: %1").arg(entities)))
        << gdal.output.left(2000).toStdString();
    // Plots, hatches and lines carry a number counted from 1 in their layer names. The fixture's
    // mark has no layer in this list.
    for (const char* layer : {"PLOT_1", "HATCH_1", "LINE_1", "LABEL", "DIM", "TEXT"}) {
        EXPECT_TRUE(gdal.output.contains(QString("Layer (String) = %1").arg(layer))) << layer;
    }
    // This is the plot's title, the word put before the dag and then its two digits, with each
    // Bengali character as an escape and the space left as it is.
    EXPECT_TRUE(gdal.output.contains(R"(\U+09A6\U+09BE\U+0997 \U+09E7\U+09E8)"));

    const SketchToolRun audit = runOutsideTool("/usr/bin/python3", {"-m", "ezdxf", "audit", path});
    EXPECT_EQ(audit.exitCode, 0) << audit.output.toStdString();
    EXPECT_TRUE(audit.output.contains("No errors found.")) << audit.output.toStdString();

    // ezdxf reads the file back and prints the unit code and the number of entities. The 2 is the
    // DXF code for feet, and the count must agree with the one taken from the raw text.
    const SketchToolRun units =
        runOutsideTool("/usr/bin/python3", {"-c",
                                            "import sys, ezdxf\n"
                                            "d = ezdxf.readfile(sys.argv[1])\n"
                                            "print(d.header['$INSUNITS'], len(d.modelspace()))\n",
                                            path});
    ASSERT_EQ(units.exitCode, 0) << units.output.toStdString();
    EXPECT_EQ(units.output.trimmed().toStdString(), "2 " + std::to_string(entities));
}

}  // namespace quillmark::sketch
