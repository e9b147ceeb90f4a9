// The plus dots in the middle of sides and the corner a tap on one inserts, on straight and
// curved sides, in items and drafts.

#include <gtest/gtest.h>

#include <cmath>

#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "primer_measure/taps/measure_midpoints.h"
#include "taps_fixture.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorTool;
using primer::MeasurePoint;
using Json = nlohmann::ordered_json;
using T = MeasureEditorTool;

// Asks for the plus dots that the current tool, zoom and gesture allow, then inserts corners
// through the same item and side numbers that the dots' keys carry. Items are numbered from 0,
// while the plot draft and the line draft show as -1 and -2 in the keys. An insert has to keep the
// per-side data in step with the corners: the split side's style or bulge goes to both halves, the
// new corner becomes the active one, and a refused insert leaves no undo step.
class Midpoints : public TapsFixture {
  protected:
    // The keys come back in the order of the dots, so a comparison checks the order as well as the
    // set. The canvas size matters too, because dots outside it are left out.
    std::vector<QString> dotKeys(const primer::MidpointGesture& gesture = {}) {
        std::vector<QString> keys;
        for (const auto& dot : primer::midpointDots(*state, QSizeF(800, 600), gesture)) {
            keys.push_back(dot.tapKey());
        }
        return keys;
    }
};

TEST_F(Midpoints, DotsTable) {
    // A plot with two sides 30 units long, a line, a hidden line, and a draft of each kind.
    addItem("plot", {{100, 100}, {130, 100}, {130, 250}, {100, 250}});
    addItem("line", {{300, 100}, {400, 100}, {400, 200}});
    // Item 2 is hidden, so no key with that number may appear; the drafts follow the visible
    // items.
    addItem("line", {{300, 400}, {400, 400}}, Json{{"visible", false}});
    editor->document.currentPoints = {{500, 100}, {600, 100}, {600, 200}};
    editor->document.nativeLineDraft = {{500, 300}, {700, 300}};
    struct Case {
        const char* name;
        T tool;
        double zoom;
        // The first flag is a running pinch, the second a drag of the pin.
        primer::MidpointGesture gesture;
        std::vector<const char*> keys;
    };
    const std::vector<Case> cases = {
        {"short sides have none; a line has no closing dot",
         T::select,
         1,
         {},
         {"midpoint-0-1", "midpoint-0-3", "midpoint-1-0", "midpoint-1-1", "midpoint--1-0",
          "midpoint--1-1", "midpoint--2-0"}},
        // At zoom 2 the short sides are 60 px long; middles at x = 800 px and beyond are off
        // the 800 px canvas.
        {"zooming in shows the short sides",
         T::draw,
         2,
         {},
         {"midpoint-0-0", "midpoint-0-1", "midpoint-0-2", "midpoint-0-3", "midpoint-1-0"}},
        {"other tools have none", T::circle, 1, {}, {}},
        {"none during a pinch", T::pan, 1, {true, false}, {}},
        {"none while the pin is dragged", T::pan, 1, {false, true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->tool = c.tool;
        // At zoom 1 the plot's 30-unit sides are too short on screen for a dot. At zoom 2 the
        // middle of the line's first side lies at x = 700 px and stays, while that of its second
        // side lies at 800 px and goes.
        setZoom(c.zoom);
        std::vector<QString> expected;
        for (const char* key : c.keys) expected.push_back(QString::fromLatin1(key));
        EXPECT_EQ(dotKeys(c.gesture), expected);
    }
    editor->busy = true;
    // The pan tool does show dots, as the size check further down relies on, so the empty list
    // here comes from the busy flag alone.
    state->tool = T::pan;
    EXPECT_TRUE(dotKeys().empty()) << "none while the editor is busy";
    editor->busy = false;

    // Size: the line width on screen times 4.5 and the ring scale.
    setZoom(1);
    editor->document.drawingStyle = Json{{"lineWidthFt", 2.0}, {"pointRingScale", 1.0}};
    editor->document.feetPerPixel = 0.5;
    const auto dots = primer::midpointDots(*state, QSizeF(800, 600));
    ASSERT_FALSE(dots.empty());
    EXPECT_DOUBLE_EQ(dots[0].diameter, 18);
    EXPECT_DOUBLE_EQ(dots[0].borderWidth, 2.8);
    // The plot's first side is too short for a dot, so the first dot is that of side 1, from (130,
    // 100) to (130, 250).
    EXPECT_EQ(dots[0].centre, QPointF(130, 175));
    // The dot and its tap area have separate keys that end in the same item and side numbers.
    EXPECT_EQ(dots[0].dotKey(), QStringLiteral("midpoint-dot-0-1"));
}

TEST_F(Midpoints, InsertOnStraightSidesAndTheClosingSide) {
    addItem("plot", {{0, 0}, {100, 0}, {100, 100}}, Json{{"edgeStyles", {{"2", "dashed"}}}});
    addItem("line", {{300, 0}, {400, 0}});
    EXPECT_FALSE(primer::insertSideMidpoint(*state, 1, 1)) << "a line has no closing side";
    EXPECT_FALSE(primer::insertSideMidpoint(*state, 0, 0, true)) << "a pointer is down";
    EXPECT_FALSE(primer::insertSideMidpoint(*state, 0, 0, false, true)) << "a pinch runs";
    EXPECT_FALSE(primer::insertSideMidpoint(*state, 5, 0)) << "no such item";
    // The refusals must come before anything is recorded, or undo would gain steps that change
    // nothing.
    EXPECT_EQ(undoCount(), 0u);

    // Side 2 runs from (100, 100) back to (0, 0). Its new corner goes to the end of the list, not
    // to the front, so the numbers of the other corners and sides stay valid.
    ASSERT_TRUE(primer::insertSideMidpoint(*state, 0, 2));
    const primer::MeasureItem& plot = editor->document.items[0];
    EXPECT_EQ(plot.points.back(), MeasurePoint(50, 50)) << "appended after the last corner";
    // Side 2 is now two sides, 2 and 3, and both keep the dashed style.
    EXPECT_EQ(plot.data["edgeStyles"], (Json{{"2", "dashed"}, {"3", "dashed"}}));
    EXPECT_EQ(state->activeVertex, std::make_pair(std::size_t{0}, std::size_t{3}));
    EXPECT_EQ(lastUndoLabel(), primer::kUndoMidpointInsert);
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kMidpointInsertedHint));
}

