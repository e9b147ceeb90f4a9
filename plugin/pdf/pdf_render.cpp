/*
 * Turns page descriptions, lists of numbers with strings and image bytes beside them, into one PDF
 * through the writer library's function table. buildPdfDocument walks the op lists twice with the
 * same runDrawingOps: the first walk checks the ops, shapes the text and gathers the glyphs used,
 * the second draws. PdfBuildContext carries the shaped runs, glyph sets and current path, and
 * releases the engine objects it holds when it goes. An op must therefore read the same numbers
 * whether or not context.drawing is set. The handler answers with the bytes, or writes them
 * through a temporary file and answers with the path.
 */
#include "plugin/pdf/pdf_render.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>

#include "embedding/gcc_false_positive.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_registry.h"
#include "plugin/pdf/pdf_image_decode.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

// The most one write call is asked for, 1 GiB, so a request stays within what Linux accepts in a
// single call; writeFileViaTemp loops over the rest.
constexpr size_t kWriteChunk = size_t{1} << 30;

// The position is an index into the page's list of doubles: that of the op code, or for a stroke
// that of its interval count.
std::runtime_error badOp(size_t position) {
    return std::runtime_error("bad pdf op at " + std::to_string(position));
}

// Walks the op list; every read checks the position first, in both passes, so that a list that
// ends inside an op fails before anything is drawn.
class OpReader {
  public:
    // Keeps a reference to the list, which must outlive the reader; runDrawingOps walks a list
    // owned by the page's argument value.
    explicit OpReader(const std::vector<double>& ops) : ops_(ops) {}

    bool atEnd() const { return position_ >= ops_.size(); }
    size_t position() const { return position_; }
    // Moves without a check, so the position may pass the end; that is why atEnd compares with >=
    // and number() tests before it reads.
    void skip(size_t count) { position_ += count; }

    double number() {
        if (position_ >= ops_.size()) {
            throw std::runtime_error("length=" + std::to_string(ops_.size()) +
                                     "; index=" + std::to_string(position_));
        }
        return ops_[position_++];
    }

    float real() { return static_cast<float>(number()); }

    // NaN reads 0; otherwise truncated toward zero and saturated to 32 bits.
    int32_t integer() {
        const double v = number();
        if (std::isnan(v)) return 0;
        // Both limits are exact as doubles, so comparing before the cast keeps the cast in range:
        // 3e9 gives 2147483647, and -2.9 falls through to the truncation and gives -2.
        if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
            return std::numeric_limits<int32_t>::max();
        }
        if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
            return std::numeric_limits<int32_t>::min();
        }
        return static_cast<int32_t>(std::trunc(v));
    }

    // 0xAARRGGBB from the low 32 bits of the truncated, 64-bit saturated number, so that the
    // unsigned and the signed reading of one colour mean the same.
    uint32_t colour() {
        // Opaque black may arrive as 4278190080 or as -16777216; both end as 0xFF000000.
        const double v = number();
        if (std::isnan(v)) return 0;
        int64_t whole;
        // As a double this literal is 2^63, the first value an int64 cannot hold, so the cast
        // below never overflows. Numbers from there up read as 0xFFFFFFFF, and those from -2^63
        // down read as 0.
        if (v >= 9223372036854775807.0) {
            whole = std::numeric_limits<int64_t>::max();
        } else if (v <= -9223372036854775808.0) {
            whole = std::numeric_limits<int64_t>::min();
        } else {
            whole = static_cast<int64_t>(std::trunc(v));
        }
        return static_cast<uint32_t>(static_cast<uint64_t>(whole) & 0xFFFFFFFFu);
    }

  private:
    const std::vector<double>& ops_;
    size_t position_ = 0;
};

// The op code at the reader's position, or nothing valid (NaN or beyond 32 bits).
bool readOpCode(OpReader& reader, int32_t& code) {
    // Unlike integer(), this refuses out-of-range numbers instead of saturating them, so that the
    // caller can report where the bad code stands. A fraction is dropped: 3.7 selects op 3, and
    // -2147483648.5 still fits after truncation.
    const double v = reader.number();
    if (std::isnan(v) || v >= 2147483648.0 || v <= -2147483649.0) return false;
    code = static_cast<int32_t>(std::trunc(v));
    return true;
}

