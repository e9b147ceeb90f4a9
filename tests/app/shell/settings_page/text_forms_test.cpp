// Text forms of the small shared records, the transfer and fitting messages, and the value tests
// painters use to decide whether to paint again.

#include "shell/settings_page/text_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillmark {
namespace {

// Pins the exact texts and comparison results of plain value functions, with no widgets, fixture
// or event loop, so the tests do not depend on each other. The messages are compared whole, which
// means a change of wording has to be made here too. This NaN feeds the repaint tests, where a
// value that can't be compared must count as changed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(TextForms, TransferAndFittingMessages) {
    EXPECT_EQ(rescTransferProblemMessage(RescTransferProblem::noScale),
              "আগে ভিত্তি (সাবেক) ম্যাপের স্কেল নির্ধারণ করুন — তবেই Primer-এ সঠিক মাপ হবে।");
    EXPECT_EQ(rescTransferProblemMessage(RescTransferProblem::noMaps),
              "দয়া করে আগে ম্যাপ আপলোড করুন।");
    EXPECT_EQ(rescTransferProblemMessage(RescTransferProblem::tooMany),
              "Primer Measure-এ একসঙ্গে সর্বোচ্চ ৮টি ম্যাপ পাঠানো যায়। কিছু ম্যাপ লুকিয়ে আবার চেষ্টা "
              "করুন।");
    EXPECT_EQ(rescTransferProblemMessage(RescTransferProblem::affine),
              "Affine মেলানো ম্যাপ Primer-এ হুবহু রাখা যায় না; নিকটতম similarity দিয়ে পাঠাতে অনুমতি "
              "দিন।");
    // A different number of points on the two maps and too few points share one text, since it
    // covers both the minimum of two and the equal count.
    const std::string twoPoints =
        "কমপক্ষে ২টি মিলে যাওয়া পয়েন্ট প্রয়োজন — সাবেক ও হাল ম্যাপে সমান সংখ্যক পয়েন্ট দিন।";
    EXPECT_EQ(rescAlignErrorMessage(RescAlignError::mismatch), twoPoints);
    EXPECT_EQ(rescAlignErrorMessage(RescAlignError::tooFew), twoPoints);
    EXPECT_EQ(rescAlignErrorMessage(RescAlignError::coincident),
              "হাল ম্যাপের পয়েন্টগুলো একে অপরের খুব কাছাকাছি বা একই জায়গায়। আলাদা জায়গায় পয়েন্ট দিন।");
    EXPECT_EQ(rescAlignErrorMessage(RescAlignError::collinear),
              "Affine মেলাতে কমপক্ষে ৩টি পয়েন্ট লাগবে যেগুলো এক সরলরেখায় নয়।");
}

TEST(TextForms, SharedRecords) {
    EXPECT_EQ(titledValueText("এলাকা", "৫.২৫ শতাংশ"), "এলাকা: ৫.২৫ শতাংশ");
    // Empty parts are not treated specially: the separator stays.
    EXPECT_EQ(titledValueText("", ""), ": ");
    EXPECT_EQ(labelledDetailText("PDF", "3 pages"), "PDF (3 pages)");
    // The grid size is passed in, not worked out. It agrees with bounds that include both ends: -3
    // to 4 is 8 columns and 10 to 12 is 3 rows.
    EXPECT_EQ(tileGridText(-3, 10, 4, 12, 8, 3), "tile(-3,10,4,12 → 8×3)");
    struct Colour {
        QColor colour;
        const char* text;
    };
    // The text has two lower-case hex digits for each of red, green and blue, padded with zeros.
    // Alpha is left out, so the fully transparent third colour still gives "#010203".
    const Colour colours[] = {{QColor(255, 0, 0), "#ff0000"},
                              {QColor(0x4F, 0x46, 0xE5), "#4f46e5"},
                              {QColor(1, 2, 3, 0), "#010203"},
                              {QColor(Qt::white), "#ffffff"}};
    for (const Colour& c : colours) EXPECT_EQ(rgbColourText(c.colour), c.text);
}

// The two zeros compare equal, so a change of sign alone causes no repaint. NaN is unequal even to
// itself, so it asks for a repaint each time, also inside a list. Lists of different length count
// as changed, and two empty ones do not.
TEST(RepaintTests, NumbersCompareByValueAndNaNAlwaysChanges) {
    EXPECT_FALSE(numberChanged(1.5, 1.5));
    EXPECT_TRUE(numberChanged(1.5, 1.25));
    EXPECT_FALSE(numberChanged(0.0, -0.0));
    EXPECT_TRUE(numberChanged(kNaN, kNaN));
    EXPECT_TRUE(numberChanged(kNaN, 1.0));
    EXPECT_FALSE(numbersChanged({1, 2, 3}, {1, 2, 3}));
    EXPECT_TRUE(numbersChanged({1, 2, 3}, {1, 2}));
    EXPECT_TRUE(numbersChanged({1, 2, 3}, {1, 2, 4}));
    EXPECT_TRUE(numbersChanged({1, kNaN}, {1, kNaN}));
    EXPECT_FALSE(numbersChanged({}, {}));
}

TEST(RepaintTests, HighlightShapesEqualOnlyWithEqualNumbers) {
    const HighlightShape a{QRectF(10, 20, 40, 40), 20};
    EXPECT_TRUE(a == (HighlightShape{QRectF(10, 20, 40, 40), 20}));
    EXPECT_FALSE(a == (HighlightShape{QRectF(10, 20, 40, 41), 20}));
    EXPECT_FALSE(a == (HighlightShape{QRectF(10, 20, 40, 40), 12}));
    const HighlightShape nan{QRectF(10, 20, 40, 40), kNaN};
    // An object compared with itself is still unequal once it holds a NaN, so equality must not
    // take a shortcut through the address.
    EXPECT_FALSE(nan == nan);
}

// KML writes alpha, blue, green, red, while the input holds alpha, red, green, blue. So 0x80112233
// becomes "80332211": alpha 80 stays in front and 11 and 33 change places. The case 0x0A0B0C0D has
// four different bytes below 0x10, which shows both a wrong order and a lost leading zero.
TEST(TextForms, KmlColourInKmlOrder) {
    const struct {
        std::uint32_t argb;
        const char* kml;
    } cases[] = {
        {0xFFDC2626u, "ff2626dc"}, {0xFFFF0000u, "ff0000ff"}, {0x00000000u, "00000000"},
        {0x0A0B0C0Du, "0a0d0c0b"}, {0xFFFFFFFFu, "ffffffff"}, {0x80112233u, "80332211"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kml);
        EXPECT_EQ(formatKmlColor(KmlColor{c.argb}), c.kml);
    }
    EXPECT_EQ(kmlColorText(KmlColor{0xFFFF0000u}), "KmlColor(ff0000ff)");
    EXPECT_EQ(KmlColor{0x12345678u}, KmlColor{0x12345678u});
    EXPECT_NE(KmlColor{0x12345678u}, KmlColor{0x12345679u});
}

}  // namespace
}  // namespace quillmark
