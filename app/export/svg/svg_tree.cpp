/*
 * Builds an element tree from SVG text in one pass and then strips it of unwanted parts.
 * tokenizeSvg keeps a stack of open elements: character data goes to the top one, a start tag adds
 * a child to it, and an end tag pops back to its match. Tag ends come from findTagEnd, attributes
 * from readAttributes, and text and values pass through decodeXmlEntities, whose exception ends
 * the whole parse. sanitizeSvgTree is a separate step that the caller runs on the result; it
 * relies on element names already being lower-cased.
 */
#include "export/svg/svg_tree.h"

#include <algorithm>

#include "shell/common/json_text.h"

namespace quillmark {

namespace svgtext {

// Only ASCII white space counts here; a no-break space does not.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result is a view into the caller's text, so it lives no longer than that text. Blank input
// gives an empty view.
std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Only ASCII letters change, so the bytes of UTF-8 sequences stay intact and the locale plays no
// part.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

// substr clamps the length, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace svgtext

using svgtext::isSpace;
using svgtext::lower;
using svgtext::startsWith;
using svgtext::trim;

// The match is case-sensitive. The pointer refers into the attribute list and can dangle once an
// attribute is added.
const std::string* SvgElement::attribute(std::string_view attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attributeName) return &value;
    }
    return nullptr;
}

// Replacing in place keeps each name unique in the list, as long as attributes are added through
// this method.
void SvgElement::setAttribute(std::string_view attributeName, std::string value) {
    for (auto& [key, existing] : attributes) {
        if (key == attributeName) {
            existing = std::move(value);
            return;
        }
    }
    attributes.emplace_back(std::string(attributeName), std::move(value));
}

std::string SvgElement::textContent() const {
    std::string out = text;
    for (const SvgElement& child : children) out += child.textContent();
    return out;
}

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The character must already have passed isHexDigit; anything else gives a meaningless number.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Matches one reference at `pos` (just behind the "&"); on a match gives its length up to and
// including the ";" and appends the replacement.
std::size_t matchReference(std::string_view text, std::size_t pos, std::string& out) {
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp;", "&"},   {"lt;", "<"},   {"gt;", ">"},
        {"quot;", "\""}, {"apos;", "'"}, {"nbsp;", "\xC2\xA0"},
    };
    // For "&#x41;" the rest begins at "#x41;": the digits give 65, "A" is appended and the length
    // returned is 5.
    const std::string_view rest = text.substr(pos);
    for (const auto& [name, replacement] : kNamed) {
        if (startsWith(rest, name)) {
            out += replacement;
            return name.size();
        }
    }
    if (rest.empty() || rest[0] != '#') return 0;
    // Only a lower-case "x" marks hex. In "#X41;" no decimal digit follows the "#", so nothing
    // matches and the text stays as written.
    const bool hex = rest.size() > 1 && rest[1] == 'x';
    std::size_t i = hex ? 2 : 1;
    const std::size_t digitsStart = i;
    while (i < rest.size() && (hex ? isHexDigit(rest[i]) : isDecimalDigit(rest[i]))) ++i;
    if (i == digitsStart || i >= rest.size() || rest[i] != ';') return 0;
    // Beyond the last code point (also when the digits would overflow) there is no character.
    unsigned long long code = 0;
    // Checking the range after each digit keeps the code small before the next multiplication, so
    // a long row of digits cannot wrap round.
    for (std::size_t k = digitsStart; k < i; ++k) {
        code = code * (hex ? 16 : 10) + static_cast<unsigned>(hexValue(rest[k]));
        if (code > 0x10FFFF) throw SvgMarkupError("character reference out of range");
    }
    // Surrogates are halves of UTF-16 pairs and have no valid UTF-8 form of their own.
    if (code >= 0xD800 && code <= 0xDFFF)
        throw SvgMarkupError("character reference to a surrogate");
    appendUtf8(out, static_cast<char32_t>(code));
    return i + 1;
}

