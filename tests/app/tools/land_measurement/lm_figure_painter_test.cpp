// The land figure painter and the part diagram, drawn into a recording device (what was drawn,
// with which pen and brush) or into a picture (a few decisive pixels).
#include "tools/land_measurement/lm_figure_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "recording_painter.h"

using namespace quillmark::landmeasure;
using quillmark::landmeasure::testing::DrawnItem;
using quillmark::landmeasure::testing::Recording;
using quillmark::landmeasure::testing::RecordingDevice;

namespace {

// Red and blue each do two jobs: they fill the two parts of resultSquare() and also stroke the
// height and chord lines of curved sides. The tests tell these apart by looking at brushes in one
// case and at pen widths in the other.
const QColor kOutline(0x1E, 0x29, 0x3B);
const QColor kBlue(0x3B, 0x82, 0xF6);
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kIndigo(0x4F, 0x46, 0xE5);

// With y pointing down the screen the corners run A top left, B top right, C bottom right, D
// bottom left, so side 1 goes down the right edge. On the drawing and input steps the default view
// maps one drawing unit to one pixel.
LandMeasureDocument square(double side = 100) {
    LandMeasureDocument document;
    document.points = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    return document;
}

// The square on the input step with the given method.
LandMeasureDocument inputSquare(LandStrategy strategy) {
    LandMeasureDocument document = square();
    document.strategy = strategy;
    // No message means that the step was entered. The method is assigned again afterwards, so that
    // the wanted one holds whatever startInput() leaves behind, and refresh() then brings the
    // derived state in line with it.
    EXPECT_FALSE(document.startInput());
    document.strategy = strategy;
    document.refresh();
    return document;
}

// The colour is written as 0xAARRGGBB, and the area becomes the number in the part's second
// caption.
LandStep triangleStep(int index, std::vector<int> corners, std::uint32_t colour, double area) {
    LandStep step;
    step.kind = LandStepKind::triangle;
    step.partIndex = index;
    step.corners = std::move(corners);
    step.color = colour;
    step.value = area;
    return step;
}

// The square in the result phase, split into two coloured triangles, its exact shape the
// drawn one.
LandMeasureDocument resultSquare() {
    // Phase, exact corners and result are filled in by hand and no calculation runs, so the
    // painter tests do not depend on the area code. The two parts of 5000 add up to the total of
    // 10000.
    LandMeasureDocument document = square();
    document.phase = LandPhase::result;
    document.exactPoints = {LandPoint{0, 0}, LandPoint{100, 0}, LandPoint{100, 100},
                            LandPoint{0, 100}};
    LandAreaResult result;
    result.area = 10000;
    result.steps = {triangleStep(0, {0, 1, 2}, 0xFFEF4444, 5000),
                    triangleStep(1, {0, 2, 3}, 0xFF3B82F6, 5000)};
    document.result = result;
    return document;
}

Recording record(const LandMeasureDocument& document, const LandFigureView& view = {},
                 QSize size = {600, 400}) {
    // The painter lives in an inner block so that its destructor ends the painting before the
    // recording is read. The picture tests use the same block before they look at pixels.
    RecordingDevice device(size);
    {
        QPainter painter(&device);
        paintLandFigure(painter, QSizeF(size), document, view);
    }
    return device.recording();
}

// Alpha is left out on purpose, since the same colour is used at several opacities; tests that
// care about opacity check it separately.
bool sameRgb(const QColor& a, const QColor& b) {
    return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue();
}

std::vector<DrawnItem> stroked(const Recording& device, const QColor& colour, double width) {
    std::vector<DrawnItem> out;
    for (const DrawnItem& item : device.items()) {
        if (item.kind == DrawnItem::Kind::text || item.kind == DrawnItem::Kind::image) continue;
        // An item without a pen can still report a pen colour, so the style is checked first. The
        // width must match exactly, because it is what separates a normal line (1.5) from a
        // focused one (5 or 6) in the same colour.
        if (item.pen.style() != Qt::NoPen && sameRgb(item.pen.color(), colour) &&
            item.pen.widthF() == width)
            out.push_back(item);
    }
    return out;
}

std::vector<DrawnItem> filled(const Recording& device, const QColor& colour) {
    std::vector<DrawnItem> out;
    for (const DrawnItem& item : device.items()) {
        if (item.kind == DrawnItem::Kind::text || item.kind == DrawnItem::Kind::image) continue;
        // As with pens, an item drawn without a brush still carries a brush colour and would be
        // counted as a fill if the style were not checked.
        if (item.brush.style() != Qt::NoBrush && sameRgb(item.brush.color(), colour))
            out.push_back(item);
    }
    return out;
}

bool near(QPointF a, QPointF b, double tolerance = 0.01) {
    return std::hypot(a.x() - b.x(), a.y() - b.y()) <= tolerance;
}

}  // namespace

