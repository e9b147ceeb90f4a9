/*
 * Pins how presentation attributes and the style attribute become a resolved SvgStyle, and how
 * colour text becomes a 0xAARRGGBB value. Most cases go through one path: an element is built from
 * attribute pairs, svgAttributes merges its style declarations into them, and applySvgStyle writes
 * the result over a copy of the parent style. A property that is absent therefore keeps the
 * parent's value, which is how inheritance is tested. Colour parsing and fading are also called
 * directly. No test shares state with another.
 */
#include "export/svg/svg_style.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

SvgElement elementWith(SvgAttributes attributes) {
    SvgElement e;
    e.name = "rect";
    e.attributes = std::move(attributes);
    return e;
}

// Copies the parent before applying, so the caller's style stays untouched and can be reused
// across several checks. With no parent given, the starting point is the initial style, such as
// opaque black fill and font size 16.
SvgStyle styled(SvgAttributes attributes, const SvgStyle& parent = SvgStyle{}) {
    SvgStyle style = parent.copy();
    applySvgStyle(svgAttributes(elementWith(std::move(attributes))), style);
    return style;
}

TEST(SvgColours, ParsingTable) {
    struct Case {
        const char* text;
        std::optional<ArgbColour> expected;
    };
    // An empty result means the text is not a colour, while a malformed hex value still gives
    // opaque black. Channels are clamped and rounded: 300 becomes 255, -5 becomes 0 and 12.5
    // becomes 13 (0x0D). Alpha is scaled the same way, so 0.25 * 255 = 63.75 gives 0x40. In hex
    // text alpha comes last but lands in the top byte. Missing channels count as 0 and an
    // unreadable alpha as opaque, but a missing closing bracket rejects the whole value.
    const Case cases[] = {
        {"red", 0xFFFF0000u},
        {" ReD ", 0xFFFF0000u},
        {"darkgrey", 0xFFA9A9A9u},
        {"gold", 0xFFFFD700u},
        {"transparent", 0x00000000u},
        {"rebeccapurple", std::nullopt},
        {"none", std::nullopt},
        {"url(#gradient)", std::nullopt},
        {"", std::nullopt},
        {"#00f", 0xFF0000FFu},
        {"#0000ff80", 0x800000FFu},
        {"#12345", 0xFF000000u},
        {"#xyz", 0xFF000000u},
        {"rgb(100%, 0%, 0%)", 0xFFFF0000u},
        {"rgba(0,0,255,0.25)", 0x400000FFu},
        {"rgb(300, -5, 12.5)", 0xFFFF000Du},
        {"rgb(10 20 30 / 50%)", 0x800A141Eu},
        {"rgb(1)", 0xFF010000u},
        {"rgba(1,2,3,x)", 0xFF010203u},
        {"rgb(1e999, -1e999, 0)", 0xFFFF0000u},
        {"rgb(1,2,3", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseSvgColour(std::string_view(c.text)), c.expected) << c.text;
    }
    EXPECT_EQ(parseSvgColour(std::nullopt), std::nullopt);
}

TEST(SvgColours, CurrentColour) {
    // The second argument is the colour that the keyword stands for; without it the keyword
    // resolves to opaque black. In a cascade the element's own color takes that role.
    EXPECT_EQ(parseSvgColour(std::string_view("currentColor"), 0xFF0000FFu), 0xFF0000FFu);
    EXPECT_EQ(parseSvgColour(std::string_view("CURRENTCOLOR")), 0xFF000000u);
    EXPECT_EQ(styled({{"color", "#00f"}, {"fill", "currentColor"}}).fill, 0xFF0000FFu);
    EXPECT_EQ(styled({{"fill", "currentcolor"}}).fill, 0xFF000000u);
    // An unreadable colour keeps the inherited current colour.
    SvgStyle parent;
    parent.currentColour = 0xFF00FF00u;
    EXPECT_EQ(styled({{"color", "bogus"}, {"stroke", "currentcolor"}}, parent).stroke, 0xFF00FF00u);
}

