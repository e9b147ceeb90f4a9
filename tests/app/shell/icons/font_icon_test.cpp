/*
 * Checks how an icon's name or code point becomes a glyph of the Material Icons font, and what is
 * painted when that fails. Lookups are compared as text, while painting is checked by sampling or
 * counting ink in a 48 pixel image. The same rules are then followed for signs, short strings that
 * either name a glyph or stand for themselves. The tests need the installed font and are skipped
 * without it, and the family is restored after each one because it is shared by the process.
 */
#include "shell/icons/font_icon.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "render_probe.h"
#include "shell/registry/tool_catalog.h"

using namespace quillmark;
using namespace quillmark::test;

namespace {

class FontIconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before the skip because TearDown runs for a skipped test too and writes this value
        // back.
        family_ = materialIconsFamily();
        if (family_.isEmpty()) GTEST_SKIP() << "the Material Icons font is not installed";
    }
    void TearDown() override { setMaterialIconsFamily(family_); }
    QString family_;
};

}  // namespace

TEST_F(FontIconTest, IconsAreDrawnByNameOwnOrChosen) {
    struct Case {
        ToolIcon icon;
        const char* expected;
    };
    // A name the font knows is used first, and an empty name falls back to the code point: 0xE3C8
    // alone gives "map", but with the name "home" it gives "home". Style endings are dropped, so
    // "print_outlined" becomes "print". A null expectation marks the row that is checked by its
    // beginning only.
    const std::vector<Case> cases = {
        {{0xE60E, "straighten"}, "straighten"},
        {{0xF0378, "satellite_alt_rounded"}, nullptr},  // style suffix dropped, see below
        {{0xF2CE, "print_outlined"}, "print"},
        {{0xE3C8, ""}, "map"},
        {{0xF0526, ""}, "call_merge"},
        {{0xF01FA, ""}, "swap_horiz"},
        {{0xF053E, ""}, "people"},
        {{0xF0588, ""}, "groups"},
        // The own name wins over the code point's.
        {{0xE3C8, "home"}, "home"},
    };
    for (const Case& c : cases) {
        const auto text = materialIconText(c.icon);
        // Fatal, because the optional is read right below.
        ASSERT_TRUE(text.has_value()) << std::hex << uint32_t(c.icon.codePoint);
        if (c.expected) {
            EXPECT_EQ(*text, QString::fromLatin1(c.expected));
        } else {
            EXPECT_FALSE(text->endsWith(QLatin1String("_rounded")));
            EXPECT_TRUE(text->startsWith(QLatin1String("satellite"))) << text->toStdString();
        }
    }
}

TEST_F(FontIconTest, EveryCatalogueIconHasAGlyph) {
    // Goes through the whole catalogue, so a new entry whose icon cannot be resolved fails here
    // under its slug instead of quietly showing the neutral mark.
    for (const ToolCatalogEntry& entry : allCatalogEntries()) {
        EXPECT_TRUE(materialIconText(entry.icon).has_value())
            << entry.slug << " " << std::hex << uint32_t(entry.icon.codePoint);
    }
}

TEST_F(FontIconTest, UnknownIconsAndAMissingFontDrawTheNeutralMark) {
    // Neither a known name nor a known code point: not guessed from the number.
    const ToolIcon unknown{0xE000, "no_such_icon_here"};
    EXPECT_FALSE(materialIconText(unknown).has_value());
    const ToolIcon known{0xE60E, "straighten"};
    for (bool fontMissing : {false, true}) {
        if (fontMissing) setMaterialIconsFamily(QString());
        // Each pass has one cause of failure: first an unknown icon with the font present, then a
        // known icon with the font cleared.
        const ToolIcon& icon = fontMissing ? known : unknown;
        // Starts as the opposite of what is expected, so the check proves that the paint call
        // reported the fallback.
        bool fromFont = true;
        const QImage image = render(QSize(48, 48), [&](QPainter& p) {
            fromFont = paintFontIcon(p, icon, QRectF(0, 0, 48, 48), kMain);
        });
        EXPECT_FALSE(fromFont);
        // The rounded square's outline and its centre dot.
        EXPECT_EQ(inkAt(image, QPointF(24, 24)), Ink::main);
        EXPECT_EQ(inkAt(image, QPointF(24, 6.5)), Ink::main);
        // Between the dot at the centre and the outline near the top there must be a gap, which
        // tells the mark from a filled square.
        EXPECT_EQ(inkAt(image, QPointF(24, 14)), Ink::none);
    }
}

TEST_F(FontIconTest, FontGlyphIsDrawnInTheGivenColour) {
    bool fromFont = false;
    const QImage image = render(QSize(48, 48), [&](QPainter& p) {
        fromFont = paintFontIcon(p, ToolIcon{0xE1AE, "crop_square"}, QRectF(0, 0, 48, 48), kAccent);
    });
    EXPECT_TRUE(fromFont);
    int accent = 0;
    for (int y = 0; y < 48; ++y) {
        // The comparison is evaluated before the addition, so each matching pixel adds 1 and any
        // other adds 0.
        for (int x = 0; x < 48; ++x) accent += inkAt(image, QPointF(x, y)) == Ink::accent;
    }
    EXPECT_GT(accent, 100);
}

TEST_F(FontIconTest, SignsNameAGlyphOnlyWhenWrittenAsAGlyphName) {
    struct Case {
        const char* sign;
        bool named;
    };
    // Underscores are fine and digits may follow letters, as in "looks_3", but a leading digit, a
    // capital, a space or a symbol makes the sign plain text. So does being as short as "ab",
    // although both letters are lower case.
    for (const Case& c :
         {Case{"straighten", true}, Case{"receipt_long", true}, Case{"looks_3", true},
          Case{"Aa", false}, Case{"T", false}, Case{"ab", false}, Case{"Save", false},
          Case{"✎", false}, Case{"3d_rotation", false}, Case{"save project", false}}) {
        EXPECT_EQ(isNamedIconSign(QString::fromUtf8(c.sign)), c.named) << c.sign;
    }
}

TEST_F(FontIconTest, ANamedSignDrawsItsGlyphAndOtherSignsTheirText) {
    // Painted: the glyph fills the box in the given colour, a text sign draws its letters.
    for (const char* sign : {"architecture", "Aa"}) {
        const QImage image = render(QSize(48, 48), [&](QPainter& p) {
            // Sets the size for the sign that is drawn as letters, so "Aa" leaves enough ink to
            // pass the same threshold as the glyph.
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
            paintSign(p, QString::fromUtf8(sign), QRectF(0, 0, 48, 48), kAccent);
        });
        int accent = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) accent += inkAt(image, QPointF(x, y)) == Ink::accent;
        }
        EXPECT_GT(accent, 40) << sign;
    }
    // On a label: a picture for a name, the text itself for anything else.
    QLabel named;
    showSign(&named, QStringLiteral("save"), 20, kMain);
    // A QLabel shows either text or a picture, so both sides are checked: a named sign must not
    // leave its name behind as text, and a plain sign must not produce a picture.
    EXPECT_TRUE(named.text().isEmpty());
    EXPECT_FALSE(named.pixmap().isNull());
    QLabel plain;
    showSign(&plain, QStringLiteral("✎"), 20, kMain);
    EXPECT_EQ(plain.text(), QStringLiteral("✎"));
    EXPECT_TRUE(plain.pixmap().isNull());
}
