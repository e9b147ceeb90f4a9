// The editor's start: the style file, the local bundle offered for restoring (only when the screen
// brought nothing) and restored through the editor's loader when it has one, bundles of other
// tools refused, and a project map opened with its file.
#include "storage/primer_store/measure_restore.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "cad/cad_drawing_model.h"
#include "cad/cad_packed_points.h"
#include "cad/cad_point_list.h"
#include "cad/dxf_reader.h"
#include "cad/ui/legacy_bengali.h"
#include "../../cad/dxf_test_support.h"
#include "../files/zip_fixture.h"
#include "../../../support/large_dxf.h"
#include "shell/common/zip_reader.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_test_support.h"
#include "storage/core/json_bytes.h"
#include "shell/common/json_text.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"
#include "survey_points/survey_points.h"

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
              primer::normalizeDrawingSettings(
                  Json::parse(R"({"fontHeightFt":4,"lineColor":"#112233"})")));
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
        EXPECT_EQ(editor->document.drawingStyle,
                  c.style ? primer::normalizeDrawingSettings(*c.style) : own);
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

// The remembered style replaces the drawing's through the normaliser: older keys are folded in,
// values of older drawings migrated and missing keys filled; one the normaliser refuses (a label
// unit that is not text) leaves the editor's own style.
TEST_F(MeasureRestore, TheRememberedStyleComesInNormalised) {
    struct Case {
        const char* what;
        const char* stored;
        bool taken;
    };
    const Case cases[] = {
        {"older keys", R"({"segLabelUnit":"meter","pointRingScale":1,"fontHeightFt":-2})", true},
        {"a unit that is not text", R"({"segLabelUnits":["ft",3],"lineColor":"#112233"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor = primer::MeasureEditor::create(anchor);
        const Json own = editor->document.drawingStyle;
        writeWhole(appFolder + "/measure-style.json", c.stored);
        settle(primer_store::restoreMeasureEditorState(editor, false));
        const Json& style = editor->document.drawingStyle;
        if (!c.taken) {
            EXPECT_EQ(style, own);
            continue;
        }
        EXPECT_EQ(style.at("segLabelUnits"), Json::array({"meter"}));
        EXPECT_FALSE(style.contains("segLabelUnit"));
        EXPECT_EQ(style.at("pointRingScale"), 0.5);
        EXPECT_EQ(style.at("fontHeightFt"), 8.0);
        EXPECT_EQ(style.at("nativeDefaultsVersion"), 8);
    }
}

// A project opens with the drafts it was saved with, from a drawing written in the older lists
// only as well as from one with "nativeItems" or the "items" of an earlier save, which it then
// prefers; a draft of the wrong type refuses the project and leaves the open drawing as it was.
TEST_F(MeasureRestore, AProjectOpensWithItsDraftsAndItsOlderLists) {
    openDocument("খোলা");
    editor->document.currentPoints = {{1, 2}, {3, 4.5}};
    editor->document.nativeLineDraft = {{7, 8}};
    editor->document.nativeDraftBulge = Json{{"0", 0.25}};
    editor->document.items.push_back(
        primer::makeMeasureItem("plot", {{0, 0}, {6, 0}, {6, 6}}, Json{{"name", "ক"}}));
    const Json saved = primer_store::buildMeasureProjectMap(*editor);
    const primer::MeasureDocument before = editor->document;

    struct Case {
        const char* what;
        Json map;
        std::vector<std::string> kinds;
    };
    Json olderOnly = saved;
    olderOnly.erase("nativeItems");
    olderOnly["savedLines"] = Json::parse(
        R"([[{"x":1,"y":1,"_lineStyle":"dashed","_lineDashSpacing":2},{"x":4,"y":1}]])");
    olderOnly["textObjects"] = Json::parse(R"([{"x":2,"y":3,"text":"পুকুর"}])");
    Json earlier = Json::parse(
        R"({"version":"qmk-measure-v1","name":"আগের","feetPerPixel":0.5,)"
        R"("items":[{"kind":"marker","points":[[5,5]],"data":{}}],)"
        R"("plots":[{"points":[{"x":0,"y":0},{"x":1,"y":0},{"x":1,"y":1}]}],)"
        R"("currentPoints":[{"x":9,"y":9}]})");
    const std::vector<Case> cases = {
        {"as saved", saved, {"plot"}},
        {"the older lists only", olderOnly, {"plot", "line", "text"}},
        {"an earlier save's items", earlier, {"marker"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto other = heldClockEditor(anchor);
        primer_store::loadMeasureProjectMap(*other, c.map);
        std::vector<std::string> kinds;
        for (const primer::MeasureItem& item : other->document.items) kinds.push_back(item.kind);
        EXPECT_EQ(kinds, c.kinds);
        if (c.map.contains("nativeLineDraft")) {
            EXPECT_EQ(other->document.currentPoints, before.currentPoints);
            EXPECT_EQ(other->document.nativeLineDraft, before.nativeLineDraft);
            EXPECT_EQ(other->document.nativeDraftBulge, before.nativeDraftBulge);
            EXPECT_EQ(other->document.nativeLineDraftBulge, Json::object());
        }
    }
    {
        auto other = heldClockEditor(anchor);
        primer_store::loadMeasureProjectMap(*other, olderOnly);
        ASSERT_EQ(other->document.items.size(), 3u);
        EXPECT_EQ(other->document.items[0].points, before.items[0].points);
        EXPECT_EQ(other->document.items[1].data.at("lineStyle"), "dashed");
        EXPECT_EQ(other->document.items[2].points,
                  (std::vector<std::pair<double, double>>{{2, 3}}));
        // Saved again, the drawing holds its items once in "nativeItems" and its drafts.
        const Json again = primer_store::buildMeasureProjectMap(*other);
        EXPECT_EQ(again.at("nativeItems").size(), 3u);
        EXPECT_EQ(again.at("currentPoints"), saved.at("currentPoints"));
    }
    {
        auto other = heldClockEditor(anchor);
        primer_store::loadMeasureProjectMap(*other, earlier);
        EXPECT_EQ(other->document.name, "আগের");
        EXPECT_EQ(other->document.currentPoints, (std::vector<std::pair<double, double>>{{9, 9}}));
    }

    // A draft that is no list of points refuses the project; the open drawing stays.
    Json broken = saved;
    broken["currentPoints"] = 5;
    EXPECT_THROW(primer_store::loadMeasureProjectMap(*editor, broken), primer::MeasureTypeError);
    EXPECT_EQ(editor->document.currentPoints, before.currentPoints);
    EXPECT_EQ(editor->document.items, before.items);
    EXPECT_EQ(editor->document.name, "খোলা");
}

// A project's name is its "name" of an earlier save, else "projectName", else
// "uploadedFileName", in text form; a scale of 0 is no scale yet, a negative one refuses the
// project with its message and leaves the open drawing as it was.
TEST_F(MeasureRestore, AProjectsNameAndScaleAreReadAsStored) {
    struct Case {
        const char* stored;
        const char* name;
        double feetPerPixel;
    };
    const Case cases[] = {
        {R"({"projectName":null,"uploadedFileName":"mouza 12","feetPerPixel":0})", "mouza 12", 0},
        {R"({"projectName":12,"uploadedFileName":"mouza","feetPerPixel":0.5})", "12", 0.5},
        {R"({"name":"আগের","projectName":"নতুন","feetPerPixel":2})", "আগের", 2},
        // Without a stored scale the drawing has none yet, rather than one foot a pixel.
        {R"({"projectName":"খালি"})", "খালি", 0},
        {R"({"projectName":"খালি","feetPerPixel":null})", "খালি", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto other = heldClockEditor(anchor);
        primer_store::loadMeasureProjectMap(*other, Json::parse(c.stored));
        EXPECT_EQ(other->document.name, c.name);
        EXPECT_EQ(other->document.feetPerPixel, c.feetPerPixel);
    }

    openDocument("খোলা");
    try {
        primer_store::loadMeasureProjectMap(
            *editor, Json::parse(R"({"projectName":"উল্টো","feetPerPixel":-1})"));
        FAIL() << "a negative scale was read";
    } catch (const storage::StorageFormatError& e) {
        EXPECT_STREQ(e.what(), "অবৈধ স্কেল");
    }
    EXPECT_EQ(editor->document.name, "খোলা");
    EXPECT_EQ(editor->document.feetPerPixel, 0.75);

    // A scale or an item of the wrong type refuses the project too: read past, the item would be
    // gone from the drawing's next save.
    for (const char* stored : {
             R"({"projectName":"ভুল","feetPerPixel":"2"})",
             R"({"projectName":"ভুল","feetPerPixel":true})",
             R"({"projectName":"ভুল","feetPerPixel":1,"nativeItems":[{"kind":"plot","points":[]}]})",
             R"({"projectName":"ভুল","feetPerPixel":1,"nativeItems":[{"kind":"plot","points":[{"x":1}],"data":{}}]})",
             // Drawing settings that are no map: taken as the defaults, every style the user set
             // would be gone from the drawing's next save.
             R"({"projectName":"ভুল","feetPerPixel":1,"settings":"dark"})",
             R"({"projectName":"ভুল","feetPerPixel":1,"settings":[1,2]})",
             // A CAD drawing that does not read.
             R"({"projectName":"ভুল","feetPerPixel":1,"cadDrawing":{"source":5}})",
             R"({"projectName":"ভুল","feetPerPixel":1,"cadDrawing":{"source":{},"layerColors":[]}})",
         }) {
        SCOPED_TRACE(stored);
        EXPECT_THROW(primer_store::loadMeasureProjectMap(*editor, Json::parse(stored)),
                     primer::MeasureTypeError);
        EXPECT_EQ(editor->document.name, "খোলা");
        EXPECT_EQ(editor->document.feetPerPixel, 0.75);
    }
}

// A project whose CAD source is a DWG file and that names no CAD format opens read-only as a
// DWG drawing; a stated format is left as stored.
TEST_F(MeasureRestore, AProjectWithAnUnnamedDwgSourceOpensReadOnly) {
    struct Case {
        const char* what;
        const char* stored;
        Json format;
        Json readOnly;
    };
    const Case cases[] = {
        {"DWG, no format",
         R"({"projectName":"ক","feetPerPixel":1,)"
         R"("cadSourceDataUrl":"data:application/octet-stream;base64,QUMxMDE4AAAA"})",
         "dwg", true},
        {"DWG, format null",
         R"({"projectName":"ক","feetPerPixel":1,"cadFormat":null,)"
         R"("cadSourceDataUrl":"data:application/octet-stream;base64,QUMxMDE4AAAA"})",
         "dwg", true},
        {"DWG, format stated",
         R"({"projectName":"ক","feetPerPixel":1,"cadFormat":"dxf",)"
         R"("cadSourceDataUrl":"data:application/octet-stream;base64,QUMxMDE4AAAA"})",
         "dxf", Json()},
        {"DXF text, no format",
         R"({"projectName":"ক","feetPerPixel":1,)"
         R"("cadSourceDataUrl":"data:application/dxf;base64,MApTRUNUSU9O"})",
         Json(), Json()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto other = heldClockEditor(anchor);
        primer_store::loadMeasureProjectMap(*other, Json::parse(c.stored));
        const Json& map = other->document.projectMap;
        EXPECT_EQ(map.contains("cadFormat") ? map.at("cadFormat") : Json(), c.format);
        EXPECT_EQ(map.contains("cadReadOnly") ? map.at("cadReadOnly") : Json(), c.readOnly);
    }
}

// An editor starts on an empty drawing: no scale yet, the drawing's own name and the defaults
// of the style with the display defaults written over them.
TEST_F(MeasureRestore, AnEditorStartsOnAResetDrawing) {
    editor = primer::MeasureEditor::create(anchor);
    EXPECT_EQ(editor->document.feetPerPixel, 0);
    EXPECT_EQ(editor->document.name, "Primer Measure");
    EXPECT_TRUE(editor->document.items.empty());
    EXPECT_EQ(editor->document.drawingStyle, primer::normalizeDrawingSettings(std::nullopt));
    EXPECT_EQ(editor->document.drawingStyle.at("dimensionPlacement"), "inside");
}

TEST_F(MeasureRestore, BundlesThatAreNotPrimerProjectsAreNotOffered) {
    Json otherVersion = kProject;
    otherVersion["version"] = "qme-v2";
    const std::pair<const char*, std::string> cases[] = {
        {"other version", bundleText(otherVersion, "aa11aa11aa11aa11aa11aa11aa11aa11")},
        {"damaged", "PK\x03\x04 not a bundle"},
        {"empty", ""},
    };
    // The drawing style is brought back all the same: the next autosave writes it whole, and a
    // style left behind with the refused bundle would be lost to it.
    const std::string style = R"({"fontHeightFt":4,"lineColor":"#112233"})";
    writeWhole(appFolder + "/measure-style.json", style);
    for (const auto& [label, text] : cases) {
        editor = primer::MeasureEditor::create(anchor);
        writeLocalBundle(text);
        settle(primer_store::restoreMeasureEditorState(editor, true));
        EXPECT_FALSE(editor->restoreCandidate.has_value()) << label;
        EXPECT_EQ(editor->document.drawingStyle,
                  primer::normalizeDrawingSettings(Json::parse(style)))
            << label;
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

// A DXF of `count` POINTs on layer 0, at whole and halved coordinates.
std::string pointsDxf(int count) {
    std::string out = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; ++i) {
        out += "0\nPOINT\n8\n0\n10\n" + std::to_string(i) + ".5\n20\n" + std::to_string(i % 7) +
               "\n30\n-0\n";
    }
    return out + "0\nENDSEC\n0\nEOF\n";
}

// The project's text a save writes of a document holding `dxf` as the editor opened it.
std::string savedDrawingText(const std::string& dxf, const std::string& id) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(dxf.data());
    cad::CadDrawing opened = cad::buildCadDrawingToStore(
        cad::readDxfDrawing(std::span(data, dxf.size())).toPackedObjectList());
    primer::MeasureDocument document;
    primer::shareCadDrawing(document,
                            std::make_shared<const Json>(std::move(opened).toJson()));
    document.projectMap["cadFilename"] = "drawing.dxf";
    document.projectMap["qmkProjectId"] = id;
    return primer::measureProjectText(
        primer::measureProjectSave(document, Json::array(), kHeldSaveTime));
}

// The number of records the runs of packed points of a drawing's "OBJECTS" stand for.
std::size_t packedPointsOf(const Json& cadDrawing) {
    std::size_t count = 0;
    for (const Json& record : cadDrawing["source"]["OBJECTS"]) {
        if (cad::isCadPointRun(record)) count += cad::cadPointRun(record).size();
    }
    return count;
}

TEST_F(MeasureRestore, ASavedDrawingOfPointsOpensPackedAndSavesTheSameTextAgain) {
    const std::string id = "aa11aa11aa11aa11aa11aa11aa11aa11";
    const std::string text = savedDrawingText(pointsDxf(300), id);
    const auto bundle = storage::writeMeasureBundleText(text, id, "দাগ ৯");
    const Json map = primer_store::readMeasureAutosaveBundleNow(bundle);
    // The points as the editor holds a drawing it opened: packed, 56 bytes each, not maps.
    EXPECT_EQ(packedPointsOf(map["cadDrawing"]), 300u);
    bool listPacked = false;
    for (const Json& record : map["cadDrawing"]["source"]["OBJECTS"]) {
        if (record.is_object() && record.contains("entities")) {
            listPacked = cad::isCadEntityList(record["entities"]);
        }
    }
    EXPECT_TRUE(listPacked) << "the model space's list of 300 entities stays a list of maps";

    primer_store::loadMeasureProjectMap(*editor, map);
    ASSERT_TRUE(editor->documentOpen);
    const std::string again = primer::measureProjectText(
        primer::measureProjectSave(editor->document, Json::array(), kHeldSaveTime));
    EXPECT_EQ(again.size(), text.size());
    EXPECT_TRUE(again == text) << "the project saved again is not the text it was read from";

    // The same project cut off is refused as the bundle's invalid data, as any damaged text is.
    const auto cut = storage::writeMeasureBundleText(text.substr(0, text.size() / 2), id, "দাগ");
    try {
        primer_store::readMeasureAutosaveBundleNow(cut);
        ADD_FAILURE() << "a cut-off project was read";
    } catch (const storage::StorageFormatError& refused) {
        EXPECT_STREQ(refused.what(), "অবৈধ প্রজেক্ট ডেটা");
    }
}

// The project's text is read as it is unpacked, from a stored entry as from a deflated one; a
// text whose bytes do not match their checksum is refused as the archive's damage, as before.
TEST(MeasureProjectText, ADocumentStoredOrDeflatedIsReadAsItIsUnpacked) {
    const std::string id = "aa11aa11aa11aa11aa11aa11aa11aa11";
    const std::string text = savedDrawingText(pointsDxf(120), id);
    const Json manifest =
        storage::readQmkBundleBytes(storage::writeMeasureBundleText(text, id, "দাগ")).manifest;
    const struct {
        const char* name;
        bool deflated;
        std::optional<std::uint32_t> crc;
    } cases[] = {{"stored", false, std::nullopt},
                 {"deflated", true, std::nullopt},
                 {"stored, a wrong checksum", false, 1234u},
                 {"deflated, a wrong checksum", true, 1234u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> zip =
            buildZip({{"manifest.json", encodeJsonText(manifest)},
                      {"document.json", text, c.deflated, std::nullopt, c.crc}});
        if (c.crc) {
            EXPECT_THROW(primer_store::readMeasureAutosaveBundleNow(zip), ZipFormatError);
            continue;
        }
        const Json map = primer_store::readMeasureAutosaveBundleNow(zip);
        EXPECT_EQ(packedPointsOf(map["cadDrawing"]), 120u);
        Json written = map;
        written["cadDrawing"] = cad::writtenCadForm(map["cadDrawing"]);
        EXPECT_EQ(encodeJsonText(written), text);
    }
}

// Texts the project's reader reads as any strict reading does: the same map once runs and lists
// are written back, and refused where that refuses.
TEST(MeasureProjectText, ReadsAsAStrictReadingDoes) {
    const std::string head = R"({"version":"qmk-measure-v1","cadDrawing":{"source":{"OBJECTS":[)";
    const std::string point =
        R"({"entity":"POINT","handle":[0,1,9],"ownerhandle":[4,1,1,1],"entmode":0,)"
        R"("layer":[5,1,3,3],"color":{"index":256},"point":[1.5,2,0]})";
    std::string many;
    for (int i = 0; i < 70; ++i) many += (i ? "," : "") + point;
    std::string refs;
    for (int i = 2; i < 72; ++i) {
        refs += (i > 2 ? ",[4,1," : "[4,1,") + std::to_string(i) + "," + std::to_string(i) + "]";
    }
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const struct {
        const char* name;
        std::string text;
        std::size_t packed;  // points packed
        bool listPacked = false;
    } cases[] = {
        {"points", head + many + "]}}}", 70},
        {"a point with a key of its own", head + point + "," +
             R"({"entity":"POINT","handle":[0,1,9],"layer":[0,0,3],"point":[1,2,3],"x":1})" +
             "," + point + "]}}}",
         2},
        {"a point of integer handle in a real", head +
             R"({"entity":"POINT","handle":[0,1,9.0],"layer":[0,0,3],"point":[1,2,3]})" + "]}}}",
         0},
        {"plain points and a record between", head +
             R"({"entity":"POINT","handle":[0,0,4],"layer":[0,0,3],"point":[1,2,-0.0]},7,)" +
             R"({"entity":"POINT","handle":[0,0,5],"layer":[0,0,3],"point":[1e300,2,3]}]}}})",
         2},
        {"a long list of references",
         head + R"({"object":"BLOCK_HEADER","entities":[)" + refs + "]}" + "]}}}", 0, true},
        {"a long list with one of another kind",
         head + R"({"object":"BLOCK_HEADER","entities":[)" + refs + R"(,[3,1,80,80],)" + refs +
             R"(,7]})" + "]}}}",
         0},
        {"a repeated key", head + point + R"(]},"source":{"OBJECTS":[)" + point + "]}}}", 1},
        {"truncated", head + many, 0},
        {"trailing text", head + point + "]}}} x", 0},
        {"a byte-order mark", "\xEF\xBB\xBF" + head + "]}}}", 0},
        {"bad UTF-8", head + R"("\xC0\xAF"]}}})", 0},
        {"nested too deep", head + deep + "]}}}", 0},
        {"not an object", "[" + point + "]", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(c.text.data()),
                                     c.text.size());
        const std::optional<Json> strict = storage::decodeStrictJsonObject(bytes);
        std::optional<Json> ours = primer_store::decodeMeasureProjectText(bytes);
        ASSERT_EQ(ours.has_value(), strict.has_value());
        if (!ours) continue;
        EXPECT_EQ(packedPointsOf((*ours)["cadDrawing"]), c.packed);
        const Json& first = (*ours)["cadDrawing"]["source"]["OBJECTS"][0];
        EXPECT_EQ(first.is_object() && cad::isCadEntityList(first.value("entities", Json())),
                  c.listPacked);
        (*ours)["cadDrawing"] = cad::writtenCadForm((*ours)["cadDrawing"]);
        EXPECT_EQ(encodeJsonText(*ours), encodeJsonText(*strict));
    }
}

// The project's text a save writes of a document holding the drawing `opened` of `dxf` as the
// editor opened it, its source file held as the opening holds it (the picked file's bytes).
std::string savedDrawingWithSourceText(const std::string& dxf, Json opened, const std::string& id) {
    primer::MeasureDocument document;
    primer::shareCadDrawing(document, std::make_shared<const Json>(std::move(opened)));
    primer::shareCadSource(document, "data:application/acad;base64,",
                           std::make_shared<const primer::CadSourceFile>(
                               std::vector<std::uint8_t>(dxf.begin(), dxf.end())));
    document.projectMap["cadFilename"] = "drawing.dxf";
    document.projectMap["qmkProjectId"] = id;
    return primer::measureProjectText(
        primer::measureProjectSave(document, Json::array(), kHeldSaveTime));
}

// `dxf` as the editor's opening holds it.
Json openedDrawing(const std::string& dxf) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(dxf.data());
    return cad::buildCadDrawingToStore(
               cad::readDxfDrawing(std::span(data, dxf.size())).toPackedObjectList())
        .toJson();
}

std::string savedDrawingWithSourceText(const std::string& dxf, const std::string& id) {
    return savedDrawingWithSourceText(dxf, openedDrawing(dxf), id);
}

// The records of a drawing's stored form each kind of run stands for, and those held as maps.
std::map<std::string, std::size_t> recordKindsOf(const Json& form) {
    std::map<std::string, std::size_t> count;
    for (const Json& record : form.at("source").at("OBJECTS")) {
        const std::string kind = cad::isCadPointRun(record)      ? "points"
                                 : cad::isCadShapeRun(record)    ? "shapes"
                                 : cad::isCadPolylineRun(record) ? "polylines"
                                 : cad::isCadTextRun(record)     ? "texts"
                                 : record.is_binary()            ? "other runs"
                                                                 : "maps";
        count[kind] += cad::cadRunRecordCount(record);
    }
    return count;
}

TEST_F(MeasureRestore, AReopenedDrawingOfManyPointsHoldsItsSourceAsBytesAndItsPointsInFullRuns) {
    const std::string id = "aa11aa11aa11aa11aa11aa11aa11aa11";
    const int points = 70000;
    const std::string dxf = pointsDxf(points);
    const std::string text = savedDrawingWithSourceText(dxf, id);
    const Json map =
        primer_store::readMeasureAutosaveBundleNow(storage::writeMeasureBundleText(text, id, "দাগ"));
    // The points in runs of at most 65,536, each but the last without room to spare: one run
    // grown a point at a time would hold room for 131,072.
    std::vector<std::size_t> runs;
    for (const Json& record : map["cadDrawing"]["source"]["OBJECTS"]) {
        if (!cad::isCadPointRun(record)) continue;
        runs.push_back(cad::cadPointRun(record).size());
        EXPECT_LE(record.get_binary().capacity(), std::size_t{65536} * sizeof(cad::CadPackedPoint));
    }
    EXPECT_EQ(runs, (std::vector<std::size_t>{65536, points - 65536}));

    primer_store::loadMeasureProjectMap(*editor, map);
    const primer::DocumentCadSource* source = primer::sharedCadSource(editor->document);
    ASSERT_NE(source, nullptr) << "the source file is held as its data URL's text";
    EXPECT_EQ(source->prefix, "data:application/acad;base64,");
    const std::vector<std::uint8_t> held = source->file->bytes();
    EXPECT_TRUE(std::equal(held.begin(), held.end(), dxf.begin(), dxf.end()));
    // Held packed: a drawing's text takes a fraction of its size.
    EXPECT_LT(source->file->packedBytes(), dxf.size() / 4);
    EXPECT_EQ(editor->document.projectMap["cadSourceDataUrl"], "data:application/acad;base64,");
    const std::string again = primer::measureProjectText(
        primer::measureProjectSave(editor->document, Json::array(), kHeldSaveTime));
    EXPECT_EQ(again.size(), text.size());
    EXPECT_TRUE(again == text) << "the project saved again is not the text it was read from";
}

// A saved AutoCAD 2004 drawing of lines, circles, arcs, polylines, texts and points opens again
// with its records in the runs the editor holds them in when it opens the DXF, and saves the same
// text.
TEST_F(MeasureRestore, AReopenedDrawingHoldsItsShapesPolylinesAndTextsPacked) {
    const std::string id = "aa11aa11aa11aa11aa11aa11aa11aa11";
    const std::string dxf = largeDxfText(2000, LargeDxfShape::ac1018Mix);
    const std::string text = savedDrawingWithSourceText(dxf, id);
    const std::map<std::string, std::size_t> atOpening = recordKindsOf(openedDrawing(dxf));
    ASSERT_GT(atOpening.at("shapes"), 0u);
    ASSERT_GT(atOpening.at("texts"), 0u);
    ASSERT_GT(atOpening.at("polylines"), 0u);
    const Json map =
        primer_store::readMeasureAutosaveBundleNow(storage::writeMeasureBundleText(text, id, "দাগ"));
    const std::map<std::string, std::size_t> reopened = recordKindsOf(map.at("cadDrawing"));
    for (const char* kind : {"points", "shapes", "polylines", "texts"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(reopened.count(kind) ? reopened.at(kind) : 0, atOpening.at(kind));
    }
    primer_store::loadMeasureProjectMap(*editor, map);
    const std::string again = primer::measureProjectText(
        primer::measureProjectSave(editor->document, Json::array(), kHeldSaveTime));
    EXPECT_EQ(again.size(), text.size());
    EXPECT_TRUE(again == text) << "the project saved again is not the text it was read from";
}

// A saved mouza drawing lettered in a legacy font (its texts converted as the opening converts
// them, its marks' numbers held as attributes, its notes as MTEXT, its heights whole numbers,
// which its text writes without a point) opens again with all its lettering in runs of texts, as
// the opening holds it, and saves the same text.
TEST_F(MeasureRestore, AReopenedMouzaDrawingHoldsItsLetteringPacked) {
    const char* sourceDir = std::getenv("QM_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    std::ifstream in(std::string(sourceDir) + "/" + cad::kLegacyTableAsset, std::ios::binary);
    const cad::LegacyBanglaConverter converter(
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    cad::test::Pairs pairs = {
        {0, "SECTION"}, {2, "HEADER"},   {9, "$HANDSEED"}, {5, "9000"},   {0, "ENDSEC"},
        {0, "SECTION"}, {2, "TABLES"},   {0, "TABLE"},     {2, "STYLE"},  {0, "STYLE"},
        {5, "31"},      {2, "OLD"},      {70, "0"},        {40, "0"},     {3, "SutonnyMJ.ttf"},
        {0, "ENDTAB"},  {0, "ENDSEC"},   {0, "SECTION"},   {2, "BLOCKS"}, {0, "BLOCK"},
        {5, "20"},      {8, "0"},        {2, "MARK"},      {70, "2"},     {10, "0"},
        {20, "0"},      {30, "0"},       {3, "MARK"},      {0, "CIRCLE"}, {5, "50"},
        {8, "0"},       {10, "0"},       {20, "0"},        {40, "2"},     {0, "ATTDEF"},
        {5, "51"},      {8, "0"},        {10, "3"},        {20, "0"},     {40, "2"},
        {1, "?"},       {3, "No"},       {2, "NO"},        {70, "0"},     {0, "ENDBLK"},
        {5, "21"},      {8, "0"},        {0, "ENDSEC"},    {0, "SECTION"}, {2, "ENTITIES"}};
    int handle = 0x100;
    const auto next = [&handle] {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", handle++);
        return std::string(hex);
    };
    const int marks = 30;
    for (int i = 0; i < marks; ++i) {
        const std::string x = std::to_string(20 * i), y = std::to_string(7 * i + 3);
        const cad::test::Pairs mark = {
            // An owner's name, a mark with its number and a note, typed in the legacy font.
            {0, "TEXT"},   {5, next()},  {8, "0"},      {10, x},         {20, y},
            {40, "2"},     {7, "OLD"},   {1, "Avwg " + std::to_string(i)},
            {0, "INSERT"}, {5, next()},  {8, "0"},      {66, "1"},       {2, "MARK"},
            {10, x},       {20, "0"},    {30, "0"},     {0, "ATTRIB"},   {5, next()},
            {8, "0"},      {10, x},      {20, "1"},     {40, "1"},       {7, "OLD"},
            {1, std::to_string(i)},      {2, "NO"},     {70, "0"},       {0, "SEQEND"},
            {5, next()},   {8, "0"},     {0, "MTEXT"},  {5, next()},     {8, "0"},
            {10, x},       {20, "50"},   {30, "0"},     {40, "2"},       {7, "OLD"},
            {1, "emZevwo\\P`vM " + std::to_string(i)}};
        pairs.insert(pairs.end(), mark.begin(), mark.end());
    }
    pairs.push_back({0, "ENDSEC"});
    pairs.push_back({0, "EOF"});
    const std::vector<std::uint8_t> bytes = cad::test::asciiDxf(pairs);
    const std::string dxf(bytes.begin(), bytes.end());
    cad::DxfDrawing drawing = cad::readDxfDrawing(bytes);
    cad::convertLegacyCadTextsWith(drawing, converter);
    Json opened = cad::buildCadDrawingToStore(std::move(drawing).toPackedObjectList()).toJson();
    const std::map<std::string, std::size_t> atOpening = recordKindsOf(opened);
    ASSERT_EQ(atOpening.at("texts"), 3u * marks) << "the opening holds the lettering packed";

    const std::string id = "aa11aa11aa11aa11aa11aa11aa11aa11";
    const std::string text = savedDrawingWithSourceText(dxf, std::move(opened), id);
    ASSERT_NE(text.find(R"("quillmarkLegacyFont")"), std::string::npos);
    ASSERT_NE(text.find(R"("height":2,)"), std::string::npos) << "a whole height is written so";
    const Json map =
        primer_store::readMeasureAutosaveBundleNow(storage::writeMeasureBundleText(text, id, "দাগ"));
    EXPECT_EQ(recordKindsOf(map.at("cadDrawing")), atOpening);
    std::map<std::string, int> lettering;
    for (const Json& record : map.at("cadDrawing").at("source").at("OBJECTS")) {
        if (!cad::isCadTextRun(record)) continue;
        cad::forEachCadText(record, [&](const cad::CadPackedText& packed) {
            ++lettering[cad::cadPackedKind(packed)];
        });
    }
    EXPECT_EQ(lettering, (std::map<std::string, int>{{"ATTRIB", marks}, {"MTEXT", marks},
                                                     {"TEXT", marks}}));
    primer_store::loadMeasureProjectMap(*editor, map);
    const std::string again = primer::measureProjectText(
        primer::measureProjectSave(editor->document, Json::array(), kHeldSaveTime));
    EXPECT_EQ(again.size(), text.size());
    EXPECT_TRUE(again == text) << "the project saved again is not the text it was read from";
}

// A saved R12 drawing of old-style polylines opens again with their vertices and their ends in
// runs of points and their headers packed, none left a map, and saves the same text.
TEST_F(MeasureRestore, AReopenedDrawingHoldsItsOldStyleVerticesPacked) {
    const std::string id = "aa11aa11aa11aa11aa11aa11aa11aa11";
    const std::string text =
        savedDrawingWithSourceText(largeDxfText(3000, LargeDxfShape::r12Polylines, 50), id);
    ASSERT_NE(text.find(R"("entity":"VERTEX_2D")"), std::string::npos);
    ASSERT_NE(text.find(R"("entity":"SEQEND")"), std::string::npos);
    const Json map =
        primer_store::readMeasureAutosaveBundleNow(storage::writeMeasureBundleText(text, id, "দাগ"));
    std::size_t vertices = 0, ends = 0, headers = 0, headerPoints = 0, asMaps = 0;
    for (const Json& record : map.at("cadDrawing").at("source").at("OBJECTS")) {
        if (cad::isCadPointRun(record)) {
            for (const cad::CadPackedPoint& point : cad::cadPointRun(record)) {
                vertices += point.kind == cad::CadPackedHead::vertex2d ? 1 : 0;
                ends += point.kind == cad::CadPackedHead::seqend ? 1 : 0;
            }
        } else if (cad::isCadPolyline2dRun(record)) {
            cad::forEachCadPolyline2d(record, [&](const cad::CadPackedPolyline2d& header) {
                ++headers;
                headerPoints += header.points().size() / 2;
                EXPECT_EQ(header.vertexHandles().size(), header.points().size() / 2);
            });
        } else if (record.is_object()) {
            const std::string entity = record.value("entity", "");
            asMaps += entity == "VERTEX_2D" || entity == "SEQEND" || entity == "POLYLINE_2D";
        }
    }
    EXPECT_EQ(asMaps, 0u);
    EXPECT_EQ(vertices, 3000u);
    EXPECT_EQ(ends, 60u);
    EXPECT_EQ(headers, 60u);
    EXPECT_EQ(headerPoints, 3000u);
    primer_store::loadMeasureProjectMap(*editor, map);
    const std::string again = primer::measureProjectText(
        primer::measureProjectSave(editor->document, Json::array(), kHeldSaveTime));
    EXPECT_TRUE(again == text) << "the project saved again is not the text it was read from";
}

// A "cadSourceDataUrl" is held as its bytes only when it is a base64 data URL written plainly;
// any other value, or one elsewhere, is read as any strict reading reads it, and damaged text is
// refused where that refuses it.
TEST(MeasureProjectText, ASourceDataUrlIsHeldAsBytesOnlyWhenItReadsBackAsTheSameText) {
    const struct {
        const char* name;
        std::string text;
        std::optional<std::string> bytes;  // the file held as bytes
    } cases[] = {
        {"whole groups", R"({"cadSourceDataUrl":"data:application/acad;base64,QUMxMDE4"})",
         "AC1018"},
        {"one padding", R"({"cadSourceDataUrl":"data:a/b;base64,QUI=","x":1})", "AB"},
        {"two paddings", R"({"cadSourceDataUrl" :	"data:a/b;base64,QQ=="})", "A"},
        {"empty", R"({"cadSourceDataUrl":"data:a/b;base64,"})", ""},
        {"bits past the padding", R"({"cadSourceDataUrl":"data:a/b;base64,QR=="})", std::nullopt},
        {"text after the padding", R"({"cadSourceDataUrl":"data:a/b;base64,QQ==QUI="})",
         std::nullopt},
        {"an escape in the prefix", R"({"cadSourceDataUrl":"data:a\/b;base64,QUI="})",
         std::nullopt},
        {"an escape in the base64", R"({"cadSourceDataUrl":"data:a/b;base64,QU\u0049="})",
         std::nullopt},
        {"a cut group", R"({"cadSourceDataUrl":"data:a/b;base64,QUI"})", std::nullopt},
        {"not base64", R"({"cadSourceDataUrl":"data:text/plain,QUI="})", std::nullopt},
        {"not a text", R"({"cadSourceDataUrl":[1,2]})", std::nullopt},
        {"nested", R"({"a":{"cadSourceDataUrl":"data:a/b;base64,QUI="}})", std::nullopt},
        {"repeated", R"({"cadSourceDataUrl":"data:a/b;base64,QUI=","cadSourceDataUrl":"x"})",
         std::nullopt},
        {"cut off", R"({"cadSourceDataUrl":"data:a/b;base64,QUI=)", std::nullopt},
        {"cut off after the key", R"({"cadSourceDataUrl")", std::nullopt},
        {"bad UTF-8 in the base64", "{\"cadSourceDataUrl\":\"data:a/b;base64,QU\xC0\xAF\"}",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(c.text.data()),
                                     c.text.size());
        const std::optional<Json> strict = storage::decodeStrictJsonObject(bytes);
        std::optional<Json> ours = primer_store::decodeMeasureProjectText(bytes);
        ASSERT_EQ(ours.has_value(), strict.has_value());
        if (!ours) continue;
        const Json held = ours->value("cadSourceDataUrl", Json());
        ASSERT_EQ(primer::isCadSourceBytesValue(held), c.bytes.has_value());
        if (c.bytes) {
            primer::MeasureDocument document = primer::measureDocumentFromMap(*ours);
            const primer::DocumentCadSource* source = primer::sharedCadSource(document);
            ASSERT_NE(source, nullptr);
            const std::vector<std::uint8_t> file = source->file->bytes();
            EXPECT_EQ(std::string(file.begin(), file.end()), *c.bytes);
            (*ours)["cadSourceDataUrl"] = primer::cadSourceDataUrlText(held);
        }
        EXPECT_EQ(encodeJsonText(*ours), encodeJsonText(*strict));
    }
}

// A project's survey points, saved as the plain list they stand for, are read packed as the
// import packs them, and saved again as the same text; a list with an entry the packing would
// not give back is kept as read.
TEST_F(MeasureRestore, AReopenedProjectHoldsItsSurveyPointsPacked) {
    std::vector<survey::SurveyPoint> points;
    for (int i = 0; i < 3000; ++i) {
        survey::SurveyPoint point;
        point.id = "P" + std::to_string(i);
        point.easting = 500000.25 + i;
        point.northing = 2600000 + i * 0.5;
        if (i % 3 != 0) point.elevation = 4.5 + i % 7;
        point.description = i % 5 == 0 ? "খুঁটি" : "";
        point.group = "A";
        if (i % 2 == 0) {
            point.latitude = 23.5 + i * 1e-6;
            point.longitude = 90.25;
        }
        points.push_back(point);
    }
    const std::string id = "aa11aa11aa11aa11aa11aa11aa11aa11";
    const struct {
        const char* name;
        Json list;
        bool packed;
    } cases[] = {
        {"the import's points", survey::surveyPointsJson(points), true},
        {"a number for an id", [&] {
             Json list = survey::surveyPointsJson(points);
             list[1500]["id"] = 7;
             return list;
         }(),
         false},
        {"a key of its own", [&] {
             Json list = survey::surveyPointsJson(points);
             list[2999]["code"] = "x";
             return list;
         }(),
         false},
        {"an entry that is not a map", [&] {
             Json list = survey::surveyPointsJson(points);
             list.push_back(5);
             return list;
         }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        primer::MeasureDocument document;
        document.projectMap["surveyPoints"] = c.list;
        document.projectMap["qmkProjectId"] = id;
        const std::string text = primer::measureProjectText(
            primer::measureProjectSave(document, Json::array(), kHeldSaveTime));
        const Json map = primer_store::readMeasureAutosaveBundleNow(
            storage::writeMeasureBundleText(text, id, "জরিপ"));
        EXPECT_EQ(survey::isPackedSurveyPoints(map["surveyPoints"]), c.packed);
        EXPECT_EQ(survey::surveyPointListSize(map["surveyPoints"]), c.list.size());
        primer_store::loadMeasureProjectMap(*editor, map);
        EXPECT_EQ(survey::isPackedSurveyPoints(editor->document.projectMap["surveyPoints"]),
                  c.packed);
        const std::string again = primer::measureProjectText(
            primer::measureProjectSave(editor->document, Json::array(), kHeldSaveTime));
        EXPECT_TRUE(again == text) << "the project saved again is not the text it was read from";
    }
}

TEST(MeasureNames, NameWithoutExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"pts", "pts"}, {"a.b.csv", "a.b"}, {".csv", ""}, {"জরিপ.txt", "জরিপ"}};
    for (const auto& [file, name] : cases)
        EXPECT_EQ(primer_store::nameWithoutExtension(file), name);
}

}  // namespace
