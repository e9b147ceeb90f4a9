// The SVG recorder: start state, save and restore of every state value, the matrix product and
// its NaN rule, number and text writing, clips and the element wrapping, image elements.
#include "export/drawing/svg_canvas_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "export/drawing/svg_text.h"

using namespace quillmark::drawing_export;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Sets every state value to something other than its start value.
void changeEverything(SvgCanvasRecorder& r, const std::string& tag) {
    // Only the two colours and the font carry the tag; the line, alpha and alignment values are
    // the same on each call. A second call without a restore still differs in its matrix, whose
    // offset goes from 7, 9 to 14, 18, and in its clip id.
    r.fillStyle = "#f" + tag;
    r.strokeStyle = "#s" + tag;
    r.lineWidth = 3.5;
    r.lineCap = "round";
    r.lineJoin = "bevel";
    r.globalAlpha = 0.25;
    r.font = "bold 14px " + tag;
    r.textAlign = "center";
    r.textBaseline = "middle";
    r.translate(7, 9);
    // The path is not part of the saved state, so without this the rectangle of an earlier call
    // would end up in the new clip as well.
    r.beginPath();
    r.rect(0, 0, 5, 5);
    // Must come after the rectangle: on an empty path clip() does nothing, and the clip id would
    // keep its old value.
    r.clip();
}

}  // namespace