TEST(LandFigure, TwoDrawnPointsGiveOneSideNoFillAndTwoBadges) {
    LandMeasureDocument document;
    document.points = {{100, 100}, {300, 100}};
    const Recording device = record(document);
    // Two corners give one side and not two: the way back from B to A is not drawn until a third
    // corner closes the figure.
    EXPECT_EQ(stroked(device, kOutline, 3).size(), 1u);
    std::size_t lightFills = 0;
    // The light fill is recognised by its alpha of 20, since colour alone would also count any
    // other indigo item.
    for (const DrawnItem& item : filled(device, kIndigo))
        lightFills += item.brush.color().alpha() == 20;
    EXPECT_EQ(lightFills, 0u);
    EXPECT_EQ(device.texts(), (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(filled(device, QColor(0x10, 0xB9, 0x81)).size(), 1u);  // corner 0's disc
}

TEST(LandFigure, ThreeDrawnPointsCloseTheFigureWithTheLightFill) {
    LandMeasureDocument document;
    document.points = {{100, 100}, {300, 100}, {200, 250}};
    const Recording device = record(document);
    EXPECT_EQ(stroked(device, kOutline, 3).size(), 3u);
    const auto fills = filled(device, kIndigo);
    ASSERT_FALSE(fills.empty());
    // The first indigo fill has to be the light one, so it lies beneath any other indigo item
    // drawn later.
    EXPECT_EQ(fills.front().brush.color().alpha(), 20);
    // No measurement labels while drawing, even with measurements present.
    document.inputs.set(sideKey(0), 10.0);
    EXPECT_EQ(record(document).texts(), (std::vector<QString>{"A", "B", "C"}));
}

TEST(LandFigure, ColouredPartsOnlyWithColoursAndExactViewOn) {
    struct Case {
        const char* name;
        bool showColors;
        bool exactView;
        bool parts;
    };
    const Case cases[] = {
        {"both on", true, true, true},
        {"exact view off", true, false, false},
        {"colours off", false, true, false},
    };
    // Both switches have to be on for the parts to show. With either one off, the figure falls
    // back to the plain light fill, so exactly one of the two fillings is present in each case.
    for (const Case& c : cases) {
        LandMeasureDocument document = resultSquare();
        document.showColors = c.showColors;
        document.exactView = c.exactView;
        const Recording device = record(document);
        EXPECT_EQ(filled(device, kRed).size(), c.parts ? 1u : 0u) << c.name;
        EXPECT_EQ(filled(device, kBlue).size(), c.parts ? 1u : 0u) << c.name;
        // The number in the caption is the part's index plus one, in Bengali digits: part 0 is
        // named ১.
        EXPECT_EQ(device.countText("ত্রিভুজ-১"), c.parts ? 1 : 0) << c.name;
        bool lightFill = false;
        for (const DrawnItem& item : filled(device, kIndigo))
            lightFill |= item.brush.color().alpha() == 20;
        EXPECT_EQ(lightFill, !c.parts) << c.name;
    }
}

TEST(LandFigure, PartCaptionsAreWhiteWithShadowAtTheCentroid) {
    const Recording device = record(resultSquare());
    // The layout is asked for with the same canvas size and default view as in record(), so its
    // points are the ones the painter used and their mean is where the captions belong.
    const FigureLayout layout = layoutFigure(resultSquare(), {600, 400}, {});
    const QPointF centroid = (layout.points[0] + layout.points[1] + layout.points[2]) / 3;
    const auto name = device.findText("ত্রিভুজ-১");
    const auto area = device.findText(QString::fromStdString(groupedBengaliNumber(5000)));
    ASSERT_TRUE(name);
    ASSERT_TRUE(area);
    EXPECT_EQ(name->pen.color(), QColor(Qt::white));
    EXPECT_NEAR(name->origin.x() + name->bounds.width() / 2, centroid.x(), 0.5);
    EXPECT_LT(name->origin.y(), area->origin.y());  // the name above, the area below
    std::size_t shadows = 0;
    // Each caption's shadow is recorded as an image item, and that is why stroked() and filled()
    // skip images.
    for (const DrawnItem& item : device.items()) shadows += item.kind == DrawnItem::Kind::image;
    EXPECT_EQ(shadows, 4u);  // two captions for each of the two triangles
}

TEST(LandFigure, SelectingOnePartDimsTheOthers) {
    struct Case {
        std::optional<LandSelectedPart> selected;
        double red;
        double blue;
    };
    const Case cases[] = {
        {std::nullopt, 0.75, 0.75},
        {LandSelectedPart{"triangle", 1}, 0.2, 0.9},
        {LandSelectedPart{"quad", 0}, 0.2, 0.2},
    };
    for (const Case& c : cases) {
        LandFigureView view;
        view.selectedPart = c.selected;
        const Recording device = record(resultSquare(), view);
        const auto red = filled(device, kRed);
        const auto blue = filled(device, kBlue);
        ASSERT_EQ(red.size(), 1u);
        ASSERT_EQ(blue.size(), 1u);
        EXPECT_NEAR(red[0].brush.color().alphaF(), c.red, 0.005);
        EXPECT_NEAR(blue[0].brush.color().alphaF(), c.blue, 0.005);
    }
}

TEST(LandFigure, ColouredPartsShowInThePicture) {
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    // Starting from black shows that the painter lays down the white canvas itself, which the
    // corner pixel at (20, 20) checks.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        paintLandFigure(painter, {600, 400}, resultSquare(), {});
    }
    // The square spans x 170 .. 430 and y 70 .. 330; the red triangle lies above the
    // diagonal A-C, the blue one below; outside it the canvas is white.
    const QColor upperRight = image.pixelColor(400, 90);
    const QColor lowerLeft = image.pixelColor(200, 310);
    EXPECT_GT(upperRight.red(), 200);
    EXPECT_LT(upperRight.blue(), 150);
    EXPECT_GT(lowerLeft.blue(), 200);
    EXPECT_LT(lowerLeft.red(), 150);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
}

TEST(LandFigure, ExportLeavesTheBackgroundToTheCaller) {
    for (const bool exportView : {false, true}) {
        // The image starts transparent and the document is empty, so the alpha at (5, 5) depends
        // on the background alone: 255 where the painter fills it, 0 where the export view leaves
        // it out.
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            LandFigureView view;
            view.exportView = exportView;
            paintLandFigure(painter, {200, 200}, LandMeasureDocument{}, view);
        }
        EXPECT_EQ(image.pixelColor(5, 5).alpha(), exportView ? 0 : 255);
    }
}

