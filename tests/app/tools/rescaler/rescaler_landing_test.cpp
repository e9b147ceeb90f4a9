// The Rescaler's landing panel: a new named project, the restore and discard of the autosaved
// work, and starting over.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "rescaler_fixture.h"
#include "shell/common/json_text.h"
#include "shell/panels/kit_text.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Exercises the landing panel against real files in the temporary autosave folder. A test either
// writes a stored project there first and then opens the screen, which looks for restorable work
// as it starts, or lets the screen save its own. The restore, discard and reset calls return
// futures that wait on dialogs, so a test starts the call, answers the dialog, and only then waits
// for completion. Results are read both from the state and from the widgets.
class RescalerLandingTest : public RescalerFixture {
  protected:
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // when this returns. Binary mode keeps the map bytes unchanged.
    static void writeFile(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // An autosave folder holding both maps in the project; only map 1's file is there.
    void storeWork(double storedWidth = 200) {
        // Clears what an earlier round left behind, since a closing screen writes its own work
        // into the same folder. It has to run before the screen opens.
        fs::remove_all(autosaveFolder());
        const std::string bytes1("\x01\x02\x03\x04\x05", 5);
        SheetProject project = blankRescalerProject();
        auto shared = [](const std::string& t) {
            return std::make_shared<const std::vector<unsigned char>>(t.begin(), t.end());
        };
        project.maps[0].source =
            SheetSourceFile("base.png", "image/png", shared(bytes1), storedWidth, 100);
        project.maps[1].source =
            SheetSourceFile("overlay.png", "image/png", shared("other"), 200, 100);
        // The paths are put into the JSON by hand, relative to the autosave folder. Map 2 names a
        // file that is never written, which is what produces the "missing" line on restore.
        Json document = project.toJson();
        document["maps"][0]["source"]["file"] = "sources/map1.png";
        document["maps"][1]["source"]["file"] = "sources/map2.png";
        writeFile(autosaveFolder() + "/project.json", encodeJsonText(document));
        writeFile(autosaveFolder() + "/sources/map1.png", bytes1);
    }
};

TEST_F(RescalerLandingTest, ANewProjectNeedsANameThatIsNotBlank) {
    RescalerState& s = openScreen();
    // The blank name goes first: its prompt has to end too, without blocking the second one. The
    // checks after the loop see the result of the real name.
    for (const char* typed : {"   ", "  মৌজা কাশিপুর  "}) {
        auto done = s.startNamedProject();
        auto* field = waitForDialogControl<QLineEdit>("name-prompt-field");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), QString::fromUtf8("যেমন: মৌজা কাশিপুর তুলনা"));
        field->setText(QString::fromUtf8(typed));
        press("name-prompt-ok");
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        pumpTurns();
    }
    EXPECT_TRUE(s.workStarted());
    // The spaces around the typed name are trimmed off.
    EXPECT_EQ(s.project().name, "মৌজা কাশিপুর");
    ASSERT_TRUE(s.project().projectId);
    EXPECT_EQ(s.project().projectId->size(), 32u);
    EXPECT_EQ(s.project().projectId->find_first_not_of("0123456789abcdef"), std::string::npos);
    // A further id must differ from the project's, so the id is not a constant.
    EXPECT_NE(newSheetProjectId(), *s.project().projectId);
    EXPECT_FALSE(s.showsLandingPanel());
    EXPECT_TRUE(framework::findByKey<QWidget>(screen, "resc-workspace")->isVisible());
    // The two empty maps stay.
    EXPECT_EQ(s.project().maps.size(), 2u);
}

