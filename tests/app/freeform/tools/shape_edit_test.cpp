// Editing the measured shape: the outline signature, which inputs go when the shape changed, and
// the end of an edit started with "drawing.editShape"; the dag number edits.

#include "freeform/tools/shape_edit.h"

#include <functional>

#include "draw_tools_fixture.h"
#include "freeform/wizard/drawing_commands.h"
#include "freeform/wizard/wizard_step_bars.h"

namespace quillmark::freeform::drawtest {
namespace {

// finishShapeEdit ends with one of these two info toasts: kKept when the outline signature is
// unchanged, kChanged when it differs or when none was saved.
const std::string kKept = "আকৃতি আপডেট হয়েছে; আগের পরিমাপগুলো রাখা হয়েছে।";
const std::string kChanged = "আকৃতির point/curve বদলেছে—নির্ভুলতার জন্য মাপগুলো নতুন করে দিন।";

// A 10 x 10 square with seven shape inputs that a changed outline must clear, and two keys,
// extra_3 and sides_total, that must survive. sides_total begins like side_ but lacks the
// underscore, so it catches a prefix test that is too loose.
ProjectDocument measuredSquare() {
    ProjectDocument document = documentWith({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
    for (const char* key : {"side_0", "side_1", "diag_0_2", "curve_1", "curve_station_1", "angle_2",
                            "tie_0", "extra_3", "sides_total"}) {
        document.numericInputs[key] = 10;
    }
    document.otherInputs["tie_note"] = "x";
    document.otherInputs["note"] = "kept";
    // Just x is set here, so these are not a solved square; the tests look at how many points
    // there are, not where they lie.
    for (int i = 0; i < 4; ++i) {
        BoundaryPoint p;
        p.x = i;
        document.exactPoints.emplace_back(p);
    }
    document.diagonalEntryMode = "manual";
    document.manualDiagonalIds = {"d1"};
    document.manualDiagonalConfirmed = true;
    return document;
}

CurveSpec curveOfType(const std::string& type) {
    CurveSpec curve;
    curve.type = type;
    curve.sagitta = 2;
    return curve;
}

TEST(ShapeSignature, NamesEachPointWithTheKindOfItsSide) {
    ProjectDocument document = documentWith({{0, 0}, {10, 0}, {10, 10}});
    // A point without an id leaves the text before its colon empty, hence the last part
    // ":parabolic". Curves are keyed by the index of the side's first point, so key "1" marks the
    // side from p1; a side without a curve gets a dash.
    document.points[2].id.reset();
    document.curves.emplace_back("1", curveOfType("arc"));
    document.curves.emplace_back("2", curveOfType("parabolic"));
    EXPECT_EQ(outlineSignature(document), "p0:-|p1:arc|:parabolic");
    EXPECT_TRUE(outlineSignature(ProjectDocument{}).empty());
}

TEST(ShapeMeasurements, OnlyTheFiveKindsOfShapeInputsGo) {
    ProjectDocument document = measuredSquare();
    clearShapeMeasurements(document);
    std::vector<std::string> left;
    for (const auto& [key, value] : document.numericInputs) left.push_back(key);
    EXPECT_EQ(left, (std::vector<std::string>{"extra_3", "sides_total"}));
    EXPECT_EQ(document.otherInputs, (Json{{"note", "kept"}}));
    EXPECT_TRUE(document.exactPoints.empty());
    EXPECT_FALSE(document.diagonalEntryMode);
    EXPECT_TRUE(document.manualDiagonalIds.empty());
    // Cleared means an explicit false here, not an absent value as for diagonalEntryMode.
    EXPECT_EQ(document.manualDiagonalConfirmed, std::optional<bool>(false));
}

TEST(DagNumber, IsTrimmedAndMustNotBeBlank) {
    ProjectDocument document;
    setMainPlotDagNumber(document, " \t১২৩  ");
    EXPECT_EQ(document.mainPlotDagNumber, "১২৩");
    EXPECT_EQ(dagNumberError("   "), std::optional<std::string>("দাগ নম্বর লিখুন।"));
    EXPECT_EQ(dagNumberError(""), std::optional<std::string>("দাগ নম্বর লিখুন।"));
    EXPECT_EQ(dagNumberError(" 7 "), std::nullopt);
    setPolylineOff(document);
    EXPECT_EQ(document.polylineCommandActive, std::optional<bool>(false));
}

class ShapeEditTest : public DrawToolsTest {
  protected:
    void startEditing() {
        // Loads a fresh measured document and goes through the command, which saves the outline
        // signature as well as switching the phase and the tool. A failed ASSERT leaves this
        // helper, not the calling test.
        load(measuredSquare(), FreeformWorkflow::inputting);
        ws().runCommand("drawing.editShape", nullptr, std::string("back"));
        ASSERT_TRUE(ws().editingShape());
        ASSERT_EQ(ws().phase(), FreeformWorkflow::drawing);
        ASSERT_EQ(toolId(), "move");
    }
    // measuredSquare holds side_0, side_1 and diag_0_2 under these two prefixes, so 3 means the
    // measurements were kept and 0 that they were cleared.
    std::size_t shapeInputs() const {
        std::size_t count = 0;
        for (const auto& [key, value] : workspace->document().numericInputs)
            count += key.starts_with("side_") || key.starts_with("diag_") ? 1 : 0;
        return count;
    }
};

// The signature is built from point ids and side kinds, not coordinates, so dragging corners
// leaves it equal.
TEST_F(ShapeEditTest, MovedPointsKeepTheMeasurements) {
    startEditing();
    ws().updateSettings([](WorkspaceSettings& s) { s.pointsLocked = false; });
    for (const auto& [from, to] : std::vector<std::pair<CanvasPoint, CanvasPoint>>{
             {{10, 0}, {12, -1}}, {{0, 10}, {-1, 11}}}) {
        ASSERT_EQ(tool().onDragStart(ws(), pointerAt(from.x, from.y, 10)), DragClaim::claimed);
        tool().onDragUpdate(ws(), dragPointer(from.x, from.y, to.x, to.y, 10));
        tool().onDragEnd(ws(), dragPointer(from.x, from.y, to.x, to.y, 10));
    }
    // Shows that the drag really moved a corner; otherwise the kept measurements would prove
    // nothing.
    EXPECT_EQ(ws().document().points[1].x, 12);
    // Taken after the drags, so the equality below means that finishing adds no undo step when
    // nothing is cleared.
    const std::size_t before = undoDepth();
    finishShapeEdit(ws());
    EXPECT_EQ(shapeInputs(), 3u);
    EXPECT_EQ(ws().document().exactPoints.size(), 4u);
    EXPECT_EQ(undoDepth(), before);
    EXPECT_FALSE(ws().editingShape());
    EXPECT_EQ(ws().phase(), FreeformWorkflow::inputting);
    EXPECT_EQ(toasts(ToastKind::info).back(), kKept);
}

TEST_F(ShapeEditTest, AddedPointsOrChangedCurvesClearTheMeasurementsInOneStep) {
    // The changes alter the signature in different ways: one part more, one part fewer, the same
    // ids in another order, and side 0 turning from a dash into arc.
    const std::vector<std::function<void(ProjectDocument&)>> changes = {
        [](ProjectDocument& d) { d.points.push_back(d.points.front().copy()); },
        [](ProjectDocument& d) { d.points.pop_back(); },
        [](ProjectDocument& d) { std::swap(d.points[0], d.points[1]); },
        [](ProjectDocument& d) { d.curves.emplace_back("0", curveOfType("arc")); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        startEditing();
        ws().applyChange(changes[i]);
        // Counted after the change itself, so before + 1 is the clearing alone; a single undo then
        // brings back all three inputs.
        const std::size_t before = undoDepth();
        finishShapeEdit(ws());
        EXPECT_EQ(shapeInputs(), 0u) << i;
        EXPECT_TRUE(ws().document().exactPoints.empty()) << i;
        EXPECT_EQ(ws().document().numericInputs.count("extra_3"), 1u) << i;
        EXPECT_EQ(undoDepth(), before + 1) << i;
        EXPECT_EQ(toasts(ToastKind::info).back(), kChanged) << i;
        ws().undo();
        EXPECT_EQ(shapeInputs(), 3u) << i;
    }
}

TEST_F(ShapeEditTest, AnArcTurnedIntoAParabolaClearsTheMeasurements) {
    ProjectDocument document = measuredSquare();
    document.curves.emplace_back("1", curveOfType("arc"));
    load(std::move(document), FreeformWorkflow::inputting);
    ws().runCommand("drawing.editShape", nullptr);
    // The points and the curve's key stay the same; the type alone differs, so the signature's
    // part for that side goes from arc to parabolic.
    ws().applyChange([](ProjectDocument& d) { d.curves.front().second.type = "parabolic"; });
    finishShapeEdit(ws());
    EXPECT_EQ(shapeInputs(), 0u);
    EXPECT_EQ(toasts(ToastKind::info).back(), kChanged);
}

TEST_F(ShapeEditTest, WithoutASavedSignatureTheMeasurementsGo) {
    load(measuredSquare(), FreeformWorkflow::drawing);
    // Setting the flag directly skips the command that would save a signature. With nothing to
    // compare, finishing treats the shape as changed.
    ws().setEditingShape(true);
    ASSERT_FALSE(drawingStepStateOf(ws()).savedSignature);
    finishShapeEdit(ws());
    EXPECT_EQ(shapeInputs(), 0u);
    EXPECT_EQ(ws().phase(), FreeformWorkflow::inputting);
    EXPECT_EQ(toasts(ToastKind::info).back(), kChanged);
}

}  // namespace
}  // namespace quillmark::freeform::drawtest