TEST(LandFigure, TracingPictureIsFittedZoomedAndDrawnWithItsOpacity) {
    QImage tracing(100, 50, QImage::Format_ARGB32);
    tracing.fill(Qt::red);
    LandFigureView view;
    view.tracingImage = tracing;
    view.tracingOpacity = 0.5;
    view.zoom = 0.5;
    // The pan is added after zooming and is counted in screen pixels: the top edge goes from 100
    // to 100 x 0.5 + 20 = 70. Panning first would put it at 60.
    view.pan = {10, 20};
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintLandFigure(painter, {400, 400}, LandMeasureDocument{}, view);
    }
    // Fitted: 400 x 200 at y 100 .. 300; zoomed by 0.5 and moved by (10, 20): x 10 .. 210,
    // y 70 .. 170. Half-opaque red over white.
    const QColor inside = image.pixelColor(100, 120);
    // Red over white keeps the red channel at 255 whatever the opacity, so the green channel is
    // the one that shows it: half of 255 is about 128. The two white pixels lie just above the
    // picture and to the right of it.
    EXPECT_EQ(inside.red(), 255);
    EXPECT_NEAR(inside.green(), 128, 2);
    EXPECT_EQ(image.pixelColor(100, 60), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(250, 120), QColor(Qt::white));
}

