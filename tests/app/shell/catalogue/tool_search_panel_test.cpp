// The tool search panel: matching as the user types, the count line, the empty result, the
// pin state of the tiles, the dialog's columns and size, and opening the panel.

#include "program/tool_search_panel.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>

#include "catalogue_fixture.h"
#include "shell/catalogue/catalogue_widgets.h"
#include "shell/catalogue/search_field.h"
#include "shell/home/tool_tile.h"
#include "shell/kits/press_scale_tile.h"
#include "tests/app/shell/panels/kit_test_support.h"

namespace quillmark {
namespace {

using testing::KitWindow;
using testing::pumpTurns;
using testing::statusWith;

// Places a ToolSearchPanel over its own status service and pin list. `pinned` is both store and
// signal: env.pinned reads it, togglePin writes it, and pinnedChanged lets the panel follow it, so
// a click on a pin comes back to the panel as a change.
struct SearchFixture {
    explicit SearchFixture(bool inDialog = false) : pinned(std::vector<std::string>{}) {
        ToolSearchEnvironment env;
        env.status = &status;
        env.allEntries = testing::fixtureEntries();
        env.openTool = [this](QWidget*, const ToolCatalogEntry& entry) {
            opened.push_back(entry.slug);
        };
        env.pinned = [this] { return pinned.value(); };
        // Works on a copy and hands it back through setValue, the step that tells the listeners;
        // editing the stored list in place would leave the tiles as they were. A new slug goes to
        // the end, so the list keeps the order of pinning.
        env.togglePin = [this](const std::string& slug) {
            std::vector<std::string> next = pinned.value();
            auto found = std::find(next.begin(), next.end(), slug);
            if (found == next.end()) {
                next.push_back(slug);
            } else {
                next.erase(found);
            }
            pinned.setValue(next);
        };
        env.pinnedChanged = &pinned;
        panel = window.place(new ToolSearchPanel(inDialog, nullptr, env), true);
    }

    void type(const QString& text) {
        panel->searchField()->lineEdit()->setText(text);
        pumpTurns();
    }

