// A selected area of Map Splice handed to Print Desk (its JPEG, size and scale, the toast of the
// store variant, the selection ended), the guards before it, the quick saves of the selection and
// the part selection of an export.
#include <QImage>

#include "map_splice_rest_fixture.h"
#include "tests/app/tools/sheet_common/export_test_support.h"
#include "tools/sheet_common/map_splice_print_handoff.h"
#include "tools/sheet_common/sheet_export_flow.h"
#include "tools/sheet_common/sheet_export_plan.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;
using export_testing::FakeNative;
using export_testing::solidImage;

// Runs a dragged area of a real Map Splice screen through the export and hand-off code, with the
// outer ends replaced by recorders. loaded() has to come first in a test, because it creates the
// screen and the workspace that select() and the clicks act on. A render takes its pixels from the
// tile images, and the result then lands in the hand-off list or in the saved bytes. The tests
// read those records back and check what the run left of the selection, the tool and the toast.
class MapSplicePrintDeskTest : public MapSpliceRestFixture {
  protected:
    // Builds the screen with its own options instead of using the base fixture's workspace(),
    // since the callbacks have to be in the options before the screen exists.
    SpliceWorkspace& loaded() {
        MapSpliceOptions o = options();
        o.prepareExport = [this](SheetExportRun& run) {
            run.call = tiles.call();
            run.folder = dir.path().toStdString();
            // The name prompt answers at once with typedName and records the name it was offered,
            // so no dialog has to be driven.
            run.promptName = [this](QWidget*, const QString&, const QString& initial) {
                offered.push_back(initial.toStdString());
                return framework::readyFuture(std::optional<std::string>(typedName));
            };
            // Keeps the bytes and the full file name in memory; nothing is written to disk by this
            // callback.
            run.save = [this](std::vector<std::uint8_t> bytes, std::string name, std::string) {
                savedBytes = std::move(bytes);
                savedName = name;
                return framework::readyFuture(name);
            };
        };
        // Stands in for the opening of Print Desk: a hand-off counts as sent once it is in this
        // list.
        o.openPrintDesk = [this](QWidget*, nlohmann::ordered_json handoff, std::string slug) {
            handoffs.push_back(std::move(handoff));
            slugs.push_back(std::move(slug));
            return framework::readyFuture();
        };
        screen = place(new MapSpliceScreen(o), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->spliceState();
        // EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a
        // value. The project is opened only after the autosave is ready.
        EXPECT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
        state->openSpliceProject(newSpliceProject());
        pumpTurns();
        load(1, "one.png", 1);
        load(2, "two.png", 2);
        // Different plain colours on sheets that lie exactly on each other: any blue in a result
        // would show that the hidden sheet was drawn.
        tiles.images["src-1"] = solidImage(200, 100, Qt::red);
        tiles.images["src-2"] = solidImage(200, 100, Qt::blue);
        state->updateProject([](SpliceProject& p) {
            for (SpliceSheetLayer& sheet : p.maps) {
                // Centre (100, 50) at scale 1 puts a 200 × 100 image's corner at world (0, 0), and
                // with zoom 1 and no pan a screen point is the same image pixel.
                sheet.center = {100, 50};
                sheet.scale = 1;
                sheet.rotation = 0;
                // Recolouring would change the pure red that the pixel checks look for.
                sheet.recolor = false;
                sheet.dpi = 300;
                sheet.visible = sheet.id == 1;
            }
            p.findSheet(1)->inchPerMile = 16;
            p.zoom = 1;
            p.pan = {0, 0};
        });
        pumpTurns();
        return *state;
    }
    // Drags with the select tool, so the corners are screen points, equal here to world points.
    void select(SheetPoint from, SheetPoint to) {
        click("splice-rail-select");
        drag({from, to});
        ASSERT_TRUE(state->selectionRect());
    }

    QTemporaryDir dir;
    FakeNative tiles;
    // Read each time the prompt runs, so a test can change it between two saves.
    std::string typedName = "নকশা";
    std::vector<std::string> offered;
    std::vector<std::uint8_t> savedBytes;
    std::string savedName;
    std::vector<nlohmann::ordered_json> handoffs;
    std::vector<std::string> slugs;
};

TEST_F(MapSplicePrintDeskTest, TheStoredAreaArrivesAsATrueScaleJpegAndEndsTheSelection) {
    SpliceWorkspace& s = loaded();
    select({20, 10}, {50, 50});
    // A copy, since the finished hand-off clears the selection while the expected plan below still
    // needs the rectangle.
    const SheetRect rect = *s.selectionRect();
    click("splice-area-desk-store");
    ASSERT_TRUE(pumpUntil([&] { return !handoffs.empty(); }, 20000));
    pumpTurns();
    EXPECT_TRUE(toastLabels().contains(u("প্রিন্ট ডেস্কতে সেভ সম্পন্ন!")));
    EXPECT_EQ(slugs, (std::vector<std::string>{"map-splice"}));

    const nlohmann::ordered_json& doc = handoffs[0];
    // Plans the same area with the same format and pixel budget as a reference for the document's
    // numbers.
    const SheetExportPlan plan = planSheetExport(s.project(), rect, "jpg", kPrintDeskPixelBudget);
    EXPECT_EQ(doc["source"], "map_splice");
    EXPECT_EQ(doc["drawing"]["W"], plan.width);
    EXPECT_EQ(doc["drawing"]["H"], plan.height);
    // From x 20 to 50 is 30 world units, one source pixel each at scale 1; 30 / 300 gives the 0.1
    // inch. The height runs from 10 to 50, so 40.
    EXPECT_EQ(plan.width, 30);  // 0.1 inch at the sheets' 300 DPI
    EXPECT_EQ(doc["physicalScale"]["effectiveDpi"], plan.effectiveDpi);
    EXPECT_EQ(doc["physicalScale"]["sourceDpi"], 300.0);
    // Effective DPI over source DPI: 300 / 300.
    EXPECT_EQ(doc["physicalScale"]["cropSupersample"], 1.0);
    EXPECT_EQ(doc["map"]["inPerMile"], 16.0);
    EXPECT_EQ(doc["map"]["scaleLabel"], "16 ইঞ্চি = ১ মাইল");

    const std::string url = doc["drawing"]["mapImageDataUrl"];
    const std::string prefix = "data:image/jpeg;base64,";
    // rfind with position 0 matches only at the very start, so this is a prefix test.
    ASSERT_EQ(url.rfind(prefix, 0), 0u);
    const QByteArray bytes =
        QByteArray::fromBase64(QByteArray::fromStdString(url.substr(prefix.size())));
    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes, "JPEG"));
    EXPECT_EQ(image.width(), 30);
    EXPECT_EQ(image.height(), 40);
    // Only the visible red sheet is drawn, with no watermark over it.
    const QColor centre = image.pixelColor(15, 20);
    // Limits rather than exact values, because JPEG is lossy and pure red may come back slightly
    // changed.
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.blue(), 60);
    // Three pixels in from the right and lower edges of the 30 × 40 image, so the sheet has to
    // fill the area up to its border.
    const QColor corner = image.pixelColor(27, 37);
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.green(), 60);

    EXPECT_FALSE(s.selectionRect());
    EXPECT_EQ(s.tool(), SplTool::move);
}