TEST(LandFigure, ParabolicSidePeaksOverTheMiddleWithItsHeightLineAtT) {
    LandMeasureDocument document = inputSquare(LandStrategy::diagonal);
    // A negative height bends this side away from the square, towards smaller y. The 0.3 says
    // where the height line stands and has no influence on the shape of the parabola.
    document.curves[0] = LandCurve{-20, 0.3, false};
    LandFigureView view;
    view.zoom = 2;
    view.pan = {50, 150};
    const Recording device = record(document, view);
    // Height line: from 30 % along the chord (30, 0) to the apex (30, -20), on the screen.
    const auto heightLines = stroked(device, kRed, 1.5);
    // Screen positions are drawing positions times 2 plus (50, 150): the foot (30, 0) lands on
    // (110, 150) and the top (30, −20) on (110, 110). The pen width is still 1.5, so lines do not
    // thicken with the zoom.
    ASSERT_EQ(heightLines.size(), 1u);
    EXPECT_TRUE(near(heightLines[0].line.p1(), {110, 150}));
    EXPECT_TRUE(near(heightLines[0].line.p2(), {110, 110}));
    // The side itself is symmetric over its chord and peaks above the middle.
    const auto sides = stroked(device, kOutline, 3);
    ASSERT_EQ(sides.size(), 4u);
    const QPainterPath& curved = sides[0].path;
    // Half of the path's length is the apex because the curve is symmetric. The drawing point (50,
    // −20) becomes (150, 110), and the tolerance allows for measuring along a curve.
    EXPECT_TRUE(near(curved.pointAtPercent(0.5), {150, 110}, 0.5));
    // The dashed chord in blue.
    EXPECT_GE(stroked(device, kBlue, 1.5).size(), 10u);
}

TEST(LandFigure, FocusedKeysThickenOnlyTheirOwnLine) {
    LandMeasureDocument document = inputSquare(LandStrategy::angle);
    // Two sides are bent alike, so a focus that thickened every height line or every chord would
    // show up as a second thick item.
    document.curves[0] = LandCurve{-10, 0.5, false};
    document.curves[2] = LandCurve{-10, 0.5, false};

    LandFigureView view;
    view.focusedKey = curveKey(2);
    Recording device = record(document, view);
    const auto thick = stroked(device, kRed, 6);
    ASSERT_EQ(thick.size(), 1u);
    // Side 2 runs from (100, 100) to (0, 100); its height line starts at its middle.
    EXPECT_TRUE(near(thick[0].line.p1(), {50, 100}));
    // The height line of side 0 keeps its normal width, and side 2's chord does not thicken along
    // with its height line.
    EXPECT_EQ(stroked(device, kRed, 1.5).size(), 1u);
    EXPECT_TRUE(stroked(device, kBlue, 6).empty());

    view.focusedKey = sideKey(2);
    device = record(document, view);
    const auto chord = stroked(device, kBlue, 6);
    // A focused chord is drawn as one solid line from corner 2 to corner 3 instead of dashes,
    // hence exactly one item with the full length.
    ASSERT_EQ(chord.size(), 1u);
    EXPECT_EQ(chord[0].line, QLineF(QPointF(100, 100), QPointF(0, 100)));
    EXPECT_TRUE(stroked(device, kRed, 6).empty());
}

TEST(LandFigure, MeasuredLengthsAreWrittenOnTheInputStep) {
    LandMeasureDocument document = inputSquare(LandStrategy::diagonal);
    // The drawn bulge of 10 and the measured height of 2 are separate values. The bulge decides
    // where the captions go, while the measured height is merely the text written in one of them.
    document.curves[1] = LandCurve{-10, 0.5, false};
    document.inputs.set(sideKey(0), 10.0);
    document.inputs.set(sideKey(1), 12.5);
    document.inputs.set(curveKey(1), 2.0);
    document.inputs.set(sideKey(2), std::nullopt);  // typed but empty: no caption
    const Recording device = record(document);
    // A straight side is named after its starting corner, so side 0 reads A, and its length is
    // written with two decimals in Bengali digits.
    EXPECT_EQ(device.countText("A=১০.০০"), 1);
    EXPECT_EQ(device.countText("সোজা জ্যা=১২.৫০"), 1);
    EXPECT_EQ(device.countText("বাঁকা উচ্চতা (h)=২.০০"), 1);
    EXPECT_EQ(device.countText("B=১২.৫০"), 0);  // a curved side has no dimension line
    EXPECT_EQ(device.countText("C=০.০০"), 0);
    // Side 1 runs down x = 100 and bulges 10 outwards: the chord caption is centred 24 px
    // beyond its middle (bulge + 14), the height caption 17 px further out.
    const auto chord = device.findText("সোজা জ্যা=১২.৫০");
    const auto height = device.findText("বাঁকা উচ্চতা (h)=২.০০");
    ASSERT_TRUE(chord && height);
    EXPECT_NEAR(chord->origin.x() + chord->bounds.width() / 2, 124, 0.5);
    EXPECT_NEAR(height->origin.x() + height->bounds.width() / 2, 141, 0.5);
}