TEST(SvgStyleAttribute, DeclarationsOverrideAttributes) {
    // Declarations are applied in order and the last one wins: green replaces the earlier blue
    // even though blue carries !important. That marker is stripped from the value and gives no
    // priority. Names are lower-cased and trimmed, and entries with no name or no colon are
    // skipped.
    const SvgAttributes attributes = svgAttributes(elementWith(
        {{"fill", "red"},
         {"style", "FILL : blue !important; :x; stroke-width:3;; bad; opacity: .5 ;fill:green"}}));
    const auto value = [&attributes](const char* name) {
        const std::string* v = svgAttribute(attributes, name);
        return v ? *v : std::string("<absent>");
    };
    EXPECT_EQ(value("fill"), "green");
    EXPECT_EQ(value("stroke-width"), "3");
    EXPECT_EQ(value("opacity"), ".5");
    EXPECT_EQ(value("bad"), "<absent>");
    EXPECT_EQ(styled({{"fill", "red"}, {"style", "fill:blue!important"}}).fill, 0xFF0000FFu);
}

TEST(SvgStyleCascade, PaintsAndOpacities) {
    // A paint that can't be resolved to a colour, whether a url reference or an unlisted name,
    // sets the fill to empty, meaning no paint. That differs from an absent fill, which stays
    // opaque black.
    EXPECT_EQ(styled({{"fill", "url(#g)"}}).fill, std::nullopt);
    EXPECT_EQ(styled({{"fill", "chartreuse"}}).fill, std::nullopt);
    EXPECT_EQ(styled({}).fill, 0xFF000000u);
    EXPECT_EQ(styled({{"stroke", "red"}}).stroke, 0xFFFF0000u);
    // Opacities end up between 0 and 1: "2" is clamped to 1. Empty text counts as 0, and a
    // percentage is not scaled, so "50%" gives 1.
    EXPECT_DOUBLE_EQ(styled({{"fill-opacity", ""}}).fillOpacity, 0);
    EXPECT_DOUBLE_EQ(styled({{"fill-opacity", "50%"}}).fillOpacity, 1);
    EXPECT_DOUBLE_EQ(styled({{"fill-opacity", "2"}}).fillOpacity, 1);
    EXPECT_DOUBLE_EQ(styled({{"stroke-opacity", " 0.25 "}}).strokeOpacity, 0.25);
    // Points convert at 96/72 pixels each, so 3pt is 4.
    EXPECT_DOUBLE_EQ(styled({{"stroke-width", "3pt"}}).strokeWidth, 4);
    EXPECT_DOUBLE_EQ(styled({{"stroke-width", "thick"}}).strokeWidth, 1);
    EXPECT_TRUE(styled({{"fill-rule", "evenodd"}}).evenOdd);
    EXPECT_FALSE(styled({{"fill-rule", "nonzero"}}).evenOdd);
    EXPECT_EQ(styled({{"stroke-linecap", "round"}}).cap, StrokeCap::round);
    EXPECT_EQ(styled({{"stroke-linecap", "square"}}).cap, StrokeCap::square);
    EXPECT_EQ(styled({{"stroke-linejoin", "bevel"}}).join, StrokeJoin::bevel);
    EXPECT_EQ(styled({{"stroke-linejoin", "arcs"}}).join, StrokeJoin::miter);
}

TEST(SvgStyleCascade, DashArrays) {
    using Dash = std::optional<std::vector<double>>;
    // A single length is doubled into a dash and an equal gap, but a longer odd list is stored as
    // written, so readers of dash can't assume an even count.
    EXPECT_EQ(styled({{"stroke-dasharray", "4"}}).dash, Dash({4, 4}));
    EXPECT_EQ(styled({{"stroke-dasharray", "1,2 3"}}).dash, Dash({1, 2, 3}));
    SvgStyle dashed;
    dashed.dash = std::vector<double>{5, 5};
    // The word none clears an inherited pattern, whereas an absent attribute keeps it.
    EXPECT_EQ(styled({{"stroke-dasharray", "none"}}, dashed).dash, Dash());
    EXPECT_EQ(styled({}, dashed).dash, Dash({5, 5}));
}

