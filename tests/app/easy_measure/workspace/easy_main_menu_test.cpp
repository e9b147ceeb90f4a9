// The main menu of the easy workspace screen: the header's menu control opens it, its entries
// start their actions, and the print and export hub and the image sheet offer the actions the
// build has.
#include "easy_measure/workspace/easy_main_menu.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>

#include "easy_measure/document/easy_project_zip.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "easy_measure/workspace/install_easy_measure.h"
#include "framework/modal_route.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/registry/tool_registry.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"
#include "tests/support/outside_tools.h"

using namespace quillmark;
using namespace quillmark::easy;

namespace {

// Drives the workspace screen through simulated clicks and checks what comes out: hints, pages
// above the workspace, the names given to a saver, and the bytes sent to the platform. A typical
// test opens the screen, starts an action, waits for a widget by its key in the topmost page, taps
// it, and pumps the event loop until the action's future completes. The helpers share the base
// fixture's screen, state, nav and window; state is obtained from the screen, so code that deletes
// the screen must clear both pointers.
class MainMenuTest : public testing_support::EasyScreenFixture {
  protected:
    // A single route is the workspace itself and counts as no page. The null result is what ends
    // the loops that close page after page, and what tells a test that a menu has gone.
    QWidget* topPage() { return nav->routeCount() > 1 ? nav->currentRoute()->page() : nullptr; }
    // Asks for the top page afresh on each turn, because the sheet or dialog may open some turns
    // after the tap. The result is null if the wait ends without a match, so a caller must check
    // it before use.
    QWidget* waitForKey(const char* name) {
        QWidget* found = nullptr;
        quillmark::testing::pumpUntil([&] {
            QWidget* page = topPage();
            found = page ? framework::findByKey<QWidget>(page, QString::fromUtf8(name)) : nullptr;
            return found != nullptr;
        });
        return found;
    }
    // A failed ASSERT returns from this helper alone: the test is marked failed but carries on
    // after the call, so later lines must bear a tap that did not happen.
    void tap(QWidget* control) {
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        // The click is delivered at once, but what it sets off, such as a route opening or
        // closing, may need further turns of the event loop.
        quillmark::testing::pumpTurns(8);
    }
    // No hint and an empty hint both read as an empty string, so a test can reset with
    // showHint(QString()) and then compare with QString().
    QString hint() { return state->hintText().value_or(QString()); }
    // Draws one 100 × 60 plot and opens the print report preview from the main menu.
    QWidget* openPrintReportOfOnePlot() {
        EasyPlot plot;
        plot.points = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
        plot.name = "ক";
        state->model().drawing().plots.push_back(plot);
        state->model().commit("প্লট");
        // The returned future is dropped because the preview is still open when this helper
        // returns; the caller works with the widget found by its key.
        runMainMenuEntry(*state, "pdf");
        return waitForKey("print-report-preview");
    }
    // The screen the registry builds writes its autosave in the background: it is closed, and
    // its last write has landed, while the test's home folder still exists.
    void closeScreenAndItsWrites() {
        while (QWidget* page = topPage()) framework::closeModal(page);
        // The pages above are closed while the screen still exists. state came from the screen, so
        // it is cleared along with it, before the event loop runs again.
        delete screen;
        screen = nullptr;
        state = nullptr;
        quillmark::testing::pumpTurns(40);
    }
};

}  // namespace

TEST_F(MainMenuTest, HeaderMenuOpensTheSheetAndAnEntryRunsItsAction) {
    openScreen();
    // The control sits in the screen's own header and not in a page above it, so it is looked up
    // from the screen; waitForKey searches the topmost page alone.
    auto* more = screen->findChild<QWidget*>(QStringLiteral("tool-header-more"));
    ASSERT_NE(more, nullptr);
    tap(more);
    for (const char* key :
         {"easy-menu-project-import", "easy-menu-project-export", "easy-menu-hub", "easy-menu-desk",
          "easy-menu-pdf", "easy-menu-dxf", "easy-menu-images", "easy-menu-history"}) {
        EXPECT_NE(waitForKey(key), nullptr) << key;
    }
    // The plot exports and the divisions have their entries, each under its group's heading.
    for (const char* key : {"easy-menu-coords", "easy-menu-plot-dxf", "easy-menu-part-prop",
                            "easy-option-group-প্রিন্ট ও এক্সপোর্ট", "easy-option-sheet-title"}) {
        EXPECT_NE(waitForKey(key), nullptr) << key;
    }
    // Nothing has been drawn, so the export refuses with a hint. That hint is the evidence that
    // the tap on the row reached the action.
    tap(waitForKey("easy-menu-dxf"));
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return !hint().isEmpty(); }));
    EXPECT_EQ(hint(), QStringLiteral("কোনো এক্সপোর্টযোগ্য ডাটা নেই!"));
}

