// The PDF canvas library over cairo's PDF surface and FreeType. Cairo embeds every font as a
// subset itself and stores images losslessly (Flate), which is what the plug-in relies on.
//
// Cairo puts a context into a permanent error state on some inputs that a drawing program meets
// in practice (a singular transform, a font size of 0, non-finite numbers). The canvas therefore
// filters those inputs itself: a singular transform suppresses drawing until the matching
// restore, and a path, text run or image with non-finite numbers is not drawn. Any error that
// still reaches cairo marks the document failed, so that it detaches as null rather than as a
// broken file.

#define QMRK_PDF_CANVAS_BUILD 1
#include "plugin/pdf/canvas/qmrk_pdf_canvas.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Objects whose names say "unref" carry a count; the last unref deletes them.
struct RefCounted {
    // Starts at 1, so whoever creates the object already owns one reference and must give it up
    // with an unref.
    std::atomic<int> refs{1};
};

// Returns its argument so that taking a reference and storing it fit in one expression. Null
// passes through, which lets optional members use it without a check.
template <typename T>
T* ref(T* object) {
    if (object != nullptr) object->refs.fetch_add(1);
    return object;
}

// The delete goes through T and there is no virtual destructor, so T has to be the concrete type
// and not RefCounted. The const_cast lets holders of const handles give up their reference too.
template <typename T>
void unref(const T* object) {
    // fetch_sub returns the count before the subtraction, so 1 means that this was the last
    // reference.
    if (object != nullptr && const_cast<T*>(object)->refs.fetch_sub(1) == 1) {
        delete object;
    }
}

bool finite(float v) {
    return std::isfinite(v);
}

// Thinnest visible stroke, in points of the page: one pixel of a 300 dpi printout.
constexpr double kHairlineWidth = 72.0 / 300.0;
// Miter joins longer than four times the line width are cut off, as drawing programs do.
constexpr double kMiterLimit = 4.0;

}  // namespace

// The bytes must stay unchanged and in place while a font uses them, because FreeType reads a
// memory face straight from this buffer.
struct qmrk_data : RefCounted {
    std::vector<uint8_t> bytes;
};

// Has no reference count: a document keeps a plain pointer to it, so the stream has to stay alive
// while the document can still write.
struct qmrk_wstream {
    std::vector<uint8_t> bytes;
    // Stays set once an error occurs. Detaching then yields null, however many bytes have arrived.
    bool failed = false;
};

struct qmrk_colorspace : RefCounted {};
struct qmrk_fontmgr : RefCounted {};

struct qmrk_typeface : RefCounted {
    // One owned cairo reference. Cairo may hold further ones, so the face can live on after this
    // object.
    cairo_font_face_t* face = nullptr;
    ~qmrk_typeface() {
        if (face != nullptr) cairo_font_face_destroy(face);
    }
};

struct qmrk_path_effect : RefCounted {
    // Lengths of dashes and gaps in turn. sk_path_effect_create_dash lets in only an even count of
    // finite, non-negative values with a positive sum, and the stroking code relies on that.
    std::vector<double> intervals;
    double phase = 0;
};

struct qmrk_paint {
    int style = QMRK_PAINT_FILL;
    // 0xAARRGGBB with straight alpha; the default is opaque black.
    uint32_t color = 0xFF000000u;
    // 0 stands for a hairline, whose width on the page does not depend on the transform.
    float strokeWidth = 0;
    int cap = 0;
    int join = 0;
    // An owned reference, exchanged in sk_paint_set_path_effect and released with the paint.
    qmrk_path_effect* effect = nullptr;
    ~qmrk_paint() { unref(effect); }
};

namespace {

enum class Verb { move, line, quad, cubic, close };

// A move or line uses two numbers of p, a quad four, a cubic six and a close none. The unused ones
// are zero through aggregate initialisation, so pathIsFinite can test all six whatever the verb.
struct PathElement {
    Verb verb;
    float p[6];
};

}  // namespace

struct qmrk_path {
    std::vector<PathElement> elements;
    int fillType = QMRK_FILL_WINDING;
};

struct qmrk_pathbuilder {
    qmrk_path path;
};

// Only a set of parameters: each run copies the values and takes its own typeface reference, so a
// font can be changed or deleted once the run is allocated.
struct qmrk_font {
    qmrk_typeface* typeface = nullptr;
    float size = 12;
    float scaleX = 1;
    float skewX = 0;
    ~qmrk_font() { unref(typeface); }
};

namespace {

// Holds two positions (x, then y) per glyph. Copying is deleted because two copies would both
// release the one typeface reference. Since that leaves no move either, the run lists hold
// unique_ptrs.
struct TextRun {
    qmrk_typeface* typeface = nullptr;
    float size = 12;
    float scaleX = 1;
    float skewX = 0;
    std::vector<uint16_t> glyphs;
    std::vector<float> positions;
    std::vector<char> text;          // UTF-8, empty when the run carries none
    std::vector<uint32_t> clusters;  // per glyph, byte offset of its cluster in `text`
    TextRun() = default;
    TextRun(const TextRun&) = delete;
    TextRun& operator=(const TextRun&) = delete;
    ~TextRun() { unref(typeface); }
};

}  // namespace

struct qmrk_textblob_builder {
    std::vector<std::unique_ptr<TextRun>> runs;
};

struct qmrk_textblob : RefCounted {
    std::vector<std::unique_ptr<TextRun>> runs;
};

struct qmrk_image : RefCounted {
    cairo_surface_t* surface = nullptr;
    ~qmrk_image() {
        if (surface != nullptr) cairo_surface_destroy(surface);
    }
};

// Belongs to its document and is deleted by finishPage, so a caller's pointer dies with the next
// begin_page, with end_page, close or abort, or with the document.
struct qmrk_canvas {
    cairo_t* cr = nullptr;
    // One entry per open save: whether drawing was suppressed when it was made.
    std::vector<bool> suppressedStack;
    // True while a singular or non-finite transform is in force: nothing can be drawn then.
    bool suppressed = false;
};

// Owns the cairo surface and at most one open page, but only borrows the stream. The surface is
// null after an abort, which is how later calls see that there is nothing left to draw on.
struct qmrk_document : RefCounted {
    qmrk_wstream* stream = nullptr;
    cairo_surface_t* surface = nullptr;
    qmrk_canvas* page = nullptr;
    bool discard = false;  // aborted: everything written from now on is dropped
    // Set once the surface has been finished. It bars further pages and tells the destructor that
    // the output is complete and need not be discarded.
    bool closed = false;
    ~qmrk_document();
};

