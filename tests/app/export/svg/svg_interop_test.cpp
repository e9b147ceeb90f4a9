/*
 * Draws the same SVG markup with the program's reader and with the rsvg-convert tool, then
 * compares the two rasters pixel by pixel. The fixture looks for the tool, owns the temporary
 * directory for the exchanged files and holds the comparison that most tests here call. The first
 * tests use hand-written markup; the later ones use markup produced by the program's own recorder
 * and painter canvas, so writer and reader are both held against an outside renderer. The last
 * test checks the painted page through xmllint and single pixels instead.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "export/drawing/svg_canvas.h"
#include "export/drawing/svg_canvas_recorder.h"
#include "export/print_page/render/pd_replay.h"
#include "svg_render_support.h"
#include "tests/support/outside_tools.h"

namespace quillmark {
namespace {

using namespace svg_testing;

// Both rasters have this side length, which the pixel comparison needs. With a view box of 100
// units, one unit covers 2 pixels.
constexpr int kPixels = 200;

// The reader's drawing of the markup, replayed by Print Desk's painter on white.
QImage readerRaster(const std::string& markup) {
    QImage image(kPixels, kPixels, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const VectorOpList ops = rendered(markup, {0, 0, kPixels, kPixels});
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The image lookup answers null for every key, so markup compared through this function should
    // not depend on embedded raster images.
    print_page::replayVectorOps(painter, ops,
                                [](const std::string&) -> const QImage* { return nullptr; });
    // Painting has to end before the image is returned, because the painter still refers to it and
    // would otherwise be destroyed only after the return value is made.
    painter.end();
    return image;
}

// librsvg's drawing of the same markup on white, or a null image when it cannot run.
QImage rsvgRaster(const std::string& markup, const QTemporaryDir& dir, const QString& name) {
    const QString svgPath = dir.filePath(name + ".svg");
    const QString pngPath = dir.filePath(name + ".png");
    QFile file(svgPath);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(markup.data(), static_cast<qint64>(markup.size()));
    // Closing flushes the markup to disk; the tool started next reads the file by its path.
    file.close();
    QProcess process;
    process.start(QStringLiteral("rsvg-convert"),
                  {QStringLiteral("-w"), QString::number(kPixels), QStringLiteral("-h"),
                   QString::number(kPixels), QStringLiteral("-b"), QStringLiteral("white"),
                   QStringLiteral("-o"), pngPath, svgPath});
    // waitForFinished is false both when the tool cannot start and when it runs past 30 seconds,
    // and only after it succeeds does the exit code mean anything.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    // A missing or unreadable PNG loads as a null image and stays null through the conversion, so
    // the caller needs one isNull test for every kind of failure.
    return QImage(pngPath).convertToFormat(QImage::Format_ARGB32);
}

// The share of pixels whose colours differ clearly (more than a quarter of the range in some
// channel); edge antialiasing differs between renderers by less.
double differingShare(const QImage& a, const QImage& b) {
    // Both images must have the same size, and it must not be empty: the loops take their range
    // from a, and the area is the divisor.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // The limit is strict: a channel may differ by exactly 64 and still count as equal.
            // One channel above it is enough to count the pixel, once.
            if (std::abs(p.red() - q.red()) > 64 || std::abs(p.green() - q.green()) > 64 ||
                std::abs(p.blue() - q.blue()) > 64) {
                ++differing;
            }
        }
    }
    return static_cast<double>(differing) / (a.width() * a.height());
}

class SvgAgainstLibrsvg : public ::testing::Test {
  protected:
    // A fatal failure in here keeps the test body from running, so the bodies can take the
    // directory for granted.
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty()) {
            QM_OUTSIDE_TOOL_MISSING("rsvg-convert");
        }
        ASSERT_TRUE(dir_.isValid());
    }

    // The assertions leave this helper, not the calling test, so code placed after a call still
    // runs when a comparison fails.
    void expectSameDrawing(const std::string& name, const std::string& markup) {
        const QImage ours = readerRaster(markup);
        const QImage theirs = rsvgRaster(markup, dir_, QString::fromStdString(name));
        ASSERT_FALSE(theirs.isNull()) << name << ": rsvg-convert failed";
        ASSERT_EQ(theirs.size(), ours.size()) << name;
        // Something was drawn at all, so that two blank pictures cannot pass.
        QImage blank(ours.size(), QImage::Format_ARGB32);
        blank.fill(Qt::white);
        // Of 40000 pixels, more than 800 must be drawn and fewer than 600 may differ. As the first
        // bound is the larger one, a reader that draws nothing cannot pass.
        EXPECT_GT(differingShare(theirs, blank), 0.02) << name << " draws too little to judge";
        EXPECT_LT(differingShare(ours, theirs), 0.015) << name;
    }

    // Each test gets its own fixture object and so its own directory, which is removed with it;
    // drawing names need to differ only within one test.
    QTemporaryDir dir_;
};

// The tag is left open on purpose: each user appends a view box, any further root attributes and
// the closing bracket. The size equals kPixels.
const char* kHeader = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200' ";

TEST_F(SvgAgainstLibrsvg, BasicShapes) {
    expectSameDrawing(
        "shapes",
        std::string(kHeader) +
            "viewBox='0 0 100 100'>"
            "<rect x='5' y='5' width='40' height='30' rx='6' fill='#2a6' stroke='navy' "
            "stroke-width='2'/>"
            "<circle cx='70' cy='20' r='15' fill='rgb(200, 30, 30)'/>"
            "<ellipse cx='25' cy='65' rx='20' ry='10' fill='gold' stroke='black'/>"
            "<polygon points='55,50 95,55 80,95 60,85' fill='purple' fill-opacity='0.6'/>"
            "<polyline points='5,90 20,80 35,95 50,80' fill='none' stroke='teal' stroke-width='3'/>"
            "<line x1='50' y1='5' x2='95' y2='45' stroke='orange' stroke-width='4'/></svg>");
}

// The smooth commands take their first control point by reflection: S mirrors (65, 10) about (95,
// 80) to (125, 150), and the first T mirrors (25, 25) about (40, 50) to (55, 75). The curve runs
// on to x = 180, past the view box, so the root's clipping is compared too. In the last path the
// even-odd rule leaves the inner square from 70 to 80 as a hole.
TEST_F(SvgAgainstLibrsvg, PathDataWithCurvesAndArcs) {
    expectSameDrawing("paths", std::string(kHeader) +
                                   "viewBox='0 0 100 100'>"
                                   "<path d='M10 80 C 40 10, 65 10, 95 80 S 150 150, 180 80' "
                                   "fill='none' stroke='black' stroke-width='3'/>"
                                   "<path d='M10 50 Q 25 25 40 50 T 70 50 T 100 50' fill='none' "
                                   "stroke='red' stroke-width='2'/>"
                                   "<path d='M20 20 a15 10 30 1 1 30 10 l5 5 A10 10 0 0 0 60 40 z' "
                                   "fill='cyan' stroke='darkblue'/>"
                                   "<path d='m60 60h30v30h-30z M70 70v10h10v-10z' fill='green' "
                                   "fill-rule='evenodd'/></svg>");
}

// Order matters in these lists: the first group turns about the origin and is then moved to (50,
// 50). The last square turns about (80, 80), its own centre, so it stays in place. The maroon
// group passes its fill and stroke from a style attribute down to a rectangle that names none.
TEST_F(SvgAgainstLibrsvg, TransformsAndGroupOpacity) {
    expectSameDrawing(
        "transforms",
        std::string(kHeader) +
            "viewBox='0 0 100 100'>"
            "<g transform='translate(50 50) rotate(30)'><rect x='-20' y='-10' width='40' "
            "height='20' "
            "fill='red'/><g transform='scale(0.5) skewX(20)' opacity='0.5'><rect width='40' "
            "height='40' "
            "fill='blue'/><circle r='10' fill='yellow'/></g></g>"
            "<g transform='matrix(1 0 0 1 10 70)' style='fill:maroon;stroke:black;stroke-width:2'>"
            "<rect width='20' height='20'/></g><rect x='70' y='70' width='20' height='20' "
            "transform='rotate(45 80 80)' fill='olive'/></svg>");
}

// The 100 by 50 view box scales by 2 and sits at the bottom, leaving the upper 100 pixel rows
// white. The nested viewport scales by min(30 / 10, 40 / 10) = 3 and centres its square at y from
// 10 to 40. The last clip is moved along with its group, so the navy bar shows from x = 5 to 55.
TEST_F(SvgAgainstLibrsvg, ClipPathsNestedViewportsAndAspect) {
    expectSameDrawing(
        "clips",
        std::string(kHeader) +
            "viewBox='0 0 100 50' preserveAspectRatio='xMinYMax meet'>"
            "<defs><clipPath id='half'><rect width='50' height='50'/></clipPath></defs>"
            "<circle cx='50' cy='25' r='20' fill='red' clip-path='url(#half)'/>"
            "<svg x='60' y='5' width='30' height='40' viewBox='0 0 10 10'><rect width='10' "
            "height='10' fill='green'/></svg>"
            "<g clip-path='url(#half)' transform='translate(5 0)'><rect y='40' width='90' "
            "height='10' fill='navy'/></g></svg>");
}

// Round and square caps each add half the stroke width at both ends, so the 8 wide lines reach
// from 6 to 94, while the dashed line keeps the default flat ends.
TEST_F(SvgAgainstLibrsvg, StrokeStyles) {
    expectSameDrawing(
        "strokes",
        std::string(kHeader) +
            "viewBox='0 0 100 100'>"
            "<path d='M10 20 H90' stroke='black' stroke-width='6' stroke-dasharray='10 5'/>"
            "<path d='M10 40 H90' stroke='black' stroke-width='8' stroke-linecap='round'/>"
            "<path d='M10 60 H90' stroke='black' stroke-width='8' stroke-linecap='square'/>"
            "<polyline points='10,95 30,70 50,95' fill='none' stroke='blue' stroke-width='8' "
            "stroke-linejoin='round'/><polyline points='55,95 75,70 95,95' fill='none' "
            "stroke='blue' stroke-width='8' stroke-linejoin='bevel'/></svg>");
}

TEST_F(SvgAgainstLibrsvg, OwnSvgWriterRoundTrip) {
    // A page written by the program's own SVG recorder: a clip path in page coordinates, and
    // elements with their own transforms and opacities inside the clipped group.
    drawing_export::SvgCanvasRecorder recorder(100, 100);
    recorder.translate(10, 10);
    recorder.beginPath();
    recorder.rect(0, 0, 60, 60);
    // The clip is set before the scaling, so it covers 10 to 70 on the page. The 40 unit square
    // drawn after it grows to 10 to 90 and is cut back by the clip.
    recorder.clip();
    recorder.scale(2, 2);
    recorder.globalAlpha = 0.75;
    // The style attributes are read after the scale and the alpha are set, since they describe the
    // recorder's state at the time of the call.
    recorder.addElement("<rect x=\"0\" y=\"0\" width=\"40\" height=\"40\" fill=\"#c00\" " +
                        recorder.styleAttributes() + "/>");
    std::string markup = std::string(kHeader) + "viewBox='0 0 100 100'><defs>";
    for (const std::string& def : recorder.defs) markup += def;
    markup += "</defs>";
    for (const std::string& element : recorder.body) markup += element;
    markup += "</svg>";
    // The reader treats clip ids of this form differently from others, applying them before the
    // element's transform. Without such an id the comparison would pass without testing that
    // route.
    ASSERT_NE(markup.find("as-clip-1"), std::string::npos);
    expectSameDrawing("own_writer", markup);
}

// A page painted by a painter onto the SVG canvas, as the vector export paints it: a filled and
// outlined rectangle, a clipped ellipse under a transform, a dashed polyline and a half-opaque
// polygon.
std::string paintedPage(const std::function<void(QPainter&)>& extra = nullptr) {
    drawing_export::SvgCanvasRecorder recorder(100, 100);
    drawing_export::SvgCanvas canvas(recorder);
    {
        QPainter painter(&canvas);
        painter.setPen(QPen(QColor(0, 0, 128), 2));
        painter.setBrush(QColor(34, 170, 102));
        painter.drawRect(QRectF(5, 5, 40, 30));
        painter.save();
        painter.translate(70, 25);
        painter.rotate(20);
        // The clip is given in the moved and turned coordinates, so it keeps the left half of the
        // ellipse. The restore below takes it off again for the later shapes.
        painter.setClipRect(QRectF(-20, -20, 20, 40));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 30, 30));
        painter.drawEllipse(QPointF(0, 0), 18, 12);
        painter.restore();
        painter.setOpacity(0.6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(128, 0, 128));
        const QPointF polygon[] = {{55, 50}, {95, 55}, {80, 95}, {60, 85}};
        painter.drawPolygon(polygon, 4);
        // Opacity is set back by hand, because this change was made outside the save and restore
        // pair and would also fade the polyline and whatever extra draws.
        painter.setOpacity(1);
        painter.setPen(QPen(QColor(0, 128, 128), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF line[] = {{5, 90}, {20, 80}, {35, 95}, {50, 80}};
        painter.drawPolyline(line, 4);
        if (extra) extra(painter);
    }
    return drawing_export::resolveSvgImages(canvas, drawing_export::buildVectorSvg(recorder));
}

TEST_F(SvgAgainstLibrsvg, APagePaintedOnTheSvgCanvas) {
    const std::string markup = paintedPage();
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    ASSERT_EQ(markup.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(markup.find("clip-path=\"url(#as-clip-1)\""), std::string::npos) << markup;
    expectSameDrawing("painted", markup);
}

TEST_F(SvgAgainstLibrsvg, TextAndImagesOfAPaintedPageAreWellFormedAndDrawn) {
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        QM_OUTSIDE_TOOL_MISSING("xmllint");
    }
    // One flat colour keeps the pixel check below exact however the 4 by 4 image is scaled.
    QImage swatch(4, 4, QImage::Format_ARGB32);
    swatch.fill(QColor(0, 0, 255));
    const std::string markup = paintedPage([&](QPainter& painter) {
        painter.drawImage(QRectF(60, 5, 30, 10), swatch);
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("SolaimanLipi"), 8));
        // Text goes in by two routes: through the painter, which arrives as a picture, and through
        // the canvas itself, which is written as a text element and needs its quotes escaped. The
        // angle brackets and ampersand would break the markup if they were copied into it raw.
        painter.drawText(QPointF(5, 50), QStringLiteral("প্লট <১> & ২"));
        if (auto* svg = drawing_export::SvgCanvas::of(painter)) {
            svg->drawText("নাম \"ক\"", QPointF(50, 45), true, QColor(0, 0, 0), 6);
        }
    });
    // Painted images first stand in the markup as placeholders; none may remain once the page has
    // been resolved.
    EXPECT_EQ(markup.find("@@as-img-"), std::string::npos);
    EXPECT_NE(markup.find(">নাম &quot;ক&quot;</text>"), std::string::npos);
    EXPECT_NE(markup.find("href=\"data:image/png;base64,"), std::string::npos);

    const QString path = dir_.filePath(QStringLiteral("page.svg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(markup.data(), static_cast<qint64>(markup.size()));
    file.close();
    QProcess lint;
    // The tool's error output is merged into the normal one, so a failure message can show why the
    // markup was refused.
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().toStdString();

    const QImage theirs = rsvgRaster(markup, dir_, QStringLiteral("page"));
    ASSERT_FALSE(theirs.isNull());
    // The queued image is drawn blue where it was placed (page units are 2 pixels here).
    EXPECT_EQ(theirs.pixelColor(150, 20), QColor(0, 0, 255));
    // The toolkit text arrives as a picture: something dark near where it was drawn.
    int dark = 0;
    // The window spans page units 5 to 40 across and 42 to 52 down, around the text's baseline
    // start at (5, 50). The low count below leaves room for different fonts.
    for (int y = 84; y < 104; ++y) {
        for (int x = 10; x < 80; ++x) dark += theirs.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 10);
}

}  // namespace
}  // namespace quillmark
