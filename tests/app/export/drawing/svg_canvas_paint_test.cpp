// What the SVG canvas writes for shapes, paints and text: the path data of rectangles, rounded
// rectangles, arcs and flattened paths, the paint attributes, and the text elements.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "export/drawing/svg_canvas.h"

using namespace quillmark::drawing_export;

namespace {

// The end of an element written with an untouched transform and full alpha. Comparing whole
// elements with it also fixes the order of the attributes and shows that no state leaked in.
constexpr const char* kIdentity = "transform=\"matrix(1 0 0 1 0 0)\" opacity=\"1\"";

// Uses EXPECT because the fatal ASSERT macros need a function that returns void. After a failed
// count the test therefore goes on, and an empty body must give an empty string, since front() on
// an empty vector is undefined.
std::string only(const SvgCanvasRecorder& recorder) {
    EXPECT_EQ(recorder.body.size(), 1u);
    return recorder.body.empty() ? std::string() : recorder.body.front();
}

// Returns the path data between the quotes, or an empty string when there is none. The first match
// of the three characters wins, so it relies on the path data standing ahead of any attribute
// whose name ends in d.
std::string dOf(const std::string& element) {
    const auto start = element.find("d=\"");
    if (start == std::string::npos) return {};
    const auto end = element.find('"', start + 3);
    return element.substr(start + 3, end - start - 3);
}

}  // namespace

TEST(SvgCanvasPaintTest, AFilledRectangleIsOnePathWithTheFillColour) {
    SvgCanvasRecorder recorder(100, 100);
    SvgCanvas canvas(recorder);
    // The rectangle is given by two corners, so its size is 40 - 10 = 30 by 60 - 20 = 40, and the
    // path holds these as relative moves. A paint made from a colour alone fills.
    canvas.drawRect(QRectF(QPointF(10, 20), QPointF(40, 60)), SvgPaint{QColor(255, 0, 0)});
    EXPECT_EQ(only(recorder), std::string("<path d=\"M 10 20 h 30 v 40 h -30 Z\" fill=\"#ff0000\" "
                                          "stroke=\"none\" ") +
                                  kIdentity + "/>");
    // An empty stack shows that the saves made while drawing were matched by restores.
    EXPECT_TRUE(recorder.stateStack.empty());
}

// The second paint field asks for a fill, which a line ignores: fill is none and the colour goes
// to the stroke. Width, cap and join still apply.
TEST(SvgCanvasPaintTest, ALineIsStrokedWhateverThePaintSays) {
    SvgCanvasRecorder recorder(100, 100);
    SvgCanvas canvas(recorder);
    canvas.drawLine(QPointF(0, 0), QPointF(10, 0),
                    SvgPaint{QColor(0, 0, 0), true, 2, Qt::RoundCap, Qt::MiterJoin});
    EXPECT_EQ(only(recorder),
              std::string("<path d=\"M 0 0 L 10 0\" fill=\"none\" stroke=\"#000000\" "
                          "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"miter\" ") +
                  kIdentity + "/>");
}

// Compares a part of the element per case, so a case fails just for the setting it names. In the
// rounding case, 0.5 * 255 = 127.5 becomes 128, written as 80 in hex.
TEST(SvgCanvasPaintTest, PaintSettingsBecomeStrokeAttributes) {
    struct Case {
        const char* name;
        SvgPaint paint;
        const char* expected;  // a part of the element
    };
    const Case cases[] = {
        {"no width writes 1", {QColor(0, 0, 0), false, 0}, "stroke-width=\"1\""},
        {"a negative width writes 1", {QColor(0, 0, 0), false, -3}, "stroke-width=\"1\""},
        {"square cap, bevel join",
         {QColor(0, 0, 0), false, 1.5, Qt::SquareCap, Qt::BevelJoin},
         "stroke-width=\"1.5\" stroke-linecap=\"square\" stroke-linejoin=\"bevel\""},
        {"round join", {QColor(0, 0, 0), false, 1, Qt::FlatCap, Qt::RoundJoin},
         "stroke-linecap=\"butt\" stroke-linejoin=\"round\""},
        {"half-way channels round up", {QColor::fromRgbF(1, 0.5, 0), false}, "stroke=\"#ff8000\""},
        {"alpha goes to the opacity, not the colour",
         {QColor::fromRgbF(0, 0, 1, 0.5), false},
         "stroke=\"#0000ff\" stroke-width=\"1\" stroke-linecap=\"butt\" "
         "stroke-linejoin=\"miter\" transform=\"matrix(1 0 0 1 0 0)\" opacity=\"0.5\""},
    };
    for (const Case& c : cases) {
        // Each case needs a new recorder, because the helper that reads the element expects a
        // single one in the body.
        SvgCanvasRecorder recorder(100, 100);
        recorder.globalAlpha = 1;
        SvgCanvas canvas(recorder);
        canvas.drawRect(QRectF(0, 0, 10, 10), c.paint);
        EXPECT_NE(only(recorder).find(c.expected), std::string::npos)
            << c.name << ": " << only(recorder);
        // The paint's alpha reaches the opacity attribute but must not stay behind in the
        // recorder, or later shapes would fade too.
        EXPECT_DOUBLE_EQ(recorder.globalAlpha, 1.0) << c.name;
    }
}

