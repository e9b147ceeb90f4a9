// The tool start panel kit: the start page and its card grid, action cards, the recent-work row,
// and the saved-projects section over an in-memory project storage.
#include "storage/saved_projects/start_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QScrollArea>
#include <set>
#include <vector>

#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/panel_buttons.h"
#include "shell/panels/start_panel_grid.h"
#include "tests/app/shell/panels/kit_test_support.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;
using std::chrono::milliseconds;

namespace {

// A project storage in memory: answers at once (or never, when told to hang), records what it
// was asked, and fails the operations a test names.
class MemoryProjects : public SavedProjectSource {
  public:
    // Sources made without a location all share "memory", so sameStorageAs() takes them for one
    // storage. A test that needs two storages has to name two locations.
    explicit MemoryProjects(std::vector<SavedProjectItem> items, QString location = "memory")
        : items(std::move(items)), location(std::move(location)) {}

    // The call is counted before the outcome is chosen, so hanging and failing calls count too.
    // When both flags are set, hang wins.
    framework::Future<bool> needsFolder() override {
        ++needsFolderCalls;
        // Nothing fulfils this promise, so the future stays pending and the panel's own time limit
        // has to end the load.
        if (hang) return framework::Promise<bool>().future();
        if (failNeedsFolder) {
            return framework::Future<bool>::failed(
                std::make_exception_ptr(std::runtime_error("no save-location status")));
        }
        return framework::readyFuture(folderMissing);
    }
    // The answer is items as they stand at the call, so a test changes the next load by editing
    // items and then asking for a reload.
    framework::Future<std::vector<SavedProjectItem>> listProjects() override {
        ++listCalls;
        if (failList) {
            return framework::Future<std::vector<SavedProjectItem>>::failed(
                std::make_exception_ptr(std::runtime_error("unreadable folder")));
        }
        return framework::readyFuture(items);
    }
    framework::Future<bool> deleteProject(const SavedProjectItem& project) override {
        // Recorded before the refusal below, so deleted holds the attempts in order, including
        // those that failed.
        deleted.push_back(project.identifier);
        // A refusal is an ordinary answer of false, not a failed future like those of the two
        // loading calls.
        if (failDeleting.count(project.identifier)) return framework::readyFuture(false);
        std::erase_if(items, [&](const SavedProjectItem& item) {
            return item.identifier == project.identifier;
        });
        return framework::readyFuture(true);
    }
    framework::Future<bool> requestFolderAccess() override {
        ++accessRequests;
        // Granting access also makes the next needsFolder() answer false, so the reload that
        // follows goes on to the list. A refusal leaves the folder missing.
        if (grantAccess) folderMissing = false;
        return framework::readyFuture(grantAccess);
    }
    bool sameStorageAs(const SavedProjectSource& other) const override {
        // The cast gives null for another kind of source, which then counts as a different
        // storage. The location alone decides: two sources with different items at one location
        // are equal.
        const auto* memory = dynamic_cast<const MemoryProjects*>(&other);
        return memory && memory->location == location;
    }

    std::vector<SavedProjectItem> items;
    QString location;
    bool folderMissing = false;
    bool failList = false;
    bool failNeedsFolder = false;
    bool hang = false;
    bool grantAccess = true;
    std::set<QString> failDeleting;
    int needsFolderCalls = 0;
    int listCalls = 0;
    int accessRequests = 0;
    std::vector<QString> deleted;
};

std::vector<SavedProjectItem> projectsNamed(int count) {
    std::vector<SavedProjectItem> items;
    for (int i = 1; i <= count; ++i) {
        items.push_back({QStringLiteral("file:///projects/p%1.qmk").arg(i),
                         QStringLiteral("প্রজেক্ট %1").arg(i),
                         QDateTime(QDate(2026, 3, i), QTime(9, 7)), std::nullopt});
    }
    return items;
}

QString textOf(QWidget* root, const char* key) {
    auto* text = findByKey<KitText>(root, QString::fromUtf8(key));
    // A missing label comes back as a text that names its key, so a failed comparison says which
    // one was absent instead of crashing on null.
    return text ? text->text() : QStringLiteral("<missing %1>").arg(QString::fromUtf8(key));
}

// The project rows shown, top to bottom.
std::vector<QWidget*> rowsOf(QWidget* panel) {
    std::vector<QWidget*> rows;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        // A row is named by this prefix and its project's name, and the parts inside a row share
        // the prefix, so they are taken out by name. The panel's own parts begin with
        // "saved-projects-" and do not match. Hidden rows are left out too, which keeps rows that
        // a rebuild is replacing out of the count.
        if (w->objectName().startsWith(QStringLiteral("saved-project-")) &&
            w->objectName() != QStringLiteral("saved-project-check") &&
            w->objectName() != QStringLiteral("saved-project-name") &&
            w->objectName() != QStringLiteral("saved-project-detail") && w->isVisible()) {
            rows.push_back(w);
        }
    }
    // findChildren follows the widget tree, not the screen. Mapping each row to the panel gives
    // heights that can be compared even when rows have different parents.
    std::sort(rows.begin(), rows.end(), [panel](QWidget* a, QWidget* b) {
        return a->mapTo(panel, QPoint()).y() < b->mapTo(panel, QPoint()).y();
    });
    return rows;
}

// The row at an index once the list has laid it out and shown it: a rebuilt list shows its new
// rows one event turn later, so a slow machine can look between the two.
QWidget* rowAt(QWidget* panel, std::size_t index) {
    pumpUntil([&] { return rowsOf(panel).size() > index; }, 2000);
    // The rows are collected again after the wait, as the wait may have run out. An index still
    // past the end then gives null for the caller to assert on.
    const auto rows = rowsOf(panel);
    return index < rows.size() ? rows[index] : nullptr;
}

