// The program's frame as a user meets it: every icon and symbol on the home screen and on tool
// pages draws (none comes out as a font's missing-glyph box), and numbers follow the digit style.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "tests/app/program_glyph.h"
#include "tests/app/program_glyphs.h"
#include "tests/app/program_tool_roads.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// Latin words the pages write on purpose, anywhere: file formats, units and the names of systems
// and programs, as the pages' own texts spell them.
const QStringList& latinWordsOnPurpose() {
    static const QStringList words =
        QStringLiteral(
            // File formats and units.
            "PDF JPG JPEG PNG TIFF ZIP DXF DWG CSV TXT PTS XYZ KMZ KML QMK QME SVG GPS RTK CAD DPI "
            "px GNSS NMEA baud "
            // Names of programs, services and systems.
            "Quillmark QUILLMARK AutoCAD Google Tetrawise WhatsApp Windows Downloads "
            // The style button's sample of letters.
            "Aa")
            .split(u' ');
    return words;
}

// Phrases the pages write in English or half in English, as their own texts have them: the
// tools' English names, and labels the pages keep in English.
const QStringList& latinPhrasesOnPurpose() {
    static const QStringList phrases = {
        QStringLiteral("Freeform Divider"),
        QStringLiteral("Freeform-এ"),
        QStringLiteral("Map Splice"),
        QStringLiteral("Map Converter"),
        QStringLiteral("Comparative Rescaler"),
        QStringLiteral("Import Project"),
        QStringLiteral("Import · ফাইল"),
        QStringLiteral("Insert · মৌজা নকশা"),
        QStringLiteral("Device থেকে"),
        QStringLiteral("Cloud থেকে"),
        QStringLiteral("Project লোড"),
        QStringLiteral("Project খুলুন"),
        QStringLiteral("Projects"),
        QStringLiteral("Manual plot ও dimension drawing"),
        QStringLiteral("হাত নকশা to Digital রিপোর্ট"),
        QStringLiteral("canvas-এ"),
        QStringLiteral("Dimension-এর"),
        QStringLiteral("Convert type"),
        QStringLiteral("PROFESSIONAL SURVEY DOCUMENT"),
        QStringLiteral("AutoSave"),
        QStringLiteral("RESET"),
        QStringLiteral("Scale Set"),
        QStringLiteral("Calibration"),
        QStringLiteral("Manage"),
        QStringLiteral("Rotate"),
        QStringLiteral("Print Desk"),
        QStringLiteral("header, footer, layout"),
        QStringLiteral("নতুন খালি Project প্রস্তুত"),
        QStringLiteral("নতুন Project · autosave প্রস্তুত"),
        QStringLiteral("Dimension স্টাইল"),
        QStringLiteral("নকশার Undo করা যাবে"),
        QStringLiteral("বাইরের সীমা (Convex hull)"),
        QStringLiteral("Style · রং ও পটভূমি"),
        QStringLiteral("File Explorer"),
        // The simple workspace's project bar button; after the phrases that hold the word.
        QStringLiteral("Project"),
    };
    return phrases;
}

// Whole texts the pages write in English: the hand sketch editor's tool bar labels, the Map Splice
// rail's; and what the test itself brought in, the point file's name and its points' code.
const QStringList& latinTextsOnPurpose() {
    static const QStringList texts = {QStringLiteral("Point"),
                                      QStringLiteral("Dimension"),
                                      QStringLiteral("Dim +"),
                                      QStringLiteral("Auto Dim"),
                                      QStringLiteral("Text"),
                                      QStringLiteral("Leader Note"),
                                      QStringLiteral("Modify"),
                                      QStringLiteral("Drawing Check"),
                                      QStringLiteral("Drawing Aid"),
                                      QStringLiteral("Font Size"),
                                      QStringLiteral("Style"),
                                      QStringLiteral("Layers"),
                                      QStringLiteral("Print/Save"),
                                      QStringLiteral("Shapes"),
                                      QStringLiteral("frame-points.csv"),
                                      QStringLiteral("BND"),
                                      QStringLiteral("Undo"),
                                      QStringLiteral("Redo"),
                                      QStringLiteral("Move Point")};
    return texts;
}

// Whether `text` is the name of an icon-font glyph that the widget draws as that glyph
// ("straighten"): lower-case letters, digits and "_", three characters at least.
bool isIconName(const QString& text) {
    static const QRegularExpression name(QStringLiteral("^[a-z][a-z0-9_]{2,}$"));
    return name.match(text).hasMatch();
}

