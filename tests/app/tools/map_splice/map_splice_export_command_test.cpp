// Map Splice's "প্রিন্ট / সেভ": the four choices and what each starts. The whole map is written and
// read back, or printed at its real size; the part choices hand over to a part selection on the
// canvas; going back at any step leaves nothing behind.
#include <QImage>
#include <cstdio>

#include "tests/app/tools/map_splice/map_splice_rest_fixture.h"
#include "tests/app/tools/sheet_common/export_test_support.h"
#include "tools/map_splice/map_splice_export_dialog.h"
#include "tools/sheet_common/sheet_export_flow.h"
#include "tools/sheet_common/sheet_export_plan.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;
using export_testing::FakeNative;
using export_testing::solidImage;

// One call of the print hook. `push_back` in `loaded()` fills it by position, so the fields must
// keep the hook's argument order, with height before width; swapped, both are doubles and would
// still compile.
struct PrintJob {
    std::vector<std::uint8_t> bytes;
    std::string name;
    double heightInches = 0;
    double widthInches = 0;
};

// Runs the real export command with its outer ends replaced: tile reading, the name prompt, saving
// and printing go to recorders in this fixture. A test calls `loaded()` first, then `choose()`,
// works the dialog that follows, and waits with `waitFor()` before it reads the recorders.
class MapSpliceExportCommandTest : public MapSpliceRestFixture {
  protected:
    // Two sheets of 200 × 100 at 300 DPI, laid on each other; only the red one is visible.
    SpliceWorkspace& loaded() {
        MapSpliceOptions o = options();
        // Called with the run before the export uses it. The prompt, save and print hooks answer
        // with futures that are already complete, so the only dialogs a test has to work are the
        // command's own.
        o.prepareExport = [this](SheetExportRun& run) {
            run.call = tiles.call();
            run.folder = dir.path().toStdString();
            run.watermarkText.clear();
            // Notes the name the prompt would start with and answers `typedName`. An empty
            // `offered` therefore proves that no name was asked.
            run.promptName = [this](QWidget*, const QString&, const QString& initial) {
                offered.push_back(initial.toStdString());
                return framework::readyFuture(std::optional<std::string>(typedName));
            };
            run.save = [this](std::vector<std::uint8_t> bytes, std::string name, std::string mime) {
                savedBytes = std::move(bytes);
                savedName = name;
                savedMime = mime;
                return framework::readyFuture(name);
            };
            run.print = [this](std::vector<std::uint8_t> bytes, std::string name, double height,
                               double width) {
                prints.push_back({std::move(bytes), std::move(name), height, width});
                return framework::readyFuture();
            };
        };
        o.openPrintDesk = [this](QWidget*, nlohmann::ordered_json handoff, std::string) {
            handoffs.push_back(std::move(handoff));
            return framework::readyFuture();
        };
        screen = place(new MapSpliceScreen(o), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->spliceState();
        // The project is replaced only after the autosave reports ready; everything below edits
        // that new project.
        EXPECT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
        state->openSpliceProject(newSpliceProject());
        pumpTurns();
        load(1, "one.png", 1);
        load(2, "two.png", 2);
        // One flat colour per sheet, so a pixel of the output tells which sheet it came from.
        tiles.images["src-1"] = solidImage(200, 100, Qt::red);
        tiles.images["src-2"] = solidImage(200, 100, Qt::blue);
        // Centred on (100, 50) at scale 1 and unturned, each 200 × 100 sheet covers world 0 … 200
        // by 0 … 100. With zoom 1 and no pan below, screen and world coordinates are the same,
        // which the part test's drag relies on.
        state->updateProject([](SpliceProject& p) {
            for (SpliceSheetLayer& sheet : p.maps) {
                sheet.center = {100, 50};
                sheet.scale = 1;
                sheet.rotation = 0;
                sheet.affine.reset();
                sheet.recolor = false;
                sheet.dpi = 300;
                // Sheet 2 comes later in the list and lies exactly over sheet 1, so if hidden
                // sheets were exported the result would be blue instead of red.
                sheet.visible = sheet.id == 1;
            }
            p.findSheet(1)->inchPerMile = 16;
            p.zoom = 1;
            p.pan = {0, 0};
        });
        pumpTurns();
        // Whatever the loads left open (their scale questions) stays below this command's dialogs.
        base = nav->routeCount();
        // Loading and setting up may leave undo steps of their own, so tests compare with this
        // count and not with zero.
        steps = state->undoStack().size();
        return *state;
    }
    // The header's "প্রিন্ট / সেভ", then the choice with `key`.
    framework::Future<void> choose(const char* key) {
        // The button is only checked to exist inside the header. The command is then called
        // directly, because that gives the future the test has to wait for.
        auto* header = framework::findByKey<QWidget>(screen, "sheet-tool-header");
        EXPECT_NE(header, nullptr);
        auto* print =
            header ? framework::findByKey<QWidget>(header, "sheet-tool-header-print") : nullptr;
        EXPECT_NE(print, nullptr);
        auto running = state->startMapExport();
        // Without the button the failure is already recorded, so the choice dialog is not worked
        // and the future goes back as it is.
        if (!print) return running;
        EXPECT_NE(waitForDialogControl<QWidget>("export-choice-dialog"), nullptr);
        press(key);
        // The command is usually still running here: for the whole map and for print it goes on to
        // the export dialog, which the caller must confirm or leave before `waitFor()`.
        return running;
    }
    void waitFor(const framework::Future<void>& running) {
        // The larger limit leaves time for real rendering and encoding. A failed ASSERT leaves
        // only this helper, so the calling test still runs on.
        ASSERT_TRUE(pumpUntil([&] { return running.isCompleted(); }, 30000));
        EXPECT_FALSE(running.hasError());
        pumpTurns();
    }
    // The share of pixels that are clearly red.
    static double redShare(const QImage& image) {
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The margins let slightly altered reds count, while white, black and the second
                // sheet's blue do not.
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
            }
        }
        // The cast comes before the division; with whole numbers any share below 1 would become 0.
        return double(red) / (image.width() * image.height());
    }

    QTemporaryDir dir;
    FakeNative tiles;
    std::string typedName = "মৌজা নকশা";
    std::vector<std::string> offered;
    std::vector<std::uint8_t> savedBytes;
    std::string savedName;
    std::string savedMime;
    std::vector<PrintJob> prints;
    std::vector<nlohmann::ordered_json> handoffs;
    // Stays 1 until `loaded()` measures it, which is the value the test without a loaded map
    // compares with.
    int base = 1;
    std::size_t steps = 0;
};

