// The simple measuring workspace's main road through the assembled program, opened from the
// launcher: a scanned map opened from the computer, calibrated by a known distance, a plot and a
// line drawn on it, the project saved, and the plot coordinate report and the plot DXF exported.
// The files are judged by outside readers (pdftotext for the report, ezdxf for the DXF).
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>

#include "tests/app/program_fixture.h"
#include "tests/support/outside_tools.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class EasyRoadTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }

    QWidget* canvas() { return findShown(QStringLiteral("easy-canvas")); }
    // A tap on the canvas at a position of the canvas.
    void tapCanvas(QPoint at) {
        QWidget* c = canvas();
        ASSERT_NE(c, nullptr) << shownKeys();
        ASSERT_NO_FATAL_FAILURE(clickOnTop(c, at));
    }
    void tapKey(const char* key) {
        QWidget* w = waitShown(QString::fromUtf8(key));
        ASSERT_NE(w, nullptr) << key << " not shown; shown: " << shownKeys();
        // A chip or a row keeps its key on the box that takes the taps.
        ASSERT_NO_FATAL_FAILURE(clickOnTop(w, w->rect().center()));
    }
    // A menu row, scrolled into the sheet's view first.
    void tapMenu(const char* entry) {
        ASSERT_NO_FATAL_FAILURE(tapKey("tool-header-more"));
        QWidget* row = waitShown(QString::fromUtf8(entry));
        if (!row) row = findKeyed(QString::fromUtf8(entry));
        ASSERT_NE(row, nullptr) << entry << "; shown: " << shownKeys();
        for (QWidget* up = row->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(row);
                break;
            }
        }
        ASSERT_NO_FATAL_FAILURE(clickOnTop(row, row->rect().center()));
        EXPECT_TRUE(waitGone(QStringLiteral("easy-option-sheet")));
    }
    void typeInto(const char* key, const QString& text) {
        QWidget* w = waitShown(QString::fromUtf8(key));
        ASSERT_NE(w, nullptr) << key << "; shown: " << shownKeys();
        auto* field = qobject_cast<QLineEdit*>(w);
        if (!field) field = w->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr) << key;
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        pumpTurns(2);
    }
};

