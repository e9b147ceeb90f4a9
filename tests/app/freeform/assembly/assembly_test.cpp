// The whole Freeform divider as the launcher opens it: every feature installed once into its
// groups, a plot drawn by mouse clicks on the canvas, closed on its first point, given a dag
// number in the dialog that follows, and painted on the canvas.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <set>

#include "framework/keys.h"
#include "freeform/assembly/freeform_assembly.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/frame/freeform_page.h"
#include "freeform/frame/freeform_workspace_frame.h"
#include "freeform/store/project_store.h"
#include "freeform/survey/survey_point_file.h"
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
         {"drawing.finishPolyline", "drawing.editShape", "partition.openAuto", "settings.open",
          "measurement.openUnitSheet", "survey.openPreview"}) {
        EXPECT_TRUE(workspace.hasCommand(command)) << command;
    }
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
};

TEST_F(FreeformDividerUse, APlotDrawnWithTheMouseIsClosedNamedAndPainted) {
    auto store = std::make_shared<MemoryProjectStore>();
    FreeformOpeningServices services;
    services.openStore = [store] {
        return framework::readyFuture(std::shared_ptr<ProjectStore>(store));
    };
    services.buildGroups = [] { return assembledFreeformGroups(); };
    services.options = testing::fastOptions();
    installFreeformPage(services);

    // The page sits under a navigator, as in the program, so its dialogs have a place to open.
    QPointer<FreeformScreen> screen = place(new FreeformScreen(), QRect(0, 0, 1100, 760));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return screen->prepared(); }));
    quillmark::testing::pumpTurns(3);
    auto* frame =
        screen->findChild<FreeformWorkspaceFrame*>(QStringLiteral("freeform-workspace-frame"));
    ASSERT_NE(frame, nullptr);
    FreeformWorkspace& ws = frame->workspace();
    ws.setPhase(P::drawing);
    quillmark::testing::pumpTurns(3);
    ASSERT_NE(ws.activeTool(), nullptr);
    ASSERT_EQ(ws.activeTool()->id(), "draw");
    auto* canvas = screen->findChild<FreeformCanvasWidget*>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_GT(canvas->width(), 500);
    ASSERT_GT(canvas->height(), 400);

    const QPoint corners[] = {{150, 150}, {450, 150}, {450, 350}, {150, 350}};
    for (const QPoint& corner : corners) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corner);
        quillmark::testing::pumpTurns(2);
    }
    ASSERT_EQ(ws.document().points.size(), 4u);
    // The corners land where they were clicked, in plan units.
    const double zoom = ws.zoom();
    EXPECT_NEAR(ws.document().points[1].x - ws.document().points[0].x, 300 / zoom, 1e-6);
    EXPECT_NEAR(ws.document().points[2].y - ws.document().points[1].y, 200 / zoom, 1e-6);

    // A click on the first corner closes the outline and asks for the dag number.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corners[0] + QPoint(2, 1));
    QLineEdit* field = nullptr;
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return (field = findAnywhere<QLineEdit>(QStringLiteral("dag-text"))) != nullptr; }));
    EXPECT_EQ(ws.document().points.size(), 4u);
    EXPECT_EQ(ws.document().polylineCommandActive, std::optional<bool>(false));
    field->setText(QStringLiteral(" ৫৭ "));
    auto* save = findAnywhere<QPushButton>(QStringLiteral("dag-save"));
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_TRUE(
        quillmark::testing::pumpUntil([&] { return ws.document().mainPlotDagNumber == "৫৭"; }));

    // The outline is on the canvas: the middle of the top side is not the canvas background.
    quillmark::testing::pumpTurns(3);
    const QImage image = canvas->grab().toImage();
    const QColor background = image.pixelColor(20, canvas->height() - 20);
    bool sideDrawn = false;
    for (int dy = -3; dy <= 3 && !sideDrawn; ++dy) {
        sideDrawn = image.pixelColor(300, 150 + dy) != background;
    }
    EXPECT_TRUE(sideDrawn);
    // QM_ASSEMBLY_SHOT=<file.png> keeps a picture of the page for a look by eye.
    if (const QByteArray shot = qgetenv("QM_ASSEMBLY_SHOT"); !shot.isEmpty())
        screen->grab().save(QString::fromLocal8Bit(shot));

    delete screen.data();
    setFreeformWorkspacePreparer({});
}

}  // namespace
}  // namespace quillmark::freeform
