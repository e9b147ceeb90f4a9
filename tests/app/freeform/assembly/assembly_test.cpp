// The whole Freeform divider as the launcher opens it: every feature installed once into its
// groups, a plot drawn by mouse clicks on the canvas, closed on its first point, given a dag
// number in the dialog that follows, and painted on the canvas.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "framework/app_lifecycle.h"
#include "framework/keys.h"
#include "freeform/assembly/freeform_assembly.h"
#include "freeform/cad/cad_commands.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/canvas/view_transform.h"
#include "freeform/frame/freeform_page.h"
#include "freeform/frame/freeform_workspace_frame.h"
#include "freeform/groups/group_states.h"
#include "freeform/measure/area_display_text.h"
#include "freeform/panel/measuring_panel.h"
#include "freeform/partition/live_font_bar.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/store/project_store.h"
#include "freeform/tools/annotation_bars.h"
#include "freeform/tools/measure_caption_geometry.h"
#include "freeform/tools/measure_input_hotspots.h"
#include "freeform/tools/subplot_diagonal_tool.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/wizard/step_bar.h"
#include "freeform/workspace/workspace_attachments.h"
#include "shell/common/bengali_text.h"
#include "shell/launcher/freeform_screen.h"
#include "storage/handoffs/external_file_router.h"
#include "survey_points/survey_point_file.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

using P = FreeformWorkflow;

TEST(FreeformDivider, EveryFeatureInstallsOnceIntoTheGroups) {
    quillmark::testing::ensureApp();
    const CommandGroupList groups = assembledFreeformGroups();
    FreeformWorkspace workspace(groups, std::make_shared<MemoryProjectStore>(),
                                quillmark::testing::fastOptions());
    // Tools answer with their own ids, and the layers each feature adds are there once.
    for (const char* id : {"draw", "move", "curve", "measure-input", "partition-auto-pick",
                           "partition-split", "partition"}) {
        ASSERT_NE(workspace.toolFor(std::string(id)), nullptr) << id;
    }
    std::set<std::string> seen;
    for (const CanvasLayer& layer : workspace.layers()) {
        if (layer.id.empty()) continue;
        EXPECT_TRUE(seen.insert(layer.id).second) << "layer twice: " << layer.id;
    }
    for (const char* command : {"start.createProject", "drawing.finishPolyline",
                                "drawing.editShape", "partition.openAuto", "settings.open",
                                "measurement.openUnitSheet", "survey.openPreview"}) {
        EXPECT_TRUE(workspace.hasCommand(command)) << command;
    }
    // The bottom dock has an offer in the drawing phase, and the mouza map's offer wins over it
    // while a mouza plot is traced.
    workspace.setPhase(P::drawing);
    const std::optional<StepBar> drawing = currentDock(workspace);
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->mainLabel, "পরিমাপ দিন");
    workspace.applyChange([](ProjectDocument& d) { d.mouzaTraceMode = true; }, false);
    const std::optional<StepBar> mouza = currentDock(workspace);
    ASSERT_TRUE(mouza);
    EXPECT_EQ(mouza->mainLabel, "ভাগবণ্টন");
    EXPECT_TRUE(mouza->mainActive());
    workspace.dispose();
}

TEST(FreeformDivider, TheViewFitsTheBoundaryWithItsCurvedSides) {
    quillmark::testing::ensureApp();
    FreeformWorkspace workspace(assembledFreeformGroups(), std::make_shared<MemoryProjectStore>(),
                                quillmark::testing::fastOptions());
    // A square of 10 whose first side (0,0) -> (10,0) bulges out by 5.
    workspace.loadDocument(readProjectDocument(Json::parse(R"({
        "points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10},{"x":0,"y":10}],
        "curves": {"0": {"type": "arc", "sagitta": -5}},
        "subPlots": [{"id": "a"}]})")));
    const auto bounds = workspace.contentBounds();
    ASSERT_TRUE(bounds);
    // The corners alone end at y = 0; the arc reaches 5 beyond.
    EXPECT_NEAR(bounds->top, -5, 1e-9);
    EXPECT_DOUBLE_EQ(bounds->bottom, 10);
    EXPECT_DOUBLE_EQ(bounds->left, 0);
    EXPECT_DOUBLE_EQ(bounds->right, 10);
    workspace.dispose();
}

TEST(FreeformDivider, PointFilesFromOutsideAreReadWithTheirSummary) {
    quillmark::testing::ensureApp();
    installFreeformDivider();
    const auto& read = externalFileServices().readSurveyPointBytes;
    ASSERT_TRUE(read);
    std::string text;
    for (int i = 1; i <= 12; ++i)
        text += std::to_string(i) + "," + std::to_string(5000 + i) + ".000," +
                std::to_string(3000 + 2 * i) + ".000,10.5,BND\n";
    const SurveyImport handed = read(std::vector<std::uint8_t>(text.begin(), text.end()));
    const auto* parsed = std::any_cast<survey::ParsedPointFile>(&handed.parsedFile);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->points.size(), 12u);
    EXPECT_EQ(handed.summary, QStringLiteral("12টি পয়েন্ট • P, N, E, Z, কোড • মিটার"));

    survey::ParsedPointFile gps = *parsed;
    gps.layout = SurveyLayout::latLon;
    EXPECT_EQ(survey::describeParsedPointFile(gps),
              "12টি পয়েন্ট • অক্ষাংশ, দ্রাঘিমাংশ (RTK) • RTK (GPS)");

    const std::string notPoints = "দলিল\nএটা কোনো পয়েন্ট ফাইল নয়\n";
    EXPECT_ANY_THROW(read(std::vector<std::uint8_t>(notPoints.begin(), notPoints.end())));
    setFreeformWorkspacePreparer({});
}

class FreeformDividerUse : public testing::FreeformPageFixture {
  protected:
    // The launcher's Freeform page as the program installs it, over a memory store, in the
    // drawing phase with the pen. The page sits under a navigator, as in the program, so its
    // dialogs have a place to open.
    void openPage() {
        ASSERT_NO_FATAL_FAILURE(openDrawingPage());
        ASSERT_NE(ws->activeTool(), nullptr);
        ASSERT_EQ(ws->activeTool()->id(*ws), "draw");
        ASSERT_GT(canvas->width(), 500);
        ASSERT_GT(canvas->height(), 400);
    }

