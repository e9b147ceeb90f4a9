// Placement of anchored quick popups and bottom-docked popups.
#include "shell/popup_placement.h"

#include <gtest/gtest.h>

using quillmark::placeAnchoredPopup;
using quillmark::placeAtBottom;
using quillmark::SafeAreaInsets;

// Without a flip or a clamp, x is the anchor plus 16 and y is the anchor minus a third of the
// popup height, at most 56. For a 200 by 90 popup at (100, 300) that gives 100 + 16 = 116 and 300
// - 30 = 270.
TEST(PlaceAnchoredPopup, Table) {
    struct Case {
        const char* name;
        QSizeF window;
        QSizeF popup;
        std::optional<QPointF> anchor;
        SafeAreaInsets insets;
        QPointF expected;
    };
    const QSizeF window(1000, 800);
    // The right limit is the window width less 8. From 776 the popup ends at 776 + 16 + 200 = 992
    // and stays right; from 900 it would end at 1116, so it opens at 900 - 16 - 200 = 684. When a
    // popup cannot meet both limits, the top or left one wins: a popup 1000 high with a top inset
    // of 24 lands at 24 + 8 = 32.
    const Case cases[] = {
        {"centred without an anchor", window, {200, 100}, std::nullopt, {}, {400, 350}},
        {"right of the anchor, raised by a third",
         window,
         {200, 90},
         QPointF(100, 300),
         {},
         {116, 270}},
        {"raised by at most 56", window, {200, 300}, QPointF(100, 300), {}, {116, 244}},
        {"near the right edge it opens to the left",
         window,
         {200, 100},
         QPointF(900, 300),
         {},
         {684, 300 - 100.0 / 3}},
        {"exactly fitting on the right stays right",
         window,
         {200, 100},
         QPointF(776, 300),
         {},
         {792, 300 - 100.0 / 3}},
        {"near the bottom it is pushed up to 8 above the inset",
         window,
         {200, 150},
         QPointF(100, 790),
         {0, 40},
         {116, 800 - 40 - 8 - 150}},
        {"near the top it stays below the top inset",
         window,
         {200, 150},
         QPointF(100, 10),
         {24, 0},
         {116, 32}},
        {"taller than the window sticks to the top limit",
         window,
         {200, 1000},
         QPointF(100, 400),
         {24, 30},
         {116, 32}},
        {"wider than the window sticks to the left limit",
         QSizeF(300, 400),
         {500, 100},
         QPointF(50, 200),
         {},
         {8, 200 - 100.0 / 3}},
        {"left of the anchor but never past the left limit",
         QSizeF(300, 400),
         {250, 100},
         QPointF(200, 200),
         {},
         {8, 200 - 100.0 / 3}},
        {"centred popup in a small window is clamped",
         QSizeF(100, 100),
         {200, 200},
         std::nullopt,
         {},
         {8, 8}},
    };
    for (const Case& c : cases) {
        const QPointF p = placeAnchoredPopup(c.window, c.popup, c.anchor, c.insets);
        EXPECT_DOUBLE_EQ(p.x(), c.expected.x()) << c.name;
        EXPECT_DOUBLE_EQ(p.y(), c.expected.y()) << c.name;
    }
}

TEST(PlaceAtBottom, DocksToTheBottomEdge) {
    EXPECT_EQ(placeAtBottom({1000, 800}, {1000, 120}), QPointF(0, 680));
    // A popup narrower than the window still starts at x = 0; it is not centred, which would give
    // 100.
    EXPECT_EQ(placeAtBottom({400, 300}, {200, 300}), QPointF(0, 0));
}
