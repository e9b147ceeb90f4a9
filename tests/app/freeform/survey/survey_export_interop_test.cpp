// The files the export sheet's save button makes, opened by programs nobody here wrote: the
// coordinate CSV by GDAL's CSV driver, both DXF types by GDAL and by ezdxf's audit.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "shell/kits/settings_section.h"
#include "survey_export_fixture.h"
#include "tests/support/tool_run.h"

namespace quillmark::survey {
namespace {

using quillmark::testing::MergedToolRun;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::runToolMerged;

// Drives the export sheet by its save button and lets outside programs judge the result. Each test
// loads the measured project, opens the sheet, and has save() turn the bytes the fixture caught
// into a real file whose path goes to ogrinfo or ezdxf. The point counts expected from those tools
// come from buildSurveyExportModel, so a file is held against the model of the same workspace.
class SurveyExportInteropTest : public SurveyExportFixture {
  protected:
    // Presses save and writes the caught file into the temporary folder; its path.
    QString save(const QTemporaryDir& dir) {
        // The caught list grows over a whole test, so a save is recognised by exactly one more
        // entry: the second save of the DXF test goes from 1 to 2.
        const std::size_t before = caught->size();
        press(QStringLiteral("survey-export-save"));
        EXPECT_TRUE(pumpUntil([&] { return caught->size() == before + 1; }));
        // A failed EXPECT does not stop the function, and back() on an empty list would be
        // undefined; the empty path makes the caller's ASSERT_FALSE stop the test.
        if (caught->size() != before + 1) return {};
        const CaughtFile& file = caught->back();
        const QString path = dir.filePath(QString::fromStdString(file.name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // QFile buffers what it is given; its destructor closes the file on return, so the bytes
        // are written out before a caller starts a tool on the path.
        out.write(reinterpret_cast<const char*>(file.bytes.data()),
                  static_cast<qint64>(file.bytes.size()));
        return path;
    }
};

TEST_F(SurveyExportInteropTest, CsvWithHeaderReadsInGdal) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    loadMeasured();
    SurveyExportSheet* sheet = openSheet("csv");
    ASSERT_NE(sheet, nullptr);
    auto* header = visible<SwitchRow>(QStringLiteral("survey-export-header"));
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(4, 4));
    pumpTurns();
    ASSERT_TRUE(sheet->options().csvHeader);
    const QString path = save(dir);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith("-pnezd-ft.csv")) << path.toStdString();
    const std::size_t points =
        freeform::buildSurveyExportModel(*workspace, sheet->options()).points.size();
    ASSERT_GT(points, 4u);  // the corners and the reference points off the corners
    // Without -so, ogrinfo prints each feature's values too, which the PEG check below reads.
    const MergedToolRun gdal = runToolMerged("ogrinfo", {"-ro", "-al", path});
    ASSERT_EQ(gdal.exitCode, 0) << gdal.output.toStdString();
    // A header row taken for data would make this count one too high.
    EXPECT_TRUE(gdal.output.contains(QStringLiteral("Feature Count: %1").arg(points)))
        << gdal.output.toStdString();
    // The byte-order mark does not leak into the first column's name.
    EXPECT_TRUE(gdal.output.contains("\nP: String")) << gdal.output.toStdString();
    EXPECT_TRUE(gdal.output.contains("D (String) = PEG")) << gdal.output.toStdString();
}

TEST_F(SurveyExportInteropTest, BothDxfTypesPassGdalAndEzdxfAudit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    loadMeasured();
    ASSERT_NE(openSheet("acad"), nullptr);
    const QString autocad = save(dir);
    // The same sheet stays open between the saves; the two types end in different names, so the
    // second file does not overwrite the first.
    press(QStringLiteral("survey-seg-DXF R12"));
    const QString r12 = save(dir);
    ASSERT_FALSE(autocad.isEmpty());
    ASSERT_FALSE(r12.isEmpty());
    EXPECT_TRUE(autocad.endsWith("-autocad.dxf")) << autocad.toStdString();
    EXPECT_TRUE(r12.endsWith("-freeform.dxf")) << r12.toStdString();
    for (const QString& path : {autocad, r12}) {
        // Only the layer summaries are needed here, hence -so.
        const MergedToolRun gdal = runToolMerged("ogrinfo", {"-ro", "-al", "-so", path});
        ASSERT_EQ(gdal.exitCode, 0) << gdal.output.toStdString();
        EXPECT_TRUE(gdal.output.contains("Feature Count:")) << gdal.output.toStdString();
        const MergedToolRun audit =
            runToolMerged("/usr/bin/python3", {"-m", "ezdxf", "audit", path});
        EXPECT_EQ(audit.exitCode, 0) << audit.output.toStdString();
        EXPECT_TRUE(audit.output.contains("No errors found.")) << audit.output.toStdString();
    }
    // The R12 file holds the reference points on their own layer.
    const MergedToolRun points = runToolMerged(
        "/usr/bin/python3",
        {"-c",
         "import sys, ezdxf\n"
         "d = ezdxf.readfile(sys.argv[1])\n"
         "print(d.dxfversion, sum(1 for e in d.modelspace().query('POINT[layer==\"POINTS\"]')))\n",
         r12});
    ASSERT_EQ(points.exitCode, 0) << points.output.toStdString();
    // Only the file type was changed on the sheet, so the document's initial options still give
    // the points to expect.
    const auto model = freeform::buildSurveyExportModel(
        *workspace, freeform::ExportOptions::initialFor(workspace->document()));
    // AC1009 is the version mark of R12 DXF; trimmed() drops the line end that print adds.
    EXPECT_EQ(points.output.trimmed().toStdString(),
              "AC1009 " + std::to_string(model.points.size()));
}

}  // namespace
}  // namespace quillmark::survey
