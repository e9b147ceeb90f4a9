#pragma once
// A parsed and sanitised SVG picture and its rendering into the Print Desk display list: the
// document parser, the process-wide document cache, the render entry with preserveAspectRatio,
// the element walker with its opacity, clip and transform handling, basic shapes, embedded
// images and nested viewports. A subset of SVG: no gradients, patterns, masks, markers,
// filters, "use" references or stylesheets. Only data URLs and in-document references are ever
// followed: a picture never reads a file or the network.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "export/drawing/pd_vector_canvas.h"
#include "export/svg/svg_style.h"
#include "export/svg/svg_tree.h"

namespace quillmark {

struct SvgRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool operator==(const SvgRect&) const = default;
};

class SvgDocument {
  public:
    explicit SvgDocument(SvgElement rootElement) : root(std::move(rootElement)) {}
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // The sanitised top-level svg element.
    SvgElement root;
    SvgRect viewBox;
    double width = 0;
    double height = 0;
    // Every clipPath element with an "id" (a later one replaces an earlier one), into `root`.
    std::map<std::string, const SvgElement*> clipPaths;

    // Draws the picture so that its view box fits the target by the root's preserveAspectRatio.
    // Opens and closes its own groups: the canvas's depth is the same afterwards.
    void render(drawing_export::VectorCanvas& canvas, const SvgRect& target) const;
};
using SvgDocumentHandle = std::shared_ptr<const SvgDocument>;

// Tokenizes, sanitises and measures the markup; none when it does not parse or holds no
// top-level svg element.
SvgDocumentHandle loadSvgDocument(std::string_view markup);
// loadSvgDocument of an SVG data URL's markup, or none; not cached.
SvgDocumentHandle parseSvgDataUrl(std::string_view dataUrl);
// The parsed document of a source (an SVG data URL or markup) from a process-wide cache; failed
// parses are cached as none too. The cache is emptied whole when a new source arrives while it
// holds more than 64 entries.
SvgDocumentHandle svgDocumentCached(const std::string& source);
std::size_t svgDocumentCacheSize();
void clearSvgDocumentCache();

// Records every clipPath with an "id" in the element's subtree into the document.
void indexSvgClipPaths(SvgDocument& document, const SvgElement& element);

// The walker's steps, open for the text runs and for tests.
void renderSvgElement(const SvgDocument& document, drawing_export::VectorCanvas& canvas,
                      const SvgElement& element, const SvgStyle& parentStyle);
std::optional<VectorPath> svgShapePath(const SvgDocument& document, std::string_view name,
                                       const SvgAttributes& attributes);
void drawSvgImage(const SvgDocument& document, drawing_export::VectorCanvas& canvas,
                  const SvgAttributes& attributes);
// False (after the clip) when the view box cannot be fitted; nothing inside is drawn then.
bool applyPreserveAspectRatio(const SvgDocument& document, drawing_export::VectorCanvas& canvas,
                              const SvgElement& element, const SvgRect& viewport,
                              const SvgRect& viewBox);
VectorPath svgClipPathGeometry(const SvgDocument& document, const SvgElement& clipPath);

// Pictures embedded as SVG data URLs are drawn this many levels deep at most.
inline constexpr int kSvgMaxEmbeddingDepth = 4;

}  // namespace quillmark
