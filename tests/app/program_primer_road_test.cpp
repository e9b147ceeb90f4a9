// The Primer Measure editor's main road in the assembled program, opened from the launcher: a
// JPEG map opened through the open-file dialog and given its scale, two plots drawn on the
// canvas, one divided by its sharers' shares, the drawing exported as DXF (judged by ezdxf), as
// the PDF of its paper and as the measurement report (both judged by qpdf), the plots'
// coordinate report whose Bengali texts and piece names pdftotext copies back, a DXF opened in a
// new tab with its lines painted, and the map's drawing sent to Print Desk, where it arrives as a
// layer of the page.
#include <unistd.h>

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVariantAnimation>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "tests/app/program_declared_scans.h"
#include "tests/app/program_fixture.h"
#include "tests/app/program_painted_text.h"
#include "tests/support/outside_tools.h"

namespace quillmark::program_test {
namespace {

class ProgramPrimerRoadTest : public ProgramTest {
  protected:
    // The editor asks before its tab closes over unsaved work: the work is left.
    void TearDown() override {
        closeEveryToolDiscardingWork();
        EXPECT_FALSE(anyTabCloseButton()) << shownKeys("");
    }
    // Scripts the next open-file dialog and the next folder dialog.
    void chooseNext(const QString& path) {
        Program::instance().callNative(
            "quillmark/windows", "fileDialogTestMode",
            EncodableValue(EncodableMap{
                {"answers", embedding::EncodableList{EncodableValue(
                                embedding::EncodableList{EncodableValue(path.toStdString())})}}}));
    }
    void chooseFolder(const QString& path) {
        Program::instance().callNative(
            "quillmark/windows", "folderDialogTestMode",
            EncodableValue(EncodableMap{
                {"answers", embedding::EncodableList{EncodableValue(path.toStdString())}}}));
    }
    // Answers the name question (of a new project, of a plot's dag).
    void nameProject(const QString& name) {
        auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
        ASSERT_NE(field, nullptr) << shownKeys("");
        field->selectAll();
        QTest::keyClicks(field, name);
        click(waitShown(QStringLiteral("project-name-ok")));
        ASSERT_TRUE(waitGone(QStringLiteral("project-name-field")));
    }
    // Every file under the home folder, by its path inside it.
    static QStringList downloaded(const QString& home) {
        QStringList files;
        QDirIterator it(home, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next().mid(home.size());
        return files;
    }

    // The number of the shown tool session ("tool-session-N"), or none.
    static std::optional<int> shownSession() {
        static const QRegularExpression name(QStringLiteral("^tool-session-(\\d+)$"));
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            const QRegularExpressionMatch m = name.match(w->objectName());
            if (w->isVisible() && m.hasMatch()) return m.captured(1).toInt();
        }
        return std::nullopt;
    }

    // Waits for the opened map and opens the plot tool's drawing, ready for the first corner;
    // `middle` is the canvas's middle before the drawing's panel opened.
    void openPlotDrawing(QWidget* canvas, QPoint& middle) {
        ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
        middle = canvas->rect().center();
        if (!findShown(QStringLiteral("ribbon-draw-plot"))) {
            click(waitShown(QStringLiteral("measure-tool-plot")));
        }
        click(waitShown(QStringLiteral("ribbon-draw-plot")));
    }
    // Draws the plot of four corners around `middle`, finishes it and names its dag.
    void drawFourCorners(QWidget* canvas, QPoint middle, const QString& dag) {
        for (const QPoint corner :
             {QPoint(-80, -70), QPoint(80, -70), QPoint(80, 50), QPoint(-80, 50)}) {
            QTest::mouseClick(canvas, Qt::LeftButton, {}, middle + corner);
            pumpTurns(4);
        }
        click(waitShown(QStringLiteral("measure-status-finish")));
        ASSERT_NO_FATAL_FAILURE(nameProject(dag));
        pumpTurns(10);
    }

    // Opens the editor from the launcher and starts a project named `name` on a plain JPEG map
    // from the device, scaled at 16 inches to the mile; `canvas` is the editor's canvas.
    void startOnAMap(const QString& file, const QString& name, QWidget*& canvas,
                     QSize size = QSize(800, 600)) {
        const QString home = Program::instance().home();
        const QString jpeg = home + "/" + file;
        QImage map(size, QImage::Format_RGB32);
        map.fill(QColor(236, 230, 210));
        ASSERT_TRUE(map.save(jpeg, "JPG"));
        ASSERT_TRUE(QDir().mkpath(home + "/projects"));
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
        ASSERT_NE(waitShown(QStringLiteral("measure-start-device")), nullptr)
            << shownKeys("measure");
        // The map from the device, the new project's folder and its name. The card is looked up
        // after the dialogs are scripted: the start page may have listed its projects anew
        // meanwhile, building its cards again.
        chooseNext(jpeg);
        chooseFolder(home + "/projects");
        QWidget* device = waitShown(QStringLiteral("measure-start-device"));
        ASSERT_NE(device, nullptr) << shownKeys("measure");
        click(device);
        ASSERT_NO_FATAL_FAILURE(nameProject(name));
        canvas = waitShown(QStringLiteral("measure-canvas"), 10000);
        ASSERT_NE(canvas, nullptr) << shownKeys("");
        // The picked map was named to the plug-in, which reads it from a copy of its own (a map
        // whose bytes crossed the channel keeps them in memory, with no copy).
        const QDir copies(QDir::tempPath() + "/Quillmark-map-" + QString::number(::geteuid()));
        EXPECT_FALSE(
            copies.entryList({QStringLiteral("quillmark-map-*.img")}, QDir::Files).isEmpty());
        pumpTurns(20);
        // The preset sets the scale and closes the panel at once.
        QWidget* preset = waitShown(QStringLiteral("map-scale-preset-16"));
        ASSERT_NE(preset, nullptr) << shownKeys("");
        click(preset);
        ASSERT_TRUE(waitGone(QStringLiteral("map-scale-panel"))) << shownKeys("");
        pumpTurns(10);
    }

    // Waits until no panel of the editor slides beside the canvas and it paints the same picture
    // twice running: the view stands where the user's next tap lands.
    static void waitCanvasStill(QWidget* canvas) {
        ASSERT_TRUE(pumpUntil([] {
            return programView()
                ->findChildren<QVariantAnimation*>(QStringLiteral("measure-panel-slide"))
                .isEmpty();
        }));
        QImage last;
        ASSERT_TRUE(pumpUntil([&] {
            pumpTurns(2);
            const QImage now = canvas->grab().toImage();
            const bool same = now == last;
            last = now;
            return same;
        }));
    }
    // Where the plain map of `startOnAMap` lies on the canvas: the box of its paper colour.
    static QRect mapOnScreen(QWidget* canvas) {
        const QImage seen = canvas->grab().toImage();
        QRect box;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QColor c = seen.pixelColor(x, y);
                if (std::abs(c.red() - 236) + std::abs(c.green() - 230) + std::abs(c.blue() - 210) <
                    24) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    }

    // The keys of the shown widgets, for failure messages.
    static std::string shownKeys(const QString& prefix) {
        QStringList names;
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith(prefix) &&
                !w->objectName().startsWith("home-") && !w->objectName().startsWith("survey-"))
                names << w->objectName();
        }
        names.removeDuplicates();
        return names.join(QLatin1Char(' ')).toStdString();
    }
};

