// The mouza plot sheet of the drawing phase in trace mode: the corner sheet with its angle, the
// selected traced vertex, deleting a point (refused at three), adding a point on a line, the pick
// rules and the phases it answers in.

#include "freeform/sheets/mouza_plot_sheet.h"
#include "freeform/sheets/mouza_vertex_selection.h"
#include "sheets_fixture.h"

namespace quillmark::testing {
namespace {

using freeform::MouzaPlot;
using freeform::MouzaVertexRef;

class TracingSheetTest : public SheetsFixture {
  protected:
    // At zoom 10. Plot A: a 40 x 30 rectangle with stored measurements (the angle at its corner 2
    // stored as 91.26). Plot B: a right triangle without measurements that shares A's corner (40,
    // 0).
    void loadTrace(bool traceMode = true, FreeformWorkflow phase = FreeformWorkflow::drawing,
                   std::function<void(freeform::ProjectDocument&)> extra = {}) {
        freeform::ProjectDocument document;
        document.mouzaTraceMode = traceMode;
        MouzaPlot a;
        a.id = "MOUZA_a";
        a.label = "১২";
        a.points = {vertex(0, 0, "A0"), vertex(40, 0, "A1"), vertex(40, 30, "A2"),
                    vertex(0, 30, "A3")};
        a.area = 1200;
        freeform::MouzaMeasurements stored = freeform::MouzaMeasurements::fromOutline(a.points);
        for (auto& angle : stored.angles) {
            if (angle.vertex == 2) angle.degrees = 91.26;
        }
        a.measurements = stored;
        MouzaPlot b;
        b.id = "MOUZA_b";
        b.label = "১৩";
        b.points = {vertex(40, 0), vertex(80, 0), vertex(40, -30)};
        document.mouzaPlots = {a, b};
        if (extra) extra(document);
        ws().loadDocument(std::move(document), phase);
        // 25 px are 2.5 ft, 14 px 1.4 ft.
        setZoom(10);
    }
    MouzaPlot& plot(int i) { return ws().document().mouzaPlots.at(static_cast<std::size_t>(i)); }
    std::optional<MouzaVertexRef> selected() {
        return freeform::mouzaVertexSelectionOf(ws()).selectedVertex;
    }
};

TEST_F(TracingSheetTest, CornerSheetShowsTheAngleAndSelectsTheTracedVertex) {
    loadTrace();
    struct Case {
        double x, y;
        std::string angleLine;
        MouzaVertexRef vertex;
    };
    const std::vector<Case> cases = {
        // Stored measurements give the angle.
        {40.5, 29.5, "৯১.৩°", {2, "MOUZA_a"}},
        // Plot B has none: the angle comes from its outline. At the shared corner the later
        // plot wins.
        {40.5, 0.5, "৯০.০°", {0, "MOUZA_b"}},
    };
    for (const Case& c : cases) {
        const auto sheet = sheetAt(c.x, c.y);
        ASSERT_TRUE(sheet.has_value()) << c.angleLine;
        EXPECT_EQ(sheet->title, std::optional<std::string>("Corner angle"));
        EXPECT_EQ(sheet->infoLines,
                  (std::vector<std::string>{c.angleLine, "সবুজ grip ধরে corner সরান"}));
        EXPECT_EQ(labelsOf(*sheet), std::vector<std::string>{"Point ডিলিট করুন"});
        EXPECT_EQ(keysOf(*sheet), std::vector<std::string>{"mouza-point-delete"});
        EXPECT_TRUE(sheet->actions[0].destructive);
        EXPECT_FALSE(sheet->actions[0].keepOpen);
        EXPECT_EQ(sheet->actions[0].icon, std::optional(freeform::MenuGlyph::bin));
        EXPECT_EQ(selected(), std::optional(c.vertex));
    }
}

TEST_F(TracingSheetTest, DeletingAPointIsOneUndoStepAndRefusedAtThreePoints) {
    loadTrace();
    const std::size_t depth = undoDepth();
    auto sheet = sheetAt(0.5, 0.5);
    ASSERT_TRUE(sheet.has_value());
    press(*sheet, "mouza-point-delete");
    ASSERT_EQ(plot(0).points.size(), 3u);
    EXPECT_EQ(plot(0).points[0].id, std::optional<std::string>("A1"));
    // Area and measurements are worked out again from the remaining points.
    EXPECT_NEAR(plot(0).area.value_or(0), 600, 1e-9);
    ASSERT_TRUE(plot(0).measurements.has_value());
    EXPECT_EQ(plot(0).measurements->angles.size(), 3u);
    EXPECT_EQ(plot(0).measurements->sides.size(), 3u);
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_EQ(lastToast(), "মৌজা plot-এর point ডিলিট হয়েছে।");
    EXPECT_EQ(lastToastKind(), ToastKind::info);
    EXPECT_FALSE(selected().has_value());

    // The three remaining corners still offer the deletion, which is refused.
    sheet = sheetAt(0.5, 29.5);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(keysOf(*sheet), std::vector<std::string>{"mouza-point-delete"});
    press(*sheet, "mouza-point-delete");
    EXPECT_EQ(plot(0).points.size(), 3u);
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_EQ(lastToast(), "Closed plot-এ সর্বনিম্ন ৩টি point প্রয়োজন।");
    EXPECT_EQ(lastToastKind(), ToastKind::error);

    ws().undo();
    EXPECT_EQ(plot(0).points.size(), 4u);
    EXPECT_NEAR(plot(0).area.value_or(0), 1200, 1e-9);
}

TEST_F(TracingSheetTest, AddingAPointOnALineSplitsTheSide) {
    loadTrace();
    const std::size_t depth = undoDepth();
    const auto sheet = sheetAt(20, 29);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->title, std::optional<std::string>("Plot ১২"));
    EXPECT_TRUE(sheet->infoLines.empty());
    EXPECT_EQ(labelsOf(*sheet), std::vector<std::string>{"নতুন point যোগ করুন"});
    EXPECT_EQ(keysOf(*sheet), std::vector<std::string>{"mouza-point-add"});
    EXPECT_FALSE(sheet->actions[0].destructive);
    EXPECT_EQ(sheet->actions[0].icon, std::optional(freeform::MenuGlyph::add));

