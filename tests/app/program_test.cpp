// The assembled program, driven as a user drives it: tools opened from the catalogue, exports
// saved through the downloads path, tabs and the keyboard.
#include <QAbstractButton>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

QString labelText(const QString& key) {
    auto* label = qobject_cast<QLabel*>(findShown(key));
    return label ? label->text() : QString();
}

// Files under the home folder's Downloads, by path.
QStringList downloadedFiles(const QString& home) {
    QStringList files;
    QDirIterator it(home + "/Downloads", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

class ProgramSaveTest : public ProgramTest {
  protected:
    // Each case leaves the program on its home screen with no tool running.
    void TearDown() override {
        closeEveryTool();
        EXPECT_FALSE(anyTabCloseButton());
    }
};

TEST_F(ProgramSaveTest, AnExportSavedToDownloadsShowsTheNoticeAndItsFolderAction) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-unit-converter")));
    QWidget* print = waitShown(QStringLiteral("converter-print"));
    ASSERT_NE(print, nullptr);
    click(print);
    QWidget* save = waitShown(QStringLiteral("report-output-save"));
    ASSERT_NE(save, nullptr);
    click(save);

    // The notice names the file the native side wrote and the folder it went to.
    QWidget* notice = waitShown(QStringLiteral("save-feedback"), 60000);
    ASSERT_NE(notice, nullptr);
    const QStringList files = downloadedFiles(Program::instance().home());
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    const QString saved = files.first();
    EXPECT_TRUE(saved.endsWith(".pdf")) << saved.toStdString();
    EXPECT_EQ(labelText(QStringLiteral("save-feedback-title")).toStdString(), "সেভ হয়েছে");
    EXPECT_EQ(labelText(QStringLiteral("save-feedback-name")), saved.section('/', -1));
    // The folder as the native side shows paths to the user: short, from the known folder.
    EXPECT_EQ(labelText(QStringLiteral("save-feedback-folder")).toStdString(),
              "ফোল্ডার: Downloads/Quillmark");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));

    // "ফোল্ডারে দেখুন" asks the file manager to show the saved file, and the notice goes.
    click(findShown(QStringLiteral("save-feedback-open")));
    ASSERT_TRUE(waitGone(QStringLiteral("save-feedback")));
    std::optional<EncodableValue> opened;
    ASSERT_TRUE(pumpUntil([&] {
        opened = Program::instance().callNative("quillmark/windows", "lastExplorerOpen");
        return opened && opened->is<EncodableMap>();
    })) << "the file manager was never asked";
    const EncodableValue* target = embedding::findStringKey(*opened, "path");
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->is<std::string>());
    EXPECT_NE(QString::fromStdString(target->as<std::string>()).indexOf(saved.section('/', -1)), -1)
        << target->as<std::string>();
}

// The first shown widget of the class named `className` inside `root`.
QWidget* findShownOfClass(QWidget* root, const char* className) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), className) == 0) return w;
    }
    return nullptr;
}

// The visible close button of the one running tool's tab.
QWidget* shownTabCloseButton() {
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) return w;
    }
    return nullptr;
}

void pressEscape(QWidget* view) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && view->isAncestorOf(focus) ? focus : view, Qt::Key_Escape);
    pumpTurns(2);
}

class ProgramLeaveTest : public ProgramSaveTest {
  protected:
    void SetUp() override {
        ProgramSaveTest::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        const auto files = Program::instance().callNative("quillmark/app_dir", "getFilesDir");
        ASSERT_TRUE(files && files->is<std::string>());
        autosave =
            QString::fromStdString(files->as<std::string>()) + "/landmeasurement/autosave.json";
    }
    void TearDown() override {
        unblockAutosave();
        ProgramSaveTest::TearDown();
    }

    // A folder where the autosave file goes: every write of it fails, for any user.
    void blockAutosave() {
        QFile::remove(autosave);
        ASSERT_TRUE(QDir().mkpath(autosave + "/in-the-way"));
    }
    // Only once the set-up named the file: QDir of an empty path is the working folder, which
    // a failed start would otherwise take away with the test programs in it.
    void unblockAutosave() {
        if (!autosave.isEmpty()) QDir(autosave).removeRecursively();
    }

