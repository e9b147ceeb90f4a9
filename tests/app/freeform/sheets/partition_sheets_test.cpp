// The partition-phase sheets on two halves of a rectangle that share the side x = 50: the curve
// edits of a shared side (both halves hold one curve), the outer side that offers none, a point
// added to both halves, the plot deletion that straightens the partner's half, the label colour
// dialog and the area entry in Bengali digits.

#include <QAbstractButton>
#include <QLineEdit>
#include <cmath>
#include <limits>
#include <set>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/group_states.h"
#include "freeform/partition/area_fix_session.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/sheets/plot_sheets.h"
#include "sheets_fixture.h"
#include "tests/app/freeform/partition/palette_test_support.h"
#include "tests/toolkit/framework/typing.h"

namespace quillmark::testing {
namespace {

using freeform::ObjectSheet;

class PartitionSheetsTest : public SheetsFixture {
  protected:
    void SetUp() override {
        SheetsFixture::SetUp();
        build(freeform::assembledObjectSheetHooks());
        ws().loadDocument(rectangle(halves()), FreeformWorkflow::partition);
        ws().setToolMode(std::string("partition"));
        setZoom(4);
    }
    const freeform::SubPlotRecord& plot(int i) const {
        return std::get<freeform::SubPlotRecord>(workspace->document().subPlots.at(i));
    }
    static bool hasKey(const ObjectSheet& sheet, const std::string& key) {
        const auto keys = keysOf(sheet);
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    std::vector<freeform::SubPlot> models() { return freeform::workspaceGeometryCache(ws())->subPlots; }
    // The rectangle with its bottom main edge, (0, 0) to (100, 0), bowed into an arc of
    // sagitta 10.
    static freeform::ProjectDocument rectangleWithArcedBottom() {
        freeform::ProjectDocument document = rectangle();
        freeform::CurveSpec bulge;
        bulge.type = "arc";
        bulge.sagitta = 10;
        document.curves.emplace_back("0", bulge);
        return document;
    }
};

TEST_F(PartitionSheetsTest, ASharedSideIsBentSwitchedAndStraightenedInBothHalves) {
    const auto sheet = sheetAt(50, 30);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(keysOf(*sheet), (std::vector<std::string>{"side-sheet-length", "side-sheet-point",
                                                        "side-sheet-label", "side-sheet-bend"}));
    const std::size_t undo = undoDepth();
    press(*sheet, "side-sheet-bend");
    EXPECT_EQ(undoDepth(), undo + 1);
    auto plots = models();
    ASSERT_EQ(plots[0].internalCurves.size(), 1u);
    ASSERT_EQ(plots[1].internalCurves.size(), 1u);
    const auto& a = plots[0].internalCurves.begin()->second;
    const auto& b = plots[1].internalCurves.begin()->second;
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.id.rfind("ICURVE", 0), 0u);
    // A chord of 60 bulges 4.8 (0.08 of it), into the plot it was bent from.
    EXPECT_NEAR(std::abs(a.height), 4.8, 1e-9);
    // The two halves name one apex: opposite directions give opposite signs.
    EXPECT_NEAR(a.height, -b.height, 1e-9);
    EXPECT_EQ(lastToast(), "বেগুনি handle বাহুর লম্ব দিকে টেনে curve ঠিক করুন।");

    auto again = sheetAt(50, 30);
    ASSERT_TRUE(again);
    EXPECT_FALSE(hasKey(*again, "side-sheet-bend"));
    press(*again, "side-sheet-curve-type");
    plots = models();
    EXPECT_EQ(plots[0].internalCurves.begin()->second.type, CurveType::arc);
    EXPECT_EQ(plots[1].internalCurves.begin()->second.type, CurveType::arc);
    EXPECT_NEAR(std::abs(plots[0].internalCurves.begin()->second.height), 4.8, 1e-9);

