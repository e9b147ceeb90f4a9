// Map Splice's project ZIP: the file name from a name with characters file systems refuse, the
// round trip of two sheets, and the reset that forgets the stored file.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "shell/panels/kit_text.h"
#include "tests/app/tools/map_splice/map_splice_fixture.h"
#include "tests/app/tools/sheet_common/fake_storage_folder.h"
#include "tools/sheet_common/sheet_project_flows.h"
#include "tools/sheet_common/sheet_project_zip.h"
#include "tools/sheet_common/sheet_tool_header.h"

namespace quillmark::sheets {
namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

using testing_support::FakeStorageFolder;
using testing_support::MapSpliceFixture;
using testing_support::zipEntryNames;
using testing_support::zipTestsClean;

// Exercises the Map Splice project ZIP, from the rule that turns a project name into a file name
// up to the dialogs a user answers. The name rule is a plain table; the other tests drive the real
// screen through the map-splice fixture, with a fake folder standing in for device storage. The
// dialog tests share one rhythm: start an action that returns a future, answer the dialogs it
// shows, then pump the event loop until the future completes. What they watch is the screen's
// state, namely the open project, the URI of the stored file it remembers, and the number of open
// routes.
TEST(SheetProjectFileNameTest, RefusedCharactersBecomeUnderscores) {
    // Replacement is one for one: in "Mouza: A/B" the colon and the slash each become an
    // underscore while the space stays. Line breaks and tabs are replaced as well, outer spaces
    // are trimmed, and a name with nothing left falls back to "Project". Dots are kept, so
    // "../../etc" loses only its slashes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Mouza: A/B", "Mouza_ A_B"},
        {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"  মৌজা কাশিপুর  ", "মৌজা কাশিপুর"},
        {"line\nbreak\ttab", "line_break_tab"},
        {"   ", "Project"},
        {"", "Project"},
        {"../../etc", ".._.._etc"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(sanitizeProjectFileName(name), expected) << name;
    }
}

// Adds a fake storage folder to the screen fixture, plus a helper that carries a save through its
// name prompt.
class SpliceZipTest : public MapSpliceFixture {
  protected:
    void SetUp() override {
        // The base set-up has to come first, because the store is built from the fixture's native
        // side and home folder.
        MapSpliceFixture::SetUp();
        store = std::make_unique<FakeStorageFolder>(native, home.path() + "/store");
    }
    // Saves the open project under the given name and returns the flow's own result. The save
    // starts before the prompt is looked for, since it is the save that opens it; the future is
    // then pumped to its end.
    bool saveAs(const std::string& name) {
        auto done = saveSheetProjectZip(state->projectFlowHost());
        auto* field = waitForDialogControl<QLineEdit>("name-prompt-field");
        // An ASSERT macro returns without a value and so cannot be used in a function returning
        // bool; the expectation records the failure and the next line leaves by hand.
        EXPECT_NE(field, nullptr);
        if (!field) return false;
        field->setText(QString::fromStdString(name));
        press("name-prompt-ok");
        EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        pumpTurns();
        return done.value();
    }
    // Built anew for each test in SetUp. Tests use it to list what was stored and to turn a
    // document URI into a path they can read.
    std::unique_ptr<FakeStorageFolder> store;
};

TEST_F(SpliceZipTest, TwoSheetsRoundTripUnderTheSanitisedName) {
    openStarted();
    load(1, "north.png", 3);
    load(2, "south.jpg", 4);
    ASSERT_TRUE(saveAs("Mouza: A/B"));
    // Only the file name is sanitised. The project keeps the name exactly as typed, colon and
    // slash included.
    EXPECT_EQ(state->project().name, "Mouza: A/B");

    const QStringList stored = store->storedFiles();
    // Stops the test on a mismatch, because the first stored name is indexed here and again when
    // the project is reopened.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].endsWith(QStringLiteral("/MapSplice-Mouza_ A_B.zip")))
        << stored[0].toStdString();
    ASSERT_TRUE(state->projectDocumentUri());
    const std::string path = store->pathOf(*state->projectDocumentUri());
    EXPECT_TRUE(zipTestsClean(path));
    const QStringList entries = zipEntryNames(path);
    ASSERT_EQ(entries.size(), 3) << entries.join(' ').toStdString();
    // Each source is stored under its map number with the picked file's extension, so "north.png"
    // loaded as map 1 becomes "sources/map1.png". The order is checked too: sources first,
    // project.json last.
    EXPECT_EQ(entries[0], QStringLiteral("sources/map1.png"));
    EXPECT_EQ(entries[1], QStringLiteral("sources/map2.jpg"));
    EXPECT_EQ(entries[2], QStringLiteral("project.json"));

    // Taken before the project is replaced. It is the reference for the round trip and, further
    // down, for the load that must change nothing.
    const std::string saved = state->project().toJsonText();
    // Replacing the project also empties the remembered URI, so finding it set after the load
    // proves that the load set it.
    state->openSpliceProject(newSpliceProject());
    EXPECT_FALSE(state->projectDocumentUri()) << "a new project remembers no file";

    const std::string uri = "store://" + stored[0].toStdString();
    // The flow gets a function that reads the bytes rather than the bytes themselves, so a read
    // failure happens inside the flow and can be shown there. The last argument is the URI the
    // project remembers once it is open.
    auto opened = loadSheetProject(
        state->projectFlowHost(), [uri] { return readListedDocumentBytes(uri); }, uri);
    ASSERT_TRUE(pumpUntil([&] { return opened.isCompleted(); }));
    pumpTurns();
    EXPECT_TRUE(opened.value());
    EXPECT_EQ(state->project().toJsonText(), saved);
    EXPECT_EQ(state->projectDocumentUri(), uri);
    // Equal JSON text does not show that the picture data came back, so the source of each map is
    // looked up as well.
    EXPECT_TRUE(state->sourceOf(state->project().maps[0]));
    EXPECT_TRUE(state->sourceOf(state->project().maps[1]));
    EXPECT_TRUE(toastLabels().join(' ').contains(QString::fromUtf8("প্রজেক্ট লোড সম্পন্ন!")));

    // A listed file that cannot be read is shown and changes nothing.
    auto missing = loadSheetProject(
        state->projectFlowHost(), [] { return readListedDocumentBytes("store://gone.zip"); },
        std::string("store://gone.zip"));
    // The message is read and confirmed before the result is awaited. The flow then ends with
    // false, not with an error.
    EXPECT_TRUE(dialogText("sheet-message-text").contains(QStringLiteral("File not found")));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return missing.isCompleted(); }));
    EXPECT_FALSE(missing.value());
    // Project and URI are still those of the successful load, not of the document that failed.
    EXPECT_EQ(state->project().toJsonText(), saved);
    EXPECT_EQ(state->projectDocumentUri(), uri);
}

