/*
 * Turns UTF-8 text into positioned glyphs with HarfBuzz and draws them through the PDF writer's
 * canvas. Font files are loaded once into numbered slots, shapeText picks a slot for each
 * character and records it with each glyph, and the glyph ids used per slot decide what
 * PdfTypefaces::prepare cuts out of each font. drawShapedText then looks the typefaces up by the
 * same slot numbers, so prepare must have run with the glyphs of a text before that text is drawn.
 * Glyph ids mean the same in the full font and in its subset, which is why shaping can come first.
 */
#include "plugin/pdf/pdf_fonts.h"

#include <hb-subset.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace quillmark {

namespace {

constexpr const char* kFontFiles[kPdfFontSlotCount] = {
    "SolaimanLipi-Regular.ttf",
    "SolaimanLipi-Bold.ttf",
    "QuillmarkSymbols-Regular.ttf",
    "QuillmarkLatin-Regular.ttf",
    "QuillmarkDingbats-Regular.ttf",
    "QuillmarkLatin-Bold.ttf",
};

// Characters that may stay in the font of the character before them, so that marks, joiners
// and punctuation do not break a run in two fonts.
bool inKeepSet(uint32_t cp, hb_unicode_general_category_t category) {
    switch (category) {
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
            return true;
        default:
            break;
    }
    if (cp >= 0xFE00 && cp <= 0xFE0F) return true;
    switch (cp) {
        case 0x200C:
        case 0x200D:
        case 0x00A0:
        case '!':
        case ',':
        case '-':
        case '.':
        case ':':
        case ';':
        case '?':
        case 0x2010:
        case 0x2011:
        case 0x202F:
        case 0x2640:
        case 0x2642:
        case 0x2695:
            return true;
        default:
            return false;
    }
}

bool isMark(hb_unicode_general_category_t category) {
    return category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK;
}

// Looks only at the font's character map, without shaping. Callers pass slots already checked
// against slotCount().
bool hasGlyph(const FontSet& fonts, int slot, uint32_t cp) {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(fonts.slot(slot).font, cp, &glyph) != 0;
}

// floor(x + 0.5), 0 for NaN, saturated to the signed 32-bit range.
int32_t roundToInt32(double x) {
    // NaN and the limits are dealt with before the cast, because casting a double outside the
    // int32_t range is undefined. Halves go up: 2.5 gives 3 and -2.5 gives -2.
    if (std::isnan(x)) return 0;
    const double r = std::floor(x + 0.5);
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(r);
}

}  // namespace

const char* pdfFontFileName(int slot) {
    // A slot outside the table gives an empty name instead of a read past its end.
    return slot >= 0 && slot < kPdfFontSlotCount ? kFontFiles[slot] : "";
}

std::string pdfFontsFolder(const std::string& pluginFolderPath) {
    // The path passed in must end with "/", since none is inserted here.
    return pluginFolderPath + "data/assets/assets/fonts/";
}

FontSet::FontSet(std::vector<std::vector<uint8_t>> slotBytes) {
    slots_.resize(slotBytes.size());
    for (size_t i = 0; i < slotBytes.size(); ++i) {
        Slot& slot = slots_[i];
        // The bytes must be in the slot before the blob is made, because the blob keeps their
        // address. Changing slot.bytes later would leave the blob, face and font pointing at freed
        // memory.
        slot.bytes = std::move(slotBytes[i]);
        // The blob points into the bytes without copying; they live as long as the set.
        slot.blob = hb_blob_create(reinterpret_cast<const char*>(slot.bytes.data()),
                                   static_cast<unsigned>(slot.bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        // HarfBuzz returns an empty face, not null, for bytes it cannot read as a font. Such a
        // slot has no glyphs, so the fallback order passes over it.
        slot.face = hb_face_create(slot.blob, 0);
        slot.font = hb_font_create(slot.face);
        // The shared font never gets a size of its own; shapeText sets the scale on a sub-font, so
        // one set serves all sizes.
        hb_font_make_immutable(slot.font);
    }
}

FontSet::~FontSet() {
    // The members are destroyed after this body has run, so the font bytes outlive the blobs that
    // point into them.
    for (Slot& slot : slots_) hb_font_destroy(slot.font);
    for (Slot& slot : slots_) hb_face_destroy(slot.face);
    for (Slot& slot : slots_) hb_blob_destroy(slot.blob);
}

// Returns an empty vector for a file that is missing, empty or not readable in full; callers
// cannot tell these cases apart.
std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(size));
            // A short read drops everything, so that a truncated font is not taken for a whole
            // one.
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
        }
    }
    std::fclose(file);
    return bytes;
}

