// The assembled program, driven as a user drives it: tools opened from the catalogue, exports
// saved through the downloads path, tabs and the keyboard.
#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QLabel>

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

// Whether a running tool's tab shows.
bool anyTabCloseButton() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) return true;
        }
    }
    return false;
}

class ProgramSaveTest : public ProgramTest {
  protected:
    // Each case leaves the program on its home screen with no tool running.
    void TearDown() override {
        for (int i = 0; i < 8 && anyTabCloseButton(); ++i) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                for (QWidget* w : top->findChildren<QWidget*>()) {
                    if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) {
                        click(w);
                        break;
                    }
                }
            }
            if (QWidget* leave = findShown(QStringLiteral("unsaved-work-leave"))) click(leave);
            pumpTurns(20);
        }
        EXPECT_FALSE(anyTabCloseButton());
    }

    // Opens a tool from the all-tools page, as the rail's "টুলস" entry shows it.
    void openFromCatalogue(const QString& slug) {
        // A tool closed by the case before has left its tab.
        ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
        click(waitShown(QStringLiteral("dock-tools")));
        QWidget* card = waitShown(QStringLiteral("tools-card-") + slug);
        ASSERT_NE(card, nullptr) << slug.toStdString();
        click(card);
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
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) return w;
        }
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
    void unblockAutosave() { QDir(autosave).removeRecursively(); }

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

}  // namespace
}  // namespace quillmark::program_test