    // Opens the land measurement tool and places a corner on its canvas.
    void openWithACorner() {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-measurement")));
        QWidget* canvas = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            return (canvas = findShownOfClass(view, "quillmark::landmeasure::LandCanvas"));
        }));
        ASSERT_TRUE(pumpUntil([&] { return canvas->width() > 200 && canvas->height() > 200; }));
        const QPoint at = canvas->rect().center();
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }

    bool toolShown() const {
        return findShownOfClass(view, "quillmark::landmeasure::LandCanvas") != nullptr;
    }

    QString autosave;
};

TEST_F(ProgramLeaveTest, LeavingWritesTheLastChangeWithoutAQuestion) {
    ASSERT_NO_FATAL_FAILURE(openWithACorner());
    pressEscape(view);
    ASSERT_TRUE(pumpUntil([&] { return !toolShown(); }));
    EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
    QFile written(autosave);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("points"));
}

TEST_F(ProgramLeaveTest, WorkThatCannotBeWrittenIsAskedAboutBeforeEscapeOrTheTabCloses) {
    ASSERT_NO_FATAL_FAILURE(blockAutosave());
    ASSERT_NO_FATAL_FAILURE(openWithACorner());

    // Escape asks; "থাকুন" keeps the tool with its corner.
    pressEscape(view);
    QWidget* dialog = waitShown(QStringLiteral("unsaved-work-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(labelText(QStringLiteral("unsaved-work-text"))
                    .contains("এই টুলের শেষ পরিবর্তনগুলো সেভ করা যায়নি। এখন বন্ধ করলে সেগুলো "
                              "হারিয়ে যাবে।"));
    click(findShown(QStringLiteral("unsaved-work-stay")));
    ASSERT_TRUE(waitGone(QStringLiteral("unsaved-work-dialog")));
    pumpTurns(10);
    EXPECT_TRUE(toolShown());

    // The tab's close button asks too; "তবুও বন্ধ করুন" closes the tool.
    QWidget* close = shownTabCloseButton();
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr);
    EXPECT_TRUE(toolShown());
    click(findShown(QStringLiteral("unsaved-work-leave")));
    ASSERT_TRUE(pumpUntil([&] { return !toolShown(); }));
    EXPECT_TRUE(pumpUntil([] { return shownTabCloseButton() == nullptr; }));
}

