/*
 * Parses SVG markup into a shared document and replays its element tree onto a vector canvas.
 * loadSvgDocument tokenizes and sanitizes the markup, settles view box and size, and indexes clip
 * paths by id; this must be complete before SvgDocument::render fits the view box to a target and
 * descends through renderSvgElement. There each drawn element works on a copy of its parent's
 * style, inside its own canvas group. An embedded SVG picture goes through the same load and
 * render steps again, limited by a depth counter for each thread. Parsed documents are shared
 * through a mutex-guarded cache keyed by the source text.
 */
#include "export/svg/svg_document.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "export/svg/svg_images.h"
#include "export/svg/svg_text.h"
#include "export/svg/svg_values.h"
#include "shell/common/pd_json.h"

namespace quillmark {

using drawing_export::PdVecPoint;
using drawing_export::PdVecRect;
using drawing_export::VectorCanvas;
using svgtext::isSpace;
using svgtext::startsWith;
using svgtext::trim;
namespace vpath = drawing_export::vpath;

namespace {

constexpr std::size_t kDocumentCacheLimit = 64;

// Embedded SVG pictures being drawn on this thread, outermost first.
thread_local int embeddingDepth = 0;

PdVecRect vecRect(const SvgRect& r) {
    return {.x = r.left, .y = r.top, .w = r.width(), .h = r.height()};
}

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The view borrows the string that svgAttribute points to, so it must not outlive that string.
std::optional<std::string_view> attributeView(const SvgAttributes& attributes,
                                              std::string_view name) {
    if (const std::string* value = svgAttribute(attributes, name)) return std::string_view(*value);
    return std::nullopt;
}

// The rectangle of a "viewBox" value with a positive, finite width and height, or none.
std::optional<SvgRect> viewBoxOf(const std::string* value) {
    if (!value) return std::nullopt;
    const std::vector<double> n = parseSvgNumberList(*value);
    // The negated comparisons reject NaN as well as zero and negative sizes. Numbers after the
    // fourth are ignored.
    if (n.size() < 4 || !(n[2] > 0) || !(n[3] > 0) || !finite({n[0], n[1], n[2], n[3]})) {
        return std::nullopt;
    }
    // The value holds a position and a size, not two corners: "10 20 30 40" becomes left 10, top
    // 20, right 40, bottom 60.
    return SvgRect{.left = n[0], .top = n[1], .right = n[0] + n[2], .bottom = n[1] + n[3]};
}

// The id of the first "url(#id)" in a clip-path value.
std::optional<std::string> clipReference(std::string_view value) {
    // A malformed reference does not end the search; it resumes after that "url(". Spaces round
    // the id are allowed, so "url( #a )" gives "a".
    for (std::size_t at = value.find("url("); at != std::string_view::npos;
         at = value.find("url(", at + 1)) {
        std::size_t i = at + 4;
        while (i < value.size() && isSpace(value[i])) ++i;
        if (i >= value.size() || value[i] != '#') continue;
        const std::size_t start = ++i;
        while (i < value.size() && value[i] != ')' && !isSpace(value[i])) ++i;
        if (i == start) continue;
        const std::size_t end = i;
        while (i < value.size() && isSpace(value[i])) ++i;
        if (i < value.size() && value[i] == ')') {
            return std::string(value.substr(start, end - start));
        }
    }
    return std::nullopt;
}

double lengthOr0(const SvgAttributes& attributes, std::string_view name,
                 std::optional<double> reference) {
    return parseSvgLength(attributeView(attributes, name), reference).value_or(0);
}

// These containers draw nothing where they stand. The shapes of a clip path still take effect
// through document.clipPaths. The list is in lower case, so element names must be too.
bool skippedWithSubtree(const std::string& name) {
    static constexpr std::string_view kSkipped[] = {
        "defs", "clippath", "symbol", "lineargradient", "radialgradient", "pattern", "mask"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped);
}

// Children are drawn in document order, so later ones paint over earlier ones. Each starts from
// this same style, which is passed as const and not altered by siblings.
void renderChildren(const SvgDocument& document, VectorCanvas& canvas, const SvgElement& element,
                    const SvgStyle& style) {
    for (const SvgElement& child : element.children) {
        renderSvgElement(document, canvas, child, style);
    }
}

void drawNestedViewport(const SvgDocument& document, VectorCanvas& canvas,
                        const SvgElement& element, const SvgAttributes& attributes,
                        const SvgStyle& style) {
    const double x = lengthOr0(attributes, "x", std::nullopt);
    const double y = lengthOr0(attributes, "y", std::nullopt);
    const std::vector<double> box =
        parseSvgNumberList(attributeView(attributes, "viewBox").value_or(std::string_view()));
    // A missing width or height is taken from the third or fourth view box number, and from 0 if
    // that is missing too, which then draws nothing.
    const auto side = [&](std::string_view name, std::size_t boxIndex) {
        if (const auto length = parseSvgLength(attributeView(attributes, name))) return *length;
        return box.size() > boxIndex ? box[boxIndex] : 0.0;
    };
    const double width = side("width", 2);
    const double height = side("height", 3);
    if (!(width > 0) || !(height > 0)) return;
    const SvgRect viewport{.left = x, .top = y, .right = x + width, .bottom = y + height};
    // Without a usable view box the viewport stands in for it. The scale is then 1 and the two
    // translations cancel, so the children keep their coordinates.
    const SvgRect viewBox = viewBoxOf(svgAttribute(attributes, "viewBox")).value_or(viewport);
    // The group bounds the clip and transform that applyPreserveAspectRatio sets. It is popped
    // even when the fit fails, to keep pushes and pops in balance.
    canvas.pushOpacity(1);
    if (applyPreserveAspectRatio(document, canvas, element, viewport, viewBox)) {
        renderChildren(document, canvas, element, style);
    }
    canvas.popGroup();
}

void drawShape(const SvgDocument& document, VectorCanvas& canvas, const SvgElement& element,
               const SvgAttributes& attributes, const SvgStyle& style) {
    const std::optional<VectorPath> path = svgShapePath(document, element.name, attributes);
    // Element names that are no shape also end here, because svgShapePath returns nothing for
    // them.
    if (!path || style.hidden) return;
    // Coordinates that overflowed to infinity would poison every output: such a shape is left out.
    if (!isFiniteSvgPath(*path) || !std::isfinite(style.strokeWidth)) return;
    std::optional<ArgbColour> fill;
    // A line encloses no area, so an inherited fill is dropped for it.
    if (style.fill && element.name != "line") fill = svgColourFaded(*style.fill, style.fillOpacity);
    std::optional<ArgbColour> stroke;
    if (style.stroke && style.strokeWidth > 0) {
        stroke = svgColourFaded(*style.stroke, style.strokeOpacity);
    }
    canvas.drawPath(*path, fill, stroke, style.strokeWidth, style.cap, style.join, style.dash,
                    style.evenOdd);
}

}  // namespace

// Returns null when the markup cannot be tokenized or has no root element; a SvgMarkupError does
// not leave this function.
SvgDocumentHandle loadSvgDocument(std::string_view markup) {
    std::optional<SvgElement> root;
    try {
        root = tokenizeSvg(markup);
    } catch (const SvgMarkupError&) {
        return nullptr;
    }
    if (!root) return nullptr;
    sanitizeSvgTree(*root);
    auto document = std::make_shared<SvgDocument>(std::move(*root));
    const SvgElement& r = document->root;
    const auto rootLength = [&r](std::string_view name) {
        const std::string* value = r.attribute(name);
        return parseSvgLength(value ? std::optional<std::string_view>(*value) : std::nullopt);
    };
    const std::optional<double> width = rootLength("width");
    const std::optional<double> height = rootLength("height");
    // View box and size fill each other's gaps. With no view box and only a width of 200, the box
    // is 200 by 150. With view box "0 0 24 12" and only a width of 48, the document is 48 wide and
    // 12 high.
    document->viewBox =
        viewBoxOf(r.attribute("viewBox"))
            .value_or(SvgRect{
                .left = 0, .top = 0, .right = width.value_or(300), .bottom = height.value_or(150)});
    document->width = width.value_or(document->viewBox.width());
    document->height = height.value_or(document->viewBox.height());
    // Comes last because the index stores raw pointers into the tree. Adding or removing elements
    // afterwards could leave those pointers dangling.
    indexSvgClipPaths(*document, document->root);
    return document;
}

SvgDocumentHandle parseSvgDataUrl(std::string_view dataUrl) {
    const std::optional<std::string> text = svgTextFromDataUrl(dataUrl);
    if (!text) return nullptr;
    return loadSvgDocument(*text);
}

namespace {

struct DocumentCache {
    std::mutex mutex;
    std::unordered_map<std::string, SvgDocumentHandle> entries;
};

DocumentCache& documentCache() {
    // Created on first use; the language makes this initialization safe when several threads
    // arrive together.
    static DocumentCache cache;
    return cache;
}

}  // namespace

// Accepts either a data URL or plain markup, and uses the text exactly as given for the key.
// Failed parses are stored as null handles too, so a broken source is not parsed again on each
// call.
SvgDocumentHandle svgDocumentCached(const std::string& source) {
    DocumentCache& cache = documentCache();
    {
        // The lock is released before parsing, so a slow document does not hold up other threads.
        // Two threads may then parse the same source at the same time.
        const std::lock_guard lock(cache.mutex);
        if (auto found = cache.entries.find(source); found != cache.entries.end()) {
            return found->second;
        }
    }
    SvgDocumentHandle parsed =
        isSvgDataUrl(source) ? parseSvgDataUrl(source) : loadSvgDocument(source);
    const std::lock_guard lock(cache.mutex);
    // The whole cache is emptied, not just its oldest entry. The size is tested before the
    // insertion, so the map can reach 65 entries: the next new source finds 65, clears them and
    // becomes the only one.
    if (cache.entries.size() > kDocumentCacheLimit) cache.entries.clear();
    // If another thread stored this source meanwhile, emplace keeps that entry, and this caller
    // still gets the document it parsed itself.
    cache.entries.emplace(source, parsed);
    return parsed;
}

std::size_t svgDocumentCacheSize() {
    DocumentCache& cache = documentCache();
    const std::lock_guard lock(cache.mutex);
    return cache.entries.size();
}

// Drops only the cache's own handles. A document that a caller still holds stays alive through
// shared ownership.
void clearSvgDocumentCache() {
    DocumentCache& cache = documentCache();
    const std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}

// Visits the whole tree, so clip paths inside "defs" or other skipped containers are found. When
// an id occurs twice, the later element in document order replaces the earlier one.
void indexSvgClipPaths(SvgDocument& document, const SvgElement& element) {
    for (const SvgElement& child : element.children) {
        if (child.name == "clippath") {
            if (const std::string* id = child.attribute("id")) document.clipPaths[*id] = &child;
        }
        indexSvgClipPaths(document, child);
    }
}

void SvgDocument::render(VectorCanvas& canvas, const SvgRect& target) const {
    canvas.pushOpacity(1);
    if (applyPreserveAspectRatio(*this, canvas, root, target, viewBox)) {
        // The root's children start from a default style, and each level below copies and changes
        // it.
        const SvgStyle rootStyle;
        renderChildren(*this, canvas, root, rootStyle);
    }
    canvas.popGroup();
}

// Clips to the viewport and maps the view box onto it. The caller must have pushed a group first,
// since the clip is already set when this returns false, and must draw nothing in that case.
bool applyPreserveAspectRatio(const SvgDocument&, VectorCanvas& canvas, const SvgElement& element,
                              const SvgRect& viewport, const SvgRect& viewBox) {
    const std::string* own = element.attribute("preserveAspectRatio");
    const std::string_view value = own ? trim(*own) : std::string_view("xMidYMid meet");
    // The clip comes before the transform because the viewport is given in the outer coordinates.
    canvas.clipRect(vecRect(viewport));
    const double kx = viewport.width() / viewBox.width();
    const double ky = viewport.height() / viewBox.height();
    double tx = 0, ty = 0, sx = 1, sy = 1;
    // "none" scales each axis on its own and may distort the picture; the other branch uses one
    // scale for both.
    if (startsWith(value, "none")) {
        tx = viewport.left;
        ty = viewport.top;
        sx = kx;
        sy = ky;
    } else {
        // The smaller scale shows the whole box and the larger fills the viewport. For a 200 by
        // 100 viewport and a 50 by 50 box the scales are 4 and 2: "meet" takes 2 and leaves 100
        // spare across, "slice" takes 4 and overflows by 100 down.
        const double s =
            value.find("slice") != std::string_view::npos ? std::max(kx, ky) : std::min(kx, ky);
        const std::string_view align = value.substr(0, value.find(' '));
        // The factor is the share of the spare room placed before the picture: 0, all of it, or
        // half. An alignment that is not recognised is centred.
        const double ax = align.find("xMin") != std::string_view::npos   ? 0
                          : align.find("xMax") != std::string_view::npos ? 1
                                                                         : 0.5;
        const double ay = align.find("YMin") != std::string_view::npos   ? 0
                          : align.find("YMax") != std::string_view::npos ? 1
                                                                         : 0.5;
        tx = viewport.left + (viewport.width() - viewBox.width() * s) * ax;
        ty = viewport.top + (viewport.height() - viewBox.height() * s) * ay;
        sx = sy = s;
    }
    // A degenerate view box cannot be fitted: nothing inside it is drawn.
    if (!finite({tx, ty, sx, sy, viewBox.left, viewBox.top})) return false;
    // Together the three calls map a point x to tx + sx * (x - viewBox.left), and y likewise. In
    // another order the view box origin would not land on the intended place.
    canvas.translate(tx, ty);
    canvas.scale(sx, sy);
    canvas.translate(-viewBox.left, -viewBox.top);
    return true;
}

void renderSvgElement(const SvgDocument& document, VectorCanvas& canvas, const SvgElement& element,
                      const SvgStyle& parentStyle) {
    // This return and the one for display "none" come before pushOpacity, so they need no matching
    // pop.
    if (skippedWithSubtree(element.name)) return;
    const SvgAttributes attributes = svgAttributes(element);
    // Working on a copy keeps this element's changes from reaching its siblings.
    SvgStyle style = parentStyle.copy();
    applySvgStyle(attributes, style);
    // Compared as written, as the style compares it (a "style" declaration comes here trimmed).
    if (const std::string* display = svgAttribute(attributes, "display");
        display && *display == "none") {
        return;
    }
    const std::string* opacityText = svgAttribute(attributes, "opacity");
    // The text is clamped to the range 0 to 1, with 1 as the fallback, so "1.7" counts as fully
    // opaque.
    const double opacity =
        opacityText
            ? std::clamp(loose_json::looseDoubleOr(loose_json::PdJson(*opacityText), 1.0), 0.0, 1.0)
            : 1.0;
    const SvgTransform transform = parseSvgTransform(attributeView(attributes, "transform"));
    canvas.pushOpacity(opacity);

    std::optional<VectorPath> clip;
    bool clipBeforeTransform = false;
    if (const std::string* clipValue = svgAttribute(attributes, "clip-path")) {
        if (const auto id = clipReference(*clipValue)) {
            // A reference to an unknown id, or to a clip path without any geometry, sets no clip.
            if (auto found = document.clipPaths.find(*id); found != document.clipPaths.end()) {
                VectorPath geometry = svgClipPathGeometry(document, *found->second);
                if (!geometry.numbers.empty()) {
                    clip = std::move(geometry);
                    clipBeforeTransform = startsWith(*id, "as-clip-");
                }
            }
        }
    }
    // A transform or clip that overflowed to infinity leaves the element out: drawing it
    // unclipped or unplaced would show what the picture hides.
    const bool drawable = transform.isFinite() && (!clip || isFiniteSvgPath(*clip));
    if (drawable) {
        // A clip whose id starts with "as-clip-" is set before the element's transform and so lies
        // in the parent's coordinates. Other clips are set after it and move with the element.
        if (clip && clipBeforeTransform) canvas.clipPath(*clip, false);
        if (!transform.isIdentity()) {
            canvas.transform(transform.a, transform.b, transform.c, transform.d, transform.e,
                             transform.f);
        }
        if (clip && !clipBeforeTransform) canvas.clipPath(*clip, false);

        if (element.name == "svg") {
            drawNestedViewport(document, canvas, element, attributes, style);
        } else if (element.name == "g" || element.name == "a" || element.name == "switch") {
            renderChildren(document, canvas, element, style);
        } else if (element.name == "text") {
            // Hidden is tested only where something is painted. The children of a hidden group are
            // still visited, each with its own copy of the style.
            if (!style.hidden) drawSvgText(document, canvas, element, attributes, style);
        } else if (element.name == "image") {
            if (!style.hidden) drawSvgImage(document, canvas, attributes);
        } else {
            drawShape(document, canvas, element, attributes, style);
        }
    }
    // Reached for undrawable elements too, so the group pushed above is closed on each path.
    canvas.popGroup();
}

// Gives the outline of a basic shape in the element's own coordinates, before any transform. Both
// drawing and clipping use it, so a change here affects both. Nothing is returned for other names
// or for sizes that are not positive.
std::optional<VectorPath> svgShapePath(const SvgDocument& document, std::string_view name,
                                       const SvgAttributes& attributes) {
    const std::optional<double> reference = document.viewBox.width();
    const auto length = [&](std::string_view attribute) {
        return lengthOr0(attributes, attribute, reference);
    };
    VectorPath path;
    if (name == "path") {
        const std::string* d = svgAttribute(attributes, "d");
        if (!d || trim(*d).empty()) return std::nullopt;
        return parseSvgPathData(*d);
    }
    if (name == "rect") {
        const double w = length("width");
        const double h = length("height");
        if (!(w > 0) || !(h > 0)) return std::nullopt;
        std::optional<double> radius = parseSvgLength(attributeView(attributes, "rx"));
        if (!radius) radius = parseSvgLength(attributeView(attributes, "ry"));
        // One radius serves both directions: "rx" if it can be read, otherwise "ry". It is capped
        // at half the width, so a radius of 8 on a width of 10 becomes 5.
        const double r = std::min(radius.value_or(0), w / 2);
        vpath::addRoundedRect(path, {.x = length("x"), .y = length("y"), .w = w, .h = h}, r);
        return path;
    }
    if (name == "circle") {
        const double r = length("r");
        if (!(r > 0)) return std::nullopt;
        vpath::addCircle(path, {.x = length("cx"), .y = length("cy")}, r);
        return path;
    }
    if (name == "ellipse") {
        const double rx = length("rx");
        const double ry = length("ry");
        if (!(rx > 0) || !(ry > 0)) return std::nullopt;
        vpath::addOval(path, {.x = length("cx"), .y = length("cy")}, rx, ry);
        return path;
    }
    if (name == "line") {
        vpath::addLine(path, {.x = length("x1"), .y = length("y1")},
                       {.x = length("x2"), .y = length("y2")});
        return path;
    }
    if (name == "polyline" || name == "polygon") {
        const std::vector<double> n =
            parseSvgNumberList(attributeView(attributes, "points").value_or(std::string_view()));
        // Four numbers make two points, the fewest that give a segment.
        if (n.size() < 4) return std::nullopt;
        std::vector<PdVecPoint> points;
        points.reserve(n.size() / 2);
        // A trailing number without a partner is dropped: "0 0 10 0 5" gives two points.
        for (std::size_t i = 0; i + 1 < n.size(); i += 2)
            points.push_back({.x = n[i], .y = n[i + 1]});
        vpath::addPolyline(path, points, name == "polygon");
        return path;
    }
    return std::nullopt;
}

// Collects the shapes below a clip path, groups included, into one path. Style and visibility are
// not consulted, and elements without a shape path, such as text, add nothing.
VectorPath svgClipPathGeometry(const SvgDocument& document, const SvgElement& clipPath) {
    VectorPath out;
    // A lambda cannot call itself by name, so it receives itself as its first argument.
    const auto walk = [&](const auto& self, const SvgElement& parent,
                          const SvgTransform& outer) -> void {
        for (const SvgElement& child : parent.children) {
            const SvgAttributes attributes = svgAttributes(child);
            // The parent's matrix stands on the left, so a child's own transform acts on its
            // points first and the clip path's transform last.
            const SvgTransform matrix =
                outer * parseSvgTransform(attributeView(attributes, "transform"));
            if (const auto shape = svgShapePath(document, child.name, attributes)) {
                const VectorPath placed =
                    matrix.isIdentity() ? *shape : transformedSvgPath(*shape, matrix);
                out.numbers.insert(out.numbers.end(), placed.numbers.begin(), placed.numbers.end());
            }
            if (child.name == "g") self(self, child, matrix);
        }
    };
    const std::string* own = clipPath.attribute("transform");
    walk(walk, clipPath,
         parseSvgTransform(own ? std::optional<std::string_view>(*own) : std::nullopt));
    return out;
}

void drawSvgImage(const SvgDocument&, VectorCanvas& canvas, const SvgAttributes& attributes) {
    const std::string* href = svgAttribute(attributes, "href");
    // A plain "href" takes precedence; the older "xlink:href" is read only when it is absent.
    if (!href) href = svgAttribute(attributes, "xlink:href");
    const std::string reference(href ? trim(*href) : std::string_view());
    // Only pictures carried inside the document are drawn; references to files or web addresses
    // are ignored.
    if (!startsWith(reference, "data:")) return;
    const double x = lengthOr0(attributes, "x", std::nullopt);
    const double y = lengthOr0(attributes, "y", std::nullopt);
    const double width = lengthOr0(attributes, "width", std::nullopt);
    const double height = lengthOr0(attributes, "height", std::nullopt);
    if (!(width > 0) || !(height > 0) || !finite({x, y, width, height})) return;
    const SvgRect rect{.left = x, .top = y, .right = x + width, .bottom = y + height};
    if (startsWith(reference, "data:image/svg")) {
        // Each level of embedding is a new document; the bound keeps hostile nesting finite.
        if (embeddingDepth >= kSvgMaxEmbeddingDepth) return;
        if (const SvgDocumentHandle inner = parseSvgDataUrl(reference)) {
            // Rendering the inner document can lead back here on the same thread, so the counter
            // must rise before the call and fall after it.
            ++embeddingDepth;
            inner->render(canvas, rect);
            --embeddingDepth;
        }
        return;
    }
    SvgRect placed = rect;
    const std::string* aspect = svgAttribute(attributes, "preserveAspectRatio");
    const std::string_view aspectValue = aspect ? trim(*aspect) : std::string_view("xMidYMid meet");
    if (!startsWith(aspectValue, "none")) {
        // If the picture's size cannot be read, the full rectangle is used instead.
        if (const auto size = rasterSizeOfDataUrl(reference);
            size && size->width > 0 && size->height > 0) {
            // Fits the whole picture and centres it. A 200 by 50 picture in a 100 by 100 rectangle
            // gets scale 0.5, becomes 100 by 25 and starts 37.5 below the top.
            const double s = std::min(width / size->width, height / size->height);
            const double w = size->width * s;
            const double h = size->height * s;
            placed = {.left = x + (width - w) / 2,
                      .top = y + (height - h) / 2,
                      .right = x + (width + w) / 2,
                      .bottom = y + (height + h) / 2};
        }
    }
    canvas.drawImage(reference, vecRect(placed));
}

}  // namespace quillmark