// The prefix is compared before lower-casing, so " svg:clipPath" becomes "clippath" while
// "SVG:rect" keeps its prefix as "svg:rect".
std::string normalisedName(std::string_view raw) {
    std::string_view name = trim(raw);
    if (name.find(':') != std::string_view::npos && startsWith(name, "svg:")) name.remove_prefix(4);
    return lower(name);
}

bool isNameChar(char c) {
    return !isSpace(c) && c != '=' && c != '/' && c != '>';
}

// Every attribute of a tag's inner text behind its name, read as the pattern
// ([^\s=/>]+)\s*(?:=\s*("([^"]*)"|'([^']*)'|([^\s>]+)))? reads them one match after the other.
void readAttributes(std::string_view text, SvgElement& element) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Stray "=", "/" and ">" characters between attributes are stepped over here.
        if (!isNameChar(text[i])) {
            ++i;
            continue;
        }
        const std::size_t nameStart = i;
        while (i < text.size() && isNameChar(text[i])) ++i;
        const std::string_view name = text.substr(nameStart, i - nameStart);
        std::size_t j = i;
        while (j < text.size() && isSpace(text[j])) ++j;
        // The value stays empty for a name without "=", so such an attribute is still stored.
        std::string_view value;
        if (j < text.size() && text[j] == '=') {
            std::size_t v = j + 1;
            while (v < text.size() && isSpace(text[v])) ++v;
            bool matched = false;
            if (v < text.size() && (text[v] == '"' || text[v] == '\'')) {
                const std::size_t close = text.find(text[v], v + 1);
                if (close != std::string_view::npos) {
                    value = text.substr(v + 1, close - v - 1);
                    j = close + 1;
                    matched = true;
                }
            }
            // A quote that is never closed is read as an unquoted value, which then includes the
            // quote character itself.
            if (!matched) {
                std::size_t end = v;
                while (end < text.size() && !isSpace(text[end]) && text[end] != '>') ++end;
                if (end > v) {
                    value = text.substr(v, end - v);
                    j = end;
                }
            }
        }
        element.setAttribute(name, decodeXmlEntities(value));
        // After "=" without a value, j still stands on the "=", which the next round skips. In
        // every case j is past the name, so the loop moves forward.
        i = j;
    }
}

}  // namespace

// Replacements are not scanned again: "&amp;lt;" becomes "&lt;" and not "<".
std::string decodeXmlEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        const std::size_t length = matchReference(text, amp + 1, out);
        if (length == 0) {
            out += '&';
            i = amp + 1;
        } else {
            i = amp + 1 + length;
        }
    }
    return out;
}

// The other kind of quote inside a quoted value has no effect. In <a b=">"> the ">" at index 6 is
// quoted, so the result is 8.
long long findTagEnd(std::string_view text, std::size_t start) {
    char quote = 0;
    for (std::size_t i = start + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return static_cast<long long>(i);
        }
    }
    return -1;
}

