#ifndef QMRK_PDF_CANVAS_H
#define QMRK_PDF_CANVAS_H
/*
 * qmrk_pdf_canvas: a small C library that writes vector PDF documents page by page, over cairo's
 * PDF surface and FreeType. The plug-in does not link it: it loads the library from its own
 * folder on first use and resolves these entry points by name, so a missing or incomplete
 * library only disables PDF writing. Every function here is called from one thread at a time per
 * document; objects are reference counted where their names say "unref", owned otherwise.
 *
 * Units are PDF points, the origin is the page's top-left corner and y grows downwards. Colours
 * are 32-bit 0xAARRGGBB numbers with straight (not premultiplied) alpha.
 */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QMRK_PDF_CANVAS_BUILD)
#define QMRK_PDF_CANVAS_API __attribute__((visibility("default")))
#else
#define QMRK_PDF_CANVAS_API
#endif

typedef struct qmrk_document qmrk_document;
typedef struct qmrk_wstream qmrk_wstream;
typedef struct qmrk_data qmrk_data;
typedef struct qmrk_fontmgr qmrk_fontmgr;
typedef struct qmrk_typeface qmrk_typeface;
typedef struct qmrk_colorspace qmrk_colorspace;
typedef struct qmrk_canvas qmrk_canvas;
typedef struct qmrk_paint qmrk_paint;
typedef struct qmrk_pathbuilder qmrk_pathbuilder;
typedef struct qmrk_path qmrk_path;
typedef struct qmrk_path_effect qmrk_path_effect;
typedef struct qmrk_font qmrk_font;
typedef struct qmrk_textblob_builder qmrk_textblob_builder;
typedef struct qmrk_textblob qmrk_textblob;
typedef struct qmrk_image qmrk_image;

typedef struct qmrk_rect {
    float left, top, right, bottom;
} qmrk_rect;

/* A 4 x 4 matrix in column order: m[0..3] is the first column. Only the affine part (m[0],
 * m[1], m[4], m[5], m[12], m[13]) is used: x' = m0 x + m4 y + m12, y' = m1 x + m5 y + m13. */
typedef struct qmrk_matrix44 {
    float m[16];
} qmrk_matrix44;

typedef struct qmrk_date {
    int16_t timeZoneMinutes;
    uint16_t year;
    uint8_t month, dayOfWeek, day, hour, minute, second;
} qmrk_date;

/* Document information. Null texts and dates are left out of the file. Images are always stored
 * losslessly; encodingQuality is kept for callers that ask for more than 100. */
typedef struct qmrk_pdf_metadata {
    const char* title;
    const char* author;
    const char* subject;
    const char* keywords;
    const char* creator;
    const char* producer;
    const qmrk_date* creation;
    const qmrk_date* modified;
    float rasterDPI;
    bool pdfA;
    int encodingQuality;
} qmrk_pdf_metadata;

enum { QMRK_COLOR_TYPE_RGBA_8888 = 4 };
enum { QMRK_ALPHA_OPAQUE = 1, QMRK_ALPHA_PREMUL = 2 };
enum { QMRK_CLIP_DIFFERENCE = 0, QMRK_CLIP_INTERSECT = 1 };
enum { QMRK_PAINT_FILL = 0, QMRK_PAINT_STROKE = 1, QMRK_PAINT_STROKE_AND_FILL = 2 };
enum { QMRK_FILL_WINDING = 0, QMRK_FILL_EVEN_ODD = 1 };

typedef struct qmrk_imageinfo {
    qmrk_colorspace* colorspace;
    int32_t width;
    int32_t height;
    int32_t colorType;
    int32_t alphaType;
} qmrk_imageinfo;

typedef struct qmrk_cubic_resampler {
    float b, c;
} qmrk_cubic_resampler;

typedef struct qmrk_sampling_options {
    int maxAniso;
    bool useCubic;
    qmrk_cubic_resampler cubic;
    int filter; /* 0 nearest, 1 linear */
    int mipmap;
} qmrk_sampling_options;

/* Filled by the run allocation: glyphs points at `count` uint16 glyph ids, pos at 2 x `count`
 * floats (x, y of each glyph); utf8text and clusters only for a run allocated with its text,
 * null otherwise. The storage lives in the builder until the blob is made. */
typedef struct qmrk_runbuffer {
    void* glyphs;
    void* pos;
    void* utf8text;
    void* clusters;
} qmrk_runbuffer;

/* Documents */
QMRK_PDF_CANVAS_API qmrk_document* sk_document_create_pdf_from_stream_with_metadata(
    qmrk_wstream* stream, const qmrk_pdf_metadata* metadata);
