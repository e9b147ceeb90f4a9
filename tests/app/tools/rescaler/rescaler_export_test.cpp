// The Rescaler's save-image action: the upload guard, the choice dialog, the whole image written
// as a PNG that pngcheck accepts, and a selected part exported from the part bar.
#include "tools/rescaler/rescaler_export.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <cmath>
#include <sstream>

#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_controls.h"
#include "tests/app/tools/rescaler/rescaler_fixture.h"
#include "tests/app/tools/sheet_common/export_test_support.h"
#include "tests/support/outside_tools.h"
#include "tools/rescaler/rescaler_export_dialog.h"
#include "tools/sheet_common/sheet_export_flow.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;
using export_testing::FakeNative;
using export_testing::infoField;
using export_testing::quoted;
using export_testing::runTool;
using export_testing::solidImage;
using export_testing::ToolRun;
using export_testing::writeAll;

// Runs the Rescaler's export from the screen's controls to the finished bytes, with both ends
// replaced: the name prompt answers by itself and the save step keeps the bytes in memory. A test
// opens the screen, loads a map whose pixels equal world points, goes through dialogs or bars, and
// waits until savedBytes is filled. Helpers then write those bytes to a temporary folder for
// outside programs to read. A wait ends as soon as savedBytes holds something, so a test that
// saves twice must clear it in between. The plain TEST cases need no screen and call the dialog
// and page calculations directly.
class RescalerExportTest : public RescalerFixture {
  protected:
    // Takes the place of the fixture's openScreen() because prepareExport has to be in the options
    // before the screen is built from them. The rest follows the same order: place the screen,
    // read its state, then wait for the autosave to be ready before a test touches the project.
    RescalerState& openWithExport() {
        RescalerOptions o = options();
        o.prepareExport = [this](SheetExportRun& run) {
            run.call = tiles.call();
            run.folder = dir.path().toStdString();
            run.watermarkText = QStringLiteral("example.org");
            // Records the suggested name and answers at once with a fixed name that has no
            // extension. A test can thus check the suggestion in offered and, separately, the
            // extension that savedName has gained by the time of saving.
            run.promptName = [this](QWidget*, const QString&, const QString& initial) {
                offered.push_back(initial.toStdString());
                return framework::readyFuture(std::optional<std::string>("নকশা"));
            };
            // Returns an already completed future, so the flow carries on as after a successful
            // save although no file has been written.
            run.save = [this](std::vector<std::uint8_t> bytes, std::string name, std::string) {
                savedBytes = std::move(bytes);
                savedName = name;
                return framework::readyFuture(name);
            };
        };
        screen = place(new RescalerScreen(o), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->rescalerState();
        EXPECT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
        pumpTurns();
        return *state;
    }
    // Map 1 loaded (200 × 100, red, 300 DPI, its own colours) with image pixels as world points.
    RescalerState& loaded() {
        RescalerState& s = openWithExport();
        load(1, "base.png", 1);
        tiles.images["src-1"] = solidImage(200, 100, Qt::red);
        s.updateProject([](SheetProject& p) {
            SheetLayer& m = *p.findSheet(1);
            // Centring a 200 × 100 image at (100, 50) with scale 1 makes it cover (0, 0) to (200,
            // 100). With the zoom at 1 and the pan at zero below, a drag from (20, 10) to (120,
            // 60) selects exactly 100 × 50 pixels.
            m.center = {100, 50};
            m.scale = 1;
            m.rotation = 0;
            // Recolouring is off so that the exported pixel can be compared with plain red.
            m.recolor = false;
            // The expected PDF numbers rest on these two values: 100 pixels at 300 DPI are 24
            // points wide, and 16 inches per mile becomes 32 when the export enlarges twice.
            m.dpi = 300;
            m.inchPerMile = 16;
            p.zoom = 1;
            p.pan = {0, 0};
        });
        pumpTurns();
        return s;
    }
    // Chooses PNG in the open options dialog and saves, then waits for the saved file.
    void savePng() {
        // A failed ASSERT in a helper leaves only the helper. Callers that must not go on after
        // such a failure wrap the call in ASSERT_NO_FATAL_FAILURE.
        auto* png = waitForDialogControl<QPushButton>("resc-export-format-png");
        ASSERT_NE(png, nullptr);
        QTest::mouseClick(png, Qt::LeftButton);
        pumpTurns();
        press("resc-export-confirm");
        ASSERT_TRUE(pumpUntil([&] { return !savedBytes.empty(); }, 20000));
        pumpTurns();
    }
    // Drags a part over the canvas (world points) and confirms it, opening the part's options.
    void choosePart(RescalerState& s, QPointF from, QPointF to) {
        s.saveImage();
        press("export-choice-part");
        // The drag chooses the part only once the dialog's answer has been taken and the part's
        // bar is up, which may take more turns than a busy machine gives in a few.
        ASSERT_TRUE(pumpUntil([&] { return partConfirm() != nullptr; }));
        // The drag runs through the state's own handlers rather than mouse events, so the points
        // are taken as world coordinates and do not depend on where the canvas lies in the window.
        s.onDragStart(from, 1);
        s.onDragUpdate(to, 1);
        s.onDragEnd();
        pumpTurns();
        // The button is looked up afresh after the drag, so the click does not rely on the pointer
        // found before it.
        QPushButton* confirm = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (confirm = partConfirm()) != nullptr; }));
        QTest::mouseClick(confirm, Qt::LeftButton);
        // Returns once the options dialog is up, so a caller can work its controls straight away.
        ASSERT_NE(waitForDialogControl<QWidget>("resc-export-confirm"), nullptr);
    }
    // Gives null while the part bar is not shown, which lets pumpUntil poll it.
    QPushButton* partConfirm() {
        return framework::findByKey<QPushButton>(screen, QStringLiteral("resc-bar-part-confirm"));
    }
    void click(const char* key) {
        auto* button = waitForDialogControl<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        pumpTurns();
    }
    // Chooses an entry of a drop-down of the open dialog with the keyboard.
    void chooseEntry(const char* key, int index) {
        // The index must name an existing entry: the loops below stop only when the box reaches
        // it, and a key press at either end of the list moves nothing.
        auto* box = waitForDialogControl<QComboBox>(key);
        ASSERT_NE(box, nullptr) << key;
        box->setFocus();
        while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
        pumpTurns();
    }
    void typeFactor(const QString& text) {
        auto* field = waitForDialogControl<QLineEdit>("resc-export-factor");
        ASSERT_NE(field, nullptr);
        // The field is disabled while the kept scale is off, so the factor has to be typed with
        // that switch on.
        ASSERT_TRUE(field->isEnabled());
        field->setFocus();
        // Selecting the old text makes the first typed character replace it; otherwise "২" would
        // be added to the factor already there.
        field->selectAll();
        // Typed as a keyboard types it, Bengali digits included.
        for (const QChar c : text) {
            // The character travels as the event's text with key code 0, since a line edit inserts
            // the text and a Bengali digit needs no key code of its own.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &release);
        }
        pumpTurns();
    }
    // Saves in whatever format the dialog has at that moment, which is PDF if the test has not
    // changed it.
    void saveAndWait() {
        press("resc-export-confirm");
        ASSERT_TRUE(pumpUntil([&] { return !savedBytes.empty(); }, 20000));
        pumpTurns();
    }
    // Writes the bytes of the latest save, so a path returned earlier under the same name then
    // leads to the newer content.
    std::string savedPath(const char* name) {
        const std::string path = dir.filePath(QString::fromUtf8(name)).toStdString();
        writeAll(path, savedBytes);
        return path;
    }
    // Checks the exit status with EXPECT so that the output still reaches the caller, whose own
    // checks then show what was reported.
    std::string pdfinfo() {
        const ToolRun info = runTool("pdfinfo " + quoted(savedPath("saved.pdf")));
        EXPECT_EQ(info.status, 0) << info.output;
        return info.output;
    }
    ToolRun pngcheck() {
        const std::string path = dir.filePath("saved.png").toStdString();
        writeAll(path, savedBytes);
        return runTool("pngcheck -v " + quoted(path));
    }

    // Answers the calls made by the export itself. Opening a map file goes through the fixture's
    // files instead, which is why loaded() has to supply a picture here as well.
    FakeNative tiles;
    QTemporaryDir dir;
    // Holds one entry per name prompt, so an empty list proves that the flow stopped before asking
    // for a name, and a single entry that it asked once.
    std::vector<std::string> offered;
    // Doubles as the signal that a save has happened: the waits poll it for being non-empty.
    std::vector<std::uint8_t> savedBytes;
    std::string savedName;
};

