// The whole Freeform divider as the launcher opens it: every feature installed once into its
// groups, a plot drawn by mouse clicks on the canvas, closed on its first point, given a dag
// number in the dialog that follows, and painted on the canvas.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <set>
#include <vector>

#include "framework/keys.h"
#include "freeform/assembly/freeform_assembly.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/frame/freeform_page.h"
#include "freeform/frame/freeform_workspace_frame.h"
#include "freeform/panel/measuring_panel.h"
#include "freeform/store/project_store.h"
#include "freeform/survey/survey_point_file.h"
#include "freeform/wizard/step_bar.h"
#include "shell/launcher/freeform_screen.h"
#include "storage/handoffs/external_file_router.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

using P = FreeformWorkflow;

template <typename T>
T* findAnywhere(const QString& key) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (top->objectName() == key) {
            if (auto* hit = qobject_cast<T*>(top)) return hit;
        }
        if (auto* hit = framework::findByKey<T>(top, key)) return hit;
    }
    return nullptr;
}

TEST(FreeformDivider, EveryFeatureInstallsOnceIntoTheGroups) {
    quillmark::testing::ensureApp();
    const CommandGroupList groups = assembledFreeformGroups();
    FreeformWorkspace workspace(groups, std::make_shared<MemoryProjectStore>(),
                                testing::fastOptions());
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
    for (const char* command :
         {"start.createProject", "drawing.finishPolyline", "drawing.editShape",
          "partition.openAuto", "settings.open",
          "measurement.openUnitSheet", "survey.openPreview"}) {
        EXPECT_TRUE(workspace.hasCommand(command)) << command;
    }
    // The bottom dock has an offer in the drawing phase, and the mouza map's offer wins over it
    // while a mouza plot is traced.
    workspace.setPhase(P::drawing);
    const std::optional<StepBar> drawing = chooseStepBar(workspace);
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->mainLabel, "পরিমাপ দিন");
    workspace.applyChange([](ProjectDocument& d) { d.mouzaTraceMode = true; }, false);
    const std::optional<StepBar> mouza = chooseStepBar(workspace);
    ASSERT_TRUE(mouza);
    EXPECT_EQ(mouza->mainLabel, "ভাগবণ্টন");
    EXPECT_TRUE(mouza->mainActive());
    workspace.dispose();
}

TEST(FreeformDivider, TheViewFitsTheBoundaryWithItsCurvedSides) {
    quillmark::testing::ensureApp();
    FreeformWorkspace workspace(assembledFreeformGroups(), std::make_shared<MemoryProjectStore>(),
                                testing::fastOptions());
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

class FreeformDividerUse : public quillmark::testing::KitFixture {
  protected:
    void SetUp() override {
        width = 1100;
        height = 760;
        KitFixture::SetUp();
    }
    void TearDown() override {
        delete screen.data();
        setFreeformWorkspacePreparer({});
        KitFixture::TearDown();
    }

    // The launcher's Freeform page as the program installs it, over a memory store, in the
    // drawing phase with the pen.
    void openPage() {
        installFreeformDivider();
        FreeformOpeningServices services;
        services.openStore = [store = store] {
            return framework::readyFuture(std::shared_ptr<ProjectStore>(store));
        };
        services.buildGroups = [] { return assembledFreeformGroups(); };
        services.options = testing::fastOptions();
        installFreeformPage(services);

        // The page sits under a navigator, as in the program, so its dialogs have a place to open.
        screen = place(new FreeformScreen(), QRect(0, 0, 1100, 760));
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return screen->prepared(); }));
        quillmark::testing::pumpTurns(3);
        auto* frame =
            screen->findChild<FreeformWorkspaceFrame*>(QStringLiteral("freeform-workspace-frame"));
        ASSERT_NE(frame, nullptr);
        ws = &frame->workspace();
        ws->setPhase(P::drawing);
        quillmark::testing::pumpTurns(3);
        ASSERT_NE(ws->activeTool(), nullptr);
        ASSERT_EQ(ws->activeTool()->id(), "draw");
        canvas = screen->findChild<FreeformCanvasWidget*>();
        ASSERT_NE(canvas, nullptr);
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
            return (field = findAnywhere<QLineEdit>(QStringLiteral("dag-text"))) != nullptr;
        }));
        EXPECT_EQ(ws->document().points.size(), corners.size());
        EXPECT_EQ(ws->document().polylineCommandActive, std::optional<bool>(false));
        field->setText(QStringLiteral(" ") + dag + QStringLiteral(" "));
        auto* save = findAnywhere<QPushButton>(QStringLiteral("dag-save"));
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
                           << (main ? main->text().toStdString() : std::string("nothing"))
                           << ")";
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
            return (feet = findAnywhere<QPushButton>(QStringLiteral("measurement-unit-ft"))) !=
                   nullptr;
        }));
        QTest::mouseClick(feet, Qt::LeftButton);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::inputting; }));
        EXPECT_EQ(ws->document().inputUnit, std::optional<std::string>("ft"));
    }

    // "পরিমাপ দিন..." in the dock asks for the next measurement; `value` is typed and saved.
    void measureNext(const char* value) {
        QPushButton* measure = dockMain(QStringLiteral("পরিমাপ দিন..."));
        ASSERT_NE(measure, nullptr);
        QTest::mouseClick(measure, Qt::LeftButton);
        QLineEdit* field = nullptr;
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
            return (field = findAnywhere<QLineEdit>(QStringLiteral("measure-single"))) != nullptr;
        }));
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(value));
        auto* save = findAnywhere<QPushButton>(QStringLiteral("measure-save"));
        ASSERT_NE(save, nullptr);
        const std::int64_t revision = ws->revision();
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] { return findAnywhere<QLineEdit>(QStringLiteral("measure-single")) == nullptr; }));
        // A prompt closed before its opening transition ran is gone at once, while its answer
        // still travels to the document: wait for it before the next step is asked for.
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->revision() != revision; }));
    }

    std::shared_ptr<MemoryProjectStore> store = std::make_shared<MemoryProjectStore>();
    QPointer<FreeformScreen> screen;
    FreeformWorkspace* ws = nullptr;
    FreeformCanvasWidget* canvas = nullptr;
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

// A 30-40-50 triangle drawn by hand gets its area: the dock asks for each side in turn, then
// calculates, and the solved corners enclose 600 square feet.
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

}  // namespace
}  // namespace quillmark::freeform