// The menu is longer than most windows: its sheet stops at nine tenths of the window's height,
// and the entries scroll inside it down to the last one.
TEST_F(MainMenuTest, TheMenuSheetTakesAtMostNineTenthsOfTheWindowAndScrollsToItsLastEntry) {
    // The height limits follow the window by whole-number division: 560 gives more than 448 and at
    // most 504, 700 gives 560 to 630, and 1000 gives 800 to 900. The lower limit shows that the
    // sheet really is held back by the window and is not just short.
    for (int windowHeight : {560, 700, 1000}) {
        SCOPED_TRACE(windowHeight);
        resizeTo(900, windowHeight);
        openScreen();
        auto* more = screen->findChild<QWidget*>(QStringLiteral("tool-header-more"));
        ASSERT_NE(more, nullptr);
        tap(more);
        QWidget* title = waitForKey("easy-option-sheet-title");
        ASSERT_NE(title, nullptr);
        QWidget* sheet = title;
        // Climbs from the title to the sheet that holds it. If no ancestor has the key the climb
        // ends at null, which the assertion below catches.
        while (sheet && framework::keyOf(sheet) != QStringLiteral("easy-option-sheet")) {
            sheet = sheet->parentWidget();
        }
        ASSERT_NE(sheet, nullptr);
        EXPECT_LE(sheet->height(), windowHeight * 9 / 10);
        EXPECT_GT(sheet->height(), windowHeight * 8 / 10);
        auto* rows = sheet->findChild<QScrollArea*>();
        ASSERT_NE(rows, nullptr);
        rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
        quillmark::testing::pumpTurns(4);
        QWidget* last = waitForKey("easy-menu-help");
        ASSERT_NE(last, nullptr);
        // The row and the viewport have different parents, so both rectangles are mapped to window
        // coordinates before they are compared.
        const QRect shown(last->mapTo(window.get(), QPoint(0, 0)), last->size());
        // QRect::bottom() is the last row inside the rectangle, so in a window 560 high the lowest
        // allowed value is 559.
        EXPECT_LE(shown.bottom(), windowHeight - 1);
        const QRect view(rows->viewport()->mapTo(window.get(), QPoint(0, 0)),
                         rows->viewport()->size());
        // Being inside the window is not enough: a row can lie there and still be clipped by the
        // scroll area. The whole row has to be within the viewport.
        EXPECT_TRUE(view.contains(shown)) << shown.y() << " " << view.y() << " " << view.height();
        // The menu is closed before its screen is deleted, and the next pass then builds a new
        // screen at the next height.
        framework::closeModal(topPage());
        quillmark::testing::pumpTurns(8);
        delete screen;
        screen = nullptr;
        state = nullptr;
        quillmark::testing::pumpTurns(4);
    }
}

// The grouped sheet leaves out a group without entries, and a tap on an entry answers its key;
// a dismissal answers nothing.
TEST_F(MainMenuTest, TheGroupedMenuSheetDropsEmptyGroupsAndAnswersTheTappedKey) {
    openScreen();
    std::vector<EasyOptionGroup> groups{
        {QStringLiteral("ফাঁকা"), {}},
        {QStringLiteral("প্রজেক্ট"),
         {{QStringLiteral("project-export"), QStringLiteral("archive"),
           QStringLiteral("এক্সপোর্ট প্রজেক্ট"), QStringLiteral("ZIP হিসেবে সেভ"),
           QStringLiteral("easy-menu-project-export")}}}};
    auto chosen = showGroupedMenuSheet(screen, QStringLiteral("মেনু"), groups);
    QWidget* entry = waitForKey("easy-menu-project-export");
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(waitForKey("easy-option-group-প্রজেক্ট"), nullptr);
    // Absence cannot be waited for, so this looks once, after the other group's heading has been
    // found and the sheet is known to be built.
    EXPECT_EQ(framework::findByKey<QWidget>(topPage(), QStringLiteral("easy-option-group-ফাঁকা")),
              nullptr);
    tap(entry);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return chosen.isCompleted(); }));
    // There are two layers here: the future completes in either case, and the optional inside it
    // tells a choice from a dismissal. It must hold a value before the next line dereferences it.
    ASSERT_TRUE(chosen.value().has_value());
    EXPECT_EQ(*chosen.value(), QStringLiteral("project-export"));

    // A dismissal has to complete the future with an empty optional; a future left pending would
    // keep its caller waiting for good.
    auto dismissed = showGroupedMenuSheet(screen, QStringLiteral("মেনু"), groups);
    ASSERT_NE(waitForKey("easy-menu-project-export"), nullptr);
    framework::closeModal(topPage());
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return dismissed.isCompleted(); }));
    EXPECT_FALSE(dismissed.value().has_value());
}