namespace {

// Cairo calls this with pieces of the file, up to and including the finish of the surface, so the
// document must still exist then.
cairo_status_t writeToStream(void* closure, const unsigned char* data, unsigned int length) {
    auto* document = static_cast<qmrk_document*>(closure);
    // Reporting success for dropped bytes lets cairo wind up normally instead of entering an error
    // state.
    if (document->discard || document->stream == nullptr) return CAIRO_STATUS_SUCCESS;
    try {
        // An exception must not travel through cairo's C frames, so running out of memory is
        // turned into a status code here.
        document->stream->bytes.insert(document->stream->bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        document->stream->failed = true;
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

void markFailed(qmrk_document* document) {
    if (document->stream != nullptr) document->stream->failed = true;
}

// The shared end of a page for begin, end, close, abort and the destructor. `show` decides whether
// the page is emitted explicitly. Without an open page it does nothing, so those calls may follow
// one another freely.
void finishPage(qmrk_document* document, bool show) {
    qmrk_canvas* page = document->page;
    if (page == nullptr) return;
    document->page = nullptr;
    if (show) cairo_show_page(page->cr);
    // Read after cairo_show_page so that its errors count as well, and before cairo_destroy, after
    // which the context is gone. Cairo's errors are sticky, so this one test covers every drawing
    // call of the page.
    if (cairo_status(page->cr) != CAIRO_STATUS_SUCCESS) markFailed(document);
    cairo_destroy(page->cr);
    delete page;
}

// Takes the colour as 0xAARRGGBB: 0x80FF0000 becomes red 1.0 with alpha 128 / 255, about 0.5.
void setColor(cairo_t* cr, uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

// One bad number rejects the whole path, since cairo would otherwise carry the error through the
// rest of the page.
bool pathIsFinite(const qmrk_path& path) {
    for (const PathElement& e : path.elements) {
        for (float v : e.p) {
            if (!finite(v)) return false;
        }
    }
    return true;
}

// Lays the path into the context, with the conventions of the drawing ops: a contour that does
// not begin with a move starts at (0, 0), or where the last contour started after a close.
void applyPath(cairo_t* cr, const qmrk_path& path) {
    cairo_new_path(cr);
    // (cx, cy) is the current point, which quads need for their conversion; (sx, sy) is the start
    // of the latest contour.
    double cx = 0, cy = 0, sx = 0, sy = 0;
    bool open = false;
    // Runs before each drawing verb. After move (10, 10), line (20, 10) and close, a further line
    // to (20, 20) therefore starts at (10, 10).
    auto ensureStart = [&] {
        if (!open) {
            cairo_move_to(cr, sx, sy);
            cx = sx;
            cy = sy;
            open = true;
        }
    };
    for (const PathElement& e : path.elements) {
        switch (e.verb) {
            case Verb::move:
                cairo_move_to(cr, e.p[0], e.p[1]);
                cx = sx = e.p[0];
                cy = sy = e.p[1];
                open = true;
                break;
            case Verb::line:
                ensureStart();
                cairo_line_to(cr, e.p[0], e.p[1]);
                cx = e.p[0];
                cy = e.p[1];
                break;
            case Verb::quad: {
                ensureStart();
                // Cairo has only cubic curves, so the quad is raised in degree: each control point
                // lies two thirds of the way from an end point to the quad's control point. From
                // (0, 0) over (3, 3) to (6, 0) they are (2, 2) and (4, 2).
                const double qx = e.p[0], qy = e.p[1], ex = e.p[2], ey = e.p[3];
                cairo_curve_to(cr, cx + 2.0 / 3.0 * (qx - cx), cy + 2.0 / 3.0 * (qy - cy),
                               ex + 2.0 / 3.0 * (qx - ex), ey + 2.0 / 3.0 * (qy - ey), ex, ey);
                cx = ex;
                cy = ey;
                break;
            }
            case Verb::cubic:
                ensureStart();
                cairo_curve_to(cr, e.p[0], e.p[1], e.p[2], e.p[3], e.p[4], e.p[5]);
                cx = e.p[4];
                cy = e.p[5];
                break;
            case Verb::close:
                // A close without an open contour, such as a second one in a row, is ignored.
                if (open) cairo_close_path(cr);
                open = false;
                cx = sx;
                cy = sy;
                break;
        }
    }
}

// The paint stores any integer it is given; values other than 1 and 2 end up as butt caps here.
cairo_line_cap_t capOf(int cap) {
    return cap == 1 ? CAIRO_LINE_CAP_ROUND : cap == 2 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT;
}

// As with caps, an unknown value falls back to the default, here the miter join.
cairo_line_join_t joinOf(int join) {
    return join == 1   ? CAIRO_LINE_JOIN_ROUND
           : join == 2 ? CAIRO_LINE_JOIN_BEVEL
                       : CAIRO_LINE_JOIN_MITER;
}

// Cairo holds page coordinates as 24.8 fixed-point numbers: beyond this many points from the
// origin they wrap around and would draw stray lines across the page.
constexpr double kMaxPageCoordinate = 8.0e6;
// Most dashes one stroke may make; cairo expands every dash while it measures a stroke, so a
// fine dash along an enormous path would exhaust memory.
constexpr double kMaxDashes = 1.0e6;

// Smallest factor by which the current transform shrinks a length.
double smallestScale(cairo_t* cr) {
    // The result is the smaller singular value of the 2x2 part. `sum` is the total of both squared
    // values and `det` their product. For scales 2 and 0.5, sum = 4.25, det = 1 and root = 3.75,
    // so the result is sqrt(0.25) = 0.5. Both max calls keep rounding errors from putting a
    // negative number under a square root.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double sum = m.xx * m.xx + m.yx * m.yx + m.xy * m.xy + m.yy * m.yy;
    const double det = m.xx * m.yy - m.xy * m.yx;
    const double root = std::sqrt(std::max(0.0, sum * sum - 4 * det * det));
    return std::sqrt(std::max(0.0, (sum - root) / 2));
}

// Where a path lies on the page: its largest coordinate and the length of its outline (control
// points included, which bounds the length of its curves).
struct PageExtent {
    double largest = 0;
    double length = 0;
};

// Measures in doubles under the current transform, before anything is handed to cairo, so that
// coordinates too large for its fixed-point format can be turned down in time.
PageExtent pageExtentOf(cairo_t* cr, const qmrk_path& path) {
    PageExtent extent;
    // Starts from the transformed origin because a path without a leading move starts at (0, 0).
    double px = 0, py = 0;
    cairo_user_to_device(cr, &px, &py);
    for (const PathElement& e : path.elements) {
        // Counts the points that the verb really uses; the zero padding in p would otherwise be
        // measured as if it were the origin.
        const int points = e.verb == Verb::close   ? 0
                           : e.verb == Verb::quad  ? 2
                           : e.verb == Verb::cubic ? 3
                                                   : 1;
        for (int k = 0; k < points; ++k) {
            double x = e.p[2 * k], y = e.p[2 * k + 1];
            cairo_user_to_device(cr, &x, &y);
            extent.largest = std::max({extent.largest, std::fabs(x), std::fabs(y)});
            // A move lifts the pen, so the jump to it adds no length.
            if (e.verb != Verb::move || k > 0) extent.length += std::hypot(x - px, y - py);
            px = x;
            py = y;
        }
    }
    return extent;
}

// Strokes the context's current path with the paint's stroke settings. `lengthOnPage` is the
// path's length on the page; a dash too fine for it is drawn solid.
void strokeCurrentPath(cairo_t* cr, const qmrk_paint& paint, double lengthOnPage) {
    // Everything set here stays in the context after the call, so each setting is written anew for
    // every stroke.
    cairo_set_line_cap(cr, capOf(paint.cap));
    cairo_set_line_join(cr, joinOf(paint.join));
    cairo_set_miter_limit(cr, kMiterLimit);
    bool dashed = paint.effect != nullptr;
    if (dashed) {
        double period = 0;
        for (double interval : paint.effect->intervals) period += interval;
        // A hairline is stroked under the identity matrix, where the intervals are already page
        // units. Other strokes scale the period by the smallest factor, which gives the highest
        // possible dash count: a period of 6 at scale 0.5 is 3, and a length of 900 makes 300
        // dashes.
        const double periodOnPage = paint.strokeWidth > 0 ? period * smallestScale(cr) : period;
        // The first test also keeps a period that shrank to zero out of the division.
        dashed = periodOnPage > 0 && lengthOnPage / periodOnPage <= kMaxDashes;
    }
    if (dashed) {
        cairo_set_dash(cr, paint.effect->intervals.data(),
                       static_cast<int>(paint.effect->intervals.size()), paint.effect->phase);
    } else {
        // Clears the pattern an earlier dashed stroke may have left in the context.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    if (paint.strokeWidth > 0) {
        cairo_set_line_width(cr, paint.strokeWidth);
        cairo_stroke(cr);
        return;
    }
    // Hairline: a fixed thin width on the page, whatever the transform.
    cairo_save(cr);
    // Cairo stores the path in page coordinates, so changing the matrix now affects the pen and
    // the dashes but does not move the path. The restore then brings the caller's transform back.
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, kHairlineWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Paints and consumes the context's current path. The fill rule has to be set beforehand, as it is
// not part of the paint.
void fillOrStrokeCurrentPath(cairo_t* cr, const qmrk_paint& paint, double lengthOnPage) {
    setColor(cr, paint.color);
    switch (paint.style) {
        case QMRK_PAINT_STROKE:
            strokeCurrentPath(cr, paint, lengthOnPage);
            break;
        case QMRK_PAINT_STROKE_AND_FILL:
            // The preserving form keeps the path alive for the stroke that follows; a plain
            // cairo_fill would clear it.
            cairo_fill_preserve(cr);
            strokeCurrentPath(cr, paint, lengthOnPage);
            break;
        default:
            cairo_fill(cr);
            break;
    }
    cairo_new_path(cr);
}

// Set up once, on first use, and kept until the process ends. If initialisation fails the null
// result is kept too, so later font loads fail as well and do not try again.
FT_Library freetype() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) made = nullptr;
        return made;
    }();
    return library;
}

// All faces hang on the one shared FreeType library, and creating or destroying faces on it from
// several threads must be serialised. The lock is not recursive.
std::mutex& freetypeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Keeps the font bytes and the FreeType face alive for as long as cairo holds the font face.
struct FaceHolder {
    // An owned reference that keeps the buffer alive even when the caller drops its data right
    // after loading the font.
    qmrk_data* data = nullptr;
    FT_Face face = nullptr;
};

// Runs either as cairo's destroy callback for the font face or directly when loading fails, so it
// accepts a holder without a face. It takes the FreeType lock itself and must not be called with
// that lock held.
void releaseFaceHolder(void* pointer) {
    auto* holder = static_cast<FaceHolder*>(pointer);
    {
        std::lock_guard<std::mutex> lock(freetypeMutex());
        // Has to come before the data is released, because the face still reads from those bytes.
        if (holder->face != nullptr) FT_Done_Face(holder->face);
    }
    unref(holder->data);
    delete holder;
}

// Cairo tells user data apart by the address of the key; its content plays no part.
const cairo_user_data_key_t kFaceHolderKey = {0};

// Glyph sizes on the page, in points, that the font rasteriser takes; text outside this range is
// either invisible or far larger than any page, and FreeType refuses the extremes with an error
// that would end the whole page.
constexpr double kMinGlyphScale = 1e-3;
constexpr double kMaxGlyphScale = 1e5;

// The font matrix of a run; false when the text cannot be drawn at this size under the current
// transform.
bool fontMatrixOf(cairo_t* cr, float size, float scaleX, float skewX, cairo_matrix_t* out) {
    // A size of 0 is a normal case here, as sk_font_new_with_values stores it for unusable sizes.
    // A zero scaleX would make the matrix singular, while a negative one only mirrors and is let
    // through.
    if (!finite(size) || !finite(scaleX) || !finite(skewX) || size <= 0 || scaleX == 0) {
        return false;
    }
    cairo_matrix_init(out, static_cast<double>(size) * scaleX, 0,
                      -static_cast<double>(skewX) * size, size, 0, 0);
    cairo_matrix_t transform;
    cairo_get_matrix(cr, &transform);
    cairo_matrix_t onPage;
    cairo_matrix_multiply(&onPage, out, &transform);
    // The lengths of both glyph axes on the page, so rotation does not matter. Size 12 under a
    // page scale of 0.00005 gives 0.0006, which is below the minimum, and the run is skipped.
    const double sx = std::hypot(onPage.xx, onPage.yx);
    const double sy = std::hypot(onPage.xy, onPage.yy);
    for (double scale : {sx, sy}) {
        if (!std::isfinite(scale) || scale < kMinGlyphScale || scale > kMaxGlyphScale) return false;
    }
    return true;
}

// The closure is a pair of data and read position. Cairo expects exactly `length` bytes, so a
// short remainder is an error and not a partial read.
cairo_status_t readData(void* closure, unsigned char* out, unsigned int length) {
    auto* cursor = static_cast<std::pair<const qmrk_data*, size_t>*>(closure);
    const std::vector<uint8_t>& bytes = cursor->first->bytes;
    // The position moves only after this test and so stays within the size, which keeps the
    // unsigned subtraction from wrapping.
    if (bytes.size() - cursor->second < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, bytes.data() + cursor->second, length);
    cursor->second += length;
    return CAIRO_STATUS_SUCCESS;
}

// Strict UTF-8 (no overlong forms, surrogates or values beyond U+10FFFF), as cairo demands.
bool validUtf8(const char* text, size_t length) {
    size_t i = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    while (i < length) {
        const uint8_t b = s[i];
        size_t n = 0;
        // `min` is the smallest code point that needs this many bytes. C0 80 decodes to 0, below
        // 0x80, and is refused as overlong.
        uint32_t cp = 0, min = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            n = 2, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            n = 3, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            n = 4, cp = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its continuation bytes are
        // read.
        if (i + n > length) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 over 130 to 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// The run's text clusters in cairo's form; false when the run's text and clusters do not fit
// together (cairo would put the whole page into an error state for that).
bool textClustersOf(const TextRun& run, std::vector<cairo_text_cluster_t>& out) {
    out.clear();
    const size_t textLength = run.text.size();
    // Needs one offset per glyph, and the first must be 0, because cairo wants the clusters to
    // cover the text from its first byte.
    if (textLength == 0 || run.clusters.size() != run.glyphs.size() || run.clusters.empty() ||
        run.clusters.front() != 0 || !validUtf8(run.text.data(), textLength)) {
        return false;
    }
    size_t g = 0;
    while (g < run.clusters.size()) {
        // Neighbouring glyphs with the same byte offset form one cluster. With 5 bytes of text,
        // offsets {0, 0, 3} give a cluster of 3 bytes and 2 glyphs, then one of 2 bytes and 1
        // glyph.
        size_t end = g + 1;
        while (end < run.clusters.size() && run.clusters[end] == run.clusters[g]) ++end;
        const size_t from = run.clusters[g];
        const size_t to = end < run.clusters.size() ? run.clusters[end] : textLength;
        // Offsets that go down or run past the text are refused, and checking each piece by itself
        // catches an offset that splits a character. The caller then draws the glyphs without
        // text.
        if (to <= from || to > textLength || !validUtf8(run.text.data() + from, to - from)) {
            return false;
        }
        out.push_back({static_cast<int>(to - from), static_cast<int>(end - g)});
        g = end;
    }
    return true;
}

// Text readers that rebuild words from glyph boxes (poppler's among them) take the box of a
// marked span with its own text from the first glyph's origin to the last glyph's origin plus
// that glyph's advance. Inside a Bengali syllable the last glyph is often a vowel sign, virama
// or reph set back under or over its base with no advance of its own, so a span per shaping
// cluster ends short of the next one and the reader puts a word gap inside the word (কু ল্লাহ্).
// The clusters between blanks are therefore joined into one span per word, and inside it the
// leftmost glyph goes first and the glyph that reaches furthest right goes last; the order of
// glyphs inside a span changes nothing on the page.
void joinClustersIntoWords(const std::vector<char>& text, cairo_scaled_font_t* font,
                           std::vector<cairo_text_cluster_t>& clusters,
                           std::vector<cairo_glyph_t>& glyphs) {
    // Only clusters made wholly of spaces and tabs separate words; a cluster that mixes a blank
    // with other text stays within its word.
    const auto isBlank = [&](size_t from, size_t length) {
        for (size_t i = from; i < from + length; ++i) {
            if (text[i] != ' ' && text[i] != '\t') return false;
        }
        return true;
    };
    // The right edge of a glyph is its origin plus its advance, so a mark without advance reaches
    // no further than its own origin.
    const auto reach = [&](const cairo_glyph_t& glyph) {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(font, &glyph, 1, &extents);
        return glyph.x + extents.x_advance;
    };
    // Reorders glyphs [from, to) without touching their positions. With origins 0, 10, 12 and
    // advances 10, 6, 0 the reaches are 10, 16 and 12, so the second glyph moves to the end and
    // the third takes its place.
    const auto orderWord = [&](size_t from, size_t to) {
        if (to - from < 2) return;
        size_t first = from;
        for (size_t i = from + 1; i < to; ++i) {
            if (glyphs[i].x < glyphs[first].x) first = i;
        }
        // Rotating, unlike swapping, moves the leftmost glyph to the front and keeps the order of
        // those it passes. On equal x the earliest glyph wins.
        std::rotate(glyphs.begin() + static_cast<std::ptrdiff_t>(from),
                    glyphs.begin() + static_cast<std::ptrdiff_t>(first),
                    glyphs.begin() + static_cast<std::ptrdiff_t>(first + 1));
        size_t last = to - 1;
        double furthest = reach(glyphs[last]);
        // Starts behind the glyph just placed in front, so the second rotation cannot undo the
        // first.
        for (size_t i = from + 1; i + 1 < to; ++i) {
            if (const double r = reach(glyphs[i]); r > furthest) {
                furthest = r;
                last = i;
            }
        }
        std::rotate(glyphs.begin() + static_cast<std::ptrdiff_t>(last),
                    glyphs.begin() + static_cast<std::ptrdiff_t>(last + 1),
                    glyphs.begin() + static_cast<std::ptrdiff_t>(to));
    };
    std::vector<cairo_text_cluster_t> words;
    // `byte` and `glyph` are running totals over the clusters, which works because textClustersOf
    // returns them without gaps and in order.
    size_t byte = 0;
    size_t glyph = 0;
    size_t wordGlyph = 0;
    bool open = false;
    for (const cairo_text_cluster_t& cluster : clusters) {
        const auto bytes = static_cast<size_t>(cluster.num_bytes);
        const auto count = static_cast<size_t>(cluster.num_glyphs);
        if (isBlank(byte, bytes)) {
            // At this point `glyph` is one past the word's last glyph, since the blank's own
            // glyphs have not been added yet.
            if (open) orderWord(wordGlyph, glyph);
            open = false;
            words.push_back(cluster);
        } else if (open) {
            // Merging only sums the counts, so the totals still match the text and the glyph
            // array. Five one-byte clusters for "ab cd" become spans of 2, 1 and 2 bytes.
            words.back().num_bytes += cluster.num_bytes;
            words.back().num_glyphs += cluster.num_glyphs;
        } else {
            open = true;
            wordGlyph = glyph;
            words.push_back(cluster);
        }
        byte += bytes;
        glyph += count;
    }
    // A word at the end of the run has no blank after it to close it.
    if (open) orderWord(wordGlyph, glyph);
    clusters = std::move(words);
}

}  // namespace

// Finishing the surface calls writeToStream with this object, so it has to happen here, while the
// members still exist.
qmrk_document::~qmrk_document() {
    finishPage(this, false);
    if (surface != nullptr) {
        // A document released without a close is incomplete, so what cairo flushes during the
        // finish is dropped.
        if (!closed) discard = true;
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    }
}

extern "C" {

// ---- Documents -------------------------------------------------------------------------------

qmrk_document* sk_document_create_pdf_from_stream_with_metadata(qmrk_wstream* stream,
                                                                const qmrk_pdf_metadata* metadata) {
    // The stream is borrowed, not owned, and receives the file's bytes as cairo produces them. The
    // result carries one reference for the caller.
    if (stream == nullptr) return nullptr;
    auto* document = new (std::nothrow) qmrk_document;
    if (document == nullptr) return nullptr;
    document->stream = stream;
    // The size of 1 by 1 is only a placeholder; sk_document_begin_page sets the real size of each
    // page.
    document->surface = cairo_pdf_surface_create_for_stream(writeToStream, document, 1, 1);
    if (cairo_surface_status(document->surface) != CAIRO_STATUS_SUCCESS) {
        document->discard = true;
        cairo_surface_destroy(document->surface);
        // Clearing the pointer keeps the destructor from finishing and destroying the surface a
        // second time. Cairo returns an error object and not null, so it did have to be destroyed.
        document->surface = nullptr;
        delete document;
        return nullptr;
    }
    if (metadata != nullptr) {
        const std::pair<cairo_pdf_metadata_t, const char*> texts[] = {
            {CAIRO_PDF_METADATA_TITLE, metadata->title},
            {CAIRO_PDF_METADATA_AUTHOR, metadata->author},
            {CAIRO_PDF_METADATA_SUBJECT, metadata->subject},
            {CAIRO_PDF_METADATA_KEYWORDS, metadata->keywords},
            {CAIRO_PDF_METADATA_CREATOR, metadata->creator},
        };
        for (const auto& [key, text] : texts) {
            // Null entries are left out, so the caller fills in only what it knows.
            if (text != nullptr) cairo_pdf_surface_set_metadata(document->surface, key, text);
        }
    }
    // Images keep their pixels as given: no JPEG re-encoding and no downsampling, whatever
    // quality the caller asks for.
    return document;
}

// Returns a canvas that the document owns, or null. A page still open is shown first, even when
// the new size then turns out to be unusable.
qmrk_canvas* sk_document_begin_page(qmrk_document* document, float width, float height,
                                    const qmrk_rect* content) {
    if (document == nullptr || document->surface == nullptr || document->closed) return nullptr;
    finishPage(document, true);
    if (!finite(width) || !finite(height) || width <= 0 || height <= 0) return nullptr;
    // The size applies to the page about to start, so it must be set after the previous page is
    // shown and before anything is drawn.
    cairo_pdf_surface_set_size(document->surface, width, height);
    auto* page = new (std::nothrow) qmrk_canvas;
    if (page == nullptr) return nullptr;
    page->cr = cairo_create(document->surface);
    if (cairo_status(page->cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(page->cr);
        delete page;
        markFailed(document);
        return nullptr;
    }
    if (content != nullptr && finite(content->left) && finite(content->top) &&
        finite(content->right) && finite(content->bottom)) {
        // Clips to the content rectangle and moves the origin to its top left corner: with content
        // starting at (36, 36), drawing at (0, 0) lands on (36, 36). The clip comes first because
        // the rectangle is given in page coordinates. A rectangle with non-finite edges is
        // ignored.
        cairo_rectangle(page->cr, content->left, content->top, content->right - content->left,
                        content->bottom - content->top);
        cairo_clip(page->cr);
        cairo_translate(page->cr, content->left, content->top);
    }
    document->page = page;
    return page;
}

void sk_document_end_page(qmrk_document* document) {
    if (document != nullptr) finishPage(document, true);
}

// Completes the file, so the stream should be detached only after this. Repeated calls and calls
// after an abort do nothing. The surface itself is kept until the last unref.
void sk_document_close(qmrk_document* document) {
    if (document == nullptr || document->surface == nullptr || document->closed) return;
    finishPage(document, true);
    cairo_surface_finish(document->surface);
    // Finishing writes the remaining parts of the file, so write errors can still appear here and
    // must be checked afterwards.
    if (cairo_surface_status(document->surface) != CAIRO_STATUS_SUCCESS) markFailed(document);
    document->closed = true;
}

void sk_document_abort(qmrk_document* document) {
    if (document == nullptr || document->closed) return;
    // Must be set before the surface is finished, or cairo's closing output would still be added
    // to the stream.
    document->discard = true;
    finishPage(document, false);
    if (document->surface != nullptr) {
        cairo_surface_finish(document->surface);
        cairo_surface_destroy(document->surface);
        document->surface = nullptr;
    }
    // Drops what earlier pages had already written. The caller still has to unref the document.
    if (document->stream != nullptr) document->stream->bytes.clear();
}

void sk_document_unref(qmrk_document* document) {
    unref(document);
}

// ---- Streams and data ------------------------------------------------------------------------

qmrk_wstream* sk_dynamicmemorywstream_new(void) {
    return new (std::nothrow) qmrk_wstream;
}

// Moves the bytes out by swapping, without a copy, and leaves the stream empty. The stream still
// has to be destroyed separately. A failed stream gives null.
qmrk_data* sk_dynamicmemorywstream_detach_as_data(qmrk_wstream* stream) {
    if (stream == nullptr || stream->failed) return nullptr;
    auto* data = new (std::nothrow) qmrk_data;
    if (data == nullptr) return nullptr;
    data->bytes.swap(stream->bytes);
    return data;
}

void sk_dynamicmemorywstream_destroy(qmrk_wstream* stream) {
    delete stream;
}

qmrk_data* sk_data_new_with_copy(const void* bytes, size_t length) {
    // Null with length 0 is accepted and yields an empty object.
    if (bytes == nullptr && length > 0) return nullptr;
    auto* data = new (std::nothrow) qmrk_data;
    if (data == nullptr) return nullptr;
    try {
        const auto* begin = static_cast<const uint8_t*>(bytes);
        data->bytes.assign(begin, begin + length);
    } catch (const std::bad_alloc&) {
        delete data;
        return nullptr;
    }
    return data;
}

void sk_data_unref(const qmrk_data* data) {
    unref(data);
}
size_t sk_data_get_size(const qmrk_data* data) {
    return data ? data->bytes.size() : 0;
}
const void* sk_data_get_data(const qmrk_data* data) {
    // The pointer belongs to the data object and is valid only while a reference to it is held.
    return data ? data->bytes.data() : nullptr;
}

// ---- Fonts and colour spaces -----------------------------------------------------------------

qmrk_fontmgr* sk_fontmgr_create_default(void) {
    // The manager has no state besides its count; the FreeType library is shared by the whole
    // process.
    return new (std::nothrow) qmrk_fontmgr;
}

// Builds a typeface over the caller's bytes without copying them. Ownership runs from the typeface
// to the cairo face, from there to the holder, and from the holder to the FreeType face and the
// data.
qmrk_typeface* sk_fontmgr_create_from_data(qmrk_fontmgr* manager, qmrk_data* data, int index) {
    if (manager == nullptr || data == nullptr || data->bytes.empty() || index < 0) return nullptr;
    FT_Library library = freetype();
    if (library == nullptr) return nullptr;
    auto* holder = new (std::nothrow) FaceHolder;
    if (holder == nullptr) return nullptr;
    // Taken before the face is opened, so that releaseFaceHolder can clean up in the same way
    // after any later failure.
    holder->data = ref(data);
    {
        std::lock_guard<std::mutex> lock(freetypeMutex());
        if (FT_New_Memory_Face(library, data->bytes.data(),
                               static_cast<FT_Long>(data->bytes.size()), index,
                               &holder->face) != 0) {
            holder->face = nullptr;
        }
    }
    // Fonts that hold only fixed-size bitmaps are turned away here. The lock's scope has ended by
    // now, which matters because releaseFaceHolder takes it again.
    if (holder->face == nullptr || (holder->face->face_flags & FT_FACE_FLAG_SCALABLE) == 0) {
        releaseFaceHolder(holder);
        return nullptr;
    }
    // Cairo does not take over the FreeType face, so its lifetime is tied to the font face through
    // the user data attached below.
    cairo_font_face_t* face =
        cairo_ft_font_face_create_for_ft_face(holder->face, FT_LOAD_NO_HINTING);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(face, &kFaceHolderKey, holder, releaseFaceHolder) !=
            CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        // Cairo did not accept the holder, so it is still ours to release, and only after the font
        // face that refers to it is gone.
        releaseFaceHolder(holder);
        return nullptr;
    }
    auto* typeface = new (std::nothrow) qmrk_typeface;
    if (typeface == nullptr) {
        // From here on the font face owns the holder, so destroying the face also releases it.
        // Another releaseFaceHolder call would free it twice.
        cairo_font_face_destroy(face);
        return nullptr;
    }
    typeface->face = face;
    return typeface;
}

void sk_fontmgr_unref(qmrk_fontmgr* manager) {
    unref(manager);
}
void sk_typeface_unref(qmrk_typeface* typeface) {
    unref(typeface);
}
qmrk_colorspace* sk_colorspace_new_srgb(void) {
    return new (std::nothrow) qmrk_colorspace;
}
void sk_colorspace_unref(qmrk_colorspace* colorspace) {
    unref(colorspace);
}

// ---- Canvas ----------------------------------------------------------------------------------

int sk_canvas_save(qmrk_canvas* canvas) {
    if (canvas == nullptr) return 0;
    cairo_save(canvas->cr);
    // Recorded under suppression as well, so that each restore finds its own save. The first save
    // returns a depth of 1.
    canvas->suppressedStack.push_back(canvas->suppressed);
    return static_cast<int>(canvas->suppressedStack.size());
}

void sk_canvas_restore(qmrk_canvas* canvas) {
    // A restore without a save would put the cairo context into an error state for the rest of the
    // page, so surplus ones are ignored.
    if (canvas == nullptr || canvas->suppressedStack.empty()) return;
    cairo_restore(canvas->cr);
    canvas->suppressed = canvas->suppressedStack.back();
    canvas->suppressedStack.pop_back();
}

void sk_canvas_concat(qmrk_canvas* canvas, const qmrk_matrix44* matrix) {
    // Under suppression the step is dropped too: only a restore to an unsuppressed level lets
    // drawing resume.
    if (canvas == nullptr || matrix == nullptr || canvas->suppressed) return;
    const float* m = matrix->m;
    cairo_matrix_t step;
    // The matrix is stored by columns, so x' = m[0]x + m[4]y + m[12] and y' = m[1]x + m[5]y +
    // m[13]. The other entries are not used.
    cairo_matrix_init(&step, m[0], m[1], m[4], m[5], m[12], m[13]);
    cairo_matrix_t current;
    cairo_get_matrix(canvas->cr, &current);
    cairo_matrix_t combined;
    // cairo_matrix_multiply applies its first operand first, so the new step acts inside the
    // coordinate system already in force.
    cairo_matrix_multiply(&combined, &step, &current);
    // cairo_matrix_invert overwrites its argument, so the test runs on a copy. The translation is
    // tested separately.
    cairo_matrix_t inverse = combined;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS || !std::isfinite(combined.x0) ||
        !std::isfinite(combined.y0)) {
        // Everything drawn under a singular transform collapses to nothing.
        canvas->suppressed = true;
        return;
    }
    cairo_set_matrix(canvas->cr, &combined);
}

void sk_canvas_clip_rect_with_operation(qmrk_canvas* canvas, const qmrk_rect* rect, int operation,
                                        bool antialias) {
    if (canvas == nullptr || rect == nullptr || canvas->suppressed) return;
    cairo_t* cr = canvas->cr;
    cairo_new_path(cr);
    if (!finite(rect->left) || !finite(rect->top) || !finite(rect->right) ||
        !finite(rect->bottom)) {
        // An empty clip hides everything drawn until the matching restore.
        cairo_rectangle(cr, 0, 0, 0, 0);  // nothing of a rectangle that has no place
    } else {
        // Swapped edges are put in order: left 10 and right 4 give x = 4 and width 6.
        const double l = std::fmin(rect->left, rect->right);
        const double t = std::fmin(rect->top, rect->bottom);
        cairo_rectangle(cr, l, t, std::fabs(rect->right - rect->left),
                        std::fabs(rect->bottom - rect->top));
    }
    (void)operation;  // only intersection is offered
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr);
    // The antialias mode is part of the context and would otherwise carry over to later drawing.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

// Checks the path completely before touching the context, so a path that is turned down leaves no
// trace and the page goes on without it.
void sk_canvas_draw_path(qmrk_canvas* canvas, const qmrk_path* path, const qmrk_paint* paint) {
    if (canvas == nullptr || path == nullptr || paint == nullptr || canvas->suppressed) return;
    if (path->elements.empty() || !pathIsFinite(*path)) return;
    const PageExtent extent = pageExtentOf(canvas->cr, *path);
    // Written as a negated comparison so that NaN is refused too. The length can overflow even
    // when each point is finite.
    if (!(extent.largest <= kMaxPageCoordinate) || !std::isfinite(extent.length)) return;
    cairo_t* cr = canvas->cr;
    applyPath(cr, *path);
    cairo_set_fill_rule(cr, path->fillType == QMRK_FILL_EVEN_ODD ? CAIRO_FILL_RULE_EVEN_ODD
                                                                 : CAIRO_FILL_RULE_WINDING);
    fillOrStrokeCurrentPath(cr, *paint, extent.length);
}

void sk_canvas_draw_text_blob(qmrk_canvas* canvas, qmrk_textblob* blob, float x, float y,
                              const qmrk_paint* paint) {
    if (canvas == nullptr || blob == nullptr || paint == nullptr || canvas->suppressed) return;
    if (!finite(x) || !finite(y)) return;
    cairo_t* cr = canvas->cr;
    // Each run stands by itself: one that cannot be drawn is skipped and the others still appear.
    for (const auto& run : blob->runs) {
        cairo_matrix_t fontMatrix;
        // A font may have been made with a null typeface, and its runs then carry none.
        if (run->typeface == nullptr || run->glyphs.empty() ||
            !fontMatrixOf(cr, run->size, run->scaleX, run->skewX, &fontMatrix)) {
            continue;
        }
        std::vector<cairo_glyph_t> glyphs(run->glyphs.size());
        bool placeable = true;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const float gx = run->positions[2 * i] + x;
            const float gy = run->positions[2 * i + 1] + y;
            double dx = gx, dy = gy;
            cairo_user_to_device(cr, &dx, &dy);
            // Adding the blob's offset in float can overflow although both parts are finite, so
            // the sum is tested again.
            if (!finite(gx) || !finite(gy) || !(std::fabs(dx) <= kMaxPageCoordinate) ||
                !(std::fabs(dy) <= kMaxPageCoordinate)) {
                placeable = false;
            }
            glyphs[i] = {run->glyphs[i], gx, gy};
        }
        // One misplaced glyph drops the whole run, which keeps glyphs and clusters in step.
        if (!placeable) continue;
        // Keeps the font, its options and the colour from leaking into later drawing.
        cairo_save(cr);
        cairo_set_font_face(cr, run->typeface->face);
        cairo_set_font_matrix(cr, &fontMatrix);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        // Without this, advances could be rounded to whole device units, and joinClustersIntoWords
        // compares glyph edges by those advances.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
        setColor(cr, paint->color);
        const int count = static_cast<int>(glyphs.size());
        if (paint->style == QMRK_PAINT_FILL || paint->style == QMRK_PAINT_STROKE_AND_FILL) {
            std::vector<cairo_text_cluster_t> clusters;
            if (textClustersOf(*run, clusters)) {
                // The scaled font depends on the face, matrix and options set above, so it may be
                // fetched only now. The call reorders `glyphs` and merges `clusters`, but leaves
                // the glyph count as it was.
                joinClustersIntoWords(run->text, cairo_get_scaled_font(cr), clusters, glyphs);
                cairo_show_text_glyphs(cr, run->text.data(), static_cast<int>(run->text.size()),
                                       glyphs.data(), count, clusters.data(),
                                       static_cast<int>(clusters.size()),
                                       static_cast<cairo_text_cluster_flags_t>(0));
            } else {
                // Draws the same glyphs at the same places, only without passing the text to
                // cairo.
                cairo_show_glyphs(cr, glyphs.data(), count);
            }
        }
        if (paint->style == QMRK_PAINT_STROKE || paint->style == QMRK_PAINT_STROKE_AND_FILL) {
            cairo_new_path(cr);
            cairo_glyph_path(cr, glyphs.data(), count);
            // A length of 0 passes the dash limit for any positive period, so the outline's length
            // plays no part here.
            strokeCurrentPath(cr, *paint, 0);
            cairo_new_path(cr);
        }
        cairo_restore(cr);
    }
}

void sk_canvas_draw_image_rect(qmrk_canvas* canvas, const qmrk_image* image,
                               const qmrk_rect* source, const qmrk_rect* destination,
                               const qmrk_sampling_options* sampling, const qmrk_paint* paint) {
    if (canvas == nullptr || image == nullptr || destination == nullptr || canvas->suppressed) {
        return;
    }
    const int width = cairo_image_surface_get_width(image->surface);
    const int height = cairo_image_surface_get_height(image->surface);
    // A null source means the whole image.
    qmrk_rect src = source != nullptr
                        ? *source
                        : qmrk_rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    const qmrk_rect& dst = *destination;
    // Empty and reversed rectangles are refused as well, so the divisions below have a positive
    // divisor.
    auto fillable = [](const qmrk_rect& r) {
        return finite(r.left) && finite(r.top) && finite(r.right) && finite(r.bottom) &&
               r.left < r.right && r.top < r.bottom;
    };
    if (!fillable(src) || !fillable(dst)) return;
    cairo_t* cr = canvas->cr;
    // Image space to page: source rectangle onto the destination, then the current transform.
    // An image scaled to nothing under it cannot be drawn (cairo would refuse the matrix).
    cairo_matrix_t place;
    // Source (20, 0)-(120, 50) onto destination (10, 20)-(60, 45) gives factors of 0.5.
    cairo_matrix_init(&place, (static_cast<double>(dst.right) - dst.left) / (src.right - src.left),
                      0, 0, (static_cast<double>(dst.bottom) - dst.top) / (src.bottom - src.top), 0,
                      0);
    // Cancels the scaled source offset: in that example x0 = 10 - 0.5 * 20 = 0, so image column 20
    // lands on x = 10.
    place.x0 = dst.left - place.xx * src.left;
    place.y0 = dst.top - place.yy * src.top;
    cairo_matrix_t transform;
    cairo_get_matrix(cr, &transform);
    cairo_matrix_t onPage;
    cairo_matrix_multiply(&onPage, &place, &transform);
    // Page area of one image pixel, in square points: far outside this range nothing visible
    // is lost, and cairo's own matrix checks would fail on the way.
    for (const auto& [x, y] : {std::pair<double, double>{dst.left, dst.top},
                               {dst.right, dst.top},
                               {dst.left, dst.bottom},
                               {dst.right, dst.bottom}}) {
        double dx = x, dy = y;
        cairo_user_to_device(cr, &dx, &dy);
        if (!(std::fabs(dx) <= kMaxPageCoordinate) || !(std::fabs(dy) <= kMaxPageCoordinate)) {
            return;
        }
    }
    // The determinant is the area factor of the combined matrix. Its absolute value lets mirrored
    // images through, and the negated range test also catches NaN.
    const double pixelArea = std::fabs(onPage.xx * onPage.yy - onPage.xy * onPage.yx);
    if (!(pixelArea > 1e-60 && pixelArea < 1e60) || !std::isfinite(onPage.x0) ||
        !std::isfinite(onPage.y0)) {
        return;
    }
    cairo_save(cr);
    cairo_new_path(cr);
    // The rectangle is in the caller's coordinates, so it must be clipped before the matrix
    // changes. The whole surface is painted afterwards, and this clip is what cuts it down to the
    // source rectangle.
    cairo_rectangle(cr, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top);
    cairo_clip(cr);
    cairo_set_matrix(cr, &onPage);
    // Cairo fixes a source to the matrix in force when it is set, so this has to follow
    // cairo_set_matrix.
    cairo_set_source_surface(cr, image->surface, 0, 0);
    // Without sampling options the image is interpolated; cubic requests also end up as bilinear.
    const bool nearest = sampling != nullptr && sampling->filter == 0 && !sampling->useCubic;
    cairo_pattern_set_filter(cairo_get_source(cr),
                             nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    // Only the alpha of the paint counts for images; its colour is ignored, and a null paint means
    // opaque.
    const double alpha = paint != nullptr ? ((paint->color >> 24) & 0xFF) / 255.0 : 1.0;
    if (alpha >= 1.0) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

// ---- Paints ----------------------------------------------------------------------------------

qmrk_paint* sk_paint_new(void) {
    return new (std::nothrow) qmrk_paint;
}
void sk_paint_delete(qmrk_paint* paint) {
    delete paint;
}
void sk_paint_set_antialias(qmrk_paint*, bool) {}  // a PDF has no pixels to smooth

void sk_paint_set_style(qmrk_paint* paint, int style) {
    // An unknown style is ignored and the previous one stays in force.
    if (paint != nullptr && style >= QMRK_PAINT_FILL && style <= QMRK_PAINT_STROKE_AND_FILL) {
        paint->style = style;
    }
}

void sk_paint_set_color(qmrk_paint* paint, uint32_t color) {
    if (paint != nullptr) paint->color = color;
}

void sk_paint_set_stroke_width(qmrk_paint* paint, float width) {
    // Negative, NaN and infinite widths leave the old value in place. 0 is accepted and selects
    // the hairline.
    if (paint != nullptr && width >= 0 && finite(width)) paint->strokeWidth = width;
}

void sk_paint_set_stroke_cap(qmrk_paint* paint, int cap) {
    if (paint != nullptr) paint->cap = cap;
}

void sk_paint_set_stroke_join(qmrk_paint* paint, int join) {
    if (paint != nullptr) paint->join = join;
}

void sk_paint_set_path_effect(qmrk_paint* paint, qmrk_path_effect* effect) {
    if (paint == nullptr) return;
    // The new effect is referenced before the old one is released: if both are the same object
    // with a single reference, the reverse order would delete it. A null effect turns dashing off.
    ref(effect);
    unref(paint->effect);
    paint->effect = effect;
}

// ---- Paths -----------------------------------------------------------------------------------

qmrk_pathbuilder* sk_pathbuilder_new(void) {
    return new (std::nothrow) qmrk_pathbuilder;
}
void sk_pathbuilder_delete(qmrk_pathbuilder* builder) {
    delete builder;
}

void sk_pathbuilder_move_to(qmrk_pathbuilder* builder, float x, float y) {
    // Coordinates are stored unchecked by all the builder calls; pathIsFinite tests them when the
    // path is drawn.
    if (builder != nullptr) builder->path.elements.push_back({Verb::move, {x, y}});
}

void sk_pathbuilder_line_to(qmrk_pathbuilder* builder, float x, float y) {
    if (builder != nullptr) builder->path.elements.push_back({Verb::line, {x, y}});
}

void sk_pathbuilder_quad_to(qmrk_pathbuilder* builder, float x1, float y1, float x2, float y2) {
    if (builder != nullptr) builder->path.elements.push_back({Verb::quad, {x1, y1, x2, y2}});
}

void sk_pathbuilder_cubic_to(qmrk_pathbuilder* builder, float x1, float y1, float x2, float y2,
                             float x3, float y3) {
    if (builder != nullptr) {
        builder->path.elements.push_back({Verb::cubic, {x1, y1, x2, y2, x3, y3}});
    }
}

void sk_pathbuilder_close(qmrk_pathbuilder* builder) {
    if (builder != nullptr) builder->path.elements.push_back({Verb::close, {}});
}

void sk_pathbuilder_set_filltype(qmrk_pathbuilder* builder, int fillType) {
    if (builder != nullptr) builder->path.fillType = fillType;
}

// Returns an independent copy that the caller deletes. The builder keeps its elements, so later
// additions continue the same path and do not start a new one.
qmrk_path* sk_pathbuilder_snapshot_path(qmrk_pathbuilder* builder) {
    if (builder == nullptr) return nullptr;
    try {
        return new qmrk_path(builder->path);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void sk_path_delete(qmrk_path* path) {
    delete path;
}

qmrk_path_effect* sk_path_effect_create_dash(const float* intervals, int count, float phase) {
    // Lengths come in pairs of dash and gap, hence the even count.
    if (intervals == nullptr || count < 2 || count % 2 != 0 || !finite(phase)) return nullptr;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        if (!finite(intervals[i]) || intervals[i] < 0) return nullptr;
        sum += intervals[i];
    }
    // Cairo refuses a pattern made only of zeros, so {0, 0} gives null while {3, 0} passes.
    if (!(sum > 0) || !std::isfinite(sum)) return nullptr;
    auto* effect = new (std::nothrow) qmrk_path_effect;
    if (effect == nullptr) return nullptr;
    effect->intervals.assign(intervals, intervals + count);
    effect->phase = phase;
    return effect;
}

void sk_path_effect_unref(qmrk_path_effect* effect) {
    unref(effect);
}

// ---- Text ------------------------------------------------------------------------------------

qmrk_font* sk_font_new_with_values(qmrk_typeface* typeface, float size, float scaleX, float skewX) {
    auto* font = new (std::nothrow) qmrk_font;
    if (font == nullptr) return nullptr;
    font->typeface = ref(typeface);
    // Negative sizes and NaN become 0, which fontMatrixOf turns down, so such text is simply not
    // drawn.
    font->size = size >= 0 ? size : 0;
    font->scaleX = scaleX;
    font->skewX = skewX;
    return font;
}

void sk_font_delete(qmrk_font* font) {
    delete font;
}
void sk_font_set_subpixel(qmrk_font*, bool) {}  // glyphs are placed exactly in a PDF anyway
void sk_font_set_edging(qmrk_font*, int) {}

qmrk_textblob_builder* sk_textblob_builder_new(void) {
    return new (std::nothrow) qmrk_textblob_builder;
}

void sk_textblob_builder_delete(qmrk_textblob_builder* builder) {
    delete builder;
}

// Hands out pointers into the run's own arrays, which the caller fills with glyph numbers and x, y
// pairs. The arrays are not resized afterwards and move to the blob along with the run, so the
// pointers last as long as the run.
void sk_textblob_builder_alloc_run_pos(qmrk_textblob_builder* builder, const qmrk_font* font,
                                       int count, const qmrk_rect* bounds,
                                       qmrk_runbuffer* runbuffer) {
    (void)bounds;
    // Cleared first, so that null glyphs tell the caller that no run was made.
    if (runbuffer != nullptr) *runbuffer = {};
    if (builder == nullptr || font == nullptr || runbuffer == nullptr || count <= 0) return;
    try {
        auto run = std::make_unique<TextRun>();
        run->typeface = ref(font->typeface);
        run->size = font->size;
        run->scaleX = font->scaleX;
        run->skewX = font->skewX;
        run->glyphs.assign(static_cast<size_t>(count), 0);
        // Widened before doubling, so a large count cannot overflow an int.
        run->positions.assign(2 * static_cast<size_t>(count), 0.0f);
        runbuffer->glyphs = run->glyphs.data();
        runbuffer->pos = run->positions.data();
        // Added last: if an earlier allocation fails, the unfinished run is freed and the builder
        // keeps its earlier runs.
        builder->runs.push_back(std::move(run));
    } catch (const std::bad_alloc&) {
        *runbuffer = {};
    }
}

void sk_textblob_builder_alloc_run_text_pos(qmrk_textblob_builder* builder, const qmrk_font* font,
                                            int count, int textByteCount, const qmrk_rect* bounds,
                                            qmrk_runbuffer* runbuffer) {
    sk_textblob_builder_alloc_run_pos(builder, font, count, bounds, runbuffer);
    // Null glyphs mean that no run was added, in which case runs.back() would be an older run or
    // would not exist.
    if (runbuffer == nullptr || runbuffer->glyphs == nullptr || textByteCount <= 0) return;
    TextRun& run = *builder->runs.back();
    try {
        run.text.assign(static_cast<size_t>(textByteCount), '\0');
        run.clusters.assign(static_cast<size_t>(count), 0);
        // The pointers are published only after both allocations succeed. If one fails they stay
        // null, and the run remains usable as one without text.
        runbuffer->utf8text = run.text.data();
        runbuffer->clusters = run.clusters.data();
    } catch (const std::bad_alloc&) {
        run.text.clear();
        run.clusters.clear();
    }
}

qmrk_textblob* sk_textblob_builder_make(qmrk_textblob_builder* builder) {
    if (builder == nullptr || builder->runs.empty()) return nullptr;
    auto* blob = new (std::nothrow) qmrk_textblob;
    if (blob == nullptr) return nullptr;
    // The blob takes over the runs and the builder is left empty, ready for another blob.
    blob->runs.swap(builder->runs);
    return blob;
}

void sk_textblob_unref(const qmrk_textblob* blob) {
    unref(blob);
}

// ---- Images ----------------------------------------------------------------------------------

qmrk_image* sk_image_new_raster_copy(const qmrk_imageinfo* info, const void* pixels,
                                     size_t rowBytes) {
    // rowBytes may be larger than the pixels of a row need, as with padded rows, but not smaller.
    if (info == nullptr || pixels == nullptr || info->colorType != QMRK_COLOR_TYPE_RGBA_8888 ||
        info->width <= 0 || info->height <= 0 || rowBytes < static_cast<size_t>(info->width) * 4) {
        return nullptr;
    }
    const bool opaque = info->alphaType == QMRK_ALPHA_OPAQUE;
    cairo_surface_t* surface = cairo_image_surface_create(
        opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, info->width, info->height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are written directly, and the mark_dirty call
    // afterwards so that it notices the change.
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    // Cairo chooses its own row length, so source and target rows are stepped separately.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < info->height; ++y) {
        const auto* in = static_cast<const uint8_t*>(pixels) + rowBytes * static_cast<size_t>(y);
        auto* out = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(stride) * y);
        // Cairo holds each pixel as one native 32-bit number with alpha on top: bytes 10 20 30 FF
        // (hexadecimal) become 0xFF102030.
        for (int x = 0; x < info->width; ++x, in += 4) {
            // Both forms are premultiplied; an opaque image's alpha is ignored.
            out[x] = (uint32_t{opaque ? uint8_t{255} : in[3]} << 24) | (uint32_t{in[0]} << 16) |
                     (uint32_t{in[1]} << 8) | in[2];
        }
    }
    cairo_surface_mark_dirty(surface);
    auto* image = new (std::nothrow) qmrk_image;
    if (image == nullptr) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    image->surface = surface;
    return image;
}

// Decodes PNG data at once. The cursor lives on the stack and the encoded bytes are read only
// during this call, so the image does not depend on them later.
qmrk_image* sk_image_new_from_encoded(const qmrk_data* encoded) {
    if (encoded == nullptr || encoded->bytes.empty()) return nullptr;
    std::pair<const qmrk_data*, size_t> cursor{encoded, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readData, &cursor);
    // On bad data cairo returns an error surface and not null, and that has to be destroyed too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto* image = new (std::nothrow) qmrk_image;
    if (image == nullptr) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    image->surface = surface;
    return image;
}

qmrk_image* sk_image_make_raster_image(const qmrk_image* image) {
    // The pixels are already decoded, so the same object is returned with one more reference. The
    // caller has to unref both handles.
    return ref(const_cast<qmrk_image*>(image));
}

int sk_image_get_width(const qmrk_image* image) {
    return image ? cairo_image_surface_get_width(image->surface) : 0;
}

int sk_image_get_height(const qmrk_image* image) {
    return image ? cairo_image_surface_get_height(image->surface) : 0;
}

void sk_image_unref(const qmrk_image* image) {
    unref(image);
}

}  // extern "C"
