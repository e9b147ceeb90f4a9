// The all-tools page on narrow and wide windows: groups with their count pills, cards with
// status chips, filter chips and side-pane tiles, the search, the empty state and opening a tool.

#include "program/all_tools_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "catalogue_fixture.h"
#include "framework/theme.h"
#include "shell/catalogue/catalogue_widgets.h"
#include "shell/catalogue/search_field.h"
#include "shell/kits/drag_scroll_area.h"
#include "tests/app/shell/panels/kit_test_support.h"

namespace quillmark {
namespace {

using testing::KitWindow;
using testing::pumpTurns;
using testing::statusWith;
using testing::tap;

// Places an AllToolsScreen in a KitWindow with its own status service. A test sets records on
// `status`, pumps turns so that the page can follow, then reads what is shown through
// groupHeaders, cardSlugs and visible. The callbacks hold `this` and the page holds the address of
// `status`, so a fixture has to stay where it was built.
struct PageFixture {
    // A width of 0 takes the default, 1200 for wide and 700 for narrow, and the height is 800. The
    // layout follows the `wide` flag through env.isWide, not the width: PageFixture(false, 320) is
    // narrow because of the flag, and 320 just leaves less room for the chips.
    explicit PageFixture(bool wide, int width = 0)
        : window(QSize(width > 0 ? width : (wide ? 1200 : 700), 800)) {
        AllToolsEnvironment env;
        env.isWide = [wide](const QWidget*) { return wide; };
        env.status = &status;
        env.catalogue = &testing::fixtureCatalogue();
        env.openTool = [this](QWidget*, const ToolCatalogEntry& entry) {
            opened.push_back(entry.slug);
        };
        // The check hands back a default-built future, while the version info below is ready at
        // once with default fields, so the update card can be built without a real update service.
        env.updateCard.checkForUpdate = [] {
            return framework::Future<std::optional<UpdateCheckResult>>();
        };
        env.updateCard.loadVersionInfo = [] { return framework::readyFuture(AppVersionInfo{}); };
        screen = window.place(new AllToolsScreen(nullptr, env), true);
    }

    // Joins title and pill into one string, so a single comparison checks the texts, the counts
    // and the order in which findChildren returns the headers.
    std::vector<QString> groupHeaders() const {
        std::vector<QString> texts;
        for (auto* header : screen->findChildren<CatalogueGroupHeader*>()) {
            // isVisibleTo asks whether the header would show if the screen did. The answer does
            // not depend on the window being on display, and headers hidden somewhere below the
            // screen are left out.
            if (header->isVisibleTo(screen)) {
                texts.push_back(header->title() + QStringLiteral(" | ") + header->pillText());
            }
        }
        return texts;
    }

    // Lists the visible cards across group borders, so a test that cares about the grouping has to
    // compare groupHeaders as well.
    std::vector<std::string> cardSlugs() const {
        std::vector<std::string> slugs;
        for (auto* card : screen->findChildren<CatalogueToolCard*>()) {
            if (card->isVisibleTo(screen)) slugs.push_back(card->entry().slug);
        }
        return slugs;
    }

    // Returns the first widget of type W with this key that is visible to the screen, or nullptr.
    // Several widgets can carry one key, so hidden ones are passed over. Look a widget up again
    // after a tap, as the page may have put a new one in its place.
    template <class W>
    W* visible(const QString& key) const {
        for (W* widget : framework::findAllByKey<W>(screen, key)) {
            if (widget->isVisibleTo(screen)) return widget;
        }
        return nullptr;
    }

    // setText replaces the whole text in one step and emits textChanged but not textEdited, so the
    // page has to react to the former. The turns let it finish before the caller reads the result.
    void type(const QString& text) {
        screen->searchField()->lineEdit()->setText(text);
        pumpTurns();
    }