// Every shown text in the window holding a Latin word the pages do not write on purpose, as
// "key: word in text". Letters standing alone are names (the sides "N", "E", a formula's "a",
// "A4"), and so are web addresses; what the user typed into a field and icon-font glyphs, drawn
// from the icon font or named by their glyph's name, are left out.
QStringList textsWithLatinWords() {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    QStringList found;
    for (QWidget* widget : programView()->findChildren<QWidget*>()) {
        if (!widget->isVisible() || qobject_cast<QLineEdit*>(widget)) continue;
        // The signed-in user's address is the user's own.
        if (widget->objectName() == QStringLiteral("profile-email")) continue;
        if (widget->font().family().startsWith(QStringLiteral("Material Icons"))) continue;
        QString text = shownText(widget);
        // A label cut into two lines is the same text.
        if (isIconName(text) || latinTextsOnPurpose().contains(text.simplified())) continue;
        for (const QString& phrase : latinPhrasesOnPurpose())
            text.replace(phrase, QStringLiteral(" "));
        // A web address is a name (the maker's site under the splash and in the privacy row).
        static const QRegularExpression site(
            QStringLiteral("\\b[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}(/\\S*)?"));
        text.replace(site, QStringLiteral(" "));
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString latin = it.next().captured();
            if (latin.size() == 1 || latinWordsOnPurpose().contains(latin)) continue;
            found << widget->objectName() + ": " + latin + " in \"" + shownText(widget).left(60) +
                         "\"";
        }
    }
    return found;
}

// The tools the catalogue page shows a card for, each once.
QStringList catalogueSlugs() {
    QStringList slugs;
    for (QWidget* card : programView()->findChildren<QWidget*>()) {
        const QString key = card->objectName();
        if (key.startsWith(QStringLiteral("tools-card-")) && !slugs.contains(key.mid(11))) {
            slugs << key.mid(11);
        }
    }
    return slugs;
}

class ProgramFrameTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The start-up veil has gone: what the cases read is the page beneath it.
        ASSERT_TRUE(waitGone(QStringLiteral("splash-tagline")));
    }

    void TearDown() override {
        closeEveryTool();
        if (QWidget* home = findShown(QStringLiteral("dock-home"))) click(home);
        pumpTurns(10);
    }
};

// A key pressed where the keyboard is in the program's window, the window active as a user's
// would be (the window's shortcuts answer only then).
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QApplication::activeWindow() != programView()) {
        programView()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(programView()));
    }
    QWidget* target = programView()->focusWidget() ? programView()->focusWidget() : programView();
    QTest::keyClick(target, key, modifiers);
    pumpTurns(4);
}

// Does what opens `opened` and waits for it. The first-start question about notices may come up
// at any moment and cover the page; it is answered as a user would, who then tries again.
QWidget* openAfterTheNoticeOffer(const std::function<void()>& act, const QString& opened) {
    const QString offer = QStringLiteral("page-notice-deny");
    for (int attempt = 0; attempt < 2; ++attempt) {
        act();
        QWidget* found = nullptr;
        pumpUntil([&] { return (found = findShown(opened)) || findShown(offer); }, 10000);
        if (found) return found;
        QWidget* deny = findShown(offer);
        if (!deny) return nullptr;
        click(deny);
        if (!waitGone(offer)) return nullptr;
    }
    return nullptr;
}

// Does what closes `closing` and waits for it to go. The question about notices may come up over
// it just then and take the close (it is on top): a user answers it, or sees it gone, and closes
// again.
bool closeAfterTheNoticeOffer(const std::function<void()>& act, const QString& closing) {
    const QString offer = QStringLiteral("page-notice-deny");
    for (int attempt = 0; attempt < 2; ++attempt) {
        act();
        pumpUntil([&] { return !findShown(closing) || findShown(offer); }, 10000);
        if (!findShown(closing)) return true;
        if (QWidget* deny = findShown(offer)) {
            click(deny);
            if (!waitGone(offer)) return false;
            if (!findShown(closing)) return true;
        }
    }
    return waitGone(closing);
}

QWidget* openByShortcut(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& opened) {
    return openAfterTheNoticeOffer([&] { pressKey(key, modifiers); }, opened);
}