    again = sheetAt(50, 30);
    ASSERT_TRUE(again);
    press(*again, "side-sheet-straighten");
    plots = models();
    EXPECT_TRUE(plots[0].internalCurves.empty());
    EXPECT_TRUE(plots[1].internalCurves.empty());
    EXPECT_EQ(lastToast(), "Shared বাহুটি আবার সোজা করা হয়েছে।");
}

// An area change still waiting on the division panel belongs to an earlier edit: bending,
// switching and straightening a shared side leave it for the user to confirm or take back.
TEST_F(PartitionSheetsTest, TheSharedCurveEditsLeaveAPendingAreaChangeWaiting) {
    const freeform::AreaReview waiting{1, 1500, 1620, true};
    for (const char* key : {"side-sheet-bend", "side-sheet-curve-type", "side-sheet-straighten"}) {
        freeform::areaReviewOf(ws()) = waiting;
        const auto sheet = sheetAt(50, 30);
        ASSERT_TRUE(sheet && hasKey(*sheet, key)) << key;
        const std::size_t undo = undoDepth();
        press(*sheet, key);
        EXPECT_EQ(undoDepth(), undo + 1) << key;
        const std::optional<freeform::AreaReview> review = freeform::areaReviewOf(ws());
        ASSERT_TRUE(review.has_value()) << key;
        EXPECT_EQ(review->plotIndex, 1) << key;
        EXPECT_EQ(review->previousArea, 1500) << key;
        EXPECT_EQ(review->newArea, 1620) << key;
        EXPECT_TRUE(review->lockNewArea) << key;
    }
    EXPECT_TRUE(models()[0].internalCurves.empty()) << "the last edit straightened the side";
}

TEST_F(PartitionSheetsTest, AnOuterSideOffersNoBend) {
    const auto sheet = sheetAt(25, 0);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(hasKey(*sheet, "side-sheet-length"));
    EXPECT_FALSE(hasKey(*sheet, "side-sheet-bend"));
}

TEST_F(PartitionSheetsTest, APointOnASharedSideJoinsBothHalvesUnderOneId) {
    const auto sheet = sheetAt(50, 20);
    ASSERT_TRUE(sheet);
    press(*sheet, "side-sheet-point");
    ASSERT_EQ(plot(0).points.size(), 5u);
    ASSERT_EQ(plot(1).points.size(), 5u);
    const auto& added = plot(0).points[2];
    EXPECT_NEAR(added.x, 50, 1e-9);
    EXPECT_NEAR(added.y, 20, 1e-9);
    ASSERT_TRUE(added.id);
    bool shared = false;
    for (const auto& p : plot(1).points) shared = shared || p.id == added.id;
    EXPECT_TRUE(shared);
    EXPECT_EQ(lastToast(), "নতুন পয়েন্ট যোগ করা হয়েছে।");
    ws().undo();
    EXPECT_EQ(plot(0).points.size(), 4u);
    EXPECT_EQ(plot(1).points.size(), 4u);
}

TEST_F(PartitionSheetsTest, TheSideMenuAddsAndDeletesAPointAsThePointToolDoes) {
    // The shared side x = 50, bent: the point splits it, and the plot's two halves of it are
    // straight again (the bend was for the whole side).
    auto sheet = sheetAt(50, 30);
    ASSERT_TRUE(sheet);
    press(*sheet, "side-sheet-bend");
    ASSERT_EQ(models()[0].internalCurves.size(), 1u);
    sheet = sheetAt(25, 0);
    ASSERT_TRUE(sheet);
    press(*sheet, "side-sheet-point");
    sheet = sheetAt(50, 30);
    ASSERT_TRUE(sheet);
    press(*sheet, "side-sheet-point");
    const auto plots = models();
    ASSERT_EQ(plots[0].points.size(), 6u);
    EXPECT_TRUE(plots[0].internalCurves.empty());
    // Both new corners count as hand-added.
    EXPECT_EQ(std::set<int>(plots[0].manualPointIndexes.begin(), plots[0].manualPointIndexes.end()),
              (std::set<int>{1, 3}));
    const auto& state = freeform::partitionGroupStateOf(ws());
    ASSERT_TRUE(state.lastAddedPoint);
    EXPECT_EQ(*state.lastAddedPoint, (freeform::PlotPointRef{0, 3}));
    EXPECT_FALSE(state.selectedVertex);

    // The corner menu's delete clears the point just added.
    const auto corner = sheetAt(25, 0);
    ASSERT_TRUE(corner);
    press(*corner, "corner-sheet-delete");
    EXPECT_EQ(models()[0].points.size(), 5u);
    EXPECT_FALSE(freeform::partitionGroupStateOf(ws()).lastAddedPoint);
    EXPECT_EQ(lastToast(), "পয়েন্ট ডিলিট করা হয়েছে।");
}

TEST_F(PartitionSheetsTest, AChangedSideLengthLeavesItsAreaChangeForTheDivisionPanel) {
    struct Case {
        double length;
        bool locked;
        std::optional<double> newArea;  // none: the area moved by less than 0.01 sq ft
    };
    // Side 0 of the first half runs from (0, 0) to (50, 0); the half holds 3000 sq ft, and its end
    // moved to (40, 0) leaves a trapezoid of 2700.
    const Case cases[] = {{40, false, 2700}, {40, true, 2700}, {50.0001, false, std::nullopt}};
    for (const Case& c : cases) {
        ws().loadDocument(rectangle(halves()), FreeformWorkflow::partition);
        if (c.locked) {
            ws().applyChange([](freeform::ProjectDocument& document) {
                auto& record = std::get<freeform::SubPlotRecord>(document.subPlots[0]);
                record.areaLocked = true;
                record.targetArea = 3000;
            });
        }
        freeform::completeSideLengthEdit(ws(), {0, 0, c.length}, false);
        EXPECT_NEAR(models()[0].points[1].x, c.length, 1e-9) << c.length;
        const std::optional<freeform::AreaReview> review = freeform::areaReviewOf(ws());
        ASSERT_EQ(review.has_value(), c.newArea.has_value()) << c.length;
        if (!review) continue;
        EXPECT_EQ(review->plotIndex, 0);
        EXPECT_NEAR(review->previousArea, 3000, 1e-6);
        EXPECT_NEAR(review->newArea, *c.newArea, 1e-6);
        EXPECT_EQ(review->lockNewArea, c.locked);
        if (c.locked) {
            EXPECT_NEAR(models()[0].targetArea.value_or(0), *c.newArea, 1e-6);
        }
    }
}

TEST_F(PartitionSheetsTest, DeletingOneHalfStraightensThePartnersCurve) {
    auto sheet = sheetAt(50, 30);
    ASSERT_TRUE(sheet);
    press(*sheet, "side-sheet-bend");
    ASSERT_EQ(models()[1].internalCurves.size(), 1u);
    // Inside the first half, away from its label, corners and sides.
    sheet = sheetAt(12, 45);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title, std::optional<std::string>("প্লট ক"));
    // No moved label: six rows, the last one red.
    ASSERT_EQ(sheet->actions.size(), 6u);
    EXPECT_TRUE(sheet->actions.back().destructive);
    press(*sheet, "plot-sheet-delete");
    ASSERT_EQ(ws().document().subPlots.size(), 1u);
    EXPECT_EQ(plot(0).label, std::optional<std::string>("প্লট খ"));
    EXPECT_TRUE(models()[0].internalCurves.empty());
    EXPECT_EQ(ws().activeSubPlotIdx(), -1);
}

// The label rotation and label move modes hold a plot by its place in the list: once that plot
// is deleted the place holds its neighbour, whose label a drag would then turn or move.
TEST_F(PartitionSheetsTest, DeletingAPlotEndsTheLabelModesThatHeldIt) {
    auto sheet = sheetAt(12, 45);
    ASSERT_TRUE(sheet);
    press(*sheet, "plot-sheet-rotate");
    ASSERT_EQ(freeform::partitionPhaseStateOf(ws()).labelRotatePlot, std::optional<int>(0));
    freeform::partitionGroupStateOf(ws()).labelMovePlot = 0;
    sheet = sheetAt(12, 45);
    ASSERT_TRUE(sheet);
    press(*sheet, "plot-sheet-delete");
    ASSERT_EQ(ws().document().subPlots.size(), 1u);
    EXPECT_FALSE(freeform::partitionPhaseStateOf(ws()).labelRotatePlot.has_value());
    EXPECT_FALSE(freeform::partitionGroupStateOf(ws()).labelMovePlot.has_value());
}

TEST_F(PartitionSheetsTest, TheWhiteLabelSwatchStoresTheDarkLabelColour) {
    const auto sheet = sheetAt(25, 30);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(hasKey(*sheet, "label-sheet-colour"));
    press(*sheet, "label-sheet-colour");
    QAbstractButton* white = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        white = framework::findByKey<QAbstractButton>(window.get(), "swatch-#ffffff");
        return white && white->isVisible();
    }));
    QTest::mouseClick(white, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return plot(0).labelColor.has_value(); }));
    EXPECT_EQ(plot(0).labelColor, std::optional<std::string>("#0f172a"));
}

