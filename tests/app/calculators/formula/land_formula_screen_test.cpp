// The land formula reference offscreen: its starting values, the quick converter, the search,
// jumping to a section, copying a formula, the tool tiles and the tear-down.
#include "calculators/formula/land_formula_screen.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <set>

#include "calculators/formula/formula_figures.h"
#include "calculators/formula/install_land_formula.h"
#include "framework/keys.h"
#include "framework/text_field.h"
#include "shell/kits/kit_label.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"
#include "shell/registry/tool_registry.h"
#include "tests/app/shell/panels/kit_test_support.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;

namespace {

// Opens the page's help and answers the sheet's title followed by its steps.
QStringList openHelp(KitWindow& w, QWidget* screen) {
    // A missing help button or sheet gives an empty list, so the caller's comparison fails with a
    // readable difference instead of a null dereference.
    auto* help = findByKey<QWidget>(screen, "tool-page-help");
    if (!help) return {};
    QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(10, 10));
    pumpTurns(8);
    // Searched from the window and not from the screen, so the sheet is found even if it is not a
    // child of the screen.
    auto* title = w.window->findChild<kit::KitLabel*>("how-to-title");
    if (!title) return {};
    QStringList out{title->text()};
    for (auto* label : w.window->findChildren<kit::KitLabel*>("how-to-step-text"))
        out << label->text();
    return out;
}

// Puts the screen in a window with stand-alone links: which tools have a screen is decided by the
// given slugs, and opening a tool only records its slug. A test thus needs neither the process
// registry nor other tools' pages. The callback holds the rig's address, so the rig has to stay
// where it was built.
struct FormulaRig {
    KitWindow w{QSize(420, 800)};
    LandFormulaScreen* screen = nullptr;
    LandFormulaState* state = nullptr;
    std::vector<std::string> opened;
    explicit FormulaRig(std::set<std::string> withScreens = {"ratio-calculator", "land-formula",
                                                             "area-calculator"}) {
        LandFormulaLinks links;
        // The set is captured by copy because the screen keeps the function after the
        // constructor's parameter is gone.
        links.hasScreen = [withScreens](const std::string& slug) {
            return withScreens.count(slug) > 0;
        };
        links.openTool = [this](QWidget*, const ToolCatalogEntry& entry) {
            opened.push_back(entry.slug);
        };
        screen = w.place(new LandFormulaScreen(nullptr, links), true);
        state = screen->formulaState();
    }
    // Reads what the cards display, as "unit=value" in card order. The loop ends at the first
    // index for which card() returns null, so the number of cards is not assumed.
    QStringList grid() const {
        QStringList out;
        TwoColumnGrid* grid = state->conversionGrid();
        for (int i = 0; ToolCard* card = grid->card(i); ++i) {
            out << findByKey<KitText>(card, "grid-label")->text() + "=" +
                       findByKey<KitText>(card, "grid-value")->text();
        }
        return out;
    }
    // isVisibleTo asks whether a section is hidden anywhere between itself and the screen. Being
    // scrolled out of view does not count as hidden, so the result reflects the search alone.
    QStringList visibleSections() const {
        QStringList out;
        for (const QString& id : state->sectionIds()) {
            if (state->section(id)->isVisibleTo(screen)) out << id;
        }
        return out;
    }
    // Sets the text through the controller and then pumps so that the page can follow. The typed
    // route through the input widget is tried once, in the search test.
    void search(const QString& text) {
        state->searchField().setValue(text);
        pumpTurns();
    }
};