// Fills every slot or returns null. A slot whose file could not be read borrows the bytes of the
// symbols, regular or bold font, in that order, so slot numbers stay valid when files are absent.
std::unique_ptr<FontSet> loadFontSetFrom(const std::string& folder) {
    std::vector<std::vector<uint8_t>> bytes(kPdfFontSlotCount);
    for (int slot = 0; slot < kPdfFontSlotCount; ++slot) {
        bytes[static_cast<size_t>(slot)] = readFileBytes(folder + kFontFiles[slot]);
    }
    for (auto& slot : bytes) {
        // Slots are filled in place, so a borrowed regular slot can serve later ones. With the
        // bold file alone, every slot ends up holding the bold bytes.
        if (!slot.empty()) continue;
        if (!bytes[kPdfFontSymbols].empty()) {
            slot = bytes[kPdfFontSymbols];
        } else if (!bytes[kPdfFontRegular].empty()) {
            slot = bytes[kPdfFontRegular];
        } else {
            slot = bytes[kPdfFontBold];
        }
    }
    // The regular slot is still empty here only if the symbols, regular and bold files all failed,
    // so a readable Latin or dingbats file is not enough for a set.
    if (bytes[kPdfFontRegular].empty()) return nullptr;
    return std::make_unique<FontSet>(std::move(bytes));
}

const FontSet* loadPdfFonts() {
    static std::once_flag once;
    static std::unique_ptr<FontSet> fonts;
    // A null result is kept too: call_once does not run again after a normal return, so font files
    // put back later are noticed only by a new process. The static keeps ownership of the set.
    std::call_once(once, [] { fonts = loadFontSetFrom(pdfFontsFolder(pluginFolder())); });
    return fonts.get();
}

// Records with each character the byte offset where it starts, which shapeText uses to cut the
// text into runs. Malformed input never fails; it yields U+FFFD.
std::vector<CodePoint> decodeUtf8CodePoints(std::string_view utf8) {
    std::vector<CodePoint> out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        if (lead < 0x80) {
            out.push_back({lead, i});
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t value = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        }
        // A length of 0 means the byte cannot start a sequence, such as a stray continuation byte.
        // The second test keeps a sequence cut off by the end of the text from being read beyond
        // it.
        bool valid = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
                value = (value << 6) | (next & 0x3F);
            }
        }
        // Only one byte is skipped, so that a good character after a broken sequence is not lost:
        // E2 82 41 gives U+FFFD at 0, U+FFFD at 1 and "A" at 2.
        if (!valid) {
            out.push_back({0xFFFD, i});
            ++i;
            continue;
        }
        out.push_back({value, i});
        i += length;
    }
    return out;
}

// Lists the slots to try for a character, best first and without repeats. For a requested slot in
// range the list is never empty and starts with that slot, which shapeText relies on when it calls
// front().
std::vector<int32_t> fallbackFontOrder(const FontSet& fonts, int32_t requested) {
    std::vector<int32_t> order;
    // Only a bold text may fall back to the bold Latin face, so regular text never turns bold.
    const int32_t boldLatin = requested == kPdfFontBold ? int32_t{kPdfFontLatinBold} : -1;
    for (int32_t slot : {requested, boldLatin, int32_t{kPdfFontSymbols}, int32_t{kPdfFontRegular},
                         int32_t{kPdfFontLatin}, int32_t{kPdfFontDingbats}}) {
        // Also drops the -1 that stands for "no bold Latin", and slots that a smaller set does not
        // have.
        if (slot < 0 || slot >= fonts.slotCount()) continue;
        bool seen = false;
        for (int32_t s : order) seen = seen || s == slot;
        if (!seen) order.push_back(slot);
    }
    return order;
}