// Turns a null from the engine into the error the caller of the method sees, and passes any other
// pointer through. It takes no ownership.
template <typename T>
T* requireEngine(T* object) {
    if (object == nullptr) throw std::runtime_error(kPdfEngineUnavailable);
    return object;
}

// Draws a snapshot and leaves the builder in place, so one path can be filled and then stroked;
// only kOpBeginPath or a new page replaces it. The paint stays the caller's when this returns, but
// is deleted here before the throw, because the callers' own delete is then skipped.
void drawCurrentPath(PdfBuildContext& context, qmrk_paint* paint) {
    const PdfWriterApi& api = context.api;
    api.sk_pathbuilder_set_filltype(context.path,
                                    context.evenOdd ? QMRK_FILL_EVEN_ODD : QMRK_FILL_WINDING);
    qmrk_path* path = api.sk_pathbuilder_snapshot_path(context.path);
    if (path == nullptr) {
        api.sk_paint_delete(paint);
        throw std::runtime_error(kPdfEngineUnavailable);
    }
    api.sk_canvas_draw_path(context.canvas, path, paint);
    api.sk_path_delete(path);
}

// Operands in order: colour, width, cap, join, interval count, then that many dash intervals. They
// are read before the drawing test, so both passes leave the reader at the next op code.
void strokePath(PdfBuildContext& context, OpReader& reader) {
    const uint32_t colour = reader.colour();
    const float width = reader.real();
    const int32_t cap = reader.integer();
    const int32_t join = reader.integer();
    const size_t countPosition = reader.position();
    const int32_t count = reader.integer();
    // Tested before the cast to size_t below, where -1 would become an enormous skip.
    if (count < 0) throw badOp(countPosition);
    std::vector<float> intervals;
    // Fewer than two intervals make no on/off pair: the line is solid, and a single interval is
    // only stepped over.
    if (count < 2) {
        reader.skip(static_cast<size_t>(count));
    } else {
        // No room is reserved from the count, which comes from the list itself: a count of
        // 2000000000 in a short list ends in number()'s error as soon as the list runs out.
        for (int32_t i = 0; i < count; ++i) intervals.push_back(reader.real());
        // A dash pattern takes pairs of on and off lengths, so an odd last one is dropped: 4, 2, 1
        // becomes 4, 2.
        if (count % 2 != 0) intervals.pop_back();
    }
    if (!context.drawing) return;

    const PdfWriterApi& api = context.api;
    qmrk_paint* paint = requireEngine(api.sk_paint_new());
    api.sk_paint_set_antialias(paint, true);
    api.sk_paint_set_style(paint, QMRK_PAINT_STROKE);
    api.sk_paint_set_color(paint, colour);
    api.sk_paint_set_stroke_width(paint, width);
    // Only 1 and 2 are passed on; any other number, such as 5 or -1, falls back to 0. The join
    // below follows the same rule.
    api.sk_paint_set_stroke_cap(paint, cap == 1 ? 1 : cap == 2 ? 2 : 0);
    api.sk_paint_set_stroke_join(paint, join == 1 ? 1 : join == 2 ? 2 : 0);
    qmrk_path_effect* dash = nullptr;
    if (intervals.size() >= 2) {
        bool valid = true;
        // Summed as the intervals are held, in single precision: a sum beyond the float range
        // is no pattern.
        float sum = 0;
        for (float interval : intervals) {
            // Written as a negated comparison so that NaN, which compares false with everything,
            // is refused along with negative lengths.
            if (!(interval >= 0) || std::isinf(interval)) valid = false;
            sum += interval;
        }
        // A pattern of zeros such as 0, 0 never advances along the path; it is ignored and the
        // line is drawn solid, as it is after an invalid interval.
        if (valid && sum > 0 && std::isfinite(sum)) {
            dash = api.sk_path_effect_create_dash(intervals.data(),
                                                  static_cast<int>(intervals.size()), 0);
            if (dash != nullptr) api.sk_paint_set_path_effect(paint, dash);
        }
    }
    drawCurrentPath(context, paint);
    api.sk_paint_delete(paint);
    // Gives back the reference that creating the dash returned, after the paint that uses it is
    // gone.
    if (dash != nullptr) api.sk_path_effect_unref(dash);
}