// The hub's action cards: Print Desk first and recommended, then the A4 report; each card the
// hub shows carries its record's title and badge and is drawn with its icon.
TEST_F(MainMenuTest, TheHubShowsEachPrintHubActionWithItsTitleAndBadge) {
    const std::vector<PrintHubAction> cards = printHubActions();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].key, "desk");
    EXPECT_TRUE(cards[0].recommended);
    EXPECT_EQ(cards[1].key, "pdf");
    EXPECT_FALSE(cards[1].recommended);
    openScreen();
    drawSquare();
    auto done = openPrintExportHub(*state, exportActions(*state));
    for (const PrintHubAction& card : cards) {
        SCOPED_TRACE(card.key);
        EXPECT_FALSE(card.icon.isEmpty());
        // A card's widget keys are built from its record's key: "desk" gives "easy-hub-desk", and
        // its parts add "-badge" and "-icon".
        const QString prefix = QStringLiteral("easy-hub-") + QString::fromStdString(card.key);
        // The temporary std::string lives until the end of the full expression, so the pointer
        // stays valid through the whole wait inside waitForKey.
        QWidget* box = waitForKey((prefix.toStdString()).c_str());
        ASSERT_NE(box, nullptr);
        QStringList texts;
        // The title is looked for among the texts of all labels in the card. QStringList::contains
        // compares whole strings, so a title that is merely part of a longer text does not match.
        for (QLabel* label : box->findChildren<QLabel*>()) texts << label->text();
        EXPECT_TRUE(texts.contains(card.title)) << texts.join(" | ").toStdString();
        auto* badge = qobject_cast<QLabel*>(waitForKey((prefix + "-badge").toStdString().c_str()));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->text(), card.badge);
        auto* icon = qobject_cast<QLabel*>(waitForKey((prefix + "-icon").toStdString().c_str()));
        ASSERT_NE(icon, nullptr);
        // A non-empty icon name in the record does not prove that a picture came of it; the label
        // must hold a pixmap that is not null.
        EXPECT_FALSE(icon->pixmap().isNull());
    }
    tap(waitForKey("easy-hub-close"));
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
}

TEST_F(MainMenuTest, EntriesReachTheirActions) {
    openScreen();
    // The workspace has neither plots nor a map, so these entries refuse, and the text of the
    // refusal shows where the key led.
    const struct {
        const char* key;
        QString hint;
    } cases[] = {
        {"project-export", QStringLiteral("কিছু নেই সেভ করার জন্য!")},
        {"hub", QStringLiteral("প্রিন্ট বা এক্সপোর্ট করার মতো কোনো drawing নেই!")},
        {"pdf", QStringLiteral("প্রিন্ট রিপোর্টের জন্য কোনো প্লট নেই!")},
        {"desk", QStringLiteral("কোনো সম্পন্ন প্লট নেই!")},
        {"coords", QStringLiteral("কোনো সম্পন্ন প্লট নেই!")},
        {"plot-dxf", QStringLiteral("কোনো সম্পন্ন প্লট নেই!")},
        {"rotate", QStringLiteral("আগে একটি মৌজা ম্যাপ লোড করুন")},
    };
    for (const auto& c : cases) {
        // Clearing the hint matters because neighbouring cases expect the same text: after "desk",
        // a "coords" entry that did nothing would otherwise pass on the hint left behind.
        state->showHint(QString());
        auto done = runMainMenuEntry(*state, c.key);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); })) << c.key;
        EXPECT_EQ(hint(), c.hint) << c.key;
    }
    // Checked first, so that the open history below can be put down to the entry.
    EXPECT_FALSE(state->historyOpen());
    auto history = runMainMenuEntry(*state, "history");
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return history.isCompleted(); }));
    EXPECT_TRUE(state->historyOpen());
}