TEST_F(MapSplicePrintDeskTest, SendingOpensPrintDeskWithoutTheToast) {
    SpliceWorkspace& s = loaded();
    select({20, 10}, {50, 50});
    click("splice-area-desk-open");
    ASSERT_TRUE(pumpUntil([&] { return !handoffs.empty(); }, 20000));
    pumpTurns();
    EXPECT_EQ(host->currentBar(), nullptr);
    EXPECT_FALSE(s.selectionRect());
}

TEST_F(MapSplicePrintDeskTest, WithoutAnImageOrAnAreaNothingIsSent) {
    SpliceWorkspace& s = loaded();
    // No usable rectangle: the message, and the tool stays.
    s.setToolForTest(SplTool::select);
    // Each half of this test trips one guard: here the images are present and the area is missing,
    // below it is the other way round.
    s.sendPartToPrintDesk(false);
    EXPECT_EQ(dialogText("sheet-message-text"), u("প্রথমে একটি এলাকা সিলেক্ট করুন।"));
    press("sheet-message-ok");
    select({20, 10}, {50, 50});
    // Removes the images but leaves the sheets and the selection in place.
    s.updateProject([](SpliceProject& p) {
        for (SpliceSheetLayer& sheet : p.maps) sheet.source.reset();
    });
    s.sendPartToPrintDesk(true);
    EXPECT_EQ(dialogText("sheet-message-text"), u("দয়া করে ম্যাপ আপলোড করুন।"));
    press("sheet-message-ok");
    EXPECT_TRUE(handoffs.empty());
    EXPECT_TRUE(s.selectionRect());
}