// Operands: colour, then the fill rule, where 1 is even-odd and any other number is winding. The
// rule stays in the context until the next fill, a new path or a new page, and drawCurrentPath
// applies it.
void fillPath(PdfBuildContext& context, OpReader& reader) {
    const uint32_t colour = reader.colour();
    context.evenOdd = reader.integer() == 1;
    if (!context.drawing) return;
    const PdfWriterApi& api = context.api;
    qmrk_paint* paint = requireEngine(api.sk_paint_new());
    api.sk_paint_set_antialias(paint, true);
    api.sk_paint_set_style(paint, QMRK_PAINT_FILL);
    api.sk_paint_set_color(paint, colour);
    drawCurrentPath(context, paint);
    api.sk_paint_delete(paint);
}

// The first pass resolves the string, shapes it and stores the run with its starting x; the second
// takes that run and uses only the y, size, colours and halo width read again here. The string
// index, font and alignment therefore have their effect in the first pass alone.
void drawText(PdfBuildContext& context, const PdfPageRecord& page, OpReader& reader) {
    const int32_t index = reader.integer();
    const float x = reader.real();
    const float y = reader.real();
    const float size = reader.real();
    const uint32_t colour = reader.colour();
    int32_t font = reader.integer();
    const int32_t align = reader.integer();
    const uint32_t haloColour = reader.colour();
    const float haloWidth = reader.real();

    if (!context.drawing) {
        const std::string* text = nullptr;
        // An index outside the list, or an entry that is no string, leaves the text null. An empty
        // run is then stored all the same, since the second pass counts one run for each text op.
        if (index >= 0 && static_cast<size_t>(index) < page.strings.size()) {
            text = page.strings[static_cast<size_t>(index)];
        }
        // The Latin font is only a fallback of the other three, never a font to ask for.
        if (font < 0 || font > kPdfFontSymbols) font = kPdfFontRegular;
        ShapedRun run;
        if (text != nullptr) {
            run.text = shapeText(context.fonts, *text, font, size);
            run.source = *text;
        }
        // x is the middle of the text for 1, its end for 2 and its start otherwise: with x 100 and
        // an advance of 40 the run starts at 80, 60 or 100.
        run.startX = align == 1 ? x - run.text.advance / 2 : align == 2 ? x - run.text.advance : x;
        // Glyphs are filed under the slot the shaping gave them, not the font asked for, as a
        // fallback font may have supplied some. The slot must be below fonts.slotCount(), the size
        // buildPdfDocument gave usedGlyphs.
        for (const ShapedGlyph& glyph : run.text.glyphs) {
            context.usedGlyphs[static_cast<size_t>(glyph.slot)].insert(glyph.glyph);
        }
        context.runs.push_back(std::move(run));
        return;
    }
    // Runs are drawn in the order the first pass shaped them, across all pages.
    if (context.nextRun >= context.runs.size()) throw std::runtime_error(kPdfEngineUnavailable);
    // The reference stays valid because runs grows only in the first pass.
    const ShapedRun& run = context.runs[context.nextRun++];
    drawShapedText(context.api, context.canvas, context.typefaces, run, y, size, colour, haloColour,
                   haloWidth);
}

