// The export job: the whole-map region, the name prompt, the busy overlay, saving under the
// typed name and printing at the map's real paper size; failures shown once.
#include "tools/sheet_common/sheet_export_flow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "export_test_support.h"
#include "storage/files/saved_exports.h"
#include "storage/files/storage_folders.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::sheets {
namespace {

using namespace export_testing;
using quillmark::testing::ensureApp;
using quillmark::testing::ScriptedNative;
using quillmark::testing::settle;

struct Saved {
    std::vector<std::uint8_t> bytes;
    std::string name;
    std::string mime;
};

// Two 100 × 50 sheets, red and blue, lie side by side and cover 0 to 200 by 0 to 50. The runs
// built here replace the screen, the prompt and the save by recorders, so a test reads what the
// job did from the fields below.
class SheetExportFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        native.images["src-1"] = solidImage(100, 50, Qt::red);
        native.images["src-2"] = solidImage(100, 50, Qt::blue);
        project.maps = {sheetOf(1, 100, 50, {50, 25}, 1), sheetOf(2, 100, 50, {150, 25}, 1)};
    }

    // typedName is the prompt's answer; nullopt stands for a cancelled prompt. The callbacks
    // capture this, so a run must finish while the fixture is alive. run.print is left unset: a
    // test that prints either sets it or answers the native print channel.
    SheetExportRun makeRun(std::optional<std::string> typedName) {
        SheetExportRun run;
        run.host.mounted = [] { return true; };
        run.host.setBusy = [this](std::optional<std::string> text) { busy.push_back(text); };
        // The error arrives as an exception_ptr, which can only be read by throwing it again. A
        // type not derived from std::exception would leave this lambda.
        run.host.messageFor = [](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                return std::string(e.what());
            }
        };
        run.host.showMessage = [this](const std::string& text) {
            messages.push_back(text);
            return framework::readyFuture();
        };
        run.project = project;
        run.sources = {{1, {"src-1", false}}, {2, {"src-2", false}}};
        run.watermarkText = QStringLiteral("example.org");
        run.call = native.call();
        run.folder = dir.path().toStdString();
        run.promptName = [this, typedName](QWidget*, const QString& title, const QString& initial) {
            prompts.push_back({title.toStdString(), initial.toStdString()});
            return framework::readyFuture(typedName);
        };
        // The name is copied into the record because it is also the answer; the bytes and the MIME
        // type are not needed again and are moved.
        run.save = [this](std::vector<std::uint8_t> bytes, std::string name, std::string mime) {
            saved.push_back({std::move(bytes), name, std::move(mime)});
            return framework::readyFuture(name);
        };
        return run;
    }

    SpliceProject project;
    FakeNative native;
    QTemporaryDir dir;
    std::vector<std::optional<std::string>> busy;
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, std::string>> prompts;
    std::vector<Saved> saved;
};

TEST_F(SheetExportFlowTest, SavesUnderTheTypedNameAtTheChosenResolution) {
    SheetExportChoice choice;
    choice.format = "png";
    choice.dpi = 150;
    auto done = settle(exportSheets(makeRun(" নকশা/১ "), *exportRegion(project, false),
                                    kSpliceExportTitle, choice));
    ASSERT_FALSE(done.hasError());
    EXPECT_TRUE(done.value());
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0],
              (std::pair<std::string, std::string>{kExportNamePrompt, kSpliceExportTitle}));
    ASSERT_EQ(saved.size(), 1u);
    // The blanks around the typed name are cut, the slash turns into an underscore and the
    // extension follows from the format.
    EXPECT_EQ(saved[0].name, "নকশা_১.png");
    EXPECT_EQ(saved[0].mime, "image/png");
    const QImage image =
        QImage::fromData(saved[0].bytes.data(), static_cast<int>(saved[0].bytes.size()));
    EXPECT_EQ(image.size(), QSize(100, 25));  // 200 × 50 units at half the source DPI
    EXPECT_EQ(busy, (std::vector<std::optional<std::string>>{kExportBusyText, std::nullopt}));
    EXPECT_TRUE(messages.empty());
}