// "টুলবার উপরে/নিচে" from the header's menu hangs the rail from the top of its area and back.
TEST_F(MainMenuTest, TheToolbarEntryMovesTheRailToTheTopAndBack) {
    // Taller than the rail needs, so that standing and hanging differ.
    resizeTo(900, 1400);
    openScreen();
    drawSquare();
    quillmark::testing::pumpTurns(8);
    QWidget* rail = key("easy-tool-rail");
    ASSERT_NE(rail, nullptr);
    ASSERT_TRUE(rail->isVisible());
    // Taken before the first move; the second move must bring the rail back to exactly this
    // position. The same widget pointer is used throughout, so the rail must be moved and not
    // rebuilt.
    const int standing = rail->geometry().top();
    // The same entry serves both directions, so calling this twice is a round trip. The menu must
    // be gone and some turns must pass before the rail's geometry is read.
    auto moveRail = [&] {
        tap(screen->findChild<QWidget*>(QStringLiteral("tool-header-more")));
        tap(waitForKey("easy-menu-toolbar"));
        quillmark::testing::pumpUntil([&] { return topPage() == nullptr; });
        quillmark::testing::pumpTurns(8);
    };
    moveRail();
    EXPECT_TRUE(state->toolSide()->toolRailAtTop());
    EXPECT_EQ(hint(), QStringLiteral("✓ টুলবার উপরে সরানো হয়েছে"));
    // Widget coordinates grow downwards, so a smaller top means that the rail hangs higher.
    EXPECT_LT(rail->geometry().top(), standing);
    moveRail();
    EXPECT_FALSE(state->toolSide()->toolRailAtTop());
    EXPECT_EQ(hint(), QStringLiteral("✓ টুলবার নিচে সরানো হয়েছে"));
    EXPECT_EQ(rail->geometry().top(), standing);
}

namespace {
// The warnings of the menu's dispatcher logged while a test runs.
QStringList menuWarnings;
// Qt takes a plain function pointer as its message handler, which cannot capture anything, so the
// matches go to a list outside the test. Other messages are dropped while this is installed, as it
// does not pass them on.
void collectMenuWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QString::fromUtf8(kUnknownMenuEntryWarning))) {
        menuWarnings << message;
    }
}
}  // namespace

// Every entry of the menu reaches an action of its own; a key outside the menu does nothing at
// all: no hint, no dialog, no change to the drawing.
TEST_F(MainMenuTest, EveryMenuEntryHasAnActionAndAnUnknownKeyDoesNothing) {
    openScreen();
    // The list outlives a single run of the test, so what an earlier run in the same process left
    // is removed first.
    menuWarnings.clear();
    // The handler is global to the process and has to be put back below. Do not add an ASSERT
    // between the two calls, since its early return would leave this one installed.
    const QtMessageHandler previous = qInstallMessageHandler(collectMenuWarnings);
    // Walks the menu's own table, so an entry added there is covered without a change here.
    for (const EasyMenuGroup& group : easyMainMenuGroups()) {
        for (const MenuEntry& entry : group.entries) {
            // The future is not waited for, because an entry may open a dialog and complete when
            // that closes. The loop below closes whatever has opened.
            runMainMenuEntry(*state, entry.key);
            quillmark::testing::pumpTurns(8);
            EXPECT_TRUE(menuWarnings.isEmpty()) << entry.key;
            // Emptied after each entry, so that one unknown key is not also reported against the
            // entries that follow.
            menuWarnings.clear();
            while (QWidget* page = topPage()) framework::closeModal(page);
            quillmark::testing::pumpTurns(4);
        }
    }
    // Drawn after the sweep, so the unknown key meets a drawing in which a change to the number of
    // plots would show.
    drawSquare();
    quillmark::testing::pumpTurns(8);
    state->showHint(QString());
    const std::size_t plots = state->model().drawing().plots.size();
    runMainMenuEntry(*state, "no-such-entry");
    quillmark::testing::pumpTurns(8);
    qInstallMessageHandler(previous);
    // Exactly one warning proves that the key did reach the dispatcher and was turned away there;
    // without it the checks below would also pass if nothing had been called.
    EXPECT_EQ(menuWarnings.size(), 1);
    EXPECT_EQ(hint(), QString());
    EXPECT_EQ(topPage(), nullptr);
    EXPECT_EQ(state->model().drawing().plots.size(), plots);
}