    void clickCorners(const std::vector<QPoint>& corners) {
        for (const QPoint& corner : corners) {
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corner);
            quillmark::testing::pumpTurns(2);
        }
        ASSERT_EQ(ws->document().points.size(), corners.size());
    }

    // Clicks the corners, closes the outline on the first one and gives the dag number.
    void drawAndName(const std::vector<QPoint>& corners, const QString& dag) {
        if (ws->document().points.empty()) {
            ASSERT_NO_FATAL_FAILURE(clickCorners(corners));
        }
        // A click on the first corner closes the outline and asks for the dag number.
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corners[0] + QPoint(2, 1));
        QLineEdit* field = nullptr;
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
            return (field = testing::findKeyed<QLineEdit>(QStringLiteral("dag-text"))) != nullptr;
        }));
        EXPECT_EQ(ws->document().points.size(), corners.size());
        EXPECT_EQ(ws->document().polylineCommandActive, std::optional<bool>(false));
        field->setText(QStringLiteral(" ") + dag + QStringLiteral(" "));
        auto* save = testing::findKeyed<QPushButton>(QStringLiteral("dag-save"));
        ASSERT_NE(save, nullptr);
        save->click();
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] { return ws->document().mainPlotDagNumber == dag.toStdString(); }));
    }

    // The dock's main button once it shows `label`.
    QPushButton* dockMain(const QString& label) {
        QPushButton* main = nullptr;
        const bool shown = quillmark::testing::pumpUntil([&] {
            main = framework::findByKey<QPushButton>(screen.data(), QStringLiteral("dock-main"));
            return main && main->isVisible() && main->text() == label;
        });
        EXPECT_TRUE(shown) << "the dock does not show " << label.toStdString() << " (it shows "
                           << (main ? main->text().toStdString() : std::string("nothing")) << ")";
        return shown ? main : nullptr;
    }

    // "পরিমাপ দিন" in the dock, then feet in the unit sheet: the measuring phase.
    void startMeasuringInFeet() {
        QPushButton* next = dockMain(QStringLiteral("পরিমাপ দিন"));
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QPushButton* feet = nullptr;
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
            return (feet = testing::findKeyed<QPushButton>(QStringLiteral("unit-ft"))) != nullptr;
        }));
        QTest::mouseClick(feet, Qt::LeftButton);
        auto* confirm = testing::findKeyed<QPushButton>(QStringLiteral("unit-confirm"));
        ASSERT_NE(confirm, nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::inputting; }));
        EXPECT_EQ(ws->document().inputUnit, std::optional<std::string>("ft"));
        // A first unit offers the canvas font bar a moment later, which counts as a change and
        // builds the measuring step again: waited for here, so that no step a test goes on to
        // type into is built again under it when the machine is slow.
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
            return fontBarOpen(*ws) || ws->settings().annotationFontConfigured;
        }));
    }

    // "পরিমাপ দিন..." in the dock asks for the next measurement; `value` is typed and saved.
    void measureNext(const char* value) {
        QPushButton* measure = dockMain(QStringLiteral("পরিমাপ দিন..."));
        ASSERT_NE(measure, nullptr);
        QTest::mouseClick(measure, Qt::LeftButton);
        QLineEdit* field = nullptr;
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
            return (field = testing::findKeyed<QLineEdit>(QStringLiteral("measure-single"))) !=
                   nullptr;
        }));
        const std::size_t before = ws->document().numericInputs.size();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(value));
        EXPECT_EQ(field->text().toStdString(), value);
        auto* save = testing::findKeyed<QPushButton>(QStringLiteral("measure-save"));
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
            return testing::findKeyed<QLineEdit>(QStringLiteral("measure-single")) == nullptr;
        }));
        // The dialog answers once it has faded out; the value is stored then.
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] {
            return ws->document().numericInputs.size() == before + 1;
        })) << "the value was not stored";
    }
};

TEST_F(FreeformDividerUse, APlotDrawnWithTheMouseIsClosedNamedAndPainted) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const std::vector<QPoint> corners = {{150, 150}, {450, 150}, {450, 350}, {150, 350}};
    ASSERT_NO_FATAL_FAILURE(clickCorners(corners));
    // The corners land where they were clicked, in plan units.
    const double zoom = ws->zoom();
    EXPECT_NEAR(ws->document().points[1].x - ws->document().points[0].x, 300 / zoom, 1e-6);
    EXPECT_NEAR(ws->document().points[2].y - ws->document().points[1].y, 200 / zoom, 1e-6);
    ASSERT_NO_FATAL_FAILURE(drawAndName(corners, QStringLiteral("৫৭")));

    // The outline is on the canvas: the middle of the top side is not the canvas background.
    quillmark::testing::pumpTurns(3);
    const QImage image = canvas->grab().toImage();
    const QColor background = image.pixelColor(20, canvas->height() - 20);
    bool sideDrawn = false;
    for (int dy = -3; dy <= 3 && !sideDrawn; ++dy) {
        sideDrawn = image.pixelColor(300, 150 + dy) != background;
    }
    EXPECT_TRUE(sideDrawn);

    // The bottom dock leads on: "পরিমাপ দিন" opens the unit choice, and with a unit the plot is
    // in the measuring phase, whose dock asks for the measurements.
    ASSERT_NO_FATAL_FAILURE(startMeasuringInFeet());
    QPushButton* measure = dockMain(QStringLiteral("পরিমাপ দিন..."));
    ASSERT_NE(measure, nullptr);
    EXPECT_TRUE(measure->isEnabled());
    // With its four sides given, the measuring panel's method chips choose how the plot is
    // solved.
    for (const char* side : {"30", "20", "30", "20"}) {
        SCOPED_TRACE(side);
        ASSERT_NO_FATAL_FAILURE(measureNext(side));
    }
    QPushButton* angle = nullptr;
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        angle = screen->findChild<QPushButton*>(QStringLiteral("method-angle"));
        return angle && angle->isVisible();
    }));
    EXPECT_TRUE(angle->isEnabled());
    QTest::mouseClick(angle, Qt::LeftButton);
    EXPECT_TRUE(quillmark::testing::pumpUntil(
        [&] { return ws->document().measurementMethod == std::optional<std::string>("angle"); }));

    // QM_ASSEMBLY_SHOT=<file.png> keeps a picture of the page for a look by eye.
    if (const QByteArray shot = qgetenv("QM_ASSEMBLY_SHOT"); !shot.isEmpty()) {
        quillmark::testing::pumpTurns(4);
        screen->grab().save(QString::fromLocal8Bit(shot));
    }
}

// The program leaving the foreground writes the drawing into the autosave entry at once, long
// before the change's own autosave would: here that one waits an hour.
TEST_F(FreeformDividerUse, LeavingTheForegroundWritesTheDrawingAtOnce) {
    FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
    options.autosaveDelay = std::chrono::hours(1);
    ASSERT_NO_FATAL_FAILURE(openDrawingPage(std::move(options)));
    framework::AppLifecycle& lifecycle = framework::AppLifecycle::instance();
    lifecycle.applyPlatformState(Qt::ApplicationActive);
    ASSERT_NO_FATAL_FAILURE(clickCorners({{150, 150}, {450, 150}, {450, 350}}));
    quillmark::testing::pumpTurns(5);
    const int before = store->autosaveWrites;
    ASSERT_FALSE(store->texts.count(kAutosaveKey)) << "nothing is written before the hour is up";

    lifecycle.applyPlatformState(Qt::ApplicationInactive);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return store->autosaveWrites == before + 1; }));
    const std::optional<AutosaveEntry> saved = store->readAutosave();
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(saved->data.contains("points"));
    EXPECT_EQ(saved->data["points"].size(), 3u);
    lifecycle.applyPlatformState(Qt::ApplicationActive);
}

// A 30-40-50 triangle drawn by hand gets its area: the dock asks for each side in turn, then
// calculates, and the solved corners enclose 600 square feet.
// The dock's back road: from measuring back to the drawing to edit the shape, the main button
// returning to the measurements that an unchanged shape keeps; and on an empty drawing, back
// starts over.
TEST_F(FreeformDividerUse, TheDockLeadsBackToTheShapeAndOnAnEmptyDrawingStartsOver) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    // An empty drawing: measuring cannot start, back can.
    QPushButton* measure = dockMain(QStringLiteral("পরিমাপ দিন"));
    ASSERT_NE(measure, nullptr);
    EXPECT_FALSE(measure->isEnabled());
    auto* back = framework::findByKey<QPushButton>(screen.data(), QStringLiteral("dock-back"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_EQ(back->text(), QStringLiteral("আগের ধাপ"));
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::start; }));
    EXPECT_FALSE(ws->canUndo()) << "starting over with no work added an undo step";

    // Back to the pen, as the start page's "draw" entry leads.
    ws->setPhase(P::drawing);
    quillmark::testing::pumpTurns(3);
    ASSERT_NO_FATAL_FAILURE(
        drawAndName({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_NO_FATAL_FAILURE(startMeasuringInFeet());
    ASSERT_NO_FATAL_FAILURE(measureNext("30"));
    ASSERT_EQ(ws->document().numericInputs.size(), 1u);

    // Back from measuring: the shape is edited, and the main button leads back to measuring.
    back = framework::findByKey<QPushButton>(screen.data(), QStringLiteral("dock-back"));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::drawing; }));
    QPushButton* resume = dockMain(QStringLiteral("পরিমাপে ফিরুন"));
    ASSERT_NE(resume, nullptr);
    EXPECT_TRUE(resume->isEnabled());
    QTest::mouseClick(resume, Qt::LeftButton);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::inputting; }));
    // The shape did not change: the side given stays.
    EXPECT_EQ(ws->document().numericInputs.size(), 1u);
    EXPECT_EQ(ws->document().points.size(), 3u);
}

