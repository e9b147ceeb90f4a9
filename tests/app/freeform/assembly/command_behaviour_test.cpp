// What the commands of the assembled Freeform page do when the user reaches them through its
// controls: the result breakdown, the hand-added plots and the division report, automatic
// dimensions, the dimension tool, the plan rotation, the label bars, the CAD Tools palette, the
// map layers and view settings, survey reference points, a road along a curved side, the
// division's pattern preview, and the print hub's outputs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>
#include <variant>

#include "freeform/dialogs/section_card.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/document/map_layer_records.h"
#include "freeform/document/plot_records.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/maps/map_layer_dialogs.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/opening/plot_handoff_result.h"
#include "freeform/opening/result_breakdown.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/print/freeform_outputs.h"
#include "freeform/print/print_hub.h"
#include "freeform/survey/survey_import.h"
#include "freeform/tools/annotation_bars.h"
#include "freeform/tools/annotation_edit_tool.h"
#include "freeform/tools/dimension_tool.h"
#include "freeform/wizard/map_underlay_state.h"
#include "shell/app_services.h"
#include "shell/common/area_format.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/panels/progress_ring.h"
#include "shell/registry/tool_registry.h"
#include "shell/registry/tool_status.h"
#include "shell/seams/release_status.h"
#include "shell/tabs/tool_session_manager.h"
#include "storage/files/saved_exports.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/handoffs/freeform_print_desk.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/freeform/assembly/native_calls.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::pumpUntil;
using testing::AssembledDividerPage;
using testing::changedBox;
using testing::findShown;
using testing::tintedNear;
using testing::toastShown;
using testing::waitShown;
using P = FreeformWorkflow;

// The text of the shown label `key` once it reads `expected` (a sheet rebuilds a turn after the
// change it shows), else its text when the wait ran out.
QString labelText(const QString& key, const QString& expected = {}) {
    QString text = QStringLiteral("<%1 not shown>").arg(key);
    pumpUntil(
        [&] {
            auto* label = findShown<QLabel>(key);
            if (label) text = label->text();
            return label && (expected.isEmpty() || text == expected);
        },
        expected.isEmpty() ? 30000 : 5000);
    return text;
}

std::vector<PlanePoint> solvedCorners(const FreeformWorkspace& ws) {
    std::vector<PlanePoint> points;
    for (const auto& p : ws.document().exactPoints) {
        if (p) points.push_back({p->x, p->y});
    }
    return points;
}

class FreeformDividerBehaviour : public AssembledDividerPage {};

TEST_F(FreeformDividerBehaviour, TheResultBreakdownShowsTheSolvedAreaAndLeadsIntoDivision) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("result-detail")));
    // 600 square feet in decimals, and the triangles' sum it comes from.
    EXPECT_EQ(labelText(QStringLiteral("breakdown-total"), QStringLiteral("১.৩৭৭ শতক")),
              QStringLiteral("১.৩৭৭ শতক"));
    EXPECT_EQ(labelText(QStringLiteral("breakdown-base-value"), QStringLiteral("৬০০.০০ বর্গফুট")),
              QStringLiteral("৬০০.০০ বর্গফুট"));
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("breakdown-triangle-1")), nullptr);
    EXPECT_TRUE(labelText(QStringLiteral("breakdown-combined")).contains(QStringLiteral("বর্গফুট")));

    // The detailed view lists the triangle and is remembered in the settings.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("breakdown-detailed")));
    EXPECT_EQ(
        labelText(QStringLiteral("breakdown-triangle-1-value"), QStringLiteral("৬০০.০০ বর্গফুট")),
        QStringLiteral("৬০০.০০ বর্গফুট"));
    EXPECT_TRUE(ws->settings().showDetailedAreaBreakdown);

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("breakdown-partition")));
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == P::partition; }));
    EXPECT_TRUE(pumpUntil(
        [] { return findShown<QWidget>(QStringLiteral("result-breakdown")) == nullptr; }));
}

// The unit sheet carries a ruler beside its title and the breakdown a receipt; the total box
// puts the further units in a row that wraps when it is full.
TEST_F(FreeformDividerBehaviour, TheUnitSheetAndTheBreakdownShowTheirIconsAndTheUnitsWrap) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ws->updateSettings([](WorkspaceSettings& s) {
        s.mainAreaMode = "multiple";
        s.mainAreaUnits = {"decimal", "sqft", "katha", "bigha", "acre", "hectare"};
    });
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("result-detail")));
    ASSERT_NE(waitShown<QLabel>(QStringLiteral("breakdown-total-5")), nullptr);
    auto* card = findShown<SectionCard>(QStringLiteral("result-breakdown"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->hasIcon());
    closeDialogs();

    // The same sheet on a narrow phone-sized page: the five further units need two lines, and
    // each stands whole inside the total box.
    QWidget narrow(window.get());
    auto* column = new QVBoxLayout(&narrow);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildResultBreakdownSheet(*ws, &narrow, canvas));
    narrow.setGeometry(0, 0, 340, 760);
    narrow.show();
    narrow.raise();
    quillmark::testing::pumpTurns(4);
    auto* box = narrow.findChild<QWidget*>(QStringLiteral("breakdown-total-box"));
    ASSERT_NE(box, nullptr);
    std::set<int> lines;
    for (int i = 1; i <= 5; ++i) {
        auto* unit = narrow.findChild<QLabel*>(QStringLiteral("breakdown-total-%1").arg(i));
        ASSERT_NE(unit, nullptr) << i;
        ASSERT_TRUE(unit->isVisible()) << i;
        const QRect inBox(unit->mapTo(box, QPoint(0, 0)), unit->size());
        EXPECT_GE(inBox.left(), 0) << i;
        EXPECT_LE(inBox.right(), box->width()) << i;
        EXPECT_GE(unit->width(), unit->sizeHint().width()) << i;
        lines.insert(inBox.top());
    }
    EXPECT_GE(lines.size(), 2u) << "the five further units did not wrap";
    narrow.hide();

    (void)ws->runCommand("measurement.openUnitSheet", canvas);
    auto* ruler = waitShown<QLabel>(QStringLiteral("unit-icon"));
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(ruler->property("glyph").toString(), QStringLiteral("straighten"));
    ASSERT_FALSE(ruler->pixmap().isNull());
    const QImage drawn = ruler->pixmap().toImage();
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) inked += drawn.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    }
    EXPECT_GT(inked, 10) << "the ruler paints nothing";
    // The confirmation is the sheet's filled button.
    auto* confirm = waitShown<FilledActionButton>(QStringLiteral("unit-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->grab().toImage().pixelColor(confirm->width() / 2, 3), confirm->fillColor());
    closeDialogs();
}

// The breakdown's way to the land measurement tool closes the breakdown first and then opens
// the tool with the solved shape; a shape that cannot be sent keeps the sheet with its message.
TEST_F(FreeformDividerBehaviour, TheLandMeasurementButtonClosesTheBreakdownBeforeTheToolOpens) {
    releaseControlHolder().setValue(std::nullopt);
    toolStatusService().setStatuses({});
    toolSessionManager().closeAll();
    auto label = [](QWidget* context) { return new QLabel(context); };
    ToolRegistry registry(std::vector<std::pair<std::string, ScreenBuilder>>{
        {"freeform-divider", label}, {kLandMeasurementSlug, label}});
    setLauncherToolRegistry(&registry);
    std::optional<LandMeasurementArguments> received;
    setHandoffScreenFactory(kLandMeasurementSlug, [&](QWidget* context, const std::any& argument) {
        received = std::any_cast<LandMeasurementArguments>(argument);
        return new QLabel(QStringLiteral("land measurement"), context);
    });

    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("result-detail")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("result-breakdown")), nullptr);

    // Without solved corners nothing goes out and the sheet stays.
    const std::vector<std::optional<BoundaryPoint>> solved = ws->document().exactPoints;
    ws->document().exactPoints.clear();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("breakdown-land-measurement")));
    EXPECT_TRUE(toastShown(*ws, kNoSolvedShapeMessage));
    quillmark::testing::pumpTurns(3);
    EXPECT_NE(findShown<QWidget>(QStringLiteral("result-breakdown")), nullptr);
    EXPECT_FALSE(received.has_value());

    ws->document().exactPoints = solved;
    ws->markChanged();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("breakdown-land-measurement")));
    ASSERT_TRUE(pumpUntil([&] { return received.has_value(); }));
    EXPECT_TRUE(received->returnToCaller);
    ASSERT_TRUE(received->answer);
    EXPECT_EQ((*received->answer)["points"].size(), 3u);
    // Looked for shown or not: the tool's page covers the divider and whatever is open over it.
    const auto sheetsLeft = [] {
        int left = 0;
        for (QWidget* widget : QApplication::allWidgets())
            left += widget->objectName() == QStringLiteral("result-breakdown") ? 1 : 0;
        return left;
    };
    EXPECT_TRUE(pumpUntil([&] { return sheetsLeft() == 0; })) << "the breakdown sheet stayed open";

    setHandoffScreenFactory(kLandMeasurementSlug, {});
    setLauncherToolRegistry(nullptr);
    toolSessionManager().closeAll();
}