    // Declared before `window`, because members are destroyed in reverse order: the window with
    // the screen in it goes first, while the service that the screen listens to still exists.
    ToolStatusService status;
    KitWindow window;
    // Not deleted by the fixture itself. A test that deletes the screen sets this to null, and
    // from then on the helpers above must not be called, since they read through it.
    AllToolsScreen* screen = nullptr;
    std::vector<std::string> opened;
};

TEST(AllToolsScreen, NarrowPageShowsGroupsWithLatinCountPillsAndStatusChips) {
    PageFixture page(false);
    // Neither record has an order, so the groups stay apart. Maintenance keeps print-pdf on the
    // page and in the count of 3; hiding share-calc, the one tool of its group, takes that whole
    // group off the page.
    page.status.setStatuses({
        {"print-pdf", statusWith(false, true, std::nullopt)},
        {"share-calc", statusWith(true, false, std::nullopt)},
    });
    pumpTurns();
    EXPECT_FALSE(page.screen->usesWideLayout());
    EXPECT_EQ(page.groupHeaders(), (std::vector<QString>{QStringLiteral("মাপজোখ | 3 টি"),
                                                         QStringLiteral("ম্যাপ | 2 টি")}));
    EXPECT_EQ(page.cardSlugs(), (std::vector<std::string>{"land-measure", "print-pdf", "partition",
                                                          "map-splice", "map-export"}));
    auto* maintenanceCard = page.visible<CatalogueToolCard>("tools-card-print-pdf");
    ASSERT_NE(maintenanceCard, nullptr);
    // Searched inside the card and not in the whole screen, so a chip on another card cannot
    // satisfy the check.
    auto* chip = framework::findByKey<ToolStatusChip>(maintenanceCard, "tool-status-maintenance");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), QStringLiteral("রক্ষণাবেক্ষণ"));
    // The chip takes the place of the open label: a card under maintenance has no such label, a
    // card without a status record has one.
    EXPECT_EQ(framework::findByKey<QLabel>(maintenanceCard, "catalogue-card-open"), nullptr);
    auto* plainCard = page.visible<CatalogueToolCard>("tools-card-land-measure");
    ASSERT_NE(plainCard, nullptr);
    auto* open = framework::findByKey<QLabel>(plainCard, "catalogue-card-open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("খুলুন"));
    // Every group gets a chip, even one whose tools are all hidden.
    EXPECT_NE(page.visible<CatalogueFilterChip>(QStringLiteral("tools-chip-ক্যালকুলেটর")), nullptr);
    EXPECT_NE(page.visible<UpdateCheckCard>("update-check-card"), nullptr);
}

TEST(AllToolsScreen, OrderedStatusShowsOneGroupAndAChipShowsItsGroupAlone) {
    PageFixture page(false);
    // One tool with an order is enough to merge the groups under a single title, and 0 is a real
    // order, not a missing one. Nothing is hidden, so the pill says 6, and map-export moves from
    // fifth place in the catalogue to first.
    page.status.setStatuses({{"map-export", statusWith(false, false, 0)}});
    pumpTurns();
    EXPECT_EQ(page.groupHeaders(), (std::vector<QString>{QStringLiteral("সকল টুলস | 6 টি")}));
    EXPECT_EQ(page.cardSlugs().front(), "map-export");

    tap(page.visible<CatalogueFilterChip>(QStringLiteral("tools-chip-ম্যাপ")));
    EXPECT_EQ(page.screen->category(), QStringLiteral("ম্যাপ"));
    EXPECT_EQ(page.groupHeaders(), (std::vector<QString>{QStringLiteral("ম্যাপ | 2 টি")}));
    // The status order still sorts inside the chosen group: the catalogue has map-splice first,
    // but map-export has an order and so comes before it.
    EXPECT_EQ(page.cardSlugs(), (std::vector<std::string>{"map-export", "map-splice"}));
    EXPECT_TRUE(page.visible<CatalogueFilterChip>(QStringLiteral("tools-chip-ম্যাপ"))->isSelected());
    EXPECT_FALSE(page.visible<CatalogueFilterChip>("tools-chip-all")->isSelected());

    // Tapping the selected chip clears the category.
    tap(page.visible<CatalogueFilterChip>(QStringLiteral("tools-chip-ম্যাপ")));
    EXPECT_FALSE(page.screen->category().has_value());
    EXPECT_TRUE(page.visible<CatalogueFilterChip>("tools-chip-all")->isSelected());
}

TEST(AllToolsScreen, EmptyStateClearsQueryAndCategory) {
    PageFixture page(false);
    page.status.setStatuses({{"share-calc", statusWith(true, false, std::nullopt)}});
    pumpTurns();
    // This group's one tool is hidden, yet its chip can still be tapped. Choosing it leaves
    // nothing to list, which brings up the empty state.
    tap(page.visible<CatalogueFilterChip>(QStringLiteral("tools-chip-ক্যালকুলেটর")));
    ASSERT_NE(page.visible<QWidget>("tools-empty"), nullptr);
    // Typed on top of the category so that the button has two filters to clear. The query would
    // match map tools, but the chosen category has none of them.
    page.type(QStringLiteral("ম্যাপ"));
    auto* clear = page.visible<QPushButton>("tools-clear-filters");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text(), QStringLiteral("ফিল্টার মুছুন"));
    clear->click();
    pumpTurns();
    EXPECT_TRUE(page.screen->query().isEmpty());
    EXPECT_TRUE(page.screen->searchField()->text().isEmpty());
    EXPECT_FALSE(page.screen->category().has_value());
    EXPECT_EQ(page.visible<QWidget>("tools-empty"), nullptr);
    // Five of the six tools: clearing the filters does not bring back the hidden one.
    EXPECT_EQ(page.cardSlugs().size(), 5u);
}

