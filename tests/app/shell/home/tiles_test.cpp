// Tool tiles and the home grid: the status chip, the pin button, the visible order under tool
// statuses, hidden and maintenance tools, and pinning through the real per-user list with the
// file compared literally.
#include <QLabel>
#include <QToolButton>

#include "framework/keys.h"
#include "home_test_support.h"
#include "shell/home/home_tool_grid.h"
#include "shell/home/tool_tile.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::HomeTestBase;
using quillmark::testing::pumpTurns;
using quillmark::testing::settleFuture;

namespace {

// The flags are positional: maintenance, new, hidden, enabled, removed. The defaults describe a
// tool that is shown and switched on, so a call names flags only as far as the last one that
// differs; `status(false, false, false, true, true)` is a removed tool that is otherwise ordinary.
ToolStatus status(bool maintenance, bool isNew, bool hidden = false, bool enabled = true,
                  bool removed = false) {
    ToolStatus s;
    s.maintenance = maintenance;
    s.isNew = isNew;
    s.hidden = hidden;
    s.enabled = enabled;
    s.removed = removed;
    return s;
}

std::vector<std::string> slugsOf(const std::vector<ToolCatalogEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.slug);
    return out;
}

// Four catalogue entries standing for a, b, c, d.
std::vector<ToolCatalogEntry> four() {
    auto all = allCatalogEntries();
    return {all.at(0), all.at(1), all.at(2), all.at(3)};
}

}  // namespace

TEST(ToolStatusChipRule, FollowsTheStatusInOrder) {
    struct Case {
        std::optional<ToolStatus> status;
        std::optional<ToolStatusBadge> chip;
    };
    // The table fixes the precedence. Maintenance wins over new, even for a tool that is switched
    // off. Without maintenance, a tool that is hidden, switched off or removed gets no chip
    // although it is marked new. The new chip is left for a tool that is shown and enabled, and an
    // absent status gives no chip at all.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt},
        {status(true, true), ToolStatusBadge::maintenance},
        {status(true, false, false, false), ToolStatusBadge::maintenance},
        {status(false, true, true), std::nullopt},
        {status(false, true, false, false), std::nullopt},
        {status(false, true, false, true, true), std::nullopt},
        {status(false, true), ToolStatusBadge::isNew},
        {status(false, false), std::nullopt}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(toolStatusBadgeOf(cases[i].status), cases[i].chip) << "case " << i;
    }
}

class ToolTileTest : public HomeTestBase {};