TEST(SvgCanvasPaintTest, RoundedRectanglesKeepTheirCornersWithinHalfASide) {
    SvgCanvasRecorder recorder(200, 200);
    recorder.roundRect(0, 0, 100, 50, 10);
    EXPECT_EQ(recorder.path.back(),
              "M 10 0 H 90 Q 100 0 100 10 V 40 Q 100 50 90 50 H 10 Q 0 50 0 40 V 10 Q 0 0 10 0 Z");
    recorder.beginPath();
    // The sign of the radius is dropped and the result is held to half the shorter side: -40
    // becomes 40, then 50 / 2 = 25. The top edge thus runs from x = 25 to 100 - 25 = 75.
    recorder.roundRect(0, 0, 100, 50, -40);
    EXPECT_EQ(recorder.path.back().substr(0, 12), "M 25 0 H 75 ");

    SvgCanvas canvas(recorder);
    recorder.beginPath();
    // Four equal corners take the same route as a plain rounded rectangle, with the same limit of
    // 25, so the curves stay in the path data.
    canvas.drawRoundRect(QRectF(0, 0, 100, 50), {QPointF(40, 40), QPointF(40, 40),
                                                 QPointF(40, 40), QPointF(40, 40)},
                         SvgPaint{QColor(0, 0, 0)});
    EXPECT_EQ(dOf(recorder.body.back()).substr(0, 12), "M 25 0 H 75 ");
    // One corner of its own: the outline is flattened into moves, lines and a close.
    canvas.drawRoundRect(QRectF(0, 0, 100, 50), {QPointF(10, 10), QPointF(10, 10),
                                                 QPointF(10, 10), QPointF(0, 0)},
                         SvgPaint{QColor(0, 0, 0)});
    const std::string flattened = dOf(recorder.body.back());
    EXPECT_EQ(flattened.substr(0, 2), "M ");
    EXPECT_EQ(flattened.find('Q'), std::string::npos) << flattened;
    // The radii run from the top left corner round to the bottom left one, which is the square
    // corner here. The spaces around the search text keep it from matching a longer number.
    EXPECT_NE(flattened.find(" L 0 50 "), std::string::npos) << "the square corner: " << flattened;
    EXPECT_EQ(flattened.substr(flattened.size() - 2), " Z");
}

TEST(SvgCanvasPaintTest, CirclesAndArcsAreWrittenAsArcSegments) {
    SvgCanvasRecorder recorder(100, 100);
    SvgCanvas canvas(recorder);
    canvas.drawCircle(QPointF(50, 50), 10, SvgPaint{QColor(0, 0, 0)});
    // A circle takes two half arcs, from x = 60 to 40 and back, because SVG leaves out an arc
    // whose start and end points are the same.
    EXPECT_EQ(dOf(recorder.body.back()), "M 60 50 A 10 10 0 1 1 40 50 A 10 10 0 1 1 60 50");
    canvas.drawCircle(QPointF(50, 50), -5, SvgPaint{QColor(0, 0, 0)});
    // A negative radius is drawn with its absolute value.
    EXPECT_EQ(dOf(recorder.body.back()), "M 55 50 A 5 5 0 1 1 45 50 A 5 5 0 1 1 55 50");

    struct Case {
        double start, end;
        const char* segments;
    };
    // The first flag after the rotation is the large-arc flag, set once the sweep passes half a
    // turn: 0 for a quarter turn, 1 for three quarters. A sweep of minus a quarter turn is brought
    // to 2π - π/2 = 1.5π, so it gives the same text as the case before it. End points such as 10 *
    // cos(1.5π), a tiny negative number in doubles, must be written as 0.
    const Case cases[] = {
        {0, M_PI / 2, "M 10 0 A 10 10 0 0 1 0 10"},
        {0, 1.5 * M_PI, "M 10 0 A 10 10 0 1 1 0 -10"},
        // A negative sweep turns the other way round to the same end.
        {0, -M_PI / 2, "M 10 0 A 10 10 0 1 1 0 -10"},
    };
    for (const Case& c : cases) {
        // Without a new path, the arc would be joined to the one left by the previous case and a
        // line would appear in the text.
        recorder.beginPath();
        recorder.arc(0, 0, 10, c.start, c.end);
        std::string joined;
        for (const auto& s : recorder.path) joined += (joined.empty() ? "" : " ") + s;
        EXPECT_EQ(joined, c.segments);
    }
    // A second arc joins the path with a line.
    recorder.arc(0, 0, 10, 0, 0.1);
    // The path still holds the last case, which ended at (0, -10), so the new arc is led in by a
    // line to its own start. That line is the last entry but one, ahead of the arc.
    EXPECT_EQ(recorder.path[recorder.path.size() - 2], "L 10 0");
}