TEST_F(MapSpliceExportCommandTest, TheChoiceOffersAllFourFlowsInOrder) {
    loaded();
    auto running = state->startMapExport();
    QWidget* dialog = waitForDialogControl<QWidget>("export-choice-dialog");
    ASSERT_NE(dialog, nullptr);
    const char* keys[] = {"export-choice-full", "export-choice-part", "export-choice-print",
                          "export-choice-part-print"};
    // Starts below zero so that a first card at the very top still passes. The strict comparison
    // also fails for two cards side by side.
    int lastTop = -1;
    for (const char* key : keys) {
        auto* card = framework::findByKey<QWidget>(dialog, QString::fromUtf8(key));
        ASSERT_NE(card, nullptr) << key;
        const int top = card->mapTo(dialog, QPoint(0, 0)).y();
        EXPECT_GT(top, lastTop) << key;
        lastTop = top;
    }
    // Cancelling must complete the command without an error, and with no part selection begun.
    press("export-choice-cancel");
    waitFor(running);
    EXPECT_EQ(nav->routeCount(), base);
    EXPECT_EQ(state->tool(), SplTool::move);
    EXPECT_FALSE(state->exportFlow());
}

TEST_F(MapSpliceExportCommandTest, TheWholeMapIsSavedAndReadsBackAtItsSourceResolution) {
    SpliceWorkspace& s = loaded();
    auto running = choose("export-choice-full");
    ASSERT_NE(waitForDialogControl<QWidget>("sheet-export-dialog"), nullptr);
    // Not a print: the format row is there.
    auto* png = waitForDialogControl<QPushButton>("sheet-export-format-png");
    ASSERT_NE(png, nullptr);
    QTest::mouseClick(png, Qt::LeftButton);
    pumpTurns();
    press("sheet-export-confirm");
    waitFor(running);
    ASSERT_FALSE(savedBytes.empty());
    EXPECT_EQ(offered, (std::vector<std::string>{kMapSpliceExportName}));
    // The typed name has no extension; the export adds the one of the chosen format.
    EXPECT_EQ(savedName, typedName + ".png");
    EXPECT_EQ(savedMime, "image/png");

    // The expected size comes from the same region and plan functions. The fixed 200 below keeps
    // the check from merely agreeing with itself.
    const std::optional<SheetRect> region = exportRegion(s.project(), false);
    ASSERT_TRUE(region);
    const SheetExportPlan plan = planSheetExport(s.project(), *region, "png");
    EXPECT_EQ(plan.width, 200);  // one output pixel per image pixel at the sheet's own 300 DPI
    QImage image;
    // Naming the format makes the load fail if the bytes are some other kind of image.
    ASSERT_TRUE(image.loadFromData(savedBytes.data(), static_cast<int>(savedBytes.size()), "PNG"));
    EXPECT_EQ(image.width(), plan.width);
    EXPECT_EQ(image.height(), plan.height);
    // The PNG carries its DPI (dots per metre).
    EXPECT_NEAR(image.dotsPerMeterX(), 300 / 0.0254, 1);
    // Only the visible red sheet is drawn.
    EXPECT_GT(redShare(image), 0.9);
    EXPECT_TRUE(prints.empty());
    EXPECT_FALSE(s.busyMessage());
}