TEST(LandFigure, AngleAndTieLineMarksOnTheInputStep) {
    LandMeasureDocument angles = inputSquare(LandStrategy::angle);
    const auto pattern = angles.currentAnglePattern();
    ASSERT_FALSE(pattern.empty());
    angles.inputs.set(angleKey(pattern[0]), 90.0);
    Recording device = record(angles);
    EXPECT_EQ(device.countText("৯০.০°"), 1);
    // Just the first corner of the pattern has a value. The others ask for one with "Tap", while
    // every corner of the pattern gets its arc whether measured or not.
    EXPECT_EQ(device.countText("Tap"), static_cast<int>(pattern.size()) - 1);
    EXPECT_EQ(stroked(device, QColor(0x7C, 0x3A, 0xED), 1.5).size(), pattern.size());

    LandMeasureDocument ties = inputSquare(LandStrategy::unknown);
    const auto tiePattern = ties.currentAnglePattern();
    device = record(ties);
    // Tie lines are numbered by their place in the pattern, counting from 1, and not by corner
    // index.
    for (std::size_t r = 1; r <= tiePattern.size(); ++r) {
        EXPECT_EQ(
            device.countText(QString::fromStdString("Tie " + toBengaliDigits(static_cast<int>(r)))),
            1)
            << r;
    }
    EXPECT_EQ(stroked(device, QColor(0xD9, 0x77, 0x06), 1.5).size(), tiePattern.size());
    EXPECT_FALSE(stroked(device, QColor(0xF5, 0x9E, 0x0B), 1.4).empty());

    // The arc of corner 0 opens towards the inside of the square whichever way the outline
    // runs on the screen: its caption (34 px out along the arc's middle) lies inside, at
    // (24, 24), and the arc sweeps a quarter turn.
    for (const bool reversed : {false, true}) {
        LandMeasureDocument one = inputSquare(LandStrategy::angle);
        // The corners are reversed after the input step was entered. Corner 0 stays at the origin,
        // so the expected places are the same in both runs; the pattern is then set by hand to
        // that corner alone, which leaves a single arc to inspect.
        if (reversed) one.points = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
        one.anglePatterns = {LandAnglePattern{{0}, 0}};
        one.anglePatternIndex = 0;
        device = record(one);
        const auto tap = device.findText("Tap");
        ASSERT_TRUE(tap) << reversed;
        EXPECT_NEAR(tap->origin.x() + tap->bounds.width() / 2, 34 / std::sqrt(2.0), 0.5)
            << reversed;
        const auto arcs = stroked(device, QColor(0x7C, 0x3A, 0xED), 1.5);
        ASSERT_EQ(arcs.size(), 1u) << reversed;
        // A quarter turn of radius 20 fills a box of 20 x 20, while sweeping the outer three
        // quarters would give 40 x 40. Left and top edges at 0 or more put the arc inside the
        // square.
        EXPECT_NEAR(arcs[0].bounds.width(), 20, 0.01) << reversed;
        EXPECT_NEAR(arcs[0].bounds.height(), 20, 0.01) << reversed;
        EXPECT_GE(arcs[0].bounds.left(), -0.01) << reversed;
        EXPECT_GE(arcs[0].bounds.top(), -0.01) << reversed;
    }
}