TEST_F(PartitionSheetsTest, AnAreaTypedInBengaliKathaLocksTheTarget) {
    const auto sheet = sheetAt(12, 45);
    ASSERT_TRUE(sheet);
    press(*sheet, "plot-sheet-area");
    QAbstractButton* katha = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        katha = framework::findByKey<QAbstractButton>(window.get(), "plot-area-unit-katha");
        return katha && katha->isVisible();
    }));
    QTest::mouseClick(katha, Qt::LeftButton);
    auto* field = framework::findByKey<QLineEdit>(window.get(), "plot-area-field");
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("১২।৫"));
    QTest::mouseClick(framework::findByKey<QAbstractButton>(window.get(), "plot-area-save"),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return plot(0).areaLocked == std::optional<bool>(true); }));
    EXPECT_NEAR(plot(0).targetArea.value_or(0), 12.5 * 720, 1e-6);
}

TEST_F(PartitionSheetsTest, SwitchingTheAreaUnitConvertsOnlyANumberInTheField) {
    // The first half holds 3000 sq ft; the field starts with it in decimals.
    const struct {
        QString typed;
        QString shownInSqft;
    } cases[] = {{QStringLiteral("abc"), QStringLiteral("3000")},
                 {QStringLiteral("12abc"), QStringLiteral("3000")},
                 {QStringLiteral("১০"), QStringLiteral("4356")},
                 {QStringLiteral("0.5"), QStringLiteral("217.8")},
                 // The danda is the dialog's own decimal mark, as the save reads it.
                 {QStringLiteral("১০।৫"), QStringLiteral("4573.8")},
                 // A grouping comma is no number here (the save would read "1,000" as 1), nor is
                 // a negative area.
                 {QStringLiteral("1,000"), QStringLiteral("3000")},
                 {QStringLiteral("-2"), QStringLiteral("3000")}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.typed.toStdString());
        const auto sheet = sheetAt(12, 45);
        ASSERT_TRUE(sheet);
        press(*sheet, "plot-sheet-area");
        QAbstractButton* sqft = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            sqft = framework::findByKey<QAbstractButton>(window.get(), "plot-area-unit-sqft");
            return sqft && sqft->isVisible();
        }));
        auto* field = framework::findByKey<QLineEdit>(window.get(), "plot-area-field");
        ASSERT_NE(field, nullptr);
        field->selectAll();
        typeCharacters(field, entry.typed);
        ASSERT_EQ(field->text(), entry.typed);
        QTest::mouseClick(sqft, Qt::LeftButton);
        EXPECT_EQ(field->text(), entry.shownInSqft);
        while (nav->routeCount() > 1) nav->pop();
        pumpTurns(2);
    }
}