TEST_F(SpliceZipTest, MapSpliceOpensARescalerProjectAndItsProblemsFollowTheToast) {
    openStarted();
    // A Rescaler project whose stored map size differs from the file's: one problem line.
    SheetProject rescaler;
    rescaler.name = "resc";
    SheetLayer map;
    map.id = 1;
    map.name = "সাবেক";
    auto bytes =
        std::make_shared<const std::vector<unsigned char>>(std::vector<unsigned char>{1, 2, 3, 4});
    // The record claims a 999 by 999 PNG while the data is just the four bytes 1, 2, 3, 4, so the
    // two cannot agree.
    map.source = SheetSourceFile("base.png", "image/png", bytes, 999, 999, 1, std::nullopt);
    rescaler.maps.push_back(map);
    storage::PickedFile picked;
    picked.name = "resc.zip";
    // The ZIP comes from the shared sheet writer and stays in memory, which shows that a project
    // written for one tool opens in the other.
    picked.bytes = writeSheetProjectZip(rescaler);
    // Has to be in place before the import starts, because the import takes its file from this
    // pick.
    nextPick = picked;
    auto opened = importSheetProjectZip(state->projectFlowHost());
    // The problem line names the map by its own name, so the user can tell which sheet is meant.
    EXPECT_TRUE(dialogText("sheet-message-text").contains(QString::fromUtf8("সাবেক")));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return opened.isCompleted(); }));
    // A reported problem does not stop the import: the project is open once the message is
    // confirmed.
    EXPECT_EQ(state->project().name, "resc");
    // A picked file leaves no remembered URI, unlike the listed document above, which is loaded
    // together with its URI.
    EXPECT_FALSE(state->projectDocumentUri());
}