TEST(LandFormulaScreenTest, OpensWithTheExampleAmountAndEverySection) {
    FormulaRig rig;
    EXPECT_EQ(rig.state->searchField().value(), QString());
    // The amount starts as ১ with unit 0, so the grid shows a worked example before anything is
    // typed.
    EXPECT_EQ(rig.state->amountField().value(), QStringLiteral("১"));
    EXPECT_EQ(rig.state->selectedUnit(), 0);
    EXPECT_FALSE(rig.state->highlighted().has_value());
    // The eight topics in page order, with the tools section after them; this is where the nine
    // sections counted below come from.
    EXPECT_EQ(rig.state->sectionIds(),
              (std::vector<QString>{"units", "average-error", "triangle", "trapezium", "rect",
                                    "para", "circle", "field", "tools"}));
    EXPECT_EQ(rig.grid(), (QStringList{"কাঠা=০.৬০৫", "বিঘা=০.০৩০", "একর=০.০১০", "বর্গফুট=৪৩৫.৬০",
                                       "বর্গমিটার=৪০.৪৭"}));
    EXPECT_EQ(findByKey<QLabel>(rig.state->amountRow(), "number-suffix")->text(),
              QStringLiteral("শতাংশ"));
    EXPECT_EQ(rig.visibleSections().size(), 9);
    EXPECT_TRUE(rig.state->contents()->isVisibleTo(rig.screen));
    EXPECT_FALSE(rig.state->notFoundNotice()->isVisibleTo(rig.screen));
    EXPECT_FALSE(rig.state->clearSearchButton()->isVisibleTo(rig.screen));
    for (const QString& id : rig.state->sectionIds()) {
        EXPECT_NE(rig.state->contentsEntry(id), nullptr) << id.toStdString();
    }
}

TEST(LandFormulaScreenTest, ChoosingAUnitOrTypingRecomputesAtOnce) {
    FormulaRig rig;
    // Chip 1 is কাঠা. The amount stays ১, so the first card becomes 720 / 435.6 = 1.653
    // shotangsho, and the suffix beside the amount must change along with it.
    tap(rig.state->unitChips()->chip(1));
    EXPECT_EQ(rig.state->selectedUnit(), 1);
    EXPECT_EQ(findByKey<QLabel>(rig.state->amountRow(), "number-suffix")->text(),
              QStringLiteral("কাঠা"));
    EXPECT_EQ(rig.grid().first(), QStringLiteral("শতাংশ=১.৬৫৩"));
    // Still five cards: the chosen unit leaves the grid and the former one takes a place in it.
    EXPECT_EQ(rig.grid().size(), 5);
    EXPECT_FALSE(rig.grid().join(',').contains(QStringLiteral("কাঠা=")));

    // An empty amount counts as zero and the cards stay, where an error or an empty grid might be
    // expected.
    rig.state->amountField().setValue(QString());
    pumpTurns();
    EXPECT_EQ(rig.grid().first(), QStringLiteral("শতাংশ=০.০০০"));
}

TEST(LandFormulaScreenTest, SearchKeepsMatchingSectionsAndHidesTheContents) {
    FormulaRig rig;
    // The window is activated and the input focused first so that the key events reach the input
    // as real typing would.
    rig.w.window->activateWindow();
    rig.state->searchInput()->setFocus();
    QTest::keyClicks(rig.state->searchInput(), QStringLiteral("Heron"));
    pumpTurns();
    EXPECT_EQ(rig.state->searchField().value(), QStringLiteral("Heron"));
    EXPECT_EQ(rig.visibleSections(), (QStringList{"triangle"}));
    EXPECT_FALSE(rig.state->contents()->isVisibleTo(rig.screen));
    EXPECT_TRUE(rig.state->clearSearchButton()->isVisibleTo(rig.screen));

    rig.search(QStringLiteral("কাঠা"));
    EXPECT_EQ(rig.visibleSections(), (QStringList{"units"}));
    // The tools section is searched like the topics and can be the only one left, in which case
    // the not-found notice must stay hidden.
    rig.search(QStringLiteral("tools"));
    EXPECT_EQ(rig.visibleSections(), (QStringList{"tools"}));
    EXPECT_FALSE(rig.state->notFoundNotice()->isVisibleTo(rig.screen));

    rig.search(QStringLiteral("zzz"));
    EXPECT_TRUE(rig.visibleSections().isEmpty());
    EXPECT_TRUE(rig.state->notFoundNotice()->isVisibleTo(rig.screen));
    EXPECT_EQ(rig.state->notFoundNotice()->text(),
              QStringLiteral("এই নামে কিছু পাওয়া যায়নি। অন্য শব্দ দিয়ে খুঁজে দেখুন।"));

    // The button has to empty both the controller and the input widget; if one kept the old text,
    // the filter and the field would disagree.
    tap(rig.state->clearSearchButton());
    EXPECT_EQ(rig.state->searchField().value(), QString());
    EXPECT_EQ(rig.state->searchInput()->text(), QString());
    EXPECT_EQ(rig.visibleSections().size(), 9);
    EXPECT_TRUE(rig.state->contents()->isVisibleTo(rig.screen));
    EXPECT_FALSE(rig.state->notFoundNotice()->isVisibleTo(rig.screen));
}

