// The rules behind the Freeform commands that the page tests reach only through a few cases:
// interior diagonals, the automatic dimensions' offsets, the SVG numbers and file names, the
// rotation's stored geometry and angle text, the hand-added plots, the map layer chips, the
// dimension tool's offset and the division report's sums.

#include <gtest/gtest.h>

#include <QDateTime>
#include <ctime>
#include <cmath>
#include <limits>

#include "export/drawing/svg_text.h"
#include "freeform/document/map_layer_records.h"
#include "freeform/maps/map_layer_dialogs.h"
#include "freeform/partition/hand_plots.h"
#include "freeform/partition/partition_summary.h"
#include "freeform/print/freeform_outputs.h"
#include "freeform/store/project_store.h"
#include "freeform/tools/annotation_bars.h"
#include "freeform/tools/auto_dimensions.h"
#include "freeform/tools/dimension_tool.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::freeform {
namespace {

TEST(FreeformCommandRules, InteriorDiagonalsStayInsideThePolygon) {
    using Pairs = std::vector<std::pair<int, int>>;
    // Pairs hold corner indices, the smaller first and sorted, and the comparison is exact, so a
    // change of order in the result fails here too. In the triangle below any two corners already
    // share a side, which leaves no diagonal.
    EXPECT_EQ(polygonInteriorDiagonals({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
              (Pairs{{0, 2}, {1, 3}}));
    EXPECT_TRUE(polygonInteriorDiagonals({{0, 0}, {10, 0}, {0, 10}}).empty());
    // An L: the diagonal across the notch leaves the polygon; the one that cuts a side is out.
    const std::vector<PlanePoint> l = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    const Pairs diagonals = polygonInteriorDiagonals(l);
    EXPECT_EQ(std::count(diagonals.begin(), diagonals.end(), std::pair<int, int>{1, 4}), 0)
        << "(20,0)-(10,20) crosses the notch";
    EXPECT_EQ(std::count(diagonals.begin(), diagonals.end(), std::pair<int, int>{2, 4}), 0)
        << "(20,10)-(10,20) runs outside";
    // This diagonal runs from (0,0) to the inner corner (10,10) and stays within the L, so
    // touching a reflex corner must not rule a diagonal out.
    EXPECT_EQ(std::count(diagonals.begin(), diagonals.end(), std::pair<int, int>{0, 3}), 1);
}

TEST(FreeformCommandRules, AutomaticSideDimensionsLieInsideTheirPlotAndKeepTypedTexts) {
    DimensionOutline square{
        "P1", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {"a", "b", "c", "d"}, false};
    // The closing true marks the road. If it were measured like a plot, its three sides would
    // raise the count below from 6 to 9.
    DimensionOutline road{"R1", {{0, 0}, {1, 0}, {1, 1}}, {"x", "y", "z"}, true};
    const std::vector<DimensionItem> made = autoDimensionModels({}, true, {square, road}, 2);
    ASSERT_EQ(made.size(), 6u) << "four sides and two diagonals; roads get none";
    for (int i = 0; i < 4; ++i) {
        // The square runs clockwise on the screen: its inside is on the positive normal.
        EXPECT_DOUBLE_EQ(made[i].offset.value_or(0), 9.0) << i;
        EXPECT_EQ(made[i].customText, std::optional<std::string>("Tap"));
    }
    // Entries 4 and 5 are the diagonals, a to c and b to d. Their offset is half that of the
    // sides, with opposite signs.
    EXPECT_DOUBLE_EQ(made[4].offset.value_or(0), 4.5);
    EXPECT_DOUBLE_EQ(made[5].offset.value_or(0), -4.5);
    // The key joins the outline's id, the kind and the corner ids, so it names the corners
    // themselves and not their positions in the list.
    EXPECT_EQ(made[4].autoDimensionKey, std::optional<std::string>("P1:diagonal:a:c"));

    // A text typed on a diagonal survives the next run; the user's own dimension stays first.
    std::vector<DimensionItem> current = made;
    current[4].customText = "২৫'-৬\"";
    DimensionItem own;
    own.id = "mine";
    current.insert(current.begin(), own);
    // The six automatic entries of the first run are replaced, not added to: 1 own + 6 automatic =
    // 7, where appending would give 13.
    const std::vector<DimensionItem> again = autoDimensionModels(current, true, {square}, 2);
    ASSERT_EQ(again.size(), 7u);
    EXPECT_EQ(again[0].id, std::optional<std::string>("mine"));
    // The own dimension at the front shifts the rest by one, so the diagonal edited as entry 4 is
    // now entry 5. Entry 6, which nobody typed on, still has the placeholder.
    EXPECT_EQ(again[5].customText, std::optional<std::string>("২৫'-৬\""));
    EXPECT_EQ(again[6].customText, std::optional<std::string>("Tap"));
}

TEST(FreeformCommandRules, SvgNumbersAndFileNames) {
    // Values are rounded to four decimals and trailing zeros are dropped: 0.00004 falls to 0,
    // while -0.00006 rounds away to -0.0001. A NaN must come out as 0 because it would not be a
    // valid number in an SVG attribute.
    const std::pair<double, const char*> numbers[] = {
        {2, "2"},
        {2.5, "2.5"},
        {1.0 / 3, "0.3333"},
        {0.00004, "0"},
        {-0.00006, "-0.0001"},
        {123456.789012, "123456.789"},
        {std::numeric_limits<double>::quiet_NaN(), "0"}};
    for (const auto& [value, text] : numbers)
        EXPECT_EQ(drawing_export::svgNumber(value), text) << value;
    // The time is local noon, so turning it into milliseconds and back gives March 5 in whatever
    // zone the test runs.
    const std::int64_t march5 = QDateTime(QDate(2025, 3, 5), QTime(12, 0)).toMSecsSinceEpoch();
    EXPECT_EQ(vectorSvgFileName(march5), "freeform-vector-2025-03-05.svg");
    {
        // The name carries the local date, also where the UTC day is still the one before.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Asia/Dhaka");
        // The C library reads TZ again on this call. Dhaka is six hours ahead of UTC, so 20:30 on
        // the 5th is 02:30 on the 6th there.
        tzset();
        const std::int64_t lateUtc =
            QDateTime(QDate(2025, 3, 5), QTime(20, 30), Qt::UTC).toMSecsSinceEpoch();
        // This checks that Qt has taken up the new zone; if it fails, the file name below says
        // nothing about the naming rule.
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(lateUtc).date(), QDate(2025, 3, 6));
        EXPECT_EQ(vectorSvgFileName(lateUtc), "freeform-vector-2025-03-06.svg");
        // A null array means TZ was not set at all, which differs from set but empty, so it has to
        // be removed again and not written back as an empty value.
        if (zone.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", zone);
        }
        tzset();
    }

    quillmark::testing::ensureCoreApp();
    FreeformWorkspace ws({}, std::make_shared<MemoryProjectStore>(),
                         quillmark::testing::fastOptions());
    // A run of other characters becomes one underscore: the space and the bracket before the last
    // word give a single "_", and so do three spaces. Bengali letters, vowel signs and digits
    // stay, and 75 letters are cut to 60.
    const std::pair<std::string, std::string> stems[] = {
        {"জমি ১/২ (নতুন)", "জমি_১_২_নতুন_"},
        {"   ", "_"},
        {std::string(75, 'a'), std::string(60, 'a')}};
    for (const auto& [title, stem] : stems) {
        ws.openProjectTab(title);
        EXPECT_EQ(sanitizeFileStem(ws), stem) << title;
    }
    ws.dispose();
}

// The print job is named by the header title as it was typed, "Quillmark" only when it is empty.
TEST(FreeformCommandRules, ThePrintJobIsNamedByTheHeaderTitle) {
    quillmark::testing::ensureCoreApp();
    FreeformWorkspace ws({}, std::make_shared<MemoryProjectStore>(),
                         quillmark::testing::fastOptions());
    ws.applyChange([](ProjectDocument& d) {
        d.points = {quillmark::testing::point(0, 0), quillmark::testing::point(40, 0),
                    quillmark::testing::point(0, 30)};
    });
    std::vector<std::string> jobs;
    // The recorder stands in for the printer and completes at once, so the test sees the job name
    // without a print dialog.
    freeformOutputServices().print = [&jobs](std::vector<std::uint8_t> pdf, std::string job) {
        EXPECT_GT(pdf.size(), 10u);
        jobs.push_back(std::move(job));
        return framework::readyFuture();
    };
    // Two spaces stay two spaces: the title is not trimmed, and the fallback applies to the empty
    // string alone.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Quillmark"}, {"  ", "  "}, {"দাগ ১২", "দাগ ১২"}};
    for (const auto& [title, job] : cases) {
        FreeformPrintPreset preset;
        preset.headerFooter.headerTitle = QString::fromUtf8(title);
        jobs.clear();
        framework::Future<bool> sent = quickPrintFreeform(ws, preset);
        // The job may finish in a later turn of the event loop, so the loop is pumped first and
        // the value is read only once the future has completed.
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return sent.isCompleted(); })) << title;
        EXPECT_TRUE(sent.value()) << title;
        EXPECT_EQ(jobs, std::vector<std::string>{job}) << title;
    }
    // The recorder holds a reference to the local job list, so it must leave the shared services
    // before that list goes out of scope.
    freeformOutputServices().print = nullptr;
    ws.dispose();
}

