#pragma once
// The first stage of the SVG reader: a tolerant single-pass markup tokenizer that turns SVG text
// into a tree of elements, the entity decoder it uses, and the sanitiser that strips active and
// non-visual content (scripts, embedded documents, event handlers, outside references) before
// anything reads the tree. The tokenizer never rejects markup: it builds what it can and ignores
// what it does not understand. It knows no namespaces, DTDs or encodings.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/common/markup_limits.h"

namespace quillmark {

// A numeric character reference whose value is no character: the whole markup is unreadable.
class SvgMarkupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SvgElement {
    // Trimmed, a leading "svg:" removed, lower-cased ("clipPath" is "clippath").
    std::string name;
    // Names exactly as written ("viewBox" keeps its case), entity-decoded values, in the order
    // of first appearance; a later duplicate replaces the value of an earlier one.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<SvgElement> children;
    // The character data directly inside the element (outside its children), in document order.
    std::string text;

    // The attribute's value, or nullptr when the element has none of that name.
    const std::string* attribute(std::string_view attributeName) const;
    void setAttribute(std::string_view attributeName, std::string value);
    // The element's own character data, then the text content of each child in order.
    std::string textContent() const;
};

// Elements nested deeper than this are kept, but as children of the element at this depth, so
// that hostile markup cannot make the tree (and every walk over it) arbitrarily deep.
inline constexpr std::size_t kSvgMaxNesting = kMaxMarkupNesting;

// The first top-level element named "svg", or none. Throws SvgMarkupError when the entity
// decoder fails.
std::optional<SvgElement> tokenizeSvg(std::string_view markup);

// Replaces the character references and the entities amp, lt, gt, quot, apos and nbsp in one
// left-to-right pass; any other ampersand sequence stays. Throws SvgMarkupError for a numeric
// reference that is no character.
std::string decodeXmlEntities(std::string_view text);

// The index of the first ">" after `start` (the position of a "<") that lies outside a quoted
// attribute value, or -1.
long long findTagEnd(std::string_view text, std::size_t start);

// Removes script, embedded-document, style and metadata children with their subtrees, event
// handler attributes and every href that is neither embedded data nor an in-document
// reference, from the element and all its descendants.
void sanitizeSvgTree(SvgElement& element);

// Small text helpers shared by the reader's stages.
namespace svgtext {
bool isSpace(char c);
std::string_view trim(std::string_view text);
std::string lower(std::string_view text);
bool startsWith(std::string_view text, std::string_view prefix);
}  // namespace svgtext

}  // namespace quillmark