TEST_F(PartitionSheetsTest, ASideOnACurvedMainEdgeChangesAlongTheCurveAsOneRun) {
    freeform::ProjectDocument document = rectangleWithArcedBottom();
    const auto geometry = freeform::boundaryGeometryOf(document, 1, false);
    const auto edge = geometry.edgeCurve(0, {0, 0}, {100, 0}, true);
    ASSERT_TRUE(edge);
    const freeform::PlanePoint quarter = edge->pointAt(0.25);
    const freeform::PlanePoint half = edge->pointAt(0.5);
    // Three vertices on the curve: two sides of one run.
    document.subPlots = {freeform::SubPlotRecord(
        std::string("PLOT_c"), std::string("প্লট গ"), std::string("#ffffff"),
        {point(0, 0), point(quarter.x, quarter.y), point(half.x, half.y), point(half.x, 60),
         point(0, 60)})};
    ws().loadDocument(std::move(document), FreeformWorkflow::partition);
    ws().setToolMode(std::string("partition"));
    setZoom(4);
    const auto model = models()[0];
    const double run = freeform::subPlotSideLength(freeform::workspaceGeometryCache(ws())->geometry,
                                                   model, 1);
    double expected = 0;
    for (int j = 1; j <= 100; ++j)
        expected += std::hypot(edge->pointAt(0.5 * j / 100).x - edge->pointAt(0.5 * (j - 1) / 100).x,
                               edge->pointAt(0.5 * j / 100).y - edge->pointAt(0.5 * (j - 1) / 100).y);
    EXPECT_NEAR(run, expected, 1e-6);

    freeform::completeSideLengthEdit(ws(), {0, 1, run / 2}, false);
    const auto after = models()[0];
    // The middle vertex is gone; the moving end slid back along the curve.
    ASSERT_EQ(after.points.size(), 4u);
    EXPECT_NEAR(after.points[0].x, 0, 1e-9);
    EXPECT_NEAR(freeform::subPlotSideLength(freeform::workspaceGeometryCache(ws())->geometry, after,
                                            0),
                run / 2, 0.05);
    EXPECT_EQ(lastToast(), "বাঁকা বাহুটি একটি continuous curve হিসেবেই পরিবর্তন হয়েছে।");
    ws().undo();
    EXPECT_EQ(models()[0].points.size(), 5u);
}