TEST_F(RescalerExportTest, WithoutALoadedMapOnlyTheUploadMessageShows) {
    RescalerState& s = openWithExport();
    s.saveImage();
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("দয়া করে আগে ম্যাপ আপলোড করুন।"));
    press("sheet-message-ok");
    // The guard has to stop the flow before the name prompt, not merely show a message on the way.
    EXPECT_TRUE(offered.empty());
}

TEST_F(RescalerExportTest, TheWholeImageIsSavedAsAPngThatPngcheckAccepts) {
    RescalerState& s = loaded();
    s.saveImage();
    ASSERT_NE(waitForDialogControl<QWidget>("export-choice-full"), nullptr);
    press("export-choice-full");
    savePng();
    ASSERT_EQ(offered, (std::vector<std::string>{"Quillmark_Rescaler_Map"}));
    // The prompt answered without an extension; ".png" comes from the format picked in the dialog.
    EXPECT_EQ(savedName, "নকশা.png");
    const ToolRun check = pngcheck();
    EXPECT_EQ(check.status, 0) << check.output;
    const QImage image = QImage::fromData(savedBytes.data(), static_cast<int>(savedBytes.size()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(200, 100));  // the map at its source resolution
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::red));
    EXPECT_EQ(s.tool(), RescTool::move);
}