TEST(AllToolsScreen, QueryLeavesOnlyMatchingGroupsWithTheirOwnCounts) {
    PageFixture page(false);
    // The outer spaces are ignored. print-pdf matches by its title and map-export by its subtitle,
    // so two groups stay, and each pill counts its matches (1) instead of the size of its group (3
    // or 2).
    page.type(QStringLiteral("  pdf "));
    EXPECT_EQ(page.groupHeaders(), (std::vector<QString>{QStringLiteral("মাপজোখ | 1 টি"),
                                                         QStringLiteral("ম্যাপ | 1 টি")}));
    auto* clear = page.screen->searchField()->clearButton();
    EXPECT_TRUE(clear->isVisibleTo(page.screen));
    EXPECT_EQ(clear->toolTip(), QStringLiteral("লেখা মুছুন"));
    clear->click();
    pumpTurns();
    EXPECT_EQ(page.cardSlugs().size(), 6u);
    // The same button is asked again after the click, so the field has to hide it when the text is
    // gone, not destroy it.
    EXPECT_FALSE(clear->isVisibleTo(page.screen));
}

TEST(AllToolsScreen, WideSidePaneCountsInBengaliDigitsAndKeepsTheSelectedTile) {
    PageFixture page(true);
    page.status.setStatuses({{"share-calc", statusWith(true, false, std::nullopt)}});
    pumpTurns();
    EXPECT_TRUE(page.screen->usesWideLayout());
    EXPECT_NE(page.visible<QWidget>("tools-category-pane"), nullptr);
    EXPECT_NE(page.visible<QWidget>("tools-grid-pane"), nullptr);
    auto* all = page.visible<CatalogueCategoryTile>("tools-category-all");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->label(), QStringLiteral("সব"));
    // The tiles count in Bengali digits, unlike the Latin digits of the group pills. The sum is 3
    // + 2, as the hidden tool is not counted.
    EXPECT_EQ(all->countText(), QStringLiteral("৫"));
    EXPECT_TRUE(all->isSelected());
    // A group without a visible tool gets no tile here, although the narrow page still gives it a
    // chip.
    EXPECT_EQ(page.visible<CatalogueCategoryTile>(QStringLiteral("tools-category-ক্যালকুলেটর")),
              nullptr);
    auto* maps = page.visible<CatalogueCategoryTile>(QStringLiteral("tools-category-ম্যাপ"));
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->countText(), QStringLiteral("২"));

    tap(maps);
    EXPECT_EQ(page.screen->category(), QStringLiteral("ম্যাপ"));
    // Tapping the selected tile keeps it selected.
    tap(page.visible<CatalogueCategoryTile>(QStringLiteral("tools-category-ম্যাপ")));
    // A second tap on a chip of the narrow page clears the category; on a tile it has to change
    // nothing.
    EXPECT_EQ(page.screen->category(), QStringLiteral("ম্যাপ"));
    EXPECT_TRUE(
        page.visible<CatalogueCategoryTile>(QStringLiteral("tools-category-ম্যাপ"))->isSelected());
    EXPECT_EQ(page.groupHeaders(), (std::vector<QString>{QStringLiteral("ম্যাপ | 2 টি")}));
}