TEST_F(PartitionSheetsTest, ACornerAngleSlidesAnEndOnTheMainEdgeAndTakesTheNeighbourAlong) {
    // Corner (50, 60) of the first half; its previous neighbour (50, 0) sits on the bottom edge
    // and is shared with the second half.
    const auto edit =
        freeform::moveEndpointToAngle(ws(), 0, 2, freeform::MovingEndpoint::previous, 80);
    ASSERT_FALSE(edit.error) << *edit.error;
    const auto& moved = edit.plots[0].points;
    EXPECT_NEAR(freeform::innerAngle(moved, 2).value_or(0), 80, 0.35);
    EXPECT_NEAR(moved[1].y, 0, 1e-6) << "the end stays on the main edge";
    EXPECT_NEAR(moved[2].x, 50, 1e-12);
    EXPECT_NEAR(moved[2].y, 60, 1e-12);
    // The second half's copy of the point moved with it.
    bool followed = false;
    for (const auto& p : edit.plots[1].points)
        followed = followed || (std::abs(p.x - moved[1].x) < 1e-9 && std::abs(p.y) < 1e-9);
    EXPECT_TRUE(followed);
    EXPECT_EQ(edit.message, std::optional<std::string>(
                                "কোণ 80.0° করা হয়েছে · ১টি connected plot-ও যুক্ত রাখা হয়েছে।"));
    freeform::applySubPlotEdit(ws(), edit);
    EXPECT_EQ(lastToast(), *edit.message);
    // The moved half's area changed: the partition panel offers the change for confirmation.
    const auto& review = freeform::areaReviewOf(ws());
    ASSERT_TRUE(review.has_value());
    EXPECT_EQ(review->plotIndex, 0);
    EXPECT_NEAR(review->previousArea, 3000, 1e-6);
    EXPECT_NEAR(review->newArea, (50 + moved[1].x) / 2 * 60, 0.01);
    EXPECT_FALSE(review->lockNewArea);
    EXPECT_TRUE(freeform::areaReviewShown(ws()));
    // The next sub-plot edit replaces the change waiting there.
    freeform::applySubPlotEdit(ws(), freeform::curveEdit(ws(), "arc", 0, 1));
    EXPECT_FALSE(freeform::areaReviewOf(ws()).has_value());
    ws().undo();
    ws().undo();
    EXPECT_NEAR(models()[0].points[1].x, 50, 1e-12);

    // The far end of the other side is a corner of the main plot: refused.
    const auto refused =
        freeform::moveEndpointToAngle(ws(), 0, 1, freeform::MovingEndpoint::previous, 80);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(*refused.error,
              "নির্বাচিত বাহুর endpoint মূল plot-এর corner—detach না করে সরানো যাবে না। অন্য বাহু "
              "নির্বাচন করুন।");
}

