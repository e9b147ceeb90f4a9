// The plot sheet card both measuring modes open: its switches report and redraw it at once, its
// actions and its close control answer the mode, and the optional rows appear only when asked.
#include "measuring/plot_sheet.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "framework/keys.h"

using namespace quillmark;
using namespace quillmark::measuring;

namespace {

QWidget* row(QWidget& card, const char* key) {
    return framework::findByKey<QWidget>(&card, QString::fromLatin1(key));
}

void tapRow(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

TEST(PlotSheetCard, SwitchesReportAndTheCardRedrawsFromTheNewState) {
    PlotSheetState state;
    state.dagNo = QStringLiteral("১২");
    std::vector<PlotSheetAction> toggled;
    std::vector<std::optional<PlotSheetAction>> chosen;
    PlotSheetCard card(
        QStringLiteral("প্লট"), {},
        [&](PlotSheetAction action) {
            toggled.push_back(action);
            if (action == PlotSheetAction::area) state.showsArea = !state.showsArea;
        },
        [&] { return std::optional<PlotSheetState>(state); },
        [&](std::optional<PlotSheetAction> action) { chosen.push_back(action); });
    card.show();

    ASSERT_NE(row(card, "plot-sheet-area"), nullptr);
    EXPECT_TRUE(row(card, "plot-sheet-area")->property("on").toBool());
    tapRow(row(card, "plot-sheet-area"));
    EXPECT_EQ(toggled, std::vector<PlotSheetAction>{PlotSheetAction::area});
    ASSERT_TRUE(card.shownState().has_value());
    EXPECT_FALSE(card.shownState()->showsArea);
    EXPECT_FALSE(row(card, "plot-sheet-area")->property("on").toBool());
    EXPECT_TRUE(chosen.empty());

    tapRow(row(card, "plot-sheet-renumber"));
    tapRow(row(card, "plot-sheet-close"));
    EXPECT_EQ(chosen, (std::vector<std::optional<PlotSheetAction>>{PlotSheetAction::renumber,
                                                                   std::nullopt}));
}

TEST(PlotSheetCard, OptionalRowsOnlyWhenAskedAndARoadCannotBeDivided) {
    PlotSheetState state;
    std::vector<std::optional<PlotSheetAction>> chosen;
    const auto build = [&](std::set<PlotSheetAction> optional) {
        return std::make_unique<PlotSheetCard>(
            QStringLiteral("প্লট"), std::move(optional), [](PlotSheetAction) {},
            [&] { return std::optional<PlotSheetState>(state); },
            [&](std::optional<PlotSheetAction> action) { chosen.push_back(action); });
    };
    auto plain = build({});
    EXPECT_EQ(row(*plain, "plot-sheet-delete"), nullptr);
    EXPECT_EQ(row(*plain, "plot-sheet-edit"), nullptr);
    EXPECT_NE(row(*plain, "plot-sheet-divide"), nullptr);

    auto full = build({PlotSheetAction::delete_, PlotSheetAction::labelSize});
    full->show();
    EXPECT_EQ(row(*full, "plot-sheet-edit"), nullptr);
    tapRow(row(*full, "plot-sheet-delete"));
    EXPECT_EQ(chosen, (std::vector<std::optional<PlotSheetAction>>{PlotSheetAction::delete_}));

    state.isRoad = true;
    full->rebuild();
    EXPECT_EQ(row(*full, "plot-sheet-divide"), nullptr);
    EXPECT_NE(row(*full, "plot-sheet-road-pill"), nullptr);
}

TEST(PlotSheetCard, ActionIdsNameEveryAction) {
    EXPECT_EQ(plotSheetActionId(PlotSheetAction::hideAll), QStringLiteral("hide-all"));
    EXPECT_EQ(plotSheetActionId(PlotSheetAction::labelSize), QStringLiteral("label-size"));
    EXPECT_EQ(plotSheetActionId(PlotSheetAction::delete_), QStringLiteral("delete"));
}

}  // namespace
