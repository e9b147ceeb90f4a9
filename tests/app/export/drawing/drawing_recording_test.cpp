// Page recordings for the native PDF writer: the exact op list every call writes, the texts and
// images beside it, colours as ARGB numbers, the path builders and recorded vector paths.
#include "export/drawing/drawing_recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "export/drawing/vector_path.h"

using namespace quillmark;

namespace {

// A recording is one flat list of doubles in which each operation is a code followed by its
// operands, and these tests compare that list number by number. PathOps builds path numbers with
// codes 11 to 15. addPath puts them behind a 10 and appends the fill (17) and then the stroke
// (16). Texts and images are kept in lists of their own, and the op list refers to them by index.
// VectorPath has its own verbs, which pathOpsOf translates into the path codes. Since nothing
// separates the operations, one operand too many or too few would shift everything a reader takes
// in after it.
constexpr double red = 4294901760.0;   // opaque red, 0xFFFF0000
constexpr double blue = 4278190335.0;  // opaque blue, 0xFF0000FF

// Contributes 11, 0, 0, 12, 10, 0 to each row that uses it, so whatever follows those numbers
// comes from the paint arguments.
PathOps segment() {
    PathOps path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    return path;
}

struct OpsCase {
    const char* name;
    std::function<void(DrawingRecording&)> draw;
    std::vector<double> expected;
};

TEST(DrawingRecordingOps, EveryCallWritesItsCodeAndOperandsInOrder) {
    const OpsCase cases[] = {
        {"empty path with fill and stroke writes nothing",
         [](DrawingRecording& r) {
             // Nothing at all is written for an empty path, not even the leading 10 or the paint
             // operations.
             r.addPath(PathOps::allocate(), 0xFFFF0000u, true, 0xFF0000FFu);
         },
         {}},
        {"geometry only",
         [](DrawingRecording& r) { r.addPath(segment()); },
         {10, 11, 0, 0, 12, 10, 0}},
        {"fill non-zero",
         [](DrawingRecording& r) { r.addPath(segment(), 0xFFFF0000u); },
         {10, 11, 0, 0, 12, 10, 0, 17, red, 0}},
        {"fill even-odd",
         [](DrawingRecording& r) { r.addPath(segment(), 0xFFFF0000u, true); },
         {10, 11, 0, 0, 12, 10, 0, 17, red, 1}},
        {"stroke with defaults",
         [](DrawingRecording& r) { r.addPath(segment(), std::nullopt, false, 0xFF0000FFu); },
         {10, 11, 0, 0, 12, 10, 0, 16, blue, 1, 0, 0, 0}},
        {"a single dash entry is no dashing",
         [](DrawingRecording& r) {
             // The stroke operands are colour, width, cap, join, dash count and then the dashes. A
             // lone entry is dropped, so the count is 0 and no dash follows.
             r.addPath(segment(), std::nullopt, false, 0xFF0000FFu, 2, StrokeCap::butt,
                       StrokeJoin::miter, {4});
         },
         {10, 11, 0, 0, 12, 10, 0, 16, blue, 2, 0, 0, 0}},
        {"an odd dash count is written as given",
         [](DrawingRecording& r) {
             // The count 3 precedes the dashes 4, 2, 1; the list is not doubled to make it even.
             // Round cap is written as 1 and bevel join as 2.
             r.addPath(segment(), std::nullopt, false, 0xFF0000FFu, 2, StrokeCap::round,
                       StrokeJoin::bevel, {4, 2, 1});
         },
         {10, 11, 0, 0, 12, 10, 0, 16, blue, 2, 1, 2, 3, 4, 2, 1}},
        {"fill comes before stroke",
         [](DrawingRecording& r) {
             // Painting the fill first keeps it from covering the inner half of the stroke.
             r.addPath(segment(), 0xFFFF0000u, false, 0xFF0000FFu, 0.5, StrokeCap::square,
                       StrokeJoin::round, {3, 2});
         },
         {10, 11, 0, 0, 12, 10, 0, 17, red, 0, 16, blue, 0.5, 2, 1, 2, 3, 2}},
        {"stroked line",
         [](DrawingRecording& r) {
             // There is no join argument here, and the join operand is written as 0. The two dash
             // lengths follow their count of 2.
             r.addStrokedLine({1, 2}, {3, 4}, 0xFF0000FFu, 0.6, StrokeCap::round, {2, 2});
         },
         {10, 11, 1, 2, 12, 3, 4, 16, blue, 0.6, 1, 0, 2, 2, 2}},
        {"save, clip, restore",
         [](DrawingRecording& r) {
             r.save();
             r.clipRect({1, 2, 3, 4});
             r.restore();
         },
         {1, 4, 1, 2, 3, 4, 2}},
        {"concat", [](DrawingRecording& r) { r.concat(1, 2, 3, 4, 5, 6); }, {3, 1, 2, 3, 4, 5, 6}},
        {"scale one factor", [](DrawingRecording& r) { r.scale(2); }, {3, 2, 0, 0, 2, 0, 0}},
        {"scale two factors", [](DrawingRecording& r) { r.scale(2, 3); }, {3, 2, 0, 0, 3, 0, 0}},
        {"translate",
         [](DrawingRecording& r) { r.translate(297.6378, -4); },
         {3, 1, 0, 0, 1, 297.6378, -4}},
        {"rotate by nothing", [](DrawingRecording& r) { r.rotate(0); }, {3, 1, 0, -0.0, 1, 0, 0}},
    };
    for (const OpsCase& c : cases) {
        // Every row gets its own recording, so the expected list starts at the first operation and
        // no strings carry over.
        DrawingRecording recording = createDrawingRecording(595.2756, 841.8898);
        c.draw(recording);
        // Exact comparison works because the operands pass through unchanged. Negative zero equals
        // zero for doubles, so the sign written in the "rotate by nothing" row is not tested.
        EXPECT_EQ(recording.ops(), c.expected) << c.name;
        EXPECT_TRUE(recording.strings().empty()) << c.name;
    }
}

TEST(DrawingRecordingOps, RotationIsAConcatOfCosineAndSine) {
    DrawingRecording recording(100, 100);
    // The operands are cos, sin, -sin, cos and a zero offset. At -45 degrees the sine is -h, which
    // gives h, -h, h, h.
    recording.rotate(-std::numbers::pi / 4);
    ASSERT_EQ(recording.ops().size(), 7u);
    const double h = std::sqrt(0.5);
    const double expected[] = {3, h, -h, h, h, 0, 0};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(recording.ops()[i], expected[i], 1e-15) << i;
}

TEST(DrawingRecordingText, EachTextIsANewStringAndTenNumbers) {
    DrawingRecording recording(100, 100);
    // The arguments give the colour before the size, but the operation stores the size first:
    // code, string index, x, y, size, colour, font, alignment and two last operands that are 0
    // when left out.
    recording.addText("A", {5, 6}, 0xFFFF0000u, 12);
    recording.addText("A", {7, 8}, 0x800F172Au, 9.5, PdfTextFont::bold, PdfTextAlign::centre,
                      0xFFFFFFFFu, 2);
    // Equal texts are not shared; the second "A" gets index 1, so every text operation has a
    // string of its own.
    EXPECT_EQ(recording.strings(), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(recording.ops(), (std::vector<double>{20, 0,   5,
                                                    6,  12,  red,
                                                    0,  0,   0,
                                                    0,  //
                                                    20, 1,   7,
                                                    8,  9.5, double{0x800F172Au},
                                                    1,  1,   4294967295.0,
                                                    2}));
}

TEST(DrawingRecordingText, AlignmentAndFontCodes) {
    const std::pair<PdfTextAlign, double> aligns[] = {
        {PdfTextAlign::left, 0},   {PdfTextAlign::start, 0}, {PdfTextAlign::justify, 0},
        {PdfTextAlign::centre, 1}, {PdfTextAlign::right, 2}, {PdfTextAlign::end, 2},
    };
    // Positions 6 and 7 of a text operation hold the font and the alignment. Only three alignment
    // codes exist: start and justify fall back to left (0), and end is written as right (2).
    for (const auto& [align, code] : aligns) {
        DrawingRecording recording(10, 10);
        recording.addText("x", {0, 0}, 0, 1, PdfTextFont::symbols, align);
        EXPECT_EQ(recording.ops()[6], 2) << "symbol font";
        EXPECT_EQ(recording.ops()[7], code) << static_cast<int>(align);
    }
}

TEST(DrawingRecordingImages, EachImageIsANewEntryDrawnWhole) {
    DrawingRecording recording(10, 10);
    // Four bytes are no complete picture, so this also shows that adding an image stores the bytes
    // without decoding them.
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    recording.addImage(png, {1, 2, 3, 4});
    recording.addImage(png, {5, 6, 7, 8});
    EXPECT_EQ(recording.images().size(), 2u);
    EXPECT_EQ(recording.images()[1], png);
    // Each image takes six numbers: the code 30, its index in the image list and the four
    // rectangle values.
    EXPECT_EQ(recording.ops(), (std::vector<double>{30, 0, 1, 2, 3, 4, 30, 1, 5, 6, 7, 8}));
}

TEST(ArgbColours, ComponentsAreRoundedToEightBitsAndPacked) {
    struct Case {
        double a, r, g, b;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 0xFFFF0000u},
        {0.5, 0, 0, 0, 0x80000000u},  // 127.5 rounds up
        {13.0 / 255, 0x1E / 255.0, 0x29 / 255.0, 0x3B / 255.0, 0x0D1E293Bu},
        {2, -1, 0.2, 1, 0xFF0033FFu},          // out of range is clamped
        {std::nan(""), 1, 1, 1, 0x00FFFFFFu},  // NaN counts as 0
    };
    // In the third row 13/255 comes back as 0x0D, so 8-bit components survive the trip through
    // fractions. In the fourth, 0.2 * 255 is 51, or 0x33.
    for (const Case& c : cases) {
        EXPECT_EQ(colourToArgb(c.a, c.r, c.g, c.b), c.expected) << std::hex << c.expected;
    }
    DrawingRecording recording(10, 10);
    PathOps dot;
    dot.moveTo(0, 0);
    recording.addPath(dot, colourToArgb(1, 1, 0, 0));
    // The list is 10, 11, 0, 0, 17, colour, so index 5 is the fill colour. A path with a single
    // move does not count as empty. A double holds any 32-bit number exactly.
    EXPECT_EQ(recording.ops()[5], 4294901760.0);
}

TEST(PathBuilders, PointsRectanglesAndCircles) {
    struct Case {
        const char* name;
        std::function<void(PathOps&)> build;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"no points, even closed", [](PathOps& p) { p.addPoints({}, true); }, {}},
        {"one point closed",
         [](PathOps& p) {
             // Closing is still recorded for a single point, giving a move and a close with no
             // line between them.
             p.addPoints({{3, 4}}, true);
         },
         {11, 3, 4, 15}},
        {"open polyline",
         [](PathOps& p) {
             p.addPoints({{0, 0}, {1, 2}, {3, 4}});
         },
         {11, 0, 0, 12, 1, 2, 12, 3, 4}},
        {"rectangle",
         [](PathOps& p) {
             // The rectangle is given by its edges, not by a size. It starts at the first corner,
             // walks along the top and ends with a close, so no fourth line is written.
             p.addRect({0, 0, 10, 5});
         },
         {11, 0, 0, 12, 10, 0, 12, 10, 5, 12, 0, 5, 15}},
        {"quad and cubic",
         [](PathOps& p) {
             // A curve may come first: the builder inserts no move in front of it.
             p.quadTo(1, 2, 3, 4);
             p.cubicTo(1, 2, 3, 4, 5, 6);
             p.closePath();
         },
         {13, 1, 2, 3, 4, 14, 1, 2, 3, 4, 5, 6, 15}},
    };
    for (const Case& c : cases) {
        PathOps path;
        c.build(path);
        EXPECT_EQ(path.numbers(), c.expected) << c.name;
        EXPECT_EQ(path.isEmpty(), c.expected.empty()) << c.name;
    }

