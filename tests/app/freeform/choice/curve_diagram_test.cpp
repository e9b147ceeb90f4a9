// The curved-side diagram: its geometry in boxes of several shapes, the highlighted measure drawn
// in amber where it lies, the pulse under the motion level, its key and its sizes.

#include "freeform/choice/curve_diagram.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <optional>

#include "framework/motion.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {
namespace {

using freeform::CurveDiagram;
using freeform::curveDiagramGeometry;
using freeform::CurveDiagramLook;
using freeform::CurveDiagramPart;

// Checks the curve diagram at three levels: the computed geometry, the pixels painted from it, and
// the widget that adds a key, a size and a pulse. The painting tests ask curveDiagramGeometry
// where a line or fill must lie, paint the same box into a white image, and classify the pixel
// there as amber, paper or neither. Box units and image pixels match one to one, which is what
// makes that lookup valid. The pulse tests install a motion level for the whole process through a
// scope object, which has to outlive the widget under test.
class FixedMotion : public framework::MotionSource {
  public:
    explicit FixedMotion(framework::MotionLevel level) : level_(level) {}
    framework::MotionLevel motionLevel() const override { return level_; }

  private:
    framework::MotionLevel level_;
};

// Sets the process-wide motion level for one test.
class MotionScope {
  public:
    // The process-wide setting holds a pointer to the member source_, so the level applies just as
    // long as this object lives.
    explicit MotionScope(framework::MotionLevel level) : source_(level) {
        framework::setDefaultMotionSource(&source_);
    }
    // Clears the pointer before source_ is destroyed, so that it cannot dangle. It sets null and
    // not the previous source, so an inner scope would also end the effect of an outer one.
    ~MotionScope() { framework::setDefaultMotionSource(nullptr); }