TEST_F(ProgramLeaveTest, TheProgramWaitsToCloseWhileAToolCannotWriteItsWork) {
    ASSERT_NO_FATAL_FAILURE(blockAutosave());
    ASSERT_NO_FATAL_FAILURE(openWithACorner());

    EXPECT_FALSE(view->close());
    QWidget* dialog = waitShown(QStringLiteral("unsaved-work-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(labelText(QStringLiteral("unsaved-work-text"))
                    .contains("খোলা টুলের শেষ পরিবর্তনগুলো সেভ করা যায়নি। এখন প্রোগ্রাম বন্ধ করলে "
                              "সেগুলো হারিয়ে যাবে।"));
    click(findShown(QStringLiteral("unsaved-work-stay")));
    ASSERT_TRUE(waitGone(QStringLiteral("unsaved-work-dialog")));
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(toolShown());

    // Once the work can be written, leaving saves it and asks nothing.
    unblockAutosave();
    pressEscape(view);
    ASSERT_TRUE(pumpUntil([&] { return !toolShown(); }));
    EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
    EXPECT_TRUE(QFile::exists(autosave));
    EXPECT_TRUE(view->isVisible());
}

TEST_F(ProgramLeaveTest, TheLandMeasurementStepsAndToolsShowIconsNotTextSigns) {
    QFile::remove(autosave);
    ASSERT_NO_FATAL_FAILURE(openWithACorner());
    QWidget* canvas = findShownOfClass(view, "quillmark::landmeasure::LandCanvas");
    ASSERT_NE(canvas, nullptr);
    const QPoint middle = canvas->rect().center();
    for (QPoint corner : {QPoint(120, 0), QPoint(120, 90), QPoint(0, 90)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, middle + corner);
        pumpTurns(4);
    }
    pumpTurns(20);
    shoot(QStringLiteral("lm-drawing-step"));
    // The step chips: a 14 picture of the step's icon before each label, chevrons between them.
    const auto chipGlyph = [](int chip) {
        auto* icon = qobject_cast<QLabel*>(findShown(QStringLiteral("lm-step-%1-icon").arg(chip)));
        if (!icon || !icon->text().isEmpty() || icon->pixmap().isNull()) return QString();
        return icon->property("glyph").toString();
    };
    EXPECT_EQ(chipGlyph(1), QStringLiteral("edit"));
    EXPECT_EQ(chipGlyph(2), QStringLiteral("keyboard"));
    EXPECT_EQ(chipGlyph(3), QStringLiteral("pie_chart"));
    for (int i = 1; i <= 2; ++i) {
        auto* chevron =
            qobject_cast<QLabel*>(findShown(QStringLiteral("lm-step-chevron-%1").arg(i)));
        ASSERT_NE(chevron, nullptr) << i;
        EXPECT_TRUE(chevron->text().isEmpty());
        EXPECT_FALSE(chevron->pixmap().isNull());
    }
    // Every toolbar button of the canvas shows its icon-font glyph, none a text sign.
    const std::vector<std::pair<const char*, const char*>> tools{
        {"lm-tool-draw", "edit"},
        {"lm-tool-move", "open_with"},
        {"lm-tool-curve", "gesture"},
        {"lm-snap", "grid_on"},
        {"lm-trace", "image"},
        {"lm-undo-point", "backspace"},
        {"lm-clear", "delete"},
        {"lm-zoom-in", "add"},
        {"lm-zoom-out", "remove"},
        {"lm-reset-view", "fit_screen"},
        {"lm-pan", "pan_tool"},
        {"lm-fullscreen", "fullscreen"},
        {"lm-rotate-left", "rotate_left"},
        {"lm-rotate-right", "rotate_right"},
        {"lm-level", "straighten"},
        {"lm-download", "download"},
        {"lm-print-view", "center_focus_strong"}};
    for (const auto& [key, glyph] : tools) {
        auto* button = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_TRUE(button->text().isEmpty()) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
        EXPECT_EQ(button->property("glyph").toString(), QString::fromLatin1(glyph)) << key;
    }
    // Full screen turns the button to the leaving glyph; again gives the entering one back.
    click(findShown(QStringLiteral("lm-fullscreen")));
    EXPECT_TRUE(pumpUntil([] {
        QWidget* b = findShown(QStringLiteral("lm-fullscreen"));
        return b && b->property("glyph").toString() == QStringLiteral("fullscreen_exit");
    }));
    click(findShown(QStringLiteral("lm-fullscreen")));
    EXPECT_TRUE(pumpUntil([] {
        QWidget* b = findShown(QStringLiteral("lm-fullscreen"));
        return b && b->property("glyph").toString() == QStringLiteral("fullscreen");
    }));
    // On to the inputs: the drawing chip is done and shows the check.
    click(waitShown(QStringLiteral("lm-finish")));
    ASSERT_NE(waitShown(QStringLiteral("lm-method-average")), nullptr);
    EXPECT_EQ(chipGlyph(1), QStringLiteral("check"));
    // The panel's keyboard icon, the shape button's edit icon and the calculator on "ফলাফল হিসাব
    // করুন".
    auto* keyboard = qobject_cast<QLabel*>(waitShown(QStringLiteral("lm-input-icon")));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(keyboard->text().isEmpty());
    EXPECT_FALSE(keyboard->pixmap().isNull());
    for (const char* key : {"lm-edit-shape", "lm-calculate"}) {
        auto* button = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
    }
    // The average method: its help is a 32 icon button without a text sign, and the entry chips
    // carry their icons.
    click(findShown(QStringLiteral("lm-method-average")));
    auto* help = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("lm-quad-help")));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->text().isEmpty());
    EXPECT_FALSE(help->icon().isNull());
    EXPECT_EQ(help->size(), QSize(32, 32));
    for (const char* chip : {"lm-entry-manual", "lm-entry-pattern"}) {
        QWidget* w = findShown(QString::fromLatin1(chip));
        ASSERT_NE(w, nullptr) << chip;
        bool pictured = false;
        for (auto* label : w->findChildren<QLabel*>()) {
            pictured = pictured || (label->isVisible() && !label->pixmap().isNull());
        }
        EXPECT_TRUE(pictured) << chip;
    }
    pumpTurns(10);
    shoot(QStringLiteral("lm-input-step-average"));
    pressEscape(view);
    ASSERT_TRUE(pumpUntil([&] { return !toolShown(); }));
}