TEST(LandFormulaScreenTest, ContentsEntryScrollsToItsSectionAndHighlightsItBriefly) {
    FormulaRig rig;
    tap(rig.state->contentsEntry(QStringLiteral("circle")));
    FormulaSectionFrame* circle = rig.state->section(QStringLiteral("circle"));
    // The highlight does not have to be set when tap returns, so the test pumps until it appears
    // before looking at positions.
    ASSERT_TRUE(pumpUntil([&] { return rig.state->highlighted().has_value(); }));
    EXPECT_EQ(*rig.state->highlighted(), QStringLiteral("circle"));
    EXPECT_TRUE(circle->isHighlighted());
    auto* bar = rig.state->list()->verticalScrollBar();
    // The circle section lies below the first view, so reaching it has to move the scroll bar.
    EXPECT_GT(bar->value(), 0);
    // The section's top stands near the top of the view.
    const int top = circle->mapTo(rig.state->list()->viewport(), QPoint(0, 0)).y();
    // Allows one pixel of rounding above the edge, and otherwise the upper quarter of the view.
    EXPECT_GE(top, -1);
    EXPECT_LT(top, rig.state->list()->viewport()->height() / 4);
    // The highlight ends on its own after about 1.4 seconds; the limit of 4000 leaves room for a
    // slow machine.
    ASSERT_TRUE(pumpUntil([&] { return !rig.state->highlighted().has_value(); }, 4000));
    EXPECT_FALSE(circle->isHighlighted());
}

TEST(LandFormulaScreenTest, JumpingClearsAnActiveSearchFirst) {
    FormulaRig rig;
    rig.search(QStringLiteral("কাঠা"));
    EXPECT_FALSE(rig.state->section(QStringLiteral("field"))->isVisibleTo(rig.screen));
    // "field" is hidden by the search at this point. Clearing the search has to come first, since
    // a hidden section has no useful position to scroll to.
    rig.state->jumpToSection(QStringLiteral("field"));
    // Checked before any pumping: the controller is emptied within the call itself, and only the
    // highlight comes later.
    EXPECT_EQ(rig.state->searchField().value(), QString());
    ASSERT_TRUE(pumpUntil([&] { return rig.state->highlighted().has_value(); }));
    EXPECT_TRUE(rig.state->section(QStringLiteral("field"))->isVisibleTo(rig.screen));
    EXPECT_EQ(rig.visibleSections().size(), 9);
}

TEST(LandFormulaScreenTest, ALaterJumpKeepsItsHighlightWhenTheEarlierOneExpires) {
    FormulaRig rig;
    rig.state->jumpToSection(QStringLiteral("units"));
    ASSERT_TRUE(pumpUntil([&] { return rig.state->highlighted().has_value(); }));
    // The two waits work together. 900 + 700 = 1600 ms passes the first highlight's end at 1400,
    // while the second highlight is only about 700 ms old and must still be lit. When changing
    // them, keep the sum above 1400 and the second wait well below it.
    QTest::qWait(900);
    rig.state->jumpToSection(QStringLiteral("rect"));
    ASSERT_TRUE(pumpUntil([&] { return rig.state->highlighted() == QStringLiteral("rect"); }));
    EXPECT_FALSE(rig.state->section(QStringLiteral("units"))->isHighlighted());
    // The first jump's 1.4 s end passes without touching the second highlight.
    QTest::qWait(700);
    EXPECT_EQ(rig.state->highlighted(), std::optional<QString>(QStringLiteral("rect")));
    EXPECT_TRUE(rig.state->section(QStringLiteral("rect"))->isHighlighted());
}

