// The plot sheet card both measuring modes open: its switches report and redraw it at once, its
// actions and its close control answer the mode, and the optional rows appear only when asked.
#include "measuring/plot_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <any>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::measuring;

namespace {

// Drives the plot sheet card by clicking its rows, which are found by key, and watches what it
// reports. A switch goes to the toggle callback, after which the card reads its state again
// through the state callback; an action or the close control goes to the choice callback. The
// first tests build the card directly, while the sheet tests open it through a navigator and wait
// on the returned future. Later tests check how long texts are cut and which colour the hatch
// swatch is painted in.
QWidget* row(QWidget& card, const char* key) {
    return framework::findByKey<QWidget>(&card, QString::fromLatin1(key));
}

// The assertion returns from this helper alone, so a missing row marks the test as failed but the
// test goes on after the call.
void tapRow(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

TEST(PlotSheetCard, SwitchesReportAndTheCardRedrawsFromTheNewState) {
    PlotSheetState state;
    state.dagNo = QStringLiteral("১২");
    std::vector<PlotSheetAction> toggled;
    // An empty entry stands for the close control, so closing can be told apart from choosing an
    // action.
    std::vector<std::optional<PlotSheetAction>> chosen;
    PlotSheetCard card(
        QStringLiteral("প্লট"), {},
        [&](PlotSheetAction action) {
            toggled.push_back(action);
            // The test plays the mode's part and changes the state itself. The card must call the
            // state callback after this one, or it would redraw the old value.
            if (action == PlotSheetAction::area) state.showsArea = !state.showsArea;
        },
        [&] { return std::optional<PlotSheetState>(state); },
        [&](std::optional<PlotSheetAction> action) { chosen.push_back(action); });
    // The card is shown before it is clicked, so the mouse events meet laid out, visible rows.
    card.show();

    ASSERT_NE(row(card, "plot-sheet-area"), nullptr);
    EXPECT_TRUE(row(card, "plot-sheet-area")->property("on").toBool());
    tapRow(row(card, "plot-sheet-area"));
    EXPECT_EQ(toggled, std::vector<PlotSheetAction>{PlotSheetAction::area});
    // Both the state the card holds and the switch drawn from it must have turned off, since
    // either could lag behind the other.
    ASSERT_TRUE(card.shownState().has_value());
    EXPECT_FALSE(card.shownState()->showsArea);
    EXPECT_FALSE(row(card, "plot-sheet-area")->property("on").toBool());
    // A switch leaves the card open, so nothing has been chosen yet.
    EXPECT_TRUE(chosen.empty());

    tapRow(row(card, "plot-sheet-renumber"));
    tapRow(row(card, "plot-sheet-close"));
    EXPECT_EQ(chosen, (std::vector<std::optional<PlotSheetAction>>{PlotSheetAction::renumber,
                                                                   std::nullopt}));
}

TEST(PlotSheetCard, OptionalRowsOnlyWhenAskedAndARoadCannotBeDivided) {
    PlotSheetState state;
    std::vector<std::optional<PlotSheetAction>> chosen;
    // The state is captured by reference, so a later change to it is seen by a card that is
    // already built.
    const auto build = [&](std::set<PlotSheetAction> optional) {
        return std::make_unique<PlotSheetCard>(
            QStringLiteral("প্লট"), std::move(optional), [](PlotSheetAction) {},
            [&] { return std::optional<PlotSheetState>(state); },
            [&](std::optional<PlotSheetAction> action) { chosen.push_back(action); });
    };
    auto plain = build({});
    // Delete and edit are absent unless asked for, while divide belongs to the plain card.
    EXPECT_EQ(row(*plain, "plot-sheet-delete"), nullptr);
    EXPECT_EQ(row(*plain, "plot-sheet-edit"), nullptr);
    EXPECT_NE(row(*plain, "plot-sheet-divide"), nullptr);

    auto full = build({PlotSheetAction::delete_, PlotSheetAction::labelSize});
    full->show();
    // Asking for some optional rows must not bring in the others: edit was not in the set.
    EXPECT_EQ(row(*full, "plot-sheet-edit"), nullptr);
    tapRow(row(*full, "plot-sheet-delete"));
    EXPECT_EQ(chosen, (std::vector<std::optional<PlotSheetAction>>{PlotSheetAction::delete_}));

    // Changing the state does not redraw the card by itself; rebuild reads it again. The divide
    // row then goes and the road pill appears.
    state.isRoad = true;
    full->rebuild();
    EXPECT_EQ(row(*full, "plot-sheet-divide"), nullptr);
    EXPECT_NE(row(*full, "plot-sheet-road-pill"), nullptr);
}

TEST(PlotSheetCard, ActionIdsNameEveryAction) {
    // Ids are lower case with hyphens between words, and the underscore that keeps delete_ apart
    // from the C++ keyword is dropped. The row keys used in these tests are such an id after
    // "plot-sheet-".
    EXPECT_EQ(plotSheetActionId(PlotSheetAction::hideAll), QStringLiteral("hide-all"));
    EXPECT_EQ(plotSheetActionId(PlotSheetAction::labelSize), QStringLiteral("label-size"));
    EXPECT_EQ(plotSheetActionId(PlotSheetAction::delete_), QStringLiteral("delete"));
}

}  // namespace

namespace {

// The card opens next to the pressed point over a barrier of black at 20 % and comes in from
// 92 % of its size about its own centre while it fades in, settling at its full size.
TEST(PlotActionSheet, GrowsFromNinetyTwoPercentAboutItsCentreAsItFadesIn) {
    // Declared before the navigator that is given its address, so it is destroyed after it.
    framework::NavigatorKey key;
    framework::Navigator navigator(nullptr, &key);
    navigator.resize(900, 700);
    // A plain page lies at the bottom, so the sheet has something to open over.
    navigator.push(std::make_shared<framework::PageRoute>(
        [](QWidget* parent) { return new QWidget(parent); }, framework::RouteSettings{}));
    navigator.show();
    quillmark::testing::pumpTurns();

    PlotSheetState state;
    // The future completes when the sheet closes, which the end of the test waits for.
    auto chosen = showPlotActionSheet(
        &navigator, navigator.mapToGlobal(QPoint(200, 150)), {}, [](PlotSheetAction) {},
        [&] { return std::optional<PlotSheetState>(state); }, QStringLiteral("প্লট"));
    auto* card = framework::findByKey<QWidget>(&navigator, QStringLiteral("plot-sheet"));
    ASSERT_NE(card, nullptr);
    auto* route = dynamic_cast<framework::ModalRoute*>(framework::Route::of(card));
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->transitionDuration(), std::chrono::milliseconds(140));
    // 20 % of 255 is 51.
    EXPECT_EQ(route->barrierColor(), QColor(0, 0, 0, 51));
    // Taken before any further turn of the event loop, so this is the size at the start of the
    // transition.
    const QRect first = card->geometry();
    EXPECT_NE(card->graphicsEffect(), nullptr) << "not fading in";

    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return route->progress() >= 1.0; }, 5000));
    const QRect settled = card->geometry();
    // At a settled width of 300 the card starts near 276 pixels, which is 0.92 of it.
    EXPECT_EQ(settled.width(), 300);
    // Within the pixels the rectangle is widened to when it is aligned to whole pixels.
    EXPECT_NEAR(first.width(), settled.width() * 0.92, 2.0);
    EXPECT_NEAR(first.height(), settled.height() * 0.92, 2.0);
    // QRectF keeps half pixels in a centre, where QRect would round them and use up part of the
    // tolerance.
    EXPECT_NEAR(QRectF(first).center().x(), QRectF(settled).center().x(), 1.0);
    EXPECT_NEAR(QRectF(first).center().y(), QRectF(settled).center().y(), 1.0);
    // The fade effect is taken off once the card has settled, not left on at full opacity.
    EXPECT_EQ(card->graphicsEffect(), nullptr);

    // Closing with an empty value still has to complete the future. Waiting for it lets the
    // closing run out before the navigator is destroyed.
    framework::closeModal(card, std::any());
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return chosen.isCompleted(); }, 5000));
}

