// The HTML fragment renderer's runs: allowed tags and their styles, everything else dropped,
// links only when safe, and a table of broken and hostile inputs that must never crash.
#include "shell/html/html_fragment.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/small_stack.h"

using namespace quillmark;

namespace {

// Pairs a run's text with its flags as letters, so one string comparison covers all of them. The
// letters come in a fixed order (b, i, u, L): bold italic underlined text reads "biu", never
// "uib".
struct Styled {
    std::string text;
    std::string style;  // letters: b bold, i italic, u underline, L link
};

std::vector<Styled> styled(const std::vector<HtmlTextRun>& runs) {
    std::vector<Styled> out;
    for (const HtmlTextRun& run : runs) {
        std::string style;
        if (run.bold) style += 'b';
        if (run.italic) style += 'i';
        if (run.underline) style += 'u';
        if (!run.link.empty()) style += 'L';
        out.push_back({run.text, style});
    }
    return out;
}

}  // namespace

TEST(HtmlFragment, TextOfAllowedAndDroppedContent) {
    struct Case {
        const char* html;
        const char* text;
    };
    // Expected texts are exact, newlines and spaces included. A paragraph, div, heading or quote
    // puts its newline after its text, so "<div>a</div>b" gives "a\nb", while inline code adds
    // none. Whitespace is not collapsed around dropped content: "keep " and " rest" leave two
    // spaces. In the entity row, decimal 2438 is U+0986, so decimal and hexadecimal references
    // both have to be decoded.
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"<p>Hello</p><p>World</p>", "Hello\nWorld\n"},
        {"before <span>in span</span> after", "before in span after"},
        {"<div>a</div>b", "a\nb"},
        {"<h2>Title</h2><h3>Sub</h3>", "Title\nSub\n"},
        {"<blockquote>q</blockquote><code>c</code>", "q\nc"},
        {"one<br>two<br/>three", "one\ntwo\nthree"},
        {"<ul><li>one</li><li>two</li></ul>", "\n• one\n• two\n"},
        {"<ol><li>first</li><li>second</li></ol>", "\n• first\n• second\n"},
        {"<table><tr><td>cell</td></tr></table>", ""},
        {"<h1>Big</h1>after", "after"},
        {"<script>alert('x')</script>visible", "visible"},
        {"<style>p{color:red}</style>visible", "visible"},
        {"<img src=\"https://tracker.example/p.png\" alt=\"alt text\">x", "x"},
        {"<iframe src=\"https://evil.example\">fallback</iframe>x", "x"},
        {"<object data=\"x.swf\">o</object><embed src=\"y\">e", "e"},
        {"<svg><text>vector</text><a href=\"https://x.example\">svg link</a></svg>x", "x"},
        {"<math><mi>m</mi></math>x", "x"},
        {"<form><input value=\"v\"><textarea>t</textarea><button>b</button></form>x", "x"},
        {"<video src=\"v.mp4\">v</video><audio>a</audio>x", "x"},
        {"<noscript>n</noscript><template><p>t</p></template>x", "x"},
        {"<link rel=\"stylesheet\" href=\"https://x.example/s.css\"><meta http-equiv=\"refresh\">x",
         "x"},
        {"<p>keep <font color=red>dropped</font> rest</p>", "keep  rest\n"},
        {"a<!-- a comment -->b", "ab"},
        {"&amp; &lt;b&gt; &quot;&#2438;&#x9AE;", "& <b> \"আম"},
        {"<p>বাংলা লেখা</p>", "বাংলা লেখা\n"},
    };
    for (const Case& c : cases) {
        // The comparison is not fatal, so one bad row does not hide the rows after it; the
        // streamed HTML names the row that failed.
        EXPECT_EQ(htmlRunsText(renderHtmlFragment(c.html)), c.text) << c.html;
    }
}

TEST(HtmlFragment, StylesAddUpAndHeadingsOnlyTurnBold) {
    const auto runs =
        styled(renderHtmlFragment("<u><i><b>all</b> iu</i></u> plain <strong>s</strong>"
                                  "<em>e</em><h3>h</h3>"));
    // The runs are "all", " iu", " plain ", "s", "e" and "h\n". The count is a fatal check because
    // the lines below index up to 5, which would read past the end of a shorter vector.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, "all");
    EXPECT_EQ(runs[0].style, "biu");
    EXPECT_EQ(runs[1].text, " iu");
    EXPECT_EQ(runs[1].style, "iu");
    EXPECT_EQ(runs[2].text, " plain ");
    EXPECT_EQ(runs[2].style, "");
    EXPECT_EQ(runs[3].style, "b");
    EXPECT_EQ(runs[4].style, "i");
    // The newline that ends a heading belongs to the heading's own bold run and is not a separate
    // unstyled run.
    EXPECT_EQ(runs[5].text, "h\n");
    EXPECT_EQ(runs[5].style, "b");
}