// The far end of a side that sits on a curved main edge lies well off that edge's chord: it
// still slides along the curve, so the plot stays joined to the main boundary.
TEST_F(PartitionSheetsTest, ACornerAngleSlidesAnEndAlongACurvedMainEdge) {
    freeform::ProjectDocument document = rectangleWithArcedBottom();
    const auto geometry = freeform::boundaryGeometryOf(document, 1, false);
    const auto edge = geometry.edgeCurve(0, {0, 0}, {100, 0}, true);
    ASSERT_TRUE(edge);
    const freeform::PlanePoint half = edge->pointAt(0.5);
    ASSERT_GT(std::abs(half.y), 5) << "the end must lie far off the chord";
    // Corner (50, 60); its previous neighbour is the middle of the curved bottom edge.
    document.subPlots = {freeform::SubPlotRecord(
        std::string("PLOT_c"), std::string("প্লট গ"), std::string("#ffffff"),
        {point(0, 0), point(half.x, half.y), point(50, 60), point(0, 60)})};
    ws().loadDocument(std::move(document), FreeformWorkflow::partition);
    ws().setToolMode(std::string("partition"));
    ASSERT_NEAR(freeform::innerAngle(models()[0].points, 2).value_or(0), 90, 1e-6);

    const auto edit =
        freeform::moveEndpointToAngle(ws(), 0, 2, freeform::MovingEndpoint::previous, 80);
    ASSERT_FALSE(edit.error) << *edit.error;
    const auto& moved = edit.plots[0].points;
    EXPECT_NEAR(freeform::innerAngle(moved, 2).value_or(0), 80, 0.35);
    EXPECT_NEAR(moved[2].x, 50, 1e-12);
    EXPECT_NEAR(moved[2].y, 60, 1e-12);
    double offCurve = std::numeric_limits<double>::infinity();
    for (int j = 0; j <= 4000; ++j) {
        const freeform::PlanePoint on = edge->pointAt(j / 4000.0);
        offCurve = std::min(offCurve, std::hypot(on.x - moved[1].x, on.y - moved[1].y));
    }
    EXPECT_LT(offCurve, 0.01) << "the end stays on the curve: (" << moved[1].x << ", "
                              << moved[1].y << ")";
}

TEST_F(PartitionSheetsTest, ACornerMoveKeepsTheNeighboursSideMarksOnTheirSides) {
    // The lower half's corner (50, 30) lies inside the upper plot's bottom side; turning it about
    // (50, 0) inserts it there, and the upper plot's marks after it move up by one.
    auto lower = plotRecord("PLOT_a", "প্লট ক", 0, 0, 50, 30);
    freeform::SubPlotRecord upper("PLOT_b", "প্লট খ", "#ffffff",
                                  {point(0, 30), point(100, 30), point(100, 60), point(0, 60)});
    for (std::size_t i = 0; i < upper.points.size(); ++i)
        upper.points[i].id = "VTX_u" + std::to_string(i);
    upper.straightCurveEdges = std::vector<std::string>{"VTX_u2"};
    ws().loadDocument(rectangle({lower, upper}), FreeformWorkflow::partition);
    ASSERT_EQ(models()[1].straightCurveEdgeIndexes, std::vector<int>{2});

    const auto edit =
        freeform::moveEndpointToAngle(ws(), 0, 1, freeform::MovingEndpoint::next, 80);
    ASSERT_FALSE(edit.error) << *edit.error;
    const auto& after = edit.plots[1];
    ASSERT_EQ(after.points.size(), 5u);
    EXPECT_NEAR(after.points[1].x, edit.plots[0].points[2].x, 1e-9);
    EXPECT_EQ(after.straightCurveEdgeIndexes, std::vector<int>{3});
    freeform::applySubPlotEdit(ws(), edit);
    EXPECT_EQ(plot(1).straightCurveEdges, std::optional(std::vector<std::string>{"VTX_u2"}));
}

// The solver's own answers: a refused end has no index and an infinite error and move; a moved
// end has its vertex index, the angle error and how far it went; a degenerate corner has none.
TEST_F(PartitionSheetsTest, TheEndpointSolverTellsRefusalsFromMovesAndMeasuresEachMove) {
    using freeform::MovingEndpoint;
    const freeform::BoundaryGeometry& geometry = freeform::workspaceGeometryCache(ws())->geometry;
    const std::vector<PlanePoint> half = {{0, 0}, {50, 0}, {50, 60}, {0, 60}};

    // The previous end of corner (50, 0) is the main plot's corner (0, 0).
    const auto corner = freeform::solveEndpoint(half, 1, MovingEndpoint::previous, geometry, 80);
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->refusal, std::optional(freeform::EndpointRefusal::mainCorner));
    EXPECT_EQ(corner->index, -1);
    EXPECT_TRUE(std::isinf(corner->error));
    EXPECT_TRUE(std::isinf(corner->move));

    // The previous end of corner (50, 60) slides along the bottom edge.
    const auto slid = freeform::solveEndpoint(half, 2, MovingEndpoint::previous, geometry, 80);
    ASSERT_TRUE(slid);
    EXPECT_FALSE(slid->refusal);
    EXPECT_EQ(slid->index, 1);
    EXPECT_NEAR(slid->point.y, 0, 1e-9);
    EXPECT_LE(slid->error, 0.35);
    EXPECT_NEAR(slid->move, std::abs(slid->point.x - 50), 1e-9);
    EXPECT_GT(slid->move, 1);

    // An inner end turns about the corner at the side's length.
    const std::vector<PlanePoint> inner = {{20, 10}, {40, 10}, {40, 40}, {20, 40}};
    const auto turned = freeform::solveEndpoint(inner, 2, MovingEndpoint::next, geometry, 80);
    ASSERT_TRUE(turned);
    EXPECT_FALSE(turned->refusal);
    EXPECT_EQ(turned->index, 3);
    EXPECT_NEAR(std::hypot(turned->point.x - 40, turned->point.y - 40), 20, 1e-9);
    EXPECT_LT(turned->error, 1e-6);
    EXPECT_NEAR(turned->move, std::hypot(turned->point.x - 20, turned->point.y - 40), 1e-12);

    // Too few points, a bad index or a side shorter than 0.01: no answer at all.
    EXPECT_FALSE(freeform::solveEndpoint({{0, 0}, {10, 0}}, 0, MovingEndpoint::next, geometry, 80));
    EXPECT_FALSE(freeform::solveEndpoint(inner, 4, MovingEndpoint::next, geometry, 80));
    const std::vector<PlanePoint> stub = {{20, 10}, {20.005, 10}, {40, 40}};
    EXPECT_FALSE(freeform::solveEndpoint(stub, 0, MovingEndpoint::next, geometry, 80));
}