TEST_F(ProgramPrimerRoadTest, AMapAndADxfOpenAndTheMapIsPlottedDividedExportedAndSentToPrintDesk) {
    QM_NEED_OUTSIDE_TOOL(!validators::ezdxfPython().isEmpty(), "python3 with ezdxf");
    QM_NEED_OUTSIDE_TOOL(!QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty(), "qpdf");
    QM_NEED_OUTSIDE_TOOL(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                         "pdftotext");
    const QString home = Program::instance().home();
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("mouza.jpg"), QStringLiteral("mouza1"), canvas));

    // Two plots side by side: the palette's plot panel, four corners, finish, the dag number.
    const QPoint middle = canvas->rect().center();
    const auto drawPlot = [&](int left, const QString& dag) {
        if (!findShown(QStringLiteral("ribbon-draw-plot"))) {
            click(waitShown(QStringLiteral("measure-tool-plot")));
        }
        click(waitShown(QStringLiteral("ribbon-draw-plot")));
        for (const QPoint corner : {QPoint(left, -80), QPoint(left + 100, -80),
                                    QPoint(left + 100, 40), QPoint(left, 40)}) {
            QTest::mouseClick(canvas, Qt::LeftButton, {}, middle + corner);
            pumpTurns(4);
        }
        click(waitShown(QStringLiteral("measure-status-finish")));
        nameProject(dag);
    };
    ASSERT_NO_FATAL_FAILURE(drawPlot(-160, QStringLiteral("12")));
    ASSERT_NO_FATAL_FAILURE(drawPlot(20, QStringLiteral("13")));
    pumpTurns(10);

    // The first plot divided by its sharers' shares 1 : 2 : 1.
    click(waitShown(QStringLiteral("measure-tool-select")));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, middle + QPoint(-110, -20));
    pumpTurns(6);
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-partRatio")));
    auto* shares = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("measure-partition-first")));
    ASSERT_NE(shares, nullptr) << shownKeys("");
    shares->selectAll();
    QTest::keyClicks(shares, QStringLiteral("1,2,1"));
    auto* names = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("measure-partition-names")));
    ASSERT_NE(names, nullptr);
    names->selectAll();
    QTest::keyClicks(names, QStringLiteral("Ka,Kha,Ga"));
    click(waitShown(QStringLiteral("measure-partition-run")));
    ASSERT_TRUE(waitGone(QStringLiteral("measure-partition-run"))) << shownKeys("");

    // The drawing as DXF (the pieces the division selected let go, so the whole drawing goes),
    // saved to the downloads and read by ezdxf: the second plot and the three pieces of the
    // first, each closed and labelled with its dag.
    click(waitShown(QStringLiteral("ribbon-clear-selection")));
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-export")));
    click(waitShown(QStringLiteral("measure-output-export-dxf")));
    QString dxf;
    ASSERT_TRUE(pumpUntil([&] {
        const QStringList found = downloaded(home).filter(QStringLiteral(".dxf"));
        if (!found.isEmpty()) dxf = home + found.first();
        return !dxf.isEmpty();
    })) << downloaded(home).join(QLatin1Char(' ')).toStdString();
    QProcess ezdxf;
    ezdxf.setProcessChannelMode(QProcess::MergedChannels);
    ezdxf.start(
        validators::ezdxfPython(),
        {QStringLiteral("-c"),
         QStringLiteral("import sys\n"
                        "from ezdxf import recover\n"
                        "d, auditor = recover.readfile(sys.argv[1])\n"
                        "msp = d.modelspace()\n"
                        "closed = [e for e in msp if e.dxftype() in ('POLYLINE', 'LWPOLYLINE')\n"
                        "          and e.is_closed]\n"
                        "texts = ' '.join(e.dxf.text for e in msp.query('TEXT MTEXT')\n"
                        "                 if e.dxftype() == 'TEXT') + ' ' + ' '.join(\n"
                        "    e.text for e in msp.query('MTEXT'))\n"
                        "print(len(auditor.errors), len(closed), texts)\n"
                        "ok = (not auditor.has_errors and len(closed) == 4\n"
                        "      and texts.count('12') == 3 and texts.count('13') == 1)\n"
                        "sys.exit(0 if ok else 1)\n"),
         dxf});
    ASSERT_TRUE(ezdxf.waitForFinished(60000));
    EXPECT_EQ(ezdxf.exitCode(), 0) << ezdxf.readAll().toStdString();

    // The whole drawing on its paper as PDF, saved to the downloads and checked by qpdf. Only
    // a file new since the ask counts: earlier cases of the program leave PDFs of their own.
    const QStringList beforePaper = downloaded(home);
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-export")));
    click(waitShown(QStringLiteral("measure-output-model")));
    click(waitShown(QStringLiteral("print-area-all")));
    click(waitShown(QStringLiteral("model-output-save")));
    QString pdf;
    ASSERT_TRUE(pumpUntil([&] {
        for (const QString& file : downloaded(home)) {
            if (file.endsWith(QStringLiteral(".pdf")) && !beforePaper.contains(file))
                pdf = home + file;
        }
        return !pdf.isEmpty();
    })) << downloaded(home).join(QLatin1Char(' ')).toStdString();
    QProcess qpdf;
    qpdf.setProcessChannelMode(QProcess::MergedChannels);
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAll().toStdString();

    // The measurement report, once the paper's task has lifted the busy veil, saved to the
    // downloads beside the paper's PDF: a PDF of A4 page pictures that qpdf finds sound, one
    // page for the four plots shown.
    const QStringList before = downloaded(home);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-busy"))) << shownKeys("measure-busy");
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-export")));
    click(waitShown(QStringLiteral("measure-output-export-pdf")));
    QString report;
    ASSERT_TRUE(pumpUntil([&] {
        for (const QString& file : downloaded(home)) {
            if (file.endsWith(QStringLiteral(".pdf")) && !before.contains(file))
                report = home + file;
        }
        return !report.isEmpty();
    })) << downloaded(home).join(QLatin1Char(' ')).toStdString()
        << shownKeys("");
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), report});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    const QString reportCheck = QString::fromUtf8(qpdf.readAll());
    EXPECT_EQ(qpdf.exitCode(), 0) << reportCheck.toStdString();
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), report});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(qpdf.readAll()).trimmed(), QStringLiteral("1"));

    // The plots' coordinate report, a PDF of vector pages whose texts copy back: pdftotext
    // gives the pieces' names and the report's Bengali texts as they were written.
    const QStringList beforeCoordinates = downloaded(home);
    // Nothing the exports did selects a plot, so every plot is reported.
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-export")));
    click(waitShown(QStringLiteral("measure-output-coordinates")));
    click(waitShown(QStringLiteral("plot-export-pdf-save")));
    QString coordinates;
    ASSERT_TRUE(pumpUntil([&] {
        for (const QString& file : downloaded(home)) {
            if (file.endsWith(QStringLiteral(".pdf")) && !beforeCoordinates.contains(file))
                coordinates = home + file;
        }
        return !coordinates.isEmpty();
    })) << downloaded(home).join(QLatin1Char(' ')).toStdString()
        << shownKeys("");
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {coordinates, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString copied = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* wanted : {"প্লটের কো-অর্ডিনেট বিবরণ", "mouza1", "১. প্লট ২", "দাগ নং: 13",
                               "২. Ka", "৩. Kha", "৪. Ga", "দাগ নং: 12", "বাহু (ফুট)"}) {
        EXPECT_TRUE(copied.contains(QString::fromUtf8(wanted))) << wanted << "\n"
                                                                << copied.toStdString();
    }
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), coordinates});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAll().toStdString();

    // With the drawing's "plot number" switch on, the centre labels carry the pieces' names
    // under their dag, and so does the DXF written next.
    click(waitShown(QStringLiteral("measure-tab-style")));
    click(waitShown(QStringLiteral("ribbon-all-settings")));
    if (!findShown(QStringLiteral("style-showNames"))) {
        click(waitShown(QStringLiteral("style-group-visibility-header")));
    }
    click(waitShown(QStringLiteral("style-showNames")));
    click(waitShown(QStringLiteral("style-sheet-done")));
    ASSERT_TRUE(waitGone(QStringLiteral("style-sheet"))) << shownKeys("style");
    const QStringList beforeNamed = downloaded(home);
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-export")));
    click(waitShown(QStringLiteral("measure-output-export-dxf")));
    QString namedDxf;
    ASSERT_TRUE(pumpUntil([&] {
        for (const QString& file : downloaded(home)) {
            if (file.endsWith(QStringLiteral(".dxf")) && !beforeNamed.contains(file))
                namedDxf = home + file;
        }
        return !namedDxf.isEmpty();
    })) << downloaded(home).join(QLatin1Char(' ')).toStdString()
        << shownKeys("");
    ezdxf.start(validators::ezdxfPython(),
                {QStringLiteral("-c"),
                 QStringLiteral(
                     // ezdxf's recover mode reads a file without $DWGCODEPAGE as cp1252 even
                     // when it is AC1027 (always UTF-8); its ordinary reader follows the version.
                     "import sys, ezdxf\n"
                     "d = ezdxf.readfile(sys.argv[1])\n"
                     "auditor = d.audit()\n"
                     "msp = d.modelspace()\n"
                     "texts = [e.dxf.text for e in msp.query('TEXT')] + [\n"
                     "    e.text for e in msp.query('MTEXT')]\n"
                     "print([(e.code, e.message) for e in auditor.errors][:5], texts)\n"
                     "ok = (not auditor.has_errors and all(n in texts for n in\n"
                     "      ('Ka', 'Kha', 'Ga', 'প্লট ২', 'দাগ 12')))\n"
                     "sys.exit(0 if ok else 1)\n"),
                 namedDxf});
    ASSERT_TRUE(ezdxf.waitForFinished(60000));
    EXPECT_EQ(ezdxf.exitCode(), 0) << ezdxf.readAll().toStdString();

    // A DXF opened beside the map in a project tab of its own.
    const QString dxfIn = home + "/plan.dxf";
    {
        QFile file(dxfIn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\n"
            "ENTITIES\n0\nLINE\n5\n30\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n"
            "0\nLINE\n5\n31\n8\n0\n10\n100\n20\n50\n30\n0\n11\n100\n21\n150\n31\n0\n"
            "0\nENDSEC\n0\nEOF\n");
    }
    const std::optional<int> mapSession = shownSession();
    ASSERT_TRUE(mapSession.has_value()) << shownKeys("");
    click(waitShown(QStringLiteral("tool-header-new-tab")));
    QWidget* dxfCard = waitShown(QStringLiteral("measure-start-dxf"));
    ASSERT_NE(dxfCard, nullptr) << shownKeys("");
    chooseNext(dxfIn);
    click(dxfCard);
    ASSERT_NO_FATAL_FAILURE(nameProject(QStringLiteral("plan")));
    // Its lines are painted on the canvas of the new editor, far from the canvas's own colour.
    ASSERT_TRUE(pumpUntil([&] { return shownSession() && shownSession() != mapSession; }))
        << shownKeys("");
    QWidget* second = waitShown(QStringLiteral("tool-session-%1").arg(*shownSession()));
    ASSERT_NE(second, nullptr) << shownKeys("");
    QWidget* dxfCanvas = nullptr;
    int linePixels = 0;
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w : second->findChildren<QWidget*>(QStringLiteral("measure-canvas"))) {
            if (w->isVisible()) dxfCanvas = w;
        }
        if (!dxfCanvas) return false;
        const QImage seen = dxfCanvas->grab().toImage();
        const QColor ground = seen.pixelColor(2, 2);
        linePixels = 0;
        for (int y = 0; y < seen.height() * 3 / 5; ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                linePixels += std::abs(seen.pixelColor(x, y).lightness() - ground.lightness()) > 60;
            }
        }
        return linePixels > 150;
    })) << linePixels;
    // Back to the map's editor.
    click(waitShown(QStringLiteral("desktop-tab-%1").arg(*mapSession)));
    ASSERT_NE(waitShown(QStringLiteral("tool-session-%1").arg(*mapSession)), nullptr)
        << shownKeys("");

    // Sent to Print Desk with every plot: the desk opens in its own tab with the drawing as
    // the page's layer, painted on the page.
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-export")));
    click(waitShown(QStringLiteral("measure-output-desk")));
    click(waitShown(QStringLiteral("print-desk-pick-send")));
    if (QWidget* sample = waitShown(QStringLiteral("pd-profile-sample"), 10000)) click(sample);
    QWidget* stage = waitShown(QStringLiteral("pd-layout-stage"), 30000);
    ASSERT_NE(stage, nullptr) << shownKeys("pd-");
    ASSERT_NE(waitShown(QStringLiteral("pd-layer-0")), nullptr) << shownKeys("pd-");
    // The plots' outlines are drawn in the handed-over line colour. At the fitted zoom they are
    // about half a pixel wide, so how red each pixel comes out depends on where the page falls
    // between pixels, and the frame's legend has red strokes of its own: what the layer adds is
    // judged, the page with the layer shown against the page with it hidden.
    ASSERT_TRUE(waitRested(stage));
    const auto redness = [](QRgb c) { return qRed(c) - std::max(qGreen(c), qBlue(c)); };
    QImage shownPage;
    ASSERT_TRUE(pumpUntil([&] {
        // The page at rest: two grabs a few frames apart alike.
        const QImage first = stage->grab().toImage().convertToFormat(QImage::Format_RGB32);
        pumpTurns(4);
        shownPage = stage->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return first == shownPage;
    }));
    QWidget* eye = waitShown(QStringLiteral("pd-layer-0-visible"));
    ASSERT_NE(eye, nullptr) << shownKeys("pd-");
    click(eye);
    int drawn = 0;
    ASSERT_TRUE(pumpUntil([&] {
        const QImage hidden = stage->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (hidden.size() != shownPage.size()) return false;
        drawn = 0;
        for (int y = 0; y < hidden.height(); ++y) {
            const auto* with = reinterpret_cast<const QRgb*>(shownPage.constScanLine(y));
            const auto* without = reinterpret_cast<const QRgb*>(hidden.constScanLine(y));
            for (int x = 0; x < hidden.width(); ++x) {
                drawn += redness(with[x]) - redness(without[x]) > 25 ? 1 : 0;
            }
        }
        return drawn > 300;
    })) << drawn
        << " pixels redder with the layer shown";
    // Shown again, as the user left it.
    click(waitShown(QStringLiteral("pd-layer-0-visible")));
}