// Gives each character a font and a script, cuts the text where either changes and shapes the
// pieces from left to right along one pen. Clusters in the result are byte offsets into utf8, so
// drawShapedText can find the source text of a glyph again. Empty text or a slot out of range
// gives no glyphs and an advance of 0.
ShapedText shapeText(const FontSet& fonts, std::string_view utf8, int32_t slot, float size) {
    ShapedText shaped;
    const std::vector<CodePoint> cps = decodeUtf8CodePoints(utf8);
    if (cps.empty() || slot < 0 || slot >= fonts.slotCount()) return shaped;

    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    const std::vector<int32_t> order = fallbackFontOrder(fonts, slot);

    // Font of each character.
    std::vector<int32_t> slots(cps.size(), slot);
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t cp = cps[i].value;
        const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, cp);
        // This comes before the fallback order on purpose: a "!" after a character found only in
        // the symbols font stays in that font if it has one, although the requested font may have
        // it as well.
        if (i > 0 && inKeepSet(cp, category) && hasGlyph(fonts, slots[i - 1], cp)) {
            slots[i] = slots[i - 1];
            continue;
        }
        // When no font has the character, the requested font keeps it and shows its glyph for
        // missing characters.
        int32_t chosen = order.front();
        for (int32_t candidate : order) {
            if (hasGlyph(fonts, candidate, cp)) {
                chosen = candidate;
                break;
            }
        }
        slots[i] = chosen;
        // A base and its mark stay in one font when the mark's font has the base too.
        if (i > 0 && chosen != slots[i - 1] && isMark(category) &&
            hasGlyph(fonts, chosen, cps[i - 1].value)) {
            slots[i - 1] = chosen;
        }
    }

    // Script of each character: neutral characters take the script before them, or after them
    // at the start; a text without any script is Latin.
    std::vector<hb_script_t> scripts(cps.size(), HB_SCRIPT_INVALID);
    hb_script_t last = HB_SCRIPT_INVALID;
    for (size_t i = 0; i < cps.size(); ++i) {
        const hb_script_t script = hb_unicode_script(unicode, cps[i].value);
        if (script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_COMMON ||
            script == HB_SCRIPT_UNKNOWN) {
            scripts[i] = last;
        } else {
            scripts[i] = script;
            last = script;
        }
    }
    // After the forward pass only neutral characters at the start are still unset. Going backwards
    // lets the first real script spread over all of them: in "(1) a" the four leading characters
    // become Latin one after the other.
    for (size_t i = cps.size(); i-- > 0;) {
        if (scripts[i] != HB_SCRIPT_INVALID) continue;
        scripts[i] = i + 1 < cps.size() ? scripts[i + 1] : HB_SCRIPT_LATIN;
    }

    // Runs of one font and one script.
    struct Run {
        size_t first, end;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < cps.size(); ++i) {
        // The empty test must come first, since it keeps i - 1 from being evaluated at i = 0.
        if (runs.empty() || slots[i] != slots[i - 1] || scripts[i] != scripts[i - 1]) {
            runs.push_back({i, i + 1});
        } else {
            runs.back().end = i + 1;
        }
    }

    // HarfBuzz works in integers, so positions are kept in 1/65536 of a unit: size 12 becomes
    // 786432. Every position read back below is divided by 65536 again; changing one side alone
    // would scale the text wrongly.
    const int32_t scale = roundToInt32(static_cast<double>(size) * 65536.0);
    double pen = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        const int32_t runSlot = slots[run.first];
        hb_font_t* font = hb_font_create_sub_font(fonts.slot(runSlot).font);
        hb_font_set_scale(font, scale, scale);
        hb_buffer_t* buffer = hb_buffer_create();
        const size_t itemOffset = cps[run.first].offset;
        const size_t itemEnd = run.end < cps.size() ? cps[run.end].offset : utf8.size();
        // The whole text is passed with the range to shape, not just the piece. HarfBuzz can then
        // take the neighbouring characters into account, and the clusters stay offsets into the
        // whole text.
        hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()),
                           static_cast<unsigned>(itemOffset),
                           static_cast<int>(itemEnd - itemOffset));
        // The direction is fixed and not taken from the script, so glyphs arrive in pen order with
        // clusters that do not decrease, as drawShapedText needs for attaching text.
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, scripts[run.first]);
        // Only the first and last runs touch the ends of the text. Flagging inner runs as well
        // would have HarfBuzz treat a mere change of font as the beginning or end of the text.
        unsigned flags = HB_BUFFER_FLAG_DEFAULT;
        if (r == 0) flags |= HB_BUFFER_FLAG_BOT;
        if (r + 1 == runs.size()) flags |= HB_BUFFER_FLAG_EOT;
        hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph glyph;
            glyph.slot = runSlot;
            // After hb_shape this field holds a glyph id, no longer a character.
            glyph.glyph = static_cast<uint16_t>(infos[g].codepoint);
            glyph.x = static_cast<float>(pen + positions[g].x_offset / 65536.0);
            // HarfBuzz counts y upwards and the canvas downwards, hence the sign.
            glyph.y = static_cast<float>(-positions[g].y_offset / 65536.0);
            glyph.cluster = infos[g].cluster;
            shaped.glyphs.push_back(glyph);
            // Each advance is rounded to a whole unit, so the pen stays on whole positions: two
            // advances of 6.4 move it by 12, not 12.8. The glyph's own offsets keep their
            // fractions.
            pen += std::round(positions[g].x_advance / 65536.0);
        }
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
    }
    shaped.advance = static_cast<float>(pen);
    return shaped;
}

