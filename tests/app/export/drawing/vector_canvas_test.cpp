/*
 * Checks the path builders, the canvas that collects drawing operations, and the fold that turns
 * such a list into a recording. The builders append verbs and coordinates to one flat list of
 * numbers, and VectorCanvas stores paths, text, images, clips, transforms and group marks in call
 * order. Calling finish closes the open groups and hands the list over, leaving the canvas empty.
 * The fold is tested by comparison: recordCanvas fills one recording, direct calls fill a second,
 * and their operations must be equal.
 */
#include <gtest/gtest.h>

#include <variant>

#include "export/drawing/pd_vector_canvas.h"
#include "export/drawing/vector_fold.h"

namespace quillmark::drawing_export {
namespace {

// Leaves out the coordinates, so a test can compare the structure of a path without its geometry.
std::vector<int> verbsOf(const VectorPath& path) {
    std::vector<int> verbs;
    path.forEachSegment([&](int verb, const std::vector<double>&) { verbs.push_back(verb); });
    return verbs;
}

TEST(VectorPathBuilders, RectRunsClockwiseFromTopLeftAndCloses) {
    const VectorPath path = vpath::rectPath({10, 20, 30, 40});
    // Each verb stands in front of its own coordinates: 0 and 1 take one point, 4 takes none. The
    // far corner is 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(path.numbers, (std::vector<double>{0, 10, 20, 1, 40, 20, 1, 40, 60, 1, 10, 60, 4}));
}

TEST(VectorPathBuilders, RoundedRectClampsTheRadiusAndFallsBackToAPlainRect) {
    VectorPath rounded;
    vpath::addRoundedRect(rounded, {0, 0, 100, 20}, 50);
    // The radius is limited to half the shorter side: the top edge starts 10 in.
    ASSERT_GE(rounded.numbers.size(), 3u);
    EXPECT_DOUBLE_EQ(rounded.numbers[1], 10);
    // Four sides and four corner curves. At radius 10 the short sides have a length of 20 - 2 x 10
    // = 0, yet their line verbs are still written.
    EXPECT_EQ(verbsOf(rounded), (std::vector<int>{0, 1, 3, 1, 3, 1, 3, 1, 3, 4}));

    VectorPath square;
    vpath::addRoundedRect(square, {0, 0, 100, 20}, 0);
    EXPECT_EQ(square.numbers, vpath::rectPath({0, 0, 100, 20}).numbers);
}

TEST(VectorPathBuilders, OvalStartsRightAndTurnsThroughTheBottomFirst) {
    VectorPath oval;
    vpath::addCircle(oval, {50, 40}, 10);
    EXPECT_EQ(verbsOf(oval), (std::vector<int>{0, 3, 3, 3, 3, 4}));
    // Index 0 is the verb, so indexes 1 and 2 are the starting point: 50 + 10 = 60, at the height
    // of the centre.
    EXPECT_DOUBLE_EQ(oval.numbers[1], 60);
    EXPECT_DOUBLE_EQ(oval.numbers[2], 40);
    // End of the first quarter: the bottom point (y grows downwards on the page).
    EXPECT_DOUBLE_EQ(oval.numbers[8], 50);
    // The first curve has its verb at index 3 and six coordinates at 4 to 9, of which the last two
    // are its end point: 50 and 40 + 10.
    EXPECT_DOUBLE_EQ(oval.numbers[9], 50);
}

TEST(VectorPathBuilders, PolylineOfNothingAddsNothing) {
    VectorPath path;
    // Without a first point there is nothing to start from, so not even a start verb is written.
    vpath::addPolyline(path, {});
    EXPECT_TRUE(path.numbers.empty());
    vpath::addPolyline(path, {{0, 0}, {5, 0}, {5, 5}}, true);
    EXPECT_EQ(verbsOf(path), (std::vector<int>{0, 1, 1, 4}));
}

TEST(VectorCanvasRules, DrawCallsWithNothingToShowAppendNothing) {
    VectorCanvas canvas;
    canvas.drawPath(VectorPath{}, 0xFF000000u, std::nullopt);
    // A path needs a fill or a stroke colour to be kept; the stroke alone is enough in the call
    // further down.
    canvas.drawPath(vpath::rectPath({0, 0, 1, 1}), std::nullopt, std::nullopt);
    canvas.drawText("", 0xFF000000u, PdTextAlign::left, 0, 0, 12);
    canvas.drawText("a", 0xFF000000u, PdTextAlign::left, 0, 0, 0);
    EXPECT_TRUE(canvas.ops().empty());
    canvas.drawPath(vpath::rectPath({0, 0, 1, 1}), std::nullopt, 0xFF112233u, 2);
    canvas.drawText("a", 0xFF000000u, PdTextAlign::right, 0, 0, 12);
    EXPECT_EQ(canvas.ops().size(), 2u);
}

TEST(VectorCanvasRules, MiddleTextMovesTheBaselineByItsShareOfTheSize) {
    VectorCanvas canvas;
    // The middle is at 100 and the size is 20, so the baseline lies 0.2375 x 20 = 4.75 below it,
    // at 104.75. The call takes no alignment and sets centre itself.
    canvas.drawTextMiddle("৫", 0xFF000000u, true, 10, 100, 20);
    ASSERT_EQ(canvas.ops().size(), 1u);
    const auto& text = std::get<TextOp>(canvas.ops()[0]);
    EXPECT_DOUBLE_EQ(text.y, 100 + 0.2375 * 20);
    EXPECT_EQ(text.align, PdTextAlign::centre);
    EXPECT_TRUE(text.bold);
}

TEST(VectorCanvasRules, GroupsAreAlwaysBalancedAndExtraPopsAreIgnored) {
    VectorCanvas canvas;
    canvas.popGroup();
    EXPECT_TRUE(canvas.ops().empty());
    canvas.pushOpacity(0.5);
    canvas.pushOpacity();
    // A transform is stored as an operation but opens no group, so the next pop closes the second
    // opacity group and the depth goes from 2 to 1.
    canvas.translate(3, 4);
    canvas.popGroup();
    EXPECT_EQ(canvas.depth(), 1);
    // One group is still open, and finish adds the missing restore: two opacities, the transform,
    // the restore of the pop and this one make five.
    const VectorOpList ops = canvas.finish();
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_DOUBLE_EQ(std::get<OpacityOp>(ops[0]).opacity, 0.5);
    EXPECT_EQ(std::get<TransformOp>(ops[2]), (TransformOp{1, 0, 0, 1, 3, 4}));
    EXPECT_TRUE(std::holds_alternative<RestoreOp>(ops[3]));
    EXPECT_TRUE(std::holds_alternative<RestoreOp>(ops[4]));
    EXPECT_EQ(canvas.depth(), 0);
    EXPECT_TRUE(canvas.ops().empty());
}

TEST(VectorCanvasRules, AppendedOpsKeepTheirOrder) {
    VectorCanvas inner;
    inner.scale(2);
    inner.drawImage("data:image/png;base64,AA==", {1, 2, 3, 4});
    const VectorOpList picture = inner.finish();
    VectorCanvas page;
    page.clipRect({0, 0, 10, 10});
    // The operations are added behind the clip with no group around them. No restore follows the
    // scale, so a caller who wants it to end with the picture has to open a group first.
    page.appendOps(picture);
    ASSERT_EQ(page.ops().size(), 3u);
    EXPECT_TRUE(std::holds_alternative<ClipOp>(page.ops()[0]));
    EXPECT_EQ(std::get<TransformOp>(page.ops()[1]), (TransformOp{2, 0, 0, 2, 0, 0}));
    EXPECT_EQ(std::get<ImageOp>(page.ops()[2]).rect, (PdVecRect{1, 2, 3, 4}));
}

// What the fold hands the writer for strokes and halos: a stroke of no width (or less) is left
// out, a halo colour travels with its own width, faded like every colour of its group.
TEST(VectorCanvasFold, StrokesOfNoWidthAreLeftOutAndHalosKeepTheirWidth) {
    const VectorPath square = vpath::rectPath({0, 0, 10, 10});
    const PathOps geometry = pathOpsOf(square);
    const struct {
        std::optional<ArgbColour> fill;
        double width;
        bool stroked;
    } cases[] = {
        {std::nullopt, 0, false},  {std::nullopt, -1, false}, {0xFF0000FFu, 0, false},
        {std::nullopt, 0.5, true}, {0xFF0000FFu, 2, true},
    };
    // The stroke colour is set in each case, so the width alone decides whether the stroke is
    // recorded. A fill is kept even when the stroke beside it is dropped.
    for (const auto& c : cases) {
        PathOp op;
        op.path = square;
        op.fill = c.fill;
        op.stroke = 0xFFFF0000u;
        op.strokeWidth = c.width;
        DrawingRecording got = createDrawingRecording(100, 100);
        recordCanvas(got, VectorOpList{op});
        DrawingRecording want = createDrawingRecording(100, 100);
        want.addPath(geometry, c.fill, false,
                     c.stroked ? std::optional<ArgbColour>(0xFFFF0000u) : std::nullopt, c.width);
        EXPECT_EQ(got.ops(), want.ops()) << "width " << c.width;
    }

    TextOp text;
    text.text = "A";
    text.size = 12;
    text.colour = 0xFF000000u;
    text.halo = 0xFFFFFFFFu;
    // Unlike a stroke, a halo of width 0 is not dropped: its colour and the 0 both reach the
    // recording.
    text.haloWidth = 0;
    TextOp wide = text;
    wide.haloWidth = 2;
    DrawingRecording got = createDrawingRecording(100, 100);
    // The opacity opens a group, recorded as a plain save, and is worked into the colours instead:
    // 255 x 0.5 = 127.5 becomes 0x80 in the alpha of both text and halo.
    recordCanvas(got, VectorOpList{OpacityOp{0.5}, text, wide, RestoreOp{}});
    DrawingRecording want = createDrawingRecording(100, 100);
    want.save();
    want.addText("A", PagePoint{0, 0}, 0x80000000u, 12, PdfTextFont::regular, PdfTextAlign::left,
                 0x80FFFFFFu, 0);
    want.addText("A", PagePoint{0, 0}, 0x80000000u, 12, PdfTextFont::regular, PdfTextAlign::left,
                 0x80FFFFFFu, 2);
    want.restore();
    EXPECT_EQ(got.ops(), want.ops());
}

}  // namespace
}  // namespace quillmark::drawing_export