TEST(SvgTextTest, NumbersAreRoundedTo8DecimalsAndWrittenShortest) {
    // The pairs pin the rounding edge at four decimals: 0.00004 is 0.4 of the last place and drops
    // to 0, while 0.00005 is half of it and goes up to 0.0001. Trailing zeros are dropped, a
    // negative value that rounds to nothing loses its sign, and NaN and both infinities become 0,
    // so an attribute holds a plain number.
    const std::pair<double, const char*> cases[] = {
        {2, "2"},
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {1.0 / 3, "0.3333"},
        {0.00004, "0"},
        {-0.00004, "0"},
        {-0.00006, "-0.0001"},
        {-0.0, "0"},
        {0.0001, "0.0001"},
        {0.00005, "0.0001"},
        {123456.789012, "123456.789"},
        {1e21, "1e+21"},
        {kNaN, "0"},
        {kInf, "0"},
        {-kInf, "0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(svgNumber(value), text) << value;
}

TEST(SvgTextTest, MarkupCharactersAreEscaped) {
    EXPECT_EQ(escapeSvgText("a&b<c>\"d'e"), "a&amp;b&lt;c&gt;&quot;d&apos;e");
    // The input is taken as plain text, not as markup, so text that already looks like an entity
    // is escaped again. Escaping the same string twice therefore changes what is shown.
    EXPECT_EQ(escapeSvgText("&amp;"), "&amp;amp;");
    EXPECT_EQ(escapeSvgText("প্লট ১"), "প্লট ১");
}

TEST(SvgCanvasRecorderTest, StartsWithTheCanvasDefaults) {
    const SvgCanvasRecorder r = createSvgCanvasRecorder(1131, 1600);
    EXPECT_EQ(r.width, 1131);
    EXPECT_EQ(r.height, 1600);
    EXPECT_TRUE(r.body.empty());
    EXPECT_TRUE(r.defs.empty());
    EXPECT_TRUE(r.path.empty());
    EXPECT_TRUE(r.stateStack.empty());
    EXPECT_EQ(r.clipId, "");
    EXPECT_EQ(r.clipCounter, 0);
    EXPECT_EQ(r.matrix, (SvgMatrix{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(r.fillStyle, "#000");
    EXPECT_EQ(r.strokeStyle, "#000");
    EXPECT_EQ(r.lineWidth, 1.0);
    EXPECT_EQ(r.lineCap, "butt");
    EXPECT_EQ(r.lineJoin, "miter");
    EXPECT_EQ(r.globalAlpha, 1.0);
    EXPECT_EQ(r.font, "10px sans-serif");
    EXPECT_EQ(r.textAlign, "start");
    EXPECT_EQ(r.textBaseline, "alphabetic");

    // A size of 0 or NaN is raised to 1, so the drawing has a positive width and height.
    const SvgCanvasRecorder zero(0, kNaN);
    EXPECT_EQ(zero.width, 1);
    EXPECT_EQ(zero.height, 1);
}

TEST(SvgCanvasRecorderTest, RestoreBringsBackEveryValueOfTheSavedState) {
    SvgCanvasRecorder r(100, 100);
    const SvgRecorderState start = r.currentState();
    r.save();
    changeEverything(r, "one");
    const SvgRecorderState first = r.currentState();
    // Without these two checks the comparisons after restore could pass even if nothing had been
    // changed in between.
    EXPECT_NE(first.fillStyle, start.fillStyle);
    EXPECT_NE(first.clipId, start.clipId);
    r.save();
    changeEverything(r, "two");
    EXPECT_EQ(r.stateStack.size(), 2u);

    // States come back last in, first out: this one drops the "two" values and takes the offset
    // from 14, 18 back to 7, 9.
    r.restore();
    EXPECT_EQ(r.currentState(), first);
    r.restore();
    EXPECT_EQ(r.currentState(), start);
    EXPECT_TRUE(r.stateStack.empty());

    // Nothing saved: restore changes nothing.
    changeEverything(r, "three");
    const SvgRecorderState unsaved = r.currentState();
    r.restore();
    EXPECT_EQ(r.currentState(), unsaved);
    // The path and the clip definitions are not part of the state.
    EXPECT_FALSE(r.path.empty());
    // One definition for each changeEverything call, although two of those states were restored.
    // An element written while such a clip was in force still names its id, so the definition has
    // to stay.
    EXPECT_EQ(r.defs.size(), 3u);
}

// A new transform is multiplied onto the right of the current matrix, so a point goes through the
// newest one first. With scale(2, 3) in force, translate(10, 20) moves the offset by 2 x 10 = 20
// and 3 x 20 = 60; in the other order the offset stays 10, 20.
TEST(SvgCanvasRecorderTest, TheGivenTransformAppliesFirst) {
    struct Case {
        const char* name;
        void (*steps)(SvgCanvasRecorder&);
        SvgMatrix expected;
    };
    const Case cases[] = {
        {"translate then scale",
         [](SvgCanvasRecorder& r) {
             r.translate(10, 20);
             r.scale(2, 3);
         },
         {2, 0, 0, 3, 10, 20}},
        {"scale then translate",
         [](SvgCanvasRecorder& r) {
             r.scale(2, 3);
             r.translate(10, 20);
         },
         {2, 0, 0, 3, 20, 60}},
        {"raw transform",
         [](SvgCanvasRecorder& r) {
             r.translate(1, 1);
             r.transform(1, 2, 3, 4, 5, 6);
         },
         {1, 2, 3, 4, 6, 7}},
        {"NaN scale and translate count as 0",
         [](SvgCanvasRecorder& r) {
             // Only the NaN factor turns into 0; the 2 is kept, so the following translate still
             // gives 2 x 3 = 6 in y.
             r.scale(kNaN, 2);
             r.translate(kNaN, 3);
         },
         {0, 0, 0, 2, 0, 6}},
        {"NaN rotation is no rotation",
         [](SvgCanvasRecorder& r) { r.rotate(kNaN); },
         {1, 0, 0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SvgCanvasRecorder r(10, 10);
        c.steps(r);
        EXPECT_EQ(r.matrix, c.expected) << c.name;
    }

    SvgCanvasRecorder turned(10, 10);
    // After a quarter turn the x axis points down the page, so 5 along x arrives in f. The sine
    // and cosine are not exact in floating point, hence the tolerances.
    turned.rotate(std::numbers::pi / 2);
    turned.translate(5, 0);
    EXPECT_NEAR(turned.matrix.a, 0, 1e-15);
    EXPECT_NEAR(turned.matrix.b, 1, 1e-15);
    EXPECT_NEAR(turned.matrix.c, -1, 1e-15);
    EXPECT_NEAR(turned.matrix.e, 0, 1e-15);
    EXPECT_NEAR(turned.matrix.f, 5, 1e-15);
    // Rounded to 8 decimals, cos(pi/2) is written as 0.
    EXPECT_EQ(turned.styleAttributes(), "transform=\"matrix(0 1 -1 0 0 5)\" opacity=\"1\"");

    // Infinite values are used unchanged (0 x infinity turns the row's offset into NaN), and
    // every non-finite value is written as 0.
    SvgCanvasRecorder far(10, 10);
    far.translate(kInf, 2);
    EXPECT_TRUE(std::isinf(far.matrix.e));
    EXPECT_TRUE(std::isnan(far.matrix.f));
    EXPECT_EQ(far.styleAttributes(), "transform=\"matrix(1 0 0 1 0 0)\" opacity=\"1\"");
}

TEST(SvgCanvasRecorderTest, ClipsAreDefinedOnceAndWrapLaterElements) {
    SvgCanvasRecorder r(200, 100);
    r.clip();  // empty path: no clip
    EXPECT_TRUE(r.defs.empty());
    EXPECT_EQ(r.clipId, "");
    // With no clip in force an element is stored as it is, without a group around it.
    r.addElement("<path d=\"M 0 0\"/>");
    EXPECT_EQ(r.body.back(), "<path d=\"M 0 0\"/>");

    // The clip path keeps its own coordinates, 10 20, and this matrix goes into the transform of
    // the definition as it stands when clip() is called.
    r.translate(10.5, -3);
    r.beginPath();
    r.rect(10, 20, 30, 40);
    r.clip();
    EXPECT_EQ(r.clipId, "as-clip-1");
    ASSERT_EQ(r.defs.size(), 1u);
    EXPECT_EQ(r.defs[0],
              "<clipPath id=\"as-clip-1\"><path d=\"M 10 20 h 30 v 40 h -30 Z\" "
              "transform=\"matrix(1 0 0 1 10.5 -3)\"/></clipPath>");
    r.addElement("<path d=\"M 1 1\"/>");
    EXPECT_EQ(r.body.back(), "<g clip-path=\"url(#as-clip-1)\"><path d=\"M 1 1\"/></g>");

    r.save();
    r.beginPath();
    r.moveTo(0, 0);
    r.lineTo(5, 5);
    r.clip();  // replaces the clip in force
    EXPECT_EQ(r.clipId, "as-clip-2");
    EXPECT_EQ(r.defs[1],
              "<clipPath id=\"as-clip-2\"><path d=\"M 0 0 L 5 5\" "
              "transform=\"matrix(1 0 0 1 10.5 -3)\"/></clipPath>");
    // The saved state holds the clip as an id, so going back needs no new definition.
    r.restore();
    EXPECT_EQ(r.clipId, "as-clip-1");
}

TEST(SvgCanvasRecorderTest, ImageElementsCarryTheStateInForce) {
    SvgCanvasRecorder r(200, 100);
    // An empty reference writes no element at all.
    r.drawImage("", 10, 10, 0, 0, 10, 10);
    EXPECT_TRUE(r.body.empty());

    r.globalAlpha = 0.5;
    r.drawImage("a&b", 10, 10, 1.5, 2, 30, 40);
    EXPECT_EQ(r.body.back(),
              "<image href=\"a&amp;b\" x=\"1.5\" y=\"2\" width=\"30\" height=\"40\" "
              "preserveAspectRatio=\"none\" transform=\"matrix(1 0 0 1 0 0)\" opacity=\"0.5\"/>");

    // With a source rectangle the crop is the viewBox of an inner svg, stretched from 3 x 4 to 50
    // x 60, and the image lies in it at its full pixel size. The width of 0 is raised to 1. Matrix
    // and alpha move to the outer group.
    r.drawImage("@@as-img-0@@", 0, 64, 5, 6, 50, 60, SvgSourceRect{1, 2, 3, 4});
    EXPECT_EQ(r.body.back(),
              "<g transform=\"matrix(1 0 0 1 0 0)\" opacity=\"0.5\"><svg x=\"5\" y=\"6\" "
              "width=\"50\" height=\"60\" viewBox=\"1 2 3 4\" preserveAspectRatio=\"none\">"
              "<image href=\"@@as-img-0@@\" x=\"0\" y=\"0\" width=\"1\" height=\"64\"/></svg></g>");
}