// The home shell's own actions as the keyboard and the home screen reach them (run before the
// cases that walk the dock, which leave the dock's search panel open behind them): F1 and the home
// screen's how-to button open the help card, Ctrl+, the settings page and Ctrl+F the tool search
// (a panel on a window this wide); Alt+Left goes back from a page and, with only the home screen
// left, changes nothing.
TEST_F(ProgramFrameTest, TheShellsShortcutsOpenTheHelpCardTheSettingsAndTheSearch) {
    click(waitShown(QStringLiteral("dock-home")));
    ASSERT_NE(waitShown(QStringLiteral("home-how-to")), nullptr) << shownKeys();

    ASSERT_NE(openByShortcut(Qt::Key_F, Qt::ControlModifier, QStringLiteral("search-panel")),
              nullptr)
        << shownKeys();
    ASSERT_TRUE(
        closeAfterTheNoticeOffer([] { click(waitShown(QStringLiteral("search-panel-close"))); },
                                 QStringLiteral("search-panel")))
        << shownKeys();
    // The shortcuts wait while a dialog is still on its way out.
    QTest::qWait(400);
    pumpTurns(10);

    ASSERT_NE(openByShortcut(Qt::Key_F1, Qt::NoModifier, QStringLiteral("help-card")), nullptr)
        << shownKeys();
    ASSERT_TRUE(
        closeAfterTheNoticeOffer([] { pressKey(Qt::Key_Escape); }, QStringLiteral("help-card")))
        << shownKeys();

    ASSERT_NE(openByShortcut(Qt::Key_Comma, Qt::ControlModifier, QStringLiteral("settings-page")),
              nullptr)
        << shownKeys();
    ASSERT_TRUE(closeAfterTheNoticeOffer([] { pressKey(Qt::Key_Left, Qt::AltModifier); },
                                         QStringLiteral("settings-page")))
        << shownKeys();
    pressKey(Qt::Key_Left, Qt::AltModifier);
    pumpTurns(10);
    EXPECT_NE(findShown(QStringLiteral("home-how-to")), nullptr) << shownKeys();

    ASSERT_NE(openAfterTheNoticeOffer([] { click(waitShown(QStringLiteral("home-how-to"))); },
                                      QStringLiteral("help-card")),
              nullptr)
        << shownKeys();
    EXPECT_TRUE(
        closeAfterTheNoticeOffer([] { pressKey(Qt::Key_Escape); }, QStringLiteral("help-card")))
        << shownKeys();
}

// The home screen's links to all reviews and all experts underline their label while the mouse
// points at them, on a window as wide as this one.
TEST_F(ProgramFrameTest, TheSeeAllLinksUnderlineTheirLabelWhilePointedAt) {
    click(waitShown(QStringLiteral("dock-home")));
    auto* all =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("home-community-all-reviews")));
    ASSERT_NE(all, nullptr) << shownKeys();
    for (QWidget* up = all->parentWidget(); up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(all, 0, 120);
            break;
        }
    }
    pumpTurns(10);
    QWidget* window = all->window();
    const QPoint centre = all->mapTo(window, all->rect().center());
    ASSERT_TRUE(pumpUntil([&] {
        if (QWidget* deny = findShown(QStringLiteral("page-notice-deny"))) click(deny);
        QWidget* hit = window->childAt(centre);
        return hit && (hit == all || all->isAncestorOf(hit));
    }));
    QWidget* away = waitShown(QStringLiteral("home-how-to"));
    ASSERT_NE(away, nullptr);
    QTest::mouseMove(away, away->rect().center());
    pumpTurns(4);
    EXPECT_FALSE(all->font().underline());
    QTest::mouseMove(all, all->rect().center());
    pumpTurns(4);
    EXPECT_TRUE(all->font().underline());
    QTest::mouseMove(away, away->rect().center());
    pumpTurns(4);
    EXPECT_FALSE(all->font().underline());
}

TEST_F(ProgramFrameTest, TheFontCheckFindsAPictographTheFontsLack) {
    // The check itself: a character outside every installed font is found, Bengali text is not.
    // A private-use code point of plane 15 stands for it: no font the program installs has one,
    // the emoji font included.
    QFont font(QStringLiteral("SolaimanLipi"));
    EXPECT_EQ(boxedCharacters(QString::fromUcs4(U"\U000F0001", 1), font).size(), 2);
    EXPECT_TRUE(boxedCharacters(QStringLiteral("জমি পরিমাপ 12"), font).isEmpty());
}