// The editor's tool palette: its buttons stand in the tool strip in their order, side by side
// with nothing between them, the first 3 px in from the strip's left edge, all vertically
// centred between the strip's 1 px top and 4 px bottom padding.
TEST_F(ProgramPrimerRoadTest, ThePalettesButtonsStandSideBySideInTheToolStrip) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("strip.jpg"), QStringLiteral("strip"), canvas));
    const char* keys[] = {"plot",   "hatch",  "point",  "pan",  "line",   "dimension",
                          "marker", "circle", "symbol", "text", "select", "upload"};
    std::vector<QWidget*> buttons;
    for (const char* key : keys) {
        QWidget* button = waitShown(QStringLiteral("measure-tool-") + QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key << " " << shownKeys("measure");
        buttons.push_back(button);
    }
    // The strip: the scrolling row's viewport that holds the buttons, 52 high.
    QWidget* strip = buttons.front()->parentWidget();
    while (strip && strip->height() != 52) strip = strip->parentWidget();
    ASSERT_NE(strip, nullptr);
    const auto at = [strip](QWidget* w) { return QRect(w->mapTo(strip, QPoint(0, 0)), w->size()); };
    EXPECT_EQ(at(buttons.front()).left(), 3);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        const QRect box = at(buttons[i]);
        EXPECT_NEAR(QRectF(box).center().y(), 1 + (52 - 1 - 4) / 2.0, 1);
        if (i > 0) {
            EXPECT_EQ(box.left(), at(buttons[i - 1]).right() + 1) << "a gap before the button";
        }
    }
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        strip->grab().save(dir + "/primer-tool-strip.png");
    }
}

// A map opened from the device is scaled at the resolution its file declares, whichever way the
// file holds it: a JPEG's JFIF header in dots per inch or per centimetre, its EXIF block, a PNG's
// pHYs chunk, a TIFF's tags. The scale panel offers it as the scan's DPI, never a guess from the
// map's size (a 600 pixel wide scan would be guessed at 72); a PDF page has no DPI to choose.
TEST_F(ProgramPrimerRoadTest, AMapIsScaledAtTheDpiItsFileDeclares) {
    const QString home = Program::instance().home();
    ASSERT_TRUE(QDir().mkpath(home + "/projects"));
    int project = 0;
    for (const DeclaredScan& scan : declaredScans()) {
        SCOPED_TRACE(scan.name);
        const QString path = writeDeclaredScan(scan);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
        ASSERT_NE(waitShown(QStringLiteral("measure-start-device")), nullptr)
            << shownKeys("measure");
        chooseNext(path);
        chooseFolder(home + "/projects");
        QWidget* device = waitShown(QStringLiteral("measure-start-device"));
        ASSERT_NE(device, nullptr) << shownKeys("measure");
        click(device);
        ASSERT_NO_FATAL_FAILURE(nameProject(QStringLiteral("dpi-%1").arg(++project)));
        ASSERT_NE(waitShown(QStringLiteral("measure-canvas"), 10000), nullptr) << shownKeys("");
        ASSERT_NE(waitShown(QStringLiteral("map-scale-panel")), nullptr) << shownKeys("");
        pumpTurns(10);
        if (scan.kind == ScanKind::pdf) {
            EXPECT_EQ(findShown(QStringLiteral("map-scale-dpi")), nullptr);
        } else {
            auto* dpi = qobject_cast<QComboBox*>(waitShown(QStringLiteral("map-scale-dpi")));
            ASSERT_NE(dpi, nullptr) << shownKeys("map-scale");
            EXPECT_EQ(dpi->currentText().toStdString(),
                      QStringLiteral("%1 DPI").arg(std::lround(declaredDpiOf(scan))).toStdString());
        }
        if (scan.kind == ScanKind::jfifInch && scan.density == 300) {
            shootPage(QStringLiteral("primer-jfif-dpi"), QStringLiteral("map-scale-panel"));
        }
        click(waitShown(QStringLiteral("map-scale-preset-16")));
        ASSERT_TRUE(waitGone(QStringLiteral("map-scale-panel"))) << shownKeys("");
        closeEveryToolDiscardingWork();
        ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); })) << shownKeys("");
    }
}

TEST_F(ProgramPrimerRoadTest, TheDrawingPanelsAreOpaqueOverTheHomeScreen) {
    // The home screen lies under every tool's page. A panel that claims its area but paints
    // nothing there let the home's tiles show through the "আঁকুন" and Project panels.
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("blank.jpg"), QStringLiteral("opaque"), canvas));
    // A save notice an earlier case left (the program lives across the cases) would cover the
    // panels' bodies; the user closes it as here.
    if (QWidget* dismiss = findShown(QStringLiteral("save-feedback-dismiss"))) click(dismiss);
    ASSERT_TRUE(
        pumpUntil([] { return !findShown(QStringLiteral("save-feedback-content")); }, 5000));
    struct Case {
        const char* opener;
        const char* panel;
    };
    for (const Case c : {Case{"measure-tool-plot", "ribbon-panel-plot"},
                         Case{"measure-tab-project", "ribbon-panel-project"}}) {
        SCOPED_TRACE(c.panel);
        const QString key = QString::fromLatin1(c.panel);
        // The project's first save runs under the busy veil; the panels are looked at after it.
        ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
        if (!findShown(key)) {
            QWidget* opener = waitShown(QString::fromLatin1(c.opener));
            ASSERT_NE(opener, nullptr) << shownKeys("measure");
            click(opener);
        }
        // Once the panel has slid in: while it fades, the page under it shows on purpose. The
        // panel may be built anew meanwhile, so it is looked up again each time.
        ASSERT_TRUE(pumpUntil(
            [&] {
                QWidget* shown = findShown(key);
                return shown && !shown->graphicsEffect();
            },
            5000))
            << shownKeys("ribbon");
        pumpTurns(10);
        QWidget* panel = findShown(key);
        ASSERT_NE(panel, nullptr);
        QWidget* body = panel->findChild<QWidget*>(QStringLiteral("ribbon-body"));
        ASSERT_NE(body, nullptr);
        // The window as the user sees it: over the panel's empty body, the panel's own white.
        const QImage frame = programView()->grab().toImage();
        const double ratio = frame.devicePixelRatio();
        int foreign = 0;
        int looked = 0;
        const QRect box(body->mapTo(programView(), QPoint(0, 0)), body->size());
        for (int x = box.left() + box.width() * 3 / 4; x < box.right() - 4; x += 7) {
            for (int y = box.top() + 2; y < box.bottom() - 2; y += 5) {
                ++looked;
                if (frame.pixelColor(int(x * ratio), int(y * ratio)) != QColor(Qt::white))
                    ++foreign;
            }
        }
        ASSERT_GT(looked, 10);
        EXPECT_EQ(foreign, 0) << foreign << " of " << looked << " pixels are not the panel's white";
        if (QWidget* close = panel->findChild<QWidget*>(QStringLiteral("ribbon-close")))
            click(close);
        ASSERT_TRUE(pumpUntil([&] { return !findShown(key); }, 5000));
    }
}

// The map panel opened from the "ম্যাপ + −" tab of the editor on a map: each map's card shows its
// show or hide control and its remove control as icons of the icon font (the eye, the struck eye
// once the map is hidden, and a cross), painted in the button, never as a pictograph written as
// text, which the program's fonts cannot show.
TEST_F(ProgramPrimerRoadTest, TheMapPanelsCardShowsItsControlsAsIcons) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("cards.jpg"), QStringLiteral("cards"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    if (!findShown(QStringLiteral("ribbon-map-panel"))) {
        QWidget* tab = waitShown(QStringLiteral("measure-tab-maps"));
        ASSERT_NE(tab, nullptr) << shownKeys("measure");
        click(tab);
    }
    QWidget* manage = waitShown(QStringLiteral("ribbon-map-panel"));
    ASSERT_NE(manage, nullptr) << shownKeys("ribbon");
    click(manage);
    auto* eye = qobject_cast<QPushButton*>(waitShown(QStringLiteral("map-layer-visible-0")));
    ASSERT_NE(eye, nullptr) << shownKeys("map");
    pumpTurns(10);
    shootPage(QStringLiteral("primer-map-panel"), QStringLiteral("measure-map-panel"));

    // What the button paints: some of its pixels are the icon's dark grey ink, none of it text.
    const auto inked = [](QPushButton* b) {
        const QImage seen = b->grab().toImage();
        int ink = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QColor c = seen.pixelColor(x, y);
                ink += c.lightness() < 120 && std::abs(c.red() - c.blue()) < 40;
            }
        }
        return ink;
    };
    const auto glyphOf = [](QPushButton* b) { return b->property("glyph").toString(); };
    auto* remove = qobject_cast<QPushButton*>(findShown(QStringLiteral("map-layer-remove-0")));
    ASSERT_NE(remove, nullptr);
    for (QPushButton* b : {eye, remove}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->text().isEmpty()) << b->text().toStdString();
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_GT(inked(b), 12);
    }
    EXPECT_EQ(glyphOf(eye), QStringLiteral("visibility"));
    EXPECT_EQ(eye->toolTip(), QStringLiteral("লুকান"));
    EXPECT_EQ(glyphOf(remove), QStringLiteral("close"));
    EXPECT_EQ(remove->toolTip(), QStringLiteral("ম্যাপ সরান"));
    const QImage shownOpen = eye->grab().toImage();

    // Hidden, the card is built anew with the struck eye and the tooltip that shows it again.
    click(eye);
    ASSERT_TRUE(pumpUntil([&] {
        auto* now = qobject_cast<QPushButton*>(findShown(QStringLiteral("map-layer-visible-0")));
        return now && now != eye && now->toolTip() == QStringLiteral("দেখান");
    })) << shownKeys("map");
    auto* struck = qobject_cast<QPushButton*>(findShown(QStringLiteral("map-layer-visible-0")));
    ASSERT_NE(struck, nullptr);
    pumpTurns(4);
    EXPECT_TRUE(struck->text().isEmpty());
    EXPECT_EQ(glyphOf(struck), QStringLiteral("visibility_off"));
    EXPECT_GT(inked(struck), 12);
    EXPECT_NE(struck->grab().toImage(), shownOpen);
    shootPage(QStringLiteral("primer-map-panel-hidden"), QStringLiteral("measure-map-panel"));
    // Shown again, so the map is as the case found it.
    click(struck);
    ASSERT_TRUE(pumpUntil([] {
        QWidget* now = findShown(QStringLiteral("map-layer-visible-0"));
        return now && now->toolTip() == QStringLiteral("লুকান");
    }));
    if (QWidget* close = findShown(QStringLiteral("measure-tool-sheet-close"))) click(close);
}

