// The notes codec: tolerant reading of HTML-like text into blocks of styled runs, and the one
// canonical form it writes back.

#include "memo/memo_rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmark {
namespace {

const MemoColour kRed{0xFF, 0x00, 0x00};

// Leaves every field but the text at its default, so comparing a parsed span with the result also
// checks that no style was picked up.
RichSpan plain(std::string text) {
    RichSpan s;
    s.text = std::move(text);
    return s;
}

TEST(MemoRichText, PlainTextIsOneParagraphAndTagsWithSpaceAreNothing) {
    const RichDocument doc = parseMemoHtml("hello world");
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(doc.blocks[0].type, RichBlockType::paragraph);
    ASSERT_EQ(doc.blocks[0].spans.size(), 1u);
    EXPECT_EQ(doc.blocks[0].spans[0], plain("hello world"));

    // White space between tags and inside them makes no block, even inside a styled tag, so the
    // document is empty rather than a row of blank paragraphs.
    EXPECT_TRUE(parseMemoHtml("  <p> </p>\n <div>\t</div> <b> </b> ").blocks.empty());
    EXPECT_TRUE(parseMemoHtml("").blocks.empty());
}

TEST(MemoRichText, EmptyParagraphBeforeATextParagraphLeavesOne) {
    const RichDocument doc = parseMemoHtml("<p></p><p>x</p>");
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(doc.blocks[0].text(), "x");
}

TEST(MemoRichText, CanonicalListsWriteBackUnchanged) {
    const std::vector<std::string> canonical = {
        "<ul><li>a</li><li>b</li></ul><p>c</p>",
        "<h3>Title</h3><ol><li>one</li></ol><p style=\"text-align:center\">mid</p>",
        "<p><span style=\"color:#ff0000\"><strong>bold red</strong></span> rest</p>",
        "<h2><u><em>x</em></u></h2><p><s>y</s><span style=\"color:#000000;background-color:"
        "#ffff00\">z</span></p>",
    };
    // The inputs must already be in the writer's own form, with strong rather than b, the colour
    // span outside strong, u outside em, and colours as six lower-case hex digits. Another
    // spelling of the same content would be read but written back differently, and the comparison
    // would fail.
    for (const std::string& html : canonical) {
        EXPECT_EQ(writeMemoHtml(parseMemoHtml(html)), html) << html;
    }
}

TEST(MemoRichText, AdjacentNumberedListsMergeAndBlankBlocksAreSkipped) {
    const RichDocument doc = parseMemoHtml("<ol><li>a</li></ol><ol><li>b</li></ol>");
    // The document holds items, not lists. Two ol elements become two numbered blocks with nothing
    // marking the boundary, so the writer opens a single ol for the whole run.
    ASSERT_EQ(doc.blocks.size(), 2u);
    EXPECT_EQ(writeMemoHtml(doc), "<ol><li>a</li><li>b</li></ol>");

    // A blank block between two items neither closes nor opens a list.
    RichDocument withBlank;
    RichBlock item{RichBlockType::bullet, RichAlign::left, {plain("a")}};
    withBlank.blocks = {item, RichBlock{RichBlockType::paragraph, RichAlign::left, {plain(" ")}},
                        item};
    EXPECT_EQ(writeMemoHtml(withBlank), "<ul><li>a</li><li>a</li></ul>");
}

TEST(MemoRichText, AlignmentMustMatchTheCssWordExactly) {
    struct Case {
        const char* html;
        RichAlign align;
    };
    // The property name is matched without regard to case, but its value is not: "TEXT-ALIGN:
    // right" works, while "CENTER" and the unknown word "middle" both fall back to left.
    const Case cases[] = {
        {"<p style=\"text-align:center\">x</p>", RichAlign::center},
        {"<p style='TEXT-ALIGN: right'>x</p>", RichAlign::right},
        {"<p style=\"text-align:justify\">x</p>", RichAlign::justify},
        {"<p style=\"text-align:CENTER\">x</p>", RichAlign::left},
        {"<p style=\"text-align: middle\">x</p>", RichAlign::left},
        {"<p class=\"c\">x</p>", RichAlign::left},
    };
    for (const Case& c : cases) {
        const RichDocument doc = parseMemoHtml(c.html);
        ASSERT_EQ(doc.blocks.size(), 1u) << c.html;
        EXPECT_EQ(doc.blocks[0].align, c.align) << c.html;
    }
}

TEST(MemoRichText, SpanColoursFollowTheSmallColourGrammar) {
    struct Case {
        const char* style;
        std::optional<MemoColour> colour;
    };
    // Three hex digits are doubled, so #F00 equals ff0000, and blanks around the value are
    // ignored. The rgb() form, eight hex digits and the name teal are outside the grammar: the
    // span then has no colour, but its text is kept.
    const Case cases[] = {
        {"color:#F00", kRed},
        {"COLOR:red", kRed},
        {"color: #00ff00 ", MemoColour{0, 0xFF, 0}},
        {"color:rgb(255,0,0)", std::nullopt},
        {"color:#ff000080", std::nullopt},
        {"color:teal", std::nullopt},
        {"font-weight:bold", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string html = std::string("<span style=\"") + c.style + "\">x</span>";
        const RichDocument doc = parseMemoHtml(html);
        ASSERT_EQ(doc.blocks.size(), 1u) << html;
        EXPECT_EQ(doc.blocks[0].spans[0].color, c.colour) << html;
    }
    const RichDocument bg = parseMemoHtml("<span style=\"background-color:grey\">x</span>");
    // The parentheses around the colour are needed because the preprocessor splits macro arguments
    // at commas inside braces.
    EXPECT_EQ(bg.blocks[0].spans[0].background, (MemoColour{0x80, 0x80, 0x80}));
    // A search for "color" must not match the tail of "background-color", or the text would turn
    // grey as well.
    EXPECT_FALSE(bg.blocks[0].spans[0].color.has_value());
}

TEST(MemoRichText, ClosingTagsPopTheTopStyleWhateverTheirName) {
    const RichDocument doc = parseMemoHtml("<b>a<i>b</b>c</i>d</i>e");
    ASSERT_EQ(doc.blocks.size(), 1u);
    const std::vector<RichSpan>& s = doc.blocks[0].spans;
    // "d" and "e" are separated by a closing tag that changes nothing, so they have the same style
    // and join into one span. That makes four spans, not five.
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].text, "a");
    EXPECT_TRUE(s[0].bold);
    EXPECT_FALSE(s[0].italic);
    EXPECT_EQ(s[1].text, "b");
    EXPECT_TRUE(s[1].bold && s[1].italic);
    // The first closing tag popped the italic style, so "c" is bold only.
    EXPECT_EQ(s[2].text, "c");
    EXPECT_TRUE(s[2].bold);
    EXPECT_FALSE(s[2].italic);
    // Back at the plain style, an extra closing tag pops nothing.
    EXPECT_EQ(s[3].text, "de");
    EXPECT_FALSE(s[3].bold || s[3].italic);
}