    // This and `pinned` come before `window` because the panel listens to both: in reverse order
    // of destruction the window and its panel go first.
    ToolStatusService status;
    framework::ValueNotifier<std::vector<std::string>> pinned;
    KitWindow window;
    ToolSearchPanel* panel = nullptr;
    std::vector<std::string> opened;
};

TEST(ToolSearchPanel, NarrowsAsTheUserTypesAndCountsTheTiles) {
    SearchFixture search;
    // With no query the line counts the whole catalogue; once something is typed it counts the
    // tiles listed.
    EXPECT_EQ(search.panel->countText(), QStringLiteral("সব টুল (6টি)"));
    search.type(QStringLiteral("  PdF "));
    // One tool matches by its title, the other by its subtitle, and they keep their catalogue
    // order.
    EXPECT_EQ(search.panel->listedSlugs(), (std::vector<std::string>{"print-pdf", "map-export"}));
    EXPECT_EQ(search.panel->countText(), QStringLiteral("2টি পাওয়া গেছে"));
    search.type(QStringLiteral("ভাগ"));
    EXPECT_EQ(search.panel->listedSlugs(), (std::vector<std::string>{"partition", "share-calc"}));
}

TEST(ToolSearchPanel, NoMatchShowsTheEmptyTextAndZero) {
    SearchFixture search;
    search.type(QStringLiteral("কম্পাস"));
    // The empty text has to come with an empty list and a count of 0, so tiles of the earlier
    // result cannot remain beside it.
    EXPECT_TRUE(search.panel->listedSlugs().empty());
    EXPECT_EQ(search.panel->countText(), QStringLiteral("0টি পাওয়া গেছে"));
    auto* empty = framework::findByKey<QLabel>(search.panel, "tool-search-empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("কোনো টুল পাওয়া যায়নি"));
}

TEST(ToolSearchPanel, AHiddenToolLeavesTheGridButNotTheTotal) {
    SearchFixture search;
    search.status.setStatuses({{"map-splice", statusWith(true, false, std::nullopt)}});
    pumpTurns();
    // The grid follows the status while the panel is open and drops to 5, but the total comes from
    // env.allEntries, which still holds 6.
    EXPECT_EQ(search.panel->listedSlugs().size(), 5u);
    EXPECT_EQ(search.panel->countText(), QStringLiteral("সব টুল (6টি)"));
}

TEST(ToolSearchPanel, PinningRedrawsTheTileAndKeepsTheQuery) {
    SearchFixture search;
    search.type(QStringLiteral("map"));
    auto* pin = framework::findByKey<QToolButton>(search.panel, "tool-pin-map-splice");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->toolTip(), QStringLiteral("Map Splice পিন করুন"));
    pin->click();
    pumpTurns();
    EXPECT_EQ(search.pinned.value(), (std::vector<std::string>{"map-splice"}));
    // Pinning rebuilds tiles, so the query is checked in both places that hold it, the panel and
    // its field.
    EXPECT_EQ(search.panel->query(), QStringLiteral("map"));
    EXPECT_EQ(search.panel->searchField()->text(), QStringLiteral("map"));
    // The lookup may also return the button from before the pinning, so the old pointer is not
    // reused and hidden buttons are skipped. The tooltip must now offer to unpin.
    QToolButton* redrawn = nullptr;
    for (auto* button : framework::findAllByKey<QToolButton>(search.panel, "tool-pin-map-splice")) {
        if (button->isVisibleTo(search.panel)) redrawn = button;
    }
    ASSERT_NE(redrawn, nullptr);
    EXPECT_EQ(redrawn->toolTip(), QStringLiteral("Map Splice আনপিন করুন"));
}

TEST(ToolSearchPanel, ChoosingATileOnThePageOpensItFromThePanel) {
    SearchFixture search;
    search.type(QStringLiteral("partition"));
    auto* tile = framework::findByKey<QWidget>(search.panel, "search-tool-partition");
    ASSERT_NE(tile, nullptr);
    // Each result is the tool tile of the home grid, pressed where the user presses it.
    ASSERT_NE(qobject_cast<ToolTile*>(tile), nullptr);
    // The key is on the outer tile, but the press is handled by the PressScaleTile inside it, so
    // the tap goes there.
    auto* card = tile->findChild<PressScaleTile*>();
    ASSERT_NE(card, nullptr);
    testing::tap(card);
    EXPECT_EQ(search.opened, (std::vector<std::string>{"partition"}));
    EXPECT_EQ(search.panel->columns(), 2);
}

TEST(ToolSearchPanel, DialogColumnsAndHeightFollowTheWindow) {
    struct Case {
        double width;
        int columns;
    };
    // The columns stay between 2 and 4: a width of 2000 gets no more than 1000 does, and 300 no
    // fewer than 600.
    for (const Case c : {Case{1000, 4}, Case{800, 3}, Case{600, 2}, Case{2000, 4}, Case{300, 2}}) {
        EXPECT_EQ(searchDialogColumns(c.width), c.columns) << c.width;
    }
    // The height has limits of its own: 300 still gives 360, more than was passed in, while going
    // from 800 to 1200 adds just 80.
    EXPECT_EQ(searchDialogMaxHeight(300), 360);
    EXPECT_EQ(searchDialogMaxHeight(800), 680);
    EXPECT_EQ(searchDialogMaxHeight(1200), 760);
}

TEST(ToolSearchPanel, OpensAsADialogOnWideWindowsAndAsAPageOnCompactOnes) {
    {
        // Each window has a block of its own, so the first is destroyed before the second is made.
        // A width of 1000 gives the dialog 4 columns, as in the table above.
        KitWindow window(QSize(1000, 800));
        auto done = openToolSearch(window.page);
        pumpTurns(10);
        auto* dialog = framework::findByKey<QWidget>(window.window.get(), "search-panel");
        ASSERT_NE(dialog, nullptr);
        auto* panel =
            framework::findByKey<ToolSearchPanel>(window.window.get(), "tool-search-panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->inDialog());
        EXPECT_EQ(panel->columns(), 4);
        auto* close = framework::findByKey<QToolButton>(panel, "search-panel-close");
        ASSERT_NE(close, nullptr);
        close->click();
        // The future completes when the panel is closed, so a caller can wait for it. Both ways
        // out are tested: the close button here and the navigator's pop below.
        EXPECT_TRUE(testing::pumpUntil([&] { return done.isCompleted(); }));
    }
    {
        KitWindow window(QSize(500, 800));
        auto done = openToolSearch(window.page);
        pumpTurns(10);
        auto* panel =
            framework::findByKey<ToolSearchPanel>(window.window.get(), "tool-search-panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->inDialog());
        // On a page the panel has no close button; leaving is up to the navigator.
        EXPECT_EQ(framework::findByKey<QToolButton>(panel, "search-panel-close"), nullptr);
        window.navigator->pop();
        EXPECT_TRUE(testing::pumpUntil([&] { return done.isCompleted(); }));
    }
}

TEST(ToolSearchPanel, StartsWithAnEmptyQueryAndStopsFollowingWhenClosed) {
    SearchFixture search;
    EXPECT_TRUE(search.panel->query().isEmpty());
    EXPECT_TRUE(search.panel->searchField()->lineEdit()->text().isEmpty());
    // The panel follows two sources, the status service and the pin list, and has to let go of
    // both. Deleting it directly makes the counts readable at once; a listener left on either
    // would be called for a panel that is gone.
    EXPECT_GE(search.status.listenerCount(), 1u);
    EXPECT_GE(search.pinned.listenerCount(), 1u);
    delete search.panel;
    search.panel = nullptr;
    EXPECT_EQ(search.status.listenerCount(), 0u);
    EXPECT_EQ(search.pinned.listenerCount(), 0u);
}

}  // namespace
}  // namespace quillmark