TEST(SvgCanvasPaintTest, PathsAreFlattenedToTheirCorners) {
    SvgCanvasRecorder recorder(200, 200);
    SvgCanvas canvas(recorder);
    const SvgPaint stroke{QColor(0, 0, 0), false};

    QPainterPath straight;
    straight.moveTo(0, 0);
    straight.lineTo(100, 0);
    canvas.drawPath(straight, stroke);
    // An open path gets no closing Z, unlike the rectangles below, whose outlines return to their
    // start.
    EXPECT_EQ(dOf(recorder.body.back()), "M 0 0 L 100 0");

    QPainterPath square;
    square.addRect(10, 10, 50, 50);
    canvas.drawPath(square, stroke);
    // The outline repeats its first corner before the Z, since the rectangle's path in Qt ends
    // with a line back to the start. Consumers that count corners see five points for four.
    EXPECT_EQ(dOf(recorder.body.back()), "M 10 10 L 60 10 L 60 60 L 10 60 L 10 10 Z");

    QPainterPath two;
    two.addRect(0, 0, 10, 10);
    two.addRect(20, 0, 10, 10);
    canvas.drawPath(two, stroke);
    // Both subpaths go into one element, with a move and a close of their own.
    EXPECT_EQ(dOf(recorder.body.back()),
              "M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 Z M 20 0 L 30 0 L 30 10 L 20 10 L 20 0 Z");

    // A circle keeps its shape within the tolerance: every point is about 30 from the centre.
    QPainterPath round;
    round.addEllipse(QPointF(100, 100), 30, 30);
    canvas.drawPath(round, stroke);
    const std::string d = dOf(recorder.body.back());
    int points = 0;
    for (std::size_t at = d.find_first_of("ML"); at != std::string::npos;
         at = d.find_first_of("ML", at + 1)) {
        double x = 0, y = 0;
        // Skips the command letter and the space after it. A failed read stops the test, as the
        // coordinates would otherwise stay at 0 and give a misleading distance.
        ASSERT_EQ(std::sscanf(d.c_str() + at + 2, "%lf %lf", &x, &y), 2) << d;
        EXPECT_NEAR(std::hypot(x - 100, y - 100), 30, 0.1);
        ++points;
    }
    // Nearness to the radius alone would also pass for a handful of points on the circle, so a
    // minimum count guards against a coarse polygon.
    EXPECT_GT(points, 16);

    const std::size_t before = recorder.body.size();
    canvas.drawPath(QPainterPath(), stroke);
    EXPECT_EQ(recorder.body.size(), before) << "an empty path writes nothing";
}