TEST_F(EasyRoadTest, AMapIsCalibratedMeasuredSavedAndItsPlotReportAndDxfExported) {
    const QString home = Program::instance().home();
    const QString downloads = home + "/Downloads";
    const QStringList before = filesUnder(home);
    // A scanned map: a white sheet with a dark frame.
    const QString map = home + "/mouza.jpg";
    {
        QImage scan(1600, 1200, QImage::Format_RGB32);
        scan.fill(Qt::white);
        for (int x = 100; x < 1500; ++x) {
            scan.setPixelColor(x, 100, Qt::black);
            scan.setPixelColor(x, 1100, Qt::black);
        }
        ASSERT_TRUE(scan.save(map, "JPG", 90));
    }

    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer-easy")));
    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(EncodableMap{
            {"answers", embedding::EncodableList{EncodableValue(
                            embedding::EncodableList{EncodableValue(map.toStdString())})}}}));
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-start-device"));
    // The map is on the canvas once the rail shows.
    ASSERT_NE(waitShown(QStringLiteral("easy-tool-rail"), 60000), nullptr) << shownKeys();
    // A new map asks for its scale first; the offered one is kept, the calibration sets it.
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-scale-save"));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-scale-panel")));
    // A new user's first opening shows the three steps once; "বুঝেছি" puts them away.
    if (waitShown(QStringLiteral("easy-first-use-dismiss"), 3000)) {
        ASSERT_NO_FATAL_FAILURE(tapKey("easy-first-use-dismiss"));
    }
    pumpTurns(20);
    ASSERT_NE(canvas(), nullptr);
    const QSize size = canvas()->size();
    const QPoint middle(size.width() / 2, size.height() / 2);

    // Calibrate: two points 200 screen pixels apart are 100 ft.
    ASSERT_NO_FATAL_FAILURE(tapMenu("easy-menu-calibrate"));
    ASSERT_NE(waitShown(QStringLiteral("easy-calibrate-row")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapCanvas(middle + QPoint(-100, 150)));
    ASSERT_NO_FATAL_FAILURE(tapCanvas(middle + QPoint(100, 150)));
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-calibrate-length"));
    ASSERT_NO_FATAL_FAILURE(typeInto("easy-calibration-feet", QStringLiteral("100")));
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-calibration-apply"));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-calibration-dialog")));

    // A plot: a square 100 screen pixels a side (50 ft) drawn with the pen and finished.
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-tool-draw"));
    for (QPoint corner : {QPoint(-150, -150), QPoint(-50, -150), QPoint(-50, -50), QPoint(-150, -50)}) {
        ASSERT_NO_FATAL_FAILURE(tapCanvas(middle + corner));
    }
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-finish"));
    ASSERT_NO_FATAL_FAILURE(typeInto("easy-dag-field", QStringLiteral("12")));
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-dag-save"));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-dag-field"))) << shownKeys();
    // After a drawing's first plot the draw style sheet is offered; it is closed again.
    ASSERT_NE(waitShown(QStringLiteral("easy-style-close")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-style-close"));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-style-sheet")));

    // A line of two points, saved from its row.
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-tool-line"));
    ASSERT_NE(waitShown(QStringLiteral("easy-line-row")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapCanvas(middle + QPoint(50, -150)));
    ASSERT_NO_FATAL_FAILURE(tapCanvas(middle + QPoint(150, -150)));
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-line-save"));
    ASSERT_TRUE(pumpUntil([] {
        auto* hint = qobject_cast<QLabel*>(findShown(QStringLiteral("easy-hint")));
        return hint && hint->text() == QStringLiteral("✓ লাইন সেভ হয়েছে");
    })) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-line-close"));
    ASSERT_NE(canvas(), nullptr) << shownKeys();

    // The project saved as a ZIP under a name.
    ASSERT_NO_FATAL_FAILURE(tapMenu("easy-menu-project-export"));
    ASSERT_NO_FATAL_FAILURE(typeInto("easy-prompt-field", QStringLiteral("road-project")));
    ASSERT_NO_FATAL_FAILURE(tapKey("easy-prompt-ok"));
    QString zip;
    ASSERT_TRUE(pumpUntil([&] { return !(zip = newFileEndingWith(home, before, ".zip")).isEmpty(); },
                          60000))
        << filesUnder(home).join(' ').toStdString();
    // The coordinate report as the A4 PDF table.
    ASSERT_NO_FATAL_FAILURE(tapMenu("easy-menu-coords"));
    ASSERT_NO_FATAL_FAILURE(tapKey("plot-export-pdf-save"));
    QString pdf;
    ASSERT_TRUE(pumpUntil([&] { return !(pdf = newFileEndingWith(downloads, before, ".pdf")).isEmpty(); },
                          60000))
        << filesUnder(downloads).join(' ').toStdString();

    // The plot DXF.
    ASSERT_NO_FATAL_FAILURE(tapMenu("easy-menu-plot-dxf"));
    ASSERT_NO_FATAL_FAILURE(tapKey("plot-export-dxf-save"));
    QString dxf;
    ASSERT_TRUE(pumpUntil([&] { return !(dxf = newFileEndingWith(downloads, before, ".dxf")).isEmpty(); },
                          60000))
        << filesUnder(downloads).join(' ').toStdString();
    pumpTurns(20);

    // The project ZIP holds the workspace's bundle under the name given.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    QM_NEED_OUTSIDE_TOOL(!unzip.isEmpty(), "unzip");
    QProcess list;
    list.start(unzip, {QStringLiteral("-l"), zip});
    ASSERT_TRUE(list.waitForFinished(60000));
    const QString entries = QString::fromUtf8(list.readAllStandardOutput());
    EXPECT_EQ(list.exitCode(), 0) << entries.toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("road-project.qme"))) << entries.toStdString();

    // The report reads as text: the dag number and the corners' coordinates.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QM_NEED_OUTSIDE_TOOL(!pdftotext.isEmpty(), "pdftotext");
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    ASSERT_EQ(text.exitCode(), 0) << text.readAllStandardError().toStdString();
    const QString report = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_FALSE(report.trimmed().isEmpty());
    EXPECT_TRUE(report.contains(QStringLiteral("দাগ নং: 12"))) << report.toStdString();
    // The calibrated square: 50 ft a side, 2,500 sq ft, corner C at (50, −50).
    EXPECT_TRUE(report.contains(QStringLiteral("২,৫০০.০০ বর্গফুট"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("-৫০.০০০"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("২০০.০০০"))) << report.toStdString();

    // The DXF passes ezdxf's audit and holds the plot's outline, 50 ft a side.
    QM_NEED_OUTSIDE_TOOL(!validators::ezdxfPython().isEmpty(), "python3 with ezdxf");
    QProcess read;
    read.start(validators::ezdxfPython(),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, ezdxf\n"
                               "doc = ezdxf.readfile(sys.argv[1])\n"
                               "print('errors', len(doc.audit().errors))\n"
                               "for e in doc.modelspace().query('POLYLINE LWPOLYLINE'):\n"
                               "    pts = [tuple(v.dxf.location)[:2] for v in e.vertices] if "
                               "e.dxftype() == 'POLYLINE' else [tuple(p)[:2] for p in e.get_points()]\n"
                               "    xs = [p[0] for p in pts]; ys = [p[1] for p in pts]\n"
                               "    print('outline', len(pts), round(max(xs) - min(xs), 1),"
                               " round(max(ys) - min(ys), 1))\n"),
                dxf});
    ASSERT_TRUE(read.waitForFinished(120000));
    const std::string output =
        (read.readAllStandardOutput() + read.readAllStandardError()).toStdString();
    ASSERT_EQ(read.exitCode(), 0) << output;
    EXPECT_NE(output.find("errors 0"), std::string::npos) << output;
    EXPECT_NE(output.find("outline 4 50.0 50.0"), std::string::npos) << output;
}

}  // namespace
}  // namespace quillmark::program_test