TEST_F(ProgramFrameTest, TheLatinCheckFindsAnEnglishWordButNotTheFormatsAndNames) {
    struct Case {
        QString text;
        QStringList found;
    };
    const Case cases[] = {
        {QStringLiteral("ফাইল Save করুন"), {QStringLiteral("Save")}},
        {QStringLiteral("PDF সেভ · Freeform Divider · A4"), {}},
        {QStringLiteral("Print Desk-তে সাজান, then print"),
         {QStringLiteral("then"), QStringLiteral("print")}},
        {QStringLiteral("straighten"), {}},
        {QStringLiteral("quillmark.app"), {}},
        {QStringLiteral("visit quillmark.app/tools"), {QStringLiteral("visit")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto* label = new QLabel(c.text, programView());
        label->setObjectName(QStringLiteral("latin-check-sample"));
        label->show();
        QStringList words;
        for (const QString& entry : textsWithLatinWords()) {
            if (entry.startsWith(QStringLiteral("latin-check-sample: "))) {
                words << entry.mid(20).section(u' ', 0, 0);
            }
        }
        EXPECT_EQ(words, c.found);
        delete label;
    }
}

TEST_F(ProgramFrameTest, TheHomeScreenDrawsEveryIconAndSymbol) {
    ASSERT_NE(waitShown(QStringLiteral("main-navigation-shell")), nullptr);
    ASSERT_NE(waitShown(QStringLiteral("dock-tools")), nullptr);
    pumpTurns(10);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    click(waitShown(QStringLiteral("dock-tools")));
    ASSERT_NE(waitShown(QStringLiteral("tools-card-land-measurement")), nullptr);
    pumpTurns(10);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
}

TEST_F(ProgramFrameTest, ThePrintDeskStartPageDrawsEveryIconAndSymbol) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("print-desk-v2")));
    ASSERT_NE(waitShown(QStringLiteral("pd-profile-start")), nullptr);
    pumpTurns(10);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
}

TEST_F(ProgramFrameTest, TheLandMeasurementPageDrawsEveryIconAndSymbol) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-measurement")));
    ASSERT_NE(waitShown(QStringLiteral("lm-drawing-card")), nullptr);
    pumpTurns(10);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    // The level button and the hint show a drawn glyph, not an empty face.
    auto* level = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("lm-level")));
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->icon().isNull());
    const QImage face = level->icon().pixmap(20, 20).toImage();
    int inked = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) inked += qAlpha(face.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(inked, 10);
}

// Records the land measurement reads by its own rules (a result step with too few corners goes
// back to drawing, a curve without its numbers takes their defaults, a triangulation beyond the
// plan starts again at the first) are its work as it stands: they open with the restore hint,
// and nothing calls them damaged or copies them aside.
TEST_F(ProgramFrameTest, TheLandMeasurementOpensARecordItSettlesByItsOwnRulesAsItIs) {
    struct Case {
        const char* name;
        const char* record;
        const char* step;
    };
    const Case cases[] = {
        {"result with two corners", R"({"v":1,"phase":"result","points":[[100,100],[400,120]]})",
         "lm-drawing-card"},
        {"an arc side without its numbers",
         R"({"v":1,"phase":"drawing","points":[[100,100],[400,120],[300,300]],)"
         R"("curves":{"2":{"type":"arc"}}})",
         "lm-drawing-card"},
        {"a triangulation beyond the plan",
         R"({"v":1,"phase":"input","points":[[100,100],[400,120],[420,330],[110,300]],)"
         R"("triangulationIndex":7})",
         nullptr},
    };
    const QString folder = appDataFolder() + QStringLiteral("/landmeasurement");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/autosave.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.record);
        file.close();
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-measurement")));
        if (c.step) {
            ASSERT_NE(waitShown(QString::fromLatin1(c.step)), nullptr) << shownKeys();
        }
        auto* pill = qobject_cast<QLabel*>(waitShown(QStringLiteral("lm-toast")));
        ASSERT_NE(pill, nullptr) << shownKeys();
        EXPECT_EQ(pill->text().toStdString(), "আগের কাজ যেখানে ছিল সেখান থেকে খোলা হয়েছে");
        pumpTurns(10);
        if (std::string(c.name) == "result with two corners")
            shoot(QStringLiteral("land-measurement-restored"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).join(' ').toStdString(), "autosave.json");
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            for (const QLabel* label : top->findChildren<QLabel*>()) {
                if (label->isVisible()) {
                    EXPECT_FALSE(label->text().contains(QStringLiteral("নষ্ট")))
                        << label->text().toStdString();
                }
            }
        }
        ASSERT_NO_FATAL_FAILURE(closeEveryToolAndSettle(folder));
    }
    // The pages opened after this one start from no work.
    QDir(folder).removeRecursively();
}

