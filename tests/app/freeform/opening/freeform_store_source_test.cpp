// The Freeform divider's saved projects as a start-panel list, over a real workspace and its
// memory store.

#include "freeform/opening/freeform_store_source.h"

#include <QDateTime>

#include "freeform/store/project_index.h"
#include "opening_test_support.h"
#include "shell/panels/panel_buttons.h"
#include "storage/saved_projects/start_panel.h"
#include "tests/app/shell/panels/kit_test_support.h"

namespace quillmark::testing {
namespace {

using freeform::FreeformStoreSource;

// Gives each test a project index in the workspace's memory store. Sources read it through the
// workspace, so fillIndex has to run before anything is listed or deleted.
class StoreSourceTest : public ProjectFixture {
  protected:
    // Writes the index text straight into the store. The entries go in as 1'000, 9'000 and 0 ms,
    // which is not the order expected from the list, so the sorting is really tested. The last
    // field marks an automatic save, and a time of 0 stands for no known time.
    void fillIndex() {
        freeform::ProjectIndex index;
        index.put({"পুরনো জমি", 1'000, freeform::drawingOnlyCopy(writtenProject("a")), true});
        index.put({"নতুন জমি", 9'000, freeform::drawingOnlyCopy(writtenProject("b")), false});
        index.put({"সময়হীন", 0, freeform::drawingOnlyCopy(writtenProject("c")), false});
        store().texts[freeform::kProjectIndexKey] = freeform::projectIndexText(index);
    }
};

TEST_F(StoreSourceTest, TheIndexIsListedNewestFirstWithTimesNotesAndCount) {
    fillIndex();
    // Starts at -1, which no listing can produce, so the 3 found later must have been set by
    // listProjects.
    auto count = std::make_shared<framework::ValueNotifier<int>>(-1);
    FreeformStoreSource source(ws(), count);
    EXPECT_FALSE(await(source.needsFolder()));
    const std::vector<SavedProjectItem> items = await(source.listProjects());

    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].identifier, QStringLiteral("নতুন জমি"));
    EXPECT_EQ(items[0].name, items[0].identifier);
    EXPECT_EQ(items[0].savedAt, QDateTime::fromMSecsSinceEpoch(9'000));
    EXPECT_FALSE(items[0].detail) << "named by the user";
    EXPECT_EQ(items[1].identifier, QStringLiteral("পুরনো জমি"));
    // Only the entry saved with the flag set to true carries the note for an automatic save.
    EXPECT_EQ(items[1].detail, std::optional<QString>(QStringLiteral("স্বয়ংক্রিয় সেভ")));
    EXPECT_EQ(items[2].identifier, QStringLiteral("সময়হীন"));
    // A time of 0 becomes an absent date instead of 1970, and the entry sorts last.
    EXPECT_FALSE(items[2].savedAt);
    EXPECT_EQ(count->value(), 3);

    // Two separate sources count as the same storage when they share a workspace; having a counter
    // or not makes no difference.
    EXPECT_TRUE(source.sameStorageAs(FreeformStoreSource(ws())));
    WorkspaceHarness other;
    EXPECT_FALSE(source.sameStorageAs(FreeformStoreSource(other.ws())));
}

TEST_F(StoreSourceTest, DeletingRemovesTheEntryAndRefreshesTheWorkspace) {
    fillIndex();
    FreeformStoreSource source(ws());
    SavedProjectItem item;
    item.identifier = QStringLiteral("পুরনো জমি");
    // Taken before the deletion, so that the check below shows the revision rising by exactly one.
    const std::int64_t revision = ws().revision();
    EXPECT_TRUE(await(source.deleteProject(item)));
    EXPECT_FALSE(index().contains("পুরনো জমি"));
    EXPECT_EQ(index().size(), 2u);
    EXPECT_EQ(ws().revision(), revision + 1);

    // Gone meanwhile, or a store that cannot write: the panel counts a failure.
    for (const bool failing : {false, true}) {
        item.identifier = failing ? QStringLiteral("নতুন জমি") : QStringLiteral("পুরনো জমি");
        if (failing) store().failWrites = "disk full";
        auto attempt = source.deleteProject(item);
        // The future is meant to end in an error, so the test pumps until it completes, then
        // rethrows the stored exception to read its text.
        ASSERT_TRUE(pumpUntil([&] { return attempt.isCompleted(); }));
        ASSERT_TRUE(attempt.hasError());
        try {
            std::rethrow_exception(attempt.error());
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Project মুছে ফেলা যায়নি।");
        }
    }
    // Still two entries: the failed write must not have removed the one it was asked to delete.
    EXPECT_EQ(index().size(), 2u);
}

TEST_F(StoreSourceTest, ThePanelListsOpensAndDeletesTheSavedProjects) {
    fillIndex();
    KitWindow w(QSize(900, 900));
    std::vector<QString> opened;
    StartPanelConfig config;
    config.storage = std::make_shared<FreeformStoreSource>(ws());
    config.onOpen = [&](const SavedProjectItem& item) { opened.push_back(item.identifier); };
    config.title = QStringLiteral("সংরক্ষিত প্রজেক্ট");
    config.emptyText = QStringLiteral("এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।");
    auto* panel = w.place(new StartPanel(std::move(config)));
    // The list arrives asynchronously and projects() is empty until then; the turns pumped
    // afterwards let the rows be built before they are looked up.
    ASSERT_TRUE(pumpUntil([&] { return panel->panelState()->projects().has_value(); }));
    pumpTurns();
    auto* row = framework::findByKey<QWidget>(panel, "saved-project-নতুন জমি");
    ASSERT_NE(row, nullptr);
    // The front item is the newest, saved at 9'000 ms, so its name is the one onOpen must receive.
    panel->panelState()->tapProject(panel->panelState()->projects()->front());
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("নতুন জমি")});

    // The delete button works on the selection, so an entry has to be selected first. Clicking it
    // only opens the confirmation; the deletion starts with the ok button.
    panel->panelState()->startSelecting(QStringLiteral("পুরনো জমি"));
    pumpTurns();
    framework::findByKey<PanelButton>(panel, "saved-projects-delete")->click();
    pumpTurns();
    // Looked up from the window, not from the panel as the rows and the delete button are.
    auto* dialog = framework::findByKey<QWidget>(w.window.get(), "saved-projects-delete-confirm");
    ASSERT_NE(dialog, nullptr);
    framework::findByKey<PanelButton>(dialog, "saved-projects-delete-ok")->click();
    ASSERT_TRUE(
        pumpUntil([&] { return w.messageText() == QStringLiteral("১টি প্রজেক্ট মুছে ফেলা হয়েছে"); }));
    // The row is waited for separately, because the message appearing does not prove that the list
    // has been rebuilt.
    ASSERT_TRUE(pumpUntil(
        [&] { return framework::findByKey<QWidget>(panel, "saved-project-পুরনো জমি") == nullptr; }));
    EXPECT_FALSE(index().contains("পুরনো জমি"));
    EXPECT_EQ(panel->panelState()->projects()->size(), 2u);
}

}  // namespace
}  // namespace quillmark::testing
