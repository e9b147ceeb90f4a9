// The outline tools' previews painted through the canvas painter into an image and sampled by
// pixel: the rubber band and the snap target, the snap target of a corner drag, and the bend of a
// side; the label is left out in the magnifier.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <functional>

#include "draw_tools_fixture.h"
#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/tools/curve_tool.h"
#include "freeform/tools/move_tool.h"
#include "freeform/tools/snap_candidates.h"
#include "freeform/tools/snap_markers.h"

namespace quillmark::freeform::drawtest {
namespace {

using Predicate = std::function<bool(const QColor&)>;

bool reddish(const QColor& c) {
    return c.red() > 200 && c.green() < 190 && c.red() - c.green() > 40;
}
bool green(const QColor& c) {
    return c.green() > 120 && c.green() - c.red() > 40 && c.green() > c.blue();
}
bool darkGreen(const QColor& c) {
    return c.green() < 150 && c.green() - c.red() > 40 && c.green() > c.blue() + 10;
}
// #7C3AED, also where it is blended with the background.
bool violet(const QColor& c) {
    return c.blue() - c.green() > 30 && c.red() - c.green() > 10 && c.blue() > c.red();
}

int countIn(const QImage& image, QRect box, const Predicate& matches) {
    int count = 0;
    box = box.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (matches(image.pixelColor(x, y))) ++count;
        }
    }
    return count;
}

