// The written files opened by programs nobody here wrote: the AutoCAD and R12 DXF files by GDAL's
// ogrinfo and by ezdxf's audit, the preview PNG by pngcheck, the picture PDF of the print page by
// qpdf and pdfimages.

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "export_fixture.h"
#include "freeform/export/autocad_export_drawing.h"
#include "freeform/export/export_file.h"
#include "freeform/export/page_capture.h"
#include "freeform/export/print_preview.h"
#include "tests/support/tool_run.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {
namespace {

// Writes the exported bytes unchanged into the test's temporary directory and returns the path
// that the outside tools are given. The QFile closes when the function returns, so its buffered
// data is on disk before a tool opens the path. A failed open is recorded with EXPECT because the
// fatal ASSERT macros need a function returning void; the path is then still returned.
QString writeFile(const QTemporaryDir& dir, const std::string& name,
                  const std::vector<std::uint8_t>& bytes) {
    const QString path = dir.filePath(QString::fromStdString(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// Extends the rectangle project until it holds a curved edge, a dimension, a closed CAD boundary
// and a survey point besides the sub-plot, line and text it already has. The layer checks below
// rely on this content: a layer without an entity would not show up in ogrinfo's feature list.
// There is no road here, which is why ROADS is missing from that list of names.
Json fullFixture() {
    Json json = rectangleProjectJson();
    // A complete set of solved points lets the export take its boundary from them. They equal the
    // drawn points, so the plot stays 30 x 40.
    json["exactPoints"] = json["points"];
    // The only arc in the project. The later "bulges 1" check depends on it, since straight edges
    // carry a bulge of zero.
    json["curves"] = {{"0", {{"type", "arc"}, {"t", 0.5}, {"sagitta", -5}}}};
    json["dimensions"] = {{{"id", "d1"},
                           {"p1", {{"x", 0}, {"y", 60}}},
                           {"p2", {{"x", 30}, {"y", 60}}},
                           {"offset", 2}}};
    json["cadBoundaries"] = {
        {{"id", "b1"},
         {"points", Json::parse(R"([{"x":40,"y":0},{"x":50,"y":0},{"x":50,"y":10}])")}}};
    json["surveyPoints"] =
        Json::parse(R"([{"id": "BM1", "x": 30, "y": 40, "z": 12.5, "code": "BM"}])");
    return json;
}

// Exports once, then compares what two independent DXF readers find with the drawing model built
// from the same scene. GDAL checks the entity count, layers and text, and ezdxf checks the
// structure, header and layer table.
TEST(ExportInterop, AutocadDxfOpensInGdalAndPassesEzdxfAudit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto scene = sceneOf(fullFixture());
    const auto file =
        freeform::exportFreeformFile(*scene, freeform::ExportFormat::acad, {}, "fixture");
    EXPECT_EQ(file.fileName, "fixture-autocad.dxf");
    const QString path = writeFile(dir, file.fileName, file.bytes);
    // Every byte is ASCII: Bengali texts travel as escapes.
    for (std::uint8_t byte : file.bytes) ASSERT_LT(byte, 0x80);

    // Built with the same default options as the exported file, because the options decide what is
    // drawn. The sum over all five entity lists is then the number that both readers must report.
    const auto drawing = freeform::buildAutocadDrawing(*scene, {});
    const std::size_t entities = drawing.polylines.size() + drawing.lines.size() +
                                 drawing.triangles.size() + drawing.texts.size() +
                                 drawing.points.size();

    // With -al every feature is printed, which the layer and text searches below need. GDAL puts
    // the DXF entities in one layer of its own and gives the drawing layer as a field, so a single
    // feature count covers them all.
    const MergedToolRun gdal = runToolMerged("ogrinfo", {"-ro", "-al", path});
    ASSERT_EQ(gdal.exitCode, 0) << gdal.output.toStdString();
    EXPECT_TRUE(gdal.output.contains(QString("Feature Count: %1").arg(entities)))
        << gdal.output.left(2000).toStdString();
    for (const char* layer :
         {"MAIN_PLOT", "SUBPLOTS", "LABELS", "DIMENSIONS", "CAD_LINES", "TEXT", "POINTS"}) {
        EXPECT_TRUE(gdal.output.contains(QString("Layer (String) = %1").arg(layer))) << layer;
    }
    // The Bengali title travels as the DXF's \U+ escapes.
    EXPECT_TRUE(gdal.output.contains(R"(t:"\U+09AE\U+09C2\U+09B2 \U+099C\U+09AE\U+09BF")"));

    const MergedToolRun audit = runToolMerged("/usr/bin/python3", {"-m", "ezdxf", "audit", path});
    EXPECT_EQ(audit.exitCode, 0) << audit.output.toStdString();
    EXPECT_TRUE(audit.output.contains("No errors found.")) << audit.output.toStdString();

    // The layer table declares all eight layers with their colours, and the header says feet.
    const MergedToolRun layers = runToolMerged(
        "/usr/bin/python3", {"-c",
                             "import sys, ezdxf\n"
                             "d = ezdxf.readfile(sys.argv[1])\n"
                             "print(d.dxfversion, d.header['$INSUNITS'], d.header['$PDMODE'])\n"
                             // ezdxf adds its own "Defpoints" layer on loading.
                             "print(' '.join(f'{l.dxf.name}:{l.dxf.color}' for l in d.layers"
                             " if l.dxf.name != 'Defpoints'))\n"
                             "print(sum(1 for e in d.modelspace()))\n"
                             "b = [e for e in d.modelspace() if e.dxftype() == 'LWPOLYLINE'][0]\n"
                             "print('bulges', sum(1 for p in b.get_points() if p[4] != 0))\n",
                             path});
    // Fatal, because the lines read below exist only if the script ran to its end.
    ASSERT_EQ(layers.exitCode, 0) << layers.output.toStdString();
    const QStringList lines = layers.output.split('\n');
    ASSERT_GE(lines.size(), 4);
    // In DXF terms, $INSUNITS 2 means feet and $PDMODE 3 shows a point as an X.
    EXPECT_EQ(lines[0].toStdString(), "AC1018 2 3");
    // Compared as one string, so the order of the layers counts as well as their names and colour
    // numbers. Layer 0, which DXF itself requires, comes before the eight.
    EXPECT_EQ(
        lines[1].toStdString(),
        "0:7 MAIN_PLOT:1 SUBPLOTS:3 ROADS:8 DIMENSIONS:5 LABELS:7 CAD_LINES:6 TEXT:4 POINTS:2");
    // ezdxf must count as many model space entities as the drawing model holds, so nothing was
    // dropped or split on the way.
    EXPECT_EQ(lines[2].toStdString(), std::to_string(entities));
    EXPECT_EQ(lines[3].toStdString(), "bulges 1");
}

// Puts the same full project through the older format. GDAL is asked only for a summary (-so), and
// no exact count is compared; the test settles for a file that opens, reports features and passes
// the audit.
TEST(ExportInterop, R12DxfOpensInGdalAndPassesEzdxfAudit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto scene = sceneOf(fullFixture());
    const auto file =
        freeform::exportFreeformFile(*scene, freeform::ExportFormat::dxf, {}, "fixture");
    const QString path = writeFile(dir, file.fileName, file.bytes);
    const MergedToolRun gdal = runToolMerged("ogrinfo", {"-ro", "-al", "-so", path});
    ASSERT_EQ(gdal.exitCode, 0) << gdal.output.toStdString();
    EXPECT_TRUE(gdal.output.contains("Feature Count:"));
    const MergedToolRun audit = runToolMerged("/usr/bin/python3", {"-m", "ezdxf", "audit", path});
    EXPECT_EQ(audit.exitCode, 0) << audit.output.toStdString();
    EXPECT_TRUE(audit.output.contains("No errors found.")) << audit.output.toStdString();
}

TEST(ExportInterop, PreviewPngPassesPngcheck) {
    ensureCoreApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto preview = freeform::PrintSheetPreview::create(
        [](QPainter& p) {
            p.setPen(Qt::black);
            p.drawRect(60, 60, freeform::kPageWidth - 120, freeform::kPageHeight - 120);
        },
        {});
    // The render finishes through the event loop, so the loop is pumped until the future
    // completes; only then is the stored PNG read.
    auto done = freeform::renderPrintPreviewImage(preview);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_TRUE(preview->pngBytes().has_value());
    const QString path = writeFile(dir, "preview.png", *preview->pngBytes());
    const MergedToolRun check = runToolMerged("pngcheck", {"-v", path});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    // The preview is a reduced page. The capture further down is 2400 high at ratio 1.5, so the
    // page is 1600 high, and 960 is 0.6 of that; 679 / 960 keeps the A4 proportion of about 0.707.
    EXPECT_TRUE(check.output.contains("679 x 960")) << check.output.toStdString();
}

TEST(ExportInterop, PicturePdfOfThePrintPagePassesQpdfAndHoldsOneA4Jpeg) {
    ensureCoreApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto pdf = freeform::printPageAsImagePdf([](QPainter& p) {
        p.setPen(QPen(Qt::black, 3));
        p.drawRect(60, 60, freeform::kPageWidth - 120, freeform::kPageHeight - 120);
        p.fillRect(QRectF(200, 200, 400, 300), Qt::darkGreen);
    });
    ASSERT_TRUE(pumpUntil([&] { return pdf.isCompleted(); }));
    // Checked before value() is read, so that a failed render ends the test here.
    ASSERT_FALSE(pdf.hasError());
    const QString path = writeFile(dir, "page.pdf", pdf.value());
    const MergedToolRun check = runToolMerged("qpdf", {"--check", path});
    // qpdf uses a separate exit code for warnings, so zero means that it had none either.
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    EXPECT_TRUE(check.output.contains("No syntax or stream encoding errors"))
        << check.output.toStdString();
    const MergedToolRun info = runToolMerged("pdfinfo", {path});
    EXPECT_EQ(info.exitCode, 0) << info.output.toStdString();
    // A4 is 210 x 297 mm, and at 72 points to 25.4 mm that gives 595.28 x 841.89.
    EXPECT_TRUE(info.output.contains("595.28 x 841.89 pts (A4)")) << info.output.toStdString();
    const MergedToolRun images = runToolMerged("pdfimages", {"-list", path});
    EXPECT_EQ(images.exitCode, 0) << images.output.toStdString();
    // One image of the captured size at ratio 1.5, stored as JPEG.
    EXPECT_TRUE(images.output.contains(QRegularExpression("1697\\s+2400\\s+rgb\\s+3\\s+8\\s+jpeg")))
        << images.output.toStdString();
}

}  // namespace
}  // namespace quillmark::testing