TEST_F(ToolTileTest, ShowsTheChipOrOpenAndNamesThePinAction) {
    const ToolCatalogEntry entry = allCatalogEntries().at(0);
    int presses = 0;
    int pins = 0;
    // The two callbacks count separately, so a press that reached the wrong one would show up in
    // the other counter. The `true` between them is the pinned state, which decides whether the
    // pin button offers to unpin or to pin.
    ToolTile pinned(
        entry, [&] { ++presses; }, true, [&] { ++pins; }, ToolStatusBadge::maintenance,
        QStringLiteral("home-tool-x"));
    pinned.resize(200, 178);
    pinned.show();
    auto* chip = findByKey<ToolStatusChip>(&pinned, QStringLiteral("tool-status-maintenance"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), QStringLiteral("রক্ষণাবেক্ষণ"));
    // The chip takes the place of the open label: a tile with a status badge has no
    // "tool-tile-open" child, and a tile without one, such as `plain` below, has it.
    EXPECT_EQ(findByKey<QLabel>(&pinned, QStringLiteral("tool-tile-open")), nullptr);
    EXPECT_EQ(pinned.pinButton()->toolTip(), entry.title + QStringLiteral(" আনপিন করুন"));

    // The pin press toggles the pin and does not open the tool.
    pinned.pinButton()->click();
    EXPECT_EQ(pins, 1);
    EXPECT_EQ(presses, 0);
    pinned.press();
    EXPECT_EQ(presses, 1);

    ToolTile plain(entry, {}, false, {}, std::nullopt);
    auto* open = findByKey<QLabel>(&plain, QStringLiteral("tool-tile-open"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("খুলুন"));
    EXPECT_EQ(plain.pinButton()->toolTip(), entry.title + QStringLiteral(" পিন করুন"));
    ToolTile fresh(entry, {}, false, {}, ToolStatusBadge::isNew);
    auto* newChip = findByKey<ToolStatusChip>(&fresh, QStringLiteral("tool-status-isNew"));
    ASSERT_NE(newChip, nullptr);
    EXPECT_EQ(newChip->text(), QStringLiteral("নতুন"));
}

// The pin button stands 2 pixels in from the tile's top and right edges, a 48 x 48 target with
// its 18-pixel icon in the middle, over the empty end of the top row beside the badge.
TEST_F(ToolTileTest, ThePinStandsTwoInFromTheTopRightCorner) {
    const ToolCatalogEntry entry = allCatalogEntries().at(0);
    ToolTile tile(entry, {}, false, {}, std::nullopt);
    for (const int width : {180, 240}) {
        SCOPED_TRACE(width);
        tile.resize(width, 178);
        tile.show();
        pumpTurns();
        const QRect pin = tile.pinButton()->geometry();
        // The x position follows from the button's width plus the inset: 48 + 2 = 50. At width 180
        // the button starts at 130 and ends at 178, two pixels short of the edge; at 240 it starts
        // at 190. Two widths are tried so that a fixed x position could not pass.
        EXPECT_EQ(pin, QRect(width - 50, 2, 48, 48));
        // The search is limited to direct children, so the count of one proves that the icon is
        // the button's sole child widget and `front()` is that icon.
        const QList<QWidget*> icons =
            tile.pinButton()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(icons.size(), 1);
        // A child's geometry is relative to its parent, here the button, so it is moved by the
        // button's corner into tile coordinates before the centres are compared. The margin is (48
        // - 18) / 2 = 15 pixels on each side.
        const QRect icon = icons.front()->geometry().translated(pin.topLeft());
        EXPECT_EQ(icon.center(), pin.center());
        EXPECT_EQ(icon.size(), QSize(18, 18));
    }
}

class HomeGridTest : public HomeTestBase {};

TEST_F(HomeGridTest, VisibleOrderFollowsStatusOrderWithTiesInCatalogueOrder) {
    const auto entries = four();
    const std::string a = entries[0].slug, b = entries[1].slug, c = entries[2].slug,
                      d = entries[3].slug;
    ToolStatus withOrder5;
    withOrder5.order = 5;
    ToolStatus noOrder;
    // a and c share order 5, so the tie falls back to the catalogue and a comes first. b has a
    // status but no order and goes after the ordered ones, although the catalogue puts it before
    // c. d is hidden and gets no tile. The result is a, c, b.
    toolStatusService().setStatuses(
        {{a, withOrder5}, {b, noOrder}, {c, withOrder5}, {d, status(false, false, true)}});
    HomeToolGrid grid(entries, false, {}, toolStatusService());
    EXPECT_EQ(slugsOf(grid.shownEntries()), (std::vector<std::string>{a, c, b}));
    EXPECT_EQ(findByKey<ToolTile>(&grid, QStringLiteral("home-tool-") + QString::fromStdString(d)),
              nullptr);
}

TEST_F(HomeGridTest, WithoutStatusesEveryToolShowsInCatalogueOrderAndMaintenanceStays) {
    const auto all = allCatalogEntries();
    HomeToolGrid grid(all, false, {}, toolStatusService());
    EXPECT_EQ(slugsOf(grid.shownEntries()), slugsOf(all));
    for (const auto& entry : all) {
        EXPECT_NE(findByKey<ToolTile>(
                      &grid, QStringLiteral("home-tool-") + QString::fromStdString(entry.slug)),
                  nullptr)
            << entry.slug;
    }
    // Statuses arriving later rebuild the grid: removed and switched-off tools go, a tool
    // under maintenance stays with its chip.
    toolStatusService().setStatuses({{all[0].slug, status(true, false)},
                                     {all[1].slug, status(false, false, false, true, true)},
                                     {all[2].slug, status(false, false, false, false)}});
    // No event-loop turn is pumped between setting the statuses and these checks, so the grid has
    // to apply the change synchronously. Two of the three statuses take a tool away, hence the
    // size less two.
    auto shown = slugsOf(grid.shownEntries());
    EXPECT_EQ(shown.size(), all.size() - 2);
    EXPECT_EQ(shown.front(), all[0].slug);
    // The tile is looked up after the statuses changed, since a rebuild may replace the tile
    // widgets and a pointer taken earlier could be stale.
    ToolTile* kept = grid.tileFor(all[0].slug);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(findByKey<ToolStatusChip>(kept, QStringLiteral("tool-status-maintenance")), nullptr);
    EXPECT_EQ(grid.tileFor(all[1].slug), nullptr);
    EXPECT_EQ(grid.tileFor(all[2].slug), nullptr);
}

TEST_F(HomeGridTest, PinningThroughTheTilesWritesTheFileAndFiltersInVisibleOrder) {
    const auto entries = four();
    const std::string a = entries[0].slug, c = entries[2].slug;
    HomeGridActions actions;
    // The grid only reports the press; this callback carries it to the shared per-user list. Both
    // grids below get the same actions, so a pin made in one has to reach the other through that
    // list.
    actions.togglePin = [](const std::string& slug) { toggleToolPin(slug); };
    std::vector<std::string> opened;
    actions.open = [&opened](const ToolCatalogEntry& entry) { opened.push_back(entry.slug); };
    HomeToolGrid all(entries, false, actions, toolStatusService());
    // The `true` limits this grid to pinned tools, so it starts empty while `all` shows every one
    // of the four.
    HomeToolGrid pinned(entries, true, actions, toolStatusService());
    EXPECT_TRUE(pinned.isEmpty());

    // Pin c, then a: the file keeps the order of pinning, the pinned grid the visible order.
    all.tileFor(c)->pinButton()->click();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return pinnedTools().value().size() == 1; }));
    all.tileFor(a)->pinButton()->click();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return pinnedTools().value().size() == 2; }));
    pumpTurns();
    // The text is compared as a whole, so the brackets, the quotes and the comma without a space
    // are part of what is checked, as well as the order c, a.
    EXPECT_EQ(read(toolFavoritesFile), "[\"" + c + "\",\"" + a + "\"]");
    EXPECT_EQ(slugsOf(pinned.shownEntries()), (std::vector<std::string>{a, c}));
    EXPECT_TRUE(all.tileFor(a)->pinned());
    EXPECT_FALSE(all.tileFor(entries[1].slug)->pinned());

    // Unpinning c leaves a alone, in memory and in the file.
    pinned.tileFor(c)->pinButton()->click();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return pinnedTools().value().size() == 1; }));
    pumpTurns();
    EXPECT_EQ(read(toolFavoritesFile), "[\"" + a + "\"]");
    EXPECT_EQ(slugsOf(pinned.shownEntries()), (std::vector<std::string>{a}));

    // A tap on a tile opens that tool.
    all.tileFor(entries[1].slug)->press();
    // The list holds this one slug although three pin buttons were clicked before, so none of
    // those clicks opened a tool.
    EXPECT_EQ(opened, (std::vector<std::string>{entries[1].slug}));
}