// Operands: the image index and four numbers of the destination. The first pass does not decode,
// so a missing or undecodable image is no error: the second pass leaves it out and goes on.
// Decoding happens at each op, so an image drawn twice is decoded twice.
void drawImage(PdfBuildContext& context, const PdfPageRecord& page, OpReader& reader) {
    const int32_t index = reader.integer();
    // Braces evaluate their entries from left to right, so the four reads follow the order of the
    // list; as arguments of a function call their order would not be fixed.
    const qmrk_rect destination{reader.real(), reader.real(), reader.real(), reader.real()};
    if (!context.drawing) return;
    if (index < 0 || static_cast<size_t>(index) >= page.images.size()) return;
    const std::vector<uint8_t>* bytes = page.images[static_cast<size_t>(index)];
    if (bytes == nullptr) return;
    const PdfWriterApi& api = context.api;
    qmrk_image* image = decodePdfImage(api, *bytes);
    if (image == nullptr) return;
    const qmrk_rect source{0, 0, static_cast<float>(api.sk_image_get_width(image)),
                           static_cast<float>(api.sk_image_get_height(image))};
    const qmrk_sampling_options sampling{0, false, {0, 0}, 1, 0};
    qmrk_paint* paint = api.sk_paint_new();
    // Not left to requireEngine, because the image has to be released before the throw.
    if (paint == nullptr) {
        api.sk_image_unref(image);
        throw std::runtime_error(kPdfEngineUnavailable);
    }
    api.sk_paint_set_antialias(paint, true);
    api.sk_canvas_draw_image_rect(context.canvas, image, &source, &destination, &sampling, paint);
    api.sk_image_unref(image);
    api.sk_paint_delete(paint);
}

void newPathBuilder(PdfBuildContext& context) {
    if (context.path != nullptr) context.api.sk_pathbuilder_delete(context.path);
    // Cleared first: if the engine then returns null, the throw must not leave the deleted builder
    // for the context's destructor to delete again.
    context.path = nullptr;
    context.path = requireEngine(context.api.sk_pathbuilder_new());
}

}  // namespace

// Rounds to whole units, halves up, and never below 1: 595.28 gives 595, 841.89 gives 842, and
// 0.3, a negative number or NaN gives 1. Infinity and sizes beyond 32 bits throw.
float pageDimension(double value) {
    if (std::isnan(value)) return 1;
    const double whole = std::floor(value + 0.5);
    if (whole > static_cast<double>(std::numeric_limits<int32_t>::max())) {
        throw std::runtime_error("page: size out of range");
    }
    return static_cast<float>(whole < 1 ? 1 : whole);
}

PdfBuildContext::PdfBuildContext(const PdfWriterApi& writer, const FontSet& fontSet)
    : api(writer), fonts(fontSet), typefaces(writer) {}

// Runs after success and after a throw at any stage, hence the null tests. The document goes
// before the stream it was created over, and is aborted first unless buildPdfDocument got as far
// as closing it.
PdfBuildContext::~PdfBuildContext() {
    if (path != nullptr) api.sk_pathbuilder_delete(path);
    typefaces.release();
    if (document != nullptr) {
        if (!documentClosed) api.sk_document_abort(document);
        api.sk_document_unref(document);
    }
    if (stream != nullptr) api.sk_dynamicmemorywstream_destroy(stream);
}

// The record copies only the page size; its ops, strings and images are pointers into the argument
// value, which must stay alive and unchanged through both passes.
PdfPageRecord readPdfRenderPage(const EncodableValue& page) {
    const EncodableMap* map = asArgumentMap(page);
    if (map == nullptr) throw std::runtime_error("page: expected a map");
    PdfPageRecord record;
    const std::optional<double> width = optionalNumberArgument(map, "w");
    if (!width) throw std::runtime_error("page \"w\": a null value cannot be read as a number");
    const std::optional<double> height = optionalNumberArgument(map, "h");
    if (!height) throw std::runtime_error("page \"h\": a null value cannot be read as a number");
    record.width = pageDimension(*width);
    record.height = pageDimension(*height);
    const EncodableValue* ops = findArgument(map, "ops");
    // A missing list and one of another type both end as null here and fail with the same message.
    record.ops = ops != nullptr ? ops->getIf<std::vector<double>>() : nullptr;
    if (record.ops == nullptr) throw std::runtime_error("page \"ops\" must be a float64 list");
    if (const EncodableList* strings = listArgument(map, "strings")) {
        for (const EncodableValue& text : *strings) {
            // An entry of another type is kept as null rather than left out, so that the indexes
            // in the ops still match; the same holds for the images below.
            record.strings.push_back(text.getIf<std::string>());
        }
    }
    if (const EncodableList* images = listArgument(map, "images")) {
        for (const EncodableValue& bytes : *images) {
            record.images.push_back(bytes.getIf<std::vector<uint8_t>>());
        }
    }
    return record;
}