// The cut bar of a plot chosen for the manual cut: its rotate and re-centre controls are icon
// buttons and "কাটুন" carries a check icon (glyphs of the icon font, painted, never a sign written
// as text); "কাটুন" is the filled accent button, twice as wide as the outlined "বাতিল".
TEST_F(ProgramPrimerRoadTest, TheCutBarsControlsAreIconsAndTheConfirmIsFilled) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(startOnAMap(QStringLiteral("cut.jpg"), QStringLiteral("cut"), canvas));
    QPoint middle;
    ASSERT_NO_FATAL_FAILURE(openPlotDrawing(canvas, middle));
    ASSERT_NO_FATAL_FAILURE(waitCanvasStill(canvas));
    const QRect mapWhileDrawing = mapOnScreen(canvas);
    ASSERT_GT(mapWhileDrawing.width(), 100);
    ASSERT_NO_FATAL_FAILURE(drawFourCorners(canvas, middle, QStringLiteral("7")));
    if (!findShown(QStringLiteral("ribbon-manual-cut"))) {
        QWidget* tab = waitShown(QStringLiteral("measure-tab-partition"));
        ASSERT_NE(tab, nullptr) << shownKeys("measure");
        click(tab);
    }
    QWidget* manual = waitShown(QStringLiteral("ribbon-manual-cut"));
    ASSERT_NE(manual, nullptr) << shownKeys("ribbon");
    click(manual);
    pumpTurns(10);
    if (!findShown(QStringLiteral("measure-cut-bar"))) {
        // The panels that closed gave the canvas room, and the drawing, left as it was fitted, is
        // fitted to it again: the plot is touched where the view shows the map now.
        ASSERT_NO_FATAL_FAILURE(waitCanvasStill(canvas));
        const QRect map = mapOnScreen(canvas);
        const double zoom = double(map.width()) / mapWhileDrawing.width();
        const QPointF fromMap = QPointF(middle + QPoint(0, -10) - mapWhileDrawing.topLeft()) * zoom;
        QTest::mouseClick(canvas, Qt::LeftButton, {}, map.topLeft() + fromMap.toPoint());
    }
    QWidget* bar = waitShown(QStringLiteral("measure-cut-bar"));
    ASSERT_NE(bar, nullptr) << shownKeys("measure");
    pumpTurns(10);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        bar->grab().save(dir + "/primer-cut-bar.png");
    }

    struct Case {
        const char* key;
        const char* glyph;
        const char* tooltip;
        bool light;  // white ink on the filled button, else dark ink on white
    };
    for (const Case c :
         {Case{"measure-cut-rotate", "rotate_90_degrees_ccw", "রেখা ৯০° ঘোরান", false},
          Case{"measure-cut-recentre", "filter_center_focus", "রেখা আবার মাঝে আনুন", false},
          Case{"measure-cut-confirm", "check", "", true}}) {
        SCOPED_TRACE(c.key);
        auto* b = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(c.key)));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->property("glyph").toString(), QString::fromLatin1(c.glyph));
        EXPECT_FALSE(b->icon().isNull());
        if (*c.tooltip) {
            EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.tooltip));
        }
        // No sign stands in the text: the icon buttons have none, the confirm reads "কাটুন".
        EXPECT_EQ(b->text(), c.light ? QStringLiteral("কাটুন") : QString());
        // The glyph is painted: the icon's own ink shows in the button's picture.
        const QImage icon = b->icon().pixmap(20, 20).toImage();
        int glyphInk = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) glyphInk += icon.pixelColor(x, y).alpha() > 128;
        }
        EXPECT_GT(glyphInk, 12);
    }
    auto* cancel = qobject_cast<QPushButton*>(findShown(QStringLiteral("measure-cut-cancel")));
    auto* confirm = qobject_cast<QPushButton*>(findShown(QStringLiteral("measure-cut-confirm")));
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isEnabled());
    // The confirm is filled with the accent; the cancel's ground is white inside its outline.
    const QImage filled = confirm->grab().toImage();
    const QColor ground = filled.pixelColor(6, filled.height() / 2);
    EXPECT_EQ(ground, QColor(0x4F, 0x46, 0xE5)) << ground.name().toStdString();
    const QImage outlined = cancel->grab().toImage();
    EXPECT_EQ(outlined.pixelColor(6, outlined.height() / 2), QColor(Qt::white));
    EXPECT_NEAR(confirm->width(), 2 * cancel->width(), 4);
    // Fine control is an on/off switch (with the map's scale set it reacts): on, its row shows.
    QWidget* fine = findShown(QStringLiteral("cut-fine-toggle"));
    ASSERT_NE(fine, nullptr);
    EXPECT_STREQ(fine->metaObject()->className(), "quillmark::kit::ToggleSwitch");
    const QImage off = fine->grab().toImage();
    EXPECT_EQ(findShown(QStringLiteral("cut-fine-minus")), nullptr);
    click(fine);
    ASSERT_NE(waitShown(QStringLiteral("cut-fine-minus")), nullptr);
    pumpTurns(4);
    EXPECT_NE(fine->grab().toImage(), off) << "the switch does not show it is on";
    click(fine);
    ASSERT_TRUE(waitGone(QStringLiteral("cut-fine-minus")));
    click(cancel);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-cut-bar")));
}

// The map scale panel's preset chips mark the chosen scale with a check circle and the others
// with an empty circle, and the map alignment's dialog opens under a map icon: glyphs of the icon
// font, painted, never pictographs written as text.
TEST_F(ProgramPrimerRoadTest, TheScaleChipsAndTheAlignmentDialogShowTheirIcons) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("chips.jpg"), QStringLiteral("chips"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    const auto inked = [](const QIcon& icon) {
        const QImage seen = icon.pixmap(18, 18).toImage();
        int ink = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) ink += seen.pixelColor(x, y).alpha() > 128;
        }
        return ink;
    };
    click(waitShown(QStringLiteral("measure-tab-scale")));
    ASSERT_NE(waitShown(QStringLiteral("map-scale-panel")), nullptr) << shownKeys("");
    pumpTurns(10);
    shootPage(QStringLiteral("primer-scale-panel"), QStringLiteral("map-scale-panel"));
    for (const int preset : {16, 32, 64, 80}) {
        SCOPED_TRACE(preset);
        auto* chip = qobject_cast<QPushButton*>(
            findShown(QStringLiteral("map-scale-preset-") + QString::number(preset)));
        ASSERT_NE(chip, nullptr);
        const bool chosen = preset == 16;
        EXPECT_EQ(
            chip->property("glyph").toString(),
            chosen ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"));
        EXPECT_GT(inked(chip->icon()), 12);
        EXPECT_EQ(chip->isChecked(), chosen);
        EXPECT_EQ(chip->font().bold(), chosen);
        // The label is the scale alone, with no sign written before it.
        EXPECT_FALSE(chip->text().startsWith(QStringLiteral("◉")));
        EXPECT_FALSE(chip->text().startsWith(QStringLiteral("○")));
    }
    // Another preset chosen moves the check circle to it.
    click(findShown(QStringLiteral("map-scale-preset-32")));
    ASSERT_TRUE(pumpUntil([] {
        auto* chip = qobject_cast<QPushButton*>(findShown(QStringLiteral("map-scale-preset-32")));
        return chip && chip->property("glyph").toString() == QStringLiteral("check_circle");
    })) << shownKeys("map-scale");
    if (QWidget* closer = findShown(QStringLiteral("ribbon-close"))) click(closer);
    pumpTurns(10);

    // With the one map the alignment asks its mode at once, under the map icon.
    click(waitShown(QStringLiteral("measure-tab-maps")));
    QWidget* align = waitShown(QStringLiteral("ribbon-map-align"));
    ASSERT_NE(align, nullptr) << shownKeys("ribbon");
    click(align);
    ASSERT_NE(waitShown(QStringLiteral("map-align-mode")), nullptr) << shownKeys("map");
    auto* icon = qobject_cast<QLabel*>(waitShown(QStringLiteral("map-dialog-icon")));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->text().isEmpty()) << icon->text().toStdString();
    ASSERT_FALSE(icon->pixmap().isNull());
    EXPECT_GT(inked(QIcon(icon->pixmap())), 12);
    shootPage(QStringLiteral("primer-align-mode"), QStringLiteral("map-align-mode"));
    click(waitShown(QStringLiteral("map-align-mode-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("map-align-mode")));
}

// The side annotation strip over the canvas opens with the ruler icon while no plot is its target,
// its size chip carries the size icon, and a changed size offers its reset as the restart icon:
// glyphs of the icon font, painted, not signs written as text.
TEST_F(ProgramPrimerRoadTest, TheSideAnnotationStripShowsItsIcons) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("sides.jpg"), QStringLiteral("sides"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    const auto inked = [](const QPixmap& picture) {
        const QImage seen = picture.toImage();
        int ink = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) ink += seen.pixelColor(x, y).alpha() > 128;
        }
        return ink;
    };
    QWidget* strip = waitShown(QStringLiteral("measure-side-annotation"));
    ASSERT_NE(strip, nullptr) << shownKeys("measure");
    auto* icon = qobject_cast<QLabel*>(waitShown(QStringLiteral("side-annotation-icon")));
    ASSERT_NE(icon, nullptr) << shownKeys("side");
    EXPECT_TRUE(icon->text().isEmpty()) << icon->text().toStdString();
    EXPECT_EQ(icon->property("glyph").toString(), QStringLiteral("straighten"));
    EXPECT_GT(inked(icon->pixmap()), 12);

    auto* size =
        qobject_cast<QPushButton*>(findShown(QStringLiteral("side-annotation-scale-toggle")));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->property("glyph").toString(), QStringLiteral("format_size"));
    EXPECT_GT(inked(size->icon().pixmap(16, 16)), 12);
    click(size);
    QWidget* plus = waitShown(QStringLiteral("side-annotation-text-plus"));
    ASSERT_NE(plus, nullptr) << shownKeys("side");
    EXPECT_EQ(findShown(QStringLiteral("side-annotation-scale-reset")), nullptr);
    click(plus);
    auto* reset =
        qobject_cast<QPushButton*>(waitShown(QStringLiteral("side-annotation-scale-reset")));
    ASSERT_NE(reset, nullptr) << shownKeys("side");
    EXPECT_TRUE(reset->text().isEmpty()) << reset->text().toStdString();
    EXPECT_EQ(reset->property("glyph").toString(), QStringLiteral("restart_alt"));
    EXPECT_GT(inked(reset->icon().pixmap(16, 16)), 12);
    pumpTurns(6);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        findShown(QStringLiteral("measure-side-annotation"))
            ->grab()
            .save(dir + "/primer-sides.png");
    }
    // The size set back to its default, the reset goes again.
    click(reset);
    ASSERT_TRUE(waitGone(QStringLiteral("side-annotation-scale-reset")));
}