// The result phase shows one result bar: one way to the breakdown beside one area card, also
// after the frame rebuilds for a toast and after a trip into the division and back.
TEST_F(FreeformDividerBehaviour, TheResultPhaseShowsOneResultBar) {
    const auto shownCount = [this](const char* key) {
        int count = 0;
        for (QWidget* widget : screen->findChildren<QWidget*>(QString::fromLatin1(key)))
            count += widget->isVisible() ? 1 : 0;
        return count;
    };
    const auto bars = [&] {
        return std::pair{shownCount("result-detail"), shownCount("result-area")};
    };
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    EXPECT_EQ(bars(), std::pair(1, 1));
    ws->showToast("একটি বার্তা");
    quillmark::testing::pumpTurns(4);
    EXPECT_EQ(bars(), std::pair(1, 1)) << "after a rebuild";

    QPushButton* divide = dockMain(QStringLiteral("ভাগবণ্টন"));
    ASSERT_NE(divide, nullptr);
    QTest::mouseClick(divide, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == P::partition; }));
    quillmark::testing::pumpTurns(3);
    EXPECT_EQ(bars(), std::pair(0, 0)) << "in the division";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-area-view")));
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == P::result; }));
    quillmark::testing::pumpTurns(3);
    EXPECT_EQ(bars(), std::pair(1, 1)) << "back in the result";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("result-detail")));
    EXPECT_NE(waitShown<QWidget>(QStringLiteral("result-breakdown")), nullptr);
}

// Sides that no triangle can have, typed through the dock: the calculation is refused with a
// toast on the canvas naming the side that cannot close, the plot stays unsolved and the
// measuring goes on; a flat triangle of no area is never reported.
TEST_F(FreeformDividerBehaviour, ATriangleThatCannotCloseIsRefusedAndNamed) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(measureTriangle({"30", "40", "80"}));
    QPushButton* calculate = dockMain(QStringLiteral("বিস্তারিত ক্ষেত্রফল"));
    ASSERT_NE(calculate, nullptr);
    QTest::mouseClick(calculate, Qt::LeftButton);
    const std::string message =
        "বাহু ca-এর মাপ (৮০.০০ ft) বাহু ab ও বাহু bc-এর যোগফলের (৭০.০০ ft) চেয়ে বেশি—ত্রিভুজ abc "
        "বন্ধ হয় না। মাপটি যাচাই করুন।";
    const bool refused = pumpUntil([&] { return toastShown(*ws, message); });
    std::string shown;
    for (const WorkspaceToast& toast : ws->toasts()) shown += toast.text + " | ";
    ASSERT_TRUE(refused) << "toasts: " << shown << " phase " << static_cast<int>(ws->phase());
    EXPECT_EQ(ws->toasts().back().kind, ToastKind::error);
    // The canvas's toast layer paints the oldest four of the workspace's toasts, over the drawing
    // too (here the page keeps every toast for minutes, so the refusal waits behind the measuring
    // steps' own; a user's come up after 2.8 s each).
    const WorkspaceToastLayer* visibleLayer = nullptr;
    for (const auto* layer : screen->findChildren<WorkspaceToastLayer*>()) {
        if (layer->isVisible() && layer->drawsToasts()) visibleLayer = layer;
    }
    ASSERT_NE(visibleLayer, nullptr);
    std::vector<QString> oldestFour;
    for (const WorkspaceToast& toast : ws->toasts()) {
        if (oldestFour.size() < 4) oldestFour.push_back(QString::fromStdString(toast.text));
    }
    std::vector<QString> painted;
    for (const auto& toast : visibleLayer->shown()) painted.push_back(toast.text);
    EXPECT_EQ(painted, oldestFour) << "toasts: " << shown;
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == P::inputting; }));
    EXPECT_TRUE(ws->document().exactPoints.empty());
    EXPECT_DOUBLE_EQ(ws->document().numericInputs.at("side_2"), 80);
    EXPECT_NE(dockMain(QStringLiteral("বিস্তারিত ক্ষেত্রফল")), nullptr);
}

