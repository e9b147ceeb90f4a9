// The Rescaler's save-image action: the upload guard, the choice dialog, the whole image written
// as a PNG that pngcheck accepts, and a selected part exported from the part bar.
#include "tools/rescaler/rescaler_export.h"

#include <QComboBox>
#include <QLabel>

#include "tests/app/tools/rescaler/rescaler_fixture.h"
#include "tests/app/tools/sheet_common/export_test_support.h"
#include "tools/sheet_common/sheet_export_flow.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;
using export_testing::FakeNative;
using export_testing::quoted;
using export_testing::runTool;
using export_testing::solidImage;
using export_testing::ToolRun;
using export_testing::writeAll;

class RescalerExportTest : public RescalerFixture {
  protected:
    RescalerState& openWithExport() {
        RescalerOptions o = options();
        o.prepareExport = [this](SheetExportRun& run) {
            run.call = tiles.call();
            run.folder = dir.path().toStdString();
            run.watermarkText = QStringLiteral("example.org");
            run.promptName = [this](QWidget*, const QString&, const QString& initial) {
                offered.push_back(initial.toStdString());
                return framework::readyFuture(std::optional<std::string>("নকশা"));
            };
            run.save = [this](std::vector<std::uint8_t> bytes, std::string name, std::string) {
                savedBytes = std::move(bytes);
                savedName = name;
                return framework::readyFuture(name);
            };
        };
        screen = place(new RescalerScreen(o), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->rescalerState();
        EXPECT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
        pumpTurns();
        return *state;
    }
    // Map 1 loaded (200 × 100, red, 300 DPI, its own colours) with image pixels as world points.
    RescalerState& loaded() {
        RescalerState& s = openWithExport();
        load(1, "base.png", 1);
        tiles.images["src-1"] = solidImage(200, 100, Qt::red);
        s.updateProject([](SheetProject& p) {
            SheetLayer& m = *p.findSheet(1);
            m.center = {100, 50};
            m.scale = 1;
            m.rotation = 0;
            m.recolor = false;
            m.dpi = 300;
            m.inchPerMile = 16;
            p.zoom = 1;
            p.pan = {0, 0};
        });
        pumpTurns();
        return s;
    }
    // Chooses PNG in the open options dialog and saves, then waits for the saved file.
    void savePng() {
        auto* png = waitForDialogControl<QPushButton>("sheet-export-format-png");
        ASSERT_NE(png, nullptr);
        QTest::mouseClick(png, Qt::LeftButton);
        pumpTurns();
        press("sheet-export-confirm");
        ASSERT_TRUE(pumpUntil([&] { return !savedBytes.empty(); }, 20000));
        pumpTurns();
    }
    ToolRun pngcheck() {
        const std::string path = dir.filePath("saved.png").toStdString();
        writeAll(path, savedBytes);
        return runTool("pngcheck -v " + quoted(path));
    }

    FakeNative tiles;
    QTemporaryDir dir;
    std::vector<std::string> offered;
    std::vector<std::uint8_t> savedBytes;
    std::string savedName;
};

TEST_F(RescalerExportTest, WithoutALoadedMapOnlyTheUploadMessageShows) {
    RescalerState& s = openWithExport();
    s.saveImage();
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("দয়া করে আগে ম্যাপ আপলোড করুন।"));
    press("sheet-message-ok");
    EXPECT_TRUE(offered.empty());
}

TEST_F(RescalerExportTest, TheWholeImageIsSavedAsAPngThatPngcheckAccepts) {
    RescalerState& s = loaded();
    s.saveImage();
    ASSERT_NE(waitForDialogControl<QWidget>("export-choice-full"), nullptr);
    press("export-choice-full");
    savePng();
    ASSERT_EQ(offered, (std::vector<std::string>{"Quillmark_Rescaler_Map"}));
    EXPECT_EQ(savedName, "নকশা.png");
    const ToolRun check = pngcheck();
    EXPECT_EQ(check.status, 0) << check.output;
    const QImage image = QImage::fromData(savedBytes.data(), static_cast<int>(savedBytes.size()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(200, 100));  // the map at its source resolution
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::red));
    EXPECT_EQ(s.tool(), RescTool::move);
}

TEST_F(RescalerExportTest, ASelectedPartIsChosenOnTheCanvasAndSaved) {
    RescalerState& s = loaded();
    s.saveImage();
    press("export-choice-part");
    EXPECT_EQ(s.tool(), RescTool::exportCrop);
    EXPECT_EQ(s.pendingExportFlow(), RescExportFlow::partialSave);
    // Confirming before a rectangle is drawn only tells so.
    auto* confirm =
        framework::findByKey<QPushButton>(screen, QStringLiteral("resc-bar-part-confirm"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("আগে Crop শুরু করে একটি অংশ নির্বাচন করুন।"));
    press("sheet-message-ok");

    s.onDragStart({20, 10}, 1);
    s.onDragUpdate({120, 60}, 1);
    s.onDragEnd();
    pumpTurns();
    ASSERT_TRUE(s.exportCropRect());
    confirm = framework::findByKey<QPushButton>(screen, QStringLiteral("resc-bar-part-confirm"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    savePng();
    ASSERT_EQ(offered, (std::vector<std::string>{"Quillmark_Selected_Map"}));
    EXPECT_EQ(pngcheck().status, 0);
    const QImage image = QImage::fromData(savedBytes.data(), static_cast<int>(savedBytes.size()));
    EXPECT_EQ(image.size(), QSize(100, 50));
    // The finished export ends the part selection.
    EXPECT_EQ(s.tool(), RescTool::move);
    EXPECT_FALSE(s.pendingExportFlow());
    EXPECT_FALSE(s.exportCropRect());
}

TEST_F(RescalerExportTest, TheSelectBarSavesTheRectangleQuicklyInItsFormat) {
    RescalerState& s = loaded();
    s.chooseTool(RescTool::select);
    s.onDragStart({0, 0}, 1);
    s.onDragUpdate({50, 40}, 1);
    s.onDragEnd();
    pumpTurns();
    auto* save = framework::findByKey<QPushButton>(screen, QStringLiteral("resc-bar-save-png"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !savedBytes.empty(); }, 20000));
    pumpTurns();
    EXPECT_EQ(offered, (std::vector<std::string>{"Quillmark_Selected_Map"}));
    EXPECT_EQ(savedName, "নকশা.png");
    EXPECT_EQ(pngcheck().status, 0);
    const QImage image = QImage::fromData(savedBytes.data(), static_cast<int>(savedBytes.size()));
    EXPECT_EQ(image.size(), QSize(50, 40));
    EXPECT_FALSE(s.exportCropRect());
    EXPECT_EQ(s.tool(), RescTool::move);
}

}  // namespace
}  // namespace quillmark::sheets