// The row is looked up at each tap because ticking can rebuild the list, and a pointer kept from
// before could be stale. False means there was no such row.
bool tapRow(QWidget* panel, std::size_t index) {
    QWidget* row = rowAt(panel, index);
    if (row) tap(row);
    return row != nullptr;
}

class StartPanelTest : public ::testing::Test {
  protected:
    // Fills in what the test left out, places the panel in the window and waits for its first
    // load. Tests that need the panel while it is loading, or inside a start page, build it
    // themselves.
    StartPanel* show(std::shared_ptr<MemoryProjects> source, StartPanelConfig config = {}) {
        config.storage = std::move(source);
        if (config.title.isEmpty()) config.title = QStringLiteral("সংরক্ষিত প্রজেক্ট");
        if (config.emptyText.isEmpty()) config.emptyText = QStringLiteral("এখনও কোনো প্রজেক্ট নেই");
        // Opened projects are recorded unless the test brings its own callback.
        if (!config.onOpen)
            config.onOpen = [this](const SavedProjectItem& p) { opened.push_back(p); };
        auto* panel = w.place(new StartPanel(std::move(config)));
        // A load that fails also gives projects() a value, so this wait ends for the failing
        // sources as well. Its result is not asserted here: the expectations of each test show
        // whether the load came through.
        pumpUntil([&] { return panel->panelState() && panel->panelState()->projects(); }, 2000);
        pumpTurns();
        return panel;
    }
    StartPanelState& state(StartPanel* panel) { return *panel->panelState(); }
    // More turns than one pump: a rebuilt list is shown a turn after it is made, and a tap or a
    // dialog may need several steps.
    void settle() { pumpTurns(6); }

    KitWindow w{QSize(900, 900)};
    std::vector<SavedProjectItem> opened;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start page, grid, action cards and recent work

TEST(StartPanelCardGridTest, TwoColumnsFromFiveHundredFiftyPixels) {
    KitWindow w;
    std::vector<QWidget*> cards;
    for (int i = 0; i < 3; ++i) {
        auto* card =
            new StartPanelAction(glyphIcon(KitGlyph::document), QStringLiteral("কাজ %1").arg(i),
                                 QStringLiteral("বিবরণ"), [] {});
        cards.push_back(card);
    }
    auto* grid = new StartPanelCardGrid(cards);
    w.place(grid);
    // One pixel below the limit: a single column of full-width cards, 9 pixels apart.
    grid->setFixedWidth(549);
    pumpTurns();
    EXPECT_EQ(cards[0]->width(), 549);
    EXPECT_EQ(cards[1]->x(), 0);
    // QRect::bottom() is the last row of pixels inside the card, so 1 is added to reach the edge
    // before the gap.
    EXPECT_EQ(cards[1]->y(), cards[0]->geometry().bottom() + 1 + 9);
    // From 550 on there are two columns with 10 pixels between them: (550 − 10) / 2 = 270 for each
    // card, and the second starts at 270 + 10 = 280. The third card wraps to the first column, and
    // the gap between rows is now 10 as well.
    grid->setFixedWidth(550);
    pumpTurns();
    EXPECT_EQ(cards[0]->width(), 270);
    EXPECT_EQ(cards[1]->width(), 270);
    EXPECT_EQ(cards[1]->x(), 280);
    EXPECT_EQ(cards[1]->y(), 0);
    EXPECT_EQ(cards[2]->x(), 0);
    EXPECT_EQ(cards[2]->y(), cards[0]->geometry().bottom() + 1 + 10);
    EXPECT_GE(cards[0]->height(), 74);
}

TEST(StartPanelGridTest, ProvidesItsPaletteAndCentresTheColumn) {
    KitWindow w(QSize(1000, 700));
    int tapped = 0;
    auto* action = new StartPanelAction(
        glyphIcon(KitGlyph::folder), QStringLiteral("নতুন মাপ"), QStringLiteral("খালি কাগজে শুরু"),
        [&] { ++tapped; }, QStringLiteral("নতুন"), /*primary=*/true);
    auto* section = new StartPanelSection(QStringLiteral("শুরু করুন"), QString(), {action});
    auto* grid = w.place(new StartPanelGrid({section}, /*dark=*/true, 620), true);
    // The action finds the dark palette through the start page it sits in. The window's page
    // outside it stays light, so the palette belongs to that part of the widget tree and is not a
    // global setting.
    EXPECT_EQ(panelPaletteOf(action), PanelPalette::dark());
    EXPECT_EQ(panelPaletteOf(w.page), PanelPalette::light());
    EXPECT_EQ(findByKey<KitText>(section, "start-section-title")->colour(),
              PanelPalette::dark().titleText);
    ASSERT_NE(findByKey<QScrollArea>(grid, "tool-start-page"), nullptr);
    // The column's place is taken in the grid's coordinates, whatever widgets lie between the two.
    const QRect column(grid->column()->mapTo(grid, QPoint()), grid->column()->size());
    EXPECT_EQ(column.width(), 620);
    // The window is wider than the 620 limit, so the rest is split evenly: 190 pixels on each
    // side.
    EXPECT_EQ(column.left(), (1000 - 620) / 2);
    EXPECT_EQ(column.top(), 14);
    // QColor::rgb() leaves out the alpha, so this compares the hue of the border and not how
    // opaque it is.
    EXPECT_EQ(action->borderColour().rgb(), QColor(0x10, 0x3D, 0x32).rgb());
    tap(action);
    EXPECT_EQ(tapped, 1);
    // The same section is read again after the switch: its label takes the new colour without the
    // page being built anew by the caller.
    grid->setDark(false);
    EXPECT_EQ(findByKey<KitText>(section, "start-section-title")->colour(),
              PanelPalette::light().titleText);
}

TEST(StartPanelGridTest, CompactWindowStacksCardsAtFullWidth) {
    KitWindow w(QSize(360, 640));
    std::vector<QWidget*> cards;
    for (int i = 0; i < 2; ++i) {
        cards.push_back(new StartPanelAction(glyphIcon(KitGlyph::document),
                                             QStringLiteral("কাজ %1").arg(i), QString(), [] {}));
    }
    auto* section =
        new StartPanelSection(QStringLiteral("আমদানি"), QStringLiteral("ফাইল থেকে"), cards);
    auto* grid = w.place(new StartPanelGrid({section}, false), true);
    pumpTurns();
    // A window narrower than the column's limit gives it all the width but 28 pixels of margin:
    // 332. That is below the 550 the cards need for two columns, so they stack.
    EXPECT_EQ(grid->column()->width(), 360 - 28);
    EXPECT_EQ(cards[0]->width(), 360 - 28);
    EXPECT_EQ(cards[1]->x(), 0);
    EXPECT_GT(cards[1]->y(), cards[0]->y());
}

TEST(StartPanelRecentItemTest, RestoreAndRemoveReachTheirCallbacks) {
    KitWindow w;
    int opened = 0, removed = 0;
    auto* item = w.place(new StartPanelRecentItem(
        glyphIcon(KitGlyph::document), QStringLiteral("অসমাপ্ত কাজ"),
        QStringLiteral("শেষ সংরক্ষণ আজ"), QStringLiteral("চালিয়ে যান"), [&] { ++opened; },
        [&] { ++removed; }));
    auto* restore = findByKey<PanelButton>(item, "saved-projects-restore");
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->text(), QStringLiteral("চালিয়ে যান"));
    EXPECT_EQ(restore->height(), 38);
    ASSERT_NE(item->removeButton(), nullptr);
    EXPECT_EQ(item->removeButton()->toolTip(), QStringLiteral("বাদ দিন"));
    // Each button is clicked once and both counts are read afterwards, so a click that reached the
    // wrong callback, or both, would show.
    restore->click();
    item->removeButton()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(removed, 1);