TEST_F(RescalerExportTest, ASelectedPartIsChosenOnTheCanvasAndSaved) {
    RescalerState& s = loaded();
    s.saveImage();
    press("export-choice-part");
    // Choosing a part saves nothing yet. It switches to the crop tool and remembers which flow to
    // resume once a rectangle is confirmed.
    EXPECT_EQ(s.tool(), RescTool::exportCrop);
    EXPECT_EQ(s.pendingExportFlow(), RescExportFlow::partialSave);
    // Confirming before a rectangle is drawn only tells so.
    auto* confirm =
        framework::findByKey<QPushButton>(screen, QStringLiteral("resc-bar-part-confirm"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("আগে Crop শুরু করে একটি অংশ নির্বাচন করুন।"));
    press("sheet-message-ok");

    // From (20, 10) to (120, 60) is 100 × 50 world points, and so the 100 × 50 pixels expected of
    // the saved image.
    s.onDragStart({20, 10}, 1);
    s.onDragUpdate({120, 60}, 1);
    s.onDragEnd();
    pumpTurns();
    // The rectangle must outlast the end of the drag, because the confirm button reads its part
    // from the state and not from the drag.
    ASSERT_TRUE(s.exportCropRect());
    confirm = framework::findByKey<QPushButton>(screen, QStringLiteral("resc-bar-part-confirm"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    savePng();
    ASSERT_EQ(offered, (std::vector<std::string>{"Quillmark_Selected_Map"}));
    EXPECT_EQ(pngcheck().status, 0);
    const QImage image = QImage::fromData(savedBytes.data(), static_cast<int>(savedBytes.size()));
    EXPECT_EQ(image.size(), QSize(100, 50));
    // The finished export ends the part selection.
    EXPECT_EQ(s.tool(), RescTool::move);
    EXPECT_FALSE(s.pendingExportFlow());
    EXPECT_FALSE(s.exportCropRect());
}

TEST_F(RescalerExportTest, TheSelectBarSavesTheRectangleQuicklyInItsFormat) {
    RescalerState& s = loaded();
    // The select tool has a bar of its own whose buttons already name the format. The test
    // therefore clicks one button and goes straight to waiting for the bytes, with no choice
    // dialog and no options to confirm.
    s.chooseTool(RescTool::select);
    s.onDragStart({0, 0}, 1);
    s.onDragUpdate({50, 40}, 1);
    s.onDragEnd();
    pumpTurns();
    auto* save = framework::findByKey<QPushButton>(screen, QStringLiteral("resc-bar-save-png"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !savedBytes.empty(); }, 20000));
    pumpTurns();
    EXPECT_EQ(offered, (std::vector<std::string>{"Quillmark_Selected_Map"}));
    EXPECT_EQ(savedName, "নকশা.png");
    EXPECT_EQ(pngcheck().status, 0);
    const QImage image = QImage::fromData(savedBytes.data(), static_cast<int>(savedBytes.size()));
    EXPECT_EQ(image.size(), QSize(50, 40));
    // The quick save also clears the rectangle and returns to the move tool, as the confirmed part
    // export does.
    EXPECT_FALSE(s.exportCropRect());
    EXPECT_EQ(s.tool(), RescTool::move);
}

// findExecutable gives an empty string for a program that is not on the search path, so a single
// missing one makes this false.
bool hasPdfTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty();
}

// The page pdfimages reports the one image drawn at: its horizontal pixels per inch.
std::string imagePpi(const std::string& path) {
    // The listing starts with a heading and a ruled line, so the third line read is the first
    // image. Its thirteenth field is the horizontal pixels per inch.
    const ToolRun list = runTool("pdfimages -list " + quoted(path));
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi …
    std::istringstream lines(list.output);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    std::getline(lines, line);
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i < 13 && fields >> field; ++i) {
    }
    return field;
}