TEST(LandFigure, DiagonalsAreDashedFocusedOrCaptionedByPhase) {
    LandMeasureDocument document = inputSquare(LandStrategy::diagonal);
    document.entry = LandDiagonalEntry::pattern;  // diagonals of the offered triangulation
    const auto diagonals = document.diagonalsToMeasure();
    ASSERT_EQ(diagonals.size(), 1u);
    // Key and caption are taken from the diagonal on offer and not written out, so the test does
    // not depend on which of the square's two diagonals the triangulation uses.
    const std::string key = diagonals[0].key;
    document.inputs.set(key, 141.42);
    Recording device = record(document);
    EXPECT_FALSE(stroked(device, QColor(0x94, 0xA3, 0xB8), 1.5).empty());
    const std::string caption =
        "কর্ণ (" + cornerLetter(diagonals[0].from) + cornerLetter(diagonals[0].to) + ")=১৪১.৪২";
    EXPECT_EQ(device.countText(QString::fromStdString(caption)), 0);  // input step: no caption

    LandFigureView focused;
    focused.focusedKey = key;
    device = record(document, focused);
    // The focused diagonal becomes one blue line of width 5, a pixel thinner than a focused chord
    // or height line.
    EXPECT_EQ(stroked(device, kBlue, 5).size(), 1u);

    // The phase is switched by hand and no result is stored, so the painter has to cope with an
    // empty result here. With the exact view off the drawn corners are used.
    document.phase = LandPhase::result;
    document.exactView = false;
    device = record(document);
    EXPECT_EQ(device.countText(QString::fromStdString(caption)), 1);

    // Formula methods show their diagonals only while measuring.
    LandMeasureDocument formula = inputSquare(LandStrategy::brahmagupta);
    formula.phase = LandPhase::result;
    // Every diagonal gets a value, so missing measurements cannot be the reason that no dashed
    // line appears in the result phase.
    for (const auto& d : formula.diagonalsToMeasure()) formula.inputs.set(d.key, 50.0);
    EXPECT_TRUE(stroked(record(formula), QColor(0x94, 0xA3, 0xB8), 1.5).empty());
}

TEST(LandFigure, ManualPickingRingsTheStartCorner) {
    LandMeasureDocument document = inputSquare(LandStrategy::diagonal);
    document.entry = LandDiagonalEntry::manual;
    // manualPicking is not set here: the manual entry together with a start corner is enough for
    // the ring to be drawn.
    document.manualStart = 2;
    Recording device = record(document);
    const auto rings = stroked(device, QColor(0x05, 0x96, 0x69), 3);
    ASSERT_EQ(rings.size(), 1u);
    // The ring is a circle of radius 13 around corner 2 at (100, 100), so its box runs from 87 to
    // 113 in both directions.
    EXPECT_EQ(rings[0].bounds, QRectF(87, 87, 26, 26));
    // A start index past the last corner must be passed over without a ring instead of being used
    // to look up a point.
    document.manualStart = 7;  // beyond the corners
    EXPECT_TRUE(stroked(record(document), QColor(0x05, 0x96, 0x69), 3).empty());
}

TEST(LandFigure, FormulaMethodsCaptionTheirParts) {
    struct Case {
        LandStrategy strategy;
        const char* caption;
    };
    for (const Case c :
         {Case{LandStrategy::brahmagupta, "ব্রহ্মগুপ্ত"}, Case{LandStrategy::average, "গড়"}}) {
        const Recording device = record(inputSquare(c.strategy));
        const auto caption = device.findText(QString::fromUtf8(c.caption));
        ASSERT_TRUE(caption) << c.caption;
        EXPECT_EQ(caption->pen.color(), QColor(0x04, 0x78, 0x57));
        // The caption is centred on the middle of the square, x = 50.
        EXPECT_NEAR(caption->origin.x() + caption->bounds.width() / 2, 50, 0.5);
    }
    EXPECT_EQ(record(inputSquare(LandStrategy::diagonal)).countText("ব্রহ্মগুপ্ত"), 0);
}

TEST(LandFigure, CornerBadgesSitOutsideTheFigure) {
    const Recording device = record(inputSquare(LandStrategy::diagonal));
    // Corner A at (0, 0), the centre at (50, 50): its badge 20 px out along the diagonal.
    const double out = 20 / std::sqrt(2.0);
    bool found = false;
    for (const DrawnItem& item : device.items()) {
        // The badge is found by its white disc and its centre, because other ellipses can be among
        // the items as well.
        if (item.kind == DrawnItem::Kind::ellipse && item.brush.color() == QColor(Qt::white) &&
            near(item.bounds.center(), {-out, -out}, 0.01)) {
            found = true;
            EXPECT_DOUBLE_EQ(item.bounds.width(), 20);
            EXPECT_TRUE(sameRgb(item.pen.color(), QColor(0xB1, 0xB1, 0xB1)));
        }
    }
    EXPECT_TRUE(found);
}