QMRK_PDF_CANVAS_API qmrk_canvas* sk_document_begin_page(qmrk_document* document, float width,
                                                        float height, const qmrk_rect* content);
QMRK_PDF_CANVAS_API void sk_document_end_page(qmrk_document* document);
QMRK_PDF_CANVAS_API void sk_document_close(qmrk_document* document);
QMRK_PDF_CANVAS_API void sk_document_abort(qmrk_document* document);
QMRK_PDF_CANVAS_API void sk_document_unref(qmrk_document* document);

/* Output stream and data. Detaching gives everything written so far and empties the stream; a
 * document whose drawing failed inside the library detaches as null, never as a broken file. */
QMRK_PDF_CANVAS_API qmrk_wstream* sk_dynamicmemorywstream_new(void);
QMRK_PDF_CANVAS_API qmrk_data* sk_dynamicmemorywstream_detach_as_data(qmrk_wstream* stream);
QMRK_PDF_CANVAS_API void sk_dynamicmemorywstream_destroy(qmrk_wstream* stream);
QMRK_PDF_CANVAS_API qmrk_data* sk_data_new_with_copy(const void* bytes, size_t length);
QMRK_PDF_CANVAS_API void sk_data_unref(const qmrk_data* data);
QMRK_PDF_CANVAS_API size_t sk_data_get_size(const qmrk_data* data);
QMRK_PDF_CANVAS_API const void* sk_data_get_data(const qmrk_data* data);

/* Fonts and colour spaces */
QMRK_PDF_CANVAS_API qmrk_fontmgr* sk_fontmgr_create_default(void);
QMRK_PDF_CANVAS_API qmrk_typeface* sk_fontmgr_create_from_data(qmrk_fontmgr* manager,
                                                               qmrk_data* data, int index);
QMRK_PDF_CANVAS_API void sk_fontmgr_unref(qmrk_fontmgr* manager);
QMRK_PDF_CANVAS_API void sk_typeface_unref(qmrk_typeface* typeface);
QMRK_PDF_CANVAS_API qmrk_colorspace* sk_colorspace_new_srgb(void);
QMRK_PDF_CANVAS_API void sk_colorspace_unref(qmrk_colorspace* colorspace);

/* Canvas of one page */
QMRK_PDF_CANVAS_API int sk_canvas_save(qmrk_canvas* canvas);
QMRK_PDF_CANVAS_API void sk_canvas_restore(qmrk_canvas* canvas);
QMRK_PDF_CANVAS_API void sk_canvas_concat(qmrk_canvas* canvas, const qmrk_matrix44* matrix);
QMRK_PDF_CANVAS_API void sk_canvas_clip_rect_with_operation(qmrk_canvas* canvas,
                                                            const qmrk_rect* rect, int operation,
                                                            bool antialias);
QMRK_PDF_CANVAS_API void sk_canvas_draw_path(qmrk_canvas* canvas, const qmrk_path* path,
                                             const qmrk_paint* paint);
QMRK_PDF_CANVAS_API void sk_canvas_draw_text_blob(qmrk_canvas* canvas, qmrk_textblob* blob, float x,
                                                  float y, const qmrk_paint* paint);
QMRK_PDF_CANVAS_API void sk_canvas_draw_image_rect(qmrk_canvas* canvas, const qmrk_image* image,
                                                   const qmrk_rect* source,
                                                   const qmrk_rect* destination,
                                                   const qmrk_sampling_options* sampling,
                                                   const qmrk_paint* paint);

/* Paints */
QMRK_PDF_CANVAS_API qmrk_paint* sk_paint_new(void);
QMRK_PDF_CANVAS_API void sk_paint_delete(qmrk_paint* paint);
QMRK_PDF_CANVAS_API void sk_paint_set_antialias(qmrk_paint* paint, bool antialias);
QMRK_PDF_CANVAS_API void sk_paint_set_style(qmrk_paint* paint, int style);
QMRK_PDF_CANVAS_API void sk_paint_set_color(qmrk_paint* paint, uint32_t color);
/* Negative and non-finite widths are ignored; 0 strokes the thinnest line the output shows. */
QMRK_PDF_CANVAS_API void sk_paint_set_stroke_width(qmrk_paint* paint, float width);
QMRK_PDF_CANVAS_API void sk_paint_set_stroke_cap(qmrk_paint* paint, int cap);
QMRK_PDF_CANVAS_API void sk_paint_set_stroke_join(qmrk_paint* paint, int join);
QMRK_PDF_CANVAS_API void sk_paint_set_path_effect(qmrk_paint* paint, qmrk_path_effect* effect);

