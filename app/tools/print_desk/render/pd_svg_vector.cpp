/*
 * Answers size and drawing requests for SVG sources by passing them to the shared SVG document
 * code, and keeps the sizes it finds, for SVG and pixel pictures alike, in a cache keyed by the
 * full source text. imageSizeOfSource picks the reader by how the source begins.
 */
#include "tools/print_desk/render/pd_svg_vector.h"

#include <unordered_map>

#include "tools/print_desk/model/pd_data_url.h"

namespace quillmark::printdesk {

namespace {

constexpr std::size_t kSizeCacheLimit = 256;

std::unordered_map<std::string, std::optional<QSizeF>>& sizeCache() {
    static std::unordered_map<std::string, std::optional<QSizeF>> cache;
    return cache;
}

bool looksLikeSvgSource(const std::string& source) {
    if (source.rfind("data:", 0) == 0) return isSvgDataUrl(source);
    // Plain markup counts as SVG when its first character after white space is an opening angle
    // bracket.
    const std::size_t first = source.find_first_not_of(" \t\r\n");
    return first != std::string::npos && source[first] == '<';
}

}  // namespace

std::optional<std::string> svgTextOfDataUrl(const std::string& text) {
    const std::optional<DataUrlContent> content = readDataUrl(text);
    if (!content || content->mediaType.find("svg") == std::string::npos) return std::nullopt;
    return content->bytes;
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
    // Written as negations so that NaN sizes are refused as well.
    if (!(rect.w > 0) || !(rect.h > 0)) return;
    svg.render(canvas, SvgRect{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h});
}

std::optional<QSizeF> imageSizeOfSource(const std::string& source) {
    auto& cache = sizeCache();
    if (auto found = cache.find(source); found != cache.end()) return found->second;
    std::optional<QSizeF> size;
    if (looksLikeSvgSource(source)) {
        if (PdSvgHandle svg = parseSvgCached(source)) size = svgNaturalSize(*svg);
    } else if (const std::optional<PixelSize> pixels = imageSizeOfDataUrl(source)) {
        size = QSizeF(pixels->width, pixels->height);
    }
    // Clearing happens before the insert, so the cache holds at most 257 entries. Failures are
    // kept too, so an unreadable source is not tried again until the next clearing.
    if (cache.size() > kSizeCacheLimit) cache.clear();
    cache.emplace(source, size);
    return size;
}

}  // namespace quillmark::printdesk