TEST_F(SpliceZipTest, TheHeaderNamesMapSpliceAndItsResetAsksFirst) {
    openStarted();
    auto* header = framework::findByKey<QWidget>(screen, "sheet-tool-header");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(framework::findByKey<KitText>(header, "tool-header-title")->text(),
              QString::fromUtf8("ম্যাপ স্প্লাইস"));
    const std::vector<ToolbarMenuEntry> entries = sheetToolMenuEntries(*state);
    QStringList labels;
    for (const ToolbarMenuEntry& e : entries) labels << e.label;
    // The whole list is compared, so an added, missing or moved entry fails here.
    EXPECT_EQ(
        labels,
        (QStringList{QString::fromUtf8("প্রজেক্ট সেভ (ZIP)"), QString::fromUtf8("প্রজেক্ট খুলুন (ZIP)"),
                     QString::fromUtf8("প্রিন্ট / সেভ"), QString::fromUtf8("পরিমাপ করুন"),
                     QString::fromUtf8("সিম যাচাই"),
                     QString::fromUtf8("সিট তালিকা ও ক্রম"), QString::fromUtf8("সব রিসেট করুন")}));
    for (const ToolbarMenuEntry& e : entries) {
        // Comparing the two booleans checks both directions: the reset entry must be marked
        // destructive, and no other entry may be.
        EXPECT_EQ(e.destructive, e.key == QStringLiteral("splice-menu-reset"))
            << e.key.toStdString();
    }
    auto* more = framework::findByKey<QWidget>(header, "tool-header-more");
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton);
    auto* reset = waitForDialogControl<QPushButton>("splice-menu-reset");
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(reset, Qt::LeftButton);
    // Choosing the entry only asks; the start panel is awaited after the confirmation is pressed.
    EXPECT_NE(waitForDialogControl<QWidget>("sheet-confirm-dialog"), nullptr);
    press("sheet-confirm-ok");
    ASSERT_TRUE(pumpUntil([&] { return state->showsStartPanel(); }));
    EXPECT_FALSE(state->projectDocumentUri());
}

TEST_F(SpliceZipTest, PrintOrSaveRefusesWithoutAMapAndOffersTheWholeMapFlows) {
    openStarted();
    auto* header = framework::findByKey<QWidget>(screen, "sheet-tool-header");
    ASSERT_NE(header, nullptr);
    auto* print = framework::findByKey<QWidget>(header, "sheet-tool-header-print");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->toolTip(), QString::fromUtf8("প্রিন্ট / সেভ"));

    // Nothing loaded: only the upload message.
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("দয়া করে আগে ম্যাপ আপলোড করুন।"));
    press("sheet-message-ok");
    // One route means the message has closed and no export choice was opened behind it.
    EXPECT_EQ(nav->routeCount(), 1);

    load(1, "north.png", 3);
    // Whatever the load left open (its scale question) stays below the dialogs of this action.
    const int base = nav->routeCount();
    // The header's action and the menu's entry open the same choice.
    const std::vector<ToolbarMenuEntry> entries = sheetToolMenuEntries(*state);
    // The print entry is taken by index below, so a menu of another length must stop the test
    // here.
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[2].label, QString::fromUtf8("প্রিন্ট / সেভ"));
    // The first pass clicks the header's print button, the second calls the menu entry's action
    // directly without opening the menu.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        if (way == 0) {
            QTest::mouseClick(print, Qt::LeftButton);
        } else {
            entries[2].action();
        }
        ASSERT_NE(waitForDialogControl<QWidget>("export-choice-dialog"), nullptr);
        EXPECT_NE(waitForDialogControl<QWidget>("export-choice-full"), nullptr);
        EXPECT_NE(waitForDialogControl<QWidget>("export-choice-print"), nullptr);
        // The part choices are offered too (they continue in a part selection).
        EXPECT_NE(framework::findByKey<QWidget>(dialogPage(), "export-choice-part"), nullptr);
        EXPECT_NE(framework::findByKey<QWidget>(dialogPage(), "export-choice-part-print"), nullptr);
        press("export-choice-cancel");
        // Cancelling must bring the route count back to the base, so the second pass starts from
        // the same screen as the first.
        EXPECT_EQ(nav->routeCount(), base);
    }

    // The whole image goes on to the export dialog; its back button ends the action.
    auto action = startFullImageExport(*state);
    press("export-choice-full");
    ASSERT_NE(waitForDialogControl<QWidget>("sheet-export-dialog"), nullptr);
    press("sheet-export-back");
    ASSERT_TRUE(pumpUntil([&] { return action.isCompleted(); }));
    // Going back from the export dialog is an ordinary end of the action: it completes without an
    // error, its dialogs are closed and no busy message remains.
    EXPECT_FALSE(action.hasError());
    EXPECT_EQ(nav->routeCount(), base);
    EXPECT_FALSE(state->busyMessage());
}

}  // namespace
}  // namespace quillmark::sheets