/* Paths */
QMRK_PDF_CANVAS_API qmrk_pathbuilder* sk_pathbuilder_new(void);
QMRK_PDF_CANVAS_API void sk_pathbuilder_delete(qmrk_pathbuilder* builder);
QMRK_PDF_CANVAS_API void sk_pathbuilder_move_to(qmrk_pathbuilder* builder, float x, float y);
QMRK_PDF_CANVAS_API void sk_pathbuilder_line_to(qmrk_pathbuilder* builder, float x, float y);
QMRK_PDF_CANVAS_API void sk_pathbuilder_quad_to(qmrk_pathbuilder* builder, float x1, float y1,
                                                float x2, float y2);
QMRK_PDF_CANVAS_API void sk_pathbuilder_cubic_to(qmrk_pathbuilder* builder, float x1, float y1,
                                                 float x2, float y2, float x3, float y3);
QMRK_PDF_CANVAS_API void sk_pathbuilder_close(qmrk_pathbuilder* builder);
QMRK_PDF_CANVAS_API void sk_pathbuilder_set_filltype(qmrk_pathbuilder* builder, int fillType);
QMRK_PDF_CANVAS_API qmrk_path* sk_pathbuilder_snapshot_path(qmrk_pathbuilder* builder);
QMRK_PDF_CANVAS_API void sk_path_delete(qmrk_path* path);
/* Null unless count is even and at least 2, every interval finite and not negative, and their
 * sum above 0. */
QMRK_PDF_CANVAS_API qmrk_path_effect* sk_path_effect_create_dash(const float* intervals, int count,
                                                                 float phase);
QMRK_PDF_CANVAS_API void sk_path_effect_unref(qmrk_path_effect* effect);

/* Text */
QMRK_PDF_CANVAS_API qmrk_font* sk_font_new_with_values(qmrk_typeface* typeface, float size,
                                                       float scaleX, float skewX);
QMRK_PDF_CANVAS_API void sk_font_delete(qmrk_font* font);
QMRK_PDF_CANVAS_API void sk_font_set_subpixel(qmrk_font* font, bool subpixel);
QMRK_PDF_CANVAS_API void sk_font_set_edging(qmrk_font* font, int edging);
QMRK_PDF_CANVAS_API qmrk_textblob_builder* sk_textblob_builder_new(void);
QMRK_PDF_CANVAS_API void sk_textblob_builder_delete(qmrk_textblob_builder* builder);
QMRK_PDF_CANVAS_API void sk_textblob_builder_alloc_run_pos(qmrk_textblob_builder* builder,
                                                           const qmrk_font* font, int count,
                                                           const qmrk_rect* bounds,
                                                           qmrk_runbuffer* runbuffer);
/* As above, with the run's text: utf8text points at `textByteCount` bytes for its UTF-8 text and
 * clusters at `count` uint32 values, the byte offset in that text where each glyph's cluster
 * starts (non-decreasing). The text then travels with the glyphs into the file, so that readers
 * copy and search it as written even where shaping reordered or joined characters. A run whose
 * clusters or text do not fit together is drawn without text. */
QMRK_PDF_CANVAS_API void sk_textblob_builder_alloc_run_text_pos(qmrk_textblob_builder* builder,
                                                                const qmrk_font* font, int count,
                                                                int textByteCount,
                                                                const qmrk_rect* bounds,
                                                                qmrk_runbuffer* runbuffer);
QMRK_PDF_CANVAS_API qmrk_textblob* sk_textblob_builder_make(qmrk_textblob_builder* builder);
QMRK_PDF_CANVAS_API void sk_textblob_unref(const qmrk_textblob* blob);

/* Images */
QMRK_PDF_CANVAS_API qmrk_image* sk_image_new_raster_copy(const qmrk_imageinfo* info,
                                                         const void* pixels, size_t rowBytes);
/* Decodes PNG files; null for anything else or a broken file. */
QMRK_PDF_CANVAS_API qmrk_image* sk_image_new_from_encoded(const qmrk_data* encoded);
QMRK_PDF_CANVAS_API qmrk_image* sk_image_make_raster_image(const qmrk_image* image);
QMRK_PDF_CANVAS_API int sk_image_get_width(const qmrk_image* image);
QMRK_PDF_CANVAS_API int sk_image_get_height(const qmrk_image* image);
QMRK_PDF_CANVAS_API void sk_image_unref(const qmrk_image* image);

#ifdef __cplusplus
}
#endif

#endif