TEST_F(MainMenuTest, HubOffersThePresentActionsAndRunsTheChosenOne) {
    openScreen();
    drawSquare();
    std::vector<std::string> savedNames;
    // Stands in for saving: it notes the suggested name, ignores the bytes and completes at once.
    // It holds savedNames by reference, so that list must outlive every action given this saver.
    ReportSaver saver = [&savedNames](ReportBytes, std::string name, std::string) {
        savedNames.push_back(name);
        return framework::readyFuture<std::string>("/saved/" + name);
    };
    auto done = openPrintExportHub(*state, exportActions(*state, saver));
    for (const char* key : {"easy-hub-summary", "easy-hub-desk", "easy-hub-pdf", "easy-hub-svg",
                            "easy-hub-png-transparent", "easy-hub-png-white", "easy-hub-jpg",
                            "easy-hub-dxf", "easy-hub-plot-dxf", "easy-hub-coords"}) {
        EXPECT_NE(waitForKey(key), nullptr) << key;
    }
    // The hub is a compact dialog at most 680 wide: the summary card with its step number, the
    // two guided cards with their badges, and the plain files under their own heading.
    auto* route = dynamic_cast<CompactDialogRoute*>(nav->currentRoute());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->maxWidth(), 680);
    // A missing key or a widget that is not a label yields an empty string, so the comparison
    // fails with a message and nothing null is dereferenced.
    auto text = [&](const char* key) {
        auto* label = qobject_cast<QLabel*>(waitForKey(key));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(text("easy-hub-step"), QStringLiteral("১"));
    // One square was drawn, so the summary counts one plot and zero lines, in Bengali digits.
    EXPECT_EQ(text("easy-hub-summary-text"), QStringLiteral("সব ১টি প্লট ও ০টি লাইন ব্যবহার হবে"));
    EXPECT_EQ(text("easy-hub-desk-badge"), QStringLiteral("প্রস্তাবিত"));
    EXPECT_EQ(text("easy-hub-pdf-badge"), QStringLiteral("দ্রুত ফলাফল"));
    QWidget* files = waitForKey("easy-hub-files");
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->isAncestorOf(waitForKey("easy-hub-svg")));
    EXPECT_FALSE(files->isAncestorOf(waitForKey("easy-hub-desk")));
    // On a window wider than 620 the two cards stand side by side, equally wide.
    QWidget* desk = waitForKey("easy-hub-desk");
    QWidget* pdf = waitForKey("easy-hub-pdf");
    // y() is relative to the parent, so comparing the two assumes that both cards have the same
    // one.
    EXPECT_EQ(desk->y(), pdf->y());
    // One pixel of tolerance allows for a width that does not halve evenly: 601 splits into 300
    // and 301.
    EXPECT_NEAR(desk->width(), pdf->width(), 1);
    EXPECT_GE(desk->height(), 132);
    EXPECT_GE(waitForKey("easy-hub-svg")->height(), 44);
    tap(waitForKey("easy-hub-svg"));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(savedNames, std::vector<std::string>{"Primer_Measure.svg"});

    // Closing the hub runs nothing; on a window 620 wide the cards are stacked.
    resizeTo(620, 700);
    auto closed = openPrintExportHub(*state, exportActions(*state, saver));
    // The first hub has closed, so its card pointers must not be used again; they are looked up in
    // the new one.
    desk = waitForKey("easy-hub-desk");
    pdf = waitForKey("easy-hub-pdf");
    ASSERT_TRUE(desk && pdf);
    EXPECT_GT(pdf->y(), desk->y());
    EXPECT_GE(desk->height(), 92);
    tap(waitForKey("easy-hub-close"));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return closed.isCompleted(); }));
    // The one name is still that of the SVG saved above, so closing the hub has added nothing.
    EXPECT_EQ(savedNames.size(), 1u);

    auto images = openImageExport(*state, exportActions(*state, saver));
    // The image sheet's rows have keys of their own, starting with "choice-sheet-", unlike the
    // hub's chips for the same formats.
    tap(waitForKey("choice-sheet-png-white"));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return images.isCompleted(); }));
    EXPECT_EQ(savedNames.back(), "Primer_Measure_White.png");
}

// The hub's wrapping notes, the guidance under the summary, the cards' descriptions and the
// line over the file chips, stand their lines 1.35 of the plain spacing apart.
TEST_F(MainMenuTest, TheHubsNotesSpaceTheirLinesOnePointThreeFiveApart) {
    resizeTo(360, 700);
    openScreen();
    drawSquare();
    auto done = openPrintExportHub(*state, exportActions(*state));
    struct Note {
        const char* key;
        QString text;
    };
    const Note notes[] = {
        {"easy-hub-guidance",
         QStringLiteral("কোনো plot/line select করা নেই, তাই বর্তমান সব drawing default রাখা হয়েছে।")},
        {"easy-hub-desk-description",
         QStringLiteral("প্লট বাছাই করে header, footer, layout ও style সম্পাদনা করুন")},
        {"easy-hub-pdf-description",
         QStringLiteral("দ্রুত preview, scale ও label ঠিক করে PDF নিন")},
        {"easy-hub-files-note", QStringLiteral("Report নয়—বর্তমান drawing আলাদা format-এ নামবে।")},
    };
    for (const Note& note : notes) {
        SCOPED_TRACE(note.key);
        auto* label = qobject_cast<QLabel*>(waitForKey(note.key));
        ASSERT_NE(label, nullptr);
        // The yardstick is a label that is never shown, with the same words, font and wrapping but
        // ordinary line spacing. heightForWidth gives its height without any layout, at the width
        // the real note has.
        QLabel plain(note.text);
        plain.setFont(label->font());
        plain.setWordWrap(true);
        const int width = label->width();
        ASSERT_GT(width, 0);
        // Without the cast this would be a whole-number division: heights of 54 and 40 would give
        // 1 and not 1.35.
        const double ratio = static_cast<double>(label->heightForWidth(width)) /
                             plain.heightForWidth(width);
        // The band lies 0.1 to either side of 1.35, because heights are whole pixels and the ratio
        // is seldom exact.
        EXPECT_GT(ratio, 1.25);
        EXPECT_LT(ratio, 1.45);
    }
    tap(waitForKey("easy-hub-close"));
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
}