    PathOps circle;
    circle.addCircle({0, 0}, 10);
    // The handle length for a quarter circle drawn as one cubic, about 0.5523 times the radius,
    // here for radius 10.
    const double k = 5.522847498;
    const std::vector<double> expected{11, 10,  0,                        //
                                       14, 10,  k,   k,   10,  0,   10,   // to the bottom
                                       14, -k,  10,  -10, k,   -10, 0,    // to the left
                                       14, -10, -k,  -k,  -10, 0,   -10,  // to the top
                                       14, k,   -10, 10,  -k,  10,  0,    // back to the start
                                       15};
    // One move (3 numbers), four cubics (7 each) and a close make 32. The length is asserted first
    // because the loop indexes both lists.
    ASSERT_EQ(circle.numbers().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(circle.numbers()[i], expected[i], 1e-12) << i;
    }
}

TEST(VectorPaths, SegmentsWalkByVerb) {
    // Verbs 0 and 1 take two numbers, 2 takes four, 3 takes six and 4 takes none. An unknown verb
    // consumes only itself, so the 1 after the 9 is read as the next verb.
    VectorPath path{{0, 1, 2,              //
                     1, 3, 4,              //
                     2, 5, 6, 7, 8,        //
                     3, 1, 2, 3, 4, 5, 6,  //
                     4,                    //
                     9,                    // unknown verb: no numbers
                     1, 7}};               // cut short
    std::vector<std::pair<int, std::vector<double>>> seen;
    path.forEachSegment(
        [&](int verb, const std::vector<double>& numbers) { seen.emplace_back(verb, numbers); });
    const std::vector<std::pair<int, std::vector<double>>> expected{
        {0, {1, 2}}, {1, {3, 4}}, {2, {5, 6, 7, 8}}, {3, {1, 2, 3, 4, 5, 6}},
        {4, {}},     {9, {}},     {1, {7}}};
    // The truncated last segment is still reported, with the one number it has; the walk neither
    // drops it nor reads past the end.
    EXPECT_EQ(seen, expected);

    // As path ops: every verb that is not 0 to 3 closes; a short segment is padded with 0.
    EXPECT_EQ(pathOpsOf(path).numbers(),
              (std::vector<double>{11, 1, 2, 12, 3, 4, 13, 5,  6,  7, 8, 14,
                                   1,  2, 3, 4,  5, 6, 15, 15, 12, 7, 0}));
}

TEST(VectorPaths, BoundsIncludeControlPoints) {
    // Expected rectangles are left, top, right, bottom. In the quad row the curve itself only
    // reaches y = -2.5, but the control point puts the top at -5. The cubic likewise peaks at 6
    // and reports 8.
    struct Case {
        const char* name;
        std::vector<double> numbers;
        PageRect expected;
    };
    const Case cases[] = {
        {"empty", {}, {0, 0, 0, 0}},
        {"only closes", {4, 4, 4}, {0, 0, 0, 0}},
        {"quad", {0, 0, 0, 2, 10, -5, 20, 0}, {0, -5, 20, 0}},
        {"cubic control polygon", {0, 0, 0, 3, -2, 8, 12, 8, 10, 0}, {-2, 0, 12, 8}},
    };
    for (const Case& c : cases) {
        // Paths without any point must give the zero rectangle, not leftover starting values of a
        // minimum and maximum search.
        EXPECT_EQ(VectorPath{c.numbers}.bounds(), c.expected) << c.name;
    }
}

}  // namespace