// Runs one page's ops, in either pass. The path, fill rule and save depth start afresh with the
// page, while the runs, the glyph sets and nextRun carry on across pages.
void runDrawingOps(PdfBuildContext& context, const PdfPageRecord& page) {
    const PdfWriterApi& api = context.api;
    int64_t depth = 0;
    context.evenOdd = false;
    if (context.drawing) newPathBuilder(context);
    qmrk_canvas* canvas = context.canvas;
    OpReader reader(*page.ops);
    while (!reader.atEnd()) {
        // Kept because the reader has moved past the code by the time it is found to be bad.
        const size_t codePosition = reader.position();
        int32_t code = 0;
        if (!readOpCode(reader, code)) throw badOp(codePosition);
        switch (code) {
            case kOpSave:
                if (context.drawing) api.sk_canvas_save(canvas);
                ++depth;
                break;
            case kOpRestore:
                // Counted here and not left to the canvas, as the first pass has none: an
                // unmatched restore thus fails before the document is begun.
                if (depth == 0) {
                    throw std::runtime_error("Underflow in restore - more restores than saves");
                }
                if (context.drawing) api.sk_canvas_restore(canvas);
                --depth;
                break;
            case kOpConcat: {
                const float a = reader.real(), b = reader.real(), c = reader.real(),
                            d = reader.real(), e = reader.real(), f = reader.real();
                if (context.drawing) {
                    // Six numbers spread over a 4x4 matrix, e and f in its last group. Read by
                    // columns, x becomes a*x + c*y + e and y becomes b*x + d*y + f: 2, 0, 0, 2,
                    // 10, 20 takes (5, 5) to (20, 30).
                    const qmrk_matrix44 m{{a, b, 0, 0, c, d, 0, 0, 0, 0, 1, 0, e, f, 0, 1}};
                    api.sk_canvas_concat(canvas, &m);
                }
                break;
            }
            case kOpClipRect: {
                const qmrk_rect r{reader.real(), reader.real(), reader.real(), reader.real()};
                if (context.drawing) {
                    api.sk_canvas_clip_rect_with_operation(canvas, &r, QMRK_CLIP_INTERSECT, true);
                }
                break;
            }
            case kOpBeginPath:
                // Without this reset, a stroke-only path would inherit the rule of an earlier
                // fill.
                context.evenOdd = false;
                if (context.drawing) newPathBuilder(context);
                break;
            case kOpMoveTo: {
                const float x = reader.real(), y = reader.real();
                if (context.drawing) api.sk_pathbuilder_move_to(context.path, x, y);
                break;
            }
            case kOpLineTo: {
                const float x = reader.real(), y = reader.real();
                if (context.drawing) api.sk_pathbuilder_line_to(context.path, x, y);
                break;
            }
            case kOpQuadTo: {
                const float x1 = reader.real(), y1 = reader.real(), x2 = reader.real(),
                            y2 = reader.real();
                if (context.drawing) api.sk_pathbuilder_quad_to(context.path, x1, y1, x2, y2);
                break;
            }
            case kOpCubicTo: {
                const float x1 = reader.real(), y1 = reader.real(), x2 = reader.real(),
                            y2 = reader.real(), x3 = reader.real(), y3 = reader.real();
                if (context.drawing) {
                    api.sk_pathbuilder_cubic_to(context.path, x1, y1, x2, y2, x3, y3);
                }
                break;
            }
            case kOpClosePath:
                if (context.drawing) api.sk_pathbuilder_close(context.path);
                break;
            case kOpStrokePath:
                strokePath(context, reader);
                break;
            case kOpFillPath:
                fillPath(context, reader);
                break;
            case kOpDrawText:
                drawText(context, page, reader);
                break;
            case kOpDrawImage:
                drawImage(context, page, reader);
                break;
            default:
                // An unknown op cannot be skipped, since nothing in the list tells how many
                // operands follow the code.
                throw badOp(codePosition);
        }
    }
    // Saves left open end with the page.
}