TEST_F(FreeformDividerBehaviour, HandAddedPlotsAppearInTheDivisionReport) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    // "প্লট তৈরী" asks for the area and makes a locked square of it.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("part-fixed")));
    auto* area = waitShown<QLineEdit>(QStringLiteral("fixed-plot-single"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->text(), QStringLiteral("3.00"));
    area->selectAll();
    QTest::keyClicks(area, QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("fixed-plot-save")));
    ASSERT_TRUE(pumpUntil([&] { return ws->document().subPlots.size() == 1; }));
    const auto* fixed = std::get_if<SubPlotRecord>(&ws->document().subPlots[0]);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->areaLocked, std::optional<bool>(true));
    EXPECT_NEAR(fixed->targetArea.value_or(0), 435.6, 1e-9);
    EXPECT_EQ(fixed->label, std::optional<std::string>("Plot 1"));
    EXPECT_TRUE(toastShown(*ws, "১ শতকের ফিক্সড প্লট যুক্ত হয়েছে।"));

    // A free plot: a square a quarter of the land's width across, made the active one.
    auto free = ws->runCommand("partition.addFreePlot", canvas);
    ASSERT_TRUE(pumpUntil([&] { return free.isCompleted(); }));
    ASSERT_EQ(ws->document().subPlots.size(), 2u);
    EXPECT_EQ(ws->activeSubPlotIdx(), 1);
    EXPECT_TRUE(toastShown(*ws, "নতুন ফ্রি প্লট যুক্ত হয়েছে।")) << [&] {
        std::string all;
        for (auto& t : ws->toasts()) all += t.text + " | ";
        return all;
    }();
    double minX = 1e300, maxX = -1e300;
    for (const PlanePoint& p : solvedCorners(*ws)) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    const auto& freePoints = plotBase(ws->document().subPlots[1]).points;
    ASSERT_EQ(freePoints.size(), 4u);
    EXPECT_NEAR(freePoints[1].x - freePoints[0].x, (maxX - minX) / 4, 1e-9);
    const double freeArea = std::pow((maxX - minX) / 4, 2);

    // The report lists both with their areas and what is left of the 600 square feet.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("status-report")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("partition-report")), nullptr);
    EXPECT_EQ(labelText(QStringLiteral("report-plot-0-value"), QStringLiteral("১.০০০ শতক")),
              QStringLiteral("১.০০০ শতক"));
    EXPECT_EQ(labelText(QStringLiteral("report-remaining-value")).toStdString(),
              formatAreaWithUnit(600 - 435.6 - freeArea));
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("report-roads")), nullptr) << "no road, no line";
}

TEST_F(FreeformDividerBehaviour, ThePaletteMakesMeasuredAndScalelessDimensionsOfEveryPlot) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    auto fixed = ws->runCommand("partition.addFixedPlot", canvas, std::any(10.0));
    ASSERT_TRUE(pumpUntil([&] { return fixed.isCompleted(); }));
    ASSERT_EQ(ws->document().subPlots.size(), 1u);

    // A square plot: four sides and two diagonals.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("part-measured")));
    ASSERT_TRUE(pumpUntil([&] { return ws->document().dimensions.size() == 6; }));
    EXPECT_TRUE(toastShown(*ws, "৬টি measured dimension তৈরি হয়েছে।"));
    int diagonals = 0;
    for (const DimensionItem& d : ws->document().dimensions) {
        EXPECT_EQ(d.autoPlotDimension, std::optional<bool>(true));
        EXPECT_FALSE(d.customText.has_value());
        diagonals += d.autoDimensionKind == std::optional<std::string>("diagonal");
        ASSERT_TRUE(d.p1.ref.has_value());
        EXPECT_EQ(d.p1.ref->kind, std::optional<std::string>("subVertex"));
    }
    EXPECT_EQ(diagonals, 2);
    EXPECT_EQ(ws->settings().subPlotEdgeMeasurementMode, "hidden");

    // Scaleless ones replace them, each waiting for its typed value.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("part-unscaled")));
    ASSERT_TRUE(pumpUntil([&] {
        return ws->document().dimensions.size() == 6 &&
               ws->document().dimensions[0].customText == std::optional<std::string>("Tap");
    }));
    for (const DimensionItem& d : ws->document().dimensions) {
        EXPECT_EQ(d.manualValue, std::optional<bool>(true));
    }
    // One undo takes the scaleless set back to the measured one.
    ws->undo();
    ASSERT_EQ(ws->document().dimensions.size(), 6u);
    EXPECT_FALSE(ws->document().dimensions[0].customText.has_value());
}

TEST_F(FreeformDividerBehaviour, TappingAScalelessDimensionAsksForItsValue) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    auto fixed = ws->runCommand("partition.addFixedPlot", canvas, std::any(10.0));
    ASSERT_TRUE(pumpUntil([&] { return fixed.isCompleted(); }));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("part-unscaled")));
    ASSERT_TRUE(pumpUntil([&] {
        return !ws->document().dimensions.empty() &&
               ws->document().dimensions[0].customText == std::optional<std::string>("Tap");
    }));
    quillmark::testing::pumpTurns(3);
    // A canvas pixel over the first dimension.
    std::optional<QPoint> over;
    for (int y = 0; y < canvas->height() && !over; y += 2) {
        for (int x = 0; x < canvas->width() && !over; x += 2) {
            const CanvasPoint plan{(x - ws->panX()) / ws->zoom(), (y - ws->panY()) / ws->zoom()};
            if (dimensionAt(*ws, plan) == 0) over = QPoint(x, y);
        }
    }
    ASSERT_TRUE(over.has_value());
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, *over);
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("dim-value-dialog")), nullptr);
    EXPECT_EQ(ws->selection().kind, "dimension");
    EXPECT_EQ(ws->selection().id, ws->document().dimensions[0].id);
    // The value is stored without the spaces typed around it.
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("dim-value-text"), QStringLiteral("  ২৫ ফুট  ")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("dim-value-save")));
    ASSERT_TRUE(pumpUntil([&] {
        return ws->document().dimensions[0].customText == std::optional<std::string>("২৫ ফুট");
    }));
    EXPECT_EQ(ws->document().dimensions[0].manualValue, std::optional<bool>(true));
}