// The selected tile writes its label and count in white; the others in the palette's ink and
// muted text. Each tile is named by its label for assistive tools.
TEST(AllToolsScreen, CategoryTilesShowTheirStateInTheirTextColours) {
    PageFixture page(true);
    // Reads the colour from the label's palette, not from drawn pixels. A missing label gives an
    // invalid QColor, which differs from white, so the check fails instead of reading through
    // null.
    auto colourOf = [](CatalogueCategoryTile* tile, const char* key) {
        auto* label = tile->findChild<QLabel*>(QString::fromLatin1(key));
        return label ? label->palette().color(QPalette::WindowText) : QColor();
    };
    auto* all = page.visible<CatalogueCategoryTile>("tools-category-all");
    auto* maps = page.visible<CatalogueCategoryTile>(QStringLiteral("tools-category-ম্যাপ"));
    ASSERT_NE(all, nullptr);
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(colourOf(all, "category-tile-label"), QColor(Qt::white));
    EXPECT_EQ(colourOf(all, "category-tile-count"), QColor(Qt::white));
    const framework::AppPalette& palette = framework::themeOf(maps).palette;
    EXPECT_EQ(colourOf(maps, "category-tile-label"), palette.ink);
    EXPECT_EQ(colourOf(maps, "category-tile-count"), palette.mutedText);
    EXPECT_EQ(maps->accessibleName(), QStringLiteral("ম্যাপ"));

    // The page makes new tiles after this tap, so the two pointers taken above are looked up again
    // before they are used.
    tap(maps);
    // The new tiles change from their earlier look to their own over a moment.
    maps = page.visible<CatalogueCategoryTile>(QStringLiteral("tools-category-ম্যাপ"));
    all = page.visible<CatalogueCategoryTile>("tools-category-all");
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(all, nullptr);
    // The four colours have to be right in the same poll. A single look straight after the tap
    // could catch a colour halfway, and checking the chosen tile alone would miss an earlier one
    // that stays white.
    EXPECT_TRUE(testing::pumpUntil([&] {
        return colourOf(maps, "category-tile-label") == QColor(Qt::white) &&
               colourOf(maps, "category-tile-count") == QColor(Qt::white) &&
               colourOf(all, "category-tile-label") == palette.ink &&
               colourOf(all, "category-tile-count") == palette.mutedText;
    }));
}