TEST_F(FreeformDividerUse, ATriangleDrawnByHandIsMeasuredAndSolved) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(
        drawAndName({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_NO_FATAL_FAILURE(startMeasuringInFeet());
    // The measuring panel stands in its card above the dock.
    QWidget* card = nullptr;
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        card = framework::findByKey<QWidget>(screen.data(), QStringLiteral("measurement-card"));
        return card && card->isVisible();
    }));
    EXPECT_NE(card->findChild<MeasuringPanel*>(), nullptr);

    for (const char* side : {"30", "40", "50"}) {
        SCOPED_TRACE(side);
        ASSERT_NO_FATAL_FAILURE(measureNext(side));
    }

    QPushButton* calculate = dockMain(QStringLiteral("বিস্তারিত ক্ষেত্রফল"));
    ASSERT_NE(calculate, nullptr);
    QTest::mouseClick(calculate, Qt::LeftButton);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::result; }));
    const auto& exact = ws->document().exactPoints;
    ASSERT_EQ(exact.size(), 3u);
    double twice = 0;
    for (size_t i = 0; i < exact.size(); ++i) {
        ASSERT_TRUE(exact[i].has_value());
        const BoundaryPoint& a = *exact[i];
        const BoundaryPoint& b = *exact[(i + 1) % exact.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    EXPECT_NEAR(std::abs(twice) / 2, 600.0, 1e-6);
    // The result's dock leads into division.
    EXPECT_NE(dockMain(QStringLiteral("ভাগবণ্টন")), nullptr);

    // The autosave keeps the solved plot and its phase.
    bool saved = false;
    ws->autosaveNow(true).then([&saved](bool) { saved = true; });
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return saved; }));
    const std::optional<AutosaveEntry> entry = store->readAutosave();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->data.contains("exactPoints"));
    EXPECT_EQ(entry->data["exactPoints"].size(), 3u);
    EXPECT_EQ(entry->data.value("workflowState", std::string()), "RESULT");
}

// ---- A four-sided plot measured end to end ----

double heron(double a, double b, double c) {
    const double s = (a + b + c) / 2;
    return std::sqrt(s * (s - a) * (s - b) * (s - c));
}

double polygonArea(const std::vector<std::optional<BoundaryPoint>>& points) {
    double twice = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!points[i] || !points[(i + 1) % points.size()]) return std::nan("");
        const BoundaryPoint& a = *points[i];
        const BoundaryPoint& b = *points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

// The key of the only stored input whose key starts with `prefix`.
std::string storedKeyWith(const ProjectDocument& document, const std::string& prefix) {
    std::string found;
    for (const auto& [key, value] : document.numericInputs) {
        if (key.starts_with(prefix) && value > 0) {
            EXPECT_TRUE(found.empty())
                << "more than one " << prefix << ": " << found << ", " << key;
            found = key;
        }
    }
    return found;
}

class FreeformQuadrilateral : public FreeformDividerUse {
  protected:
    // A four-sided plot, not a rectangle: its corners clicked clockwise on the screen.
    void drawQuadrilateral(
        const std::vector<QPoint>& corners = {{150, 420}, {550, 420}, {630, 170}, {200, 120}},
        const std::vector<const char*>& sides = {"40", "26", "43", "30"}) {
        ASSERT_NO_FATAL_FAILURE(openPage());
        ASSERT_NO_FATAL_FAILURE(drawAndName(corners, QStringLiteral("৩৪")));
        ASSERT_NO_FATAL_FAILURE(startMeasuringInFeet());
        // The side step's progress is written in Bengali digits, like every number shown.
        const auto progress = [this] {
            auto* badge = shown<QLabel>(QStringLiteral("side-step-percent"));
            return badge ? badge->text().toStdString() : std::string();
        };
        EXPECT_EQ(progress(), "০%");
        for (std::size_t i = 0; i < sides.size(); ++i) {
            SCOPED_TRACE(sides[i]);
            // The third side through the side step's own button, the others through the dock.
            if (i == 2) {
                ASSERT_NO_FATAL_FAILURE(measureFromSideStep(sides[i]));
            } else {
                ASSERT_NO_FATAL_FAILURE(measureNext(sides[i]));
            }
            if (i == 1) {
                EXPECT_EQ(progress(), "৫০%");
            }
        }
    }

    // The side step's "পরবর্তী মাপ দিন" asks for the next side; `value` is typed and saved.
    void measureFromSideStep(const char* value) {
        const std::size_t before = ws->document().numericInputs.size();
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("measure-next-boundary")));
        auto* field = shown<QLineEdit>(QStringLiteral("measure-single"));
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(value));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("measure-save")));
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] { return ws->document().numericInputs.size() == before + 1; }));
    }

    // Every toast text the workspace shows from now on, in order.
    void recordToasts() {
        toastListener = ws->listen([this] {
            for (const WorkspaceToast& toast : ws->toasts()) {
                if (toast.id > lastToastId) {
                    lastToastId = toast.id;
                    toastsSeen.push_back(toast.text);
                }
            }
        });
    }
    bool toastSeen(const std::string& text) const {
        return std::find(toastsSeen.begin(), toastsSeen.end(), text) != toastsSeen.end();
    }
    framework::ListenerHandle toastListener;
    int lastToastId = 0;
    std::vector<std::string> toastsSeen;

    // The visible control keyed `key`, waited for.
    template <typename T = QWidget>
    T* shown(const QString& key) {
        T* found = nullptr;
        const bool ok = quillmark::testing::pumpUntil([&] {
            found = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible()) continue;
                for (T* hit : framework::findAllByKey<T>(top, key)) {
                    if (hit->isVisible()) found = hit;
                }
            }
            return found != nullptr;
        });
        EXPECT_TRUE(ok) << "nothing visible is keyed " << key.toStdString() << " (phase "
                        << enumName(ws->phase()) << ")";
        return ok ? found : nullptr;
    }
    void tap(const QString& key) {
        QWidget* control = shown(key);
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
        quillmark::testing::pumpTurns(2);
    }

    // The dock's "বিস্তারিত ক্ষেত্রফল", then the result phase.
    void calculate() {
        QPushButton* main = dockMain(QStringLiteral("বিস্তারিত ক্ষেত্রফল"));
        ASSERT_NE(main, nullptr);
        QTest::mouseClick(main, Qt::LeftButton);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::result; }));
    }

    // The area the result panel shows, as text.
    QString resultAreaText() {
        auto* value = shown<QLabel>(QStringLiteral("result-area-value"));
        return value ? value->text() : QString();
    }

    // The header's reset files the plot among the saved projects and starts blank; the start
    // page then lists it, and a tap on it opens it again.
    void resetAndReopen() {
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("header-reset")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("reset-confirm")));
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::start; }));
        EXPECT_TRUE(ws->document().points.empty());
        // The plot is filed under its dag number.
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("saved-project-দাগ ৩৪")));
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::result; }));
    }
};