// Below its header the card's rows scroll: on a short screen the header and its close control
// stay in view and the last rows are reached by scrolling; with room enough nothing scrolls.
TEST(PlotActionSheet, RowsScrollBelowTheHeaderWhenTheScreenIsShort) {
    struct Case {
        int height;
        bool scrolls;
    };
    // The same rows are opened on a screen too short for them and on one with room to spare, so
    // the height alone decides whether they scroll.
    for (const Case& c : {Case{300, true}, Case{900, false}}) {
        SCOPED_TRACE(c.height);
        framework::NavigatorKey key;
        framework::Navigator navigator(nullptr, &key);
        navigator.resize(480, c.height);
        navigator.push(std::make_shared<framework::PageRoute>(
            [](QWidget* parent) { return new QWidget(parent); }, framework::RouteSettings{}));
        navigator.show();
        quillmark::testing::pumpTurns();

        PlotSheetState state;
        state.dagNo = QStringLiteral("১২");
        auto chosen = showPlotActionSheet(
            &navigator, navigator.mapToGlobal(QPoint(100, 40)),
            {PlotSheetAction::edit, PlotSheetAction::labelSize, PlotSheetAction::delete_},
            [](PlotSheetAction) {}, [&] { return std::optional<PlotSheetState>(state); },
            QStringLiteral("প্লট"));
        auto* card = framework::findByKey<QWidget>(&navigator, QStringLiteral("plot-sheet"));
        ASSERT_NE(card, nullptr);
        auto* route = dynamic_cast<framework::ModalRoute*>(framework::Route::of(card));
        ASSERT_NE(route, nullptr);
        // The card is scaled while it comes in, so its layout is measured after the transition,
        // with further turns for pending layout work.
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return route->progress() >= 1.0; }, 5000));
        quillmark::testing::pumpTurns();

        EXPECT_LE(card->height(), c.height);
        auto* rows = framework::findByKey<QScrollArea>(card, QStringLiteral("plot-sheet-rows"));
        ASSERT_NE(rows, nullptr);
        // Measured against the whole card, which suits the header and its close control.
        auto visibleInCard = [&](QWidget* w) {
            const QRect r(w->mapTo(card, QPoint(0, 0)), w->size());
            return card->rect().contains(r);
        };
        // Measured against the viewport, since a row that is scrolled away still lies within the
        // scrolled content but is not in view.
        auto visibleInRows = [&](QWidget* w) {
            const QRect r(w->mapTo(rows->viewport(), QPoint(0, 0)), w->size());
            return rows->viewport()->rect().contains(r);
        };
        QWidget* close = row(*card, "plot-sheet-close");
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(visibleInCard(close));
        QWidget* last = row(*card, "plot-sheet-delete");
        ASSERT_NE(last, nullptr);
        QScrollBar* bar = rows->verticalScrollBar();
        // A scroll bar's maximum is zero when the content fits its viewport.
        EXPECT_EQ(bar->maximum() > 0, c.scrolls);
        EXPECT_EQ(visibleInRows(last), !c.scrolls);
        // A switch redraws the rows; the card is placed again at their height.
        const QPointer<QWidget> open(card);
        tapRow(row(*card, "plot-sheet-area"));
        quillmark::testing::pumpTurns();
        ASSERT_TRUE(open) << "the tap closed the card";
        // The redraw may replace the rows and the header, so both widgets are looked up again
        // instead of using the earlier pointers. The scroll bar found before the tap is used
        // further on, so the scroll area itself must last through a redraw.
        last = row(*card, "plot-sheet-delete");
        close = row(*card, "plot-sheet-close");
        ASSERT_NE(last, nullptr);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(bar->maximum() > 0, c.scrolls);
        EXPECT_EQ(visibleInRows(last), !c.scrolls);
        // At the far end the last row must be wholly in view while the close control has not moved
        // out of the card.
        bar->setValue(bar->maximum());
        quillmark::testing::pumpTurns();
        EXPECT_TRUE(visibleInRows(last));
        EXPECT_TRUE(visibleInCard(close));
        // The click lands on the row's centre, so it works only once the row has been scrolled
        // into view. It closes the sheet and hands the action to the future.
        tapRow(last);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return chosen.isCompleted(); }, 5000));
        EXPECT_EQ(chosen.value(), std::optional<PlotSheetAction>(PlotSheetAction::delete_));
    }
}

