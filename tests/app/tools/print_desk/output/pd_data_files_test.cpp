// The data-folder files around saving: the Save action (pad, preview, last work), its failure,
// the last work written at once, the template choice and the report a blank pad replaced, each
// written whole and read back only when it holds what it should.
#include "tools/print_desk/output/pd_data_files.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_pad_files.h"
#include "pd_output_test_support.h"
#include "tests/app/export/print_page/model/pd_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {
namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class PdDataFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        ASSERT_TRUE(dir.isValid());
        folder = printDeskFolder(dir.path().toStdString());
    }
    std::unique_ptr<PdController> controllerFor(const std::string& dataFolder) {
        PdControllerSetup setup;
        setup.folder = dataFolder;
        setup.scheduler = scheduler;
        auto controller = std::make_unique<PdController>(setup);
        controller->document = pdouttest::twoElementPage();
        controller->commit();
        return controller;
    }

    QTemporaryDir dir;
    std::string folder;
    std::shared_ptr<pdtest::ManualScheduler> scheduler =
        std::make_shared<pdtest::ManualScheduler>();
};

TEST_F(PdDataFiles, TheSaveActionKeepsThePadItsPreviewAndTheLastWork) {
    auto controller = controllerFor(folder);
    controller->commit();  // an edit whose autosave is still pending
    ASSERT_TRUE(controller->autosavePending());

    const std::optional<PdPad> pad = savePadNow(*controller);
    ASSERT_TRUE(pad.has_value());
    EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("সেভ হয়েছে"));
    EXPECT_EQ(jsonText(controller->document.padId), pad->id);
    const std::string pads = printDeskPadsFolder(folder);
    EXPECT_EQ(namesIn(pads), (std::vector<std::string>{pad->id + ".json", pad->id + ".meta.json",
                                                       pad->id + ".png"}));
    // The preview is 240 pixels wide at the page's proportions and shows the blue box.
    const QImage preview(QString::fromStdString(padFilePath(pads, pad->id, ".png")));
    ASSERT_EQ(preview.width(), kPadPreviewWidth);
    const PdPageSize units = controller->document.pageSize();
    EXPECT_EQ(preview.height(), std::lround(units.height * kPadPreviewWidth / units.width));
    const double k = kPadPreviewWidth / units.width;
    const QRgb inBox = preview.pixel(static_cast<int>(210 * k), static_cast<int>(400 * k));
    EXPECT_GT(qBlue(inBox), 150);
    EXPECT_LT(qRed(inBox), 100);
    // The last work went to "state.json" at once, with the new pad id.
    const std::optional<PdDocument> state = loadPrintDeskState(folder);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(jsonText(state->padId), pad->id);
    // Nothing half written is left behind.
    for (const std::string& name : namesIn(folder)) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

TEST_F(PdDataFiles, AFailedSaveSaysSoAndWritesNothing) {
    // The data folder's place is taken by a file: nothing can be written there.
    const std::string blocked = dir.filePath("blocked").toStdString();
    std::ofstream(blocked) << "x";
    auto controller = controllerFor(blocked);
    EXPECT_FALSE(savePadNow(*controller).has_value());
    EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("সেভ ব্যর্থ হয়েছে"));
    // Writing the last work now never fails its caller.
    auto done = quillmark::testing::settle(savePrintDeskStateNow(*controller));
    EXPECT_FALSE(done.hasError());
}

TEST_F(PdDataFiles, TheLastWorkIsWrittenAtOnce) {
    auto controller = controllerFor(folder);
    controller->document.padTitle = "Rampur";
    auto done = quillmark::testing::settle(savePrintDeskStateNow(*controller));
    EXPECT_FALSE(done.hasError());
    const std::optional<PdDocument> state = loadPrintDeskState(folder);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->padTitle, "Rampur");
}

TEST_F(PdDataFiles, APreviewWithAPictureThatDoesNotDecodeIsStillMade) {
    PdDocument page = pdouttest::twoElementPage();
    page.elements.emplace_back(PdJson{{"type", "image"},
                                      {"x", 10},
                                      {"y", 10},
                                      {"w", 50},
                                      {"h", 50},
                                      {"src", "data:image/png;base64,AAAA"}});
    const std::optional<std::string> png = renderPreviewPng(page, 120);
    ASSERT_TRUE(png.has_value());
    const QImage image = QImage::fromData(QByteArray::fromStdString(*png), "PNG");
    EXPECT_EQ(image.width(), 120);
    EXPECT_FALSE(renderPreviewPng(page, 0).has_value());
}