// The land measurement's status pill leads its message with the icon font's blue information
// mark, drawn inside the pill before the text, where a text sign stood.
TEST_F(ProgramFrameTest, TheLandMeasurementStatusPillLeadsWithTheBlueInfoMark) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-measurement")));
    ASSERT_NE(waitShown(QStringLiteral("lm-drawing-card")), nullptr);
    click(waitShown(QStringLiteral("lm-pan")));
    auto* pill = qobject_cast<QLabel*>(waitShown(QStringLiteral("lm-toast")));
    ASSERT_NE(pill, nullptr) << shownKeys();
    pumpTurns(6);
    shoot(QStringLiteral("land-measurement-status-pill"));
    EXPECT_EQ(pill->text(), QStringLiteral("হ্যান্ড টুল অন।"));
    auto* mark = qobject_cast<QLabel*>(waitShown(QStringLiteral("lm-toast-icon")));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->property("iconName").toString(), QStringLiteral("info"));
    // Inside the pill, left of where the message starts.
    const QRect at(mark->mapTo(pill, QPoint(0, 0)), mark->size());
    EXPECT_TRUE(pill->rect().contains(at));
    EXPECT_LE(at.right(), pill->contentsRect().left());
    const QPoint ground = at.topLeft() + QPoint(-4, at.height() / 2);
    EXPECT_GT(
        materialGlyphBestMatch(pill, ground, QStringLiteral("info"), 16, at.adjusted(-2, -2, 2, 2)),
        0.7);
    // Blue ink, not the message's white.
    const QImage seen = pill->grab(at).toImage();
    int blue = 0;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            const QColor c = seen.pixelColor(x, y);
            blue += c.blue() > 200 && c.blue() > c.red() + 80;
        }
    }
    EXPECT_GT(blue, 30);
}

TEST_F(ProgramFrameTest, TheToolPagesAndTheirFirstPanelsDrawEveryIconAndSymbol) {
    for (const ToolPanel& panel : toolPanels()) {
        SCOPED_TRACE(panel.slug);
        ASSERT_NO_FATAL_FAILURE(openToolPanel(panel));
        EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
        closeOpenDialogs();
        closeEveryTool();
    }
}

// The program's top-level widgets besides its own window, shown or hidden, by class and key: a
// widget a closed tool left without a parent stays a window of its own until the program ends.
QStringList strayWindows() {
    QStringList found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == programView()) continue;
        found << QString::fromLatin1(window->metaObject()->className()) + ":" +
                     window->objectName();
    }
    return found;
}

// Every tool of the catalogue, opened and closed again, leaves no window of its own behind.
TEST_F(ProgramFrameTest, EveryToolClosedLeavesNoWindowBehind) {
    // Work left in the simple workspace, so that its start page offers it back when it opens.
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer-easy")));
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithPoints());
    click(waitShown(QStringLiteral("easy-start-survey")));
    click(waitShown(QStringLiteral("easy-survey-place")));
    ASSERT_NE(waitShown(QStringLiteral("easy-tool-rail")), nullptr);
    closeOpenDialogs();
    closeEveryTool();

    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    click(waitShown(QStringLiteral("dock-tools")));
    ASSERT_NE(waitShown(QStringLiteral("tools-card-land-measurement")), nullptr);
    const QStringList slugs = catalogueSlugs();
    ASSERT_GE(slugs.size(), 20);
    ASSERT_TRUE(strayWindows().isEmpty()) << strayWindows().join(' ').toStdString();
    for (const QString& slug : slugs) {
        SCOPED_TRACE(slug.toStdString());
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(slug));
        ASSERT_TRUE(pumpUntil([] { return anyTabCloseButton(); }));
        pumpTurns(30);
        closeOpenDialogs();
        closeEveryTool();
        ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
        pumpTurns(20);
        EXPECT_TRUE(strayWindows().isEmpty()) << strayWindows().join(' ').toStdString();
    }
}

// The ids of the running tools by their tabs' close buttons.
std::set<int> runningTabIds() {
    std::set<int> ids;
    const QString prefix = QStringLiteral("desktop-tab-close-");
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith(prefix)) {
            ids.insert(w->objectName().mid(prefix.size()).toInt());
        }
    }
    return ids;
}