TEST_F(FreeformQuadrilateral, IsMeasuredByTheDiagonalOfItsPattern) {
    ASSERT_NO_FATAL_FAILURE(drawQuadrilateral());
    // Four sides do not fix the shape: the dock says a way must be chosen first, the panel asks
    // how the plot is cut, and the pattern it recommends offers its diagonal to measure.
    recordToasts();
    QPushButton* choose = dockMain(QStringLiteral("হিসাব পদ্ধতি বাছুন"));
    ASSERT_NE(choose, nullptr);
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_TRUE(quillmark::testing::pumpUntil(
        [&] { return toastSeen("কর্ণ, কোণ, Tie-line, ব্রহ্মগুপ্ত অথবা গড়—একটি হিসাব পদ্ধতি বাছুন।"); }));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("section-pattern")));
    ASSERT_NO_FATAL_FAILURE(measureNext("54"));
    ASSERT_NO_FATAL_FAILURE(calculate());

    const ProjectDocument& document = ws->document();
    const std::string diagonal = storedKeyWith(document, "diag_");
    const auto in = [&](const std::string& key) { return document.numericInputs.at(key); };
    double expected = 0;
    if (diagonal == "diag_0_2") {
        expected = heron(in("side_0"), in("side_1"), 54) + heron(54, in("side_2"), in("side_3"));
    } else {
        ASSERT_EQ(diagonal, "diag_1_3");
        expected = heron(in("side_0"), 54, in("side_3")) + heron(in("side_1"), in("side_2"), 54);
    }
    EXPECT_NEAR(polygonArea(document.exactPoints), expected, 1e-6);
    const QString shownArea = resultAreaText();
    EXPECT_EQ(shownArea.toStdString(),
              formatLiveArea(ws->settings().measurementLiveAreaUnit, expected, false));

    ASSERT_NO_FATAL_FAILURE(resetAndReopen());
    EXPECT_NEAR(polygonArea(ws->document().exactPoints), expected, 1e-6);
    EXPECT_EQ(resultAreaText(), shownArea);
}

// The area of the four sides with the inner angle at `corner` (degrees): the triangle at the
// corner by its two sides and the angle, the other by Heron from its sides and the diagonal the
// first one closes with.
double areaWithAngleAt(const ProjectDocument& document, int corner, double degrees) {
    const auto side = [&](int i) {
        return document.numericInputs.at("side_" + std::to_string((i + 4) % 4));
    };
    const double a = side(corner - 1);
    const double b = side(corner);
    const double theta = degrees * 3.141592653589793 / 180;
    const double d = std::sqrt(a * a + b * b - 2 * a * b * std::cos(theta));
    return heron(a, b, d) + heron(d, side(corner + 1), side(corner + 2));
}

// The corner of the only stored key "<prefix><corner>".
int cornerOfKey(const ProjectDocument& document, const std::string& prefix) {
    const std::string key = storedKeyWith(document, prefix);
    return key.empty() ? -1 : std::stoi(key.substr(prefix.size()));
}

TEST_F(FreeformQuadrilateral, IsMeasuredByAnInnerAngle) {
    ASSERT_NO_FATAL_FAILURE(drawQuadrilateral());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("method-angle")));
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return ws->document().measurementMethod == std::optional<std::string>("angle"); }));
    // The angle step names the corner of its pattern; the dock asks for that angle.
    auto* pattern = shown<QLabel>(QStringLiteral("pattern-text"));
    ASSERT_NE(pattern, nullptr);
    const QString named = pattern->text();
    ASSERT_NO_FATAL_FAILURE(measureNext("80"));
    const int corner = cornerOfKey(ws->document(), "angle_");
    ASSERT_GE(corner, 0);
    EXPECT_TRUE(named.startsWith(QStringLiteral("কোণ ") + QChar(u'A' + corner)))
        << named.toStdString();
    ASSERT_NO_FATAL_FAILURE(calculate());

    const double expected = areaWithAngleAt(ws->document(), corner, 80);
    EXPECT_NEAR(polygonArea(ws->document().exactPoints), expected, 1e-3);
    const QString shownArea = resultAreaText();
    EXPECT_EQ(shownArea.toStdString(),
              formatLiveArea(ws->settings().measurementLiveAreaUnit, expected, false));

    // The tool closed and opened again brings the plot back from its autosave.
    bool saved = false;
    ws->autosaveNow(true).then([&saved](bool) { saved = true; });
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return saved; }));
    delete screen.data();
    quillmark::testing::pumpTurns(3);
    screen = place(new FreeformScreen(), QRect(0, 0, 1100, 760));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return screen->prepared(); }));
    auto* frame =
        screen->findChild<FreeformWorkspaceFrame*>(QStringLiteral("freeform-workspace-frame"));
    ASSERT_NE(frame, nullptr);
    ws = &frame->workspace();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::result; }));
    EXPECT_NEAR(polygonArea(ws->document().exactPoints), expected, 1e-3);
    EXPECT_EQ(resultAreaText(), shownArea);
}

TEST_F(FreeformQuadrilateral, IsMeasuredByATieLine) {
    ASSERT_NO_FATAL_FAILURE(drawQuadrilateral());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("method-tieLine")));
    // The pattern is confirmed in the panel, which then offers the tie-line card of its corner.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("tie-confirm")));
    QWidget* card = nullptr;
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        for (QWidget* w : screen->findChildren<QWidget*>()) {
            if (w->objectName().startsWith(QStringLiteral("tie-card-")) && w->isVisible()) {
                card = w;
                return true;
            }
        }
        return false;
    }));
    const QString k = card->objectName().mid(9);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        quillmark::testing::pumpTurns(4);
        card->window()->grab().save(dir + "/freeform-tie-line-card.png");
    }
    const auto field = [&](const char* name) { return shown<QLineEdit>(QLatin1String(name) + k); };
    const auto type = [&](const char* name, const char* text) {
        QLineEdit* edit = field(name);
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    };
    recordToasts();
    // A tie-line as long as both marks together makes no triangle: the card says so and keeps
    // what was typed, so only the wrong distance is typed again.
    ASSERT_NO_FATAL_FAILURE(type("tie-prev-", "10"));
    ASSERT_NO_FATAL_FAILURE(type("tie-next-", "10"));
    ASSERT_NO_FATAL_FAILURE(type("tie-line-", "20"));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("tie-save-") + k));
    EXPECT_TRUE(quillmark::testing::pumpUntil(
        [&] { return toastSeen("এই তিনটি মাপে ত্রিভুজ তৈরি হচ্ছে না। Tie-line মাপ যাচাই করুন।"); }));
    quillmark::testing::pumpTurns(4);
    EXPECT_EQ(ws->document().numericInputs.count("tie_line_" + k.toStdString()), 0u);
    for (const char* name : {"tie-prev-", "tie-next-"}) {
        QLineEdit* edit = field(name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("10")) << name;
    }
    ASSERT_NO_FATAL_FAILURE(type("tie-line-", "12.86"));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("tie-save-") + k));
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return ws->document().numericInputs.count("tie_line_" + k.toStdString()) == 1; }));
    ASSERT_NO_FATAL_FAILURE(calculate());

    const double degrees =
        std::acos((100.0 + 100.0 - 12.86 * 12.86) / 200.0) * 180 / 3.141592653589793;
    const double expected = areaWithAngleAt(ws->document(), k.toInt(), degrees);
    EXPECT_NEAR(polygonArea(ws->document().exactPoints), expected, 1e-3);
    const QString shownArea = resultAreaText();
    EXPECT_EQ(shownArea.toStdString(),
              formatLiveArea(ws->settings().measurementLiveAreaUnit, expected, false));

    ASSERT_NO_FATAL_FAILURE(resetAndReopen());
    EXPECT_NEAR(polygonArea(ws->document().exactPoints), expected, 1e-3);
    EXPECT_EQ(resultAreaText(), shownArea);
}

