#pragma once
// The three PDF fonts, text shaping with HarfBuzz, drawing of shaped text and cutting the fonts
// down to the glyphs a document uses. The writer never uses installed fonts: a PDF comes out the
// same on every computer.

#include <hb.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/pdf/pdf_writer_api.h"

namespace quillmark {

inline constexpr const char* kPdfFontsUnavailable = "PDF fonts unavailable";

// Font slots in FontSet order. The fallback slots are never asked for by a caller. The regular
// Latin one is for punctuation such as ° ′ ″ · that neither the Bengali nor the symbols font has;
// the dingbats one is the last fallback, for the stars, ticks and crosses (✦ ✓) the symbols font
// lacks. The bold Latin one stands beside the bold font, which here is a Bengali font without
// Latin letters: a bold text takes its Latin letters from it before any regular face.
enum PdfFontSlot : int32_t {
    kPdfFontRegular = 0,
    kPdfFontBold = 1,
    kPdfFontSymbols = 2,
    kPdfFontLatin = 3,
    kPdfFontDingbats = 4,
    kPdfFontLatinBold = 5,
};
inline constexpr int kPdfFontSlotCount = 6;

// File names of the slots, in slot order.
const char* pdfFontFileName(int slot);
// The fonts folder inside a plug-in folder: its data folder, the asset bundle, assets/fonts.
std::string pdfFontsFolder(const std::string& pluginFolderPath);

// The fonts' bytes with one HarfBuzz blob, face and (immutable) font over each. Read-only once
// made, so shaping from any thread needs no lock.
class FontSet {
  public:
    struct Slot {
        std::vector<uint8_t> bytes;
        hb_blob_t* blob = nullptr;
        hb_face_t* face = nullptr;
        hb_font_t* font = nullptr;
    };

    // Takes the bytes of each slot (all non-empty).
    explicit FontSet(std::vector<std::vector<uint8_t>> slotBytes);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    int slotCount() const { return static_cast<int>(slots_.size()); }
    const Slot& slot(int index) const { return slots_[static_cast<size_t>(index)]; }

  private:
    std::vector<Slot> slots_;
};

// Reads the three font files from `folder`; a missing one is replaced by another (symbols first,
// then regular, then bold). Null when none could be read.
std::unique_ptr<FontSet> loadFontSetFrom(const std::string& folder);
// The process-wide set, loaded from the plug-in's folder by the first call and never reloaded.
// Null when no font could be read then.
const FontSet* loadPdfFonts();

// The whole file, or nothing when it cannot be read.
std::vector<uint8_t> readFileBytes(const std::string& path);

struct ShapedGlyph {
    int32_t slot = 0;
    uint16_t glyph = 0;
    float x = 0;           // points from the text's origin, to the right
    float y = 0;           // points from the baseline, downwards
    uint32_t cluster = 0;  // byte offset in the text of the characters this glyph shows
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    float advance = 0;  // sum of the glyph advances, each rounded to whole points
};

struct ShapedRun {
    ShapedText text;
    float startX = 0;    // after alignment
    std::string source;  // the UTF-8 text shaped, carried into the file for copying
};

struct CodePoint {
    uint32_t value;
    size_t offset;  // byte offset of its sequence in the text
};

// Malformed sequences give U+FFFD per bad byte.
std::vector<CodePoint> decodeUtf8CodePoints(std::string_view utf8);
// Slots to try for a character of a text in `requested`: requested, the bold Latin face after
// bold, symbols, regular, then the regular Latin face.
std::vector<int32_t> fallbackFontOrder(const FontSet& fonts, int32_t requested);
// Shapes one line of text in `slot` at `size` points, falling back to the other fonts for
// characters that font lacks.
ShapedText shapeText(const FontSet& fonts, std::string_view utf8, int32_t slot, float size);

using GlyphIdSet = std::set<uint16_t>;

// The font file of `slot` cut down to `glyphs`, glyph ids kept; the whole font when cutting fails.
std::vector<uint8_t> subsetFont(const FontSet& fonts, int slot, const GlyphIdSet& glyphs);

// Engine typefaces of one document, one per slot (null for a slot the document does not use).
class PdfTypefaces {
  public:
    explicit PdfTypefaces(const PdfWriterApi& api) : api_(api) {}
    ~PdfTypefaces() { release(); }
    PdfTypefaces(const PdfTypefaces&) = delete;
    PdfTypefaces& operator=(const PdfTypefaces&) = delete;

    // Subsets every used slot and makes its typeface; throws "PDF fonts unavailable" when a used
    // slot gets none.
    void prepare(const FontSet& fonts, const std::vector<GlyphIdSet>& used);
    qmrk_typeface* at(int slot) const;
    void release();

  private:
    const PdfWriterApi& api_;
    std::vector<qmrk_typeface*> typefaces_;
};

// Draws a shaped run with its baseline at y; with a halo width above 0 the glyph outlines are
// first stroked in the halo colour with round joins.
void drawShapedText(const PdfWriterApi& api, qmrk_canvas* canvas, const PdfTypefaces& typefaces,
                    const ShapedRun& run, float y, float size, uint32_t colour, uint32_t haloColour,
                    float haloWidth);

}  // namespace quillmark