// Each guided card's badge stands 8 below its description, the cards side by side or stacked.
TEST_F(MainMenuTest, TheHubCardsBadgeStandsEightBelowItsDescription) {
    // 900 puts the cards side by side and 620 stacks them.
    for (int windowWidth : {900, 620}) {
        SCOPED_TRACE(windowWidth);
        resizeTo(windowWidth, 700);
        // The first pass opens the screen and draws; the second reuses both, so there is still
        // just the one square when the hub opens again.
        if (!screen) {
            openScreen();
            drawSquare();
        }
        auto done = openPrintExportHub(*state, exportActions(*state));
        for (const char* card : {"desk", "pdf"}) {
            SCOPED_TRACE(card);
            const QString prefix = QStringLiteral("easy-hub-") + QString::fromLatin1(card);
            QWidget* description = waitForKey((prefix + "-description").toUtf8().constData());
            QWidget* badge = waitForKey((prefix + "-badge").toUtf8().constData());
            ASSERT_TRUE(description && badge);
            // Both y() values are measured from the parent, so the subtraction below means
            // something only if the two share it.
            ASSERT_EQ(description->parentWidget(), badge->parentWidget());
            // A description at 40 that is 36 high ends at 76, so its badge must start at 84.
            EXPECT_EQ(badge->y() - (description->y() + description->height()), 8);
        }
        tap(waitForKey("easy-hub-close"));
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
    }
}

TEST_F(MainMenuTest, ImportChecksTheFileNameBeforeReading) {
    std::optional<storage::PickedFile> next;
    std::vector<std::vector<std::string>> askedTypes;
    EasyMeasureOptions o = options();
    // The picker is part of the options the screen is constructed with, so it is set beforehand
    // and the test builds the screen itself. It reads next by reference when it is called, which
    // lets each case hand over another file.
    o.maps.pickFile = [&](std::vector<std::string> types) {
        askedTypes.push_back(types);
        return framework::readyFuture(next);
    };
    screen = place(new EasyMeasureScreen(o), QRect(0, 0, width, height));
    quillmark::testing::pumpTurns();
    state = screen->workspace();
    // openScreen() is not used here, so the test itself waits for the start-up to complete before
    // it draws.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return state->startedUp().isCompleted(); }));
    drawSquare();

    // All three files hold the same bytes, so the differing hints come from the name and the flag.
    // The first two are refused by name. "PROJECT.QME" without zipOnly gets past that check, which
    // therefore ignores case, and is refused as an invalid file.
    const struct {
        const char* name;
        bool zipOnly;
        QString hint;
    } cases[] = {
        {"project.qme", true, QStringLiteral("Import Project-এর জন্য ZIP ফাইল নির্বাচন করুন!")},
        {"picture.png", false, QStringLiteral("শুধু Primer Measure-এর ZIP প্রজেক্ট নির্বাচন করুন!")},
        {"PROJECT.QME", false, QStringLiteral("অবৈধ ফাইল!")},
    };
    for (const auto& c : cases) {
        storage::PickedFile file;
        file.name = c.name;
        const std::string text = "{\"plots\":[]}";
        file.bytes.assign(text.begin(), text.end());
        next = file;
        auto done = importProjectZip(*state, c.zipOnly);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); })) << c.name;
        quillmark::testing::pumpTurns();
        EXPECT_EQ(hint(), c.hint) << c.name;
        // Nothing already drawn is lost.
        EXPECT_EQ(state->model().drawing().plots.size(), 1u) << c.name;
    }
    // This is the request of the first case, the one with zipOnly set.
    EXPECT_EQ(askedTypes.front(),
              (std::vector<std::string>{"application/zip", "application/octet-stream"}));
}