TEST_F(RescalerExportTest, APartOnLegalPaperKeepsTheMapScaleTimesTheFactor) {
    QM_NEED_OUTSIDE_TOOL(hasPdfTools(), "pdfinfo, pdfimages and qpdf");
    RescalerState& s = loaded();
    ASSERT_NO_FATAL_FAILURE(choosePart(s, {20, 10}, {120, 60}));
    // The part form: the kept scale is on, the factor 1 enlarges, A4 is the paper.
    auto* preserve = waitForDialogControl<kit::ToggleSwitch>("resc-export-preserve");
    ASSERT_NE(preserve, nullptr);
    EXPECT_TRUE(preserve->isOn());
    EXPECT_EQ(waitForDialogControl<QComboBox>("resc-export-paper")->currentText(), "A4");
    // The legend switch belongs to the whole-image form; the part form offers paper, kept scale
    // and factor instead.
    EXPECT_EQ(framework::findByKey<QWidget>(dialogPage(), "resc-export-legend"), nullptr);
    ASSERT_NO_FATAL_FAILURE(chooseEntry("resc-export-paper", 1));
    EXPECT_EQ(waitForDialogControl<QComboBox>("resc-export-paper")->currentText(), "Legal");
    ASSERT_NO_FATAL_FAILURE(typeFactor(QString::fromUtf8("২")));
    saveAndWait();

    EXPECT_EQ(offered, (std::vector<std::string>{"Quillmark_Selected_Map"}));
    EXPECT_EQ(savedName, "নকশা.pdf");
    const std::string path = savedPath("saved.pdf");
    EXPECT_EQ(runTool("qpdf --check " + quoted(path)).status, 0);
    const std::string info = pdfinfo();
    // 100 × 50 pixels at 300 DPI is a wide image: Legal turned on its side.
    EXPECT_EQ(infoField(info, "Page size"), "1008 x 612 pts") << info;
    EXPECT_EQ(infoField(info, "Producer"), "Quillmark Comparative Rescaler");
    // The title is the name as typed, without the ".pdf" that the saved file name carries.
    EXPECT_EQ(infoField(info, "Title"), "নকশা");
    // Twice as large on paper: twice the inches per mile, half the pixels per inch.
    EXPECT_EQ(infoField(info, "Keywords"),
              "QUILLMARK_MAP_SCALE_V1;inchPerMile=32.000000;preserveScale=true");
    // The subject goes on giving the map's own 300 pixels per inch, while inchPerMile already
    // includes the factor: 16 × 2 = 32.
    EXPECT_EQ(infoField(info, "Subject"),
              "QUILLMARK_MAP_SCALE_V1;inchPerMile=32.000000;preserveScale=true | Comparative "
              "Rescaler CAD-scale export | 300.000 px/in");
    // The 100 pixels are 24 points wide at 300 DPI and 48 points after doubling. That is two
    // thirds of an inch, hence 150 pixels per inch.
    EXPECT_EQ(imagePpi(path), "150");
    EXPECT_EQ(s.tool(), RescTool::move);
    EXPECT_FALSE(s.exportCropRect());
}

