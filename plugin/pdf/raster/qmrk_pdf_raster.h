#ifndef QMRK_PDF_RASTER_H
#define QMRK_PDF_RASTER_H
/*
 * qmrk_pdf_raster: the PDF engine of the plug-in, a small C library that opens PDF documents,
 * measures and renders their pages and edits their annotations in memory. Rendering is done by
 * Qt's PDF module; annotations are read, removed and flattened with libqpdf, and a document so
 * changed is written to memory and rendered from there. The plug-in does not link the library: it
 * loads it from its own folder on first use and resolves these entry points by name.
 *
 * Nothing here is thread-safe: the caller makes one call at a time, process-wide. Handles are
 * owned by the caller and closed with their close or destroy function; a page or annotation
 * handle must be closed before its document.
 *
 * Page coordinates are PDF points measured from the page's top-left corner as displayed (the
 * page's own rotation applied), y growing downwards.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QMRK_PDF_RASTER_BUILD)
#define QMRK_PDF_RASTER_API __attribute__((visibility("default")))
#else
#define QMRK_PDF_RASTER_API
#endif

typedef struct qmrk_raster_document qmrk_raster_document;
typedef struct qmrk_raster_page qmrk_raster_page;
typedef struct qmrk_raster_annot qmrk_raster_annot;
typedef struct qmrk_raster_bitmap qmrk_raster_bitmap;

/* Reads `size` bytes at byte offset `position` of the document into `buffer`. Answers 1 when
 * exactly `size` bytes were read, else 0. */
typedef int (*qmrk_raster_read_block)(void* param, unsigned long position, unsigned char* buffer,
                                      unsigned long size);

/* A document read on demand, block by block. */
typedef struct qmrk_raster_file_access {
    uint32_t length; /* bytes in the document */
    qmrk_raster_read_block read_block;
    void* param; /* handed to read_block */
} qmrk_raster_file_access;

/* x' = a x + c y + e, y' = b x + d y + f, from page points to bitmap pixels. */
typedef struct qmrk_raster_matrix {
    float a, b, c, d, e, f;
} qmrk_raster_matrix;

typedef struct qmrk_raster_rect {
    float left, top, right, bottom;
} qmrk_raster_rect;

/* A provider of installed fonts for text whose font the document does not embed. */
typedef struct qmrk_raster_font_info qmrk_raster_font_info;
struct qmrk_raster_font_info {
    int version; /* 1 */
    void (*release)(qmrk_raster_font_info* self);
    void (*enum_fonts)(qmrk_raster_font_info* self, void* mapper);
    void* (*map_font)(qmrk_raster_font_info* self, int weight, int italic, int charset,
                      int pitch_family, const char* face, int* exact);
    void* (*get_font)(qmrk_raster_font_info* self, const char* face);
    unsigned long (*get_font_data)(qmrk_raster_font_info* self, void* font, unsigned int table,
                                   unsigned char* buffer, unsigned long size);
    unsigned long (*get_face_name)(qmrk_raster_font_info* self, void* font, char* buffer,
                                   unsigned long size);
    int (*get_font_charset)(qmrk_raster_font_info* self, void* font);
    void (*delete_font)(qmrk_raster_font_info* self, void* font);
};

/* Answers of FPDF_GetLastError after a failed load, and after FPDF_RenderPageBitmapWithMatrix
 * (SUCCESS, or RENDER when the page could not be drawn at all, mostly for want of memory). */
enum {
    QMRK_RASTER_ERR_SUCCESS = 0,
    QMRK_RASTER_ERR_UNKNOWN = 1,
    QMRK_RASTER_ERR_FILE = 2,     /* the bytes could not be read */
    QMRK_RASTER_ERR_FORMAT = 3,   /* not a PDF, or damaged beyond repair */
    QMRK_RASTER_ERR_PASSWORD = 4, /* a password is needed, or the one given is wrong */
    QMRK_RASTER_ERR_SECURITY = 5, /* an encryption this build cannot read */
    QMRK_RASTER_ERR_RENDER = 6    /* the engine could not draw the page (out of memory) */
};

/* Bitmap formats; only BGRA (4 bytes a pixel) is supported. */
enum { QMRK_RASTER_BITMAP_BGRA = 4 };