// Needs a fresh context: the runs, stream and document are filled in here but not cleared
// beforehand. Whatever a throw leaves behind is released by the context's destructor.
std::vector<uint8_t> buildPdfDocument(PdfBuildContext& context, const EncodableList& pages) {
    const PdfWriterApi& api = context.api;
    // Sized before the first pass, because drawText indexes it by slot without a check of its own.
    context.usedGlyphs.assign(static_cast<size_t>(context.fonts.slotCount()), GlyphIdSet());

    std::vector<PdfPageRecord> records;
    records.reserve(pages.size());
    context.drawing = false;
    // All pages are read and walked before the stream exists, so a bad op on the last page costs
    // no drawing.
    for (const EncodableValue& page : pages) {
        records.push_back(readPdfRenderPage(page));
        runDrawingOps(context, records.back());
    }

    // Has to stand between the passes: the glyph sets are complete only now, and the drawing needs
    // the typefaces made from them.
    context.typefaces.prepare(context.fonts, context.usedGlyphs);

    context.stream = requireEngine(api.sk_dynamicmemorywstream_new());
    qmrk_pdf_metadata metadata{};
    metadata.rasterDPI = 72;
    metadata.pdfA = false;
    metadata.encodingQuality = 101;  // above 100: images are never stored lossily
    context.document = requireEngine(
        api.sk_document_create_pdf_from_stream_with_metadata(context.stream, &metadata));

    context.drawing = true;
    context.nextRun = 0;
    for (const PdfPageRecord& record : records) {
        const qmrk_rect content{0, 0, record.width, record.height};
        context.canvas = requireEngine(
            api.sk_document_begin_page(context.document, record.width, record.height, &content));
        runDrawingOps(context, record);
        api.sk_document_end_page(context.document);
        // The canvas belongs to the page just ended and must not be used after it.
        context.canvas = nullptr;
    }

    // Closing writes the rest of the document into the stream, so it comes before the detach; the
    // flag then keeps the destructor from aborting a finished document.
    api.sk_document_close(context.document);
    context.documentClosed = true;
    qmrk_data* data = api.sk_dynamicmemorywstream_detach_as_data(context.stream);
    // A document the library could not finish detaches as nothing: never answer a broken file.
    if (data == nullptr) throw std::runtime_error(kPdfEngineUnavailable);
    const auto* begin = static_cast<const uint8_t*>(api.sk_data_get_data(data));
    const size_t size = api.sk_data_get_size(data);
    std::vector<uint8_t> bytes;
    // The copy may run out of memory, and the engine's data is no member of the context, so it is
    // released here before the error goes on.
    try {
        if (begin != nullptr) bytes.assign(begin, begin + size);
    } catch (...) {
        api.sk_data_unref(data);
        throw;
    }
    api.sk_data_unref(data);
    if (bytes.empty()) throw std::runtime_error(kPdfEngineUnavailable);
    return bytes;
}

std::vector<uint8_t> renderPdfPagesWith(const PdfWriterApi& api, const FontSet& fonts,
                                        const EncodableList& pages) {
    PdfBuildContext context(api, fonts);
    return buildPdfDocument(context, pages);
}

std::vector<uint8_t> renderPdfPages(const EncodableList& pages) {
    // The fonts are checked before the writer library is bound.
    const FontSet* fonts = loadPdfFonts();
    if (fonts == nullptr) throw std::runtime_error(kPdfFontsUnavailable);
    const PdfWriterApi& api = bindPdfWriter();
    return renderPdfPagesWith(api, *fonts, pages);
}