// A plot's corner tapped with the pan tool gets the corner pin, whose delete button is the close
// glyph of the icon font painted white on the red disc, with no sign written as text.
TEST_F(ProgramPrimerRoadTest, TheCornerPinsDeleteButtonIsTheCloseIcon) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(startOnAMap(QStringLiteral("pin.jpg"), QStringLiteral("pin"), canvas));
    QPoint middle;
    ASSERT_NO_FATAL_FAILURE(openPlotDrawing(canvas, middle));
    ASSERT_NO_FATAL_FAILURE(waitCanvasStill(canvas));
    const QRect mapWhileDrawing = mapOnScreen(canvas);
    ASSERT_GT(mapWhileDrawing.width(), 100);
    const std::vector<QPoint> corners{middle + QPoint(-80, -70), middle + QPoint(80, -70),
                                      middle + QPoint(80, 50), middle + QPoint(-80, 50)};
    ASSERT_NO_FATAL_FAILURE(drawFourCorners(canvas, middle, QStringLiteral("9")));
    click(waitShown(QStringLiteral("measure-tool-pan")));
    ASSERT_NO_FATAL_FAILURE(waitCanvasStill(canvas));
    // The drawing panel closed gives the canvas room, and the drawing, left as it was fitted, is
    // fitted to it again: the corner is found where the view shows the map now.
    const QRect map = mapOnScreen(canvas);
    const double zoom = double(map.width()) / mapWhileDrawing.width();
    const QPointF fromMap = QPointF(corners[1] - mapWhileDrawing.topLeft()) * zoom;
    QTest::mouseClick(canvas, Qt::LeftButton, {}, map.topLeft() + fromMap.toPoint());
    auto* remove = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("corner-pin-delete")));
    ASSERT_NE(remove, nullptr) << shownKeys("corner");
    pumpTurns(6);
    EXPECT_TRUE(remove->text().isEmpty()) << remove->text().toStdString();
    EXPECT_EQ(remove->property("glyph").toString(), QStringLiteral("close"));
    EXPECT_EQ(remove->toolTip(), QStringLiteral("এই পয়েন্ট মুছুন"));
    // What the button paints: the red disc and, inside it, the white cross.
    const QImage seen = remove->grab().toImage();
    int red = 0;
    int white = 0;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            const QColor c = seen.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
            white += c.red() > 230 && c.green() > 230 && c.blue() > 230;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(white, 12);
    // The cross sits in the disc's middle, where the red ground leaves it white.
    EXPECT_GT(seen.pixelColor(seen.width() / 2, seen.height() / 2).lightness(), 200);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        canvas->grab().save(dir + "/primer-corner-pin.png");
    }
}

// The help entry of the workspace menu opens the steps in an amber note headed by a light bulb
// (the icon font's glyph, painted in amber), the steps wrapping inside the note.
TEST_F(ProgramPrimerRoadTest, TheHelpSheetsNoteCarriesTheLightBulb) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("help.jpg"), QStringLiteral("help"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    click(waitShown(QStringLiteral("tool-header-more")));
    QWidget* entry = waitShown(QStringLiteral("measure-menu-help"));
    ASSERT_NE(entry, nullptr) << shownKeys("measure-menu");
    click(entry);
    auto* bulb = qobject_cast<QLabel*>(waitShown(QStringLiteral("measure-help-note-icon")));
    ASSERT_NE(bulb, nullptr) << shownKeys("measure-help");
    auto* note = qobject_cast<QLabel*>(waitShown(QStringLiteral("measure-help-note")));
    ASSERT_NE(note, nullptr);
    pumpTurns(6);
    EXPECT_TRUE(note->text().startsWith(
        QStringLiteral("১. Cloud থেকে মৌজা ম্যাপ অথবা Device থেকে PDF / ছবি খুলুন।")));
    EXPECT_TRUE(note->wordWrap());
    // The bulb is painted amber, beside the steps' first line.
    ASSERT_FALSE(bulb->pixmap().isNull());
    const QImage seen = bulb->grab().toImage();
    int amber = 0;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            const QColor c = seen.pixelColor(x, y);
            amber += c.red() > 140 && c.green() > 50 && c.green() < 130 && c.blue() < 60;
        }
    }
    EXPECT_GT(amber, 12);
    const QPoint bulbAt = bulb->mapTo(bulb->window(), QPoint(0, 0));
    const QPoint noteAt = note->mapTo(note->window(), QPoint(0, 0));
    EXPECT_LT(bulbAt.x() + bulb->width(), noteAt.x() + 2);
    EXPECT_LT(std::abs(bulbAt.y() - noteAt.y()), 16);
    // The note's ground is the pale amber where neither the bulb nor the text stands.
    QWidget* box = findShown(QStringLiteral("measure-help-note-box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->grab().toImage().pixelColor(box->width() - 4, box->height() / 2),
              QColor(0xFF, 0xF7, 0xE6));
    shootPage(QStringLiteral("primer-help-sheet"), QStringLiteral("measure-help-sheet"));
    QTest::keyClick(note->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-help-note")));
}

// A right click inside a plot opens its action card: the header's plot square, the close cross
// and every row's icon are glyphs of the icon font, painted, with no sign written as text.
TEST_F(ProgramPrimerRoadTest, ThePlotCardsHeaderAndRowsShowTheirIcons) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("card.jpg"), QStringLiteral("card"), canvas));
    QPoint middle;
    ASSERT_NO_FATAL_FAILURE(openPlotDrawing(canvas, middle));
    ASSERT_NO_FATAL_FAILURE(drawFourCorners(canvas, middle, QStringLiteral("5")));
    click(waitShown(QStringLiteral("measure-tool-pan")));
    pumpTurns(6);
    QTest::mouseClick(canvas, Qt::RightButton, {}, middle + QPoint(-30, 20));
    QWidget* card = waitShown(QStringLiteral("plot-sheet"));
    ASSERT_NE(card, nullptr) << shownKeys("plot");
    pumpTurns(10);
    shootPage(QStringLiteral("primer-plot-card"), QStringLiteral("plot-sheet"));
    const auto inked = [](const QImage& seen) {
        int ink = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) ink += seen.pixelColor(x, y).alpha() > 128;
        }
        return ink;
    };
    auto* sign = qobject_cast<QLabel*>(findShown(QStringLiteral("plot-sheet-sign")));
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->text().isEmpty()) << sign->text().toStdString();
    EXPECT_EQ(sign->property("glyph").toString(), QStringLiteral("crop_square"));
    EXPECT_GT(inked(sign->pixmap().toImage()), 12);
    auto* close = qobject_cast<QPushButton*>(findShown(QStringLiteral("plot-sheet-close")));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().isEmpty()) << close->text().toStdString();
    EXPECT_GT(inked(close->icon().pixmap(22, 22).toImage()), 12);
    struct Row {
        const char* id;
        const char* glyph;
    };
    for (const Row r :
         {Row{"sides", "straighten"}, Row{"area", "square_foot"}, Row{"number", "tag"},
          Row{"renumber", "mode_edit_outline"}, Row{"hide-all", "visibility_off"},
          Row{"road", "add_road"}, Row{"hatch", "texture"}, Row{"divide", "call_split"},
          Row{"edit", "edit_note"}, Row{"label-size", "format_size"}}) {
        SCOPED_TRACE(r.id);
        const QString key = QStringLiteral("plot-sheet-") + QString::fromLatin1(r.id);
        auto* icon = qobject_cast<QLabel*>(findShown(key + QStringLiteral("-icon")));
        ASSERT_NE(icon, nullptr) << shownKeys("plot-sheet");
        EXPECT_TRUE(icon->text().isEmpty()) << icon->text().toStdString();
        EXPECT_EQ(icon->property("glyph").toString(), QString::fromLatin1(r.glyph));
        EXPECT_GT(inked(icon->pixmap().toImage()), 12);
    }
    // The hatch row opens the hatch sheet, whose own-colour button carries the colorize icon.
    click(findShown(QStringLiteral("plot-sheet-hatch")));
    auto* own = qobject_cast<QPushButton*>(waitShown(QStringLiteral("hatch-color-own")));
    ASSERT_NE(own, nullptr) << shownKeys("hatch");
    EXPECT_EQ(own->property("glyph").toString(), QStringLiteral("colorize"));
    EXPECT_GT(inked(own->icon().pixmap(18, 18).toImage()), 12);
    EXPECT_EQ(own->text(), QStringLiteral("নিজের রং"));
    // It opens the program's colour picker titled "নিজের রং"; a colour typed there and applied
    // becomes the hatch's colour, offered as the chosen swatch.
    click(own);
    auto* code = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("colour-picker-code")));
    ASSERT_NE(code, nullptr) << shownKeys("colour");
    // The title of the frame that holds the code field.
    QWidget* title = nullptr;
    for (QWidget* up = code->parentWidget(); up && !title; up = up->parentWidget()) {
        title = up->findChild<QWidget*>(QStringLiteral("dialog-frame-title"));
    }
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("নিজের রং"));
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("#1a6b3c"));
    click(waitShown(QStringLiteral("colour-picker-apply")));
    ASSERT_TRUE(waitGone(QStringLiteral("colour-picker-code")));
    auto* chosen = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("hatch-color-#1a6b3c")));
    ASSERT_NE(chosen, nullptr) << shownKeys("hatch-color");
    EXPECT_TRUE(chosen->isChecked());
    own = qobject_cast<QPushButton*>(waitShown(QStringLiteral("hatch-color-own")));
    ASSERT_NE(own, nullptr);
    QTest::keyClick(own->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("hatch-color-own")));
}

