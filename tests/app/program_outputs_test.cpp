// Where the assembled program puts what the user saves and prints, and what the printed and
// handed-over drawings say about their plot: a divided plot from a survey point file saved as the
// Freeform page's PDF, judged by the outside PDF tools in the folder the program names; the same
// drawing handed to Print Desk; the open-file dialog that starts where the last file of its kind
// was; and the first-run storage offer, whose folder then takes every save.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QTimer>
#include <QWheelEvent>
#include <utility>
#include <vector>

#include "tests/app/program_fixture.h"
#include "tests/app/program_freeform_canvas.h"
#include "tests/app/program_painted_text.h"
#include "tests/support/outside_tools.h"
#include "tests/support/print_dialog_watch.h"
#include "tests/support/tool_run.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::missingTool;
using quillmark::testing::PrintDialogWatch;
using quillmark::testing::runTool;
using quillmark::testing::ToolRun;

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// A hub button, scrolled into view and clicked as a pointer would.
void clickHubButton(const QString& key) {
    QWidget* button = waitShown(key);
    ASSERT_NE(button, nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(wheelUntilShown(
        qobject_cast<QScrollArea*>(findShown(QStringLiteral("print-hub-scroll"))), button));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(button, button->rect().center()));
}

// The folder the program says its exports go to, as it names it and as it lies on the disk.
struct SaveFolder {
    QString shown;
    QString path;
};
SaveFolder saveFolder() {
    SaveFolder folder;
    const auto status =
        Program::instance().callNative("quillmark/native_files", "saveLocationStatus");
    if (!status) return folder;
    if (const EncodableValue* path = embedding::findStringKey(*status, "path")) {
        if (path->is<std::string>()) folder.shown = QString::fromStdString(path->as<std::string>());
    }
    // Its display form begins with the name of a known folder of the home folder.
    folder.path = Program::instance().home() + "/" + folder.shown;
    return folder;
}

// Watches for the open-file dialog while it lives and keeps the folder it showed first.
class DialogFolderWatch {
  public:
    DialogFolderWatch() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (dialog && dialog->isVisible() && seen.isEmpty())
                    seen = dialog->directory().path();
            }
        });
        timer_.start();
    }
    QString seen;

  private:
    QTimer timer_;
};

// The next open-file dialog is shown and cancelled by the dialog driver.
void answerDialogShownAndCancelled() {
    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(
            EncodableMap{{"answers", embedding::EncodableList{EncodableValue(EncodableMap{})}}}));
}

QString writePoints(const QString& folder) {
    QDir().mkpath(folder);
    const QString points = folder + "/five-corners.csv";
    QFile file(points);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "1,1000.000,2000.000,10.0,BND\n2,1000.000,2130.000,10.0,BND\n"
        "3,1085.000,2150.000,10.0,BND\n4,1120.000,2060.000,10.0,BND\n"
        "5,1090.000,1995.000,10.0,BND\n");
    return points;
}

// Freeform from the launcher with the plot of a point file, divided equally among three owners
// from the side the user taps.
void openDividedPlot(const QString& points) {
    answerFileDialog(points);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    click(freeformStartCard(QStringLiteral("start-card-survey")));
    click(waitShown(QStringLiteral("autoplot-auto")));
    click(waitShown(QStringLiteral("autoplot-accept")));
    ASSERT_TRUE(waitGone(QStringLiteral("autoplot-accept")));
    pumpTurns(30);
    ASSERT_NO_FATAL_FAILURE(divideFiveCornersAmongThree());
}

// A new PDF under `folder` ending with `end`, once written whole.
QString waitNewPdf(const QString& folder, const QStringList& before, const QString& end) {
    QString saved;
    pumpUntil(
        [&] {
            const QString file = newFileEndingWith(folder, before, end);
            if (!file.isEmpty() && QFile(file).size() > 0) saved = file;
            return !saved.isEmpty();
        },
        60000);
    return saved;
}

class ProgramOutputsTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }
};

