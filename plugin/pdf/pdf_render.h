#pragma once
// Method "render" of "quillmark/pdf": turns drawing-op pages recorded by the application library
// into one vector PDF with shaped text and subset fonts, answered as bytes or written to a file.
//
// The document is built in two passes over the same ops. The first checks every op and operand
// and shapes every text, so that the glyphs each font needs are known and every fault is found
// before anything is drawn; the fonts are then cut down to those glyphs; the second pass draws.

#include <cstdint>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/pdf/pdf_fonts.h"
#include "plugin/pdf/pdf_writer_api.h"

namespace quillmark {

class ChannelRegistry;

inline constexpr const char* kPdfChannel = "quillmark/pdf";
inline constexpr const char* kPdfRenderMethod = "render";

// Op codes of a drawing-op list.
enum PdfOp : int32_t {
    kOpSave = 1,
    kOpRestore = 2,
    kOpConcat = 3,
    kOpClipRect = 4,
    kOpBeginPath = 10,
    kOpMoveTo = 11,
    kOpLineTo = 12,
    kOpQuadTo = 13,
    kOpCubicTo = 14,
    kOpClosePath = 15,
    kOpStrokePath = 16,
    kOpFillPath = 17,
    kOpDrawText = 20,
    kOpDrawImage = 30,
};

// One page as read from the call; ops, texts and image bytes point into the call's argument.
struct PdfPageRecord {
    float width = 1;
    float height = 1;
    const std::vector<double>* ops = nullptr;
    std::vector<const std::string*> strings;          // null: missing
    std::vector<const std::vector<uint8_t>*> images;  // null: missing
};

// A page side in whole points: rounded half up, at least 1, 1 for NaN.
float pageDimension(double value);

// The state of one render call. Owns the engine objects it makes and releases them in any
// outcome: path builder, typefaces, document (aborted unless closed), stream.
class PdfBuildContext {
  public:
    PdfBuildContext(const PdfWriterApi& api, const FontSet& fonts);
    ~PdfBuildContext();
    PdfBuildContext(const PdfBuildContext&) = delete;
    PdfBuildContext& operator=(const PdfBuildContext&) = delete;

    const PdfWriterApi& api;
    const FontSet& fonts;
    bool drawing = false;
    std::vector<GlyphIdSet> usedGlyphs;
    std::vector<ShapedRun> runs;
    size_t nextRun = 0;
    PdfTypefaces typefaces;
    qmrk_wstream* stream = nullptr;
    qmrk_document* document = nullptr;
    qmrk_canvas* canvas = nullptr;
    qmrk_pathbuilder* path = nullptr;
    bool evenOdd = false;
    bool documentClosed = false;
};

PdfPageRecord readPdfRenderPage(const embedding::EncodableValue& page);
// One pass over one page: checks and shapes without a canvas, draws with one.
void runDrawingOps(PdfBuildContext& context, const PdfPageRecord& page);
std::vector<uint8_t> buildPdfDocument(PdfBuildContext& context,
                                      const embedding::EncodableList& pages);
// With the process-wide fonts and writer library; throws on every failure.
std::vector<uint8_t> renderPdfPages(const embedding::EncodableList& pages);
// With the given writer table and fonts (for callers that bind them themselves).
std::vector<uint8_t> renderPdfPagesWith(const PdfWriterApi& api, const FontSet& fonts,
                                        const embedding::EncodableList& pages);
// An engine image of the encoded bytes, or null when no decoder takes them.
qmrk_image* decodePdfImage(const PdfWriterApi& api, const std::vector<uint8_t>& bytes);
// Writes `path` + ".tmp", flushes it and moves it over `path`; an existing file is replaced only
// by that move. Throws with the path and the system error code.
void writeFileViaTemp(const std::string& path, const std::vector<uint8_t>& bytes);

void registerPdfRender(ChannelRegistry& registry);

}  // namespace quillmark