// The Auto Dimension sheet's one action is its filled main button, as the editor's other sheets
// show theirs.
TEST_F(ProgramPrimerRoadTest, TheAutoDimensionSheetsButtonIsFilled) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("autodim.jpg"), QStringLiteral("autodim"), canvas));
    QPoint middle;
    ASSERT_NO_FATAL_FAILURE(openPlotDrawing(canvas, middle));
    ASSERT_NO_FATAL_FAILURE(drawFourCorners(canvas, middle, QStringLiteral("9")));
    click(waitShown(QStringLiteral("measure-tool-select")));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, middle + QPoint(-30, 20));
    pumpTurns(6);
    if (!findShown(QStringLiteral("ribbon-auto"))) {
        click(waitShown(QStringLiteral("measure-tool-dimension")));
    }
    click(waitShown(QStringLiteral("ribbon-auto")));
    auto* run = qobject_cast<QPushButton*>(waitShown(QStringLiteral("auto-dim-run")));
    ASSERT_NE(run, nullptr) << shownKeys("");
    ASSERT_TRUE(waitRested(run));
    shoot(QStringLiteral("primer-auto-dimension"));
    // Filled: the middle of the button, beside its text, is the accent (#4F46E5).
    const QImage seen = run->grab().toImage();
    const QColor fill = seen.pixelColor(4 + (run->width() - 8) / 20, seen.height() / 2);
    EXPECT_TRUE(std::abs(fill.red() - 0x4F) < 30 && std::abs(fill.green() - 0x46) < 30 &&
                std::abs(fill.blue() - 0xE5) < 30)
        << fill.name().toStdString();
    click(run);
    ASSERT_TRUE(waitGone(QStringLiteral("auto-dim-run")));
}

// The circle tool asks its radius in the editor's number dialog: it starts at 100.00 feet and
// stays open over a radius that is no number above 0; a radius above 0 draws the circle.
TEST_F(ProgramPrimerRoadTest, TheCircleToolAsksItsRadiusInTheNumberDialog) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("circle.jpg"), QStringLiteral("circle"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    click(waitShown(QStringLiteral("measure-tool-circle")));
    ASSERT_NO_FATAL_FAILURE(waitCanvasStill(canvas));
    const QImage before = canvas->grab().toImage();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->rect().center());
    QWidget* dialog = waitShown(QStringLiteral("length-prompt"));
    ASSERT_NE(dialog, nullptr) << shownKeys("");
    auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("length-prompt-field")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("100.00"));
    ASSERT_TRUE(waitRested(dialog));
    shoot(QStringLiteral("primer-circle-radius"));
    const auto answer = [field](const QString& typed) {
        field->selectAll();
        QTest::keyClicks(field, typed);
        click(waitShown(QStringLiteral("length-prompt-apply")));
        pumpTurns(6);
    };
    for (const char* refused : {"0", "-5", "abc"}) {
        answer(QString::fromUtf8(refused));
        EXPECT_NE(findShown(QStringLiteral("length-prompt")), nullptr) << refused;
    }
    answer(QStringLiteral("25"));
    ASSERT_TRUE(waitGone(QStringLiteral("length-prompt")));
    ASSERT_NO_FATAL_FAILURE(waitCanvasStill(canvas));
    EXPECT_NE(canvas->grab().toImage(), before) << "the circle is drawn";
}

// One plot drawn on a map and selected: the partition sheet's run button carries the pie chart
// icon beside its text and no sign; the element properties (from the Properties menu) offer
// "দৃশ্যমান" as a switch, which a press turns off and "প্রয়োগ" stores; the coordinate report
// sheet shows the CSV card above the PDF card.
TEST_F(ProgramPrimerRoadTest, APlotsPartitionAndPropertiesSheetsShowTheirIconAndSwitch) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("sheets.jpg"), QStringLiteral("sheets"), canvas));
    QPoint middle;
    ASSERT_NO_FATAL_FAILURE(openPlotDrawing(canvas, middle));
    ASSERT_NO_FATAL_FAILURE(drawFourCorners(canvas, middle, QStringLiteral("7")));
    click(waitShown(QStringLiteral("measure-tool-select")));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, middle + QPoint(-30, 20));
    pumpTurns(6);

    // Pixels near the accent (#4F46E5).
    const auto accent = [](const QImage& seen) {
        int n = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QColor c = seen.pixelColor(x, y);
                n += c.alpha() > 128 && std::abs(c.red() - 0x4F) < 30 &&
                     std::abs(c.green() - 0x46) < 30 && std::abs(c.blue() - 0xE5) < 30;
            }
        }
        return n;
    };

    // A switch is on while the middle of its track is filled with the accent (the thumb
    // stands at an end, and a focus ring runs only along the edge).
    const auto lit = [](QWidget* control) {
        const QColor c =
            control->grab().toImage().pixelColor(control->width() / 2, control->height() / 2);
        return std::abs(c.red() - 0x4F) < 30 && std::abs(c.green() - 0x46) < 30 &&
               std::abs(c.blue() - 0xE5) < 30;
    };

    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-partRatio")));
    auto* run = qobject_cast<QPushButton*>(waitShown(QStringLiteral("measure-partition-run")));
    ASSERT_NE(run, nullptr) << shownKeys("");
    ASSERT_TRUE(waitRested(run));
    EXPECT_EQ(run->text(), QString::fromUtf8("ভাগ করুন")) << "no sign stands before the text";
    ASSERT_FALSE(run->icon().isNull());
    EXPECT_GT(accent(run->icon().pixmap(run->iconSize()).toImage()), 8);
    shoot(QStringLiteral("primer-partition-sheet"));
    click(waitShown(QStringLiteral("measure-tool-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("measure-partition-run")));

    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-properties")));
    click(waitShown(QStringLiteral("properties-element")));
    QWidget* dialog = waitShown(QStringLiteral("element-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys("");
    ASSERT_TRUE(waitRested(dialog));
    auto* visible = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("element-visible")));
    ASSERT_NE(visible, nullptr);
    EXPECT_TRUE(visible->inherits("quillmark::kit::ToggleSwitch"))
        << visible->metaObject()->className();
    EXPECT_EQ(visible->accessibleName(), QString::fromUtf8("দৃশ্যমান"));
    EXPECT_TRUE(lit(visible)) << "a shown plot starts with the switch on";
    shoot(QStringLiteral("primer-element-dialog"));
    click(visible);
    ASSERT_TRUE(pumpUntil([&] { return !lit(visible); })) << "a press turns the switch off";
    click(waitShown(QStringLiteral("element-apply")));
    ASSERT_TRUE(waitGone(QStringLiteral("element-dialog")));
    // The hidden plot's element dialog opens with the switch off.
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-properties")));
    click(waitShown(QStringLiteral("properties-element")));
    visible = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("element-visible")));
    ASSERT_NE(visible, nullptr);
    ASSERT_TRUE(waitRested(visible));
    EXPECT_FALSE(lit(visible)) << "the stored plot is hidden";
    click(waitShown(QStringLiteral("element-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("element-dialog")));

    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-coords")));
    QWidget* csv = waitShown(QStringLiteral("plot-export-csv-save"));
    QWidget* pdf = waitShown(QStringLiteral("plot-export-pdf-save"));
    ASSERT_NE(csv, nullptr) << shownKeys("plot-export");
    ASSERT_NE(pdf, nullptr);
    ASSERT_TRUE(waitRested(csv));
    EXPECT_LT(csv->mapToGlobal(QPoint(0, 0)).y(), pdf->mapToGlobal(QPoint(0, 0)).y());
    shoot(QStringLiteral("primer-coordinate-sheet"));
    QTest::keyClick(csv->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("plot-export-csv-save")));
}

// A large scan, whose preview is smaller than the scan itself, set to 16 inches to the mile: the
// Scale dialog of the map, chosen by a tap on its edge, reads the scale the map was set to, from
// the scan's own size and not from its preview's.
TEST_F(ProgramPrimerRoadTest, ALargeScansScaleDialogReadsItsSetScale) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(startOnAMap(QStringLiteral("large-scan.jpg"), QStringLiteral("large"),
                                        canvas, QSize(6000, 3000)));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    click(waitShown(QStringLiteral("measure-tool-pan")));
    pumpTurns(10);
    // The map's paper colour on the canvas, and a tap just inside its left edge.
    QRect paper;
    ASSERT_TRUE(pumpUntil([&] {
        const QImage seen = canvas->grab().toImage();
        paper = QRect();
        for (int y = 0; y < seen.height(); y += 2) {
            for (int x = 0; x < seen.width(); x += 2) {
                const QColor c = seen.pixelColor(x, y);
                if (std::abs(c.red() - 236) < 8 && std::abs(c.green() - 230) < 8 &&
                    std::abs(c.blue() - 210) < 8) {
                    paper |= QRect(x, y, 1, 1);
                }
            }
        }
        return paper.width() > 100;
    }));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(paper.left() + 4, paper.center().y()));
    QWidget* scale = waitShown(QStringLiteral("selection-scale"));
    ASSERT_NE(scale, nullptr) << "the map is selected: " << shownKeys("selection");
    click(scale);
    QWidget* dialog = waitShown(QStringLiteral("properties-scale-dialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitRested(dialog));
    // The value line beside "এখনকার স্কেল".
    QString current;
    for (QWidget* shown : dialog->findChildren<QWidget*>()) {
        const QString text = shown->property("text").toString();
        if (shown->isVisible() && text.contains(QString::fromUtf8("ইঞ্চি = ১ মাইল"))) {
            current = text;
        }
    }
    EXPECT_EQ(current, QString::fromUtf8("১৬ ইঞ্চি = ১ মাইল · ১ : ৩৯৬০"));
    auto* inches = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("properties-scale-inches")));
    ASSERT_NE(inches, nullptr);
    EXPECT_EQ(inches->text(), QStringLiteral("16"));
    shoot(QStringLiteral("primer-large-scan-scale"));
    click(waitShown(QStringLiteral("properties-scale-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("properties-scale-dialog")));
}

// The workspace menu sheet: a grab handle over the title, the close cross (tooltip "বন্ধ করুন"),
// each section's rule to the right edge, and tiles that show their icon, their wrapped title and
// their badge as an accent pill, eight pixels apart.
TEST_F(ProgramPrimerRoadTest, TheWorkspaceMenusTilesShowIconsAndBadges) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("menu.jpg"), QStringLiteral("menu"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    click(waitShown(QStringLiteral("tool-header-more")));
    ASSERT_NE(waitShown(QStringLiteral("measure-menu-sheet")), nullptr) << shownKeys("measure");
    pumpTurns(10);
    shootPage(QStringLiteral("primer-menu-sheet"), QStringLiteral("measure-menu-sheet"));
    QWidget* handle = findShown(QStringLiteral("measure-menu-handle"));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->size(), QSize(38, 4));
    auto* close = qobject_cast<QPushButton*>(findShown(QStringLiteral("measure-menu-close")));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().isEmpty()) << close->text().toStdString();
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
    EXPECT_EQ(close->property("glyph").toString(), QStringLiteral("close"));
    // The rule of a section reaches to near the sheet's right edge.
    QWidget* rule = findShown(QStringLiteral("measure-menu-rule-প্রজেক্ট"));
    ASSERT_NE(rule, nullptr);
    QWidget* sheet = findShown(QStringLiteral("measure-menu-sheet"));
    EXPECT_GT(rule->mapTo(sheet, QPoint(rule->width(), 0)).x(), sheet->width() - 40);
    EXPECT_GT(rule->width(), 40);

    const auto inked = [](const QImage& seen) {
        int ink = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) ink += seen.pixelColor(x, y).alpha() > 128;
        }
        return ink;
    };
    for (const char* key : {"save", "insert", "freeform", "help"}) {
        SCOPED_TRACE(key);
        const QString tileKey = QStringLiteral("measure-menu-") + QString::fromLatin1(key);
        auto* tile = qobject_cast<QPushButton*>(findShown(tileKey));
        ASSERT_NE(tile, nullptr) << shownKeys("measure-menu");
        EXPECT_GE(tile->height(), 54);
        auto* icon = qobject_cast<QLabel*>(findShown(tileKey + QStringLiteral("-icon")));
        ASSERT_NE(icon, nullptr);
        EXPECT_GT(inked(icon->pixmap().toImage()), 12);
        // The title is whole inside its tile, wrapped rather than cut.
        auto* title = qobject_cast<QLabel*>(findShown(tileKey + QStringLiteral("-title")));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->wordWrap());
        EXPECT_TRUE(tile->rect().contains(QRect(title->mapTo(tile, QPoint(0, 0)), title->size())));
    }
    // The badge "নতুন" is a pill of the accent colour, not text in brackets.
    auto* badge = qobject_cast<QLabel*>(findShown(QStringLiteral("measure-menu-freeform-badge")));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), QStringLiteral("নতুন"));
    const QImage pill = badge->grab().toImage();
    EXPECT_EQ(pill.pixelColor(pill.width() / 2, 1), QColor(0x4F, 0x46, 0xE5));
    auto* freeformTitle =
        qobject_cast<QLabel*>(findShown(QStringLiteral("measure-menu-freeform-title")));
    ASSERT_NE(freeformTitle, nullptr);
    EXPECT_FALSE(freeformTitle->text().contains(QLatin1Char('[')));
    // A tile is as tall as its wrapped title and subtitle need: the subtitle stands whole inside.
    QWidget* freeform = findShown(QStringLiteral("measure-menu-freeform"));
    auto* freeformSub =
        qobject_cast<QLabel*>(findShown(QStringLiteral("measure-menu-freeform-subtitle")));
    ASSERT_NE(freeformSub, nullptr);
    EXPECT_TRUE(freeform->rect().contains(
        QRect(freeformSub->mapTo(freeform, QPoint(0, 0)), freeformSub->size())));
    // Its lines are as many as it needs up to two, from its first line on; the tooltip holds all.
    const int lines = freeformSub->fontMetrics().lineSpacing();
    EXPECT_GE(freeformSub->height(),
              std::min(freeformSub->heightForWidth(freeformSub->width()), 2 * lines));
    EXPECT_LE(freeformSub->height(), 2 * lines + 2);
    EXPECT_TRUE(freeformSub->alignment() & Qt::AlignTop);
    EXPECT_TRUE(freeform->toolTip().contains(freeformSub->text()));
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        freeform->grab().save(dir + "/primer-menu-tile.png");
    }
    // Tiles of one row stand eight pixels apart.
    QWidget* save = findShown(QStringLiteral("measure-menu-save"));
    QWidget* saveAs = findShown(QStringLiteral("measure-menu-saveAs"));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(saveAs->x() - (save->x() + save->width()), 8);
    click(close);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-menu-sheet")));
}