    press(*sheet, "mouza-point-add");
    ASSERT_EQ(plot(0).points.size(), 5u);
    // Side 2 runs from (40, 30) to (0, 30): the foot of the press comes after point 2.
    EXPECT_DOUBLE_EQ(plot(0).points[3].x, 20);
    EXPECT_DOUBLE_EQ(plot(0).points[3].y, 30);
    ASSERT_TRUE(plot(0).points[3].id.has_value());
    EXPECT_EQ(plot(0).points[3].id->rfind("VTX_", 0), 0u);
    EXPECT_EQ(plot(0).points[4].id, std::optional<std::string>("A3"));
    EXPECT_NEAR(plot(0).area.value_or(0), 1200, 1e-9);
    EXPECT_EQ(plot(0).measurements->sides.size(), 5u);
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_EQ(lastToast(), "মৌজা plot-এর লাইনে নতুন point যোগ হয়েছে।");
    EXPECT_EQ(lastToastKind(), ToastKind::success);

    // An untitled plot gets "Plot " alone.
    plot(0).label.reset();
    const auto untitled = sheetAt(10, 29);
    ASSERT_TRUE(untitled.has_value());
    EXPECT_EQ(untitled->title, std::optional<std::string>("Plot "));
}

TEST_F(TracingSheetTest, PickRulesOfCornersAndLines) {
    loadTrace();
    const freeform::ProjectDocument& document = ws().document();
    // The foot must lie strictly between 2 % and 98 % of its side.
    EXPECT_FALSE(freeform::nearestMouzaLinePoint(document, {0.4, -1}, 14).has_value());
    const auto inside = freeform::nearestMouzaLinePoint(document, {1.2, 29}, 14);
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->plot, 0);
    EXPECT_EQ(inside->side, 2);
    // At 1 % of a side the corner sheet answers (the corner is within 25 px).
    auto sheet = sheetAt(0.4, 29);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->title, std::optional<std::string>("Corner angle"));

    // 30 px from a corner: a finger picks it, a mouse does not.
    struct Case {
        bool touch;
        double zoom;
        bool picked;
    };
    for (const Case c :
         {Case{false, 1, false}, Case{true, 1, true}, Case{false, 2, false}, Case{true, 2, true}}) {
        ws().setView(c.zoom, 0, 0);
        const auto answer = freeform::firstObjectSheet(
            ws(), planPointer(0 - 30 / c.zoom, 30 + 0 / c.zoom, c.zoom, c.touch));
        EXPECT_EQ(answer.has_value(), c.picked) << c.touch << " zoom " << c.zoom;
    }
}

TEST_F(TracingSheetTest, AnswersOnlyInTheDrawingPhaseWithTraceMode) {
    struct Case {
        bool trace;
        FreeformWorkflow phase;
        bool answers;
    };
    for (const Case c : {Case{true, FreeformWorkflow::drawing, true},
                         Case{false, FreeformWorkflow::drawing, false},
                         Case{true, FreeformWorkflow::inputting, false},
                         Case{true, FreeformWorkflow::result, false}}) {
        loadTrace(c.trace, c.phase);
        EXPECT_EQ(freeform::mouzaPlotSheetAt(ws(), pointerAt(0.5, 0.5)).has_value(), c.answers)
            << c.trace << " " << enumName(c.phase);
    }
}

TEST_F(TracingSheetTest, SideCurvesFollowTheirSidesWhenPointsChange) {
    loadTrace(true, FreeformWorkflow::drawing, [](freeform::ProjectDocument& document) {
        auto& a = document.mouzaPlots[0];
        for (const char* side : {"0", "2", "3"}) a.curves.push_back({side, freeform::CurveSpec{}});
    });
    const auto curveKeys = [&] {
        std::vector<std::string> keys;
        for (const auto& [key, curve] : plot(0).curves) keys.push_back(key);
        return keys;
    };
    // Deleting corner 1 joins sides 0 and 1 into one straight side; sides 2 and 3 move down.
    freeform::deleteMouzaPoint(ws(), 0, std::string("MOUZA_a"), 1);
    EXPECT_EQ(curveKeys(), (std::vector<std::string>{"1", "2"}));
    ws().undo();
    // Adding a point on side 2 makes it two straight sides; side 3 becomes side 4.
    freeform::addMouzaPoint(ws(), 0, std::string("MOUZA_a"), 2, {20, 30});
    EXPECT_EQ(curveKeys(), (std::vector<std::string>{"0", "4"}));
}

}  // namespace
}  // namespace quillmark::testing