    // Made without a remove callback, the item has no remove button at all, so callers have to
    // expect null from removeButton().
    auto* plain =
        w.place(new StartPanelRecentItem(glyphIcon(KitGlyph::document), QStringLiteral("কাজ"),
                                         QString(), QStringLiteral("খুলুন"), [] {}));
    EXPECT_EQ(plain->removeButton(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Saved projects

TEST_F(StartPanelTest, EmptyListShowsTheEmptyTextAndNoCount) {
    auto source = std::make_shared<MemoryProjects>(std::vector<SavedProjectItem>{});
    auto* panel = show(source);
    ASSERT_NE(findByKey<QWidget>(panel, "saved-projects"), nullptr);
    EXPECT_EQ(textOf(panel, "saved-projects-title"), QStringLiteral("সংরক্ষিত প্রজেক্ট"));
    EXPECT_EQ(textOf(panel, "saved-projects-message-text"), QStringLiteral("এখনও কোনো প্রজেক্ট নেই"));
    // With no projects there is nothing to tick, so the button that starts selecting is absent,
    // not just disabled.
    EXPECT_EQ(findByKey<QWidget>(panel, "saved-projects-select"), nullptr);
    EXPECT_TRUE(rowsOf(panel).empty());
}

TEST_F(StartPanelTest, LoadedListShowsRowsInListOrderWithTheCount) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(3));
    // One project gets a detail, to see it joined to the date on the row's second line.
    source->items[1].detail = QStringLiteral("২ প্লট");
    auto* panel = show(source);
    EXPECT_EQ(textOf(panel, "saved-projects-title"), QStringLiteral("সংরক্ষিত প্রজেক্ট (৩)"));
    // Row names carry the project names, so this checks that the panel keeps the storage's order
    // and does not sort by date, which would put the newest project, 3, first or leave it last by
    // chance.
    const auto rows = rowsOf(panel);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->objectName(), QStringLiteral("saved-project-প্রজেক্ট 1"));
    EXPECT_EQ(rows[1]->objectName(), QStringLiteral("saved-project-প্রজেক্ট 2"));
    EXPECT_EQ(rows[2]->objectName(), QStringLiteral("saved-project-প্রজেক্ট 3"));
    // The panel writes the date in Bengali digits with two-digit hours and minutes, so 09:07 keeps
    // its zeros, and puts " · " before the detail.
    EXPECT_EQ(textOf(rows[1], "saved-project-detail"),
              QStringLiteral("২ মার্চ ২০২৬, ০৯:০৭ · ২ প্লট"));
    ASSERT_NE(findByKey<QWidget>(panel, "saved-projects-select"), nullptr);
    // Outside selecting, a tap opens the project and hands its whole item to onOpen.
    tap(rows[2]);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].identifier, QStringLiteral("file:///projects/p3.qmk"));
}