// The divided plot's page, saved from the print hub, lands in the folder the program names for
// its saves, and carries the plot's total area and every share with its area as text that the
// outside tools read back.
TEST_F(ProgramOutputsTest, TheSavedPageNamesThePlotAndLandsWhereTheProgramSays) {
    const QString missing = missingTool({"qpdf", "pdffonts", "pdftotext"});
    QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
    const QString pointsFolder = Program::instance().home() + "/survey-2026";
    ASSERT_NO_FATAL_FAILURE(openDividedPlot(writePoints(pointsFolder)));
    shoot("outputs-freeform-divided");

    const SaveFolder folder = saveFolder();
    ASSERT_EQ(folder.shown, QStringLiteral("Downloads/Quillmark")) << "shown with / on Linux";
    const QStringList before = filesUnder(folder.path);
    click(waitShown(QStringLiteral("header-print")));
    ASSERT_NO_FATAL_FAILURE(clickHubButton(QStringLiteral("print-save-pdf")));
    const QString pdf = waitNewPdf(folder.path, before, QStringLiteral("-freeform.pdf"));
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF in " << folder.path.toStdString();
    EXPECT_EQ(QFileInfo(pdf).absolutePath().toStdString(), folder.path.toStdString());
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
        QFile::remove(shots + "/outputs-freeform-page.pdf");
        QFile::copy(pdf, shots + "/outputs-freeform-page.pdf");
    }
    // The save notice names where it went.
    EXPECT_NE(waitShown(QStringLiteral("save-feedback"), 10000), nullptr) << shownKeys();

    const ToolRun check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const ToolRun fonts = runTool(QStringLiteral("pdffonts"), {pdf});
    const QStringList fontLines = fonts.out.split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(fontLines.isEmpty()) << "no text at all: " << fonts.out.toStdString();
    for (const QString& line : fontLines) {
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 5) << line.toStdString();
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "embedded: " << line.toStdString();
    }
    const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).out;
    for (const char* wanted : {"মোট জমি", "প্লট ১", "প্লট ২", "প্লট ৩", "শতক"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(wanted)))
            << wanted << " is not in the page's text:\n"
            << text.toStdString();
    }
}

// The drawing handed to Print Desk leaves the pad's own date as it was (a new pad's is empty, which
// its outputs print as the day they are made), and the pad offers to take it in again from
// Freeform, not from Primer Measure.
TEST_F(ProgramOutputsTest, TheHandedOverDrawingKeepsThePadsDateAndItsTool) {
    // The last point file was opened from a folder of its own: the next point file dialog
    // starts there, not in Documents.
    const QString earlier = Program::instance().home() + "/survey-2026";
    ASSERT_TRUE(QFileInfo::exists(earlier + "/five-corners.csv")) << "the case before opens it";
    answerDialogShownAndCancelled();
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    DialogFolderWatch watch;
    click(freeformStartCard(QStringLiteral("start-card-survey")));
    ASSERT_TRUE(pumpUntil([&] { return !watch.seen.isEmpty(); }, 20000)) << "no dialog showed";
    EXPECT_EQ(watch.seen.toStdString(), earlier.toStdString());
    closeEveryTool();

    ASSERT_NO_FATAL_FAILURE(openDividedPlot(writePoints(Program::instance().home() + "/desk")));
    click(waitShown(QStringLiteral("header-print")));
    ASSERT_NO_FATAL_FAILURE(clickHubButton(QStringLiteral("send-print-desk-v2-button")));
    ASSERT_TRUE(waitGone(QStringLiteral("print-hub-scroll")));
    QWidget* desk = waitShown(QStringLiteral("print-desk-screen"));
    ASSERT_NE(desk, nullptr) << shownKeys();
    if (QWidget* sample = waitShown(QStringLiteral("pd-profile-sample"), 3000)) click(sample);
    auto* reload = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-reload-handoff")));
    ASSERT_NE(reload, nullptr) << shownKeys();
    EXPECT_TRUE(reload->text().contains(QStringLiteral("Freeform Divider থেকে আবার লোড করুন")))
        << reload->text().toStdString();
    EXPECT_FALSE(reload->text().contains(QStringLiteral("Primer Measure")));
    pumpTurns(30);
    shoot("outputs-print-desk-pad");

    // The kept pad holds the drawing with the pad's own empty date, and no dag number the
    // hand-off made up.
    const QString folder = appDataFolder() + QStringLiteral("/print_desk");
    QString keptPad;
    EXPECT_TRUE(pumpUntil(
        [&] {
            for (const QString& file : filesUnder(folder)) {
                QFile kept(file);
                if (!file.endsWith(QStringLiteral(".json")) || !kept.open(QIODevice::ReadOnly))
                    continue;
                const QString text = QString::fromUtf8(kept.readAll());
                if (text.contains(QStringLiteral("pd2-freeform-vector"))) {
                    keptPad = text;
                    return true;
                }
            }
            return false;
        },
        20000))
        << "no kept pad with the drawing";
    EXPECT_TRUE(keptPad.contains(QStringLiteral("\"dateIso\":\"\""))) << keptPad.toStdString();
    EXPECT_FALSE(keptPad.contains(QStringLiteral("\"tplDag\""))) << keptPad.toStdString();
}

