// Colours written as text in the stored drawings, as the CAD view edits and the measuring items
// store them.
#include "cad/colour_text.h"

#include <gtest/gtest.h>

#include "cad_model_support.h"

namespace quillmark::cad {
namespace {

using test::Json;

// Hex text is read as one number whose low 24 bits are the colour, with each # skipped. So #FFF is
// 0x000FFF, not white, and -1 is white. The JSON number 255 is read by its digits, as hex 0x255;
// 12.5 gives the fallback.
TEST(ColourText, ReadsHexTextsOfAnyJsonValue) {
    const QColor fallback(1, 2, 3);
    struct Case {
        Json value;
        QColor expected;
    };
    for (const Case& c : {Case{Json("#FFF"), QColor(0x00, 0x0F, 0xFF)},
                          Case{Json("#12345678"), QColor(0x34, 0x56, 0x78)},
                          Case{Json("00ff00"), QColor(0, 255, 0)},
                          Case{Json("#a#b#c#d#e#f"), QColor(0xab, 0xcd, 0xef)},
                          Case{Json("-1"), QColor(0xFF, 0xFF, 0xFF)}, Case{Json("zz"), fallback},
                          Case{Json(""), fallback}, Case{Json("#"), fallback},
                          Case{Json("-"), fallback}, Case{Json(), fallback},
                          Case{Json(12.5), fallback}, Case{Json(255), QColor(0x00, 0x02, 0x55)}}) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(parseHexColor(c.value, fallback), c.expected);
    }
}

TEST(ColourText, WritesSixLowerCaseDigitsThatReadBack) {
    EXPECT_EQ(colorToHex(QColor(0xAB, 0x0C, 0xEF)), "#ab0cef");
    // The alpha of 10 is left out of the text.
    EXPECT_EQ(colorToHex(QColor(0, 0, 0, 10)), "#000000");
    // The red fallback differs from the expected colour, so a failed reading cannot pass
    // unnoticed.
    const QColor back = parseHexColor(Json(colorToHex(QColor(0x12, 0xF0, 0x07))), Qt::red);
    EXPECT_EQ(back, QColor(0x12, 0xF0, 0x07));
}

}  // namespace
}  // namespace quillmark::cad
