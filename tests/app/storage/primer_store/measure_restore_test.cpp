// The editor's start: the style file, the local bundle offered for restoring (only when the screen
// brought nothing) and restored through the editor's loader when it has one, bundles of other
// tools refused, and a project map opened with its file.
#include "storage/primer_store/measure_restore.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "primer_test_support.h"
#include "shell/common/json_text.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"

namespace {

using namespace quillmark;
using namespace quillmark::testing;
using Json = nlohmann::ordered_json;

const Json kProject = Json::parse(
    R"({"version":"qmk-measure-v1","name":"দাগ ৯","feetPerPixel":1.5,"surveyCrs":"BD",)"
    R"("qmkProjectId":"stale","items":[{"kind":"line","points":[[1,2],[3,4]],"data":{}}]})");

std::string bundleText(const Json& document, const std::string& id) {
    const auto bytes = storage::writeMeasureBundle(document, id, "দাগ ৯");
    return std::string(bytes.begin(), bytes.end());
}

// A green PNG picture of w × h as a data URL.
std::string pngDataUrl(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

// The project with one map layer stored as a picture.
Json projectWithMap() {
    Json project = kProject;
    project["mapLayersData"] =
        Json::array({{{"name", "মৌজা"}, {"x", 5}, {"imageDataUrl", pngDataUrl(6, 4)}}});
    return project;
}

class MeasureRestore : public PrimerFixture {
  protected:
    void writeLocalBundle(const std::string& text) { writeWhole(bundlePath(), text); }
};

TEST_F(MeasureRestore, LocalBundleIsOfferedWithTheManifestsProjectId) {
    writeWhole(appFolder + "/measure-style.json", R"({"fontHeightFt":4,"lineColor":"#112233"})");
    writeLocalBundle(bundleText(kProject, "aa11aa11aa11aa11aa11aa11aa11aa11"));
    auto done = settle(primer_store::openMeasureEditorArguments(editor, {}, {}));
    ASSERT_FALSE(done.hasError());
    ASSERT_TRUE(editor->restoreCandidate.has_value());
    Json expected = kProject;
    expected["qmkProjectId"] = "aa11aa11aa11aa11aa11aa11aa11aa11";
    EXPECT_EQ(encodeJsonText(*editor->restoreCandidate), encodeJsonText(expected));
    EXPECT_EQ(editor->document.drawingStyle,
              Json::parse(R"({"fontHeightFt":4,"lineColor":"#112233"})"));
    EXPECT_FALSE(editor->documentOpen) << "restored work is offered, not applied";

    // Accepting it opens the document behind the busy state.
    auto restored = settle(primer_store::restoreMeasureAutosave(editor));
    EXPECT_TRUE(restored.value());
    EXPECT_TRUE(editor->documentOpen);
    EXPECT_FALSE(editor->restoreCandidate.has_value());
    EXPECT_EQ(editor->document.name, "দাগ ৯");
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_EQ(editor->document.projectMap.at("surveyCrs"), "BD");
}

// A damaged style file: the values that read are taken, its bytes lie aside whole before the
// next autosave writes the style, and the autosaved project is offered all the same.
TEST_F(MeasureRestore, ADamagedStyleFileKeepsWhatReadsAndStillOffersTheProject) {
    const std::string whole = R"({"fontHeightFt":4,"lineColor":"#112233","lineWidth":2})";
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<Json> style;  // the drawing style taken; none: the editor's own
    };
    const std::vector<Case> cases = {
        {"cut inside the second value", whole.substr(0, whole.find("#11")),
         Json::parse(R"({"fontHeightFt":4})")},
        {"cut after the second value", whole.substr(0, whole.find(",\"lineWidth")),
         Json::parse(R"({"fontHeightFt":4,"lineColor":"#112233"})")},
        {"junk", std::string("\x89PNG\r\n\x1a\n\0\0", 10), std::nullopt},
        {"a list", "[1,2]", std::nullopt},
    };
    const Json own = editor->document.drawingStyle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stylePath = appFolder + "/measure-style.json";
        for (const auto& entry : std::filesystem::directory_iterator(appFolder)) {
            if (entry.path().filename().string().rfind("measure-style.json", 0) == 0)
                std::filesystem::remove(entry.path());
        }
        editor->document.drawingStyle = own;
        editor->restoreCandidate.reset();
        writeWhole(stylePath, c.bytes);
        writeLocalBundle(bundleText(kProject, "aa11aa11aa11aa11aa11aa11aa11aa11"));
        auto done = settle(primer_store::openMeasureEditorArguments(editor, {}, {}));
        ASSERT_FALSE(done.hasError());
        EXPECT_TRUE(editor->restoreCandidate.has_value()) << "the project is offered";
        EXPECT_EQ(editor->document.drawingStyle, c.style.value_or(own));
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(appFolder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("measure-style.json.damaged-", 0) == 0) aside.push_back(entry.path());
        }
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream kept(aside[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.bytes);
    }
}

TEST_F(MeasureRestore, WithoutALoaderTheRestoredLayersAreDecodedPictures) {
    editor->restoreCandidate = projectWithMap();
    auto restored = settle(primer_store::restoreMeasureAutosave(editor));
    EXPECT_TRUE(restored.value());
    EXPECT_TRUE(editor->documentOpen);
    ASSERT_EQ(editor->mapLayers.size(), 1u);
    EXPECT_EQ(editor->mapLayers[0].name, "মৌজা");
    EXPECT_EQ(editor->mapLayers[0].x, 5);
    EXPECT_EQ(editor->mapLayers[0].image.size(), QSize(6, 4));
}

TEST_F(MeasureRestore, TheLoaderPutsTheCandidateInPlaceAndAFailedLoadKeepsItOnOffer) {
    const Json candidate = projectWithMap();
    const std::string saved = bundleText(candidate, "aa11aa11aa11aa11aa11aa11aa11aa11");
    writeLocalBundle(saved);
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failing load" : "load");
        editor->restoreCandidate = candidate;
        const std::string nameBefore = editor->document.name;
        std::vector<Json> handed;
        QString busyText;
        primer_store::MeasureProjectMapLoader loader =
            [&](const Json& map) -> framework::Future<void> {
            handed.push_back(map);
            busyText = editor->busyText;
            if (fails) {
                return framework::Future<void>::failed(
                    std::make_exception_ptr(storage::StorageFormatError("ম্যাপ খোলা যায়নি")));
            }
            // What the editor's own load leaves behind, in short.
            editor->document.name = map.at("name").get<std::string>();
            editor->documentOpen = true;
            editor->restoreCandidate.reset();
            return framework::readyFuture();
        };
        auto restored = settle(primer_store::restoreMeasureAutosave(editor, loader));
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(encodeJsonText(handed[0]), encodeJsonText(candidate));
        EXPECT_EQ(busyText, "কাজ পুনরুদ্ধার হচ্ছে…");
        EXPECT_TRUE(editor->mapLayers.empty()) << "the store decodes no picture of its own";
        EXPECT_FALSE(editor->busy);
        EXPECT_EQ(restored.value(), !fails);
        if (fails) {
            EXPECT_EQ(editor->lastError, "ম্যাপ খোলা যায়নি");
            EXPECT_EQ(messageText(), "ম্যাপ খোলা যায়নি");
            EXPECT_FALSE(editor->documentOpen);
            EXPECT_EQ(editor->document.name, nameBefore);
            EXPECT_TRUE(editor->restoreCandidate.has_value()) << "the work stays on offer";
        } else {
            EXPECT_FALSE(editor->lastError.has_value());
            EXPECT_TRUE(editor->documentOpen);
            EXPECT_EQ(editor->document.name, "দাগ ৯");
        }
        // The autosave on disk is never touched by the restore.
        EXPECT_EQ(readWhole(bundlePath()), saved);
    }
}

TEST_F(MeasureRestore, BundlesThatAreNotPrimerProjectsAreNotOffered) {
    Json otherVersion = kProject;
    otherVersion["version"] = "qme-v2";
    const std::pair<const char*, std::string> cases[] = {
        {"other version", bundleText(otherVersion, "aa11aa11aa11aa11aa11aa11aa11aa11")},
        {"damaged", "PK\x03\x04 not a bundle"},
        {"empty", ""},
    };
    for (const auto& [label, text] : cases) {
        editor = primer::MeasureEditor::create(anchor);
        writeLocalBundle(text);
        settle(primer_store::restoreMeasureEditorState(editor, true));
        EXPECT_FALSE(editor->restoreCandidate.has_value()) << label;
    }
    const std::string other = bundleText(otherVersion, "aa11aa11aa11aa11aa11aa11aa11aa11");
    try {
        primer_store::readMeasureAutosaveBundleNow(
            std::vector<std::uint8_t>(other.begin(), other.end()));
        FAIL() << "another version was read";
    } catch (const storage::StorageFormatError& e) {
        EXPECT_STREQ(e.what(), "এই QMK প্রজেক্ট Primer Measure-এর নয়");
    }
}

TEST_F(MeasureRestore, ScreenOpenedWithAProjectMapOffersNothingAndKeepsItsFile) {
    writeLocalBundle(bundleText(kProject, "aa11aa11aa11aa11aa11aa11aa11aa11"));
    struct Case {
        std::optional<bool> writable;
        std::optional<std::string> documentUri;
    };
    const Case cases[] = {
        {true, std::string("file:///store/Quillmark/PrimerMeasure-x.qmk")},
        {false, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        editor = primer::MeasureEditor::create(anchor);
        primer_store::MeasureOpenArguments arguments;
        arguments.projectMap = kProject;
        storage::PickedFile file;
        file.name = "PrimerMeasure-x.qmk";
        file.uri = "file:///store/Quillmark/PrimerMeasure-x.qmk";
        file.writable = c.writable;
        arguments.file = file;
        settle(primer_store::openMeasureEditorArguments(editor, arguments, {}));
        EXPECT_FALSE(editor->restoreCandidate.has_value());
        EXPECT_TRUE(editor->documentOpen);
        EXPECT_EQ(editor->documentUri, c.documentUri);
        EXPECT_EQ(editor->nameAtLastDocumentSave,
                  c.documentUri ? std::optional<std::string>("দাগ ৯") : std::nullopt);
        EXPECT_FALSE(editor->busy);
    }
}

TEST_F(MeasureRestore, SurveyBytesGoToTheImportUnderTheScreensName) {
    struct Case {
        std::optional<std::string> name;
        std::string fileName;
    };
    const Case cases[] = {{std::string("খতিয়ান.csv"), "খতিয়ান.csv"}, {std::nullopt, "survey.csv"}};
    for (const Case& c : cases) {
        editor = primer::MeasureEditor::create(anchor);
        writeLocalBundle(bundleText(kProject, "aa11aa11aa11aa11aa11aa11aa11aa11"));
        std::optional<storage::PickedFile> handed;
        primer_store::MeasureOpenArguments arguments;
        arguments.surveyBytes = std::vector<std::uint8_t>{'1', ',', '2'};
        arguments.name = c.name;
        primer_store::MeasureOpenHooks hooks;
        hooks.importSurvey = [&](const std::optional<std::string>&,
                                 const std::optional<storage::PickedFile>& file) {
            handed = file;
            return framework::readyFuture();
        };
        settle(primer_store::openMeasureEditorArguments(editor, arguments, hooks));
        ASSERT_TRUE(handed.has_value());
        EXPECT_EQ(handed->name, c.fileName);
        EXPECT_EQ(handed->bytes, (std::vector<std::uint8_t>{'1', ',', '2'}));
        EXPECT_FALSE(editor->restoreCandidate.has_value()) << "a survey screen offers nothing";
    }
}

TEST_F(MeasureRestore, OpenedFileIsNamedOpenedAndSaved) {
    editor->autosaveDelay = std::chrono::seconds(60);
    primer_store::MeasureOpenArguments arguments;
    storage::PickedFile file;
    file.name = "mouza.plan.dxf";
    file.bytes = {'0'};
    arguments.file = file;
    primer_store::MeasureOpenHooks hooks;
    int opened = 0;
    hooks.openFile = [&](const storage::PickedFile& f) {
        ++opened;
        EXPECT_EQ(f.name, "mouza.plan.dxf");
        EXPECT_TRUE(editor->busy);
        EXPECT_EQ(editor->busyText, "CAD ফাইল খোলা হচ্ছে…");
        editor->documentOpen = true;
        return framework::readyFuture();
    };
    auto done = primer_store::openMeasureEditorArguments(editor, arguments, hooks);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    EXPECT_EQ(framework::findByKey<QLineEdit>(dialogPage(), "project-name-field")->text(),
              "mouza.plan");
    answerNamePrompt("মৌজা");
    settle(done);
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveProjectDocument") == 1; }));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(argText(callsOf("saveProjectDocument")[0].arguments, "filename"),
              "PrimerMeasure-মৌজা.qmk");
}

TEST(MeasureNames, NameWithoutExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"pts", "pts"}, {"a.b.csv", "a.b"}, {".csv", ""}, {"জরিপ.txt", "জরিপ"}};
    for (const auto& [file, name] : cases)
        EXPECT_EQ(primer_store::nameWithoutExtension(file), name);
}

}  // namespace