TEST_F(MapSplicePrintDeskTest, AFailedRenderShowsItsMessageAndKeepsTheSelection) {
    SpliceWorkspace& s = loaded();
    select({20, 10}, {50, 50});
    // Set after the selection is made, so only the render meets the missing answer.
    tiles.answerNothing = true;
    click("splice-area-desk-open");
    auto* message = waitForDialogControl<QWidget>("sheet-message-text");
    ASSERT_NE(message, nullptr);
    // The wording is left open; the message just must not be empty.
    EXPECT_FALSE(message->property("plainText").toString().isEmpty());
    press("sheet-message-ok");
    EXPECT_TRUE(handoffs.empty());
    // The area and its tool survive a failure, so the same selection can be sent again.
    EXPECT_TRUE(s.selectionRect());
    EXPECT_EQ(s.tool(), SplTool::select);
    EXPECT_FALSE(s.busyMessage());
}

TEST_F(MapSplicePrintDeskTest, AQuickSaveAsksTheNameAndEndsTheSelectionWhateverHappens) {
    SpliceWorkspace& s = loaded();
    select({20, 10}, {50, 50});
    click("splice-area-save-png");
    ASSERT_TRUE(pumpUntil([&] { return !savedBytes.empty(); }, 20000));
    pumpTurns();
    EXPECT_EQ(offered, (std::vector<std::string>{"Quillmark_Selected_Map"}));
    // The extension is added to the typed name, which has none.
    EXPECT_EQ(savedName, "নকশা.png");
    // The PNG signature's first four bytes: the content has to match the extension too.
    EXPECT_EQ(std::vector<std::uint8_t>(savedBytes.begin(), savedBytes.begin() + 4),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
    EXPECT_FALSE(s.selectionRect());
    EXPECT_EQ(s.tool(), SplTool::move);

    // A blank name saves nothing, and the selection still ends.
    typedName = "   ";
    // The first save left its bytes here, which would hide whether the second one saved anything.
    // That save also ended the selection, so a new one is dragged.
    savedBytes.clear();
    select({20, 10}, {50, 50});
    click("splice-area-save-tif");
    pumpTurns();
    EXPECT_TRUE(savedBytes.empty());
    EXPECT_FALSE(s.selectionRect());
}

TEST_F(MapSplicePrintDeskTest, APartSelectionForPrintingConfirmsStraightToPrintDesk) {
    SpliceWorkspace& s = loaded();
    // Turns on the crop tool itself, so the area is dragged directly below; select() would switch
    // to another tool.
    s.startPartSelection(SplExportFlow::partialPrint);
    pumpTurns();
    ASSERT_EQ(s.tool(), SplTool::exportCrop);
    // Confirming with no area gives a message and keeps the part selection running, as the drag
    // and second confirm that follow depend on it.
    click("splice-export-crop-confirm");
    EXPECT_EQ(dialogText("sheet-message-text"), u("আগে Crop শুরু করে একটি অংশ নির্বাচন করুন।"));
    press("sheet-message-ok");
    drag({{20, 10}, {50, 50}});
    click("splice-export-crop-confirm");
    ASSERT_TRUE(pumpUntil([&] { return !handoffs.empty(); }, 20000));
    pumpTurns();
    EXPECT_EQ(host->currentBar(), nullptr);
    EXPECT_FALSE(s.exportFlow());
    EXPECT_EQ(s.tool(), SplTool::move);

    // The cancel of a part selection ends it.
    s.startPartSelection(SplExportFlow::partialSave);
    pumpTurns();
    click("splice-export-crop-cancel");
    EXPECT_FALSE(s.exportFlow());
    EXPECT_EQ(s.tool(), SplTool::move);
}

}  // namespace
}  // namespace quillmark::sheets