TEST(LandFormulaScreenTest, TappingARowCopiesLabelAndFormula) {
    FormulaRig rig;
    auto rows = rig.state->section(QStringLiteral("units"))->findChildren<FormulaRow*>();
    ASSERT_EQ(rows.size(), 9);
    // Cleared first so that text left by another test cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    // The row has to be inside the viewport before it is tapped, and the pump lets the scrolling
    // settle.
    rig.state->list()->ensureWidgetVisible(rows[0]);
    pumpTurns();
    tap(rows[0]);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("১ শতাংশ = ৪৩৫.৬ বর্গফুট"));
    EXPECT_EQ(rig.w.messageText(), QStringLiteral("সূত্র কপি করা হয়েছে!"));
}

TEST(LandFormulaScreenTest, WarningTopicIsRedAndStrikesTheWrongRule) {
    FormulaRig rig;
    auto warning = rig.state->section(QStringLiteral("average-error"))->findChildren<FormulaRow*>();
    ASSERT_EQ(warning.size(), 2);
    // Only the first row, the wrong rule, is struck through; the red colour applies to both rows
    // of the topic.
    EXPECT_TRUE(warning[0]->struckThrough());
    EXPECT_FALSE(warning[1]->struckThrough());
    EXPECT_EQ(warning[0]->formulaText()->colour(), QColor(0xDC, 0x26, 0x26));
    EXPECT_EQ(warning[1]->formulaText()->colour(), QColor(0xDC, 0x26, 0x26));
    EXPECT_NE(findByKey<QWidget>(warning[0], "formula-figure"), nullptr);
    auto rect = rig.state->section(QStringLiteral("rect"))->findChildren<FormulaRow*>();
    ASSERT_EQ(rect.size(), 2);
    // An ordinary topic for comparison, with its own colour instead of the warning red.
    EXPECT_EQ(rect[0]->formulaText()->colour(), QColor(0x37, 0x30, 0xA3));
    auto* figure = findByKey<FormulaFigureView>(rect[0], "formula-figure");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->figure().id(), QStringLiteral("rectangle"));
    EXPECT_EQ(figure->height(), 110 - 16);
    // A row without a figure has no figure box.
    auto units = rig.state->section(QStringLiteral("units"))->findChildren<FormulaRow*>();
    EXPECT_EQ(findByKey<QWidget>(units[0], "formula-figure"), nullptr);
}

TEST(LandFormulaScreenTest, ToolTilesForToolsWithAScreenOpenThemOrScrollHome) {
    FormulaRig rig;
    // The rig's three slugs give three tiles. Their titles keep the catalogue numbers ৪, ৫ and ১১,
    // as availableToolLinks returns them.
    const auto& tiles = rig.state->toolTiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0]->link().title, QStringLiteral("৪. ক্ষেত্রফল/অজানাবাহু নির্ণয়"));
    EXPECT_EQ(tiles[1]->link().title, QStringLiteral("৫. জমির সকল সূত্র"));
    EXPECT_EQ(tiles[2]->link().title, QStringLiteral("১১. অনুপাত ক্যালকুলেটর"));
    // The tile for this very page is marked with a text and a tinted border; the other tiles have
    // no trailing text.
    EXPECT_EQ(tiles[1]->trailingText(), QStringLiteral("এই পাতা"));
    // rgb() drops the alpha, so the transparency is checked separately, with a tolerance for how
    // QColor stores it.
    EXPECT_EQ(tiles[1]->borderColour().rgb(), QColor(0x25, 0x63, 0xEB).rgb());
    EXPECT_NEAR(tiles[1]->borderColour().alphaF(), 0.35, 0.005);
    EXPECT_EQ(tiles[2]->trailingText(), QString());
    EXPECT_EQ(tiles[2]->borderColour(), QColor(0xE0, 0xE3, 0xDE));

    rig.state->list()->ensureWidgetVisible(tiles[2]);
    pumpTurns();
    tap(tiles[2]);
    EXPECT_EQ(rig.opened, (std::vector<std::string>{"ratio-calculator"}));

    auto* bar = rig.state->list()->verticalScrollBar();
    // Scrolling down to the tile first makes the bar nonzero, so that the return to 0 can be seen.
    rig.state->list()->ensureWidgetVisible(tiles[1]);
    pumpTurns();
    ASSERT_GT(bar->value(), 0);
    // Tapping the page's own tile scrolls to the top and does not go through openTool, which is
    // why the record still holds one slug at the end.
    tap(tiles[1]);
    ASSERT_TRUE(pumpUntil([&] { return bar->value() == 0; }));
    EXPECT_EQ(rig.opened.size(), 1u);
}