// Quick Print shows the system's print dialog; on a machine whose only printer is the PDF file,
// that file is offered in the folder the program names for its saves, under the page's title,
// and not in the folder the program was started in. Printed, the file is there, whole, with its
// text as text, and nothing is told of it (the print service's reply is not read; the dialog was
// the feedback); a dialog cancelled writes nothing and says nothing.
TEST_F(ProgramOutputsTest, QuickPrintOffersItsPdfFileWhereTheSavesGo) {
    const QString missing = missingTool({"qpdf", "pdfinfo", "pdftotext"});
    QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
    if (!QPrinterInfo::defaultPrinterName().isEmpty()) {
        GTEST_SKIP() << "a printer of the system's is offered first, as chosen there";
    }
    ASSERT_NO_FATAL_FAILURE(openDividedPlot(writePoints(Program::instance().home() + "/print")));
    const SaveFolder folder = saveFolder();
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "printed" : "cancelled");
        const QStringList before = filesUnder(folder.path);
        click(waitShown(QStringLiteral("header-print")));
        PrintDialogWatch watch(print, [](QPrintDialog& dialog) {
            if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty())
                dialog.grab().save(shots + "/outputs-quick-print-dialog.png");
        });
        ASSERT_NO_FATAL_FAILURE(clickHubButton(QStringLiteral("print-start-button")));
        ASSERT_TRUE(pumpUntil([&] { return !watch.offered().isEmpty(); }, 30000))
            << "no print dialog";
        watch.stop();
        const QString offered = watch.offered();
        EXPECT_EQ(QFileInfo(offered).absolutePath().toStdString(), folder.path.toStdString());
        EXPECT_TRUE(offered.endsWith(QStringLiteral(".pdf"))) << offered.toStdString();
        EXPECT_FALSE(before.contains(offered)) << "an existing file is never offered";
        if (!print) {
            EXPECT_EQ(waitShown(QStringLiteral("save-feedback"), 3000), nullptr);
            EXPECT_FALSE(QFileInfo::exists(offered));
            // The hub closed with the finished print; the next one opens it again.
            ASSERT_TRUE(waitGone(QStringLiteral("print-hub-scroll")));
            continue;
        }
        // The hub closes once the print has gone through.
        ASSERT_TRUE(waitGone(QStringLiteral("print-hub-scroll"), 60000)) << shownKeys();
        ASSERT_TRUE(QFileInfo::exists(offered)) << offered.toStdString();
        pumpTurns(40);
        EXPECT_EQ(findShown(QStringLiteral("save-feedback")), nullptr)
            << "the print told of its file";
        const ToolRun check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), offered});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        const ToolRun info = runTool(QStringLiteral("pdfinfo"), {offered});
        EXPECT_TRUE(info.out.contains(QStringLiteral("Pages:           1")))
            << info.out.toStdString();
        // The whole page went to the file on its own paper: its text is text, not a picture.
        const QString text =
            runTool(QStringLiteral("pdftotext"), {offered, QStringLiteral("-")}).out;
        for (const char* wanted : {"মোট জমি", "প্লট ১", "প্লট ২", "প্লট ৩"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(wanted)))
                << wanted << " is not in the printed text:\n"
                << text.toStdString();
        }
        shoot("outputs-quick-print-printed");
    }
}