// A cancelled prompt and a name of blanks end alike: the answer is false, not an error, and it
// comes before the busy overlay and the first tile.
TEST_F(SheetExportFlowTest, AnEmptyOrCancelledNameEndsWithoutWork) {
    for (const std::optional<std::string>& typed :
         {std::optional<std::string>(), std::optional<std::string>("   ")}) {
        auto done = settle(exportSheets(makeRun(typed), {0, 0, 200, 50}, kSpliceExportTitle, {}));
        EXPECT_FALSE(done.value());
    }
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(busy.empty());
    EXPECT_TRUE(native.calls->empty());
}

// A name typed while the screen was ending (the prompt answered after it had gone) starts
// nothing: no busy text, no tile, no file.
TEST_F(SheetExportFlowTest, ANameAnsweredAfterTheScreenEndedStartsNothing) {
    // Shared, because the run is moved into the job: mounted and the prompt hold copies of the
    // pointer and see the same flag.
    auto open = std::make_shared<bool>(true);
    SheetExportRun run = makeRun("নকশা");
    run.host.mounted = [open] { return *open; };
    // Taken before run.promptName is replaced, so that the new prompt can pass the question on to
    // the recording one.
    const auto typed = run.promptName;
    run.promptName = [typed, open](QWidget* context, const QString& title,
                                   const QString& initial) {
        *open = false;
        return typed(context, title, initial);
    };
    SheetExportChoice choice;
    choice.format = "png";
    auto done = settle(exportSheets(std::move(run), {0, 0, 200, 50}, kSpliceExportTitle, choice));
    ASSERT_FALSE(done.hasError());
    EXPECT_FALSE(done.value());
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_TRUE(busy.empty());
    EXPECT_TRUE(native.calls->empty());
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(messages.empty());
}

// A screen that ends while its file is being drawn gets neither a saved file nor a print job.
TEST_F(SheetExportFlowTest, AScreenThatEndsWhileItsFileIsDrawnNeitherSavesNorPrints) {
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "print" : "save");
        auto open = std::make_shared<bool>(true);
        SheetExportRun run = makeRun("নকশা");
        run.host.mounted = [open] { return *open; };
        // Tiles still come from the fake native side; the wrapper only lowers the flag first, so
        // the drawing itself does not fail.
        const mapsources::MapNativeCall tiles = run.call;
        run.call = [tiles, open](const std::string& method,
                                 const embedding::EncodableValue& arguments) {
            *open = false;  // the tool's tab is closed while the first tile is drawn
            return tiles(method, arguments);
        };
        auto printed = std::make_shared<int>(0);
        run.print = [printed](std::vector<std::uint8_t>, std::string, double, double) {
            ++*printed;
            return framework::readyFuture();
        };
        SheetExportChoice choice;
        choice.format = "png";
        auto done = settle(
            exportSheets(std::move(run), {0, 0, 200, 50}, kSpliceExportTitle, choice, print));
        ASSERT_FALSE(done.hasError());
        // The flag falls only in the tile call, so without such a call this test would show
        // nothing about a screen closed during drawing.
        EXPECT_FALSE(native.calls->empty());
        EXPECT_TRUE(saved.empty());
        EXPECT_EQ(*printed, 0);
        EXPECT_TRUE(messages.empty());
        // Both rounds share the fixture: calls left over from the save round would satisfy the
        // check above in the print round.
        native.calls->clear();
        saved.clear();
    }
}