TEST_F(RescalerExportTest, APartWithoutTheKeptScaleFillsItsPageAndRasterDpiFollowsTheFactor) {
    QM_NEED_OUTSIDE_TOOL(hasPdfTools(), "pdfinfo, pdfimages and qpdf");
    {
        RescalerState& s = loaded();
        ASSERT_NO_FATAL_FAILURE(choosePart(s, {20, 10}, {120, 60}));
        click("resc-export-preserve");
        // Without the kept scale the factor cannot be typed and the note warns.
        EXPECT_FALSE(waitForDialogControl<QLineEdit>("resc-export-factor")->isEnabled());
        EXPECT_FALSE(waitForDialogControl<QComboBox>("resc-export-direction")->isEnabled());
        auto* note = waitForDialogControl<NoteBox>("resc-export-note");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isWarning());
        saveAndWait();
        const std::string path = savedPath("fit.pdf");
        // A4 lies on its side for the wide part. The width allows 805.89 / 24 ≈ 33.6 times and the
        // height 559.28 / 12 ≈ 46.6 times; the smaller one wins so that the whole part fits, and
        // 300 / 33.6 ≈ 8.9 is listed as 9.
        EXPECT_EQ(infoField(runTool("pdfinfo " + quoted(path)).output, "Page size"),
                  "841.89 x 595.28 pts (A4)");
        // 24 × 12 points fitted inside 18 points of margin: 805.89 / 24 times larger.
        EXPECT_EQ(imagePpi(path), "9");
        EXPECT_NE(infoField(runTool("pdfinfo " + quoted(path)).output, "Keywords")
                      .find("preserveScale=false"),
                  std::string::npos);
    }
    // A raster records its page scaling in its DPI: reduced 4 times, 300 DPI is written 1200.
    savedBytes.clear();
    // The second export reuses the open screen through state, since loaded() would place another
    // one. It also shows that a finished part export leaves the screen ready for the next.
    RescalerState& s = *state;
    ASSERT_NO_FATAL_FAILURE(choosePart(s, {0, 0}, {100, 50}));
    click("resc-export-format-png");
    ASSERT_NO_FATAL_FAILURE(chooseEntry("resc-export-direction", 1));
    ASSERT_NO_FATAL_FAILURE(typeFactor(QStringLiteral("4")));
    saveAndWait();
    EXPECT_EQ(pngcheck().status, 0);
    const QImage image = QImage::fromData(savedBytes.data(), static_cast<int>(savedBytes.size()));
    // Reducing does not resample: the pixels stay 100 × 50 and only the recorded density changes.
    EXPECT_EQ(image.size(), QSize(100, 50));
    // PNG stores whole pixels per metre, so 1200 DPI becomes 47244 and reads back as about
    // 1199.998. The tolerance absorbs that rounding.
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 1200, 1);
}

TEST_F(RescalerExportTest, TheWholeImageAndTheQuickSavesAreLaidOnAPageOfTheirOwnSize) {
    QM_NEED_OUTSIDE_TOOL(hasPdfTools(), "pdfinfo, pdfimages and qpdf");
    RescalerState& s = loaded();
    s.saveImage();
    press("export-choice-full");
    // The whole form has no paper; the legend that is not ready cannot be switched on.
    EXPECT_EQ(framework::findByKey<QWidget>(dialogPage(), "resc-export-paper"), nullptr);
    auto* legend = waitForDialogControl<kit::ToggleSwitch>("resc-export-legend");
    ASSERT_NE(legend, nullptr);
    EXPECT_FALSE(legend->isEnabled());
    EXPECT_FALSE(legend->isOn());
    saveAndWait();
    // 200 × 100 pixels at 300 DPI.
    EXPECT_EQ(infoField(pdfinfo(), "Page size"), "48 x 24 pts");

    // Without this the wait after the quick save would end at once on the first file's bytes.
    savedBytes.clear();
    s.chooseTool(RescTool::select);
    s.onDragStart({0, 0}, 1);
    s.onDragUpdate({60, 30}, 1);
    s.onDragEnd();
    pumpTurns();
    auto* save = framework::findByKey<QPushButton>(screen, QStringLiteral("resc-bar-save-pdf"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !savedBytes.empty(); }, 20000));
    pumpTurns();
    // The quick PDF has no paper either: 60 × 30 pixels at 300 DPI are 60 / 300 × 72 = 14.4 by 7.2
    // points.
    EXPECT_EQ(infoField(pdfinfo(), "Page size"), "14.4 x 7.2 pts");
}

