// Saves and hand-offs of the assembled program, driven with the mouse and keyboard: the
// Rescaler's project ZIP announced wherever it goes (the downloads save's notice, the storage
// folder's own toast) with a failure shown in the tool's message, and the Freeform print hub's
// "Print Desk v2-তে নিন" reached by scrolling the hub and clicked through the window, which
// brings the drawing into Print Desk.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "tests/app/program_fixture.h"
#include "tests/app/program_glyph.h"
#include "tests/app/program_print_desk_stage.h"

namespace quillmark::program_test {
namespace {

// A scanned sheet of `width` x `height` pixels ruled in dark red, stored at `dpi`.
QString writeScan(const QString& name, int width, int height, int dpi) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::darkRed, 4));
        for (int x = 40; x < width; x += 80) painter.drawLine(x, 0, x, height);
        for (int y = 40; y < height; y += 80) painter.drawLine(0, y, width, y);
    }
    const int perMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    const QString path = Program::instance().home() + "/" + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// The shown label keyed `key`, or null.
QLabel* shownLabel(const QString& key) {
    return qobject_cast<QLabel*>(findShown(key));
}

// A click where a user's pointer lands: the window routes it to whatever lies under that place.
void clickThroughWindow(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    const QPoint at = widget->mapTo(programView(), widget->rect().center());
    QWidget* under = programView()->childAt(at);
    ASSERT_TRUE(under == widget || widget->isAncestorOf(under))
        << widget->objectName().toStdString() << " is covered by "
        << (under ? under->objectName().toStdString() + " " + under->metaObject()->className()
                  : std::string("nothing"));
    QTest::mouseClick(programView()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    pumpTurns(4);
}

// The Quillmark files under a folder of the home folder.
QStringList filesIn(const QString& folder, const QString& name) {
    QStringList found;
    QDirIterator it(Program::instance().home() + "/" + folder, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith("/" + name)) found << file;
    }
    return found;
}

class SheetSavesProgramTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryTool();
        // The storage folder chosen here goes: the other cases save through the downloads save.
        QDir(Program::instance().home() + "/Store").removeRecursively();
    }

    // The storage folder the next saves go to, chosen as the folder dialog answers.
    static void chooseStorageFolder(const QString& folder) {
        QDir().mkpath(folder);
        Program::instance().callNative(
            "quillmark/windows", "folderDialogTestMode",
            EncodableValue(EncodableMap{
                {"answers", embedding::EncodableList{EncodableValue(folder.toStdString())}}}));
        Program::instance().callNative("quillmark/native_files", "requestProjectFolder",
                                       EncodableValue(EncodableMap{{"force", true}}));
    }

    // No storage folder: one is chosen and then goes, so the saves take the downloads save.
    static void goWithoutStorageFolder() {
        const QString gone = Program::instance().home() + "/Store";
        chooseStorageFolder(gone);
        QDir(gone).removeRecursively();
    }

    // The save notice once it names `file`.
    static bool waitForSaveNotice(const QString& file) {
        return pumpUntil([&] {
            QLabel* name = shownLabel(QStringLiteral("save-feedback-name"));
            return name && name->text() == file;
        });
    }

    // "প্রজেক্ট সেভ (ZIP)" from the header's menu, the name prompt confirmed as it stands.
    static void saveProjectZip() {
        click(waitShown(QStringLiteral("tool-header-more")));
        click(waitShown(QStringLiteral("resc-menu-save")));
        auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("name-prompt-field")));
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitGone(QStringLiteral("name-prompt-field")));
    }
};