TEST_F(MainMenuTest, TheStartCardImportsZipProjectsOnly) {
    std::optional<storage::PickedFile> next;
    EasyMeasureOptions o = options();
    o.maps.pickFile = [&](std::vector<std::string>) { return framework::readyFuture(next); };
    screen = place(new EasyMeasureScreen(o), QRect(0, 0, width, height));
    quillmark::testing::pumpTurns();
    state = screen->workspace();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return state->startedUp().isCompleted(); }));
    storage::PickedFile file;
    file.name = "project.qme";
    const std::string text = "{\"plots\":[]}";
    file.bytes.assign(text.begin(), text.end());
    next = file;
    // The card stands on the empty workspace itself, not on a page above it.
    tap(framework::findByKey<QWidget>(screen, QStringLiteral("easy-start-import")));
    // A tap returns no future, so the test waits for the hint itself. A .qme name passes the name
    // check when zipOnly is off, as the test above shows, so this text means that the card imports
    // with zipOnly on.
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return hint() == QStringLiteral("Import Project-এর জন্য ZIP ফাইল নির্বাচন করুন!"); }));
    EXPECT_FALSE(state->model().hasContent());
}

// The workspace as the launcher opens it: the menu's rows keep a readable height under their
// group headings and scroll, and the coordinate report and the plot DXF of the drawn plots are
// saved from it; the plot DXF is judged by ezdxf.
TEST_F(MainMenuTest, TheOpenedWorkspacesMenuReadsAndSavesThePlotExports) {
    // Has to come before the registry is asked for the builder below.
    installEasyMeasure();
    // The reply is prepared before anything is saved. The path in it names no real file: the test
    // takes the bytes from the recorded call.
    native.reply("quillmark/app_dir", "saveToDownloads",
                 embedding::EncodableValue(embedding::EncodableMap{{"path", "/d/plot"},
                                                                   {"name", "plot"},
                                                                   {"uri", "file:///d/plot"},
                                                                   {"folderUri", "file:///d"},
                                                                   {"kind", "downloads"},
                                                                   {"fellBack", false}}));
    screen = place(
        dynamic_cast<EasyMeasureScreen*>(toolRegistry().builderFor("measure-primer-easy")(anchor)),
        QRect(0, 0, width, height));
    ASSERT_NE(screen, nullptr);
    state = screen->workspace();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return state->startedUp().isCompleted(); }));
    // With a scale other than 1, feet and pixels differ: 40 px becomes 80 ft, so an export that
    // forgot the scale would fail the checks below.
    state->model().drawing().feetPerPixel = 2;
    EasyPlot plot;
    plot.points = {{0, 0}, {40, 0}, {40, 30}, {0, 30}};
    plot.dagNo = "১২";
    state->model().drawing().plots.push_back(plot);
    state->model().commit("প্লট");
    quillmark::testing::pumpTurns();

    auto openMenuAt = [&](const char* key) -> QWidget* {
        tap(screen->findChild<QWidget*>(QStringLiteral("tool-header-more")));
        QWidget* row = waitForKey(key);
        if (row == nullptr) return nullptr;
        // The list scrolls to rows below the window's edge.
        auto* area =
            qobject_cast<QScrollArea*>(row->parentWidget()->parentWidget()->parentWidget());
        // The three parents are the scrolled widget, the viewport and the scroll area. One more
        // container around the rows would make the cast give null.
        EXPECT_NE(area, nullptr);
        if (area) area->ensureWidgetVisible(row);
        quillmark::testing::pumpTurns(4);
        return row;
    };
    QWidget* coords = openMenuAt("easy-menu-coords");
    ASSERT_NE(coords, nullptr);
    for (QWidget* row : topPage()->findChildren<QWidget*>()) {
        if (!row->objectName().startsWith(QStringLiteral("easy-menu-"))) continue;
        EXPECT_GE(row->height(), 40) << row->objectName().toStdString();
    }
    EXPECT_NE(waitForKey("easy-option-group-ভাগ-বণ্টন"), nullptr);
    tap(coords);
    tap(waitForKey("plot-export-csv-save"));
    // Saving finishes some turns after the tap. The count is of all calls so far, so the second
    // export waits for 2.
    ASSERT_TRUE(
        quillmark::testing::pumpUntil([&] { return native.count("saveToDownloads") == 1; }));
    {
        // The block ends these references into the recorded calls before the next export adds
        // another call, which could move the earlier ones.
        const auto& args = native.calls.back().arguments.as<embedding::EncodableMap>();
        const auto& bytes =
            args.at(embedding::EncodableValue("bytes")).as<std::vector<std::uint8_t>>();
        const std::string csv(bytes.begin(), bytes.end());
        // The corners in feet, north up: (40, 30) px at 2 ft a pixel is (80, −60) ft.
        EXPECT_NE(csv.find("80.000"), std::string::npos) << csv;
        EXPECT_NE(csv.find("-60.000"), std::string::npos) << csv;
    }

    tap(openMenuAt("easy-menu-plot-dxf"));
    tap(waitForKey("plot-export-dxf-save"));
    ASSERT_TRUE(
        quillmark::testing::pumpUntil([&] { return native.count("saveToDownloads") == 2; }));
    const auto& args = native.calls.back().arguments.as<embedding::EncodableMap>();
    EXPECT_EQ(args.at(embedding::EncodableValue("mime")),
              embedding::EncodableValue("application/dxf"));
    const auto& bytes = args.at(embedding::EncodableValue("bytes")).as<std::vector<std::uint8_t>>();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("plot.dxf"));
    {
        // The file is closed and its buffer written out when this block ends, before the other
        // process reads it.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    QM_NEED_OUTSIDE_TOOL(!validators::ezdxfPython().isEmpty(), "python3 with ezdxf");
    QProcess read;
    // With -c, Python puts the next argument in sys.argv[1], which is the path. The script prints
    // the number of audit errors, then the vertex count and extents of each POLYLINE; extents do
    // not depend on where the plot lies.
    read.start(validators::ezdxfPython(),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, ezdxf\n"
                               "doc = ezdxf.readfile(sys.argv[1])\n"
                               "print('errors', len(doc.audit().errors))\n"
                               "for e in doc.modelspace().query('POLYLINE'):\n"
                               "    xs = [v.dxf.location.x for v in e.vertices]\n"
                               "    ys = [v.dxf.location.y for v in e.vertices]\n"
                               "    print('outline', len(xs), round(max(xs) - min(xs), 3),"
                               " round(max(ys) - min(ys), 3))\n"),
                path});
    ASSERT_TRUE(read.waitForFinished(120000));
    const std::string output =
        (read.readAllStandardOutput() + read.readAllStandardError()).toStdString();
    ASSERT_EQ(read.exitCode(), 0) << output;
    EXPECT_NE(output.find("errors 0"), std::string::npos) << output;
    // The plot's 40 × 30 px outline at 2 ft a pixel: 80 ft across, 60 ft high.
    EXPECT_NE(output.find("outline 4 80.0 60.0"), std::string::npos) << output;
    closeScreenAndItsWrites();
}