TEST_F(SheetExportFlowTest, PrintsAPdfOnPaperOfTheMapsRealSize) {
    // Answers the native print channel, which the job reaches here because makeRun sets no print
    // callback.
    ScriptedNative printer;
    printer.reply("quillmark/print", "printPdf", embedding::EncodableValue(true));
    SheetExportChoice choice;
    choice.format = "png";  // printing always sends a PDF
    choice.pdfHighQuality = false;
    auto done = settle(exportSheets(makeRun("unused"), {0, 0, 200, 50}, "Map job", choice, true));
    ASSERT_FALSE(done.hasError());
    EXPECT_TRUE(done.value());
    EXPECT_TRUE(prompts.empty());
    ASSERT_EQ(printer.calls.size(), 1u);
    const auto& arguments = std::get<embedding::EncodableMap>(printer.calls[0].arguments);
    const auto at = [&](const char* key) { return arguments.at(embedding::EncodableValue(key)); };
    EXPECT_EQ(at("jobName"), embedding::EncodableValue("Map job"));
    // The map's true size travels in the two millimetre fields; A4 and upright are sent beside it,
    // though the region is wider than it is high.
    EXPECT_EQ(at("paper"), embedding::EncodableValue("A4"));
    EXPECT_EQ(at("landscape"), embedding::EncodableValue(false));
    // 200 × 50 pixels of a 300-DPI sheet: 2/3 × 1/6 inch.
    EXPECT_NEAR(std::get<double>(at("paperWidthMm")), 200.0 / 300 * 25.4, 1e-9);
    EXPECT_NEAR(std::get<double>(at("paperHeightMm")), 50.0 / 300 * 25.4, 1e-9);
    const auto pdf = std::get<std::vector<std::uint8_t>>(at("bytes"));
    const std::string path = dir.filePath("printed.pdf").toStdString();
    writeAll(path, pdf);
    // qpdf, pdfinfo and pdfimages are separate programs that must be installed where the test
    // runs.
    const ToolRun check = runTool("qpdf --check " + quoted(path));
    EXPECT_EQ(check.status, 0) << check.output;
    // In points of 1/72 inch: 200 / 300 × 72 = 48 and 50 / 300 × 72 = 12.
    EXPECT_EQ(infoField(runTool("pdfinfo " + quoted(path)).output, "Page size"), "48 x 12 pts");
    EXPECT_NE(runTool("pdfimages -list " + quoted(path)).output.find("jpeg"), std::string::npos);
}