TEST_F(RescalerLandingTest, RestoringOpensTheMapsAndListsWhatIsMissingOrMoved) {
    struct Case {
        double storedWidth;
        bool sizeNote;
    };
    // The opened image is 200.4 … 201 wide; a difference above half a pixel is noted.
    for (const Case& c : std::vector<Case>{{200, false}, {199, true}}) {
        // Stored widths are compared with the opened 200.4: against 200 the gap is 0.4 and stays
        // silent, against 199 it is 1.4 and adds the note.
        imageWidth = 200.4;
        storeWork(c.storedWidth);
        RescalerState& s = openScreen();
        ASSERT_TRUE(s.restorableAutosave());
        // The offer counts the maps recorded in the project, including the one whose file is
        // missing; just one source is actually opened below.
        EXPECT_EQ(s.restorableAutosave()->mapCount, 2);
        auto* subtitle = framework::findByKey<KitText>(screen, "resc-last-work-subtitle");
        ASSERT_NE(subtitle, nullptr);
        EXPECT_TRUE(subtitle->text().startsWith(QString::fromUtf8("২টি ম্যাপ · ")));
        // The card leads with the history glyph; its discard button is the icon font's cross.
        auto* history = framework::findByKey<QLabel>(screen, "resc-last-work-icon");
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(history->property("iconName").toString(), QStringLiteral("history"));
        EXPECT_FALSE(history->pixmap().isNull());
        auto* discard = framework::findByKey<QAbstractButton>(screen, "resc-last-work-discard");
        ASSERT_NE(discard, nullptr);
        EXPECT_TRUE(discard->text().isEmpty());
        EXPECT_EQ(discard->property("iconName").toString(), QStringLiteral("close"));
        EXPECT_EQ(discard->toolTip(), QString::fromUtf8("বাদ দিন"));

        auto done = s.restoreLastWork();
        const QString message = dialogText("sheet-message-text");
        QString expected = QString::fromUtf8("overlay.png: মূল ফাইল পাওয়া যায়নি, আবার আপলোড করুন।");
        // The size note follows the missing-file line after a blank line, and names the map by its
        // title where the other names the file.
        if (c.sizeNote) {
            expected += QString::fromUtf8(
                "\n\nসাবেক ম্যাপ: মূল ফাইলের মাপ প্রজেক্টের সাথে মিলছে না; অবস্থান যাচাই করুন।");
        }
        EXPECT_EQ(message, expected) << c.storedWidth;
        press("sheet-message-ok");
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_FALSE(s.restorableAutosave());
        EXPECT_TRUE(s.workStarted());
        ASSERT_TRUE(s.project().maps[0].source);
        // The map without a file loses its source but keeps its place, so the user can upload it
        // again.
        EXPECT_FALSE(s.project().maps[1].source);
        EXPECT_EQ(s.mapSources().size(), 1u);
        // Restoring starts a fresh history; undo cannot lead back to the blank project.
        EXPECT_TRUE(s.undoStack().empty());
        // The closing screen saves its work; the next case starts once that write is done.
        auto saver = s.autosave();
        // The saver is held by its own shared pointer and outlives the screen. With screen set to
        // null, closeScreen() returns at once instead of closing it a second time.
        screen->deleteLater();
        screen = nullptr;
        pumpTurns();
        ASSERT_TRUE(pumpUntil([&] { return saver->pending().isCompleted(); }));
    }
}

TEST_F(RescalerLandingTest, AMapFileThatCannotBeOpenedFailsTheWholeRestore) {
    storeWork();
    RescalerState& s = openScreen();
    // Set once the screen is up, so the stored work is still offered and the failure falls in the
    // restore itself.
    failOpen = true;
    auto done = s.restoreLastWork();
    // Just the fixed opening is compared, because the rest is the text of the error.
    EXPECT_TRUE(dialogText("sheet-message-text").startsWith(QString::fromUtf8("সমস্যা হয়েছে: ")));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // The current (blank) work stays; the offer is gone either way.
    EXPECT_TRUE(s.showsLandingPanel());
    EXPECT_TRUE(s.mapSources().empty());
    EXPECT_FALSE(s.restorableAutosave());
    EXPECT_FALSE(s.busyMessage());
}

TEST_F(RescalerLandingTest, RestoringAStoreWithoutContentReportsItAlone) {
    SheetProject empty = blankRescalerProject();
    fs::create_directories(autosaveFolder());
    std::ofstream(autosaveFolder() + "/project.json") << empty.toJsonText();
    RescalerState& s = openScreen();
    EXPECT_FALSE(s.restorableAutosave());
    EXPECT_EQ(framework::findByKey<QWidget>(screen, "resc-last-work"), nullptr);
    // No card is shown for a project without content, so the restore is called directly to reach
    // its "not found" answer.
    s.restoreLastWork();
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("শেষ কাজটি পাওয়া যায়নি।"));
    // The busy message stays for as long as the notice is open and goes when it is dismissed.
    EXPECT_TRUE(s.busyMessage());
    press("sheet-message-ok");
    EXPECT_FALSE(s.busyMessage());
    EXPECT_TRUE(s.showsLandingPanel());
}