// The user's own diagonal: chosen in the panel's section step, drawn by tapping two corners on
// the canvas (a wrong one taken back with the step's Undo), confirmed, measured and calculated.
TEST_F(FreeformQuadrilateral, IsMeasuredByADiagonalDrawnOnTheCanvas) {
    ASSERT_NO_FATAL_FAILURE(drawQuadrilateral());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("section-manual")));
    auto* title = shown<QLabel>(QStringLiteral("draft-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text().toStdString(), "Point-to-point / Point-to-Edge · বাকি ১টি");
    // The confirm button waits for a full set of diagonals.
    auto* confirm = shown<QPushButton>(QStringLiteral("manual-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled());

    const auto tapCorner = [&](int corner) {
        const BoundaryPoint& p = ws->document().points[static_cast<std::size_t>(corner)];
        const CanvasPoint at = workspaceToScreen(*ws, CanvasPoint{p.x, p.y});
        QTest::mouseClick(
            canvas, Qt::LeftButton, Qt::NoModifier,
            QPoint(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y))));
        quillmark::testing::pumpTurns(2);
    };
    tapCorner(1);
    tapCorner(3);
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return ws->document().manualDiagonalIds == std::vector<std::string>{"diag_1_3"}; }));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("manual-undo")));
    ASSERT_TRUE(
        quillmark::testing::pumpUntil([&] { return ws->document().manualDiagonalIds.empty(); }));
    tapCorner(0);
    tapCorner(2);
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return ws->document().manualDiagonalIds == std::vector<std::string>{"diag_0_2"}; }));
    title = shown<QLabel>(QStringLiteral("draft-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text().toStdString(), "কর্ণ ব্যবস্থা সম্পূর্ণ");
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("manual-confirm")));
    auto* line = shown<QLabel>(QStringLiteral("measurement-line"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text().toStdString(), "০ চতুর্ভুজ + ২ ত্রিভুজ · এখন শুধু Tap লেখায় মাপ দিন");

    ASSERT_NO_FATAL_FAILURE(measureNext("50"));
    EXPECT_EQ(ws->document().numericInputs.at("diag_0_2"), 50);
    ASSERT_NO_FATAL_FAILURE(calculate());
    const auto in = [&](const std::string& key) { return ws->document().numericInputs.at(key); };
    const double expected =
        heron(in("side_0"), in("side_1"), 50) + heron(50, in("side_2"), in("side_3"));
    EXPECT_NEAR(polygonArea(ws->document().exactPoints), expected, 1e-6);
    EXPECT_EQ(resultAreaText().toStdString(),
              formatLiveArea(ws->settings().measurementLiveAreaUnit, expected, false));
}

// A curved side made from its side's dialog and measured there; the area card over the canvas
// shows the measured plot's area in the unit chosen on it; the curve's height caption on the
// canvas opens its dialog, whose curve type chooser turns the parabola into an arc.
TEST_F(FreeformQuadrilateral, ACurvedSideIsMeasuredWithTheTypeChosenForIt) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(
        drawAndName({{150, 420}, {550, 420}, {630, 170}, {200, 120}}, QStringLiteral("৩৪")));
    ASSERT_NO_FATAL_FAILURE(startMeasuringInFeet());
    QPushButton* main = dockMain(QStringLiteral("পরিমাপ দিন..."));
    ASSERT_NE(main, nullptr);
    QTest::mouseClick(main, Qt::LeftButton);
    // The prompt's offer to bend the side shows a curve icon beside its label.
    auto* addCurve = shown<QPushButton>(QStringLiteral("measure-add-curve"));
    ASSERT_NE(addCurve, nullptr);
    EXPECT_FALSE(addCurve->icon().isNull());
    // It is the sheets' outlined button: white inside a line-grey border, not a grey bevel.
    {
        const QImage face = addCurve->grab().toImage();
        const QColor inside = face.pixelColor(12, face.height() / 2);
        EXPECT_GE(std::min({inside.red(), inside.green(), inside.blue()}), 250)
            << inside.name().toStdString();
        const QColor edge = face.pixelColor(face.width() / 2, 0);
        EXPECT_LT(std::abs(edge.red() - 0xE0) + std::abs(edge.green() - 0xE3) +
                      std::abs(edge.blue() - 0xDE),
                  40)
            << edge.name().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("measure-add-curve")));
    auto* chord = shown<QLineEdit>(QStringLiteral("curve-chord"));
    auto* height = shown<QLineEdit>(QStringLiteral("curve-height"));
    ASSERT_TRUE(chord && height);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        if (QWidget* sheet = shown(QStringLiteral("curve-side-sheet")))
            sheet->grab().save(dir + "/freeform-curve-sheet.png");
    }
    // The sheet's signs are drawn glyphs: a freehand curve in its header, a radio mark on each
    // type card (the chosen one in violet, not a character) and an icon on each action.
    const auto violetPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() > 180 && c.red() > 90 && c.red() < 150 && c.green() < 90) ++count;
            }
        }
        return count;
    };
    auto* headerIcon = shown<QLabel>(QStringLiteral("curve-sheet-icon"));
    ASSERT_NE(headerIcon, nullptr);
    EXPECT_GT(violetPixels(headerIcon->grab().toImage()), 20);
    for (const char* key : {"curve-model-parabolic", "curve-model-arc"}) {
        SCOPED_TRACE(key);
        QWidget* typeCard = shown(QLatin1String(key));
        ASSERT_NE(typeCard, nullptr);
        auto* radio = typeCard->findChild<QLabel*>(QStringLiteral("radio"));
        ASSERT_NE(radio, nullptr);
        EXPECT_TRUE(radio->text().isEmpty()) << radio->text().toStdString();
        const int violet = violetPixels(radio->grab().toImage());
        if (std::string(key) == "curve-model-parabolic") {
            EXPECT_GT(violet, 10);
        } else {
            EXPECT_EQ(violet, 0);
        }
    }
    for (const char* key : {"curve-flip", "curve-apply"}) {
        auto* action = shown<QPushButton>(QLatin1String(key));
        ASSERT_NE(action, nullptr) << key;
        EXPECT_FALSE(action->icon().isNull()) << key;
    }
    chord->selectAll();
    QTest::keyClicks(chord, QStringLiteral("40"));
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("5"));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("curve-apply")));
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return ws->document().numericInputs.count("curve_0") == 1; }));
    for (const char* side : {"26", "43", "30"}) {
        SCOPED_TRACE(side);
        ASSERT_NO_FATAL_FAILURE(measureNext(side));
    }
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("section-pattern")));
    ASSERT_NO_FATAL_FAILURE(measureNext("54"));

    // Fully measured: the area card over the canvas shows the area, in square feet once chosen.
    const auto liveText = [&] {
        auto* value = shown<QLabel>(QStringLiteral("live-area-value"));
        return value ? value->text().toStdString() : std::string();
    };
    const std::string inShatak = liveText();
    EXPECT_FALSE(inShatak.empty());
    // The card's check-circle is a drawn glyph in green, not a character (waited for: the card
    // may still be laying out its row).
    const auto liveIconGreen = [&] {
        auto* liveIcon = shown<QLabel>(QStringLiteral("live-area-icon"));
        if (liveIcon == nullptr || !liveIcon->text().isEmpty()) return 0;
        const QImage image = liveIcon->grab().toImage();
        int green = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.green() > 100 && c.red() < 80 && c.blue() < 80) ++green;
            }
        }
        return green;
    };
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return liveIconGreen() > 20; }))
        << liveIconGreen();
    auto* unit = shown<QComboBox>(QStringLiteral("live-area-unit"));
    ASSERT_NE(unit, nullptr);
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_Home);
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return ws->settings().measurementLiveAreaUnit == "sqft"; }));
    const std::string parabolic = liveText();
    EXPECT_NE(parabolic, inShatak);

    // The curve's caption on the canvas opens its height, with the chooser of its type. Choosing
    // the unit fitted the view, which brings this shallow curve's caption within reach of its
    // apex handle; back at the scale it was drawn at the two stand apart.
    ws->setView(1, 0, 0);
    const std::optional<PlanePoint> handle = MeasureInputHotspots(*ws).curveHotspot(0);
    ASSERT_TRUE(handle);
    const CanvasPoint at = workspaceToScreen(*ws, CanvasPoint{handle->x, handle->y});
    QTest::mouseClick(
        canvas, Qt::LeftButton, Qt::NoModifier,
        QPoint(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y))));
    ASSERT_NE(shown(QStringLiteral("input-curve-diagram")), nullptr);
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("input-curve-arc")));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("measure-save")));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        for (const auto& [edge, curve] : ws->document().curves)
            if (edge == "0") return curve.type == "arc";
        return false;
    }));
    // An arc of the same height holds more than the parabola.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return liveText() != parabolic; }));
    const auto number = [](const std::string& text) {
        std::string ascii = bengaliToAsciiDigits(text);
        std::erase(ascii, ',');
        return std::stod(ascii);
    };
    EXPECT_GT(number(liveText()), number(parabolic));
}