TEST(SvgCanvasPaintTest, TextIsWrittenAsTextInTheBengaliFont) {
    SvgCanvasRecorder recorder(200, 200);
    SvgCanvas canvas(recorder);
    // The bold flag gives weight 700, the size is written with one decimal, and without an
    // alignment argument the text is centred on the point. The ampersand must be escaped to keep
    // the document well-formed.
    canvas.drawText("A&B", QPointF(100, 50), true, QColor(0, 0, 0), 12);
    EXPECT_EQ(only(recorder),
              std::string("<text x=\"100\" y=\"50\" fill=\"#000000\" style=\"font:700 12.0px "
                          "SolaimanLipi\" text-anchor=\"middle\" dominant-baseline=\"central\" ") +
                  kIdentity + ">A&amp;B</text>");
    // Drawing sets its own font and alignment in the recorder. Both must be back at their former
    // values afterwards, or text drawn directly on the recorder would inherit them.
    EXPECT_EQ(recorder.textAlign, "start");
    EXPECT_EQ(recorder.font, "10px sans-serif");

    recorder.body.clear();
    canvas.drawText("A&B", QPointF(100, 50), true, QColor(0, 0, 0), 12, 3, QColor(255, 255, 255));
    ASSERT_EQ(recorder.body.size(), 2u);
    // The outline is an element of its own and comes first, because SVG paints in document order
    // and the fill must lie over the inner half of the stroke. Searching backwards from position 0
    // makes this a test of the element's beginning.
    EXPECT_EQ(recorder.body[0].rfind("<text x=\"100\" y=\"50\" fill=\"none\" stroke=\"#ffffff\" "
                                     "stroke-width=\"3\" style=\"font:700 12.0px SolaimanLipi\"",
                                     0),
              0u)
        << recorder.body[0];
    EXPECT_NE(recorder.body[1].find("fill=\"#000000\""), std::string::npos);
}

TEST(SvgCanvasPaintTest, TextAlignmentSizeOutlineAndAlphaCases) {
    struct Case {
        const char* name;
        std::string text;
        double size;
        double outlineWidth;
        std::optional<QColor> outline;
        std::string alignment;
        QColor colour;
        // One entry per element; empty: nothing drawn. (A colour keeps its alpha in 16 bits,
        // so 0.6 comes back as 0.60000002, which the 4 decimals of the document round away.)
        std::vector<std::string> parts;
    };
    // An outline needs both a width and a colour; with one missing, a single filled text is
    // written. An unknown alignment falls back to start. Empty text and any size that is not above
    // 0, NaN included, draw nothing.
    const Case cases[] = {
        {"left", "x", 10.5, 0, std::nullopt, "left", QColor(0, 0, 0),
         {"font:400 10.5px SolaimanLipi\" text-anchor=\"start\""}},
        {"right", "x", 10, 0, std::nullopt, "right", QColor(0, 0, 0), {"text-anchor=\"end\""}},
        {"unknown alignment", "x", 10, 0, std::nullopt, "justify", QColor(0, 0, 0),
         {"text-anchor=\"start\""}},
        {"outline colour without width", "x", 10, 0, QColor(255, 255, 255), "center",
         QColor(0, 0, 0), {"fill=\"#000000\""}},
        {"outline width without colour", "x", 10, 2, std::nullopt, "center", QColor(0, 0, 0),
         {"fill=\"#000000\""}},
        {"alpha", "x", 10, 0, std::nullopt, "center", QColor::fromRgbF(0, 0, 0, 0.6),
         {"opacity=\"0.6\""}},
        {"empty text", "", 10, 0, std::nullopt, "center", QColor(0, 0, 0), {}},
        {"size 0", "x", 0, 0, std::nullopt, "center", QColor(0, 0, 0), {}},
        {"negative size", "x", -4, 0, std::nullopt, "center", QColor(0, 0, 0), {}},
        {"NaN size", "x", NAN, 0, std::nullopt, "center", QColor(0, 0, 0), {}},
    };
    for (const Case& c : cases) {
        SvgCanvasRecorder recorder(100, 100);
        SvgCanvas canvas(recorder);
        canvas.drawText(c.text, QPointF(1, 2), false, c.colour, c.size, c.outlineWidth, c.outline,
                        c.alignment);
        // Must be fatal, since the loop below indexes the body by the number of expected parts.
        ASSERT_EQ(recorder.body.size(), c.parts.size()) << c.name;
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_NE(recorder.body[i].find(c.parts[i]), std::string::npos)
                << c.name << ": " << recorder.body[i];
        }
        EXPECT_DOUBLE_EQ(recorder.globalAlpha, 1.0) << c.name;
        // Holds for the cases that draw nothing as well: leaving early must not leave a saved
        // state on the stack.
        EXPECT_TRUE(recorder.stateStack.empty()) << c.name;
    }
}