// A long title keeps to two lines and a long subtitle to two, each cut with an ellipsis; short
// ones stand as they are.
TEST(PlotSheetCard, LongTitlesAndSubtitlesKeepToTwoLinesWithAnEllipsis) {
    // Eight repeats are far more than two lines can hold at the card's width; the trailing space
    // is trimmed off.
    const QString longText = QStringLiteral("উত্তর পাড়ার পুরনো দাগের জমি ").repeated(8).trimmed();
    struct Case {
        QString title;
        QString dagNo;
        bool cut;
    };
    for (const Case& c : {Case{longText, longText, true},
                          Case{QStringLiteral("প্লট"), QStringLiteral("১২"), false}}) {
        SCOPED_TRACE(c.cut);
        PlotSheetState state;
        state.dagNo = c.dagNo;
        PlotSheetCard card(
            c.title, {}, [](PlotSheetAction) {},
            [&] { return std::optional<PlotSheetState>(state); },
            [](std::optional<PlotSheetAction>) {});
        // The width is fixed at the 300 pixels the opened card settles at, because the width
        // decides where the lines break.
        card.resize(300, card.sizeHint().height());
        card.show();
        QApplication::processEvents();
        const std::pair<const char*, QString> shown[] = {{"plot-sheet-title", c.title},
                                                         {"plot-sheet-renumber-subtitle", c.dagNo}};
        for (const auto& [key, full] : shown) {
            SCOPED_TRACE(key);
            auto* label = card.findChild<QLabel*>(QString::fromLatin1(key));
            ASSERT_NE(label, nullptr);
            // The label's text already holds its line breaks, so the lines can be counted from the
            // text itself.
            const QStringList lines = label->text().split(QLatin1Char('\n'));
            EXPECT_LE(lines.size(), 2);
            EXPECT_EQ(lines.back().endsWith(QStringLiteral("…")), c.cut);
            if (!c.cut) {
                // A short text must come through unchanged, with no break or ellipsis added.
                EXPECT_EQ(label->text(), full);
            }
            // Counting breaks would miss a label that wraps its lines once more, so its height is
            // held to two lines as well, with 4 pixels to spare.
            EXPECT_LE(label->sizeHint().height(), 2 * label->fontMetrics().lineSpacing() + 4);
        }
    }
}