TEST(HtmlFragment, SafeLinksAreTappableWithTheirWholeText) {
    const auto runs = renderHtmlFragment(
        "<b>see <a href=\"https://service.example/news?id=1\">the <i>new</i> <b>notes</b></a></b>");
    // The link's three pieces, "the ", "new" and " notes", come back as one run, so the whole link
    // text is a single tap target. Only "see " and the link remain.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "see ");
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[1].text, "the new notes");
    EXPECT_EQ(runs[1].link, "https://service.example/news?id=1");
    EXPECT_TRUE(runs[1].underline);
    EXPECT_TRUE(runs[1].bold);     // inherited from around the link
    EXPECT_FALSE(runs[1].italic);  // nested styling inside the link is not applied

    const auto plainLink = renderHtmlFragment("<a href=\"https://x.example\"><b>Bold</b> link</a>");
    ASSERT_EQ(plainLink.size(), 1u);
    // Bold counts only when it surrounds the link. Here the <b> sits inside, so the flag stays
    // off, unlike in the case above.
    EXPECT_FALSE(plainLink[0].bold);
    EXPECT_TRUE(plainLink[0].underline);

    // Two links next to each other stay two links.
    const auto two = renderHtmlFragment(
        "<a href=\"https://a.example\">a</a><a href=\"https://a.example\">b</a>");
    // Both links have the same address and the same style, so joining neighbours that merely look
    // equal would give one run "ab" here.
    EXPECT_EQ(two.size(), 2u);
    // Text of a script inside a link is never shown.
    EXPECT_EQ(htmlRunsText(renderHtmlFragment(
                  "<a href=\"https://x.example\"><script>steal()</script>go</a>")),
              "go");
}

TEST(HtmlFragment, UnsafeLinksShowTheirContentAsPlainText) {
    // The rows cover other schemes, an https address with an empty host, one carrying a user name
    // and password, a link with no address at all, and a good address spoiled by a leading space,
    // which is not trimmed away.
    const char* links[] = {
        "<a href=\"http://plain.example\">t<b>b</b></a>",
        "<a href=\"javascript:alert(1)\">t<b>b</b></a>",
        "<a href=\"https:///nohost\">t<b>b</b></a>",
        "<a href=\"https://user:pw@x.example\">t<b>b</b></a>",
        "<a href=\"data:text/html,x\">t<b>b</b></a>",
        "<a href=\"file:///etc/passwd\">t<b>b</b></a>",
        "<a>t<b>b</b></a>",
        "<a href=\" https://x.example\">t<b>b</b></a>",
    };
    for (const char* html : links) {
        const auto runs = styled(renderHtmlFragment(html));
        // Two runs show that the content was walked like ordinary markup. An accepted link would
        // have folded "t" and "b" into the single run "tb" and lost the inner bold.
        ASSERT_EQ(runs.size(), 2u) << html;
        EXPECT_EQ(runs[0].text, "t") << html;
        EXPECT_EQ(runs[0].style, "") << html;
        EXPECT_EQ(runs[1].style, "b") << html;  // styled like a span, not a link
    }
}