/* Rendering flags. */
enum {
    QMRK_RASTER_RENDER_ANNOTATIONS = 0x01,   /* draw the annotations' appearances as well */
    QMRK_RASTER_RENDER_REVERSE_BYTES = 0x10, /* write R, G, B, A rather than B, G, R, A */
    QMRK_RASTER_RENDER_PRINTING = 0x800      /* accepted; rendering is the same */
};

/* Annotation subtypes, numbered in the order in which the PDF standard lists them. */
enum {
    QMRK_RASTER_ANNOT_UNKNOWN = 0,
    QMRK_RASTER_ANNOT_TEXT = 1,
    QMRK_RASTER_ANNOT_LINK = 2,
    QMRK_RASTER_ANNOT_FREETEXT = 3,
    QMRK_RASTER_ANNOT_LINE = 4,
    QMRK_RASTER_ANNOT_SQUARE = 5,
    QMRK_RASTER_ANNOT_CIRCLE = 6,
    QMRK_RASTER_ANNOT_POLYGON = 7,
    QMRK_RASTER_ANNOT_POLYLINE = 8,
    QMRK_RASTER_ANNOT_HIGHLIGHT = 9,
    QMRK_RASTER_ANNOT_UNDERLINE = 10,
    QMRK_RASTER_ANNOT_SQUIGGLY = 11,
    QMRK_RASTER_ANNOT_STRIKEOUT = 12,
    QMRK_RASTER_ANNOT_STAMP = 13,
    QMRK_RASTER_ANNOT_CARET = 14,
    QMRK_RASTER_ANNOT_INK = 15,
    QMRK_RASTER_ANNOT_POPUP = 16,
    QMRK_RASTER_ANNOT_FILEATTACHMENT = 17,
    QMRK_RASTER_ANNOT_SOUND = 18,
    QMRK_RASTER_ANNOT_MOVIE = 19,
    QMRK_RASTER_ANNOT_WIDGET = 20, /* a form field */
    QMRK_RASTER_ANNOT_SCREEN = 21,
    QMRK_RASTER_ANNOT_PRINTERMARK = 22,
    QMRK_RASTER_ANNOT_TRAPNET = 23,
    QMRK_RASTER_ANNOT_WATERMARK = 24,
    QMRK_RASTER_ANNOT_THREED = 25,
    QMRK_RASTER_ANNOT_RICHMEDIA = 26,
    QMRK_RASTER_ANNOT_XFAWIDGET = 27,
    QMRK_RASTER_ANNOT_REDACT = 28
};

/* Answers of FPDFPage_Flatten; its usage is 0 for display, 1 for printing. */
enum {
    QMRK_RASTER_FLATTEN_FAIL = 0,
    QMRK_RASTER_FLATTEN_SUCCESS = 1,
    QMRK_RASTER_FLATTEN_NOTHINGTODO = 2
};

/* Prepares the library; call once before anything else (later calls do nothing). */
QMRK_PDF_RASTER_API void FPDF_InitLibrary(void);

/* Opens a document read through `access`, which must stay valid (with what its param points to)
 * until the document is closed. `password` may be null. Null on failure (see FPDF_GetLastError). */
QMRK_PDF_RASTER_API qmrk_raster_document* FPDF_LoadCustomDocument(
    const qmrk_raster_file_access* access, const char* password);

/* Opens a document held in memory; the bytes are not copied and must stay unchanged until the
 * document is closed. Null on failure. */
QMRK_PDF_RASTER_API qmrk_raster_document* FPDF_LoadMemDocument64(const void* data, size_t size,
                                                                 const char* password);

/* The reason of the last failed load (QMRK_RASTER_ERR_...). */
QMRK_PDF_RASTER_API unsigned long FPDF_GetLastError(void);

QMRK_PDF_RASTER_API int FPDF_GetPageCount(qmrk_raster_document* document);
QMRK_PDF_RASTER_API void FPDF_CloseDocument(qmrk_raster_document* document);

/* A page by 0-based index; null when there is no such page or it cannot be read. */
QMRK_PDF_RASTER_API qmrk_raster_page* FPDF_LoadPage(qmrk_raster_document* document, int index);
QMRK_PDF_RASTER_API void FPDF_ClosePage(qmrk_raster_page* page);
/* The page's displayed size in points. */
QMRK_PDF_RASTER_API float FPDF_GetPageWidthF(qmrk_raster_page* page);
QMRK_PDF_RASTER_API float FPDF_GetPageHeightF(qmrk_raster_page* page);

/* A bitmap over the caller's pixels (nothing copied); `stride` bytes from one row to the next.
 * Null for a size below 1, a stride too small, no pixels or another format than BGRA. */