// Opens a tool from the catalogue with the others left running, as a user does from the home
// tab; answers the id of its new tab.
int openAnotherTool(const QString& slug) {
    const std::set<int> before = runningTabIds();
    if (QWidget* home = findShown(QStringLiteral("desktop-tab-home"))) click(home);
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* card = waitShown(QStringLiteral("tools-card-") + slug);
    EXPECT_NE(card, nullptr) << shownKeys();
    if (!card) return 0;
    click(card);
    int opened = 0;
    pumpUntil([&] {
        for (const int id : runningTabIds()) {
            if (!before.count(id)) opened = id;
        }
        return opened != 0;
    });
    EXPECT_NE(opened, 0) << slug.toStdString() << " opened no tab: " << shownKeys();
    closeOpenDialogs();
    return opened;
}

// Six tools run at once: each one opened past them closes the one used longest ago, without a
// question; the simple workspace closed so keeps its work, offered again when it opens next.
TEST_F(ProgramFrameTest, EachToolPastTheSixthClosesTheOneUsedLongestAgo) {
    const QString autosave = appDataFolder() + QStringLiteral("/measure_easy/autosave");
    ASSERT_FALSE(appDataFolder().isEmpty());
    ASSERT_TRUE(QDir(autosave).removeRecursively());
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));

    // The simple workspace first, with survey points placed and not saved as a project.
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithPoints());
    std::vector<int> ids{openAnotherTool(QStringLiteral("measure-primer-easy"))};
    click(waitShown(QStringLiteral("easy-start-survey")));
    click(waitShown(QStringLiteral("easy-survey-place")));
    ASSERT_NE(waitShown(QStringLiteral("easy-tool-rail")), nullptr) << shownKeys();
    closeOpenDialogs();

    const QStringList others{QStringLiteral("area-calculator"),  QStringLiteral("ana-gonda"),
                             QStringLiteral("ratio-calculator"), QStringLiteral("dag-portion"),
                             QStringLiteral("hissa-calculator"), QStringLiteral("land-formula"),
                             QStringLiteral("surveyor-memo")};
    for (int i = 0; i < others.size(); ++i) {
        SCOPED_TRACE(others[i].toStdString());
        const int id = openAnotherTool(others[i]);
        ASSERT_NE(id, 0);
        ids.push_back(id);
        // The tool shows in front of the others.
        ASSERT_NE(waitShown(QStringLiteral("desktop-tab-%1").arg(id)), nullptr);
        const std::size_t opened = ids.size();
        // Up to six run; past them the first opened go, one for each.
        const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, std::ptrdiff_t(ids.size()) - 6);
        const std::set<int> expected(ids.begin() + first, ids.end());
        ASSERT_TRUE(pumpUntil([&] { return runningTabIds() == expected; }))
            << opened << " opened; tabs " << runningTabIds().size() << ": " << shownKeys();
        EXPECT_EQ(findShown(QStringLiteral("unsaved-work-leave")), nullptr);
        EXPECT_EQ(findShown(QStringLiteral("measure-leave-dialog")), nullptr);
    }
    EXPECT_EQ(runningTabIds().size(), 6u);

    // The program goes on: each running tool comes to front from its tab.
    for (const int id : runningTabIds()) {
        QWidget* tab = waitShown(QStringLiteral("desktop-tab-%1").arg(id));
        ASSERT_NE(tab, nullptr);
        ASSERT_NO_FATAL_FAILURE(clickOnTop(tab, tab->rect().center()));
        QWidget* layer = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            layer = findShown(QStringLiteral("tool-session-%1").arg(id));
            return layer && layer->findChild<QWidget*>(QStringLiteral("tool-scope")) != nullptr;
        })) << id;
    }

    // The simple workspace wrote its work as it closed: opened again, it offers it back.
    closeEveryTool();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); })) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer-easy")));
    EXPECT_NE(waitShown(QStringLiteral("easy-start-restore")), nullptr) << shownKeys();
}