TEST(LandCanvasPainterTest, RepaintsWhenTheFigureOrItsViewChanges) {
    const LandMeasureDocument document = square();
    // This document has the same content as the first one but is another object. Its case below
    // expects a repaint, so equal content is not enough, and an edit made in place has to be
    // announced through the revision number.
    const LandMeasureDocument other = square();
    const LandCanvasPainter base(document, LandFigureView{}, 3);
    struct Case {
        const char* name;
        LandCanvasPainter painter;
        bool repaint;
    };
    LandFigureView zoomed;
    zoomed.zoom = 2;
    LandFigureView notANumber;
    // NaN is unequal to itself, so a view with such a zoom counts as changed on every comparison,
    // even against the same painter. That costs a repaint but cannot leave an outdated picture.
    notANumber.zoom = std::nan("");
    LandFigureView focused;
    focused.focusedKey = sideKey(1);
    LandFigureView selected;
    selected.selectedPart = LandSelectedPart{"quad", 0};
    LandFigureView padded;
    padded.padding.bottom = 30;
    const Case cases[] = {
        {"same", LandCanvasPainter(document, LandFigureView{}, 3), false},
        {"revision", LandCanvasPainter(document, LandFigureView{}, 4), true},
        {"other document", LandCanvasPainter(other, LandFigureView{}, 3), true},
        {"zoom", LandCanvasPainter(document, zoomed, 3), true},
        {"focus", LandCanvasPainter(document, focused, 3), true},
        {"selection", LandCanvasPainter(document, selected, 3), true},
        {"padding", LandCanvasPainter(document, padded, 3), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.painter.shouldRepaint(base), c.repaint) << c.name;
    const LandCanvasPainter nan(document, notANumber, 3);
    EXPECT_TRUE(nan.shouldRepaint(nan));
}

TEST(LandCanvasPainterTest, PaintsOnlyInsideItsSize) {
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        // The temporary document lives until the end of this statement, so paint() is called
        // within it and the painter is not kept for later.
        LandCanvasPainter(square(), LandFigureView{}, 0).paint(painter, {200, 150});
    }
    // The pixel at (199, 149) is the last one inside a size of 200 x 150. The two black pixels lie
    // to the right of that area and below it and must stay untouched.
    EXPECT_EQ(image.pixelColor(199, 149), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(250, 100), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(100, 200), QColor(Qt::black));
}

namespace {

Recording recordPart(const LandMeasureDocument& document, const LandStep& step,
                     QRectF box = {0, 0, 260, 260}) {
    RecordingDevice device;
    {
        QPainter painter(&device);
        paintLandPartDiagram(painter, box, document, step);
    }
    return device.recording();
}

}  // namespace

TEST(LandPartDiagramPainting, TriangleIsFittedWithItsSidesAndDiagonalNamed) {
    LandMeasureDocument document = resultSquare();
    // The lengths 30, 40 and 50 do not fit the drawn square. The captions come from the inputs
    // while the part's outline comes from the corners, so the two can be checked separately.
    document.inputs.set(sideKey(0), 30.0);
    document.inputs.set(sideKey(1), 40.0);
    document.inputs.set(diagonalKey(0, 2), 50.0);
    const LandStep step = triangleStep(0, {0, 1, 2}, 0xFFEF4444, 600);
    const Recording device = recordPart(document, step);
    // The box, then the part: inner box 52 .. 208, so the square's corners map onto it.
    ASSERT_GE(device.items().size(), 2u);
    EXPECT_TRUE(sameRgb(device.items()[0].brush.color(), QColor(0xF8, 0xFA, 0xFC)));
    const auto parts = filled(device, kRed);
    ASSERT_EQ(parts.size(), 1u);
    // The margin is 52 on each side of the 260 box, which leaves 156 for the part. Corners 0, 1
    // and 2 already span the full square, so the triangle's bounds equal the whole inner box.
    EXPECT_EQ(parts[0].bounds, QRectF(QPointF(52, 52), QPointF(208, 208)));
    EXPECT_NEAR(parts[0].brush.color().alphaF(), 0.75, 0.005);
    EXPECT_EQ(device.countText("A=৩০.০০"), 1);
    EXPECT_EQ(device.countText("B=৪০.০০"), 1);
    EXPECT_EQ(device.countText("কর্ণ(AC)=৫০.০০"), 1);
    // Every caption stays inside the box.
    for (const DrawnItem& item : device.items()) {
        if (item.kind != DrawnItem::Kind::text) continue;
        // Captions have to keep 2 pixels away from the left and right edges, which gives the range
        // 2 to 258. Height is not checked.
        EXPECT_GE(item.origin.x(), 2 - 0.01) << item.text.toStdString();
        EXPECT_LE(item.origin.x() + item.bounds.width(), 258 + 0.01) << item.text.toStdString();
    }
}

