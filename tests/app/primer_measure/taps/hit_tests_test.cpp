// Snapping, the item, side and vertex hit tests at two zooms, and the bend tool's side pick and
// side shape text.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "cad/cad_drawing_model.h"
#include "cad/dxf_reader.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "taps_fixture.h"
#include "tests/app/cad/cad_model_support.h"
#include "tests/app/cad/dxf_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasurePoint;
using primer::MeasureSideRef;
using Json = nlohmann::ordered_json;

// Places items, drafts and CAD points at known page coordinates through the taps fixture, taps
// beside them and checks which point, item, side or bend target answers. Most tables set the zoom
// for each case, because a reach given in screen pixels shrinks in page units as the zoom grows.
// Items are named by their place in the document's list, so the order of the addItem calls decides
// both the expected indices and which item lies on top. The editor state is shared by the cases of
// a table, so a case must set or reset what it depends on.
class HitTests : public TapsFixture {};

// A model of one point entity per handle, on the layer "walls", with the given snapping points
// (page place and the point's place among the handles).
cad::CadDrawing snapModel(const std::vector<std::int64_t>& handles,
                          const std::vector<cad::CadPointRecord>& points) {
    // The layer takes handle 5 and the points refer to it by that handle, so the handles passed in
    // must not contain 5.
    Json objects = Json::array({cad::test::layer(5, "walls")});
    for (const std::int64_t h : handles) {
        Json point = cad::test::entity("POINT", h);
        point["layer"] = cad::test::ref(5);
        // The entities' own location plays no part in the snap tests: the place a tap is measured
        // against comes from the point index put in below.
        point["location"] = cad::test::pt(0, 0);
        objects.push_back(std::move(point));
    }
    cad::CadDrawing model = cad::buildCadDrawing(cad::test::listOf(std::move(objects)));
    // The third value of a snapping point is a place in the model space, so an entity dropped
    // while building would tie the points to the wrong handles and layers.
    EXPECT_EQ(model.modelSpace.size(), handles.size());
    model.pointIndex = points;
    return model;
}

// ---- Snapping ---------------------------------------------------------------------------------

struct SnapCase {
    const char* name;
    bool snap;
    // Screen pixels divided by the zoom give page units: a reach of 24 px is 24 units at zoom 1
    // and 12 units at zoom 2.
    double zoom;
    bool withCad;
    bool cadLayerHidden;
    primer::MeasureEditorTool tool;
    MeasurePoint tap;
    // The tap itself when nothing attracts it, since snapPoint returns a point in either case.
    MeasurePoint expected;
};

TEST_F(HitTests, SnapPointTable) {
    using T = primer::MeasureEditorTool;
    // A plot corner at (100, 100); a dimension end and a hidden item corner right beside the
    // taps that must not attract them; a CAD point at (120, 100).
    const std::vector<SnapCase> cases = {
        {"vertex within 24 px", true, 1, false, false, T::select, {110, 112}, {100, 100}},
        {"vertex beyond 24 px", true, 1, false, false, T::select, {100, 125}, {100, 125}},
        {"zoom 2 halves the reach", true, 2, false, false, T::select, {100, 113}, {100, 113}},
        {"zoom 2 within 12 units", true, 2, false, false, T::select, {100, 111}, {100, 100}},
        {"snap off keeps the tap", false, 1, false, false, T::select, {101, 101}, {101, 101}},
        {"CAD wins a tie", true, 1, true, false, T::select, {110, 100}, {120, 100}},
        {"nearer vertex beats CAD", true, 1, true, false, T::select, {109, 100}, {100, 100}},
        {"hidden CAD layer is skipped", true, 1, true, true, T::select, {118, 100}, {100, 100}},
        {"closing the draft with snap off",
         false,
         1,
         false,
         false,
         T::draw,
         {302, 301},
         {300, 300}},
        {"dimension ends do not attract", true, 1, false, false, T::select, {500, 503}, {500, 503}},
        {"hidden items do not attract", true, 1, false, false, T::select, {700, 703}, {700, 703}},
    };
    // Built once and declared outside the loop, because the callback set below holds it by
    // reference and is called in later cases too.
    cad::CadDrawing model = snapModel({0xA1}, {{120, 100, 0}});
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // State carries over from case to case, so the items are rebuilt each time; without the
        // clear every round would stack another three on the list.
        editor->document.items.clear();
        // The draft is present in every case, but only the draw case taps near its first corner.
        // There (302, 301) is about 2.2 units from (300, 300) and closes the draft even with
        // snapping off.
        editor->document.currentPoints = {{300, 300}, {400, 300}, {400, 400}};
        addItem("plot", {{100, 100}, {200, 100}, {200, 200}});
        addItem("dimension", {{500, 500}, {600, 500}});
        addItem("line", {{700, 700}, {800, 700}}, Json{{"visible", false}});
        snapOn(c.snap);
        setZoom(c.zoom);
        state->tool = c.tool;
        // Visibility is keyed by the layer's name, not its handle. With the layer hidden, a tap at
        // (118, 100) passes over the CAD point 2 units away and goes to the plot corner 18 units
        // away.
        model.edits.visibility = Json{{"walls", !c.cadLayerHidden}};
        if (c.withCad) {
            editor->cadDrawing = Json::object();
            primer::measureTapContext(*state).cadModel = [&model] { return &model; };
        } else {
            // The callback from an earlier CAD case stays installed, so clearing the drawing in
            // the editor is what takes CAD out of this case.
            editor->cadDrawing.reset();
        }
        // At (110, 100) the plot corner and the CAD point are both 10 units away and CAD is
        // expected; at (109, 100) they are 9 and 11 away and the corner is.
        EXPECT_EQ(primer::snapPoint(*state, c.tap), c.expected);
    }
}

