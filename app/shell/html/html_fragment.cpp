#include "shell/html/html_fragment.h"

#include <gumbo.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "shell/settings/safe_links.h"

namespace quillmark {

namespace {

struct Style {
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class Tag {
    other,
    p,
    div,
    strong,
    b,
    em,
    i,
    u,
    ul,
    ol,
    li,
    a,
    br,
    span,
    h2,
    h3,
    blockquote,
    code
};

// The allowed tag of an element by its local name (HTML namespace only: an "a" inside SVG is not
// an HTML link, and the SVG or MathML element around it is dropped anyway).
Tag allowedTag(const GumboElement& element) {
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML) return Tag::other;
    switch (element.tag) {
        case GUMBO_TAG_P:
            return Tag::p;
        case GUMBO_TAG_DIV:
            return Tag::div;
        case GUMBO_TAG_STRONG:
            return Tag::strong;
        case GUMBO_TAG_B:
            return Tag::b;
        case GUMBO_TAG_EM:
            return Tag::em;
        case GUMBO_TAG_I:
            return Tag::i;
        case GUMBO_TAG_U:
            return Tag::u;
        case GUMBO_TAG_UL:
            return Tag::ul;
        case GUMBO_TAG_OL:
            return Tag::ol;
        case GUMBO_TAG_LI:
            return Tag::li;
        case GUMBO_TAG_A:
            return Tag::a;
        case GUMBO_TAG_BR:
            return Tag::br;
        case GUMBO_TAG_SPAN:
            return Tag::span;
        case GUMBO_TAG_H2:
            return Tag::h2;
        case GUMBO_TAG_H3:
            return Tag::h3;
        case GUMBO_TAG_BLOCKQUOTE:
            return Tag::blockquote;
        case GUMBO_TAG_CODE:
            return Tag::code;
        default:
            return Tag::other;
    }
}

bool isTextNode(const GumboNode* node) {
    return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
           node->type == GUMBO_NODE_CDATA;
}

class RunBuilder {
  public:
    void add(const std::string& text, const Style& style, const std::string& link = std::string()) {
        if (text.empty()) return;
        if (link.empty() && !runs_.empty()) {
            HtmlTextRun& last = runs_.back();
            if (last.link.empty() && last.bold == style.bold && last.italic == style.italic &&
                last.underline == style.underline) {
                last.text += text;
                return;
            }
        }
        runs_.push_back(HtmlTextRun{text, style.bold, style.italic, style.underline, link});
    }
    std::vector<HtmlTextRun> take() { return std::move(runs_); }

  private:
    std::vector<HtmlTextRun> runs_;
};

// The walks below keep their own stack instead of recursing: the HTML5 tree builder nests a
// start tag inside the one before whenever nothing closes it, so a fragment within the tag limit
// can still be thousands of levels deep.

// The text of the element's descendant text nodes in document order. Text inside elements that
// are not allowed (a script or style inside the link) stays out: it is never shown.
void appendTextContent(const GumboNode* node, std::string& out) {
    if (isTextNode(node)) {
        out += node->v.text.text;
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT || allowedTag(node->v.element) == Tag::other) return;
    std::vector<std::pair<const GumboElement*, unsigned>> stack{{&node->v.element, 0u}};
    while (!stack.empty()) {
        auto& [element, next] = stack.back();
        if (next == element->children.length) {
            stack.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(element->children.data[next++]);
        if (isTextNode(child)) {
            out += child->v.text.text;
        } else if (child->type == GUMBO_NODE_ELEMENT &&
                   allowedTag(child->v.element) != Tag::other) {
            stack.emplace_back(&child->v.element, 0u);
        }
    }
}

bool endsWithLineBreak(Tag tag) {
    return tag == Tag::p || tag == Tag::div || tag == Tag::h2 || tag == Tag::h3 ||
           tag == Tag::blockquote || tag == Tag::ul || tag == Tag::ol;
}

// The runs of the element's children, with `style` inherited.
void convertChildren(const GumboElement& root, const Style& style, RunBuilder& out) {
    struct Open {
        const GumboElement* element;
        Style style;
        Tag tag;  // Tag::other for the root, which adds nothing of its own
        unsigned next;
    };
    std::vector<Open> stack{{&root, style, Tag::other, 0u}};
    while (!stack.empty()) {
        Open& open = stack.back();
        if (open.next == open.element->children.length) {
            if (endsWithLineBreak(open.tag)) out.add("\n", open.style);
            stack.pop_back();
            continue;
        }
        const auto* node = static_cast<const GumboNode*>(open.element->children.data[open.next++]);
        const Style inherited = open.style;  // `open` may move once a child is pushed
        if (isTextNode(node)) {
            out.add(node->v.text.text, inherited);
            continue;
        }
        // Comments, documents and template contents show nothing.
        if (node->type != GUMBO_NODE_ELEMENT) continue;
        const GumboElement& element = node->v.element;
        const Tag tag = allowedTag(element);
        if (tag == Tag::other) continue;
        if (tag == Tag::br) {
            out.add("\n", inherited);
            continue;
        }
        if (tag == Tag::a) {
            const GumboAttribute* href = gumbo_get_attribute(&element.attributes, "href");
            const std::string link = href ? href->value : "";
            if (isSafeHttpsLink(link)) {
                std::string text;
                appendTextContent(node, text);
                Style linkStyle = inherited;
                linkStyle.underline = true;
                out.add(text, linkStyle, link);
                continue;
            }
            // An unsafe link is shown as a span.
        }
        Style own = inherited;
        if (tag == Tag::b || tag == Tag::strong || tag == Tag::h2 || tag == Tag::h3)
            own.bold = true;
        if (tag == Tag::em || tag == Tag::i) own.italic = true;
        if (tag == Tag::u) own.underline = true;
        if (tag == Tag::li) out.add("\n• ", own);
        stack.push_back(Open{&element, own, tag, 0u});
    }
}

// Counts "<" followed by a letter: every start tag, and a few more that are not tags.
std::size_t startTagCount(std::string_view html) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < html.size(); ++i) {
        if (html[i] == '<' && std::isalpha(static_cast<unsigned char>(html[i + 1]))) ++count;
    }
    return count;
}

struct OutputDeleter {
    const GumboOptions* options;
    void operator()(GumboOutput* output) const { gumbo_destroy_output(options, output); }
};

}  // namespace

std::vector<HtmlTextRun> renderHtmlFragment(std::string_view html, bool* withinLimits) {
    if (withinLimits) *withinLimits = true;
    if (html.size() > kMaxHtmlBytes || startTagCount(html) > kMaxHtmlStartTags) {
        if (withinLimits) *withinLimits = false;
        return {};
    }
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    // Parse errors are not reported to anyone, and collecting them is what makes deeply nested
    // input costly: each error keeps a copy of the stack of open elements.
    options.max_errors = 0;
    std::unique_ptr<GumboOutput, OutputDeleter> output(
        gumbo_parse_with_options(&options, html.data(), html.size()), OutputDeleter{&options});
    if (!output || !output->root || output->root->type != GUMBO_NODE_ELEMENT) return {};
    // In fragment mode the fragment's nodes are the children of the root element.
    RunBuilder builder;
    convertChildren(output->root->v.element, Style(), builder);
    return builder.take();
}

std::string htmlRunsText(const std::vector<HtmlTextRun>& runs) {
    std::string text;
    for (const HtmlTextRun& run : runs) text += run.text;
    return text;
}

}  // namespace quillmark