// Where side `side`'s length caption is painted, in canvas pixels: the pixel nearest the side's
// midpoint that the measuring tool takes as a tap on that caption.
std::optional<QPoint> sideCaptionPixel(FreeformWorkspace& workspace, int side) {
    const auto& points = workspace.document().points;
    const BoundaryPoint& a = points[static_cast<std::size_t>(side)];
    const BoundaryPoint& b = points[static_cast<std::size_t>(side + 1) % points.size()];
    const CanvasPoint mid =
        workspaceToScreen(workspace, CanvasPoint{(a.x + b.x) / 2, (a.y + b.y) / 2});
    const ViewTransform view = ViewTransform::ofWorkspace(workspace);
    for (int r = 0; r <= 40; ++r) {
        for (int dx = -r; dx <= r; ++dx) {
            for (int dy = -r; dy <= r; ++dy) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                const QPoint pixel(static_cast<int>(std::lround(mid.x)) + dx,
                                   static_cast<int>(std::lround(mid.y)) + dy);
                const CanvasPoint plan =
                    view.toPlan(CanvasPoint{double(pixel.x()), double(pixel.y())});
                if (sideCaptionAt(workspace, PlanePoint{plan.x, plan.y}) == side) return pixel;
            }
        }
    }
    return std::nullopt;
}

// A measured plot brought to a wanted area: back from the result, its first side's caption
// reopens the side, whose dialog previews the area with a changed length and, given the wanted
// area, proposes the least disturbing changes; the proposal taken and saved solves to that area.
TEST_F(FreeformQuadrilateral, IsBroughtToAWantedAreaBySmartRecommendation) {
    ASSERT_NO_FATAL_FAILURE(drawQuadrilateral());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("section-pattern")));
    ASSERT_NO_FATAL_FAILURE(measureNext("54"));
    ASSERT_NO_FATAL_FAILURE(calculate());
    const double before = polygonArea(ws->document().exactPoints);
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("dock-back")));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::inputting; }));
    quillmark::testing::pumpTurns(3);

    const std::optional<QPoint> caption = sideCaptionPixel(*ws, 0);
    ASSERT_TRUE(caption);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, *caption);
    auto* entry = shown<QLineEdit>(QStringLiteral("measure-single"));
    ASSERT_NE(entry, nullptr);

    // The preview of a longer first side.
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("44"));
    // The adjustment's buttons carry their icons: an eye, a flag and a check mark.
    const auto hasIcon = [&](const char* key) {
        auto* button = shown<QPushButton>(QLatin1String(key));
        return button != nullptr && !button->icon().isNull();
    };
    EXPECT_TRUE(hasIcon("measure-preview"));
    EXPECT_TRUE(hasIcon("measure-target-toggle"));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("measure-preview")));
    auto* previewed = shown<QLabel>(QStringLiteral("measure-preview-value"));
    ASSERT_NE(previewed, nullptr);
    EXPECT_FALSE(previewed->text().isEmpty());
    ASSERT_NE(shown(QStringLiteral("measure-preview-difference")), nullptr);

    // Twenty square feet more, asked of the Smart Recommendation.
    const double target = std::round(before) + 20;
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("measure-target-toggle")));
    auto* units = shown<QComboBox>(QStringLiteral("measure-target-unit"));
    ASSERT_NE(units, nullptr);
    units->setFocus();
    QTest::keyClick(units, Qt::Key_Home);
    auto* wanted = shown<QLineEdit>(QStringLiteral("measure-target-value"));
    ASSERT_NE(wanted, nullptr);
    QTest::mouseClick(wanted, Qt::LeftButton);
    QTest::keyClicks(wanted, QString::number(target, 'f', 0));
    EXPECT_TRUE(hasIcon("measure-target-solve"));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("measure-target-solve")));
    QWidget* first = shown(QStringLiteral("measure-target-card-0"));
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());

    // The proposal is either for this side (into its entry) or for another measurement, whose
    // dialog then opens with it (the side's own dialog having closed); saved, it is stored.
    QLineEdit* proposed = nullptr;
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        proposed = nullptr;
        for (QLineEdit* e : framework::findAllByKey<QLineEdit>(screen->window(),
                                                               QStringLiteral("measure-single"))) {
            if (e->isVisible() && e->text() != QStringLiteral("44")) proposed = e;
        }
        return proposed != nullptr;
    }));
    const auto inputsBefore = ws->document().numericInputs;
    QPushButton* save = nullptr;
    for (QPushButton* b :
         framework::findAllByKey<QPushButton>(proposed->window(), QStringLiteral("measure-save"))) {
        if (b->isVisible() && b->window() == proposed->window() &&
            b->parentWidget()->isAncestorOf(proposed))
            save = b;
    }
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return ws->document().numericInputs != inputsBefore; }));
    ASSERT_NO_FATAL_FAILURE(calculate());
    EXPECT_NEAR(polygonArea(ws->document().exactPoints), target, std::max(0.002 * target, 0.25));
}

// By Brahmagupta's rule the four sides are enough once the panel is told no line is wanted; the
// solved plot holds the formula's area and is led into division.
TEST_F(FreeformQuadrilateral, IsMeasuredByItsSidesAloneAndDivided) {
    ASSERT_NO_FATAL_FAILURE(drawQuadrilateral());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("method-brahmagupta")));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("quad-no-lines")));
    ASSERT_NO_FATAL_FAILURE(calculate());
    const double s = (40.0 + 26 + 43 + 30) / 2;
    const double expected = std::sqrt((s - 40) * (s - 26) * (s - 43) * (s - 30));
    EXPECT_NEAR(polygonArea(ws->document().exactPoints), expected, 1e-3);
    EXPECT_EQ(resultAreaText().toStdString(),
              formatLiveArea(ws->settings().measurementLiveAreaUnit, expected, false));

    recordToasts();
    QPushButton* divide = dockMain(QStringLiteral("ভাগবণ্টন"));
    ASSERT_NE(divide, nullptr);
    QTest::mouseClick(divide, Qt::LeftButton);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::partition; }));
    EXPECT_TRUE(toastSeen("ভাগবন্টন মোড চালু হয়েছে!"));
    EXPECT_FALSE(ws->settings().pointsLocked);
}

// Measurements that close no plot are refused with the reason, the plot staying in measuring
// with nothing solved; a corrected angle then solves it.
TEST_F(FreeformQuadrilateral, AnAngleThatClosesNoPlotIsRefused) {
    ASSERT_NO_FATAL_FAILURE(drawQuadrilateral());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("method-angle")));
    auto* pattern = shown<QLabel>(QStringLiteral("pattern-text"));
    ASSERT_NE(pattern, nullptr);
    // The drawn corner nearest a right angle is d's: its sides 43 and 30 cannot open to 175
    // degrees with the other two only 66 together.
    ASSERT_TRUE(pattern->text().startsWith(QStringLiteral("কোণ D")))
        << pattern->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(measureNext("175"));
    recordToasts();
    QPushButton* main = dockMain(QStringLiteral("বিস্তারিত ক্ষেত্রফল"));
    ASSERT_NE(main, nullptr);
    QTest::mouseClick(main, Qt::LeftButton);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        return toastSeen(
            "দেওয়া বাহু ও কোণ/Tie-line দিয়ে closed shape মিলছে না। মাপ যাচাই করুন বা অন্য pattern "
            "নিন।");
    }));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::inputting; }));
    EXPECT_TRUE(ws->document().exactPoints.empty());
    EXPECT_EQ(ws->document().numericInputs.at("angle_3"), 175);

    // The angle badge on the canvas reopens the angle.
    const std::vector<int> badges = MeasureInputHotspots(*ws).angleHotspotVertices();
    ASSERT_EQ(badges, std::vector<int>{3});
    const PlanePoint badge = MeasureInputHotspots(*ws).angleHotspot(3);
    const CanvasPoint at = workspaceToScreen(*ws, CanvasPoint{badge.x, badge.y});
    QTest::mouseClick(
        canvas, Qt::LeftButton, Qt::NoModifier,
        QPoint(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y))));
    auto* entry = shown<QLineEdit>(QStringLiteral("measure-single"));
    ASSERT_NE(entry, nullptr);
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("90"));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("measure-save")));
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return ws->document().numericInputs.at("angle_3") == 90; }));
    ASSERT_NO_FATAL_FAILURE(calculate());
    EXPECT_NEAR(polygonArea(ws->document().exactPoints), areaWithAngleAt(ws->document(), 3, 90),
                1e-3);
}