// The hatch row's swatch is filled in the hatch's own colour, else the plot's; a colour text
// that names no colour draws it red.
TEST(PlotSheetCard, TheHatchSwatchTakesTheHatchsColourElseThePlotsAndRedForNoColour) {
    struct Case {
        const char* name;
        std::optional<std::string> hatchColour;
        QString plotColour;
        QColor expected;
    };
    const Case cases[] = {
        {"own colour", "#16A34A", QStringLiteral("#2563EB"), QColor(0x16, 0xA3, 0x4A)},
        {"plot's colour", std::nullopt, QStringLiteral("#2563EB"), QColor(0x25, 0x63, 0xEB)},
        {"own text names no colour", "no colour", QStringLiteral("#2563EB"), QColor(0xDC, 0x26, 0x26)},
        {"plot's text names no colour", std::nullopt, QStringLiteral("blue-ish"), QColor(0xDC, 0x26, 0x26)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotSheetState state;
        geometry::HatchSpec hatch;
        hatch.pattern = "solid";
        hatch.color = c.hatchColour;
        // Full opacity keeps the card's background from mixing into the colour that is read back.
        hatch.opacity = 1.0;
        state.hatch = hatch;
        state.colour = c.plotColour;
        PlotSheetCard card(
            QStringLiteral("প্লট"), {}, [](PlotSheetAction) {},
            [&] { return std::optional<PlotSheetState>(state); },
            [](std::optional<PlotSheetAction>) {});
        card.show();
        QApplication::processEvents();
        auto* swatch = card.findChild<QWidget*>(QStringLiteral("plot-sheet-hatch-swatch"));
        ASSERT_NE(swatch, nullptr);
        // Reads one pixel from inside the swatch, away from its edge.
        const QColor painted = swatch->grab().toImage().pixelColor(15, 15);
        // Each channel may be off by 2, which leaves room for rounding in painting.
        EXPECT_NEAR(painted.red(), c.expected.red(), 2);
        EXPECT_NEAR(painted.green(), c.expected.green(), 2);
        EXPECT_NEAR(painted.blue(), c.expected.blue(), 2);
    }
}

}  // namespace