// With more tools running than the tab strip can show, a chevron stands at each end that has tabs
// beyond it; pressing it brings those tabs into view, and the chevrons go once the tabs fit.
TEST_F(ProgramFrameTest, TheTabStripPointsToTabsBeyondItsEnds) {
    const QStringList slugs{QStringLiteral("land-measurement"),
                            QStringLiteral("map-splice"),
                            QStringLiteral("measure-primer-easy"),
                            QStringLiteral("surveyor-memo"),
                            QStringLiteral("hand-sketch-to-digital-report"),
                            QStringLiteral("comparative-rescaler")};
    for (const QString& slug : slugs) {
        SCOPED_TRACE(slug.toStdString());
        if (QWidget* home = findShown(QStringLiteral("desktop-tab-home"))) click(home);
        pumpTurns(10);
        click(waitShown(QStringLiteral("dock-tools")));
        QWidget* card = waitShown(QStringLiteral("tools-card-") + slug);
        ASSERT_NE(card, nullptr) << shownKeys();
        click(card);
        pumpTurns(30);
        closeOpenDialogs();
    }
    // A narrower window than the cases' own, so that six tabs cannot fit.
    QWidget* window = programView()->window();
    const QSize wide = window->size();
    struct Restore {
        QWidget* window;
        QSize size;
        ~Restore() { window->resize(size); }
    } restore{window, wide};
    window->resize(960, wide.height());
    pumpTurns(20);
    QWidget* strip = waitShown(QStringLiteral("desktop-tool-tabs"));
    ASSERT_NE(strip, nullptr) << shownKeys();
    auto* scroll = strip->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->horizontalScrollBar();
    ASSERT_TRUE(pumpUntil([&] { return bar->maximum() > 1; }))
        << "six tabs fit a strip " << strip->width() << " wide";

    const auto hintShown = [](const char* key) {
        return findShown(QString::fromLatin1(key)) != nullptr;
    };
    // Scrolled to the start: only the forward chevron.
    bar->setValue(0);
    ASSERT_TRUE(pumpUntil([&] { return hintShown("desktop-tool-tabs-forward-hint"); }));
    EXPECT_FALSE(hintShown("desktop-tool-tabs-back-hint"));
    // The chevron stands over the strip's right end.
    QWidget* forward = findShown(QStringLiteral("desktop-tool-tabs-forward-hint"));
    EXPECT_EQ(forward->mapTo(strip, QPoint(forward->width(), 0)).x(), strip->width());

    // Pressing it moves the tabs on, and the back chevron appears; at the very end only it stays.
    for (int i = 0; i < 20 && hintShown("desktop-tool-tabs-forward-hint"); ++i) {
        const int before = bar->value();
        click(findShown(QStringLiteral("desktop-tool-tabs-forward-hint")));
        pumpTurns(5);
        ASSERT_GT(bar->value(), before);
        EXPECT_TRUE(hintShown("desktop-tool-tabs-back-hint"));
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(hintShown("desktop-tool-tabs-forward-hint"));
    ASSERT_TRUE(hintShown("desktop-tool-tabs-back-hint"));

    // The back chevron returns to the start.
    for (int i = 0; i < 20 && hintShown("desktop-tool-tabs-back-hint"); ++i) {
        click(findShown(QStringLiteral("desktop-tool-tabs-back-hint")));
        pumpTurns(5);
    }
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(hintShown("desktop-tool-tabs-forward-hint"));

    // Once the tabs fit again neither chevron shows.
    closeOpenDialogs();
    closeEveryTool();
    closeEveryTool();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); })) << shownKeys();
    pumpTurns(10);
    EXPECT_FALSE(hintShown("desktop-tool-tabs-forward-hint"));
    EXPECT_FALSE(hintShown("desktop-tool-tabs-back-hint"));
}

// With the default digits every tool's first page writes its numbers in Bengali digits, and so
// do the results a first typed number brings up.
TEST_F(ProgramFrameTest, EveryToolPageWritesItsNumbersInBengaliDigits) {
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    click(waitShown(QStringLiteral("dock-tools")));
    ASSERT_NE(waitShown(QStringLiteral("tools-card-land-measurement")), nullptr);
    pumpTurns(10);
    EXPECT_TRUE(textsWithLatinDigits().isEmpty())
        << textsWithLatinDigits().join('\n').toStdString();
    const QStringList slugs = catalogueSlugs();
    ASSERT_GE(slugs.size(), 20);
    for (const QString& slug : slugs) {
        SCOPED_TRACE(slug.toStdString());
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(slug));
        ASSERT_TRUE(pumpUntil([] { return anyTabCloseButton(); }));
        pumpTurns(30);
        EXPECT_TRUE(textsWithLatinDigits().isEmpty())
            << textsWithLatinDigits().join('\n').toStdString();
        // A number typed in Latin digits into the page's first field.
        for (QLineEdit* field : programView()->findChildren<QLineEdit*>()) {
            if (!field->isVisible() || !field->isEnabled()) continue;
            click(field);
            QTest::keyClicks(field, QStringLiteral("12"));
            pumpTurns(30);
            EXPECT_TRUE(textsWithLatinDigits().isEmpty())
                << textsWithLatinDigits().join('\n').toStdString();
            break;
        }
        closeOpenDialogs();
        closeEveryTool();
    }
}