TEST_F(MapSpliceExportCommandTest, PrintingSendsATrueSizePdfWithoutAskingAName) {
    SpliceWorkspace& s = loaded();
    auto running = choose("export-choice-print");
    QWidget* dialog = waitForDialogControl<QWidget>("sheet-export-dialog");
    ASSERT_NE(dialog, nullptr);
    // Print mode: no format row, the small PDF chosen.
    EXPECT_EQ(framework::findByKey<QWidget>(dialog, "sheet-export-format-png"), nullptr);
    auto* small = framework::findByKey<QPushButton>(dialog, "sheet-export-pdf-small");
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->isChecked());
    press("sheet-export-confirm");
    waitFor(running);
    // An ASSERT, since the lines below read `prints[0]`.
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(savedBytes.empty());
    EXPECT_EQ(prints[0].name, kMapSpliceExportName);
    // 200 × 100 pixels at 300 DPI.
    EXPECT_NEAR(prints[0].widthInches, 200.0 / 300, 1e-9);
    EXPECT_NEAR(prints[0].heightInches, 100.0 / 300, 1e-9);
    const std::string head(prints[0].bytes.begin(), prints[0].bytes.begin() + 5);
    EXPECT_EQ(head, "%PDF-");
    // The page is the map's real size in points.
    const std::string path = dir.path().toStdString() + "/printed.pdf";
    // `pdfinfo` reads a file, so the recorded bytes are written to the temporary folder first.
    export_testing::writeAll(path, prints[0].bytes);
    const std::string size = export_testing::infoField(
        export_testing::runTool("pdfinfo " + export_testing::quoted(path)).output, "Page size");
    double pageWidth = 0, pageHeight = 0;
    // Both numbers must be read; if the tool gave no usable size the test stops here and shows the
    // text it got.
    ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &pageWidth, &pageHeight), 2) << size;
    // 200 / 300 inch × 72 is 48 points wide, and 100 / 300 × 72 is 24 high.
    EXPECT_NEAR(pageWidth, 200.0 / 300 * 72, 0.5);
    EXPECT_NEAR(pageHeight, 100.0 / 300 * 72, 0.5);
    EXPECT_FALSE(s.busyMessage());
}