TEST_F(ProgramSaveTest, TheKhatianProjectsSheetShowsItsIconsTilesAndSavedLines) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    click(waitShown(QStringLiteral("khatian-sample-load")));
    click(waitShown(QStringLiteral("khatian-sample-projects")));
    QWidget* panel = waitShown(QStringLiteral("khatian-project-panel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("khatian-project-empty")), nullptr);
    // The folder icon before the title, a picture and no text sign.
    auto* folder = qobject_cast<QLabel*>(findShown(QStringLiteral("khatian-project-icon")));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->text().isEmpty());
    EXPECT_FALSE(folder->pixmap().isNull());
    // Save the sample under its offered name: one line, with its load and delete tiles.
    click(waitShown(QStringLiteral("khatian-project-save")));
    click(waitShown(QStringLiteral("khatian-name-save")));
    QWidget* line = waitShown(QStringLiteral("khatian-project-0"));
    ASSERT_NE(line, nullptr);
    pumpTurns(20);
    shoot(QStringLiteral("khatian-projects-sheet"));
    QWidget* open = findShown(QStringLiteral("khatian-project-open-0"));
    QWidget* remove = findShown(QStringLiteral("khatian-project-delete-0"));
    ASSERT_TRUE(open && remove);
    EXPECT_EQ(open->size(), QSize(38, 38));
    EXPECT_EQ(remove->size(), QSize(38, 38));
    // The tiles are pale indigo and pale red; the line sits in a pale rounded box.
    const auto colourAt = [](QWidget* w, QPoint at) {
        return QColor(programView()->grab().toImage().pixel(w->mapTo(programView(), at)));
    };
    EXPECT_EQ(colourAt(open, QPoint(5, 19)), QColor(0xEE, 0xF2, 0xFF));
    EXPECT_EQ(colourAt(remove, QPoint(5, 19)), QColor(0xFE, 0xF2, 0xF2));
    EXPECT_EQ(colourAt(line, QPoint(line->width() / 2, 3)), QColor(0xF8, 0xFA, 0xFC));
    // The white card stands 10 px clear of the window's bottom and side edges: the strip
    // below it shows the backdrop, not the card.
    QWidget* card = findShown(QStringLiteral("khatian-project-card"));
    ASSERT_NE(card, nullptr);
    // The sheet grows to take the new line in over a few frames: wait for it to settle.
    const auto cardRect = [&] {
        return QRect(card->mapTo(programView(), QPoint(0, 0)), card->size());
    };
    pumpUntil([&] { return programView()->height() - 1 - cardRect().bottom() == 10; }, 5000);
    const QRect cardInView = cardRect();
    EXPECT_EQ(programView()->height() - 1 - cardInView.bottom(), 10);
    EXPECT_EQ(cardInView.left() - panel->mapTo(programView(), QPoint(0, 0)).x(), 10);
    const QImage shot = programView()->grab().toImage();
    const QColor below(shot.pixel(cardInView.center().x(), programView()->height() - 4));
    const QColor inside(shot.pixel(cardInView.center().x(), cardInView.bottom() - 4));
    EXPECT_EQ(inside, QColor(Qt::white));
    EXPECT_NE(below, QColor(Qt::white));
    // The delete tile asks first; "থাক" keeps the project.
    click(remove);
    QWidget* keep = waitShown(QStringLiteral("khatian-confirm-keep"));
    ASSERT_NE(keep, nullptr);
    click(keep);
    ASSERT_TRUE(waitGone(QStringLiteral("khatian-confirm-keep")));
    EXPECT_NE(findShown(QStringLiteral("khatian-project-0")), nullptr);
    pressEscape(view);
    ASSERT_TRUE(waitGone(QStringLiteral("khatian-project-panel")));
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ProgramStyleHintTest : public ProgramSaveTest {};

TEST_F(ProgramStyleHintTest, TheStyleButtonsOfBothMeasuringWorkspacesPulseUntilPressed) {
    const auto files = Program::instance().callNative("quillmark/app_dir", "getFilesDir");
    ASSERT_TRUE(files && files->is<std::string>());
    const QString folder = QString::fromStdString(files->as<std::string>());
    struct Case {
        const char* slug;
        const char* hintId;
        const char* button;
    };
    for (const Case& c : {Case{"measure-primer", "advance", "measure-app-style"}}) {
        SCOPED_TRACE(c.slug);
        const QString file = folder + "/measure-style-hint-" + c.hintId + ".txt";
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(c.slug)));
        QWidget* hint = waitShown(QStringLiteral("measure-style-hint-") + c.hintId);
        ASSERT_NE(hint, nullptr);
        QWidget* button = hint->findChild<QWidget*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << "the hint does not wrap the style button";
        // The first opening ever notes when the hint was first shown.
        ASSERT_TRUE(pumpUntil([&] { return !readText(file).isEmpty(); }));
        EXPECT_TRUE(QDateTime::fromString(readText(file), Qt::ISODateWithMs).isValid())
            << readText(file).toStdString();
        // A press ends it for good.
        click(button);
        ASSERT_TRUE(pumpUntil([&] { return readText(file) == "seen"; }));
        // Whatever the press opened goes, then the tool.
        for (int i = 0; i < 3 && QApplication::activeModalWidget(); ++i) pressEscape(view);
        ASSERT_NO_FATAL_FAILURE(ProgramSaveTest::TearDown());
    }
}