TEST_F(ProgramFrameTest, TheMapScrubberWritesItsNumbersInBengaliDigits) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("pdf-to-jpg")));
    ASSERT_NE(waitShown(QStringLiteral("map-scrubber-screen")), nullptr);
    ASSERT_NE(waitShown(QStringLiteral("scr-controls")), nullptr);
    ASSERT_NE(waitShown(QStringLiteral("scr-bar-download")), nullptr);
    pumpTurns(20);
    EXPECT_TRUE(textsWithLatinDigits().isEmpty())
        << textsWithLatinDigits().join('\n').toStdString();
}

// Every tool's first page and the panels opened from the pages write Bengali but for the formats,
// units, names and English labels of their own texts.
TEST_F(ProgramFrameTest, TheToolPagesWriteBengaliButTheirOwnLatinNames) {
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    // The pages of the dock first.
    for (const char* dock : {"dock-home", "dock-search", "dock-services", "dock-profile"}) {
        SCOPED_TRACE(dock);
        QWidget* button = waitShown(QString::fromLatin1(dock));
        ASSERT_NE(button, nullptr);
        click(button);
        pumpTurns(30);
        EXPECT_TRUE(textsWithLatinWords().isEmpty())
            << textsWithLatinWords().join('\n').toStdString();
    }
    click(waitShown(QStringLiteral("dock-tools")));
    ASSERT_NE(waitShown(QStringLiteral("tools-card-land-measurement")), nullptr);
    pumpTurns(10);
    EXPECT_TRUE(textsWithLatinWords().isEmpty()) << textsWithLatinWords().join('\n').toStdString();
    // The pages the profile page's entries open, each from a fresh profile page.
    // (The tutorials and privacy entries open the web browser; the about entry a dialog.)
    for (const char* entry : {"row-tool-settings", "row-experts", "row-reviews", "row-about"}) {
        SCOPED_TRACE(entry);
        click(waitShown(QStringLiteral("dock-profile")));
        ASSERT_NE(waitShown(QStringLiteral("profile-page")), nullptr);
        QWidget* row = waitShown(QString::fromLatin1(entry));
        ASSERT_NE(row, nullptr);
        for (QWidget* up = row->parentWidget(); up; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(row, 0, 40);
                break;
            }
        }
        pumpTurns(2);
        click(row);
        if (QString::fromLatin1(entry) == QStringLiteral("row-about")) {
            EXPECT_NE(waitShown(QStringLiteral("about-dialog"), 10000), nullptr);
        } else {
            // The entry's page covers the profile page.
            EXPECT_TRUE(waitGone(QStringLiteral("profile-page"), 10000));
        }
        pumpTurns(40);
        EXPECT_TRUE(textsWithLatinWords().isEmpty())
            << textsWithLatinWords().join('\n').toStdString();
        closeOpenDialogs();
        // Escape goes back to the profile page.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : programView(), Qt::Key_Escape);
        pumpTurns(20);
    }
    click(waitShown(QStringLiteral("dock-tools")));
    ASSERT_NE(waitShown(QStringLiteral("tools-card-land-measurement")), nullptr);
    const QStringList slugs = catalogueSlugs();
    ASSERT_GE(slugs.size(), 20);
    for (const QString& slug : slugs) {
        SCOPED_TRACE(slug.toStdString());
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(slug));
        ASSERT_TRUE(pumpUntil([] { return anyTabCloseButton(); }));
        pumpTurns(30);
        EXPECT_TRUE(textsWithLatinWords().isEmpty())
            << textsWithLatinWords().join('\n').toStdString();
        // The menu of the tool's header, where it has one.
        if (QWidget* more = findShown(QStringLiteral("tool-header-more"))) {
            click(more);
            pumpTurns(30);
            EXPECT_TRUE(textsWithLatinWords().isEmpty())
                << "menu: " << textsWithLatinWords().join('\n').toStdString();
        }
        closeOpenDialogs();
        closeEveryTool();
    }
    for (const ToolPanel& panel : toolPanels()) {
        SCOPED_TRACE(panel.slug);
        ASSERT_NO_FATAL_FAILURE(openToolPanel(panel));
        EXPECT_TRUE(textsWithLatinWords().isEmpty())
            << textsWithLatinWords().join('\n').toStdString();
        closeOpenDialogs();
        closeEveryTool();
    }
}

}  // namespace
}  // namespace quillmark::program_test