// By the rule of averages a slanting plot's sides promise more than the solved plot holds: its
// way into division is refused with the difference in shatak, and it stays in the result.
TEST_F(FreeformQuadrilateral, IsNotDividedWhenItsFormulaAreaIsFarFromItsShape) {
    ASSERT_NO_FATAL_FAILURE(drawQuadrilateral({{150, 420}, {550, 420}, {700, 170}, {300, 170}},
                                              {"40", "29", "40", "29"}));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("method-average")));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("quad-no-lines")));
    ASSERT_NO_FATAL_FAILURE(calculate());
    const double formula = (40.0 + 40) / 2 * (29.0 + 29) / 2;
    EXPECT_EQ(resultAreaText().toStdString(),
              formatLiveArea(ws->settings().measurementLiveAreaUnit, formula, false));
    const double shape = polygonArea(ws->document().exactPoints);
    ASSERT_GT(std::abs(formula - shape), 0.02 * formula);

    recordToasts();
    QPushButton* divide = dockMain(QStringLiteral("ভাগবণ্টন"));
    ASSERT_NE(divide, nullptr);
    QTest::mouseClick(divide, Qt::LeftButton);
    char shatak[32];
    std::snprintf(shatak, sizeof shatak, "%.3f", std::abs(formula - shape) / 435.6);
    const std::string message = "সূত্রের ক্ষেত্রফল ও তৈরি boundary-তে " + formatBengaliDigits(shatak) +
                                " শতক পার্থক্য আছে। নির্ভুল ভাগবণ্টনের জন্য কর্ণ বা কোণ দিয়ে shape "
                                "নিশ্চিত করুন।";
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return toastSeen(message); }));
    quillmark::testing::pumpTurns(4);
    EXPECT_EQ(ws->phase(), P::result);
}

// A solved plot switched from diagonals to angles keeps its shape: the angles of the solved
// corners are filled in, and calculated again the plot has the same area.
TEST_F(FreeformQuadrilateral, KeepsItsShapeWhenItsMethodChanges) {
    ASSERT_NO_FATAL_FAILURE(drawQuadrilateral());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("section-pattern")));
    ASSERT_NO_FATAL_FAILURE(measureNext("54"));
    ASSERT_NO_FATAL_FAILURE(calculate());
    const double solved = polygonArea(ws->document().exactPoints);
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("dock-back")));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::inputting; }));
    recordToasts();
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("method-angle")));
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] {
        return toastSeen("বাস্তব shape থেকে নির্ণীত কোণ বসেছে—এখন কোণ দিয়ে এডিট করতে পারবেন।");
    }));
    double angles = 0;
    for (int corner = 0; corner < 4; ++corner)
        angles += ws->document().numericInputs.at("angle_" + std::to_string(corner));
    EXPECT_NEAR(angles, 360, 1e-6);
    ASSERT_NO_FATAL_FAILURE(calculate());
    EXPECT_EQ(ws->document().measurementMethod, std::optional<std::string>("angle"));
    EXPECT_NEAR(polygonArea(ws->document().exactPoints), solved, 1e-3);
}

}  // namespace
}  // namespace quillmark::freeform
namespace quillmark::freeform {
namespace {

// The question how a four-sided plot is worked out is a step of the measuring panel at the foot
// of the page: the panel grows to show it whole (within its share of the window), choices,
// explanation and the option cards, instead of the strip it had for the step before.
TEST_F(FreeformQuadrilateral, TheMethodChoiceShowsWholeAtTheFootOfThePage) {
    ASSERT_NO_FATAL_FAILURE(drawQuadrilateral());
    QPushButton* choose = dockMain(QStringLiteral("হিসাব পদ্ধতি বাছুন"));
    ASSERT_NE(choose, nullptr);
    QTest::mouseClick(choose, Qt::LeftButton);
    QWidget* cards = nullptr;
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return (cards = shown(QStringLiteral("section-manual"))) != nullptr; }));
    quillmark::testing::pumpTurns(20);
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) canvas->window()->grab().save(dir + "/freeform-method-choice.png");
    // The method chips are pills: the chosen one's tint fills its middle, not its corner.
    auto* chip = shown<QPushButton>(QStringLiteral("method-diagonal"));
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(chip->isChecked());
    const QImage chipImage = chip->grab().toImage();
    const QColor tint = chipImage.pixelColor(chipImage.width() / 2, chipImage.height() - 4);
    EXPECT_NE(chipImage.pixelColor(2, 2), tint) << chipImage.width() << "x" << chipImage.height();
    EXPECT_GE(chipImage.height(), 28);
    // Nothing of the step is scrolled out of sight, and the last option card is inside the
    // card's viewport. The panel may build its step again while it settles, so its widgets are
    // looked up anew each turn rather than held from before.
    QWidget* card = nullptr;
    QScrollArea* inner = nullptr;
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        card = shown(QStringLiteral("measurement-card"));
        inner = card != nullptr ? card->findChild<QScrollArea*>() : nullptr;
        return inner != nullptr && inner->verticalScrollBar()->maximum() == 0;
    })) << "the step scrolls in a card " << (card != nullptr ? card->height() : -1) << " high";
    cards = shown(QStringLiteral("section-manual"));
    ASSERT_NE(cards, nullptr);
    const QRect last(cards->mapTo(inner->viewport(), QPoint(0, 0)), cards->size());
    EXPECT_TRUE(inner->viewport()->rect().contains(last)) << last.top() << " " << last.bottom();
    EXPECT_GT(card->height(), 150);
    EXPECT_LE(card->height(), int(std::floor(canvas->window()->height() * 0.42)));
}

}  // namespace
}  // namespace quillmark::freeform