// The simple workspace: a point file placed on a blank sheet is offered as a boundary; the
// chosen order closes into a named plot after the native outline check, the draw style is
// pointed out after that first plot, and the rail's style button carries its hint.
TEST_F(ProgramStyleHintTest, SurveyPointsPlacedOnABlankSheetCloseIntoTheBoundaryPlot) {
    const QString points = Program::instance().home() + "/square.csv";
    {
        QFile file(points);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "1,1000.000,2000.000,10.0,BND\n2,1000.000,2100.000,10.0,BND\n"
            "3,1100.000,2100.000,10.0,BND\n4,1100.000,2000.000,10.0,BND\n");
    }
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer-easy")));
    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(EncodableMap{
            {"answers", embedding::EncodableList{EncodableValue(
                            embedding::EncodableList{EncodableValue(points.toStdString())})}}}));
    click(waitShown(QStringLiteral("easy-start-survey")));
    click(waitShown(QStringLiteral("easy-survey-place")));

    // How is the plot to be made: the points' own order, picked automatically.
    ASSERT_NE(waitShown(QStringLiteral("autoplot-ask")), nullptr);
    click(waitShown(QStringLiteral("autoplot-auto")));
    click(waitShown(QStringLiteral("autoplot-accept")));

    // The outline passed the check: the plot is named and saved.
    QWidget* dagField = waitShown(QStringLiteral("easy-dag-field"));
    auto* dag = dagField ? dagField->findChild<QLineEdit*>() : nullptr;
    if (!dag) dag = qobject_cast<QLineEdit*>(dagField);
    ASSERT_NE(dag, nullptr);
    QTest::keyClicks(dag, QStringLiteral("12"));
    click(findShown(QStringLiteral("easy-dag-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-dag-field")));
    // The style sheet opens after the first plot with its hint above its card.
    EXPECT_TRUE(pumpUntil([] {
        return labelText(QStringLiteral("easy-style-hint")) ==
               QStringLiteral("এখানে ফন্ট, লাইন thickness ও রং এডজাস্ট করুন।");
    })) << labelText(QStringLiteral("easy-style-hint")).toStdString();

    // The rail's style button is wrapped in its hint.
    for (int i = 0; i < 3 && !findShown(QStringLiteral("measure-style-hint-easy")); ++i) {
        pressEscape(view);
        pumpTurns(10);
    }
    QWidget* hint = waitShown(QStringLiteral("measure-style-hint-easy"));
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(hint->findChild<QWidget*>(QStringLiteral("easy-tool-style")), nullptr);
}

}  // namespace
}  // namespace quillmark::program_test