// The recorder takes canvas baseline names and writes the matching SVG ones, with alphabetic for a
// name it does not know. The text goes straight to the recorder, so the stroke colour is its
// initial #000 in short form, not the six digits the canvas writes.
TEST(SvgCanvasPaintTest, TextBaselinesFollowTheRecorderState) {
    const std::pair<const char*, const char*> cases[] = {
        {"top", "text-before-edge"}, {"hanging", "hanging"},        {"middle", "central"},
        {"alphabetic", "alphabetic"}, {"ideographic", "ideographic"}, {"bottom", "text-after-edge"},
        {"other", "alphabetic"},
    };
    for (const auto& [baseline, written] : cases) {
        SvgCanvasRecorder recorder(100, 100);
        recorder.textBaseline = baseline;
        recorder.lineWidth = 2;
        recorder.strokeText("a<b", 0, 0);
        EXPECT_EQ(only(recorder),
                  std::string("<text x=\"0\" y=\"0\" fill=\"none\" stroke=\"#000\" "
                              "stroke-width=\"2\" style=\"font:10px sans-serif\" "
                              "text-anchor=\"start\" dominant-baseline=\"") +
                      written + "\" " + kIdentity + ">a&lt;b</text>");
    }
    // A clip in force wraps the text.
    SvgCanvasRecorder recorder(100, 100);
    // The order matters: the rectangle builds the current path, the clip takes that path, and text
    // drawn after it is wrapped in a group that refers to the clip. The number 1 belongs to the
    // first clip of a recorder, hence the new recorder here.
    recorder.rect(0, 0, 5, 5);
    recorder.clip();
    recorder.fillText("t", 1, 1);
    EXPECT_EQ(only(recorder).rfind("<g clip-path=\"url(#as-clip-1)\"><text ", 0), 0u);
}

// A painter's rectangles, circles and lines reach the canvas as its own shapes, as the page
// painters draw them: a rectangle as its rectangle segment, a circle as its two half arcs, each
// line as its own stroked path; an area fills with the brush first, then strokes with the pen.
TEST(SvgCanvasPaintTest, APaintersShapesAreWrittenAsTheCanvasShapes) {
    SvgCanvasRecorder recorder(100, 100);
    SvgCanvas canvas(recorder);
    {
        // The inner block ends the painter before the body is read, so anything it still held back
        // has been written and the canvas outlives it.
        QPainter painter(&canvas);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 0));
        painter.drawRect(QRectF(10, 20, 30, 40));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 255), 2));
        painter.drawEllipse(QPointF(50, 50), 10, 10);
        painter.setBrush(QColor(0, 255, 0));
        // Brush and pen are both set here, so this one call writes two elements: the green fill
        // and then the blue stroke.
        painter.drawRect(QRectF(0, 0, 10, 10));
        painter.setPen(QPen(QColor(0, 0, 0), 1));
        const QLineF lines[] = {QLineF(0, 0, 10, 0), QLineF(0, 5, 10, 5)};
        painter.drawLines(lines, 2);
        // An oval that is no circle stays a flattened path.
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(0, 0, 40, 20));
    }
    // One filled rectangle, one circle, two elements for the filled and stroked rectangle, two
    // lines and one oval: 1 + 1 + 2 + 2 + 1 = 7. The index checks below rely on this count.
    ASSERT_EQ(recorder.body.size(), 7u);
    EXPECT_EQ(recorder.body[0], std::string("<path d=\"M 10 20 h 30 v 40 h -30 Z\" fill=\"#ff0000\" "
                                            "stroke=\"none\" ") +
                                    kIdentity + "/>");
    EXPECT_EQ(dOf(recorder.body[1]), "M 60 50 A 10 10 0 1 1 40 50 A 10 10 0 1 1 60 50");
    EXPECT_NE(recorder.body[1].find("fill=\"none\" stroke=\"#0000ff\" stroke-width=\"2\""),
              std::string::npos)
        << recorder.body[1];
    EXPECT_EQ(dOf(recorder.body[2]), "M 0 0 h 10 v 10 h -10 Z");
    EXPECT_NE(recorder.body[2].find("fill=\"#00ff00\""), std::string::npos) << recorder.body[2];
    EXPECT_EQ(dOf(recorder.body[3]), "M 0 0 h 10 v 10 h -10 Z");
    EXPECT_NE(recorder.body[3].find("stroke=\"#0000ff\""), std::string::npos) << recorder.body[3];
    EXPECT_EQ(dOf(recorder.body[4]), "M 0 0 L 10 0");
    EXPECT_EQ(dOf(recorder.body[5]), "M 0 5 L 10 5");
    // The oval is 40 wide and 20 high, so it must not be mistaken for a circle and written with
    // arcs of a single radius.
    EXPECT_EQ(dOf(recorder.body[6]).find(" A "), std::string::npos) << recorder.body[6];
    EXPECT_EQ(dOf(recorder.body[6]).rfind("M ", 0), 0u) << recorder.body[6];
}