TEST(LandPartDiagramPainting, CurvedSideShowsItsChordAndHeight) {
    LandMeasureDocument document = resultSquare();
    // The drawn height of 5 differs on purpose from the measured 20. The positions expected below
    // follow from the measured values, so the diagram has to use those for its proportions.
    document.curves[1] = LandCurve{-5, 0.5, true};
    document.inputs.set(sideKey(1), 100.0);
    document.inputs.set(curveKey(1), 20.0);
    LandStep step;
    step.kind = LandStepKind::curve;
    step.partIndex = 1;
    step.color = 0xFF06B6D4;
    const Recording device = recordPart(document, step);
    EXPECT_EQ(device.countText("১০০.০০"), 1);
    EXPECT_EQ(device.countText("h=২০.০০"), 1);
    EXPECT_EQ(filled(device, QColor(0x06, 0xB6, 0xD4)).size(), 1u);
    // The white chord line, upright for side 1 (from (100, 0) to (100, 100)).
    const auto chords = stroked(device, Qt::white, 1.5);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_DOUBLE_EQ(chords[0].line.x1(), chords[0].line.x2());
    // The bulge is 20 wide against the chord's 100: k = 156 / 100, the chord at x 114.4 and
    // the apex 31.2 to its right; the height caption is centred at 95 % of the way there.
    EXPECT_DOUBLE_EQ(chords[0].line.x1(), 114.4);
    const auto height = device.findText("h=২০.০০");
    EXPECT_NEAR(height->origin.x() + height->bounds.width() / 2, 114.4 + 0.95 * 31.2, 0.5);
}

TEST(LandPartDiagramPainting, PartsOutsideTheCornersShowOnlyTheBox) {
    const LandMeasureDocument document = resultSquare();
    LandStep curve;
    curve.kind = LandStepKind::curve;
    // The square has sides 0 to 3 and corners 0 to 3, so side 4 and the triangle's corner 5 do not
    // exist, and the quad has no corners at all. In each case the single item is the empty box.
    curve.partIndex = 4;
    const LandStep triangle = triangleStep(0, {0, 2, 5}, 0xFFEF4444, 1);
    LandStep noCorners;
    noCorners.kind = LandStepKind::quad;
    for (const LandStep& step : {curve, triangle, noCorners})
        EXPECT_EQ(recordPart(document, step).items().size(), 1u);
}

TEST(LandPartDiagramWidget, PaintsIntoTheLargestCentredSquare) {
    LandMeasureDocument document = resultSquare();
    LandPartDiagram diagram(document, triangleStep(0, {0, 1, 2}, 0xFFEF4444, 5000));
    document.points.clear();  // the widget keeps its own copy
    diagram.resize(300, 200);
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // The empty flags replace the defaults, which would also paint the widget's window background.
    // Without it the black outside the square stays visible and can be checked.
    diagram.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // In a widget of 300 x 200 the largest square is 200 wide and centred, so it spans x 50 to
    // 250. Both black pixels lie in the strips beside it.
    EXPECT_EQ(image.pixelColor(20, 100), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(280, 100), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(60, 180), QColor(0xF8, 0xFA, 0xFC));
    // With the same one-fifth margin as above, the part spans x 90 to 210 and y 40 to 160. The
    // point is 80 to the right and 20 down from its top left corner, above the diagonal A-C.
    const QColor part = image.pixelColor(170, 60);  // inside the red triangle (upper right)
    EXPECT_GT(part.red(), 200);
    EXPECT_LT(part.green(), 150);
}