// The workspace menu rises from the window's bottom edge, centred and at most 720 wide, its top
// corners rounded over the dimmed editor; its help and insert entries open the editor's tool
// sheets, headed by their titles with the close cross.
TEST_F(ProgramPrimerRoadTest, TheWorkspaceMenuRisesFromTheBottomAndOpensToolSheets) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("menu-sheet.jpg"), QStringLiteral("menusheet"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    click(waitShown(QStringLiteral("tool-header-more")));
    QWidget* menu = waitShown(QStringLiteral("measure-menu-sheet"));
    ASSERT_NE(menu, nullptr) << shownKeys("measure");
    ASSERT_TRUE(waitRested(menu));
    EXPECT_EQ(findShown(QStringLiteral("adaptive-sheet-dialog")), nullptr);
    QWidget* window = menu->window();
    QWidget* surface = menu;
    while (surface->parentWidget() && surface->parentWidget() != window &&
           surface->objectName() != QStringLiteral("measure-menu-route")) {
        surface = surface->parentWidget();
    }
    ASSERT_EQ(surface->objectName(), QStringLiteral("measure-menu-route"));
    const QRect box(surface->mapTo(window, QPoint(0, 0)), surface->size());
    EXPECT_EQ(box.bottom(), window->height() - 1) << "the sheet stands on the window's bottom";
    EXPECT_EQ(box.width(), std::min(720, window->width()));
    EXPECT_LE(std::abs(box.center().x() - window->width() / 2), 1);
    EXPECT_LE(box.height(), window->height() * 9 / 10 + 1);
    // The top corners are cut round: the dimmed editor shows at the corner, the white sheet an
    // 18-pixel radius further in.
    const QImage seen = window->grab().toImage();
    const qreal ratio = seen.devicePixelRatio();
    const auto at = [&](int x, int y) {
        return seen.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    };
    EXPECT_NE(at(box.left() + 1, box.top() + 1), QColor(Qt::white));
    EXPECT_EQ(at(box.left() + 18, box.top() + 1), QColor(Qt::white));
    EXPECT_EQ(at(box.left() + 1, box.bottom() - 1), QColor(Qt::white));
    shoot(QStringLiteral("primer-menu-bottom-sheet"));

    struct Sheet {
        const char* entry;
        const char* title;
        const char* content;
    };
    for (const Sheet& c :
         {Sheet{"help", "Primer Measure · ব্যবহারবিধি", "measure-help-note"},
          Sheet{"insert", "Insert · বর্তমান নকশায় যোগ করুন", "measure-insert-device"}}) {
        SCOPED_TRACE(c.entry);
        if (!findShown(QStringLiteral("measure-menu-sheet"))) {
            click(waitShown(QStringLiteral("tool-header-more")));
        }
        click(waitShown(QStringLiteral("measure-menu-") + QString::fromLatin1(c.entry)));
        auto* title = qobject_cast<QLabel*>(waitShown(QStringLiteral("measure-tool-sheet-title")));
        ASSERT_NE(title, nullptr) << shownKeys("measure");
        EXPECT_EQ(title->text(), QString::fromUtf8(c.title));
        QWidget* content = waitShown(QString::fromLatin1(c.content));
        ASSERT_NE(content, nullptr) << shownKeys("measure");
        QWidget* sheet = waitShown(QStringLiteral("measure-tool-sheet"));
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isAncestorOf(content));
        EXPECT_TRUE(sheet->isAncestorOf(title));
        ASSERT_TRUE(waitRested(sheet));
        shoot(QStringLiteral("primer-menu-") + QString::fromLatin1(c.entry) +
              QStringLiteral("-sheet"));
        click(waitShown(QStringLiteral("measure-tool-sheet-close")));
        ASSERT_TRUE(waitGone(QString::fromLatin1(c.content)));
    }
}

// Half-way through its slide a panel shows the part next to where it grows from: the select
// panel under the canvas rises from its bottom edge (its lower part shows first, pinned to the
// bottom of its slot), the style panel over the canvas drops from its top edge (its upper part
// first); neither is squeezed meanwhile. Both end at their full height.
TEST_F(ProgramPrimerRoadTest, PanelsSlideFromTheEdgeTheyGrowFrom) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("slide.jpg"), QStringLiteral("slide"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    ASSERT_NO_FATAL_FAILURE(waitCanvasStill(canvas));
    const auto slideIn = [] {
        for (auto* run : programView()->findChildren<QVariantAnimation*>(
                 QStringLiteral("measure-panel-slide"))) {
            if (run->endValue().toDouble() == 1.0) return run;
        }
        return static_cast<QVariantAnimation*>(nullptr);
    };
    struct Case {
        const char* control;
        bool fromBottom;
    };
    for (const Case c : {Case{"measure-tool-select", true}, Case{"measure-tab-style", false}}) {
        SCOPED_TRACE(c.control);
        click(waitShown(QString::fromLatin1(c.control)));
        QVariantAnimation* run = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (run = slideIn()) != nullptr; }, 5000));
        run->pause();
        run->setCurrentTime(run->duration() / 2);
        pumpTurns(4);
        auto* slot = qobject_cast<QScrollArea*>(run->parent());
        ASSERT_NE(slot, nullptr);
        QWidget* panel = slot->widget();
        ASSERT_NE(panel, nullptr);
        // Its natural height, within the cap a panel may set on its own height.
        const int wants = panel->hasHeightForWidth() ? panel->heightForWidth(slot->width()) : -1;
        const int full =
            std::min(std::max(wants, panel->sizeHint().height()), panel->maximumHeight());
        EXPECT_LT(slot->height(), full - 20) << "half-way the slot shows part of the panel";
        EXPECT_GE(panel->height(), full)
            << "the panel keeps its height, clipped: " << panel->height() << " of " << full;
        const QRect shown(panel->mapTo(slot, QPoint(0, 0)), panel->size());
        if (c.fromBottom) {
            EXPECT_EQ(shown.bottom(), slot->height() - 1) << "pinned to the slot's bottom";
            EXPECT_LT(shown.top(), 0);
        } else {
            EXPECT_EQ(shown.top(), 0) << "pinned to the slot's top";
        }
        shoot(QStringLiteral("primer-panel-half-way-") + QString::fromLatin1(c.control));
        run->resume();
        ASSERT_NO_FATAL_FAILURE(waitCanvasStill(canvas));
        EXPECT_GE(slot->height(), std::min(full, slot->widget()->height()));
        EXPECT_EQ(panel->mapTo(slot, QPoint(0, 0)).y(), 0);
    }
}