TEST_F(MapSpliceExportCommandTest, PartChoicesStartAPartSelectionOnTheCanvas) {
    struct Case {
        const char* key;
        SplExportFlow flow;
    };
    const Case cases[] = {{"export-choice-part", SplExportFlow::partialSave},
                          {"export-choice-part-print", SplExportFlow::partialPrint}};
    SpliceWorkspace& s = loaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Begins from another tool in each round, so the export tool seen below can only come from
        // the choice.
        s.setToolForTest(SplTool::crop);
        auto running = choose(c.key);
        // The command completes as soon as the selection has begun, not when a file is written.
        waitFor(running);
        // No export dialog: the user drags the part first.
        EXPECT_EQ(nav->routeCount(), base);
        EXPECT_EQ(s.tool(), SplTool::exportCrop);
        ASSERT_TRUE(s.exportFlow());
        EXPECT_EQ(*s.exportFlow(), c.flow);
        EXPECT_NE(control("splice-export-crop-confirm"), nullptr);
        // Ends the selection through its own button, so the second case does not inherit the first
        // one's flow.
        click("splice-export-crop-cancel");
        EXPECT_FALSE(s.exportFlow());
    }
}

TEST_F(MapSpliceExportCommandTest, APartSavedThroughTheChoiceEndsInAFileOfThePart) {
    SpliceWorkspace& s = loaded();
    auto running = choose("export-choice-part");
    waitFor(running);
    // At zoom 1 without pan this marks 60 × 40 world units, and at the sheet's own 300 DPI each
    // unit becomes one output pixel, hence the 60 × 40 image below.
    drag({{20, 10}, {80, 50}});
    ASSERT_TRUE(s.selectionRect());
    click("splice-export-crop-confirm");
    ASSERT_NE(waitForDialogControl<QWidget>("sheet-export-dialog"), nullptr);
    auto* png = waitForDialogControl<QPushButton>("sheet-export-format-png");
    ASSERT_NE(png, nullptr);
    QTest::mouseClick(png, Qt::LeftButton);
    pumpTurns();
    press("sheet-export-confirm");
    // `running` was complete before the drag and the confirm click returns no future, so the saved
    // bytes are the sign that the export got through.
    ASSERT_TRUE(pumpUntil([&] { return !savedBytes.empty(); }, 30000));
    pumpTurns();
    EXPECT_EQ(offered, (std::vector<std::string>{kSelectedMapName}));
    QImage image;
    ASSERT_TRUE(image.loadFromData(savedBytes.data(), static_cast<int>(savedBytes.size()), "PNG"));
    EXPECT_EQ(image.width(), 60);
    EXPECT_EQ(image.height(), 40);
    EXPECT_FALSE(s.exportFlow());
    EXPECT_EQ(s.tool(), SplTool::move);
}

TEST_F(MapSpliceExportCommandTest, GoingBackOrNothingLoadedLeavesNothingBehind) {
    // Without a loaded map only the message shows, no choice.
    openStarted();
    auto refused = state->startMapExport();
    EXPECT_EQ(dialogText("sheet-message-text"), u(kUploadMapFirstText));
    press("sheet-message-ok");
    waitFor(refused);
    EXPECT_EQ(nav->routeCount(), base);
    // `loaded()` places a screen of its own, so the first one is removed before it and the pointer
    // cleared rather than left dangling.
    delete screen;
    screen = nullptr;

    SpliceWorkspace& s = loaded();
    // The whole project as text, so a change to any field it writes would show after going back.
    const std::string before = s.project().toJsonText();
    // Back in the export dialog: no name asked, nothing saved or printed.
    for (const char* key : {"export-choice-full", "export-choice-print"}) {
        SCOPED_TRACE(key);
        auto running = choose(key);
        ASSERT_NE(waitForDialogControl<QWidget>("sheet-export-dialog"), nullptr);
        press("sheet-export-back");
        waitFor(running);
        EXPECT_EQ(nav->routeCount(), base);
    }
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(savedBytes.empty());
    EXPECT_TRUE(prints.empty());
    EXPECT_EQ(s.project().toJsonText(), before);
    // Going back must not add an undo step either, even one that leaves the project looking the
    // same.
    EXPECT_EQ(s.undoStack().size(), steps);
}

}  // namespace
}  // namespace quillmark::sheets
