#pragma once
// The measuring editor's tests: a window with a navigator and message host over a scripted native
// side that names an app data folder, answers the storage folder request and records the project
// documents it is asked to save.

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "framework/navigator.h"
#include "primer_measure/document/measure_editor.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_label.h"
#include "storage/files/storage_folders.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/app/storage/workfolders/workfolders_fixture.h"

namespace quillmark::testing {

inline const std::string kStore = "/store/Quillmark/";

// The save time the editors of these cases write as "savedAt", so that two saves of one drawing
// are the same text.
inline const SystemTime kHeldSaveTime = fromEpochMillis(1772352930123);

// An editor over `view` whose saves write kHeldSaveTime.
inline std::shared_ptr<primer::MeasureEditor> heldClockEditor(QWidget* view) {
    auto editor = primer::MeasureEditor::create(view);
    editor->saveClock = [] { return kHeldSaveTime; };
    return editor;
}

// A string value of a codec map, "<null>" for null and "<absent>" when missing.
inline std::string argText(const EncodableValue& arguments, const char* key) {
    const auto* map = arguments.getIf<EncodableMap>();
    if (map == nullptr) return "<no map>";
    auto it = map->find(EncodableValue(key));
    if (it == map->end()) return "<absent>";
    if (it->second.isNull()) return "<null>";
    const auto* text = it->second.getIf<std::string>();
    return text ? *text : "<not text>";
}

inline std::vector<std::uint8_t> argBytes(const EncodableValue& arguments, const char* key) {
    const auto* map = arguments.getIf<EncodableMap>();
    if (map == nullptr) return {};
    auto it = map->find(EncodableValue(key));
    const auto* bytes = it == map->end() ? nullptr : it->second.getIf<std::vector<std::uint8_t>>();
    return bytes ? *bytes : std::vector<std::uint8_t>();
}

class PrimerFixture : public WorkfoldersFixture {
  protected:
    void SetUp() override {
        WorkfoldersFixture::SetUp();
        storage::forgetAppDataFolder();
        appFolder = appDir.path().toStdString();
        native.reply("quillmark/app_dir", "getFilesDir", EncodableValue(appFolder));
        native.reply(kFiles, "requestProjectFolder",
                     EncodableValue(EncodableMap{
                         {EncodableValue("uri"), EncodableValue("file:///store/Quillmark")},
                         {EncodableValue("name"), EncodableValue("Quillmark")}}));
        answerSavesNormally();
        editor = heldClockEditor(anchor);
        editor->autosaveDelay = std::chrono::milliseconds(40);
        editor->autosaveRetryDelay = std::chrono::milliseconds(60);
    }
    void TearDown() override {
        editor.reset();
        // An autosave still on its way lands in this case's folder before the folder goes;
        // landing later, it would make the folder again and leave it behind.
        settleQueuedFileWrites();
        storage::forgetAppDataFolder();
        WorkfoldersFixture::TearDown();
    }

    // Each document lands in the store under its file name.
    void answerSavesNormally() {
        native.on(kFiles, "saveProjectDocument",
                  [](const EncodableValue& args, embedding::MethodResult& result) {
                      const std::string file = argText(args, "filename");
                      result.success(EncodableValue(EncodableMap{
                          {EncodableValue("uri"), EncodableValue("file://" + kStore + file)},
                          {EncodableValue("path"), EncodableValue(kStore + file)}}));
                  });
    }

    std::vector<RecordedCall> callsOf(const std::string& method) const {
        std::vector<RecordedCall> out;
        for (const auto& call : native.calls) {
            if (call.method == method) out.push_back(call);
        }
        return out;
    }

    // An open document with one map layer that came from a file.
    void openDocument(const std::string& name = "নতুন প্রজেক্ট") {
        editor->documentOpen = true;
        editor->document.name = name;
        editor->document.feetPerPixel = 0.75;
        editor->document.drawingStyle = nlohmann::ordered_json{{"fontHeightFt", 2}};
        primer::MeasureMapLayer layer;
        layer.image = QImage(4, 4, QImage::Format_RGB32);
        layer.image.fill(Qt::darkGreen);
        layer.name = "মৌজা";
        layer.source = std::make_shared<primer::MapSourceFile>(
            primer::MapSourceFile{"mouza:1.png", {9, 8, 7}, false, false, 1});
        editor->mapLayers.push_back(std::move(layer));
    }

    QWidget* dialogPage() const {
        return nav->routeCount() > 1 ? nav->currentRoute()->page() : nullptr;
    }

    // Waits for the name prompt, types `text` and presses "ঠিক আছে".
    void answerNamePrompt(const QString& text) {
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; })) << "no name prompt";
        auto* field = framework::findByKey<QLineEdit>(dialogPage(), "project-name-field");
        ASSERT_NE(field, nullptr);
        field->setText(text);
        QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), "project-name-ok"),
                          Qt::LeftButton);
    }

    // The title of the name prompt showing ("" when none).
    QString promptTitle() const {
        QWidget* page = dialogPage();
        auto* frame = page ? page->findChild<DialogFrame*>() : nullptr;
        return frame ? frame->titleLabel()->text() : QString();
    }

    std::string bundlePath() const { return appFolder + "/" + editor->autosaveKey + ".qmk"; }

    QTemporaryDir appDir;
    std::string appFolder;
    std::shared_ptr<primer::MeasureEditor> editor;
};

}  // namespace quillmark::testing