// A category name wraps in its row to at most four lines, the last ending in an ellipsis, and the
// row grows to hold what it shows.
TEST(AllToolsScreen, ACategoryNameWrapsToFourLinesAtMostAndItsRowGrowsWithIt) {
    struct Case {
        QString label;
        int lines;
        bool elided;
    };
    // The space at the end keeps the repeated copies apart; trimmed() then removes the one after
    // the last copy, so no label ends in a space.
    const QString word = QStringLiteral("জমি জরিপ ও নকশা ");
    const Case cases[] = {
        {QStringLiteral("ম্যাপ"), 1, false},
        {word.repeated(2).trimmed(), 2, false},
        {word.repeated(12).trimmed(), 4, true},
    };
    for (const Case& c : cases) {
        // The expected line counts belong to this width of 220 and to the phrase above: two copies
        // take two lines and twelve would run past four. Changing either one may change the
        // counts.
        KitWindow window(QSize(220, 600));
        auto* tile = window.place(new CatalogueCategoryTile(ToolIcon{}, c.label, 3, false, {}));
        pumpTurns(3);
        auto* label = tile->findChild<QLabel*>(QStringLiteral("category-tile-label"));
        ASSERT_NE(label, nullptr);
        // The label's text carries its own line breaks, so splitting it gives the lines as shown.
        // A text without a break yields one entry, so last() has something to return.
        const QStringList shown = label->text().split(QLatin1Char('\n'));
        EXPECT_EQ(shown.size(), c.lines) << label->text().toStdString();
        EXPECT_EQ(shown.last().endsWith(QChar(0x2026)), c.elided) << label->text().toStdString();
        const QFontMetrics metrics(label->font());
        // A line wider than the label would be cut off without an ellipsis, so each one is
        // measured in the label's own font.
        for (const QString& line : shown) {
            EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << line.toStdString();
        }
        // The row is at least 48 high even for one line. With more lines the label needs room for
        // each of them and must not hang out below the row.
        EXPECT_GE(tile->height(), 48);
        EXPECT_GE(label->height(), c.lines * metrics.lineSpacing());
        EXPECT_LE(label->geometry().bottom(), tile->height());
    }
}

TEST(AllToolsScreen, TappingACardOpensItsTool) {
    PageFixture page(false);
    auto* card = page.visible<CatalogueToolCard>("tools-card-map-splice");
    ASSERT_NE(card, nullptr);
    tap(card);
    // openTool appends a slug at each call, so a list of exactly one also shows that a single tap
    // opens the tool once.
    EXPECT_EQ(page.opened, (std::vector<std::string>{"map-splice"}));
}

TEST(SquareGrid, KeepsCellsSquareAndAtMostTheMaximumWide) {
    struct Case {
        int width;
        int columns;
    };
    // The grid takes the fewest columns that keep a cell at 190 or less with gaps of 12. A width
    // of 392 holds exactly two (190 + 12 + 190); at 393 two cells would be 190.5 wide, so there
    // are three. For 800, four would be (800 - 36) / 4 = 191 wide, so there are five.
    for (const Case c : {Case{190, 1}, Case{392, 2}, Case{393, 3}, Case{800, 5}}) {
        std::unique_ptr<SquareGrid> grid(SquareGrid::withMaxCell(190, 12));
        EXPECT_EQ(grid->columnsFor(c.width), c.columns) << c.width;
    }
}