// A dimension's own value starts from its measured length in the display unit; an empty value is
// refused, a cancelled entry leaves no undo step, and a dimension deleted while its entry is open
// is not brought back by saving it.
TEST_F(FreeformDividerBehaviour, ADimensionsOwnValueStartsFromItsLengthAndOnlyLandsOnALiveOne) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const std::vector<QPoint> corners = {{150, 200}, {450, 200}, {450, 400}, {150, 400}};
    ASSERT_NO_FATAL_FAILURE(drawPlot(corners, QStringLiteral("৭")));
    ws->applyChange([](ProjectDocument& document) {
        DimensionItem dimension;
        dimension.id = "own-value";
        dimension.p1 = AnchoredEndpoint{10, 20, std::nullopt, std::nullopt, Json::object()};
        dimension.p2 = AnchoredEndpoint{40, 60, std::nullopt, std::nullopt, Json::object()};
        document.dimensions.push_back(dimension);
    });
    const auto field = [&] { return waitShown<QLineEdit>(QStringLiteral("dim-value-text")); };

    (void)editDimensionValue(canvas, *ws, "own-value");
    ASSERT_NE(field(), nullptr);
    // 30 by 40 feet apart: 50 feet, in feet and inches as the workspace shows lengths.
    EXPECT_EQ(field()->text().toStdString(), formatLength(50, LengthInputUnit::ftin));
    const std::int64_t before = ws->revision();
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("dim-value-text"), QStringLiteral("   ")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("dim-value-save")));
    EXPECT_TRUE(toastShown(*ws, "Dimension value খালি রাখা যাবে না।"));
    EXPECT_NE(findShown<QWidget>(QStringLiteral("dim-value-dialog")), nullptr);
    closeDialogs();
    EXPECT_EQ(ws->revision(), before);
    EXPECT_FALSE(ws->document().dimensions[0].customText.has_value());
    EXPECT_FALSE(ws->document().dimensions[0].manualValue.has_value());

    (void)editDimensionValue(canvas, *ws, "own-value");
    ASSERT_NE(field(), nullptr);
    ws->applyChange([](ProjectDocument& document) { document.dimensions.clear(); });
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("dim-value-text"), QStringLiteral("২০ ফুট")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("dim-value-save")));
    quillmark::testing::pumpTurns(4);
    EXPECT_TRUE(ws->document().dimensions.empty());
}

TEST_F(FreeformDividerBehaviour, TheDimensionToolPlacesAnAttachedDimensionWithThreeClicks) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const std::vector<QPoint> corners = {{150, 200}, {450, 200}, {450, 400}, {150, 400}};
    ASSERT_NO_FATAL_FAILURE(drawPlot(corners, QStringLiteral("৭")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("cad-card-dimension")));
    ASSERT_TRUE(
        pumpUntil([&] { return ws->activeTool() && ws->activeTool()->id(*ws) == "dimension"; }));

    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corners[0] + QPoint(3, 2));
    quillmark::testing::pumpTurns(3);
    // A second end on the first is refused.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corners[0] + QPoint(3, 2));
    quillmark::testing::pumpTurns(3);
    EXPECT_TRUE(toastShown(*ws, "দ্বিতীয় পয়েন্টটি প্রথম পয়েন্ট থেকে দূরে দিন।"));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corners[1] + QPoint(-2, 3));
    quillmark::testing::pumpTurns(3);
    EXPECT_TRUE(ws->document().dimensions.empty());
    // The third click, 60 px below the side, places the line there.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 260));
    ASSERT_TRUE(pumpUntil([&] { return ws->document().dimensions.size() == 1; }));
    const DimensionItem& dimension = ws->document().dimensions[0];
    ASSERT_TRUE(dimension.p1.ref && dimension.p2.ref);
    EXPECT_EQ(dimension.p1.ref->kind, std::optional<std::string>("mainVertex"));
    EXPECT_EQ(dimension.p1.ref->vertexId, ws->document().points[0].id);
    EXPECT_EQ(dimension.p2.ref->vertexId, ws->document().points[1].id);
    EXPECT_NEAR(dimension.offset.value_or(0), 60 / ws->zoom(), 1e-6);
    EXPECT_EQ(ws->selection().kind, "dimension");
    ASSERT_NE(ws->activeTool(), nullptr);
    EXPECT_EQ(ws->activeTool()->id(*ws), "draw") << "the tool before the command comes back";
}

TEST_F(FreeformDividerBehaviour, TheRailTurnsTheWholePlanAndBack) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    const std::vector<PlanePoint> before = solvedCorners(*ws);
    ASSERT_EQ(before.size(), 3u);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const PlanePoint& p : before) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const PlanePoint pivot{(minX + maxX) / 2, (minY + maxY) / 2};

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-plan-rotate")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("plan-rotate-bar")), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rotate-p90")));
    const std::vector<PlanePoint> turned = solvedCorners(*ws);
    ASSERT_EQ(turned.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // A quarter turn: (x, y) about the pivot goes to (-y, x).
        EXPECT_NEAR(turned[i].x, pivot.x - (before[i].y - pivot.y), 1e-9);
        EXPECT_NEAR(turned[i].y, pivot.y + (before[i].x - pivot.x), 1e-9);
    }
    EXPECT_EQ(labelText(QStringLiteral("plan-rotate-angle"), QStringLiteral("এই সেশনে ৯০°")),
              QStringLiteral("এই সেশনে ৯০°"));

    // The reset turns the plan back by the angle of the session.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rotate-reset")));
    const std::vector<PlanePoint> back = solvedCorners(*ws);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(back[i].x, before[i].x, 1e-9);
        EXPECT_NEAR(back[i].y, before[i].y, 1e-9);
    }
    EXPECT_EQ(labelText(QStringLiteral("plan-rotate-angle"), QStringLiteral("এই সেশনে ০°")),
              QStringLiteral("এই সেশনে ০°"));
    // A tap on the 1° button is one step of its own, undone at once.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rotate-p1")));
    EXPECT_EQ(labelText(QStringLiteral("plan-rotate-angle"), QStringLiteral("এই সেশনে ১°")),
              QStringLiteral("এই সেশনে ১°"));
    EXPECT_GT(std::abs(solvedCorners(*ws)[1].x - before[1].x), 1e-3);
    ws->undo();
    EXPECT_NEAR(solvedCorners(*ws)[1].x, before[1].x, 1e-9);

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rotate-done")));
    ASSERT_TRUE(
        pumpUntil([] { return findShown<QWidget>(QStringLiteral("plan-rotate-bar")) == nullptr; }));
}