// A dragged corner lies right under the pointer, so without the exception it would snap to itself
// and could not be pulled free.
TEST_F(HitTests, SnapLeavesOutTheDraggedVertex) {
    snapOn();
    addItem("plot", {{100, 100}, {200, 100}, {200, 200}});
    addItem("line", {{105, 100}, {300, 300}});
    primer::SnapOptions options;
    // Item 1, corner 0, which is (105, 100). It is about 1.4 units from the tap, against about 6.1
    // for the plot corner that must win once it is left out.
    options.leaveOut = std::make_pair(std::size_t{1}, std::size_t{0});
    EXPECT_EQ(primer::snapPoint(*state, {106, 101}, options), MeasurePoint(100, 100));
    // The same tap without options goes to the line's corner, which proves that the option made
    // the difference above.
    EXPECT_EQ(primer::snapPoint(*state, {106, 101}), MeasurePoint(105, 100));
}

TEST_F(HitTests, DraftClosingRadiusIsLimitedByTheDraftsOwnSides) {
    state->tool = primer::MeasureEditorTool::draw;
    // The sides drawn are 10 and 50 units long. The cap of 4.5 is 0.45 of the shorter one, which
    // keeps the closing circle round (0, 0) well away from the next corner at (10, 0).
    editor->document.currentPoints = {{0, 0}, {10, 0}, {10, 50}};
    for (double zoom : {0.1, 1.0, 10.0}) {
        SCOPED_TRACE(zoom);
        setZoom(zoom);
        // At zoom 0.1 and 1 the 28 px would be 280 and 28 units, so the cap of 4.5 holds; at zoom
        // 10 they are 2.8 units and the pixel reach is the smaller. Both sides of the limit are
        // tried, and the limit itself still closes.
        const double radius = std::min(28 / zoom, 4.5);
        EXPECT_TRUE(primer::draftClosingPoint(*state, {radius, 0}).has_value());
        EXPECT_FALSE(primer::draftClosingPoint(*state, {radius + 0.01, 0}).has_value());
    }
    // Only the draw tool closes, and only drafts of three corners or more.
    state->tool = primer::MeasureEditorTool::line;
    // The tap is exactly on the first corner, so distance cannot be the reason for the refusal.
    EXPECT_FALSE(primer::draftClosingPoint(*state, {0, 0}).has_value());
    state->tool = primer::MeasureEditorTool::draw;
    // Two corners are left, too few to close into a plot.
    editor->document.currentPoints.pop_back();
    EXPECT_FALSE(primer::draftClosingPoint(*state, {0, 0}).has_value());
}