TEST(MemoRichText, LineBreakInsideAParagraphIsALineFeed) {
    const RichDocument doc = parseMemoHtml("<p>a<br>b</p>");
    ASSERT_EQ(doc.blocks.size(), 1u);
    // The break does not change the style, so the text on both sides stays in one span. A raw line
    // feed in the source would read as a space instead.
    ASSERT_EQ(doc.blocks[0].spans.size(), 1u);
    EXPECT_EQ(doc.blocks[0].spans[0].text, "a\nb");
    EXPECT_EQ(writeMemoHtml(doc), "<p>a<br>b</p>");
    // A break outside any block adds nothing.
    EXPECT_EQ(writeMemoHtml(parseMemoHtml("<br>x")), "<p>x</p>");
}

TEST(MemoRichText, StrayLessThanIsDroppedAndWriterEscapes) {
    const RichDocument doc = parseMemoHtml("x < y");
    ASSERT_EQ(doc.blocks.size(), 1u);
    // Only the sign itself goes. The blanks on either side of it stay, and two spaces without a
    // line feed are not folded into one.
    EXPECT_EQ(doc.blocks[0].text(), "x  y");
    // A long run of stray signs has to be consumed step by step; a reader that recursed once for
    // each sign could run out of stack here.
    EXPECT_EQ(writeMemoHtml(parseMemoHtml(std::string(20000, '<') + "z")), "<p>z</p>");

    RichDocument risky;
    // The text contains a whole tag and an ampersand. Written unescaped, it would read back as
    // bold text and not as the same characters.
    risky.blocks = {RichBlock{RichBlockType::paragraph, RichAlign::left, {plain("a<b>&\"c\"'d'")}}};
    const std::string html = writeMemoHtml(risky);
    EXPECT_EQ(html, "<p>a&lt;b&gt;&amp;&quot;c&quot;&#39;d&#39;</p>");
    EXPECT_EQ(parseMemoHtml(html), risky);
}