// Returns a font file reduced to the given glyphs. Any failure yields the full font instead, which
// is larger but has the same glyph ids, so callers need not tell the two apart.
std::vector<uint8_t> subsetFont(const FontSet& fonts, int slot, const GlyphIdSet& glyphs) {
    const FontSet::Slot& font = fonts.slot(slot);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (input == nullptr) return font.bytes;
    // The set belongs to the input and goes with it, so it is not destroyed here.
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
    for (uint16_t glyph : glyphs) hb_set_add(glyphSet, glyph);
    // Every glyph keeps its id, so shaped runs need no renumbering.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subset = hb_subset_or_fail(font.face, input);
    hb_subset_input_destroy(input);
    if (subset == nullptr) return font.bytes;
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // The bytes are copied out before the blob and the face that own them are released.
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(data),
                               reinterpret_cast<const uint8_t*>(data) + length);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    if (bytes.empty()) return font.bytes;
    return bytes;
}

// Makes a typeface for each slot that has used glyphs; `used` is indexed by slot and may be
// shorter than the set. It can be called again, since the earlier typefaces are released first. It
// throws if a used slot gets no typeface, so text is not drawn with a font missing.
void PdfTypefaces::prepare(const FontSet& fonts, const std::vector<GlyphIdSet>& used) {
    release();
    typefaces_.assign(static_cast<size_t>(fonts.slotCount()), nullptr);
    qmrk_fontmgr* manager = api_.sk_fontmgr_create_default();
    for (int slot = 0; slot < fonts.slotCount(); ++slot) {
        if (static_cast<size_t>(slot) >= used.size() || used[static_cast<size_t>(slot)].empty()) {
            continue;
        }
        // The subset is tried first, and the full font only when no typeface can be made from the
        // subset.
        const std::vector<uint8_t> candidates[] = {
            subsetFont(fonts, slot, used[static_cast<size_t>(slot)]),
            fonts.slot(slot).bytes,
        };
        for (const std::vector<uint8_t>& bytes : candidates) {
            // Without a font manager nothing is created, and the check at the end turns that into
            // the exception.
            if (manager == nullptr) break;
            qmrk_data* data = api_.sk_data_new_with_copy(bytes.data(), bytes.size());
            if (data == nullptr) continue;
            qmrk_typeface* typeface = api_.sk_fontmgr_create_from_data(manager, data, 0);
            // The typeface holds its own reference to the data if it needs it, so this one is
            // dropped whether or not creation succeeded.
            api_.sk_data_unref(data);
            if (typeface != nullptr) {
                typefaces_[static_cast<size_t>(slot)] = typeface;
                break;
            }
        }
    }
    // Released before the check below, because the throw would otherwise skip it.
    if (manager != nullptr) api_.sk_fontmgr_unref(manager);
    for (int slot = 0; slot < fonts.slotCount(); ++slot) {
        if (static_cast<size_t>(slot) < used.size() && !used[static_cast<size_t>(slot)].empty() &&
            typefaces_[static_cast<size_t>(slot)] == nullptr) {
            throw std::runtime_error(kPdfFontsUnavailable);
        }
    }
}

// Null means the slot is out of range or had no used glyphs in the last prepare. The pointer stays
// owned by this object and is good until release() or the next prepare.
qmrk_typeface* PdfTypefaces::at(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= typefaces_.size()) return nullptr;
    return typefaces_[static_cast<size_t>(slot)];
}

void PdfTypefaces::release() {
    for (qmrk_typeface* typeface : typefaces_) {
        if (typeface != nullptr) api_.sk_typeface_unref(typeface);
    }
    typefaces_.clear();
}