TEST_F(HitTests, CadSnapSkipsDeletedEntitiesAndKeepsTheFirstOnATie) {
    cad::CadDrawing model =
        snapModel({11, 12, 13, 14, 15}, {{-50, 0, 0}, {8, 0, 1}, {8, 0, 2}, {9, 3, 3}, {40, 0, 4}});
    EXPECT_EQ(primer::nearestCadSnapPoint(model, {10, 0}, 5), MeasurePoint(8, 0));
    // Deleting the first of the tie leaves the second.
    model.edits.deletedHandles = {"12"};
    EXPECT_EQ(primer::nearestCadSnapPoint(model, {10, 0}, 5), MeasurePoint(8, 0));
    model.edits.deletedHandles = {"12", "13"};
    // With both points at (8, 0) gone, (9, 3) is next at about 3.2 units and still within the
    // reach of 5.
    EXPECT_EQ(primer::nearestCadSnapPoint(model, {10, 0}, 5), MeasurePoint(9, 3));
    // The same point is out of a reach of 1, and the answer is then empty rather than the tap.
    EXPECT_FALSE(primer::nearestCadSnapPoint(model, {10, 0}, 1).has_value());
}

// Snapping over a drawing whose points are packed (held in the snapping index by their records'
// places) finds what it finds over the same drawing read as maps, with deleted records and a
// hidden layer left out, at every place of a grid over the drawing.
TEST_F(HitTests, CadSnapOverPackedPointsFindsWhatItFindsOverTheirMaps) {
    cad::test::Pairs pairs = {{0, "SECTION"}, {2, "ENTITIES"}};
    // The x values repeat every 50 records and the y values every 40, so records 200 apart share a
    // place. That gives the two drawings many exact ties to settle alike. Such twins fall on
    // different remainders of 3, so hiding layer B can take one of a pair and leave the other.
    for (int i = 0; i < 300; ++i) {
        char handle[16];
        // DXF writes handles in hexadecimal, while the deleted handles below are decimal: record 0
        // is written as 100 and deleted as "256".
        std::snprintf(handle, sizeof handle, "%X", 0x100 + i);
        const std::string x = std::to_string((i * 37) % 50);
        const std::string y = std::to_string((i * 11) % 40);
        const std::string layer = i % 3 == 0 ? "B" : "0";
        // Every tenth record is a line, so that the records' places and the snapping points'
        // places drift apart and a mix-up of the two would show.
        if (i % 10 == 9) {
            pairs.insert(
                pairs.end(),
                {{0, "LINE"}, {5, handle}, {8, layer}, {10, x}, {20, y}, {11, y}, {21, x}});
        } else {
            pairs.insert(pairs.end(), {{0, "POINT"}, {5, handle}, {8, layer}, {10, x}, {20, y}});
        }
    }
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    const std::vector<std::uint8_t> bytes = cad::test::asciiDxf(pairs);
    // The same bytes go down both paths, so a difference in the answers can only come from how the
    // drawing is held.
    cad::CadDrawing packed = cad::buildCadDrawing(cad::readDxfDrawing(bytes).toPackedObjectList());
    cad::CadDrawing maps = cad::buildCadDrawing(cad::readDxf(bytes));
    // The 300 records less 30 lines. If the points were not in the packed index, the comparison
    // below would no longer be between two different forms.
    ASSERT_EQ(packed.pointIndex.singles.size(), 270u);

    struct Edits {
        const char* what;
        std::vector<std::string> deleted;  // handles by value
        Json visibility;
    };
    const std::vector<Edits> table = {
        {"as drawn", {}, Json::object()},
        {"some deleted", {"256", "300", "301", "302", "400", "555"}, Json::object()},
        {"layer B hidden", {"257"}, Json{{"B", false}}},
    };
    for (const Edits& edits : table) {
        // Both models need the same edits before any lookup, or they would rightly disagree.
        for (cad::CadDrawing* model : {&packed, &maps}) {
            model->edits.deletedHandles = edits.deleted;
            model->edits.visibility = edits.visibility;
        }
        std::size_t found = 0;
        // The steps of 0.7 and 0.9 give taps at uneven distances from the points, over about
        // 10,000 places for each set of edits.
        for (double x = 30; x < 110; x += 0.7) {
            for (double y = 30; y < 110; y += 0.9) {
                const auto fromPacked = primer::nearestCadSnapPoint(packed, {x, y}, 1.5);
                // Two empty answers also count as equal, which is why the hits are counted. The
                // assertion ends the test at the first difference instead of repeating it across
                // the grid.
                ASSERT_EQ(fromPacked, primer::nearestCadSnapPoint(maps, {x, y}, 1.5))
                    << edits.what << " at " << x << ", " << y;
                found += fromPacked ? 1 : 0;
            }
        }
        // Guards against a grid that misses the drawing, where every comparison would pass on
        // empty answers.
        EXPECT_GT(found, 1000u) << edits.what;
    }
}