TEST(MemoRichText, EntitiesAndWhiteSpace) {
    struct Case {
        const char* input;
        const char* decoded;
    };
    // White space is folded only when the run contains a line feed, so "a  b" keeps both spaces.
    // Decoding is a single pass: "&amp;lt;" gives "&lt;" and not "<". Names are case-sensitive,
    // and hex needs a small x: 0x995 is 2453, so both spellings give the same letter. Numbers that
    // are no character stay as written, such as 0x110000, just past the Unicode limit, and 55296,
    // which is 0xD800, a surrogate.
    const Case cases[] = {
        {"a\n    b", "a b"},
        {"a  \r\n\t b", "a b"},
        {"a  b", "a  b"},
        {"&nbsp;&nbsp;", "  "},
        {"&#2453;", "ক"},
        {"&#x995;", "ক"},
        {"&#X995;", "&#X995;"},
        {"&amp;lt;", "&lt;"},
        {"&lt;&gt;&quot;&#39;&apos;", "<>\"''"},
        {"&AMP;", "&AMP;"},
        {"&#99999999999999999999;", "&#99999999999999999999;"},
        {"&#x110000;", "&#x110000;"},
        {"&#55296;", "&#55296;"},
        {"&#;x", "&#;x"},
        // The white space around a line feed is the pattern's: no-break and ideographic spaces
        // are part of the run, the next-line control character is not and stays as text.
        {"a\u00A0\n\u3000b", "a b"},
        {"a\u0085\nb", "a\u0085 b"},
        {"a\n\u0085b", "a \u0085b"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeHtmlEntities(c.input), c.decoded) << c.input;

    // Indented line feeds inside a paragraph read as single spaces.
    EXPECT_EQ(parseMemoHtml("<p>one\n      two</p>").blocks[0].text(), "one two");
}

TEST(MemoRichText, ListsAndInnerBlocks) {
    // An inner paragraph keeps a list item a list item; p inside ol is a numbered block.
    const RichDocument doc =
        parseMemoHtml("<ul><li><p>a</p></li><li><h3>b</h3></li></ul><ol><p>c</p></ol>d<h4>e</h4>");
    ASSERT_EQ(doc.blocks.size(), 5u);
    EXPECT_EQ(doc.blocks[0].type, RichBlockType::bullet);
    EXPECT_EQ(doc.blocks[1].type, RichBlockType::bullet);
    EXPECT_EQ(doc.blocks[2].type, RichBlockType::numbered);
    // The bare "d" after the list has no tag of its own, so it forms a paragraph that ends where
    // the h4 begins.
    EXPECT_EQ(doc.blocks[3].type, RichBlockType::paragraph);
    EXPECT_EQ(doc.blocks[4].type, RichBlockType::h4);
    // An li outside any list is a bullet; unknown tags keep their text.
    const RichDocument loose = parseMemoHtml("<li>x</li><table><tr><td>y</td></tr></table>");
    ASSERT_EQ(loose.blocks.size(), 2u);
    EXPECT_EQ(loose.blocks[0].type, RichBlockType::bullet);
    EXPECT_EQ(loose.blocks[1].text(), "y");
    // Unclosed tags end with the text.
    EXPECT_EQ(writeMemoHtml(parseMemoHtml("<ul><li><b>open")),
              "<ul><li><strong>open</strong></li></ul>");
}

TEST(MemoRichText, CssStylePropertyReadsTheFirstStyleAttribute) {
    // Blanks around the equals sign, the name and the value are dropped, but the value keeps its
    // case. The second style attribute is ignored even though it also sets a colour.
    EXPECT_EQ(cssStyleProperty(" style = 'a:1; color : Red ;' style=\"color:blue\"", "color"),
              std::optional<std::string>("Red"));
    // Pieces without a colon, here "x" and "y", are passed over and do not end the search.
    EXPECT_EQ(cssStyleProperty("STYLE=\"x;y;color:#fff\"", "color"),
              std::optional<std::string>("#fff"));
    // A value with parentheses counts as no value at all.
    EXPECT_EQ(cssStyleProperty("style=\"color:url(x)\"", "color"), std::nullopt);
    EXPECT_EQ(cssStyleProperty("style=\"colour:red\"", "color"), std::nullopt);
    EXPECT_EQ(cssStyleProperty("class=x", "color"), std::nullopt);
}

TEST(MemoRichText, LeadStyleAndNormalise) {
    RichSpan bold = plain("  ");
    bold.bold = true;
    RichSpan red = plain("x");
    red.color = kRed;
    const RichBlock block{RichBlockType::paragraph, RichAlign::left, {bold, red}};
    // The leading style comes from the first span with visible text. The bold span holds only
    // blanks, so it is passed over and the red one decides; its text is cleared, because only the
    // style is wanted.
    EXPECT_EQ(block.leadStyle().color, kRed);
    EXPECT_FALSE(block.leadStyle().bold);
    EXPECT_TRUE(block.leadStyle().text.empty());
    // A block without spans gives the default style, so callers need no check for an empty block.
    EXPECT_EQ(RichBlock{}.leadStyle(), RichSpan());

    // Blank notes become an empty string, not an empty paragraph.
    EXPECT_EQ(normaliseNotesHtml("  \n "), "");
    EXPECT_EQ(normaliseNotesHtml("<B>x</B> y"), "<p><strong>x</strong> y</p>");
}

}  // namespace
}  // namespace quillmark