TEST(SvgStyleCascade, Fonts) {
    struct Case {
        SvgAttributes attributes;
        double size;
        bool bold;
    };
    // Sizes resolve against the initial 16, so 150% gives 24, and 12pt is 12 * 96/72 = 16. In the
    // font shorthand a weight counts only ahead of the size, and a malformed size leaves 16 in
    // place. Numeric weights turn bold from 600 upwards; 500 does not.
    const Case cases[] = {
        {{{"font", "bold 12pt serif"}}, 16, true},
        {{{"font", "italic 600 14px sans"}}, 14, true},
        {{{"font", "14px bold"}}, 14, false},
        {{{"font", "1.2.3px serif"}}, 16, false},
        {{{"font-size", "150%"}}, 24, false},
        {{{"font-size", "12pt"}}, 16, false},
        {{{"font-size", "large"}}, 16, false},
        {{{"font-weight", "normal"}}, 16, false},
        {{{"font-weight", "lighter"}}, 16, false},
        {{{"font-weight", "500"}}, 16, false},
        {{{"font-weight", "600"}}, 16, true},
        {{{"font-weight", "bolder"}}, 16, true},
    };
    for (const Case& c : cases) {
        const SvgStyle style = styled(c.attributes);
        // Reads the first attribute for the failure message, so each row needs at least one.
        const std::string what = c.attributes[0].first + ": " + c.attributes[0].second;
        EXPECT_DOUBLE_EQ(style.fontSize, c.size) << what;
        EXPECT_EQ(style.bold, c.bold) << what;
    }
    SvgStyle bold;
    bold.bold = true;
    EXPECT_FALSE(styled({{"font-weight", "normal"}}, bold).bold);
    EXPECT_TRUE(styled({{"fill", "red"}}, bold).bold);
}

TEST(SvgStyleCascade, VisibilityAndDisplay) {
    const SvgStyle hiddenGroup = styled({{"visibility", "hidden"}});
    EXPECT_TRUE(hiddenGroup.hidden);
    EXPECT_TRUE(styled({}, hiddenGroup).hidden);
    EXPECT_FALSE(styled({{"visibility", "visible"}}, hiddenGroup).hidden);
    EXPECT_TRUE(styled({{"display", "none"}, {"visibility", "hidden"}}).hidden);
    // "visible" wins even over display none for the style (the walker skips that element itself).
    EXPECT_FALSE(styled({{"display", "none"}, {"visibility", "visible"}}).hidden);
    // The words are compared as written: a presentation attribute padded with blanks is no match
    // (a "style" declaration's value is trimmed before it gets here).
    EXPECT_FALSE(styled({{"display", " none"}}).hidden);
    EXPECT_FALSE(styled({{"visibility", "hidden "}}).hidden);
    // The hidden parent makes the mismatch visible: had the padded word matched, the result would
    // be false.
    EXPECT_TRUE(styled({{"visibility", " visible"}}, hiddenGroup).hidden);
    EXPECT_EQ(styled({{"text-anchor", "middle"}}).textAnchor, "middle");
    EXPECT_EQ(styled({{"dominant-baseline", "central"}}).dominantBaseline, "central");
}

TEST(SvgColours, FadingMultipliesAlpha) {
    // Only the alpha byte changes: 255 * 0.5 = 127.5 rounds to 0x80. At factor 0 the red channel
    // survives under zero alpha.
    EXPECT_EQ(svgColourFaded(0xFFFF0000u, 0.5), 0x80FF0000u);
    EXPECT_EQ(svgColourFaded(0x80FF0000u, 1), 0x80FF0000u);
    EXPECT_EQ(svgColourFaded(0xFFFF0000u, 0), 0x00FF0000u);
}

}  // namespace
}  // namespace quillmark
