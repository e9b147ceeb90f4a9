/*
 * Drives the line, dimension and boundary tools of a workspace kept in memory, then checks the
 * document, the undo stack, the toasts and the painted pixels. Each fixture test loads a document,
 * starts a command and then sends taps, hovers or keys; a tap goes straight to the active tool, so
 * the command has to be started first. Edits are judged by how far the undo stack grew since a
 * depth noted after the start. Painting is judged by drawing the layers and the tool's overlay
 * into an image and testing pixel colours.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <Qt>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "freeform/cad/cad_commands.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/annotation_records.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/partition/anchored_endpoints.h"
#include "freeform/tools/annotation_layers.h"
#include "freeform/tools/cad_boundary_tool.h"
#include "freeform/tools/cad_line_tool.h"
#include "freeform/tools/cad_line_tool_install.h"
#include "freeform/tools/dimension_tool.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::planPointer;

// Compared whole with the newest toast, so a change of the tool's wording has to be made here as
// well. The same holds for the hint below.
constexpr const char* kNoRegion = "এই point-এর চারদিকে সম্পূর্ণ বন্ধ vector boundary পাওয়া যায়নি।";
constexpr const char* kRepeatHint = "Repeat চাপুন বা Enter/Space দিয়ে নতুন Line শুরু করুন।";

// An empty id leaves the point's id unset, which is not the same as storing an empty string.
BoundaryPoint corner(double x, double y, const std::string& id = {}) {
    BoundaryPoint p;
    p.x = x;
    p.y = y;
    if (!id.empty()) p.id = id;
    return p;
}

// The order matters: tests move a corner by index and then look for its id. squarePoints(0, 0,
// 100) puts s2 at index 1 on (100, 0) and s3 at index 2 on (100, 100).
std::vector<BoundaryPoint> squarePoints(double x0, double y0, double side) {
    return {corner(x0, y0, "s1"), corner(x0 + side, y0, "s2"), corner(x0 + side, y0 + side, "s3"),
            corner(x0, y0 + side, "s4")};
}

// Sets the four coordinates only; ids, path id, colour and references stay at the defaults of the
// type.
CadLine cadLine(double x1, double y1, double x2, double y2) {
    CadLine line;
    line.p1.x = x1;
    line.p1.y = y1;
    line.p2.x = x2;
    line.p2.y = y2;
    return line;
}

// Four CAD lines crossing like "#" around the square 0..10, overhanging its corners.
std::vector<CadLine> hashLines() {
    // No line ends on a corner of the square: (0, 0) is where the line y = 0, from x = -3 to 13,
    // crosses the line x = 0. A region is found here only if the lines are cut at their crossings.
    return {cadLine(-3, 0, 13, 0), cadLine(-3, 10, 13, 10), cadLine(0, -3, 0, 13),
            cadLine(10, -3, 10, 13)};
}

// Gives false for an unset text. Searching backwards from position 0 can match only at the very
// start, so a prefix found later in the text does not count.
bool startsWith(const std::optional<std::string>& text, const std::string& prefix) {
    return text && text->rfind(prefix, 0) == 0;
}

class CadToolsTest : public quillmark::testing::KitFixture {
  protected:
    // The three installers change the command list in place, so they run before the workspace is
    // built from it.
    void SetUp() override {
        KitFixture::SetUp();
        groups = freeformCommandGroups();
        installAnnotationLayers(groups);
        installCadTools(groups);
        installDimensionTool(groups);
        FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
        // A minute outlasts a test by far, so a toast is still listed when lastToast looks for it,
        // and the autosave delay does not run out in the middle of a test.
        options.toastLifetime = std::chrono::seconds(60);
        options.autosaveDelay = std::chrono::seconds(60);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<MemoryProjectStore>(), options);
    }
    // The workspace is disposed of while the object still exists and destroyed after that.
    void TearDown() override {
        KitFixture::TearDown();
        workspace->dispose();
        workspace.reset();
    }
    FreeformWorkspace& ws() { return *workspace; }
    // The view is set after loading, so a test starts at zoom 1 without pan whatever loading did
    // to the view. One plan unit is then one pixel, which lets snap distances in pixels be read
    // off the plan coordinates.
    void load(ProjectDocument document, FreeformWorkflow phase = FreeformWorkflow::result) {
        ws().loadDocument(std::move(document), phase);
        ws().setView(1, 0, 0);
    }
    // The active tool is used without a null check, so a command must be running. The same goes
    // for hover.
    void tap(double x, double y) { ws().activeTool()->onTap(ws(), planPointer(x, y)); }
    void hover(double x, double y) { ws().activeTool()->onHover(ws(), planPointer(x, y)); }
    // Keys take the workspace's own route instead of being handed to the tool, so the routing is
    // tested along with the tool's answer.
    bool key(int code) { return ws().routeKey(CanvasKeyEvent{code, true}); }
    std::size_t undoDepth() const { return workspace->undoHistory().undoStack().size(); }
    // The check for an empty list is needed because back() on an empty vector is undefined.
    std::string lastToast() const {
        return workspace->toasts().empty() ? std::string() : workspace->toasts().back().text;
    }
    // This is a reference into the live document, so fetch the lines again after an edit or an
    // undo instead of keeping one of them.
    const std::vector<CadLine>& lines() { return ws().document().cadLines; }
    // Works out where an end lies against the document's present geometry. An attached end gives
    // its corner's current place, a free end its own coordinates. The local holds the geometry
    // cache alive during the call.
    PlanePoint resolved(const AnchoredEndpoint& end) {
        const auto cache = workspaceGeometryCache(ws());
        return resolveStoredEndpoint(end, anchorGeometryOf(ws().document(), *cache));
    }
    // Pixels of what the canvas paints for the active tool (the previews are canvas layers, the
    // tool may add an overlay) that match `wanted` in hue family (red or green).
    int overlayPixels(const std::function<bool(QColor)>& wanted) {
        // The canvas gets the size of the image before the paint context is taken, so both
        // describe the same 200 x 200 pixels.
        ws().setCanvasSize({200, 200});
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is copied and its pixels are read.
            QPainter painter(&image);
            const CanvasPaintContext context = activePaintContext(ws());
            // The layers are handed no context of their own, so the pass made from it stays in
            // scope while they paint.
            const ActivePaintPass pass(context);
            for (const CanvasLayer& layer : ws().layers()) {
                // A layer without a visibility function counts as visible.
                if (layer.visible && !layer.visible(ws())) continue;
                if (layer.paint) layer.paint(painter, ws());
            }
            // The overlay is optional. The cast gives null for a tool without one and also when no
            // tool is active.
            if (auto* overlay = dynamic_cast<CanvasToolOverlay*>(ws().activeTool()))
                overlay->paintOverlay(painter, context);
        }
        lastImage = image;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (wanted(image.pixelColor(x, y))) ++count;
        return count;
    }
    // The picture from the latest call of overlayPixels. It does not follow later edits, so paint
    // again before reading it.
    QImage lastImage;

    CommandGroupList groups;
    std::unique_ptr<FreeformWorkspace> workspace;
};

bool reddish(QColor c) {
    // The line colour #ef4444 is (239, 68, 68) and passes; white fails on green and blue, and so
    // do pale blends of the two.
    return c.red() > 200 && c.green() < 120 && c.blue() < 120;
}

// The found area's faint fill (#10B981 at 16 % over white) counts too.
bool greenish(QColor c) {
    // The faint fill comes to about (217, 244, 235): green leads red by 27 and blue by 9, just
    // over the limits of 20 and 5. Raising either limit much would lose the fill.
    return c.green() > c.red() + 20 && c.green() > c.blue() + 5;
}

// --- LINE ---

TEST_F(CadToolsTest, TapsAddChainedLinesSharingOnePathId) {
    load(ProjectDocument{});
    // The unit is fixed because the toast checked below shows the length in feet.
    ws().updateSettings([](WorkspaceSettings& s) { s.displayLengthUnit = "ft"; });
    startLineCommand(ws());
    ASSERT_EQ(ws().activeTool()->id(ws()), "cad-line");
    const std::size_t depth = undoDepth();

    tap(0, 0);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(undoDepth(), depth);  // the first point is only remembered
    tap(30, 40);
    ASSERT_EQ(lines().size(), 1u);
    // From (0, 0) to (30, 40) is a 3-4-5 triangle, so the length is 50, shown in Bengali digits.
    EXPECT_EQ(lastToast(), "Line ৫০.০০′") << lastToast();
    tap(30, 40.0005);  // closer than 0.001 ft: nothing
    EXPECT_EQ(lines().size(), 1u);
    tap(60, 40);
    ASSERT_EQ(lines().size(), 2u);
    // Two steps after four taps: neither the first point nor the tap that was too close left one.
    EXPECT_EQ(undoDepth(), depth + 2);  // one undo step per line

    const CadLine& first = lines()[0];
    const CadLine& second = lines()[1];
    EXPECT_TRUE(startsWith(first.pathId, "LINEPATH_"));
    EXPECT_EQ(first.pathId, second.pathId);
    EXPECT_TRUE(startsWith(first.id, "LINE_"));
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.color, std::optional<std::string>("#ef4444"));
    EXPECT_EQ(first.p1.x, 0);
    EXPECT_EQ(first.p2.x, 30);
    EXPECT_EQ(first.p2.y, 40);
    // The second line starts where the first ends, with its own copy of that end.
    EXPECT_EQ(second.p1.x, first.p2.x);
    EXPECT_EQ(second.p1.y, first.p2.y);
    EXPECT_EQ(second.p1.id, first.p2.id);
    EXPECT_TRUE(startsWith(first.p1.id, "LINEVTX_"));
    EXPECT_TRUE(startsWith(first.p2.id, "LINEVTX_"));
    EXPECT_NE(first.p1.id, first.p2.id);
    EXPECT_FALSE(first.p1.ref.has_value());  // free points keep no reference
    EXPECT_FALSE(second.p2.ref.has_value());

    ws().undo();
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(CadToolsTest, SnappedEndKeepsItsVertexAndFollowsIt) {
    ProjectDocument document;
    document.points = squarePoints(0, 0, 100);
    load(std::move(document));
    startLineCommand(ws());
    const std::size_t depth = undoDepth();

    // The tap is 0.5 from (100, 0), well inside the snap radius, and the stored point is the
    // corner itself, not the place tapped.
    tap(100.4, -0.3);  // within 14 px of corner s2 at zoom 1
    ASSERT_NE(cadLinePickOf(ws()), nullptr);
    EXPECT_EQ(cadLinePickOf(ws())->snapMarker, (CanvasPoint{100, 0}));
    // About 78 units from the nearest corner, so this end stays free and the marker of the first
    // tap goes away.
    tap(160, 50);  // nowhere near a corner
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_FALSE(cadLinePickOf(ws())->snapMarker.has_value());

    const CadLine& line = lines()[0];
    EXPECT_EQ(line.p1.x, 100);
    EXPECT_EQ(line.p1.y, 0);
    ASSERT_TRUE(line.p1.ref.has_value());
    EXPECT_EQ(line.p1.ref->kind, std::optional<std::string>("mainVertex"));
    EXPECT_EQ(line.p1.ref->vertexId, std::optional<std::string>("s2"));
    EXPECT_FALSE(line.p2.ref.has_value());

    // Only the boundary corner at index 1, which is s2, is moved here. The line's end is therefore
    // read through resolved, which follows the reference, and not from its stored coordinates.
    ws().applyChange([](ProjectDocument& d) {
        d.points[1].x = 120;
        d.points[1].y = 10;
    });
    EXPECT_EQ(resolved(lines()[0].p1), (PlanePoint{120, 10}));
    EXPECT_EQ(resolved(lines()[0].p2), (PlanePoint{160, 50}));

    // A chain continued from a snapped end carries the reference into the next line's start.
    tap(100.2, 99.9);  // corner s3
    ASSERT_EQ(lines().size(), 2u);
    ASSERT_TRUE(lines()[1].p2.ref.has_value());
    EXPECT_EQ(lines()[1].p2.ref->vertexId, std::optional<std::string>("s3"));
    // This is 50 from s1 and from s4, out of reach of both; the tap serves to make a line that
    // starts at s3.
    tap(0, 50);
    ASSERT_EQ(lines().size(), 3u);
    ASSERT_TRUE(lines()[2].p1.ref.has_value());
    EXPECT_EQ(lines()[2].p1.ref->vertexId, std::optional<std::string>("s3"));
}

TEST_F(CadToolsTest, AFinishedChainTakesHintsAndTheNextChainStartsFresh) {
    load(ProjectDocument{});
    startLineCommand(ws());
    tap(0, 0);
    tap(10, 0);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_TRUE(key(Qt::Key_Return));  // finishes the chain
    // With the chain finished, a tap adds nothing and only brings up the hint.
    tap(20, 0);
    EXPECT_EQ(lastToast(), kRepeatHint);
    EXPECT_EQ(lines().size(), 1u);

    EXPECT_TRUE(key(Qt::Key_Space));  // a new chain
    tap(50, 50);
    EXPECT_EQ(lines().size(), 1u);  // the first point of the new chain only
    tap(60, 50);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_NE(lines()[1].pathId, lines()[0].pathId);
    // The new chain begins at its own first tap, not at the old end (10, 0) nor at the ignored tap
    // (20, 0).
    EXPECT_EQ(lines()[1].p1.x, 50);
    EXPECT_EQ(lines()[1].p1.y, 50);
}

TEST_F(CadToolsTest, HoverSetsThePreviewThatTheOverlayPaints) {
    load(ProjectDocument{});
    startLineCommand(ws());
    tap(20, 20);
    // Counted before the hover, so that the marker's own red pixels are not taken for the preview.
    const int before = overlayPixels(reddish);  // the start marker alone
    hover(120, 120);
    ASSERT_NE(cadLinePickOf(ws()), nullptr);
    EXPECT_EQ(cadLinePickOf(ws())->hoverPoint, (CanvasPoint{120, 120}));
    EXPECT_GT(overlayPixels(reddish), before + 20);  // plus the dashed segment and its length
    tap(120, 120);
    EXPECT_FALSE(cadLinePickOf(ws())->hoverPoint.has_value());

    EXPECT_TRUE(key(Qt::Key_Escape));
    // Escape removes the whole pick state, so the pointer is null; a placed line above only
    // cleared the hover point.
    EXPECT_EQ(cadLinePickOf(ws()), nullptr);
}

// --- DIM ---
TEST_F(CadToolsTest, TheFirstEndOfADimensionIsMarkedWhereItsCornerIsNow) {
    ProjectDocument document;
    document.points = squarePoints(40, 40, 100);
    load(std::move(document));
    startDimension(ws());
    // The point is about 1.4 units off corner s1 at (40, 40), and the ring is then expected on the
    // corner.
    ASSERT_FALSE(placeDimensionPoint(ws(), {41, 41}).has_value());
    // The ring of radius 5 in #0891B2 around plan point (px, py): its four points left, right,
    // above and below.
    const auto ringAt = [&](double px, double py) {
        // Called for the picture alone: the test that accepts no colour makes the count
        // meaningless, and lastImage is refreshed.
        overlayPixels([](QColor) { return false; });
        const CanvasPoint at = activePaintContext(ws()).toScreen(CanvasPoint{px, py});
        int around = 0;
        for (const auto& [dx, dy] :
             {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            bool ring = false;
            // Several radii around 5 allow for the width of the stroke and for the cast to whole
            // pixels.
            for (const double r : {4.0, 4.5, 5.0, 5.5, 6.0}) {
                const QColor c = lastImage.pixelColor(static_cast<int>(at.x + dx * r),
                                                      static_cast<int>(at.y + dy * r));
                // #0891B2 is (8, 145, 178), so blue leads red by 170 and green by 137, while white
                // gives 0 for both.
                ring = ring || (c.blue() - c.red() > 60 && c.green() - c.red() > 40);
            }
            around += ring ? 1 : 0;
        }
        // All four sides must hit, so a straight line through the point, which meets two of them,
        // is not taken for a ring.
        return around == 4;
    };
    ASSERT_TRUE(ringAt(40, 40));
    // The corner moves (an undo or a drag elsewhere): the mark goes with the end attached to it.
    ws().applyChange([](ProjectDocument& d) {
        d.points[0].x = 70;
        d.points[0].y = 60;
    });
    EXPECT_TRUE(ringAt(70, 60));
    EXPECT_FALSE(ringAt(40, 40));
}

// Plain and scaleless dimensions by three taps: the scaleless one is marked as a typed value and
// carries no text of its own until the user types one, the plain one neither.
TEST_F(CadToolsTest, ThreeTapsPlaceAPlainOrAScalelessDimension) {
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "scaleless" : "plain");
        ProjectDocument document;
        document.points = squarePoints(40, 40, 100);
        // A fresh document for each round, so the count of one dimension below holds in the second
        // round too.
        load(std::move(document));
        startDimension(ws(), manual);
        ASSERT_EQ(ws().activeTool()->id(ws()), "dimension");
        tap(40, 40);
        tap(140, 40);
        // The first two taps are the measured ends; the third, 20 units off that side, places the
        // dimension.
        tap(90, 20);
        ASSERT_EQ(ws().document().dimensions.size(), 1u);
        const DimensionItem& made = ws().document().dimensions[0];
        EXPECT_EQ(made.type, "aligned");
        EXPECT_EQ(made.color, std::optional<std::string>("#0f172a"));
        EXPECT_EQ(made.fontSize, std::optional<double>(11));
        // Stored either way, so that a plain dimension is saved as measured, not left open.
        EXPECT_EQ(made.manualValue, std::optional<bool>(manual));
        EXPECT_FALSE(made.customText.has_value());
        EXPECT_EQ(ws().selection().kind, "dimension");
    }
}

// A value stored on a dimension is kept as handed over and marks the dimension as typed; one undo
// step takes it back. An id no dimension has changes nothing.
TEST_F(CadToolsTest, AStoredValueIsKeptAsGivenAndMarksTheDimensionTyped) {
    ProjectDocument document;
    document.points = squarePoints(40, 40, 100);
    load(std::move(document));
    startDimension(ws());
    tap(40, 40);
    tap(140, 40);
    tap(90, 20);
    ASSERT_EQ(ws().document().dimensions.size(), 1u);
    // The id is copied out as a string, so it stays valid through the edits that follow.
    const std::string id = ws().document().dimensions[0].id.value_or("");
    const std::size_t depth = undoDepth();
    setDimensionValue(ws(), id, " 25'-6\" ");
    const DimensionItem& made = ws().document().dimensions[0];
    EXPECT_EQ(made.customText, std::optional<std::string>(" 25'-6\" "));
    EXPECT_EQ(made.manualValue, std::optional<bool>(true));
    EXPECT_EQ(undoDepth(), depth + 1);
    setDimensionValue(ws(), "DIM-none", "9");
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_EQ(ws().document().dimensions[0].customText, std::optional<std::string>(" 25'-6\" "));
    ws().undo();
    EXPECT_FALSE(ws().document().dimensions[0].customText.has_value());
    // One undo puts both fields back together, and the flag returns to the stored false, not to
    // unset.
    EXPECT_EQ(ws().document().dimensions[0].manualValue, std::optional<bool>(false));
}

// --- BO ---

TEST_F(CadToolsTest, TapInsideAClosedAreaThenEnterStoresOneBoundary) {
    ProjectDocument document;
    document.cadLines = hashLines();
    load(std::move(document));
    startBoundaryRepeat(ws());
    ASSERT_EQ(ws().activeTool()->id(ws()), "cad-boundary");
    const std::size_t depth = undoDepth();

    tap(4, 6);
    const BoundaryCommandState* state = boundaryCommandState(ws());
    ASSERT_TRUE(state && state->pickedArea);
    // The area is the 10 by 10 square alone; the overhanging line ends add neither area nor
    // corners.
    EXPECT_NEAR(state->pickedArea->area, 100, 1e-9);
    EXPECT_EQ(state->pickedArea->points.size(), 4u);
    EXPECT_EQ(undoDepth(), depth);  // a pick is not an edit
    ws().setView(10, 20, 20);       // the square covers 100 x 100 pixels
    // Its caption at its fixed size of 8 pixels, so the found area shows round it.
    ws().updateSettings([](WorkspaceSettings& s) { s.annotationScaleMode = "fixed"; });
    // At zoom 10 the square has 10,000 pixels. The limit of 8,000 leaves room for the caption and
    // the strokes drawn over the fill.
    EXPECT_GT(overlayPixels(greenish), 8000);

    EXPECT_TRUE(key(Qt::Key_Return));
    ASSERT_EQ(ws().document().cadBoundaries.size(), 1u);
    EXPECT_EQ(undoDepth(), depth + 1);
    const CadBoundary& stored = ws().document().cadBoundaries[0];
    EXPECT_EQ(stored.label, std::optional<std::string>("Boundary 1"));
    EXPECT_NEAR(stored.area.value_or(0), 100, 1e-9);
    ASSERT_EQ(stored.points.size(), 4u);
    for (const BoundaryPoint& p : stored.points) {
        EXPECT_TRUE(startsWith(p.id, "VTX_"));
        // The comparison is exact on purpose: corners found as crossings must come out as 0 or 10
        // without rounding error.
        EXPECT_TRUE((p.x == 0 || p.x == 10) && (p.y == 0 || p.y == 10)) << p.x << "," << p.y;
    }
    // Storing the boundary also ends the command.
    EXPECT_FALSE(boundaryCommandState(ws())->active);

    ws().undo();
    EXPECT_TRUE(ws().document().cadBoundaries.empty());
}

TEST_F(CadToolsTest, ATapOutsideEveryRegionDropsTheEarlierPick) {
    ProjectDocument document;
    document.cadLines = hashLines();
    load(std::move(document));
    startBoundaryRepeat(ws());
    tap(5, 5);
    ASSERT_TRUE(boundaryCommandState(ws())->pickedArea.has_value());
    // The lines reach only to 13, so nothing encloses (50, 50).
    tap(50, 50);
    EXPECT_FALSE(boundaryCommandState(ws())->pickedArea.has_value());
    EXPECT_EQ(lastToast(), kNoRegion);
    // A miss drops the pick but leaves the command running, so another tap can follow.
    EXPECT_TRUE(boundaryCommandState(ws())->active);
    EXPECT_EQ(overlayPixels(greenish), 0);
    // The key is still taken by the command, although there is no area to store.
    EXPECT_TRUE(key(Qt::Key_Return));  // nothing to store
    EXPECT_TRUE(ws().document().cadBoundaries.empty());
}

TEST_F(CadToolsTest, EveryKindOfOutlineClosesARegion) {
    // Each case draws one kind of outline, taps inside it and names the area of the region
    // expected around the tap.
    const struct {
        const char* name;
        std::function<void(ProjectDocument&)> draw;
        CanvasPoint tap;
        double area;
    } cases[] = {
        {"main outline",
         [](ProjectDocument& d) { d.points = squarePoints(0, 0, 20); },
         {5, 5},
         400},
        {"main outline split by a CAD line",
         [](ProjectDocument& d) {
             // The line at x = 10 runs past both sides and cuts the 20 x 20 square into halves of
             // 10 x 20, hence 200.
             d.points = squarePoints(0, 0, 20);
             d.cadLines = {cadLine(10, -5, 10, 25)};
         },
         {5, 5},
         200},
        {"CAD boundary inside the main outline",
         [](ProjectDocument& d) {
             d.points = squarePoints(0, 0, 20);
             CadBoundary boundary;
             // A 4 x 4 square: the tap lies inside both outlines, and the inner one with area 16
             // must win over the outer one with 400.
             boundary.points = {corner(2, 2), corner(6, 2), corner(6, 6), corner(2, 6)};
             d.cadBoundaries = {boundary};
         },
         {3, 3},
         16},
        {"traced mouza plot",
         [](ProjectDocument& d) {
             MouzaPlot plot;
             // A right triangle with legs of 8, so the area is 8 x 8 / 2 = 32.
             plot.points = {corner(0, 0), corner(8, 0), corner(0, 8)};
             d.mouzaPlots = {plot};
         },
         {2, 2},
         32},
        {"sub-plot record",
         [](ProjectDocument& d) {
             d.subPlots = {SubPlotRecord("P1", "১", "#ffffff",
                                         {corner(0, 0), corner(5, 0), corner(5, 5), corner(0, 5)})};
         },
         {1, 1},
         25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectDocument document;
        c.draw(document);
        load(std::move(document));
        startBoundaryRepeat(ws());
        tap(c.tap.x, c.tap.y);
        const BoundaryCommandState* state = boundaryCommandState(ws());
        ASSERT_TRUE(state && state->pickedArea);
        EXPECT_NEAR(state->pickedArea->area, c.area, 1e-9);
        // Ends the command, so that the next case starts without this one's pick.
        EXPECT_TRUE(key(Qt::Key_Escape));
    }
}

TEST_F(CadToolsTest, ACurvedMainSideIsFollowedByTheRegion) {
    ProjectDocument document;
    document.points = squarePoints(0, 0, 20);
    CurveSpec arc;
    arc.type = "arc";
    arc.sagitta = 3;
    // The sides are all 20 long, so the expected area does not depend on which side the key stands
    // for.
    document.curves = {{"0", arc}};
    load(std::move(document));
    startBoundaryRepeat(ws());
    // The centre is 10 from each side and the arc is only 3 high, so the tap stays inside even if
    // the curve bulges inward.
    tap(10, 10);
    const BoundaryCommandState* state = boundaryCommandState(ws());
    ASSERT_TRUE(state && state->pickedArea);
    // The circular segment on a 20 ft chord with a 3 ft height is 40.73 square feet; the sampled
    // arc runs inside it and comes within a square foot, on whichever side the curve bulges.
    const double segment = std::abs(state->pickedArea->area - 400);
    EXPECT_LE(segment, 40.73);
    EXPECT_GT(segment, 39.7);
    // Four corners alone would mean the arc was replaced by its chord; more than eight points show
    // that its samples were followed.
    EXPECT_GT(state->pickedArea->points.size(), 8u);
}

TEST_F(CadToolsTest, MouzaTraceModeStoresATracedPlot) {
    ProjectDocument document;
    document.cadLines = hashLines();
    // With this flag the same pick and confirmation go to the traced plots, and the list of CAD
    // boundaries stays empty.
    document.mouzaTraceMode = true;
    load(std::move(document));
    startBoundaryRepeat(ws());
    tap(5, 5);
    // Space confirms the pick here, as Return does in the tests above.
    EXPECT_TRUE(key(Qt::Key_Space));
    EXPECT_TRUE(ws().document().cadBoundaries.empty());
    ASSERT_EQ(ws().document().mouzaPlots.size(), 1u);
    const MouzaPlot& plot = ws().document().mouzaPlots[0];
    EXPECT_EQ(plot.label, std::optional<std::string>("Plot 1"));
    EXPECT_EQ(plot.createdBy, std::optional<std::string>("BO"));
    EXPECT_EQ(plot.measurementSource, std::optional<std::string>("calibrated-map"));
    EXPECT_TRUE(startsWith(plot.id, "MOUZA_"));
    EXPECT_NEAR(plot.area.value_or(0), 100, 1e-9);
    EXPECT_EQ(plot.points.size(), 4u);
}

}  // namespace
}  // namespace quillmark::freeform