TEST_F(SheetSavesProgramTest, TheRescalersProjectZipIsAnnouncedWhereverItGoesAndAFailureIsShown) {
    const QString scan = writeScan(QStringLiteral("rescaler-scan.png"), 1200, 900, 300);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
    click(waitShown(QStringLiteral("resc-start-create")));
    auto* name = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("name-prompt-field")));
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, QStringLiteral("tulona"));
    QTest::keyClick(name, Qt::Key_Return);
    answerFileDialog(scan);
    for (int i = 0; i < 3 && !findShown(QStringLiteral("sheet-scale-dialog")); ++i) {
        click(waitShown(QStringLiteral("resc-map-card-1")));
        pumpUntil([] { return findShown(QStringLiteral("sheet-scale-dialog")) != nullptr; }, 5000);
    }
    click(waitShown(QStringLiteral("sheet-scale-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));

    // No storage folder: the downloads save, with the save notice naming the file and folder.
    goWithoutStorageFolder();
    const auto downloaded = [] {
        return filesIn(QStringLiteral("Downloads"), QStringLiteral("Rescaler-tulona.zip")).size() +
               filesIn(QStringLiteral("Downloads"), QStringLiteral("Rescaler-tulona (1).zip"))
                   .size();
    };
    const qsizetype before = downloaded();
    ASSERT_NO_FATAL_FAILURE(saveProjectZip());
    ASSERT_TRUE(waitForSaveNotice(QStringLiteral("Rescaler-tulona.zip"))) << shownKeys();
    QWidget* openFolder = findShown(QStringLiteral("save-feedback-open"));
    ASSERT_NE(openFolder, nullptr) << "its folder button";
    // A filled button that leads with the folder-open icon.
    const QImage face = openFolder->grab().toImage();
    const QColor fill = face.pixelColor(QPoint(4, face.height() / 2));
    EXPECT_GT(fill.green(), fill.red() + 40) << fill.name().toStdString();
    EXPECT_GT(materialGlyphBestMatch(openFolder, QPoint(4, openFolder->height() / 2),
                                     QStringLiteral("folder_open"), 18),
              0.6);
    EXPECT_EQ(downloaded(), before + 1);
    click(waitShown(QStringLiteral("save-feedback-dismiss")));
    ASSERT_TRUE(waitGone(QStringLiteral("save-feedback")));

    // A storage folder: the file goes into the project's folder there, and the tool says where.
    const QString store = Program::instance().home() + "/Store";
    chooseStorageFolder(store);
    ASSERT_NO_FATAL_FAILURE(saveProjectZip());
    QLabel* toast = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        toast = shownLabel(QStringLiteral("message-text"));
        return toast && toast->text().startsWith(QStringLiteral("প্রজেক্ট সেভ হয়েছে: "));
    })) << shownKeys();
    EXPECT_TRUE(toast->text().endsWith(QStringLiteral("/Rescaler-tulona.zip")))
        << toast->text().toStdString();
    const QStringList stored =
        filesIn(QStringLiteral("Store"), QStringLiteral("Rescaler-tulona.zip"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(findShown(QStringLiteral("save-feedback")), nullptr)
        << "one message for one save: the downloads save's notice is not shown as well";
    ASSERT_TRUE(waitGone(QStringLiteral("message-text"), 5000));

    // The project's folder there has become a file: the save fails, and says so.
    const QString projectFolder = QFileInfo(stored.first()).absolutePath();
    ASSERT_TRUE(QDir(projectFolder).removeRecursively());
    {
        QFile blocker(projectFolder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ASSERT_NO_FATAL_FAILURE(saveProjectZip());
    QLabel* message = qobject_cast<QLabel*>(waitShown(QStringLiteral("sheet-message-text")));
    ASSERT_NE(message, nullptr) << shownKeys();
    // The tool's failure text with the reason the storage folder gave.
    EXPECT_TRUE(message->text().contains(QStringLiteral("Cannot create project folder")))
        << message->text().toStdString();
    EXPECT_FALSE(findShown(QStringLiteral("save-feedback")));
    const QLabel* after = shownLabel(QStringLiteral("message-text"));
    EXPECT_FALSE(after && after->text().startsWith(QStringLiteral("প্রজেক্ট সেভ হয়েছে: ")))
        << "a failed save is never announced as saved";
    click(waitShown(QStringLiteral("sheet-message-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-message-text")));
}

// Two saves within the notice's 12 s: the downloads save's notice, then the project folder's
// toast. The toast keeps clear of the notice, whose buttons stay in sight and take clicks.
TEST_F(SheetSavesProgramTest, ASecondSavesToastLeavesTheFirstSavesNoticeButtonsFree) {
    const QString scan = writeScan(QStringLiteral("rescaler-twice.png"), 1200, 900, 300);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
    click(waitShown(QStringLiteral("resc-start-create")));
    auto* name = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("name-prompt-field")));
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, QStringLiteral("duibar"));
    QTest::keyClick(name, Qt::Key_Return);
    answerFileDialog(scan);
    for (int i = 0; i < 3 && !findShown(QStringLiteral("sheet-scale-dialog")); ++i) {
        click(waitShown(QStringLiteral("resc-map-card-1")));
        pumpUntil([] { return findShown(QStringLiteral("sheet-scale-dialog")) != nullptr; }, 5000);
    }
    click(waitShown(QStringLiteral("sheet-scale-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));

    goWithoutStorageFolder();
    ASSERT_NO_FATAL_FAILURE(saveProjectZip());
    ASSERT_TRUE(waitForSaveNotice(QStringLiteral("Rescaler-duibar.zip"))) << shownKeys();
    chooseStorageFolder(Program::instance().home() + "/Store");
    ASSERT_NO_FATAL_FAILURE(saveProjectZip());
    QWidget* toast = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        QLabel* text = shownLabel(QStringLiteral("message-text"));
        if (!text || !text->text().startsWith(QStringLiteral("প্রজেক্ট সেভ হয়েছে: "))) return false;
        toast = text;
        while (toast->parentWidget() && toast->objectName() != QLatin1String("app-toast"))
            toast = toast->parentWidget();
        return true;
    })) << shownKeys();
    ASSERT_EQ(toast->objectName(), QStringLiteral("app-toast"));
    pumpTurns(10);
    if (!qEnvironmentVariableIsEmpty("QM_SHOT_DIR"))
        programView()->grab().save(qEnvironmentVariable("QM_SHOT_DIR") + "/two-saves.png");
    const auto onWindow = [](QWidget* w) {
        return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    };
    ASSERT_NE(findShown(QStringLiteral("save-feedback")), nullptr) << "the first notice stays";
    const QRect toastBox = onWindow(toast);
    for (const char* key : {"save-feedback-open", "save-feedback-dismiss"}) {
        QWidget* button = waitShown(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        const QRect buttonBox = onWindow(button);
        EXPECT_FALSE(toastBox.intersects(buttonBox))
            << key << " at " << buttonBox.y() << "–" << buttonBox.bottom() << " under the toast at "
            << toastBox.y() << "–" << toastBox.bottom();
    }
    // The notice's own text lies clear of the toast too.
    EXPECT_FALSE(toastBox.intersects(onWindow(waitShown(QStringLiteral("save-feedback-name")))));
    // While the toast shows, the notice's close button takes the click.
    ASSERT_NE(findShown(QStringLiteral("app-toast")), nullptr);
    QWidget* dismiss = waitShown(QStringLiteral("save-feedback-dismiss"));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(dismiss, dismiss->rect().center()));
    EXPECT_TRUE(waitGone(QStringLiteral("save-feedback"), 3000));
}

