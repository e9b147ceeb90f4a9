/*
 * Builds tiles and swatches from the first entries of the symbol catalogue and checks them as live
 * widgets: a tile's key, texts and tap callback, then a swatch's pixels and paint count. The
 * swatch is first grabbed as an image for its colour, then shown and left to settle, and only
 * after that is its paint count compared around calls of setSymbol.
 */
#include "symbol_chip.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTest>

#include "framework/keys.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {
namespace {

TEST(SymbolChip, ShowsTheSymbolByNameAndReportsTaps) {
    const auto& catalogue = primer::symbolCatalog();
    ASSERT_GE(catalogue.size(), 2u);
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        const auto& symbol = catalogue[1];
        int taps = 0;
        primer::SymbolChip chip(symbol, QStringLiteral("#16a34a"), selected, [&] { ++taps; });
        EXPECT_EQ(chip.objectName(),
                  QStringLiteral("symbol-chip-") + QString::fromStdString(symbol.id));
        EXPECT_EQ(chip.toolTip(), QStringLiteral("চিহ্ন: ") + QString::fromStdString(symbol.label));
        EXPECT_EQ(chip.width(), primer::kSymbolChipWidth);
        auto* name = chip.findChild<QLabel*>(chip.objectName() + QStringLiteral("-name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QString::fromStdString(symbol.label));
        EXPECT_EQ(name->font().bold(), selected);
        QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(taps, 1);
    }
}

TEST(SymbolSwatch, PaintsInItsColourAndRepaintsOnlyOnChange) {
    const auto& catalogue = primer::symbolCatalog();
    primer::SymbolSwatch swatch(catalogue[0], QStringLiteral("#16a34a"));
    const QImage picture = swatch.grab().toImage();
    bool green = false;
    for (int y = 0; y < picture.height() && !green; ++y) {
        for (int x = 0; x < picture.width() && !green; ++x) {
            const QColor c = picture.pixelColor(x, y);
            // #16a34a is red 22, green 163, blue 74, so green leads red by 141 and blue by 89 and
            // passes both margins. The alpha check skips fully transparent pixels.
            green = c.alpha() > 0 && c.green() > c.red() + 60 && c.green() > c.blue() + 40;
        }
    }
    EXPECT_TRUE(green) << "the symbol is drawn in its colour";

    swatch.show();
    pumpTurns();
    // Read after the turns are pumped, so that paints caused by the grab and by showing are not
    // mistaken for one caused by setSymbol.
    const int before = swatch.paintCount();
    swatch.setSymbol(catalogue[0], QStringLiteral("#16a34a"));
    pumpTurns();
    EXPECT_EQ(swatch.paintCount(), before) << "same symbol and colour";
    swatch.setSymbol(catalogue[1], QStringLiteral("#16a34a"));
    pumpTurns();
    EXPECT_GT(swatch.paintCount(), before);
}

}  // namespace
}  // namespace quillmark::testing