TEST(LandFormulaScreenTest, OnlyToolsInTheCatalogueAndTheRegistryAppear) {
    // The empty set is spelled out because the default argument would supply three tools.
    FormulaRig none(std::set<std::string>{});
    EXPECT_TRUE(none.state->toolTiles().empty());
    // Registered screens without a catalogue entry stay out too.
    FormulaRig unknown(std::set<std::string>{"no-such-tool", "ratio-calculator"});
    ASSERT_EQ(unknown.state->toolTiles().size(), 1u);
    EXPECT_EQ(*unknown.state->toolTiles()[0]->link().slug, "ratio-calculator");
}

TEST(LandFormulaScreenTest, ByDefaultTheProcessRegistryDecidesWhichTilesShow) {
    // Fills the process-wide registry before the screen is built. The screen below gets no links,
    // so its tiles depend on what is registered there.
    installLandFormula();
    KitWindow w;
    auto* screen = w.place(new LandFormulaScreen(), true);
    bool ownTile = false;
    for (FormulaToolCard* tile : screen->formulaState()->toolTiles()) {
        EXPECT_TRUE(static_cast<bool>(toolRegistry().builderFor(*tile->link().slug)));
        // Remembers whether this page's tile was among them. The loop alone would also pass with
        // no tiles at all.
        ownTile = ownTile || tile->isThisPage();
    }
    EXPECT_TRUE(ownTile);
    // The registered builder must produce this screen type. The widget is deleted by hand while
    // its parent page still exists, which also takes it off the parent's child list.
    QWidget* built = toolRegistry().builderFor("land-formula")(w.page);
    EXPECT_NE(qobject_cast<LandFormulaScreen*>(built), nullptr);
    delete built;
}

TEST(LandFormulaScreenTest, HelpSaysWhatThePageHolds) {
    FormulaRig rig;
    // The sheet's title comes first, followed by the steps in the order they are shown.
    EXPECT_EQ(openHelp(rig.w, rig.screen),
              (QStringList{"এই পাতায় কী আছে", "জমি মাপার সব নিয়ম ও সূত্র এক জায়গায়, ছবিসহ।",
                           "উপরের ঘরে এক এককের পরিমাণ লিখলে বাকি সব এককে কত হয় তা দেখা যাবে।",
                           "সূচিপত্রে কোনো অধ্যায়ে চাপ দিলে সরাসরি সেখানে চলে যাবেন।",
                           "কোনো সূত্র খুঁজতে চাইলে খোঁজার ঘরে লিখুন — যেমন \"কাঠা\" বা \"ত্রিভুজ\"।",
                           "যেকোনো সূত্রে চাপ দিলে সেটি কপি হয়ে যাবে।",
                           "শেষে \"প্রয়োজনীয় স্মার্ট টুলস\" থেকে এক চাপে অন্য টুল খোলা যায়।"}));
}

TEST(LandFormulaScreenTest, TearDownReleasesItsFieldsBeforeTheControllers) {
    FormulaRig rig;
    // References taken before the tear-down and read after it, like rig.state: the test counts on
    // unmount() disposing the controllers without deleting them at once.
    TextController& search = rig.state->searchField();
    TextController& amount = rig.state->amountField();
    // Starts a jump just before the tear-down so that its highlight is still pending. The 1500 ms
    // wait at the end outlasts the 1.4 second highlight, so a late callback would run within this
    // test.
    rig.state->jumpToSection(QStringLiteral("units"));
    pumpTurns();
    rig.screen->unmount();
    pumpTurns();
    EXPECT_TRUE(search.disposed());
    EXPECT_TRUE(amount.disposed());
    EXPECT_EQ(rig.state->page(), nullptr);
    // No text field may remain under the screen, because a field left behind would still refer to
    // a disposed controller.
    EXPECT_EQ(rig.screen->findChild<framework::TextField*>(), nullptr);
    // The pending highlight end never reaches the torn-down state.
    QTest::qWait(1500);
}

}  // namespace