  private:
    FixedMotion source_;
};

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QImage paint(QSize size, const CurveDiagramLook& look) {
    // A new QImage holds undefined pixels, so the white fill is needed before painting. It is also
    // the background that isPaper recognises.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    freeform::paintCurveDiagram(painter, QSizeF(size), look);
    return image;
}

// The pixel that holds the point.
QPoint pixelAt(QPointF at) {
    // Pixel n covers n up to n + 1, so the coordinate is rounded down: 241.67 lies in pixel 241,
    // where rounding to nearest would give 242.
    return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

bool isAmber(const QColor& c) {
    const QColor amber(0xF5, 0x9E, 0x0B);
    // The margin of 24 per channel accepts a slightly blended edge pixel, yet still rejects a
    // stroke that is partly on its way to amber.
    return std::abs(c.red() - amber.red()) < 24 && std::abs(c.green() - amber.green()) < 24 &&
           std::abs(c.blue() - amber.blue()) < 24;
}

bool isPaper(const QColor& c) {
    return c.red() > 245 && c.green() > 245 && c.blue() > 245;
}

TEST(CurveDiagramGeometry, ChordAndHeightFollowTheBox) {
    struct Case {
        bool arc;
        bool detailed;
        QSizeF size;
        double chord;
        double height;
    };
    // The detailed box keeps 14 free at each side, 18 below the baseline and 8 above the apex. So
    // 96 high leaves 96 - 18 - 8 = 70 for the height, and 100 wide leaves 72 for the chord. The
    // compact box keeps 3, 3 and 8, which gives 28 - 3 - 8 = 17.
    const Case cases[] = {
        // A wide, low box: the arc's chord follows the height limit.
        {true, true, {400, 96}, 70 / 0.42, 70},
        {true, true, {2000, 96}, 70 / 0.42, 70},
        // A narrow box: the width limits the chord.
        {true, true, {100, 96}, 72, 0.42 * 72},
        // A parabola spans the width and is never taller than 0.16 of its chord ...
        {false, true, {300, 88}, 272, 0.16 * 272},
        // ... nor than the room above the baseline.
        {false, true, {300, 40}, 272, 14},
        // The compact diagram: margins of 3 and the baseline 3 above the bottom.
        {true, false, {200, 28}, 17 / 0.42, 17},
        {false, false, {60, 28}, 54, 0.16 * 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) +
                     (c.arc ? " arc" : " parabola") + (c.detailed ? " detailed" : " compact"));
        const auto g = curveDiagramGeometry(c.arc, c.detailed, c.size);
        EXPECT_NEAR(g.chord, c.chord, 1e-9);
        EXPECT_NEAR(g.height, c.height, 1e-9);
        // At 0.42 of the chord the height stays under half of it, so the arc is less than a half
        // circle and its centre lies below the chord.
        EXPECT_LE(g.height, 0.42 * g.chord + 1e-9);
        const double baseline = c.size.height() - (c.detailed ? 18 : 3);
        EXPECT_DOUBLE_EQ(g.middle.y(), baseline);
        EXPECT_DOUBLE_EQ(g.middle.x(), c.size.width() / 2);
        EXPECT_NEAR(g.right.x() - g.left.x(), g.chord, 1e-9);
        EXPECT_NEAR(g.middle.y() - g.apex.y(), g.height, 1e-9);
        if (c.arc) {
            // The circle passes through both chord ends and the apex.
            EXPECT_NEAR(distance(g.centre, g.left), g.radius, 1e-9);
            EXPECT_NEAR(distance(g.centre, g.right), g.radius, 1e-9);
            EXPECT_NEAR(distance(g.centre, g.apex), g.radius, 1e-9);
        } else {
            // A parabola has no circle, and zero is the value that says so.
            EXPECT_EQ(g.radius, 0);
        }
    }
}

TEST(CurveDiagramPainting, TheHighlightedMeasureIsDrawnInAmberWhereItLies) {
    ensureApp();
    const QSize size(400, 96);
    const auto g = curveDiagramGeometry(true, true, QSizeF(size));
    // Halfway between the middle and the right chord end, which keeps the probe away from the
    // height line.
    const QPointF chordPoint = g.middle + QPointF(g.chord / 4, 0);
    const QPointF heightPoint = g.middle + QPointF(0, -2);  // inside the first dash
    // 15 along the radius from the right chord end lies in the third dash, clear of the chord.
    const QPointF towardsCentre = (g.centre - g.right) / distance(g.centre, g.right);
    // In this box the chord is 166.7, the radius 84.6 and the centre 14.6 below the chord. A step
    // of 15 along the radius therefore lies about 15 × 14.6 / 84.6 = 2.6 below the chord.
    const QPointF radiusPoint = g.right + towardsCentre * 15;
    struct Case {
        CurveDiagramPart part;
        QPointF at;
    };
    for (const Case& c :
         {Case{CurveDiagramPart::chord, chordPoint}, Case{CurveDiagramPart::height, heightPoint},
          Case{CurveDiagramPart::radius, radiusPoint}}) {
        SCOPED_TRACE(freeform::curveDiagramPartName(c.part));
        const QPoint pixel = pixelAt(c.at);
        // The pulse is 1.0 because a highlighted stroke reaches full amber only there. At 0 it is
        // just 0.35 of the way and isAmber would reject it.
        const QImage picked = paint(size, {true, c.part, true, 1.0});
        EXPECT_TRUE(isAmber(picked.pixelColor(pixel)))
            << picked.pixelColor(pixel).name().toStdString();
        const QImage plain = paint(size, {true, std::nullopt, true, 1.0});
        EXPECT_FALSE(isAmber(plain.pixelColor(pixel)));
        // Neither amber nor paper means that a line in another colour runs through the probe, so
        // the missing amber is not just an empty spot.
        EXPECT_FALSE(isPaper(plain.pixelColor(pixel)))
            << "the measure is drawn without a highlight";
        // Another highlighted part leaves this one in its own colour.
        const CurveDiagramPart other =
            c.part == CurveDiagramPart::chord ? CurveDiagramPart::height : CurveDiagramPart::chord;
        EXPECT_FALSE(isAmber(paint(size, {true, other, true, 1.0}).pixelColor(pixel)));
    }
}

TEST(CurveDiagramPainting, TheAreaHighlightDeepensTheSegmentsFillWithThePulse) {
    ensureApp();
    const QSize size(400, 96);
    const auto g = curveDiagramGeometry(false, true, QSizeF(size));
    // The chord is 372 and the height 0.16 × 372 = 59.5. At a sixth of the chord from the middle
    // the parabola still stands 8/9 of that, about 52.9, above the baseline. The probe at 19.8 is
    // therefore well inside the fill and clear of the height line.
    const QPoint inside = pixelAt(g.middle + QPointF(g.chord / 6, -g.height / 3));
    // The green channel measures the depth of the tint: white paper has 255 and a deeper fill
    // lowers it.
    const int plain = paint(size, {false, std::nullopt, true, 1.0}).pixelColor(inside).green();
    const int resting =
        paint(size, {false, CurveDiagramPart::area, true, 0.0}).pixelColor(inside).green();
    const int full =
        paint(size, {false, CurveDiagramPart::area, true, 1.0}).pixelColor(inside).green();
    EXPECT_LT(plain, 255) << "the segment is tinted without a highlight too";
    EXPECT_LT(resting, plain);
    // The gap of 20 levels asks for a pulse that can be seen, not a rounding difference.
    EXPECT_LT(full, resting - 20);
    // Outside the segment the paper stays clean.
    EXPECT_TRUE(isPaper(paint(size, {false, CurveDiagramPart::area, true, 1.0})
                            .pixelColor(pixelAt(g.apex + QPointF(0, -10)))));
}

TEST(CurveDiagramPainting, ARadiusToACentreBelowTheBoxStopsAtFiftyFivePercent) {
    ensureApp();
    const QSize size(400, 160);
    const auto g = curveDiagramGeometry(true, true, QSizeF(size));
    // The chord is (160 - 18 - 8) / 0.42 = 319, which puts the centre near y = 170, below the box
    // height of 160. The test needs this, since the shortened radius is drawn just for a centre
    // more than 2 below the bottom edge.
    ASSERT_GT(g.centre.y(), size.height() + 2);
    const QPointF bottom(g.centre.x(), size.height());
    // The shortened line aims at the point of the bottom edge straight above the centre, not at
    // the centre itself, so the probes have to follow that direction.
    const QPointF along = (bottom - g.right) / distance(bottom, g.right);
    const double end = 0.55 * distance(bottom, g.right);
    const QImage image = paint(size, {true, CurveDiagramPart::radius, true, 1.0});
    // The dash that holds `end` reaches it; the next dash, had the line gone on, would start at
    // the next multiple of 7.
    const double lastDashStart = 7 * std::floor(end / 7);
    // Here the distance is about 160.5, so the end is at 88.3 and the last dash starts at 84. The
    // probe at 85 has to come before the end, or a correct line would miss it. The probe for the
    // missing dash is at 93, inside what would be the dash from 91 to 95.
    ASSERT_LT(lastDashStart + 1, end);
    EXPECT_TRUE(isAmber(image.pixelColor(pixelAt(g.right + along * (lastDashStart + 1)))));
    const double nextDash = lastDashStart + 7 + 2;
    EXPECT_TRUE(isPaper(image.pixelColor(pixelAt(g.right + along * nextDash))));
    // The same radius in a taller box goes all the way to the centre, which gets its dot.
    const auto t = curveDiagramGeometry(true, true, QSizeF(320, 96));
    // The baseline is at 78 and the centre about 14.6 lower, near 92.6, so it lies inside this
    // box.
    ASSERT_LE(t.centre.y(), 96 + 2);
    const QImage shown = paint(QSize(320, 96), {true, std::nullopt, true, 0.0});
    EXPECT_FALSE(isPaper(shown.pixelColor(pixelAt(t.centre))));
}

TEST(CurveDiagramPainting, StrokesAndDashesFollowTheirRules) {
    ensureApp();
    const QColor slate(0x47, 0x55, 0x69);
    // Without a highlight the pulse has no effect: 1.0 is passed, and colour and width stay as
    // given.
    const QPen plain = freeform::diagramStroke(slate, 1.4, false, 1.0);
    EXPECT_EQ(plain.color(), slate);
    EXPECT_DOUBLE_EQ(plain.widthF(), 1.4);
    EXPECT_EQ(plain.capStyle(), Qt::RoundCap);
    const QPen resting = freeform::diagramStroke(slate, 1.4, true, 0.0);
    // A highlight adds 1.2 to the width at rest and another 1.2 at full pulse: 1.4, then 2.6, then
    // 3.8.
    EXPECT_NEAR(resting.widthF(), 2.6, 1e-9);
    const QPen full = freeform::diagramStroke(slate, 1.4, true, 1.0);
    EXPECT_NEAR(full.widthF(), 3.8, 1e-9);
    EXPECT_EQ(full.color().rgb(), QColor(0xF5, 0x9E, 0x0B).rgb());
    // At rest the colour is 0.35 of the way to amber.
    EXPECT_NEAR(resting.color().redF(), slate.redF() + (0xF5 / 255.0 - slate.redF()) * 0.35, 0.01);

    // A dashed line 20 long: dashes at 0-4, 7-11, 14-18; nothing for a zero length.
    QImage image(40, 9, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        QPen pen(Qt::black, 2);
        // A round or square cap would lengthen a dash by half the pen width at both ends and blur
        // the 4 on, 3 off count.
        pen.setCapStyle(Qt::FlatCap);
        freeform::diagramDashedLine(painter, QPointF(5, 4.5), QPointF(25, 4.5), pen);
        freeform::diagramDashedLine(painter, QPointF(32, 4.5), QPointF(32, 4.5), pen);
    }
    std::string row;
    // The line starts at x = 5, so character 0 of the string is pixel column 5. Row 4 runs through
    // the middle of the 2 wide stroke centred on 4.5.
    for (int x = 5; x < 25; ++x) row += image.pixelColor(x, 4).red() < 128 ? '#' : '.';
    EXPECT_EQ(row, "####...####...####..");
    EXPECT_TRUE(isPaper(image.pixelColor(32, 4)));
}

TEST(CurveDiagramWidget, KeySizeAndCallersKey) {
    ensureApp();
    struct Case {
        bool arc;
        std::optional<CurveDiagramPart> part;
        const char* key;
    };
    for (const Case& c : {Case{false, std::nullopt, "curve-diagram-parabolic"},
                          Case{true, CurveDiagramPart::height, "curve-diagram-arc-height"},
                          Case{false, CurveDiagramPart::area, "curve-diagram-parabolic-area"},
                          Case{true, CurveDiagramPart::radius, "curve-diagram-arc-radius"}}) {
        // The default key is built from the kind, followed by the highlighted part if there is
        // one.
        CurveDiagram diagram(c.arc, c.part, 96, true);
        EXPECT_EQ(diagram.objectName().toStdString(), c.key);
    }

    CurveDiagram diagram(false, true);
    EXPECT_EQ(diagram.diagramSize(), 88);
    EXPECT_EQ(diagram.height(), 88);
    EXPECT_EQ(diagram.sizeHint().height(), 88);
    diagram.setArc(true);
    diagram.setHighlight(CurveDiagramPart::chord);
    // Both setters rebuild the default key, so code that looks the widget up by that key has to
    // expect it to change.
    EXPECT_EQ(diagram.objectName(), QStringLiteral("curve-diagram-arc-chord"));

    CurveDiagram compact(true, false);
    EXPECT_EQ(compact.diagramSize(), 28);
    EXPECT_EQ(compact.height(), 28);
    EXPECT_FALSE(compact.isLabelled());

    // A key the owner gave stays through later changes.
    CurveDiagram owned(false, true);
    owned.setObjectName(QStringLiteral("input-curve-diagram"));
    owned.setArc(true);
    owned.setHighlight(CurveDiagramPart::height);
    EXPECT_EQ(owned.objectName(), QStringLiteral("input-curve-diagram"));
    // Once the owner has named the widget, objectName stays fixed, while diagramKey goes on
    // following the kind and the highlight.
    EXPECT_EQ(owned.diagramKey(), QStringLiteral("curve-diagram-arc-height"));
}

TEST(CurveDiagramWidget, AHighlightPulsesAtFullMotionAndStopsWhenCleared) {
    ensureApp();
    // Declared before the diagram, so it is destroyed after it and the motion level holds for the
    // widget's whole life.
    MotionScope motion(framework::MotionLevel::full);
    CurveDiagram diagram(true, std::nullopt, 88, true);
    diagram.resize(240, 88);
    diagram.show();
    EXPECT_FALSE(diagram.isPulsing());
    EXPECT_EQ(diagram.pulseValue(), 0);

    diagram.setHighlight(CurveDiagramPart::height);
    EXPECT_TRUE(diagram.isPulsing());
    // It runs up and back down again.
    EXPECT_TRUE(pumpUntil([&] { return diagram.pulseValue() > 0.8; }));
    // The order of the two waits matters. The value was 0 before the highlight, so a low value
    // proves a way back down only after a high one has been seen.
    EXPECT_TRUE(pumpUntil([&] { return diagram.pulseValue() < 0.2; }));
    EXPECT_TRUE(diagram.isPulsing());

    // Hidden, it stops; shown again, it goes on.
    diagram.hide();
    EXPECT_FALSE(diagram.isPulsing());
    diagram.show();
    EXPECT_TRUE(diagram.isPulsing());

    diagram.setHighlight(std::nullopt);
    EXPECT_FALSE(diagram.isPulsing());
    EXPECT_EQ(diagram.pulseValue(), 0);
}

TEST(CurveDiagramWidget, WithoutFullMotionTheHighlightHoldsStillAtFullStrength) {
    ensureApp();
    for (const auto level : {framework::MotionLevel::light, framework::MotionLevel::off}) {
        SCOPED_TRACE(framework::motionLevelName(level));
        MotionScope motion(level);
        CurveDiagram diagram(true, std::nullopt, 88, true);
        diagram.resize(240, 88);
        diagram.show();
        diagram.setHighlight(CurveDiagramPart::chord);
        EXPECT_FALSE(diagram.isPulsing());
        // The steady value is 1 and not 0, because a still highlight must show the full amber that
        // the painted pixel is checked for below.
        EXPECT_EQ(diagram.pulseValue(), 1);
        // The widget paints the chord in amber.
        QImage image(diagram.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        diagram.render(&image);
        // The geometry is taken from the widget's real size. In 240 by 88 the height is 88 - 18 -
        // 8 = 62 and the chord 62 / 0.42 = 147.6, so the probe lies about 36.9 right of the
        // middle, on the baseline at 70.
        const auto g = curveDiagramGeometry(true, true, QSizeF(diagram.size()));
        const QPoint chord = pixelAt(g.middle + QPointF(g.chord / 4, 0));
        EXPECT_TRUE(isAmber(image.pixelColor(chord)))
            << image.pixelColor(chord).name().toStdString();
    }
}

}  // namespace
}  // namespace quillmark::testing