TEST_F(SheetSavesProgramTest, PrintDeskFromTheFreeformHubOpensPrintDeskWithTheDrawing) {
    const QString points = Program::instance().home() + "/hub-square.csv";
    {
        QFile file(points);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "1,1000.000,2000.000,10.0,BND\n2,1000.000,2100.000,10.0,BND\n"
            "3,1100.000,2100.000,10.0,BND\n4,1100.000,2000.000,10.0,BND\n");
    }
    answerFileDialog(points);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    click(freeformStartCard(QStringLiteral("start-card-survey")));
    click(waitShown(QStringLiteral("autoplot-auto")));
    click(waitShown(QStringLiteral("autoplot-accept")));
    ASSERT_TRUE(waitGone(QStringLiteral("autoplot-accept")));

    // The hub from the top bar; its header title is what the drawing is called in Print Desk.
    click(waitShown(QStringLiteral("header-print")));
    auto* title = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("print-header-title")));
    ASSERT_NE(title, nullptr) << shownKeys();
    // The hub is taller than the window, and its dialog takes the whole share of the window it
    // is given rather than a scroll area's few hundred pixels.
    {
        auto* hubScroll = qobject_cast<QScrollArea*>(findShown(QStringLiteral("print-hub-scroll")));
        QWidget* dialog = findShown(QStringLiteral("workspace-dialog"));
        ASSERT_NE(hubScroll, nullptr);
        ASSERT_NE(dialog, nullptr);
        const int area = dialog->parentWidget()->height();
        ASSERT_GT(hubScroll->widget()->sizeHint().height(), area);
        // The dialog takes its share as it rises: wait for it to settle.
        pumpUntil([&] { return dialog->height() >= static_cast<int>(0.9 * area); }, 5000);
        EXPECT_GE(dialog->height(), static_cast<int>(0.9 * area));
        const QString shots = qEnvironmentVariable("QM_SHOT_DIR");
        if (!shots.isEmpty()) {
            QTest::qWait(400);  // past the dialog's rise
            dialog->window()->grab().save(shots + "/freeform-print-hub.png");
        }
    }
    title->setFocus();
    title->selectAll();
    // Typed as key presses that carry their text: Bengali has no key code of its own.
    for (const QChar c : QStringLiteral("রহিমের জমি")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(title, &press);
    }
    pumpTurns(4);
    QWidget* send = findShown(QStringLiteral("send-print-desk-v2-button"));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(send)->text(), QStringLiteral("Print Desk v2-তে নিন"));
    ASSERT_NO_FATAL_FAILURE(wheelUntilShown(
        qobject_cast<QScrollArea*>(findShown(QStringLiteral("print-hub-scroll"))), send));
    HeightWatch stageHeights(QStringLiteral("pd-layout-stage"));
    // The plot's toast from the accepted division stands over the sheet's top for its few
    // seconds; a button scrolled just into sight there waits for it to go.
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* under = programView()->childAt(send->mapTo(programView(), send->rect().center()));
        return under == send || send->isAncestorOf(under);
    }));
    ASSERT_NO_FATAL_FAILURE(clickThroughWindow(send));

    // The hub closes with the drawing; Print Desk opens in front in its own tab.
    ASSERT_TRUE(waitGone(QStringLiteral("print-hub-scroll")));
    // The first visit asks for the pad, on a page of its own in front of the desk (which may
    // already be behind it when the test first looks); the sample pad takes the drawing in.
    ASSERT_TRUE(pumpUntil([] {
        return findShown(QStringLiteral("print-desk-screen")) ||
               findShown(QStringLiteral("pd-profile-sample"));
    })) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("start-card-survey")), nullptr);
    QWidget* desk = nullptr;
    if (QWidget* sample = waitShown(QStringLiteral("pd-profile-sample"), 3000)) {
        click(sample);
        desk = waitShown(QStringLiteral("print-desk-screen"));
        ASSERT_NE(desk, nullptr) << shownKeys();
        // The status pill says so on one line, as wide as its text, whole inside the page.
        auto* pill = qobject_cast<QLabel*>(waitShown(QStringLiteral("pd-status-toast")));
        ASSERT_NE(pill, nullptr) << shownKeys();
        EXPECT_EQ(pill->text(),
                  QStringLiteral("নমুনা তথ্য বসানো হয়েছে — পরে সেটিংস থেকে নিজের তথ্য দিন"));
        const QFontMetrics metrics = pill->fontMetrics();
        EXPECT_GE(pill->contentsRect().width(), metrics.horizontalAdvance(pill->text()))
            << pill->width();
        EXPECT_LT(pill->contentsRect().height(), 2 * metrics.height()) << "one line";
        EXPECT_GE(pill->contentsRect().height(), metrics.height());
        const QRect box(pill->mapTo(desk, QPoint(0, 0)), pill->size());
        EXPECT_TRUE(desk->rect().contains(box));
        if (!qEnvironmentVariableIsEmpty("QM_SHOTS"))
            programView()->grab().save(qEnvironmentVariable("QM_SHOTS") + "/pd-sample-pill.png");
    }
    desk = waitShown(QStringLiteral("print-desk-screen"));
    ASSERT_NE(desk, nullptr) << shownKeys();
    ASSERT_TRUE(pumpUntil([] {
        auto* layer = qobject_cast<QLabel*>(findShown(QStringLiteral("pd-layer-0-title")));
        return layer && layer->text() == QStringLiteral("রহিমের জমি");
    })) << shownKeys();
    // The page comes fitted whole in its stage: shown, the stage has had one height, with the
    // header and the toolbar above it from the first, and the page has canvas below its foot.
    QWidget* stage = waitShown(QStringLiteral("pd-layout-stage"));
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(waitRested(stage));
    pumpTurns(10);
    for (const int height : stageHeights.heights()) {
        EXPECT_EQ(height, stage->height()) << "the stage was shown at another height";
    }
    const QImage picture = stage->grab().toImage();
    const auto [top, foot] = printDeskPageRows(picture);
    EXPECT_GT(top, 0);
    EXPECT_LT(foot, picture.height() - 1) << "the page's foot is cut off";
}