QMRK_PDF_RASTER_API qmrk_raster_bitmap* FPDFBitmap_CreateEx(int width, int height, int format,
                                                            void* first_scan, int stride);
QMRK_PDF_RASTER_API void FPDFBitmap_Destroy(qmrk_raster_bitmap* bitmap);
/* Fills the rectangle of the bitmap with `color` (0xAARRGGBB, stored as B, G, R, A); answers 1,
 * or 0 when there is no bitmap. A fill of the whole bitmap is made row by row as a drawing that
 * follows reaches each row, and finished by the drawing or by FPDFBitmap_Destroy: the caller's
 * memory is then written once, when the drawing's own picture has been let go of, and never
 * held beside it. The pixels are the caller's to read only once the bitmap is destroyed. */
QMRK_PDF_RASTER_API int FPDFBitmap_FillRect(qmrk_raster_bitmap* bitmap, int left, int top,
                                            int width, int height, unsigned long color);

/* Draws the page over what the bitmap holds (premultiplied alpha), only inside `clipping`
 * (null: the whole bitmap). The matrix must keep the axes (b = c = 0) with a and d above 0;
 * any other matrix draws nothing. The translation is rounded to whole pixels. The engine's own
 * picture is made in bands of rows, so that the call holds little beyond the caller's bitmap;
 * FPDF_GetLastError tells afterwards whether every band was drawn. */
QMRK_PDF_RASTER_API void FPDF_RenderPageBitmapWithMatrix(qmrk_raster_bitmap* bitmap,
                                                         qmrk_raster_page* page,
                                                         const qmrk_raster_matrix* matrix,
                                                         const qmrk_raster_rect* clipping,
                                                         int flags);

/* Makes now what FPDF_RenderPageBitmapWithMatrix, called later over the whole of each of `count`
 * bitmaps `width` pixels wide and heights[i] rows tall by matrices[i] with `flags`, would read
 * before it draws: the copies of a dense page cut to its bands. A process forked from this one
 * afterwards draws those bitmaps from them at once; any other drawing is made as before. What an
 * earlier call made goes first, and a count of 0 only lets go of it. */
QMRK_PDF_RASTER_API void FPDF_PrepareRenderPageBitmaps(qmrk_raster_page* page, int width,
                                                       int count, const int* heights,
                                                       const qmrk_raster_matrix* matrices,
                                                       int flags);

/* Draws the page into the rectangle (x, y, width, height) of a painter: `device` is a QPainter*
 * that is active. `rotate` turns the page clockwise by that many quarter turns. */
QMRK_PDF_RASTER_API void FPDF_RenderPage(void* device, qmrk_raster_page* page, int x, int y,
                                         int width, int height, int rotate, int flags);
/* Accepted for compatibility; answers 1. */
QMRK_PDF_RASTER_API int FPDF_SetPrintMode(int mode);

/* Entries of the page's annotation list; -1 for a null page. */
QMRK_PDF_RASTER_API int FPDFPage_GetAnnotCount(qmrk_raster_page* page);
/* Null for an index outside the list. */
QMRK_PDF_RASTER_API qmrk_raster_annot* FPDFPage_GetAnnot(qmrk_raster_page* page, int index);
/* QMRK_RASTER_ANNOT_...; UNKNOWN for an entry that is no annotation dictionary or a null handle. */
QMRK_PDF_RASTER_API int FPDFAnnot_GetSubtype(qmrk_raster_annot* annot);
QMRK_PDF_RASTER_API void FPDFPage_CloseAnnot(qmrk_raster_annot* annot);
/* Removes the entry from the page's list, in memory only; 1 on success, 0 otherwise. */
QMRK_PDF_RASTER_API int FPDFPage_RemoveAnnot(qmrk_raster_page* page, int index);
/* Draws the page's annotations that have an appearance (and are shown for that usage) into the
 * page content and takes them off the list, in memory only. QMRK_RASTER_FLATTEN_... */
QMRK_PDF_RASTER_API int FPDFPage_Flatten(qmrk_raster_page* page, int usage);

/* Recorded only: Qt's PDF module keeps its own lookup of installed fonts, which this library
 * cannot replace. */
QMRK_PDF_RASTER_API void FPDF_SetSystemFontInfo(qmrk_raster_font_info* font_info);

#ifdef __cplusplus
}
#endif

#endif /* QMRK_PDF_RASTER_H */