TEST_F(StartPanelTest, FolderPromptUntilAccessIsGranted) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(2));
    // The source does hold two projects, so an empty panel here comes from the missing folder and
    // not from an empty list.
    source->folderMissing = true;
    auto* panel = show(source);
    EXPECT_TRUE(state(panel).needsFolder());
    EXPECT_EQ(textOf(panel, "saved-projects-title"), QStringLiteral("সংরক্ষিত প্রজেক্ট"));
    EXPECT_EQ(
        textOf(panel, "saved-projects-message-text"),
        QStringLiteral("সংরক্ষিত প্রজেক্ট দেখাতে কম্পিউটারের Quillmark ফোল্ডারটি একবার বেছে দিন।"));
    // While the folder is missing the list is not asked for, as reading it could not succeed.
    EXPECT_EQ(source->listCalls, 0);
    auto* choose = findByKey<PanelButton>(panel, "saved-projects-folder");
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->text(), QStringLiteral("ফোল্ডার বেছে নিন"));
    // The click asks the storage for access. A grant makes the panel load again, and this time
    // needsFolder() is false and the list is read.
    choose->click();
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(panel).size() == 2; }));
    EXPECT_EQ(source->accessRequests, 1);
    EXPECT_EQ(textOf(panel, "saved-projects-title"), QStringLiteral("সংরক্ষিত প্রজেক্ট (২)"));
}

TEST_F(StartPanelTest, RefusedFolderAccessKeepsThePrompt) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(2));
    source->folderMissing = true;
    source->grantAccess = false;
    auto* panel = show(source);
    // Taken after the first load, so any reload set off by the refusal would raise the count above
    // it.
    const int loads = source->needsFolderCalls;
    // A refusal ends here: access was requested once, nothing is loaded again and the prompt stays
    // for another try.
    findByKey<PanelButton>(panel, "saved-projects-folder")->click();
    settle();
    EXPECT_EQ(source->accessRequests, 1);
    EXPECT_EQ(source->needsFolderCalls, loads);
    EXPECT_TRUE(state(panel).needsFolder());
}

TEST_F(StartPanelTest, FailedLoadSaysTheListCouldNotBeRead) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(2));
    // needsFolder() still answers false, so the load fails at its second step, the listing.
    source->failList = true;
    auto* panel = show(source);
    EXPECT_EQ(textOf(panel, "saved-projects-message-text"),
              QStringLiteral("প্রজেক্টের তালিকা পড়া যায়নি।"));
    // A failed load has no count to show, so the title stands without one, as it does for an empty
    // list.
    EXPECT_EQ(textOf(panel, "saved-projects-title"), QStringLiteral("সংরক্ষিত প্রজেক্ট"));
    EXPECT_TRUE(state(panel).loadError().has_value());
}

// A reload that fails keeps what the last answer said of the folder: a list that needed its folder
// still asks for it. Its list is empty, so nothing stays ticked and selecting ends: no header
// offers to delete projects that are no longer shown.
TEST_F(StartPanelTest, AFailedReloadKeepsTheFolderPromptAndEndsTheSelection) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(2));
    source->folderMissing = true;
    auto* panel = show(source);
    ASSERT_TRUE(state(panel).needsFolder());
    // This reload fails at its first step, before the storage can say anything about the folder,
    // so the earlier answer is the one that holds. Raising revision is what starts the reload.
    source->failNeedsFolder = true;
    StartPanelConfig config = panel->config();
    config.revision = 1;
    panel->setConfig(config);
    ASSERT_TRUE(pumpUntil([&] { return state(panel).loadError().has_value(); }));
    settle();
    EXPECT_TRUE(state(panel).needsFolder());
    EXPECT_EQ(
        textOf(panel, "saved-projects-message-text"),
        QStringLiteral("সংরক্ষিত প্রজেক্ট দেখাতে কম্পিউটারের Quillmark ফোল্ডারটি একবার বেছে দিন।"));
    EXPECT_NE(findByKey<PanelButton>(panel, "saved-projects-folder"), nullptr);

    // The storage recovers and one project is ticked, so that the next failure has a selection to
    // end.
    source->failNeedsFolder = false;
    source->folderMissing = false;
    config.revision = 2;
    panel->setConfig(config);
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(panel).size() == 2; }));
    findByKey<PanelButton>(panel, "saved-projects-select")->click();
    settle();
    ASSERT_TRUE(tapRow(panel, 0));
    settle();
    // Now needsFolder() answers false and the listing fails. The folder is known to be present, so
    // the panel shows the read error in place of the folder prompt.
    source->failList = true;
    config.revision = 3;
    panel->setConfig(config);
    ASSERT_TRUE(pumpUntil([&] { return state(panel).loadError().has_value(); }));
    settle();
    EXPECT_FALSE(state(panel).needsFolder());
    EXPECT_FALSE(state(panel).selecting());
    EXPECT_TRUE(state(panel).selection().empty());
    EXPECT_EQ(findByKey<QWidget>(panel, "saved-projects-delete"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(panel, "saved-projects-all"), nullptr);
    EXPECT_EQ(textOf(panel, "saved-projects-message-text"),
              QStringLiteral("প্রজেক্টের তালিকা পড়া যায়নি।"));
}

TEST_F(StartPanelTest, AStorageThatNeverAnswersFailsAfterTheTimeLimit) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(2));
    source->hang = true;
    StartPanelConfig config;
    // Short enough for a test, yet longer than the few turns in which the loading state is looked
    // at.
    config.loadTimeLimit = milliseconds(60);
    // The panel is placed without show(), which waits up to two seconds for projects() and so
    // would return after this limit, with the loading state already gone.
    auto* panel = w.place(new StartPanel([&] {
        config.storage = source;
        config.title = QStringLiteral("সংরক্ষিত");
        return config;
    }()));
    pumpTurns();
    // No value means no answer so far. An empty list would be a value.
    EXPECT_FALSE(state(panel).projects().has_value());
    EXPECT_NE(findByKey<QWidget>(panel, "saved-projects-loading"), nullptr);
    // Running out of time settles the load as a failure: projects() gets a value and the error
    // text replaces the loading sign.
    ASSERT_TRUE(pumpUntil([&] { return state(panel).projects().has_value(); }, 3000));
    settle();
    EXPECT_EQ(textOf(panel, "saved-projects-message-text"),
              QStringLiteral("প্রজেক্টের তালিকা পড়া যায়নি।"));
    EXPECT_EQ(findByKey<QWidget>(panel, "saved-projects-loading"), nullptr);
}

