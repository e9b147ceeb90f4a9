// A selected part of the Rescaler handed to Print Desk: from the select bar (the store variant
// with its toast) and from the part selection of the export choice (straight, without options).
#include <QImage>

#include "tests/app/tools/rescaler/rescaler_fixture.h"
#include "tests/app/tools/sheet_common/export_test_support.h"
#include "tools/sheet_common/sheet_export_flow.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;
using export_testing::FakeNative;
using export_testing::solidImage;

// Runs the export on fake image tiles and records what would go to Print Desk instead of opening
// it. Each test calls loaded() first, which builds the screen with these hooks and one map whose
// world units equal screen pixels.
class RescalerPrintDeskTest : public RescalerFixture {
  protected:
    // Builds the screen itself instead of calling openScreen(), because the two hooks must be in
    // the options before the screen is constructed.
    RescalerState& loaded() {
        RescalerOptions o = options();
        // Sends the export's native calls to the fake and its output into the temporary folder.
        o.prepareExport = [this](SheetExportRun& run) {
            run.call = tiles.call();
            run.folder = dir.path().toStdString();
        };
        // Both lists are filled in the same call, so a test that has waited for a handoff can read
        // its slug at once. The ready future lets the flow go on immediately.
        o.openPrintDesk = [this](QWidget*, nlohmann::ordered_json handoff, std::string slug) {
            handoffs.push_back(std::move(handoff));
            slugs.push_back(std::move(slug));
            return framework::readyFuture();
        };
        screen = place(new RescalerScreen(o), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->rescalerState();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
        load(1, "base.png", 1);
        tiles.images["src-1"] = solidImage(200, 100, Qt::red);
        state->updateProject([](SheetProject& p) {
            SheetLayer& m = *p.findSheet(1);
            // Half of the 200 by 100 image, which puts its top left corner on the origin. With
            // zoom 1 and no pan, a drag from (20, 10) to (60, 50) then covers 40 by 40 world
            // units.
            m.center = {100, 50};
            m.scale = 1;
            m.rotation = 0;
            m.recolor = false;
            // This DPI and the inches per mile below are the values that the handoff document must
            // repeat.
            m.dpi = 200;
            m.inchPerMile = 16;
            p.zoom = 1;
            p.pan = {0, 0};
        });
        pumpTurns();
        return *state;
    }
    void dragRect(QPointF from, QPointF to) {
        state->onDragStart(from, 1);
        state->onDragUpdate(to, 1);
        state->onDragEnd();
        pumpTurns();
    }
    // A missing button ends this helper and not the test, so the key is printed to show which
    // click failed.
    void click(const char* key) {
        auto* b = framework::findByKey<QPushButton>(screen, QString::fromUtf8(key));
        ASSERT_NE(b, nullptr) << key;
        QTest::mouseClick(b, Qt::LeftButton);
        pumpTurns();
    }

    // The folder and the files exported into it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    FakeNative tiles;
    std::vector<nlohmann::ordered_json> handoffs;
    std::vector<std::string> slugs;
};

TEST_F(RescalerPrintDeskTest, TheSelectBarStoresThePartWithTheRescalersOwnSourceAndSlug) {
    RescalerState& s = loaded();
    s.chooseTool(RescTool::select);
    pumpTurns();
    dragRect({20, 10}, {60, 50});
    // The bar's store button works on this rectangle, so the test stops here if the drag left
    // none.
    ASSERT_TRUE(s.exportCropRect());
    click("resc-bar-desk-store");
    ASSERT_TRUE(pumpUntil([&] { return !handoffs.empty(); }, 20000));
    pumpTurns();
    const nlohmann::ordered_json& doc = handoffs[0];
    EXPECT_EQ(slugs, (std::vector<std::string>{"comparative-rescaler"}));
    EXPECT_EQ(doc["source"], "rescaler");
    EXPECT_EQ(doc["physicalScale"]["sourceDpi"], 200.0);
    EXPECT_EQ(doc["map"]["inPerMile"], 16.0);
    // 40 world units at 200 units per inch and 200 DPI.
    EXPECT_EQ(doc["drawing"]["W"], 40);
    EXPECT_EQ(doc["drawing"]["H"], 40);
    bool toasted = false;
    // The toast may come some turns after the handoff, so the test pumps until it shows instead of
    // looking once.
    pumpUntil([&] { return (toasted = host->currentBar() != nullptr); });
    EXPECT_TRUE(toasted);
    // Storing ends the selection: the rectangle is dropped and the tool goes back to move.
    EXPECT_FALSE(s.exportCropRect());
    EXPECT_EQ(s.tool(), RescTool::move);
}

TEST_F(RescalerPrintDeskTest, APartChosenForPrintingGoesStraightToPrintDesk) {
    RescalerState& s = loaded();
    s.saveImage();
    auto* card = waitForDialogControl<QPushButton>("export-choice-print-part");
    ASSERT_NE(card, nullptr);
    press("export-choice-print-part");
    // The card opens no Print Desk yet. It switches to the crop tool and remembers the chosen
    // flow, which the confirm button later carries out on the drawn part.
    ASSERT_EQ(s.tool(), RescTool::exportCrop);
    EXPECT_EQ(s.pendingExportFlow(), RescExportFlow::partialPrint);
    dragRect({20, 10}, {60, 50});
    click("resc-bar-part-confirm");
    ASSERT_TRUE(pumpUntil([&] { return !handoffs.empty(); }, 20000));
    pumpTurns();
    EXPECT_EQ(host->currentBar(), nullptr);  // no toast
    // The remembered flow must be cleared once it is done, or it would still be pending for a
    // later crop.
    EXPECT_FALSE(s.pendingExportFlow());
    EXPECT_EQ(s.tool(), RescTool::move);
}

}  // namespace
}  // namespace quillmark::sheets