TEST_F(MainMenuTest, PrintReportPreviewKeepsItsOwnMarginsFromTheWindow) {
    resizeTo(700, 560);
    openScreen();
    QWidget* preview = openPrintReportOfOnePlot();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        // In a parent of 700 × 560 this is a preview at (8, 16), 684 wide and 528 high.
        return preview->geometry() == preview->parentWidget()->rect().adjusted(8, 16, -8, -16);
    })) << preview->geometry().x()
        << "," << preview->geometry().y() << " " << preview->width() << "x" << preview->height();
    // As the program shows it: a dark card, read at a point of its margin beside the body.
    const QImage seen = window->grab().toImage();
    // Six pixels in from the preview's left edge and halfway down. The point is used directly as
    // an image pixel, so it relies on the grab having one pixel per logical unit.
    const QPoint margin = preview->mapTo(window.get(), QPoint(6, preview->height() / 2));
    EXPECT_EQ(seen.pixelColor(margin), QColor(0x0D, 0x11, 0x17));
    // Wide windows keep it at most 940 wide, centred.
    resizeTo(1400, 560);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return preview->width() == 940; }));
    // With a parent 1400 wide the left edge is at 230.
    EXPECT_EQ(preview->x(), (preview->parentWidget()->width() - 940) / 2);
}
TEST_F(MainMenuTest, PrintReportPreviewGrowsWithItsContentWhereTheWindowHasRoom) {
    resizeTo(760, 1400);
    openScreen();
    QWidget* preview = openPrintReportOfOnePlot();
    ASSERT_NE(preview, nullptr);
    quillmark::testing::pumpTurns(8);
    // Every control shows without scrolling: the settings area needs no scrolling, and the
    // dialog still keeps clear of the window's top and bottom.
    auto* area = preview->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(area, nullptr);
    // A maximum of 0 leaves the bar no travel: the content fits into the viewport.
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    auto* radio = preview->findChild<QWidget*>(QStringLiteral("report-position-outside"));
    ASSERT_NE(radio, nullptr);
    // The option is mapped into the viewport's coordinates, because its own position is relative
    // to whatever parent holds it.
    EXPECT_TRUE(area->viewport()->rect().contains(
        QRect(radio->mapTo(area->viewport(), QPoint(0, 0)), radio->size())));
    EXPECT_GE(preview->y(), 16);
    EXPECT_LE(preview->geometry().bottom(), preview->parentWidget()->height() - 16);
}