class PreviewLayersTest : public DrawToolsTest {
  protected:
    QImage render(bool magnifier = false) {
        QImage image(240, 200, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const std::optional<ViewTransform> view =
            magnifier ? std::optional<ViewTransform>(ViewTransform{1, 0, 0}) : std::nullopt;
        FreeformCanvasPainter(ws(), view, magnifier).paint(painter, {240, 200});
        painter.end();
        return image;
    }
};

TEST_F(PreviewLayersTest, TheRubberBandRunsFromTheLastPointToThePointer) {
    load(documentWith({{20, 20}, {120, 20}}, true));
    tool().onHover(ws(), pointerAt(120, 150));
    ASSERT_FALSE(snapPreviewOf(ws()).target);
    QImage image = render();
    // Dashes of 5 with gaps of 4 down the vertical from (120, 20).
    EXPECT_GT(countIn(image, QRect(118, 21, 5, 4), reddish), 0);
    EXPECT_EQ(countIn(image, QRect(118, 26, 5, 2), reddish), 0) << "a gap";
    EXPECT_GT(countIn(image, QRect(118, 100, 5, 40), reddish), 5);
    EXPECT_EQ(countIn(image, QRect(20, 60, 80, 80), reddish), 0);

    // Another line colour setting is followed.
    ws().updateSettings([](WorkspaceSettings& s) { s.mainLineColor = "#00f"; });
    image = render();
    EXPECT_EQ(countIn(image, QRect(118, 100, 5, 40), reddish), 0);
    EXPECT_GT(countIn(image, QRect(118, 100, 5, 40),
                      [](const QColor& c) { return c.blue() > 200 && c.red() < 150; }),
              5);
}

TEST_F(PreviewLayersTest, TheRubberBandEndsOnTheSnapTargetWithItsMarker) {
    load(documentWith({{20, 20}, {120, 20}, {120, 120}}, true));
    tool().onHover(ws(), pointerAt(25, 24));
    ASSERT_TRUE(snapPreviewOf(ws()).target);
    const QImage image = render();
    // The ring of radius 7 around (20, 20), the dot in its middle, and the label above.
    EXPECT_GT(countIn(image, QRect(12, 12, 17, 17), green), 20);
    EXPECT_GT(countIn(image, QRect(19, 19, 3, 3), green), 0);
    EXPECT_GT(countIn(image, QRect(0, 0, 40, 11), darkGreen), 3);
    // The band ends on the target, not under the pointer.
    EXPECT_GT(countIn(image, QRect(60, 60, 30, 30), reddish), 3);

    // The magnifier keeps the marker and leaves out its label.
    const QImage loupe = render(true);
    EXPECT_GT(countIn(loupe, QRect(12, 12, 17, 17), green), 20);
    EXPECT_EQ(countIn(loupe, QRect(0, 0, 40, 11), darkGreen), 0);
}

TEST_F(PreviewLayersTest, NoRubberBandOnceTheOutlineIsClosed) {
    load(documentWith({{20, 20}, {120, 20}, {120, 120}}, true));
    tool().onHover(ws(), pointerAt(60, 150));
    ASSERT_GT(countIn(render(), QRect(60, 20, 80, 140), reddish), 5);
    // The pointer position stays, but a closed outline with three points takes no points.
    ws().applyChange([](ProjectDocument& d) { d.polylineCommandActive = false; });
    snapPreviewOf(ws()).pointer = CanvasPoint{60, 150};
    EXPECT_EQ(countIn(render(), QRect(60, 20, 80, 140), reddish), 0);
}

TEST_F(PreviewLayersTest, ACornerDragShowsItsSnapTarget) {
    ProjectDocument document = documentWith({{20, 20}, {120, 20}, {120, 120}}, false);
    CadBoundary boundary;
    BoundaryPoint c;
    c.x = 200;
    c.y = 100;
    boundary.points = {c};
    document.cadBoundaries.push_back(boundary);
    load(std::move(document));
    ws().setToolMode(std::string("move"));
    ws().updateSettings([](WorkspaceSettings& s) { s.pointsLocked = false; });
    ASSERT_EQ(tool().onDragStart(ws(), pointerAt(120, 120)), DragClaim::claimed);
    tool().onDragUpdate(ws(), dragPointer(120, 120, 196, 104));
    EXPECT_GT(countIn(render(), QRect(192, 92, 17, 17), green), 20);
    tool().onDragEnd(ws(), dragPointer(120, 120, 196, 104));
    EXPECT_EQ(countIn(render(), QRect(192, 92, 17, 17), green), 0);
}

TEST_F(PreviewLayersTest, APendingBendShowsTheParabolaAndItsApexGuide) {
    // The last side of the outline, from point 2 back to point 0, is bent.
    load(documentWith({{180, 20}, {180, 100}, {20, 100}, {20, 20}}, false));
    ws().setToolMode(std::string("curve"));
    ASSERT_EQ(tool().onDragStart(ws(), pointerAt(100, 21)), DragClaim::claimed);
    ASSERT_EQ(curveDragStateOf(ws()).edgeIndex, 3);
    tool().onDragUpdate(ws(), dragPointer(100, 21, 100, 60));
    // Side 3 runs from (20, 20) to (180, 20); its normal points down the canvas.
    ASSERT_DOUBLE_EQ(curveDragStateOf(ws()).bulge, 40);
    QImage image = render();
    // Near its apex (100, 60) the parabola runs almost level; the apex itself is under the marker.
    EXPECT_GT(countIn(image, QRect(75, 55, 15, 8), violet), 3) << "the parabola";
    EXPECT_GT(countIn(image, QRect(99, 22, 3, 14), violet), 2) << "the guide";
    EXPECT_GT(countIn(image, QRect(92, 52, 17, 17), green), 10) << "the apex as snap target";

    // A height of 0 shows the straight side in violet and no guide.
    tool().onDragUpdate(ws(), dragPointer(100, 21, 100, 20));
    ASSERT_DOUBLE_EQ(curveDragStateOf(ws()).bulge, 0);
    image = render();
    EXPECT_GT(countIn(image, QRect(50, 19, 20, 3), violet), 10);
    EXPECT_EQ(countIn(image, QRect(99, 22, 3, 14), violet), 0);

    tool().onDragEnd(ws(), dragPointer(100, 21, 100, 20));
    EXPECT_EQ(countIn(render(), QRect(0, 0, 240, 200), violet), 0);
}

TEST_F(PreviewLayersTest, TheBandReadsItsColourTextAsTheDocumentDoes) {
    // Texts the document's colour reader refuses fall back to red; the others are followed.
    struct Case {
        const char* text;
        bool blue;
    };
    const Predicate blueish = [](const QColor& c) { return c.blue() > 200 && c.red() < 150; };
    for (const Case& c : std::vector<Case>{{" RGB(0, 0, 255) ", true},
                                           {"#00F", true},
                                           {"rgb(-10, 0, 255)", false},
                                           {"rgb(0, 0, 1e3)", false},
                                           {"#0000ff80", false}}) {
        SCOPED_TRACE(c.text);
        load(documentWith({{20, 20}, {120, 20}}, true));
        ws().updateSettings([&](WorkspaceSettings& s) { s.mainLineColor = c.text; });
        tool().onHover(ws(), pointerAt(120, 150));
        const QImage image = render();
        EXPECT_EQ(countIn(image, QRect(118, 100, 5, 40), blueish) > 5, c.blue);
        EXPECT_EQ(countIn(image, QRect(118, 100, 5, 40), reddish) > 5, !c.blue);
    }
}

TEST_F(PreviewLayersTest, ASnapTargetIsShownWhicheverToolLeftItWithItsLabelAsCanvasText) {
    load(documentWith({{20, 60}, {120, 60}, {120, 160}}, true));
    const QImage bare = render();
    tool().onHover(ws(), pointerAt(25, 64));
    ASSERT_TRUE(snapPreviewOf(ws()).target);
    // Without a pointer there is no band, and the draw tool is no bending tool: the target is
    // still marked.
    snapPreviewOf(ws()).pointer.reset();
    const QImage image = render();
    EXPECT_GT(countIn(image, QRect(12, 52, 17, 17), green), 20) << "the ring";
    EXPECT_GT(countIn(image, QRect(19, 59, 3, 3), green), 0) << "the dot";

    // The label is the canvas text of the target's kind 15 pixels above it: dark green, 9.5
    // pixels, bold, on a white halo.
    QImage expected = bare;
    {
        QPainter painter(&expected);
        CanvasTextOptions options;
        options.halo = QColor(Qt::white);
        drawCanvasText(painter, snapKindLabel(snapPreviewOf(ws()).target->kind), QPointF(20, 45),
                       QColor(0x04, 0x78, 0x57), 9.5, options);
    }
    int darkInLabel = 0;
    for (int y = 30; y <= 50; ++y) {
        for (int x = 0; x <= 60; ++x) {
            ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
            if (darkGreen(image.pixelColor(x, y))) ++darkInLabel;
        }
    }
    EXPECT_GT(darkInLabel, 3);
}

}  // namespace
}  // namespace quillmark::freeform::drawtest
