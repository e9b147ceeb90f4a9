/*
 * Parses small pieces of SVG, renders them into a display list and checks the order and values of
 * the recorded operations, without producing pixels. Tests read the list in two ways: as a string
 * of one letter per operation, which shows nesting and order, and as the operations of one type,
 * which gives the numbers. The fitting of the root surrounds the content with a fixed frame of
 * operations, which a helper strips when just the content matters. The cases range from sizes and
 * shapes through clipping, visibility, nested viewports and images to the document cache and
 * oversized input.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <string>

#include "export/svg/svg_document.h"
#include "svg_render_support.h"

namespace quillmark {
namespace {

using namespace svg_testing;

// A properly encoded image is needed because the renderer reads its size from the data to fit it
// into the element's rectangle.
std::string pngDataUrl(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + data.toBase64().toStdString();
}

// The members follow the SVG matrix order, so {1, 0, 0, 1, 10, 20} is a move by (10, 20) and a and
// d are the scales. The small tolerance allows for rounding in computed values.
void expectTransform(const TransformOp& op, TransformOp expected, const char* what) {
    EXPECT_NEAR(op.a, expected.a, 1e-9) << what;
    EXPECT_NEAR(op.b, expected.b, 1e-9) << what;
    EXPECT_NEAR(op.c, expected.c, 1e-9) << what;
    EXPECT_NEAR(op.d, expected.d, 1e-9) << what;
    EXPECT_NEAR(op.e, expected.e, 1e-9) << what;
    EXPECT_NEAR(op.f, expected.f, 1e-9) << what;
}

// The ops inside the root's fitting: everything between the three fitting transforms and the
// closing restore of the render entry.
VectorOpList inner(const VectorOpList& ops) {
    // The frame is an opacity, a clip and three transforms in front, and one restore at the end. A
    // shorter list fails the test and returns empty, since the iterators below would otherwise
    // cross.
    EXPECT_GE(ops.size(), 6u);
    if (ops.size() < 6) return {};
    return VectorOpList(ops.begin() + 5, ops.end() - 1);
}

TEST(SvgDocumentParse, ViewBoxAndSizes) {
    struct Case {
        const char* markup;
        SvgRect viewBox;
        double width;
        double height;
    };
    // The view box is kept as edges, so '10 20 100 50' becomes right 110 and bottom 70. A missing
    // size comes from the view box, or else from the default 300 by 150. A view box with a
    // negative side or only three numbers is ignored, and the box then follows the element's own
    // size, as in {0, 0, 300, 7}.
    const Case cases[] = {
        {"<svg/>", {0, 0, 300, 150}, 300, 150},
        {"<svg width='40' height='20'/>", {0, 0, 40, 20}, 40, 20},
        {"<svg viewBox='10 20 100 50'/>", {10, 20, 110, 70}, 100, 50},
        {"<svg width='1in' viewBox='0,0,100,50'/>", {0, 0, 100, 50}, 96, 50},
        {"<svg viewBox='0 0 -1 5' height='7'/>", {0, 0, 300, 7}, 300, 7},
        {"<svg viewBox='0 0 5' width='auto'/>", {0, 0, 300, 150}, 300, 150},
    };
    for (const Case& c : cases) {
        const SvgDocumentHandle document = loadSvgDocument(c.markup);
        ASSERT_TRUE(document) << c.markup;
        EXPECT_EQ(document->viewBox, c.viewBox) << c.markup;
        EXPECT_DOUBLE_EQ(document->width, c.width) << c.markup;
        EXPECT_DOUBLE_EQ(document->height, c.height) << c.markup;
    }
}

TEST(SvgDocumentParse, UnreadableMarkupGivesNoDocument) {
    // Three ways to be refused: a root other than svg, a character reference beyond U+10FFFF, and
    // empty text.
    EXPECT_FALSE(loadSvgDocument("<html><svg/></html>"));
    EXPECT_FALSE(loadSvgDocument("<svg>&#x110000;</svg>"));
    EXPECT_FALSE(loadSvgDocument(""));
    const SvgDocumentHandle clean = loadSvgDocument(
        "<svg onload='x()'><script>evil()</script><clipPath id='c'/><g><clipPath "
        "id='d'/></g></svg>");
    ASSERT_TRUE(clean);
    // The event handler is dropped while the document itself is still accepted. Clip paths are
    // collected by id from any depth: c lies directly under the root and d inside a group.
    EXPECT_TRUE(clean->root.attributes.empty());
    EXPECT_EQ(clean->clipPaths.size(), 2u);
    EXPECT_EQ(clean->clipPaths.count("d"), 1u);
}

TEST(SvgRenderFit, PreserveAspectRatioForms) {
    struct Case {
        const char* aspect;
        TransformOp translate;
        TransformOp scale;
    };
    // The target is 200 by 200, so the possible scales are 2 across and 4 down. Meet takes 2 and
    // leaves 100 units of height, of which the default puts half above and YMax all of it. Slice
    // takes 4 and overflows the width. With none, each axis keeps its own scale.
    const Case cases[] = {
        {"", {1, 0, 0, 1, 0, 50}, {2, 0, 0, 2, 0, 0}},
        {"xMinYMin slice", {1, 0, 0, 1, 0, 0}, {4, 0, 0, 4, 0, 0}},
        {"xMaxYMax meet", {1, 0, 0, 1, 0, 100}, {2, 0, 0, 2, 0, 0}},
        {"none", {1, 0, 0, 1, 0, 0}, {2, 0, 0, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        // An empty aspect leaves the attribute out, so the first case tests the default rather
        // than an empty value.
        std::string markup = "<svg viewBox='0 0 100 50'";
        if (*c.aspect) markup += std::string(" preserveAspectRatio='") + c.aspect + "'";
        markup += "/>";
        const VectorOpList ops = rendered(markup, {0, 0, 200, 200});
        EXPECT_EQ(shapeOf(ops), "OCTTTR") << c.aspect;
        const auto transforms = opsOf<TransformOp>(ops);
        ASSERT_EQ(transforms.size(), 3u);
        expectTransform(transforms[0], c.translate, c.aspect);
        expectTransform(transforms[1], c.scale, c.aspect);
        expectTransform(transforms[2], {1, 0, 0, 1, 0, 0}, c.aspect);
        // The slice case draws 400 wide, which makes this clip necessary to keep the picture
        // inside its 200 wide target.
        const auto clip = opsOf<ClipOp>(ops).front().path.bounds();
        EXPECT_EQ(clip.right - clip.left, 200) << "clipped to the target";
    }
    // The view box origin moves to the target.
    const auto moved = opsOf<TransformOp>(rendered("<svg viewBox='10 20 100 100'/>"));
    // The third fitting transform carries the view box origin, which is why it was the identity in
    // the cases above.
    expectTransform(moved[2], {1, 0, 0, 1, -10, -20}, "view box origin");
}

TEST(SvgRenderWalk, GroupOpacityWrapsItsShapes) {
    const VectorOpList ops =
        inner(rendered("<svg viewBox='0 0 100 100'><g opacity='0.5'><rect width='10' height='10' "
                       "fill='red'/></g></svg>"));
    // The group and the rectangle each open an opacity and close it with a restore, even where the
    // opacity is 1, so every element stays balanced by itself.
    EXPECT_EQ(shapeOf(ops), "OOPRR");
    EXPECT_DOUBLE_EQ(std::get<OpacityOp>(ops[0]).opacity, 0.5);
    EXPECT_DOUBLE_EQ(std::get<OpacityOp>(ops[1]).opacity, 1);
    const PathOp& rect = std::get<PathOp>(ops[2]);
    // Colours are packed as alpha, red, green, blue from the highest byte down.
    EXPECT_EQ(rect.fill, 0xFFFF0000u);
    EXPECT_EQ(rect.stroke, std::nullopt);
    // Opacities outside 0..1 are clamped.
    const auto clamped = opsOf<OpacityOp>(rendered("<svg><g opacity='7'/><g opacity='-1'/></svg>"));
    // Index 0 belongs to the root's frame, so the two groups start at 1.
    EXPECT_DOUBLE_EQ(clamped[1].opacity, 1);
    EXPECT_DOUBLE_EQ(clamped[2].opacity, 0);
}

TEST(SvgRenderShapes, RoundedRectangles) {
    // The outline starts after the top left corner, so the x of its first move equals the
    // rectangle's x plus the corner radius in use. The numbers at 1 and 2 are the coordinates of
    // that first move.
    const auto firstMoveX = [](const char* rect) {
        const auto paths = opsOf<PathOp>(rendered(std::string("<svg>") + rect + "</svg>"));
        EXPECT_EQ(paths.size(), 1u) << rect;
        return paths.empty() ? -1.0 : paths[0].path.numbers[1];
    };
    EXPECT_DOUBLE_EQ(firstMoveX("<rect width='40' height='40' rx='5'/>"), 5);
    // A single given radius serves for both axes, and the next case limits 20 to half the width,
    // 10 / 2 = 5.
    EXPECT_DOUBLE_EQ(firstMoveX("<rect width='40' height='40' ry='6'/>"), 6);
    EXPECT_DOUBLE_EQ(firstMoveX("<rect width='10' height='40' rx='20'/>"), 5);
    EXPECT_DOUBLE_EQ(firstMoveX("<rect x='3' width='10' height='40'/>"), 3);
    const auto corners =
        opsOf<PathOp>(rendered("<svg><rect width='40' height='40' rx='5'/></svg>"));
    int cubicCount = 0;
    // Verb 3 is a cubic curve; the comparison adds 1 for each, and a rounded rectangle needs one
    // per corner.
    corners[0].path.forEachSegment(
        [&](int verb, const std::vector<double>&) { cubicCount += verb == 3; });
    EXPECT_EQ(cubicCount, 4);
}

TEST(SvgRenderShapes, GeometryTable) {
    struct Case {
        const char* element;
        int paths;
        PageRect bounds;
    };
    // Bounds are in user units, because scaling is recorded as separate transforms and never
    // worked into the path. Hence 50% is half of the view box width of 200. An odd trailing number
    // is dropped, which leaves the polygon three points but the polyline just one, too few to
    // draw. Lines have no area, so a fill alone records nothing, and numbers beyond the range of a
    // double drop the whole shape.
    const Case cases[] = {
        {"<circle cx='50' cy='50' r='10'/>", 1, {40, 40, 60, 60}},
        {"<circle r='0'/>", 0, {}},
        {"<ellipse cx='10' cy='10' rx='5' ry='2'/>", 1, {5, 8, 15, 12}},
        {"<ellipse rx='5'/>", 0, {}},
        {"<rect width='50%' height='10'/>", 1, {0, 0, 100, 10}},
        {"<rect width='10' height='-1'/>", 0, {}},
        {"<polygon points='0,0 10,0 10,10 7'/>", 1, {0, 0, 10, 10}},
        {"<polyline points='0 0 5'/>", 0, {}},
        {"<path d='M1 2 L3 4'/>", 1, {1, 2, 3, 4}},
        {"<path d='  '/>", 0, {}},
        {"<use href='#a'/>", 0, {}},
        {"<line x1='0' y1='0' x2='10' y2='0' stroke='red'/>", 1, {0, 0, 10, 0}},
        {"<line x1='0' y1='0' x2='10' y2='0' fill='red'/>", 0, {}},
        {"<rect width='1e999' height='10'/>", 0, {}},
        {"<path d='M0 0 L1e999 0'/>", 0, {}},
    };
    for (const Case& c : cases) {
        const auto paths = opsOf<PathOp>(
            rendered(std::string("<svg viewBox='0 0 200 100'>") + c.element + "</svg>"));
        // This must be fatal, because the bounds below are read from the first path.
        ASSERT_EQ(static_cast<int>(paths.size()), c.paths) << c.element;
        if (c.paths == 0) continue;
        const PageRect box = paths[0].path.bounds();
        EXPECT_NEAR(box.left, c.bounds.left, 1e-9) << c.element;
        EXPECT_NEAR(box.top, c.bounds.top, 1e-9) << c.element;
        EXPECT_NEAR(box.right, c.bounds.right, 1e-9) << c.element;
        EXPECT_NEAR(box.bottom, c.bounds.bottom, 1e-9) << c.element;
    }
    const auto line = opsOf<PathOp>(
        rendered("<svg><line x2='10' fill='red' stroke='blue' stroke-width='2'/></svg>"));
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].fill, std::nullopt);
    EXPECT_EQ(line[0].stroke, 0xFF0000FFu);
    EXPECT_DOUBLE_EQ(line[0].strokeWidth, 2);
}

TEST(SvgRenderShapes, PaintSettingsReachThePathOp) {
    const auto paths = opsOf<PathOp>(
        rendered("<svg><g fill='blue' fill-opacity='0.5' stroke='#f00' stroke-opacity='0.25'>"
                 "<path d='M0 0 L5 5 L0 5 Z' fill-rule='evenodd' stroke-dasharray='2' "
                 "stroke-linecap='round' stroke-linejoin='bevel' stroke-width='3'/>"
                 "<rect width='5' height='5' stroke-width='0'/></g></svg>"));
    ASSERT_EQ(paths.size(), 2u);
    // Opacities become rounded alpha bytes: 0.5 * 255 = 127.5 gives 0x80, and 0.25 * 255 = 63.75
    // gives 0x40. Both come from the group, as do the colours.
    EXPECT_EQ(paths[0].fill, 0x800000FFu);
    EXPECT_EQ(paths[0].stroke, 0x40FF0000u);
    EXPECT_DOUBLE_EQ(paths[0].strokeWidth, 3);
    EXPECT_EQ(paths[0].cap, StrokeCap::round);
    EXPECT_EQ(paths[0].join, StrokeJoin::bevel);
    // A dash list with an odd number of entries is repeated once to make it even, so that dashes
    // and gaps pair up.
    EXPECT_EQ(paths[0].dash, (std::vector<double>{2, 2}));
    EXPECT_TRUE(paths[0].evenOdd);
    // A stroke width of 0 drops the stroke, not the fill.
    EXPECT_EQ(paths[1].stroke, std::nullopt);
    EXPECT_EQ(paths[1].fill, 0x800000FFu);
}

TEST(SvgRenderWalk, ClipsComeBeforeOrAfterTheTransformByTheirId) {
    const std::string defs =
        "<defs><clipPath id='as-clip-1'><path d='M0 0 L10 0 L10 10 Z' "
        "transform='translate(5 5)'/></clipPath><clipPath id='mine' transform='scale(2)'>"
        "<g transform='translate(1 0)'><rect width='1' height='1'/></g></clipPath>"
        "<clipPath id='words'><text>clip</text></clipPath></defs>";
    // Every element is rendered behind the same definitions, so a change in the letters comes from
    // the element alone.
    const auto body = [&](const char* element) {
        return inner(rendered("<svg viewBox='0 0 100 100'>" + defs + element + "</svg>"));
    };
    const VectorOpList own = body(
        "<rect clip-path='url(#as-clip-1)' transform='translate(1 2)' "
        "width='3' height='3'/>");
    // Ids such as as-clip-1, which the program's own SVG writer uses, hold page coordinates, so
    // the clip is recorded before the element's transform. Clips under other ids follow the
    // standard and come after it, as shown by OTCPR below.
    EXPECT_EQ(shapeOf(own), "OCTPR");
    const ClipOp& ownClip = std::get<ClipOp>(own[1]);
    EXPECT_FALSE(ownClip.evenOdd);
    // The transform of the path inside the clip is already worked into its points: (0, 0) has
    // moved to (5, 5).
    EXPECT_DOUBLE_EQ(ownClip.path.numbers[1], 5);
    EXPECT_DOUBLE_EQ(ownClip.path.numbers[2], 5);

    const VectorOpList other = body(
        "<rect clip-path='url( #mine )' transform='translate(1 2)' "
        "width='3' height='3'/>");
    EXPECT_EQ(shapeOf(other), "OTCPR");
    // The clipPath's own transform, then the group's, then the shape's.
    const PageRect box = std::get<ClipOp>(other[2]).path.bounds();
    // The rectangle spans 0 to 1; the group moves it to 1 to 2, and the clip path's scale of 2
    // makes that 2 to 4. The blanks inside the url brackets do no harm.
    EXPECT_DOUBLE_EQ(box.left, 2);
    EXPECT_DOUBLE_EQ(box.right, 4);

    // A reference that is unknown, holds no shapes or uses another clip form is dropped, and the
    // element is drawn whole instead of vanishing.
    for (const char* unclipped : {"<rect clip-path='url(#missing)' width='3' height='3'/>",
                                  "<rect clip-path='url(#words)' width='3' height='3'/>",
                                  "<rect clip-path='inset(1px)' width='3' height='3'/>"}) {
        EXPECT_EQ(shapeOf(body(unclipped)), "OPR") << unclipped;
    }
    // The defs themselves draw nothing.
    EXPECT_EQ(shapeOf(body("")), "");
}

TEST(SvgRenderWalk, HiddenAndSkippedElements) {
    // A child can make itself visible inside a hidden group, but nothing inside display none comes
    // back. Containers for definitions draw nothing directly, whereas a link is walked like a
    // group and a switch draws both of its children rather than the first one.
    const auto paths = opsOf<PathOp>(rendered(
        "<svg><g visibility='hidden'><circle r='5' fill='red'/>"
        "<circle r='6' fill='blue' visibility='visible'/></g>"
        "<g display='none'><circle r='7' visibility='visible'/></g>"
        "<symbol><circle r='8'/></symbol><mask><circle r='8'/></mask>"
        "<pattern><circle r='8'/></pattern><linearGradient><circle r='8'/></linearGradient>"
        "<a><switch><circle r='9'/><circle r='10'/></switch></a>"
        "<circle r='11' style='display:none'/></svg>"));
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].fill, 0xFF0000FFu);
    // Circles without a centre sit at the origin, so the right edge equals the radius and tells
    // which circle was drawn.
    EXPECT_DOUBLE_EQ(paths[1].path.bounds().right, 9);
    EXPECT_DOUBLE_EQ(paths[2].path.bounds().right, 10);
}

// The walker skips an element whose display is the word none as written, as the style compares
// it: a presentation attribute padded with blanks names no display and the shape is drawn.
TEST(SvgRenderWalk, DisplayNoneIsComparedAsWritten) {
    const auto paths = opsOf<PathOp>(rendered(
        "<svg><circle r='5' display=' none'/><circle r='6' display='none '/>"
        "<circle r='7' display='none'/><g display=' none'><circle r='8'/></g>"
        "<circle r='9' style='display: none '/></svg>"));
    ASSERT_EQ(paths.size(), 3u);
    // The radii show which circles remain: 5, 6 and the 8 inside the group. The one with radius 9
    // is gone because the value of a style declaration is trimmed before the comparison.
    EXPECT_DOUBLE_EQ(paths[0].path.bounds().right, 5);
    EXPECT_DOUBLE_EQ(paths[1].path.bounds().right, 6);
    EXPECT_DOUBLE_EQ(paths[2].path.bounds().right, 8);
}

TEST(SvgRenderWalk, RootAttributesOtherThanTheAspectAreNotApplied) {
    const VectorOpList ops = rendered(
        "<svg opacity='0.2' transform='scale(9)' fill='red' viewBox='0 0 100 100'>"
        "<rect width='1' height='1'/></svg>");
    // The scale by 9 adds no fourth transform to the frame. Below, the opacity stays 1 and the
    // rectangle is black, the default, since the root's red is not inherited.
    EXPECT_EQ(shapeOf(ops), "OCTTTOPRR");
    EXPECT_DOUBLE_EQ(std::get<OpacityOp>(ops[0]).opacity, 1);
    EXPECT_EQ(opsOf<PathOp>(ops)[0].fill, 0xFF000000u);
}

TEST(SvgRenderWalk, NestedViewports) {
    const VectorOpList ops = inner(rendered(
        "<svg viewBox='0 0 100 100'><svg x='10' y='10' width='50' height='50' viewBox='0 0 10 10'>"
        "<rect width='10' height='10'/></svg><svg width='0' height='5'><rect width='1' "
        "height='1'/></svg><svg viewBox='0 0 20 10'><rect width='1' height='1'/></svg></svg>"));
    // A nested viewport opens its own opacity and then the same frame of opacity, clip and three
    // transforms as the root, which makes three restores with its rectangle. The one of zero width
    // records just its opacity and restore, and its content is skipped.
    EXPECT_EQ(shapeOf(ops),
              "OOCTTTOPRRR"
              "OR"
              "OOCTTTOPRRR");
    const auto transforms = opsOf<TransformOp>(ops);
    expectTransform(transforms[0], {1, 0, 0, 1, 10, 10}, "nested placement");
    // Fitting 10 units into 50 gives a scale of 5.
    expectTransform(transforms[1], {5, 0, 0, 5, 0, 0}, "nested scale");
    // Without its own size the nested viewport takes its view box size.
    ASSERT_EQ(transforms.size(), 6u);
    // The empty viewport adds no transforms, so the third one starts at index 3. Its size of 20 by
    // 10 equals its view box, which gives a scale of 1; filling the parent would have given 5.
    expectTransform(transforms[3], {1, 0, 0, 1, 0, 0}, "view box sized placement");
    expectTransform(transforms[4], {1, 0, 0, 1, 0, 0}, "view box sized scale");
}

TEST(SvgRenderImages, OnlyEmbeddedDataIsDrawn) {
    const std::string png = pngDataUrl(100, 50);
    // Remote addresses and local files are left out, and so is the image with zero width. That
    // leaves two forms of the real PNG and one with unreadable data.
    const auto images = opsOf<ImageOp>(
        rendered("<svg viewBox='0 0 100 100'>"
                 "<image href='https://example.com/a.png' width='100' height='100'/>"
                 "<image xlink:href='file:///etc/passwd' width='100' height='100'/>"
                 "<image href='" +
                 png +
                 "' width='100' height='100'/>"
                 "<image xlink:href='" +
                 png +
                 "' width='100' height='100' preserveAspectRatio='none'/>"
                 "<image href='" +
                 png +
                 "' width='0' height='100'/>"
                 "<image href='data:image/png;base64,AAAA' x='1' width='10' height='20'/></svg>"));
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].key, png);
    // The rectangle is given as x, y, width and height. The 100 by 50 image keeps its proportions
    // and is centred with 25 above; with aspect none it fills the square.
    EXPECT_EQ(images[0].rect, (drawing_export::PdVecRect{0, 25, 100, 50}));
    EXPECT_EQ(images[1].rect, (drawing_export::PdVecRect{0, 0, 100, 100}));
    // A size that cannot be read stretches the image over its rectangle.
    EXPECT_EQ(images[2].rect, (drawing_export::PdVecRect{1, 0, 10, 20}));
}

TEST(SvgRenderImages, EmbeddedSvgIsDrawnAsVectors) {
    const std::string inner =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><circle cx='5' cy='5' "
        "r='5' fill='green'/></svg>";
    const std::string url =
        "data:image/svg+xml;base64," + QByteArray::fromStdString(inner).toBase64().toStdString();
    const VectorOpList ops = rendered("<svg viewBox='0 0 100 100'><image href='" + url +
                                      "' x='10' y='10' width='20' "
                                      "height='40'/></svg>");
    const auto paths = opsOf<PathOp>(ops);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].fill, 0xFF008000u);
    EXPECT_TRUE(opsOf<ImageOp>(ops).empty());
    // The inner picture is fitted into (10, 10, 30, 50) by its own view box: scale 2, centred.
    const auto transforms = opsOf<TransformOp>(ops);
    // The first three transforms belong to the outer root. The inner picture scales by min(20 /
    // 10, 40 / 10) = 2 to 20 by 20, so its top is 10 + (40 - 20) / 2 = 20.
    ASSERT_EQ(transforms.size(), 6u);
    expectTransform(transforms[3], {1, 0, 0, 1, 10, 20}, "inner placement");
    expectTransform(transforms[4], {2, 0, 0, 2, 0, 0}, "inner scale");
}

TEST(SvgRenderImages, SelfEmbeddingIsBounded) {
    // Each level holds the one below as a data URL: drawing stops at the embedding bound.
    std::string markup = "<svg><rect width='1' height='1'/></svg>";
    // Three more levels are built than may be drawn, so the bound and not the data ends the
    // drawing.
    for (int level = 0; level < kSvgMaxEmbeddingDepth + 3; ++level) {
        markup =
            "<svg><rect width='1' height='1'/><image width='1' height='1' href='"
            "data:image/svg+xml;base64," +
            QByteArray::fromStdString(markup).toBase64().toStdString() + "'/></svg>";
    }
    const auto paths = opsOf<PathOp>(rendered(markup));
    // Each drawn level adds one rectangle: one for the outer document and one for each permitted
    // embedding.
    EXPECT_EQ(static_cast<int>(paths.size()), kSvgMaxEmbeddingDepth + 1);
}

TEST(SvgDocumentCache, ReusesParsesAndEmptiesWhenFull) {
    // The cache is shared with other tests, so the counts below hold only from an empty start.
    clearSvgDocumentCache();
    const std::string source = "<svg width='3' height='4'/>";
    const SvgDocumentHandle first = svgDocumentCached(source);
    ASSERT_TRUE(first);
    // Equal handles show that the second call gave back the same document instead of parsing
    // again.
    EXPECT_EQ(svgDocumentCached(source), first);
    EXPECT_FALSE(svgDocumentCached("<html/>"));
    // The refused markup takes an entry as well, so a bad source is not parsed anew on each
    // request.
    EXPECT_EQ(svgDocumentCacheSize(), 2u);
    const std::string url = "data:image/svg+xml;utf8,%3Csvg%20width%3D%227%22%2F%3E";
    const SvgDocumentHandle fromUrl = svgDocumentCached(url);
    ASSERT_TRUE(fromUrl);
    EXPECT_DOUBLE_EQ(fromUrl->width, 7);
    // Widths from 100 upwards give texts not used before, so each pass adds an entry and the loop
    // ends.
    for (int i = 0; svgDocumentCacheSize() < 65; ++i) {
        svgDocumentCached("<svg width='" + std::to_string(i + 100) + "'/>");
    }
    EXPECT_EQ(svgDocumentCacheSize(), 65u);
    // With 65 entries held, another new source first empties the whole cache and then becomes its
    // single entry.
    svgDocumentCached("<svg width='1'/>");
    EXPECT_EQ(svgDocumentCacheSize(), 1u);
    clearSvgDocumentCache();
}

TEST(SvgHostileDocuments, RenderStaysBalancedAndBounded) {
    std::string deep = "<svg>";
    // The groups are never closed, so the reader has to cope with a hundred thousand open elements
    // at the end of the text. The rendering helper also checks that no group stays open in the
    // list.
    for (int i = 0; i < 100000; ++i) deep += "<g opacity='0.9'>";
    deep += "<rect width='1' height='1'/>";
    const VectorOpList ops = rendered(deep);
    EXPECT_EQ(opsOf<PathOp>(ops).size(), 1u);

    // Numbers past the range of a double never reach the display list as infinities.
    const VectorOpList huge = rendered(
        "<svg viewBox='0 0 1e999 10'><g transform='scale(1e999)'><rect width='1' height='1'/></g>"
        "<text x='1e999'>far</text><circle r='1e400'/><image href='" +
        pngDataUrl(1, 1) + "' width='1e999' height='5'/></svg>");
    for (const auto& t : opsOf<TransformOp>(huge)) {
        EXPECT_TRUE(std::isfinite(t.a) && std::isfinite(t.d) && std::isfinite(t.e) &&
                    std::isfinite(t.f));
    }
    EXPECT_TRUE(opsOf<PathOp>(huge).empty());
    EXPECT_TRUE(opsOf<TextOp>(huge).empty());
    EXPECT_TRUE(opsOf<ImageOp>(huge).empty());
}

}  // namespace
}  // namespace quillmark