TEST_F(StartPanelTest, DisplayLimitAndShowAllFooterUntilSelecting) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(12));
    int showAll = 0;
    StartPanelConfig config;
    config.displayLimit = 5;
    config.onShowAll = [&] { ++showAll; };
    auto* panel = show(source, config);
    // Five of the twelve are shown, while the button below counts all twelve.
    EXPECT_EQ(rowsOf(panel).size(), 5u);
    auto* more = findByKey<PanelButton>(panel, "saved-projects-more");
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible());
    EXPECT_EQ(more->text(), QStringLiteral("আরও দেখুন (১২টি প্রজেক্ট)"));
    // The button hands over to onShowAll and does not lengthen this list itself. The list grows
    // when selecting starts, just below.
    more->click();
    EXPECT_EQ(showAll, 1);
    findByKey<PanelButton>(panel, "saved-projects-select")->click();
    settle();
    EXPECT_TRUE(state(panel).selecting());
    // Selecting lifts the limit, so that every project can be ticked and "select all" does not
    // take in rows the user cannot see.
    EXPECT_EQ(rowsOf(panel).size(), 12u);
    auto* footer = findByKey<QWidget>(panel, "saved-projects-footer");
    // The footer widget stays in the tree but is hidden, while its button is gone. The pointer in
    // more must not be used from here on.
    EXPECT_FALSE(footer->isVisible());
    EXPECT_EQ(findByKey<QWidget>(panel, "saved-projects-more"), nullptr);
}

TEST_F(StartPanelTest, NoFooterWithoutShowAllOrWhenTheListFits) {
    // Five projects at a limit of five: nothing is held back, so there is no button although
    // onShowAll is set. The limit has to be passed, not just reached.
    auto source = std::make_shared<MemoryProjects>(projectsNamed(5));
    StartPanelConfig config;
    config.displayLimit = 5;
    config.onShowAll = [] {};
    auto* panel = show(source, config);
    EXPECT_EQ(rowsOf(panel).size(), 5u);
    EXPECT_EQ(findByKey<QWidget>(panel, "saved-projects-more"), nullptr);
}

TEST_F(StartPanelTest, SelectAllBoxIsMixedThenAllThenNone) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(3));
    auto* panel = show(source);
    findByKey<PanelButton>(panel, "saved-projects-select")->click();
    settle();
    // Rows 0 and 2 of three are ticked, which leaves the box for all of them half set.
    ASSERT_TRUE(tapRow(panel, 0));
    settle();
    ASSERT_TRUE(tapRow(panel, 2));
    settle();
    EXPECT_TRUE(opened.empty());  // taps while selecting do not open
    auto* all = findByKey<QCheckBox>(panel, "saved-projects-all");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(textOf(panel, "saved-projects-selected-count"),
              QStringLiteral("সব বাছুন · ২টি বাছাই"));
    // From the mixed state a click ticks everything rather than clearing it, and the next click
    // clears it.
    all->click();
    settle();
    // The box is looked up after each change because the header may have been rebuilt with a new
    // one.
    all = findByKey<QCheckBox>(panel, "saved-projects-all");
    EXPECT_EQ(all->checkState(), Qt::Checked);
    EXPECT_EQ(state(panel).selection().size(), 3u);
    EXPECT_EQ(textOf(panel, "saved-projects-selected-count"),
              QStringLiteral("সব বাছুন · ৩টি বাছাই"));
    all->click();
    settle();
    all = findByKey<QCheckBox>(panel, "saved-projects-all");
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    EXPECT_TRUE(state(panel).selection().empty());
    // Clearing the last tick by hand leaves selecting on with nothing to delete, so the button is
    // disabled. Selecting ends with the close button instead.
    EXPECT_FALSE(findByKey<PanelButton>(panel, "saved-projects-delete")->isEnabled());
    auto* close = findByKey<PanelButton>(panel, "saved-projects-select-close");
    EXPECT_EQ(close->toolTip(), QStringLiteral("বাছাই বন্ধ করুন"));
    close->click();
    settle();
    EXPECT_FALSE(state(panel).selecting());
    EXPECT_NE(findByKey<QWidget>(panel, "saved-projects-select"), nullptr);
}