std::optional<SvgElement> tokenizeSvg(std::string_view markup) {
    SvgElement root;
    root.name = "#root";
    // The sentinel root at index 0 is never popped, so stack.back() is valid throughout, even for
    // text or end tags outside every element.
    std::vector<SvgElement*> stack{&root};
    std::size_t pos = 0;
    while (pos < markup.size()) {
        const std::size_t lt = markup.find('<', pos);
        if (lt == std::string_view::npos) {
            stack.back()->text += decodeXmlEntities(markup.substr(pos));
            break;
        }
        if (lt > pos) stack.back()->text += decodeXmlEntities(markup.substr(pos, lt - pos));
        const std::string_view rest = markup.substr(lt);
        if (startsWith(rest, "<!--")) {
            // The search starts behind the opening four characters, so their dashes cannot serve
            // as part of the end mark. A comment left open ends the parse but keeps the tree built
            // so far.
            const std::size_t end = markup.find("-->", lt + 4);
            if (end == std::string_view::npos) break;
            pos = end + 3;
            continue;
        }
        if (startsWith(rest, "<![CDATA[")) {
            const std::size_t start = lt + 9;
            const std::size_t end = markup.find("]]>", start);
            const std::size_t stop = end == std::string_view::npos ? markup.size() : end;
            // CDATA content is literal, so it is added without entity decoding. This branch and
            // the comment branch must come before the general "<!" test, which would match both.
            stack.back()->text.append(markup.substr(start, stop - start));
            if (end == std::string_view::npos) break;
            pos = end + 3;
            continue;
        }
        if (startsWith(rest, "<?") || startsWith(rest, "<!")) {
            const std::size_t end = markup.find('>', lt);
            if (end == std::string_view::npos) break;
            pos = end + 1;
            continue;
        }
        const long long end = findTagEnd(markup, lt);
        if (end < 0) break;
        const std::size_t tagEnd = static_cast<std::size_t>(end);
        std::string_view inner = markup.substr(lt + 1, tagEnd - lt - 1);
        pos = tagEnd + 1;
        if (!inner.empty() && inner[0] == '/') {
            const std::string name = normalisedName(inner.substr(1));
            // The nearest open element of that name is closed together with everything opened
            // inside it. With #root, svg, g and rect open, "</g>" leaves #root and svg. An end tag
            // without a match changes nothing.
            for (std::size_t k = stack.size() - 1; k > 0; --k) {
                if (stack[k]->name == name) {
                    stack.resize(k);
                    break;
                }
            }
            continue;
        }
        const bool selfClosing = !inner.empty() && inner.back() == '/';
        // The slash is cut off first so that it cannot become part of an unquoted last value.
        if (selfClosing) inner.remove_suffix(1);
        std::size_t nameEnd = 0;
        while (nameEnd < inner.size() && !isSpace(inner[nameEnd]) && inner[nameEnd] != '/') {
            ++nameEnd;
        }
        SvgElement element;
        element.name = normalisedName(inner.substr(0, nameEnd));
        readAttributes(inner.substr(nameEnd), element);
        // Adding a child may move the parent's other children in memory. That breaks no pointer on
        // the stack, because the parent is the top entry and none of its children is open.
        SvgElement* parent = stack.back();
        parent->children.push_back(std::move(element));
        // Past the nesting bound an element is kept where it stands but does not open.
        if (!selfClosing && stack.size() <= kSvgMaxNesting)
            stack.push_back(&parent->children.back());
    }
    for (SvgElement& child : root.children) {
        if (child.name == "svg") return std::move(child);
    }
    return std::nullopt;
}

void sanitizeSvgTree(SvgElement& element) {
    static constexpr std::string_view kDropped[] = {
        "script", "foreignobject", "iframe",   "object", "embed",
        "link",   "style",         "metadata", "title",  "desc",
    };
    // A dropped child goes with its whole subtree before the recursion below. The name of the
    // element passed in is not itself checked.
    std::erase_if(element.children, [](const SvgElement& child) {
        return std::find(std::begin(kDropped), std::end(kDropped), child.name) !=
               std::end(kDropped);
    });
    std::erase_if(element.attributes, [](const std::pair<std::string, std::string>& attribute) {
        // Attribute names keep their written case in the tree, so they are lowered for the
        // comparison; "onClick" and "onclick" are both dropped.
        const std::string name = lower(attribute.first);
        if (startsWith(name, "on")) return true;
        if (name == "href" || name == "xlink:href") {
            const std::string_view value = trim(attribute.second);
            // The value's own case does count: after trimming it must begin with exactly "data:"
            // or "#" to be kept.
            return !startsWith(value, "data:") && !startsWith(value, "#");
        }
        return false;
    });
    for (SvgElement& child : element.children) sanitizeSvgTree(child);
}

}  // namespace quillmark