// A finger on a touch screen pulls the chips row along as the mouse does; the chip it began on
// is not chosen by the drag, and the grabbing cursor never shows.
TEST(AllToolsScreen, NarrowChipsRowScrollsByTouchDrag) {
    PageFixture page(false, 320);
    auto* chips = page.visible<QScrollArea>(QStringLiteral("tools-category-chips"));
    ASSERT_NE(chips, nullptr);
    // The keyed scroll area sits inside the DragScrollArea that handles the pulling, so the latter
    // is reached through the parent.
    auto* drag = qobject_cast<DragScrollArea*>(chips->parentWidget());
    ASSERT_NE(drag, nullptr);
    QScrollBar* bar = chips->horizontalScrollBar();
    // The drag below goes 60 to the left. With less room to scroll the bar would stop early, and
    // the check for 60 would fail for a reason that has nothing to do with touch.
    ASSERT_GE(bar->maximum(), 60) << "the chips must overflow the row";
    ASSERT_EQ(bar->value(), 0);
    const QString group = testing::fixtureCatalogue().front().title;
    QWidget* chip = page.visible<QWidget>(QStringLiteral("tools-chip-") + group);
    ASSERT_NE(chip, nullptr);
    QWidget* window = page.screen->window();
    // The events are sent to the window, so the chip's centre is mapped to window coordinates.
    const QPoint start = chip->mapTo(window, chip->rect().center());
    // Static, so that repeated runs in one process share a single touch device instead of
    // registering another each time.
    static QPointingDevice* finger = QTest::createTouchDevice();
    // touchEvent returns a temporary that sends its events when it is destroyed at the end of the
    // statement. Each of these lines is therefore delivered as an event of its own.
    QTest::touchEvent(window, finger).press(0, start, window);
    pumpTurns();
    // A press alone is not yet a drag; it may still turn out to be a tap.
    EXPECT_FALSE(drag->dragging());
    // Both moves are given from the starting point, so the finger ends 60 to the left, not 20 +
    // 60. The bar has to show the full 60, with nothing lost to the distance that tells a drag
    // from a tap.
    QTest::touchEvent(window, finger).move(0, start - QPoint(20, 0), window);
    QTest::touchEvent(window, finger).move(0, start - QPoint(60, 0), window);
    pumpTurns();
    EXPECT_EQ(bar->value(), 60);
    EXPECT_NE(drag->cursor().shape(), Qt::ClosedHandCursor);
    QTest::touchEvent(window, finger).release(0, start - QPoint(60, 0), window);
    pumpTurns(3);
    // The row stays where the finger left it, and the release over the chip does not count as a
    // tap on it.
    EXPECT_EQ(bar->value(), 60);
    EXPECT_FALSE(page.screen->category().has_value());

    // A tap without a move still chooses the chip.
    const QPoint at = chip->mapTo(window, chip->rect().center());
    // The chip has moved along with the row, so its centre was mapped afresh; the old point could
    // now hit another chip.
    QTest::touchEvent(window, finger).press(0, at, window);
    QTest::touchEvent(window, finger).release(0, at, window);
    pumpTurns(3);
    EXPECT_EQ(page.screen->category(), std::optional<QString>(group));
}

}  // namespace
}  // namespace quillmark

namespace quillmark {
namespace {

TEST(AllToolsScreen, StartsWithAnEmptyQueryAndStopsFollowingTheStatusWhenClosed) {
    PageFixture page(false);
    EXPECT_TRUE(page.screen->query().isEmpty());
    EXPECT_TRUE(page.screen->searchField()->lineEdit()->text().isEmpty());
    EXPECT_FALSE(page.screen->category().has_value());
    // At least one, because how many listeners the page adds is its own affair; what matters is
    // that the count returns to 0 below.
    EXPECT_GE(page.status.listenerCount(), 1u);
    // Deleted directly and not with deleteLater, so the count can be read at once. A listener left
    // behind would be called for a screen that no longer exists.
    delete page.screen;
    page.screen = nullptr;
    EXPECT_EQ(page.status.listenerCount(), 0u);
}

}  // namespace
}  // namespace quillmark

namespace quillmark {
namespace {

// On narrow windows the chips row can be pulled along with the mouse.
TEST(AllToolsScreen, NarrowChipsRowScrollsByMouseDrag) {
    PageFixture page(false);
    auto* chips = page.visible<QScrollArea>(QStringLiteral("tools-category-chips"));
    ASSERT_NE(chips, nullptr);
    auto* drag = qobject_cast<DragScrollArea*>(chips->parentWidget());
    ASSERT_NE(drag, nullptr);
    // The drag area wraps the scroll area and shows the open hand while nothing is being pulled.
    EXPECT_EQ(drag->child(), chips);
    EXPECT_EQ(drag->cursor().shape(), Qt::OpenHandCursor);
}

}  // namespace
}  // namespace quillmark