TEST(FreeformCommandRules, RotationTurnsStoredGeometryAndWritesItsAngle) {
    Json plot = Json::parse(R"({"points":[{"x":2,"y":0}],"labelRotation":170,
                               "labelOffset":{"x":1,"y":0},"style":{"offsetX":0,"offsetY":2}})");
    // The label angle wraps: 170 + 20 = 190 becomes -170. The point lies one unit from the pivot,
    // so 20 degrees (pi/9) takes its x to 1 + cos(pi/9).
    rotateStoredGeometry(plot, PlanePoint{1, 0}, 20);
    EXPECT_DOUBLE_EQ(plot["labelRotation"].get<double>(), -170);
    EXPECT_NEAR(plot["points"][0]["x"].get<double>(), 1 + std::cos(M_PI / 9), 1e-12);
    // An offset turns as a vector: its length stays 1, whatever the pivot.
    EXPECT_NEAR(
        std::hypot(plot["labelOffset"]["x"].get<double>(), plot["labelOffset"]["y"].get<double>()),
        1, 1e-12);
    EXPECT_NEAR(plot["labelOffset"]["y"].get<double>(), std::sin(M_PI / 9), 1e-12);
    EXPECT_NEAR(plot["style"]["offsetX"].get<double>(), -2 * std::sin(M_PI / 9), 1e-12);
    Json other = Json::parse(R"({"labelRotation":-170,"x":"3","y":1})");
    // -170 - 10 = -180 is stored as 180, so of the two names for a half turn the positive one is
    // kept.
    rotateStoredGeometry(other, PlanePoint{0, 0}, -10);
    EXPECT_DOUBLE_EQ(other["labelRotation"].get<double>(), 180);
    EXPECT_EQ(other["x"], "3") << "a coordinate that is not a number stays";

    // A full turn is shown as 360, not reduced to 0. 12.25 rounds up to one decimal, and -0.04
    // becomes a plain zero with no minus sign.
    EXPECT_EQ(formatRotationAngle(360), "এই সেশনে ৩৬০°");
    EXPECT_EQ(formatRotationAngle(12.25), "এই সেশনে ১২.৩°");
    EXPECT_EQ(formatRotationAngle(-0.04), "এই সেশনে ০°");
}