// The source DPI comes first, followed by the standard steps below it. A source of 250 drops 600
// and 300 but keeps its own chip, and a source of 150 gives one chip rather than two equal ones.
TEST(RescalerExportDialog, TheDpiChipsFollowTheSourceAndTheAdvice) {
    struct Case {
        double sourceDpi;
        std::vector<std::string> keys;
    };
    for (const Case& c : std::vector<Case>{
             {600, {"export-dpi-600", "export-dpi-300", "export-dpi-200", "export-dpi-150"}},
             {250, {"export-dpi-250", "export-dpi-200", "export-dpi-150"}},
             {150, {"export-dpi-150"}}}) {
        SCOPED_TRACE(c.sourceDpi);
        // A small map: every size fits, so the source DPI is advised and chosen.
        ExportPlanProvider plans = [&](const std::string&, std::optional<double> dpi) {
            SheetExportPlan plan;
            plan.sourceDpi = c.sourceDpi;
            // An empty dpi asks for the source resolution, the same meaning an empty dpiOverride
            // has in the dialog values.
            plan.requestedDpi = dpi.value_or(c.sourceDpi);
            plan.effectiveDpi = plan.requestedDpi;
            plan.width = plan.height = 100;
            return std::optional<SheetExportPlan>(plan);
        };
        ExportDialogValues values = ExportDialogValues::initial(false);
        // The call also works on values: it may enter the advised DPI there, which is why the
        // override is checked after it and not before.
        const ExportDialogView view = viewExportDialog(values, false, plans);
        std::vector<std::string> keys;
        for (const ExportDpiChoice& choice : view.choices) keys.push_back(choice.key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_FALSE(values.dpiOverride);
        ASSERT_FALSE(view.choices.empty());
        EXPECT_TRUE(view.choices.front().selected);
        EXPECT_EQ(view.choices.front().label.rfind("মূল ", 0), 0u) << view.choices.front().label;
        EXPECT_NE(view.choices.front().label.find(" · প্রস্তাবিত"), std::string::npos);
    }

    // A large map whose source-DPI PDF passes 8 MB opens on the advised lower DPI, and a DPI the
    // limits cannot afford shows the lower one with the warning.
    ExportPlanProvider big = [](const std::string&, std::optional<double> dpi) {
        SheetExportPlan plan;
        plan.sourceDpi = 300;
        plan.requestedDpi = dpi.value_or(300);
        plan.effectiveDpi = std::min(plan.requestedDpi, 250.0);
        plan.width = static_cast<std::int64_t>(plan.effectiveDpi * 16);
        plan.height = static_cast<std::int64_t>(plan.effectiveDpi * 16);
        return std::optional<SheetExportPlan>(plan);
    };
    ExportDialogValues values = ExportDialogValues::initial(false);
    ExportDialogView view = viewExportDialog(values, false, big);
    ASSERT_TRUE(values.dpiOverride);
    EXPECT_DOUBLE_EQ(*values.dpiOverride, 200);
    EXPECT_FALSE(view.warning);
    // Picking the source DPI clears the override instead of storing 300, and marks the choice as
    // made by the user.
    pickExportDpi(values, 300, 300);
    EXPECT_FALSE(values.dpiOverride);
    view = viewExportDialog(values, false, big);
    ASSERT_TRUE(view.warning);
    EXPECT_NE(view.warning->find("২৫০ DPI-তে তৈরি হবে।"), std::string::npos) << *view.warning;
    EXPECT_EQ(view.sizeText, "৪০০০ × ৪০০০ px · ২৫০ DPI");
    // Switching the format after a pick keeps the picked DPI.
    values.format = "tif";
    // Called for its effect on values alone. Because dpiPicked is set, the advice of 200 is not
    // entered again for the new format.
    viewExportDialog(values, false, big);
    EXPECT_FALSE(values.dpiOverride);
    EXPECT_TRUE(values.dpiPicked);

    // No plan: no resolution section, and the dialog still answers.
    ExportDialogValues none = ExportDialogValues::initial(true);
    const ExportDialogView empty = viewExportDialog(
        none, true, [](const std::string&, std::optional<double>) { return std::nullopt; });
    EXPECT_FALSE(empty.plan);
    EXPECT_TRUE(empty.choices.empty());
    // The same values give both answers, so the second argument alone decides here whether the
    // legend is included.
    EXPECT_FALSE(answerExportDialog(none, false).includeLegend);
    EXPECT_TRUE(answerExportDialog(none, true).includeLegend);
}

// Text that is not a number falls back to 1, whereas a number outside the range is moved to the
// nearest limit: "-3" becomes 0.01 and "5000" becomes 1000.
TEST(RescalerExportDialog, TheFactorTextIsReadInEitherDigitsAndKeptInRange) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"2.5", 2.5}, {"২.৫", 2.5}, {"", 1},        {"abc", 1},
        {"0", 0.01},  {"-3", 0.01}, {"5000", 1000}, {"১০০০", 1000}};
    for (const auto& [text, factor] : cases) {
        EXPECT_DOUBLE_EQ(exportScaleFactor(text), factor) << text;
    }
}