// A held 1° button keeps turning until the button is let go, also while the pointer has slid off
// it, and sliding back on does not start a second hold: the whole hold is one undo step.
TEST_F(FreeformDividerBehaviour, AHeldOneDegreeButtonTurnsUntilLetGoWhereverThePointerIs) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    const std::vector<PlanePoint> before = solvedCorners(*ws);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-plan-rotate")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("plan-rotate-bar")), nullptr);
    auto* button = waitShown<QAbstractButton>(QStringLiteral("rotate-p1"));
    ASSERT_NE(button, nullptr);
    const auto turned = [this] { return planRotationAngle(*ws).value_or(0); };
    const QPoint on = button->rect().center();
    const QPoint off(on.x(), -40);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, on);
    EXPECT_DOUBLE_EQ(turned(), 1) << "a press turns at once";
    QTest::mouseMove(button, off);
    EXPECT_TRUE(pumpUntil([&] { return turned() >= 3; }, 5000))
        << "the hold stopped when the pointer left the button, at " << turned();
    QTest::mouseMove(button, on);
    const double back = turned();
    EXPECT_LT(back, 3.5) << "sliding back on turned it once more";
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, on);
    const double let = turned();
    quillmark::testing::pumpTurns(10);
    QTest::qWait(300);
    quillmark::testing::pumpTurns(10);
    EXPECT_DOUBLE_EQ(turned(), let) << "the plan turns on after the button was let go";
    // One undo takes the whole hold back.
    ws->undo();
    const std::vector<PlanePoint> undone = solvedCorners(*ws);
    ASSERT_EQ(undone.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(undone[i].x, before[i].x, 1e-9);
        EXPECT_NEAR(undone[i].y, before[i].y, 1e-9);
    }
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rotate-done")));
}

TEST_F(FreeformDividerBehaviour, TheLineAndFontBarsSizeTheDrawingAndExcludeEachOther) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-line-thickness-side")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("line-thickness-control")), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("thickness-plus")));
    EXPECT_DOUBLE_EQ(ws->settings().lineThicknessScale, 1.1);
    EXPECT_EQ(labelText(QStringLiteral("thickness-value"), QStringLiteral("১১০%")),
              QStringLiteral("১১০%"));

    // The font panel takes the line bar's place.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-font")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("live-font-bar")), nullptr);
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("line-thickness-control")), nullptr);
    auto* slider = waitShown<QSlider>(QStringLiteral("live-font-range"));
    ASSERT_NE(slider, nullptr);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_TRUE(
        pumpUntil([&] { return std::abs(ws->settings().annotationGlobalScale - 1.01) < 1e-9; }));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("live-font-ok")));
    ASSERT_TRUE(
        pumpUntil([] { return findShown<QWidget>(QStringLiteral("live-font-bar")) == nullptr; }));
    EXPECT_TRUE(ws->settings().annotationFontConfigured);
}

TEST_F(FreeformDividerBehaviour, ThePaletteMovesAPinnedToolOutOfItsCategoryOntoTheRail) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("cad-card-arc")), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("pin-arc")));
    EXPECT_EQ(ws->settings().pinnedCadTools, (std::vector<std::string>{"line", "arc"}));
    ASSERT_TRUE(
        pumpUntil([] { return findShown<QWidget>(QStringLiteral("cad-card-arc")) == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("pin-arc")));
    EXPECT_EQ(ws->settings().pinnedCadTools, (std::vector<std::string>{"line"}));
    EXPECT_NE(waitShown<QWidget>(QStringLiteral("cad-card-arc")), nullptr);

    // Pinned, the tool runs from its rail button.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("pin-arc")));
    closeDialogs();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-pin-arc")));
    ASSERT_NE(ws->activeTool(), nullptr);
    EXPECT_EQ(ws->activeTool()->id(*ws), "curve");
    EXPECT_EQ(ws->document().drawingMode, std::optional<std::string>("curve"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-pin-line")));
    EXPECT_EQ(ws->activeTool()->id(*ws), "cad-line");
}

TEST_F(FreeformDividerBehaviour, SurveyReferencePointsAreMarkedOnTheDividedPlotUntilHidden) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    const std::vector<PlanePoint> v = solvedOutline();
    ASSERT_EQ(v.size(), 3u);
    // One point on a corner, one inside the plot, one far off the canvas.
    const PlanePoint inside{(v[0].x + v[1].x + v[2].x) / 3, (v[0].y + v[1].y + v[2].y) / 3};
    const std::vector<std::pair<std::string, PlanePoint>> marks = {
        {"BM1", v[0]}, {"P7", inside}, {"FAR", {v[0].x + 1e6, v[0].y}}};
    const QColor ring(0xB7, 0x79, 0x1F);
    const QColor cross(0x7C, 0x2D, 0x12);
    const QImage before = painted();
    // The points as the survey import writes them into the document.
    ws->applyChange([&](ProjectDocument& d) {
        std::vector<SurveyReferencePoint> points;
        for (const auto& [id, at] : marks) points.push_back({id, at.x, at.y, std::nullopt, ""});
        survey::writeSurveyReferencePoints(d, points);
    });
    const QImage shown = painted();
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(marks[i].first);
        const QPoint c = screenAt(marks[i].second.x, marks[i].second.y);
        // The ring of radius 4.2 and the arms of the cross out to 8 pixels.
        // The corner has its own marks under the point; the inside of the plot has none.
        if (i == 1) {
            EXPECT_FALSE(tintedNear(before, c + QPoint(4, 0), 1, ring));
        }
        EXPECT_TRUE(testing::changedNear(before, shown, c, 5));
        EXPECT_TRUE(tintedNear(shown, c + QPoint(4, 0), 1, ring) ||
                    tintedNear(shown, c + QPoint(-4, 0), 1, ring));
        EXPECT_TRUE(tintedNear(shown, c + QPoint(0, -7), 1, cross));
        // The id stands 8 pixels right of the point and 10 above it.
        EXPECT_TRUE(changedBox(before, shown).contains(c + QPoint(12, -10)));
        EXPECT_TRUE(tintedNear(shown, c + QPoint(14, -10), 6, cross)) << "the id is not written";
    }
    // Hidden, or outside the result and division phases, they are not drawn.
    ws->applyChange([](ProjectDocument& d) { survey::setSurveyPointsHidden(d, true); });
    const QImage hidden = painted();
    const QPoint c = screenAt(inside.x, inside.y);
    EXPECT_FALSE(tintedNear(hidden, c + QPoint(0, -7), 1, cross));
    ws->applyChange([](ProjectDocument& d) { survey::setSurveyPointsHidden(d, false); });
    EXPECT_TRUE(tintedNear(painted(), c + QPoint(0, -7), 1, cross));
    ws->setPhase(P::drawing);
    quillmark::testing::pumpTurns(3);
    EXPECT_FALSE(tintedNear(painted(), screenAt(inside.x, inside.y) + QPoint(0, -7), 1, cross));
}