// Tries the program's own decoder first and the library's second. The image returned is the
// caller's to release; null means there is nothing to draw, and drawImage then skips it.
qmrk_image* decodePdfImage(const PdfWriterApi& api, const std::vector<uint8_t>& bytes) {
    try {
        const DecodedImage decoded = decodeWholeImage(bytes.data(), bytes.size());
        qmrk_colorspace* srgb = api.sk_colorspace_new_srgb();
        const qmrk_imageinfo info{srgb, decoded.width, decoded.height, QMRK_COLOR_TYPE_RGBA_8888,
                                  decoded.opaque ? QMRK_ALPHA_OPAQUE : QMRK_ALPHA_PREMUL};
        // The rows are tightly packed, four bytes a pixel. The pixels are copied, so the decoded
        // picture may go at the end of this block.
        qmrk_image* image = api.sk_image_new_raster_copy(&info, decoded.pixels.data(),
                                                         static_cast<size_t>(decoded.width) * 4);
        if (srgb != nullptr) api.sk_colorspace_unref(srgb);
        return image;
    } catch (const ImageTooLargeError&) {
        return nullptr;  // no decoder may try to hold it
    } catch (const ImageDecodeError&) {
        // The library's own decoder gets its chance below.
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    qmrk_data* data = api.sk_data_new_with_copy(bytes.data(), bytes.size());
    if (data == nullptr) return nullptr;
    qmrk_image* encoded = api.sk_image_new_from_encoded(data);
    api.sk_data_unref(data);
    if (encoded == nullptr) return nullptr;
    // An image made from encoded data is decoded lazily. Forcing it to pixels here makes data that
    // cannot be decoded come back as null now, while drawImage can still leave it out.
    qmrk_image* raster = api.sk_image_make_raster_image(encoded);
    api.sk_image_unref(encoded);
    return raster;
}

// Writes the bytes beside the target and renames them over it, so that the path holds either its
// former content or the whole new file. A failure before the rename leaves the target as it was
// and removes the temporary file.
void writeFileViaTemp(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The parent folder, made with all missing parents; failures show up at the open below.
    std::string parent = path;
    const auto slash = parent.rfind('/');
    // "/a/b.pdf" gives "/a", "out//b.pdf" gives "out" once the extra slash is trimmed, "/b.pdf"
    // ends as "/", and a bare "b.pdf" leaves it empty, meaning the current folder.
    parent = slash == std::string::npos ? std::string() : parent.substr(0, slash);
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    // GCC 12 takes the one-letter copy into the string for an overlapping one.
    QM_GCC_FALSE_POSITIVE("-Wrestrict")
    if (slash == 0) parent = "/";
    QM_GCC_FALSE_POSITIVE_END
    if (!parent.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(parent, ignored);
    }

    const std::string temp = path + ".tmp";
    // A stale temporary file (or a link planted in its place) is removed, never written through.
    ::unlink(temp.c_str());
    // O_EXCL fails the open if the name exists again after the unlink, so the bytes go only into a
    // file made here. The process's umask narrows the mode.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw std::runtime_error(path + ".tmp: open failed (error " + std::to_string(errno) + ")");
    }
    int error = 0;
    size_t written = 0;
    while (written < bytes.size()) {
        const size_t piece = std::min(kWriteChunk, bytes.size() - written);
        // May take fewer bytes than asked; the loop goes on from where it stopped, and a call
        // interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + written, piece);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno; EIO stands in for it, and the loop ends
            // instead of spinning.
            error = n < 0 ? errno : EIO;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file. From here on the first error is the one kept, and the descriptor is closed
    // in either case.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        throw std::runtime_error(path + ": write failed (error " + std::to_string(error) + ")");
    }
    // The move itself reaches the disk with its folder.
    const std::string folder = parent.empty() ? std::string(".") : parent;
    // Failures here are ignored: the file is already complete under its name.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Without pages the answer is a bad-arguments outcome. The document is built whole before the path
// is touched, so a failed render leaves an existing file alone; render and write errors leave the
// handler as exceptions.
void registerPdfRender(ChannelRegistry& registry) {
    registry.bindValueHandler(kPdfChannel, kPdfRenderMethod, [](const EncodableValue& arguments) {
        const EncodableMap* map = asArgumentMap(arguments);
        const EncodableList* pages = listArgument(map, "pages");
        if (pages == nullptr || pages->empty()) return Outcome::badArgs("no pages");
        const std::optional<std::string> path = optionalStringArgument(map, "path");
        std::vector<uint8_t> bytes = renderPdfPages(*pages);
        if (path) {
            writeFileViaTemp(*path, bytes);
            return Outcome::success(EncodableValue(*path));
        }
        return Outcome::success(EncodableValue(std::move(bytes)));
    });
}

}  // namespace quillmark