TEST_F(HomeGridTest, GridColumnsAndTileHeightFollowTheWindow) {
    const auto all = allCatalogEntries();
    HomeToolGrid compact(all, false, {}, toolStatusService());
    compact.resize(500, 800);
    compact.show();
    pumpTurns();
    EXPECT_EQ(compact.columns(), 2);
    // Compact tiles stand alone; wider windows wrap them in the hover lift.
    EXPECT_EQ(findByKey<QWidget>(&compact, QStringLiteral("home-tool-lift-") +
                                               QString::fromStdString(all[0].slug)),
              nullptr);
    // This is a division by two rounded up, so an odd last tool still gets a row. With 7 tools it
    // gives 4 rows, and the height is 4 * 178 + 3 * 12 = 748: the 12-pixel gap stands between
    // rows, not after the last.
    const int rows = static_cast<int>((all.size() + 1) / 2);
    EXPECT_EQ(compact.heightForWidth(500), rows * 178 + (rows - 1) * 12);

    HomeToolGrid wide(all, false, {}, toolStatusService());
    wide.resize(1300, 800);
    wide.show();
    pumpTurns();
    EXPECT_EQ(wide.columns(), 6);
    EXPECT_NE(findByKey<QWidget>(
                  &wide, QStringLiteral("home-tool-lift-") + QString::fromStdString(all[0].slug)),
              nullptr);
    wide.resize(1100, 800);
    pumpTurns();
    EXPECT_EQ(wide.columns(), 5);
}