// Print Desk's page printed to a PDF file through the system's print dialog: the file is
// written, and nothing is told of it (the print service's reply is not read; the dialog is the
// feedback).
TEST_F(ProgramOutputsTest, PrintDeskPagePrintedToAFileTellsNothingOfIt) {
    if (!QPrinterInfo::defaultPrinterName().isEmpty()) {
        GTEST_SKIP() << "a printer of the system's is offered first, as chosen there";
    }
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("print-desk-v2")));
    ASSERT_TRUE(pumpUntil([] {
        return findShown(QStringLiteral("pd-profile-sample")) ||
               findShown(QStringLiteral("pd-recent-new"));
    })) << shownKeys();
    if (QWidget* sample = findShown(QStringLiteral("pd-profile-sample"))) click(sample);
    // Last work left by an earlier case is given up when the new pad asks about it.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* yes = findShown(QStringLiteral("pd-confirm-yes"))) {
            QTest::mouseClick(yes, Qt::LeftButton, Qt::NoModifier, yes->rect().center());
        }
    });
    answer.start(20);
    click(waitShown(QStringLiteral("pd-recent-new")));
    ASSERT_NE(waitShown(QStringLiteral("pd-toolbar")), nullptr) << shownKeys();
    answer.stop();
    pumpTurns(10);
    // A notice left by an earlier case is put away first.
    if (QWidget* dismiss = findShown(QStringLiteral("save-feedback-dismiss"))) click(dismiss);
    ASSERT_TRUE(waitGone(QStringLiteral("save-feedback")));

    PrintDialogWatch watch;
    click(waitShown(QStringLiteral("pd-export")));
    click(waitShown(QStringLiteral("pd-export-print")));
    ASSERT_TRUE(pumpUntil([&] { return !watch.offered().isEmpty(); }, 30000)) << "no print dialog";
    watch.stop();
    const QString offered = watch.offered();
    ASSERT_TRUE(pumpUntil([&] { return QFile::exists(offered) && QFile(offered).size() > 0; },
                          60000))
        << offered.toStdString();
    pumpTurns(40);
    shoot(QStringLiteral("print-desk-printed-to-file"));
    EXPECT_EQ(findShown(QStringLiteral("save-feedback")), nullptr) << "the print told of its file";
    QFile::remove(offered);
}

// Tetrawise's instant report of a plot not divided yet names the plot's area and its sides (its
// pages are pictures, as the report's writer makes them: looked at in the picture), and lands in
// the folder the program names for its saves.
TEST_F(ProgramOutputsTest, TheInstantReportOfAnUndividedPlotGivesItsAreaAndSides) {
    const QString missing = missingTool({"qpdf", "pdfinfo", "pdftoppm"});
    QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    // A rectangle of 120 by 90 feet: its diagonal is 150 feet.
    ASSERT_NO_FATAL_FAILURE(typeTetrawisePlot("120", "120", "90", "90", "150"));
    click(waitShown(QStringLiteral("tw-area-report")));
    click(waitShown(QStringLiteral("tw-report-instant")));
    // Each action of the sheet carries an icon of its own (printer, wand, share, PDF, copy).
    {
        std::vector<QImage> icons;
        for (const char* action : {"print", "desk", "share", "pdf", "copy"}) {
            QWidget* button =
                waitShown(QStringLiteral("tw-report-action-") + QLatin1String(action));
            ASSERT_NE(button, nullptr) << action;
            const QIcon icon = button->property("icon").value<QIcon>();
            ASSERT_FALSE(icon.isNull()) << action;
            icons.push_back(icon.pixmap(24, 24).toImage());
        }
        for (std::size_t i = 0; i < icons.size(); ++i) {
            for (std::size_t j = i + 1; j < icons.size(); ++j) {
                EXPECT_NE(icons[i], icons[j]) << "actions " << i << " and " << j << " look alike";
            }
        }
    }
    const SaveFolder folder = saveFolder();
    const QStringList before = filesUnder(folder.path);
    click(waitShown(QStringLiteral("tw-report-action-pdf")));
    const QString pdf =
        waitNewPdf(folder.path, before, QStringLiteral("tetrawise_instant_report.pdf"));
    ASSERT_FALSE(pdf.isEmpty()) << "no report in " << folder.path.toStdString();
    const ToolRun check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const ToolRun info = runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.out.contains(QStringLiteral("Pages:           1"))) << info.out.toStdString();
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, shots + "/outputs-tetrawise-instant"});
    }
}

