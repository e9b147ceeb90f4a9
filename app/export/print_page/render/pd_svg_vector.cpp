#include "export/print_page/render/pd_svg_vector.h"

#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/svg/svg_images.h"
#include "export/svg/svg_print_sizing.h"

namespace quillmark::print_page {

namespace {

// SVG text given as it is, not as a data URL.
bool looksLikeSvgText(const std::string& source) {
    if (source.rfind("data:", 0) == 0) return false;
    const std::size_t first = source.find_first_not_of(" \t\r\n");
    return first != std::string::npos && source[first] == '<';
}

}  // namespace

std::optional<std::string> svgTextOfDataUrl(const std::string& text) {
    // The one decoder the SVG reader uses too: malformed UTF-8 becomes U+FFFD here as well.
    return svgTextFromDataUrl(text);
}

PdSvgHandle parseSvgCached(const std::string& source) {
    return svgDocumentCached(source);
}

std::size_t svgCacheSize() {
    return svgDocumentCacheSize();
}

QSizeF svgNaturalSize(const SvgDocument& svg) {
    return QSizeF(svg.width, svg.height);
}

void drawSvgInRect(const SvgDocument& svg, VectorCanvas& canvas, const PdVecRect& rect) {
    if (!(rect.w > 0) || !(rect.h > 0)) return;
    svg.render(canvas, SvgRect{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h});
}

std::optional<QSizeF> imageSizeOfSource(const std::string& source) {
    // Plain SVG text is measured through the reader's document cache; data URLs, SVG or raster,
    // through the process-wide image size cache.
    if (looksLikeSvgText(source)) {
        if (PdSvgHandle svg = parseSvgCached(source)) return svgNaturalSize(*svg);
        return std::nullopt;
    }
    const std::optional<SvgImageSize> size = imageNaturalSizeCached(source);
    if (!size) return std::nullopt;
    return QSizeF(size->width, size->height);
}

}  // namespace quillmark::print_page