#include "framework/media_settings.h"

namespace {

TEST_F(HomeGridTest, TilesGrowWithTheTextScaleAboveOneAndFollowItsChanges) {
    struct Case {
        double scale;
        int tileHeight;
    };
    // The heights fit 178 + 112 * (scale - 1): 1.5 gives 234 and 2.0 gives 290. Below 1 the height
    // stays at 178. The scales go up, down and up again, so the tiles also have to shrink back
    // when the scale falls.
    const Case cases[] = {{1.5, 234}, {0.9, 178}, {1.0, 178}, {2.0, 290}};
    QWidget window;
    window.resize(1300, 900);
    framework::MediaSettings media;
    media.size = QSizeF(1300, 900);
    framework::MediaSettingsHost host(&window, media);
    const auto all = allCatalogEntries();
    auto* grid = new HomeToolGrid(all, false, {}, toolStatusService(), &window);
    grid->setGeometry(0, 0, 1180, 800);
    window.show();
    pumpTurns();
    ASSERT_EQ(grid->columns(), 6);
    // Rounded up for the six columns asserted above: 13 tools would give (13 + 5) / 6 = 3 rows.
    const int rows = static_cast<int>((all.size() + 5) / 6);
    const QString firstLift =
        QStringLiteral("home-tool-lift-") + QString::fromStdString(all[0].slug);
    for (const Case& c : cases) {
        media.textScale = c.scale;
        host.setValue(media);
        // The lift is looked up afresh for each scale, as a change may rebuild the tiles. Nothing
        // is pumped after `setValue`, so the new height must already be in place when the call
        // returns.
        EXPECT_EQ(findByKey<QWidget>(grid, firstLift)->height(), c.tileHeight) << c.scale;
        EXPECT_EQ(grid->heightForWidth(1180), rows * c.tileHeight + (rows - 1) * 12) << c.scale;
    }
}

}  // namespace

#include <QAccessible>

#include "shell/kits/press_scale_tile.h"

namespace {

TEST_F(ToolTileTest, AssistiveTechnologySeesOneButtonNamedByTitleAndSubtitle) {
    const ToolCatalogEntry entry = allCatalogEntries().at(1);
    int presses = 0;
    ToolTile tile(
        entry, [&] { ++presses; }, false, {}, std::nullopt, QStringLiteral("home-tool-y"));
    tile.resize(200, 178);
    tile.show();
    pumpTurns();
    // The accessible button is the card inside the tile, not the tile itself, so the node is asked
    // for on the card. The pin sits outside the card, which is why it can remain a button of its
    // own.
    auto* card = tile.findChild<PressScaleTile*>();
    ASSERT_NE(card, nullptr);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), entry.title + QStringLiteral(", ") + entry.subtitle);
    // The title, subtitle and "খুলুন" drawn on the card are not separate nodes.
    EXPECT_EQ(node->childCount(), 0);
    ASSERT_NE(node->actionInterface(), nullptr);
    // The press runs through the accessibility interface without any mouse event, and must reach
    // the same callback that a tap on the tile does.
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(presses, 1);
    // The pin stays its own button beside the card.
    QAccessibleInterface* pin = QAccessible::queryAccessibleInterface(tile.pinButton());
    EXPECT_EQ(pin->text(QAccessible::Name), entry.title + QStringLiteral(" পিন করুন"));
}

}  // namespace