// A start page that turns dark (or light again) repaints the saved-projects list in the new
// palette: the header, the names and their second lines are read from the page's palette again,
// not left in the colours of the palette the list was first built under.
TEST(StartPanelGridTest, TheSavedProjectsFollowThePageIntoTheDarkAndBack) {
    KitWindow w(QSize(900, 900));
    auto source = std::make_shared<MemoryProjects>(projectsNamed(2));
    // Just one project has a detail, but both rows have a second line, since the date stands there
    // in either case. That is why two muted colours are expected below.
    source->items[1].detail = QStringLiteral("শুধু নকশা");
    StartPanelConfig config;
    config.storage = source;
    config.title = QStringLiteral("সংরক্ষিত প্রজেক্ট");
    config.emptyText = QStringLiteral("এখনও কোনো প্রজেক্ট নেই");
    config.onOpen = [](const SavedProjectItem&) {};
    // The panel goes inside a start page here, as that is where its palette comes from. The wait
    // that show() does is therefore repeated by hand.
    auto* panel = new StartPanel(std::move(config));
    auto* grid = w.place(new StartPanelGrid({panel}, /*dark=*/false, 620), true);
    ASSERT_TRUE(pumpUntil([&] { return panel->panelState() && panel->panelState()->projects(); },
                          2000));
    pumpTurns();

    // Hidden labels are left out, as a rebuild may leave old ones in the tree for a while in their
    // old colours. The alpha is compared too, through rgba().
    const auto coloursOf = [&](const char* key) {
        std::vector<QRgb> colours;
        for (auto* text : panel->findChildren<KitText*>(QString::fromUtf8(key))) {
            if (text->isVisible()) colours.push_back(text->colour().rgba());
        }
        return colours;
    };
    // The lists are compared whole, so a missing or doubled label fails as well as a wrong colour.
    // The header is passed in because selecting replaces the title with the count of ticked
    // projects.
    const auto expectPalette = [&](const PanelPalette& palette, const char* header) {
        const std::vector<QRgb> title(1, palette.titleText.rgba());
        EXPECT_EQ(coloursOf(header), title) << header;
        EXPECT_EQ(coloursOf("saved-project-name"),
                  std::vector<QRgb>(2, palette.titleText.rgba()));
        EXPECT_EQ(coloursOf("saved-project-detail"),
                  std::vector<QRgb>(2, palette.mutedText.rgba()));
    };
    expectPalette(PanelPalette::light(), "saved-projects-title");

    grid->setDark(true);
    pumpTurns(6);
    expectPalette(PanelPalette::dark(), "saved-projects-title");

    // Selecting starts while the page is dark, so the new header has to be built in the dark
    // palette, and the switch back then has to repaint that header as well.
    tap(findByKey<PanelButton>(panel, "saved-projects-select"));
    pumpTurns(6);
    ASSERT_TRUE(panel->panelState()->selecting());
    expectPalette(PanelPalette::dark(), "saved-projects-selected-count");

    grid->setDark(false);
    pumpTurns(6);
    expectPalette(PanelPalette::light(), "saved-projects-selected-count");
    // The rebuilt list keeps what the user was doing.
    EXPECT_TRUE(panel->panelState()->selecting());
}

TEST_F(StartPanelTest, SecondaryClickStartsSelectingWithThatProject) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(3));
    auto* panel = show(source);
    QWidget* second = rowAt(panel, 1);
    ASSERT_NE(second, nullptr);
    // A right click both starts selecting and ticks the row under it, and it does not count as a
    // tap that opens.
    QTest::mouseClick(second, Qt::RightButton, Qt::NoModifier, second->rect().center());
    settle();
    EXPECT_TRUE(state(panel).selecting());
    EXPECT_EQ(state(panel).selection(), (std::set<QString>{"file:///projects/p2.qmk"}));
    EXPECT_TRUE(opened.empty());
    // The row's own box does what a tap does.
    QWidget* row = rowAt(panel, 1);
    // Selecting rebuilds the rows with their boxes, so second may be stale and the row is fetched
    // again.
    ASSERT_NE(row, nullptr);
    auto* check = findByKey<QCheckBox>(row, "saved-project-check");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
    // Clicking the ticked box unticks it, once: a click that also reached the row as a tap would
    // tick it again.
    check->click();
    settle();
    EXPECT_TRUE(state(panel).selection().empty());
}

TEST_F(StartPanelTest, LongPressStartsSelectingWithoutOpening) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(2));
    auto* panel = show(source);
    QWidget* first = rowAt(panel, 0);
    ASSERT_NE(first, nullptr);
    // The button is pressed and held with no release, so it is the time that passes in the wait
    // that starts selecting.
    QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return state(panel).selecting(); }, 3000));
    QWidget* again = rowAt(panel, 0);
    ASSERT_NE(again, nullptr);
    // The release goes to the row now at that place, as the list was rebuilt under the pointer. It
    // must neither open the project nor undo the tick that the long press made.
    QTest::mouseRelease(again, Qt::LeftButton, Qt::NoModifier, again->rect().center());
    settle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(state(panel).selection(), (std::set<QString>{"file:///projects/p1.qmk"}));
}

TEST_F(StartPanelTest, DeletingThreeWithOneFailureReportsItAndReloads) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(4));
    // Project 3 refuses to be deleted and sits between two that do not, so project 4 shows whether
    // the work goes on after a failure.
    source->failDeleting = {QStringLiteral("file:///projects/p3.qmk")};
    auto* panel = show(source);
    findByKey<PanelButton>(panel, "saved-projects-select")->click();
    settle();
    // Ticked as p4, p1, p3, on purpose not in list order, to tell the order of deletion from the
    // order of ticking.
    for (int i : {3, 0, 2}) {
        ASSERT_TRUE(tapRow(panel, static_cast<std::size_t>(i)));
        settle();
    }
    // The baseline for the reload: a count above it means the deletions are over and the list was
    // asked for again.
    const int listsBefore = source->listCalls;
    findByKey<PanelButton>(panel, "saved-projects-delete")->click();
    settle();
    // The confirmation opens over the window and not inside the panel, so it is searched for from
    // the window.
    auto* dialog = findByKey<QWidget>(w.window.get(), "saved-projects-delete-confirm");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textOf(dialog, "saved-projects-delete-title"), QStringLiteral("৩টি প্রজেক্ট মুছবেন?"));
    EXPECT_EQ(textOf(dialog, "saved-projects-delete-text"),
              QStringLiteral("বাছাই করা প্রজেক্টগুলো কম্পিউটার থেকে স্থায়ীভাবে মুছে যাবে।"));
    findByKey<PanelButton>(dialog, "saved-projects-delete-ok")->click();
    ASSERT_TRUE(pumpUntil([&] { return source->listCalls > listsBefore; }));
    settle();
    // One after the other, in list order.
    EXPECT_EQ(source->deleted,
              (std::vector<QString>{"file:///projects/p1.qmk", "file:///projects/p3.qmk",
                                    "file:///projects/p4.qmk"}));
    // When something fails the message counts the failures, one here, and does not mention the two
    // that went.
    EXPECT_EQ(w.messageText(), QStringLiteral("১টি প্রজেক্ট মোছা যায়নি"));
    EXPECT_FALSE(state(panel).selecting());
    EXPECT_TRUE(state(panel).selection().empty());
    // Of four projects p1 and p4 are gone. The refused p3 is back in the list beside p2, which was
    // not ticked, and is no longer selected.
    EXPECT_EQ(rowsOf(panel).size(), 2u);
    EXPECT_EQ(textOf(panel, "saved-projects-title"), QStringLiteral("সংরক্ষিত প্রজেক্ট (২)"));
}

