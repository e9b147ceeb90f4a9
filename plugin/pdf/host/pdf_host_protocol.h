#pragma once
// What the plug-in and the PDF host process say to each other. The host runs the PDF engine
// library in a process of its own, so that a document that brings the engine down ends only the
// host, never the program. The two talk over a sequenced-packet socket pair (one message a
// request, one a reply, in order), passing file descriptors beside a message: the PDF file or a
// memory file holding the PDF's bytes when a document opens, and the shared memory file that
// pixels travel in whenever the plug-in replaces it. Pixels are never copied into a message.
//
// The host serves one request at a time; the plug-in sends the next only after the reply, under
// the engine's process-wide lock.

#include <cstdint>

namespace quillmark::pdfhost {

// The file descriptor the host reads and answers on.
inline constexpr int kHostSocket = 3;
// The host program, beside the engine library.
inline constexpr const char* kHostProgramFile = "qmrk_pdf_host";

enum class Op : uint32_t {
    openFile = 1,    // fd: the PDF file, `length` bytes; answers the document and its page count
    openBytes = 2,   // fd: a memory file of `length` bytes holding the PDF
    close = 3,       // the document and its current page go; no reply is sent
    loadPage = 4,    // `index` becomes the current page (annotations removed, fields flattened)
    pageSize = 5,    // width and height of page `index`, unrounded
    render = 6,      // the current page over the pixels (width x height, R G B A), by sx sy dx dy,
                     // from byte `offset`; with `bands` 2 a second picture of the same size
                     // follows it, moved by dy2 instead of dy, drawn at the same time by a
                     // process of its own; with `overWhite` each picture is first filled
                     // with white, and every picture is drawn by a process of its own that
                     // ends with the drawing
    printBand = 7,   // rows [top, top + rows) of page `index` drawn for paper into a rectangle
                     // width x height, as premultiplied 32-bit ARGB pixels
    dropPixels = 8,  // the pixel memory is let go of; no reply is sent
};

struct Request {
    Op op = Op::close;
    uint32_t document = 0;
    int32_t index = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t top = 0;
    int32_t rows = 0;
    float sx = 0, sy = 0, dx = 0, dy = 0;
    float dy2 = 0;
    int32_t height2 = 0;  // rows of the second picture
    int32_t bands = 1;
    // Non-zero: the pictures of a render request (bands of a larger region) are drawn over
    // white rather than over what the memory holds, so that the plug-in never has to touch the
    // memory before the drawing, each by a process that ends with it, so that the host keeps
    // nothing of the engine's memory for the drawing.
    int32_t overWhite = 0;
    // The pictures the plug-in will ask for next (render with overWhite only): as many as
    // `aheadBands` (0 for none), the same width and scale, aheadHeight and aheadHeight2 rows
    // moved by aheadDy and aheadDy2. The host prepares them while this request's are drawn.
    int32_t aheadBands = 0;
    int32_t aheadHeight = 0;
    int32_t aheadHeight2 = 0;
    float aheadDy = 0, aheadDy2 = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
    // Non-zero when the descriptor beside the request is new pixel memory of this many bytes
    // (render and printBand only).
    uint64_t pixelBytes = 0;
};

enum class Status : int32_t {
    ok = 0,
    failed = 1,           // a runtime error with `message`
    invalidArgument = 2,  // an invalid-argument error with `message`
    outOfMemory = 3,      // the engine could not draw (or allocate)
};

struct Reply {
    Status status = Status::ok;
    uint32_t document = 0;
    int32_t pageCount = 0;
    int32_t pageWidth = 0;  // whole points, truncated toward zero (loadPage)
    int32_t pageHeight = 0;
    float width = 0;  // unrounded points (pageSize)
    float height = 0;
    char message[120] = {};
};

// Rows of one band of a printed page: the engine draws a page for paper in bands of this many
// bytes, and the plug-in asks for the same bands so that each request draws one.
inline constexpr int64_t kPrintBandBytes = 32 * 1024 * 1024;

}  // namespace quillmark::pdfhost
