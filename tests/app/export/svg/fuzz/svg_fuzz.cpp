// libFuzzer entry: the SVG reader on arbitrary text (as markup and as a data URL), drawn into a
// display list the way Print Desk draws a picture element. The reader refuses what it cannot
// read by giving no document; whatever it draws must leave the list balanced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "export/drawing/pd_text_wrap.h"
#include "export/drawing/pd_vector_canvas.h"
#include "export/svg/svg_document.h"
#include "export/svg/svg_images.h"

using namespace quillmark;

// Text widths come from the fonts through Qt's font metrics, which need a GUI application; here a
// fixed advance per byte stands in, so that text layout runs without one.
double quillmark::drawing_export::measureTextWidthCached(const std::string& text, bool bold,
                                                         double size) {
    return static_cast<double>(text.size()) * size * (bold ? 0.6 : 0.5);
}

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void draw(const SvgDocumentHandle& document) {
    if (!document) return;
    drawing_export::VectorCanvas canvas;
    document->render(canvas, SvgRect{10, 20, 310, 220});
    check(canvas.depth() == 0);
    (void)canvas.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        draw(loadSvgDocument(text));
    } catch (const SvgMarkupError&) {
    }
    if (text.starts_with("data:")) {
        try {
            draw(parseSvgDataUrl(text));
        } catch (const SvgMarkupError&) {
        }
        (void)rasterSizeOfDataUrl(text);
    }
    (void)probeImageSize(text);
    return 0;
}
