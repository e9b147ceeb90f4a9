// The QR element: its placeholder and the symbol's square in the element's box.
#include "export/print_page/render/pd_qr_element.h"

#include "render_test_support.h"

namespace quillmark::print_page {
namespace {

using namespace render_testing;

// Keys in extra overwrite the defaults or add to them, so a case names just what differs from an
// empty QR element at (10, 20). The element is painted straight onto a canvas without a page
// frame, so the first path belongs to the element.
VectorOpList paintQr(PdJson extra, double w = 100, double h = 100) {
    PdJson values = {{"id", "q"}, {"type", "qr"}, {"x", 10}, {"y", 20}, {"w", w}, {"h", h}};
    for (auto it = extra.begin(); it != extra.end(); ++it) values[it.key()] = it.value();
    VectorCanvas canvas;
    paintQrElement(canvas, element(values));
    return canvas.finish();
}

TEST(QrElement, EmptySlotsShowAPlaceholderUnlessMarkedOtherwise) {
    struct Case {
        PdJson extra;
        bool placeholder;
    };
    // Only the boolean false turns the placeholder off; the string "false" leaves it on. The 3000
    // bytes exceed the 2953 a QR symbol can hold at most.
    const std::vector<Case> cases = {
        {PdJson::object(), true},
        {{{"emptySlot", false}}, false},
        {{{"emptySlot", "false"}}, true},
        {{{"qrData", std::string(3000, 'b')}}, true},  // cannot be encoded
    };
    for (const Case& c : cases) {
        const std::vector<PathOp> paths = opsOf<PathOp>(paintQr(c.extra));
        ASSERT_EQ(paths.size(), c.placeholder ? 1u : 0u) << c.extra.dump();
        if (!c.placeholder) continue;
        EXPECT_EQ(paths[0].stroke, 0xFFCBD5E1u);
        EXPECT_EQ(paths[0].dash, (std::vector<double>{4, 3}));
        EXPECT_FALSE(paths[0].fill.has_value());
        // The outline sits 1 unit inside the box: left 10 + 1 = 11, bottom 20 + 100 - 1 = 119.
        EXPECT_EQ(paths[0].path.bounds().left, 11);
        EXPECT_EQ(paths[0].path.bounds().bottom, 119);
    }
}

TEST(QrElement, SymbolIsASquareCentredInTheBox) {
    const std::vector<PathOp> wide =
        opsOf<PathOp>(paintQr({{"qrData", "HELLO WORLD"}, {"color", "#123456"}}, 200, 120));
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].fill, 0xFFFFFFFFu);
    // The square's side is the shorter one, 120. The 80 units left over in the width are halved,
    // so it runs from 10 + 40 to 10 + 160 and keeps the box's top.
    EXPECT_EQ(wide[0].path.bounds().left, 10 + 40);
    EXPECT_EQ(wide[0].path.bounds().right, 10 + 160);
    EXPECT_EQ(wide[0].path.bounds().top, 20);
    EXPECT_EQ(wide[1].fill, 0xFF123456u);

    // Version 1 in a square of 100: modules of 4 and a white margin of 8.
    const std::vector<PathOp> square = opsOf<PathOp>(paintQr({{"qrData", "HELLO WORLD"}}));
    EXPECT_EQ(square[1].fill, 0xFF000000u);
    const PageRect modules = square[1].path.bounds();
    // Version 1 has 21 modules a side: 21 × 4 = 84, which leaves 16 of the 100, or 8 at each edge.
    // The far edges are 8 + 84 = 92 plus a 0.01 overhang.
    EXPECT_NEAR(modules.left, 10 + 8, 1e-9);
    EXPECT_NEAR(modules.top, 20 + 8, 1e-9);
    EXPECT_NEAR(modules.right, 10 + 92.01, 1e-9);
    EXPECT_NEAR(modules.bottom, 20 + 92.01, 1e-9);
}

}  // namespace
}  // namespace quillmark::print_page