// ---- Vertex pin -------------------------------------------------------------------------------

TEST_F(HitTests, PanTapPinsTheNearestVertexOrClearsThePin) {
    addItem("plot", {{0, 0}, {100, 0}, {100, 100}});
    addItem("line", {{110, 0}, {200, 0}});
    // The marker is only 2 units from the first tap, nearer than the line's end at 4 and the
    // plot's corner at 6, yet the pin must go to the line: a marker's point is no candidate.
    addItem("marker", {{104, 0}});
    setZoom(2);  // 22 px = 11 units
    const int before = state->repaintCounter();
    primer::pinNearestVertex(*state, {106, 0});
    EXPECT_EQ(state->activeVertex, std::make_pair(std::size_t{1}, std::size_t{0}));
    // The nearest corner, (100, 0), is 30 units away and beyond the 11, so the old pin must go
    // rather than stay on the line.
    primer::pinNearestVertex(*state, {100, 30});
    EXPECT_FALSE(state->activeVertex.has_value());
    // Clearing the pin has to repaint just as setting it does, or the old pin would stay on
    // screen.
    EXPECT_EQ(state->repaintCounter(), before + 2);
}

// ---- Item hit ---------------------------------------------------------------------------------

struct ItemCase {
    const char* name;
    double zoom;
    MeasurePoint tap;
    // The item's place in the document's list, or empty when the tap hits nothing.
    std::optional<std::size_t> expected;
};