TEST_F(Midpoints, InsertOnAnArcSplitsItsBulge) {
    addItem("line", {{0, 0}, {100, 0}}, Json{{"edgeBulge", {{"0", 1.0}}}});
    const primer::Polyline arc = primer::bulgeArcPoints({0, 0}, {100, 0}, 1.0);
    // The middle sample of the arc is its top, which is where the new corner belongs; the chord's
    // middle at (50, 0) would flatten the shape.
    const MeasurePoint apex = arc[arc.size() / 2];
    ASSERT_TRUE(primer::insertSideMidpoint(*state, 0, 0));
    const primer::MeasureItem& line = editor->document.items[0];
    ASSERT_EQ(line.points.size(), 3u);
    EXPECT_NEAR(line.points[1].first, apex.first, 1e-9);
    EXPECT_NEAR(line.points[1].second, apex.second, 1e-9);
    EXPECT_NEAR(std::abs(line.points[1].second), 50, 1e-9) << "the top of the half circle";
    // A bulge is the tangent of a quarter of the arc's angle. The half circle of 180° splits into
    // two arcs of 90°, each with tan 22.5° = 0.41421356, stored to eight places.
    EXPECT_EQ(line.data["edgeBulge"], (Json{{"0", 0.41421356}, {"1", 0.41421356}}));

    // A smoothed curve takes the chord's middle and keeps its bulges.
    addItem("plot", {{0, 200}, {100, 200}, {100, 300}},
            Json{{"curve", true}, {"edgeBulge", {{"0", 0.5}}}});
    // The smoothing decides the drawn shape here, so the bulge is copied to both halves as it is
    // and not split as on an arc.
    ASSERT_TRUE(primer::insertSideMidpoint(*state, 1, 0));
    EXPECT_EQ(editor->document.items[1].points[1], MeasurePoint(50, 200));
    EXPECT_EQ(editor->document.items[1].data["edgeBulge"], (Json{{"0", 0.5}, {"1", 0.5}}));
}

TEST_F(Midpoints, InsertIntoTheDrafts) {
    editor->document.currentPoints = {{0, 0}, {100, 0}, {100, 100}};
    editor->document.nativeDraftBulge = Json{{"1", 1.0}};
    // Side 2 would run from the last corner back to the first, a side that exists only once the
    // plot is closed.
    EXPECT_FALSE(primer::insertSideMidpoint(*state, primer::kPlotDraftTarget, 2))
        << "a draft has no closing side";
    ASSERT_TRUE(primer::insertSideMidpoint(*state, primer::kPlotDraftTarget, 1));
    EXPECT_EQ(editor->document.currentPoints.size(), 4u);
    // The top of the half circle on side 1 lies 50 units to one side of x = 100; the absolute
    // value leaves open which side that is.
    EXPECT_NEAR(std::abs(editor->document.currentPoints[2].first - 100), 50, 1e-9);
    // The split side's bulge moves to keys 1 and 2, matching the new corner at place 2.
    EXPECT_EQ(editor->document.nativeDraftBulge, (Json{{"1", 0.41421356}, {"2", 0.41421356}}));
    EXPECT_EQ(state->activeVertex, std::make_pair(primer::kPlotDraftTarget, std::size_t{2}));

    editor->document.nativeLineDraft = {{0, 500}, {40, 500}};
    ASSERT_TRUE(primer::insertSideMidpoint(*state, primer::kLineDraftTarget, 0));
    EXPECT_EQ(editor->document.nativeLineDraft,
              (std::vector<MeasurePoint>{{0, 500}, {20, 500}, {40, 500}}));
    // Splitting a straight side must not write zero bulges into the draft.
    EXPECT_EQ(editor->document.nativeLineDraftBulge, Json::object());
}

}  // namespace
}  // namespace quillmark::testing