// The style sheet's colour rows, opened from the workspace menu, mark the chosen option with a
// check mark in black on a light colour (white) and in white on a dark one (red).
TEST_F(ProgramPrimerRoadTest, TheStyleSheetsColourOptionsMarkTheChoiceInBlackOrWhite) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("chips.jpg"), QStringLiteral("chips"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-style")));
    // The group of the line colours opens.
    QWidget* group = waitShown(QStringLiteral("style-group-line-colours-header"));
    ASSERT_NE(group, nullptr) << shownKeys("style");
    ASSERT_TRUE(waitRested(group));
    click(group);
    struct Case {
        const char* option;
        bool blackTick;
    };
    // The line colour row's options: red first, white last.
    for (const Case c :
         {Case{"style-lineColor-preset-9", true}, Case{"style-lineColor-preset-0", false}}) {
        SCOPED_TRACE(c.option);
        auto* option = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(c.option)));
        ASSERT_NE(option, nullptr) << shownKeys("style");
        ASSERT_TRUE(waitRested(option));
        click(option);
        ASSERT_TRUE(pumpUntil([&] {
            auto* shown = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(c.option)));
            return shown && shown->isChecked();
        }));
        pumpTurns(4);
        auto* shown = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(c.option)));
        ASSERT_NE(shown, nullptr);
        const QImage seen = shown->grab().toImage();
        int black = 0;
        int white = 0;
        // The inside of its 28-pixel square, where the tick stands.
        for (int y = seen.height() / 2 - 8; y <= seen.height() / 2 + 8; ++y) {
            for (int x = seen.width() / 2 - 8; x <= seen.width() / 2 + 8; ++x) {
                const QColor p = seen.pixelColor(x, y);
                black += p.red() < 6 && p.green() < 6 && p.blue() < 6;
                white += p.red() > 249 && p.green() > 249 && p.blue() > 249;
            }
        }
        if (c.blackTick) {
            EXPECT_GT(black, 6) << "a black tick on white";
        } else {
            EXPECT_GT(white, 6) << "a white tick on red";
            EXPECT_EQ(black, 0);
        }
    }
    shoot(QStringLiteral("primer-style-sheet-colour-chip"));
}

// The style panel's colour swatches mark the current colour with the check glyph of the icon
// font (black on a light colour, white on a dark one), not a tick written as text.
TEST_F(ProgramPrimerRoadTest, TheStyleSwatchesMarkTheColourWithTheCheckIcon) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("swatch.jpg"), QStringLiteral("swatch"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    click(waitShown(QStringLiteral("measure-tab-style")));
    // The first palette colour (red) and the ninth (near black) chosen in turn as the line colour.
    for (const int index : {0, 8}) {
        SCOPED_TRACE(index);
        const QString key = QStringLiteral("style-line-colour-") + QString::number(index);
        QWidget* swatch = waitShown(key);
        ASSERT_NE(swatch, nullptr) << shownKeys("style");
        click(swatch);
        ASSERT_TRUE(pumpUntil([&] {
            auto* b = qobject_cast<QPushButton*>(findShown(key));
            return b && b->isChecked();
        })) << shownKeys("style");
        pumpTurns(4);
        auto* marked = qobject_cast<QPushButton*>(findShown(key));
        ASSERT_NE(marked, nullptr);
        EXPECT_TRUE(marked->text().isEmpty()) << marked->text().toStdString();
        EXPECT_EQ(marked->property("glyph").toString(), QStringLiteral("check"));
        const QImage icon = marked->icon().pixmap(18, 18).toImage();
        int white = 0;
        int black = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                if (c.alpha() < 200) continue;
                white += c.lightness() > 200;
                black += c.lightness() < 50;
            }
        }
        // Red and near black are both dark enough for a white check.
        EXPECT_GT(white, 12);
        EXPECT_EQ(black, 0);
        // The other swatches of the row carry no mark.
        auto* other = qobject_cast<QPushButton*>(
            findShown(QStringLiteral("style-line-colour-") + QString::number(index == 0 ? 1 : 0)));
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(other->icon().isNull());
    }
}

// A ribbon group's panel closes with the close glyph of the icon font (hint "submenu বন্ধ করুন"),
// not a cross written as text, and the panel goes when it is pressed.
TEST_F(ProgramPrimerRoadTest, TheRibbonPanelClosesWithTheCloseIcon) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("ribbon.jpg"), QStringLiteral("ribbon"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    if (!findShown(QStringLiteral("ribbon-map-panel")))
        click(waitShown(QStringLiteral("measure-tab-maps")));
    ASSERT_NE(waitShown(QStringLiteral("ribbon-map-panel")), nullptr) << shownKeys("ribbon");
    auto* close = qobject_cast<QPushButton*>(waitShown(QStringLiteral("ribbon-close")));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().isEmpty()) << close->text().toStdString();
    EXPECT_EQ(close->property("glyph").toString(), QStringLiteral("close"));
    EXPECT_EQ(close->toolTip(), QStringLiteral("submenu বন্ধ করুন"));
    const QImage icon = close->icon().pixmap(20, 20).toImage();
    int ink = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) ink += icon.pixelColor(x, y).alpha() > 128;
    }
    EXPECT_GT(ink, 12);
    click(close);
    ASSERT_TRUE(waitGone(QStringLiteral("ribbon-map-panel")));
}

// Every panel the editor's bars open, as the user meets them on a fresh project over one map:
// its title, its section captions and its buttons, in order, each showing its whole label.
TEST_F(ProgramPrimerRoadTest, EveryRibbonPanelOffersItsButtonsInOrder) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startOnAMap(QStringLiteral("panels.jpg"), QStringLiteral("panels"), canvas));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    struct Case {
        const char* opener;
        const char* group;
        const char* title;
        QStringList captions;
        QStringList labels;
    };
    const std::vector<Case> cases = {
        {"measure-tab-manage",
         "manage",
         "Manage",
         {"বাছাই", "সরানো ও কপি", "বদলানো", "সাজানো", "যাচাই"},
         {"Quick Select", "সব বাছুন", "গ্রুপ", "আনগ্রুপ", "বেস পয়েন্টে সরান", "বেস পয়েন্টে কপি", "Copy",
          "Paste", "Move", "Edit", "Properties", "Scale", "নির্বাচনের স্টাইল", "Delete", "হ্যাচ",
          "চিহ্ন / তীর", "টেবিল তৈরি", "লেয়ার", "সীমানা যাচাই"}},
        {"measure-tab-project",
         "project",
         "Project",
         {"সংরক্ষণ", "ফাইল", "অন্যান্য"},
         {"Save", "Save As", "Load Project", "এক্সপোর্ট", "লাইসেন্স"}},
        {"measure-tab-partition",
         "partition",
         "ভাগ বণ্টন",
         {},
         {"Freeform Divider", "অনুপাতে ভাগ", "ক্ষেত্রফলে ভাগ", "ম্যানুয়াল কাট", "রিপোর্ট"}},
        {"measure-tab-maps",
         "maps",
         "ম্যাপ + −",
         {},
         {"ম্যাপ সরান", "ম্যাপ মেলান", "Device", "Cloud", "ম্যাপ পরিচালনা"}},
        {"measure-tab-rotate",
         "rotate",
         "Rotate",
         {},
         {"-৯০.০°", "-১.০°", "-০.১°", "+০.১°", "+১.০°", "+৯০.০°", "ম্যাপ বাছুন"}},
        {"measure-tool-plot",
         "plot",
         "আঁকুন",
         {},
         {"প্লট আঁকুন", "রাস্তা আঁকুন", "বাহু বাঁকান", "বৃত্ত", "লাইন", "স্ন্যাপ"}},
        {"measure-tool-hatch", "hatch", "হ্যাচ", {}, {"নির্বাচিত প্লটে হ্যাচ", "নতুন প্লটের হ্যাচ: বন্ধ"}},
        {"measure-tool-point",
         "point",
         "Point",
         {},
         {"TS / RTK ফাইল", "পয়েন্ট তৈরি / মুছুন", "পয়েন্ট সরান", "পয়েন্ট লুকান"}},
        {"measure-tool-dimension",
         "dimension",
         "CAD Dimension",
         {},
         {"DIMSTYLE", "Dimension", "Total", "Auto", "Select / Delete"}},
        {"measure-tool-select",
         "select",
         "নির্বাচনের ধরন",
         {"কোনটা বাছবেন", "যোগ / বাদ", "কীভাবে টেনে বাছবেন"},
         {"স্বয়ংক্রিয়", "পুরো প্লট", "শুধু বাহু", "বাদ দিন", "বাক্স", "লাসো", "বেড়া", "সব বাছুন", "সব ছাড়ুন",
          "উল্টো", "আগের"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const QString panelKey = QStringLiteral("ribbon-panel-") + QString::fromLatin1(c.group);
        if (QWidget* open = findShown(QStringLiteral("ribbon-close"))) {
            click(open);
            ASSERT_TRUE(waitGone(QStringLiteral("ribbon-close")));
        }
        click(waitShown(QString::fromLatin1(c.opener)));
        QWidget* panel = waitShown(panelKey);
        ASSERT_NE(panel, nullptr) << shownKeys("ribbon");
        pumpTurns(4);
        auto* title = panel->findChild<QLabel*>(QStringLiteral("ribbon-title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QString::fromUtf8(c.title));
        // Never taller than 250 (nor 0.38 of the window), and the canvas starts where it ends:
        // the slot that holds it is no taller than it.
        ASSERT_NO_FATAL_FAILURE(waitCanvasStill(canvas));
        EXPECT_LE(panel->height(),
                  std::min(250, static_cast<int>(0.38 * panel->window()->height())));
        QWidget* slot = panel->parentWidget();
        while (slot && slot->objectName() != QStringLiteral("measure-panel-slot"))
            slot = slot->parentWidget();
        ASSERT_NE(slot, nullptr);
        EXPECT_LE(slot->height(), panel->height() + 1);
        QStringList captions;
        QStringList labels;
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            if (w->objectName().startsWith(QStringLiteral("ribbon-section-"))) {
                captions << qobject_cast<QLabel*>(w)->text();
            } else if (auto* b = qobject_cast<QAbstractButton*>(w);
                       b && b->objectName().startsWith(QStringLiteral("ribbon-")) &&
                       b->objectName() != QStringLiteral("ribbon-close") &&
                       b->objectName() != QStringLiteral("ribbon-all-settings")) {
                labels << b->text();
                // Every panel button is the same 64-wide box: its label shows whole when it
                // fits, else its beginning with an ellipsis (the tooltip holds the whole label).
                EXPECT_EQ(b->width(), 64) << b->text().toStdString();
                EXPECT_EQ(b->toolTip(), b->text());
                QString spelled;
                for (const PaintedText& run : paintedTexts(b, QWidget::RenderFlags())) {
                    if (run.text != b->property("glyph").toString()) spelled += run.text;
                }
                QString label = b->text();
                label.remove(QLatin1Char(' '));
                spelled.remove(QLatin1Char(' '));
                if (spelled.endsWith(QChar(0x2026))) {
                    EXPECT_TRUE(label.startsWith(spelled.chopped(1))) << spelled.toStdString();
                    EXPECT_LT(spelled.size(), label.size() + 1);
                } else {
                    EXPECT_EQ(spelled, label) << b->text().toStdString();
                }
            }
        }
        EXPECT_EQ(captions, c.captions) << captions.join(" | ").toStdString();
        EXPECT_EQ(labels, c.labels) << labels.join(" | ").toStdString();
    }
}

}  // namespace
}  // namespace quillmark::program_test