TEST_F(HitTests, HitItemTable) {
    // 0: plot square 0..100; 1: line along y = 300; 2: symbol 40 ft at (500, 0);
    // 3: a plot over the square's corner, hidden; 4: a text at (0, 600) whose label box lies
    // over the square's middle.
    addItem("plot", {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    addItem("line", {{0, 300}, {200, 300}});
    // Half of 40 ft is 20 page units here, so a tap 19 away hits and one 21 away misses. At zoom
    // 0.1 the least size of 14 px is 140 units, which is why a tap 120 units away still hits.
    addItem("symbol", {{500, 0}}, Json{{"sizeFt", 40}});
    // This plot is above the square and holds the tap at (-9, -9). Since it is hidden, the square
    // answers instead, its corner being about 12.7 units away.
    addItem("plot", {{-10, -10}, {20, -10}, {20, 20}}, Json{{"visible", false}});
    addItem("text", {{0, 600}});
    primer::PlacedLabel label;
    label.itemIndex = 4;
    // Covers x from 40 to 60 and y from 40 to 50. The left and top edges belong to the box and the
    // right edge does not, so (60, 45) falls through to the plot beneath.
    label.bounds = QRectF(40, 40, 20, 10);
    primer::measureTapContext(*state).labelHitBoxes = {label};
    const std::vector<ItemCase> cases = {
        {"inside the plot", 1, {70, 70}, 0},
        {"on the label box", 1, {40, 40}, 4},
        {"label box right edge is outside", 1, {60, 45}, 0},
        {"line side 11 px", 1, {100, 311}, 1},
        {"line side 13 px", 1, {100, 313}, std::nullopt},
        {"line side 11 px at zoom 2", 2, {100, 305.5}, 1},
        {"line side 13 px at zoom 2", 2, {100, 306.5}, std::nullopt},
        {"line end corner 13 px", 1, {-13, 300}, 1},
        {"symbol within half its size", 1, {519, 0}, 2},
        {"symbol beyond half its size", 1, {521, 0}, std::nullopt},
        {"symbol at least 14 px when zoomed out", 0.1, {620, 0}, 2},
        {"hidden plot is skipped", 1, {-9, -9}, 0},
        {"empty space", 1, {300, 100}, std::nullopt},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        setZoom(c.zoom);
        // A corner reaches further than a side: 13 px from the line's side misses, but 13 px from
        // its end hits.
        EXPECT_EQ(primer::hitItem(*state, c.tap), c.expected);
    }
}

TEST_F(HitTests, TopmostItemWinsAndCurvedSidesCount) {
    addItem("plot", {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    addItem("plot", {{50, 50}, {150, 50}, {150, 150}, {50, 150}});
    // The tap lies inside both squares, and the one added later wins.
    EXPECT_EQ(primer::hitItem(*state, {75, 75}), std::optional<std::size_t>(1));
    // A half circle bulging away from the line: its top is 50 units off the chord.
    addItem("line", {{0, 400}, {100, 400}}, Json{{"edgeBulge", {{"0", 1.0}}}});
    const bool apexAbove = primer::hitItem(*state, {50, 350}) == std::optional<std::size_t>(2);
    const bool apexBelow = primer::hitItem(*state, {50, 450}) == std::optional<std::size_t>(2);
    // Either direction is accepted, but not both and not neither, so the test does not depend on
    // the sign convention of the bulge.
    EXPECT_NE(apexAbove, apexBelow) << "exactly one side of the chord carries the arc";
    EXPECT_FALSE(primer::hitItem(*state, {50, 400}).has_value()) << "the chord is not drawn";
}

// ---- Side hit ---------------------------------------------------------------------------------

struct SideCase {
    const char* name;
    std::string mode;
    double zoom;
    // When empty, the reach follows from the mode and the zoom; a value given by the caller takes
    // the place of that reach.
    std::optional<double> tolerance;
    MeasurePoint tap;
    std::optional<MeasureSideRef> expected;
};

TEST_F(HitTests, HitSideTable) {
    addItem("plot", {{0, 0}, {200, 0}, {200, 200}, {0, 200}});
    const MeasureSideRef top{0, 0};
    // A side bears the number of its first corner, so side 3 runs from (0, 200) back to (0, 0).
    const MeasureSideRef closing{0, 3};
    const std::vector<SideCase> cases = {
        {"auto 19 px", "auto", 1, std::nullopt, {100, -19}, top},
        {"auto 21 px", "auto", 1, std::nullopt, {100, -21}, std::nullopt},
        {"auto 19 px at zoom 2", "auto", 2, std::nullopt, {100, -9.5}, top},
        {"auto 21 px at zoom 2", "auto", 2, std::nullopt, {100, -10.5}, std::nullopt},
        {"auto near a corner", "auto", 1, std::nullopt, {10, 0}, std::nullopt},
        {"side mode near a corner", "side", 1, std::nullopt, {3, 10}, closing},
        {"side mode 33 px", "side", 1, std::nullopt, {100, -33}, top},
        {"plot mode", "plot", 1, std::nullopt, {100, -5}, std::nullopt},
        {"plot mode with a tolerance", "plot", 1, 8.0, {100, -5}, top},
        {"caller tolerance", "auto", 1, 4.0, {100, -5}, std::nullopt},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode decides how near a corner a side still answers: auto leaves a tap 10 units from
        // a corner alone, while side mode takes (3, 10) and picks the closing side at 3 units over
        // the top side at 10. Plot mode gives no side unless the caller passes a tolerance.
        state->tapTarget = c.mode;
        setZoom(c.zoom);
        EXPECT_EQ(primer::hitSide(*state, c.tap, c.tolerance), c.expected);
    }
}

// ---- Bending ----------------------------------------------------------------------------------

TEST_F(HitTests, BendPicksDraftsFirstAndTheNearestSide) {
    addItem("line", {{0, 0}, {100, 0}, {100, 100}});
    // The tap at (50, 10) is 10 units from the draft's side and 10 from the item's.
    editor->document.currentPoints = {{0, 20}, {100, 20}};
    // Equally near: the plot draft comes first.
    EXPECT_EQ(primer::hitBendSide(*state, {50, 10}),
              (std::optional<MeasureSideRef>(MeasureSideRef{primer::kPlotDraftTarget, 0})));
    // Strictly nearer to the item's side.
    EXPECT_EQ(primer::hitBendSide(*state, {50, 9}),
              (std::optional<MeasureSideRef>(MeasureSideRef{0, 0})));
    EXPECT_EQ(primer::hitBendSide(*state, {130, 50}),
              (std::optional<MeasureSideRef>(MeasureSideRef{0, 1})));
    // The item's side at x = 100 is 35 units away, past the reach, while the 30 units of the tap
    // before were within it.
    EXPECT_FALSE(primer::hitBendSide(*state, {135, 50}).has_value());
    // The draft as a bend target carries its bulges; a one-corner draft is none.
    editor->document.nativeDraftBulge = Json{{"0", 0.25}};
    // A draft is handed out in the form of an item, so the bend code can treat both alike; the
    // draft's target constant stands where an item's index would.
    const auto draft = primer::bendTarget(*state, primer::kPlotDraftTarget);
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->kind, "line");
    EXPECT_EQ(draft->data["edgeBulge"], (Json{{"0", 0.25}}));
    // A single corner has no side to bend.
    editor->document.nativeLineDraft = {{1, 1}};
    EXPECT_FALSE(primer::bendTarget(*state, primer::kLineDraftTarget).has_value());
}

TEST_F(HitTests, StartBendSetsTheSidesPanelAndHint) {
    addItem("plot", {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    addItem("plot", {{300, 0}, {400, 0}, {400, 100}}, Json{{"curve", true}});
    // The middle of the square's right side, which runs from corner 1 to corner 2.
    primer::startBend(*state, {100, 50});
    const MeasureSideRef second{0, 1};
    EXPECT_EQ(state->bendTarget, second);
    EXPECT_EQ(state->selectedSide, second);
    EXPECT_EQ(state->openPanelName, std::optional<std::string>("bend"));
    // The hint counts sides from one and in Bengali digits, so side 1 is shown as ২ (two).
    EXPECT_EQ(state->statusHint().toStdString(),
              std::string(primer::kBendSidePrefix) + "২" + primer::kBendSideSuffix);
    EXPECT_EQ(haptics, 1);

    // This plot is a smoothed curve, for which the hint speaks of the whole curve instead of a
    // numbered side.
    primer::startBend(*state, {350, -2});
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kBendWholeCurveHint));

    // Nothing near: a plain toast and the bend state as it was.
    const auto before = state->bendTarget;
    primer::startBend(*state, {1000, 1000});
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().text, QString::fromUtf8(primer::kBendNoSideToast));
    EXPECT_FALSE(toasts.back().error);
    EXPECT_EQ(state->bendTarget, before);
}

TEST_F(HitTests, SideBendText) {
    Json settings = primer::normalizeDrawingSettings(std::nullopt);
    // Two units at once, so each length in the text must go through the shared label format.
    settings["segLabelUnits"] = Json::array({"ft", "meter"});
    primer::MeasureItem curved = primer::makeMeasureItem("line", {{0, 0}, {100, 0}, {100, 50}},
                                                         Json{{"edgeBulge", {{"0", -0.5}}}});
    // Sagitta 25, radius 62.5 and an arc of 4 × 62.5 × atan 0.5 (about 115.9).
    EXPECT_EQ(primer::sideBendText(curved, 0, 1, settings),
              "ব্যাসার্ধ " + primer::formatSideLengthLabel(settings, 62.5) + " · চাপ " +
                  primer::formatSideLengthLabel(settings, 250 * std::atan(0.5)));
    EXPECT_NEAR(250 * std::atan(0.5), 115.9, 0.05);
    // The third argument is a scale, not a second corner: side 1 is 50 units long and at a scale
    // of 2 reads 100.
    EXPECT_EQ(primer::sideBendText(curved, 1, 2, settings),
              "সোজা · " + primer::formatSideLengthLabel(settings, 100));
    // Without a usable scale no length can be given, so the text is empty.
    EXPECT_EQ(primer::sideBendText(curved, 0, 0, settings), "");
    // A bulge on a side of no length reads as straight rather than as a radius of NaN.
    primer::MeasureItem collapsed =
        primer::makeMeasureItem("line", {{5, 5}, {5, 5}}, Json{{"edgeBulge", {{"0", 1.0}}}});
    EXPECT_EQ(primer::sideBendText(collapsed, 0, 1, settings),
              "সোজা · " + primer::formatSideLengthLabel(settings, 0));
    // Settings that were never normalised are read with the defaults instead of failing.
    EXPECT_EQ(primer::sideBendText(curved, 1, 1, Json::object()),
              "সোজা · " + primer::formatSideLengthLabel(
                              primer::normalizeDrawingSettings(std::nullopt), 50));
}

}  // namespace
}  // namespace quillmark::testing