TEST_F(FreeformDividerBehaviour, ARoadDrawnAlongACurvedSideFollowsTheCurve) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    // The bottom side pulled down from its middle: a curve out of the plot.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-curve")));
    const QPoint middle(350, 400);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(canvas, middle + QPoint(0, 10));
    QTest::mouseMove(canvas, middle + QPoint(0, 30));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, middle + QPoint(0, 30));
    quillmark::testing::pumpTurns(4);
    closeDialogs();
    ASSERT_EQ(ws->document().curves.size(), 1u);
    // Measured in feet: the curved side and its height, then the two straight sides.
    QPushButton* next = dockMain(QStringLiteral("পরিমাপ দিন"));
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    auto* feet = waitShown<QPushButton>(QStringLiteral("unit-ft"));
    ASSERT_NE(feet, nullptr);
    QTest::mouseClick(feet, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("unit-confirm")));
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == P::inputting; }));
    for (const char* value : {"30", "3", "40", "50"}) ASSERT_NO_FATAL_FAILURE(measureNext(value));
    QPushButton* calculate = dockMain(QStringLiteral("বিস্তারিত ক্ষেত্রফল"));
    ASSERT_NE(calculate, nullptr);
    QTest::mouseClick(calculate, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == P::result; })) << toastTexts();
    if (auto* ok = findShown<QAbstractButton>(QStringLiteral("font-bar-ok"))) {
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    QPushButton* divide = dockMain(QStringLiteral("ভাগবণ্টন"));
    ASSERT_NE(divide, nullptr);
    QTest::mouseClick(divide, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == P::partition; }));
    quillmark::testing::pumpTurns(3);

    // Two points on the curved side, a third and two thirds along its samples.
    const std::vector<PlanePoint> corners = solvedOutline();
    ASSERT_EQ(corners.size(), 3u);
    const std::vector<PlanePoint> outline =
        boundaryGeometryOf(ws->document(), ws->zoom(), false).outline(corners, true);
    std::size_t end = 0;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        if (std::hypot(outline[k].x - corners[1].x, outline[k].y - corners[1].y) < 1e-6) end = k;
    }
    ASSERT_GT(end, 6u) << "the first side is sampled along its curve";
    const PlanePoint a = outline[end / 3];
    const PlanePoint b = outline[2 * end / 3];
    const PlanePoint apex = outline[end / 2];
    const QImage before = painted();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("part-road")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-loc-inside")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-next")));
    for (const PlanePoint& p : {a, b}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, onCanvas(p.x, p.y));
        quillmark::testing::pumpTurns(3);
    }
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-confirm-path")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-width-confirm")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-next")));
    ASSERT_TRUE(pumpUntil([&] { return roadCount() == 1; })) << toastTexts();

    const RoadRecord* road = nullptr;
    for (const PlotRecord& item : ws->document().subPlots) {
        if (const auto* r = std::get_if<RoadRecord>(&item)) road = r;
    }
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->followsBoundaryCurve.value_or(false));
    ASSERT_TRUE(road->centerline.has_value());
    // The centre line is the curve between the two taps, not their chord: its middle point
    // lies on the bulge side of the chord a-b.
    ASSERT_GT(road->centerline->size(), 2u);
    const auto& mid = (*road->centerline)[road->centerline->size() / 2];
    const double chordSide = (b.x - a.x) * (apex.y - a.y) - (b.y - a.y) * (apex.x - a.x);
    const double midSide = (b.x - a.x) * (mid.y - a.y) - (b.y - a.y) * (mid.x - a.x);
    EXPECT_GT(chordSide * midSide, 0) << "the centre line cuts straight across the curve";
    // The band is painted along the curve, at its apex.
    EXPECT_TRUE(testing::changedNear(before, painted(), onCanvas(apex.x, apex.y), 6));
}

// Bengali digits of a whole number, as the preview's counter and toasts write them.
QString bengaliNumber(std::size_t n) {
    QString text = QString::number(n);
    for (QChar& c : text) c = QChar(0x09E6 + (c.unicode() - u'0'));
    return text;
}

std::string subPlotsJson(const FreeformWorkspace& ws) {
    std::string text;
    for (const PlotRecord& item : ws.document().subPlots) {
        text += std::visit([](const auto& record) { return record.toJson().dump(); }, item);
        text += "\n";
    }
    return text;
}

TEST_F(FreeformDividerBehaviour, ThePatternPreviewStepsClosesAndKeepsThroughItsButtons) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ws->updateSettings([](WorkspaceSettings& s) { s.subPlotAreaUnit = "katha"; });
    const std::string before = subPlotsJson(*ws);
    const std::size_t undoBefore = ws->undoHistory().undoStack().size();
    // The automatic division of the whole plot in three, from its first side.
    const auto generate = [&] {
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("part-auto")));
        ASSERT_NE(waitShown<QWidget>(QStringLiteral("auto-panel")), nullptr);
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("auto-share-count"), QStringLiteral("৩")));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-pick-start")));
        ASSERT_NE(waitShown<QWidget>(QStringLiteral("auto-pick-bar")), nullptr) << toastTexts();
        const std::vector<PlanePoint> v = solvedOutline();
        ASSERT_EQ(v.size(), 3u);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier,
                          onCanvas((v[0].x + v[1].x) / 2, (v[0].y + v[1].y) / 2));
        quillmark::testing::pumpTurns(3);
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-pick-confirm"))) << toastTexts();
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-generate")));
        ASSERT_TRUE(pumpUntil([&] { return findShown<QWidget>(QStringLiteral("auto-apply")); }))
            << toastTexts();
    };
    ASSERT_NO_FATAL_FAILURE(generate());
    auto panelState = partitionPhaseStateOf(*ws).panelState;
    ASSERT_NE(panelState, nullptr);
    const std::size_t n = panelState->patterns.size();
    ASSERT_GE(n, 2u) << "a triangle in three has more than one pattern";
    const QString of = QStringLiteral("/") + bengaliNumber(n);
    EXPECT_TRUE(
        labelText(QStringLiteral("auto-pattern-counter")).startsWith(QStringLiteral("১") + of));
    const std::string first = subPlotsJson(*ws);
    EXPECT_NE(first, before) << "the first pattern is on the canvas";
    const QImage firstPainted = painted();

    // The arrows step through the patterns and wrap; stepping adds no undo step.
    const std::size_t undoShown = ws->undoHistory().undoStack().size();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-next")));
    EXPECT_TRUE(
        labelText(QStringLiteral("auto-pattern-counter"), {}).startsWith(QStringLiteral("২") + of));
    EXPECT_TRUE(pumpUntil([&] { return toastShown(*ws, "Pattern ২" + of.toStdString()); }))
        << toastTexts();
    EXPECT_NE(subPlotsJson(*ws), first);
    EXPECT_NE(painted(), firstPainted) << "the second pattern is painted";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-prev")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-prev")));
    EXPECT_TRUE(
        labelText(QStringLiteral("auto-pattern-counter"), {}).startsWith(bengaliNumber(n) + of))
        << "previous on the first wraps to the last";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-thumb-0")));
    EXPECT_EQ(subPlotsJson(*ws), first);
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoShown);

    // Generating closed the panel: the live preview is the floating card over the canvas. Its
    // form button opens the panel again with the preview inside it; closing the panel brings
    // the card back, and the card's close button puts the plot back as it was, without an
    // undo step.
    EXPECT_EQ(labelText(QStringLiteral("auto-preview-title")),
              QStringLiteral("Live Pattern Preview"));
    ASSERT_NE(findShown<QWidget>(QStringLiteral("auto-floating")), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-form")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("auto-panel")), nullptr);
    EXPECT_EQ(labelText(QStringLiteral("auto-preview-title"), QStringLiteral("Pattern preview")),
              QStringLiteral("Pattern preview"));
    EXPECT_TRUE(
        labelText(QStringLiteral("auto-pattern-counter")).startsWith(QStringLiteral("১") + of));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-next")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-panel-close")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("auto-floating")), nullptr);
    EXPECT_NE(subPlotsJson(*ws), before);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-close")));
    ASSERT_TRUE(
        pumpUntil([] { return findShown<QWidget>(QStringLiteral("auto-floating")) == nullptr; }));
    EXPECT_EQ(subPlotsJson(*ws), before);
    EXPECT_EQ(partitionPhaseStateOf(*ws).panelState, nullptr);

    // Kept, the shown pattern stays, plots are then measured in decimals, and one undo step
    // takes the whole division back.
    const std::size_t undoClosed = ws->undoHistory().undoStack().size();
    ASSERT_NO_FATAL_FAILURE(generate());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-next")));
    const std::string second = subPlotsJson(*ws);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-apply")));
    EXPECT_TRUE(pumpUntil([&] { return toastShown(*ws, "নির্বাচিত pattern বন্টনে যুক্ত হয়েছে।"); }))
        << toastTexts();
    EXPECT_EQ(subPlotsJson(*ws), second);
    EXPECT_EQ(ws->settings().subPlotAreaUnit, "decimal");
    EXPECT_EQ(partitionPhaseStateOf(*ws).panelState, nullptr);
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoClosed + 1);
    EXPECT_GT(undoClosed, undoBefore);
    ws->undo();
    quillmark::testing::pumpTurns(3);
    EXPECT_EQ(subPlotsJson(*ws), before);
}

