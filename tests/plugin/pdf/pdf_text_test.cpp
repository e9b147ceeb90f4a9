// Shaping with the PDF fonts of the build: UTF-8 decoding, the font of each character, glyph
// placement, the font files' replacements, and cutting a font down to the glyphs used.
#include <gtest/gtest.h>
#include <hb.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "plugin/pdf/pdf_fonts.h"
#include "tests/plugin/pdf/pdf_test_support.h"

namespace quillmark {
namespace {

using pdftest::testFonts;

class PdfText : public ::testing::Test {
  protected:
    void SetUp() override {
        fonts_ = testFonts();
        ASSERT_NE(fonts_, nullptr) << "the build lays the PDF fonts out in bin/data";
    }
    // The glyph id of a character in a slot's font (0 when the font lacks it).
    uint16_t glyphOf(int slot, uint32_t cp) const {
        hb_codepoint_t glyph = 0;
        hb_font_get_nominal_glyph(fonts_->slot(slot).font, cp, &glyph);
        return static_cast<uint16_t>(glyph);
    }
    std::vector<int32_t> slotsOf(const ShapedText& shaped) const {
        std::vector<int32_t> fontSlots;
        for (const ShapedGlyph& g : shaped.glyphs) fontSlots.push_back(g.slot);
        return fontSlots;
    }
    const FontSet* fonts_ = nullptr;
};

TEST(Utf8Decoding, MalformedBytesBecomeReplacementCharactersOneByOne) {
    struct Case {
        std::string bytes;
        std::vector<std::pair<uint32_t, size_t>> expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a\xC3\xA9", {{'a', 0}, {0xE9, 1}}},
        {"\xC3\x28", {{0xFFFD, 0}, {'(', 1}}},
        {"\xE0\xA6\x95x", {{0x995, 0}, {'x', 3}}},  // Bengali KA
        {"\xF0\x9F\x98\x80", {{0x1F600, 0}}},       // four bytes
        {"\xE0\xA6", {{0xFFFD, 0}, {0xFFFD, 1}}},   // cut short at the end
        {"\x80\xFF", {{0xFFFD, 0}, {0xFFFD, 1}}},   // stray continuation, 0xFF
        {"\xC0\xAF", {{0x2F, 0}}},                  // overlong forms pass
    };
    for (const Case& c : cases) {
        std::vector<std::pair<uint32_t, size_t>> got;
        for (const CodePoint& cp : decodeUtf8CodePoints(c.bytes))
            got.push_back({cp.value, cp.offset});
        EXPECT_EQ(got, c.expected) << "bytes of length " << c.bytes.size();
    }
}

TEST_F(PdfText, FallbackOrderNeverFallsBackToBold) {
    EXPECT_EQ(fallbackFontOrder(*fonts_, kPdfFontRegular), (std::vector<int32_t>{0, 2, 3, 4}));
    // Bold tries the bold Latin face right after the bold font, before any regular face.
    EXPECT_EQ(fallbackFontOrder(*fonts_, kPdfFontBold), (std::vector<int32_t>{1, 5, 2, 0, 3, 4}));
    EXPECT_EQ(fallbackFontOrder(*fonts_, kPdfFontSymbols), (std::vector<int32_t>{2, 0, 3, 4}));
}

TEST_F(PdfText, EmptyTextAndUnknownSlotShapeToNothing) {
    for (const auto& [text, slot] :
         std::vector<std::pair<std::string, int32_t>>{{"", 0}, {"abc", -1}, {"abc", kPdfFontSlotCount}}) {
        const ShapedText shaped = shapeText(*fonts_, text, slot, 12);
        EXPECT_TRUE(shaped.glyphs.empty()) << text << " in " << slot;
        EXPECT_EQ(shaped.advance, 0.0f);
    }
}

TEST_F(PdfText, BengaliWordWithVowelSignAndViramaStaysInTheRegularFont) {
    // "ক্ষেত্র": conjuncts through the virama and a pre-base vowel sign.
    const ShapedText shaped = shapeText(*fonts_, "ক্ষেত্র", kPdfFontRegular, 12);
    ASSERT_FALSE(shaped.glyphs.empty());
    for (const ShapedGlyph& g : shaped.glyphs) {
        EXPECT_EQ(g.slot, kPdfFontRegular);
        EXPECT_NE(g.glyph, 0) << "no missing glyph in a shaped Bengali word";
    }
    // Shaping forms conjuncts: fewer glyphs than the seven characters.
    EXPECT_LT(shaped.glyphs.size(), 7u);
    EXPECT_GT(shaped.advance, 0.0f);
}

TEST_F(PdfText, EachCharacterTakesTheFirstFontOfTheOrderThatHasIt) {
    // The stand-in regular font has digits but no Latin letters; the symbols font has both.
    ASSERT_NE(glyphOf(kPdfFontRegular, '4'), 0);
    ASSERT_EQ(glyphOf(kPdfFontRegular, 'P'), 0);
    ASSERT_NE(glyphOf(kPdfFontSymbols, 'P'), 0);
    const ShapedText regular = shapeText(*fonts_, "P4", kPdfFontRegular, 10);
    EXPECT_EQ(slotsOf(regular), (std::vector<int32_t>{kPdfFontSymbols, kPdfFontRegular}));
    EXPECT_EQ(regular.glyphs[0].glyph, glyphOf(kPdfFontSymbols, 'P'));
    EXPECT_EQ(regular.glyphs[1].glyph, glyphOf(kPdfFontRegular, '4'));
    // Bold goes to bold first, then to the bold Latin face for the letters the bold font lacks.
    const ShapedText bold = shapeText(*fonts_, "4P", kPdfFontBold, 10);
    EXPECT_EQ(slotsOf(bold), (std::vector<int32_t>{kPdfFontBold, kPdfFontLatinBold}));
    // A character no font has comes out as the requested font's missing glyph.
    const ShapedText missing = shapeText(*fonts_, "\xE4\xB8\xAD", kPdfFontBold, 10);  // U+4E2D
    ASSERT_EQ(missing.glyphs.size(), 1u);
    EXPECT_EQ(missing.glyphs[0].slot, kPdfFontBold);
    EXPECT_EQ(missing.glyphs[0].glyph, 0);
}

TEST_F(PdfText, PunctuationTheOtherFontsLackComesFromTheLatinFont) {
    // Feet and inches, degrees and the middle dot of report texts: neither the Bengali nor the
    // symbols font has them, so without the last fallback they would print as blanks.
    for (const uint32_t cp : {0x2032u, 0x2033u, 0xB0u, 0xB7u}) {
        ASSERT_EQ(glyphOf(kPdfFontRegular, cp), 0) << std::hex << cp;
        ASSERT_EQ(glyphOf(kPdfFontSymbols, cp), 0) << std::hex << cp;
    }
    const ShapedText shaped = shapeText(*fonts_, "৩২৮′ ৬″ · ৯০°", kPdfFontRegular, 10);
    ASSERT_FALSE(shaped.glyphs.empty());
    for (const ShapedGlyph& g : shaped.glyphs) EXPECT_NE(g.glyph, 0) << "slot " << g.slot;
    const std::vector<int32_t> fontSlots = slotsOf(shaped);
    EXPECT_EQ(fontSlots[3], kPdfFontLatin);  // ′ after three Bengali digits
    EXPECT_EQ(fontSlots[0], kPdfFontRegular);
    EXPECT_EQ(fontSlots.back(), kPdfFontLatin);  // °
}

// Stars, ticks and the warning sign of the seals, marks and notices (✦ ✧ ✪ ✓ ⚠): the symbols
// font lacks them, so the second symbols font gives them rather than a blank.
TEST_F(PdfText, DingbatsTheFirstSymbolsFontLacksComeFromTheSecond) {
    ASSERT_EQ(glyphOf(kPdfFontSymbols, 0x2726), 0);
    for (const char* text : {"\u2726", "\u2727", "\u272A", "\u2713", "\u26A0"}) {
        for (const int32_t slot : {int32_t{kPdfFontSymbols}, int32_t{kPdfFontRegular},
                                   int32_t{kPdfFontBold}}) {
            const ShapedText shaped = shapeText(*fonts_, text, slot, 10);
            ASSERT_EQ(shaped.glyphs.size(), 1u) << text;
            EXPECT_NE(shaped.glyphs[0].glyph, 0) << text << " asked in slot " << slot;
        }
    }
    // A character the first symbols font has stays there.
    EXPECT_EQ(slotsOf(shapeText(*fonts_, "\u2190", kPdfFontSymbols, 10)),
              (std::vector<int32_t>{kPdfFontSymbols}));
}

// Every glyph of a bold text comes from a bold face and every glyph of a regular text from a
// regular one, whatever the script: the stand-in Bengali fonts have no Latin letters, and a
// bold title must not fall back to a regular face for them.
TEST_F(PdfText, BoldTextIsSetInBoldFacesAndRegularTextInRegularOnes) {
    const auto weightOf = [&](int slot) {
        return hb_style_get_value(fonts_->slot(slot).font, HB_STYLE_TAG_WEIGHT);
    };
    struct Case {
        std::string text;
        int32_t slot;
        bool bold;
    };
    const std::vector<Case> cases = {
        {"North plot", kPdfFontBold, true},
        {"১. North plot", kPdfFontBold, true},  // a card title
        {"A", kPdfFontBold, true},                          // a corner letter
        {"B–C ~ 12.5°", kPdfFontBold, true},
        {"জমি ১২", kPdfFontBold, true},
        {"North plot", kPdfFontRegular, false},
        {"B–C ~ 12.5°", kPdfFontRegular, false},
        {"জমি ১২", kPdfFontRegular, false},
    };
    for (const Case& c : cases) {
        const ShapedText shaped = shapeText(*fonts_, c.text, c.slot, 12);
        ASSERT_FALSE(shaped.glyphs.empty()) << c.text;
        for (const ShapedGlyph& g : shaped.glyphs) {
            EXPECT_NE(g.glyph, 0) << c.text << ": a missing glyph in slot " << g.slot;
            if (c.bold) {
                EXPECT_GE(weightOf(g.slot), 700.0f) << c.text << ": glyph from slot " << g.slot;
            } else {
                EXPECT_LT(weightOf(g.slot), 700.0f) << c.text << ": glyph from slot " << g.slot;
            }
        }
    }
    // Bengali keeps its own fonts: the Latin faces only take what the Bengali fonts lack.
    for (const int32_t slot : {kPdfFontRegular, kPdfFontBold}) {
        const ShapedText bengali = shapeText(*fonts_, "ক্ষেত্র", slot, 12);
        for (const ShapedGlyph& g : bengali.glyphs) EXPECT_EQ(g.slot, slot);
    }
}

TEST_F(PdfText, KeepSetCharactersStayInThePreviousFont) {
    // The no-break space is in both fonts: after a Latin letter (symbols font) it stays there
    // although the regular font comes first in the order; a plain space does not.
    ASSERT_NE(glyphOf(kPdfFontRegular, 0xA0), 0);
    ASSERT_NE(glyphOf(kPdfFontSymbols, 0xA0), 0);
    ASSERT_NE(glyphOf(kPdfFontSymbols, ' '), 0);
    EXPECT_EQ(slotsOf(shapeText(*fonts_, "A\xC2\xA0", kPdfFontRegular, 10)),
              (std::vector<int32_t>{kPdfFontSymbols, kPdfFontSymbols}));
    EXPECT_EQ(slotsOf(shapeText(*fonts_, "A ", kPdfFontRegular, 10)),
              (std::vector<int32_t>{kPdfFontSymbols, kPdfFontRegular}));
    // A comma the previous font lacks goes by the order.
    ASSERT_EQ(glyphOf(kPdfFontSymbols, ','), 0);
    EXPECT_EQ(slotsOf(shapeText(*fonts_, "A,", kPdfFontRegular, 10)),
              (std::vector<int32_t>{kPdfFontSymbols, kPdfFontRegular}));
}

TEST_F(PdfText, AMarkPullsItsBaseIntoTheMarksFont) {
    // U+0951 (a combining mark) is only in the regular font; the digit before it is in both, so
    // with the symbols font requested the digit moves to the regular font with its mark.
    ASSERT_EQ(glyphOf(kPdfFontSymbols, 0x951), 0);
    ASSERT_NE(glyphOf(kPdfFontRegular, 0x951), 0);
    EXPECT_EQ(slotsOf(shapeText(*fonts_, "1", kPdfFontSymbols, 10)),
              (std::vector<int32_t>{kPdfFontSymbols}));
    const ShapedText shaped = shapeText(*fonts_, "1\xE0\xA5\x91", kPdfFontSymbols, 10);
    ASSERT_FALSE(shaped.glyphs.empty());
    for (const ShapedGlyph& g : shaped.glyphs) EXPECT_EQ(g.slot, kPdfFontRegular);
}

TEST_F(PdfText, AdvancesAddUpInWholePoints) {
    for (float size : {7.3f, 10.0f, 12.5f, 17.9f}) {
        const ShapedText shaped = shapeText(*fonts_, "১২৩ ৪৫", kPdfFontRegular, size);
        ASSERT_FALSE(shaped.glyphs.empty());
        EXPECT_EQ(shaped.advance, std::round(shaped.advance)) << size;
        // Each glyph starts where the rounded advances of the ones before it end.
        for (const ShapedGlyph& g : shaped.glyphs) EXPECT_EQ(g.x, std::round(g.x)) << size;
        // Twice the size, about twice the advance (rounding moves each glyph by at most 0.5).
        const ShapedText twice = shapeText(*fonts_, "১২৩ ৪৫", kPdfFontRegular, 2 * size);
        EXPECT_NEAR(twice.advance, 2 * shaped.advance, 0.5 * 3 * shaped.glyphs.size());
    }
}

TEST_F(PdfText, LineBreaksAreShapedNotInterpreted) {
    const ShapedText shaped = shapeText(*fonts_, "১\n২", kPdfFontRegular, 10);
    EXPECT_EQ(shaped.glyphs.size(), 3u);
    for (const ShapedGlyph& g : shaped.glyphs) EXPECT_EQ(g.y, 0.0f);
}

TEST_F(PdfText, SubsetKeepsGlyphIdsAndDropsTheRest) {
    const ShapedText shaped = shapeText(*fonts_, "নকশা", kPdfFontRegular, 12);
    GlyphIdSet used;
    for (const ShapedGlyph& g : shaped.glyphs) used.insert(g.glyph);
    const std::vector<uint8_t> subset = subsetFont(*fonts_, kPdfFontRegular, used);
    const std::vector<uint8_t>& whole = fonts_->slot(kPdfFontRegular).bytes;
    ASSERT_FALSE(subset.empty());
    EXPECT_LT(subset.size() * 4, whole.size()) << "a four-letter subset is a small part";

    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(subset.data()),
                                     static_cast<unsigned>(subset.size()), HB_MEMORY_MODE_READONLY,
                                     nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    // Used glyphs keep their ids and outlines; an unused one (the glyph of "ম") is empty.
    for (uint16_t glyph : used) {
        hb_glyph_extents_t extents{};
        ASSERT_LT(glyph, hb_face_get_glyph_count(face));
        EXPECT_TRUE(hb_font_get_glyph_extents(font, glyph, &extents));
        EXPECT_GT(extents.width, 0) << "glyph " << glyph;
    }
    const uint16_t unused = glyphOf(kPdfFontRegular, 0x09AE);
    ASSERT_EQ(used.count(unused), 0u);
    hb_glyph_extents_t extents{};
    hb_font_get_glyph_extents(font, unused, &extents);
    EXPECT_EQ(extents.width, 0);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

TEST(PdfFontFiles, MissingFontsAreReplacedAndNoneMeansNoSet) {
    const std::string source = pdftest::binFolder() + "data/assets/assets/fonts/";
    const auto copy = [&](const QTemporaryDir& dir, int slot) {
        ASSERT_TRUE(QFile::copy(QString::fromStdString(source + pdfFontFileName(slot)),
                                dir.filePath(pdfFontFileName(slot))));
    };
    const std::vector<uint8_t> regular = readFileBytes(source + pdfFontFileName(kPdfFontRegular));
    const std::vector<uint8_t> symbols = readFileBytes(source + pdfFontFileName(kPdfFontSymbols));
    ASSERT_FALSE(regular.empty());
    ASSERT_NE(regular, symbols);

    {
        QTemporaryDir dir;  // symbols only: every slot takes the symbols font
        copy(dir, kPdfFontSymbols);
        const auto set = loadFontSetFrom(dir.path().toStdString() + "/");
        ASSERT_NE(set, nullptr);
        for (int slot = 0; slot < kPdfFontSlotCount; ++slot)
            EXPECT_EQ(set->slot(slot).bytes, symbols);
    }
    {
        QTemporaryDir dir;  // regular only: symbols and bold take the regular font
        copy(dir, kPdfFontRegular);
        const auto set = loadFontSetFrom(dir.path().toStdString() + "/");
        ASSERT_NE(set, nullptr);
        for (int slot = 0; slot < kPdfFontSlotCount; ++slot)
            EXPECT_EQ(set->slot(slot).bytes, regular);
    }
    {
        QTemporaryDir dir;  // an empty file counts as missing
        QFile empty(dir.filePath(pdfFontFileName(kPdfFontRegular)));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        EXPECT_EQ(loadFontSetFrom(dir.path().toStdString() + "/"), nullptr);
    }
}

// A font file is read whole, whatever its size: a large font is a font, not a missing one.
TEST(PdfFontFiles, AFontFileIsReadWholeWhateverItsSize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.ttf"));
    constexpr qint64 kSize = (qint64{64} << 20) + 1;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write("OTTO", 4) == 4);
        ASSERT_TRUE(file.resize(kSize));  // sparse: the middle reads as zeros
        ASSERT_TRUE(file.seek(kSize - 1));
        ASSERT_TRUE(file.write("!", 1) == 1);
    }
    const std::vector<uint8_t> bytes = readFileBytes(path.toStdString());
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kSize));
    EXPECT_EQ(bytes.front(), 'O');
    EXPECT_EQ(bytes[kSize / 2], 0);
    EXPECT_EQ(bytes.back(), '!');
    EXPECT_TRUE(readFileBytes(dir.filePath(QStringLiteral("absent.ttf")).toStdString()).empty());
}

}  // namespace
}  // namespace quillmark