TEST(FreeformCommandRules, HandAddedPlotsAreSquaresOfTheirRule) {
    const std::vector<PlanePoint> land = {{0, 0}, {40, 0}, {40, 30}, {0, 30}};
    // The 5 is the number before the new plot's, hence P6. Ten decimals of land at 435.6 square
    // feet each make 4356, a square with sides of 66.
    const std::optional<HandPlot> fixed = newFixedPlot(land, 5, 10);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->model.id, "P6");
    EXPECT_EQ(fixed->model.label, "Plot 6");
    EXPECT_NEAR(fixed->model.points[1].x - fixed->model.points[0].x, 66, 1e-9);
    EXPECT_NEAR(fixed->model.targetArea.value_or(0), 4356, 1e-9);
    EXPECT_TRUE(fixed->model.areaLocked);
    EXPECT_EQ(fixed->message.rfind("১০ শতকের", 0), 0u) << fixed->message;
    EXPECT_EQ(newFixedPlot(land, 0, 2.5)->message.rfind("২.৫ শতকের", 0), 0u);
    EXPECT_FALSE(newFixedPlot(land, 0, 0));
    EXPECT_FALSE(newFixedPlot(land, 0, std::numeric_limits<double>::quiet_NaN()));

    const std::optional<HandPlot> free = newFreePlot(land, 0);
    ASSERT_TRUE(free);
    // With x from 15 to 25 and y starting at 10, the square has sides of 10 and is centred on the
    // middle of the land, (20,15).
    EXPECT_EQ(free->model.points[0].x, 15);
    EXPECT_EQ(free->model.points[0].y, 10);
    EXPECT_EQ(free->model.points[2].x, 25);
    EXPECT_FALSE(newFreePlot({}, 0)) << "no square without a land";
}