// A print to a PDF file answers with the file it wrote; the map's print does not read that answer,
// so nothing is told of the file: the print dialog was the user's word on where it went.
TEST_F(SheetExportFlowTest, APrintedMapTellsNothingOfTheFileThePrintWrote) {
    ScriptedNative printer;
    // The answer is a map with path and name where the test above had true; the job has to count
    // both as printed.
    printer.reply("quillmark/print", "printPdf",
                  embedding::EncodableValue(embedding::EncodableMap{
                      {"path", std::string(dir.filePath("printed.pdf").toStdString())},
                      {"name", std::string("printed.pdf")}}));
    std::vector<std::string> told;
    storage::setSaveFeedback(
        [&told](const storage::SavedFile& file) { told.push_back(file.path); });
    SheetExportChoice choice;
    choice.format = "pdf";
    auto done = settle(exportSheets(makeRun("unused"), {0, 0, 200, 50}, "Map job", choice, true));
    // Cleared before the first ASSERT, which may leave the test early: the callback holds a
    // reference to the local told and must not outlive it.
    storage::setSaveFeedback(nullptr);
    ASSERT_FALSE(done.hasError());
    EXPECT_TRUE(done.value());
    ASSERT_EQ(printer.calls.size(), 1u);
    EXPECT_TRUE(told.empty()) << "the print told of " << told.front();
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(SheetExportFlowTest, AFailureIsShownOnceAndNothingIsSaved) {
    SheetExportRun run = makeRun("map");
    // The sheets stay in the project but have no picture to draw, which makes the job fail. The
    // failure ends as a message and the answer false.
    run.sources.clear();
    auto done = settle(exportSheets(std::move(run), {0, 0, 200, 50}, "map", {}));
    EXPECT_FALSE(done.value());
    EXPECT_EQ(messages, (std::vector<std::string>{kNoMapText}));
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(busy.back(), std::nullopt);
}

TEST_F(SheetExportFlowTest, WholeMapRegion) {
    project.legend.items = {{"শিট ১", 0xFFEF4444u}};
    project.legend.visible = true;
    project.legend.position = {300, 100};
    // With the legend at (300, 100) the region's far corner is 300 + 190 = 490 by 100 + 48 = 148.
    // The legend counts only when it is both asked for and confirmed; otherwise the sheets alone
    // give 200 × 50.
    struct Case {
        bool withLegend;
        bool confirmed;
        bool cropSecondAway;
        SheetRect region;
    };
    // The legend card is 190 × 48 at scale 1.
    const std::vector<Case> cases = {
        {false, true, false, {0, 0, 200, 50}},
        {true, true, false, {0, 0, 490, 148}},
        {true, false, false, {0, 0, 200, 50}},
        {false, false, true, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        // A copy per case, so that the masks and the confirmed flag do not reach the next one.
        SpliceProject p = project;
        p.legend.confirmed = c.confirmed;
        if (c.cropSecondAway) {
            // Two keep crops that do not meet leave nothing of sheet 2.
            p.maps[1].masks = {{"keep", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0},
                               {"keep", {{50, 20}, {60, 20}, {60, 30}, {50, 30}}, 0}};
        }
        // In the crop case sheet 2 drops out and the region ends at sheet 1's right edge, 100.
        const std::optional<SheetRect> region = exportRegion(p, c.withLegend);
        ASSERT_TRUE(region.has_value());
        EXPECT_EQ(*region, c.region) << c.withLegend << c.confirmed << c.cropSecondAway;
    }
    // Without sheets there is no region, even though the legend is visible and asked for.
    project.maps.clear();
    EXPECT_FALSE(exportRegion(project, true).has_value());
}

// Blanks at the ends go; a slash, a backslash and a tab become one underscore each, so what is
// left names one file and no folder. Dots and Bengali letters stay.
TEST(SheetExportNames, SafeFileNames) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  map  ", "map"},
        {"../etc/passwd", ".._etc_passwd"},
        {"a\\b", "a_b"},
        {"a\tb", "a_b"},
        {"নকশা", "নকশা"}};
    for (const auto& [typed, safe] : cases) EXPECT_EQ(safeExportFileName(typed), safe) << typed;
}

}  // namespace
}  // namespace quillmark::sheets

namespace quillmark::sheets {
namespace {

TEST(SheetExportFolder, InTheAppDataFolderElseAPrivateTemporaryFolder) {
    quillmark::testing::ensureApp();
    QTemporaryDir data;
    {
        quillmark::testing::ScriptedNative native;
        // A folder found earlier in the process is dropped, so the scripted answer is the one
        // used.
        storage::forgetAppDataFolder();
        native.reply("quillmark/app_dir", "getFilesDir",
                     embedding::EncodableValue(data.path().toStdString()));
        auto folder = quillmark::testing::settle(exportTempFolder());
        ASSERT_FALSE(folder.hasError());
        EXPECT_EQ(folder.value(), data.path().toStdString() + "/map-export");
        // Owner-only.
        EXPECT_EQ(std::filesystem::status(folder.value()).permissions(),
                  std::filesystem::perms::owner_all);
    }
    {
        quillmark::testing::ScriptedNative native;
        storage::forgetAppDataFolder();
        // A null answer gives no app data folder, which leads to the fallback.
        native.reply("quillmark/app_dir", "getFilesDir", embedding::EncodableValue());
        auto folder = quillmark::testing::settle(exportTempFolder());
        ASSERT_FALSE(folder.hasError());
        // rfind from position 0 can match only at the start, so this is a prefix test; the rest of
        // the name is left open.
        EXPECT_EQ(folder.value().rfind(QDir::tempPath().toStdString() + "/quillmark-", 0), 0u);
        EXPECT_TRUE(QFileInfo(QString::fromStdString(folder.value())).isDir());
    }
    // Later tests look the folder up again; the one in data is deleted when this test ends.
    storage::forgetAppDataFolder();
}

}  // namespace
}  // namespace quillmark::sheets