TEST_F(PdDataFiles, TheTemplateChoice) {
    PdDocument page = PdDocument::create();
    page.header["template"] = {{"id", "bd-royal-a4"}, {"settings", {{"marginMm", 5}}}};
    page.header["tplLogo"] = nullptr;
    page.header["qr"] = {{"mode", "link"}, {"link", "https://example.org"}};
    const PdJson choice = savedTemplateChoice(page);
    EXPECT_EQ(choice, PdJson::parse(R"({"id": "bd-royal-a4", "settings": {"marginMm": 5},
        "tplLogo": null, "qr": {"mode": "link", "link": "https://example.org"}})"));
    // A page without a template saves the classic one.
    EXPECT_EQ(savedTemplateChoice(PdDocument::create()),
              PdJson::parse(R"({"id": "v2", "settings": {}})"));

    // Missing, empty, broken or not an object: none.
    EXPECT_FALSE(readSavedTemplate(folder).has_value());
    for (const char* content : {"", "{broken", "[1, 2]", "\"text\""}) {
        std::ofstream(std::filesystem::path(folder) / kPrintDeskTemplateFile) << content;
        EXPECT_FALSE(readSavedTemplate(folder).has_value()) << content;
    }
    writeSavedTemplate(folder, page);
    EXPECT_EQ(readSavedTemplate(folder), choice);
    // Written whole and compact, replacing what was there.
    std::ifstream in(std::filesystem::path(folder) / kPrintDeskTemplateFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.rfind("{\"id\":\"bd-royal-a4\"", 0), 0u);

    // Where the file cannot be replaced, the write fails and leaves no temporary file behind.
    const std::string other = dir.filePath("other").toStdString();
    std::filesystem::create_directories(std::filesystem::path(other) / kPrintDeskTemplateFile /
                                        "inside");
    EXPECT_ANY_THROW(writeSavedTemplate(other, page));
    EXPECT_EQ(namesIn(other), std::vector<std::string>{kPrintDeskTemplateFile});
}

TEST_F(PdDataFiles, TheReportABlankPadReplaced) {
    PdDocument page = pdouttest::twoElementPage();
    page.padId = "pad-abc";
    page.padTitle = "Rampur";
    page.layoutVersion = 5;
    const PdJson before = beforeBlankPadJson(page);
    std::vector<std::string> keys;
    for (const auto& [key, value] : before.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"elements", "header", "footer", "padId", "padTitle",
                                              "layoutVersion"}));
    EXPECT_EQ(before["elements"].size(), 2u);

    EXPECT_FALSE(readBeforeBlankPad(folder).has_value());
    saveReportBeforeBlankPad(folder, page);
    EXPECT_EQ(readBeforeBlankPad(folder), before);
    std::ofstream(std::filesystem::path(folder) / kPrintDeskBeforeBlankPadFile)
        << R"({"elements": 3})";
    EXPECT_FALSE(readBeforeBlankPad(folder).has_value());
}

TEST_F(PdDataFiles, PrintDeskReopensFromItsFiles) {
    std::string savedId;
    {
        auto controller = controllerFor(folder);
        controller->document.padTitle = "Rampur";
        const std::optional<PdPad> pad = savePadNow(*controller);
        ASSERT_TRUE(pad.has_value());
        savedId = pad->id;
        writeSavedTemplate(folder, controller->document);
    }
    std::vector<std::string> templateReads;
    PdControllerSetup setup;
    setup.folder = folder;
    setup.scheduler = scheduler;
    setup.openSteps.applySavedTemplate = [&](PdDocument&) {
        const std::optional<PdJson> choice = readSavedTemplate(folder);
        templateReads.push_back(choice ? jsonText(*choice, "id") : std::string("none"));
    };
    {
        // The last work comes back; with it, the saved template choice is not consulted.
        PdController reopened(setup);
        reopened.open();
        EXPECT_EQ(jsonText(reopened.document.padId), savedId);
        EXPECT_EQ(reopened.document.padTitle, "Rampur");
        EXPECT_EQ(reopened.document.elements.size(), 2u);
        EXPECT_TRUE(templateReads.empty());
        ASSERT_EQ(listPads(printDeskPadsFolder(folder)).size(), 1u);
    }
    {
        // A last work that does not decode opens a new page, and the template choice is read.
        std::ofstream(std::filesystem::path(folder) / kPrintDeskStateFile) << "{\"elements\": [";
        PdController reopened(setup);
        reopened.open();
        EXPECT_TRUE(reopened.document.padTitle.empty());
        EXPECT_EQ(templateReads, std::vector<std::string>{"v2"});
    }
}

}  // namespace
}  // namespace quillmark::printdesk