TEST_F(PartitionSheetsTest, TheMainEdgesAtAPointAreThoseWithinTheSnapNearestFirst) {
    const freeform::BoundaryGeometry& geometry = freeform::workspaceGeometryCache(ws())->geometry;
    // Near the corner (0, 0): the bottom edge (on it) and the left edge (0.1 away, at its end).
    const auto corner = freeform::mainEdgesAt(geometry, {0.1, 0});
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_EQ(corner[0].edge, 0);
    EXPECT_NEAR(corner[0].distance, 0, 1e-9);
    EXPECT_NEAR(corner[0].t, 0.001, 1e-9);
    EXPECT_EQ(corner[1].edge, 3);
    EXPECT_NEAR(corner[1].distance, 0.1, 1e-9);
    EXPECT_NEAR(corner[1].t, 1, 1e-9);
    // Mid-way along the bottom edge, 0.1 above it.
    const auto middle = freeform::mainEdgesAt(geometry, {50, 0.1});
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0].edge, 0);
    EXPECT_NEAR(middle[0].t, 0.5, 1e-9);
    // The snap for this 100 x 60 plot is its floor, 0.18.
    EXPECT_EQ(freeform::mainEdgesAt(geometry, {50, 0.17}).size(), 1u);
    EXPECT_TRUE(freeform::mainEdgesAt(geometry, {50, 0.19}).empty());
    EXPECT_TRUE(freeform::mainEdgesAt(geometry, {50, 30}).empty());
}

TEST_F(PartitionSheetsTest, ApplyingACornerMoveMakesItAndDropsThePendingMove) {
    freeform::partitionGroupStateOf(ws()).edgeSlide = freeform::EdgeSlideVertex{0, 2, 80};
    freeform::applyCornerMove(ws(), freeform::EdgeSlideVertex{0, 2, 80},
                              freeform::MovingEndpoint::previous);
    EXPECT_FALSE(freeform::partitionGroupStateOf(ws()).edgeSlide);
    EXPECT_NEAR(freeform::innerAngle(models()[0].points, 2).value_or(0), 80, 0.35);
    EXPECT_EQ(lastToast(), "কোণ 80.0° করা হয়েছে · ১টি connected plot-ও যুক্ত রাখা হয়েছে।");
    // A refused move drops it too and changes nothing.
    const auto before = models()[0].points;
    freeform::partitionGroupStateOf(ws()).edgeSlide = freeform::EdgeSlideVertex{0, 1, 80};
    freeform::applyCornerMove(ws(), freeform::EdgeSlideVertex{0, 1, 80},
                              freeform::MovingEndpoint::previous);
    EXPECT_FALSE(freeform::partitionGroupStateOf(ws()).edgeSlide);
    EXPECT_EQ(models()[0].points.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_DOUBLE_EQ(models()[0].points[i].x, before[i].x);
        EXPECT_DOUBLE_EQ(models()[0].points[i].y, before[i].y);
    }
}

}  // namespace
}  // namespace quillmark::testing