// Answers Print Desk's confirmation dialog (a window of its own that holds the event loop) with
// "ঠিক আছে" when it opens, and keeps its question.
class ConfirmWatch {
  public:
    ConfirmWatch() {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible() || window->objectName() != QStringLiteral("pd-confirm"))
                    continue;
                if (QWidget* message =
                        window->findChild<QWidget*>(QStringLiteral("pd-confirm-message")))
                    questions << message->property("text").toString();
                if (auto* yes =
                        window->findChild<QAbstractButton*>(QStringLiteral("pd-confirm-yes")))
                    yes->click();
            }
        });
        timer_.start();
    }
    QStringList questions;

  private:
    QTimer timer_;
};

// An empty desk holds nothing to lose: a new pad over it starts without a question, and leaving it
// at once (its first write still pending), by its tab's close button or by its header's back
// button, goes without a question too.
TEST_F(SheetSavesProgramTest, AnEmptyPrintDeskIsLeftAndReplacedWithoutAQuestion) {
    // No last work of an earlier case: nothing of Print Desk's is kept yet.
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    QDir(appDataFolder() + QStringLiteral("/print_desk")).removeRecursively();
    for (const char* leaveBy : {"desktop-tab-close-", "tool-header-back"}) {
        SCOPED_TRACE(leaveBy);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("print-desk-v2")));
        if (QWidget* sample = waitShown(QStringLiteral("pd-profile-sample"), 3000)) click(sample);
        ConfirmWatch watch;
        click(waitShown(QStringLiteral("pd-recent-new")));
        // The editor's step chips: the new pad is open.
        ASSERT_NE(waitShown(QStringLiteral("pd-step-chips")), nullptr) << shownKeys();
        EXPECT_TRUE(watch.questions.isEmpty()) << watch.questions.join('\n').toStdString();
        // The tab's close button is keyed by its session's number.
        QWidget* leave = findShown(QString::fromLatin1(leaveBy));
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (!leave && w->isVisible() &&
                w->objectName().startsWith(QStringLiteral("desktop-tab-close-")) &&
                QString::fromLatin1(leaveBy).endsWith(u'-'))
                leave = w;
        }
        ASSERT_NE(leave, nullptr) << shownKeys();
        click(leave);
        EXPECT_EQ(waitShown(QStringLiteral("unsaved-work-leave"), 1500), nullptr)
            << "an empty desk asked about unsaved work";
        EXPECT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }, 5000)) << shownKeys();
        closeEveryTool();
    }

    // A text put on the page is the user's: a new pad over that last work asks first.
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("print-desk-v2")));
    {
        ConfirmWatch watch;
        click(waitShown(QStringLiteral("pd-recent-new")));
        ASSERT_NE(waitShown(QStringLiteral("pd-step-chips")), nullptr) << shownKeys();
        EXPECT_TRUE(watch.questions.isEmpty()) << watch.questions.join('\n').toStdString();
    }
    click(waitShown(QStringLiteral("pd-add-text-plain")));
    pumpTurns(20);
    closeEveryTool();
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("print-desk-v2")));
    ConfirmWatch watch;
    click(waitShown(QStringLiteral("pd-recent-new")));
    ASSERT_NE(waitShown(QStringLiteral("pd-step-chips")), nullptr) << shownKeys();
    ASSERT_EQ(watch.questions.size(), 1);
    EXPECT_TRUE(watch.questions.first().contains(QStringLiteral("নতুন প্যাড শুরু করবেন?")))
        << watch.questions.first().toStdString();
}

// The profile setup a first visit to Print Desk opens is a step inside Print Desk: the tool's
// tab closes it and Print Desk in one click.
TEST_F(SheetSavesProgramTest, ThePrintDeskTabClosesTheFirstVisitsProfileSetupAndPrintDeskAtOnce) {
    // A first visit: nothing of Print Desk's is kept yet.
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    QDir(appDataFolder() + QStringLiteral("/print_desk")).removeRecursively();
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("print-desk-v2")));
    ASSERT_NE(waitShown(QStringLiteral("pd-profile-setup-page")), nullptr) << shownKeys();
    QWidget* close = nullptr;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith(QStringLiteral("desktop-tab-close-")))
            close = w;
    }
    ASSERT_NE(close, nullptr);
    click(close);
    EXPECT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }, 5000))
        << "one click left " << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("pd-recent-work")), nullptr);
}

}  // namespace
}  // namespace quillmark::program_test