TEST_F(StartPanelTest, DeletingOneNamesItAndReportsSuccess) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(2));
    auto* panel = show(source);
    QWidget* second = rowAt(panel, 1);
    ASSERT_NE(second, nullptr);
    QTest::mouseClick(second, Qt::RightButton, Qt::NoModifier, second->rect().center());
    settle();
    findByKey<PanelButton>(panel, "saved-projects-delete")->click();
    settle();
    auto* dialog = findByKey<QWidget>(w.window.get(), "saved-projects-delete-confirm");
    ASSERT_NE(dialog, nullptr);
    // For a single project the title gives no count and the text names the project instead, with
    // its own ASCII digit left as it is.
    EXPECT_EQ(textOf(dialog, "saved-projects-delete-title"), QStringLiteral("প্রজেক্টটি মুছবেন?"));
    EXPECT_EQ(textOf(dialog, "saved-projects-delete-text"),
              QStringLiteral("“প্রজেক্ট 2” কম্পিউটার থেকে স্থায়ীভাবে মুছে যাবে।"));
    findByKey<PanelButton>(dialog, "saved-projects-delete-ok")->click();
    // One row is left only after the deletion and the reload that follows it.
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(panel).size() == 1; }));
    EXPECT_EQ(w.messageText(), QStringLiteral("১টি প্রজেক্ট মুছে ফেলা হয়েছে"));
}

// The panel's counts are written in Bengali digits even when the user shows numbers in English
// digits: the title, the footer, the selection line, the confirmation and the message.
TEST_F(StartPanelTest, ItsCountsAreInBengaliDigitsWhateverTheDigitSetting) {
    // Set before the panel is built, so its first texts are already made under the English
    // setting.
    MeasurePreferences english;
    english.digits = DigitStyle::english;
    appMeasurePreferences().setValue(english);
    auto source = std::make_shared<MemoryProjects>(projectsNamed(12));
    StartPanelConfig config;
    config.displayLimit = 5;
    config.onShowAll = [] {};
    auto* panel = show(source, config);
    EXPECT_EQ(textOf(panel, "saved-projects-title"), QStringLiteral("সংরক্ষিত প্রজেক্ট (১২)"));
    auto* more = findByKey<PanelButton>(panel, "saved-projects-more");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("আরও দেখুন (১২টি প্রজেক্ট)"));
    findByKey<PanelButton>(panel, "saved-projects-select")->click();
    settle();
    // Two are ticked, so the selection line, the confirmation title and the final message all have
    // a number to write.
    for (std::size_t i : {0u, 1u}) {
        ASSERT_TRUE(tapRow(panel, i));
        settle();
    }
    EXPECT_EQ(textOf(panel, "saved-projects-selected-count"),
              QStringLiteral("সব বাছুন · ২টি বাছাই"));
    findByKey<PanelButton>(panel, "saved-projects-delete")->click();
    settle();
    auto* dialog = findByKey<QWidget>(w.window.get(), "saved-projects-delete-confirm");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textOf(dialog, "saved-projects-delete-title"), QStringLiteral("২টি প্রজেক্ট মুছবেন?"));
    findByKey<PanelButton>(dialog, "saved-projects-delete-ok")->click();
    // The storage records a deletion before the panel gets its answer, so the count alone would
    // end the wait too early. The message has to be there as well.
    ASSERT_TRUE(
        pumpUntil([&] { return source->deleted.size() == 2 && !w.messageText().isEmpty(); }));
    EXPECT_EQ(w.messageText(), QStringLiteral("২টি প্রজেক্ট মুছে ফেলা হয়েছে"));
}

TEST_F(StartPanelTest, CancellingTheConfirmationDeletesNothing) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(2));
    auto* panel = show(source);
    QWidget* first = rowAt(panel, 0);
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(first, Qt::RightButton, Qt::NoModifier, first->rect().center());
    settle();
    findByKey<PanelButton>(panel, "saved-projects-delete")->click();
    settle();
    auto* dialog = findByKey<QWidget>(w.window.get(), "saved-projects-delete-confirm");
    ASSERT_NE(dialog, nullptr);
    // Cancelling closes the dialog and nothing more: the user is still selecting, with the same
    // project ticked.
    findByKey<PanelButton>(dialog, "saved-projects-delete-cancel")->click();
    settle();
    EXPECT_TRUE(source->deleted.empty());
    EXPECT_TRUE(state(panel).selecting());
    EXPECT_EQ(state(panel).selection().size(), 1u);
}