// The first-run offer names the folder where the projects and the saved files go; once the user
// keeps it, an export of a tool lands in its Exports folder, as the offer said.
TEST_F(ProgramOutputsTest, TheFolderTheOfferNamesTakesTheSaves) {
    const QString home = Program::instance().home();
    const QString dxf = home + "/offer-plot.dxf";
    {
        QFile file(dxf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
            "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n120\n21\n0\n31\n0\n"
            "0\nLINE\n8\n0\n10\n120\n20\n0\n30\n0\n11\n120\n21\n90\n31\n0\n"
            "0\nLINE\n8\n0\n10\n120\n20\n90\n30\n0\n11\n0\n21\n90\n31\n0\n"
            "0\nLINE\n8\n0\n10\n0\n20\n90\n30\n0\n11\n0\n21\n0\n31\n0\n"
            "0\nENDSEC\n0\nEOF\n");
    }
    // A first Primer Measure project asks where projects live: the user's Documents folder.
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    ASSERT_NE(waitShown(QStringLiteral("measure-start-dxf")), nullptr) << shownKeys();
    answerFileDialog(dxf);
    QDir().mkpath(home + "/Documents");
    Program::instance().callNative(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{{"answers", embedding::EncodableList{EncodableValue(
                                                    (home + "/Documents").toStdString())}}}));
    click(waitShown(QStringLiteral("measure-start-dxf")));
    auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
    ASSERT_NE(field, nullptr) << shownKeys();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("offer-plot"));
    click(waitShown(QStringLiteral("project-name-ok")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << shownKeys();
    ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));

    // The workspace menu's storage entry offers the folder again, on demand.
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-storage")));
    auto* body = qobject_cast<QLabel*>(waitShown(QStringLiteral("storage-setup-body")));
    ASSERT_NE(body, nullptr) << shownKeys();
    EXPECT_TRUE(body->text().contains(QStringLiteral("Documents/Quillmark")))
        << body->text().toStdString();
    EXPECT_FALSE(body->text().contains(QLatin1Char('\\'))) << body->text().toStdString();
    // The offer tells what local saving means; it does not go on about the sub-folders.
    EXPECT_TRUE(body->text().contains(QStringLiteral("জায়গা বদলালে আগের ফাইল সরবে না।")))
        << body->text().toStdString();
    EXPECT_FALSE(body->text().contains(QStringLiteral("Exports"))) << body->text().toStdString();
    shoot("outputs-storage-offer");
    click(waitShown(QStringLiteral("storage-setup-keep")));
    ASSERT_TRUE(waitGone(QStringLiteral("storage-setup-body")));
    ASSERT_TRUE(pumpUntil([] { return saveFolder().shown == "Documents/Quillmark/Exports"; }))
        << saveFolder().shown.toStdString();
    // Primer Measure asks before it goes; the drawing is not needed.
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith(QStringLiteral("desktop-tab-close-"))) {
            click(w);
            break;
        }
    }
    if (QWidget* discard = waitShown(QStringLiteral("measure-leave-discard"), 5000)) click(discard);
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); })) << shownKeys();

    // A tool's export now goes where the offer said.
    const SaveFolder folder = saveFolder();
    const QStringList before = filesUnder(folder.path);
    ASSERT_NO_FATAL_FAILURE(openDividedPlot(writePoints(Program::instance().home() + "/third")));
    click(waitShown(QStringLiteral("header-print")));
    ASSERT_NO_FATAL_FAILURE(clickHubButton(QStringLiteral("print-save-pdf")));
    const QString pdf = waitNewPdf(folder.path, before, QStringLiteral("-freeform.pdf"));
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF in " << folder.path.toStdString();
    EXPECT_EQ(QFileInfo(pdf).absolutePath().toStdString(),
              (Program::instance().home() + "/Documents/Quillmark/Exports").toStdString());
}

// The texts of the visible labels, in one form: য় is one letter or the base letter with the
// nukta sign.
QString shownLabelTexts() {
    QStringList texts;
    for (auto* label : programView()->findChildren<QLabel*>()) {
        if (label->isVisible()) texts << label->text();
    }
    return texts.join(QLatin1Char('\n')).normalized(QString::NormalizationForm_C);
}

// Draws a triangle on the land measurement tool's canvas, types its three sides as given and
// calculates, leaving the tool on its result page. The work an earlier test left behind is
// removed first, so that the tool opens on an empty canvas.
void measureTriangle(const char* a, const char* b, const char* c) {
    QFile::remove(appDataFolder() + QStringLiteral("/landmeasurement/autosave.json"));
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-measurement")));
    QWidget* canvas = waitShown(QStringLiteral("lm-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return canvas->width() > 300 && canvas->height() > 200; }));
    const QPoint middle = canvas->rect().center();
    for (const QPoint corner : {QPoint(-80, -60), QPoint(80, -60), QPoint(80, 60)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, middle + corner);
        pumpTurns(4);
    }
    click(waitShown(QStringLiteral("lm-finish")));
    click(waitShown(QStringLiteral("lm-method-diagonal")));
    for (const auto& [side, length] :
         {std::pair{"side_0", a}, std::pair{"side_1", b}, std::pair{"side_2", c}}) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("lm-field-") + QString::fromLatin1(side),
                                         QString::fromUtf8(length)));
    }
    click(waitShown(QStringLiteral("lm-calculate")));
    ASSERT_NE(waitShown(QStringLiteral("lm-total-sqft")), nullptr);
}