namespace quillmark::freeform {
namespace {

std::string activeToolIdOf(const FreeformWorkspace& workspace) {
    return workspace.activeTool() ? workspace.activeTool()->id(workspace) : std::string("none");
}

std::unique_ptr<FreeformWorkspace> assembledWorkspaceWithSquare() {
    quillmark::testing::ensureApp();
    auto workspace = std::make_unique<FreeformWorkspace>(assembledFreeformGroups(),
                                                         std::make_shared<MemoryProjectStore>(),
                                                         quillmark::testing::fastOptions());
    workspace->loadDocument(readProjectDocument(Json::parse(R"({
        "workflowState": "DRAWING",
        "points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10},{"x":0,"y":10}]})")));
    return workspace;
}

}  // namespace

// The tool the canvas has after a phase change: a CAD command ends with the phase it was started
// in and the new phase's own tool takes over; the result phase is annotation editing.
TEST(FreeformDividerTools, APhaseChangeHandsTheCanvasToThePhasesTool) {
    struct Case {
        const char* name;
        P from;
        const char* fromTool;  // started as a CAD command when it is one
        P to;
        const char* expected;
    };
    const Case cases[] = {
        {"draw into result", P::drawing, "draw", P::result, "annot-edit"},
        {"draw into inputting", P::drawing, "draw", P::inputting, "measure-input"},
        {"line into inputting", P::drawing, "cad-line", P::inputting, "measure-input"},
        {"dimension into result", P::drawing, "dimension", P::result, "annot-edit"},
        {"line from inputting into drawing", P::inputting, "cad-line", P::drawing, "draw"},
        {"line from partition into result", P::partition, "cad-line", P::result, "annot-edit"},
        {"annotation editing into drawing", P::result, "annot-edit", P::drawing, "draw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto workspace = assembledWorkspaceWithSquare();
        FreeformWorkspace& ws = *workspace;
        ws.setPhase(c.from);
        if (FreeformWorkspace::isCadTool(c.fromTool)) {
            ws.setToolMode(ws.defaultToolForPhase(c.from).value_or("partition"));
            if (std::string(c.fromTool) == "cad-line") {
                startCadLine(ws);
            } else {
                ws.startCadTool(c.fromTool);
            }
        } else {
            ws.setToolMode(std::string(c.fromTool));
        }
        ASSERT_EQ(activeToolIdOf(ws), c.fromTool);
        ws.setPhase(c.to);
        EXPECT_EQ(activeToolIdOf(ws), c.expected);
        EXPECT_FALSE(ws.rememberedReturnTool().has_value()) << "the return tool was kept";
        EXPECT_EQ(lineCommandState(ws), nullptr) << "the line command outlived its phase";
        ws.dispose();
    }
    // Ended in its own phase, a line returns to the tool it was started from.
    auto workspace = assembledWorkspaceWithSquare();
    workspace->setPhase(P::partition);
    workspace->setToolMode(std::string("partition"));
    startCadLine(*workspace);
    endLineCommand(*workspace);
    EXPECT_EQ(activeToolIdOf(*workspace), "partition");
    workspace->dispose();
}

// Entering the drawing phase of a project traced over its mouza map goes back to tracing, unless
// a calibration of the map is running.
TEST(FreeformDividerTools, EnteringDrawingInTraceModeStartsTracing) {
    for (const bool calibrating : {false, true}) {
        SCOPED_TRACE(calibrating ? "calibrating" : "not calibrating");
        auto workspace = assembledWorkspaceWithSquare();
        FreeformWorkspace& ws = *workspace;
        ws.setPhase(P::inputting);
        ws.applyChange([](ProjectDocument& d) { d.mouzaTraceMode = true; });
        if (calibrating) mapUnderlayOf(ws).calibration = MapCalibrationRun{};
        ws.setPhase(P::drawing);
        EXPECT_EQ(activeToolIdOf(ws), calibrating ? "draw" : "mouza-trace");
        ws.dispose();
    }
}

// A project opened in its result phase is in annotation editing at once; one opened in drawing
// has the drawing tool. What the text selection and the CAD commands held is dropped.
TEST(FreeformDividerTools, ALoadedProjectStartsWithItsPhasesTool) {
    const struct {
        const char* state;
        const char* expected;
    } cases[] = {{"RESULT", "annot-edit"}, {"DRAWING", "draw"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        auto workspace = assembledWorkspaceWithSquare();
        FreeformWorkspace& ws = *workspace;
        startCadLine(ws);
        workspaceUiStateOf(ws).selectedTextIds = {"TXT_a"};
        workspaceUiStateOf(ws).primaryTextId = "TXT_a";
        Json stored = Json::parse(R"({
            "points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10}],
            "exactPoints": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10}]})");
        stored["workflowState"] = c.state;
        ws.loadDocument(readProjectDocument(stored));
        EXPECT_EQ(activeToolIdOf(ws), c.expected);
        EXPECT_EQ(lineCommandState(ws), nullptr);
        EXPECT_TRUE(workspaceUiStateOf(ws).selectedTextIds.empty());
        EXPECT_FALSE(workspaceUiStateOf(ws).primaryTextId.has_value());
        EXPECT_FALSE(ws.rememberedReturnTool().has_value());
        ws.dispose();
    }
}

// Back at the start page a plan rotation in progress is dropped with the bars.
TEST(FreeformDividerTools, BackAtTheStartARotationInProgressIsDropped) {
    auto workspace = assembledWorkspaceWithSquare();
    FreeformWorkspace& ws = *workspace;
    startPlanRotation(ws);
    ASSERT_TRUE(planRotationAngle(ws).has_value());
    ws.setPhase(P::start);
    EXPECT_FALSE(planRotationAngle(ws).has_value());
    ws.dispose();
}

}  // namespace quillmark::freeform

namespace quillmark::freeform {

// A project loaded while the diagonal view runs and a road is being entered ends both: what the
// division and road tools held belonged to the project before. The status card stays as the user
// left it.
TEST(FreeformDividerTools, ALoadEndsTheDivisionAndRoadToolsPendingWork) {
    auto workspace = assembledWorkspaceWithSquare();
    FreeformWorkspace& ws = *workspace;
    const Json divided = Json::parse(R"({
        "workflowState": "PARTITION",
        "exactPoints": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10},{"x":0,"y":10}],
        "points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10},{"x":0,"y":10}],
        "subPlots": [{"id": "a", "points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10},
                                            {"x":0,"y":10}]}]})");
    ws.loadDocument(readProjectDocument(divided));
    ASSERT_EQ(ws.phase(), P::partition);
    ws.setActiveSubPlotIdx(0);
    toggleDiagonalTool(ws);
    ASSERT_TRUE(partitionPhaseStateOf(ws).diagonalEdit.has_value());
    partitionPhaseStateOf(ws).statusShown = false;
    partitionGroupStateOf(ws).labelMovePlot = 0;
    roadGroupStateOf(ws).current = RoadEntry{"path", true};
    roadGroupStateOf(ws).roadReference = "a";
    roadToolStateOf(ws).penSession = RoadPenSession{};
    roadToolStateOf(ws).rememberedTool = "partition";

    ws.loadDocument(readProjectDocument(divided));
    EXPECT_FALSE(partitionPhaseStateOf(ws).diagonalEdit.has_value()) << "the diagonal view runs";
    EXPECT_FALSE(partitionGroupStateOf(ws).labelMovePlot.has_value());
    EXPECT_FALSE(partitionPhaseStateOf(ws).statusShown) << "the status card was reopened";
    EXPECT_FALSE(roadGroupStateOf(ws).current.has_value()) << "the road entry outlived its project";
    EXPECT_FALSE(roadGroupStateOf(ws).roadReference.has_value());
    EXPECT_FALSE(roadToolStateOf(ws).penSession.has_value()) << "a road pen outlived its project";
    EXPECT_FALSE(roadToolStateOf(ws).rememberedTool.has_value());
    ws.dispose();
}

}  // namespace quillmark::freeform

namespace quillmark::freeform {

// A road that becomes the active item while plots are chosen with the division tool is taken up
// for editing once the notification is over; with another division tool nothing changes.
TEST(FreeformDividerTools, ARoadMadeActiveWhileChoosingPlotsOpensForEditing) {
    for (const char* tool : {"partition", "partition-point"}) {
        SCOPED_TRACE(tool);
        auto workspace = assembledWorkspaceWithSquare();
        FreeformWorkspace& ws = *workspace;
        ws.loadDocument(readProjectDocument(Json::parse(R"({
            "workflowState": "PARTITION",
            "exactPoints": [{"x":0,"y":0},{"x":20,"y":0},{"x":20,"y":10},{"x":0,"y":10}],
            "points": [{"x":0,"y":0},{"x":20,"y":0},{"x":20,"y":10},{"x":0,"y":10}],
            "subPlots": [
                {"id": "a", "points": [{"x":0,"y":0},{"x":8,"y":0},{"x":8,"y":10},{"x":0,"y":10}]},
                {"id": "r", "isRoad": true,
                 "points": [{"x":8,"y":0},{"x":12,"y":0},{"x":12,"y":10},{"x":8,"y":10}]}]})")));
        ASSERT_EQ(ws.phase(), P::partition);
        ws.setToolMode(std::string(tool));
        ws.setActiveSubPlotIdx(1);
        ws.notifyListeners();
        EXPECT_EQ(activeToolIdOf(ws), tool) << "the switch came inside the notification";
        quillmark::testing::pumpTurns(3);
        const bool follows = std::string(tool) == "partition";
        EXPECT_EQ(activeToolIdOf(ws), follows ? "road-edit" : tool);
        EXPECT_EQ(ws.selection().kind, follows ? "road" : "none");
        if (follows) {
            EXPECT_EQ(ws.selection().index, 1);
            EXPECT_EQ(ws.activeSubPlotIdx(), 1);
        }
        ws.dispose();
    }
}

}  // namespace quillmark::freeform