TEST(CurveDiagramPainting, RepaintsWhenItsKindHighlightDetailOrPulseChanges) {
    using quillmark::freeform::curveDiagramNeedsRepaint;
    using quillmark::freeform::CurveDiagramLook;
    using quillmark::freeform::CurveDiagramPart;
    // The fields are kind, highlighted part, detail and pulse. Each row that expects a repaint
    // changes one of them, so a field left out of the comparison fails under its own name.
    const CurveDiagramLook base{true, CurveDiagramPart::height, true, 0.25};
    struct Case {
        const char* name;
        CurveDiagramLook look;
        bool repaint;
    };
    const Case cases[] = {
        {"same", base, false},
        {"kind", CurveDiagramLook{false, CurveDiagramPart::height, true, 0.25}, true},
        {"highlight", CurveDiagramLook{true, CurveDiagramPart::chord, true, 0.25}, true},
        {"no highlight", CurveDiagramLook{true, std::nullopt, true, 0.25}, true},
        {"pulse tick", CurveDiagramLook{true, CurveDiagramPart::height, true, 0.3}, true},
        {"compact", CurveDiagramLook{true, CurveDiagramPart::height, false, 0.25}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(curveDiagramNeedsRepaint(base, c.look), c.repaint) << c.name;
    const CurveDiagramLook nan{true, std::nullopt, true, std::nan("")};
    // NaN is unequal even to itself, so a look with such a pulse counts as changed when compared
    // with itself. The outcome is an extra repaint, not a missed one.
    EXPECT_TRUE(curveDiagramNeedsRepaint(nan, nan));
}