// A triangle of 4, 3 and 5 feet measured through the land measurement tool: its result is 6
// square feet, its account names the sides as measured, and its report is a PDF of two A4 page
// pictures (the figure with the totals, then the part card) that qpdf accepts.
TEST_F(ProgramOutputsTest, AMeasuredTriangleGivesItsAreaAndATwoPageReport) {
    const QString missing = missingTool({"qpdf", "pdfinfo", "pdfimages"});
    QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
    ASSERT_NO_FATAL_FAILURE(measureTriangle("4", "3", "5.0"));
    ASSERT_TRUE(pumpUntil([&] {
        return shownLabelTexts().contains(QString::fromUtf8("৬.০০০ বর্গফুট"));
    })) << shownLabelTexts().toStdString();
    const QString texts = shownLabelTexts();
    for (const char* wanted :
         {"জমিটিকে ১ টি ত্রিভুজে ভাগ করা হয়েছে।", "জানা বাহু: a=৪.০০, b=৩.০০, c=৫.০০ ফুট",
          "s = (৪.০০ + ৩.০০ + ৫.০০) ÷ ২ = ৬.০০ ফুট", "Area = √(৬.০০ × ২.০০ × ৩.০০ × ১.০০)"}) {
        EXPECT_TRUE(
            texts.contains(QString::fromUtf8(wanted).normalized(QString::NormalizationForm_C)))
            << wanted;
    }

    const SaveFolder folder = saveFolder();
    const QStringList before = filesUnder(folder.path);
    click(waitShown(QStringLiteral("lm-print")));
    click(waitShown(QStringLiteral("lm-report-save")));
    const QString pdf = waitNewPdf(folder.path, before, QStringLiteral(".pdf"));
    ASSERT_FALSE(pdf.isEmpty()) << "no report in " << folder.path.toStdString();
    EXPECT_TRUE(pdf.section('/', -1).startsWith(QStringLiteral("LandMeasure-Report-")))
        << pdf.toStdString();
    const ToolRun check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const ToolRun info = runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.out.contains(QStringLiteral("Pages:           2"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("595.28 x 841.89 pts"))) << info.out.toStdString();
    const ToolRun images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    int pages = 0;
    for (const QString& line : images.out.split(QLatin1Char('\n'))) {
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        if (cells.size() < 10 || cells[2] != QStringLiteral("image")) continue;
        ++pages;
        EXPECT_EQ(cells[3], QStringLiteral("1240")) << line.toStdString();
        EXPECT_EQ(cells[4], QStringLiteral("1754")) << line.toStdString();
        EXPECT_EQ(cells[5], QStringLiteral("rgb")) << line.toStdString();
        EXPECT_EQ(cells[8], QStringLiteral("jpeg")) << line.toStdString();
    }
    EXPECT_EQ(pages, 2) << images.out.toStdString();
}

// A side typed to the eighth of a foot lies exactly halfway between two shown hundredths: the
// result page rounds it up alike in the measurement it lists and in the calculation's steps
// (4.125 feet shows as 4.13 in both), where the list once showed 4.12 beside the steps' 4.13.
TEST_F(ProgramOutputsTest, AHalfwayLengthIsShownAlikeInTheListAndTheSteps) {
    ASSERT_NO_FATAL_FAILURE(measureTriangle("4.125", "3", "5"));
    QString texts;
    ASSERT_TRUE(pumpUntil([&] {
        texts = shownLabelTexts();
        return texts.contains(QString::fromUtf8("a=৪.১৩"));
    })) << texts.toStdString();
    const QString listed = QString::fromUtf8("৪.১৩ ফুট").normalized(QString::NormalizationForm_C);
    EXPECT_TRUE(texts.contains(listed)) << texts.toStdString();
    EXPECT_FALSE(texts.contains(QString::fromUtf8("৪.১২"))) << texts.toStdString();
}

}  // namespace
}  // namespace quillmark::program_test