TEST(RescalerExportPage, ThePaperTurnsWithTheImageAndTheFactorScalesIt) {
    ExportOptions legal;
    legal.paper = "legal";
    // No rectangle, or no paper: the page is the image.
    for (const bool rectGiven : {false, true}) {
        // The first round asks for Legal without a rectangle, the second gives a rectangle without
        // paper. Either one alone is enough to make the page the size of the image.
        ExportOptions none = legal;
        if (rectGiven) none.paper = "none";
        const RescalerPage page = rescalerPageFor(200, 100, rectGiven, none);
        EXPECT_DOUBLE_EQ(page.pageWidthPt, 200);
        EXPECT_DOUBLE_EQ(page.pageHeightPt, 100);
        EXPECT_DOUBLE_EQ(page.factor, 1);
    }
    const RescalerPage tall = rescalerPageFor(100, 200, true, legal);
    EXPECT_DOUBLE_EQ(tall.pageWidthPt, 612);
    EXPECT_DOUBLE_EQ(tall.pageHeightPt, 1008);
    // Centred on the upright page: (612 − 100) / 2 = 256 from the left and (1008 − 200) / 2 = 404
    // from the top.
    EXPECT_EQ(tall.imageRect, (SheetRect{256, 404, 356, 604}));
    ExportOptions a4Reduced;
    a4Reduced.scaleFactor = 2;
    // With enlarge off the factor divides, so 2 places the image at half size. The paper is left
    // at its default, which the page size below shows to be A4.
    a4Reduced.enlarge = false;
    const RescalerPage reduced = rescalerPageFor(200, 100, true, a4Reduced);
    EXPECT_DOUBLE_EQ(reduced.pageWidthPt, 841.89);
    EXPECT_DOUBLE_EQ(reduced.pageHeightPt, 595.28);
    EXPECT_DOUBLE_EQ(reduced.factor, 0.5);
    // An image larger than its page is centred and cut by the page's edges.
    ExportOptions huge;
    huge.scaleFactor = 10;
    const RescalerPage over = rescalerPageFor(200, 100, true, huge);
    // The width stays at 200 × 10 = 2000 points rather than being shrunk to the page. Centring it
    // on 841.89 points puts the left edge at about −579.
    EXPECT_DOUBLE_EQ(over.imageRect.width(), 2000);
    EXPECT_LT(over.imageRect.left, 0);
    // A factor that cannot place the image keeps the map's scale.
    for (const double bad : {0.0, -2.0, std::nan("")}) {
        ExportOptions broken;
        broken.scaleFactor = bad;
        EXPECT_DOUBLE_EQ(rescalerPageFor(200, 100, true, broken).factor, 1) << bad;
        // The reducing direction is tried too, because dividing by zero would otherwise give an
        // infinite factor.
        broken.enlarge = false;
        EXPECT_DOUBLE_EQ(rescalerPageFor(200, 100, true, broken).factor, 1) << bad;
    }
    ExportOptions fit = legal;
    fit.preserveScale = false;
    // A margin of 18 points on each side leaves 972 × 576 of the sideways Legal page. The ratios
    // are 4.86 and 5.76, and the smaller keeps the whole image inside.
    EXPECT_DOUBLE_EQ(rescalerPageFor(200, 100, true, fit).factor,
                     std::min(972.0 / 200, 576.0 / 100));
}

}  // namespace
}  // namespace quillmark::sheets
