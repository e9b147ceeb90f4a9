/*
 * Exercises the path from raw SVG markup to an element tree and on to its cleaned form.
 * tokenizeSvg builds the tree, decoding entities on the way, and returns nothing when no top-level
 * svg is found. Broken markup is mostly tolerated and keeps what was built so far, while an
 * invalid character number throws. sanitizeSvgTree then edits a finished tree in place. The
 * closing tests use very deep and very large input to keep the tokenizer and the tree walks within
 * bounds.
 */
#include "export/svg/svg_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

// The check here is not fatal: on failure an empty element is returned and the test carries on,
// which is why callers assert the child count before indexing.
SvgElement parsed(std::string_view markup) {
    std::optional<SvgElement> root = tokenizeSvg(markup);
    EXPECT_TRUE(root.has_value()) << markup;
    return root ? std::move(*root) : SvgElement{};
}

// Keeps a missing attribute apart from one that is present but empty, which a plain empty string
// would blur.
std::string attr(const SvgElement& e, std::string_view name) {
    const std::string* value = e.attribute(name);
    return value ? *value : std::string("<absent>");
}

TEST(SvgTokenizer, PrefixedNamesAreNormalisedAndClosedByPrefixedTags) {
    // The prefix must be removed from closing tags too, or they would not match the open element.
    // The element after the closed root adds nothing to the tree.
    const SvgElement svg = parsed(
        R"(<svg:svg xmlns:svg="http://www.w3.org/2000/svg"><svg:rect width="2" height="3"/></svg:svg><x/>)");
    EXPECT_EQ(svg.name, "svg");
    ASSERT_EQ(svg.children.size(), 1u);
    EXPECT_EQ(svg.children[0].name, "rect");
    EXPECT_EQ(attr(svg.children[0], "width"), "2");
    EXPECT_EQ(attr(svg.children[0], "height"), "3");
}

TEST(SvgTokenizer, NamesAreLowerCasedButAttributeNamesKeepTheirCase) {
    // Code that looks up elements must use lower-case names such as "clippath", but attribute
    // lookups must match the case of the markup.
    const SvgElement svg =
        parsed(R"(<SVG viewBox="0 0 1 1"><clipPath id="c"/><inkscape:Layer/></SVG>)");
    EXPECT_EQ(attr(svg, "viewBox"), "0 0 1 1");
    EXPECT_EQ(attr(svg, "viewbox"), "<absent>");
    ASSERT_EQ(svg.children.size(), 2u);
    EXPECT_EQ(svg.children[0].name, "clippath");
    // Only the svg prefix is removed; editor namespaces keep theirs.
    EXPECT_EQ(svg.children[1].name, "inkscape:layer");
}

TEST(SvgTokenizer, DeclarationsDoctypeAndCommentsAreSkipped) {
    // The comment contains an svg tag that must not open the root, and the line breaks between the
    // prolog parts must not end up as text.
    const SvgElement svg = parsed(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\">\n"
        "<!-- made by hand <svg> -->\n<svg></svg>");
    EXPECT_TRUE(svg.children.empty());
    EXPECT_TRUE(svg.attributes.empty());
    EXPECT_EQ(svg.text, "");
}

TEST(SvgTokenizer, QuotedGreaterThanDoesNotEndTheTag) {
    // Each value holds ">" and the second also holds the other kind of quote, so only the quote
    // that opened a value may close it.
    const SvgElement svg = parsed(R"(<svg><text title="a>b" data-x='c>"d'>T</text></svg>)");
    ASSERT_EQ(svg.children.size(), 1u);
    EXPECT_EQ(attr(svg.children[0], "title"), "a>b");
    EXPECT_EQ(attr(svg.children[0], "data-x"), "c>\"d");
    EXPECT_EQ(svg.children[0].text, "T");
}

TEST(SvgTokenizer, StrayClosingTagIsIgnoredAndUnclosedElementsSwallowWhatFollows) {
    // The closing circle tag matches no open element and is dropped without closing the g, so the
    // next tag still closes g and path becomes its sibling. In the second input the end of the
    // markup closes g, which by then holds both shapes.
    const SvgElement svg = parsed("<svg><g><rect/></circle></g><path/></svg>");
    ASSERT_EQ(svg.children.size(), 2u);
    ASSERT_EQ(svg.children[0].children.size(), 1u);
    EXPECT_EQ(svg.children[0].children[0].name, "rect");
    EXPECT_EQ(svg.children[1].name, "path");

    const SvgElement open = parsed("<svg><g><rect/><path/>");
    ASSERT_EQ(open.children.size(), 1u);
    EXPECT_EQ(open.children[0].children.size(), 2u);
}

TEST(SvgTokenizer, AttributeForms) {
    const SvgElement svg =
        parsed("<svg><rect hidden a=1 b = \"2\" c='3' d=x>tail</rect><circle e=y/></svg>");
    ASSERT_FALSE(svg.children.empty());
    const SvgElement& rect = svg.children[0];
    // An attribute without a value is stored as empty text, not left out.
    EXPECT_EQ(attr(rect, "hidden"), "");
    EXPECT_EQ(attr(rect, "a"), "1");
    EXPECT_EQ(attr(rect, "b"), "2");
    EXPECT_EQ(attr(rect, "c"), "3");
    EXPECT_EQ(attr(rect, "d"), "x");
    // An unquoted value ends at ">" (and at the "/" of a self-closing tag).
    EXPECT_EQ(rect.text, "tail");
    ASSERT_EQ(svg.children.size(), 2u);
    EXPECT_EQ(attr(svg.children[1], "e"), "y");
    EXPECT_TRUE(svg.children[1].children.empty());

    // A later duplicate replaces the value but keeps the first place.
    const SvgElement dup = parsed("<svg x='1' y='2' x='3'/>");
    ASSERT_EQ(dup.attributes.size(), 2u);
    EXPECT_EQ(dup.attributes[0].first, "x");
    EXPECT_EQ(dup.attributes[0].second, "3");
}

TEST(SvgTokenizer, EntitiesInTextAndAttributes) {
    const SvgElement svg =
        parsed("<svg><text t=\"&lt;&quot;&apos;&gt;\">&amp;&#x41;&#65;&nbsp;&copy;&amp;lt;</text></svg>");
    ASSERT_EQ(svg.children.size(), 1u);
    // Decoding runs once: "&amp;lt;" becomes "&lt;" and is not decoded again to "<". The unknown
    // name copy stays as written, and nbsp becomes the two UTF-8 bytes C2 A0.
    EXPECT_EQ(svg.children[0].text, "&AA\xC2\xA0&copy;&lt;");
    EXPECT_EQ(attr(svg.children[0], "t"), "<\"'>");
}

TEST(SvgTokenizer, CdataIsKeptVerbatim) {
    // Inside CDATA neither tags nor entities are interpreted, and the content joins the text on
    // both sides of it.
    const SvgElement svg = parsed("<svg><text>a<![CDATA[<b> &amp; ]]>c</text></svg>");
    EXPECT_EQ(svg.children[0].text, "a<b> &amp; c");
}

TEST(SvgTokenizer, TopLevelMustBeSvg) {
    // An svg nested in another element doesn't count as a root.
    EXPECT_FALSE(tokenizeSvg("<html><body><svg/></body></html>").has_value());
    EXPECT_FALSE(tokenizeSvg("just text").has_value());
    EXPECT_FALSE(tokenizeSvg("").has_value());
    // Other top-level elements ahead of it are dropped.
    EXPECT_TRUE(tokenizeSvg("<foo/>text<svg/>").has_value());
}

TEST(SvgTokenizer, UnterminatedMarkupKeepsWhatWasBuilt) {
    struct Case {
        const char* markup;
        std::size_t children;
    };
    // In each row the rect is complete before the break, so one child must survive. The open quote
    // in the circle row swallows the ">", so that tag has no end and adds no element.
    const Case cases[] = {
        {"<svg><rect/><!-- no end <circle/>", 1},
        {"<svg><rect/><![CDATA[ no end", 1},
        {"<svg><rect/><!DOCTYPE no end", 1},
        {"<svg><rect/><circle r=\"5>", 1},
        {"<svg><rect/><", 1},
    };
    for (const Case& c : cases) {
        const std::optional<SvgElement> svg = tokenizeSvg(c.markup);
        ASSERT_TRUE(svg.has_value()) << c.markup;
        EXPECT_EQ(svg->children.size(), c.children) << c.markup;
    }
}

TEST(SvgTokenizer, InvalidCharacterReferenceFails) {
    // The numbers are past the last Unicode code point, a surrogate, and too large for the usual
    // integer types. Each one throws instead of returning an empty result, in text and attributes
    // alike.
    for (const char* markup :
         {"<svg>&#x110000;</svg>", "<svg>&#xD800;</svg>", "<svg a='&#99999999999999999999;'/>"}) {
        EXPECT_THROW(tokenizeSvg(markup), SvgMarkupError) << markup;
    }
}

TEST(SvgEntities, DecodingTable) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a &amp; b", "a & b"},
        {"&#x263A;", "\xE2\x98\xBA"},
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&amp;lt;", "&lt;"},
        {"& &; &#; &#x; &#12 &unknown;", "& &; &#; &#x; &#12 &unknown;"},
        {"&AMP;", "&AMP;"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeXmlEntities(c.in), c.out) << c.in;
}

TEST(SvgTokenizer, FindTagEnd) {
    // The result is the index of the closing ">" counted from the start of the whole text, not
    // from the given position: searching "x<a>" from 1 gives 3. A ">" between quotes is passed
    // over, and -1 means the tag never ends.
    EXPECT_EQ(findTagEnd("<a b='>'>", 0), 8);
    EXPECT_EQ(findTagEnd("<a b=\"'>\">x", 0), 9);
    EXPECT_EQ(findTagEnd("<a b='>", 0), -1);
    EXPECT_EQ(findTagEnd("x<a>", 1), 3);
    EXPECT_EQ(findTagEnd("<", 0), -1);
}

TEST(SvgTokenizer, TextContentPutsOwnTextFirst) {
    const SvgElement svg = parsed("<svg><text>A<tspan>B</tspan>C<tspan></tspan></text></svg>");
    // An element's direct text is one string with no record of where children stood, so "A" and
    // "C" come together ahead of the child's "B".
    EXPECT_EQ(svg.children[0].textContent(), "ACB");
}

TEST(SvgSanitiser, DropsActiveContentAndOutsideReferences) {
    // Event attributes go whatever their case, and a reference stays only as a fragment or, on the
    // image, a data image; the leading blank there is accepted and kept. Script, style and
    // foreignObject disappear with their contents, while the link element stays without its
    // attributes so that the rect inside it survives. That leaves a, image, use and g.
    SvgElement svg = parsed(
        "<svg onload=\"alert(1)\"><script>alert(2)</script>"
        "<a href=\"https://example.com\" xlink:href=\"file:///etc/passwd\" OnClick=\"x()\">"
        "<rect onMouseOver='y()' fill='red'/></a>"
        "<image href=\" data:image/png;base64,AAAA\"/><use xlink:href=\"#shape\"/>"
        "<foreignObject><div>html</div></foreignObject><style>rect{fill:red}</style>"
        "<g><title>t</title><desc>d</desc><metadata/><iframe/><object/><embed/><link/>"
        "<circle r='1'/></g></svg>");
    sanitizeSvgTree(svg);
    EXPECT_TRUE(svg.attributes.empty());
    ASSERT_EQ(svg.children.size(), 4u);
    const SvgElement& a = svg.children[0];
    EXPECT_EQ(a.name, "a");
    EXPECT_TRUE(a.attributes.empty());
    ASSERT_EQ(a.children.size(), 1u);
    ASSERT_EQ(a.children[0].attributes.size(), 1u);
    EXPECT_EQ(a.children[0].attributes[0].first, "fill");
    EXPECT_EQ(attr(svg.children[1], "href"), " data:image/png;base64,AAAA");
    EXPECT_EQ(attr(svg.children[2], "xlink:href"), "#shape");
    const SvgElement& g = svg.children[3];
    ASSERT_EQ(g.children.size(), 1u);
    EXPECT_EQ(g.children[0].name, "circle");
}

TEST(SvgHostileMarkup, DeepNestingIsBoundedAndKeepsEveryElement) {
    constexpr int kLevels = 200000;
    std::string markup = "<svg>";
    for (int i = 0; i < kLevels; ++i) markup += "<g>";
    markup += "<rect/>";
    const std::optional<SvgElement> svg = tokenizeSvg(markup);
    ASSERT_TRUE(svg.has_value());
    std::size_t depth = 0;
    std::size_t elements = 0;
    const SvgElement* node = &*svg;
    // A loop rather than recursion, so the test itself can't exhaust the stack. It follows only
    // first children yet counts all siblings, so the total of 200000 groups plus the rect is
    // reached only if the elements past the nesting limit lie side by side in lists along this
    // path.
    while (!node->children.empty()) {
        ++depth;
        elements += node->children.size();
        node = &node->children.front();
    }
    EXPECT_LE(depth, kSvgMaxNesting + 1);
    EXPECT_EQ(elements, static_cast<std::size_t>(kLevels) + 1);
    // The walks over the tree stay within the stack.
    SvgElement copy = *svg;
    sanitizeSvgTree(copy);
    EXPECT_EQ(copy.textContent(), "");
}

// Combines one value of four million characters, 20000 closing tags that match nothing and a long
// run of "<" with no end. There is no time limit in the checks; rescanning the rest of the input
// for each tag would show up as a very slow run.
TEST(SvgHostileMarkup, HugeValuesAndManyTagsParseInOnePass) {
    std::string markup = "<svg><path d=\"";
    markup.append(4'000'000, '1');
    markup += "\"/>";
    for (int i = 0; i < 20000; ++i) markup += "</nothing>";
    markup += "<" + std::string(100000, '<');
    const std::optional<SvgElement> svg = tokenizeSvg(markup);
    ASSERT_TRUE(svg.has_value());
    ASSERT_FALSE(svg->children.empty());
    EXPECT_EQ(svg->children[0].attribute("d")->size(), 4'000'000u);
}

}  // namespace
}  // namespace quillmark