// Collects all glyphs into one blob, with one run per stretch of equal slots, and draws it once or
// twice. Glyph positions are relative to the text, so run.startX and y are added here.
void drawShapedText(const PdfWriterApi& api, qmrk_canvas* canvas, const PdfTypefaces& typefaces,
                    const ShapedRun& run, float y, float size, uint32_t colour, uint32_t haloColour,
                    float haloWidth) {
    const std::vector<ShapedGlyph>& glyphs = run.text.glyphs;
    if (glyphs.empty() || canvas == nullptr) return;
    qmrk_textblob_builder* builder = api.sk_textblob_builder_new();
    if (builder == nullptr) throw std::runtime_error(kPdfEngineUnavailable);
    size_t i = 0;
    while (i < glyphs.size()) {
        size_t end = i + 1;
        while (end < glyphs.size() && glyphs[end].slot == glyphs[i].slot) ++end;
        qmrk_font* font = api.sk_font_new_with_values(typefaces.at(glyphs[i].slot), size, 1, 0);
        // If no font can be made, this stretch is left out and the others are still drawn.
        if (font != nullptr) {
            api.sk_font_set_subpixel(font, true);
            api.sk_font_set_edging(font, 1);
            qmrk_runbuffer buffer{nullptr, nullptr, nullptr, nullptr};
            // The characters of this group: from its first cluster to the next group's.
            const size_t from = glyphs[i].cluster;
            // With clusters 0, 3 and 6 in one font, 9 in the next and 12 bytes of source, the
            // first group covers bytes 0 to 9 and the second 9 to 12.
            const size_t to = end < glyphs.size() ? glyphs[end].cluster : run.source.size();
            bool withText = api.sk_textblob_builder_alloc_run_text_pos != nullptr && from < to &&
                            to <= run.source.size();
            for (size_t k = i + 1; withText && k < end; ++k) {
                // Clusters must not go backwards or leave the group's range, because they are made
                // relative to `from` below and have to point into the copied text. A group that
                // breaks this is drawn from its glyphs alone.
                withText = glyphs[k].cluster >= glyphs[k - 1].cluster && glyphs[k].cluster < to;
            }
            if (withText) {
                api.sk_textblob_builder_alloc_run_text_pos(builder, font, static_cast<int>(end - i),
                                                           static_cast<int>(to - from), nullptr,
                                                           &buffer);
                if (buffer.utf8text != nullptr && buffer.clusters != nullptr) {
                    std::copy(run.source.begin() + static_cast<long>(from),
                              run.source.begin() + static_cast<long>(to),
                              static_cast<char*>(buffer.utf8text));
                    auto* clusters = static_cast<uint32_t*>(buffer.clusters);
                    for (size_t k = i; k < end; ++k) {
                        // Offsets count from the start of this group's text: with `from` at 9,
                        // cluster 12 becomes 3.
                        clusters[k - i] = glyphs[k].cluster - static_cast<uint32_t>(from);
                    }
                }
            } else {
                api.sk_textblob_builder_alloc_run_pos(builder, font, static_cast<int>(end - i),
                                                      nullptr, &buffer);
            }
            // The arrays belong to the builder and must be filled before its next allocation.
            // Positions are x, y pairs, so glyph k of the group uses entries 2k and 2k + 1.
            if (buffer.glyphs != nullptr && buffer.pos != nullptr) {
                auto* ids = static_cast<uint16_t*>(buffer.glyphs);
                auto* pos = static_cast<float*>(buffer.pos);
                for (size_t k = i; k < end; ++k) {
                    ids[k - i] = glyphs[k].glyph;
                    pos[2 * (k - i)] = run.startX + glyphs[k].x;
                    pos[2 * (k - i) + 1] = y + glyphs[k].y;
                }
            }
            api.sk_font_delete(font);
        }
        i = end;
    }
    qmrk_textblob* blob = api.sk_textblob_builder_make(builder);
    api.sk_textblob_builder_delete(builder);
    // No blob comes back when no run was added, and then there is nothing to draw.
    if (blob == nullptr) return;
    qmrk_paint* paint = api.sk_paint_new();
    if (paint == nullptr) {
        api.sk_textblob_unref(blob);
        throw std::runtime_error(kPdfEngineUnavailable);
    }
    api.sk_paint_set_antialias(paint, true);
    // The halo goes down before the fill, which then covers the inner half of the stroke: a width
    // of 4 leaves about 2 visible around the letters. A width of 0 draws the fill only.
    if (haloWidth > 0) {
        api.sk_paint_set_style(paint, QMRK_PAINT_STROKE);
        api.sk_paint_set_stroke_width(paint, haloWidth);
        api.sk_paint_set_stroke_join(paint, 1);
        api.sk_paint_set_color(paint, haloColour);
        api.sk_canvas_draw_text_blob(canvas, blob, 0, 0, paint);
    }
    api.sk_paint_set_style(paint, QMRK_PAINT_FILL);
    api.sk_paint_set_color(paint, colour);
    api.sk_canvas_draw_text_blob(canvas, blob, 0, 0, paint);
    api.sk_textblob_unref(blob);
    api.sk_paint_delete(paint);
}

}  // namespace quillmark