TEST_F(FreeformDividerBehaviour, TheMapLayersDialogShowsEditsAndRemovesALayer) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    MapLayer layer;
    layer.id = "map-a1";
    layer.name = "mouza-12.png";
    layer.mediaType = "image/png";
    layer.placement = MapPlacement{0, 0, 100, 80, true};
    ws->applyChange([&layer](ProjectDocument& d) { d.mapDocuments.push_back(layer); }, false);
    quillmark::testing::pumpTurns(4);

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("map-tools-toggle")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("map-tool-layers")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("map-layer-map-a1")), nullptr);
    EXPECT_NE(dynamic_cast<MapLayerListItem*>(waitShown<QWidget>(QStringLiteral("map-layer-map-a1"))),
              nullptr);
    EXPECT_EQ(
        labelText(QStringLiteral("map-layer-map-a1-calibration"), QStringLiteral("Scale করা হয়নি")),
        QStringLiteral("Scale করা হয়নি"));
    EXPECT_TRUE(labelText(QStringLiteral("map-layer-map-a1-source"))
                    .contains(QStringLiteral("Source পাওয়া যায়নি")));
    EXPECT_EQ(labelText(QStringLiteral("map-layer-map-a1-page"), QStringLiteral("Single page")),
              QStringLiteral("Single page"));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("map-layer-map-a1-visible")));
    EXPECT_FALSE(ws->document().mapDocuments[0].visible);
    auto* opacity = waitShown<QSlider>(QStringLiteral("map-layer-map-a1-opacity"));
    ASSERT_NE(opacity, nullptr);
    opacity->setFocus();
    QTest::keyClick(opacity, Qt::Key_Left);
    EXPECT_NEAR(ws->document().mapDocuments[0].opacity, 0.99, 1e-9);
    EXPECT_EQ(labelText(QStringLiteral("map-layer-map-a1-opacity-value"), QStringLiteral("৯৯%")),
              QStringLiteral("৯৯%"));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("map-layer-delete-map-a1")));
    EXPECT_TRUE(ws->document().mapDocuments.empty());
    EXPECT_NE(waitShown<QWidget>(QStringLiteral("map-layers-empty")), nullptr);
}

TEST_F(FreeformDividerBehaviour, TheMapLayersDialogShowsATurningRingWhileAFileOpens) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    MapUnderlayState& underlay = mapUnderlayOf(*ws);
    underlay.busy = true;
    underlay.progressText = "ছবি প্রস্তুত হচ্ছে…";
    (void)ws->runCommand("maps.openLayers", canvas);
    auto* spinner =
        dynamic_cast<ProgressRing*>(waitShown<QWidget>(QStringLiteral("map-layers-spinner")));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->turning());
    EXPECT_EQ(labelText(QStringLiteral("map-layers-progress"), QStringLiteral("ছবি প্রস্তুত হচ্ছে…")),
              QStringLiteral("ছবি প্রস্তুত হচ্ছে…"));
    auto* select = findShown<QPushButton>(QStringLiteral("map-file-select-button"));
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(select->isEnabled());
    // Done opening: the ring goes with the text.
    underlay.busy = false;
    underlay.progressText.reset();
    underlay.notifyChanged(*ws);
    EXPECT_TRUE(pumpUntil(
        [] { return findShown<QWidget>(QStringLiteral("map-layers-spinner")) == nullptr; }));
    closeDialogs();
}

TEST_F(FreeformDividerBehaviour, TheMouzaViewSettingsSwitchTheirSettings) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    (void)ws->runCommand("mouza.openViewSettings", canvas);
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("mouza-view-settings-dialog")), nullptr);
    ASSERT_TRUE(ws->settings().mouzaPointSnapEnabled);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("mouza-view-snap")));
    EXPECT_FALSE(ws->settings().mouzaPointSnapEnabled);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("mouza-view-geometry")));
    EXPECT_TRUE(ws->settings().showMouzaGeometryMeasurements);
    // The switch shows the stored value after the rebuild and flips it back.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("mouza-view-snap")));
    EXPECT_TRUE(ws->settings().mouzaPointSnapEnabled);
}

class FreeformPrintHubUse : public AssembledDividerPage {
  protected:
    void SetUp() override {
        AssembledDividerPage::SetUp();
        storage::setSaveFeedback(nullptr);
        native.reply(
            "quillmark/app_dir", "saveToDownloads",
            embedding::EncodableValue(embedding::EncodableMap{{"path", "/d/Quillmark/saved"}}));
        native.reply("quillmark/print", "printPdf", embedding::EncodableValue());
    }
    quillmark::testing::ScriptedNative native;
};