TEST(FreeformCommandRules, MapLayerChipsFollowTheCheckedError) {
    MapLayer layer;
    EXPECT_EQ(calibrationChipOf(layer).colour, 0x8B98ACu);
    layer.calibration = MapCalibration{};
    EXPECT_EQ(calibrationChipOf(layer).colour, 0xB45309u);
    // Both limits belong to the better band: 0.2 is still green and 1.0 still amber. Amber is also
    // the colour of a calibration that has not been checked.
    const std::pair<double, unsigned> checks[] = {
        {0.2, 0x10B981u}, {0.21, 0xB45309u}, {1.0, 0xB45309u}, {1.01, 0xDC2626u}};
    for (const auto& [error, colour] : checks) {
        CalibrationCheck check;
        check.errorPercent = error;
        layer.calibration->verification = check;
        EXPECT_EQ(calibrationChipOf(layer).colour, colour) << error;
    }
    // The layer still carries the loop's last check, 1.01, so the order of the table matters to
    // this line.
    EXPECT_EQ(calibrationChipOf(layer).text.toStdString(), "Error ১.০১%");
}

TEST(FreeformCommandRules, TheDimensionLineKeepsItsDistanceFromTheMeasuredLine) {
    const PlanePoint a{0, 0}, b{100, 0};
    // The last argument turns plane units into pixels: 5.5 units at scale 2 are 11 px. Closer than
    // 12 px the offset becomes 14 units on the pointer's side, positive on the line itself; from
    // 12 px on, the pointer's own distance is used.
    EXPECT_DOUBLE_EQ(dimensionOffsetFor(a, b, {50, 0}, 2), 14);
    EXPECT_DOUBLE_EQ(dimensionOffsetFor(a, b, {50, -5.5}, 2), -14) << "11 px off";
    EXPECT_DOUBLE_EQ(dimensionOffsetFor(a, b, {50, 6}, 2), 6) << "12 px off";
    EXPECT_EQ(dimensionValueValidator("   "),
              std::optional<std::string>("Dimension value খালি রাখা যাবে না।"));
    // No value means the text is accepted, and spaces around it do no harm.
    EXPECT_FALSE(dimensionValueValidator(" ২৫ ফুট "));
}

TEST(FreeformCommandRules, TheReportGroupsRoadsAndNeverLeavesANegativeRemainder) {
    auto square = [](double x, double y, double side) {
        return std::vector<PlanePoint>{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    };
    SubPlot plot;
    plot.points = square(0, 0, 10);
    plot.color = "#ff0000";
    SubPlot first;
    first.isRoad = true;
    first.points = square(20, 0, 4);
    first.roadNetworkGroup = "n1";
    first.color = "#00ff00";
    // The copy keeps the road flag and the group "n1", which puts both roads in one row of the
    // report.
    SubPlot second = first;
    second.points = square(22, 0, 4);
    second.label = "পূর্ব রাস্তা";
    second.color = "#0000ff";
    const std::vector<SubPlot> items = {plot, first, second};
    const PartitionSummary summary = computePartitionSummary(BoundaryGeometry{}, items, 50);
    ASSERT_EQ(summary.roadGroups.size(), 1u);
    // The name comes from the member that has a label, although it is the second, while the colour
    // is that of the first.
    EXPECT_EQ(summary.roadGroups[0].name, "পূর্ব রাস্তা");
    EXPECT_EQ(summary.roadGroups[0].color, "#00ff00");
    // The roads span x 20 to 24 and 22 to 26, so their union is 6 by 4 = 24, where a plain sum
    // would give 32.
    EXPECT_NEAR(summary.roadGroups[0].area, 24, 1e-6) << "the overlap counts once";
    ASSERT_EQ(summary.plotRows.size(), 1u);
    EXPECT_EQ(summary.plotRows[0].name, "প্লট ১");
    EXPECT_EQ(summary.plotRows[0].roadConnected, std::optional<bool>(false));
    // 50 - 124 would be -74; the remainder stops at zero.
    EXPECT_EQ(summary.remainingArea, 0) << "100 + 24 exceed the 50 of the land";
    EXPECT_EQ(displayAreaUnitList("single", {"decimal", "katha"}),
              std::vector<AreaUnit>{AreaUnit::katha});
}

}  // namespace
}  // namespace quillmark::freeform