TEST_F(StartPanelTest, RevisionOrAnotherStorageReloadsButAnEqualStorageDoesNot) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(2), "/home/a/Quillmark");
    auto* panel = show(source);
    EXPECT_EQ(source->listCalls, 1);
    StartPanelConfig config = panel->config();
    // A different object with five projects, but equal by location. Were it loaded, five rows
    // would show, so two rows prove that the panel compares storages with sameStorageAs() and not
    // by pointer.
    config.storage = std::make_shared<MemoryProjects>(projectsNamed(5), "/home/a/Quillmark");
    panel->setConfig(config);
    settle();
    EXPECT_EQ(rowsOf(panel).size(), 2u);  // the same location: no reload

    // The revision changes and the storage does not differ, so this reload comes from the number
    // alone. The count of two below is the first load and this one.
    config.revision = 1;
    config.storage = source;
    source->items = projectsNamed(3);
    panel->setConfig(config);
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(panel).size() == 3; }));
    EXPECT_EQ(source->listCalls, 2);

    // Here the revision stays at 1 and the location is new, so it is the storage that brings the
    // reload.
    auto other = std::make_shared<MemoryProjects>(projectsNamed(4), "/media/usb/Quillmark");
    config.storage = other;
    panel->setConfig(config);
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(panel).size() == 4; }));
    EXPECT_EQ(other->listCalls, 1);
}

TEST_F(StartPanelTest, AReloadDropsSelectedProjectsThatAreGone) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(3));
    auto* panel = show(source);
    findByKey<PanelButton>(panel, "saved-projects-select")->click();
    settle();
    ASSERT_TRUE(tapRow(panel, 0));
    settle();
    ASSERT_TRUE(tapRow(panel, 1));
    settle();
    // Project 1 is ticked and now disappears from the storage, as if it had been deleted
    // elsewhere. The reload keeps the ticks of projects still listed, which leaves p2, and
    // selecting goes on.
    source->items.erase(source->items.begin());
    StartPanelConfig config = panel->config();
    config.revision = 7;
    panel->setConfig(config);
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(panel).size() == 2; }));
    EXPECT_EQ(state(panel).selection(), (std::set<QString>{"file:///projects/p2.qmk"}));
    EXPECT_TRUE(state(panel).selecting());

    // With no projects left there is nothing to select, so the panel leaves that state by itself.
    source->items.clear();
    config.revision = 8;
    panel->setConfig(config);
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(panel).empty(); }));
    settle();
    EXPECT_FALSE(state(panel).selecting());  // an empty list ends selecting
}

TEST_F(StartPanelTest, LeadingRowsStandAboveTheProjectsInAScrollingList) {
    auto source = std::make_shared<MemoryProjects>(projectsNamed(8));
    auto* leading =
        new StartPanelRecentItem(glyphIcon(KitGlyph::document), QStringLiteral("অসমাপ্ত"), QString(),
                                 QStringLiteral("চালিয়ে যান"), [] {});
    StartPanelConfig config;
    config.leadingRows = {leading};
    // Eight rows and the leading one share a list of fixed height, which scrolls within it instead
    // of growing the panel.
    config.listHeight = 240;
    auto* panel = show(source, config);
    auto* scroll = findByKey<QScrollArea>(panel, "saved-projects-scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->height(), 240);
    const auto rows = rowsOf(panel);
    // The leading row does not carry a project's object name, so it is not among the eight.
    ASSERT_EQ(rows.size(), 8u);
    // Both places are taken in the scrolled content, so the comparison holds wherever the list is
    // scrolled to.
    EXPECT_LT(leading->mapTo(scroll->widget(), QPoint()).y(),
              rows[0]->mapTo(scroll->widget(), QPoint()).y());
}

TEST_F(StartPanelTest, LeadingRowsGoWithAPanelThatWasNeverShown) {
    // A start card rebuilt at once, or a tool closed before its panel was first laid out: the
    // rows it was handed go with the panel instead of staying behind as windows of their own.
    const auto windows = [] { return QApplication::topLevelWidgets().size(); };
    // A widget without a parent is a top-level one, so a row left behind would raise this number.
    // The fixture's own window is already counted in it.
    const qsizetype before = windows();
    // QPointer turns null when its widget is deleted, which lets the end of the test ask about
    // rows it no longer owns.
    QPointer<QWidget> first =
        new StartPanelRecentItem(glyphIcon(KitGlyph::document), QStringLiteral("অসমাপ্ত"), QString(),
                                 QStringLiteral("চালিয়ে যান"), [] {});
    QPointer<QWidget> second =
        new StartPanelRecentItem(glyphIcon(KitGlyph::document), QStringLiteral("আরেকটি"), QString(),
                                 QStringLiteral("চালিয়ে যান"), [] {});
    StartPanelConfig config;
    config.storage = std::make_shared<MemoryProjects>(projectsNamed(2));
    config.leadingRows = {first};
    auto* panel = new StartPanel(config);
    // The panel becomes the parent in its constructor, without waiting to be laid out. From then
    // on Qt deletes the row with the panel.
    EXPECT_EQ(first->parentWidget(), panel);
    config.leadingRows = {second};
    // New rows are taken over at once as well. The row they replace must not show up as a window,
    // and it too has to be gone by the time the panel is.
    panel->setConfig(config);
    EXPECT_EQ(second->parentWidget(), panel);
    EXPECT_FALSE(first->isVisible());
    // The panel was not placed in the window, so nothing else owns it and the test deletes it
    // itself.
    delete panel;
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(windows(), before);
}