TEST_F(RescalerLandingTest, DiscardingAsksFirstThenDeletesTheStore) {
    storeWork();
    RescalerState& s = openScreen();
    ASSERT_TRUE(s.restorableAutosave());
    s.discardLastWork();
    EXPECT_EQ(dialogText("sheet-confirm-message"),
              QString::fromUtf8("শেষ কাজটি কম্পিউটার থেকে মুছে যাবে, আর পুনরুদ্ধার করা যাবে না।"));
    press("sheet-confirm-cancel");
    // Cancelling must leave both the stored file and the offer untouched; the second call then
    // asks again from the start.
    EXPECT_TRUE(fs::exists(autosaveFolder() + "/project.json"));
    EXPECT_TRUE(s.restorableAutosave());

    auto done = s.discardLastWork();
    press("sheet-confirm-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    pumpTurns();
    // The whole folder goes, map copies included, not just project.json.
    EXPECT_FALSE(fs::exists(autosaveFolder()));
    EXPECT_FALSE(s.restorableAutosave());
    EXPECT_EQ(framework::findByKey<QWidget>(screen, "resc-last-work"), nullptr);
}

TEST_F(RescalerLandingTest, StartingOverSavesTheWorkAndOffersItAgain) {
    RescalerState& s = openScreen();
    load(1, "base.png");
    ASSERT_FALSE(s.showsLandingPanel());
    auto done = s.resetSheetTool();
    EXPECT_EQ(dialogText("sheet-confirm-message"),
              QString::fromUtf8("আপনি কি সবকিছু রিসেট করতে চান?"));
    press("sheet-confirm-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    pumpTurns();
    EXPECT_TRUE(s.showsLandingPanel());
    EXPECT_FALSE(s.project().hasContent());
    EXPECT_TRUE(s.mapSources().empty());
    // One map was opened, so exactly one source has to be closed; a second map that never had a
    // file causes no call.
    EXPECT_EQ(files.of("closeMapSource").size(), 1u);
    EXPECT_TRUE(fs::exists(autosaveFolder() + "/sources/map1.png"));
    ASSERT_TRUE(s.restorableAutosave());
    // The work is saved before the project is cleared, or the offer would be of an empty one. The
    // map that stayed empty is not counted.
    EXPECT_EQ(s.restorableAutosave()->mapCount, 1);
    EXPECT_NE(framework::findByKey<QWidget>(screen, "resc-last-work"), nullptr);
}

TEST_F(RescalerLandingTest, MoreProjectsShowsEveryProjectAndReloadsTheLandingList) {
    savedProjects->items = ListedSheetProjects::named(QStringLiteral("Rescaler-"), 4);
    openScreen();
    QAbstractButton* more = nullptr;
    // The list arrives some turns after the screen opens, so the button is polled for rather than
    // expected at once.
    ASSERT_TRUE(pumpUntil([&] {
        more = framework::findByKey<QAbstractButton>(screen, "saved-projects-more");
        return more != nullptr;
    }));
    EXPECT_EQ(more->text(), QString::fromUtf8("আরও দেখুন (৪টি প্রজেক্ট)"));
    // The landing panel shows a shortened list, and the fourth project appears on the full page
    // alone.
    EXPECT_EQ(framework::findByKey<QWidget>(screen, "saved-project-Rescaler-4"), nullptr);
    QTest::mouseClick(more, Qt::LeftButton);
    QWidget* page = nullptr;
    // The page belongs to the navigator, not to the Rescaler screen, so it is searched for under
    // nav.
    ASSERT_TRUE(pumpUntil([&] {
        page = framework::findByKey<QWidget>(nav, "saved-projects-page");
        return page && framework::findByKey<QWidget>(page, "saved-project-Rescaler-4");
    }));
    EXPECT_EQ(framework::findByKey<QWidget>(page, "saved-projects-more"), nullptr);
    // A project added meanwhile shows on the landing panel once the page is left.
    savedProjects->items = ListedSheetProjects::named(QStringLiteral("Rescaler-"), 6);
    auto* back = framework::findByKey<QWidget>(page, "tool-header-back");
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    // The count moving from 4 to 6 proves that the list was read again on return and not kept from
    // the first opening.
    EXPECT_TRUE(pumpUntil([&] {
        auto* again = framework::findByKey<QAbstractButton>(screen, "saved-projects-more");
        return again && again->text() == QString::fromUtf8("আরও দেখুন (৬টি প্রজেক্ট)");
    }));
}

}  // namespace
}  // namespace quillmark::sheets
