// The symbol tool on the canvas: once armed with the chosen look, every tap places one symbol
// carrying its own copy of that look, each its own undo step, until Esc returns to panning.

#include <gtest/gtest.h>

#include <QTest>

#include "canvas_test_support.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/style/measure_symbol_settings.h"
#include "primer_measure/taps/measure_tap_actions.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;
using primer::MeasureEditorTool;

class SymbolPlacing : public CanvasFixture {};

TEST_F(SymbolPlacing, EveryTapPlacesOneSymbolUntilEsc) {
    const Json look = {{"symbol", "tree"},
                       {"color", "#16a34a"},
                       {"sizeFt", 12.5},
                       {"rotation", -90.0},
                       {"label", "আম"}};
    primer::armSymbolTool(*state, look);
    ASSERT_EQ(state->tool, MeasureEditorTool::symbol);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {60, 20}, {110, 80}}) {
        QTest::mouseClick(view, Qt::LeftButton, {}, at(x, y));
    }
    ASSERT_EQ(items().size(), 3u);
    EXPECT_EQ(state->history.undoLabels,
              (std::vector<std::string>(3, primer::kUndoSymbol)));
    EXPECT_EQ(items()[1].kind, "symbol");
    EXPECT_EQ(items()[1].points, (std::vector<primer::MeasurePoint>{{60, 20}}));
    for (const primer::MeasureItem& item : items()) EXPECT_EQ(item.data, look);
    EXPECT_EQ(state->tool, MeasureEditorTool::symbol) << "the tool stays for the next tap";

    // Later settings leave the placed symbols as they are.
    state->symbolSettings["color"] = "#dc2626";
    EXPECT_EQ(items()[0].data["color"], "#16a34a");

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(state->tool, MeasureEditorTool::pan);
    QTest::mouseClick(view, Qt::LeftButton, {}, at(30, 30));
    EXPECT_EQ(items().size(), 3u);
}

}  // namespace
}  // namespace quillmark::testing
