// The BO command through a real workspace: boundaries and mouza plots from a picked area, the
// generated dimensions, the settings they switch and undo as one step.

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad_test_support.h"
#include "freeform/document/project_document.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/tools/cad_boundary_tool.h"
#include "freeform/tools/partition_tool_layer.h"
#include "shell/common/area_format.h"

namespace quillmark::testing {
namespace {

using freeform::boundaryCommandState;
using freeform::CanvasPoint;
using freeform::PickedArea;

// A square of `side` feet, counter-clockwise (y up) unless reversed.
PickedArea square(double side, bool reversed = false) {
    PickedArea area;
    // The corners start at the origin, so side 0 runs along the x axis and points[2] is the far
    // corner (side, side). Tests below pick corners by these indexes.
    area.points = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    // Reversing gives (0, side), (side, side), (side, 0), (0, 0): the same square walked the other
    // way round, which starts at a different corner.
    if (reversed) std::reverse(area.points.begin(), area.points.end());
    // The area is set by hand rather than derived from the points, and it stays positive in both
    // directions. A test can therefore spoil the area or a point while the other stays valid.
    area.area = side * side;
    return area;
}

// A unit right triangle whose stored area of 0.5 matches its points. It gets no label, so a number
// in the label of a later boundary cannot come from the labels of these.
freeform::CadBoundary existingBoundary(const std::string& id) {
    freeform::CadBoundary b;
    b.id = id;
    b.points = {point(0, 0), point(1, 0), point(0, 1)};
    b.area = 0.5;
    return b;
}

// Two boundaries are already stored, so the new one is named "Boundary 3". The side is the square
// root of 435.6 because 435.6 square feet make one decimal (শতক), which the success toast must
// show as ১.০০০.
TEST(BoundaryCommand, PickedSquareBecomesThirdBoundaryWithDecimalArea) {
    freeform::ProjectDocument document;
    document.cadBoundaries = {existingBoundary("B1"), existingBoundary("B2")};
    CadHarness h(std::move(document));

    h.ws().runCommand(freeform::kStartBoundaryCommand);
    EXPECT_EQ(h.tool(), "cad-boundary");
    EXPECT_EQ(h.lastToast(), "BO: Line/Polyline দিয়ে ঘেরা অংশের ভিতরে tap করুন।");
    // The pick stands in for the tap on the canvas. ASSERT stops the test here if it is refused,
    // since everything after it needs a picked area.
    ASSERT_TRUE(freeform::setBoundaryPick(h.ws(), square(std::sqrt(435.6))));
    // Read after the pick, so the higher revision expected further down comes from creating the
    // boundary and not from starting the command or picking.
    const auto revision = h.ws().revision();

    EXPECT_TRUE(h.key(Qt::Key_Return));
    const auto& boundaries = h.ws().document().cadBoundaries;
    // The size must hold before back() is used, and the corner count below must hold before
    // points[2] is read.
    ASSERT_EQ(boundaries.size(), 3u);
    const freeform::CadBoundary& made = boundaries.back();
    EXPECT_EQ(made.label, std::optional<std::string>("Boundary 3"));
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins with
    // this prefix". The rest of the id is left open.
    EXPECT_EQ(made.id->rfind("BOUNDARY_", 0), 0u);
    // Squaring a rounded square root need not give back exactly 435.6, hence the small tolerance.
    EXPECT_NEAR(*made.area, 435.6, 1e-9);
    ASSERT_EQ(made.points.size(), 4u);
    for (const auto& p : made.points) EXPECT_EQ(p.id->rfind("VTX_", 0), 0u);
    EXPECT_NEAR(made.points[2].x, std::sqrt(435.6), 1e-12);
    EXPECT_EQ(h.lastToast(), "Boundary 3 তৈরি • ১.০০০ শতক");
    EXPECT_EQ(h.lastToastKind(), ToastKind::success);
    EXPECT_GT(h.ws().revision(), revision);
    // The command was started without the dimension choice and the setting was not touched, so the
    // boundary comes alone.
    EXPECT_TRUE(h.ws().document().dimensions.empty());

    // The command stays open for the next area; Enter makes it wait for a tap again.
    ASSERT_NE(boundaryCommandState(h.ws()), nullptr);
    // The state object still exists but is idle, and its pick is used up. An idle command and an
    // ended one differ in exactly this: ended means the state is null, as after Escape below.
    EXPECT_FALSE(boundaryCommandState(h.ws())->active);
    EXPECT_FALSE(boundaryCommandState(h.ws())->pickedArea.has_value());
    EXPECT_TRUE(h.key(Qt::Key_Space));
    EXPECT_TRUE(boundaryCommandState(h.ws())->active);
    // Escape drops the state and brings back "draw", the tool the harness starts with.
    EXPECT_TRUE(h.key(Qt::Key_Escape));
    EXPECT_EQ(boundaryCommandState(h.ws()), nullptr);
    EXPECT_EQ(h.tool(), "draw");
}

// The third argument of the start command is the dimension choice. It ends up in addDimensions and
// selects the longer start hint.
TEST(BoundaryCommand, TheStartHintSaysWhenDimensionsComeAndTheRepeatAsksForTheNextArea) {
    CadHarness h;
    h.ws().runCommand(freeform::kStartBoundaryCommand, nullptr, true);
    EXPECT_EQ(h.lastToast(),
              "BO: Line/Polyline দিয়ে ঘেরা অংশের ভিতরে tap করুন—Dimension-ও তৈরি হবে।");
    ASSERT_NE(boundaryCommandState(h.ws()), nullptr);
    EXPECT_TRUE(boundaryCommandState(h.ws())->addDimensions);
    // The repeat runs on the state that is already there, which is why its toast differs from the
    // start hint and the choice made at the start survives.
    freeform::startBoundaryRepeat(h.ws());
    EXPECT_EQ(h.lastToast(), "BO repeat—পরের বন্ধ অংশে tap করুন।");
    EXPECT_TRUE(boundaryCommandState(h.ws())->addDimensions) << "the repeat keeps the choice";
    // The setting adds dimensions to every start.
    h.ws().updateSettings([](freeform::WorkspaceSettings& s) { s.autoDimensionOnBoundary = true; });
    // An explicit false does not bring back the short hint here: the toast still announces
    // dimensions.
    h.ws().runCommand(freeform::kStartBoundaryCommand, nullptr, false);
    EXPECT_EQ(h.lastToast(),
              "BO: Line/Polyline দিয়ে ঘেরা অংশের ভিতরে tap করুন—Dimension-ও তৈরি হবে।");
}

// Each drafting command that starts ends the other one: its half-placed point or its picked area
// would otherwise stay on the canvas under the new command.
TEST(BoundaryCommand, StartingLineOrBoundaryEndsTheOthersDraft) {
    CadHarness h;
    h.ws().runCommand(freeform::kStartLineCommand, nullptr, {});
    // One placed point leaves the LINE chain open, so there is a real draft for BO to end.
    ASSERT_TRUE(freeform::placeLinePoint(h.ws(), {1, 1}));
    ASSERT_NE(freeform::lineCommandState(h.ws()), nullptr);
    h.ws().runCommand(freeform::kStartBoundaryCommand, nullptr, {});
    EXPECT_EQ(freeform::lineCommandState(h.ws()), nullptr) << "BO ends the open LINE chain";
    ASSERT_NE(boundaryCommandState(h.ws()), nullptr);
    // The same in the other direction: BO holds a picked area when LINE starts, and that area must
    // go together with its state.
    ASSERT_TRUE(freeform::setBoundaryPick(h.ws(), square(10)));
    h.ws().runCommand(freeform::kStartLineCommand, nullptr, {});
    EXPECT_EQ(boundaryCommandState(h.ws()), nullptr) << "LINE drops BO and its picked area";
    ASSERT_NE(freeform::lineCommandState(h.ws()), nullptr);
    EXPECT_EQ(h.tool(), "cad-line");
    // Escape still returns to the tool in use before the first command.
    EXPECT_TRUE(h.key(Qt::Key_Escape));
    // The result is "draw" and not "cad-boundary": the tool to return to is the one from before
    // the first command, carried through both switches.
    EXPECT_EQ(h.tool(), "draw");
}

// Confirming with no picked area must be a pure refusal: an error toast, no undo step, no new
// revision and no boundary.
TEST(BoundaryCommand, FinishingWithoutPickChangesNothing) {
    CadHarness h;
    freeform::startBoundaryRepeat(h.ws());
    // Taken once the command is running, so the comparison covers the refused confirmation alone.
    const auto revision = h.ws().revision();
    // Key_Enter is the keypad key, while the first test uses Key_Return. Both confirm.
    EXPECT_TRUE(h.key(Qt::Key_Enter));
    EXPECT_EQ(h.lastToast(), "আগে বন্ধ অংশের ভিতরে tap করুন।");
    EXPECT_EQ(h.lastToastKind(), ToastKind::error);
    EXPECT_FALSE(h.ws().canUndo());
    EXPECT_EQ(h.ws().revision(), revision);
    EXPECT_TRUE(h.ws().document().cadBoundaries.empty());
    // The command still waits for a tap after the error, so the user can pick an area without
    // starting it again.
    EXPECT_TRUE(boundaryCommandState(h.ws())->active);
}

// Each bad pick breaks one condition: too few points to enclose anything, an area that is not
// finite, or a corner that is not a number.
TEST(BoundaryCommand, UnusablePicksAreRefused) {
    CadHarness h;
    freeform::startBoundaryRepeat(h.ws());
    PickedArea line;
    line.points = {{0, 0}, {4, 0}};
    PickedArea infinite = square(2);
    // The four corners stay valid, so the infinite area alone must cause the refusal.
    infinite.area = std::numeric_limits<double>::infinity();
    PickedArea nanPoint = square(2);
    // Here the area keeps its proper value of 4, so the check has to look at the coordinates too.
    nanPoint.points[1].x = std::nan("");
    for (const PickedArea& bad : {line, infinite, nanPoint}) {
        EXPECT_FALSE(freeform::setBoundaryPick(h.ws(), bad));
        // A refused pick leaves nothing behind, so a later confirmation cannot use half-valid
        // data.
        EXPECT_FALSE(boundaryCommandState(h.ws())->pickedArea.has_value());
    }
    // After three refusals, creating gives the same message as when no pick was made at all.
    freeform::createBoundaryFromPick(h.ws());
    EXPECT_EQ(h.lastToast(), "আগে বন্ধ অংশের ভিতরে tap করুন।");
    EXPECT_TRUE(h.ws().document().cadBoundaries.empty());
}

// With no command state there is nowhere to keep a pick, so setBoundaryPick returns false. Asking
// to create then starts the command and waits for a tap instead of making a boundary.
TEST(BoundaryCommand, CreateWithoutRunningCommandStartsIt) {
    CadHarness h;
    EXPECT_FALSE(freeform::setBoundaryPick(h.ws(), square(3)));
    freeform::createBoundaryFromPick(h.ws());
    ASSERT_NE(boundaryCommandState(h.ws()), nullptr);
    EXPECT_TRUE(boundaryCommandState(h.ws())->active);
    EXPECT_EQ(h.tool(), "cad-boundary");
    EXPECT_TRUE(h.ws().document().cadBoundaries.empty());
    // Keys other than the command keys, and key-ups, are left to others.
    EXPECT_FALSE(h.key(Qt::Key_Tab));
    EXPECT_FALSE(h.key(Qt::Key_Escape, false));
}

// With mouzaTraceMode on, the same pick and create calls fill mouzaPlots and leave cadBoundaries
// empty.
TEST(BoundaryCommand, MouzaTracingMakesMouzaPlot) {
    struct Case {
        bool withMapLayer;
        // The map id expected on the plot; empty when the project has no map layer.
        std::optional<std::string> mapDocumentId;
    };
    // The second case loads two layers and expects "map-a", the first in the list. Without layers
    // the plot must still be made, just with no map id.
    for (const Case& c : {Case{false, std::nullopt}, Case{true, "map-a"}}) {
        freeform::ProjectDocument document;
        document.mouzaTraceMode = true;
        if (c.withMapLayer) {
            freeform::MapLayer first, second;
            first.id = "map-a";
            second.id = "map-b";
            document.mapDocuments = {first, second};
        }
        CadHarness h(std::move(document));
        freeform::startBoundaryRepeat(h.ws());
        freeform::setBoundaryPick(h.ws(), square(10));
        freeform::createBoundaryFromPick(h.ws());
        EXPECT_TRUE(h.ws().document().cadBoundaries.empty());
        ASSERT_EQ(h.ws().document().mouzaPlots.size(), 1u);
        const freeform::MouzaPlot& plot = h.ws().document().mouzaPlots[0];
        EXPECT_EQ(plot.label, std::optional<std::string>("Plot 1"));
        EXPECT_EQ(plot.id->rfind("MOUZA_", 0), 0u);
        EXPECT_EQ(plot.measurementSource, std::optional<std::string>("calibrated-map"));
        EXPECT_EQ(plot.createdBy, std::optional<std::string>("BO"));
        EXPECT_EQ(plot.mapDocumentId, c.mapDocumentId);
        EXPECT_EQ(plot.area, std::optional<double>(100));
        // The picked square is 10 by 10 feet: 100 / 435.6 = 0.2296, shown with three decimals as
        // ০.২৩০.
        EXPECT_EQ(h.lastToast(), "Plot 1 তৈরি • ০.২৩০ শতক");
    }
}

// Creating a boundary with dimensions changes two things of different kinds: the document, which
// undo takes back, and the measurement settings, which undo leaves alone.
TEST(BoundaryCommand, DimensionsHideCaptionsAndUndoTogetherButSettingsStay) {
    CadHarness h;
    h.ws().updateSettings([](freeform::WorkspaceSettings& s) { s.autoDimensionOnBoundary = true; });
    freeform::startBoundaryRepeat(h.ws());
    // Four corners and a repeated one: the zero-length side gets no dimension.
    PickedArea area = square(20);
    // This repeats corner 1 right after itself, giving five points and five sides. The side from
    // (20, 0) to (20, 0) has no length, so four dimensions remain.
    area.points.insert(area.points.begin() + 2, CanvasPoint{20, 0});
    freeform::setBoundaryPick(h.ws(), area);
    // Measured just before creation, so the check below can show that the boundary and its four
    // dimensions add one undo step together and not five.
    const auto undoDepth = h.ws().undoHistory().undoStack().size();
    freeform::createBoundaryFromPick(h.ws());

    const auto& document = h.ws().document();
    ASSERT_EQ(document.cadBoundaries.size(), 1u);
    ASSERT_EQ(document.dimensions.size(), 4u);
    for (const auto& d : document.dimensions) {
        // The owner's id on each dimension ties it to its boundary. Regeneration finds the
        // dimensions to replace by this link.
        EXPECT_EQ(d.autoBoundaryId, document.cadBoundaries[0].id);
        EXPECT_EQ(d.type, "aligned");
        EXPECT_EQ(d.color, std::optional<std::string>("#0891b2"));
        EXPECT_EQ(d.fontSize, std::optional<double>(9));
        EXPECT_EQ(d.autoGenerated, std::optional<bool>(true));
        EXPECT_EQ(d.autoBoundaryDimension, std::optional<bool>(true));
        EXPECT_EQ(d.id->rfind("DIM_", 0), 0u);
    }
    // 20 by 20 feet is 400 square feet, and 400 / 435.6 = 0.918 decimals. The toast also counts
    // the dimensions really made, four for five points.
    EXPECT_EQ(h.lastToast(), "Boundary 1 তৈরি • ০.৯১৮ শতক • ৪টি Dimension");
    // Making the dimensions switches both caption modes to "hidden" and turns the live drawing
    // dimensions off.
    EXPECT_EQ(h.ws().settings().mainEdgeMeasurementMode, "hidden");
    EXPECT_EQ(h.ws().settings().subPlotEdgeMeasurementMode, "hidden");
    EXPECT_FALSE(h.ws().settings().liveDrawingDimensions);
    EXPECT_EQ(h.ws().undoHistory().undoStack().size(), undoDepth + 1);

    h.ws().undo();
    EXPECT_TRUE(h.ws().document().cadBoundaries.empty());
    EXPECT_TRUE(h.ws().document().dimensions.empty());
    // Undo has emptied the document, but the caption modes do not go back to their former values.
    EXPECT_EQ(h.ws().settings().mainEdgeMeasurementMode, "hidden");
    EXPECT_FALSE(h.ws().settings().liveDrawingDimensions);
}

// The automatic dimension setting is copied into the command state when that state is created. A
// change made while the command runs has no effect until the command has ended and started again.
TEST(BoundaryCommand, SettingReadOnlyWhenCommandStateIsCreated) {
    CadHarness h;
    freeform::startBoundaryRepeat(h.ws());
    // Switched on after the state exists, so this creation must still work without dimensions.
    h.ws().updateSettings([](freeform::WorkspaceSettings& s) { s.autoDimensionOnBoundary = true; });
    freeform::setBoundaryPick(h.ws(), square(5));
    freeform::createBoundaryFromPick(h.ws());
    EXPECT_TRUE(h.ws().document().dimensions.empty());
    // No dimensions were made, so the captions were not hidden and the mode is still "label".
    EXPECT_EQ(h.ws().settings().mainEdgeMeasurementMode, "label");

    freeform::startBoundaryRepeat(h.ws());  // the same command state: still without dimensions
    freeform::setBoundaryPick(h.ws(), square(6));
    freeform::createBoundaryFromPick(h.ws());
    EXPECT_TRUE(h.ws().document().dimensions.empty());

    // Ending drops the state. The start that follows creates a new one and reads the setting, now
    // on.
    freeform::endBoundaryCommand(h.ws());
    freeform::startBoundaryRepeat(h.ws());
    freeform::setBoundaryPick(h.ws(), square(7));
    freeform::createBoundaryFromPick(h.ws());
    // The first two squares added none, so all four dimensions belong to the four sides of the
    // last one.
    EXPECT_EQ(h.ws().document().dimensions.size(), 4u);
}

// A single Escape must leave both commands behind. Returning to the LINE tool would be wrong,
// because starting BO has already ended it.
TEST(BoundaryCommand, EndingAfterSwitchingFromLineReturnsToTheToolBeforeBoth) {
    CadHarness h;
    freeform::startLineCommand(h.ws());
    freeform::startBoundaryRepeat(h.ws());
    EXPECT_EQ(h.tool(), "cad-boundary");
    EXPECT_TRUE(h.key(Qt::Key_Escape));
    EXPECT_EQ(h.tool(), "draw");
}

// The expected offset is 20 divided by the reference zoom, negative for counter-clockwise corners
// and positive for clockwise ones. At zoom 4 that is 20 / 4 = 5, and at zoom 0.5 it is 20 / 0.5 =
// 40.
TEST(BoundaryDimensions, OffsetSideFollowsOrientationAndReferenceZoom) {
    struct Case {
        bool reversed;
        double referenceZoom;
        double offset;
    };
    const Case cases[] = {{false, 1, -20}, {true, 1, 20}, {false, 4, -5}, {true, 0.5, 40}};
    for (const Case& c : cases) {
        freeform::ProjectDocument document;
        // The view is optional and has to be filled before a field in it can be set.
        document.view = freeform::ViewState{};
        document.view->annotationReferenceZoom = c.referenceZoom;
        CadHarness h(std::move(document));
        // Makes sure the zoom from the document has reached the workspace; otherwise the offsets
        // below would be compared against the wrong scale.
        ASSERT_DOUBLE_EQ(h.ws().referenceZoom(), c.referenceZoom);
        std::vector<freeform::BoundaryPoint> points;
        for (const auto& p : square(10, c.reversed).points) points.push_back(point(p.x, p.y));
        // The return value is the number of dimensions made, one for each side, including the one
        // that closes the shape.
        EXPECT_EQ(freeform::generateBoundaryDimensions(h.ws(), points, "OWNER"), 4);
        for (const auto& d : h.ws().document().dimensions) {
            EXPECT_DOUBLE_EQ(*d.offset, c.offset) << c.reversed << " " << c.referenceZoom;
            EXPECT_DOUBLE_EQ(*d.scaleReferenceZoom, c.referenceZoom);
        }
        // Dimension 1 runs from corner 1 to corner 2, so the dimensions follow the order of the
        // points in both directions.
        EXPECT_EQ(h.ws().document().dimensions[1].p1.x, points[1].x);
        EXPECT_EQ(h.ws().document().dimensions[1].p2.y, points[2].y);
    }
}

// Generating for an owner first removes the dimensions carrying that owner's id, then adds the new
// ones. Dimensions drawn by hand and those of other owners must come through unchanged.
TEST(BoundaryDimensions, RegeneratingReplacesOnlyTheOwnersDimensions) {
    freeform::ProjectDocument document;
    freeform::DimensionItem manual;
    manual.id = "DIM_manual";
    document.dimensions = {manual};
    CadHarness h(std::move(document));
    std::vector<freeform::BoundaryPoint> triangle = {point(0, 0), point(3, 0), point(0, 4)};
    EXPECT_EQ(freeform::generateBoundaryDimensions(h.ws(), triangle, "A"), 3);
    EXPECT_EQ(freeform::generateBoundaryDimensions(h.ws(), triangle, "B"), 3);
    // Two points still count as a closed shape, there and back, so A's three dimensions are
    // replaced by two.
    EXPECT_EQ(freeform::generateBoundaryDimensions(h.ws(), {point(0, 0), point(1, 1)}, "A"), 2);
    // With no points the call makes nothing and also removes nothing: B keeps its three
    // dimensions, as the last check shows.
    EXPECT_EQ(freeform::generateBoundaryDimensions(h.ws(), {}, "B"), 0);
    const auto& dims = h.ws().document().dimensions;
    // One manual dimension, two for A and three for B.
    ASSERT_EQ(dims.size(), 6u);
    EXPECT_EQ(dims[0].id, std::optional<std::string>("DIM_manual"));
    EXPECT_EQ(std::count_if(dims.begin(), dims.end(),
                            [](const auto& d) { return d.autoBoundaryId == "A"; }),
              2);
    EXPECT_EQ(std::count_if(dims.begin(), dims.end(),
                            [](const auto& d) { return d.autoBoundaryId == "B"; }),
              3);
}

// The solved boundary the command looks for closed areas in follows each curved side at its
// measured height, as the canvas draws it, not at the height drawn in the tracing's own units.
TEST(BoundaryCommand, ASolvedCurvedSideIsLookedForAtItsMeasuredHeight) {
    for (const double height : {0.8, 4.0}) {
        quillmark::Json json = quillmark::Json::parse(R"({
          "schemaVersion": 8,
          "points": [{"x": 200, "y": 400}, {"x": 500, "y": 400}, {"x": 500, "y": 800},
                     {"x": 200, "y": 800}],
          "exactPoints": [{"x": 0, "y": 0}, {"x": 30, "y": 0}, {"x": 30, "y": 40},
                          {"x": 0, "y": 40}]})");
        // Drawn ten times larger, so the drawn height is ten times the measured one.
        json["curves"] = {{"0", {{"type", "arc"}, {"t", 0.5}, {"sagitta", -10 * height}}}};
        // The measured values are in feet: side 0 is 30 long and its curve is as high as the
        // loop's height. The exact points already have that scale, 30 by 40.
        json["inputs"] = {{freeform::sideKey(0), 30.0}, {freeform::curveInputKey(0), height}};
        freeform::ProjectDocument document = freeform::readProjectDocument(json);
        CadHarness h(std::move(document));
        double farthest = 0;
        for (const freeform::Segment& s : freeform::collectDrawingSegments(h.ws())) {
            for (const freeform::PlanePoint p : {s.a, s.b}) {
                // Keeps the points of the curved side alone: the x range leaves out the corners
                // and the upright sides at 0 and 30, and the y limit leaves out the far side at
                // 40.
                if (p.x > 0.5 && p.x < 29.5 && p.y < 20)
                    farthest = std::max(farthest, std::abs(p.y));
            }
        }
        // The curve arrives as straight segments, so the farthest point may lie slightly short of
        // the apex; hence one percent. Using the drawn height would give 8 instead of 0.8.
        EXPECT_NEAR(farthest, height, 0.01 * height) << height;
    }
}

// A dragged corner standing on a solved curved side is on the main boundary: the card measures
// to the side at its measured height, not at the height drawn in the tracing's own units.
TEST(PartitionCornerCard, ACornerOnASolvedCurvedSideIsOnTheMainBoundary) {
    quillmark::Json json = quillmark::Json::parse(R"({
      "schemaVersion": 8,
      "points": [{"x": 200, "y": 400}, {"x": 500, "y": 400}, {"x": 500, "y": 800},
                 {"x": 200, "y": 800}],
      "exactPoints": [{"x": 0, "y": 0}, {"x": 30, "y": 0}, {"x": 30, "y": 40},
                      {"x": 0, "y": 40}]})");
    // The drawn sagitta of 40 is in tracing units, ten to the foot, and matches the measured
    // height of 4 entered below.
    json["curves"] = {{"0", {{"type", "arc"}, {"t", 0.5}, {"sagitta", -40.0}}}};
    json["inputs"] = {{freeform::sideKey(0), 30.0}, {freeform::curveInputKey(0), 4.0}};
    const freeform::ProjectDocument document = freeform::readProjectDocument(json);
    const freeform::BoundaryGeometry geometry = freeform::boundaryGeometryOf(document, 1, false);
    const auto note = [&](freeform::PlanePoint p) {
        return freeform::mainBoundaryDistanceNote(FreeformWorkflow::partition, document, geometry,
                                                  p, LengthInputUnit::ft);
    };
    // The apex of the measured arc, 4 ft out from the top side's middle.
    const auto apex = geometry.edgeCurve(0, {0, 0}, {30, 0}, true)->pointAt(0.5);
    // Checks the geometry first: if the apex were not 4 feet out, the note below would be tested
    // at the wrong point.
    EXPECT_NEAR(std::abs(apex.y), 4, 1e-9);
    EXPECT_EQ(note(apex), "মূল সীমানার উপর");
    // From (15, 20) the upright sides are 15 feet away, the far side is 20 and the curved side is
    // farther than 15, so 15 is the shortest distance.
    EXPECT_EQ(note({15, 20}), "সীমানা থেকে " + freeform::formatLength(15, LengthInputUnit::ft));
}

}  // namespace
}  // namespace quillmark::testing