TEST(HtmlFragment, BrokenInputNeverCrashes) {
    // These inputs are malformed but small enough to be accepted. The one with a NUL passes its
    // length, 10 (3 + 1 + 6), because building a string from the bare literal would stop at the
    // NUL and test only "nul".
    std::vector<std::string> inputs = {
        "<b>unclosed bold",
        "</p></div></b>",
        "<a href='https://x.example",
        "<a href=\"https://x.example\">unclosed",
        "<<<>>>",
        "<p><ul><li>x</p>y</li>",
        "<li>orphan</li><li>",
        "<!DOCTYPE html><html><head><title>t</title></head><body>body</body></html>",
        "<div",
        "&#0;&#xD800;&#x110000;&bogus;&",
        "<table><a href=\"https://x.example\">foster</a><tr><td>",
        "<select><option>o</option></select>after",
        "<plaintext><b>not bold",
        "<xmp><i>x</i></xmp>",
        "<frameset><frame src=x></frameset>",
        "<body onload=\"x()\">b</body>",
        "<br></br></br>",
        std::string("nul\0inside", 10),
        "\xff\xfe\xc3\x28 invalid utf-8",
        "<p " + std::string(1000, 'a') + "=1>x</p>",
        std::string(3000, '<'),
    };
    std::string deep;
    // Even steps add <b> and odd steps <i>, none of them closed, which gives 4,000 open elements
    // nested in each other. The lists below reach the same number of start tags with 2,000 pairs.
    for (int i = 0; i < 4000; ++i) deep += (i % 2 ? "<i>" : "<b>");
    inputs.push_back(deep + "deep");
    std::string lists;
    for (int i = 0; i < 2000; ++i) lists += "<ul><li>";
    inputs.push_back(lists);
    for (const std::string& input : inputs) {
        // Starts as false, so the check below passes only if the renderer itself reports the input
        // as accepted.
        bool within = false;
        const auto runs = renderHtmlFragment(input, &within);
        EXPECT_TRUE(within) << input.substr(0, 40);
        // Holds for broken markup too: a run that carries an address is also underlined, so a
        // tappable link is visible as one.
        for (const HtmlTextRun& run : runs) EXPECT_TRUE(run.link.empty() || run.underline);
    }
    // Being accepted is not enough: the text under 4,000 open elements must come out whole, with
    // nothing added for the unclosed tags.
    EXPECT_EQ(htmlRunsText(renderHtmlFragment(deep + "deep")), "deep");

    // Random bytes from a fixed seed, and random mixes of tags.
    std::mt19937 random(20240531);
    const std::vector<std::string> pieces = {
        "<b>",     "</b>",     "<a href=\"https://x.example\">",
        "</a>",    "<ul>",     "<li>",
        "</ul>",   "<script>", "</script>",
        "<p>",     "</p>",     "&amp;",
        "<!--",    "-->",      "<svg>",
        "<table>", "<td>",     "text ",
        "<br>",    "<",        ">",
        "\""};
    // Odd rounds build raw bytes and even rounds join tag pieces, 150 rounds of each. A length is
    // 0 to 199 bytes or pieces, so empty input can occur as well.
    for (int round = 0; round < 300; ++round) {
        std::string input;
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i) {
            if (round % 2) {
                input += static_cast<char>(random() % 256);
            } else {
                input += pieces[random() % pieces.size()];
            }
        }
        // The result is dropped on purpose: these rounds ask only that the call returns.
        renderHtmlFragment(input);
    }
}

TEST(HtmlFragment, DeepNestingIsWalkedWithoutRecursion) {
    // 4,800 nested elements, within the start-tag limit, on a thread of 256 KiB: a walk that
    // recursed once per level would overflow it; the styles and the text still come through.
    std::string deep;
    // 1,600 rounds of three tags make the 4,800 levels, and the link adds one more start tag.
    // Spread over 256 KiB that leaves about 54 bytes of stack per level, too little for a
    // recursive call that walks an element.
    for (int i = 0; i < 1600; ++i) deep += "<b><i><span>";
    deep += "deep <a href=\"https://x.example/\">link</a>";
    // The body runs in a child process. A stack overflow ends only that child, and since it does
    // not exit with code 0 it is reported as a failure of this test instead of taking down the
    // whole test program.
    EXPECT_EXIT(
        {
            std::vector<HtmlTextRun> runs;
            bool within = false;
            const bool ran = quillmark::test::runOnSmallStack(
                256 * 1024, [&] { runs = renderHtmlFragment(deep, &within); });
            const bool shown = runs.size() == 2 && runs[0].text == "deep " && runs[0].bold &&
                               runs[0].italic && runs[1].link == "https://x.example/";
            std::_Exit(ran && within && shown ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(HtmlFragment, OversizedInputIsRefusedNotParsed) {
    bool within = true;
    // The text has no tags, so only the byte limit can refuse it, at one byte over.
    EXPECT_TRUE(renderHtmlFragment(std::string(kMaxHtmlBytes + 1, 'x'), &within).empty());
    EXPECT_FALSE(within);
    std::string tags;
    // The loop includes the limit itself, so it adds one start tag more than is allowed.
    for (std::size_t i = 0; i <= kMaxHtmlStartTags; ++i) tags += "<b>";
    // Set back to true because the first refusal left it false; otherwise the last check would
    // pass without the second call writing anything.
    within = true;
    EXPECT_TRUE(renderHtmlFragment(tags, &within).empty());
    EXPECT_FALSE(within);
}