TEST_F(FreeformPrintHubUse, TheHubPreviewsSavesAPictureAndPrintsThePage) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-print")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("print-hub")), nullptr);
    // Until the first picture is there the box shows a turning progress bar, then the picture.
    auto* preview = findShown<QLabel>(QStringLiteral("print-preview-image"));
    ASSERT_NE(preview, nullptr);
    auto* busy = framework::findByKey<QProgressBar>(preview, QStringLiteral("print-preview-progress"));
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->isVisible(), preview->pixmap().isNull());
    EXPECT_EQ(busy->maximum(), 0) << "a busy bar, not a count";
    ASSERT_TRUE(pumpUntil([] {
        auto* status = findShown<QLabel>(QStringLiteral("print-preview-status"));
        return status && status->text() == QStringLiteral("A4 প্রিভিউ প্রস্তুত");
    }));
    EXPECT_FALSE(preview->pixmap().isNull());
    EXPECT_FALSE(busy->isVisible());
    // The survey export is there, so the DXF and coordinate CSV are offered beside the drawing.
    EXPECT_NE(findShown<QWidget>(QStringLiteral("print-save-dxf")), nullptr);
    EXPECT_NE(findShown<QWidget>(QStringLiteral("print-save-csv")), nullptr);

    // The header title is kept as the stored preset.
    auto* title = findShown<QLineEdit>(QStringLiteral("print-header-title"));
    ASSERT_NE(title, nullptr);
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Plot 12"));
    ASSERT_TRUE(pumpUntil([&] {
        return freeformPrintPresetFrom(store->readText(kFreeformPrintPresetKey))
                   .headerFooter.headerTitle == QStringLiteral("Plot 12");
    }));
    // The typing renders the preview once more, after the last key.
    auto* hub = dynamic_cast<FreeformPrintHub*>(findShown<QWidget>(QStringLiteral("print-hub")));
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        auto* status = findShown<QLabel>(QStringLiteral("print-preview-status"));
        return hub->previewRenders() == 2 && status &&
               status->text() == QStringLiteral("A4 প্রিভিউ প্রস্তুত");
    }));
    quillmark::testing::pumpTurns(10);
    EXPECT_EQ(hub->previewRenders(), 2);

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("print-save-png")));
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveToDownloads") == 1; }));
    EXPECT_EQ(testing::textArgument(native, "saveToDownloads", "mime"), "image/png");
    EXPECT_EQ(testing::textArgument(native, "saveToDownloads", "filename"),
              sanitizeFileStem(*ws) + "-freeform.png");
    const QImage png = QImage::fromData(testing::bytesArgument(native, "saveToDownloads"), "PNG");
    ASSERT_EQ(png.size(), QSize(1697, 2400));
    bool drawn = false;
    for (int y = 0; y < png.height() && !drawn; y += 8) {
        for (int x = 0; x < png.width() && !drawn; x += 8)
            drawn = png.pixelColor(x, y) != Qt::white;
    }
    EXPECT_TRUE(drawn) << "the drawing is on the page";
    // Saving leaves the hub open; a quick print closes it.
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("print-hub")), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("print-start-button")));
    ASSERT_TRUE(pumpUntil([&] { return native.count("printPdf") == 1; }, 60000));
    EXPECT_TRUE(testing::bytesArgument(native, "printPdf").startsWith("%PDF"));
    EXPECT_EQ(testing::textArgument(native, "printPdf", "jobName"), "Plot 12");
    ASSERT_TRUE(
        pumpUntil([] { return findShown<QWidget>(QStringLiteral("print-hub")) == nullptr; }));
}

TEST_F(FreeformPrintHubUse, AnEmptyDrawingIsRefusedByEveryOutput) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    for (const char* command : {"print.quickPrint", "print.savePdf", "print.saveSvg"}) {
        SCOPED_TRACE(command);
        auto done = ws->runCommand(command, canvas);
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_TRUE(done.value());
        EXPECT_TRUE(toastShown(*ws, "প্রিন্ট করার মতো কোনো নকশা নেই।"));
    }
    EXPECT_EQ(native.count("printPdf"), 0);
    EXPECT_EQ(native.count("saveToDownloads"), 0);
}

TEST_F(FreeformPrintHubUse, ThePrintDeskButtonHandsTheVectorDrawingOver) {
    // Print Desk as the launcher opens it, receiving the hand-off as its screen's argument.
    releaseControlHolder().setValue(std::nullopt);
    toolStatusService().setStatuses({});
    toolSessionManager().closeAll();
    auto label = [](QWidget* context) { return new QLabel(context); };
    ToolRegistry registry(std::vector<std::pair<std::string, ScreenBuilder>>{
        {"freeform-divider", label}, {"print-desk-v2", label}});
    setLauncherToolRegistry(&registry);
    std::optional<nlohmann::ordered_json> received;
    setHandoffScreenFactory(kPrintDeskSlug,
                            [&received](QWidget* context, const std::any& argument) {
                                received = std::any_cast<nlohmann::ordered_json>(argument);
                                return new QLabel(QStringLiteral("print desk"), context);
                            });

    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-print")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("send-print-desk-v2-button")));
    ASSERT_TRUE(
        pumpUntil([&] { return toastShown(*ws, "Freeform ভেক্টর Print Desk-তে পাঠানো হয়েছে।"); }));
    EXPECT_TRUE(
        pumpUntil([] { return findShown<QWidget>(QStringLiteral("print-hub")) == nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return received.has_value(); }));
    EXPECT_EQ((*received)["qm_pd_version"], "2.3");
    EXPECT_EQ((*received)["source"], "freeform_divider");
    // Without a Print Desk page size the drawing goes on a whole A4 page.
    EXPECT_EQ((*received)["drawing"]["W"], 1131);
    EXPECT_EQ((*received)["drawing"]["H"], 1600);
    const std::string svg = (*received)["drawing"]["vectorSvg"].get<std::string>();
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(svg.find("<path"), std::string::npos) << "the outline is a vector path";
    EXPECT_EQ((*received)["freeform"]["plotCount"], 0);
    EXPECT_TRUE(QString::fromStdString((*received)["handoff"]["token"].get<std::string>())
                    .startsWith(QStringLiteral("freeform-")));

    setHandoffScreenFactory(kPrintDeskSlug, {});
    setLauncherToolRegistry(nullptr);
    toolSessionManager().closeAll();
}

}  // namespace
}  // namespace quillmark::freeform
